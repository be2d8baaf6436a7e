# The two commands a newcomer runs, over the CMake presets:
#   make demo   install what is missing, build, and run the main job
#   make test   install what is missing, build with ASan and UBSan, and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps demo test build-asan build-release clean

deps:
	@scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

demo: build-release
	build/release/examples/minimal_host

test: build-asan
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build
