# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench clean

all: build

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

bench: build
	@$(BUILD)/bench/kvadrel_core_bench --benchmark_min_time=0.5

clean:
	@rm -rf $(BUILD)
