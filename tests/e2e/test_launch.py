"""Programs started in the desktop through the launch helper report their
process id and their exit code, which explorer itself does not pass on."""

import contextlib
from pathlib import Path
from unittest import mock

import harness
from harness import DesktopTestCase, HarnessError, WaitTimeout, read_json, to_windows_path, wait_until


class LaunchTest(DesktopTestCase):
    def test_exit_codes_come_back_exactly(self):
        for code in (0, 7, 255, 0x7FFFFFFF):
            with self.subTest(code=code):
                self.assertEqual(self.desktop.run(self.desktop.tool("exit_with"), code), code)

    def test_a_running_program_is_seen_running_then_exited(self):
        program = self.desktop.launch(self.desktop.tool("exit_with"), 3, 1500)
        program.wait_started()
        self.assertTrue(program.is_running())
        self.assertEqual(program.wait_exit(), 3)
        self.assertFalse(program.is_running())

    def test_the_reported_pid_owns_the_program_s_window(self):
        ready = self.desktop.work_path("form.json")
        program = self.desktop.launch(self.desktop.tool("sample_form"), to_windows_path(ready))
        form = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "sample_form")
        self.assertEqual(form["pid"], program.pid)
        self.assertEqual([w["hwnd"] for w in program.windows(title="样本窗口")], [form["hwnd"]])
        self.assertEqual(program.kill(exit_code=42), 42)
        self.desktop.wait_no_window(title="样本窗口")

    def test_arguments_reach_the_program_unchanged(self):
        # color_patch refuses a colour that is not six hex digits (exit code
        # 2) and needs each argument whole: a path with a space stays one.
        ready = self.desktop.work_path("with space.json")
        program = self.desktop.launch(self.desktop.tool("color_patch"), to_windows_path(ready),
                                      10, 10, 5, 5, "12345")
        self.assertEqual(program.wait_exit(), 2)
        program = self.desktop.launch(self.desktop.tool("color_patch"), to_windows_path(ready),
                                      10, 10, 5, 5, "123456")
        patches = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "the patch")
        self.assertEqual(patches["patches"][0]["width"], 5)
        program.kill()

    def test_wine_and_its_programs_run_at_fixed_addresses(self):
        # A 64-bit Wine process whose randomised break covers Wine's shared
        # user data page dies before it runs: none of them is randomised.
        program = self.desktop.launch(self.desktop.tool("exit_with"), 0, 60000)
        program.wait_started()
        for name in ("wineserver64", "services.exe", "explorer.exe", "exit_with.exe"):
            with self.subTest(process=name):
                pids = harness.prefix_processes(self.desktop.prefix, name)
                self.assertTrue(pids, f"no {name} in the prefix")
                for pid in pids:
                    flags = int(Path(f"/proc/{pid}/personality").read_text(), 16)
                    self.assertTrue(flags & harness.ADDR_NO_RANDOMIZE, f"{name}: personality {flags:#x}")
        program.kill()

    def test_a_missing_program_is_reported(self):
        program = self.desktop.launch(self.desktop.work_path("no-such-program.exe"))
        with self.assertRaisesRegex(HarnessError, "could not be started"):
            program.wait_started()

    @contextlib.contextmanager
    def launcher_missing_the_first(self, count):
        """The first `count` starts of the launcher fail in explorer as a missing
        launcher does: explorer ends at once and says nothing. Yields the list
        of starts."""
        d = self.desktop
        start = d.start_in_desktop
        starts = []

        def failing_start(exe, *rest, **options):
            starts.append(exe)
            return start(d.work_path("no-launcher.exe") if len(starts) <= count else exe, *rest, **options)

        with mock.patch.object(d, "start_in_desktop", failing_start), \
                mock.patch.object(harness, "LAUNCHER_GRACE", 0.5):
            yield starts

    def test_a_launcher_that_explorer_did_not_start_is_started_once_more(self):
        with self.launcher_missing_the_first(1) as starts:
            program = self.desktop.launch(self.desktop.tool("exit_with"), 5)
            self.assertEqual(program.wait_exit(), 5)
        self.assertEqual(len(starts), 2)

    def test_a_launcher_that_never_starts_is_reported_with_explorer_s_state(self):
        with self.launcher_missing_the_first(harness.LAUNCH_ATTEMPTS) as starts:
            program = self.desktop.launch(self.desktop.tool("exit_with"), 0)
            with self.assertRaisesRegex(WaitTimeout, rf"{harness.LAUNCH_ATTEMPTS} attempt\(s\); explorer ended "
                                                    r"with 0; launcher silent"):
                program.wait_started(timeout=5)
        self.assertEqual(len(starts), harness.LAUNCH_ATTEMPTS)


if __name__ == "__main__":
    harness.main()
