"""SVG text -> PIL RGBA image (cairosvg), and deterministic PNG bytes."""
import io

import cairosvg
from PIL import Image


def svg_to_image(svg_text):
    data = cairosvg.svg2png(bytestring=svg_text.encode('utf-8'))
    image = Image.open(io.BytesIO(data))
    image.load()
    return image.convert('RGBA')


def png_bytes(image):
    """PNG without any metadata chunk (no time, no text), so a rebuild gives the same bytes."""
    out = io.BytesIO()
    image.save(out, format='PNG', optimize=False, compress_level=9)
    return out.getvalue()


def quantize_4444(image):
    """Rounds every channel to 4 bits, as the 16-bit textures will hold it, so that what we look at
    in the contact sheets is what the phone shows (and the PNG compresses better)."""
    lut = [((v * 15 + 127) // 255) * 17 for v in range(256)]
    return image.point(lut * 4)
