# SPDX-License-Identifier: MIT
# Quick start: `make run` builds and starts the demo, `make test` builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build
	@scripts/run-demo build/dev/bin/zemcbmp-demo

test: build
	scripts/run-tests

bench:
	@scripts/install-deps --bench
	scripts/run-bench

clean:
	rm -rf build
