"""xdotool moves the Windows pointer where the desktop coordinates say, and
clicks and drags reach the window under the pointer."""

import time

import harness
from harness import DesktopTestCase, read_json, to_windows_path, wait_until


class PointerTest(DesktopTestCase):
    def test_the_windows_pointer_goes_where_it_is_sent(self):
        for x, y in [(0, 0), (1023, 0), (0, 767), (1023, 767), (512, 384), (3, 700)]:
            with self.subTest(point=(x, y)):
                self.desktop.move(x, y)
                cursor = self.desktop.cursor()
                self.assertEqual((cursor["x"], cursor["y"]), (x, y))

    def test_the_pointer_shape_is_read_in_its_owner_process(self):
        if harness.build_dir().name == "i686":
            # Said in the log: the agent goes only into processes of its own
            # kind. The program's own pointer is read in its (32-bit) process
            # by the drag tests of this build.
            self.skipTest("the desktop's pointer belongs to explorer, a 64-bit process, "
                          "where a 32-bit probe cannot load its agent")
        self.desktop.move(700, 300)  # the bare desktop: explorer's arrow
        cursor = self.desktop.cursor(shape=True)
        self.assertTrue(cursor["shown"])
        shape = cursor["shape"]
        self.assertTrue(shape["readable"])
        self.assertEqual((shape["width"], shape["height"], shape["hotspot_x"], shape["hotspot_y"]),
                         (32, 32, 0, 0))
        self.assertFalse(shape["is_icon"])


class ButtonTest(DesktopTestCase):
    def setUp(self):
        self.target = self.desktop.hold("capture", 100, 100, 200, 150)
        self.addCleanup(self.target.close)

    def test_a_click_presses_and_releases_once(self):
        self.desktop.click(150, 150)
        state = self.target.wait_state(lambda s: s["button_ups"] == 1, message="one release")
        self.assertEqual(state["button_downs"], 1)

    def test_a_double_click_is_two_presses(self):
        self.desktop.double_click(150, 150)
        # The window class has no CS_DBLCLKS: the second press comes as a press.
        state = self.target.wait_state(lambda s: s["button_ups"] == 2, message="two releases")
        self.assertEqual(state["button_downs"], 2)

    def test_a_drag_keeps_the_capture_until_the_release_far_away(self):
        self.desktop.drag((150, 150), (800, 600), steps=8, release=False)
        state = self.target.wait_state(lambda s: s["button_downs"] == 1, message="the press")
        self.assertTrue(state["has_capture"])
        self.assertEqual(state["button_ups"], 0)
        self.assertEqual(self.desktop.gui_thread(state["hwnd"])["capture"], state["hwnd"])
        self.desktop.release()
        # The release happens outside the window, but the capture brings it there.
        state = self.target.wait_state(lambda s: s["button_ups"] == 1, message="the release")
        self.assertFalse(state["has_capture"])
        cursor = self.desktop.cursor()
        self.assertEqual((cursor["x"], cursor["y"]), (800, 600))

    def test_a_press_outside_the_window_does_not_reach_it(self):
        self.desktop.click(400, 400)
        time.sleep(0.5)  # nothing to wait for: the absence of an event
        self.assertEqual(self.target.state()["button_downs"], 0)


class KeyboardTest(DesktopTestCase):
    def setUp(self):
        ready = self.desktop.work_path("form.json")
        self.program = self.desktop.launch(self.desktop.tool("sample_form"), to_windows_path(ready))
        self.addCleanup(self.program.kill)
        self.form = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "sample_form")

    def check_state(self):
        return self.desktop.find_control(self.desktop.tree(self.form["hwnd"]), control_id=103)["check"]

    def test_keys_reach_the_focused_control_of_the_foreground_window(self):
        box = self.desktop.find_control(self.desktop.tree(self.form["hwnd"]), control_id=103)
        r = box["screen_rect"]
        self.desktop.click(r["left"] + 8, r["top"] + r["height"] // 2)
        wait_until(lambda: self.check_state() == 1, harness.DEFAULT_TIMEOUT, "the click to check the box")
        self.assertEqual(self.desktop.gui_thread(self.form["hwnd"])["focus"], box["hwnd"])
        # Even with the X focus taken elsewhere, key() sends the key to the
        # foreground window: the space bar toggles the focused check box.
        self.desktop.xdotool("windowfocus", self.desktop.x_window)
        self.desktop.key("space")
        wait_until(lambda: self.check_state() == 0, harness.DEFAULT_TIMEOUT, "the space bar to uncheck it")


if __name__ == "__main__":
    harness.main()
