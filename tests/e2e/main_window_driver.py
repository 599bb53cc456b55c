"""Starts Tintora.exe in a test's desktop and works its main window the way a
person does: finds a control by where the form puts it, reads the six
fields, clicks buttons and check boxes, chooses in the auto-copy list and
drags from the eyedropper box.

Controls are found by their place, the one thing of the form that tells
them apart from outside (ids and class names are the program's business):
(parent, left, top) relative to the parent's client area.
"""

import time

import harness
from harness import HarnessError, wait_until

EVENT_NAME = "_Qwopfin_App_Zentaroplume_"
TITLE = "Tintora"
WINDOW_CLASS = "TintoraForm"
OUTER_SIZE = (437, 234)

BLANK = (240, 240, 240)  # every pixel of the picture shown during a drag
BLANK_SIZE = (39, 34)
# How long a test lets pass before it concludes that something did not happen.
SETTLE_SECONDS = 0.6

# name: (parent name or None for the window, left, top)
PLACES = {
    "标签1": (None, 24, 0),
    "分组框1": (None, 337, 125),
    "透明标签9": ("分组框1", 22, 47),
    "按钮7": ("分组框1", 8, 20),
    "组合框1": (None, 333, 73),
    "选择框2": (None, 344, 31),
    "选择框1": (None, 344, 8),
    "透明标签8": (None, 104, 169),
    "Rgb": (None, 180, 169),
    "按钮6": (None, 280, 168),
    "透明标签7": (None, 104, 137),
    "Dec": (None, 180, 137),
    "按钮5": (None, 280, 136),
    "按钮4": (None, 280, 103),
    "按钮3": (None, 280, 71),
    "按钮2": (None, 280, 39),
    "按钮1": (None, 280, 7),
    "Hex": (None, 180, 104),
    "透明标签6": (None, 104, 104),
    "颜色": (None, 8, 96),
    "透明标签5": ("颜色", 7, 77),
    "取色窗口": (None, 8, 8),
    "透明标签4": ("取色窗口", 7, 54),
    "Blue": (None, 180, 72),
    "透明标签3": (None, 104, 72),
    "透明标签2": (None, 104, 40),
    "Green": (None, 180, 40),
    "red": (None, 180, 8),
    "透明标签1": (None, 104, 8),
}

FIELDS = ("red", "Green", "Blue", "Hex", "Dec", "Rgb")
COPY_BUTTONS = {"red": "按钮1", "Green": "按钮2", "Blue": "按钮3",
                "Hex": "按钮4", "Dec": "按钮5", "Rgb": "按钮6"}
AUTO_COPY_ITEMS = ("10进制[DEC]", "16进制[Hex]", "R,G,B[RGB]")


def expected_fields(rgb):
    """The six texts a sample of (r, g, b) shows, worked out here by hand
    rather than by the program's rules: decimal components, '#' and each
    component in uppercase hex without padding, R + 256 G + 65536 B, 'R,G,B'."""
    r, g, b = rgb
    return {"red": str(r), "Green": str(g), "Blue": str(b),
            "Hex": "#%X%X%X" % (r, g, b), "Dec": str(r + 256 * g + 65536 * b),
            "Rgb": "%d,%d,%d" % (r, g, b)}


