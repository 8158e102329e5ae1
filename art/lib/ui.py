# Screen furniture of a theme: backgrounds, panels, buttons, the drag box, the high-score tabs.
import math
import random

from . import svgkit as s
from .catalogue import (DAILY_SWITCH_LABELS, DAILY_SWITCH_SIZE, TAB_HEIGHT, TAB_LABELS, TAB_WIDTHS,
                        tab_frames)
from .tiles import INK

W, H = 360, 570
# The back control sits 130 left of and 224 below the centre of the screen.
BACK_ARROW = (W / 2 - 130, H / 2 + 224)


# ---- backgrounds ---------------------------------------------------------------------------

def _background_base(d, art):
    stops = art["bg"]
    n = len(stops) - 1
    grad = d.define(s.lin_grad([(i / n, c, 1) for i, c in enumerate(stops)]))
    glow_colour, glow_opacity = art["glow"]
    glow = d.define(s.rad_grad([(0, glow_colour, glow_opacity), (1, glow_colour, 0)],
                               cx=180, cy=70, r=320, units="userSpaceOnUse"))
    d.add(s.rrect(0, 0, W, H, 0, fill="url(#%s)" % grad),
          s.rrect(0, 0, W, H, 0, fill="url(#%s)" % glow))
    decor = art["decor"]
    if decor == "tiles":
        _decor_tiles(d)
    elif decor == "stars":
        _decor_stars(d)
    elif decor == "hills":
        _decor_sunset(d)
    vignette = d.define(s.rad_grad([(0.55, "#000000", 0), (1, "#000000", 0.42)],
                                   cx=180, cy=285, r=360, units="userSpaceOnUse"))
    d.add(s.rrect(0, 0, W, H, 0, fill="url(#%s)" % vignette))


def _decor_tiles(d):
    """Faint outlines of tumbling tiles, the game's own motif."""
    rnd = random.Random(7)
    blur = d.define(s.blur_filter(0.6, 0, 0, W, H))
    shapes = []
    for _ in range(34):
        size = rnd.uniform(14, 40)
        x, y = rnd.uniform(-10, W + 10), rnd.uniform(-10, H + 10)
        rot = rnd.uniform(-35, 35)
        op = rnd.uniform(0.035, 0.09)
        shapes.append('<g transform="translate(%.1f %.1f) rotate(%.1f)">%s</g>' % (
            x, y, rot, s.rrect(-size / 2, -size / 2, size, size, size * 0.18, fill="#ffffff",
                               fill_opacity=op * 0.6, stroke="#ffffff", stroke_opacity=op * 1.6,
                               stroke_width=1.2)))
    d.add('<g filter="url(#%s)">%s</g>' % (blur, "".join(shapes)))


def _decor_stars(d):
    rnd = random.Random(11)
    # two soft nebula clouds behind the stars
    for cx, cy, rx, ry, colour, op in ((90, 170, 190, 90, "#5B3FC4", 0.22),
                                       (280, 380, 170, 110, "#1F8FA8", 0.16)):
        g = d.define(s.rad_grad([(0, colour, op), (1, colour, 0)]))
        d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="url(#%s)"/>' % (cx, cy, rx, ry, g))
    glow = d.define(s.blur_filter(1.4, 0, 0, W, H))
    small, bright = [], []
    for i in range(170):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H) ** 1.08 * (H / H ** 1.08)
        r = rnd.choice((0.35, 0.45, 0.55, 0.7, 0.9)) if i % 9 else 1.25
        op = rnd.uniform(0.35, 0.95)
        tint = rnd.choice(("#ffffff", "#ffffff", "#CFE0FF", "#FFE9C4"))
        small.append('<circle cx="%.1f" cy="%.1f" r="%g" fill="%s" fill-opacity="%.2f"/>' % (
            x, y, r, tint, op))
        if r > 1:
            bright.append('<circle cx="%.1f" cy="%.1f" r="3.2" fill="%s" fill-opacity="0.45"/>' % (
                x, y, tint))
    d.add('<g filter="url(#%s)">%s</g>' % (glow, "".join(bright)), "".join(small))


