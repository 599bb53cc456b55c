"""The project's commands as a careful user meets them: each answers --help
with its usage, and turns away an unknown argument or a bad setting at once
with a one-line error, before it installs, builds or starts anything.
scripts/run says when its display has no X server, and when Tintora already
runs in its prefix."""

import os
import signal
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
ADDR_NO_RANDOMIZE = 0x0040000
# Each is turned away long before it could do any work.
QUICK = 20


def run(command, *args, env=None, timeout=QUICK):
    return subprocess.run([str(SCRIPTS / command), *args], cwd=REPO_ROOT, env={**os.environ, **(env or {})},
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=timeout)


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
        # bash's own command line names Tintora too: the exec is done once
        # the program's name is the first word.
        while not Path(f"/proc/{process.pid}/cmdline").read_bytes().split(b"\0")[0].endswith(b"Tintora.exe"):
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

    def test_wine_run_starts_its_loader_at_fixed_addresses(self):
        # Debian 12's 64-bit Wine cannot start where a randomised break lands
        # on its shared user data page; any loader shows what it was given.
        done = run("wine-run", "/bin/cat", "/proc/self/personality")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(int(done.stdout, 16) & ADDR_NO_RANDOMIZE, done.stdout)

    def test_setup_makes_the_test_root_only_when_asked(self):
        # Run after the test command's own setup: with everything else in
        # place, it only checks. The root it would make goes to a folder
        # that does not exist, which stays so.
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "test-root"
            done = run("setup", env={"TINTORA_TEST_ROOT": str(root)}, timeout=600)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertFalse(root.exists() or Path(f"{root}.partial").exists(), done.stdout)
            self.assertNotIn("Debian 13", done.stdout)

    def test_run_says_when_its_display_has_no_x_server(self):
        done = run("run", env={"DISPLAY": f":{free_display()}"})
        self.assert_one_line_error(done, code=1)
        self.assertIn("no X server", done.stderr)

    def test_run_says_when_tintora_already_runs_in_its_prefix(self):
        n = free_display()
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.terminate)  # a killed Xvfb would leave its socket and lock file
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


def test_root():
    done = subprocess.run(["bash", "-c", f"source {SCRIPTS}/lib/test-root.sh && echo $TEST_ROOT"],
                          stdout=subprocess.PIPE, text=True, check=True)
    return done.stdout.strip()


def mounts_under(path):
    with open("/proc/self/mountinfo", encoding="utf-8") as mounts:
        return [line for line in mounts if f" {path}/" in line or f" {path} " in line]


def processes_running(marker):
    found = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and marker in (entry / "cmdline").read_bytes():
                found.append(int(entry.name))
        except OSError:
            pass  # ended meanwhile
    return found


class TestRootTest(unittest.TestCase):
    """scripts/lib/in-root mounts nothing in the host's namespace, and
    nothing it started outlives it, whether its command ends, is
    interrupted or is killed."""

    def setUp(self):
        why = subprocess.run(["bash", "-c", f"source {SCRIPTS}/lib/test-root.sh && test_root_why_unusable"],
                             stdout=subprocess.PIPE, text=True).stdout.strip()
        if why:
            self.skipTest(why)

    def start_in_root(self, marker):
        process = subprocess.Popen([str(SCRIPTS / "lib" / "in-root"), "/bin/sh", "-c",
                                    f"echo inside; test -d /proc/1 && exec sleep {marker}"],
                                   stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        self.assertEqual(process.stdout.readline(), "inside\n")
        deadline = time.monotonic() + QUICK
        while not processes_running(f"sleep\0{marker}".encode()):
            self.assertLess(time.monotonic(), deadline, "the command in the root to start")
            time.sleep(0.02)
        return process

    def test_nothing_is_mounted_or_left_running_however_the_command_ends(self):
        root = test_root()
        self.assertTrue(Path(root).is_dir(), f"no test root at {root}: run scripts/setup")
        done = subprocess.run([str(SCRIPTS / "lib" / "in-root"), "/bin/sh", "-c", "test -d /proc/1 && exit 7"],
                              timeout=QUICK)
        self.assertEqual(done.returncode, 7)
        self.assertEqual(mounts_under(root), [])
        for how, end in (("interrupted", lambda p: os.killpg(p.pid, signal.SIGINT)),
                         ("killed", lambda p: p.kill())):
            with self.subTest(how=how):
                marker = f"{31415 + len(how)}"
                process = self.start_in_root(marker)
                self.assertEqual(mounts_under(root), [], "a mount in the host's namespace")
                end(process)
                process.wait(timeout=QUICK)
                deadline = time.monotonic() + QUICK
                while processes_running(f"sleep\0{marker}".encode()):
                    self.assertLess(time.monotonic(), deadline, "the command in the root to end")
                    time.sleep(0.02)
                self.assertEqual(mounts_under(root), [])

    def test_a_user_without_sudo_is_told_why_and_nothing_runs_in_the_root(self):
        if os.getuid() != 0:
            self.skipTest("only root can become a user without sudo")
        nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--reset-env"]
        done = subprocess.run([*nobody, str(SCRIPTS / "lib" / "in-root"), "/bin/sh", "-c", "exit 7"],
                              capture_output=True, text=True, timeout=QUICK)
        self.assertEqual(done.returncode, 1)
        self.assertIn("no sudo that runs without a password", done.stderr)

    def test_a_killed_x_server_leaves_nothing_and_its_number_is_taken_again(self):
        root = test_root()
        displays = []
        for run_number in range(2):
            with subprocess.Popen(
                    [str(SCRIPTS / "lib" / "in-root"), "/usr/bin/python3",
                     str(REPO_ROOT / "tests" / "fidelity" / "hold_x_server.py")],
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                    start_new_session=True) as process:
                try:
                    display = process.stdout.readline().strip()
                    server = f"Xorg\0{display}\0".encode()
                    self.assertTrue(processes_running(server), f"no X server on {display!r}")
                finally:
                    process.kill()  # as a timeout ends a run
            displays.append(display)
            deadline = time.monotonic() + QUICK
            while processes_running(server):
                self.assertLess(time.monotonic(), deadline, "the X server to end with the run")
                time.sleep(0.02)
            self.assertFalse(Path(f"/tmp/.X11-unix/X{display[1:]}").exists(), "its socket left on the host")
            self.assertEqual(mounts_under(root), [])
        self.assertEqual(displays[1], displays[0])


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv[:1])
