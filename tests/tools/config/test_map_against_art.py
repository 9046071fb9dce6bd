"""The generated map and props against the built art (assets/dm sheets, assets/images) and the way the
map views draw them: ground copies as long as their pictures, a cover picture that spans the hole,
heap colours that belong to their walls, every decoration placed where nothing else is drawn, and
debuffs that really slow the player down.

run: python3 -m unittest discover -s tests/tools/config
"""
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
ASSETS = os.path.join(ROOT, "assets")
COVER_WIDTH = 640  # the cover's clipping stencil, and the width the map views draw two cover halves over
GIFT_HALF_METRES = 4  # gifts are drawn about 80 units tall around their position
TAPS_PER_SECOND = 6  # the pacing model's player
OVERCHARGE_WARNING_SECONDS = 3  # LevelView::kWarningSeconds: the tool badge blinks this long before the charge goes


def load_sheets():
    """{frame name: (sheet file, width, height)} of every ground sheet."""
    frames = {}
    folder = os.path.join(ASSETS, "dm")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".plist"):
            with open(os.path.join(folder, name), "rb") as f:
                for frame, info in plistlib.load(f)["frames"].items():
                    x, y, w, h = info["rect"]
                    if "original" in info:
                        # A trimmed frame: the sprite has the untrimmed size.
                        w, h = info["original"]
                    elif info.get("rotated"):
                        w, h = h, w
                    frames[frame] = (name, w, h)
    return frames


