"""Reads built sprite sheets back into pictures, for the tools that show them (contact sheets,
hole and armature previews). A trimmed frame comes back at its original size, its rect placed
by its offset, as the game's sprites draw it."""
import os
import plistlib

from PIL import Image


def frame_picture(sheet, entry):
    x, y, w, h = entry['rect']
    if entry.get('rotated'):
        picture = sheet.crop((x, y, x + h, y + w)).rotate(90, expand=True)
    else:
        picture = sheet.crop((x, y, x + w, y + h))
    ow, oh = entry.get('original', (w, h))
    if (ow, oh) == (w, h) and not entry.get('offset'):
        return picture
    ox, oy = entry.get('offset', (0, 0))
    whole = Image.new('RGBA', (int(ow), int(oh)), (0, 0, 0, 0))
    # The offset is the rect's centre from the picture's centre, y up.
    whole.paste(picture, (int(round((ow - w) / 2 + ox)), int(round((oh - h) / 2 - oy))))
    return whole


def read_frames(plist_path):
    """{frame name: RGBA picture} of one sheet's property list (its picture beside it)."""
    with open(plist_path, 'rb') as f:
        document = plistlib.load(f)
    texture = document.get('texture') or os.path.basename(plist_path)[:-len('.plist')] + '.png'
    sheet = Image.open(os.path.join(os.path.dirname(plist_path), texture)).convert('RGBA')
    return {name: frame_picture(sheet, entry) for name, entry in sorted(document.get('frames', {}).items())
            if 'rect' in entry}
