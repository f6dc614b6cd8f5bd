# SPDX-License-Identifier: MIT
# What a newcomer types: `make run` or `make test`. Both install whatever is missing first.
BUILD ?= build
CHECK_BUILD ?= build-check
# The trees' options are CMakePresets.json's, which IDEs read too; these add to them.
CMAKE_FLAGS ?=
# How long each fuzz target runs: within `make test`, and on its own in `make fuzz`.
FUZZ_TEST_SECONDS ?= 20
FUZZ_SECONDS ?= 60

# The sanitizers stop at their first report; the suppressions cover system libraries only.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

# The Windows builds: kvadrel.exe for 32-bit (the primary target) and 64-bit Windows, each a tree
# of its own, cross-built with MinGW-w64; their tests run under Wine.
WINDOWS_ARCHES := i686 x86_64
WINDOWS_BUILD = build-windows-$(1)
WINDOWS_FLAGS ?=

.PHONY: all setup configure build run check test bench fuzz lint package package-check check-configure check-build resources clean \
        windows windows-build $(foreach a,$(WINDOWS_ARCHES),windows-configure-$(a) windows-build-$(a))

all: build

# The set-up runs once and leaves a stamp; a new package list (or set-up script) runs it again.
SETUP_STAMP := $(BUILD)/.setup-$(shell cat tools/debian-packages.txt tools/setup.sh | cksum | cut -d' ' -f1)

setup: $(SETUP_STAMP)

$(SETUP_STAMP):
	@bash tools/setup.sh
	@mkdir -p $(BUILD) && rm -f $(BUILD)/.setup-* && touch $@

configure: setup
	@cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# A second tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
check-configure: setup
	@cmake --preset check -B $(CHECK_BUILD) -DKVADREL_FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) >/dev/null

check-build: check-configure
	@cmake --build $(CHECK_BUILD)

# No Qt there; the native build's bit-printing tool is what the cross-built one is compared with.
define windows_tree
windows-configure-$(1): setup
	@cmake --preset windows-$(1) -B $(call WINDOWS_BUILD,$(1)) $(WINDOWS_FLAGS) \
	    -DKVADREL_NATIVE_BITS_TOOL=$(CURDIR)/$(BUILD)/tests/bits/kvadrel_bits \
	    -DKVADREL_NATIVE_BUILD=$(CURDIR)/$(BUILD) -DKVADREL_DIST_DIR=$(CURDIR)/dist >/dev/null

windows-build-$(1): windows-configure-$(1)
	@cmake --build $(call WINDOWS_BUILD,$(1))
endef
$(foreach a,$(WINDOWS_ARCHES),$(eval $(call windows_tree,$(a))))

windows-build: $(foreach a,$(WINDOWS_ARCHES),windows-build-$(a))

