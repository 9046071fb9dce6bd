"""The way down as a list of map items: ground copies, inter-section decorations, rocks, and the gifts
and triggers placed by time on the slow ("strokes only") run of the step model."""
from . import artnames
from .design import GROUND, GROUND_COPY_METRES, METRE_PIXELS, WISDOM_COUNT
from .sim import simulate
from .texts import diary

# Planned seconds of slow play for the tools found on the way (the shovel is there from the start).
TOOL_FINDS = ((50, "lv2"), (780, "lv3"), (2400, "lv5"))
TOOL_PLACING_ROUNDS = 4  # each round places the tools on the run that already has the previous placing
ROCK_EVERY_SECONDS = 45
ROCK_LENGTH = 3
ROCK_HARDNESS_FACTOR = 6
LAST_KIND_ROCK_SECONDS = 300
DIARY_KINDS = ["topsoil", "clay", "gravel", "sandstone", "limestone", "granite", "cave_water", "basalt", "crystal",
               "magma", "mantle", "inner_core"]
FIRST_DIARY_SECONDS = 18
DIARY_AFTER_KIND_SECONDS = 25
LAST_DIARY_AFTER_KIND_SECONDS = 200
TIMED_TRIGGERS = ((80, "show profile tip"), (200, "show earth btn"), (270, "show bomb"))
EARTH_STAGE_KINDS = ["lake_water", "granite", "cave_water", "crystal", "magma", "mantle", "inner_core"]
EARTH_STAGE_OFFSET = 5  # metres into the kind, clear of its inter-section decoration
EARLY_BUFFS = ((110, "buff_power"), (150, "wisdom_01"), (300, "buff_auto"), (360, "debuff_sore_wrist"))
# Quiet stretches longer than FILL_ABOVE seconds get evenly spaced buffs, at most FILL_EVERY apart.
FILL_ABOVE = 170
FILL_EVERY = 140
FILLERS = ["buff_power", "wisdom", "buff_auto", "wisdom", "debuff_flooded_boot", "buff_power_big", "wisdom",
           "buff_auto_big", "wisdom", "buff_power", "debuff_lamp_out", "wisdom", "buff_auto", "wisdom", "buff_power_big",
           "debuff_sore_wrist", "wisdom", "buff_auto_big", "wisdom"]
