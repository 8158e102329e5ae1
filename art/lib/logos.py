# Our studio's mark (a larkspur flower spike), its wordmark for the intro, and the small
# "made with SDL" credit badge of the about screen.
import math

from . import svgkit as s

STUDIO = "Larkspur"
STUDIO_SUB = "WORKS"


def _floret(d, cx, cy, r, colour, rot):
    petal = d.define(s.rad_grad([(0, s.lighten(colour, 0.45), 1), (0.7, colour, 1),
                                 (1, s.darken(colour, 0.25), 1)], cx=0.3, cy=0.5, r=0.8))
    parts = []
    for k in range(5):
        a = rot + k * 72
        parts.append('<ellipse cx="%.2f" cy="0" rx="%.2f" ry="%.2f" fill="url(#%s)" '
                     'transform="translate(%.2f %.2f) rotate(%.1f)"/>' % (
                         r * 0.5, r * 0.56, r * 0.36, petal, cx, cy, a))
    parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="#FFF3B8"/>' % (cx, cy, r * 0.2))
    return "".join(parts)


def flower_spike(d, x, y_bottom, height):
    """The larkspur: a curved stem carrying florets that shrink and lighten towards the tip."""
    stem_top = y_bottom - height
    stem = "M%.2f,%.2f C%.2f,%.2f %.2f,%.2f %.2f,%.2f" % (
        x - height * 0.02, y_bottom, x + height * 0.06, y_bottom - height * 0.4,
        x - height * 0.06, y_bottom - height * 0.7, x + height * 0.03, stem_top)
    parts = ['<path d="%s" fill="none" stroke="#3E9A5A" stroke-width="%.2f" stroke-linecap="round"/>'
             % (stem, height * 0.035)]
    # two slender leaves at the foot
    for side in (-1, 1):
        leaf = "M%.2f,%.2f Q%.2f,%.2f %.2f,%.2f Q%.2f,%.2f %.2f,%.2f Z" % (
            x, y_bottom - height * 0.06,
            x + side * height * 0.16, y_bottom - height * 0.16,
            x + side * height * 0.3, y_bottom - height * 0.3,
            x + side * height * 0.1, y_bottom - height * 0.1,
            x, y_bottom - height * 0.06)
        parts.append('<path d="%s" fill="#4FB26B"/>' % leaf)
    colours = ["#4B2FA8", "#5A3CC0", "#6B52D6", "#7E6AE6", "#8F86F0", "#A3A2F7", "#B9BFFB"]
    n = len(colours)
    for i, colour in enumerate(colours):
        t = i / (n - 1)
        cy = y_bottom - height * (0.2 + 0.68 * t)
        side = -1 if i % 2 == 0 else 1
        cx = x + side * height * 0.07 * (1 - t) + height * 0.02 * math.sin(t * 3)
        r = height * (0.15 - 0.085 * t)
        parts.append(_floret(d, cx, cy, r, colour, i * 23))
    # closed buds at the tip
    for j, (dy, r) in enumerate(((0.905, 0.038), (0.955, 0.028), (0.99, 0.02))):
        parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>' % (
            x + height * (0.02 if j % 2 else -0.015), y_bottom - height * dy, height * r,
            ["#C6CCFF", "#D3D9FF", "#E0E5FF"][j]))
    return "".join(parts)


def company_logo():
    """72 x 72: the mark on a rounded square with the studio's name."""
    d = s.Drawing(72, 72)
    bg = d.define(s.lin_grad([(0, "#3A2A86", 1), (1, "#1B1245", 1)]))
    glow = d.define(s.rad_grad([(0, "#9C8CFF", 0.45), (1, "#9C8CFF", 0)], cx=0.5, cy=0.38, r=0.5))
    rim = d.define(s.lin_grad([(0, "#ffffff", 0.5), (1, "#ffffff", 0.08)]))
    d.add(s.rrect(1, 1, 70, 70, 16, fill="url(#%s)" % bg),
          s.rrect(1, 1, 70, 70, 16, fill="url(#%s)" % glow),
          s.rrect(1.5, 1.5, 69, 69, 15.5, fill="none", stroke="url(#%s)" % rim, stroke_width=1))
    d.add(flower_spike(d, 36, 51, 45))
    d.add(s.text_centered(STUDIO.upper(), 36, 58.6, 8.2, caps=True, fill="#EDE8FF"),
          s.text_centered(" ".join(STUDIO_SUB), 36, 66.2, 5.2, caps=True, fill="#A9B8FF"))
    return d.svg()


def intro_logo():
    """260 x 100, shown over black at start-up: the mark beside the wordmark."""
    d = s.Drawing(260, 100)
    glow = d.define(s.rad_grad([(0, "#7A64FF", 0.35), (1, "#7A64FF", 0)], cx=46, cy=50, r=48,
                               units="userSpaceOnUse"))
    d.add('<circle cx="46" cy="50" r="48" fill="url(#%s)"/>' % glow)
    d.add(flower_spike(d, 46, 94, 86))
    word = d.define(s.lin_grad([(0, "#F1ECFF", 1), (1, "#B7A4FF", 1)]))
    # as large as fits between the mark and the right edge
    size = 39 * 160 / s.text_width(STUDIO, 39)
    l, t, r, b = s.ink_box(STUDIO, size)
    x = 92 - l
    d.add('<text x="%.2f" y="60" font-family="%s" font-weight="bold" font-size="%g" '
          'fill="url(#%s)">%s</text>' % (x, s.FONT_FAMILY, size, word, STUDIO))
    width = r - l
    sub = STUDIO_SUB
    sub_size = 16
    sl, st, sr, sb = s.ink_box(sub, sub_size)
    # the second line is spread to the width of the first
    gap = (width - (sr - sl)) / (len(sub) - 1)
    d.add('<text x="%.2f" y="84" font-family="%s" font-weight="bold" font-size="%g" fill="#A9C0FF" '
          'letter-spacing="%.3f">%s</text>' % (92 - sl, s.FONT_FAMILY, sub_size, gap, sub))
    return d.svg()


def engine_credit():
    """32 x 32: a plain credit badge naming the library the game runs on."""
    d = s.Drawing(32, 32)
    bg = d.define(s.lin_grad([(0, "#24364C", 1), (1, "#121C28", 1)]))
    d.add(s.rrect(1, 1, 30, 30, 7, fill="url(#%s)" % bg),
          s.rrect(1.5, 1.5, 29, 29, 6.5, fill="none", stroke="#6FD3FF", stroke_opacity=0.85,
                  stroke_width=1),
          s.text_centered("made with", 16, 8.6, 4.6, caps=True, fill="#A8C2D8"),
          s.text_centered("SDL", 16, 18.6, 11.5, caps=True, fill="#ffffff"),
          s.rrect(8, 25, 16, 1.6, 0.8, fill="#6FD3FF"))
    return d.svg()
