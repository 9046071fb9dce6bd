"""Tables of the way down: ground kinds, tools, buffs and bombs. Every generated file and the
pacing model read their numbers from here, so a balance change is made in one place."""
from .artnames import GROUND_PICTURE_HEIGHT

TOOLS = {
    # id: attack, lifeTop, timeConsume, unitConsume, updateLife, updateConsume, swimInterval, next
    "lv1": dict(attack=10, lifeTop=100, timeConsume=0, unitConsume=1, updateLife=100, updateConsume=1, swim=1.0, next="lv2"),
    "lv2": dict(attack=24, lifeTop=240, timeConsume=1, unitConsume=1, updateLife=150, updateConsume=1, swim=0.8, next="lv3"),
    "lv3": dict(attack=60, lifeTop=360, timeConsume=1, unitConsume=1, updateLife=200, updateConsume=1, swim=0.6, next="lv5"),
    "lv5": dict(attack=150, lifeTop=600, timeConsume=1, unitConsume=1, updateLife=0, updateConsume=0, swim=0.5, next=""),
}
# Holding the finger down digs with the first tool at this interval (seconds a stroke): 4 a second,
# well below the 8-10 a second of fast tapping, so that tapping still pays.
HOLD_DIG = dict(tool="lv1", interval=0.25)
# Buffs: kind power = multiplier on the player's strokes; auto = strokes on their own at an interval.
BUFFS = {
    "buff_power":     dict(kind="power", attack=2, seconds=20),
    "buff_power_big": dict(kind="power", attack=3, seconds=15),
    "buff_auto":      dict(kind="auto", attack=1, interval=0.1, seconds=30),
    "buff_auto_big":  dict(kind="auto", attack=2, interval=0.08, seconds=20),
    "debuff_sore_wrist":   dict(kind="auto", attack=1, interval=0.5, seconds=10),
    "debuff_flooded_boot": dict(kind="auto", attack=1, interval=0.4, seconds=8),
    "debuff_lamp_out":     dict(kind="auto", attack=1, interval=0.6, seconds=6),
    "debug_snickers":  dict(kind="power", attack=10, seconds=60),
    "debug_3m":        dict(kind="auto", attack=5, interval=0.02, seconds=180),
}
WISDOM_COUNT = 12
for i in range(1, WISDOM_COUNT + 1):
    BUFFS["wisdom_%02d" % i] = dict(kind="power", attack=2, seconds=10)
BOMBS = [  # id, depth, coolTime s, uses before the next
    ("lv1", 120, 300, 3), ("lv2", 200, 300, 4), ("lv3", 320, 270, 5), ("lv4", 500, 240, 0)]

# The map's scale; a ground copy is exactly as long as its picture is tall, or the screen shows black
# between copies (or one copy hides the top of the next).
METRE_PIXELS = 20
GROUND_COPY_METRES = GROUND_PICTURE_HEIGHT // METRE_PIXELS
if GROUND_COPY_METRES * METRE_PIXELS != GROUND_PICTURE_HEIGHT:
    raise ValueError("a %d-unit ground picture is not a whole number of metres at %d pixels a metre"
                     % (GROUND_PICTURE_HEIGHT, METRE_PIXELS))

# Ground kinds top to bottom: name, length of the kind in metres (a whole number of copies: the
# designed round lengths, 520, 1300, 1500 m..., brought to the nearest multiple of the copy), hardness.
GROUND = [
    ("topsoil",    522,   6),
    ("clay",       900,  16),
    ("gravel",    1296,  28),
    ("sandstone", 1494,  40),
    ("lake_water", 306,  20),
    ("limestone", 2304,  64),
    ("granite",   2592,  95),
    ("cave_water", 396,  30),
    ("basalt",    3006, 125),
    ("crystal",   3600, 180),
    ("magma",     3600, 240),
    ("mantle",    4194, 300),
    ("outer_core",3204, 380),
    ("inner_core",1602, 450),
]
