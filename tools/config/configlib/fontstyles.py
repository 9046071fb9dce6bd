"""fontStyle.json: every label style the game names, with per-language entries where a script needs
another size."""
from .jsonfile import json_bytes

FONT = "txxchj.ttf"
WHITE = "255,255,255,255"
CREAM = "255,246,224,255"
BROWN = "107,66,38,255"
DARK_BROWN = "60,36,20,255"
GOLD = "255,210,63,255"
ORANGE = "255,140,66,255"
GREEN = "91,193,123,255"


def _style(size, colour, **extra):
    d = {"font": FONT, "fontSize": size, "fontColor": colour}
    d.update(extra)
    return d


def _outlined(colour, width):
    return dict(outlineEnable=True, outlineColor=colour, outline=width)


STYLES = {
    "Btn": {"default": _style(30, WHITE, maxWidth=180, maxHeight=50, **_outlined(BROWN, 2))},
    "B28S": {"default": _style(28, CREAM, maxWidth=600, **_outlined(DARK_BROWN, 2))},
    "logoSubTitle": {"default": _style(30, GOLD, maxWidth=420, **_outlined(BROWN, 3))},
    "BombOpen": {"default": _style(32, ORANGE, maxWidth=360, **_outlined(WHITE, 3))},
    "buffDialog": {"default": _style(26, BROWN, maxWidth=400, maxHeight=150),
                   "ru": _style(24, BROWN, maxWidth=400, maxHeight=150),
                   "th": _style(28, BROWN, maxWidth=400, maxHeight=150)},
    "wisdomDialog": {"default": _style(28, BROWN, maxWidth=420, maxHeight=260),
                     "zh": _style(32, BROWN, maxWidth=420, maxHeight=260),
                     "tc": _style(32, BROWN, maxWidth=420, maxHeight=260)},
    "soupTitle": {"default": _style(34, ORANGE, maxWidth=360, maxHeight=50, shadowEnable=True, shadowColor=BROWN,
                                    shadowOffsetX=2, shadowOffsetY=-2)},
    "dialTitle": {"default": _style(36, CREAM, maxWidth=360, maxHeight=56, **_outlined(BROWN, 3))},
    "CurrentBomb": {"default": _style(24, GREEN, maxWidth=168, maxHeight=36)},
    "bombUpdateTip": {"default": _style(24, BROWN, maxWidth=440, maxHeight=80)},
    "saveNotice": {"default": _style(24, BROWN, maxWidth=520, maxHeight=80)},
}


def font_style_json():
    return json_bytes(STYLES)
