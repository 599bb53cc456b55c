"""The probe sees what is on the desktop: pixels of colour patches, windows
and their controls, texts in the program's code page, fonts and combo boxes."""

import time

import harness
from harness import DesktopTestCase, read_json, to_windows_path, wait_until

WS_CAPTION = 0x00C00000
WS_EX_TOOLWINDOW = 0x00000080
ES_CENTER = 0x1
ES_READONLY = 0x800
BS_AUTOCHECKBOX = 0x3
CBS_DROPDOWNLIST = 0x3
CBS_SORT = 0x100


class PixelTest(DesktopTestCase):
    # (x, y, width, height, colour): colours where one channel differing by
    # one would show, and a patch inside another one.
    PATCHES = [
        (40, 40, 60, 50, "ff0000"),
        (120, 40, 60, 50, "00ff00"),
        (200, 40, 60, 50, "0000ff"),
        (280, 40, 60, 50, "010203"),
        (360, 40, 60, 50, "fefdfc"),
        (440, 40, 60, 50, "5ff080"),
        (600, 300, 200, 200, "000000"),
        (650, 350, 3, 3, "ffffff"),
    ]

    def setUp(self):
        self.patches = self.desktop.show_patches(self.PATCHES)
        self.addCleanup(self.patches.close)

    def test_each_patch_reads_back_its_colour_at_its_corners(self):
        for x, y, w, h, colour in self.PATCHES[:7]:
            corners = [(x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)]
            with self.subTest(colour=colour):
                self.assertEqual(self.desktop.pixels(corners), [harness.parse_rgb(colour)] * 4)

    def test_pixels_just_outside_a_patch_are_not_its_colour(self):
        x, y, w, h, _ = self.PATCHES[0]
        outside = [(x - 1, y), (x + w, y), (x, y - 1), (x, y + h)]
        for colour in self.desktop.pixels(outside):
            self.assertNotEqual(colour, (255, 0, 0))

    def test_a_later_patch_lies_above_an_earlier_one(self):
        self.assertEqual(self.desktop.pixel(651, 351), (255, 255, 255))
        self.assertEqual(self.desktop.pixel(653, 351), (0, 0, 0))

    def test_rect_reads_the_same_pixels_as_single_reads(self):
        rows = self.desktop.rect_pixels(645, 345, 12, 12)
        self.assertEqual(len(rows), 12)
        self.assertTrue(all(len(row) == 12 for row in rows))
        for dy in range(12):
            for dx in range(12):
                inside = 650 <= 645 + dx < 653 and 350 <= 345 + dy < 353
                self.assertEqual(rows[dy][dx], (255, 255, 255) if inside else (0, 0, 0), (dx, dy))

    def test_a_point_off_the_screen_reads_as_none(self):
        self.assertIsNone(self.desktop.pixels([(-5, 10)])[0])
        self.assertIsNone(self.desktop.pixels([(2000, 10)])[0])

    def test_closed_patches_leave_the_screen(self):
        before = self.desktop.pixel(20, 700)
        more = self.desktop.show_patches([(10, 690, 30, 30, "123456")])
        self.assertEqual(more.close(), 0)
        self.desktop.wait_pixel(20, 700, before)

    def test_patches_are_topmost_windows_without_taskbar_buttons(self):
        hwnds = {p["hwnd"] for p in self.patches.state()["patches"]}
        windows = [w for w in self.desktop.windows() if w["hwnd"] in hwnds]
        self.assertEqual(len(windows), len(self.PATCHES))
        for w in windows:
            self.assertTrue(w["topmost"])
            self.assertTrue(w["exstyle"] & WS_EX_TOOLWINDOW)
            self.assertFalse(w["taskbar_button"])
        self.assertFalse(hwnds & set(self.desktop.taskbar_buttons()))