TIP_LEAD_SECONDS = 30  # a gift's tip shows about this long before the player reaches it
# Decorations: the pictures of each kind's sheet in turn, about one a minute of slow digging (at least
# two a kind), each kept clear of rocks, gifts and seams, which are drawn in the same column.
DECORATION_EVERY_SECONDS = 60
DECORATIONS_PER_KIND_MIN = 2
DECORATION_PICTURE_HEIGHT = 100  # units (the art guide's 120 x 100 frames)
# The item is as long as its picture, so that its node stays while any of the picture shows.
DECORATION_METRES = -(-DECORATION_PICTURE_HEIGHT // METRE_PIXELS)
DECORATION_CLEARANCE = 12  # metres between a decoration's top and anything else drawn in the hole


def kind_bounds():
    """(name, from, to, copy length, hardness) of each ground kind, top to bottom."""
    out = []
    p = 0
    for name, length, hard in GROUND:
        out.append((name, p, p + length, GROUND_COPY_METRES, hard))
        p += length
    return out


def _item(name, typ, pos, length=1, hard=0, tip=0, layer="effect", image="", param="", count=1):
    return dict(name=name, type=typ, pos=int(pos), len=length, hard=hard, tip=int(tip), layer=layer, image=image,
                param=param, count=count)


def _ground_items():
    # The surface scene lies behind the diggers (the layer of the walls), so that they stand on its
    # grass before the first stroke instead of behind its sky.
    items = [_item("headScene", "scene", 0, length=20, layer="background"), _item("npc", "npc", 0)]
    for name, a, b, copy, hard in kind_bounds():
        n = (b - a) // copy
        if n * copy != b - a:
            raise ValueError("ground kind %s: %d m is not a whole number of %d m copies" % (name, b - a, copy))
        items.append(_item(name, "mapItem", a, length=copy, hard=hard, layer="background", count=n))
        if a > 0:
            items.append(_item("edge_" + name, "interSection", a))
    return items


def _expand(items):
    """One item per copy, so that the step model sees every ground copy."""
    out = []
    for it in items:
        for j in range(max(1, it["count"])):
            c = dict(it)
            c["pos"] = it["pos"] + j * it["len"]
            c["count"] = 1
            out.append(c)
    return out


def _rocks(slow_log):
    """About one rock every ROCK_EVERY_SECONDS of slow digging in each dry kind, evenly spaced."""
    rocks = []
    starts = [(t, name) for (t, _, k, name) in slow_log if k == "ground"]
    bounds = {k[0]: k for k in kind_bounds()}
    for i, (t, name) in enumerate(starts):
        if "water" in name:
            continue
        t_end = starts[i + 1][0] if i + 1 < len(starts) else t + LAST_KIND_ROCK_SECONDS
        _, a, b, _, hard = bounds[name]
        n = int((t_end - t) / ROCK_EVERY_SECONDS)
        if n < 1:
            continue
        step = (b - a) // (n + 1)
        for j in range(n):
            rocks.append(_item("rock", "rock", a + step + j * step, length=ROCK_LENGTH, hard=hard * ROCK_HARDNESS_FACTOR,
                               layer="rock", image="rock_%s.png" % name))
    return rocks


def _pos_at(points, t):
    """Depth reached at time t on a run, by linear interpolation of its (time, depth) points."""
    prev = (0.0, 0.0)
    for (tt, pp) in points:
        if tt >= t:
            if tt == prev[0]:
                return pp
            return prev[1] + (pp - prev[1]) * (t - prev[0]) / (tt - prev[0])
        prev = (tt, pp)
    return prev[1]


def _time_at(points, p):
    """Time at which a run reaches depth p."""
    prev = (0.0, 0.0)
    for (tt, pp) in points:
        if pp >= p:
            return prev[0] + (tt - prev[0]) * ((p - prev[1]) / (pp - prev[1]) if pp > prev[1] else 0)
        prev = (tt, pp)
    return prev[0]


def _slow_run(items, total):
    res = simulate(items, total, use_buffs=False, use_bombs=False)
    return res, [(0.0, 0.0)] + [(t, p) for (t, p, _, _) in res["log"]]


def build_layout():
    """Returns (items, total depth). Ground kinds stay expanded into copies (map.json folds them back)."""
    bounds = kind_bounds()
    total = bounds[-1][2]
    items = _expand(_ground_items())
    tools = []
    for _ in range(TOOL_PLACING_ROUNDS):
        res, pts = _slow_run(items + tools, total)
        tools = [_item(name, "prop", _pos_at(pts, ts)) for (ts, name) in TOOL_FINDS]
    # The rocks are spaced on the last placing round's run, which does not yet have the final tools.
    base = items + tools + _rocks(res["log"])
    res, pts = _slow_run(base, total)
    kinds = {k[0]: k for k in bounds}

    def at(ts):
        return _pos_at(pts, ts)

    fixed = [(_time_at(pts, tool["pos"]), tool) for tool in tools]  # (planned time, item)
    for i, k in enumerate(DIARY_KINDS):
        start = kinds[k][1]
        if i == 0:
            ts = FIRST_DIARY_SECONDS
        elif k == "inner_core":
            ts = _time_at(pts, start) + LAST_DIARY_AFTER_KIND_SECONDS
        else:
            ts = _time_at(pts, start) + DIARY_AFTER_KIND_SECONDS
        page = "diary_%02d" % (i + 1)
        if page not in diary.TEXTS:
            raise ValueError("diary page %r has no text in texts/diary.py" % page)
        # The page's text key, which the diary dialog looks up in the player's language.
        fixed.append((ts, _item(page, "file", at(ts), param=page)))
    for ts, event in TIMED_TRIGGERS:
        fixed.append((ts, _item("trigger", "trigger", at(ts), param=event)))
    for n, k in enumerate(EARTH_STAGE_KINDS, 1):
        a = kinds[k][1] + EARTH_STAGE_OFFSET
        fixed.append((_time_at(pts, a), _item("trigger", "trigger", a, param="show earth %d" % n)))
    fixed += [(ts, _item(name, "buff", at(ts))) for ts, name in EARLY_BUFFS]

    gifts = sorted(fixed + _fillers(fixed, bounds, pts, res["time"]), key=lambda x: x[0])
    prev_gift = 0
    for ts, g in gifts:
        if g["type"] in ("prop", "buff", "file"):
            g["tip"] = max(prev_gift, int(at(max(0, ts - TIP_LEAD_SECONDS))))
            prev_gift = g["pos"]
    # The tools are already in `base` (the same dicts, so their tips are set there).
    placed = base + [g for _, g in gifts if g["type"] != "prop"]
    return placed + _decorations(placed, res["log"], res["time"]), total


def _decorations(items, slow_log, end_time):
    """Decorations spread evenly by depth over each kind, moved to the nearest clear place."""
    drawn = sorted(i["pos"] for i in items if i["type"] in ("rock", "interSection", "prop", "buff", "file"))
    drawn += [k[1] for k in kind_bounds()]
    starts = [(t, name) for (t, _, k, name) in slow_log if k == "ground"]
    bounds = {k[0]: k for k in kind_bounds()}

    def clear(p):
        return all(abs(p - q) >= DECORATION_CLEARANCE for q in drawn)

    out = []
    for i, (t, name) in enumerate(starts):
        t_end = starts[i + 1][0] if i + 1 < len(starts) else end_time
        _, a, b, _, _ = bounds[name]
        frames = artnames.decorations(name)
        n = max(DECORATIONS_PER_KIND_MIN, int(round((t_end - t) / DECORATION_EVERY_SECONDS)))
        lowest, highest = a + DECORATION_CLEARANCE, b - DECORATION_CLEARANCE - DECORATION_METRES
        for j in range(n):
            aim = a + (b - a) * (2 * j + 1) // (2 * n)
            reach = (b - a) // (2 * n)
            spot = next((p for d in range(reach + 1) for p in (aim + d, aim - d) if lowest <= p <= highest and clear(p)),
                        None)
            if spot is None:
                raise ValueError("no clear place for a decoration in %s near %d m" % (name, aim))
            frame = frames[j % len(frames)]
            out.append(_item(frame[:-len(".png")], "decoration", spot, length=DECORATION_METRES, layer="effect",
                             image=frame))
    return out


def _fillers(fixed, bounds, pts, end_time):
    marks = sorted([t for t, _ in fixed] + [_time_at(pts, k[1]) for k in bounds] + [end_time])
    wisdom = 2  # wisdom_01 is one of the early buffs
    f = 0
    fill = []
    for a, b in zip(marks, marks[1:]):
        gap = b - a
        if gap <= FILL_ABOVE:
            continue
        n = int(gap // FILL_EVERY)
        for j in range(1, n + 1):
            ts = a + gap * j / (n + 1)
            name = FILLERS[f % len(FILLERS)]
            f += 1
            if name == "wisdom":
                if wisdom > WISDOM_COUNT:
                    name = "buff_power"
                else:
                    name = "wisdom_%02d" % wisdom
                    wisdom += 1
            fill.append((ts, _item(name, "buff", _pos_at(pts, ts))))
    return fill
