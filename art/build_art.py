#!/usr/bin/python3
# Renders every picture of every theme into assets/graphics/theme/ at 1x, @2x and @4x, and
# writes each theme's theme.json and the theme list. Run through art/make_all.sh.
import json
import os
import sys

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from lib import logos, sheets, ui  # noqa: E402
from lib import svgkit as s  # noqa: E402
from lib.catalogue import IMAGES, INTRO_LOGO, SHARED, THEME_ROOT, TILE_COLOUR_NAMES  # noqa: E402
from lib.themes import THEMES  # noqa: E402

ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
BUILD = os.path.join(HERE, "build", "svg")


def out_path(location, key_or_file):
    file = IMAGES[key_or_file][0] if key_or_file in IMAGES else key_or_file
    return os.path.join(ASSETS, THEME_ROOT, location, file)


def emit(location, key, svg):
    file, size, _ = IMAGES[key]
    s.render(svg, os.path.join(BUILD, location, file.replace(".png", ".svg")),
             out_path(location, key), size)


def theme_pictures(theme):
    art, key = theme["art"], theme["key"]
    emit(key, "background.default", ui.background(art, with_back_arrow=False))
    emit(key, "background.backbutton", ui.background(art, with_back_arrow=True))
    for kind in ("use", "reset", "pause", "end"):
        emit(key, "button." + kind, ui.button(art, kind))
    panel = ui.panel(art)
    emit(key, "gameplay.section.game", panel)
    emit(key, "gameplay.section.word", panel)
    emit(key, "spritesheet.dragbox", ui.dragbox(art))
    emit(key, "spritesheet.tile", sheets.tile_sheet(art))
    emit(key, "button.rate", ui.rate_button(art))
    emit(key, "button.daily", ui.daily_button(art))
    emit(key, "spritesheet.highscore.tabs", ui.highscore_tabs(art))
    emit(key, "spritesheet.highscore.daily", ui.daily_switch(art))
    emit(key, "button.submit", ui.submit_button(art))


def shared_pictures():
    emit(SHARED, "spritesheet.text", sheets.letter_sheet())
    emit(SHARED, "spritesheet.special", sheets.bonus_sheet())
    emit(SHARED, "tile.shadow", sheets.shadow())
    for colour in TILE_COLOUR_NAMES:
        emit(SHARED, "tile." + colour, sheets.single_face(colour))
    emit(SHARED, "logo.company", logos.company_logo())
    emit(SHARED, "logo.enginecredit", logos.engine_credit())
    file, size = INTRO_LOGO
    s.render(logos.intro_logo(), os.path.join(BUILD, SHARED, "intro_logo.svg"),
             out_path(SHARED, file), size)
    # Scroll areas fade out under their top and bottom edges; the menu's rain fades in below
    # the title and out at the foot of the screen.
    masks = {"mask.help": (14, 18, 2), "mask.highscores": (10, 16, 2), "mask.rain": (150, 40, 0)}
    for key, fades in masks.items():
        write_mask(key, *fades)


def _ramp(n, fade_a, fade_b):
    """0..255 profile along n pixels: smooth rise over fade_a, flat, smooth fall over fade_b."""
    values = []
    for i in range(n):
        p = i + 0.5
        v = 1.0
        if fade_a and p < fade_a:
            v = min(v, p / fade_a)
        if fade_b and p > n - fade_b:
            v = min(v, (n - p) / fade_b)
        v = v * v * (3 - 2 * v)
        values.append(int(round(255 * v)))
    return values


def write_mask(key, fade_top, fade_bottom, fade_side):
    file, (w, h), _ = IMAGES[key]
    stem = out_path(SHARED, key)[:-4]
    for zoom, suffix in s.SCALES:
        zw, zh = w * zoom, h * zoom
        col = Image.new("L", (1, zh))
        col.putdata(_ramp(zh, fade_top * zoom, fade_bottom * zoom))
        row = Image.new("L", (zw, 1))
        row.putdata(_ramp(zw, fade_side * zoom, fade_side * zoom))
        v = ImageChops.multiply(col.resize((zw, zh), Image.NEAREST), row.resize((zw, zh), Image.NEAREST))
        # white where the content shows, both in brightness and in alpha
        Image.merge("RGBA", (v, v, v, v)).save(stem + suffix + ".png", optimize=True)


def theme_json(theme):
    graphics = {}
    for key, (file, _, shared) in IMAGES.items():
        graphics[key] = {"location": SHARED if shared else theme["key"], "file": file}
    colors = {k: {"R": c[0], "G": c[1], "B": c[2], "A": c[3]} for k, c in theme["colors"].items()}
    doc = {"type": theme["type"], "graphics": graphics, "colors": colors}
    write_json(os.path.join(ASSETS, THEME_ROOT, theme["key"], "theme.json"), doc)


def theme_list():
    doc = {"themes": [{"key": t["key"], "name": t["name"],
                       "color": {"R": t["swatch"][0], "G": t["swatch"][1], "B": t["swatch"][2]}}
                      for t in THEMES]}
    write_json(os.path.join(ASSETS, THEME_ROOT, "themeList.json"), doc)


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def main():
    only = set(sys.argv[1:])
    if not only or SHARED in only:
        shared_pictures()
    for theme in THEMES:
        if not only or theme["key"] in only:
            theme_pictures(theme)
        theme_json(theme)
    theme_list()


if __name__ == "__main__":
    main()
