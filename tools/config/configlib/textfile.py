"""i18n.json: every text key the game reads, each with its text in every language."""
from .jsonfile import json_bytes
from .texts import LANGUAGES, diary, items, sayings, screens


def _without_brackets(texts):
    """The gift dialogs and tips show their texts as they are (only the bomb and help screens
    paint bracketed words green), so the item texts keep their emphasis words but not the marks."""
    return [t.replace("[", "").replace("]", "") for t in texts]


def i18n_json():
    out = {}
    tables = (screens.TEXTS, {k: _without_brackets(v) for k, v in items.TEXTS.items()}, sayings.TEXTS, diary.TEXTS)
    for table in tables:
        for key, texts in table.items():
            if len(texts) != len(LANGUAGES):
                raise ValueError("text %r has %d languages, not %d" % (key, len(texts), len(LANGUAGES)))
            if key in out:
                raise ValueError("text %r is defined twice" % key)
            out[key] = dict(zip(LANGUAGES, texts))
    return json_bytes(out)
