"""map.json: layers, main types, the pictures and colours of each ground kind, the competitor settings
and the items of the way down as "pos|len|name|hard|tip|layer|image|||param|count" lines."""
from .design import GROUND
from .jsonfile import json_bytes

LAYERS = {"background": 1, "hole": 2, "rock": 3, "role": 4, "effect": 5, "cover": 6}
# Picture names per ground kind, as the art guide names them.
PICTURES = dict(left="wall_%s_left.png", right="wall_%s_right.png", top="", hole="hole_%s.png", edge="edge_%s.png")
COLOURS = {  # hole colour, its dark side, rock tint
    "topsoil": ("139,90,43", "92,58,26", "120,84,50"), "clay": ("181,101,59", "122,64,36", "150,90,60"),
    "gravel": ("200,170,120", "140,112,74", "160,140,110"), "sandstone": ("201,142,90", "140,94,56", "170,120,80"),
    "lake_water": ("63,167,214", "30,100,150", "90,140,170"), "limestone": ("217,210,192", "150,142,124", "180,172,150"),
    "granite": ("140,140,150", "90,90,100", "120,120,130"), "cave_water": ("50,140,190", "24,84,130", "80,120,150"),
    "basalt": ("74,78,90", "44,46,56", "70,74,86"), "crystal": ("122,208,232", "60,130,170", "110,170,200"),
    "magma": ("228,87,46", "150,40,20", "200,90,50"), "mantle": ("178,58,72", "110,30,40", "150,60,70"),
    "outer_core": ("255,178,56", "190,110,20", "220,150,60"), "inner_core": ("255,210,63", "200,150,30", "240,190,80")}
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
            "prop": names_of("prop"), "buff": names_of("buff"), "file": names_of("file"), "trigger": ["trigger"]}


def _item_config(ground_names, edges):
    cfg = {}
    for g in ground_names:
        hole, dark, rock = COLOURS[g]
        cfg[g] = {"leftImage": PICTURES["left"] % g, "rightImage": PICTURES["right"] % g,
                  "topImage": PICTURES["top"] and PICTURES["top"] % g, "holeImage": PICTURES["hole"] % g,
                  "holeColor": hole, "holeDarkColor": dark, "rockColor": rock}
    for e in edges:
        cfg[e] = {"topImage": PICTURES["edge"] % e[len("edge_"):]}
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
    doc = {"metterPixelLength": 20, "digLine": 0.5, "layers": LAYERS,
           "mainType": _main_types(items, ground_names, edges), "mapItemConfig": _item_config(ground_names, edges)}
    doc.update(COMPETITOR)
    doc.update({"nextTipShowPosition": NEXT_TIP_SHOW_POSITION, "minItems": _lines(items)})
    return json_bytes(doc)
