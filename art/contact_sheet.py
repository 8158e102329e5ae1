#!/usr/bin/python3
# Contact sheet of one theme, for looking at the art: a mock of the play screen at @2x, every
# tile colour normal and pressed with letters, every site face, the furniture, the backgrounds,
# and a strip at 1x blown up to show what a low-density screen gets.
# Usage: contact_sheet.py THEME [OUT.png]   (default docs/contact-THEME.png)
import json
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STORE = os.path.join(ROOT, "assets")
FONT = os.path.join(STORE, "fonts", "Comfortaa-Bold.ttf")
if not os.path.exists(FONT):
    FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"

SHEET_ORDER = ("red", "blue", "green", "purple", "yellow")
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SITE_COL = {"doubleLetter": 0, "tripleLetter": 1, "doubleWord": 2, "tripleWord": 3, "normal": 4}
SITE_ROW = {"state2": 2, "state1": 3, "state3": 4}
BONUS = {"doubleLetter": 0, "tripleLetter": 1, "doubleWord": 2, "tripleWord": 3}


class Theme:
    def __init__(self, key):
        with open(os.path.join(STORE, "graphics/theme", key, "theme.json")) as f:
            self.doc = json.load(f)
        self.cache = {}

    def image(self, key, zoom):
        rec = self.doc["graphics"][key]
        suffix = {1: "", 2: "@2x", 4: "@4x"}[zoom]
        stem, ext = rec["file"].rsplit(".", 1)
        path = os.path.join(STORE, "graphics/theme", rec["location"], "%s%s.%s" % (stem, suffix, ext))
        if path not in self.cache:
            self.cache[path] = Image.open(path).convert("RGBA")
        return self.cache[path]

    def colour(self, key):
        c = self.doc["colors"][key]
        return (c["R"], c["G"], c["B"], c["A"])

    def frame(self, key, n, zoom, cols, size=32):
        sheet = self.image(key, zoom)
        z = size * zoom
        i = n - 1
        return sheet.crop(((i % cols) * z, (i // cols) * z, (i % cols + 1) * z, (i // cols + 1) * z))


def faded(im, opacity):
    if opacity >= 1:
        return im
    a = im.getchannel("A").point(lambda v: int(v * opacity))
    out = im.copy()
    out.putalpha(a)
    return out


def tile_view(th, zoom, colour, letter, state="state1", site=None, shadow=False):
    """What the tile view draws for a letter tile, composed from the sheets."""
    z = 32 * zoom
    pad = 4 * zoom
    out = Image.new("RGBA", (z + 2 * pad, z + 2 * pad))
    if shadow:
        out.alpha_composite(th.image("tile.shadow", zoom), (0, 0))
    col = SHEET_ORDER.index(colour) + 1
    face = th.frame("spritesheet.tile", col + (5 if state == "state2" else 0), zoom, 5)
    glyph = th.frame("spritesheet.text", LETTERS.index(letter) + 1, zoom, 6)
    op = 1 if state in ("state1", "state2") else 0.4
    out.alpha_composite(faded(face, op), (pad, pad))
    out.alpha_composite(faded(glyph, op), (pad, pad))
    if site in BONUS:
        out.alpha_composite(th.frame("spritesheet.special", BONUS[site] + 1, zoom, 4), (pad, pad))
    return out, pad


def site_view(th, zoom, site, state):
    n = SITE_ROW[state] * 5 + SITE_COL[site] + 1
    return th.frame("spritesheet.tile", n, zoom, 5)


def put(canvas, im, x, y, centre=False):
    if centre:
        x, y = x - im.width // 2, y - im.height // 2
    canvas.alpha_composite(im, (int(round(x)), int(round(y))))


def text(canvas, s, x, y, size, fill, shadow=True, anchor="la"):
    d = ImageDraw.Draw(canvas)
    f = ImageFont.truetype(FONT, size)
    if shadow:
        d.text((x + size * 0.1, y + size * 0.1), s, font=f, fill=(0, 0, 0, 255), anchor=anchor)
    d.text((x, y), s, font=f, fill=fill, anchor=anchor)


def play_mock(th, zoom=2):
    """The play screen with the word column on the left, drawn as the game lays it out."""
    Z = zoom
    bg = th.image("background.default", Z)
    canvas = bg.copy()
    cx, cy = 180, 285
    rnd = random.Random(4)
    tc = th.colour("text")
    # word panel and game panel, with their texts and buttons
    for top, texts, buttons in ((cy - 168, ("1,240", "7"), ("button.use", "button.reset")),
                                (cy + 136, ("18,305", "00:12:41"), ("button.pause", "button.end"))):
        left = cx - 82
        put(canvas, th.image("gameplay.section.word" if top < cy else "gameplay.section.game", Z),
            left * Z, top * Z)
        text(canvas, texts[0], (left + 14) * Z, (top + 25) * Z, 19 * Z, tc, anchor="lm")
        text(canvas, texts[1], (left + 14) * Z, (top + 64) * Z, 19 * Z, tc, anchor="lm")
        for i, b in enumerate(buttons):
            im = th.image(b, Z)
            if top < cy and i == 1:
                im = faded(im, 0.4)
            put(canvas, im, (left + 124 + 45 * i) * Z, (top + 22.5) * Z)
    # board: 25 stacks of up to five tiles, one empty, one dimmed, one short
    bx, by = cx - 76, cy - 74
    for i in range(25):
        n = {7: 2, 13: 0, 19: 4}.get(i + 1, 5)
        pic = Image.new("RGBA", ((32 + 5) * Z, (32 + 5) * Z))
        if n == 0:
            put(pic, site_view(th, Z, "normal", "state1"), 18.5 * Z, 18.5 * Z, centre=True)
        for k in range(n, 0, -1):
            tile, pad = tile_view(th, Z, rnd.choice(SHEET_ORDER), rnd.choice(LETTERS))
            put(pic, tile, (18.5 + k - 1) * Z, (18.5 + k - 1) * Z, centre=True)
        pic = pic.crop((0, 0, (32 + n if n else 32) * Z + Z * 5, (32 + n if n else 32) * Z + Z * 5))
        if i + 1 == 9:
            pic = faded(pic, 0.3)
        put(canvas, pic, (bx + (i % 5) * 43) * Z, (by + (i // 5) * 43) * Z)
    # a bonus marker framing letters 2..4, beneath the column
    layer_x, layer_y = cx - 142, cy - 167
    d = ImageDraw.Draw(canvas, "RGBA")
    mx, my = (layer_x + 1) * Z, (layer_y + 3 + 35) * Z
    d.rounded_rectangle((mx, my, mx + 44 * Z, my + (3 * 35 - 2) * Z), radius=7 * Z,
                        fill=th.colour("fill"), outline=th.colour("border"), width=Z)
    cap = Image.new("RGBA", (103 * Z, 12 * Z))
    text(cap, "BONUS: 15 x 6", cap.width // 2, cap.height // 2, int(9.25 * Z), (255, 255, 255, 255),
         shadow=False, anchor="mm")
    cap = cap.rotate(-90, expand=True)
    put(canvas, cap, mx + (22 + 17) * Z, my + (3 * 35 - 2) * Z / 2, centre=True)
    # the word column: W O R D on sites 1..4, site 3 a double letter, the next site current
    col_x, col_y = cx - 138, cy - 163
    sites = ["normal", "normal", "doubleLetter", "normal", "normal", "tripleWord", "normal",
             "doubleWord", "normal", "tripleLetter", "normal"]
    word = [("W", "green"), ("O", "yellow"), ("R", "yellow"), ("D", "purple")]
    for i in range(11):
        x, y = (col_x + 16) * Z, (col_y + 16 + 35 * i) * Z
        if i < len(word):
            tile, pad = tile_view(th, Z, word[i][1], word[i][0], site=sites[i])
            put(canvas, tile, x, y, centre=True)
        else:
            state = "state2" if i == len(word) else ("state3" if i == 8 else "state1")
            put(canvas, site_view(th, Z, sites[i], state), x, y, centre=True)
    # a tile being dragged, grown to 1.3
    drag, _ = tile_view(th, Z, "red", "S", "state2")
    drag = drag.resize((int(drag.width * 1.3), int(drag.height * 1.3)), Image.LANCZOS)
    put(canvas, drag, 74 * Z, 448 * Z, centre=True)
    return canvas


def tiles_block(th, zoom):
    """Each colour: normal with three letters, pressed, dimmed, the single face with shadow,
    and letters on each bonus."""
    z = 32 * zoom
    cell = z + 10 * zoom
    out = Image.new("RGBA", (cell * 9, cell * 5))
    words = ("AQZ", "BMW", "GJK", "OXY", "EHS")
    for r, colour in enumerate(SHEET_ORDER):
        for c, letter in enumerate(words[r]):
            t, pad = tile_view(th, zoom, colour, letter)
            put(out, t, c * cell, r * cell)
        t, pad = tile_view(th, zoom, colour, "T", "state2")
        put(out, t, 3 * cell, r * cell)
        t, pad = tile_view(th, zoom, colour, "N", "state3")
        put(out, t, 4 * cell, r * cell)
        single = Image.new("RGBA", (z + 8 * zoom, z + 8 * zoom))
        single.alpha_composite(th.image("tile.shadow", zoom), (0, 0))
        single.alpha_composite(th.image("tile." + colour, zoom), (4 * zoom, 4 * zoom))
        single.alpha_composite(th.frame("spritesheet.text", LETTERS.index("L") + 1, zoom, 6),
                               (4 * zoom, 4 * zoom))
        put(out, single, 5 * cell, r * cell)
        bonus = list(BONUS)[r % 4]
        t, pad = tile_view(th, zoom, colour, "V", site=bonus)
        put(out, t, 6 * cell, r * cell)
        t, pad = tile_view(th, zoom, colour, "I", site=list(BONUS)[(r + 1) % 4])
        put(out, t, 7 * cell, r * cell)
        t, pad = tile_view(th, zoom, colour, "M", site=list(BONUS)[(r + 2) % 4])
        put(out, t, 8 * cell, r * cell)
    return out


def title_strip(th, zoom, words=("SPECTRA", "TILES")):
    """The menu title: letter tiles with shadows, tilted in turn, 27 apart, 50 between words."""
    colours = ("red", "yellow", "green", "purple", "blue")
    n = sum(len(w) for w in words)
    width = int((n * 27 + 50 + 40) * zoom)
    out = Image.new("RGBA", (width, 56 * zoom))
    x, k = 24.0, 0
    for word in words:
        for i, ch in enumerate(word):
            pic = Image.new("RGBA", (40 * zoom, 40 * zoom))
            pic.alpha_composite(th.image("tile.shadow", zoom), (0, 0))
            pic.alpha_composite(th.image("tile." + colours[i % 5], zoom), (4 * zoom, 4 * zoom))
            pic.alpha_composite(th.frame("spritesheet.text", LETTERS.index(ch) + 1, zoom, 6),
                                (4 * zoom, 4 * zoom))
            pic = pic.rotate(15 if k % 2 == 0 else -15, resample=Image.BICUBIC, expand=True)
            put(out, pic, x * zoom, 28 * zoom, centre=True)
            x += 27
            k += 1
        x += 50 - 27
    return out


def sites_block(th, zoom):
    z = 32 * zoom
    cell = z + 6 * zoom
    out = Image.new("RGBA", (cell * 5, cell * 3))
    for r, state in enumerate(("state1", "state2", "state3")):
        for site, c in SITE_COL.items():
            put(out, site_view(th, zoom, site, state), c * cell, r * cell)
    return out


def furniture_block(th, zoom):
    items = ["button.use", "button.reset", "button.pause", "button.end", "button.rate",
             "button.submit", "logo.company", "logo.enginecredit"]
    ims = [th.image(k, zoom) for k in items]
    gap = 10 * zoom
    w = sum(i.width for i in ims) + gap * len(ims)
    h = max(i.height for i in ims)
    out = Image.new("RGBA", (w, h))
    x = 0
    for im in ims:
        put(out, im, x, (h - im.height) // 2)
        x += im.width + gap
    return out


def checker(w, h, step=8):
    im = Image.new("RGBA", (w, h), (70, 70, 70, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(100, 100, 100, 255))
    return im


def main():
    key = sys.argv[1]
    out_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "contact-%s.png" % key)
    th = Theme(key)
    bg = th.image("background.default", 1)
    mock = play_mock(th, 2)                       # 720 x 1140
    tiles2 = tiles_block(th, 2)
    sites2 = sites_block(th, 2)
    furn2 = furniture_block(th, 2)
    tabs2 = th.image("spritesheet.highscore.tabs", 2)
    title2 = title_strip(th, 2)
    drag2 = th.image("spritesheet.dragbox", 2)
    drag_short = drag2.resize((drag2.width, (2 * 35 + 6) * 2), Image.LANCZOS)
    drag_long = drag2.resize((drag2.width, (11 * 35 + 6) * 2), Image.LANCZOS)
    tiles1 = tiles_block(th, 1)
    tiles1 = tiles1.resize((tiles1.width * 3, tiles1.height * 3), Image.NEAREST)
    backs = [th.image("background.default", 1), th.image("background.backbutton", 1)]
    masks = []
    for k in ("mask.rain", "mask.help", "mask.highscores"):
        m = th.image(k, 1)
        c = checker(m.width, m.height)
        c.alpha_composite(m)
        masks.append(c.resize((m.width // 2, m.height // 2), Image.LANCZOS))
    intro = Image.open(os.path.join(STORE, "graphics/theme/default/intro_logo@2x.png")).convert("RGBA")

    right_w = max(tiles2.width, tiles1.width, furn2.width, title2.width, sites2.width + 2 * drag2.width + 60
                  + intro.width)
    right_h = (60 + tiles2.height + 50 + max(sites2.height, drag_long.height) + 30 + furn2.height
               + 30 + tabs2.height + 30 + title2.height + 60 + tiles1.height + 20)
    top_h = max(mock.height, right_h) + 40
    bottom_h = backs[0].height + 80
    W = 20 + mock.width + 40 + right_w + 40
    sheet = Image.new("RGBA", (W, top_h + bottom_h), (24, 24, 30, 255))
    # the right-hand pieces sit on the theme's own background, so transparency reads right
    pane_w = W - mock.width - 60
    sheet.alpha_composite(bg.resize((pane_w, top_h), Image.LANCZOS), (mock.width + 60, 0))
    put(sheet, mock, 20, 20)
    x0 = mock.width + 80
    y = 20
    white = (255, 255, 255, 255)
    text(sheet, "Theme \"%s\": tiles @2x (normal x3, pressed, dimmed, single face + shadow, "
         "bonus)" % key, x0, y, 22, white)
    y += 40
    put(sheet, tiles2, x0, y)
    y += tiles2.height + 20
    text(sheet, "site faces @2x: idle / current / hover; DL TL DW TW plain; drag box", x0, y, 20,
         white)
    y += 30
    put(sheet, sites2, x0, y)
    dx = x0 + sites2.width + 30
    put(sheet, drag_short, dx, y)
    put(sheet, drag_long, dx + drag2.width + 20, y)
    lx = dx + 2 * drag2.width + 40
    black = Image.new("RGBA", (intro.width + 20, intro.height + 20), (0, 0, 0, 255))
    black.alpha_composite(intro, (10, 10))
    put(sheet, black, lx, y)
    y += max(sites2.height, drag_long.height) + 30
    put(sheet, furn2, x0, y)
    y += furn2.height + 30
    put(sheet, tabs2, x0, y)
    y += tabs2.height + 30
    put(sheet, title2, x0, y)
    y += title2.height + 30
    text(sheet, "1x, blown up 3x", x0, y, 20, white)
    y += 30
    put(sheet, tiles1, x0, y)
    y = top_h + 20
    text(sheet, "backgrounds at 1x; masks (rain, help, high scores) at half size on a checker", 20,
         y, 20, white)
    y += 40
    x = 20
    for im in backs + masks:
        put(sheet, im, x, y)
        x += im.width + 20
    os.makedirs(os.path.dirname(out_file), exist_ok=True)
    sheet.convert("RGB").save(out_file, optimize=True)
    print(out_file, sheet.size)


if __name__ == "__main__":
    main()
