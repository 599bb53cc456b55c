"""The pictures of the README, taken from the running program behind
scripts/docs-pictures: the main window, quick mode with the preview beside
the pointer, and the tray menu.

    docs_pictures.py <output directory>
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import WineDesktop, wait_until  # noqa: E402
from tintora_ui import Patch, Tintora  # noqa: E402

RED = Patch(700, 40, 100, 100, (255, 0, 0))
LIME = Patch(700, 160, 100, 100, (5, 255, 0))
INDIGO = Patch(820, 40, 100, 100, (0x12, 0x34, 0xAB))
BLUE = Patch(820, 160, 100, 100, (0, 0, 255))


class Session:
    """What Tintora.start needs of a test: a desktop and a place for clean-ups."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.cleanups = []

    def addCleanup(self, function):
        self.cleanups.append(function)


def crop(shot, left, top, width, height, picture):
    # -strip leaves out the time stamps: an unchanged window gives an unchanged file.
    subprocess.run(["convert", str(shot), "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-strip",
                    str(picture)], check=True, timeout=60)
    print(f"docs-pictures: {picture}")


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    with WineDesktop("docs-pictures") as d:
        session = Session(d)
        patches = d.show_patches([p.as_fixture() for p in (RED, LIME, INDIGO, BLUE)])
        t = Tintora.start(session)
        main_rect = t.window()["rect"]
        d.move(150, 150)  # the pointer away from the window
        crop(d.screenshot("main-window"), main_rect["left"], main_rect["top"], main_rect["width"],
             main_rect["height"], out / "main-window.png")

        t.point_at(*LIME.centre)
        d.key("F3")
        t.wait_quick_mode(True)
        t.wait_preview_at(*LIME.centre)
        t.wait_fields(LIME.rgb)
        wait_until(lambda: t.preview_labels(t.preview())[0] == "#5FF0", message="Tips to read #5FF0")
        left, top = main_rect["left"] - 10, RED.y - 10
        right, bottom = INDIGO.x + INDIGO.w + 10, main_rect["top"] + main_rect["height"] + 10
        crop(d.screenshot("quick-mode"), left, top, right - left, bottom - top, out / "quick-mode.png")
        d.key("F3")
        t.wait_quick_mode(False)
        patches.close()

        menu = t.open_tray_menu()
        r = menu["rect"]
        crop(d.screenshot("tray-menu"), r["left"], r["top"], r["width"], r["height"], out / "tray-menu.png")
        for cleanup in reversed(session.cleanups):
            cleanup()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs")
