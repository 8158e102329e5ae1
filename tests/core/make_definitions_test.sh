#!/bin/sh
# The definitions script on a list of a few words, straight from the installed WordNet: base
# words keep their senses, inflected forms point at their lemma, words WordNet lacks are left out,
# and a lemma outside the list is kept only for its glosses.
set -eu
script=$1
[ -r /usr/share/wordnet/index.noun ] || { echo "WordNet (wordnet-base) is not installed" >&2; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'ADIEUS\nGEESE\nPLAY\nPLAYED\nSAW\nXYZZYQ\nZZ\n' > "$tmp/words.txt"
python3 "$script" --words "$tmp/words.txt" --out "$tmp/out" >/dev/null
out=$tmp/out/definitions.txt
fail() { echo "make_definitions_test: $*" >&2; cat "$out" >&2; exit 1; }

words=$(sed '/^%$/,$d' "$out" | cut -f1 | tr '\n' ' ')
# PLAY is in the list here, so it is a word of its own; ADIEU, GOOSE and SEE are not, and are kept
# for their glosses; XYZZYQ and ZZ are in no WordNet.
[ "$words" = "+ADIEU ADIEUS GEESE +GOOSE PLAY PLAYED SAW +SEE " ] || fail "words: $words"
grep -qx "$(printf 'ADIEUS\t>n1')" "$out" || fail "ADIEUS does not lead to ADIEU"
grep -qx "$(printf 'GEESE\t>n4OOSE')" "$out" || fail "GEESE does not lead to GOOSE"
grep -q "$(printf '^PLAYED\t.*>v2')" "$out" || fail "PLAYED does not lead to the verb PLAY"
grep -q "$(printf '^SAW\t.*>v2EE')" "$out" || fail "SAW does not lead to the verb SEE"
# The glosses: one line each after the separator, the examples cut off.
sed '1,/^%$/d' "$out" > "$tmp/glosses"
grep -qx 'a farewell remark' "$tmp/glosses" || fail "ADIEU's gloss is missing"
grep -q '"' "$tmp/glosses" && fail "a gloss keeps its quoted examples"
# Every gloss number an item names is a line of the gloss part.
count=$(wc -l < "$tmp/glosses")
sed '/^%$/,$d' "$out" | cut -f2- | tr '\t' '\n' | grep -v '^>' | cut -c2- | while read -r n; do
  [ "$n" -lt "$count" ] || fail "gloss $n past the $count glosses"
done
cmp -s /usr/share/doc/wordnet-base/copyright "$tmp/out/LICENSE-definitions.txt" || fail "the licence was not kept"
echo "make_definitions_test: ok"
