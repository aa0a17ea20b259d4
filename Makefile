# Every target installs what is missing first, so each works on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)

.PHONY: deps build play test asan-test clang-test bench smoke fuzz clean crash-test soak record-replays install web web-build web-test alloc-run
PREFIX ?= /usr/local
FUZZ_TIME ?= 30
FUZZ_TARGETS = RecordsFuzz LevelKeysFuzz TemplateFuzz ReplayFuzz
# Room for templates nested far past the parser's limit (libFuzzer's default follows the seeds).
FUZZ_TEMPLATE_LEN ?= 262144

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

play: build
	./build/release/helixdrift

test: build
	ctest --preset release -j $(JOBS)

# The program, its data, the desktop entry, icons, metainfo and the man page under $(PREFIX).
install: build
	cmake --install build/release --prefix $(PREFIX)

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The same tests built by clang, whose -Wshadow also sees a local hiding a member.
clang-test: deps
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

bench: build
	@for b in build/release/*Bench; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

# A real 900 s level-80 autoplay with every allocation counted: allocating step frames per 1,000.
alloc-run: build
	./build/release/hd_alloc_run --level 80 --seconds 900

smoke: build
	d=$$(mktemp -d) && SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ./build/release/helixdrift --headless --frames 300 --save-dir $$d --seed 1 && rm -rf $$d

# libFuzzer with the sanitizers (clang); new inputs go to build/fuzz/corpus, the seeds stay as they are.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHD_BUILD_FUZZ=ON \
		-DHD_BUILD_TESTS=OFF -DHD_BUILD_BENCH=OFF -DHD_WERROR=ON
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do echo "== $$t"; mkdir -p build/fuzz/corpus/$$t build/fuzz/findings; \
		case $$t in TemplateFuzz) len=-max_len=$(FUZZ_TEMPLATE_LEN);; *) len=;; esac; \
		SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null build/fuzz/$$t build/fuzz/corpus/$$t fuzz/corpus/$$t $$len \
		-max_total_time=$(FUZZ_TIME) -artifact_prefix=build/fuzz/findings/$$t- || exit 1; done

# N kills of the game at random moments while the bot plays and saves; the store is checked after each.
# SHOP=1 (the default): the bot buys too, and every purchase and DELETE DATA must commit whole.
N ?= 100
SHOP ?= 1
crash-test: build
	scripts/crash-test $(N) $(if $(filter 1,$(SHOP)),--shop)

# LEVELS autoplay levels in one run of the sanitizer build (address, undefined, leaks).
LEVELS ?= 100
soak: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target helixdrift
	scripts/soak --levels $(LEVELS)

# Records tests/replays/ again, after a change of content made on purpose.
record-replays: build
	scripts/record-replays

# The browser build in build/web/, served on 127.0.0.1 (PORT, default 8021); web-test drives it in Chromium.
web-build:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/web-build

web: web-build
	scripts/web-serve

web-test: web-build
	node tests/web/web-test.mjs

clean:
	rm -rf build
