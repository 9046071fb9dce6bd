"""i18n.json: every text key the game reads, each with its text in every language."""
from .jsonfile import json_bytes
from .texts import LANGUAGES, diary, items, sayings, screens


# Screen texts shown as they are (in the earth card and the share text): no green words there.
_SHOWN_AS_THEY_ARE = {"nowdis"}


def _without_brackets(texts):
    """The gift dialogs, tips, the earth card and the share text show their texts as they are (only
    the bomb and help screens paint bracketed words green), so those texts keep their emphasis
    words but not the marks."""
    return [t.replace("[", "").replace("]", "") for t in texts]


def i18n_json():
    out = {}
    screen_texts = {k: (_without_brackets(v) if k in _SHOWN_AS_THEY_ARE else v) for k, v in screens.TEXTS.items()}
    item_texts = {k: _without_brackets(v) for k, v in items.TEXTS.items()}
    tables = (screen_texts, item_texts, sayings.TEXTS, diary.TEXTS)
    for table in tables:
        for key, texts in table.items():
            if len(texts) != len(LANGUAGES):
                raise ValueError("text %r has %d languages, not %d" % (key, len(texts), len(LANGUAGES)))
            if key in out:
                raise ValueError("text %r is defined twice" % key)
            out[key] = dict(zip(LANGUAGES, texts))
    return json_bytes(out)
