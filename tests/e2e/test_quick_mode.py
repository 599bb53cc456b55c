"""Quick mode of Tintora.exe: F3 from anywhere, the button 按钮7 and the tray
item "屏幕取色", the floating preview window, the hotkey's identifiers, F3
taken by another program, and quick mode meeting a drag."""

import contextlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import DesktopTestCase, to_windows_path, wait_until  # noqa: E402
from tintora_ui import (BLANK_GREY, FIRST_HOTKEY_ID, HINT, PICK_BOX, QUICK_BUTTON, QUICK_ON, SWATCH, TIPS, WS_BORDER,  # noqa: E402
                        WS_DLGFRAME, WS_POPUP, WS_THICKFRAME, WM_CLOSE, Patch, Tintora, centre,
                        hex_text, show_patches, texts_of)

WM_HOTKEY = 0x0312
WM_LBUTTONDBLCLK = 0x0203
TRAY_NOTIFY = 0x8064
WM_SYSCOMMAND = 0x0112
SC_KEYMENU = 0xF100
SC_CLOSE = 0xF060
VK_F3 = 0x72

# Above and right of the main window, so that the preview beside any of
# their centres stays on the screen.
RED = Patch(700, 40, 100, 100, (255, 0, 0))
LIME = Patch(700, 160, 100, 100, (5, 255, 0))        # red below 16: "#5FF0"
INDIGO = Patch(820, 40, 100, 100, (0x12, 0x34, 0xAB))
BLUE = Patch(820, 160, 100, 100, (0, 0, 255))
PATCHES = [RED, LIME, INDIGO, BLUE]


def is_black(rgb):
    return max(rgb) < 60


class QuickModeByF3Test(DesktopTestCase):
    def setUp(self):
        show_patches(self, PATCHES)

    def test_f3_floats_a_preview_beside_the_pointer_that_shows_the_colour_under_it(self):
        d = self.desktop
        t = Tintora.start(self)
        t.set_auto_copy(True)
        d.set_clipboard_text(b"marker")
        d.move(*RED.centre)
        d.key("F3")

        # Until the first tick of Get the preview shows only its hint; the
        # tick comes 100 ms after loading, so it is seen here only when the
        # probe is quick enough. Whatever is seen must be one of the two.
        preview = wait_until(t.preview, message="the preview window")
        seen = []
        wait_until(lambda: seen.append(t.preview_labels(preview)) or seen[-1][0] == "#FF00",
                   message=lambda: f"Tips to read #FF00 (seen {seen})")
        self.assertTrue(all(hint == "F3键结束" for _, hint in seen), seen)
        self.assertTrue(all(tips in ("", "#FF00") for tips, _ in seen), seen)

        preview = t.wait_quick_mode(True)
        self.assertEqual(t.quick_caption(), QUICK_ON)
        style = preview["style"] & 0xFFFFFFFF
        self.assertTrue(style & WS_POPUP)
        self.assertFalse(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME), hex(style))
        self.assertEqual(preview["rect"], preview["client"])  # no frame at all
        self.assertEqual((preview["rect"]["width"], preview["rect"]["height"]), (86, 86))
        self.assertTrue(preview["topmost"])
        self.assertFalse(preview["enabled"])
        # By F3 the preview is owned by the main window: no taskbar button.
        self.assertEqual(preview["owner"], t.hwnd)
        self.assertNotIn(preview["hwnd"], d.taskbar_buttons())

        # Its corner follows the pointer at +5,+5, never kept on the screen.
        for x, y in [(1000, 720), (1020, 40), (3, 3), (600, 600)]:
            d.move(x, y)
            placed = t.wait_preview_at(x, y)
            self.assertEqual(placed["rect"]["right"] - placed["rect"]["left"], 86)

        for patch in [RED, LIME, INDIGO, BLUE]:
            with self.subTest(colour=hex_text(patch.rgb)):
                x, y = patch.centre
                d.move(x, y)
                t.wait_preview_at(x, y)
                tips, hint = wait_until(lambda: (lambda l: l if l[0] == hex_text(patch.rgb) else None)(
                    t.preview_labels(preview)), message=f"Tips to read {hex_text(patch.rgb)}")
                self.assertEqual(hint, "F3键结束")
                left, top = x + 5, y + 5
                # Colour fills the window around the two captions...
                for dx, dy in [(3, 3), (80, 3), (43, 30), (3, 80), (82, 82)]:
                    d.wait_pixel(left + dx, top + dy, patch.rgb)
                # ...and both captions are drawn in black over it. Every
                # tick writes Tips again, so a read may fall between the
                # label's background and its text: poll.
                for lx, ly, lw, lh in (TIPS, HINT):
                    area = (left + lx, top + ly, lw, min(lh, 86 - ly))
                    wait_until(lambda: any(is_black(p) for row in d.rect_pixels(*area) for p in row),
                               message=f"black text in the caption at {lx},{ly}")
                # The main window follows too: its fields and its swatch.
                t.wait_fields(patch.rgb)
                swatch = t.control(SWATCH)["screen_rect"]
                d.wait_pixel(swatch["left"] + 40, swatch["top"] + 30, patch.rgb)

        # Any copy would have replaced the marker, even by an empty text.
        self.assertEqual(d.clipboard_text(), b"marker", "turning quick mode on copies nothing")
        d.key("F3")
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"#00FF")  # auto-copy: 16进制[Hex] is selected at start
        self.assertEqual(t.fields(), texts_of(BLUE.rgb))

    def test_f3_works_with_the_main_window_hidden_and_another_program_in_front(self):
        d = self.desktop
        t = Tintora.start(self)
        t.post(WM_CLOSE)
        t.wait_visible(False)
        ready = d.work_path("form.json")
        other = d.launch(d.tool("sample_form"), to_windows_path(ready))
        self.addCleanup(other.kill)
        form = wait_until(lambda: harness.read_json(ready), message="sample_form")
        wait_until(lambda: d.window(form["hwnd"])["foreground"], message="sample_form in front")

        d.move(*LIME.centre)
        d.key("F3")
        t.wait_quick_mode(True)
        t.wait_fields(LIME.rgb, "the hidden window's fields")
        self.assertFalse(t.is_visible())
        d.key("F3")
        t.wait_quick_mode(False)
        self.assertFalse(t.is_visible())
        self.assertTrue(other.is_running())


