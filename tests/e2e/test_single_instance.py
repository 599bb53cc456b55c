"""Start-up and the single instance: the first copy shows its window with its
tray icon already in place; a second copy only shows its message box and
ends with 0, leaving the first as it was; of two copies started together
exactly one runs; once the first copy has exited, a new one starts."""

import time

import harness
from harness import wait_until
from main_window_driver import EVENT_NAME, SETTLE_SECONDS, TITLE, WINDOW_CLASS, MainWindow
from tintora_ui import CAPTION, MESSAGE, SecondCopyCase

MB_ICONINFORMATION = 0x40
MB_ICONWARNING = 0x30
IDOK = 1


class SingleInstanceTest(SecondCopyCase):
    def test_the_first_copy_shows_its_window_with_its_tray_icon_already_there(self):
        d = self.desktop
        self.assertEqual(d.tray_icons(), [])
        self.assertFalse(d.probe("event", EVENT_NAME)["exists"])
        bar = d.taskbar()["rect"]
        slot = d.metrics()["small_icon_width"] + 4
        tray = ("rect", bar["right"] - slot, bar["top"] + (bar["height"] - slot) // 2, slot, slot)
        empty = d.probe(*tray)["rows"]

        program = self.launch_tintora()
        # The window exists hidden while its created handler runs; then it is shown.
        hidden = wait_until(lambda: self.main_window_of(program, visible=False) or self.main_window_of(program),
                            harness.PROGRAM_START_TIMEOUT, "the main window to be created")
        while True:
            # One request: the window list, then the tray slot and the
            # window's controls right after it.
            windows, slot_pixels, tree = d.probe_many(("windows",), tray, ("tree", hidden["hwnd"]))
            window = next(w for w in windows if w["hwnd"] == hidden["hwnd"])
            if window["visible"]:
                break
            time.sleep(0.005)
        self.assertNotEqual(slot_pixels["rows"], empty, "the tray icon when the window is first seen shown")
        self.assertEqual(MainWindow.find(tree, "透明标签9")["text"], "热键[Yes]")
        self.assertFalse(self.box_of(program))

        icon = d.find_tray_icon("Tintora")
        self.assertEqual(d.tray_icons(), [icon])
        self.assertTrue(d.probe("event", EVENT_NAME)["exists"])

    def test_a_second_copy_only_shows_its_message_and_ends_with_0(self):
        d = self.desktop
        first = MainWindow.start(self)
        before = first.window()
        icons = wait_until(d.tray_icons, message="the first copy's tray icon")
        self.assertEqual(len(icons), 1)

        second = self.launch_tintora()
        box = self.wait_box(second)
        self.assertEqual(box["title"], CAPTION)
        tree = d.tree(box["hwnd"])
        texts = [n["text"] for n in tree["children"] if n["class"] == "Static" and n["text"]]
        self.assertEqual(texts, [MESSAGE])
        self.assertEqual(texts[0].split("\r\n"), ["Tintora已经运行了", "", "您其实可以去看看系统托盘"])
        self.assert_message_drawn_with_glyphs(tree)
        buttons = [n for n in tree["children"] if n["class"] == "Button"]
        self.assertEqual([b["id"] for b in buttons], [IDOK])
        self.assertTrue(buttons[0]["visible"])
        box_icon = self.icon_pixels(tree)
        # Nothing else of the second copy shows: no window, no second tray icon.
        self.assertEqual([w["hwnd"] for w in d.find_windows(pid=second.pid, visible=True)], [box["hwnd"]])
        self.assertEqual(d.tray_icons(), icons)

        self.assertEqual(self.dismiss(second, box), 0)
        self.assertEqual(d.find_windows(pid=second.pid), [])
        self.assertEqual(d.tray_icons(), icons)
        self.assertEqual(d.find_tray_icon("Tintora"), icons[0])
        # The first copy runs on as it was.
        self.assertTrue(first.program.is_running())
        self.assertEqual(first.window(), dict(before, foreground=first.window()["foreground"]))
        self.assertTrue(d.probe("event", EVENT_NAME)["exists"])

        # The icon is the information icon of a standard box, and the
        # comparison tells icons apart.
        self.assertEqual(box_icon, self.reference_icon(MB_ICONINFORMATION))
        self.assertNotEqual(box_icon, self.reference_icon(MB_ICONWARNING))

    def test_of_two_copies_started_together_exactly_one_runs(self):
        d = self.desktop
        programs = [self.launch_tintora(), self.launch_tintora()]

        def outcome():
            runners = [p for p in programs if self.main_window_of(p)]
            boxes = [p for p in programs if self.box_of(p)]
            return (runners, boxes) if len(runners) + len(boxes) >= 2 else None
        wait_until(outcome, harness.PROGRAM_START_TIMEOUT, "both copies to show something")
        time.sleep(SETTLE_SECONDS)  # a late second window or box would show now
        runners, boxes = outcome()
        self.assertEqual((len(runners), len(boxes)), (1, 1), "one window and one box")
        self.assertIsNot(runners[0], boxes[0])
        self.assertEqual(self.box_of(boxes[0])["title"], CAPTION)
        self.assertEqual(self.dismiss(boxes[0], self.box_of(boxes[0])), 0)
        self.assertTrue(runners[0].is_running())
        self.assertEqual(len(d.find_windows(title=TITLE, class_name=WINDOW_CLASS, visible=True)), 1)
        self.assertEqual(len(d.tray_icons()), 1)

    def test_once_the_first_copy_has_exited_a_new_copy_starts_normally(self):
        d = self.desktop
        first = MainWindow.start(self)
        slot = d.find_tray_icon("Tintora")
        d.right_click(*slot["center"])
        d.choose_menu_item("退出", pid=first.program.pid)
        self.assertEqual(first.program.wait_exit(), 0)
        wait_until(lambda: d.tray_icons() == [], message="the tray icon to go")
        self.assertFalse(d.probe("event", EVENT_NAME)["exists"])

        again = MainWindow.start(self)
        self.assertFalse(self.box_of(again.program))
        self.assertEqual(again.control("透明标签9")["text"], "热键[Yes]")
        d.find_tray_icon("Tintora")
        self.assertEqual(len(d.tray_icons()), 1)
        self.assertTrue(d.probe("event", EVENT_NAME)["exists"])


class WesternLocaleTest(SecondCopyCase):
    """A display whose locale is not Chinese (code page 1252): the box's
    glyphs come from the CJK font that the prefix links to its UI fonts."""

    locale = "en_US.UTF-8"

    def test_a_second_copy_s_message_is_drawn_with_glyphs(self):
        MainWindow.start(self)
        second = self.launch_tintora()
        box = self.wait_box(second)
        tree = self.desktop.tree(box["hwnd"])
        self.assertEqual([n["text"] for n in tree["children"] if n["class"] == "Static" and n["text"]],
                         [MESSAGE])
        self.assert_message_drawn_with_glyphs(tree)
        self.assertEqual(self.dismiss(second, box), 0)


if __name__ == "__main__":
    harness.main()
