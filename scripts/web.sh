#!/usr/bin/env bash
# Builds the browser version into build-web/web/: index.html, spectra-tiles.js, .wasm and .data (and a
# .gz of each). The SDL libraries are built first if missing (scripts/web-deps.sh).
#   scripts/web.sh [--probe]   --probe also builds the test site, build-web/web-test/: the same files
#                              and the test page (probe.html), which only tests use
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${WEB_JOBS:-4}
probe=OFF
[ "${1:-}" = --probe ] && probe=ON
export NODE_PATH=/usr/share/nodejs

scripts/web-deps.sh
emcmake cmake -S . -B build-web/build -DCMAKE_BUILD_TYPE=MinSizeRel -DSPECTRA_BENCH=OFF \
  -DSPECTRA_WEB_DEPS="$root/build-web/deps/prefix" -DSPECTRA_WEB_OUTPUT="$root/build-web/web" \
  -DSPECTRA_WEB_TEST_OUTPUT="$root/build-web/web-test" \
  -DSPECTRA_WEB_PROBE=$probe >build-web/configure.log 2>&1 || { tail -n 30 build-web/configure.log >&2; exit 1; }
# The test page once went beside the player's: it is not left where the player's site is served.
rm -f build-web/web/probe.html build-web/web/spectra-tiles-probe.*
targets=(--target spectra-tiles)
[ $probe = ON ] && targets+=(--target spectra-tiles-probe)
cmake --build build-web/build -j "$jobs" "${targets[@]}"

out=build-web/web
size() { stat -c %s "$1"; }
plain=0 packed=0
for f in spectra-tiles.wasm spectra-tiles.data spectra-tiles.js; do
  plain=$((plain + $(size "$out/$f")))
  packed=$((packed + $(size "$out/$f.gz")))
  printf 'web: %-20s %8d bytes, %8d gzip\n' "$f" "$(size "$out/$f")" "$(size "$out/$f.gz")"
done
printf 'web: download %d bytes, %d gzip before the first frame; definitions.txt %d gzip after; page in %s/index.html\n' \
  "$plain" "$packed" "$(size "$out/definitions.txt.gz")" "$out"
