"""The clipboard can be set and read from X (xclip) and from inside Wine (the
probe), each side sees what the other put there, and an untouched clipboard
can be told from a touched one."""

import time

import harness
from harness import DesktopTestCase, HarnessError


class ClipboardTest(DesktopTestCase):
    # CF_TEXT bytes in code page 936 and the UTF-8 that X programs see.
    TEXTS = [
        (b"#5FF0", b"#5FF0"),
        (b"0,255,0", b"0,255,0"),
        ("红色[Red]：".encode("gbk"), "红色[Red]：".encode()),
    ]

    def test_text_set_from_x_is_cf_text_in_wine(self):
        for cf_text, utf8 in self.TEXTS:
            with self.subTest(text=utf8):
                self.desktop.x_clipboard_set(utf8)
                self.desktop.wait_clipboard_text(cf_text)

    def test_cf_text_set_in_wine_is_text_for_x(self):
        for cf_text, utf8 in self.TEXTS:
            with self.subTest(text=utf8):
                self.desktop.set_clipboard_text(cf_text)
                self.assertEqual(self.desktop.clipboard_text(), cf_text)
                self.assertEqual(self.desktop.x_clipboard_get(), utf8)

    def test_an_empty_cf_text_is_text_and_reads_empty_from_x(self):
        self.desktop.set_clipboard_text(b"")
        value = self.desktop.clipboard()
        self.assertTrue(value["has_text"])
        self.assertEqual(value["text_hex"], "")
        self.assertEqual(self.desktop.x_clipboard_get(), b"")

    def test_reading_leaves_the_clipboard_untouched(self):
        self.desktop.set_clipboard_text(b"untouched")
        before = self.desktop.clipboard()["sequence"]
        self.desktop.clipboard_text()
        self.desktop.x_clipboard_get()
        self.assertEqual(self.desktop.clipboard()["sequence"], before)
        self.desktop.set_clipboard_text(b"touched")
        self.assertGreater(self.desktop.clipboard()["sequence"], before)

    def test_a_held_clipboard_can_be_neither_read_nor_set(self):
        self.desktop.set_clipboard_text(b"before")
        held = self.desktop.hold("clipboard")
        self.addCleanup(held.close)
        self.assertTrue(held.state()["held"])
        self.assertFalse(self.desktop.clipboard()["open"])
        with self.assertRaisesRegex(HarnessError, "cannot be opened"):
            self.desktop.set_clipboard_text(b"after")
        held.close()
        self.assertEqual(self.desktop.clipboard_text(), b"before")


if __name__ == "__main__":
    harness.main()
