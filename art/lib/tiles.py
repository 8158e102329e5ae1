# The tile family: letter-tile faces, drop-site faces, letter glyphs, bonus overlays and the
# tile shadow. Each piece is drawn into one 32 x 32 cell at (ox, oy) of a Drawing.
# Light comes from the top left: highlights on top edges, the tile's thickness and shadows
# below and to the right.
from . import svgkit as s
from .palette import BONUSES, TILE_COLOURS

CELL = 32
BODY = (1, 1, 30, 30)       # the whole tile, its thickness included
FACE_H = 27.5               # the coloured top; the rest of BODY is the tile's edge below it
RADIUS = 5.5
FACE_CENTRE = (16.0, 1 + FACE_H / 2)  # letters sit on the middle of the face, not of the cell

LETTER_SIZE = 17.9          # capitals 14 units high
VALUE_SIZE = 8.0          # readable at one pixel a unit
MARK_CENTRE = (6.2, 23.9)
MARK_SIZE = 6.0
# Light marks on the darker tiles, dark marks on the two light ones, for contrast on each.
DARK_MARK = ("yellow",)
VALUE_CENTRE = (25.2, 23.9)
INK = "#1C1630"             # outline of every glyph: dark enough on all five tile colours

LETTER_VALUES = {
    "A": 1, "B": 3, "C": 3, "D": 2, "E": 1, "F": 4, "G": 2, "H": 4, "I": 1, "J": 8, "K": 5,
    "L": 1, "M": 3, "N": 1, "O": 1, "P": 3, "Q": 10, "R": 1, "S": 1, "T": 1, "U": 1, "V": 4,
    "W": 4, "X": 8, "Y": 4, "Z": 10,
}


def _cell(d, ox, oy, content):
    cid = d.define(s.clip_rect(ox, oy, CELL, CELL))
    return '<g clip-path="url(#%s)"><g transform="translate(%g %g)">%s</g></g>' % (
        cid, ox, oy, content)


def mark(shape, cx, cy, size, fill="#ffffff", outline=INK):
    """The small per-colour shape that makes a tile's colour readable without seeing hue."""
    st = dict(fill=fill, stroke=outline, stroke_opacity=0.7, stroke_width=0.6,
              stroke_linejoin="round")
    h = size / 2
    if shape == "circle":
        return '<circle cx="%g" cy="%g" r="%g"%s/>' % (cx, cy, h, s._attrs(st))
    if shape == "square":
        q = h * 0.86
        return s.rrect(cx - q, cy - q, 2 * q, 2 * q, 0.5, **st)
    if shape == "triangle":
        r = h * 1.18
        return s.polygon([(cx, cy - r), (cx + r * 0.95, cy + r * 0.72), (cx - r * 0.95, cy + r * 0.72)],
                         **st)
    if shape == "diamond":
        r = h * 1.2
        return s.polygon([(cx, cy - r), (cx + r * 0.85, cy), (cx, cy + r), (cx - r * 0.85, cy)], **st)
    if shape == "bar":
        return s.rrect(cx - h * 1.25, cy - h * 0.48, h * 2.5, h * 0.96, h * 0.3, **st)
    raise ValueError(shape)


