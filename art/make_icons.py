#!/usr/bin/env python3
# Draws the application icon (four tiles of the game's colours, each with its corner shape) as a
# scalable SVG and as the PNG sizes desktops look for; the outputs are committed in packaging/icons.
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from lib import svgkit as s  # noqa: E402
from lib.palette import TILE_COLOURS  # noqa: E402
from lib.tiles import INK, mark  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
OUT = os.path.join(os.path.dirname(here), "packaging", "icons")


def icon_svg():
    d = s.Drawing(256, 256)
    sky = d.define(s.lin_grad([(0, "#2E7BD6", 1), (1, "#173F8A", 1)]))
    d.add(s.rrect(8, 8, 240, 240, 48, fill="url(#%s)" % sky))
    # Four tiles in a loose 2 x 2, as if just dealt; big marks so the small sizes still read.
    cells = (("red", 30, 30, -4), ("blue", 134, 26, 3), ("green", 26, 134, 2), ("yellow", 130, 130, -3))
    for colour, x, y, turn in cells:
        base, shape = TILE_COLOURS[colour]
        face = d.define(s.lin_grad([(0, s.lighten(base, 0.18), 1), (1, base, 1)]))
        cx, cy = x + 48, y + 46
        tile = (s.rrect(x, y + 6, 96, 96, 16, fill=s.darken(base, 0.35))
                + s.rrect(x, y, 96, 90, 16, fill="url(#%s)" % face))
        fill, outline = ("#ffffff", INK) if colour != "yellow" else (INK, "#ffffff")
        tile += mark(shape, cx, cy, 44, fill=fill, outline=outline)
        d.add('<g transform="rotate(%g %g %g)">%s</g>' % (turn, cx, cy, tile))
    return d.svg()


def main():
    os.makedirs(OUT, exist_ok=True)
    svg_path = os.path.join(OUT, "spectra-tiles.svg")
    with open(svg_path, "w") as f:
        f.write(icon_svg())
    for size in SIZES:
        png = os.path.join(OUT, "spectra-tiles-%d.png" % size)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg_path], check=True)


if __name__ == "__main__":
    main()