def _decor_sunset(d):
    # the sun low in the sky at the upper right, above the play screen's first panel
    sun = d.define(s.rad_grad([(0, "#FFF3C4", 0.9), (0.3, "#FFD27A", 0.6),
                               (0.6, "#FFB35C", 0.2), (1, "#FF9A4D", 0)]))
    d.add('<circle cx="292" cy="92" r="110" fill="url(#%s)"/>' % sun)
    disc = d.define(s.lin_grad([(0, "#FFF6D0", 1), (1, "#FFC46E", 1)]))
    d.add('<circle cx="292" cy="92" r="21" fill="url(#%s)" fill-opacity="0.92"/>' % disc)
    # layered hills along the bottom, farthest first
    for base_y, amp, colour, op, seed in ((430, 28, "#7A2655", 0.65, 3), (470, 24, "#5A1A47", 0.8, 5),
                                          (515, 18, "#3A1038", 0.9, 9)):
        rnd = random.Random(seed)
        phase = rnd.uniform(0, 6.28)
        pts = []
        for x in range(-10, W + 11, 10):
            y = base_y - amp * (0.6 * math.sin(x / 70 + phase) + 0.4 * math.sin(x / 31 + 2 * phase))
            pts.append("%d,%.1f" % (x, y))
        d.add('<path d="M-10,%d L%s L%d,%d Z" fill="%s" fill-opacity="%g"/>' % (
            H + 10, " L".join(pts), W + 10, H + 10, colour, op))


def background(art, with_back_arrow):
    d = s.Drawing(W, H)
    _background_base(d, art)
    if with_back_arrow:
        d.add(back_arrow(d, art, *BACK_ARROW))
    return d.svg()


def back_arrow(d, art, cx, cy):
    colour = art["arrow"]
    shadow = d.define(s.blur_filter(1.2, cx - 30, cy - 30, 60, 60))
    ring = d.define(s.lin_grad([(0, s.lighten(colour, 0.4), 1), (1, s.darken(colour, 0.2), 1)]))
    arrow = "M%g,%g L%g,%g L%g,%g M%g,%g H%g" % (cx - 1.5, cy - 7, cx - 8.5, cy, cx - 1.5, cy + 7,
                                                 cx - 8, cy, cx + 8)
    return "".join([
        '<g filter="url(#%s)"><circle cx="%g" cy="%g" r="15.5" fill="#000000" fill-opacity="0.5"/></g>'
        % (shadow, cx + 0.5, cy + 1.5),
        '<circle cx="%g" cy="%g" r="14.5" fill="#000000" fill-opacity="0.32" stroke="url(#%s)" '
        'stroke-width="2.2"/>' % (cx, cy, ring),
        '<path d="%s" fill="none" stroke="%s" stroke-width="4.6" stroke-linecap="round" '
        'stroke-linejoin="round" transform="translate(0.4 1)" stroke-opacity="0.6"/>' % (arrow, INK),
        '<path d="%s" fill="none" stroke="%s" stroke-width="3.2" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % (arrow, colour),
    ])


# ---- panels --------------------------------------------------------------------------------

PANEL_W, PANEL_H = 219, 89


def panel(art):
    """Two rows of text on the left, a bay for two 40 x 44 buttons on the right."""
    d = s.Drawing(PANEL_W, PANEL_H)
    top, bottom = art["panel"]
    edge, edge_op = art["panel_edge"]
    shadow = d.define(s.blur_filter(1.6, 0, 0, PANEL_W, PANEL_H))
    body = d.define(s.lin_grad([(0, top, 0.94), (1, bottom, 0.94)]))
    rim = d.define(s.lin_grad([(0, edge, edge_op), (0.5, edge, edge_op * 0.35), (1, edge, edge_op * 0.6)]))
    gloss = d.define(s.lin_grad([(0, "#ffffff", 0.16), (1, "#ffffff", 0)]))
    x, y, w, h, r = 1.5, 1.5, 216, 84, 12
    d.add('<g filter="url(#%s)">%s</g>' % (shadow, s.rrect(x + 0.5, y + 2.5, w, h, r, fill="#000000",
                                                              fill_opacity=0.5)),
          s.rrect(x, y, w, h, r, fill="url(#%s)" % body),
          s.rrect(x + 2, y + 2, w - 4, 30, r - 2, fill="url(#%s)" % gloss),
          s.rrect(x, y, w, h, r, fill="none", stroke="url(#%s)" % rim, stroke_width=1.4),
          s.rrect(x - 0.6, y - 0.6, w + 1.2, h + 1.2, r + 0.6, fill="none", stroke="#000000",
                  stroke_opacity=0.35, stroke_width=0.7))
    # engraved divider between the two rows of text
    d.add(s.rrect(12, 43.2, 96, 1, 0.5, fill="#000000", fill_opacity=0.3),
          s.rrect(12, 44.2, 96, 1, 0.5, fill="#ffffff", fill_opacity=0.12))
    # the button bay
    bay_clip = d.define(s.clip_rect(116, 11, 96, 67, 10))
    inset = d.define(s.blur_filter(1.2, 100, 0, 119, 89))
    d.add(s.rrect(116, 11, 96, 67, 10, fill="#000000", fill_opacity=0.2),
          '<g clip-path="url(#%s)"><g filter="url(#%s)">%s</g></g>' % (
              bay_clip, inset, s.rrect(115.5, 12.5, 97, 67, 10, fill="none", stroke="#000000",
                                       stroke_opacity=0.45, stroke_width=3)),
          s.rrect(116, 11, 96, 67, 10, fill="none", stroke="#ffffff", stroke_opacity=0.12,
                  stroke_width=0.8))
    return d.svg()


