# The two commands a newcomer runs, over the CMake presets:
#   make demo   install what is missing, build, and replay the onboarding example with expsim
#   make test   install what is missing, build with ASan and UBSan, and run every test (the cross
#               builds' and the WebAssembly build's beside them)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps test-deps demo test build-asan build-release clean docs docs-test

deps:
	@scripts/install-deps.sh

# What the tests need beyond the build: pytest, Mono for C# and Node with npm (which fetches koffi)
# for the bindings (bindings/), Doxygen for the reference and Graphviz for the drawing of a state
# machine in docs/expsim.md (tests/docs). A Node or npm already on the PATH is used as it is.
TEST_PACKAGES := python3-pytest mono-mcs mono-runtime doxygen graphviz \
                 $$(command -v node >/dev/null || echo nodejs) $$(command -v npm >/dev/null || echo npm)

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
	@echo "The same in a web page, nothing installed: make playground, then open build/playground/index.html (docs/playground.md)"

# make test runs its legs side by side, each leg's output in build/logs/<leg>.log, prints one line
# for each leg (passed, FAILED or skipped, with its time, its tests and their skips), then checks
# the packages (make package-test):
#   linux-x86_64   the ASan and UBSan build and every suite (ctest --preset asan)
#   fuzz-smoke     each fuzz target for a few seconds
#   windows, windows-x86, linux-aarch64
#                  the cross builds of CROSS_PRESETS and their suites, under Wine or qemu-user
#   wasm           the WebAssembly build, its suites under Node and the playground's in Chromium
#                  (make wasm-test; WASM_TEST=off leaves it out), with WASM_JOBS jobs (JOBS / 2)
# A cross build whose compiler and emulator this machine cannot install is skipped with a line that
# says why. CROSS_PRESETS="..." picks cross builds (empty: none); WINDOWS_TEST=off leaves out the two
# Windows ones. The ASan build uses JOBS jobs, each other leg builds with CROSS_JOBS (JOBS / 4, at
# least 1); the emulated suites still run JOBS tests at a time, each waiting mostly on Wine or qemu.
ALL_CROSS_PRESETS := windows windows-x86 linux-aarch64
CROSS_PRESETS ?= $(ALL_CROSS_PRESETS)
WINDOWS_TEST ?= auto
ifeq ($(WINDOWS_TEST),off)
CROSS_PRESETS := $(filter-out windows windows-x86,$(CROSS_PRESETS))
endif
CROSS_JOBS ?= $(shell j=$$(( $(JOBS) / 4 )); echo $$(( j > 0 ? j : 1 )))
WASM_TEST ?= auto
WASM_JOBS ?= $(shell j=$$(( $(JOBS) / 2 )); echo $$(( j > 0 ? j : 1 )))
WASM_LEGS := $(if $(filter off,$(WASM_TEST)),,wasm)
TEST_LEGS := linux-x86_64 fuzz-smoke $(CROSS_PRESETS) $(WASM_LEGS)
LOG_DIR := build/logs

.PHONY: all-test-deps $(addprefix leg-,$(TEST_LEGS)) $(addprefix test-,$(TEST_LEGS))

# One install for every leg and for the package checks, before they start.
all-test-deps:
	@scripts/install-deps.sh $(TEST_PACKAGES) $(PACKAGE_PACKAGES) \
	  $$(scripts/cross-build.sh packages $(CROSS_PRESETS) $(WASM_LEGS))

test: all-test-deps
	@rm -rf $(LOG_DIR) && mkdir -p $(LOG_DIR)
	@echo "Running side by side: $(TEST_LEGS) (each leg's output in $(LOG_DIR)/<leg>.log)"
	@$(MAKE) --no-print-directory -j $(words $(TEST_LEGS)) $(addprefix leg-,$(TEST_LEGS))
	@scripts/summarise-legs.sh $(LOG_DIR) $(TEST_LEGS)
	$(MAKE) --no-print-directory package-test
	@if scripts/desktop-host/can-run.sh $(DESKTOP_PACKAGES); then $(MAKE) --no-print-directory desktop-test; fi