def picture_height(name):
    with open(os.path.join(ASSETS, "images", name), "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])[1]


def rgb(text):
    return tuple(int(v) for v in text.split(","))


def art_faces():
    """{kind: face colour} from the art's own table."""
    sys.path.insert(0, ROOT)
    try:
        sys.dont_write_bytecode = True
        from art.kinds import KINDS
    finally:
        sys.path.remove(ROOT)
    return {k[0]: tuple(int(k[2][i:i + 2], 16) for i in (1, 3, 5)) for k in KINDS}


class MapAgainstArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="quarrow-config-art-")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "config", "generate"), cls.out],
                                capture_output=True, text=True)
        assert result.returncode == 0, result.stderr
        with open(os.path.join(cls.out, "map.json"), encoding="utf-8") as f:
            cls.map = json.load(f)
        with open(os.path.join(cls.out, "prop.json"), encoding="utf-8") as f:
            cls.props = json.load(f)["props"]
        cls.frames = load_sheets()
        cls.type_of = {name: t for t, names in cls.map["mainType"].items() for name in names}
        cls.items = []  # (position, length, name, layer, image), one per copy
        for line in cls.map["minItems"]:
            f = line.split("|")
            for j in range(max(1, int(f[10]))):
                cls.items.append((int(f[0]) + j * int(f[1]), int(f[1]), f[2], f[5], f[6]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def of_type(self, *types):
        return [i for i in self.items if self.type_of.get(i[2]) in types]

    def test_ground_copies_are_as_long_as_their_pictures(self):
        ppm = self.map["metterPixelLength"]
        for name, length in sorted({(i[2], i[1]) for i in self.of_type("mapItem")}):
            config = self.map["mapItemConfig"][name]
            for key in ("leftImage", "rightImage", "holeImage", "topImage"):
                with self.subTest(kind=name, picture=key):
                    self.assertTrue(config[key] in self.frames, "%r names no frame of the sheets" % config[key])
                    self.assertEqual(self.frames[config[key]][2], length * ppm,
                                     "a %d m copy at %d pixels a metre against a %d-unit %s"
                                     % (length, ppm, self.frames[config[key]][2], config[key]))

    def test_cover_spans_the_hole_with_the_wall_face(self):
        for name in self.map["mainType"]["mapItem"]:
            config = self.map["mapItemConfig"][name]
            with self.subTest(kind=name):
                self.assertEqual(2 * self.frames[config["topImage"]][1], COVER_WIDTH)
                # The same picture as the walls (an alias shares its rectangle), so the undug ground in
                # front of the hole continues the walls beside it.
                self.assertEqual(self.frames[config["topImage"]], self.frames[config["leftImage"]])

    def test_heap_and_rock_colours_belong_to_their_walls(self):
        faces = art_faces()
        for name in self.map["mainType"]["mapItem"]:
            config = self.map["mapItemConfig"][name]
            face = faces[name]
            for key in ("holeColor", "holeDarkColor", "rockColor"):
                with self.subTest(kind=name, colour=key):
                    far = max(abs(a - b) for a, b in zip(rgb(config[key]), face))
                    self.assertLessEqual(far, 72, "%s %s is far from the wall colour %s" % (key, config[key], face))
            with self.subTest(kind=name, colour="dark side"):
                self.assertLess(sum(rgb(config["holeDarkColor"])), sum(rgb(config["holeColor"])))

    def test_every_decoration_is_placed_in_its_sheet_clear_of_the_rest(self):
        ppm = self.map["metterPixelLength"]
        decorations = [f for f in self.frames if f.startswith("deco_")]
        self.assertTrue(decorations)
        placed = [i for i in self.items if i[4] in decorations]
        self.assertEqual(sorted({i[4] for i in placed}), sorted(decorations))
        grounds = self.of_type("mapItem")
        taken = []  # (top, bottom) in metres of what else the views draw in the hole's column
        for pos, _, name, _, image in self.items:
            kind = self.type_of.get(name)
            if name == "rock":
                taken.append((pos, pos + picture_height(image) / ppm))
            elif kind == "interSection":
                edge = self.map["mapItemConfig"][name]["topImage"]
                taken.append((pos, pos + self.frames[edge][2] / ppm))
            elif kind in ("buff", "file", "prop"):
                taken.append((pos - GIFT_HALF_METRES, pos + GIFT_HALF_METRES))
        for pos, length, name, layer, image in placed:
            with self.subTest(decoration=image, at=pos):
                self.assertEqual(layer, "effect")
                self.assertNotIn(self.type_of.get(name), (None, "mapItem", "interSection", "buff", "file", "prop",
                                                          "trigger", "rock", "npc"))
                bottom = pos + self.frames[image][2] / ppm
                self.assertGreaterEqual(length, bottom - pos, "its node would leave while the picture still shows")
                ground = next(g for g in grounds if g[0] <= pos < g[0] + g[1])
                self.assertEqual(self.frames[image][0], self.frames[self.map["mapItemConfig"][ground[2]]["leftImage"]][0],
                                 "a decoration of another sheet than the ground around it (%s)" % ground[2])
                clash = [t for t in taken if t[0] < bottom and pos < t[1]]
                self.assertEqual(clash, [])

    def test_debuffs_dig_slower_than_tapping(self):
        # An automatic buff takes the player's taps for itself; a debuff is one that strokes for the player
        # at a lower rate than the player taps, for a short while.
        debuffs = {k: p for k, p in self.props.items() if k.startswith("debuff_")}
        self.assertTrue(debuffs)
        for prop_id, p in debuffs.items():
            with self.subTest(debuff=prop_id):
                self.assertIn("auto", p["trigger"])
                self.assertEqual(p["outPutType"], "touch")
                self.assertIsInstance(p["attack"], int)
                self.assertLess(p["attack"] / p["outPutInterval"], TAPS_PER_SECOND)
                self.assertLessEqual(p["lifeTop"], 10)

    def test_the_overcharge_warning_comes_only_in_the_last_seconds(self):
        # With a charge that lasts no longer than the warning, the badge blinks from the first tap on.
        chargers = {k: p for k, p in self.props.items() if p.get("updateProp")}
        self.assertTrue(chargers)
        for prop_id, p in chargers.items():
            with self.subTest(tool=prop_id):
                self.assertGreater(p["resetTimeLimit"], OVERCHARGE_WARNING_SECONDS)


if __name__ == "__main__":
    unittest.main()
