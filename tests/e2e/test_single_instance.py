"""Start-up and the single instance: the first copy shows its window with its
tray icon already in place; a second copy only shows its message box and
ends with 0, leaving the first as it was; of two copies started together
exactly one runs; once the first copy has exited, a new one starts."""

import time

import harness
from harness import DesktopTestCase, distinct_cjk_cells, text_lines, wait_until
from main_window_driver import EVENT_NAME, SETTLE_SECONDS, TITLE, WINDOW_CLASS, MainWindow, centre

MESSAGE = "Tintora已经运行了\r\n\r\n您其实可以去看看系统托盘"
CAPTION = "信息："
MB_ICONINFORMATION = 0x40
MB_ICONWARNING = 0x30
IDOK = 1
SS_TYPEMASK = 0x1F
SS_ICON = 0x3
DIALOG_CLASS = "#32770"
# Longer than the system's double-click time (500 ms).
DOUBLE_CLICK_SECONDS = 0.6


class SecondCopyCase(DesktopTestCase):
    """What the tests of a second copy's message box use."""

    def launch_tintora(self):
        d = self.desktop
        program = d.launch(d.build / "Tintora.exe")
        self.addCleanup(program.kill)
        return program

    def main_window_of(self, program, visible=True):
        found = self.desktop.find_windows(pid=program.pid, class_name=WINDOW_CLASS, visible=visible)
        return found[0] if found else None

    def box_of(self, program):
        found = self.desktop.find_windows(pid=program.pid, class_name=DIALOG_CLASS, visible=True)
        return found[0] if found else None

    def wait_box(self, program):
        return wait_until(lambda: self.box_of(program), harness.PROGRAM_START_TIMEOUT,
                          f"the message box of process {program.pid}")

    def icon_pixels(self, box_tree):
        icons = self.desktop.find_controls(
            box_tree, lambda n: n["class"] == "Static" and n["style"] & SS_TYPEMASK == SS_ICON)
        self.assertEqual(len(icons), 1, "one icon in the box")
        r = icons[0]["screen_rect"]
        return self.desktop.rect_pixels(r["left"], r["top"], r["width"], r["height"])

    def reference_icon(self, flags):
        """The icon pixels of a standard message box with these icon flags."""
        d = self.desktop
        program = d.launch(d.tool("message_box"), flags, "reference", "x", name="message_box")
        self.addCleanup(program.kill)
        box = self.wait_box(program)
        pixels = self.icon_pixels(d.tree(box["hwnd"]))
        d.probe("post", box["hwnd"], 0x10, 0, 0)  # WM_CLOSE
        program.wait_exit()
        return pixels

    def window_at(self, x, y):
        """The visible top-level window on top at a desktop point."""
        for window in self.desktop.windows():  # the top of the z-order first
            r = window["rect"]
            if window["visible"] and r["left"] <= x < r["right"] and r["top"] <= y < r["bottom"]:
                return window["hwnd"]
        return None

    def bring_forward(self, box, point):
        """Brings a covered box in front through its taskbar button, as a
        person does: a click on the button of the active window minimises it,
        and the next click brings it back on top."""
        d = self.desktop
        button = centre(d.taskbar_buttons()[box["hwnd"]])

        def state():
            if self.window_at(*point) == box["hwnd"]:
                return "in front"
            return "minimised" if d.window(box["hwnd"])["iconic"] else "behind"
        for attempt in range(2):
            if attempt:
                # A second click sooner would make a double-click, which the
                # taskbar's buttons do not take as a click.
                time.sleep(DOUBLE_CLICK_SECONDS)
            before = state()
            d.click(*button)
            after = wait_until(lambda: (lambda now: now if now != before else None)(state()),
                               message=f"the box to change from {before}")
            if after == "in front":
                return
        raise harness.HarnessError("the box did not come forward")

    def dismiss(self, program, box):
        """Clicks the OK button of the box, as a person does. A box that a
        window shown after it covers (the first copy's, when both start
        together) is first brought forward."""
        d = self.desktop
        ok = centre(d.find_control(d.tree(box["hwnd"]), class_name="Button"))
        if self.window_at(*ok) != box["hwnd"]:
            self.bring_forward(box, ok)
        d.click(*ok)
        return program.wait_exit()

    def assert_message_drawn_with_glyphs(self, box_tree):
        """The message is drawn with glyphs, not a font's empty boxes: its
        last line is all Chinese."""
        text = [n for n in box_tree["children"] if n["class"] == "Static" and n["text"]][0]["screen_rect"]
        rows = self.desktop.rect_pixels(text["left"], text["top"], text["width"], text["height"])
        line_top, line_bottom = text_lines(rows)[-1]
        self.assertGreater(distinct_cjk_cells(rows[line_top:line_bottom + 1], 12), 6,
                           "the characters are drawn as the same hollow box")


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
