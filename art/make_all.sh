#!/bin/sh
# Makes every picture, sound and font file of the resource store again from the sources in
# art/, checks them and redraws the contact sheets in docs/.
# Needs rsvg-convert (librsvg2-bin), Python 3 with PIL (python3-pil), sox, lame and the
# Comfortaa font (fonts-comfortaa); the outputs are committed, so CI never runs this.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

# The Debian Python carries PIL; a Python of one's own may not.
py=${PYTHON:-}
for candidate in $py /usr/bin/python3 python3; do
    if "$candidate" -c "import PIL" 2>/dev/null; then py=$candidate; break; fi
done
"$py" -c "import PIL" 2>/dev/null || { echo "make_all: no Python with PIL (python3-pil)" >&2; exit 1; }
for tool in rsvg-convert sox lame; do
    command -v "$tool" >/dev/null || { echo "make_all: $tool is missing" >&2; exit 1; }
done
font=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
[ -f "$font" ] || { echo "make_all: $font is missing (fonts-comfortaa)" >&2; exit 1; }

echo "pictures..."
"$py" "$here/build_art.py"

echo "font..."
mkdir -p "$root/assets/fonts"
cp "$font" "$root/assets/fonts/Comfortaa-Bold.ttf"
cp /usr/share/doc/fonts-comfortaa/copyright "$root/assets/fonts/LICENSE-Comfortaa.txt"
# the face names the game asks for, on every platform, all served by the one bundled face
cat > "$root/assets/fonts/fonts.json" <<'EOF_FONTS'
{
  "BerlinSansFBDemi-Bold": "fonts/Comfortaa-Bold.ttf",
  "Berlin Sans FB Demi": "fonts/Comfortaa-Bold.ttf"
}
EOF_FONTS

echo "sounds..."
"$here/make_sounds.sh"

echo "check..."
"$py" "$here/check_assets.py"

echo "contact sheets..."
for theme in $("$py" -c "import json,sys; print(' '.join(t['key'] for t in json.load(open(sys.argv[1]))['themes']))" \
        "$root/assets/graphics/theme/themeList.json"); do
    "$py" "$here/contact_sheet.py" "$theme"
done