# ---- buttons -------------------------------------------------------------------------------

def _glossy(d, x, y, w, h, depth, r, colour):
    """A raised button body: coloured face over a darker edge, lit from the top."""
    face_h = h - depth
    face = d.define(s.lin_grad([(0, s.lighten(colour, 0.3), 1), (0.55, colour, 1),
                                (1, s.darken(colour, 0.12), 1)]))
    gloss = d.define(s.lin_grad([(0, "#ffffff", 0.45), (1, "#ffffff", 0)]))
    rim = d.define(s.lin_grad([(0, "#ffffff", 0.7), (0.45, "#ffffff", 0), (1, "#000000", 0.2)]))
    shadow = d.define(s.blur_filter(1.1, x - 6, y - 6, w + 12, h + 12))
    return "".join([
        '<g filter="url(#%s)">%s</g>' % (shadow, s.rrect(x + 0.4, y + 1.6, w, h, r, fill="#000000",
                                                          fill_opacity=0.5)),
        s.rrect(x, y, w, h, r, fill=s.darken(colour, 0.45)),
        s.rrect(x, y, w, face_h, r, fill="url(#%s)" % face),
        s.rrect(x + 2.2, y + 1.4, w - 4.4, face_h * 0.45, r - 1.5, fill="url(#%s)" % gloss),
        s.rrect(x + 0.6, y + 0.6, w - 1.2, face_h - 1.2, r - 0.6, fill="none",
                stroke="url(#%s)" % rim, stroke_width=1),
        s.rrect(x, y, w, h, r, fill="none", stroke="#000000", stroke_opacity=0.55,
                stroke_width=0.9),
    ])


def _icon(path, width, fill=False):
    """An icon path drawn white with a dark outline and a soft drop, like the tile letters."""
    if fill:
        return "".join([
            '<path d="%s" fill="%s" fill-opacity="0.45" stroke="%s" stroke-opacity="0.45" '
            'stroke-width="%g" stroke-linejoin="round" transform="translate(0 1.2)"/>'
            % (path, INK, INK, width + 1),
            '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
            'paint-order="stroke"/>' % (path, INK, width),
        ])
    return "".join([
        '<path d="%s" fill="none" stroke="%s" stroke-opacity="0.45" stroke-width="%g" '
        'stroke-linecap="round" stroke-linejoin="round" transform="translate(0 1.2)"/>'
        % (path, INK, width + 2.4),
        '<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % (path, INK, width + 2.2),
        '<path d="%s" fill="none" stroke="#ffffff" stroke-width="%g" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % (path, width),
    ])


