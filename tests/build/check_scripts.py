"""The project's commands as a careful user meets them: each answers --help
with its usage, and turns away an unknown argument or a bad setting at once
with a one-line error, before it installs, builds or starts anything.
scripts/run says when its display has no X server, and when Tintora already
runs in its prefix."""

import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
SCRIPTS = REPO_ROOT / "scripts"
COMMANDS = ["bench", "build", "clean", "docs-pictures", "make-resources", "package", "run", "setup", "soak",
            "test", "wine-run"]
# Each is turned away long before it could do any work.
QUICK = 20


def run(command, *args, env=None):
    return subprocess.run([str(SCRIPTS / command), *args], cwd=REPO_ROOT, env={**os.environ, **(env or {})},
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=QUICK)


def free_display():
    for n in range(170, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free display number")


class ScriptsTest(unittest.TestCase):
    def fake_tintora(self, prefix, **env):
        """A process that looks to Linux as Wine's Tintora.exe does, in that prefix."""
        process = subprocess.Popen(["bash", "-c", "exec -a 'C:\\Tintora\\Tintora.exe' sleep 60"],
                                   env={**os.environ, "WINEPREFIX": prefix, **env})
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        deadline = time.monotonic() + QUICK
        while b"Tintora" not in Path(f"/proc/{process.pid}/cmdline").read_bytes():
            self.assertLess(time.monotonic(), deadline, "the fake program to start")
            time.sleep(0.02)
        return process

    def assert_one_line_error(self, done, code=2):
        self.assertEqual(done.returncode, code, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertEqual(len(done.stderr.strip().splitlines()), 1, done.stderr)

    def test_every_command_answers_help_and_turns_away_an_unknown_argument(self):
        for command in COMMANDS:
            with self.subTest(command=command):
                done = run(command, "--help")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.startswith(f"usage: scripts/{command}"), done.stdout)
                self.assert_one_line_error(run(command, "--no-such-option", "x"))

    def test_bad_settings_are_turned_away_at_once(self):
        for command, setting, value in [("bench", "TINTORA_BENCH_RUNS", "abc"), ("bench", "TINTORA_BENCH_RUNS", "0"),
                                        ("soak", "TINTORA_SOAK_ROUNDS", "10"),
                                        ("build", "TINTORA_BUILD_TYPE", "Fast")]:
            with self.subTest(setting=setting, value=value):
                done = run(command, env={setting: value})
                self.assert_one_line_error(done)
                self.assertIn(setting, done.stderr)
        self.assert_one_line_error(run("wine-run"))

    def test_run_says_when_its_display_has_no_x_server(self):
        done = run("run", env={"DISPLAY": f":{free_display()}"})
        self.assert_one_line_error(done, code=1)
        self.assertIn("no X server", done.stderr)

    def test_run_says_when_tintora_already_runs_in_its_prefix(self):
        n = free_display()
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.kill)
        deadline = time.monotonic() + QUICK
        while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            self.assertLess(time.monotonic(), deadline, "Xvfb to start")
            time.sleep(0.05)
        with tempfile.TemporaryDirectory() as prefix:
            tintora = self.fake_tintora(prefix, DISPLAY=f":{n}")
            done = run("run", env={"TINTORA_WINEPREFIX": prefix, "DISPLAY": f":{n}"})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.strip(), f"run: Tintora is already running on display :{n} "
                         f"(process {tintora.pid}); end it with 退出 (exit) in its tray icon's menu")


    def test_the_bench_and_the_soak_follow_only_their_own_prefix(self):
        sys.path.insert(0, str(REPO_ROOT / "bench"))
        sys.path.insert(0, str(REPO_ROOT / "tests" / "e2e"))
        from run import MeasuredProgramGone, unix_pid
        with tempfile.TemporaryDirectory() as theirs, tempfile.TemporaryDirectory() as ours:
            other = self.fake_tintora(theirs)
            self.assertEqual(unix_pid("Tintora.exe", theirs), other.pid)
            with self.assertRaisesRegex(MeasuredProgramGone, "not running in the prefix"):
                unix_pid("Tintora.exe", ours)


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv[:1])
