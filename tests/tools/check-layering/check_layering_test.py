#!/usr/bin/env python3
"""check-layering.py on small trees: the shell sits on top of the screens."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "check-layering", "check-layering.py")

# (name, {path: included file}, the problem expected, or None for a clean tree)
CASES = [
    ("ScreenIncludesShell", {"screens/root/Root.cpp": "screens/shell/Ads.h"}, "sits on top of screens"),
    ("CommonIncludesShell", {"screens/common/Keys.h": "screens/shell/Main.h"}, "sits on top of screens"),
    ("ShellIncludesScreen", {"screens/shell/Main.cpp": "screens/root/Root.h"}, None),
    ("ShellIncludesShell", {"screens/shell/Main.cpp": "screens/shell/Ads.h"}, None),
    ("ScreenIncludesCommon", {"screens/web/Web.cpp": "screens/common/Ads.h"}, None),
    ("TestIncludesShell", {"tests/screens/root/RootTest.cpp": "screens/shell/Main.h"}, None),
]


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        for path, included in files.items():
            for name in (path, included):
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                source.write(f'#include "{included}"\n')
            open(os.path.join(root, included), "a", encoding="utf-8").close()
        return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


class ShellOnTop(unittest.TestCase):
    def test_cases(self):
        for name, files, problem in CASES:
            with self.subTest(name):
                result = run_checker(files)
                if problem is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(problem, result.stdout)


if __name__ == "__main__":
    unittest.main()
