"""Drag-to-pick: the left button pressed on the eyedropper box, the pointer
moved over colour patches, the six fields and the swatch following the
pixel under the eyedropper's tip, and the drag's end, by the release or by
the capture taken away in the middle of it."""

import time

import harness
from harness import DesktopTestCase, wait_until
from main_window_driver import FIELDS, SETTLE_SECONDS, ClipboardWatch, MainWindow, centre, expected_fields

# Patches below the centred main window (which ends at y 501) and above the
# taskbar (y 748): (x, y, width, height, colour).
PATCH_ROW_Y = 560
PICKS = [  # colour, and the texts of Hex, Dec, Rgb worked out by hand
    ((5, 255, 0), "#5FF0", "65285", "5,255,0"),          # a component below 16: one hex digit
    ((255, 0, 0), "#FF00", "255", "255,0,0"),
    ((0, 255, 0), "#0FF0", "65280", "0,255,0"),
    ((0, 0, 255), "#00FF", "16711680", "0,0,255"),
    ((0, 128, 255), "#080FF", "16744448", "0,128,255"),
    ((18, 52, 86), "#123456", "5649426", "18,52,86"),
]
PATCHES = [(40 + 80 * i, PATCH_ROW_Y, 60, 60, "%02x%02x%02x" % rgb) for i, (rgb, *_) in enumerate(PICKS)]
# A 2 x 2 magenta spot in a black patch: the pointer on the spot picks
# magenta only if the pixel under the hot spot (the eyedropper's tip) is
# read, not one under another part of the 32 x 32 cursor image.
SPOT = (649, 589)
PATCHES += [(620, 560, 60, 60, "000000"), (SPOT[0], SPOT[1], 2, 2, "ff00ff")]
MAGENTA = (255, 0, 255)
EYEDROPPER_HOT_SPOT = (3, 28)


def patch_centre(index):
    x, y, w, h, _ = PATCHES[index]
    return (x + w // 2, y + h // 2)


RED_AT = patch_centre(1)
GREEN_AT = patch_centre(2)
BLUE_AT = patch_centre(3)


class DragPickTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.patches = cls.desktop.show_patches(PATCHES)

    def start(self):
        main = MainWindow.start(self)
        # The eyedropper as the box shows it between drags: a picture with
        # a dark outline, not an empty box.
        self.eyedropper = main.client_pixels("取色窗口")
        self.assertTrue(any(sum(rgb) < 3 * 128 for row in self.eyedropper for rgb in row))
        return main

    def wait_eyedropper(self, main):
        wait_until(lambda: main.client_pixels("取色窗口") == self.eyedropper,
                   message="the eyedropper back in 取色窗口")

    def assert_pointer_is_the_eyedropper(self):
        shape = self.desktop.cursor(shape=True)["shape"]
        self.assertEqual((shape["width"], shape["height"]), (32, 32))
        self.assertEqual((shape["hotspot_x"], shape["hotspot_y"]), EYEDROPPER_HOT_SPOT)

    def test_the_hand_texts_agree_with_the_table(self):
        # The table above and expected_fields() are two hand-made forms of
        # the same rules; a slip in either shows here.
        for rgb, hex_text, dec_text, rgb_text in PICKS:
            fields = expected_fields(rgb)
            self.assertEqual((fields["Hex"], fields["Dec"], fields["Rgb"]), (hex_text, dec_text, rgb_text))

    def test_a_drag_over_patches_shows_each_colour_and_keeps_the_last(self):
        d = self.desktop
        main = self.start()
        self.assertFalse(main.shows_blank_picture())
        self.assertEqual(main.fields(), dict.fromkeys(FIELDS, ""))
        d.move(*centre(main.control("取色窗口")))
        self.assert_pointer_is_the_eyedropper()

        main.press_pick_box()
        for index, (rgb, hex_text, dec_text, rgb_text) in enumerate(PICKS):
            with self.subTest(colour=rgb):
                fields = main.pick(patch_centre(index), rgb)
                self.assertEqual((fields["Hex"], fields["Dec"], fields["Rgb"]), (hex_text, dec_text, rgb_text))
                self.assertEqual(main.swatch_colours(), {rgb})
                self.assertTrue(main.shows_blank_picture())
        self.assert_pointer_is_the_eyedropper()
        # The tip, not the middle of the cursor image, picks.
        main.pick(SPOT, MAGENTA)
        self.assertEqual(main.swatch_colours(), {MAGENTA})

        d.release()
        self.wait_eyedropper(main)
        last = expected_fields(MAGENTA)
        self.assertEqual(main.fields(), last)
        # Sampling stopped with the release: another colour under the pointer changes nothing.
        d.move(*GREEN_AT)
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(main.fields(), last)
        self.assertEqual(main.swatch_colours(), {MAGENTA})

    def test_a_press_on_the_words_in_the_box_starts_a_drag_too(self):
        d = self.desktop
        main = self.start()
        main.press_pick_box("透明标签4")  # "拖动以取色", a disabled label inside the box
        main.pick(BLUE_AT, (0, 0, 255))
        self.assertEqual(main.swatch_colours(), {(0, 0, 255)})
        d.release()
        self.wait_eyedropper(main)
        self.assertEqual(main.fields(), expected_fields((0, 0, 255)))

    def test_a_capture_taken_away_mid_drag_ends_the_drag_as_a_release_does(self):
        d = self.desktop
        main = self.start()
        box = main.control("取色窗口")["hwnd"]
        main.set_checked("选择框2", True)  # auto-copy, of the hex text (the list starts on it)
        watch = ClipboardWatch(d)
        watch.measure_step(lambda: main.click("按钮4"))

        main.press_pick_box()
        main.pick(GREEN_AT, (0, 255, 0))
        d.set_clipboard_text(b"before the steal")
        before = watch.sequence()
        thief = d.hold("steal-capture-after", 300, 900, 40, 20, 20)
        self.addCleanup(thief.close)
        stolen = thief.wait_state(lambda s: s["stolen"], message="the capture to be taken")
        self.assertEqual(stolen["victim"], box)
        self.assertTrue(stolen["victim_lost_capture"])

        self.wait_eyedropper(main)
        d.wait_clipboard_text(b"#0FF0")
        self.assertEqual(watch.copies_since(before), 1)
        self.assertEqual(d.gui_thread(main.hwnd)["capture"], 0)
        # Sampling stopped: the fields keep green with red under the pointer.
        d.move(*RED_AT)
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(main.fields(), expected_fields((0, 255, 0)))

        # The button's release no longer reaches the box: no second copy.
        d.set_clipboard_text(b"after the steal")
        after = watch.sequence()
        d.release()
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(watch.sequence(), after)
        self.assertEqual(d.clipboard_text(), b"after the steal")

        # Once the thief has gone, a drag ends by its release again, copying once.
        thief.close()
        main.press_pick_box()
        main.pick(RED_AT, (255, 0, 0))
        before = watch.sequence()
        d.release()
        d.wait_clipboard_text(b"#FF00")
        self.assertEqual(watch.copies_since(before), 1)
        self.wait_eyedropper(main)


if __name__ == "__main__":
    harness.main()
