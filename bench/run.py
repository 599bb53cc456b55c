"""The measurements of scripts/bench: Tintora against floor programs of its
own (bench/floor.cpp) that do only the unavoidable work, under Wine in a
virtual desktop on the private display that scripts/bench starts.

    run.py <build directory> [runs]

Each figure is measured A B A B ... in one run, so that a noisy machine
weighs on both sides alike, and is printed as the medians of Tintora and of
its floor and the ratio of each pair: median (min-max). Counts that do not
depend on the clock (context switches, the Wine server's wake-ups) are
printed per sampling tick of 100 ms beside them. Start-up, short and widely
spread on a shared machine, is measured three times as often as the rest,
and its CPU time and context switches, read once the program is idle, are
printed beside its wall-clock time.
"""

import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import WineDesktop, prefix_processes, read_json, to_windows_path, wait_until  # noqa: E402

SETTLE = 1.0  # after a start or a switch, before a measurement
MEASURE = 3.0  # seconds of CPU measured per run
IDLE = 3.0  # seconds of idle measured per run
MEMORY_AFTER = 2.0  # seconds after the start
STARTUP_RUNS_PER_RUN = 3  # start-up runs for each run of the other figures
FOLLOW_MOVES = 30  # the lag is a 10 ms timer's phase: a few moves give a wide spread
TICKS_PER_SECOND = 10  # the 100 ms sampling period
# Colour patches in the top left of the desktop, where the pointer moves and
# rests, so that the colour under it changes as it moves; the programs' main
# windows stand centred, out of the preview's way.
PATCHES = [(40, 40, 90, 90, "e0115f"), (130, 40, 90, 90, "05ff00"),
           (40, 130, 90, 90, "1e90ff"), (130, 130, 90, 90, "ffd700")]
PATH = (50, 200)  # the pointer's x and y stay within these
REST = (85, 85)


# ----------------------------------------------------------- Linux side

class MeasuredProgramGone(Exception):
    """A program being measured is not there any more; says which and why."""


def unix_pid(exe_name, prefix):
    """The Linux process of exe_name in this bench's own Wine prefix: another
    copy elsewhere on the machine (another checkout's tests, a demo) is never
    the one measured."""
    pids = prefix_processes(prefix, exe_name)
    if not pids:
        raise MeasuredProgramGone(f"{exe_name} is not running in the prefix {prefix}: it ended or never started")
    return pids[0]


def wineserver_pid(prefix):
    for name in ("wineserver", "wineserver64", "wineserver32"):
        pids = prefix_processes(prefix, name)
        if pids:
            return pids[0]
    return None


def counters(pid):
    """(CPU seconds, context switches) of every thread of a Linux process."""
    cpu_ns = switches = 0
    try:
        tasks = list(Path(f"/proc/{pid}/task").iterdir())
    except FileNotFoundError:
        raise MeasuredProgramGone(f"process {pid} ended while it was being measured") from None
    for task in tasks:
        try:
            cpu_ns += int((task / "schedstat").read_text().split()[0])
            for line in (task / "status").read_text().splitlines():
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
        except (OSError, ValueError):
            continue  # a thread that ended meanwhile
    return cpu_ns / 1e9, switches


def private_kib(pid):
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            fields[parts[0].rstrip(":")] = int(parts[1])
    return fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0)


FONT_FILES = (".ttf", ".ttc", ".otf")


def private_font_kib(pid):
    """The private part of the process's mappings of font files: the CJK font
    Wine maps to draw the Chinese texts, which the floors have no need of."""
    total = 0
    in_font = False
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        parts = line.split()
        if "-" in parts[0] and len(parts) >= 5:  # a mapping's header line
            in_font = len(parts) > 5 and parts[-1].lower().endswith(FONT_FILES)
        elif in_font and parts[0] in ("Private_Clean:", "Private_Dirty:"):
            total += int(parts[1])
    return total


# ------------------------------------------------------------ the bench

