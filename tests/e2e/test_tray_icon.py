"""Tintora's notification-area icon: its menu, showing and hiding the main
window, closing to the tray, the exit command, the icon's return when the
shell forgets it, and a log-off query."""

import stat
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import (DesktopTestCase, distinct_cjk_cells,  # noqa: E402
                     text_lines, wait_until)
from tintora_ui import (HTCLOSE, HTMINBUTTON, QUICK_ON, SETTLE, TRAY_MENU, TRAY_TIP, WM_CLOSE,  # noqa: E402
                        WM_QUERYENDSESSION, Patch, Tintora, show_patches, texts_of)

RED = Patch(700, 40, 100, 100, (255, 0, 0))
LIME = Patch(700, 160, 100, 100, (5, 255, 0))
ENDSESSION_LOGOFF = 0x80000000
TRAY_ICON_ID = 100
# Where the program publishes its releases.
UPDATE_PAGE = "https://github.com/tintora/tintora/releases"


def process_names(desktop):
    return sorted(p["exe"].lower() for p in desktop.probe("processes"))


def assert_drawn_with_glyphs(test, menu):
    """The menu's Chinese items are drawn with glyphs, not a font's empty boxes."""
    d = test.desktop
    for item in menu["items"]:
        if item["text"] not in ("屏幕取色", "主界面"):
            continue
        with test.subTest(item=item["text"]):
            ir = item["rect"]
            rows = d.rect_pixels(ir["left"], ir["top"], ir["width"], ir["height"])
            test.assertEqual(len(text_lines(rows)), 1)
            test.assertGreater(distinct_cjk_cells(rows, len(item["text"])), 1,
                               "every character is the same hollow box")


