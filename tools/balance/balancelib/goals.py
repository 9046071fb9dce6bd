"""The players the report plays and the goals each must meet."""
from .figures import DAY, calendar_time, play_time

PLAYERS = {
    "steady": dict(max_play=12000, about="taps 6 times a second without a break and fires every bomb at once"),
    "casual": dict(max_play=24 * 3600, about="taps 2 to 4 times a second with pauses, three sittings of 3 to "
                                             "10 minutes a day, waves one dialog in seven away with the "
                                             "back key and fires a ready bomb a few seconds late"),
    "idle": dict(max_play=3600, about="opens the game four times a day for about a minute (an hour of play, "
                                      "some two weeks)"),
}

CALENDAR_BUDGET_DAYS = 14


def goal(text, met, result):
    return dict(goal=text, met=bool(met), result=result)


def at(milestone):
    return play_time(milestone["t"]) if milestone else "never"


def steady_goals(f):
    end = f["end"]
    return [
        goal("first gift within 30 s", f["first_gift"] and f["first_gift"]["t"] <= 30, at(f["first_gift"])),
        goal("first tool upgrade within 3 minutes", f["first_upgrade"] and f["first_upgrade"]["t"] <= 180,
             at(f["first_upgrade"])),
        goal("the bomb within 10 minutes", f["bomb"] and f["bomb"]["t"] <= 600, at(f["bomb"])),
        goal("the end in 1.5 to 3 hours of play", end and 90 * 60 <= end["t"] <= 180 * 60, at(end)),
        goal("never 4 minutes without news", f["longest_quiet"] < 240, play_time(f["longest_quiet"])),
    ]


def calendar_at(milestone):
    return calendar_time(milestone["calendar"]) if milestone and "calendar" in milestone else "never"


def casual_goals(f):
    sessions = f["sessions"]
    first_end = sessions[0]["t"] + sessions[0]["seconds"] if sessions else 0
    upgrade = f["first_upgrade"]
    end = f["end"]
    return [
        goal("a gift in every sitting of 3 minutes or more", f["long_sessions_without_gift"] == 0,
             "%d of %d without" % (f["long_sessions_without_gift"], f["long_sessions"])),
        goal("the first upgrade in the first sitting", upgrade and upgrade["t"] <= first_end,
             "%s (the first sitting ends at %s)" % (at(upgrade), play_time(first_end))),
        goal("the bomb within the first day", f["bomb"] and f["bomb"].get("calendar", DAY) < DAY,
             calendar_at(f["bomb"])),
        goal("the end within %d days" % CALENDAR_BUDGET_DAYS,
             end and end.get("calendar", 1e18) <= CALENDAR_BUDGET_DAYS * DAY, calendar_at(end)),
        goal("never a whole sitting without news", f["sessions_without_news"] == 0,
             "%d of %d without" % (f["sessions_without_news"], f["judged_sessions"])),
    ]


def idle_goals(f):
    # Nobody finishes by opening the game for a minute; what matters is that such a player is
    # rewarded on the first day and the game keeps going.
    return [
        goal("a gift on the first day", f["first_gift"] and f["first_gift"].get("calendar", DAY) < DAY,
             calendar_at(f["first_gift"])),
        goal("the game never stalls", f["reason"] != "stuck", str(f["reason"])),
    ]


GOALS = {"steady": steady_goals, "casual": casual_goals, "idle": idle_goals}


def goals_of(player, figures):
    return GOALS[player](figures)
