# The two commands: `make play` runs the game, `make test` runs the whole suite.
# Both install what is missing first (Debian packages, via scripts/setup.sh).
.PHONY: play test setup build clean

ARGS ?=

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh build

play: build
	@scripts/play.sh $(ARGS)

test: setup
	@scripts/test.sh

clean:
	rm -rf build build-asan build-fuzz