class TrayMenuTest(DesktopTestCase):
    def test_a_right_click_opens_the_four_commands_and_a_click_elsewhere_closes_them_with_no_effect(self):
        d = self.desktop
        t = Tintora.start(self)
        d.set_clipboard_text(b"marker")
        before = (t.window()["rect"], process_names(d))

        menu = t.open_tray_menu()
        self.assertEqual([item["text"] for item in menu["items"]], TRAY_MENU)
        for item in menu["items"]:
            self.assertEqual((item["separator"], item["grayed"], item["checked"], item["has_submenu"]),
                             (False, False, False, False), item["text"])
        assert_drawn_with_glyphs(self, menu)
        d.click(150, 150)  # the empty desktop
        d.wait_no_popup_menu()
        t.assert_quick_mode_stays(self, False)
        self.assertTrue(t.is_visible())
        self.assertEqual((t.window()["rect"], process_names(d)), before)
        self.assertEqual(d.clipboard_text(), b"marker")

        # "主界面" while the window is shown leaves it where it is.
        t.choose_from_tray("主界面")
        window = wait_until(lambda: (lambda w: w if w["foreground"] else None)(t.window()),
                            message="the main window in front")
        self.assertEqual((window["visible"], window["iconic"], window["rect"]), (True, False, before[0]))

    def test_a_double_click_hides_and_shows_the_main_window_and_a_minimised_one_comes_back_minimised(self):
        d = self.desktop
        t = Tintora.start(self)
        rect = t.window()["rect"]
        self.assertIn(t.hwnd, d.taskbar_buttons())

        d.click(*t.tray_slot()["center"])  # a single click does nothing
        time.sleep(SETTLE)
        self.assertTrue(t.is_visible())

        t.double_click_tray()
        t.wait_visible(False)
        wait_until(lambda: t.hwnd not in d.taskbar_buttons(), message="the taskbar button to go")
        t.double_click_tray()
        window = t.wait_visible(True)
        self.assertEqual(window["rect"], rect)
        wait_until(lambda: t.hwnd in d.taskbar_buttons(), message="the taskbar button back")

        t.click(*t.frame_button(HTMINBUTTON))
        wait_until(lambda: t.window()["iconic"], message="the main window to be minimised")
        t.double_click_tray()  # a minimised window counts as shown
        t.wait_visible(False)
        t.double_click_tray()
        window = t.wait_visible(True)
        self.assertTrue(window["iconic"], "it comes back minimised")
        button = wait_until(lambda: d.taskbar_buttons().get(t.hwnd), message="its taskbar button")
        r = button["screen_rect"]
        t.click(r["left"] + r["width"] // 2, r["top"] + r["height"] // 2)
        window = wait_until(lambda: (lambda w: w if not w["iconic"] else None)(t.window()),
                            message="the taskbar button to restore it")
        self.assertEqual(window["rect"], rect)


class CloseToTrayTest(DesktopTestCase):
    def setUp(self):
        show_patches(self, [RED, LIME])

    def close(self, t, way):
        d = self.desktop
        if way == "title bar":
            t.click(*t.frame_button(HTCLOSE))
        elif way == "WM_CLOSE":
            t.post(WM_CLOSE)
        else:
            wait_until(lambda: t.window()["foreground"], message="the main window in front")
            d.key("F4", ["alt"])

    def test_closing_the_main_window_hides_it_and_keeps_quick_mode_the_hotkey_and_the_fields(self):
        d = self.desktop
        t = Tintora.start(self)
        d.key("F3")
        t.wait_quick_mode(True)
        patches = [RED, LIME]
        for n, way in enumerate(["title bar", "WM_CLOSE", "Alt+F4"]):
            with self.subTest(way=way):
                self.close(t, way)
                t.wait_visible(False)
                wait_until(lambda: t.hwnd not in d.taskbar_buttons(), message="the taskbar button to go")
                patch = patches[n % 2]
                d.move(*patch.centre)
                t.wait_fields(patch.rgb, "the hidden window's fields")  # 时钟1 still ticks
                self.assertEqual(t.quick_caption(), QUICK_ON)
                self.assertIsNotNone(t.preview())
                self.assertEqual(len(d.tray_icons()), 1)
                t.choose_from_tray("主界面")
                wait_until(lambda: (lambda w: w["visible"] and w["foreground"])(t.window()),
                           message="the main window shown and in front")

        t.post(WM_CLOSE)
        t.wait_visible(False)
        d.move(*RED.centre)
        t.wait_fields(RED.rgb)
        d.key("F3")  # the hotkey still works with the window hidden
        t.wait_quick_mode(False)
        d.move(*LIME.centre)
        t.choose_from_tray("主界面")
        t.wait_visible(True)
        self.assertEqual(t.fields(), texts_of(RED.rgb))
        self.assertTrue(t.program.is_running())


class ExitTest(DesktopTestCase):
    def setUp(self):
        show_patches(self, [RED])

    def test_exit_during_quick_mode_ends_with_code_0_without_auto_copy_and_takes_the_icon_along(self):
        d = self.desktop
        t = Tintora.start(self)
        t.set_auto_copy(True)
        d.move(*RED.centre)
        d.key("F3")
        t.wait_quick_mode(True)
        t.wait_fields(RED.rgb)
        d.set_clipboard_text(b"marker")
        self.assertEqual(len(d.tray_icons()), 1)

        t.choose_from_tray("退出")
        self.assertEqual(t.program.wait_exit(), 0)
        self.assertEqual(d.clipboard_text(), b"marker", "no auto-copy at exit")
        wait_until(lambda: d.tray_icons() == [], message="the icon to go")
        self.assertEqual(d.find_windows(pid=t.program.pid), [])


class UpdatePageTest(DesktopTestCase):
    def use_browser(self, command):
        """Makes Wine's default handler for web addresses (winebrowser) start
        `command` as the browser; None puts Wine's own choice back."""
        reg = self.desktop.prefix / "drive_c" / "windows" / "system32" / "reg.exe"
        key = r"HKCU\Software\Wine\WineBrowser"
        args = ["add", key, "/v", "Browsers", "/d", command, "/f"] if command else \
            ["delete", key, "/v", "Browsers", "/f"]
        self.assertEqual(self.desktop.run(reg, *args), 0)

    def test_the_update_item_opens_the_update_page_with_the_system_s_handler_and_does_nothing_else(self):
        d = self.desktop
        opened = d.work_path("opened.txt")
        browser = d.work_path("browser.sh")
        browser.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{opened}"\n')
        browser.chmod(browser.stat().st_mode | stat.S_IXUSR)
        self.use_browser(str(browser))
        self.addCleanup(self.use_browser, None)

        t = Tintora.start(self)
        t.post(WM_CLOSE)  # hidden, as when the user reaches for the tray menu
        t.wait_visible(False)
        d.set_clipboard_text(b"marker")

        t.choose_from_tray("更新 提取码:[k7mw]")
        wait_until(lambda: opened.exists() and opened.read_text().strip(), message="the browser to be started")
        self.assertEqual(opened.read_text().splitlines(), [UPDATE_PAGE])
        time.sleep(SETTLE)
        self.assertFalse(t.is_visible(), "the main window stays hidden")
        t.assert_quick_mode_stays(self, False)
        self.assertEqual(d.clipboard_text(), b"marker")
        self.assertTrue(t.program.is_running())


class ShellRestartTest(DesktopTestCase):
    def test_the_icon_comes_back_when_the_taskbar_is_created_anew(self):
        d = self.desktop
        t = Tintora.start(self)
        self.assertEqual(len(d.tray_icons()), 1)
        t.post(WM_CLOSE)  # hidden: without the icon there is no way back
        t.wait_visible(False)

        # The shell forgets the icon, as a restarted taskbar does...
        self.assertTrue(d.probe("tray-delete", t.hwnd, TRAY_ICON_ID)["deleted"])
        wait_until(lambda: d.tray_icons() == [], message="the icon to be forgotten")
        # ...and tells every program that the taskbar is there again.
        self.assertTrue(d.probe("broadcast", "TaskbarCreated")["posted"])
        slots = wait_until(d.tray_icons, message="the icon to come back")
        self.assertEqual(len(slots), 1)
        self.assertEqual(d.tray_tip(slots[0]), TRAY_TIP)

        t.double_click_tray()  # it answers as before
        t.wait_visible(True)
        self.assertEqual([item["text"] for item in t.open_tray_menu()["items"]], TRAY_MENU)
        d.key("Escape")
        d.wait_no_popup_menu()


class SessionEndTest(DesktopTestCase):
    def test_a_log_off_or_shutdown_query_is_answered_yes_without_a_dialog(self):
        d = self.desktop
        t = Tintora.start(self)
        for lparam in (0, ENDSESSION_LOGOFF):
            with self.subTest(lparam=hex(lparam)):
                answer = d.probe("send", t.hwnd, WM_QUERYENDSESSION, 0, lparam)
                self.assertEqual((answer["delivered"], answer["result"]), (True, 1))
        time.sleep(SETTLE)  # nothing to wait for: no dialog may come
        self.assertEqual(d.find_windows(pid=t.program.pid, class_name="#32770"), [])
        self.assertTrue(t.program.is_running())


class WesternLocaleTest(DesktopTestCase):
    """A display whose locale is not Chinese (code page 1252): Wine then finds
    no CJK font by itself, and the glyphs come from the CJK font that the
    prefix links to its UI fonts."""

    locale = "en_US.UTF-8"

    def test_the_tray_menu_is_drawn_with_glyphs(self):
        t = Tintora.start(self)
        menu = t.open_tray_menu()
        self.assertEqual([item["text"] for item in menu["items"]], TRAY_MENU)
        assert_drawn_with_glyphs(self, menu)


if __name__ == "__main__":
    harness.main()
