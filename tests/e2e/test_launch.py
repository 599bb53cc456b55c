"""Programs started in the desktop through the launch helper report their
process id and their exit code, which explorer itself does not pass on."""

import harness
from harness import DesktopTestCase, HarnessError, read_json, to_windows_path, wait_until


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

    def test_a_missing_program_is_reported(self):
        program = self.desktop.launch(self.desktop.work_path("no-such-program.exe"))
        with self.assertRaisesRegex(HarnessError, "could not be started"):
            program.wait_started()


if __name__ == "__main__":
    harness.main()
