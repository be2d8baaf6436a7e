# The two commands a newcomer runs, over the CMake presets:
#   make demo   install what is missing, build, and replay the onboarding example with expsim
#   make test   install what is missing, build with ASan and UBSan, and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps test-deps demo test build-asan build-release clean

deps:
	@scripts/install-deps.sh

# What the tests of the bindings need beyond the build (bindings/): pytest, and Mono for C#.
TEST_PACKAGES := python3-pytest mono-mcs mono-runtime

test-deps:
	@scripts/install-deps.sh $(TEST_PACKAGES)

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan: test-deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# The demo needs expsim and the library, not the test suites.
demo: deps
	cmake --preset release
	cmake --build --preset release --target expsim -j $(JOBS)
	build/release/tools/expsim/expsim run examples/onboarding/scenario.json
	build/release/tools/expsim/expsim report examples/onboarding/scenario.json -o build/release/onboarding-report.html

test: build-asan
	@status=0; ctest --preset asan -j $(JOBS) || status=$$?; scripts/report-skips.sh build/asan; exit $$status
	$(MAKE) --no-print-directory fuzz-smoke
	@if [ "$(WINDOWS_TEST)" != off ] && scripts/windows/can-cross-build.sh; then \
	  $(MAKE) --no-print-directory windows-test; fi
	$(MAKE) --no-print-directory package-test
	@if scripts/desktop-host/can-run.sh $(DESKTOP_PACKAGES); then $(MAKE) --no-print-directory desktop-test; fi

clean:
	rm -rf build

# The Windows x86-64 cross build with MinGW-w64, its tests run under Wine (README, "Windows"):
#   make windows-test   install MinGW-w64 and Wine if missing, cross-build experimentation.dll and
#                       the tests, and run every test under Wine
# make test runs it too when the machine has or can install them; WINDOWS_TEST=off skips it there.
WINDOWS_TEST ?= auto
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix wine64 lld llvm unzip
WINDOWS_WINEPREFIX := build/windows/deps/wineprefix

.PHONY: windows-deps windows-build windows-test

windows-deps:
	@scripts/install-deps.sh $(WINDOWS_PACKAGES) $$(command -v npm >/dev/null || echo npm)

windows-build: windows-deps
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# The Wine processes of the build's prefix are stopped afterwards, whatever the tests' outcome.
windows-test: windows-build
	@status=0; ctest --preset windows -j $(JOBS) || status=$$?; scripts/report-skips.sh build/windows; \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_WINEPREFIX) $$(command -v wineserver || echo /usr/lib/wine/wineserver) -k \
	    2>/dev/null || true; \
	  exit $$status

# The benchmarks against their yardsticks (README, "Performance"):
#   make bench   build them in Release in build/bench, run them and print the tables of ratios and
#                of costs by stored experiences; a missed goal is marked, and the target then fails
BENCH_DIR := build/bench
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
               --benchmark_report_aggregates_only=true

.PHONY: bench

# The scaling benchmarks keep SDK objects of up to 100,000 experiences for the whole process: they
# run in a process of their own, so that the other benchmarks meet a heap of ordinary size.
bench: deps
	cmake --preset release -B $(BENCH_DIR) -DEXPERIMENTATION_BUILD_BENCH=ON \
	  -DEXPERIMENTATION_BUILD_TESTS=OFF -DEXPERIMENTATION_BUILD_TOOLS=OFF
	cmake --build $(BENCH_DIR) --target experimentation_bench -j $(JOBS)
	$(BENCH_DIR)/bench/experimentation_bench $(BENCH_FLAGS) --benchmark_filter=-^BM_Scaled_ \
	  --benchmark_out=$(BENCH_DIR)/results.json --benchmark_out_format=json > $(BENCH_DIR)/console.txt
	$(BENCH_DIR)/bench/experimentation_bench $(BENCH_FLAGS) --benchmark_filter=^BM_Scaled_ \
	  --benchmark_out=$(BENCH_DIR)/scaling.json --benchmark_out_format=json > $(BENCH_DIR)/scaling.txt
	python3 bench/print_table.py $(BENCH_DIR)/results.json $(BENCH_DIR)/scaling.json

# The libFuzzer targets of fuzz/ (README, "Reliability"), built with clang in build/fuzz:
#   make fuzz         run each target FUZZ_SECONDS (60) from its seeds; a crash, a leak or a
#                     sanitizer report fails it, with the input left in build/fuzz/fuzz-artifacts/
#   make fuzz-smoke   the short form that make test runs: FUZZ_SMOKE_SECONDS (5) and at most
#                     FUZZ_SMOKE_RUNS inputs per target
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_SMOKE_RUNS ?= 100000

.PHONY: build-fuzz fuzz fuzz-smoke

build-fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DEXPERIMENTATION_FUZZ=ON -DEXPERIMENTATION_BUILD_TESTS=OFF -DEXPERIMENTATION_BUILD_TOOLS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-smoke: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS) $(FUZZ_SMOKE_RUNS)