class Bench:
    def __init__(self, desktop, build):
        self.d = desktop
        self.build = build
        self.tintora = build / "Tintora.exe"
        self.floor = build / "floor.exe"
        self.floor_cc6 = build / "floor_cc6.exe"
        self.server = None

    def start(self, exe, *args, timeout=30):
        """Starts a program; returns (milliseconds to its first visible window, Windows pid)."""
        result = self.d.work_path("start.json")
        self.d.start_in_desktop(self.build / "bench_probe.exe", "start", to_windows_path(result),
                                to_windows_path(exe), *args)
        answer = wait_until(lambda: read_json(result), timeout, f"{exe.name} to show a window")
        if answer["ms"] is None:
            raise MeasuredProgramGone(f"{exe.name} {' '.join(args)} ended without showing a window")
        return answer["ms"], answer["pid"]

    def warm_up(self):
        """Starts each program once, untimed: the first start in a new prefix
        builds Wine's caches (fonts, registry, DLLs) and takes many seconds."""
        for exe, args in ((self.tintora, ()), (self.floor, ("window",)), (self.floor_cc6, ("form",))):
            _, pid = self.start(exe, *args, timeout=180)
            self.stop(pid)

    def stop(self, pid):
        self.d.probe("kill", pid, 0)
        wait_until(lambda: not any(p["pid"] == pid for p in self.d.probe("processes")), 15,
                   f"process {pid} to end")

    def measure(self, upid, seconds, during=None):
        """CPU per wall second and switches per second of a process and of the Wine server."""
        self.server = self.server or wineserver_pid(self.d.prefix)
        before, server_before, started = counters(upid), counters(self.server), time.monotonic()
        if during:
            during(seconds)
        else:
            time.sleep(seconds)
        after, server_after = counters(upid), counters(self.server)
        wall = time.monotonic() - started
        return {"cpu": (after[0] - before[0]) / wall, "switches": (after[1] - before[1]) / wall,
                "server_switches": (server_after[1] - server_before[1]) / wall}

    def move_pointer(self, seconds):
        """Moves the pointer in small steps every 20 ms for about `seconds` (one xdotool)."""
        steps = int(seconds / 0.02)
        ox, oy = self.d.x_origin
        moves = []
        low, high = PATH
        for i in range(steps):
            moves += ["mousemove", ox + low + (i * 7) % (high - low), oy + low + (i * 3) % (high - low),
                      "sleep", "0.02"]
        self.d.xdotool(*moves)

    def rest_pointer(self):
        self.d.move(*REST)

    def follow_lag(self, pid):
        result = self.d.work_path("follow.json")
        self.d.start_in_desktop(self.build / "bench_probe.exe", "follow", to_windows_path(result), pid,
                                FOLLOW_MOVES)
        lags = [ms for ms in wait_until(lambda: read_json(result), 60, "the follow timings")["ms"] if ms]
        return statistics.median(lags)

    # One run of each figure: Tintora first, then its floor.

    def run_startup(self, figures, with_memory):
        # Away from the centred main windows: a control that shows up under
        # the pointer gets mouse messages and hot-tracking paints, whose cost
        # depends on which control of which program it happens to be.
        self.rest_pointer()
        for name, exe, args in (("tintora", self.tintora, ()), ("bare", self.floor, ("window",)),
                                ("startup", self.floor_cc6, ("startup",)),
                                ("form", self.floor_cc6, ("form",))):
            ms, pid = self.start(exe, *args)
            figures.setdefault(f"start {name}", []).append(ms)
            if with_memory and name in ("tintora", "startup", "form"):
                time.sleep(MEMORY_AFTER)
                upid = unix_pid(exe.name, self.d.prefix)
                figures.setdefault(f"memory {name}", []).append(private_kib(upid))
                figures.setdefault(f"font memory {name}", []).append(private_font_kib(upid))
                # The program is idle by now: what it spent is its start-up's.
                cpu, switches = counters(upid)
                figures.setdefault(f"start cpu {name}", []).append(cpu * 1000)
                figures.setdefault(f"start switches {name}", []).append(switches)
            self.stop(pid)

    def run_second_copy(self, figures):
        _, first = self.start(self.tintora)
        ms, second = self.start(self.tintora)
        figures.setdefault("second tintora", []).append(ms)
        self.stop(second)
        self.stop(first)
        ms, pid = self.start(self.floor_cc6, "message-box")
        figures.setdefault("second floor", []).append(ms)
        self.stop(pid)

    def run_quick_mode(self, figures):
        for name, exe, args in (("tintora", self.tintora, ()), ("floor", self.floor_cc6, ("quick-mode",))):
            _, pid = self.start(exe, *args)
            if name == "tintora":
                self.d.key("F3")
            wait_until(lambda: any(w["pid"] == pid and w["visible"] and w["rect"]["width"] == 86
                                   for w in self.d.windows()), 15, f"the preview of {name}")
            upid = unix_pid(exe.name, self.d.prefix)
            self.rest_pointer()
            time.sleep(SETTLE)
            figures.setdefault(f"resting {name}", []).append(self.measure(upid, MEASURE))
            figures.setdefault(f"moving {name}", []).append(self.measure(upid, MEASURE, self.move_pointer))
            figures.setdefault(f"lag {name}", []).append(self.follow_lag(pid))
            self.stop(pid)

    def run_idle(self, figures):
        for name, exe, args in (("tintora", self.tintora, ()), ("bare", self.floor, ("window",))):
            _, pid = self.start(exe, *args)
            upid = unix_pid(exe.name, self.d.prefix)
            time.sleep(SETTLE)
            figures.setdefault(f"idle {name}", []).append(self.measure(upid, IDLE))
            self.stop(pid)


