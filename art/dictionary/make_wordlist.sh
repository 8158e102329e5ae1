#!/bin/sh
# Builds assets/dictionary/en-us.txt from the SCOWL word lists of the Debian package scowl.
# Usage: art/dictionary/make_wordlist.sh [scowl-dir] [output-dir]
#        art/dictionary/make_wordlist.sh --check   (exit 0 when the committed list is what we make;
#                                                  77 when the SCOWL lists are not installed)
#
# We take the American, English and spelling-variant word lists up to size 70 (the words
# that make up wamerican-large) but leave out SCOWL's abbreviation, roman-numeral and
# proper-name lists: in lower case "cd", "nr" or "xv" would pass for words of the game.
# Of those lines only lower-case entries of 2 to 11 plain letters a-z are kept, so that
# names, possessives, apostrophes and accented words fall out with one test.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
committed=$here/../../assets/dictionary

if [ "${1:-}" = "--check" ]; then
  [ -d /usr/share/dict/scowl ] || { echo "make_wordlist: scowl not installed" >&2; exit 77; }
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  "$0" /usr/share/dict/scowl "$tmp" >/dev/null
  cmp "$tmp/en-us.txt" "$committed/en-us.txt" && cmp "$tmp/LICENSE-wordlist.txt" "$committed/LICENSE-wordlist.txt"
  exit
fi

scowl=${1:-/usr/share/dict/scowl}
licence=/usr/share/doc/scowl/copyright
out=${2:-$committed}

lists=""
for kind in american english variant_1 variant_2; do
  for size in 10 20 35 40 50 55 60 70; do
    f="$scowl/$kind-words.$size"
    if [ -r "$f" ]; then lists="$lists $f"; fi
  done
done
if [ -z "$lists" ]; then
  echo "make_wordlist: no SCOWL word lists in $scowl (install the package scowl)" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The C locale keeps the letter classes and the sort order byte-wise on every machine.
# shellcheck disable=SC2086
cat $lists | LC_ALL=C grep -E '^[a-z]{2,11}$' | LC_ALL=C tr 'a-z' 'A-Z' | LC_ALL=C sort -u \
  > "$out/en-us.txt.tmp"
mv "$out/en-us.txt.tmp" "$out/en-us.txt"
if [ -r "$licence" ]; then
  cp "$licence" "$out/LICENSE-wordlist.txt"
fi
echo "make_wordlist: $(wc -l < "$out/en-us.txt") words in $out/en-us.txt"
