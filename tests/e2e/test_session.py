"""A whole session with Tintora.exe as a user has it: drags, copies, quick
mode by all three ways, hiding and showing, and "退出" at the end. The program
writes nothing to its standard output or error and ends with code 0.

The program's standard streams are its Windows handles, which the launcher
points at files. Wine's own debug output goes elsewhere (the Unix standard
error of the Wine processes): it is Wine's, not the program's, so it is
collected with Wine's default channels (err and fixme) and kept beside the
test's artifacts for reading, and only Wine errors raised in the program's
own threads fail the test.
"""

import re
import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import DesktopTestCase, wait_until  # noqa: E402
from tintora_ui import HTCLOSE, Patch, Tintora, show_patches, texts_of  # noqa: E402

RED = Patch(700, 40, 100, 100, (255, 0, 0))
LIME = Patch(700, 160, 100, 100, (5, 255, 0))
INDIGO = Patch(820, 40, 100, 100, (0x12, 0x34, 0xAB))
# What Wine prints when WINEDEBUG is not set.
WINE_DEFAULT_CHANNELS = "err+all,fixme+all"
# "0123:err:channel:function message": Wine's debug lines begin with the thread id.
WINE_DEBUG_LINE = re.compile(r"^([0-9a-f]{4,8}):(err|fixme|warn|trace):")
RGB_ITEM = 2  # "R,G,B[RGB]" in the sorted list


class SessionTest(DesktopTestCase):
    def setUp(self):
        show_patches(self, [RED, LIME, INDIGO])

    def test_the_launcher_catches_what_a_program_writes_to_standard_error(self):
        # The check below is worth something only if output there is seen.
        d = self.desktop
        err = d.work_path("stderr.txt")
        cmd = d.prefix / "drive_c" / "windows" / "system32" / "cmd.exe"
        self.assertEqual(d.launch(cmd, "/c", "echo", "written", "1>&2", stderr=err).wait_exit(), 0)
        self.assertEqual(err.read_bytes().strip(), b"written")

    def drag_to(self, t, patch):
        d = self.desktop
        t.start_drag(patch.centre)
        t.wait_fields(patch.rgb)
        self.assertTrue(t.pick_box_is_blank())
        d.release()
        wait_until(lambda: not t.pick_box_is_blank(), message="the eyedropper back in its box")

    def choose_auto_copy_item(self, t, index):
        d = self.desktop
        combo = d.find_control(t.tree(), class_name="ComboBox")
        r = combo["screen_rect"]
        t.click(r["left"] + r["width"] // 2, r["top"] + r["height"] // 2)
        wait_until(lambda: d.combo(combo["hwnd"])["dropped"], message="the list to drop down")
        for _ in range(index - d.combo(combo["hwnd"])["selection"]):
            d.key("Down")
        d.key("Return")
        wait_until(lambda: (lambda c: c["selection"] == index and not c["dropped"])(d.combo(combo["hwnd"])),
                   message=f"item {index} to be chosen")

    def test_a_whole_session_writes_nothing_to_the_standard_streams_and_ends_with_code_0(self):
        d = self.desktop
        out, err, wine_log = d.work_path("stdout.txt"), d.work_path("stderr.txt"), d.work_path("wine.log")
        t = Tintora.start(self, stdout=out, stderr=err, env={"WINEDEBUG": WINE_DEFAULT_CHANNELS},
                          wine_log=wine_log)
        self.assertEqual(t.hotkey_status(), "热键[Yes]")
        threads = {w["tid"] for w in t.program.windows()}

        # Two drags, and the copy buttons.
        self.drag_to(t, RED)
        for field, expected in [("Hex", b"#FF00"), ("Rgb", b"255,0,0"), ("Dec", b"255"), ("red", b"255")]:
            t.click_copy_button(field)
            d.wait_clipboard_text(expected)
        t.set_auto_copy(True)
        self.choose_auto_copy_item(t, RGB_ITEM)
        self.drag_to(t, LIME)
        d.wait_clipboard_text(b"5,255,0")

        # Quick mode by F3, by the button, and by the tray while hidden.
        d.move(*INDIGO.centre)
        d.key("F3")
        t.wait_quick_mode(True)
        t.wait_fields(INDIGO.rgb)
        d.key("F3")
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"18,52,171")

        t.click_quick_button()
        t.wait_quick_mode(True)
        d.move(*RED.centre)
        t.wait_fields(RED.rgb)
        t.click_quick_button()
        t.wait_quick_mode(False)
        d.wait_clipboard_text(t.fields()["Rgb"].encode())

        t.click(*t.frame_button(HTCLOSE))
        t.wait_visible(False)
        t.choose_from_tray("屏幕取色")
        t.wait_quick_mode(True)
        d.move(*LIME.centre)
        t.wait_fields(LIME.rgb)
        d.key("F3")
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"5,255,0")

        # Show and hide by the icon and the keyboard.
        t.double_click_tray()
        wait_until(lambda: (lambda w: w["visible"] and w["foreground"])(t.window()),
                   message="the main window shown and in front")
        d.key("F4", ["alt"])
        t.wait_visible(False)
        t.choose_from_tray("主界面")
        t.wait_visible(True)
        self.assertEqual(t.fields(), texts_of(LIME.rgb))

        t.choose_from_tray("退出")
        self.assertEqual(t.program.wait_exit(), 0)
        wait_until(lambda: d.tray_icons() == [], message="the icon to go")

        shutil.copy(wine_log, d.artifacts / "session-wine-debug.log")
        self.assertEqual(out.read_bytes(), b"", "standard output")
        self.assertEqual(err.read_bytes(), b"", "standard error")
        wine_lines = wine_log.read_text(errors="replace").splitlines()
        parsed = [(m, line) for line in wine_lines if (m := WINE_DEBUG_LINE.match(line))]
        own_errors = [line for m, line in parsed if m.group(2) == "err" and int(m.group(1), 16) in threads]
        print(f"\nWine wrote {len(wine_lines)} lines ({len(parsed)} of its debug channels), "
              f"{len(own_errors)} errors in Tintora's thread; kept in session-wine-debug.log", file=sys.stderr)
        self.assertEqual(own_errors, [])


if __name__ == "__main__":
    harness.main()
