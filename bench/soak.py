"""The soak of scripts/soak: Tintora driven through thousands of operations
under Wine while its GDI objects, kernel handles and private memory are
counted; they must stay flat.

    soak.py <build directory> [rounds]

Each round posts, as a person's clicks would arrive: quick mode on and off
by 按钮7 (the preview loaded and unloaded), a drag on 取色窗口 (press and
release), the six copy buttons, and two double-clicks on the tray icon
(hidden and shown again): twelve operations. The counts are read every 50
rounds: GDI objects and kernel handles inside the program by the probe's
agent (Wine's GetGuiResources answers 0), private memory from Linux.

The first report is the warm-up: what the program makes once and keeps. After
it a count may move a little either way, but it fails the soak (exit code 1)
when it ends more than its slack above the warm-up, or rises at every report
by more than half of it in all.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import WineDesktop, wait_until  # noqa: E402
from run import MeasuredProgramGone, private_kib, unix_pid  # noqa: E402

WM_COMMAND = 0x0111
WM_LBUTTONDOWN = 0x0201
WM_LBUTTONUP = 0x0202
WM_LBUTTONDBLCLK = 0x0203
TRAY_NOTIFY = 0x8064
BN_CLICKED = 0
QUICK_BUTTON = (8, 20, 72, 24)  # 按钮7
PICK_BOX = (8, 8, 80, 80)  # 取色窗口
COPY_BUTTON_LEFT = 280
REPORT_EVERY = 50
# How far above the warm-up a count may end: a handle or an object that Wine
# makes lazily, a page of heap. A leak of one object or 100 bytes a round
# goes far past them.
SLACK = {"GDI objects": 4, "kernel handles": 4, "private KiB": 512}


def rect_of(node):
    r = node["rect"]
    return (r["left"], r["top"], r["width"], r["height"])


def controls(tree):
    yield tree
    for child in tree.get("children", []):
        yield from controls(child)


def main():
    build = Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    if rounds < 3 * REPORT_EVERY:
        sys.exit(f"soak: {rounds} rounds are too few to judge; at least {3 * REPORT_EVERY}")
    with WineDesktop(f"soak.{build.name}") as d:
        program = d.launch(build / "Tintora.exe")
        main_window = d.wait_window(title="Tintora", pid=program.pid, class_name="TintoraForm", visible=True)
        hwnd = main_window["hwnd"]
        nodes = list(controls(d.tree(hwnd)))
        quick = next(n for n in nodes if rect_of(n) == QUICK_BUTTON)
        pick = next(n for n in nodes if rect_of(n) == PICK_BOX)
        copies = [n for n in nodes if n["class"] == "Button" and n["rect"]["left"] == COPY_BUTTON_LEFT]
        upid = unix_pid("Tintora.exe", d.prefix)

        def click(node):
            return ("post", hwnd, WM_COMMAND, node["id"] | (BN_CLICKED << 16), node["hwnd"])

        one_round = [click(quick), click(quick),
                     ("post", pick["hwnd"], WM_LBUTTONDOWN, 1, 0x00280028),
                     ("post", pick["hwnd"], WM_LBUTTONUP, 0, 0x00280028),
                     *[click(c) for c in copies],
                     ("post", hwnd, TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK),
                     ("post", hwnd, TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK)]

        def counts():
            # A settled program: the queue drained, the window shown again.
            wait_until(lambda: d.window(hwnd)["visible"], 30, "the main window to settle")
            time.sleep(0.3)
            resources = d.probe("resources", program.pid)
            return resources["gdi_objects"], resources["kernel_handles"], private_kib(upid)

        rows = [(0, 0, *counts())]
        started = time.monotonic()
        for done in range(1, rounds + 1):
            d.probe_many(*one_round)
            time.sleep(0.05)  # a person's pace, and room for the queue to drain
            if done % REPORT_EVERY == 0 or done == rounds:
                rows.append((done, done * len(one_round), *counts()))
        elapsed = time.monotonic() - started
        program.kill()

    print(f"{build.name}: {rows[-1][1]} operations in {elapsed:.0f} s")
    print("  rounds | operations | GDI objects | kernel handles | private KiB")
    for r in rows:
        print(f"  {r[0]:6} | {r[1]:10} | {r[2]:11} | {r[3]:14} | {r[4]:11}")
    first, last = rows[1], rows[-1]  # after the first rounds made what is kept
    print(f"  change after the first {first[0]} rounds: GDI {last[2] - first[2]:+}, "
          f"handles {last[3] - first[3]:+}, private {last[4] - first[4]:+} KiB")
    growing = judge(rows[1:])
    for line in growing:
        print(f"soak: {build.name}: {line}")
    return 1 if growing else 0


def judge(after_warm_up):
    """What keeps growing after the warm-up, one line each; empty when all is flat."""
    found = []
    for column, (name, slack) in enumerate(SLACK.items(), start=2):
        values = [row[column] for row in after_warm_up]
        rises = [b - a for a, b in zip(values, values[1:])]
        if len(rises) >= 2 and all(r > 0 for r in rises) and values[-1] - values[0] > slack // 2:
            found.append(f"{name} rose at every report: {values}")
        elif values[-1] - values[0] > slack:
            found.append(f"{name} ended {values[-1] - values[0]} above the warm-up (slack {slack}): {values}")
    return found


if __name__ == "__main__":
    try:
        sys.exit(main())
    except MeasuredProgramGone as gone:
        sys.exit(f"soak: {gone}")
