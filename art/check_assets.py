#!/usr/bin/python3
# Checks the resource store's art, fonts and sounds against what the game needs: every theme
# key resolves to a picture at 1x, @2x and @4x of the right size, the sheets hold their frames
# where the game cuts them, letters are centred, the tile colours stay apart for colour-blind
# players, and the sounds are short and unclipped. Exits non-zero on the first run of faults.
import json
import math
import os
import re
import shutil
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from lib.palette import CVD, closest_pair  # noqa: E402

STORE = os.environ.get("SPECTRA_ASSETS", os.path.join(os.path.dirname(HERE), "assets"))
THEMES = os.path.join(STORE, "graphics", "theme")
SCALES = ((1, ""), (2, "@2x"), (4, "@4x"))

# What the screens draw, and at what size in content units. None: any size is accepted.
IMAGE_SIZES = {
    "background.default": (360, 570), "background.backbutton": (360, 570),
    "button.use": (40, 44), "button.reset": (40, 44), "button.pause": (40, 44),
    "button.end": (40, 44),
    "gameplay.section.game": (219, 89), "gameplay.section.word": (219, 89),
    "spritesheet.dragbox": (48, None),
    "spritesheet.tile": (160, 160), "spritesheet.text": (192, 160), "spritesheet.special": (128, 32),
    "tile.shadow": None,
    "tile.red": (32, 32), "tile.blue": (32, 32), "tile.green": (32, 32), "tile.yellow": (32, 32),
    "tile.purple": (32, 32),
    "button.rate": (32, 32), "button.daily": (32, 32),
    "mask.rain": None, "mask.help": (292, 408), "mask.highscores": (292, 332),
    "spritesheet.highscore.tabs": (168, 120), "spritesheet.highscore.daily": (232, 48),
    "button.submit": None,
    "logo.company": (72, 72), "logo.enginecredit": (32, 32),
}
COLOUR_KEYS = [
    "text", "heading1", "heading2", "heading3", "option.fill", "option.touch",
    "settings.fills.selected", "settings.fills.notselected", "settings.borders.notselected",
    "settings.text.notselected", "border", "fill", "blink", "bonus", "help.text.matching",
    "help.text.alternating", "help.text.twoplustwo", "help.text.unique",
]
SHEET_COLOURS = ("red", "blue", "green", "purple", "yellow")   # order within a tile-sheet row
TAB_FRAMES = [(0, 0, 66, 30), (66, 0, 66, 30), (0, 30, 62, 30), (62, 30, 62, 30),
              (0, 60, 83, 30), (83, 60, 83, 30), (0, 90, 84, 30), (84, 90, 84, 30)]
SOUNDS = ("audio/sfx_click.mp3", "audio/sfx_add.mp3", "audio/sfx_reset.mp3")
MIN_CVD_DISTANCE = 15.0     # CIELAB distance between the two closest tile colours
MAX_STORE_BYTES = 15 * 1024 * 1024

faults = []


def fault(msg):
    faults.append(msg)
    print("FAULT:", msg)


def load_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fault("%s: %s" % (path, e))
        return None


def variant(path, suffix):
    stem, ext = os.path.splitext(path)
    return stem + suffix + ext


def open_scales(path, size, label):
    """The three variants of one picture, checked for existence and exact multiples of 1x."""
    ims = {}
    base = None
    for zoom, suffix in SCALES:
        p = variant(path, suffix)
        if not os.path.isfile(p):
            fault("%s: missing %s" % (label, os.path.relpath(p, STORE)))
            return None
        im = Image.open(p)
        im.load()
        if zoom == 1:
            base = im.size
            if size:
                w, h = size
                if (w and base[0] != w) or (h and base[1] != h):
                    fault("%s: %s is %dx%d, wanted %sx%s" % (label, os.path.relpath(p, STORE),
                                                            base[0], base[1], w or "any", h or "any"))
        elif im.size != (base[0] * zoom, base[1] * zoom):
            fault("%s: %s is %dx%d, wanted exactly %dx%d" % (
                label, os.path.relpath(p, STORE), im.size[0], im.size[1], base[0] * zoom,
                base[1] * zoom))
        ims[zoom] = im.convert("RGBA")
    return ims


def frame(im, x, y, w, h, zoom):
    return im.crop((x * zoom, y * zoom, (x + w) * zoom, (y + h) * zoom))


def has_ink(im):
    return im.getchannel("A").getbbox() is not None


