"""The sheet packer's trimming: a picture marked for it is stored cut to its visible part, and the
property list says where that part sat in the untrimmed picture (offset of its centre, y up, and the
original size), so that a sprite drawing the stored rect at that place shows the picture as drawn.
Pictures not marked keep their exact size (they tile).

run: /usr/bin/python3 -m unittest discover -s tests/tools/assetlib   (needs python3-pil)
"""
import os
import plistlib
import sys
import unittest

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from assetlib import pack  # noqa: E402

RED, BLUE = (220, 40, 30, 255), (30, 60, 200, 128)


def picture(size, blocks, stray=()):
    """A transparent picture with opaque blocks (left, top, right, bottom, colour) and stray texels
    that carry colour but no alpha (they must not count as visible)."""
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    for left, top, right, bottom, colour in blocks:
        image.paste(colour, (left, top, right, bottom))
    for x, y in stray:
        image.putpixel((x, y), (255, 255, 255, 0))
    return image


def placed_back(sheet, rect, offset, original):
    """The untrimmed picture as a sprite draws the frame: the rect's lower-left corner at
    (original - rect) / 2 + offset in y-up units, turned back into image rows."""
    x, y, w, h = rect
    width, height = original
    left = (width - w) / 2 + offset[0]
    bottom = (height - h) / 2 + offset[1]
    out = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    out.paste(sheet.crop((x, y, x + w, y + h)), (int(left), int(height - bottom - h)))
    return out, (left, bottom)


def texels_that_differ(a, b):
    """How many texels show differently (invisible ones are alike whatever colour they carry)."""
    def shown(p):
        return p if p[3] else (0, 0, 0, 0)
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if shown(p) != shown(q))


# name, picture size, blocks, stray texels, expected rect size, expected offset
CASES = [
    ("upper left, even margins", (40, 30), [(2, 4, 12, 10, RED)], [], (10, 6), (-13.0, 8.0)),
    ("lower right, odd margins", (40, 30), [(25, 17, 38, 28, RED)], [(1, 1), (39, 0)], (13, 11), (11.5, -7.5)),
    ("two parts far apart", (64, 20), [(3, 5, 8, 9, RED), (50, 11, 61, 18, BLUE)], [(30, 0)], (58, 13), (0.0, -1.5)),
    ("nothing to cut", (16, 12), [(0, 0, 16, 12, BLUE)], [], (16, 12), (0.0, 0.0)),
]


class TrimTest(unittest.TestCase):
    def test_rect_offset_and_original(self):
        for name, size, blocks, stray, rect_size, offset in CASES:
            with self.subTest(name):
                cut, got_offset, original = pack.trim(picture(size, blocks, stray))
                self.assertEqual(cut.size, rect_size)
                self.assertEqual(got_offset, offset)
                self.assertEqual(original, size)

    def test_a_picture_that_shows_nothing_is_refused(self):
        with self.assertRaises(ValueError):
            pack.trim(picture((20, 20), [], stray=[(3, 3)]))


class PackTrimmedTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pictures = {case[0]: picture(case[1], case[2], case[3]) for case in CASES}
        # A tiling picture with a transparent margin: not marked, so it keeps every texel.
        cls.pictures["tile"] = picture((24, 24), [(4, 4, 20, 20, RED)])
        cls.trimmed = [case[0] for case in CASES]
        cls.sheet, cls.rects, cls.trims = pack.pack(cls.pictures, trimmed=cls.trimmed)
        text = pack.sheet_plist("sheet.png", cls.rects, {"tile_alias": "tile", "alias": CASES[1][0]}, cls.trims)
        cls.frames = plistlib.loads(text.encode("utf-8"))["frames"]

    def test_a_sprite_of_a_trimmed_frame_shows_the_picture_as_drawn(self):
        for name, size, *_ in CASES:
            with self.subTest(name):
                entry = self.frames[name]
                self.assertEqual(entry["original"], list(size))
                back, corner = placed_back(self.sheet, entry["rect"], entry["offset"], entry["original"])
                self.assertEqual(corner, (int(corner[0]), int(corner[1])), "the rect lands between texels")
                self.assertEqual(texels_that_differ(back, self.pictures[name]), 0)

    def test_frames_not_marked_keep_their_size_and_no_trim_keys(self):
        for name in ("tile", "tile_alias"):
            with self.subTest(name):
                entry = self.frames[name]
                self.assertEqual(entry["rect"][2:], [24, 24])
                self.assertNotIn("offset", entry)
                self.assertNotIn("original", entry)

    def test_an_alias_of_a_trimmed_frame_sits_where_it_does(self):
        self.assertEqual(self.frames["alias"], self.frames[CASES[1][0]])

    def test_the_border_around_a_trimmed_frame_extrudes_its_visible_edge(self):
        # Filtering at the rect's edge reads the texels beside it: they must repeat the cut picture's
        # edge, not the transparent margin that was cut away.
        x, y, w, h = self.frames["lower right, odd margins"]["rect"]
        for dx in range(1, pack.PAD + 1):
            with self.subTest(side="left", distance=dx):
                self.assertEqual(self.sheet.getpixel((x - dx, y + h // 2)), RED)
            with self.subTest(side="below", distance=dx):
                self.assertEqual(self.sheet.getpixel((x + w // 2, y + h - 1 + dx)), RED)


if __name__ == "__main__":
    unittest.main()