def ratio_text(values, floors):
    ratios = [a / b for a, b in zip(values, floors) if b]
    if not ratios:
        return "-"
    return f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})"


def main():
    build = Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    figures = {}
    try:
        with WineDesktop(f"bench.{build.name}") as d:
            d.show_patches(PATCHES)
            bench = Bench(d, build)
            bench.warm_up()
            for run in range(runs * STARTUP_RUNS_PER_RUN):
                # Start-up is short and its spread wide: it gets more runs.
                bench.run_startup(figures, with_memory=run < runs)
            for _ in range(runs):
                bench.run_second_copy(figures)
                bench.run_quick_mode(figures)
                bench.run_idle(figures)
    except MeasuredProgramGone as gone:
        sys.exit(f"bench: {build.name}: {gone}")

    rows = []

    def row(figure, mine, floor, unit, fmt="{:.1f}"):
        rows.append((figure, fmt.format(statistics.median(mine)) + unit,
                     fmt.format(statistics.median(floor)) + unit, ratio_text(mine, floor), str(len(mine))))

    def pick(key, field):
        return [m[field] for m in figures[key]]

    f = figures
    row("start to main window shown, against a bare window", f["start tintora"], f["start bare"], " ms")
    row("start to main window shown, against the start-up floor", f["start tintora"], f["start startup"], " ms")
    row("start to main window shown, against the form floor", f["start tintora"], f["start form"], " ms")
    row("  the form's controls alone: form floor against start-up floor", f["start form"],
        f["start startup"], " ms")
    for floor in ("startup", "form"):
        floor_name = FLOOR_NAMES[floor]
        row(f"start-up CPU, read 2 s after start, against the {floor_name}", f["start cpu tintora"],
            f[f"start cpu {floor}"], " ms")
        row(f"start-up context switches, read 2 s after start, against the {floor_name}",
            f["start switches tintora"], f[f"start switches {floor}"], "", "{:.0f}")
    row("second copy until its box is shown", f["second tintora"], f["second floor"], " ms")
    for state in ("moving", "resting"):
        row(f"quick mode, pointer {state}: CPU per wall second", pick(f"{state} tintora", "cpu"),
            pick(f"{state} floor", "cpu"), "", "{:.3f}")
        row(f"quick mode, pointer {state}: context switches per tick",
            [s / TICKS_PER_SECOND for s in pick(f"{state} tintora", "switches")],
            [s / TICKS_PER_SECOND for s in pick(f"{state} floor", "switches")], "")
        row(f"quick mode, pointer {state}: Wine server wake-ups per tick",
            [s / TICKS_PER_SECOND for s in pick(f"{state} tintora", "server_switches")],
            [s / TICKS_PER_SECOND for s in pick(f"{state} floor", "server_switches")], "")
    row("preview lag after a pointer move", f["lag tintora"], f["lag floor"], " ms")
    for floor in ("startup", "form"):
        floor_name = FLOOR_NAMES[floor]
        row(f"private memory 2 s after start, against the {floor_name}", f["memory tintora"],
            f[f"memory {floor}"], " KiB", "{:.0f}")
        differences = [a - b for a, b in zip(f["memory tintora"], f[f"memory {floor}"])]
        fonts = [a - b for a, b in zip(f["font memory tintora"], f[f"font memory {floor}"])]
        for label, values in (("difference", differences), ("of it in font files", fonts),
                              ("beyond the font files", [a - b for a, b in zip(differences, fonts)])):
            rows.append((f"  {label}", f"{statistics.median(values):+.0f} KiB", "", "", str(len(values))))
    row("idle, window shown: CPU per wall second", pick("idle tintora", "cpu"), pick("idle bare", "cpu"), "",
        "{:.4f}")
    row("idle, window shown: context switches per second", pick("idle tintora", "switches"),
        pick("idle bare", "switches"), "", "{:.1f}")
    size = (build / "Tintora.exe").stat().st_size
    rows.append(("Tintora.exe bytes", str(size), "", "", "1"))

    widths = [max(len(r[i]) for r in rows + [HEADER]) for i in range(len(HEADER))]
    print(f"{build.name}:")
    for r in [HEADER] + rows:
        print("  " + " | ".join(c.ljust(w) for c, w in zip(r, widths)))


FLOOR_NAMES = {"startup": "start-up floor", "form": "form floor"}
HEADER = ("figure", "Tintora", "floor", "ratio median (min-max)", "runs")

if __name__ == "__main__":
    main()
