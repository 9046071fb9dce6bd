"""i18n.json: every text key the game reads, each with its text in every language."""
from .jsonfile import json_bytes
from .texts import LANGUAGES, diary, items, sayings, screens


def i18n_json():
    out = {}
    for table in (screens.TEXTS, items.TEXTS, sayings.TEXTS, diary.TEXTS):
        for key, texts in table.items():
            if len(texts) != len(LANGUAGES):
                raise ValueError("text %r has %d languages, not %d" % (key, len(texts), len(LANGUAGES)))
            if key in out:
                raise ValueError("text %r is defined twice" % key)
            out[key] = dict(zip(LANGUAGES, texts))
    return json_bytes(out)
