"""overStepAI.json: the competitor's personalities, each a list of weighted pace profiles."""
from .jsonfile import json_bytes


def _profile(weight, speed_down, speed_up, time_down, time_up, rate_down, rate_up):
    return {"weight": weight, "speedUp": speed_up, "speedDown": speed_down, "timeUp": time_up, "timeDown": time_down,
            "rateUp": rate_up, "rateDown": rate_down}


PERSONALITIES = {
    "rookie":   [_profile(3, 4, 10, 8, 20, 0.8, 1.6), _profile(1, 0, 3, 4, 10, 1.5, 3.0)],
    "steady":   [_profile(4, 8, 14, 10, 25, 0.6, 1.2), _profile(1, 2, 6, 5, 12, 1.0, 2.0)],
    "sprinter": [_profile(2, 20, 40, 4, 8, 0.4, 0.8), _profile(3, 0, 4, 8, 16, 1.2, 2.5)],
    "dreamer":  [_profile(2, 0, 2, 10, 20, 2.0, 4.0), _profile(2, 10, 25, 5, 10, 0.5, 1.0)],
    "mole":     [_profile(5, 12, 20, 15, 30, 0.5, 1.0), _profile(1, 30, 60, 3, 6, 0.3, 0.6),
                 _profile(1, 0, 2, 5, 10, 2.0, 3.0)],
}


def over_step_ai_json():
    return json_bytes({"npcs": PERSONALITIES})