def _icon_path(kind, cx, cy):
    if kind == "use":  # a tick: accept the word
        return _icon("M%g,%g L%g,%g L%g,%g" % (cx - 8, cy + 0.5, cx - 2.5, cy + 6, cx + 8.5, cy - 6.5),
                     3.6)
    if kind == "reset":  # an arrow turning back (anticlockwise): return the letters
        r = 7.4
        a0, a1 = math.radians(-80), math.radians(200)
        x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        arc = "M%.2f,%.2f A%g,%g 0 1 1 %.2f,%.2f" % (x0, y0, r, r, x1, y1)
        # the head sits on the start of the arc and points back along it
        dx, dy = math.sin(a0), -math.cos(a0)
        nx, ny = -dy, dx
        tip = (x0 + dx * 5.6, y0 + dy * 5.6)
        b1 = (x0 - dx * 0.6 + nx * 4.8, y0 - dy * 0.6 + ny * 4.8)
        b2 = (x0 - dx * 0.6 - nx * 4.8, y0 - dy * 0.6 - ny * 4.8)
        head = "M%.2f,%.2f L%.2f,%.2f L%.2f,%.2f Z" % (tip + b1 + b2)
        return _icon(arc, 3.2) + _icon(head, 1.2, fill=True)
    if kind == "pause":
        bars = "M%g,%g V%g M%g,%g V%g" % (cx - 4.2, cy - 7.5, cy + 7.5, cx + 4.2, cy - 7.5, cy + 7.5)
        return _icon(bars, 4.6)
    if kind == "end":  # a chequered flag: finish the game
        pole = _icon("M%g,%g V%g" % (cx - 7, cy - 9, cy + 9.5), 2.6)
        fx, fy, fw, fh = cx - 5.6, cy - 8.6, 14, 10
        flag = "M%g,%g C%g,%g %g,%g %g,%g V%g C%g,%g %g,%g %g,%g Z" % (
            fx, fy, fx + 4, fy - 2.2, fx + 8, fy + 2.2, fx + fw, fy, fy + fh,
            fx + 8, fy + fh + 2.2, fx + 4, fy + fh - 2.2, fx, fy + fh)
        checks = []
        cw, ch = fw / 4, fh / 3
        for i in range(4):
            for j in range(3):
                if (i + j) % 2 == 0:
                    checks.append(s.rrect(fx + i * cw, fy + j * ch - 1.2, cw, ch + 0.4, 0,
                                          fill=INK, fill_opacity=0.85))
        cid = s.uid("c")
        return (pole + _icon(flag, 1.3, fill=True) +
                '<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s</g>' % (
                    cid, flag, cid, "".join(checks)) +
                '<path d="%s" fill="none" stroke="%s" stroke-width="1.1" stroke-linejoin="round"/>'
                % (flag, INK))
    raise ValueError(kind)


def button(art, kind):
    """40 x 44: a raised square button with its icon."""
    d = s.Drawing(40, 44)
    d.add(_glossy(d, 2, 1.5, 36, 40, 4, 9, art["buttons"][kind]))
    d.add(_icon_path(kind, 20, 19.5))
    return d.svg()


def submit_button(art):
    d = s.Drawing(80, 32)
    d.add(_glossy(d, 1.5, 1.2, 77, 28.5, 3.2, 11, art["buttons"]["submit"]))
    d.add(s.text_centered("Submit", 40 + 0.3, 14.3 + 1.1, 13, caps=True, fill=INK,
                          fill_opacity=0.45),
          s.text_centered("Submit", 40, 14.3, 13, caps=True, fill="#ffffff", stroke=INK,
                          stroke_width=1.8, stroke_linejoin="round", paint_order="stroke"))
    return d.svg()


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%.2f,%.2f" % p for p in pts) + " Z"


def _round_button(d, colour, gloss_opacity):
    """The menu's small round buttons share this face: drop shadow, dark rim, lit face, gloss."""
    face = d.define(s.rad_grad([(0, s.lighten(colour, 0.35), 1), (0.7, colour, 1),
                                (1, s.darken(colour, 0.2), 1)], cx=0.4, cy=0.3, r=0.75))
    shadow = d.define(s.blur_filter(1, 0, 0, 32, 32))
    gloss = d.define(s.lin_grad([(0, "#ffffff", gloss_opacity), (1, "#ffffff", 0)]))
    d.add('<g filter="url(#%s)"><circle cx="16.4" cy="17.4" r="14" fill="#000" fill-opacity="0.5"/></g>'
          % shadow,
          '<circle cx="16" cy="16" r="14" fill="%s"/>' % s.darken(colour, 0.4),
          '<circle cx="16" cy="15" r="13.2" fill="url(#%s)"/>' % face,
          '<ellipse cx="16" cy="9.4" rx="9" ry="5" fill="url(#%s)"/>' % gloss,
          '<circle cx="16" cy="16" r="14" fill="none" stroke="#000" stroke-opacity="0.5" '
          'stroke-width="0.8"/>')