# A leg always completes here; its status and seconds go to <leg>.status for the summary.
$(addprefix leg-,$(TEST_LEGS)): leg-%:
	@start=$$(date +%s); status=0; \
	  $(MAKE) --no-print-directory test-$* > $(LOG_DIR)/$*.log 2>&1 || status=$$?; \
	  seconds=$$(( $$(date +%s) - start )); echo "$$status $$seconds" > $(LOG_DIR)/$*.status; \
	  echo "  $* done after $${seconds} s ($$([ $$status = 0 ] && echo ok || echo FAILED))"

test-linux-x86_64: build-asan
	@status=0; ctest --preset asan -j $(JOBS) || status=$$?; scripts/report-skips.sh build/asan; exit $$status

test-fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz-smoke JOBS=$(CROSS_JOBS)

clean:
	rm -rf build

# The documentation (docs/reference.md):
#   make docs        the HTML reference of the public headers, built by Doxygen into
#                    build/docs/html/index.html; any warning (an undocumented declaration or
#                    argument, a reference to nothing) fails it
#   make docs-test   the documentation's tests alone: the reference, the links, and every example
#                    of the Markdown pages built and run (make test runs them with the rest)
docs:
	@scripts/install-deps.sh doxygen
	tools/docs/build_reference.sh build/docs

docs-test: build-asan
	ctest --preset asan -L docs -j $(JOBS) --output-on-failure

# The cross builds (docs/platforms.md), each a CMake preset in build/<preset>:
#   windows         Windows x86-64, MinGW-w64, its tests under Wine
#   windows-x86     Windows x86 (32-bit), MinGW-w64, its tests under 32-bit Wine
#   linux-aarch64   Linux aarch64, GCC, its tests under qemu-user
#   make <preset>-test   install the preset's cross compiler and emulator if missing, build it and
#                        run every test of it
# The Wine processes of a build's prefix are stopped afterwards, whatever the tests' outcome.
.PHONY: $(addsuffix -test,$(ALL_CROSS_PRESETS)) $(addprefix test-,$(ALL_CROSS_PRESETS)) windows-deps

$(addsuffix -test,$(ALL_CROSS_PRESETS)): %-test:
	@scripts/install-deps.sh $$(scripts/cross-build.sh packages $*)
	@$(MAKE) --no-print-directory test-$*

windows-deps:
	@scripts/install-deps.sh $$(scripts/cross-build.sh packages windows windows-x86)

$(addprefix test-,$(ALL_CROSS_PRESETS)): test-%:
	@scripts/cross-build.sh check $* || exit 0; \
	  cmake --preset $* && cmake --build --preset $* -j $(CROSS_JOBS) || exit $$?; \
	  status=0; ctest --preset $* -j $(JOBS) || status=$$?; scripts/report-skips.sh build/$*; \
	  scripts/windows/stop-wine.sh build/$*/deps/wineprefix; \
	  exit $$status

# The benchmarks against their yardsticks (docs/performance.md):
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

# The libFuzzer targets of fuzz/ (docs/reliability.md), built with clang in build/fuzz:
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

# The packages a host installs (docs/packages.md, docs/platforms.md), made by CPack from Release
# builds and, for the bindings, by their ecosystems' tools from the same libraries:
#   make package        build/packages/: the Linux x86-64 DEBs (runtime, -dev, tools) and TGZ, the
#                       Python wheel, the npm tarball and the NuGet package; and for each cross
#                       build of CROSS_PRESETS that can run here its packages (the Windows x86-64
#                       and x86 ZIPs, the arm64 DEBs and TGZ), whose libraries the wheels, the npm
#                       and the NuGet packages then carry too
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

.PHONY: package package-deps linux-package windows-package package-test $(addprefix package-,$(ALL_CROSS_PRESETS))

package-deps:
	@scripts/install-deps.sh $(PACKAGE_PACKAGES)

