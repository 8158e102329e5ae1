#!/usr/bin/env bash
# The libraries of the browser build: SDL2, freetype, SDL2_ttf, SDL2_image and SDL2_mixer, built with
# Debian's emscripten from Debian's own source packages (the source archive is enabled here if it is
# not yet). Everything lands under build-web/deps/ and is built once; later runs only check.
#   scripts/web-deps.sh                  build what is missing
#   scripts/web-deps.sh --record-checks  configure SDL2 from scratch and rewrite its recorded checks
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${SPECTRA_WEB_DEPS:-$root/build-web/deps}
checks="$root/scripts/web/sdl2-checks.cmake"
jobs=${WEB_JOBS:-4}
record=0
[ "${1:-}" = --record-checks ] && record=1
# Debian's node does not look in Debian's own module folder, where emcc's optimiser finds acorn.
export NODE_PATH=/usr/share/nodejs

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# One deb-src stanza for each deb one of the configured archives, so apt-get source finds the same
# versions that are installed.
enable_source_archive() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  echo "web-deps: enabling Debian's source archive"
  local out=/etc/apt/sources.list.d/spectra-deb-src.sources tmp
  tmp=$(mktemp)
  # The security archive is left out: its source files are often gone once a point release has the fix.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /Types:[^\n]*deb/ && !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed -E 's/^deb /deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && $sudo install -m 644 "$tmp.list" /etc/apt/sources.list.d/spectra-deb-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && $sudo install -m 644 "$tmp" "$out"
  rm -f "$tmp"
  $sudo apt-get update -qq
}

# Unpacks a source package once (with Debian's patches applied) and prints its folder.
source_of() {
  local package=$1 folder
  folder=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n 1)
  if [ -z "$folder" ]; then
    (cd "$deps/src" && apt-get source -qq "$package" >/dev/null 2>"$deps/src/$package.log") || {
      cat "$deps/src/$package.log" >&2
      echo "web-deps: cannot fetch the source package $package" >&2
      exit 1
    }
    folder=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n 1)
  fi
  echo "$folder"
}

# Configures, builds and installs one library into the prefix, unless it is there with these options.
build_library() {
  local name=$1 source=$2
  shift 2
  local stamp="$deps/prefix/.built-$name" wanted
  wanted="$(basename "$source") $*"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then return 0; fi
  echo "web-deps: building $(basename "$source")"
  rm -rf "$deps/build/$name"
  mkdir -p "$deps/build/$name"
  local start=$SECONDS
  emcmake cmake -S "$source" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DCMAKE_PREFIX_PATH="$deps/prefix" \
    -DCMAKE_FIND_ROOT_PATH="$deps/prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build/$name.log" 2>&1 || {
    tail -n 30 "$deps/build/$name.log" >&2
    exit 1
  }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 || {
    tail -n 30 "$deps/build/$name.log" >&2
    exit 1
  }
  echo "$wanted" >"$stamp"
  echo "web-deps: $name in $((SECONDS - start)) s"
}

command -v emcmake >/dev/null || { echo "web-deps: emscripten is missing (run scripts/setup.sh)" >&2; exit 1; }
mkdir -p "$deps/src" "$deps/build" "$deps/prefix"
enable_source_archive

sdl=$(source_of libsdl2 libsdl2)
freetype=$(source_of freetype freetype)
ttf=$(source_of libsdl2-ttf libsdl2-ttf)
image=$(source_of libsdl2-image libsdl2-image)
mixer=$(source_of libsdl2-mixer libsdl2-mixer)

# Threads would need a cross-origin-isolated page; the game runs on one thread anyway.
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF)
if [ $record = 1 ]; then
  rm -f "$deps/prefix/.built-sdl2"
  build_library sdl2 "$sdl" "${sdl_options[@]}"
  {
    echo "# SDL2's configure checks for Emscripten ($(emcc -dumpversion) $(basename "$sdl")),"
    echo "# recorded by scripts/web-deps.sh --record-checks; fed back with cmake -C so a clean machine skips"
    echo "# some 300 checks of a second each."
    grep ':INTERNAL=' "$deps/build/sdl2/CMakeCache.txt" | grep -E '^(HAVE_|LIBC_|STDC_HEADERS)' |
      sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
  } >"$checks"
  echo "web-deps: wrote $checks"
elif grep -q "$(basename "$sdl")" "$checks"; then
  build_library sdl2 "$sdl" -C "$checks" "${sdl_options[@]}"
else
  echo "web-deps: $checks was recorded for another SDL2; configuring from scratch (minutes)"
  build_library sdl2 "$sdl" "${sdl_options[@]}"
fi
build_library freetype "$freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_library sdl2_ttf "$ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# PNG through the stb decoder the library carries: no libpng to build.
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do image_off+=("-DSDL2IMAGE_$f=OFF"); done
build_library sdl2_image "$image" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${image_off[@]}"
# MP3 through the dr_mp3 decoder the library carries.
build_library sdl2_mixer "$mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
echo "web-deps: libraries ready in $deps/prefix"
