"""The taskbar of the virtual desktop has a notification area; an icon added
there can be found by its place and its tip, and clicks on it reach the
program that added it."""

import harness
from harness import (DesktopTestCase, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONUP,
                     WM_RBUTTONDOWN, WM_RBUTTONUP)


class TrayTest(DesktopTestCase):
    def add_icon(self, tip, colour):
        icon = self.desktop.add_tray_icon(tip, colour)
        self.addCleanup(icon.close)
        self.assertTrue(icon.state()["held"])
        return icon

    def test_the_taskbar_lies_along_the_bottom_of_the_screen(self):
        bar = self.desktop.taskbar()["rect"]
        self.assertEqual((bar["left"], bar["right"], bar["bottom"]), (0, 1024, 768))
        self.assertEqual(self.desktop.metrics()["work_bottom"], bar["top"])

    def test_an_icon_takes_the_rightmost_slot_and_shows_its_image(self):
        self.assertEqual(self.desktop.tray_icons(), [])
        self.add_icon("first", "ff00ff")
        slots = harness.wait_until(self.desktop.tray_icons, message="a tray icon")
        self.assertEqual(len(slots), 1)
        slot = slots[0]
        self.assertEqual(slot["left"] + slot["width"], 1024)
        self.assertEqual(self.desktop.pixel(*slot["center"]), (255, 0, 255))

    def test_icons_are_told_apart_by_their_tips(self):
        self.add_icon("first", "ff00ff")
        self.add_icon("第二个 Tintora", "00ff00")
        second = self.desktop.find_tray_icon("第二个 Tintora")
        first = self.desktop.find_tray_icon("first")
        self.assertEqual((first["index"], second["index"]), (0, 1))
        self.assertEqual(self.desktop.pixel(*second["center"]), (0, 255, 0))

    def test_removing_an_icon_moves_the_later_ones_right(self):
        first = self.add_icon("first", "ff00ff")
        self.add_icon("second", "00ff00")
        harness.wait_until(lambda: len(self.desktop.tray_icons()) == 2, message="two icons")
        first.close()
        slots = harness.wait_until(lambda: (lambda s: s if len(s) == 1 else None)(self.desktop.tray_icons()),
                                   message="one icon left")
        self.assertEqual(self.desktop.pixel(*slots[0]["center"]), (0, 255, 0))

    def test_the_icon_of_a_killed_program_goes_at_once(self):
        # Unlike Windows, Wine's taskbar drops the icons of a window that is
        # destroyed, also by TerminateProcess: a test cannot tell NIM_DELETE
        # at exit from the mere end of the process by looking at the tray.
        icon = self.add_icon("killed", "ff8000")
        harness.wait_until(self.desktop.tray_icons, message="the icon")
        icon.program.kill()
        harness.wait_until(lambda: self.desktop.tray_icons() == [], message="the icon to go")

    def test_a_right_click_reaches_the_icon_s_owner(self):
        icon = self.add_icon("clickable", "0000ff")
        slot = self.desktop.find_tray_icon("clickable")
        self.desktop.right_click(*slot["center"])
        state = icon.wait_state(lambda s: WM_RBUTTONUP in s["callbacks"], message="WM_RBUTTONUP")
        clicks = [c for c in state["callbacks"] if c != harness.WM_MOUSEMOVE]
        self.assertEqual(clicks, [WM_RBUTTONDOWN, WM_RBUTTONUP])

    def test_a_double_click_reaches_the_icon_s_owner_as_a_double_click(self):
        icon = self.add_icon("double", "ffff00")
        slot = self.desktop.find_tray_icon("double")
        self.desktop.double_click(*slot["center"])
        state = icon.wait_state(lambda s: s["callbacks"].count(WM_LBUTTONUP) == 2, message="two releases")
        clicks = [c for c in state["callbacks"] if c != harness.WM_MOUSEMOVE]
        self.assertEqual(clicks, [WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP])


if __name__ == "__main__":
    harness.main()
