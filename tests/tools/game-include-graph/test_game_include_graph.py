"""The folder-graph check of scripts/game-include-graph on small trees of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts", "game-include-graph")


def run_on(files):
    """Writes `files` (path under game/ -> text) into a fresh root; returns (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, "game", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, "--pairs"], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class GameIncludeGraphTest(unittest.TestCase):
    def test_layers_that_include_downwards_pass_and_print_their_order(self):
        code, out = run_on({
            "base/Bus.h": "#pragma once\n",
            "data/Store.cpp": '#include "game/data/Store.h"\n#include "game/base/Bus.h"\n',
            "app/App.cpp": '#include "game/data/Store.h"\n  #  include "game/base/Bus.h"\n',
        })
        self.assertEqual(code, 0, out)
        self.assertIn("app -> base (1)", out)
        self.assertIn("app -> data (1)", out)
        self.assertIn("0 pairs include each other", out)
        self.assertIn("order, bottom first: base <- data <- app", out)

    def test_cycles_fail_whether_two_folders_or_longer(self):
        cases = {
            "pair": {
                "a/A.cpp": '#include "game/b/B.h"\n',
                "b/B.cpp": '#include "game/a/A.h"\n',
            },
            "ring of three through a header and an inline file": {
                "a/A.h": '#include "game/b/B.h"\n',
                "b/B.inl": '#include "game/c/C.h"\n',
                "c/C.cpp": '#include "game/a/A.h"\n',
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, out = run_on(files)
                self.assertEqual(code, 1, out)
                self.assertIn("cycle: ", out)

    def test_includes_within_a_folder_and_of_other_layers_are_not_edges(self):
        code, out = run_on({
            "a/A.cpp": '#include "game/a/A.h"\n#include "engine/core/Log.h"\n#include <vector>\n'
                       '// See #include "game/b/B.h" for the other half.\n',
            "b/B.cpp": "\n",
        })
        self.assertEqual(code, 0, out)
        self.assertIn("0 edges between 2 game folders", out)


if __name__ == "__main__":
    unittest.main()
