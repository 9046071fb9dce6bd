"""Every text key the game reads (the diary pages included), in all its languages (i18n.json)."""

# Column order of every entry in the text tables.
LANGUAGES = ["zh", "en", "fr", "de", "es", "ru", "ko", "ja", "pt", "tc", "vi", "th", "id", "ms"]