# Both programs, packed and as installers: dist/kvadrel-<version>-windows-i686.zip and .msi, and
# the same for x86_64.
windows: $(foreach a,$(WINDOWS_ARCHES),windows-configure-$(a))
	@$(foreach a,$(WINDOWS_ARCHES),cmake --build $(call WINDOWS_BUILD,$(a)) --target kvadrel_zip kvadrel_msi &&) true
	@ls -1 dist/*.zip dist/*.msi

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "make run: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	    echo "Run it from a desktop session, or without one: xvfb-run make run"; \
	    exit 1; \
	fi
	@$(BUILD)/app/kvadrel

lint: check-build windows-configure-i686
	@bash tools/lint.sh $(CHECK_BUILD) $(call WINDOWS_BUILD,i686)

# The GCC build's tests but the slow ones: seconds, for the edit-and-test loop. `make test` runs
# everything: the lint, then all of them, the slow ones (those labelled slow, which take more than a
# few seconds each, the packages built and used, the real window) among the others in one run, so
# that the longest start first and the processors are never idle at its end.
SLOW_TESTS = ^(slow|package|e2e)$$
check: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc) -LE '$(SLOW_TESTS)'

# The two Windows trees build at once: GMP's and MPFR's configure scripts, minutes of their build,
# run on one processor each.
test: lint build
	@echo "== the GCC build's tests, the slow ones too: the packages, the end-to-end tests, the long comparisons"
	@ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
	@echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer, and $(FUZZ_TEST_SECONDS) s of fuzzing per target"
	@$(SANITIZER_ENV) ctest --test-dir $(CHECK_BUILD) --output-on-failure -j$$(nproc)
	@free=$$(df -Pk . | awk 'NR == 2 { print int($$4 / 1024) }'); \
	[ "$$free" -ge 4096 ] || echo "make test: only $$free MB are free here, and the Windows trees and their" \
	    "tests take about 4 GB: a full disk makes tests fail without saying why"
	@start=$$(date +%s); \
	$(MAKE) --no-print-directory -j2 windows-build || exit 1; \
	for a in $(WINDOWS_ARCHES); do \
	    echo "== Windows $$a under Wine: the core's and the front end's tests, the bits against Linux's, the window, kvadrel-tab.exe"; \
	    ctest --test-dir build-windows-$$a --output-on-failure -j$$(nproc) || exit 1; \
	done; \
	echo "== the Windows part (both builds and their tests) took $$(( $$(date +%s) - start )) s"

fuzz: check-build
	@$(SANITIZER_ENV) KVADREL_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(CHECK_BUILD) -L fuzz --output-on-failure \
	    --timeout $$(( $(FUZZ_SECONDS) + 600 ))

bench: build $(foreach a,$(WINDOWS_ARCHES),windows-configure-$(a))
	@$(BUILD)/bench/kvadrel_core_bench --benchmark_min_time=0.5
	@echo "== the exact values beside the core as it was before their fast evaluation (commit ee1223c)"
	@before=$$(bash bench/earlier_build.sh exact-pairs $(BUILD)/before-fast \
	    "$$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' $(BUILD)/CMakeCache.txt)"); \
	bash bench/exact_compare.sh $(BUILD)/bench/kvadrel_exact_pairs $$before
	@bash bench/window_startup.sh $(BUILD)/app/kvadrel $(BUILD)/bench/kvadrel_bare_window \
	    $(BUILD)/tests/support/kvadrel_window_description
	@bash bench/table_bench.sh $(BUILD)/cli/kvadrel-tab
	@PYTHONPATH=$(BUILD)/python /usr/bin/python3 -s bench/python_bench.py $(BUILD)/bench/kvadrel_core_bench
	@PYTHONPATH=$(BUILD)/python /usr/bin/python3 -s bench/dask_bench.py
	@$(foreach a,$(WINDOWS_ARCHES),cmake --build $(call WINDOWS_BUILD,$(a)) --target kvadrel-tab && \
	    bash bench/table_wine_bench.sh tools/wine_run.sh $(call WINDOWS_BUILD,$(a))/wine-bench \
	        $(call WINDOWS_BUILD,$(a))/cli/kvadrel-tab.exe &&) true
	@echo "== the same tables with kvadrel-tab as it was before the exact values"
	@set -e; before=$$(bash bench/earlier_build.sh tab $(BUILD)/before-exact); \
	for tool in $$before; do \
	    case $$tool in \
	        *.exe) bash bench/table_wine_bench.sh tools/wine_run.sh $(call WINDOWS_BUILD,i686)/wine-bench $$tool ;; \
	        *) bash bench/table_bench.sh $$tool ;; \
	    esac; \
	done
	@$(foreach a,$(WINDOWS_ARCHES),cmake --build $(call WINDOWS_BUILD,$(a)) --target kvadrel kvadrel_one_button && \
	    bash bench/wine_startup.sh tools/wine_run.sh $(call WINDOWS_BUILD,$(a))/wine-bench \
	        $(call WINDOWS_BUILD,$(a))/win32/kvadrel.exe $(call WINDOWS_BUILD,$(a))/bench/kvadrel_one_button.exe \
	        $(BUILD)/tests/support/kvadrel_window_description &&) true

# The Debian source package and, from it, both binary packages and their -dbgsym, as Debian
# builds them (dpkg-buildpackage -us -uc over debian/, the tests that need no display included):
# the .dsc, the tarballs, the .debs, the .buildinfo and the .changes, in dist/.
# DEB_BUILD_OPTIONS is honoured (noopt, nostrip, nocheck, parallel=N).
PACKAGE_BUILD = $(BUILD)/debian-package
package: setup
	@bash tools/debian_build.sh $(PACKAGE_BUILD) >$(PACKAGE_BUILD).log 2>&1 || \
	    { tail -n 60 $(PACKAGE_BUILD).log; echo "make package: failed; the whole log is $(PACKAGE_BUILD).log"; exit 1; }
	@mkdir -p dist && rm -f dist/kvadrel_* dist/kvadrel-dbgsym_* dist/python3-kvadrel_* dist/python3-kvadrel-dbgsym_*
	@cp $(PACKAGE_BUILD)/*.dsc $(PACKAGE_BUILD)/*.tar.* $(PACKAGE_BUILD)/*.deb $(PACKAGE_BUILD)/*.buildinfo \
	    $(PACKAGE_BUILD)/*.changes dist/
	@ls -1 dist/kvadrel_* dist/kvadrel-dbgsym_* dist/python3-kvadrel*

# Proof that the source package is complete, apart from `make test`: two builds in a clean
# bookworm chroot (sbuild in unshare mode) that must give the same bytes, lintian --pedantic on
# the .changes and piuparts on both packages (tools/package_check.sh).
package-check: setup
	@bash tools/package_check.sh $(BUILD)/package-check

# Draws the pictures and icons in resources/ anew (they are committed; the build only reads them).
resources: build
	@$(BUILD)/tools/draw/kvadrel_draw_resources resources

clean:
	@rm -rf $(BUILD) $(CHECK_BUILD) $(foreach a,$(WINDOWS_ARCHES),$(call WINDOWS_BUILD,$(a))) build-windows-sources dist
