"""Figures for the lead: what the harness's steps cost under Wine on this
machine. Prints them and saves them as e2e-artifacts/timings.TimingsTest/timings.json;
it asserts only that each step did its work, never how fast."""

import json
import time

import harness
from harness import DesktopTestCase, read_json, to_windows_path, wait_until

ROUNDS = 20


def timed(step, rounds=1):
    start = time.monotonic()
    for _ in range(rounds):
        value = step()
    return (time.monotonic() - start) / rounds, value


class TimingsTest(DesktopTestCase):
    def test_measure_the_steps(self):
        d = self.desktop
        figures = dict(d.timings)
        ready = d.work_path("form.json")
        figures["launch_until_window"], form = timed(lambda: (
            d.launch(d.tool("sample_form"), to_windows_path(ready)),
            wait_until(lambda: read_json(ready), harness.PROGRAM_START_TIMEOUT, "sample_form"))[1])
        figures["probe_server_pixel"], pixel = timed(lambda: d.pixel(5, 5), ROUNDS)
        figures["probe_server_windows"], windows = timed(d.windows, ROUNDS)
        figures["probe_server_tree"], tree = timed(lambda: d.tree(form["hwnd"]), ROUNDS)
        figures["probe_server_tree_with_fonts"], fonts = timed(lambda: d.tree(form["hwnd"], fonts=True), 5)
        figures["probe_server_full_screen_rect"], rows = timed(lambda: d.rect_pixels(0, 0, 1024, 768), 2)
        figures["probe_one_shot_metrics"], metrics = timed(lambda: d.probe_once("metrics"), 3)
        figures["launch_run_to_exit_code"], code = timed(lambda: d.run(d.tool("exit_with"), 7), 3)
        figures["pointer_move_seen_by_wine"], _ = timed(lambda: d.move(300, 300) or d.move(301, 301), 5)
        figures["screenshot"], path = timed(lambda: d.screenshot("timings"))

        self.assertIsNotNone(pixel)
        self.assertTrue(any(w["hwnd"] == form["hwnd"] for w in windows))
        self.assertEqual(len(tree["children"]), 4)
        self.assertEqual(fonts["children"][0]["font"]["face"], "微软雅黑")
        self.assertEqual((len(rows), len(rows[0])), (768, 1024))
        self.assertEqual(metrics["screen_width"], 1024)
        self.assertEqual(code, 7)
        self.assertTrue(path.exists())

        report = {name: round(seconds * 1000, 1) for name, seconds in figures.items()}
        (d.artifacts / "timings.json").write_text(json.dumps(report, indent=1))
        print("\nmilliseconds per step:")
        for name, ms in report.items():
            print(f"  {name:32} {ms:9.1f}")


if __name__ == "__main__":
    harness.main()
