"""The figures of one game from the bot's summary line, as numbers for the goals and as text for
the report."""

DAY = 24 * 3600.0


def play_time(seconds):
    if seconds < 120:
        return "%.0f s" % seconds
    return "%.1f min" % (seconds / 60)


def calendar_time(seconds):
    """Which day of the player's calendar (the first is day 1) and the hours since the start."""
    return "day %d (%.1f h)" % (int(seconds // DAY) + 1, seconds / 3600)


def metres(depth):
    return "{:,} m".format(int(round(depth))).replace(",", "\u202f")


def first(milestones, predicate):
    return next((m for m in milestones if predicate(m["name"])), None)


def figures_of(summary):
    milestones = summary.get("milestones", [])
    sessions = summary.get("sessions", [])
    gift = first(milestones, lambda n: n == "first gift")
    upgrade = first(milestones, lambda n: n.startswith("tool "))
    bomb = first(milestones, lambda n: n == "bomb reveal")
    end = first(milestones, lambda n: n == "end")
    fired = summary.get("bombs", 0)
    missed = summary.get("bombsMissed", 0.0)
    possible = fired + missed
    share = fired / possible if possible > 0 else None
    # A sitting cut short by the end of the game says nothing about the pacing.
    judged = sessions[:-1] if end is not None else sessions
    long_sessions = [s for s in judged if s["seconds"] >= 180]
    figures = dict(
        milestones=milestones,
        sessions=sessions,
        reason=summary.get("reason"),
        seconds=summary.get("seconds", 0.0),
        calendar=summary.get("calendarSeconds", 0.0),
        first_gift=gift,
        first_upgrade=upgrade,
        bomb=bomb,
        end=end,
        longest_quiet=summary.get("longestQuiet", 0.0),
        longest_quiet_from=summary.get("longestQuietFrom", 0.0),
        bomb_share=share,
        long_sessions_without_gift=sum(1 for s in long_sessions if s["gifts"] == 0),
        long_sessions=len(long_sessions),
        sessions_without_news=sum(1 for s in judged if s["news"] == 0),
        judged_sessions=len(judged),
    )
    table = [
        ("play time", play_time(figures["seconds"]) + (" (the end)" if end else " (" + str(figures["reason"]) + ")")),
        ("calendar time", "%.1f days" % (figures["calendar"] / DAY)),
        ("sittings", "%d" % len(sessions)),
        ("depth reached", metres(summary.get("depth", 0.0))),
        ("taps", "{:,}".format(summary.get("taps", 0)).replace(",", "\u202f")),
        ("gifts opened", "%d" % summary.get("gifts", 0)),
        ("bombs fired", "%d" % fired),
        ("share of the bombs fired", "%.0f %%" % (100 * share) if share is not None else "no bomb"),
        ("longest stretch without news", "%s (from %s)" % (play_time(figures["longest_quiet"]),
                                                            play_time(figures["longest_quiet_from"]))),
        ("sittings of 3 min or more without a gift", "%d of %d" % (figures["long_sessions_without_gift"],
                                                                   figures["long_sessions"])),
        ("sittings without news", "%d of %d" % (figures["sessions_without_news"], figures["judged_sessions"])),
    ]
    figures["table"] = table
    return figures
