# Every target installs what is missing first, so each works on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)

.PHONY: deps build play test asan-test bench smoke clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

play: build
	./build/release/helixdrift

test: build
	ctest --preset release -j $(JOBS)

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/release/*Bench; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

smoke: build
	d=$$(mktemp -d) && SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ./build/release/helixdrift --headless --frames 300 --save-dir $$d --seed 1 && rm -rf $$d

clean:
	rm -rf build
