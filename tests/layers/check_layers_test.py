#!/usr/bin/env python3
"""The include-direction check finds what it is there to find."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"


def run_on(files):
    with tempfile.TemporaryDirectory() as d:
        root = Path(d)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        r = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return r.returncode, r.stdout


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("downward and within a folder",
             {"app/a.cpp": '#include "scan/b.h"\n#include "app/a.h"\n',
              "scan/b.h": '#include "common/c.h"\n#include <vector>\n',
              "common/c.h": '#include "platform/d.h"\n'}, 0, ""),
            ("upward include", {"scan/b.cpp": '#include "app/frmExplorer.h"\n'}, 1, "higher layer"),
            ("shared services reach a subsystem",
             {"common/c.cpp": '#include "search/mSearch.h"\n'}, 1, "higher layer"),
            ("across without a cycle",
             {"search/a.cpp": '#include "results/R.h"\n', "results/R.h": "\n"}, 0, ""),
            ("across into a cycle",
             {"search/a.cpp": '#include "scan/b.h"\n', "scan/b.cpp": '#include "export/c.h"\n',
              "export/c.cpp": '#include "search/a.h"\n'}, 1, "include cycle"),
            ("Qt in an engine", {"search/mSearch.cpp": "#include <QString>\n"}, 1, "free of Qt"),
            ("Qt in a tab", {"search/SearchTab.cpp": "#include <QString>\n"}, 0, ""),
            ("a folder without a layer", {"newthing/x.cpp": "\n"}, 1, "has no layer"),
        ]
        for name, files, code, words in cases:
            with self.subTest(name):
                rc, out = run_on(files)
                self.assertEqual(rc, code, out)
                self.assertIn(words, out)

    def test_this_source_tree(self):
        r = subprocess.run([sys.executable, str(CHECK)], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main()
