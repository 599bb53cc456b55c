"""Every C++ source file git knows is formatted as .clang-format says:
clang-format --dry-run -Werror over all of them, the way an editor's
format-on-save would leave them."""

import subprocess
import sys
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]


class FormatTest(unittest.TestCase):
    def test_every_source_is_clang_formatted(self):
        files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=REPO_ROOT, check=True,
                               stdout=subprocess.PIPE, text=True).stdout.split()
        self.assertTrue(files)
        done = subprocess.run(["clang-format", "--dry-run", "-Werror", *files], cwd=REPO_ROOT,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(done.returncode, 0, done.stdout[-5000:])


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv[:1])
