"""Tintora reads the pixel really under the pointer where other pickers
fail: on a scaled desktop (100, 125, 150 and 200 %), on a monitor left of or
above the primary one, where virtual-screen coordinates are negative, on two
monitors at different scales, and while a monitor is switched off and on
again. And at each scale its tray icon, the icon's menu and a second copy's
box appear and read right, in Wine 10's virtual desktop (which holds one
monitor).

Runs under Wine 10 in the test root (scripts/lib/in-root), on an X server
with two monitors (three where one comes and goes). A per-monitor-aware
helper covers them with a board on which every pixel's colour names its own
physical position, so a wrong read says which pixel was read. For each
layout and scale: drag-to-pick and quick mode each pick pixels on both
monitors, corners, negative coordinates and the corners where monitors of
different scale meet included; the preview stands 5 logical pixels of the
pointer's monitor right of and below the pointer; the main window starts
centred on the primary monitor, and comes back there when it was hidden on
a monitor that went. The table of what was seen goes to fidelity-table.txt
in the build, and what Wine 10 cannot show with it.

    test_fidelity.py        (TINTORA_BUILD names the Windows build)
"""

import os
import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO_ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
import harness  # noqa: E402
from harness import (DesktopTestCase, HarnessError, distinct_cjk_cells, read_json,  # noqa: E402
                     text_lines, to_windows_path, wait_until)
from main_window_driver import BLANK, OUTER_SIZE, MainWindow, expected_fields  # noqa: E402
from scaled_desktop import (LAYOUTS, LEFT_ANCHORED, LEFT_SWITCHED_OFF, PRIMARY_SIZE,  # noqa: E402
                            SECOND_SIZE, DummyXServer,
                            MixedScaleDesktop, ScaledDesktop, ScaledVirtualDesktop, board_colour,
                            board_position, mul_div)
from tintora_ui import CAPTION, MESSAGE, PREVIEW_SIZE, TRAY_MENU, SecondCopyCase  # noqa: E402

DPIS = (96, 120, 144, 192)
# Where the preview's top left goes, in the program's (logical) coordinates.
PREVIEW_OFFSET = 5
# Pixels picked on each monitor: corners and edges, where rounding and
# negative coordinates bite, and one inside; all clear of the main window in
# the primary monitor's middle.
# Mixed scales, the second monitor left of the primary: odd points on both,
# the corners where the two meet among them (the preview of a pointer at
# (-3, 597) once stood 194 pixels higher, on the primary).
MIXED_TARGETS = (("primary", (0, 1)), ("primary", (1, 766)), ("primary", (901, 101)),
                 ("second", (-3, 597)), ("second", (-1, 0)), ("second", (-799, 1)), ("second", (-401, 299)))
MIXED_DPIS = ((96, 144), (144, 96))
# A monitor that goes and comes back: a point on it, and one on the primary
# clear of the main window.
COME_AND_GO_TARGETS = ((-397, 311), (901, 101))
COME_AND_GO_DPIS = (96, 144)
WM_CLOSE, WM_COMMAND, WM_LBUTTONDBLCLK = 0x0010, 0x0111, 0x0203
TRAY_NOTIFY, TRAY_ICON_ID = 0x8064, 100
# "主界面": the menu's commands are 20000 + the item's place among the form's menu items.
MAIN_WINDOW_ITEM = 20002
TARGETS = {
    "left": (("primary", (2, 3)), ("primary", (1021, 764)),
             ("second", (-800, 0)), ("second", (-1, 599)), ("second", (-397, 311))),
    "above": (("primary", (2, 3)), ("primary", (1021, 764)),
              ("second", (0, -600)), ("second", (799, -1)), ("second", (413, -287))),
}
# What Wine 10 cannot show, said rather than claimed.
NOT_SHOWN = (
    "Wine's virtual desktop holds one monitor: the two-monitor runs use none; the tray icon, its "
    "menu and the second copy's box are shown in a virtual desktop on one monitor.",
    "Wine 10 gives a monitor a scale of its own only through its source's Dpi in the registry, "
    "which any xrandr change resets, and sends no WM_DPICHANGED: the mixed scales are shown on "
    "one layout, not while monitors come and go.",
    "Wine 10 goes on mapping pointer motion with the old origin in running programs once the X "
    "screen's left edge moves: a third monitor below the left one holds that edge while the left "
    "one is switched off, so a desk whose whole virtual screen moves is not shown.",
    "Wine 10's GetWindowRect from a per-monitor-aware thread comes back wrong for a window at "
    "negative x at 150 %: a press on the eyedropper of a main window standing left of the primary "
    "is not shown; the main window is shown there only hidden, and then brought back.",
)