def check_grid(label, ims, cols, rows, drawn):
    for zoom, im in ims.items():
        for n in range(1, cols * rows + 1):
            f = frame(im, ((n - 1) % cols) * 32, ((n - 1) // cols) * 32, 32, 32, zoom)
            if has_ink(f) != (n in drawn):
                fault("%s @%dx: frame %d is %s" % (label, zoom, n,
                                                  "empty" if n in drawn else "not empty"))


def check_letters(label, ims):
    """Letters A..Z stand centred on the tile face, their tops level with each other."""
    im = ims[4]
    tops, worst = [], 0.0
    for n in range(1, 27):
        f = frame(im, ((n - 1) % 6) * 32, ((n - 1) // 6) * 32, 32, 32, 4)
        # the upper 20 units hold the letter alone (its value sits in the corner below)
        a = f.getchannel("A").crop((0, 0, 128, 80)).point(lambda v: 255 if v > 128 else 0)
        box = a.getbbox()
        if not box:
            fault("%s: letter frame %d has no letter" % (label, n))
            continue
        centre = (box[0] + box[2]) / 2 / 4
        worst = max(worst, abs(centre - 16))
        tops.append(box[1] / 4)
    if worst > 0.6:
        fault("%s: a letter stands %.2f units off the centre" % (label, worst))
    if tops and max(tops) - min(tops) > 0.8:
        fault("%s: letter tops vary by %.2f units" % (label, max(tops) - min(tops)))


def face_colour(im, zoom):
    """The flat colour of a face, sampled below the gloss and away from letters and marks."""
    px = im.load()
    samples = [px[int(x * zoom), int(y * zoom)] for x, y in ((10, 19), (22, 19), (16, 20.5))]
    return tuple(sum(p[i] for p in samples) / len(samples) for i in range(3))


def check_tile_sheet(theme, ims, shared_faces):
    check_grid("%s spritesheet.tile" % theme, ims, 5, 5, set(range(1, 26)))
    for zoom in (1, 4):
        colours = {c: face_colour(frame(ims[zoom], i * 32, 0, 32, 32, zoom), zoom)
                   for i, c in enumerate(SHEET_COLOURS)}
        for kind in (None,) + tuple(CVD):
            dist, a, b = closest_pair(colours, kind)
            if dist < MIN_CVD_DISTANCE:
                fault("%s: tile colours %s and %s are only %.1f apart for %s" % (
                    theme, a, b, dist, kind or "normal vision"))
        if zoom == 4:
            worst = min((closest_pair(colours, k)[0], k or "normal") for k in (None,) + tuple(CVD))
            print("  %s: closest tile colours %.1f apart (%s)" % (theme, worst[0], worst[1]))
    # the single faces are the same pictures as the sheet's first row
    for i, colour in enumerate(SHEET_COLOURS):
        single = shared_faces.get(colour)
        if not single:
            continue
        for zoom in (1, 2, 4):
            a = frame(ims[zoom], i * 32, 0, 32, 32, zoom)
            diff = max(abs(p - q) for pa, pb in zip(a.getdata(), single[zoom].getdata())
                       for p, q in zip(pa, pb))
            if diff > 8:
                fault("%s: tile.%s differs from its sheet frame @%dx by %d" % (theme, colour,
                                                                                zoom, diff))


def check_tabs(theme, ims):
    for zoom, im in ims.items():
        covered = Image.new("L", im.size, 0)
        for n, (x, y, w, h) in enumerate(TAB_FRAMES, 1):
            if not has_ink(frame(im, x, y, w, h, zoom)):
                fault("%s tabs @%dx: frame %d is empty" % (theme, zoom, n))
            covered.paste(255, (x * zoom, y * zoom, (x + w) * zoom, (y + h) * zoom))
        outside = Image.composite(Image.new("L", im.size, 0), im.getchannel("A"), covered)
        if outside.getbbox():
            fault("%s tabs @%dx: ink outside the frames at %s" % (theme, zoom, outside.getbbox()))


def check_mask(label, ims):
    for zoom, im in ims.items():
        w, h = im.size
        a = im.getchannel("A")
        lum = im.convert("L")
        if a.getpixel((w // 2, h // 2)) < 250 or lum.getpixel((w // 2, h // 2)) < 250:
            fault("%s @%dx: the middle is not fully shown" % (label, zoom))


def check_theme(key):
    folder = os.path.join(THEMES, key)
    doc = load_json(os.path.join(folder, "theme.json"))
    if doc is None:
        return
    for k in ("graphics", "colors", "type"):
        if k not in doc:
            fault("%s theme.json: no %s" % (key, k))
    graphics = doc.get("graphics", {})
    for ikey in IMAGE_SIZES:
        if ikey not in graphics:
            fault("%s theme.json: image key %s missing" % (key, ikey))
    for ikey in graphics:
        if ikey not in IMAGE_SIZES:
            fault("%s theme.json: unknown image key %s" % (key, ikey))
    resolved = {}
    for ikey, rec in graphics.items():
        loc, file = rec.get("location"), rec.get("file")
        if not isinstance(loc, str) or not isinstance(file, str) or not re.fullmatch(
                r"[A-Za-z0-9_.-]+", loc) or not re.fullmatch(r"[A-Za-z0-9_.-]+\.png", file) \
                or ".." in loc:
            fault("%s theme.json: %s has a bad location/file %r" % (key, ikey, rec))
            continue
        ims = open_scales(os.path.join(THEMES, loc, file), IMAGE_SIZES.get(ikey),
                          "%s %s" % (key, ikey))
        if ims:
            resolved[ikey] = ims
    colours = doc.get("colors", {})
    for ckey in COLOUR_KEYS:
        c = colours.get(ckey)
        if not isinstance(c, dict) or any(
                not isinstance(c.get(ch), (int, float)) or not 0 <= c.get(ch) <= 255 for ch in "RGBA"):
            fault("%s theme.json: colour %s missing or not R, G, B, A in 0..255: %r" % (key, ckey, c))
    for ckey in colours:
        if ckey not in COLOUR_KEYS:
            fault("%s theme.json: unknown colour key %s" % (key, ckey))

    if "spritesheet.tile" in resolved:
        check_tile_sheet(key, resolved["spritesheet.tile"], {
            c: resolved.get("tile." + c) for c in SHEET_COLOURS})
    if "spritesheet.text" in resolved:
        check_grid("%s spritesheet.text" % key, resolved["spritesheet.text"], 6, 5,
                   set(range(1, 27)))
        check_letters("%s spritesheet.text" % key, resolved["spritesheet.text"])
    if "spritesheet.special" in resolved:
        check_grid("%s spritesheet.special" % key, resolved["spritesheet.special"], 4, 1, {1, 2, 3, 4})
    if "spritesheet.highscore.tabs" in resolved:
        check_tabs(key, resolved["spritesheet.highscore.tabs"])
    for m in ("mask.rain", "mask.help", "mask.highscores"):
        if m in resolved:
            check_mask("%s %s" % (key, m), resolved[m])
    print("  %s: %d images, %d colours" % (key, len(resolved), len(colours)))


def check_theme_list():
    doc = load_json(os.path.join(THEMES, "themeList.json"))
    if not doc:
        return []
    themes = doc.get("themes")
    if not isinstance(themes, list) or not themes:
        fault("themeList.json: no themes list")
        return []
    keys = []
    for t in themes:
        key = t.get("key")
        if not isinstance(key, str) or not os.path.isfile(os.path.join(THEMES, key, "theme.json")):
            fault("themeList.json: %r names no theme folder with a theme.json" % key)
            continue
        if not isinstance(t.get("name"), str) or not t["name"]:
            fault("themeList.json: %s has no name" % key)
        c = t.get("color", {})
        if any(not isinstance(c.get(ch), (int, float)) or not 0 <= c[ch] <= 1 for ch in "RGB"):
            fault("themeList.json: %s colour is not R, G, B in 0..1: %r" % (key, c))
        keys.append(key)
    if len(set(keys)) != len(keys):
        fault("themeList.json: a theme is listed twice")
    if "blue" not in keys:
        fault("themeList.json: the default theme blue is not listed")
    return keys


def check_fonts():
    doc = load_json(os.path.join(STORE, "fonts", "fonts.json"))
    if doc is None:
        return
    for face in ("BerlinSansFBDemi-Bold", "Berlin Sans FB Demi"):
        path = doc.get(face)
        if not isinstance(path, str) or not os.path.isfile(os.path.join(STORE, path)):
            fault("fonts.json: %s maps to no font file (%r)" % (face, path))
    if not os.path.isfile(os.path.join(STORE, "fonts", "LICENSE-Comfortaa.txt")):
        fault("fonts: the Comfortaa licence is missing")


def check_sounds():
    sox = shutil.which("sox")
    for rel in SOUNDS:
        path = os.path.join(STORE, rel)
        if not os.path.isfile(path):
            fault("sound %s missing" % rel)
            continue
        if not sox:
            continue
        r = subprocess.run([sox, path, "-n", "stat"], capture_output=True, text=True)
        stats = dict(re.findall(r"^(.+?):\s+(\S+)$", r.stderr, re.M))
        try:
            length = float(stats["Length (seconds)"])
            peak = max(abs(float(stats["Maximum amplitude"])), abs(float(stats["Minimum amplitude"])))
        except (KeyError, ValueError):
            fault("sound %s: sox could not read it" % rel)
            continue
        peak_db = 20 * math.log10(peak) if peak > 0 else -200
        # the decoded length includes about 50 ms of codec delay ahead of the sound
        if length > 0.45:
            fault("sound %s lasts %.3f s" % (rel, length))
        if peak_db > -1:
            fault("sound %s peaks at %.1f dBFS" % (rel, peak_db))
        if peak_db < -30:
            fault("sound %s is nearly silent (%.1f dBFS)" % (rel, peak_db))
        print("  %s: %.3f s decoded, peak %.1f dBFS" % (rel, length, peak_db))
    if not sox:
        print("  (sox not found: sound lengths and peaks not measured)")


def main():
    print("themes:")
    keys = check_theme_list()
    for key in keys:
        check_theme(key)
    open_scales(os.path.join(THEMES, "default", "intro_logo.png"), (260, 100), "intro logo")
    print("fonts and sounds:")
    check_fonts()
    check_sounds()
    total = sum(os.path.getsize(os.path.join(dp, f)) for dp, _, fs in os.walk(STORE) for f in fs)
    print("resource store: %.1f MB" % (total / 1048576))
    if total > MAX_STORE_BYTES:
        fault("the resource store is %.1f MB" % (total / 1048576))
    if faults:
        print("%d fault(s)" % len(faults))
        return 1
    print("all assets check out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