def tile_face(d, ox, oy, colour, pressed=False, with_mark=True):
    base, shape = TILE_COLOURS[colour]
    x, y, w, h = BODY
    edge = s.darken(base, 0.42)
    if pressed:
        top, mid, bottom = s.lighten(base, 0.42), s.lighten(base, 0.2), s.lighten(base, 0.06)
    else:
        top, mid, bottom = s.lighten(base, 0.26), base, s.darken(base, 0.1)
    face = d.define(s.lin_grad([(0, top, 1), (0.55, mid, 1), (1, bottom, 1)]))
    gloss = d.define(s.lin_grad([(0, "#ffffff", 0.42 if not pressed else 0.5), (1, "#ffffff", 0)]))
    rim = d.define(s.lin_grad([(0, "#ffffff", 0.75), (0.45, "#ffffff", 0.0),
                               (0.8, "#000000", 0.0), (1, "#000000", 0.22)]))
    parts = [
        s.rrect(x, y, w, h, RADIUS, fill=edge),
        # the thickness: a faint line where the face meets the edge reads as a chamfer
        s.rrect(x, y + FACE_H - 1.2, w, 2.4, 1.2, fill=s.darken(base, 0.25)),
        s.rrect(x, y, w, FACE_H, RADIUS, fill="url(#%s)" % face),
        s.rrect(x + 2, y + 1.2, w - 4, FACE_H * 0.42, RADIUS - 1.2, fill="url(#%s)" % gloss),
        s.rrect(x + 0.55, y + 0.55, w - 1.1, FACE_H - 1.1, RADIUS - 0.5, fill="none",
                stroke="url(#%s)" % rim, stroke_width=0.9),
    ]
    if pressed:
        parts.append(s.rrect(x + 1.3, y + 1.3, w - 2.6, FACE_H - 2.6, RADIUS - 1.2, fill="none",
                             stroke="#ffffff", stroke_opacity=0.85, stroke_width=1.1))
    parts.append(s.rrect(x, y, w, h, RADIUS, fill="none", stroke="#000000", stroke_opacity=0.5,
                         stroke_width=0.8))
    if with_mark:
        if colour in DARK_MARK:
            fill, outline = s.darken(base, 0.62), "#ffffff"
        else:
            fill, outline = "#ffffff", INK
        parts.append(mark(shape, MARK_CENTRE[0], MARK_CENTRE[1], MARK_SIZE, fill, outline))
    return _cell(d, ox, oy, "".join(parts))


def _glyph_layers(d, ox, oy, text, cx, cy, size, outline, shadow=True):
    out = []
    if shadow:
        f = d.define(s.blur_filter(0.45, ox - 4, oy - 4, CELL + 8, CELL + 8))
        out.append('<g filter="url(#%s)" opacity="0.45">%s</g>' % (
            f, s.text_centered(text, cx, cy + 1.1, size, fill="#000000", stroke="#000000",
                               stroke_width=outline, stroke_linejoin="round")))
    out.append(s.text_centered(text, cx, cy, size, fill=INK, stroke=INK, stroke_width=outline,
                               stroke_linejoin="round"))
    grad = d.define(s.lin_grad([(0, "#ffffff", 1), (1, "#E8EBF4", 1)]))
    out.append(s.text_centered(text, cx, cy, size, fill="url(#%s)" % grad))
    return "".join(out)


def letter_glyph(d, ox, oy, ch, with_value=True):
    body = _glyph_layers(d, 0, 0, ch, FACE_CENTRE[0], FACE_CENTRE[1], LETTER_SIZE, 2.1)
    if with_value:
        body += _glyph_layers(d, 0, 0, str(LETTER_VALUES[ch]), VALUE_CENTRE[0], VALUE_CENTRE[1],
                              VALUE_SIZE, 1.2, shadow=False)
    return _cell(d, ox, oy, body)


def _well(d, fill, fill_opacity, rim, rim_opacity, rim_width, shadow_opacity):
    x, y, w, h, r = 1.5, 1.5, 29, 29, 5
    clip = d.define(s.clip_rect(x, y, w, h, r))
    blur = d.define(s.blur_filter(0.8, -4, -4, 40, 40))
    return "".join([
        s.rrect(x, y, w, h, r, fill=fill, fill_opacity=fill_opacity),
        # inset shadow: a thick blurred frame pushed down, seen only inside the well
        '<g clip-path="url(#%s)"><g filter="url(#%s)">%s</g></g>' % (
            clip, blur, s.rrect(x - 0.2, y + 1.4, w + 0.4, h + 0.6, r, fill="none",
                                stroke="#000000", stroke_opacity=shadow_opacity, stroke_width=2.6)),
        # the lip catching light at the bottom
        s.rrect(x + 0.5, y + 0.5, w - 1, h - 1, r - 0.5, fill="none", stroke="url(#%s)" % d.define(
            s.lin_grad([(0, "#ffffff", 0), (0.7, "#ffffff", 0), (1, "#ffffff", 0.28)])),
                stroke_width=0.8),
        s.rrect(x, y, w, h, r, fill="none", stroke=rim, stroke_opacity=rim_opacity,
                stroke_width=rim_width),
    ])


