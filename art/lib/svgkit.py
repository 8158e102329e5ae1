# Small helpers to write SVG by hand and render it with rsvg-convert at 1x, @2x and @4x.
# Everything is drawn in content units (1x pixels); the larger variants are the same vector
# drawing rendered at a zoom, so they stay exact multiples of the 1x size.
import itertools
import os
import subprocess

from PIL import Image, ImageDraw, ImageFont

FONT_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
FONT_FAMILY = "Comfortaa"
CAP_HEIGHT = 0.781  # of the em, measured from the face; used to centre text by its capitals
SCALES = ((1, ""), (2, "@2x"), (4, "@4x"))

_ids = itertools.count(1)


def uid(prefix):
    return "%s%d" % (prefix, next(_ids))


# ---- colours -------------------------------------------------------------------------------

def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c[:3])


def mix(a, b, t):
    """Blend two colours (hex or tuples) by t in 0..1 towards b."""
    a = hex_rgb(a) if isinstance(a, str) else a
    b = hex_rgb(b) if isinstance(b, str) else b
    return rgb_hex([x + (y - x) * t for x, y in zip(a, b)])


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# ---- shapes --------------------------------------------------------------------------------

def rrect(x, y, w, h, r, **attrs):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g"%s/>' % (
        x, y, w, h, r, r, _attrs(attrs))


def _attrs(attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        out.append(' %s="%s"' % (k.rstrip("_").replace("_", "-"), v))
    return "".join(out)


def tag(name, content="", **attrs):
    if content:
        return "<%s%s>%s</%s>" % (name, _attrs(attrs), content, name)
    return "<%s%s/>" % (name, _attrs(attrs))


def lin_grad(stops, x1=0, y1=0, x2=0, y2=1, units=None):
    """A linear gradient definition; returns (id, defs text). stops: [(offset, colour, opacity)]."""
    gid = uid("g")
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                for o, c, a in stops)
    u = ' gradientUnits="%s"' % units if units else ""
    return gid, '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g"%s>%s</linearGradient>' % (
        gid, x1, y1, x2, y2, u, s)


def rad_grad(stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    gid = uid("r")
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                for o, c, a in stops)
    f = ""
    if fx is not None:
        f = ' fx="%g" fy="%g"' % (fx, fy)
    u = ' gradientUnits="%s"' % units if units else ""
    return gid, '<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s%s>%s</radialGradient>' % (
        gid, cx, cy, r, f, u, s)


def blur_filter(std, x, y, w, h):
    """A Gaussian blur over a fixed user-space region, so the blur never depends on bounding boxes."""
    fid = uid("f")
    return fid, ('<filter id="%s" filterUnits="userSpaceOnUse" x="%g" y="%g" width="%g" height="%g">'
                 '<feGaussianBlur stdDeviation="%g"/></filter>') % (fid, x, y, w, h, std)


def clip_rect(x, y, w, h, r=0):
    cid = uid("c")
    return cid, '<clipPath id="%s">%s</clipPath>' % (cid, rrect(x, y, w, h, r))


def clip_shape(shape_svg):
    cid = uid("c")
    return cid, '<clipPath id="%s">%s</clipPath>' % (cid, shape_svg)


def polygon(points, **attrs):
    return '<polygon points="%s"%s/>' % (" ".join("%g,%g" % p for p in points), _attrs(attrs))


# ---- text ----------------------------------------------------------------------------------

_font_cache = {}


def _font(size):
    if size not in _font_cache:
        _font_cache[size] = ImageFont.truetype(FONT_FILE, size)
    return _font_cache[size]


def ink_box(text, size):
    """Ink bounds of `text` at font size `size`, relative to its baseline origin.
    Measured at a large size on FreeType and scaled, which matches rsvg's outline rendering."""
    big = 1000
    f = _font(big)
    w = int(f.getlength(text)) + 2 * big
    im = Image.new("L", (w, 3 * big), 0)
    ImageDraw.Draw(im).text((big, 2 * big), text, font=f, fill=255, anchor="ls")
    b = im.getbbox()
    k = size / big
    return ((b[0] - big) * k, (b[1] - 2 * big) * k, (b[2] - big) * k, (b[3] - 2 * big) * k)


def text_centered(text, cx, cy, size, caps=False, **attrs):
    """A <text> whose ink is centred on (cx, cy). With caps, the vertical centre is that of the
    capitals, so words with and without descenders line up on one row."""
    l, t, r, b = ink_box(text, size)
    x = cx - (l + r) / 2
    y = cy + CAP_HEIGHT * size / 2 if caps else cy - (t + b) / 2
    return ('<text x="%.3f" y="%.3f" font-family="%s" font-weight="bold" font-size="%g"%s>%s</text>'
            % (x, y, FONT_FAMILY, size, _attrs(attrs), escape(text)))


def text_width(text, size):
    l, t, r, b = ink_box(text, size)
    return r - l


def escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---- documents and rendering ---------------------------------------------------------------

def document(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>\n') % (w, h, w, h, defs, body)


class Drawing:
    """Collects defs and body fragments of one SVG document."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []

    def define(self, pair):
        ident, text = pair
        self.defs.append(text)
        return ident

    def add(self, *fragments):
        self.body.extend(fragments)

    def svg(self):
        return document(self.w, self.h, "".join(self.body), "".join(self.defs))


def render(svg_text, svg_path, png_path, expect=None):
    """Write the SVG source and render it at the three scales next to png_path."""
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    with open(svg_path, "w") as f:
        f.write(svg_text)
    stem, ext = os.path.splitext(png_path)
    for zoom, suffix in SCALES:
        out = stem + suffix + ext
        subprocess.run(["rsvg-convert", "-z", str(zoom), "-o", out, svg_path], check=True)
        im = Image.open(out)
        im.load()
        if expect and im.size != (expect[0] * zoom, expect[1] * zoom):
            raise SystemExit("%s: rendered %s, wanted %s" % (out, im.size,
                                                             (expect[0] * zoom, expect[1] * zoom)))
        # Re-save with the strongest zlib setting: the art is committed, so size matters.
        im.save(out, optimize=True)
