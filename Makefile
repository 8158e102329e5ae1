# `make play` runs the game, `make test` runs the whole suite, `make serve` the online service and
# `make play-online` the game against it, `make web` the browser version (served by `make serve`
# at /play).
# Each installs what is missing first (Debian packages, via scripts/setup.sh).
.PHONY: play test setup build clean serve play-online web package

ARGS ?=

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh build

play: build
	@scripts/play.sh $(ARGS)

# The online service with its defaults (127.0.0.1:8080, sqlite:spectra-server.db here).
serve: build
	@build/server/spectra-server --resources assets $(ARGS)

# The game against the service on a free loopback port; the server stops when the game exits.
play-online: build
	@scripts/play_online.sh $(ARGS)

test: setup
	@scripts/test.sh

# The browser version, into build-web/web/ (README: "Play in a browser").
web: setup
	@scripts/web.sh

# The .debs of the game, its data and the service, into build/package/.
package: build
	@cd build && cpack -G DEB -B package && ls package/*.deb

clean:
	rm -rf build build-asan build-fuzz build-web
