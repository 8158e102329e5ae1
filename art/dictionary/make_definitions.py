#!/usr/bin/env python3
"""Builds assets/dictionary/definitions.txt from WordNet 3.0 (the Debian package wordnet-base).

Usage: art/dictionary/make_definitions.py [--wordnet DIR] [--words FILE] [--out DIR]
       art/dictionary/make_definitions.py --check   (exit 0 when the committed file is what we
                                                     make; 77 when WordNet is not installed)

Only the words of our list get a line, and only the lemmas those words lead to. A word that is
a lemma itself keeps its first senses; a word that is an inflected form (PLAYED, ADIEUS) points
at its lemma by part of speech, found as WordNet's own morphology finds it: the exception lists
first, else the detachment rules, a candidate counting only when the index holds it.

The file, in two parts split by a line holding only "%":
    WORD<TAB>item<TAB>item...       one line per word, sorted byte-wise so a reader can bisect
    gloss                           one line per gloss, numbered from 0 in file order
An item is either  p<number>  (a sense of WORD itself: p one of n v a r, the number its gloss)
or  >p<k><LETTERS>  (the senses of part of speech p of the lemma spelt by WORD without its last
k letters, then LETTERS: PLAYED has >v2 for PLAY, SAW has >v3SEE). A synset's gloss is written
once however many words share it. A lemma outside our list has a line of its own starting with
'+', so a reader can tell the words of the list from those kept for their glosses only.
"""
import argparse
import filecmp
import os
import re
import shutil
import sys
import tempfile

