"""Every text key the game reads, in all its languages (i18n.json), and the diary pages."""

# Column order of every entry in the text tables.
LANGUAGES = ["zh", "en", "fr", "de", "es", "ru", "ko", "ja", "pt", "tc", "vi", "th", "id", "ms"]
