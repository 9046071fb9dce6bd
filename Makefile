# Two commands do all the set-up on a fresh Debian machine:
#   make play   installs what playing needs, builds the game and starts it
#   make test   installs what testing needs, builds everything and runs every test
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)

.PHONY: deps configure build test asan web serve-web format format-check clean

# ---- Everything: the test build -------------------------------------------------------------

deps:
	@scripts/install-deps test

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# The browser test plays build/web/site, so the web build comes first.
test: build web
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# ---- The browser build ---------------------------------------------------------------------
# build/web/site holds the page, quarrow.js/.wasm and the resource packs. Emscripten finds
# Debian's acorn through NODE_PATH.
.PHONY: web-deps

web-deps:
	@scripts/install-deps web

web: web-deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# Serves build/web/site on 127.0.0.1:8000; `make serve-web WEB_PORT=8080 WEB_HOST=0.0.0.0` lets a
# phone on the network in.
serve-web: web
	@QUARROW_WEB_HOST=$(WEB_HOST) QUARROW_WEB_PORT=$(WEB_PORT) scripts/serve-web

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Also one of the tests (format_check), so CI keeps the tree formatted.
format-check:
	@scripts/format-check

clean:
	@rm -rf build

# ---- Playing: only the game and its local leaderboard, in a build of their own ---------------
# No tests, benchmarks or test activities: the first window opens in about a minute. -O2, not
# Release's -O3: GCC 12 reports false -Wrestrict errors at -O3.
PLAY_BUILD_DIR := build/play
PLAY_TARGETS := quarrow quarrow-leaderboard-server
PREFIX ?= /usr/local

.PHONY: play-deps play-build play install

play-deps:
	@scripts/install-deps play

play-build: play-deps
	@echo "play: configuring $(PLAY_BUILD_DIR)"
	@cmake -S . -B $(PLAY_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	    -DQUARROW_BUILD_TESTS=OFF -DQUARROW_BUILD_BENCH=OFF >/dev/null
	@echo "play: building $(PLAY_TARGETS) with $(JOBS) jobs"
	@cmake --build $(PLAY_BUILD_DIR) -j $(JOBS) --target $(PLAY_TARGETS)

play: play-build
	@scripts/play $(PLAY_BUILD_DIR)

# The game, its resources, a menu entry and an icon under PREFIX (default /usr/local).
install: play-build
	@cmake --install $(PLAY_BUILD_DIR) --prefix $(PREFIX)

# ---- Fuzzing: every reader of outside data under libFuzzer, FUZZ_SECONDS each ----------------
# In a clang tree of its own (build/fuzz/full); scripts/fuzz says where findings go.
FUZZ_SECONDS ?= 60

.PHONY: fuzz-deps fuzz

fuzz-deps:
	@scripts/install-deps fuzz

fuzz: fuzz-deps
	@scripts/fuzz --seconds $(FUZZ_SECONDS)
