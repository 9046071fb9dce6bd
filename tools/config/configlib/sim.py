"""A step model of the stroke rules at 6 taps a second (ground, rocks, water, tools with their life and
charging, buffs, bombs), used to place the gifts by time and to write the pacing table.

It is a model, not the game: it runs in steps of one tap, and its float arithmetic decides where the
gifts land, so any change to it moves items in map.json (tools/config/check-reproducible shows it).
"""
import bisect

from .design import BOMBS, BUFFS, TOOLS

DT = 1.0 / 6
SIX_HOURS = 6 * 3600
BOMB_FUSE_SECONDS = 3.4
BOMB_FALL_METRES_PER_SECOND = 150.0
ROCK_FALL_METRES_PER_SECOND = 80.0


class Tool:
    def __init__(self, tool_id, found):
        self.id = tool_id
        self.c = TOOLS[tool_id]
        self.life = self.c["lifeTop"]
        # Only a tool whose next level has been found charges towards it.
        self.next_on = bool(self.c["next"]) and self.c["next"] in found


class _Spans:
    """Items sorted by position that do not overlap: the one covering a position in O(log n)."""

    def __init__(self, items):
        self.items = sorted(items, key=lambda i: i["pos"])
        self.starts = [i["pos"] for i in self.items]
        for a, b in zip(self.items, self.items[1:]):
            if a["pos"] + a["len"] > b["pos"]:
                raise ValueError("%s at %s overlaps %s at %s" % (a["name"], a["pos"], b["name"], b["pos"]))

    def at(self, p):
        k = bisect.bisect_right(self.starts, p) - 1
        if k >= 0 and p < self.items[k]["pos"] + self.items[k]["len"]:
            return self.items[k]
        return None


