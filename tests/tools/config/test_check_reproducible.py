"""tools/config/check-reproducible against a folder generated once and then spoilt in the ways a hand
edit or a stale checkout spoils assets/configs.

run: python3 -m unittest discover -s tests/tools/config
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TOOLS = os.path.join(ROOT, "tools", "config")


def run(script, *args, cwd=None):
    return subprocess.run([sys.executable, os.path.join(TOOLS, script), *args], cwd=cwd, capture_output=True, text=True)


def change_one_byte(folder):
    path = os.path.join(folder, "map.json")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[data.index(b'"digLine": 0.5') + len(b'"digLine": 0.')] = ord("6")
    with open(path, "wb") as f:
        f.write(data)


def drop_final_newline(folder):
    path = os.path.join(folder, "prop.json")
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data.rstrip(b"\n"))


def remove_texts(folder):
    os.remove(os.path.join(folder, "i18n.json"))


def add_stranger(folder):
    with open(os.path.join(folder, "leftover.json"), "w") as f:
        f.write("{}\n")


def untouched(folder):
    pass


class CheckReproducibleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.generated = tempfile.mkdtemp(prefix="quarrow-config-test-")
        # From another working folder: the generator must find its sources from its own location.
        result = run("generate", cls.generated, cwd=tempfile.gettempdir())
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.generated)

    def test_spoilt_folders(self):
        cases = [
            # (what is done to the folder, extra arguments, expected exit status, text the report must contain)
            (untouched, [], 0, "regenerated identically"),
            (change_one_byte, [], 1, "map.json differs from a fresh generation, line"),
            (drop_final_newline, [], 1, "prop.json differs"),
            (remove_texts, [], 1, "i18n.json is missing"),
            (add_stranger, [], 0, "note: "),
            (add_stranger, ["--strict"], 1, "leftover.json is not made by tools/config/generate"),
        ]
        for spoil, args, status, text in cases:
            with self.subTest(spoil=spoil.__name__, args=args), tempfile.TemporaryDirectory() as tmp:
                folder = os.path.join(tmp, "configs")
                shutil.copytree(self.generated, folder)
                spoil(folder)
                result = run("check-reproducible", *args, folder)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(text, result.stdout + result.stderr)

    def test_generating_twice_changes_nothing(self):
        result = run("generate", self.generated)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("0 changed", result.stdout)


if __name__ == "__main__":
    unittest.main()