class HotkeyIdentifierTest(DesktopTestCase):
    def test_each_hotkey_toggle_registers_f3_anew_under_a_larger_identifier(self):
        t = Tintora.start(self)
        d = self.desktop
        self.assertEqual(t.hotkey_status(), "热键[Yes]")
        current = FIRST_HOTKEY_ID
        on = False
        # (how the hotkey arrives, how far back the identifiers lie that are
        # posted first). Each toggle by the hotkey registers F3 anew under
        # the next identifier, so only the newest one toggles.
        steps = [("F3", ()), ("posted", (1,)), ("F3", ()), ("F3", ()), ("posted", (2, 1)),
                 ("posted", (5, 1)), ("F3", (1,))]
        for way, back in steps:
            with self.subTest(way=way, current=current, back=back):
                if back:
                    t.post_hotkey(*[current - n for n in back])
                    t.assert_quick_mode_stays(self, on)
                if way == "F3":
                    d.key("F3")
                else:
                    t.post_hotkey(current)
                on = not on
                preview = t.wait_quick_mode(on)
                if on:
                    self.assertEqual(preview["owner"], t.hwnd)
                current += 1
        # An identifier that was never issued is not F3 either.
        t.post_hotkey(current + 10)
        t.assert_quick_mode_stays(self, on)
        t.post_hotkey(current)
        t.wait_quick_mode(not on)

    def test_f3_with_ctrl_or_shift_held_toggles_nothing(self):
        t = Tintora.start(self)
        d = self.desktop
        for modifier in ("ctrl", "shift"):
            d.key("F3", [modifier])
        t.assert_quick_mode_stays(self, False)
        d.key("F3")  # the keys did arrive: a plain F3 still toggles
        t.wait_quick_mode(True)
        for modifier in ("ctrl", "shift"):
            d.key("F3", [modifier])
        t.assert_quick_mode_stays(self, True)
        d.key("F3")
        t.wait_quick_mode(False)


