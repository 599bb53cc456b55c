"""xdotool moves the Windows pointer where the desktop coordinates say, and
clicks and drags reach the window under the pointer."""

import time

import harness
from harness import DesktopTestCase, wait_until


class PointerTest(DesktopTestCase):
    def test_the_windows_pointer_goes_where_it_is_sent(self):
        for x, y in [(0, 0), (1023, 0), (0, 767), (1023, 767), (512, 384), (3, 700)]:
            with self.subTest(point=(x, y)):
                self.desktop.move(x, y)
                cursor = self.desktop.cursor()
                self.assertEqual((cursor["x"], cursor["y"]), (x, y))

    def test_the_pointer_shape_is_read_in_its_owner_process(self):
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


if __name__ == "__main__":
    harness.main()
