"""Keys sent with xdotool reach hotkeys registered in the desktop, F3 can be
held by a helper, and the probe can tell whether F3 is free."""

import time

import harness
from harness import DesktopTestCase


class HotkeyTest(DesktopTestCase):
    def setUp(self):
        self.f3 = self.desktop.hold("f3")
        self.addCleanup(self.f3.close)
        self.assertTrue(self.f3.state()["held"])

    def test_each_f3_press_arrives_once(self):
        for n in (1, 2, 3):
            self.desktop.key("F3")
            self.f3.wait_state(lambda s, n=n: s["hotkeys"] == n, message=f"{n} hotkey messages")

    def test_f3_with_a_modifier_is_not_the_hotkey(self):
        for modifier in ("ctrl", "shift", "alt"):
            self.desktop.key("F3", [modifier])
        # A plain F3 afterwards proves the keys were delivered in order.
        self.desktop.key("F3")
        self.f3.wait_state(lambda s: s["hotkeys"] >= 1, message="the plain F3")
        time.sleep(0.3)  # nothing more may come
        self.assertEqual(self.f3.state()["hotkeys"], 1)

    def test_f3_is_taken_while_held_and_free_once_released(self):
        self.assertFalse(self.desktop.probe("hotkey-free")["free"])
        second = self.desktop.hold("f3")
        self.assertFalse(second.state()["held"])
        second.close()
        self.f3.close()
        self.assertTrue(self.f3.state()["released"])
        self.assertTrue(self.desktop.probe("hotkey-free")["free"])

    def test_other_keys_are_not_taken_by_the_f3_holder(self):
        self.assertTrue(self.desktop.probe("hotkey-free", 0x73)["free"])  # F4
        self.assertTrue(self.desktop.probe("hotkey-free", 0x72, 0x2)["free"])  # Ctrl+F3


if __name__ == "__main__":
    harness.main()
