# What a newcomer types: `make run` or `make test`. Both install whatever is missing first.
BUILD ?= build
CHECK_BUILD ?= build-check
CMAKE_FLAGS ?= -DKVADREL_WARNINGS_AS_ERRORS=ON
# How long each fuzz target runs: within `make test`, and on its own in `make fuzz`.
FUZZ_TEST_SECONDS ?= 20
FUZZ_SECONDS ?= 60

# The sanitizers stop at their first report; the suppressions cover system libraries only.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp

.PHONY: all setup configure build run check test bench fuzz lint package check-configure check-build resources clean

all: build

# The set-up runs once and leaves a stamp; a new package list (or set-up script) runs it again.
SETUP_STAMP := $(BUILD)/.setup-$(shell cat tools/debian-packages.txt tools/setup.sh | cksum | cut -d' ' -f1)

setup: $(SETUP_STAMP)

$(SETUP_STAMP):
	@bash tools/setup.sh
	@mkdir -p $(BUILD) && rm -f $(BUILD)/.setup-* && touch $@

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# A second tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
check-configure: setup
	@cmake -S . -B $(CHECK_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKVADREL_SANITIZE=ON -DKVADREL_BUILD_FUZZERS=ON -DKVADREL_WARNINGS_AS_ERRORS=ON \
	    -DKVADREL_FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) >/dev/null

check-build: check-configure
	@cmake --build $(CHECK_BUILD)

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "make run: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	    echo "Run it from a desktop session, or without one: xvfb-run make run"; \
	    exit 1; \
	fi
	@$(BUILD)/app/kvadrel

lint: check-build
	@bash tools/lint.sh $(CHECK_BUILD)

# The GCC build's tests alone: seconds, for the edit-and-test loop. `make test` runs everything.
check: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

test: build check-build
	@bash tools/lint.sh $(CHECK_BUILD)
	@echo "== tests"
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
	@echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer, and $(FUZZ_TEST_SECONDS) s of fuzzing per target"
	@$(SANITIZER_ENV) ctest --test-dir $(CHECK_BUILD) --output-on-failure -j$$(nproc)

fuzz: check-build
	@$(SANITIZER_ENV) KVADREL_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(CHECK_BUILD) -L fuzz --output-on-failure \
	    --timeout $$(( $(FUZZ_SECONDS) + 600 ))

bench: build
	@$(BUILD)/bench/kvadrel_core_bench --benchmark_min_time=0.5
	@bash bench/window_startup.sh $(BUILD)/app/kvadrel $(BUILD)/bench/kvadrel_bare_window
	@bash bench/table_bench.sh $(BUILD)/cli/kvadrel-tab

# The Debian package, in dist/.
package: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package >/dev/null
	@mkdir -p dist && cp $(BUILD)/package/kvadrel_*_amd64.deb dist/
	@ls dist/kvadrel_*_amd64.deb

# Draws the pictures and icons in resources/ anew (they are committed; the build only reads them).
resources: build
	@$(BUILD)/resources/draw/kvadrel_draw_resources resources

clean:
	@rm -rf $(BUILD) $(CHECK_BUILD) dist