# The packages a host installs (docs/packages.md), made by CPack from Release builds and, for the
# bindings, by their ecosystems' tools from the same libraries:
#   make package        build/packages/: the Linux DEBs (runtime, -dev, tools) and TGZ, the Python
#                       wheel, the npm tarball and the NuGet package; where the Windows cross build
#                       can run (and WINDOWS_TEST is not off) also the Windows ZIP and wheel, and the
#                       npm and NuGet packages carry the DLL too
#   make package-test   make them, then install each one the way its users do and run a host from
#                       it (tests/packages); make test runs it
PACKAGES_DIR := $(CURDIR)/build/packages
PACKAGE_CHECKS_DIR := build/package-checks
BINDING_PACKAGES_WORK := build/binding-packages
VERSION := $(shell sed -n 's/^project.experimentation VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
# What making and checking the bindings' packages needs: the distribution's Python build tools,
# venv and mypy, TypeScript, npm, Mono and unzip.
PACKAGE_PACKAGES := python3-build python3-wheel python3-setuptools python3-venv mypy node-typescript \
                    mono-mcs mono-runtime unzip $$(command -v npm >/dev/null || echo npm)

.PHONY: package package-deps windows-package package-test

package-deps:
	@scripts/install-deps.sh $(PACKAGE_PACKAGES)

# The Linux and the Windows libraries are built side by side, with half the jobs each.
HALF_JOBS = $(shell echo $$(( ($(JOBS) + 1) / 2 )))
package: package-deps
	rm -rf $(PACKAGES_DIR) build/package-failed
	@mkdir -p build; status=0; \
	  { $(MAKE) --no-print-directory linux-package JOBS=$(HALF_JOBS) || echo linux > build/package-failed; } & \
	  if [ "$(WINDOWS_TEST)" != off ] && scripts/windows/can-cross-build.sh; then \
	    $(MAKE) --no-print-directory windows-package JOBS=$(HALF_JOBS) || status=$$?; fi; \
	  wait; if [ -f build/package-failed ]; then rm -f build/package-failed; exit 1; fi; exit $$status
	/usr/bin/python3 scripts/packages/binding_packages.py $(CURDIR) $(PACKAGES_DIR) $(BINDING_PACKAGES_WORK) \
	  $(VERSION) --library linux-x64=build/release/libexperimentation.so.$(firstword $(subst ., ,$(VERSION))) \
	  $$(ls $(PACKAGES_DIR)/*-win64.zip >/dev/null 2>&1 && echo --library win32-x64=build/windows/experimentation.dll)

.PHONY: linux-package
linux-package:
	cmake --preset release
	cmake --build --preset release --target experimentation expsim -j $(JOBS)
	cpack --config build/release/CPackConfig.cmake -B build/release/cpack \
	  -D CPACK_OUTPUT_FILE_PREFIX=$(PACKAGES_DIR)

windows-package: windows-deps
	cmake --preset windows
	cmake --build --preset windows --target experimentation expsim -j $(JOBS)
	cpack --config build/windows/CPackConfig.cmake -B build/windows/cpack \
	  -D CPACK_OUTPUT_FILE_PREFIX=$(PACKAGES_DIR)

# The Windows package's check runs under Wine in the Windows build's prefix, stopped afterwards.
package-test: package
	cmake -S tests/packages -B $(PACKAGE_CHECKS_DIR) -G Ninja -DPACKAGES_DIR=$(PACKAGES_DIR) \
	  -DWINDOWS_PACKAGE=$$(ls $(PACKAGES_DIR)/*-win64.zip >/dev/null 2>&1 && echo ON || echo OFF) \
	  -DWINDOWS_DEPS_DIR=$(CURDIR)/build/windows/deps
	@status=0; ctest --test-dir $(PACKAGE_CHECKS_DIR) --output-on-failure -j $(JOBS) || status=$$?; \
	  scripts/report-skips.sh $(PACKAGE_CHECKS_DIR); \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_WINEPREFIX) $$(command -v wineserver || echo /usr/lib/wine/wineserver) -k \
	    2>/dev/null || true; \
	  exit $$status

# The reference desktop host (examples/desktop-host/README.md): a Qt 6 Widgets application in a
# CMake project of its own, built against the library installed into a prefix under build/desktop-host,
# as a product's build uses it. Qt and Xvfb are installed for these two targets only:
#   make desktop-demo   build it over the Release library and start it on a fresh data folder;
#                       where there is no display, under Xvfb: it walks the tour, writes a
#                       screenshot of each page and prints their paths
#   make desktop-test   build it over the sanitized library and run its tests under xvfb-run;
#                       make test runs it where Qt and Xvfb are installed or can be
DESKTOP_PACKAGES := qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6 xvfb xauth fonts-dejavu-core
DESKTOP_DIR := build/desktop-host
DESKTOP_SANITIZER_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined

.PHONY: desktop-deps desktop-demo desktop-test

desktop-deps:
	@scripts/install-deps.sh $(DESKTOP_PACKAGES)

# $(1): the library's build folder; $(2): the desktop host's folder; $(3): further CMake options.
define build_desktop_host
	cmake --install $(1) --prefix $(CURDIR)/$(2)/prefix > /dev/null
	cmake -S examples/desktop-host -B $(2)/build -G Ninja -DCMAKE_PREFIX_PATH=$(CURDIR)/$(2)/prefix \
	  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF $(3)
	cmake --build $(2)/build -j $(JOBS)
endef

desktop-demo: deps desktop-deps
	cmake --preset release
	cmake --build --preset release --target experimentation -j $(JOBS)
	$(call build_desktop_host,build/release,$(DESKTOP_DIR)/release,-DCMAKE_BUILD_TYPE=Release)
	examples/desktop-host/run-demo.sh $(DESKTOP_DIR)/release/build/desktop-host $(DESKTOP_DIR)/demo

desktop-test: build-asan desktop-deps
	$(call build_desktop_host,build/asan,$(DESKTOP_DIR)/asan,-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=$(DESKTOP_SANITIZER_FLAGS)")
	ctest --test-dir $(DESKTOP_DIR)/asan/build --output-on-failure -j $(JOBS)
