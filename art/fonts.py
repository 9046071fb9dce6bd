"""Fonts. "txxchj.ttf" (the default text face) and "mnjcy.ttf" (names) are subsets of Noto Sans
Bold and Regular from Debian's fonts-noto-core (SIL Open Font License 1.1): Latin with its
extensions and Vietnamese, Greek, Cyrillic, and punctuation. Chinese, Japanese, Korean and Thai
come from the engine's fallback chain (Noto Sans CJK, Noto Sans Thai). The bitmap fonts
"txt1.fnt" (the depth read-out) and "font_bao_xiang.fnt" (metres to the next gift) are drawn by
PIL from Noto Sans Bold with the style's outline."""
import io

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

NOTO = '/usr/share/fonts/truetype/noto/'
FACES = {'txxchj.ttf': NOTO + 'NotoSans-Bold.ttf', 'mnjcy.ttf': NOTO + 'NotoSans-Regular.ttf'}
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x52F), (0x1E00, 0x1EFF),
          (0x2000, 0x206F), (0x20A0, 0x20BF), (0x2100, 0x214F), (0x2190, 0x21FF), (0xFEFF, 0xFEFF)]

BITMAP_CHARS = '0123456789m-+.,:/x '
BITMAPS = {
    # file: (size, fill, outline colour, outline width)
    'txt1': (40, '#FFFFFF', '#3A2A20', 4),
    'font_bao_xiang': (34, '#FFD23F', '#6B4226', 4),
}


def subset_font(source):
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    unicodes = [c for lo, hi in RANGES for c in range(lo, hi + 1)]
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def bitmap_font(name, size, fill, line, stroke):
    font = ImageFont.truetype(FACES['txxchj.ttf'], size)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent + stroke * 2
    cells = []
    for ch in BITMAP_CHARS:
        left, top, right, bottom = font.getbbox(ch, stroke_width=stroke)
        advance = int(round(font.getlength(ch))) + stroke
        cells.append((ch, left, top, right, bottom, advance))
    width = 256
    x = y = 2
    row_h = 0
    places = []
    for ch, left, top, right, bottom, advance in cells:
        w, h = max(right - left, 0), max(bottom - top, 0)
        if x + w + 2 > width:
            x, y, row_h = 2, y + row_h + 2, 0
        places.append((x, y, w, h))
        x += w + 2
        row_h = max(row_h, h)
    height = 64
    while height < y + row_h + 2:
        height *= 2
    page = Image.new('RGBA', (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(page)
    lines = ['info face="%s" size=%d bold=1 outline=%d' % (name, size, stroke),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1' % (line_height, ascent + stroke, width, height),
             'page id=0 file="%s.png"' % name, 'chars count=%d' % len(cells)]
    for (ch, left, top, right, bottom, advance), (px, py, w, h) in zip(cells, places):
        if w and h:
            draw.text((px - left, py - top), ch, font=font, fill=fill, stroke_width=stroke, stroke_fill=line)
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0'
                     % (ord(ch), px, py, w, h, left, top + stroke, advance))
    lines.append('kernings count=0')
    return '\n'.join(lines) + '\n', page


def build(b):
    for out, source in sorted(FACES.items()):
        b.file('fonts/' + out, subset_font(source))
    for name, (size, fill, line, stroke) in sorted(BITMAPS.items()):
        text, page = bitmap_font(name, size, fill, line, stroke)
        b.file('fonts/%s.fnt' % name, text)
        b.image('fonts/%s.png' % name, page)
