#!/bin/sh
# Builds assets/dictionary/en-us.txt from the Debian package wamerican-large.
# Usage: art/dictionary/make_wordlist.sh [source-list] [output-dir]
# Keeps lower-case entries only (a leading capital marks a proper noun), of 2 to 11 plain
# letters A-Z: possessives, apostrophes and accented words fall out with the same test.
set -eu

src=${1:-/usr/share/dict/american-english-large}
licence=/usr/share/doc/wamerican-large/copyright
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$here/../../assets/dictionary}

if [ ! -r "$src" ]; then
  echo "make_wordlist: cannot read $src (install wamerican-large)" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The C locale keeps the letter classes and the sort order byte-wise on every machine.
LC_ALL=C grep -E '^[a-z]{2,11}$' "$src" | LC_ALL=C tr 'a-z' 'A-Z' | LC_ALL=C sort -u > "$out/en-us.txt.tmp"
mv "$out/en-us.txt.tmp" "$out/en-us.txt"
if [ -r "$licence" ]; then
  cp "$licence" "$out/LICENSE-wordlist.txt"
fi
echo "make_wordlist: $(wc -l < "$out/en-us.txt") words in $out/en-us.txt"