def rate_button(art):
    """32 x 32: a round button with a star, asking for a rating."""
    d = s.Drawing(32, 32)
    _round_button(d, art["buttons"]["rate"], 0.5)
    d.add(_icon(star_path(16, 15.6, 8.6, 3.9), 1.3, fill=True))
    return d.svg()


def daily_button(art):
    """32 x 32: a round button with a calendar page, for today's deal. The page is left blank
    below its band: the game writes the day of the month on it."""
    d = s.Drawing(32, 32)
    colour = art["buttons"]["daily"]
    _round_button(d, colour, 0.45)
    band = d.define(s.lin_grad([(0, s.lighten(colour, 0.15), 1), (1, s.darken(colour, 0.25), 1)]))
    # the page: a soft drop, the white sheet, a coloured band across its top and two rings
    d.add(s.rrect(8.4, 9.6, 16, 15.6, 2.2, fill="#000", fill_opacity=0.35),
          s.rrect(8, 8.6, 16, 15.6, 2.2, fill="#ffffff", stroke=INK, stroke_width=0.9),
          '<path d="M8,13 V10.8 Q8,8.6 10.2,8.6 H21.8 Q24,8.6 24,10.8 V13 Z" fill="url(#%s)" '
          'stroke="%s" stroke-width="0.9"/>' % (band, INK),
          '<rect x="11.2" y="6.6" width="1.8" height="4" rx="0.9" fill="#ffffff" stroke="%s" '
          'stroke-width="0.6"/>' % INK,
          '<rect x="19" y="6.6" width="1.8" height="4" rx="0.9" fill="#ffffff" stroke="%s" '
          'stroke-width="0.6"/>' % INK)
    return d.svg()


def _half_pill(x, y, w, h, r, left):
    if left:
        return "M%g,%g H%g V%g H%g Q%g,%g %g,%g V%g Q%g,%g %g,%g Z" % (
            x + w, y, x + w, y + h, x + r, x, y + h, x, y + h - r, y + r, x, y, x + r, y)
    return "M%g,%g H%g Q%g,%g %g,%g V%g Q%g,%g %g,%g H%g Z" % (
        x, y, x + w - r, x + w, y, x + w, y + r, y + h - r, x + w, y + h, x + w - r, y + h, x)


def daily_switch(art):
    """232 x 48: the two halves of the switch under the Daily tab, the inactive pair on the top row
    and the active pair below, in the tabs' colours and lettering. Each half's flat inner edge
    touches the other half of its own state in the sheet and its rounded end the sheet's border,
    so a smoothed scale that reads a texel across a frame's edge picks up the same colour."""
    fw, fh = DAILY_SWITCH_SIZE
    d = s.Drawing(2 * fw, 2 * fh)
    for column, label in enumerate(DAILY_SWITCH_LABELS):
        left = column == 0
        for active in (False, True):
            fx, fy = fw * column, fh * int(active)
            clip = d.define(s.clip_rect(fx, fy, fw, fh))
            c1, c2 = art["tab_active"] if active else art["tab_idle"]
            text_colour = art["tab_text_active"] if active else art["tab_text_idle"]
            grad = d.define(s.lin_grad([(0, c1, 1), (1, c2, 1)]))
            gloss = d.define(s.lin_grad([(0, "#ffffff", 0.5 if active else 0.18), (1, "#ffffff", 0)]))
            # the halves meet at the frame's inner edge, so side by side they make one pill
            x0 = fx + (1.2 if left else 0)
            shape = _half_pill(x0, fy + 1.2, fw - 1.2, fh - 2.4, 10.8, left)
            parts = [
                '<path d="%s" fill="url(#%s)"/>' % (shape, grad),
                s.rrect(fx + 6, fy + 2.4, fw - 12, 7, 3.5, fill="url(#%s)" % gloss),
                '<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="%g" stroke-width="1"/>' % (
                    shape, 0.55 if active else 0.28),
            ]
            cx, cy = fx + fw / 2, fy + fh / 2 + 0.2
            shade = ("#ffffff", 0.45, 0.8) if active else ("#000", 0.5, 1)
            parts.append(s.text_centered(label, cx + (0 if active else 0.6), cy + shade[2], 11,
                                         caps=True, fill=shade[0], fill_opacity=shade[1]))
            parts.append(s.text_centered(label, cx, cy, 11, caps=True, fill=text_colour))
            d.add('<g clip-path="url(#%s)">%s</g>' % (clip, "".join(parts)))
    return d.svg()


