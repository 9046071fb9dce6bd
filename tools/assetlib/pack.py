"""Packs pictures into one sheet (a PNG and our sprite-sheet property list). Deterministic:
pictures are placed tallest first, ties broken by name; never rotated."""
from PIL import Image

from . import plist

PAD = 2  # texels between frames, filled by extruding each frame's edge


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


def pack(images, max_size=2048):
    """images: {frame name: PIL image}. Returns (sheet image, {name: (x, y, w, h)})."""
    sizes = {n: im.size for n, im in images.items()}
    area = sum((w + 2 * PAD) * (h + 2 * PAD) for w, h in sizes.values())
    widest = max(w + 2 * PAD for w, _ in sizes.values())
    best = None
    width = _next_pow2(max(widest, 64))
    while width <= max_size:
        where, used = _shelf(sizes, width)
        if where is not None:
            height = _next_pow2(used)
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
    return sheet, rects


def sheet_plist(texture_name, rects, aliases=None):
    """aliases: {frame name: packed frame}: extra names for the same rectangle."""
    frames = {}
    for name in sorted(rects):
        x, y, w, h = rects[name]
        frames[name] = {'rect': [x, y, w, h]}
    for alias, target in sorted((aliases or {}).items()):
        frames[alias] = dict(frames[target])
    return plist.dumps({'texture': texture_name, 'frames': frames})
