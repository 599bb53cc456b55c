"""Editors index the code with clangd (see .clangd): it finds the MinGW and
libstdc++ headers and parses the sources of every layer without an error.

    check_clangd.py

Reads the x86_64 build's compile_commands.json, as .clangd says; scripts/build
makes it. One file per layer, and a GoogleTest test and a test tool.
"""

import subprocess
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
SOURCES = (
    "core/text.cpp",
    "platform/win/gbk.cpp",
    "platform/forms/reentry.cpp",
    "ui/drag_to_pick.cpp",
    "app/main.cpp",
    "tests/platform/forms/forms_test.cpp",
    "tests/tools/probe.cpp",
)


class ClangdTest(unittest.TestCase):
    def test_clangd_parses_each_layer_without_an_error(self):
        for source in SOURCES:
            with self.subTest(source=source):
                # --check-lines=1: parse the whole file, try the editor's
                # features on one line only (all lines take minutes).
                run = subprocess.run(["clangd", f"--check={source}", "--check-lines=1"], cwd=REPO_ROOT,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
                log = run.stdout.decode("utf-8", "replace")
                errors = [line for line in log.splitlines() if line.startswith("E[")]
                self.assertEqual(errors, [])
                self.assertIn("All checks completed, 0 errors", log)
                self.assertEqual(run.returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
