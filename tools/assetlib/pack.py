"""Packs pictures into one sheet (a PNG and our sprite-sheet property list). Deterministic:
pictures are placed tallest first, ties broken by name; never rotated. A picture may be trimmed to
its visible part: the sheet then holds only that, and the property list says where it sat in the
untrimmed picture, whose size a sprite of the frame keeps."""
from PIL import Image

from . import plist

PAD = 2  # texels between frames, filled by extruding each frame's edge


def _rows_for(used):
    """A sheet is as tall as its shelves, rounded up to whole blocks of four rows (the unit of the
    GPU's compressed formats), not to a power of two: every texture of ours is clamped and has no
    mipmaps, which is all that OpenGL ES 2 asks of other sizes, and a quarter of a sheet's memory
    could be rows that hold nothing."""
    return (used + 3) // 4 * 4


def _next_pow2(v):
    p = 64
    while p < v:
        p *= 2
    return p


def _shelf(sizes, width):
    """Shelf packing: returns {name: (x, y)} and the used height, or None when a picture is wider."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    x = y = shelf_h = 0
    where = {}
    for name in order:
        w, h = sizes[name]
        w2, h2 = w + 2 * PAD, h + 2 * PAD
        if w2 > width:
            return None, 0
        if x + w2 > width:
            y += shelf_h
            x = shelf_h = 0
        where[name] = (x + PAD, y + PAD)
        x += w2
        shelf_h = max(shelf_h, h2)
    return where, y + shelf_h


def trim(image):
    """The image cut to the bounding box of its non-transparent texels, with that box's centre
    relative to the image's centre (y up, as sprites measure) and the image's own size."""
    box = image.getchannel('A').getbbox()
    if box is None:
        raise ValueError('a picture to trim shows nothing')
    left, top, right, bottom = box
    w, h = image.size
    offset = ((left + right - w) / 2.0, (h - top - bottom) / 2.0)
    return image.crop(box), offset, (w, h)


def pack(images, max_size=2048, trimmed=()):
    """images: {frame name: PIL image}; trimmed: names of the images to cut to their visible part.
    Returns (sheet image, {name: (x, y, w, h)}, {trimmed name: (offset, original size)})."""
    trims = {}
    images = dict(images)
    for name in sorted(trimmed):
        images[name], offset, original = trim(images[name])
        trims[name] = (offset, original)
    sizes = {n: im.size for n, im in images.items()}
    area = sum((w + 2 * PAD) * (h + 2 * PAD) for w, h in sizes.values())
    widest = max(w + 2 * PAD for w, _ in sizes.values())
    best = None
    width = _next_pow2(max(widest, 64))
    while width <= max_size:
        where, used = _shelf(sizes, width)
        if where is not None:
            height = _rows_for(used)
            if height <= max_size:
                key = (width * height, abs(width - height))
                if best is None or key < best[0]:
                    best = (key, width, height, where)
        if width * width > area * 4 and best is not None:
            break
        width *= 2
    if best is None:
        raise ValueError('pictures do not fit a %d sheet' % max_size)
    _, width, height, where = best
    sheet = Image.new('RGBA', (width, height), (0, 0, 0, 0))
    rects = {}
    for name in sorted(images):
        im = images[name]
        x, y = where[name]
        w, h = im.size
        # Extrude the border so that filtering at a frame's edge never reads its neighbours.
        sheet.paste(im.crop((0, 0, w, 1)).resize((w, PAD)), (x, y - PAD))
        sheet.paste(im.crop((0, h - 1, w, h)).resize((w, PAD)), (x, y + h))
        sheet.paste(im.crop((0, 0, 1, h)).resize((PAD, h)), (x - PAD, y))
        sheet.paste(im.crop((w - 1, 0, w, h)).resize((PAD, h)), (x + w, y))
        for cx, cy, sx, sy in ((0, 0, x - PAD, y - PAD), (w - 1, 0, x + w, y - PAD),
                               (0, h - 1, x - PAD, y + h), (w - 1, h - 1, x + w, y + h)):
            sheet.paste(im.crop((cx, cy, cx + 1, cy + 1)).resize((PAD, PAD)), (sx, sy))
        sheet.paste(im, (x, y))
        rects[name] = (x, y, w, h)
    return sheet, rects, trims


def sheet_plist(texture_name, rects, aliases=None, trims=None):
    """aliases: {frame name: packed frame}: extra names for the same rectangle; trims: what pack
    returns for the trimmed frames."""
    trims = trims or {}
    frames = {}
    for name in sorted(rects):
        x, y, w, h = rects[name]
        frames[name] = {'rect': [x, y, w, h]}
        if name in trims:
            offset, original = trims[name]
            frames[name]['offset'] = [float(offset[0]), float(offset[1])]
            frames[name]['original'] = [int(original[0]), int(original[1])]
    for alias, target in sorted((aliases or {}).items()):
        frames[alias] = dict(frames[target])
    return plist.dumps({'texture': texture_name, 'frames': frames})