class QuickModeByButtonAndMenuTest(DesktopTestCase):
    def setUp(self):
        show_patches(self, [RED])

    def assert_unowned_with_an_untitled_taskbar_button(self, preview):
        self.assertEqual(preview["owner"], 0)
        def with_button():
            buttons = self.desktop.taskbar_buttons()
            return buttons if preview["hwnd"] in buttons else None
        buttons = wait_until(with_button, message="a taskbar button for the preview")
        self.assertEqual(buttons[preview["hwnd"]]["text"], "")

    def test_the_button_and_the_menu_item_load_an_unowned_preview_and_register_f3_only_when_turning_off(self):
        d = self.desktop
        t = Tintora.start(self)
        t.set_auto_copy(True)
        current = FIRST_HOTKEY_ID

        # 按钮7 on: no owner, a taskbar button; F3 stays registered as it was.
        d.set_clipboard_text(b"marker")
        t.click_quick_button()
        preview = t.wait_quick_mode(True)
        self.assert_unowned_with_an_untitled_taskbar_button(preview)
        d.move(*RED.centre)
        t.wait_fields(RED.rgb)
        self.assertEqual(d.clipboard_text(), b"marker", "turning on copies nothing")
        t.post_hotkey(current)  # the start-up identifier still is F3's
        t.wait_quick_mode(False)
        wait_until(lambda: preview["hwnd"] not in d.taskbar_buttons(), message="the taskbar button to go")
        d.wait_clipboard_text(b"#FF00")
        current += 1  # the hotkey path registered anew

        # "屏幕取色" on: the same as the button, and the main window stays hidden.
        t.post(WM_CLOSE)
        t.wait_visible(False)
        t.choose_from_tray("屏幕取色")
        preview = t.wait_quick_mode(True)
        self.assert_unowned_with_an_untitled_taskbar_button(preview)
        self.assertFalse(t.is_visible())
        self.assertEqual(t.quick_caption(), QUICK_ON)
        t.post_hotkey(current)
        t.wait_quick_mode(False)
        current += 1

        # Turning off by the button or the menu item registers F3 anew.
        for turn_on, turn_off in [("button", "button"), ("menu", "menu"), ("F3", "button"), ("F3", "menu")]:
            with self.subTest(turn_on=turn_on, turn_off=turn_off):
                if turn_on == "F3":
                    d.key("F3")
                    current += 1
                elif turn_on == "menu":
                    t.choose_from_tray("屏幕取色")
                else:
                    self.show_main_window(t)
                    t.click_quick_button()
                t.wait_quick_mode(True)
                d.set_clipboard_text(b"marker")
                if turn_off == "menu":
                    t.choose_from_tray("屏幕取色")
                else:
                    self.show_main_window(t)
                    t.click_quick_button()
                t.wait_quick_mode(False)
                # Every turn-off auto-copies the last sample, taken where
                # the pointer went to turn it off.
                hex_field = t.fields()["Hex"].encode()
                self.assertTrue(hex_field.startswith(b"#"), hex_field)
                d.wait_clipboard_text(hex_field)
                current += 1
                t.post_hotkey(current - 1)
                t.assert_quick_mode_stays(self, False)
                t.post_hotkey(current)
                t.wait_quick_mode(True)
                current += 1
                d.key("F3")  # F3 itself is registered under the newest identifier
                t.wait_quick_mode(False)
                current += 1

    def show_main_window(self, t):
        if not t.is_visible():
            t.choose_from_tray("主界面")
            t.wait_visible(True)


class BurstTest(DesktopTestCase):
    """Presses that come while a toggle runs: its load of the preview
    dispatches the messages already waiting, and a toggle among them must
    wait for the first to end instead of running inside it."""

    def assert_consistent(self, t, on):
        """Caption, preview and sampling agree, and F3 works: one registration is outstanding."""
        t.wait_quick_mode(on)
        t.assert_quick_mode_stays(self, on)
        self.desktop.key("F3")
        t.wait_quick_mode(not on, message="a real F3 after the burst to toggle")

    def test_presses_and_clicks_that_wait_together_toggle_once_each(self):
        t = Tintora.start(self)
        # All forty wait in the queue before the first is handled; the first
        # one's load dispatches the other thirty-nine.
        t.post_hotkey(*[FIRST_HOTKEY_ID] * 40)
        self.assert_consistent(t, on=False)
        t.wait_quick_mode(True)  # F3 turned it on again
        d = self.desktop
        d.key("F3")
        t.wait_quick_mode(False)
        # Two clicks of 按钮7 as a quick double click leaves them: the first
        # one's load dispatches the second.
        click = ("post", *t.click_message(t.control(QUICK_BUTTON)))
        d.probe_many(click, click)
        t.wait_quick_mode(False)
        t.assert_quick_mode_stays(self, False)
        t.click_quick_button()
        t.wait_quick_mode(True, message="a single click afterwards to turn it on")

    def test_a_held_f3_toggles_once_per_repeat(self):
        t = Tintora.start(self)
        d = self.desktop
        # While the first press's preview is created, the key repeats five
        # times (real key input): six presses in all, three turns on.
        repeats = ["key-down", VK_F3] * 5 + ["key-up", VK_F3]
        hook = d.probe("on-preview", t.hwnd, *repeats)["hook"]
        try:
            d.key("F3")
            wait_until(lambda: (lambda s: s if (s["created"], s["destroyed"]) == (3, 3) else None)(
                d.probe("on-preview-state")), message="three previews to come and go")
        finally:
            d.probe("unhook", hook)
        self.assert_consistent(t, on=False)


