#!/usr/bin/env bash
# Builds the .deb from a build folder and checks it as a distribution would: lintian, the menu
# entry, the metainfo, and the game, the rules tool and the service run from the unpacked package
# with the assets of the package, not of the source tree.
# check_package.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$build/package}
rm -rf "$out"
mkdir -p "$out"

echo "-- cpack"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
echo "$deb"

echo "-- lintian"
# Errors fail the check; warnings are shown. Running as root, lintian wants to be told it may.
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb"

root="$out/root"
dpkg -x "$deb" "$root"

echo "-- desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/spectra-tiles.desktop"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
for size in 16 32 48 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/spectra-tiles.png" ] || { echo "no ${size}px icon"; exit 1; }
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/spectra-tiles.svg" ]
for page in man6/spectra-tiles.6.gz man6/spectra-rules.6.gz man8/spectra-server.8.gz; do
  gzip -t "$root/usr/share/man/$page"
done

echo "-- the programs from the unpacked package"
assets="$root/usr/share/spectra-tiles/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SPECTRA_RESOURCE_DIR SPECTRA_DATA_DIR
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$work"

# The rules tool reads the package's word list: a word put only there is found.
echo ZZZZQ >>"$assets/dictionary/en-us.txt"
[ "$("$root/usr/games/spectra-rules" lookup ZZZZQ)" = "ZZZZQ true" ] || { echo "spectra-rules did not read the package's word list"; exit 1; }

# The game draws from the package's pictures: with its background painted over, the menu
# looks different.
printf 'wait 9000\nshot %s\n' "$work/before.png" >before.txt
"$root/usr/games/spectra-tiles" --headless --data-dir "$work/data1" --script before.txt
background=$(find "$assets/graphics/theme/blue" -name 'background_*.png')
[ -n "$background" ] || { echo "no background picture in the package"; exit 1; }
cp "$assets/graphics/theme/default/mask_rain.png" "$work/other.png"
for picture in $background; do cp "$work/other.png" "$picture"; done
printf 'wait 9000\nshot %s\n' "$work/after.png" >after.txt
"$root/usr/games/spectra-tiles" --headless --data-dir "$work/data2" --script after.txt
[ -s before.png ] && [ -s after.png ] || { echo "the game wrote no screenshot"; exit 1; }
if cmp -s before.png after.png; then echo "the game did not draw from the package's assets"; exit 1; fi

# The service starts from the package and answers.
"$root/usr/bin/spectra-server" --listen 127.0.0.1:0 --database "sqlite:$work/server.db" >server.out 2>&1 &
server=$!
for _ in $(seq 100); do grep -q '^listening on ' server.out && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' server.out)
[ -n "$url" ] || { cat server.out; kill "$server"; exit 1; }
curl -fsS "$url/healthz" >/dev/null
kill -TERM "$server"
wait "$server"
echo "-- package checks passed"
