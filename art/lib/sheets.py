# The sheets and single pictures of the tile family, laid out as the tile view cuts them.
from . import svgkit as s
from . import tiles
from .palette import BONUSES, SHEET_ORDER

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def tile_sheet(art):
    """160 x 160, 5 frames a row: normal faces, pressed faces, then dark, light and hover
    site faces (DL, TL, DW, TW, plain site)."""
    d = s.Drawing(160, 160)
    for col, colour in enumerate(SHEET_ORDER):
        d.add(tiles.tile_face(d, col * 32, 0, colour))
        d.add(tiles.tile_face(d, col * 32, 32, colour, pressed=True))
    for row, variant in ((2, "dark"), (3, "light"), (4, "hover")):
        for col, (_, label, tint) in enumerate(BONUSES):
            d.add(tiles.site_face(d, col * 32, row * 32, art, variant, (label, tint)))
        d.add(tiles.site_face(d, 4 * 32, row * 32, art, variant))
    return d.svg()


def letter_sheet():
    """192 x 160, 6 frames a row; frames 1..26 are A..Z, 27..30 stay empty."""
    d = s.Drawing(192, 160)
    for i, ch in enumerate(LETTERS):
        d.add(tiles.letter_glyph(d, (i % 6) * 32, (i // 6) * 32, ch))
    return d.svg()


def bonus_sheet():
    """128 x 32: overlays for doubleLetter, tripleLetter, doubleWord, tripleWord."""
    d = s.Drawing(128, 32)
    for i, (_, label, tint) in enumerate(BONUSES):
        d.add(tiles.bonus_overlay(d, i * 32, 0, label, tint))
    return d.svg()


def single_face(colour):
    d = s.Drawing(32, 32)
    d.add(tiles.tile_face(d, 0, 0, colour))
    return d.svg()


def shadow():
    d = s.Drawing(40, 40)
    d.add(tiles.tile_shadow(d))
    return d.svg()