X_SERVER = None
TABLE = []


def percent(dpi):
    return dpi * 100 // 96


class DesktopPerTest:
    """Each test opens a desktop of its own (a layout or a scale), instead
    of one desktop for the class."""

    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def open_desktop(self, desktop):
        self.desktop = desktop
        try:
            desktop.start()
        except BaseException:
            desktop.save_failure_artifacts("start")
            desktop.stop()
            raise
        self.addCleanup(desktop.stop)
        return desktop


class FidelityTest(DesktopPerTest, DesktopTestCase):
    """A layout of two monitors at one scale, per test."""

    def show_board(self, layout, points):
        """Starts the pixel board on the monitors of `layout` and checks it
        against the X screen itself at `points`; returns the board."""
        d = self.desktop
        ready = d.work_path("board.json")
        if os.path.exists(ready):
            os.remove(ready)
        program = d.launch(d.tool("pixel_board"), to_windows_path(ready), name="pixel_board")
        self.addCleanup(program.kill)
        board = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "the pixel board")
        monitors = [(m["x"], m["y"], m["width"], m["height"]) for m in board["monitors"]]
        self.assertEqual(monitors, layout.monitors(), "the monitors Windows sees")
        wait_until(lambda: d.screen_pixels(points) == [board_colour(*p) for p in points],
                   message=lambda: f"the board on screen at {points}: {d.screen_pixels(points)}")
        return program

    def wait_pick(self, tintora, target, found):
        """Waits until the fields show the colour of the pixel at target;
        found[0] says what was read."""
        last = {}

        def shown():
            text = tintora.fields()["Rgb"]
            last["text"] = text
            try:
                last["at"] = board_position(tuple(int(part) for part in text.split(",")))
            except ValueError:
                return False
            return last["at"] == target
        try:
            wait_until(shown, message=lambda: f"a pick of the pixel at {target}: the fields show "
                       f"{last.get('text')!r}, the board's colour at {last.get('at')}")
        except HarnessError:
            found[0] = f"read {last.get('at')}"
            raise
        self.assertEqual(tintora.fields(), expected_fields(board_colour(*target)))
        found[0] = "right pixel"

    def preview(self, tintora):
        found = [w for w in self.desktop.windows() if w["pid"] == tintora.program.pid and w["visible"]
                 and (w["rect"]["width"], w["rect"]["height"]) == (PREVIEW_SIZE, PREVIEW_SIZE)]
        return found[0] if found else None

    def check_main_window(self, tintora):
        """The program centres its window on the primary screen in its own
        (logical) pixels; Wine shows it scaled, on the primary monitor.
        Returns where the user sees its client area (without a window
        manager Wine draws no frame: the X window is the client area)."""
        d = self.desktop
        screen = d.metrics()  # as the DPI-unaware program sees it
        self.assertEqual(screen["screen_width"], d.to_logical(PRIMARY_SIZE[0]), "the scale did not take")
        window = tintora.window()
        rect, client = window["rect"], window["client"]
        self.assertEqual((rect["left"], rect["top"], rect["width"], rect["height"]),
                         ((screen["screen_width"] - OUTER_SIZE[0]) // 2,
                          (screen["screen_height"] - OUTER_SIZE[1]) // 2, *OUTER_SIZE))
        shown = d.x_geometry(window["x_window"])
        expected = [d.to_physical(client[k]) for k in ("left", "top", "width", "height")]
        tolerance = -(-d.dpi // 96)  # a logical pixel's worth, rounded up
        for name, seen, wanted in zip(("left", "top", "width", "height"), shown, expected):
            self.assertLessEqual(abs(seen - wanted), tolerance,
                                 f"the client area shown at {shown}, not about {expected}: {name}")
        x, y, width, height = shown
        self.assertTrue(0 <= x and x + width <= PRIMARY_SIZE[0] and 0 <= y and y + height <= PRIMARY_SIZE[1],
                        f"the window shown at {shown}, not on the primary monitor")
        return x, y

    def pick_by_drag(self, tintora, target, found):
        d = self.desktop
        box = tintora.control("取色窗口")["screen_rect"]  # logical, as the probe sees it
        d.move(d.to_physical(box["left"] + box["width"] // 2), d.to_physical(box["top"] + box["height"] // 2))
        d.press()
        d.move(*target)
        try:
            self.wait_pick(tintora, target, found)
        finally:
            d.release()

    def pick_in_quick_mode(self, tintora, target, found):
        """Moves the pointer to target in quick mode; found[0] says what was
        read, found[1] where the preview stands from the pointer (physical):
        5 logical pixels of the pointer's monitor past the hot spot. Wine
        keeps a DPI-unaware window's place in the program's pixels, so it
        may stand off by what rounding to them takes: under one such pixel."""
        d = self.desktop
        d.move(*target)
        self.wait_pick(tintora, target, found)
        offset = mul_div(PREVIEW_OFFSET, d.dpi_at(target), 96)
        expected = (target[0] + offset, target[1] + offset)
        dpis = {d.dpi, d.dpi_at(target)}
        slack = -(-max(dpis) // 96) - 1
        sizes = {mul_div(PREVIEW_SIZE, dpi, 96) for dpi in dpis}
        last = {}

        def placed():
            preview = self.preview(tintora)
            if preview is None:
                return False
            x, y, width, height = d.x_geometry(preview["x_window"])
            last["at"] = (x, y, width, height)
            # Its edges are rounded apart, so its size may be a pixel off.
            return (abs(x - expected[0]) <= slack and abs(y - expected[1]) <= slack
                    and any(abs(width - size) <= 1 and abs(height - size) <= 1 for size in sizes))
        try:
            wait_until(placed, message=lambda: f"the preview at {expected} (within {slack}), {sorted(sizes)} "
                       f"wide, for the pointer at {target}; it stands at {last.get('at')}")
        finally:
            if "at" in last:
                found[1] = (last["at"][0] - target[0], last["at"][1] - target[1])

    def pick_each(self, tintora, targets, row):
        """Drag-to-pick, then quick mode, at each (monitor, target); each
        pick goes into the table as row + what was seen, whatever the outcome."""
        d = self.desktop
        seen = {}  # (path, monitor, target): [read, preview offset]
        self.addCleanup(lambda: TABLE.extend(row(monitor, path, target, found)
                                             for (path, monitor, target), found in seen.items()))
        for monitor, target in targets:
            with self.subTest(path="drag", target=target):
                seen[("drag", monitor, target)] = found = ["not picked", "-"]
                self.pick_by_drag(tintora, target, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora), message="the preview of quick mode")
        for monitor, target in targets:
            with self.subTest(path="quick mode", target=target):
                seen[("quick", monitor, target)] = found = ["not picked", "-"]
                self.pick_in_quick_mode(tintora, target, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora) is None, message="the preview to go with quick mode")

    def check_layout_at_scale(self, layout, dpi):
        d = self.open_desktop(
            ScaledDesktop(f"fidelity.{layout}-{percent(dpi)}", X_SERVER, LAYOUTS[layout], dpi))
        self.show_board(LAYOUTS[layout], [target for _, target in TARGETS[layout]])
        tintora = MainWindow.start(self)
        window = self.check_main_window(tintora)
        self.pick_each(tintora, TARGETS[layout],
                       lambda monitor, path, target, found: (layout, f"{percent(dpi):3} %", monitor, path,
                                                             target, *found, window))

    def check_mixed_scales(self, dpi, second_dpi):
        """The primary at one scale, the monitor left of it at another: picks
        on both, the corners where they meet among them."""
        scales = f"{percent(dpi)}/{percent(second_dpi)}"
        d = self.open_desktop(MixedScaleDesktop(f"fidelity.mixed-{percent(dpi)}-{percent(second_dpi)}",
                                                X_SERVER, LAYOUTS["left"], dpi, second_dpi))
        self.show_board(LAYOUTS["left"], [target for _, target in MIXED_TARGETS])
        tintora = MainWindow.start(self)
        window = self.check_main_window(tintora)
        self.pick_each(tintora, MIXED_TARGETS,
                       lambda monitor, path, target, found: ("left", scales, monitor, path, target, *found,
                                                             window))


    def switch_layout(self, layout):
        """Lays the monitors out anew, as docking or undocking does, and
        waits until Windows counts as many monitors and the board still
        shows on those that are left."""
        d = self.desktop
        X_SERVER.set_layout(layout)
        d.layout = layout
        wait_until(lambda: d.metrics()["monitors"] == len(layout.monitors()),
                   message=f"Windows to see the monitors laid out {layout.name}")
        points = [p for p in COME_AND_GO_TARGETS if layout.monitor_at(p)]
        wait_until(lambda: d.screen_pixels(points) == [board_colour(*p) for p in points],
                   message=lambda: f"the board on screen at {points}: {d.screen_pixels(points)}")

    def eyedropper_back(self, tintora):
        """Whether 取色窗口 shows the eyedropper again, as the screen shows
        it (BlankPicture, all #F0F0F0, fills its middle during a drag)."""
        d = self.desktop
        box = tintora.control("取色窗口")["screen_rect"]
        cx, cy = d.to_physical(box["left"] + box["width"] // 2), d.to_physical(box["top"] + box["height"] // 2)
        middle = [(cx + i, cy + j) for i in range(-8, 9, 2) for j in range(-8, 9, 2)]
        return any(rgb != BLANK for rgb in d.screen_pixels(middle))

    def check_monitor_switched_off(self, dpi):
        """The monitor left of the primary is switched off and on again while
        quick mode runs, while a drag is held and while the main window,
        hidden, stands on it."""
        d = self.open_desktop(ScaledDesktop(f"fidelity.switched-off-{percent(dpi)}", X_SERVER,
                                            LEFT_ANCHORED, dpi))
        on_second, on_primary = COME_AND_GO_TARGETS
        self.show_board(LEFT_ANCHORED, COME_AND_GO_TARGETS)
        tintora = MainWindow.start(self)
        window = self.check_main_window(tintora)
        rows = []  # each makes its row of the table when the test is over, whatever the outcome
        self.addCleanup(lambda: TABLE.extend(row() for row in rows))

        def record(layout, monitor, path, target, found):
            rows.append(lambda: (layout, f"{percent(dpi):3} %", monitor, path, target, *found, window))

        # Quick mode, the preview on the left monitor when it goes: it follows
        # the pointer onto the primary.
        found = ["not picked", "-"]
        record("left, off", "primary", "quick", on_primary, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora), message="the preview of quick mode")
        self.pick_in_quick_mode(tintora, on_second, ["not picked", "-"])
        self.switch_layout(LEFT_SWITCHED_OFF)
        self.pick_in_quick_mode(tintora, on_primary, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora) is None, message="the preview to go with quick mode")

        # A drag held while the monitor goes, released over the primary.
        self.switch_layout(LEFT_ANCHORED)
        found = ["not picked", "-"]
        record("left, off", "primary", "drag", on_primary, found)
        box = tintora.control("取色窗口")["screen_rect"]
        d.move(d.to_physical(box["left"] + box["width"] // 2), d.to_physical(box["top"] + box["height"] // 2))
        d.press()
        d.move(*on_second)
        self.wait_pick(tintora, on_second, ["not picked", "-"])
        self.switch_layout(LEFT_SWITCHED_OFF)
        try:
            d.move(*on_primary)
            self.wait_pick(tintora, on_primary, found)
        finally:
            d.release()
        wait_until(lambda: d.gui_thread(tintora.hwnd)["capture"] == 0, message="the release to be taken")
        wait_until(lambda: self.eyedropper_back(tintora), message="the eyedropper back in its box")
        self.assertEqual(tintora.fields(), expected_fields(board_colour(*on_primary)))

        # The main window, hidden on the left monitor when it goes, comes back
        # on the primary: through "主界面" at one scale, a double click on the
        # tray icon at the other.
        self.switch_layout(LEFT_ANCHORED)
        shown = ["shown on no monitor", "-"]
        record("left, off", "primary", "show", "main window", shown)
        d.probe("move-window", tintora.hwnd, -d.to_logical(SECOND_SIZE[0]) + 40, 40)
        wait_until(lambda: (lambda g: g[0] + g[2] <= 0)(d.x_geometry(tintora.window()["x_window"])),
                   message="the main window on the left monitor")
        d.probe("post", tintora.hwnd, WM_CLOSE, 0, 0)
        wait_until(lambda: not tintora.window()["visible"], message="the main window closed to the tray")
        self.switch_layout(LEFT_SWITCHED_OFF)
        if dpi == 96:
            d.probe("post", tintora.hwnd, WM_COMMAND, MAIN_WINDOW_ITEM, 0)
        else:
            d.probe("post", tintora.hwnd, TRAY_NOTIFY, TRAY_ICON_ID, WM_LBUTTONDBLCLK)
        wait_until(lambda: tintora.window()["visible"], message="the main window shown again")
        metrics, rect = d.metrics(), tintora.window()["rect"]
        work_width = metrics["work_right"] - metrics["work_left"]
        work_height = metrics["work_bottom"] - metrics["work_top"]
        self.assertEqual((rect["left"], rect["top"]),
                         (metrics["work_left"] + (work_width - rect["width"]) // 2,
                          metrics["work_top"] + (work_height - rect["height"]) // 2),
                         "the main window in the middle of the primary monitor's work area")
        x, y, width, height = d.x_geometry(tintora.window()["x_window"])
        self.assertTrue(0 <= x and x + width <= PRIMARY_SIZE[0] and 0 <= y and y + height <= PRIMARY_SIZE[1],
                        f"the main window shown at {(x, y, width, height)}, not on the primary monitor")
        shown[:] = ["centred", "-"]

        # The monitor back: nothing stuck.
        self.switch_layout(LEFT_ANCHORED)
        found = ["not picked", "-"]
        record("left, on", "second", "quick", on_second, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora), message="quick mode on again")
        self.pick_in_quick_mode(tintora, on_second, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora) is None, message="quick mode off again")


class ShellAtScaleTest(DesktopPerTest, SecondCopyCase):
    """In Wine 10's virtual desktop at each scale: the tray icon appears
    with its tip, its menu reads right, and a second copy's box too, all
    drawn with glyphs."""

    def assert_drawn_with_glyphs(self, rect, characters, message):
        rows = self.desktop.rect_pixels(rect["left"], rect["top"], rect["width"], rect["height"])
        lines = text_lines(rows)
        self.assertTrue(lines, f"{message}: no text drawn")
        top, bottom = lines[-1]
        self.assertGreater(distinct_cjk_cells(rows[top:bottom + 1], characters), 1,
                           f"{message}: every character is the same hollow box")

    def check_shell_at_scale(self, dpi):
        d = self.open_desktop(ScaledVirtualDesktop(f"fidelity.shell-{percent(dpi)}", X_SERVER, dpi))
        # The scale took: the program sees the screen in its own, fewer pixels.
        self.assertEqual(d.metrics()["screen_width"], d.to_logical(PRIMARY_SIZE[0]))
        tintora = MainWindow.start(self)
        slot = d.find_tray_icon("Tintora")
        d.right_click(*slot["center"])
        menu = d.popup_menu(tintora.program.pid)
        self.assertEqual([item["text"] for item in menu["items"]], TRAY_MENU)
        for item in menu["items"]:
            if item["text"] in ("屏幕取色", "主界面"):
                self.assert_drawn_with_glyphs(item["rect"], len(item["text"]), item["text"])
        d.key("Escape")
        d.wait_no_popup_menu()

        second = self.launch_tintora()
        box = self.wait_box(second)
        self.assertEqual(box["title"], CAPTION)
        tree = d.tree(box["hwnd"])
        texts = [n for n in tree["children"] if n["class"] == "Static" and n["text"]]
        self.assertEqual([n["text"] for n in texts], [MESSAGE])
        self.assert_drawn_with_glyphs(texts[0]["screen_rect"], 12, "the second copy's message")
        d.screenshot("second-copy")  # what the user saw, for the record
        self.assertEqual(self.dismiss(second, box), 0)
        self.assertTrue(tintora.program.is_running())
        TABLE.append(("desktop", f"{percent(dpi):3} %", "primary", "tray", "icon, menu, box", "read right", "-", "-"))


def add_test(case, name, check, *args):
    def test(self):
        check(self, *args)
    test.__name__ = name
    setattr(case, name, test)


def add_tests():
    for layout in LAYOUTS:
        for dpi in DPIS:
            add_test(FidelityTest, f"test_second_monitor_{layout}_at_{percent(dpi)}_percent",
                     FidelityTest.check_layout_at_scale, layout, dpi)
    for dpi in COME_AND_GO_DPIS:
        add_test(FidelityTest, f"test_left_monitor_switched_off_and_on_at_{percent(dpi)}_percent",
                 FidelityTest.check_monitor_switched_off, dpi)
    for dpi, second_dpi in MIXED_DPIS:
        add_test(FidelityTest, f"test_primary_at_{percent(dpi)}_and_left_monitor_at_{percent(second_dpi)}_percent",
                 FidelityTest.check_mixed_scales, dpi, second_dpi)
    for dpi in DPIS:
        add_test(ShellAtScaleTest, f"test_tray_icon_menu_and_second_copy_at_{percent(dpi)}_percent",
                 ShellAtScaleTest.check_shell_at_scale, dpi)


add_tests()


def prepare_prefix(build):
    """The Wine 10 prefix of this build's fidelity runs, prepared as every
    prefix of the project is (scripts/lib/session.sh), with Wine 10."""
    prefix = build.parent / f"wine-prefix-fidelity-{build.name}"
    os.environ["TINTORA_WINEPREFIX"] = str(prefix)
    env = {**os.environ, "WINEPREFIX": str(prefix), "DISPLAY": X_SERVER.display}
    subprocess.run(["bash", "-c", f"source {REPO_ROOT}/scripts/lib/session.sh && prepare_wine_prefix"],
                   env=env, check=True, stdout=sys.stderr, timeout=600)


def root_versions():
    """What the test root holds of Wine and the X dummy driver, from the stamp
    that scripts/lib/make-test-root wrote (scripts/lib/in-root names it)."""
    stamp = Path(os.environ.get("TINTORA_TEST_ROOT_STAMP", "/nonexistent"))
    lines = stamp.read_text(encoding="utf-8").splitlines()[1:] if stamp.is_file() else []
    return ", ".join(lines) or "not recorded"


def table_lines():
    lines = [f"versions: {root_versions()}",
             "layout    | scale   | monitor | path  | pixel        | read        | preview offset | window's client at"]
    for layout, scale, monitor, path, target, read, offset, window in TABLE:
        lines.append(f"{layout:9} | {scale:7} | {monitor:7} | {path:5} | {str(target):12} | {read} | "
                     f"{str(offset):14} | {window}")
    lines += [f"not shown: {line}" for line in NOT_SHOWN]
    return lines


def main():
    global X_SERVER
    build = harness.build_dir()
    X_SERVER = DummyXServer(build / "e2e-artifacts" / "fidelity")
    X_SERVER.start()
    try:
        prepare_prefix(build)
        program = unittest.main(module="__main__", verbosity=2, exit=False)
    finally:
        X_SERVER.stop()
    # The test command prints this file after the run; the output of a
    # passing test is not shown.
    (build / "fidelity-table.txt").write_text("\n".join(table_lines()) + "\n", encoding="utf-8")
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