# The Linux library and those of the cross builds that can run here are built side by side, the
# Linux one with half the jobs, then the bindings' packages take each platform's library.
HALF_JOBS = $(shell echo $$(( ($(JOBS) + 1) / 2 )))
package: package-deps
	rm -rf $(PACKAGES_DIR)
	@targets="linux-package"; for preset in $(CROSS_PRESETS); do \
	  scripts/cross-build.sh check $$preset && targets="$$targets package-$$preset"; done; \
	  $(MAKE) --no-print-directory -O -j 4 $$targets HALF_JOBS=$(HALF_JOBS)
	/usr/bin/python3 scripts/packages/binding_packages.py $(CURDIR) $(PACKAGES_DIR) $(BINDING_PACKAGES_WORK) \
	  $(VERSION) $$(scripts/packages/binding-libraries.sh $(CURDIR)/build $(PACKAGES_DIR) $(VERSION))

linux-package:
	cmake --preset release
	cmake --build --preset release --target experimentation expsim -j $(HALF_JOBS)
	cpack --config build/release/CPackConfig.cmake -B build/release/cpack \
	  -D CPACK_OUTPUT_FILE_PREFIX=$(PACKAGES_DIR)

$(addprefix package-,$(ALL_CROSS_PRESETS)): package-%:
	@scripts/install-deps.sh $$(scripts/cross-build.sh packages $*)
	cmake --preset $*
	cmake --build --preset $* --target experimentation expsim -j $(HALF_JOBS)
	cpack --config build/$*/CPackConfig.cmake -B build/$*/cpack -D CPACK_OUTPUT_FILE_PREFIX=$(PACKAGES_DIR)

windows-package: package-windows

# The Windows packages' checks run under Wine in the Windows builds' prefixes, stopped afterwards.
package-test: package
	cmake -S tests/packages -B $(PACKAGE_CHECKS_DIR) -G Ninja -DPACKAGES_DIR=$(PACKAGES_DIR) \
	  -DBUILD_ROOT=$(CURDIR)/build
	@status=0; ctest --test-dir $(PACKAGE_CHECKS_DIR) --output-on-failure -j $(JOBS) || status=$$?; \
	  scripts/report-skips.sh $(PACKAGE_CHECKS_DIR); \
	  for preset in windows windows-x86; do scripts/windows/stop-wine.sh build/$$preset/deps/wineprefix; done; \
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

# The WebAssembly build with Debian's emscripten (docs/playground.md): the library, expsim's engine
# and the playground page.
#   make playground         build/playground/: the page, served from any folder or opened from disk
#   make wasm-test          build with the wasm preset, run its tests under Node and the page's
#                           in headless Chromium
#   make playground-bench   the page's figures beside the native library's (not a test)
# make test runs it as its leg "wasm" where emscripten can be installed.
.PHONY: wasm-deps wasm-build wasm-test test-wasm playground playground-bench

wasm-deps:
	@scripts/install-deps.sh $$(scripts/cross-build.sh packages wasm)

wasm-build: wasm-deps
	cmake --preset wasm
	cmake --build --preset wasm -j $(JOBS)

wasm-test: wasm-build
	@status=0; ctest --preset wasm -j $(JOBS) || status=$$?; scripts/report-skips.sh build/wasm; exit $$status

test-wasm:
	@scripts/cross-build.sh check wasm || exit 0; \
	  $(MAKE) --no-print-directory wasm-test JOBS=$(WASM_JOBS)

playground: wasm-deps
	cmake --preset wasm
	cmake --build --preset wasm --target playground -j $(JOBS)
	@echo "The playground is built: open build/playground/index.html in a browser, or serve build/playground/"

playground-bench: wasm-deps deps
	cmake --preset wasm
	cmake --build --preset wasm --target playground -j $(JOBS)
	cmake --preset release
	cmake --build --preset release --target playground_native_sessions -j $(JOBS)
	node tests/playground/benchmark.js build/playground . build/wasm/tools/playground/tests/work \
	  build/release/tools/playground/playground_native_sessions
