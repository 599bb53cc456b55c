"""The headless demonstration behind scripts/run: Tintora in a Wine virtual
desktop on a private display, one scripted drag-to-pick over a few colours,
a turn of quick mode, the picked texts printed and screenshots saved.

    demo.py <output directory>
"""

import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import WineDesktop, wait_until  # noqa: E402

PATCHES = [
    (780, 40, 100, 100, "e0115f"),
    (890, 40, 100, 100, "05ff00"),
    (780, 150, 100, 100, "1e90ff"),
    (890, 150, 100, 100, "ffd700"),
]
# The six fields of the main window, by their top in the client area.
FIELD_TOPS = {8: "red", 40: "Green", 72: "Blue", 104: "Hex", 137: "Dec", 169: "Rgb"}


def field_texts(desktop, hwnd):
    tree = desktop.tree(hwnd)
    edits = desktop.find_controls(tree, lambda n: n["class"] == "Edit")
    return {FIELD_TOPS[n["rect"]["top"]]: n["text"] for n in edits if n["rect"]["top"] in FIELD_TOPS}


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    with WineDesktop("demo") as d:
        patches = d.show_patches(PATCHES)
        tintora = d.launch(d.build / "Tintora.exe")
        window = d.wait_window(title="Tintora", pid=tintora.pid, visible=True)
        hwnd = window["hwnd"]
        tree = d.tree(hwnd)
        box = d.find_controls(tree, lambda n: (n["rect"]["left"], n["rect"]["top"],
                                               n["rect"]["width"], n["rect"]["height"]) == (8, 8, 80, 80))[0]
        start = (box["screen_rect"]["left"] + 40, box["screen_rect"]["top"] + 40)

        # Drag the eyedropper over each colour in turn, then let go.
        d.move(*start)
        d.press()
        for x, y, w, h, colour in PATCHES:
            d.move(x + w // 2, y + h // 2)
            want = harness.parse_rgb(colour)
            wait_until(lambda: field_texts(d, hwnd).get("Rgb") == "%d,%d,%d" % want,
                       message=f"the fields to show {colour}")
        d.screenshot("drag")
        d.release()
        picked = field_texts(d, hwnd)
        print("picked by drag:")
        for name in ("red", "Green", "Blue", "Hex", "Dec", "Rgb"):
            print(f"  {name:5} {picked[name]}")

        # Quick mode: F3, the preview follows the pointer; F3 again ends it.
        d.key("F3")
        x, y, w, h, colour = PATCHES[0]
        d.move(x + 30, y + 30)
        preview = wait_until(lambda: [win for win in d.find_windows(pid=tintora.pid, visible=True)
                                      if win["rect"]["width"] == 86 and win["rect"]["height"] == 86],
                             message="the preview window")[0]
        wait_until(lambda: d.window(preview["hwnd"])["rect"]["left"] == x + 35,
                   message="the preview to stand beside the pointer")
        wait_until(lambda: field_texts(d, hwnd).get("Rgb") == "%d,%d,%d" % harness.parse_rgb(colour),
                   message="quick mode to sample")
        quick = d.screenshot("quick-mode")
        d.key("F3")
        print("picked in quick mode:", field_texts(d, hwnd)["Hex"])
        patches.close()

        for name in ("drag", "quick-mode"):
            shutil.copy(d.artifacts / f"{name}.png", out / f"{name}.png")
        print(f"screenshots: {out / 'drag.png'}, {out / 'quick-mode.png'} ({quick.name})")
        tintora.kill(0)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/demo")
