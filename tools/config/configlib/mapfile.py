"""map.json: layers, main types, the pictures and colours of each ground kind, the competitor settings
and the items of the way down as "pos|len|name|hard|tip|layer|image|||param|count" lines."""
from . import artnames
from .design import GROUND, METRE_PIXELS
from .jsonfile import json_bytes

# A rock hangs below its top, inside the ground that the cover draws in front of the hole: the rock
# layer comes last, so that the rock the diggers stand on is seen in front of the cover.
LAYERS = {"background": 1, "hole": 2, "rock": 7, "role": 4, "effect": 5, "cover": 6}
COMPETITOR = {"npcIntervalMin": 60, "npcIntervalMax": 180, "npcStartPosition": 150, "npcFirstAppearPosition": 420,
              "npcFirstAppearAI": "rookie", "npcDistanceMax": 900}
NEXT_TIP_SHOW_POSITION = 30


def _line(it):
    return "|".join(str(x) for x in [it["pos"], it["len"], it["name"], it["hard"], it["tip"], it["layer"], it["image"],
                                     "", "", it["param"], it["count"]])


def _main_types(items, ground_names, edges):
    def names_of(typ):
        return sorted({i["name"] for i in items if i["type"] == typ})
    return {"scene": ["headScene"], "npc": ["npc"], "mapItem": ground_names, "rock": ["rock"], "interSection": edges,
            "decoration": names_of("decoration"), "prop": names_of("prop"), "buff": names_of("buff"),
            "file": names_of("file"), "trigger": ["trigger"]}


def _item_config(ground_names, edges):
    cfg = {}
    for g in ground_names:
        hole, dark, rock = artnames.colours(g)
        # The face picture also covers the ground in front of the hole below its bottom ("topImage",
        # drawn twice side by side), so the undug ground looks like the walls around it.
        cfg[g] = {"leftImage": artnames.face_frame(g), "rightImage": artnames.right_frame(g),
                  "topImage": artnames.face_frame(g), "holeImage": artnames.hole_frame(g),
                  "holeColor": hole, "holeDarkColor": dark, "rockColor": rock}
    for e in edges:
        cfg[e] = {"topImage": artnames.edge_frame(e[len("edge_"):])}
    return cfg


def _lines(items):
    # The copies of a ground kind fold back into one entry with their count.
    grounds = {}
    for i in items:
        if i["type"] == "mapItem":
            g = grounds.setdefault(i["name"], dict(i, count=0))
            g["pos"] = min(g["pos"], i["pos"])
            g["count"] += 1
    order = sorted([i for i in items if i["type"] != "mapItem"] + list(grounds.values()),
                   key=lambda i: (i["pos"], i["type"] != "mapItem"))
    return [_line(i) for i in order]


def map_json(items):
    ground_names = [g[0] for g in GROUND]
    edges = ["edge_" + g for g in ground_names[1:]]
    doc = {"metterPixelLength": METRE_PIXELS, "digLine": 0.5, "layers": LAYERS,
           "mainType": _main_types(items, ground_names, edges), "mapItemConfig": _item_config(ground_names, edges)}
    doc.update(COMPETITOR)
    doc.update({"nextTipShowPosition": NEXT_TIP_SHOW_POSITION, "minItems": _lines(items)})
    return json_bytes(doc)