def site_face(d, ox, oy, art, variant, bonus=None):
    """variant: 'light' (idle), 'dark' (the current site) or 'hover' (under a dragged tile)."""
    slot, slot_opacity = art["slot"]
    rim, rim_opacity = art["slot_rim"]
    accent = art["accent"]
    parts = []
    if bonus is None:
        if variant == "light":
            parts.append(_well(d, slot, slot_opacity, rim, rim_opacity, 0.8, 0.5))
        elif variant == "dark":
            parts.append(_well(d, s.darken(slot, 0.3), min(1, slot_opacity + 0.22), accent, 0.95,
                               1.3, 0.6))
            parts.append(_glow(d, accent, 0.35))
        else:
            parts.append(_well(d, s.mix(slot, "#ffffff", 0.55), 0.4, accent, 1, 1.7, 0.3))
            parts.append(_glow(d, "#ffffff", 0.45))
        return _cell(d, ox, oy, "".join(parts))
    label, tint = bonus
    if variant == "light":
        parts.append(_well(d, s.mix(tint, slot, 0.2), 0.9, s.lighten(tint, 0.5), 0.8, 0.9, 0.45))
    elif variant == "dark":
        parts.append(_well(d, s.darken(tint, 0.3), 0.96, accent, 0.95, 1.3, 0.55))
        parts.append(_glow(d, accent, 0.35))
    else:
        parts.append(_well(d, s.lighten(tint, 0.22), 0.96, accent, 1, 1.7, 0.3))
        parts.append(_glow(d, "#ffffff", 0.5))
    parts.append(_glyph_layers(d, 0, 0, label, 16, 16, 12.2, 1.8))
    return _cell(d, ox, oy, "".join(parts))


def _glow(d, colour, opacity):
    x, y, w, h, r = 1.5, 1.5, 29, 29, 5
    clip = d.define(s.clip_rect(x, y, w, h, r))
    blur = d.define(s.blur_filter(1.2, -4, -4, 40, 40))
    return '<g clip-path="url(#%s)"><g filter="url(#%s)">%s</g></g>' % (
        clip, blur, s.rrect(x, y, w, h, r, fill="none", stroke=colour, stroke_opacity=opacity,
                            stroke_width=3))


def bonus_overlay(d, ox, oy, label, tint):
    """Laid over a letter tile on a bonus site: a ring in the bonus tint and a corner badge."""
    x, y, w, h = BODY
    parts = [
        s.rrect(x + 0.9, y + 0.9, w - 1.8, FACE_H - 1.8, RADIUS - 0.8, fill="none", stroke=tint,
                stroke_width=1.7),
        s.rrect(x + 0.9, y + 0.9, w - 1.8, FACE_H - 1.8, RADIUS - 0.8, fill="none",
                stroke="#ffffff", stroke_opacity=0.6, stroke_width=0.45),
    ]
    # big enough to read at one pixel a unit; it overlaps the letter's top right a little
    bx, by, bw, bh = 13.6, 0.2, 18.2, 10.0
    shadow = d.define(s.blur_filter(0.5, -4, -4, 40, 40))
    parts.append('<g filter="url(#%s)" opacity="0.55">%s</g>' % (
        shadow, s.rrect(bx, by + 0.8, bw, bh, 2.6, fill="#000000")))
    parts.append(s.rrect(bx, by, bw, bh, 2.6, fill=tint, stroke="#ffffff", stroke_width=0.6))
    parts.append(s.text_centered(label, bx + bw / 2, by + bh / 2, 8.0, fill="#ffffff",
                                 stroke=INK, stroke_width=0.9, stroke_linejoin="round",
                                 paint_order="stroke"))
    return _cell(d, ox, oy, "".join(parts))


def tile_shadow(d):
    blur = d.define(s.blur_filter(1.6, 0, 0, 40, 40))
    return '<g filter="url(#%s)">%s</g>' % (blur, s.rrect(5.6, 7.2, 30, 30, 6.5, fill="#000000",
                                                            fill_opacity=0.55))
