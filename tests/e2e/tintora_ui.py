"""Tintora's two windows and its notification-area icon as a user meets them,
for the end-to-end tests of quick mode, the tray and whole sessions.

The controls are found by where the forms put them (their rectangles in the
parent's client area), never by anything the program reports about itself.
"""


import struct
import time
import zlib
from pathlib import Path

import harness
from harness import DesktopTestCase, distinct_cjk_cells, text_lines, wait_until
from main_window_driver import WINDOW_CLASS

WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011
WM_NCHITTEST = 0x0084
WM_SYSCOMMAND = 0x0112
WM_HOTKEY = 0x0312
WM_COMMAND = 0x0111
BN_CLICKED = 0
SC_MINIMIZE = 0xF020
HTCLOSE = 20
HTMINBUTTON = 8

WS_BORDER = 0x00800000
WS_DLGFRAME = 0x00400000
WS_THICKFRAME = 0x00040000
WS_POPUP = 0x80000000

FIRST_HOTKEY_ID = 33001
TRAY_TIP = "Tintora"
QUICK_OFF = "F3 开始"
QUICK_ON = "F3 结束"
TRAY_MENU = ["屏幕取色", "主界面", "更新 提取码:[k7mw]", "退出"]

# (left, top, width, height) in the parent's client area, from the forms.
PICK_BOX = (8, 8, 80, 80)            # 取色窗口
SWATCH = (8, 96, 80, 97)             # 颜色
QUICK_BUTTON = (8, 20, 72, 24)       # 按钮7, in the group box 分组框1
HOTKEY_STATUS = (22, 47, 53, 20)     # 透明标签9, beside it
AUTO_COPY = (344, 31, 75, 40)        # 选择框2
FIELD_TOPS = {8: "red", 40: "Green", 72: "Blue", 104: "Hex", 137: "Dec", 169: "Rgb"}
COPY_BUTTON_TOPS = {"red": 7, "Green": 39, "Blue": 71, "Hex": 103, "Dec": 136, "Rgb": 168}
PREVIEW_SIZE = 86
TIPS = (11, 56, 64, 16)
HINT = (11, 71, 64, 16)              # 透明标签1, "F3键结束"
BLANK_GREY = (240, 240, 240)         # every pixel of BlankPicture

APP_ICON = Path(__file__).resolve().parents[2] / "ui" / "resources" / "app.ico"


def _unfilter_png_rows(data, width, height, bpp=4):
    """The rows of a decompressed 8-bit PNG image, each behind its filter byte."""
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = data[at], bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up, up_left = previous[i], previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                near = min((abs(estimate - left), 0), (abs(estimate - up), 1), (abs(estimate - up_left), 2))[1]
                line[i] = (line[i] + (left, up, up_left)[near]) & 0xFF
        rows.append(line)
        previous = line
    return rows


def program_icon_image(side):
    """The program icon's true-colour image of that side, from its file: top
    rows of (r, g, b, a)."""
    data = APP_ICON.read_bytes()
    count = struct.unpack_from("<H", data, 4)[0]
    for i in range(count):
        width, _, _, _, _, bit_count, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if width == side and bit_count == 32:
            png = data[offset:offset + size]
            chunks, at = {}, 8
            while at < len(png):
                length, kind = struct.unpack_from(">I4s", png, at)
                chunks[kind] = chunks.get(kind, b"") + png[at + 8:at + 8 + length]
                at += 12 + length
            w, h, depth, colour_type = struct.unpack_from(">IIBB", chunks[b"IHDR"])
            if (depth, colour_type) != (8, 6):
                raise harness.HarnessError(f"the {side}x{side} icon image is not 8-bit RGBA")
            rows = _unfilter_png_rows(zlib.decompress(chunks[b"IDAT"]), w, h)
            return [[tuple(row[x:x + 4]) for x in range(0, len(row), 4)] for row in rows]
    raise harness.HarnessError(f"no {side}x{side} true-colour image in {APP_ICON}")


def find_image(screen, image):
    """Where on the screen rows every fully opaque pixel of the image shows
    exactly: (x, y) of its top left in those rows, or None."""
    opaque = [(x, y, pixel[:3]) for y, row in enumerate(image) for x, pixel in enumerate(row)
              if pixel[3] == 255]
    for top in range(len(screen) - len(image) + 1):
        for left in range(len(screen[0]) - len(image[0]) + 1):
            if all(screen[top + y][left + x] == rgb for x, y, rgb in opaque):
                return (left, top)
    return None


# How long nothing must happen before a test believes it never will. Used
# only where a test shows that something does not happen.
SETTLE = 0.6


def rect_of(node):
    r = node["rect"]
    return (r["left"], r["top"], r["width"], r["height"])


