"""The mouse capture of a drag can be taken away mid-drag, so that the
release never reaches the window that started the drag."""

import time

import harness
from harness import DesktopTestCase


class StealCaptureTest(DesktopTestCase):
    def test_a_stolen_capture_loses_the_release(self):
        holder = self.desktop.hold("capture", 100, 100, 200, 150)
        self.addCleanup(holder.close)
        self.desktop.drag((150, 150), (600, 500), steps=5, release=False)
        holder.wait_state(lambda s: s["has_capture"], message="the drag's capture")

        thief = self.desktop.hold("steal-capture-after", 200, 900, 40, 20, 20)
        self.addCleanup(thief.close)
        stolen = thief.wait_state(lambda s: s["stolen"], message="the capture to be taken")
        self.assertEqual(stolen["victim"], holder.state()["hwnd"])
        self.assertTrue(stolen["victim_lost_capture"])
        state = holder.wait_state(lambda s: s["capture_changes"] == 1, message="WM_CAPTURECHANGED")
        self.assertFalse(state["has_capture"])

        self.desktop.release()
        time.sleep(0.5)  # nothing to wait for: the release must not arrive
        self.assertEqual(holder.state()["button_ups"], 0)
        self.assertEqual(self.desktop.gui_thread(state["hwnd"])["capture"], 0)

    def test_without_a_thief_the_release_arrives(self):
        holder = self.desktop.hold("capture", 100, 100, 200, 150)
        self.addCleanup(holder.close)
        self.desktop.drag((150, 150), (600, 500), steps=5)
        holder.wait_state(lambda s: s["button_ups"] == 1, message="the release")
        self.assertEqual(holder.state()["capture_changes"], 1)  # from its own ReleaseCapture


if __name__ == "__main__":
    harness.main()
