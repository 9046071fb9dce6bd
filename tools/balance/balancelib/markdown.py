"""docs/balance.md: writing it, and reading back the figures of the committed one so that the new
report can mark what moved."""
import re

from .figures import calendar_time, metres, play_time
from .goals import CALENDAR_BUDGET_DAYS, PLAYERS

# What a moved figure gets after it; an old value holds no mark of its own, so the first one
# ends the new value.
WAS = " (was "

HEADER = """# Balance, as the simulator's bot plays it

`quarrow-sim`'s bot plays the shipped game from the title to the final scene as three kinds of
player (`--player`, see docs/simulator.md). This file is written by `tools/balance/report`
(after a build: it runs `build/default/apps/quarrow-sim/quarrow-sim`); a figure that differs from
the report committed before (or at the commit named by `--since`) is followed by its old value,
"(was ...)". CTest plays each player
once (`sim_balance_steady`, `sim_balance_casual`, `sim_balance_idle`, which run
`tools/balance/report --check PLAYER`) and fails when one of its goals is missed.

Play time is the time the game was on the screen; calendar time runs on through the breaks,
with the bomb's cooldown. News is a gift, any dialog the game opens, or a milestone (a tool
level, the bomb, an earth stage); the ground kinds that come with no dialog are not counted, so
a stretch without news is at most as long as shown. The share of the bombs fired compares the
bombs fired with those the cooldown would have allowed while a revealed bomb lay ready.
The calendar budget is %d days.
""" % CALENDAR_BUDGET_DAYS


def row(cells):
    return "| " + " | ".join(cells) + " |"


def table(section, head, rows, previous):
    """A Markdown table; each cell that differs from the committed report gets its old value."""
    lines = [row(head), row(["---"] * len(head))]
    for cells in rows:
        old = previous.get((section, head[0], cells[0]))
        marked = list(cells)
        if old is not None:
            for i in range(1, len(cells)):
                if i < len(old) and old[i] != cells[i]:
                    marked[i] = "%s (was %s)" % (cells[i], old[i])
        lines.append(row(marked))
    return "\n".join(lines)


def render(results, previous, since):
    parts = [HEADER, "The old values here are those of the report at `%s`.\n" % since]
    for player, result in results.items():
        figures = result["figures"]
        section = player
        parts.append("## The %s player\n\nThe %s player %s.\n" % (player, player, PLAYERS[player]["about"]))
        milestones = [[m["name"], play_time(m["t"]), calendar_time(m.get("calendar", 0.0)), metres(m["depth"])]
                      for m in figures["milestones"]]
        parts.append(table(section, ["milestone", "play time", "calendar", "depth"], milestones, previous))
        parts.append("")
        parts.append(table(section, ["figure", "value"], [list(r) for r in figures["table"]], previous))
        parts.append("")
        goals = [[g["goal"], g["result"], "met" if g["met"] else "**missed**"] for g in result["goals"]]
        parts.append(table(section, ["goal", "result", "met"], goals, previous))
        parts.append("")
        parts.append("The run took %.0f s of wall time on the machine that wrote this report.\n"
                     % result["seconds"])
    return "\n".join(parts)


def previous_figures(text):
    """{(player, first column heading, row name): cells} of the tables of a report."""
    found = {}
    section = None
    head = None
    for line in text.splitlines():
        heading = re.match(r"## The (\w+) player", line)
        if heading:
            section, head = heading.group(1), None
            continue
        if not line.startswith("|") or section is None:
            head = None if not line.startswith("|") else head
            continue
        cells = [c.strip().split(WAS)[0] for c in line.strip().strip("|").split("|")]
        if head is None:
            head = cells[0]
        elif not set(cells[0]) <= set("- "):
            found[(section, head, cells[0])] = cells
    return found
