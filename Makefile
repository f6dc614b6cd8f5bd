# What a newcomer types: `make run` or `make test`. Both install whatever is missing first.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench resources clean

all: build

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "make run: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	    echo "Run it from a desktop session, or without one: xvfb-run make run"; \
	    exit 1; \
	fi
	@$(BUILD)/app/kvadrel

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

bench: build
	@$(BUILD)/bench/kvadrel_core_bench --benchmark_min_time=0.5
	@bash bench/window_startup.sh $(BUILD)/app/kvadrel $(BUILD)/bench/kvadrel_bare_window

# Draws the pictures and icons in resources/ anew (they are committed; the build only reads them).
resources: build
	@$(BUILD)/resources/draw/kvadrel_draw_resources resources

clean:
	@rm -rf $(BUILD)