def simulate(items, total, use_buffs=True, use_bombs=True, limit=SIX_HOURS):
    """Plays the map from the surface until `total` metres (or `limit` seconds). Returns the time, the
    log of (t, pos, kind, name) events ("prop", "buff", "file", "trigger", "ground", "tool", "bomb"),
    the tool changes, the number of bombs fired and the final position."""
    grounds = [i for i in items if i["type"] == "mapItem"]
    rocks = [i for i in items if i["name"] == "rock"]
    ground_spans = _Spans(grounds)
    rock_spans = _Spans(rocks)
    events = sorted([i for i in items if i["type"] in ("prop", "buff", "file", "trigger")], key=lambda i: i["pos"])
    found = set()
    stack = [Tool("lv1", found)]  # the shovel stays at the bottom; a worn-out tool falls back to it
    pos = 0.0
    t = 0.0
    rock_life = None
    current_rock = None
    queue = []
    buff = None
    buff_left = 0.0
    auto_acc = 0.0
    bomb_on = False
    bomb_ready_at = 0.0
    bomb_kind = 0
    bomb_uses = [0] * len(BOMBS)
    bombs_fired = 0
    log = []
    ev = 0
    kind = None
    tool_log = []
    bombed = set()  # ids of rocks blown away and water layers drained by a bomb

    def ground_at(p):
        return ground_spans.at(p) or grounds[-1]

    def rock_at(p):
        r = rock_spans.at(p)
        return r if r is not None and id(r) not in bombed else None

    while pos < total and t < limit:
        while ev < len(events) and events[ev]["pos"] <= pos:
            e = events[ev]
            ev += 1
            log.append((t, pos, e["type"], e["name"] if e["type"] != "trigger" else e["param"]))
            if e["type"] == "prop":
                found.add(e["name"])
                # Only the shovel hears of a new find at once; a later tool charges on from its next copy.
                stack[0].next_on = stack[0].c["next"] in found
            elif e["type"] == "buff" and use_buffs:
                queue.append(e["name"])
            elif e["type"] == "trigger" and e["param"] == "show bomb":
                bomb_on = True
                bomb_ready_at = t
        g = ground_at(pos)
        base = g["name"].split("#")[0]
        if base != kind:
            kind = base
            log.append((t, pos, "ground", base))
        if buff is None and queue:
            buff = queue.pop(0)
            buff_left = BUFFS[buff]["seconds"]
        b = BUFFS[buff] if buff else None
        mult = b["attack"] if b else 1
        tool = stack[-1]
        water = "water" in g["name"] and id(g) not in bombed
        strokes = 1.0
        if b and b["kind"] == "auto":
            # Automatic strokes replace the player's taps while they last.
            auto_acc += DT / b["interval"]
            strokes = int(auto_acc)
            auto_acc -= strokes
        if bomb_on and use_bombs and t >= bomb_ready_at and not water:
            depth, cool_time, uses = BOMBS[bomb_kind][1:]
            target = _bomb_landing(int(pos + depth), rocks, ground_at)
            for r in rocks:
                if pos <= r["pos"] < target:
                    bombed.add(id(r))
            for gg in grounds:
                if "water" in gg["name"] and pos <= gg["pos"] < target:
                    bombed.add(id(gg))
            t += BOMB_FUSE_SECONDS + (target - pos) / BOMB_FALL_METRES_PER_SECOND
            pos = float(target)
            rock_life = None
            bomb_uses[bomb_kind] += 1
            bombs_fired += 1
            bomb_ready_at = t + cool_time
            if uses and bomb_uses[bomb_kind] >= uses and bomb_kind + 1 < len(BOMBS):
                bomb_kind += 1
            log.append((t, pos, "bomb", BOMBS[bomb_kind][0]))
            continue
        for _ in range(int(strokes)):
            if water:
                if tool.next_on:
                    tool.life += tool.c["unitConsume"] * mult
                continue
            r = rock_at(pos)
            if r is not None:
                if current_rock is not r:
                    current_rock = r
                    rock_life = r["hard"] * r["len"]
                rock_life -= tool.c["attack"] * mult
                if rock_life <= 0:
                    t += r["len"] / ROCK_FALL_METRES_PER_SECOND
                    pos = float(int(pos + r["len"]))
                    current_rock = None
            else:
                pos += tool.c["attack"] * mult / g["hard"]
                current_rock = None
            if tool.next_on:
                tool.life += tool.c["unitConsume"]
        if water:
            pos += (100.0 / g["hard"]) * (DT / tool.c["swim"])
        # Above its top life a charging tool drains faster; at top + updateLife it becomes the next level.
        over = tool.next_on and tool.life > tool.c["lifeTop"]
        tool.life -= (tool.c["updateConsume"] if over else tool.c["timeConsume"]) * DT
        if not tool.next_on:
            tool.life = min(tool.life, tool.c["lifeTop"])
        if tool.next_on and tool.life >= tool.c["lifeTop"] + tool.c["updateLife"]:
            nxt = tool.c["next"]
            if stack[-1].id != "lv1":
                stack.pop()
            if stack[-1].id == "lv1":
                stack[-1].life = stack[-1].c["lifeTop"]
            stack.append(Tool(nxt, found))
            tool_log.append((t, pos, nxt))
            log.append((t, pos, "tool", nxt))
        elif tool.life <= 0 and tool.id != "lv1":
            stack.pop()
            tool_log.append((t, pos, "lv1 (worn out)"))
        if buff:
            buff_left -= DT
            if buff_left <= 0:
                buff = None
        t += DT
    return dict(time=t, log=log, tools=tool_log, bombs=bombs_fired, end=pos)


def _bomb_landing(target, rocks, ground_at):
    """A bomb never lands inside a rock or a water layer: it falls on to the first position below them."""
    moved = True
    while moved:
        moved = False
        for r in rocks:
            if r["pos"] <= target < r["pos"] + r["len"]:
                target = r["pos"] + r["len"]
                moved = True
        gg = ground_at(target)
        if "water" in gg["name"] and gg["pos"] <= target < gg["pos"] + gg["len"]:
            target = gg["pos"] + gg["len"]
            moved = True
    return target