class ModalLoopTest(DesktopTestCase):
    """F3 while another modal loop of the program runs: the tray menu, the
    system menu, a drag of the title bar. The press's load of the preview
    must leave that loop's input to it. The hook makes the real click or
    release while the preview is created, so that it waits in the queue
    when the load dispatches what is waiting."""

    def press_f3_clicking_meanwhile(self, t, *input_actions):
        d = self.desktop
        hook = d.probe("on-preview", t.hwnd, *input_actions)["hook"]
        self.addCleanup(lambda: d.probe("unhook", hook))
        d.key("F3")

    def test_the_tray_menu_keeps_its_click(self):
        t = Tintora.start(self)
        d = self.desktop
        t.post(WM_CLOSE)
        t.wait_visible(False)
        menu = t.open_tray_menu()
        item = [i for i in menu["items"] if i["text"] == "主界面"][0]["rect"]
        d.move(item["left"] + item["width"] // 2, item["top"] + item["height"] // 2)
        self.press_f3_clicking_meanwhile(t, "button-down", "button-up")
        t.wait_visible(True)
        t.wait_quick_mode(True)

    def test_the_system_menu_keeps_its_click(self):
        t = Tintora.start(self)
        d = self.desktop
        t.post(WM_SYSCOMMAND, SC_KEYMENU, ord(" "))  # Alt+Space
        menu = d.popup_menu(pid=t.program.pid)
        item = [i for i in menu["items"] if i["id"] == SC_CLOSE][0]["rect"]
        d.move(item["left"] + item["width"] // 2, item["top"] + item["height"] // 2)
        self.press_f3_clicking_meanwhile(t, "button-down", "button-up")
        t.wait_visible(False)  # the menu's click closed it to the tray
        t.wait_quick_mode(True)

    def test_a_drag_of_the_title_bar_ends_at_its_release(self):
        t = Tintora.start(self)
        d = self.desktop
        r = t.window()["rect"]
        grip = (r["left"] + 60, r["top"] + 10)
        d.move(*grip)
        d.press()
        self.addCleanup(d.release)
        d.move(grip[0] + 30, grip[1] + 20)
        wait_until(lambda: d.probe("gui", t.hwnd)["move_size"] == t.hwnd, message="the move loop to start")
        self.press_f3_clicking_meanwhile(t, "button-up")
        wait_until(lambda: d.probe("gui", t.hwnd)["move_size"] == 0,
                   message="the move loop to end at the release")
        t.wait_quick_mode(True)


class ActionsDuringLoadTest(DesktopTestCase):
    """What a user does while the preview is being created, when no handler
    may run: a close of the main window (its close box, Alt+F4), an F3
    press, a click of 按钮7 or of a copy button, a double click on the tray
    icon, a press or a release on the eyedropper. Each waits and takes effect
    once the load is over. A hook of the probe makes it at that moment, which
    no hand can aim at: it posts the message as Windows would, or presses or
    releases the real button."""

    def setUp(self):
        show_patches(self, [RED])

    @contextlib.contextmanager
    def red_fields(self):
        """Tintora, its fields holding red (which every later sample of red
        reads too); ended when the block is over, however it ends."""
        d = self.desktop
        t = Tintora.start(self)
        try:
            t.point_at(*RED.centre)
            d.key("F3")
            t.wait_quick_mode(True)
            t.wait_fields(RED.rgb)
            d.key("F3")
            t.wait_quick_mode(False)
            yield t
        finally:
            d.release()
            if t.program.is_running():
                t.program.kill()
            t.program.wait_exit()

    def turn_on(self, t, path, *orders):
        """Quick mode on by F3, or by a click of 按钮7 that leaves the pointer
        where it is, with the probe's orders carried out during the load."""
        d = self.desktop
        hook = d.probe("on-preview", t.hwnd, *orders)["hook"]
        try:
            if path == "F3":
                d.key("F3")
            else:
                d.probe("post", *t.click_message(t.control(QUICK_BUTTON)))
            t.wait_quick_mode(True)
        finally:
            d.probe("unhook", hook)

    def on_the_eyedropper(self, t):
        """Auto-copy on and the pointer on 取色窗口, ready for a drag."""
        t.set_auto_copy(True)
        t.point_at(*t.pick_box_centre())

    def assert_drag_ended(self, t):
        """The drag's auto-copy of the box it sampled, and the eyedropper back."""
        self.desktop.wait_clipboard_text(hex_text(BLANK_GREY).encode())
        wait_until(lambda: not t.pick_box_is_blank(), message="the eyedropper back in its box")

    def assert_f3_toggles(self, t):
        """Consistent afterwards: F3 is registered once and toggles."""
        on = t.quick_caption() == QUICK_ON
        t.assert_quick_mode_stays(self, on)
        self.desktop.key("F3")
        t.wait_quick_mode(not on)

    def test_each_action_is_held_back_and_then_takes_effect(self):
        d = self.desktop
        for action in ("close", "F3", "按钮7", "copy Hex", "tray double click"):
            with self.subTest(action=action), self.red_fields() as t:
                d.set_clipboard_text(b"marker")
                icon = d.find_tray_icon("Tintora") if action == "close" else None
                posts = {
                    "close": (t.hwnd, WM_CLOSE, 0, 0),
                    # F3's identifier while the preview is created: the
                    # start-up one and two more toggles on.
                    "F3": (t.hwnd, WM_HOTKEY, FIRST_HOTKEY_ID + 2, 0x720000),
                    "按钮7": t.click_message(t.control(QUICK_BUTTON)),
                    "copy Hex": t.click_message(t.copy_button("Hex")),
                    "tray double click": (t.hwnd, TRAY_NOTIFY, 100, WM_LBUTTONDBLCLK),
                }
                hook = d.probe("on-preview", t.hwnd, "post", *posts[action])["hook"]
                try:
                    d.key("F3")
                    if action in ("close", "tray double click"):
                        t.wait_visible(False)
                        t.wait_quick_mode(True)
                    elif action == "copy Hex":
                        d.wait_clipboard_text(b"#FF00")
                        t.wait_quick_mode(True)
                    else:
                        t.wait_quick_mode(False, message="the press held back to turn quick mode off")
                finally:
                    d.probe("unhook", hook)
                self.assert_f3_toggles(t)
                if icon:
                    self.assertEqual(d.find_tray_icon("Tintora"), icon, "the hidden window keeps its icon")

    def test_a_press_on_the_eyedropper_starts_a_drag_on_either_path(self):
        d = self.desktop
        for path in ("F3", "button"):
            with self.subTest(path=path), self.red_fields() as t:
                self.on_the_eyedropper(t)
                self.turn_on(t, path, "button-down")
                wait_until(t.pick_box_is_blank, message="the press held back to start a drag")
                self.assertEqual(d.gui_thread(t.hwnd)["capture"], t.control(PICK_BOX)["hwnd"])
                t.wait_fields(BLANK_GREY)  # the drag samples the box it started on
                d.set_clipboard_text(b"marker")
                # The hook's press never reached the X server, which so lets
                # no release through: a click there ends the drag, its press
                # taken by the box that holds the capture already.
                d.click(*t.pick_box_centre())
                self.assert_drag_ended(t)
                self.assert_f3_toggles(t)

    def test_a_release_on_the_eyedropper_ends_the_drag_on_either_path(self):
        d = self.desktop
        for path in ("F3", "button"):
            with self.subTest(path=path), self.red_fields() as t:
                self.on_the_eyedropper(t)
                d.press()
                t.wait_fields(BLANK_GREY)  # the drag samples the box it started on
                d.set_clipboard_text(b"marker")
                self.turn_on(t, path, "button-up")
                self.assert_drag_ended(t)
                self.assertEqual(d.gui_thread(t.hwnd)["capture"], 0, "the capture given back")
                self.assert_f3_toggles(t)


class F3TakenTest(DesktopTestCase):
    def test_with_f3_held_elsewhere_only_the_button_toggles_until_a_turn_off_gets_f3(self):
        d = self.desktop
        holder = d.hold("f3")
        self.addCleanup(holder.close)
        self.assertTrue(holder.state()["held"])
        t = Tintora.start(self)
        self.assertEqual(t.hotkey_status(), "热键[No]")

        d.key("F3")
        holder.wait_state(lambda s: s["hotkeys"] == 1, message="the holder to get F3")
        t.post_hotkey(FIRST_HOTKEY_ID)  # issued, but its registration failed
        t.assert_quick_mode_stays(self, False)

        t.click_quick_button()
        preview = t.wait_quick_mode(True)
        self.assertEqual(preview["owner"], 0)
        t.click_quick_button()  # tries F3 again, in vain while it is held
        t.wait_quick_mode(False)
        d.key("F3")
        holder.wait_state(lambda s: s["hotkeys"] == 2, message="the holder to get F3 again")
        t.assert_quick_mode_stays(self, False)

        holder.close()
        self.assertTrue(d.probe("hotkey-free")["free"])
        t.click_quick_button()
        t.wait_quick_mode(True)
        self.assertTrue(d.probe("hotkey-free")["free"], "turning on by the button registers nothing")
        t.click_quick_button()
        t.wait_quick_mode(False)
        self.assertFalse(d.probe("hotkey-free")["free"], "the turn-off registered F3")
        d.key("F3")
        preview = t.wait_quick_mode(True)
        self.assertEqual(preview["owner"], t.hwnd)
        self.assertEqual(t.hotkey_status(), "热键[No]")  # written at start-up only
        d.key("F3")
        t.wait_quick_mode(False)


class QuickModeAndDragTest(DesktopTestCase):
    def setUp(self):
        show_patches(self, [RED, LIME])

    def start_with_auto_copy(self):
        t = Tintora.start(self)
        t.set_auto_copy(True)
        return t

    def test_a_drag_that_ends_in_quick_mode_stops_the_main_window_s_sampling(self):
        d = self.desktop
        t = self.start_with_auto_copy()
        d.key("F3")
        t.wait_quick_mode(True)
        t.start_drag(RED.centre)
        t.wait_fields(RED.rgb)
        self.assertTrue(t.pick_box_is_blank())
        d.release()
        d.wait_clipboard_text(b"#FF00")  # the drag's own auto-copy
        wait_until(lambda: not t.pick_box_is_blank(), message="the eyedropper back in its box")
        self.assertEqual(t.quick_caption(), QUICK_ON)

        # The preview goes on sampling; the main window's fields do not.
        preview = t.preview()
        d.move(*LIME.centre)
        wait_until(lambda: t.preview_labels(preview)[0] == "#5FF0", message="the preview to show lime")
        t.assert_quick_mode_stays(self, True)
        self.assertEqual(t.fields(), texts_of(RED.rgb))

        d.key("F3")  # off: auto-copies what the fields hold
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"#FF00")
        d.key("F3")  # on again: 时钟1 runs again
        t.wait_quick_mode(True)
        t.wait_fields(LIME.rgb)
        d.key("F3")
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"#5FF0")

    def test_quick_mode_switched_off_during_a_drag_stops_sampling_and_copies_now_and_at_the_release(self):
        d = self.desktop
        t = self.start_with_auto_copy()
        d.key("F3")
        t.wait_quick_mode(True)
        t.start_drag(RED.centre)
        t.wait_fields(RED.rgb)
        d.set_clipboard_text(b"marker")

        d.key("F3")  # off in the middle of the drag
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"#FF00")
        d.move(*LIME.centre)
        t.assert_quick_mode_stays(self, False)
        self.assertEqual(t.fields(), texts_of(RED.rgb), "no sampling after quick mode went off")
        self.assertTrue(t.pick_box_is_blank(), "the drag goes on")

        d.key("F3")  # on again, still dragging: sampling resumes
        t.wait_quick_mode(True)
        t.wait_fields(LIME.rgb)
        d.key("F3")
        t.wait_quick_mode(False)
        d.wait_clipboard_text(b"#5FF0")

        d.set_clipboard_text(b"marker")
        d.release()  # the release copies again
        d.wait_clipboard_text(b"#5FF0")
        wait_until(lambda: not t.pick_box_is_blank(), message="the eyedropper back in its box")
        self.assertEqual(t.fields(), texts_of(LIME.rgb))


if __name__ == "__main__":
    harness.main()
