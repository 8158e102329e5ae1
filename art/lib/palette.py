# Tile colours and their colour-vision check.
# Blue, green and yellow come from the Okabe-Ito palette; red and purple are a true red and a
# violet purple, so that each tile reads as the colour its statistics name. The five stay apart
# for players with protanopia, deuteranopia or tritanopia (checked here and by the kit tests);
# each colour also carries its own corner shape, so colour is never the only cue.
import itertools
import math

# name -> (base hue, corner shape)
TILE_COLOURS = {
    "red": ("#E02020", "circle"),      # red
    "blue": ("#0072B2", "square"),     # blue
    "green": ("#009E73", "triangle"),  # bluish green
    "purple": ("#8A2BE2", "bar"),      # violet
    "yellow": ("#F0E442", "diamond"),  # yellow
}

# Order of the colours within a row of the tile sheet.
SHEET_ORDER = ("red", "blue", "green", "purple", "yellow")

# Bonus kinds in sheet order, with their label and tint.
BONUSES = (
    ("doubleLetter", "DL", "#4FB3E8"),
    ("tripleLetter", "TL", "#2355C9"),
    ("doubleWord", "DW", "#E06AA8"),
    ("tripleWord", "TW", "#D2303F"),
)

# Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
CVD = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def _lin(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def _lab(lin_rgb):
    r, g, b = lin_rgb
    x = 0.4124 * r + 0.3576 * g + 0.1805 * b
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = 0.0193 * r + 0.1192 * g + 0.9505 * b

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    fx, fy, fz = f(x / 0.95047), f(y), f(z / 1.08883)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def simulate_lab(rgb, kind=None):
    lin = [_lin(v) for v in rgb[:3]]
    if kind:
        m = CVD[kind]
        lin = [max(0.0, min(1.0, sum(m[r][k] * lin[k] for k in range(3)))) for r in range(3)]
    return _lab(lin)


def closest_pair(colours, kind=None):
    """Smallest CIELAB distance between any two of {name: rgb} as seen with `kind` (None: normal)."""
    labs = {n: simulate_lab(c, kind) for n, c in colours.items()}
    return min((math.dist(labs[a], labs[b]), a, b) for a, b in itertools.combinations(labs, 2))
