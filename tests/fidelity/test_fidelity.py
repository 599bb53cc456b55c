"""Tintora reads the pixel really under the pointer where other pickers
fail: on a scaled desktop (100, 125, 150 and 200 %) and on a monitor left of
or above the primary one, where virtual-screen coordinates are negative. And
at each scale its tray icon, the icon's menu and a second copy's box appear
and read right, in Wine 10's virtual desktop (which holds one monitor).

Runs under Wine 10 in the test root (scripts/lib/in-root), on an X server
with two monitors. A per-monitor-aware helper covers both with a board on
which every pixel's colour names its own physical position, so a wrong read
says which pixel was read. For each layout and scale: drag-to-pick and quick
mode each pick pixels on both monitors, corners and negative coordinates
included; the preview stands where the program puts it, 5 logical pixels
right of and below the pointer; the main window starts centred on the
primary monitor. The table of what was seen goes to fidelity-table.txt in
the build, and what Wine 10 cannot show with it.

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
from main_window_driver import OUTER_SIZE, MainWindow, expected_fields  # noqa: E402
from scaled_desktop import (LAYOUTS, PRIMARY_SIZE, DummyXServer, ScaledDesktop,  # noqa: E402
                            ScaledVirtualDesktop, board_colour, board_position)
from test_single_instance import CAPTION, MESSAGE, SecondCopyCase  # noqa: E402
from tintora_ui import PREVIEW_SIZE, TRAY_MENU  # noqa: E402

DPIS = (96, 120, 144, 192)
# Where the preview's top left goes, in the program's (logical) coordinates.
PREVIEW_OFFSET = 5
# Pixels picked on each monitor: corners and edges, where rounding and
# negative coordinates bite, and one inside; all clear of the main window in
# the primary monitor's middle.
TARGETS = {
    "left": (("primary", (2, 3)), ("primary", (1021, 764)),
             ("second", (-800, 0)), ("second", (-1, 599)), ("second", (-397, 311))),
    "above": (("primary", (2, 3)), ("primary", (1021, 764)),
              ("second", (0, -600)), ("second", (799, -1)), ("second", (413, -287))),
}
# What Wine 10 cannot show, said rather than claimed.
NOT_SHOWN = (
    "Wine 10 gives every monitor the same DPI: a scaled monitor beside an unscaled one "
    "(mixed DPI) is not shown.",
    "Wine's virtual desktop holds one monitor: the two-monitor runs use none; the tray icon, its "
    "menu and the second copy's box are shown in a virtual desktop on one monitor.",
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

    def show_board(self, layout):
        """Starts the pixel board and checks it against the X screen itself."""
        d = self.desktop
        ready = d.work_path("board.json")
        program = d.launch(d.tool("pixel_board"), to_windows_path(ready), name="pixel_board")
        self.addCleanup(program.kill)
        board = wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "the pixel board")
        monitors = [(m["x"], m["y"], m["width"], m["height"]) for m in board["monitors"]]
        self.assertEqual(monitors, LAYOUTS[layout].monitors(), "the monitors Windows sees")
        points = [target for _, target in TARGETS[layout]]
        wait_until(lambda: d.screen_pixels(points) == [board_colour(*p) for p in points],
                   message=lambda: f"the board on screen at {points}: {d.screen_pixels(points)}")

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
        read, found[1] where the preview stands from the pointer (physical)."""
        d = self.desktop
        d.move(*target)
        self.wait_pick(tintora, target, found)
        expected = tuple(d.to_physical(d.to_logical(c) + PREVIEW_OFFSET) for c in target)
        last = {}

        def placed():
            preview = self.preview(tintora)
            if preview is None:
                return False
            x, y, width, height = d.x_geometry(preview["x_window"])
            last["at"] = (x, y, width, height)
            size = d.to_physical(PREVIEW_SIZE)
            return all(abs(a - b) <= 1 for a, b in zip((x, y, width, height), (*expected, size, size)))
        try:
            wait_until(placed, message=lambda: f"the preview at {expected} for the pointer at {target}; "
                       f"it stands at {last.get('at')}")
        finally:
            if "at" in last:
                found[1] = (last["at"][0] - target[0], last["at"][1] - target[1])

    def check_layout_at_scale(self, layout, dpi):
        d = self.open_desktop(
            ScaledDesktop(f"fidelity.{layout}-{percent(dpi)}", X_SERVER, LAYOUTS[layout], dpi))
        self.show_board(layout)
        tintora = MainWindow.start(self)
        window = self.check_main_window(tintora)
        seen = {}  # (path, monitor, target): [read, preview offset]
        # Into the table whatever the outcome, a failed pick as what it read.
        self.addCleanup(lambda: TABLE.extend((layout, percent(dpi), monitor, path, target, *found, window)
                                             for (path, monitor, target), found in seen.items()))
        for monitor, target in TARGETS[layout]:
            with self.subTest(path="drag", target=target):
                seen[("drag", monitor, target)] = found = ["not picked", "-"]
                self.pick_by_drag(tintora, target, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora), message="the preview of quick mode")
        for monitor, target in TARGETS[layout]:
            with self.subTest(path="quick mode", target=target):
                seen[("quick", monitor, target)] = found = ["not picked", "-"]
                self.pick_in_quick_mode(tintora, target, found)
        d.key("F3")
        wait_until(lambda: self.preview(tintora) is None, message="the preview to go with quick mode")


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
        TABLE.append(("desktop", percent(dpi), "primary", "tray", "icon, menu, box", "read right", "-", "-"))


def add_tests():
    for layout in LAYOUTS:
        for dpi in DPIS:
            def test(self, layout=layout, dpi=dpi):
                self.check_layout_at_scale(layout, dpi)
            name = f"test_second_monitor_{layout}_at_{percent(dpi)}_percent"
            test.__name__ = name
            setattr(FidelityTest, name, test)
    for dpi in DPIS:
        def test(self, dpi=dpi):
            self.check_shell_at_scale(dpi)
        name = f"test_tray_icon_menu_and_second_copy_at_{percent(dpi)}_percent"
        test.__name__ = name
        setattr(ShellAtScaleTest, name, test)


add_tests()


def prepare_prefix(build):
    """The Wine 10 prefix of this build's fidelity runs, prepared as every
    prefix of the project is (scripts/lib/session.sh), with Wine 10."""
    prefix = build.parent / f"wine-prefix-fidelity-{build.name}"
    os.environ["TINTORA_WINEPREFIX"] = str(prefix)
    env = {**os.environ, "WINEPREFIX": str(prefix), "DISPLAY": X_SERVER.display}
    subprocess.run(["bash", "-c", f"source {REPO_ROOT}/scripts/lib/session.sh && prepare_wine_prefix"],
                   env=env, check=True, stdout=sys.stderr, timeout=600)


def table_lines():
    lines = ["layout | scale | monitor | path  | pixel        | read        | preview offset | window's client at"]
    for layout, scale, monitor, path, target, read, offset, window in TABLE:
        lines.append(f"{layout:6} | {scale:3} % | {monitor:7} | {path:5} | {str(target):12} | {read} | "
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
