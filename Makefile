# Two commands do all the set-up on a fresh Debian machine:
#   make play   builds and starts the game
#   make test   builds and runs every test
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)

.PHONY: deps configure build play test asan web serve-web clean format

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@scripts/play $(BUILD_DIR)

# The browser test plays build/web/site, so the web build comes first.
test: build web
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The browser build: build/web/site holds the page, quarrow.js/.wasm and the resource packs.
# Emscripten finds Debian's acorn through NODE_PATH.
web: deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# Serves build/web/site on 127.0.0.1:8000; `make serve-web WEB_PORT=8080 WEB_HOST=0.0.0.0` lets a
# phone on the network in.
serve-web: web
	@QUARROW_WEB_HOST=$(WEB_HOST) QUARROW_WEB_PORT=$(WEB_PORT) scripts/serve-web

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
