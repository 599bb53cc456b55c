"""The six copy buttons, auto-copy with each item of its list, a click too
short to sample, and the always-on-top option, seen on the real clipboard
and in the window's real state."""

import time

import harness
from harness import DesktopTestCase, wait_until
from main_window_driver import (AUTO_COPY_ITEMS, COPY_BUTTONS, FIELDS, SETTLE_SECONDS, ClipboardWatch,
                                MainWindow, centre, expected_fields)

SAMPLE = (18, 52, 86)      # every field different: a button copying its neighbour shows
GREEN = (0, 255, 0)
PATCHES = [(100, 560, 60, 60, "123456"), (200, 560, 60, 60, "00ff00"), (300, 560, 60, 60, "ff0000")]
SAMPLE_AT, GREEN_AT, RED_AT = [(x + w // 2, y + h // 2) for x, y, w, h, _ in PATCHES]
# Clipboard formats a plain text brings with it: CF_TEXT and what Windows
# synthesizes from it (CF_OEMTEXT, CF_UNICODETEXT, CF_LOCALE).
TEXT_FORMATS = {1, 7, 13, 16}
# Which field auto-copy copies for each item of the list, and what that
# field holds after a pick of GREEN.
AUTO_COPIES = [
    ("10进制[DEC]", "Dec", b"65280"),
    ("16进制[Hex]", "Hex", b"#0FF0"),
    ("R,G,B[RGB]", "Rgb", b"0,255,0"),
]


class CopyOptionsTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.patches = cls.desktop.show_patches(PATCHES)

    def setUp(self):
        self.main = MainWindow.start(self)
        self.watch = ClipboardWatch(self.desktop)

    def drag_to(self, point, rgb):
        """A whole pick: press on the eyedropper, move to point, wait for rgb, let go."""
        self.main.press_pick_box()
        self.main.pick(point, rgb)
        self.desktop.release()

    def assert_clipboard_holds_only(self, text):
        clipboard = self.desktop.clipboard()
        self.assertEqual(bytes.fromhex(clipboard.get("text_hex", "")), text)
        self.assertTrue(clipboard["has_text"])
        self.assertLessEqual({f["id"] for f in clipboard["formats"]}, TEXT_FORMATS)

    def copy_with(self, button, text):
        """Clicks a copy button over a marker text; the clipboard must then
        hold exactly `text`, set once."""
        d = self.desktop
        d.set_clipboard_text(b"marker")
        before = self.watch.sequence()
        self.main.click(button)
        d.wait_clipboard_text(text)
        self.assert_clipboard_holds_only(text)
        if self.watch.step is None:
            self.watch.step = self.watch.settled_sequence(before) - before
        else:
            self.assertEqual(self.watch.copies_since(before), 1)

    def test_every_copy_button_copies_its_own_field_before_and_after_a_pick(self):
        # Before any pick every field is empty: a copy empties the clipboard
        # and leaves an empty text on it.
        for field, button in COPY_BUTTONS.items():
            with self.subTest(before_a_pick=field):
                self.copy_with(button, b"")

        self.drag_to(SAMPLE_AT, SAMPLE)
        texts = expected_fields(SAMPLE)
        self.assertEqual(texts, {"red": "18", "Green": "52", "Blue": "86", "Hex": "#123456",
                                 "Dec": "5649426", "Rgb": "18,52,86"})
        self.assertEqual(self.main.fields(), texts)
        for field, button in COPY_BUTTONS.items():
            with self.subTest(after_a_pick=field):
                self.copy_with(button, texts[field].encode("ascii"))
        # Linux programs see the same text through the X selection.
        self.assertEqual(self.desktop.x_clipboard_get(), b"18,52,86")

    def test_auto_copy_off_leaves_the_clipboard_alone(self):
        d = self.desktop
        self.assertFalse(self.main.checked("选择框2"))
        d.set_clipboard_text(b"untouched")
        before = self.watch.sequence()
        self.drag_to(GREEN_AT, GREEN)
        time.sleep(SETTLE_SECONDS)  # nothing to wait for: no copy may come
        self.assertEqual(self.watch.sequence(), before)
        self.assertEqual(d.clipboard_text(), b"untouched")

    def test_auto_copy_copies_the_field_of_the_chosen_item_once_per_pick(self):
        d = self.desktop
        main = self.main
        self.assertEqual(main.auto_copy_selection(), AUTO_COPY_ITEMS.index("16进制[Hex]"))
        main.set_checked("选择框2", True)
        self.watch.measure_step(lambda: main.click("按钮1"))
        for item, field, text in AUTO_COPIES:
            with self.subTest(item=item):
                main.choose_auto_copy(item)
                self.assertEqual(main.auto_copy_selection(), AUTO_COPY_ITEMS.index(item))
                d.set_clipboard_text(b"marker")
                before = self.watch.sequence()
                # A red pick between the green ones: each copy is of the pick just made.
                self.drag_to(RED_AT, (255, 0, 0))
                self.drag_to(GREEN_AT, GREEN)
                d.wait_clipboard_text(text)
                self.assertEqual(text, expected_fields(GREEN)[field].encode("ascii"))
                self.assertEqual(self.watch.copies_since(before), 2)

    def test_a_click_shorter_than_a_tick_copies_the_previous_text(self):
        d = self.desktop
        main = self.main
        main.set_checked("选择框2", True)
        box = centre(main.control("取色窗口"))
        # The first pick is a click: no sample, so the empty start text goes.
        d.set_clipboard_text(b"marker")
        d.click(*box)
        d.wait_clipboard_text(b"")
        self.assertEqual(main.fields(), dict.fromkeys(FIELDS, ""))

        self.drag_to(GREEN_AT, GREEN)
        d.wait_clipboard_text(b"#0FF0")
        d.set_clipboard_text(b"marker")
        # The pointer rests on the eyedropper box, whose colours a tick
        # would have read: the fields keep green.
        d.click(*box)
        d.wait_clipboard_text(b"#0FF0")
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(main.fields(), expected_fields(GREEN))

    def test_always_on_top_sets_and_clears_the_topmost_style(self):
        d = self.desktop
        main = self.main
        self.assertFalse(main.window()["topmost"])
        for state in (True, False, True, False):
            with self.subTest(checked=state):
                main.set_checked("选择框1", state)
                wait_until(lambda: main.window()["topmost"] == state,
                           message=f"the main window to be {'' if state else 'not '}topmost")
                self.assertEqual(main.checked("选择框1"), state)
        # The other options are left as they were.
        self.assertFalse(main.checked("选择框2"))


if __name__ == "__main__":
    harness.main()