class FormTest(DesktopTestCase):
    """sample_form is made with the ANSI functions and GBK texts, like the
    program under test; the probe must give those texts back as Unicode."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        ready = cls.desktop.work_path("form.json")
        cls.form_program = cls.desktop.launch(cls.desktop.tool("sample_form"), to_windows_path(ready))
        cls.form = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "sample_form")

    def tree(self, fonts=False):
        return self.desktop.tree(self.form["hwnd"], fonts=fonts)

    def test_the_desktop_runs_in_code_page_936(self):
        self.assertEqual(self.form["acp"], 936)
        self.assertEqual(self.desktop.metrics()["ansi_code_page"], 936)

    def test_the_window_is_listed_with_its_gbk_title_and_geometry(self):
        window = self.desktop.window(self.form["hwnd"])
        self.assertEqual(window["title"], "样本窗口")
        self.assertEqual(window["pid"], self.form_program.pid)
        self.assertEqual(window["owner"], 0)
        self.assertEqual((window["rect"]["left"], window["rect"]["top"],
                          window["rect"]["width"], window["rect"]["height"]), (100, 120, 300, 200))
        self.assertEqual(window["style"] & WS_CAPTION, WS_CAPTION)
        self.assertTrue(window["visible"])
        self.assertFalse(window["topmost"])
        self.assertFalse(window["iconic"])
        # The client area lies inside the frame, below the caption.
        self.assertGreater(window["client"]["top"], window["rect"]["top"])
        self.assertTrue(window["taskbar_button"])
        self.assertIn(window["hwnd"], self.desktop.taskbar_buttons())

    def test_controls_have_their_texts_ids_styles_and_places(self):
        tree = self.tree()
        expected = [  # class, id, text, left, top, width, height, style bits
            ("Edit", 101, "红色[Red]：", 10, 12, 120, 24, ES_CENTER | ES_READONLY),
            ("Button", 102, "复制", 140, 10, 48, 26, 0),
            ("Button", 103, "窗口置顶", 10, 44, 100, 24, BS_AUTOCHECKBOX),
        ]
        for class_name, control_id, text, left, top, width, height, style in expected:
            with self.subTest(text=text):
                node = self.desktop.find_control(tree, control_id=control_id)
                self.assertEqual(node["class"], class_name)
                self.assertEqual(node["text"], text)
                r = node["rect"]
                self.assertEqual((r["left"], r["top"], r["width"], r["height"]), (left, top, width, height))
                self.assertEqual(node["style"] & style, style)
                self.assertTrue(node["visible"])
                self.assertTrue(node["enabled"])
        self.assertEqual(self.desktop.find_control(tree, control_id=101)["exstyle"] & 0x200, 0x200)

    def test_the_combo_box_lists_its_items_in_sorted_order(self):
        node = self.desktop.find_control(self.tree(), class_name="ComboBox")
        self.assertEqual(node["style"] & (CBS_DROPDOWNLIST | CBS_SORT), CBS_DROPDOWNLIST | CBS_SORT)
        combo = self.desktop.combo(node["hwnd"])
        self.assertEqual(combo["items"], ["10进制[DEC]", "16进制[Hex]", "R,G,B[RGB]"])
        self.assertEqual(combo["selection"], 1)
        self.assertFalse(combo["dropped"])
        self.assertEqual(node["text"], "16进制[Hex]")

    def test_fonts_are_read_inside_the_program(self):
        for node in self.tree(fonts=True)["children"]:
            with self.subTest(control=node["text"]):
                font = node["font"]
                self.assertTrue(font["readable"])
                self.assertEqual((font["face"], font["height"], font["width"], font["weight"]),
                                 ("微软雅黑", -12, 0, 400))
                self.assertEqual((font["charset"], font["out_precision"], font["clip_precision"],
                                  font["quality"], font["pitch_and_family"]), (134, 3, 2, 1, 0x22))
        self.assertNotIn("font", self.tree())

    def test_a_click_on_the_check_box_checks_it(self):
        node = self.desktop.find_control(self.tree(), control_id=103)
        self.assertEqual(node["check"], 0)
        r = node["screen_rect"]
        self.desktop.click(r["left"] + 8, r["top"] + r["height"] // 2)
        wait_until(lambda: self.desktop.find_control(self.tree(), control_id=103)["check"] == 1,
                   harness.DEFAULT_TIMEOUT, "the check box to be checked")

    def test_the_owned_popup_names_its_owner_and_has_no_taskbar_button(self):
        owned = self.desktop.window(self.form["owned"])
        self.assertEqual(owned["title"], "附属窗口")
        self.assertEqual(owned["owner"], self.form["hwnd"])
        self.assertFalse(owned["taskbar_button"])
        self.assertNotIn(owned["hwnd"], self.desktop.taskbar_buttons())

    def test_a_posted_close_ends_the_program_with_its_windows(self):
        ready = self.desktop.work_path("second-form.json")
        program = self.desktop.launch(self.desktop.tool("sample_form"), to_windows_path(ready))
        form = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "a second sample_form")
        self.assertEqual(len(self.desktop.find_windows(title="样本窗口")), 2)
        self.desktop.probe("post", form["hwnd"], 0x10, 0, 0)  # WM_CLOSE
        self.assertEqual(program.wait_exit(), 0)
        self.assertIsNone(self.desktop.window(form["hwnd"]))
        self.assertIsNone(self.desktop.window(form["owned"]))
        self.assertIsNotNone(self.desktop.window(self.form["hwnd"]))

    def test_one_shot_probe_gives_the_same_answer_as_the_server(self):
        self.assertEqual(self.desktop.probe_once("metrics"), self.desktop.metrics())


if __name__ == "__main__":
    harness.main()
