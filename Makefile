# SPDX-License-Identifier: MIT
# `make help` lists the targets. The demo is built in build/dev/bin/zemcbmp-demo.
JOBS ?= $(shell nproc)
# The dev build tree is configured when it is missing or the presets changed; after that Ninja
# re-runs CMake itself whenever a CMakeLists.txt changed.
DEV_TREE := build/dev/build.ninja

.PHONY: help deps build run test test-arm64 test-windows windows web run-web bench bench-web bench-python screenshot deb deb-chroot clean
.DEFAULT_GOAL := help

help: ## list the targets
	@echo "make TARGET, where TARGET is one of:"
	@grep -E '^[a-z0-9-]+:.*## ' $(MAKEFILE_LIST) | sed -E 's/^([a-z0-9-]+):.*## /\1|/' | \
	    awk -F'|' '{ printf "  %-12s %s\n", $$1, $$2 }'
	@echo "JOBS=N sets the parallel jobs (default: the number of cores);"
	@echo "STAGES=\"asan fuzz\" makes 'make test' run only those stages."

deps: ## install the Debian packages that build, run and test need (apt, through sudo)
	@scripts/install-deps

$(DEV_TREE): CMakePresets.json
	cmake --preset dev
	@touch $@

build: deps $(DEV_TREE) ## build the demo and the tests in build/dev
	@! grep -qx 'BUILD_TESTING:BOOL=OFF' build/dev/CMakeCache.txt || cmake --preset dev -DBUILD_TESTING=ON
	@cmake --build --preset dev -j $(JOBS)

# Only the demo: the packages that build and run it, the dev tree configured without the tests
# and the Python module when there is none yet (make build and make test turn them on: the
# preset has the module), and the demo's target, which builds the libraries it loads.
run: ## build only the demo and its libraries, and start it (needs a display)
	@scripts/install-deps --run
	@[ -f $(DEV_TREE) ] || cmake --preset dev -DBUILD_TESTING=OFF -DZEM_BUILD_PYTHON=OFF
	@cmake --build --preset dev -j $(JOBS) --target zemcbmp-demo
	@scripts/run-demo build/dev/bin/zemcbmp-demo

test: deps ## build and run every test stage headless, then print a summary
	@scripts/run-tests -j $(JOBS) $(STAGES)

test-arm64: ## cross-build the library for arm64, run its tests under qemu on NEON and SVE CPUs
	@scripts/test-arm64 -j $(JOBS)

test-windows: ## cross-build for 64- and 32-bit Windows, run the tests and installers under Wine
	@scripts/test-windows -j $(JOBS)

windows: ## build the Windows downloads (SDK zips, demo zips, installers), 64- and 32-bit
	@scripts/install-deps --windows
	scripts/package-windows -j $(JOBS)

web: ## build the demo for the browser: the page in build/web, for any static web server
	scripts/make-web -j $(JOBS)

run-web: web ## serve build/web on 127.0.0.1 and print its address
	scripts/run-web

# On x86-64 also the Windows cross build, for the timing run of the DLL under Wine.
bench: ## run the side-by-side benchmark (about 15 minutes) and rewrite docs/benchmarks.md
	@scripts/install-deps --bench $$([ "$$(uname -m)" = x86_64 ] && echo --windows)
	scripts/run-bench

bench-web: ## time the library in headless Chromium against the canvas 2D context, in docs/benchmarks.md
	scripts/bench-web -j $(JOBS)

# The module on the library built as the C benchmark builds it (Release), beside cv2 and Pillow
# in one process.
bench-python: ## time the Python module against cv2 and Pillow; its section goes into docs/benchmarks.md
	@scripts/install-deps --bench
	@[ build/bench-python/build.ninja -nt CMakePresets.json ] || cmake --preset bench-python
	@cmake --build --preset bench-python -j $(JOBS)
	PYTHONPATH=build/bench-python/python /usr/bin/python3 bench/python.py docs/benchmarks.md

screenshot: build ## regenerate the screenshots in docs/ from the real window
	@scripts/screenshot

deb: ## build the Debian packages in build/deb from a copy of the tree, lint and try them
	@scripts/install-deps --deb
	scripts/make-deb $(JOBS)

deb-chroot: ## install the built packages with apt in a fresh debootstrap root, use them there (root)
	@scripts/install-deps --deb
	scripts/check-debs-chroot

clean: ## remove every build tree
	rm -rf build
