# Every picture the game asks a theme for: its key, file name, size at 1x (content units), and
# whether each theme draws its own or all themes share one from the "default" folder.

THEME_ROOT = "graphics/theme"
SHARED = "default"

TILE_COLOUR_NAMES = ("red", "blue", "green", "yellow", "purple")

# key -> (file, (width, height), shared)
IMAGES = {
    "background.default": ("background_default.png", (360, 570), False),
    "background.backbutton": ("background_backbutton.png", (360, 570), False),
    "button.use": ("button_use.png", (40, 44), False),
    "button.reset": ("button_reset.png", (40, 44), False),
    "button.pause": ("button_pause.png", (40, 44), False),
    "button.end": ("button_end.png", (40, 44), False),
    "gameplay.section.game": ("section_game.png", (219, 89), False),
    "gameplay.section.word": ("section_word.png", (219, 89), False),
    "spritesheet.dragbox": ("dragbox.png", (48, 216), False),
    "spritesheet.tile": ("spritesheet_tile.png", (160, 160), False),
    "spritesheet.text": ("spritesheet_text.png", (192, 160), True),
    "spritesheet.special": ("spritesheet_special.png", (128, 32), True),
    "tile.shadow": ("tile_shadow.png", (40, 40), True),
    "button.rate": ("button_rate.png", (32, 32), False),
    "button.daily": ("button_daily.png", (32, 32), False),
    "mask.rain": ("mask_rain.png", (360, 570), True),
    "mask.help": ("mask_help.png", (292, 408), True),
    "mask.highscores": ("mask_highscores.png", (292, 332), True),
    "spritesheet.highscore.tabs": ("highscore_tabs.png", (168, 120), False),
    "spritesheet.highscore.daily": ("highscore_daily.png", (232, 48), False),
    "button.submit": ("button_submit.png", (80, 32), False),
    "logo.company": ("logo_company.png", (72, 72), True),
    "logo.enginecredit": ("logo_enginecredit.png", (32, 32), True),
}
for _c in TILE_COLOUR_NAMES:
    IMAGES["tile." + _c] = ("tile_%s.png" % _c, (32, 32), True)

# Not part of any theme: the intro always shows this one.
INTRO_LOGO = ("intro_logo.png", (260, 100))

# Frames of the high-score tab sheet: (x, y, w, h) for inactive, then active, per tab.
TAB_LABELS = ("Local", "Daily", "Weekly", "All Time")
TAB_WIDTHS = (66, 62, 83, 84)
TAB_HEIGHT = 30


# The switch under the Daily tab: two halves of one pill, each inactive then active, one a row.
DAILY_SWITCH_LABELS = ("All Games", "Today's Deal")
DAILY_SWITCH_SIZE = (116, 24)


def tab_frames():
    frames = []
    for row, w in enumerate(TAB_WIDTHS):
        frames.append((0, row * TAB_HEIGHT, w, TAB_HEIGHT))
        frames.append((w, row * TAB_HEIGHT, w, TAB_HEIGHT))
    return frames


def with_suffix(file, suffix):
    stem, ext = file.rsplit(".", 1)
    return "%s%s.%s" % (stem, suffix, ext)
