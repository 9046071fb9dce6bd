"""Fonts. "txxchj.ttf" (the default text face) and "mnjcy.ttf" (names) are subsets of Noto Sans
Bold and Regular from Debian's fonts-noto-core (SIL Open Font License 1.1): Latin with its
extensions and Vietnamese, Greek, Cyrillic, and punctuation. The scripts they lack ship as
fallback faces that the game puts in front of the system's fallback chain: "fallback_thai.ttf"
(Noto Sans Thai Bold, the whole Thai block) and one Noto Sans CJK Bold face per East Asian
language ("fallback_zh.otf" simplified Chinese, "fallback_tc.otf" traditional, "fallback_ja.otf",
"fallback_ko.otf", from fonts-noto-cjk), each cut down to the characters of that language's texts
in the configuration and of the competitors' names, so that every glyph takes the shapes its
readers expect. The build fails when a text of the configuration has a character that no shipped
face covers. The bitmap fonts "txt1.fnt" (the depth read-out) and "font_bao_xiang.fnt" (metres to
the next gift) are drawn by PIL from Noto Sans Bold with the style's outline."""
import io
import json
import os

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont
from PIL import Image, ImageDraw, ImageFont

NOTO = '/usr/share/fonts/truetype/noto/'
FACES = {'txxchj.ttf': NOTO + 'NotoSans-Bold.ttf', 'mnjcy.ttf': NOTO + 'NotoSans-Regular.ttf'}
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x300, 0x36F), (0x370, 0x3FF), (0x400, 0x52F), (0x1E00, 0x1EFF),
          (0x2000, 0x206F), (0x20A0, 0x20BF), (0x2100, 0x214F), (0x2190, 0x21FF), (0xFEFF, 0xFEFF)]

THAI_SOURCE = NOTO + 'NotoSansThai-Bold.ttf'
THAI_BLOCK = (0x0E00, 0x0E7F)
CJK_SOURCE = '/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc'
# Game language code -> the face of the collection whose glyph shapes its readers expect.
CJK_FACES = {'zh': 'Noto Sans CJK SC', 'tc': 'Noto Sans CJK TC', 'ja': 'Noto Sans CJK JP', 'ko': 'Noto Sans CJK KR'}
CJK_FIRST = 0x2E80  # radicals, kana, Hangul, ideographs and the full-width forms all lie above
# The configuration whose texts the fonts must cover (built by tools/config before the assets).
CONFIGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'configs')

BITMAP_CHARS = '0123456789m-+.,:/x '
BITMAPS = {
    # file: (size, fill, outline colour, outline width)
    'txt1': (40, '#FFFFFF', '#3A2A20', 4),
    'font_bao_xiang': (34, '#FFD23F', '#6B4226', 4),
}


def subset_font(source, unicodes=None):
    return subset_face(TTFont(source, recalcTimestamp=False),
                       unicodes or [c for lo, hi in RANGES for c in range(lo, hi + 1)])


def subset_face(font, unicodes):
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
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


def configured_texts():
    """{language: set of characters} of the configuration's texts; the competitors' names count for
    every language, as the HUD shows them whatever the player reads."""
    with open(os.path.join(CONFIGS, 'i18n.json'), encoding='utf-8') as f:
        table = json.load(f)
    with open(os.path.join(CONFIGS, 'playerNames.json'), encoding='utf-8') as f:
        names = set(''.join(json.load(f)))
    texts = {}
    for entry in table.values():
        for language, text in entry.items():
            texts.setdefault(language, set(names)).update(text)
    return texts


def cjk_face_numbers():
    """{family: face number} of the collection, read from its name tables only."""
    with TTCollection(CJK_SOURCE, lazy=True) as collection:
        return {font['name'].getDebugName(1): number for number, font in enumerate(collection.fonts)}


def cjk_face(family, numbers):
    """One face of the collection, loaded by itself (subsetting changes it in place)."""
    if family not in numbers:
        raise ValueError('%s has no face "%s"' % (CJK_SOURCE, family))
    return TTFont(CJK_SOURCE, fontNumber=numbers[family], recalcTimestamp=False)


def fallback_faces(texts):
    """{file name: font bytes} of the fallback faces."""
    faces = {'fallback_thai.ttf': subset_font(THAI_SOURCE, list(range(THAI_BLOCK[0], THAI_BLOCK[1] + 1)))}
    numbers = cjk_face_numbers()
    for language, family in sorted(CJK_FACES.items()):
        unicodes = sorted(ord(c) for c in texts.get(language, set()) if ord(c) >= CJK_FIRST)
        faces['fallback_%s.otf' % language] = subset_face(cjk_face(family, numbers), unicodes)
    return faces


def check_coverage(texts, fonts):
    """Raises when a configured text has a character that none of the shipped faces draws."""
    covered = set()
    for data in fonts.values():
        covered.update(TTFont(io.BytesIO(data)).getBestCmap())
    missing = {}
    for language, chars in sorted(texts.items()):
        lacking = sorted(c for c in chars if ord(c) not in covered and not c.isspace() and ord(c) != 0xFEFF)
        if lacking:
            missing[language] = ''.join(lacking)
    if missing:
        raise ValueError('no shipped font draws these characters of the texts: %s' % missing)


def build(b):
    texts = configured_texts()
    fonts = {out: subset_font(source) for out, source in sorted(FACES.items())}
    fonts.update(fallback_faces(texts))
    check_coverage(texts, fonts)
    for out, data in sorted(fonts.items()):
        b.file('fonts/' + out, data)
    for name, (size, fill, line, stroke) in sorted(BITMAPS.items()):
        text, page = bitmap_font(name, size, fill, line, stroke)
        b.file('fonts/%s.fnt' % name, text)
        b.image('fonts/%s.png' % name, page)
