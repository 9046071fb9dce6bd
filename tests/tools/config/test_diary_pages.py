"""The diary pages in the generated map and texts: each "file" gift carries its own name as the text key
of its page, the pages come in order on the way down, and every language has a page about as long as
the English one, since the diary dialog has one fixed text box.

run: python3 -m unittest discover -s tests/tools/config
"""
import json
import os
import unicodedata
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
CONFIGS = os.path.join(ROOT, "assets", "configs")
LANGUAGES = ["zh", "en", "fr", "de", "es", "ru", "ko", "ja", "pt", "tc", "vi", "th", "id", "ms"]
# Widths against the English page (a wide character counts twice, a combining mark not at all).
SHORTEST, LONGEST = 0.6, 1.45


def width(text):
    return sum(0 if unicodedata.combining(c) or unicodedata.category(c) == "Mn"
               else 2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


class DiaryPagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(CONFIGS, "map.json"), encoding="utf-8") as f:
            cls.map = json.load(f)
        with open(os.path.join(CONFIGS, "i18n.json"), encoding="utf-8") as f:
            cls.texts = json.load(f)
        files = set(cls.map["mainType"]["file"])
        cls.pages = [line.split("|") for line in cls.map["minItems"] if line.split("|")[2] in files]

    def test_each_page_is_its_own_text_key_in_order_down(self):
        self.assertEqual(len(self.pages), 12)
        names = [p[2] for p in sorted(self.pages, key=lambda p: int(p[0]))]
        self.assertEqual(names, ["diary_%02d" % n for n in range(1, 13)])
        for fields in self.pages:
            self.assertEqual(fields[9], fields[2], "the parameter is the page's key")

    def test_every_language_has_a_page_about_as_long_as_the_english(self):
        for fields in self.pages:
            page = self.texts.get(fields[9])
            self.assertIsNotNone(page, fields[9])
            self.assertEqual(sorted(page), sorted(LANGUAGES), fields[9])
            english = width(page["en"])
            for language, text in page.items():
                ratio = width(text) / english
                self.assertTrue(SHORTEST <= ratio <= LONGEST,
                                "%s %s is %.2f times as wide as the English" % (fields[9], language, ratio))
            self.assertNotEqual(page["zh"], page["tc"], "%s: traditional Chinese is its own text" % fields[9])


if __name__ == "__main__":
    unittest.main()
