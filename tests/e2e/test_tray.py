"""The taskbar of the virtual desktop has a notification area; an icon added
there can be found by its place and its tip, and clicks on it reach the
program that added it."""

import harness
from harness import (DesktopTestCase, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONUP,
                     WM_RBUTTONDOWN, WM_RBUTTONUP)


class TrayTest(DesktopTestCase):
    def add_icon(self, tip, colour, menu=False):
        icon = self.desktop.add_tray_icon(tip, colour, menu)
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


class TrayMenuTest(DesktopTestCase):
    def setUp(self):
        self.icon = self.desktop.add_tray_icon("with a menu", "00ffff", menu=True)
        self.addCleanup(self.icon.close)
        self.slot = self.desktop.find_tray_icon("with a menu")

    def open_menu(self):
        self.desktop.right_click(*self.slot["center"])
        self.icon.wait_state(lambda s: s["menu_open"], message="the menu to open")
        return self.desktop.popup_menu(pid=self.icon.program.pid)

    def test_the_menu_s_items_are_read_in_order(self):
        menu = self.open_menu()
        self.assertEqual([(i["text"], i["id"], i["separator"]) for i in menu["items"]],
                         [("第一项", 101, False), ("Second", 102, False), ("", 0, True), ("退出", 103, False)])
        for item in menu["items"]:
            # Each item lies inside the menu window, one below the other.
            self.assertGreaterEqual(item["rect"]["top"], menu["rect"]["top"])
            self.assertLessEqual(item["rect"]["bottom"], menu["rect"]["bottom"])
        tops = [i["rect"]["top"] for i in menu["items"]]
        self.assertEqual(tops, sorted(tops))
        self.desktop.key("Escape")
        self.desktop.wait_no_popup_menu()
        self.assertEqual(self.icon.wait_state(lambda s: not s["menu_open"])["chosen"], 0)

    def test_a_click_on_an_item_chooses_it(self):
        self.open_menu()
        self.desktop.choose_menu_item("退出", pid=self.icon.program.pid)
        state = self.icon.wait_state(lambda s: not s["menu_open"], message="the menu to close")
        self.assertEqual(state["chosen"], 103)
        self.desktop.wait_no_popup_menu()

    def test_a_click_outside_closes_the_menu_without_a_choice(self):
        self.open_menu()
        self.desktop.click(300, 300)
        state = self.icon.wait_state(lambda s: not s["menu_open"], message="the menu to close")
        self.assertEqual(state["chosen"], 0)


if __name__ == "__main__":
    harness.main()
