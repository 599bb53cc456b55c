"""The main window as it opens, looked at window by window under Wine against
the form: the window's frame and place, every control's class, styles, place,
text and font, the auto-copy list, and a picture of the whole for the README.

The desktop runs outside code page 936 (en_US: code page 1252), so the texts
below read right only if the program decodes its GBK texts itself.
"""


import harness
from harness import DesktopTestCase
from main_window_driver import MainWindow, OUTER_SIZE, WINDOW_CLASS
from tintora_ui import TRAY_TIP, find_image, program_icon_image

# Window styles.
WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_DISABLED = 0x08000000
WS_CAPTION = 0x00C00000
WS_BORDER = 0x00800000
WS_DLGFRAME = 0x00400000
WS_VSCROLL = 0x00200000
WS_HSCROLL = 0x00100000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_TABSTOP = 0x00010000
WS_EX_TOPMOST = 0x00000008
WS_EX_TRANSPARENT = 0x00000020
WS_EX_CLIENTEDGE = 0x00000200
WS_EX_STATICEDGE = 0x00020000
# Control styles.
ES_CENTER = 0x1
ES_RIGHT = 0x2
ES_MULTILINE = 0x4
ES_AUTOHSCROLL = 0x80
ES_READONLY = 0x800
BS_TYPE_MASK = 0xF
BS_AUTOCHECKBOX = 0x3
BS_GROUPBOX = 0x7
BS_LEFTTEXT = 0x20
BS_LEFT = 0x100
BS_RIGHT = 0x200
BS_CENTER = 0x300
BS_VCENTER = 0xC00
BS_PUSHLIKE = 0x1000
BS_MULTILINE = 0x2000
BS_FLAT = 0x8000
BS_ICON = 0x40
BS_BITMAP = 0x80
CBS_DROPDOWNLIST = 0x3
CBS_SORT = 0x100

# Each kind as (style bits set, style bits clear, extended bits set, extended bits clear).
# A button's type field (BS_TYPE_MASK) is pinned by setting its value's
# bits and clearing the rest of the field.
EDIT = (ES_AUTOHSCROLL | ES_CENTER | ES_READONLY,
        ES_RIGHT | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | WS_BORDER, WS_EX_CLIENTEDGE, 0)
BUTTON = (BS_CENTER | BS_VCENTER | BS_MULTILINE,
          BS_TYPE_MASK | BS_ICON | BS_BITMAP | BS_PUSHLIKE | BS_FLAT, 0, 0)
CHECK_BOX = (BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | BS_MULTILINE,
             (BS_TYPE_MASK & ~BS_AUTOCHECKBOX) | BS_RIGHT | BS_LEFTTEXT | BS_PUSHLIKE | BS_FLAT
             | BS_ICON | BS_BITMAP, 0, 0)
GROUP_BOX = (BS_GROUPBOX | BS_CENTER, BS_TYPE_MASK & ~BS_GROUPBOX, 0, 0)
COMBO_BOX = (CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 0)
PICTURE_BOX = (WS_BORDER, WS_DLGFRAME, 0, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)
LABEL = (0, WS_BORDER, 0, 0)
# Drawn over its parent with no background of its own.
TRANSPARENT_LABEL = (0, WS_BORDER, WS_EX_TRANSPARENT, 0)

UI_FONT = {"face": "微软雅黑", "height": -12, "width": 0, "weight": 400, "italic": False,
           "underline": False, "strikeout": False, "charset": 134, "out_precision": 3,
           "clip_precision": 2, "quality": 1, "pitch_and_family": 0x22}
NO_TEXT_FONT = object()     # a picture box shows no text: its font is not looked at
GUI_FONT = object()         # 标签1 keeps the default GUI font, not the UI font