# ---- the drag box and the tabs -------------------------------------------------------------

def dragbox(art):
    """48 wide; stretched tall by the game, so it keeps its detail in the horizontal."""
    w, h = 48, 216
    d = s.Drawing(w, h)
    top, bottom = art["panel"]
    accent = art["accent"]
    body = d.define(s.lin_grad([(0, s.lighten(top, 0.08), 0.9), (0.5, top, 0.86),
                                (1, s.lighten(top, 0.08), 0.9)], x1=0, y1=0, x2=1, y2=0))
    glow = d.define(s.blur_filter(1.5, 0, 0, w, h))
    clip = d.define(s.clip_rect(1.5, 1.5, 45, 213, 9))
    d.add(s.rrect(1.5, 1.5, 45, 213, 9, fill="url(#%s)" % body),
          '<g clip-path="url(#%s)"><g filter="url(#%s)">%s</g></g>' % (
              clip, glow, s.rrect(1.5, 1.5, 45, 213, 9, fill="none", stroke=accent,
                                  stroke_opacity=0.45, stroke_width=4)),
          s.rrect(1.5, 1.5, 45, 213, 9, fill="none", stroke=accent, stroke_width=1.6),
          s.rrect(0.6, 0.6, 46.8, 214.8, 9.8, fill="none", stroke="#000", stroke_opacity=0.4,
                  stroke_width=0.8))
    return d.svg()


def _tab_shape(x, y, w, h, r):
    return ("M%g,%g V%g Q%g,%g %g,%g H%g Q%g,%g %g,%g V%g Z" % (
        x, y + h, y + r, x, y, x + r, y, x + w - r, x + w, y, x + w, y + r, y + h))


def highscore_tabs(art):
    """168 x 120: per tab an inactive frame, then an active one, one tab a row."""
    d = s.Drawing(168, 120)
    frames = tab_frames()
    for i, label in enumerate(TAB_LABELS):
        for active in (False, True):
            fx, fy, fw, fh = frames[2 * i + int(active)]
            clip = d.define(s.clip_rect(fx, fy, fw, fh))
            top_y = fy + (1.5 if active else 4)
            shape = _tab_shape(fx + 1.5, top_y, fw - 3, fy + fh - top_y, 9)
            if active:
                c1, c2 = art["tab_active"]
                text_colour = art["tab_text_active"]
            else:
                c1, c2 = art["tab_idle"]
                text_colour = art["tab_text_idle"]
            grad = d.define(s.lin_grad([(0, c1, 1), (1, c2, 1)]))
            gloss = d.define(s.lin_grad([(0, "#ffffff", 0.5 if active else 0.18), (1, "#ffffff", 0)]))
            parts = [
                '<path d="%s" fill="url(#%s)"/>' % (shape, grad),
                s.rrect(fx + 4, top_y + 1.2, fw - 8, 9, 5, fill="url(#%s)" % gloss),
                '<path d="%s" fill="none" stroke="%s" stroke-opacity="%g" stroke-width="1"/>' % (
                    shape, "#ffffff", 0.55 if active else 0.22),
                '<path d="%s" fill="none" stroke="#000" stroke-opacity="0.45" stroke-width="0.6" '
                'transform="translate(0 0)"/>' % _tab_shape(fx + 0.9, top_y - 0.6, fw - 1.8,
                                                            fy + fh - top_y + 0.6, 9.6),
            ]
            cy = (top_y + fy + fh) / 2 + 0.3
            if active:
                parts.append(s.text_centered(label, fx + fw / 2, cy + 0.8, 13, caps=True,
                                             fill="#ffffff", fill_opacity=0.45))
            else:
                parts.append(s.text_centered(label, fx + fw / 2 + 0.6, cy + 1, 13, caps=True,
                                             fill="#000", fill_opacity=0.5))
            parts.append(s.text_centered(label, fx + fw / 2, cy, 13, caps=True, fill=text_colour))
            d.add('<g clip-path="url(#%s)">%s</g>' % (clip, "".join(parts)))
    return d.svg()