POS = ("n", "v", "a", "r")
FILES = {"n": "noun", "v": "verb", "a": "adj", "r": "adv"}
# WordNet's detachment rules: an ending and what replaces it.
RULES = {
    "n": [("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"),
          ("men", "man"), ("ies", "y")],
    "v": [("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""), ("ing", "e"),
          ("ing", "")],
    "a": [("er", ""), ("est", ""), ("er", "e"), ("est", "e")],
    "r": [],
}
# Senses a word keeps: three at most, two of any one part of speech, so a word that is a noun and
# a verb shows both.
SENSES = 3
PER_POS = 2
# A gloss longer than this is cut at a word and ends in an ellipsis: the card has three short lines.
GLOSS_MAX = 100
PLAIN = re.compile(r"^[a-z]+$")


def read_index(wordnet, pos):
    """lemma -> (tagged sense count, [synset offsets in WordNet's order])"""
    index = {}
    with open(os.path.join(wordnet, "index." + FILES[pos]), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            fields = line.split()
            lemma = fields[0]
            if not PLAIN.match(lemma):
                continue
            pointers = int(fields[3])
            at = 4 + pointers
            senses = int(fields[at])
            tagged = int(fields[at + 1])
            index[lemma] = (tagged, fields[at + 2:at + 2 + senses])
    return index


def read_exceptions(wordnet, pos):
    exceptions = {}
    with open(os.path.join(wordnet, FILES[pos] + ".exc"), encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2:
                exceptions.setdefault(fields[0], []).extend(fields[1:])
    return exceptions


def read_glosses(wordnet, pos, offsets):
    """offset -> gloss, for the offsets asked for only (data files are large)."""
    wanted = set(offsets)
    glosses = {}
    with open(os.path.join(wordnet, "data." + FILES[pos]), encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            offset = line[:8]
            if offset in wanted:
                glosses[offset] = clean_gloss(line.split(" | ", 1)[1] if " | " in line else "")
    return glosses


def read_rewrites():
    """(phrase, replacement) pairs from gloss_rewrites.txt beside this script, in file order."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gloss_rewrites.txt")
    pairs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                phrase, replacement = line.rstrip("\n").split("\t")
                pairs.append((phrase, replacement))
    return pairs


REWRITES = read_rewrites()


def clean_gloss(gloss):
    # The definition alone: the quoted examples after it would not fit on a card.
    gloss = gloss.strip()
    # A few glosses read better in our own words (the table says which and why).
    for phrase, replacement in REWRITES:
        gloss = gloss.replace(phrase, replacement)
    cut = gloss.find('; "')
    if cut >= 0:
        gloss = gloss[:cut]
    if gloss.startswith('"'):
        gloss = ""
    gloss = gloss.replace("\t", " ").strip(" ;")
    if len(gloss) > GLOSS_MAX:
        gloss = gloss[:GLOSS_MAX].rsplit(" ", 1)[0].rstrip(" ,;:") + "\u2026"
    return gloss


def lemmas_of(word, pos, index, exceptions):
    """WordNet's morphology for one part of speech: the word itself when it is a lemma, then the
    lemmas of its exception entry or, when it has none, of the detachment rules."""
    found = []
    if word in index[pos]:
        found.append(word)
    if word in exceptions[pos]:
        candidates = exceptions[pos][word]
    else:
        candidates = [word[: len(word) - len(end)] + repl for end, repl in RULES[pos] if word.endswith(end)]
    for c in candidates:
        if c != word and c in index[pos] and c not in found:
            found.append(c)
    return found


def pos_order(lemma, index):
    # The part of speech whose senses are met most often comes first; WordNet's order breaks ties.
    present = [p for p in POS if lemma in index[p]]
    return sorted(present, key=lambda p: (-index[p][lemma][0], POS.index(p)))


def own_senses(lemma, index):
    """(pos, offset) of a lemma's first senses, taking each part of speech's best in turn."""
    queues = [[(p, o) for o in index[p][lemma][1][:PER_POS]] for p in pos_order(lemma, index)]
    chosen = []
    while len(chosen) < SENSES and any(queues):
        for q in queues:
            if q and len(chosen) < SENSES:
                chosen.append(q.pop(0))
    return chosen


def build(wordnet, words):
    index = {p: read_index(wordnet, p) for p in POS}
    exceptions = {p: read_exceptions(wordnet, p) for p in POS}
    lines = {}      # WORD -> items
    lemmas = set()  # lemmas whose own senses are written
    for word in words:
        w = word.lower()
        refs = []
        own = False
        for p in POS:
            for lemma in lemmas_of(w, p, index, exceptions):
                if lemma == w:
                    own = True
                else:
                    refs.append((p, lemma))
        if not own and not refs:
            continue
        lines[word] = refs
        if own:
            lemmas.add(w)
        lemmas.update(lemma for _, lemma in refs)
    senses = {lemma: own_senses(lemma, index) for lemma in lemmas}
    wanted = {p: [o for s in senses.values() for (q, o) in s if q == p] for p in POS}
    glosses = {p: read_glosses(wordnet, p, wanted[p]) for p in POS}

    numbers = {}  # gloss -> its number, in the order first met
    ordered = []

    def number(gloss):
        if gloss not in numbers:
            numbers[gloss] = len(ordered)
            ordered.append(gloss)
        return numbers[gloss]

    def own_items(lemma):
        return [f"{p}{number(glosses[p][o])}" for p, o in senses[lemma] if glosses[p].get(o)]

    def reference(word, p, lemma):
        lemma = lemma.upper()
        common = os.path.commonprefix([word, lemma])
        return f">{p}{len(word) - len(common)}{lemma[len(common):]}"

    entries = []
    listed = set(words)
    for lemma in lemmas:
        key = lemma.upper()
        if key not in listed:
            entries.append(("+" + key, key))
    for word in lines:
        entries.append((word, word))
    entries.sort(key=lambda e: e[1].encode())
    out = []
    for key, word in entries:
        items = own_items(word.lower()) if word.lower() in lemmas else []
        items += [reference(word, p, lemma) for p, lemma in lines.get(word, []) if not key.startswith("+")]
        if items:
            out.append(key + "\t" + "\t".join(items) + "\n")
    return "".join(out) + "%\n" + "".join(g + "\n" for g in ordered)


def read_words(path):
    with open(path, encoding="ascii") as f:
        return [line.strip() for line in f if re.match(r"^[A-Z]{2,11}$", line.strip())]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    committed = os.path.join(here, "..", "..", "assets", "dictionary")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    parser.add_argument("--words", default=os.path.join(committed, "en-us.txt"))
    parser.add_argument("--out", default=committed)
    parser.add_argument("--licence", default="/usr/share/doc/wordnet-base/copyright")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    if not os.path.isfile(os.path.join(args.wordnet, "index.noun")):
        print(f"make_definitions: no WordNet in {args.wordnet} (install the package wordnet-base)",
              file=sys.stderr)
        return 77 if args.check else 1
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            write(args.wordnet, args.words, tmp, args.licence)
            same = all(filecmp.cmp(os.path.join(tmp, n), os.path.join(committed, n), shallow=False)
                       for n in ("definitions.txt", "LICENSE-definitions.txt"))
            if not same:
                print("make_definitions: the committed definitions differ from WordNet's", file=sys.stderr)
            return 0 if same else 1
    write(args.wordnet, args.words, args.out, args.licence)
    return 0


def write(wordnet, words_path, out_dir, licence):
    os.makedirs(out_dir, exist_ok=True)
    text = build(wordnet, read_words(words_path))
    target = os.path.join(out_dir, "definitions.txt")
    with open(target + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(target + ".tmp", target)
    if os.path.isfile(licence):
        shutil.copyfile(licence, os.path.join(out_dir, "LICENSE-definitions.txt"))
    words = text[: text.index("%\n")].count("\n")
    print(f"make_definitions: {words} words, {len(text.encode())} bytes in {target}")


if __name__ == "__main__":
    sys.exit(main())