# The form, top of the stacking order first: name, class, (left, top,
# width, height) relative to the parent's client area (parents are in
# main_window_driver.PLACES), text, kind, visible, enabled, font.
CONTROLS = [
    ("标签1", "TintoraLabel", (24, 0, 16, 24), "", LABEL, False, True, GUI_FONT),
    ("分组框1", "Button", (337, 125, 89, 69), "快速模式", GROUP_BOX, True, True, UI_FONT),
    ("透明标签9", "TintoraTransparentLabel", (22, 47, 53, 20), "热键[Yes]", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("按钮7", "Button", (8, 20, 72, 24), "F3 开始", BUTTON, True, True, UI_FONT),
    # The closed drop-down list takes the height of its font, not the form's 20.
    ("组合框1", "ComboBox", (333, 73, 95, None), "16进制[Hex]", COMBO_BOX, True, True, UI_FONT),
    ("选择框2", "Button", (344, 31, 75, 40), "自动复制色值", CHECK_BOX, True, True, UI_FONT),
    ("选择框1", "Button", (344, 8, 75, 24), "窗口置顶", CHECK_BOX, True, True, UI_FONT),
    ("透明标签8", "TintoraTransparentLabel", (104, 169, 72, 24), "R,G,B[RGB]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("Rgb", "Edit", (180, 169, 96, 24), "", EDIT, True, True, UI_FONT),
    ("按钮6", "Button", (280, 168, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("透明标签7", "TintoraTransparentLabel", (104, 137, 72, 24), "10进制[Dec]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("Dec", "Edit", (180, 137, 96, 24), "", EDIT, True, True, UI_FONT),
    ("按钮5", "Button", (280, 136, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("按钮4", "Button", (280, 103, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("按钮3", "Button", (280, 71, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("按钮2", "Button", (280, 39, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("按钮1", "Button", (280, 7, 48, 26), "复制", BUTTON, True, True, UI_FONT),
    ("Hex", "Edit", (180, 104, 96, 24), "", EDIT, True, True, UI_FONT),
    ("透明标签6", "TintoraTransparentLabel", (104, 104, 72, 24), "16进制[Hex]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("透明标签5", "TintoraTransparentLabel", (7, 77, 64, 17), "预览", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("透明标签4", "TintoraTransparentLabel", (7, 54, 64, 32), "拖动以取色", TRANSPARENT_LABEL, True, False, UI_FONT),
    ("Blue", "Edit", (180, 72, 96, 24), "", EDIT, True, True, UI_FONT),
    ("透明标签3", "TintoraTransparentLabel", (104, 72, 72, 24), "蓝色[Blue]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("透明标签2", "TintoraTransparentLabel", (104, 40, 72, 24), "绿色[Green]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("Green", "Edit", (180, 40, 96, 24), "", EDIT, True, True, UI_FONT),
    ("颜色", "TintoraPictureBox", (8, 96, 80, 97), "", PICTURE_BOX, True, True, NO_TEXT_FONT),
    ("red", "Edit", (180, 8, 96, 24), "", EDIT, True, True, UI_FONT),
    ("透明标签1", "TintoraTransparentLabel", (104, 8, 72, 24), "红色[Red]：", TRANSPARENT_LABEL, True, True, UI_FONT),
    ("取色窗口", "TintoraPictureBox", (8, 8, 80, 80), "", PICTURE_BOX, True, True, NO_TEXT_FONT),
]
TAB_STOPS = {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5", "按钮6", "按钮7", "选择框1", "选择框2",
             "组合框1", "red", "Green", "Blue", "Hex", "Dec", "Rgb"}
# The timer 时钟1 is a window too, but an invisible one of no visible kind.
TIMER_CLASS = "TintoraTimer"



class MainWindowTest(DesktopTestCase):
    locale = "en_US.UTF-8"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # One start serves every test: they only look.
        d = cls.desktop
        cls.program = d.launch(d.build / "Tintora.exe")
        window = d.wait_window(title="Tintora", pid=cls.program.pid, visible=True)
        cls.main = MainWindow(d, cls.program, window["hwnd"])
        cls.tree = cls.main.tree(fonts=True)

    @classmethod
    def tearDownClass(cls):
        cls.program.kill()
        super().tearDownClass()

    def node(self, name):
        return MainWindow.find(self.tree, name)

    def test_the_title_bar_and_the_tray_show_the_program_icon(self):
        # Its 16x16 true-colour image, every opaque pixel exact, as the
        # window class and the notification area take it. (Wine's taskbar
        # buttons show no icon.)
        d = self.desktop
        icon = program_icon_image(d.metrics()["small_icon_width"])
        window = d.window(self.main.hwnd)["rect"]
        slot = d.find_tray_icon(TRAY_TIP)
        for place, (x, y, width, height) in {
                "title bar": (window["left"], window["top"], 48, 32),
                "tray": (slot["left"], slot["top"], slot["width"], slot["height"])}.items():
            with self.subTest(place=place):
                self.assertIsNotNone(find_image(d.rect_pixels(x, y, width, height), icon),
                                     f"the program icon in the {place}")

    def test_the_desktop_is_not_in_the_chinese_code_page(self):
        self.assertEqual(self.desktop.metrics()["ansi_code_page"], 1252)

    def test_the_window_is_a_fixed_frame_centred_on_the_screen_without_a_menu_bar(self):
        d = self.desktop
        window = self.main.window()
        metrics = d.metrics()
        self.assertEqual(window["class"], WINDOW_CLASS)
        self.assertEqual(window["title"], "Tintora")
        rect = window["rect"]
        width, height = OUTER_SIZE
        self.assertEqual((rect["left"], rect["top"], rect["width"], rect["height"]),
                         ((metrics["screen_width"] - width) // 2, (metrics["screen_height"] - height) // 2,
                          width, height))
        self.assertEqual((rect["left"], rect["top"]), ((1024 - 437) // 2, (768 - 234) // 2))
        style = window["style"]
        for bit, name in [(WS_CAPTION, "WS_CAPTION"), (WS_SYSMENU, "WS_SYSMENU"),
                          (WS_MINIMIZEBOX, "WS_MINIMIZEBOX"), (WS_VISIBLE, "WS_VISIBLE")]:
            self.assertEqual(style & bit, bit, name)
        for bit, name in [(WS_THICKFRAME, "WS_THICKFRAME"), (WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"),
                          (WS_POPUP, "WS_POPUP"), (WS_CHILD, "WS_CHILD"), (WS_DISABLED, "WS_DISABLED")]:
            self.assertEqual(style & bit, 0, name)
        self.assertEqual(window["exstyle"] & WS_EX_TOPMOST, 0)
        # A menu bar would take its height from the client area, which is
        # exactly the outer size less the fixed frame and the caption.
        client = window["client"]
        frame, caption = metrics["frame_width"], metrics["caption_height"]
        self.assertEqual((client["width"], client["height"]),
                         (width - 2 * frame, height - 2 * metrics["frame_height"] - caption))
        self.assertEqual(client["top"] - rect["top"], metrics["frame_height"] + caption)
        self.assertEqual(window["owner"], 0)
        self.assertIn(self.main.hwnd, d.taskbar_buttons())
        self.assertFalse(window["iconic"] or window["zoomed"])

    def test_every_control_has_the_class_styles_place_text_and_font_of_the_form(self):
        for name, class_name, (left, top, width, height), text, kind, visible, enabled, font in CONTROLS:
            with self.subTest(control=name):
                node = self.node(name)
                self.assertEqual(node["class"], class_name)
                rect = node["rect"]
                self.assertEqual((rect["left"], rect["top"], rect["width"]), (left, top, width))
                if height is not None:
                    self.assertEqual(rect["height"], height)
                self.assertEqual(node["text"], text)
                style_set, style_clear, ex_set, ex_clear = kind
                style, exstyle = node["style"], node["exstyle"]
                self.assertEqual(style & WS_CHILD, WS_CHILD)
                self.assertEqual(style & style_set, style_set, hex(style))
                self.assertEqual(style & style_clear, 0, hex(style))
                self.assertEqual(exstyle & ex_set, ex_set, hex(exstyle))
                self.assertEqual(exstyle & ex_clear, 0, hex(exstyle))
                self.assertEqual(bool(style & WS_TABSTOP), name in TAB_STOPS)
                self.assertEqual(node["visible"], visible)
                self.assertEqual(node["enabled"], enabled)
                self.assertEqual(bool(style & WS_DISABLED), not enabled)
                if font is UI_FONT:
                    self.assertTrue(node["font"] and node["font"]["readable"], node["font"])
                    self.assertEqual({key: node["font"][key] for key in UI_FONT}, UI_FONT)
                elif font is GUI_FONT:
                    self.assertNotEqual(node["font"] and node["font"].get("face"), UI_FONT["face"])

    def test_the_controls_are_stacked_in_the_order_of_the_form_and_there_are_no_others(self):
        names = {}
        for name in [row[0] for row in CONTROLS]:
            names[self.node(name)["hwnd"]] = name

        def children(parent):
            return [names.get(n["hwnd"], n["class"]) for n in parent["children"]
                    if n["class"] != TIMER_CLASS]
        window_rows = [row[0] for row in CONTROLS if row[0] not in
                       ("透明标签9", "按钮7", "透明标签5", "透明标签4")]
        self.assertEqual(children(self.tree), window_rows)
        self.assertEqual(children(self.node("分组框1")), ["透明标签9", "按钮7"])
        self.assertEqual(children(self.node("颜色")), ["透明标签5"])
        self.assertEqual(children(self.node("取色窗口")), ["透明标签4"])
        timers = [n for n in self.tree["children"] if n["class"] == TIMER_CLASS]
        self.assertEqual(len(timers), 1)
        self.assertFalse(timers[0]["visible"])

    def test_the_auto_copy_list_is_sorted_and_shows_the_hex_item(self):
        combo = self.desktop.combo(self.node("组合框1")["hwnd"])
        self.assertEqual(combo["items"], ["10进制[DEC]", "16进制[Hex]", "R,G,B[RGB]"])
        self.assertEqual(combo["selection"], 1)
        self.assertFalse(combo["dropped"])

    def test_the_fields_are_white_although_read_only(self):
        for name in ("red", "Green", "Blue", "Hex", "Dec", "Rgb"):
            with self.subTest(field=name):
                colours = {rgb for row in self.main.client_pixels(name, self.tree) for rgb in row}
                self.assertEqual(colours, {(255, 255, 255)})


if __name__ == "__main__":
    harness.main()
