#!/usr/bin/env bash
# Builds the three .debs from a build folder and checks them as a distribution would: lintian, the
# hardening, the menu entry, the metainfo, the service's systemd unit, and the game, the rules tool
# and the service run from the unpacked packages with the packages' assets, not the source tree's.
# check_package.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$build/package}
rm -rf "$out"
mkdir -p "$out"

echo "-- cpack"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
debs=("$out"/*.deb)
printf '%s\n' "${debs[@]}"
for name in spectra-tiles_ spectra-tiles-data_ spectra-server_; do
  ls "$out/$name"*.deb >/dev/null || { echo "no package $name*"; exit 1; }
done
[ "$(dpkg-deb -f "$out"/spectra-tiles-data_*.deb Architecture)" = all ] || { echo "the data package is not arch: all"; exit 1; }

# One maker everywhere: the copyright file's holder maintains every package and is the metainfo's
# developer.
holder=$(sed -n 's/^Copyright: [0-9-]* //p' "$(dirname "$0")/../../packaging/copyright" | head -n 1)
for deb in "${debs[@]}"; do
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  [ "${maintainer% <*}" = "$holder" ] || { echo "$deb: maintainer '$maintainer', copyright holder '$holder'"; exit 1; }
done
grep -q "<name>$holder</name>" "$build"/packaging/*.metainfo.xml || { echo "the metainfo's developer is not $holder"; exit 1; }

echo "-- lintian"
# Errors and warnings fail the check, but for those packaging/lintian-explained.txt explains (one tag
# a line, with why). Running as root, lintian wants to be told it may.
explained=$(grep -oE '^[a-z0-9-]+' "$(dirname "$0")/../../packaging/lintian-explained.txt" | paste -sd, -)
lintian --fail-on error,warning --allow-root --tag-display-limit 0 ${explained:+--suppress-tags "$explained"} "${debs[@]}"

# Built with the distribution's hardening: fortified, read-only relocations bound at start.
for program in usr/games/spectra-tiles usr/games/spectra-rules usr/sbin/spectra-server; do
  [ "$program" = usr/sbin/spectra-server ] && deb=("$out"/spectra-server_*.deb) || deb=("$out"/spectra-tiles_*.deb)
  dpkg-deb --fsys-tarfile "${deb[0]}" | tar -xOf - "./$program" >"$out/program"
  grep -q 'BIND_NOW\|FLAGS.*NOW' <(readelf -d "$out/program") || { echo "$program is not bound at start"; exit 1; }
  grep -q GNU_RELRO <(readelf -lW "$out/program") || { echo "$program has no read-only relocations"; exit 1; }
  grep -q '__[a-z]*printf_chk\|__mem[a-z]*_chk\|__str[a-z]*_chk' <(readelf -sW --dyn-syms "$out/program") ||
    { echo "$program calls no fortified functions"; exit 1; }
done
rm -f "$out/program"

root="$out/root"
for deb in "${debs[@]}"; do dpkg -x "$deb" "$root"; done
# What the packages depend on comes from this machine (the fonts of fonts-comfortaa and fonts-dejavu-core).
mkdir -p "$root/usr/share"
ln -s /usr/share/fonts "$root/usr/share/fonts"
[ -e "$root/usr/share/spectra-tiles/assets/fonts/Comfortaa-Bold.ttf" ] || { echo "the game's face is not linked to fonts-comfortaa"; exit 1; }

echo "-- the service's unit"
unit="$root/lib/systemd/system/spectra-server.service"
grep -q '^ExecStart=/usr/sbin/spectra-server ' "$unit"
[ -x "$root/usr/sbin/spectra-server" ]
grep -qx /etc/default/spectra-server <(dpkg-deb --ctrl-tarfile "$out"/spectra-server_*.deb | tar -xOf - ./conffiles)
# Verified in the root, with the system's own targets and slices beside it; any remark fails.
cp -an /lib/systemd/system/*.target /lib/systemd/system/*.slice "$root/lib/systemd/system/"
said=$(systemd-analyze verify --man=no --root="$root" /lib/systemd/system/spectra-server.service 2>&1)
[ -z "$said" ] || { echo "$said"; exit 1; }
# The sandbox's exposure as systemd rates it (0 best, 10 worst); README states the figure.
systemd-analyze security --offline=true --root="$root" --threshold=20 spectra-server.service | tail -n 1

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
"$root/usr/sbin/spectra-server" --listen 127.0.0.1:0 --database "sqlite:$work/server.db" >server.out 2>&1 &
server=$!
for _ in $(seq 100); do grep -q '^listening on ' server.out && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' server.out)
[ -n "$url" ] || { cat server.out; kill "$server"; exit 1; }
curl -fsS "$url/healthz" >/dev/null
# An installed service serves the packaged browser build, or none: never a build tree's (the test
# page above all).
status=$(curl -s -o page.html -w '%{http_code}' "$url/play/")
if [ -f "$root/usr/share/spectra-tiles/web/index.html" ]; then
  [ "$status" = 200 ] && cmp -s page.html "$root/usr/share/spectra-tiles/web/index.html" ||
    { echo "the service did not serve the packaged browser build"; kill "$server"; exit 1; }
else
  [ "$status" = 404 ] || { echo "the service served a browser build it does not have ($status)"; kill "$server"; exit 1; }
fi
[ "$(curl -s -o /dev/null -w '%{http_code}' "$url/play/probe.html")" = 404 ] ||
  { echo "the service served the test page"; kill "$server"; exit 1; }
kill -TERM "$server"
wait "$server"
echo "-- package checks passed"