def centre(node):
    r = node["screen_rect"]
    return (r["left"] + r["width"] // 2, r["top"] + r["height"] // 2)


def hex_text(rgb):
    """The program's hexadecimal form: # and each component without leading zeros."""
    return "#" + "".join("%X" % c for c in rgb)


def rgb_text(rgb):
    return "%d,%d,%d" % tuple(rgb)


def dec_text(rgb):
    r, g, b = rgb
    return str(r + g * 256 + b * 65536)


def texts_of(rgb):
    """The six fields as a pick of this colour leaves them."""
    r, g, b = rgb
    return {"red": str(r), "Green": str(g), "Blue": str(b), "Hex": hex_text(rgb),
            "Dec": dec_text(rgb), "Rgb": rgb_text(rgb)}


class Patch:
    """A colour patch of the screen: x, y, width, height and colour."""

    def __init__(self, x, y, w, h, rgb):
        self.x, self.y, self.w, self.h, self.rgb = x, y, w, h, tuple(rgb)

    def as_fixture(self):
        return (self.x, self.y, self.w, self.h, "%02x%02x%02x" % self.rgb)

    @property
    def centre(self):
        return (self.x + self.w // 2, self.y + self.h // 2)


def show_patches(test, patches):
    fixture = test.desktop.show_patches([p.as_fixture() for p in patches])
    test.addCleanup(fixture.close)
    return fixture


class Tintora:
    """One running Tintora.exe: its main window, preview window and tray icon."""

    def __init__(self, desktop, program, hwnd):
        self.d = desktop
        self.program = program
        self.hwnd = hwnd
        self._slot = None

    @classmethod
    def start(cls, test, **launch_options):
        """Launches the program; returns once its main window is shown."""
        d = test.desktop
        program = d.launch(d.build / "Tintora.exe", **launch_options)
        test.addCleanup(lambda: program.kill() if program.is_running() else None)
        window = d.wait_window(title="Tintora", pid=program.pid, class_name="TintoraForm", visible=True)
        return cls(d, program, window["hwnd"])

    # ------------------------------------------------------- main window

    def window(self):
        return self.d.window(self.hwnd)

    def tree(self):
        return self.d.tree(self.hwnd)

    def control(self, rect, tree=None):
        """The one control of the main window with this rectangle."""
        found = self.d.find_controls(tree or self.tree(),
                                     lambda n: rect_of(n) == rect and n["hwnd"] != self.hwnd)
        if len(found) != 1:
            raise harness.HarnessError(f"{len(found)} controls at {rect}")
        return found[0]

    def fields(self, tree=None):
        edits = self.d.find_controls(tree or self.tree(),
                                     lambda n: n["class"] == "Edit" and n["rect"]["left"] == 180)
        return {FIELD_TOPS[n["rect"]["top"]]: n["text"] for n in edits if n["rect"]["top"] in FIELD_TOPS}

    def wait_fields(self, rgb, message=None):
        want = texts_of(rgb)
        what = message or "the fields"
        return wait_until(lambda: self.fields() == want,
                          message=lambda: f"{what} to show {want} (they show {self.fields()})")

    def quick_caption(self):
        return self.control(QUICK_BUTTON)["text"]

    def hotkey_status(self):
        return self.control(HOTKEY_STATUS)["text"]

    def point_at(self, x, y):
        """Moves the pointer there and, while the preview floats, waits until
        it has followed. xdotool's pointer jumps, which a hand never does: till
        the preview's next move it may still lie over the new place, and being
        disabled it would swallow a click there."""
        self.d.move(x, y)
        if self.preview() is not None:
            self.wait_preview_at(x, y)

    def click(self, x, y, button=1):
        self.point_at(x, y)
        self.d.click(x, y, button)

    def click_control(self, rect):
        self.click(*centre(self.control(rect)))

    def click_quick_button(self):
        self.click_control(QUICK_BUTTON)

    def copy_button(self, field):
        return self.d.find_controls(self.tree(), lambda n: n["class"] == "Button" and n["rect"]["left"] == 280
                                    and n["rect"]["top"] == COPY_BUTTON_TOPS[field])[0]

    def click_copy_button(self, field):
        self.click(*centre(self.copy_button(field)))

    def click_message(self, button):
        """(hwnd, message, wparam, lparam) of the WM_COMMAND that a click of `button` sends."""
        return (self.hwnd, WM_COMMAND, button["id"] | (BN_CLICKED << 16), button["hwnd"])

    def set_auto_copy(self, on):
        box = self.control(AUTO_COPY)
        if box["check"] != int(on):
            r = box["screen_rect"]
            self.click(r["left"] + 6, r["top"] + r["height"] // 2)
            wait_until(lambda: self.control(AUTO_COPY)["check"] == int(on), message="auto-copy to change")

    def start_drag(self, end):
        """Presses on the eyedropper box and drags to `end`, the button kept down."""
        start = self.pick_box_centre()
        self.point_at(*start)
        self.d.drag(start, end, release=False)

    def pick_box_centre(self):
        return centre(self.control(PICK_BOX))

    def pick_box_is_blank(self):
        """Whether 取色窗口 shows BlankPicture (its middle all #F0F0F0)."""
        x, y = self.pick_box_centre()
        rows = self.d.rect_pixels(x - 12, y - 10, 24, 20)
        return all(p == BLANK_GREY for row in rows for p in row)

    def post(self, message, wparam=0, lparam=0):
        return self.d.probe("post", self.hwnd, message, wparam, lparam)

    def post_hotkey(self, *identifiers):
        """WM_HOTKEY with these identifiers, in order, as Windows posts it for F3."""
        self.d.probe_many(*[("post", self.hwnd, WM_HOTKEY, i, 0x720000) for i in identifiers])

    def is_visible(self):
        return self.window()["visible"]

    def wait_visible(self, visible):
        return wait_until(lambda: (lambda w: w if w["visible"] == visible else None)(self.window()),
                          message=f"the main window to be {'shown' if visible else 'hidden'}")

    def frame_button(self, hit):
        """A point of the main window's title bar where WM_NCHITTEST answers `hit`."""
        r = self.window()["rect"]
        y = r["top"] + 12
        xs = range(r["right"] - 1, r["left"] + r["width"] // 2, -1)
        answers = self.d.probe_many(*[("send", self.hwnd, WM_NCHITTEST, 0, (y << 16) | x) for x in xs])
        hits = [x for x, answer in zip(xs, answers) if answer["result"] == hit]
        if not hits:
            raise harness.HarnessError(f"no point of the title bar answers {hit}")
        return (hits[len(hits) // 2], y)  # the middle of the button

    # ------------------------------------------------------- quick mode

    def preview(self):
        """The preview window (untitled, 86 x 86, of this process), or None."""
        found = [w for w in self.d.find_windows(pid=self.program.pid, class_name="TintoraForm", title="")
                 if w["rect"]["width"] == PREVIEW_SIZE and w["rect"]["height"] == PREVIEW_SIZE]
        if len(found) > 1:
            raise harness.HarnessError(f"{len(found)} preview windows")
        return found[0] if found else None

    def wait_quick_mode(self, on, message=None):
        """Waits until 按钮7 and the preview window both tell quick mode is on (or off)."""
        def settled():
            preview = self.preview()
            caption = self.quick_caption()
            if on and caption == QUICK_ON and preview and preview["visible"]:
                return preview
            return (not on) and caption == QUICK_OFF and preview is None
        return wait_until(settled, message=message or f"quick mode to be {'on' if on else 'off'}")

    def wait_drained(self):
        """Waits until the program has dispatched every message posted to it
        so far, and those that they posted in turn (a load's held-back
        actions come as one posted message once the load is over)."""
        for _ in range(2):
            if not self.d.probe("drained", self.hwnd)["drained"]:
                raise harness.HarnessError("the program did not take a posted marker")

    def assert_quick_mode_stays(self, test, on):
        self.wait_drained()  # whatever was on its way has come: no toggle may follow
        test.assertEqual(self.quick_caption(), QUICK_ON if on else QUICK_OFF)
        test.assertEqual(self.preview() is not None, on)

    def preview_labels(self, preview):
        tree = self.d.tree(preview["hwnd"])
        labels = {rect_of(n): n["text"]
                  for n in self.d.find_controls(tree, lambda n: rect_of(n) in (TIPS, HINT))}
        return labels.get(TIPS), labels.get(HINT)

    def wait_preview_at(self, x, y):
        """Waits until the preview's top-left corner stands at pointer + (5, 5)."""
        def placed():
            preview = self.preview()
            corner = preview and (preview["rect"]["left"], preview["rect"]["top"])
            return preview if corner == (x + 5, y + 5) else None
        return wait_until(placed, message=lambda: f"the preview at {x + 5},{y + 5} (it is {self.preview()})")

    # ------------------------------------------------------- tray

    def tray_slot(self):
        """Tintora's slot in the notification area, found by its tip once."""
        if self._slot is None:
            self._slot = self.d.find_tray_icon(TRAY_TIP)
        return self._slot

    def open_tray_menu(self):
        self.click(*self.tray_slot()["center"], button=3)
        return self.d.popup_menu(pid=self.program.pid)

    def choose_from_tray(self, text):
        self.open_tray_menu()
        self.d.choose_menu_item(text, pid=self.program.pid)
        self.d.wait_no_popup_menu()

    def double_click_tray(self):
        self.point_at(*self.tray_slot()["center"])
        self.d.double_click(*self.tray_slot()["center"])


# ------------------------------------------------------------ second copy

MESSAGE = "Tintora已经运行了\r\n\r\n您其实可以去看看系统托盘"
CAPTION = "信息："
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