def centre(node):
    r = node["screen_rect"]
    return (r["left"] + r["width"] // 2, r["top"] + r["height"] // 2)


def client_origin(node):
    """Screen position of a child window's client area (its border is even all round)."""
    r, c = node["screen_rect"], node["client"]
    return (r["left"] + (r["width"] - c["width"]) // 2, r["top"] + (r["height"] - c["height"]) // 2)


class MainWindow:
    """One running Tintora and its main window."""

    def __init__(self, desktop, program, hwnd):
        self.desktop = desktop
        self.program = program
        self.hwnd = hwnd

    @classmethod
    def start(cls, test):
        """Launches Tintora.exe and waits for its main window; the test's
        clean-up ends the program, so nothing outlives the test."""
        d = test.desktop
        program = d.launch(d.build / "Tintora.exe")
        test.addCleanup(program.kill)
        # A test that fails in the middle of a drag must not leave the button
        # down for the next one (clean-ups run last first: before the kill).
        test.addCleanup(d.release)
        window = d.wait_window(title=TITLE, pid=program.pid, class_name=WINDOW_CLASS, visible=True)
        return cls(d, program, window["hwnd"])

    # ---------------------------------------------------------------- look

    def window(self):
        return self.desktop.window(self.hwnd)

    def tree(self, fonts=False):
        return self.desktop.tree(self.hwnd, fonts=fonts)

    @staticmethod
    def find(tree, name):
        """The node of the control `name` in a tree of the main window."""
        parent_name, left, top = PLACES[name]
        parent = tree if parent_name is None else MainWindow.find(tree, parent_name)
        found = [n for n in parent["children"] if (n["rect"]["left"], n["rect"]["top"]) == (left, top)]
        if len(found) != 1:
            raise HarnessError(f"{len(found)} controls at {left},{top} in {parent_name or 'the window'} "
                               f"where {name} belongs")
        return found[0]

    def control(self, name):
        return self.find(self.tree(), name)

    def fields(self, tree=None):
        tree = tree or self.tree()
        return {name: self.find(tree, name)["text"] for name in FIELDS}

    def wait_fields(self, expected, timeout=harness.DEFAULT_TIMEOUT):
        """Waits until the six fields show `expected` ({name: text}); returns them."""
        last = {}

        def shown():
            last.update(self.fields())
            return last == expected and dict(last)
        return wait_until(shown, timeout, lambda: f"the fields {expected} (they show {last})")

    def client_pixels(self, name, tree=None):
        """Rows of the control's client area, as (r, g, b)."""
        node = self.find(tree or self.tree(), name)
        x, y = client_origin(node)
        return self.desktop.rect_pixels(x, y, node["client"]["width"], node["client"]["height"])

    def swatch_colours(self, tree=None):
        """The colours of the swatch 颜色 outside its caption "预览"."""
        tree = tree or self.tree()
        caption = self.find(tree, "透明标签5")["rect"]
        colours = set()
        for y, row in enumerate(self.client_pixels("颜色", tree)):
            for x, rgb in enumerate(row):
                # The caption's rect is relative to the swatch's client area.
                if not (caption["left"] <= x < caption["right"] and caption["top"] <= y < caption["bottom"]):
                    colours.add(rgb)
        return colours

    def blank_rect(self, rows):
        """(left, top, width, height) of the BLANK pixels in rows, or None when
        they are not exactly one filled rectangle."""
        points = [(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if rgb == BLANK]
        if not points:
            return None
        xs = [x for x, _ in points]
        ys = [y for _, y in points]
        left, top = min(xs), min(ys)
        width, height = max(xs) - left + 1, max(ys) - top + 1
        return (left, top, width, height) if width * height == len(points) else None

    def shows_blank_picture(self):
        """True when 取色窗口 shows BlankPicture: a 39 x 34 rectangle of
        #F0F0F0 in the middle of the box (within a pixel of the centre)."""
        rows = self.client_pixels("取色窗口")
        found = self.blank_rect(rows)
        if found is None or found[2:] != BLANK_SIZE:
            return False
        left, top = found[:2]
        return (abs(left - (len(rows[0]) - BLANK_SIZE[0]) / 2) <= 1
                and abs(top - (len(rows) - BLANK_SIZE[1]) / 2) <= 1)

    # ----------------------------------------------------------------- act

    def click(self, name):
        self.desktop.click(*centre(self.control(name)))

    def checked(self, name):
        return self.control(name)["check"] == 1

    def set_checked(self, name, state):
        """Clicks a check box on its box (left end) until it shows `state`."""
        if self.checked(name) == state:
            return
        node = self.control(name)
        r = node["screen_rect"]
        self.desktop.click(r["left"] + 7, r["top"] + r["height"] // 2)
        wait_until(lambda: self.checked(name) == state, message=f"{name} to be {'' if state else 'un'}checked")

    def auto_copy_selection(self):
        return self.desktop.combo(self.control("组合框1")["hwnd"])["selection"]

    def choose_auto_copy(self, item):
        """Opens the list 组合框1 and clicks `item` in it."""
        d = self.desktop
        combo = self.control("组合框1")
        index = AUTO_COPY_ITEMS.index(item)
        if self.auto_copy_selection() == index:
            return
        d.click(*centre(combo))
        state = wait_until(lambda: (lambda s: s if s["dropped"] else None)(d.combo(combo["hwnd"])),
                           message="the auto-copy list to drop down")
        lists = d.find_windows(class_name="ComboLBox", pid=self.program.pid, visible=True)
        if len(lists) != 1:
            raise HarnessError(f"{len(lists)} dropped-down lists shown")
        top = lists[0]["client"]["top"]
        height = state["item_height"]
        d.click(centre(combo)[0], top + index * height + height // 2)
        wait_until(lambda: (lambda s: not s["dropped"] and s["selection"] == index)(d.combo(combo["hwnd"])),
                   message=f"{item} to be chosen")

    def press_pick_box(self, name="取色窗口"):
        """Moves to the middle of 取色窗口 (or of another control inside it)
        and presses the left button there; the box must then show BlankPicture."""
        self.desktop.move(*centre(self.control(name)))
        self.desktop.press()
        wait_until(self.shows_blank_picture, message="BlankPicture in 取色窗口 after the press")

    def pick(self, point, rgb):
        """With the button down, moves to point and waits for the fields of rgb."""
        self.desktop.move(*point)
        return self.wait_fields(expected_fields(rgb))


class ClipboardWatch:
    """Counts the changes of the clipboard by its sequence number.

    One text set on the clipboard raises the number by the same step every
    time (several: Wine adds the synthesized formats), so a test measures
    that step once with a copy button and then counts copies with it.
    """

    def __init__(self, desktop):
        self.desktop = desktop
        self.step = None

    def sequence(self):
        return self.desktop.clipboard()["sequence"]

    def settled_sequence(self, before):
        """The sequence number once it has stopped rising after `before`."""
        wait_until(lambda: self.sequence() != before, message="the clipboard to change")
        time.sleep(SETTLE_SECONDS)  # a second copy, if any, comes right after the first
        return self.sequence()

    def measure_step(self, copy):
        """Runs copy() (one copy of a text) and keeps the rise it causes."""
        before = self.sequence()
        copy()
        self.step = self.settled_sequence(before) - before
        if self.step <= 0:
            raise HarnessError("a copy did not raise the clipboard's sequence number")
        return self.step

    def copies_since(self, before):
        """How many texts were set on the clipboard since `before`; waits for at least one."""
        rise = self.settled_sequence(before) - before
        if rise % self.step:
            raise HarnessError(f"the clipboard rose by {rise}, not a multiple of one copy's {self.step}")
        return rise // self.step
