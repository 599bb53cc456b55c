"""The GitHub Actions workflow that builds and unit-tests Tintora on real
Windows is valid as GitHub reads it: action-validator checks it against the
workflow schema, and turns away a copy with a key GitHub does not know.

    check_workflow.py <action-validator>
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
WORKFLOWS = sorted((REPO_ROOT / ".github" / "workflows").glob("*.yml"))
LINTER = None


def lint(path):
    return subprocess.run([str(LINTER), str(path)], capture_output=True, text=True, timeout=60)


class WorkflowTest(unittest.TestCase):
    def test_every_workflow_passes_the_linter(self):
        self.assertTrue(WORKFLOWS, "no workflow under .github/workflows")
        for workflow in WORKFLOWS:
            with self.subTest(workflow=workflow.name):
                result = lint(workflow)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_linter_turns_away_a_step_with_an_unknown_key(self):
        text = WORKFLOWS[0].read_text(encoding="utf-8")
        broken = text.replace("        run: cmake --build build\n",
                              "        run: cmake --build build\n        shel: bash\n", 1)
        self.assertNotEqual(broken, text)
        with tempfile.TemporaryDirectory() as temp:
            path = Path(temp) / WORKFLOWS[0].name
            path.write_text(broken, encoding="utf-8")
            result = lint(path)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("shel", result.stdout + result.stderr)


if __name__ == "__main__":
    LINTER = Path(sys.argv.pop(1))
    if not LINTER.is_file():
        sys.exit(f"check_workflow: no {LINTER}: scripts/setup installs it")
    unittest.main(verbosity=2)
