"""Drives Windows programs under Wine as a person would, for end-to-end tests.

A test opens a `WineDesktop` (Wine's virtual desktop with frames, a taskbar
and a notification area, on the private Xvfb display that scripts/test
starts), launches programs in it, looks at their windows through the probe
helper, moves the mouse and presses keys through xdotool, and reads the
clipboard both from inside Wine and from X.

    with WineDesktop("my_test") as desktop:
        program = desktop.launch(desktop.tool("hold"), "f3", state_path)
        ...

Leaving the `with` block ends every process the test started (the whole
Wine server of the prefix is ended: tests run one at a time) and, when the
block ends with an exception, saves a screenshot and the window list under
build/<arch>/e2e-artifacts/<test>/.

Python standard library only.
"""

import contextlib
import ctypes
import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# Generous deadlines: CI runs these on a loaded two-core machine.
DESKTOP_START_TIMEOUT = 30.0
DESKTOP_START_ATTEMPTS = 3
PROGRAM_START_TIMEOUT = 30.0
# explorer ends as soon as it has started the launcher, whose first act is to
# report (within tens of milliseconds); no report this long after explorer
# ended means the launcher never ran, which explorer does not say.
LAUNCHER_GRACE = 5.0
LAUNCH_ATTEMPTS = 2
PROBE_TIMEOUT = 30.0
DEFAULT_TIMEOUT = 15.0
PROBE_HEARTBEAT_LIMIT = 10.0
X_COMMAND_TIMEOUT = 10.0

# Mouse messages that a notification-area icon reports to its owner.
WM_MOUSEMOVE = 0x200
WM_LBUTTONDOWN = 0x201
WM_LBUTTONUP = 0x202
WM_LBUTTONDBLCLK = 0x203
WM_RBUTTONDOWN = 0x204
WM_RBUTTONUP = 0x205
WM_CONTEXTMENU = 0x7B

WS_VISIBLE = 0x10000000
WS_EX_TOPMOST = 0x00000008


# Debian 12's 64-bit Wine loader is linked at 0x7d000000, and the kernel puts
# a 64-bit program's break anywhere in the gigabyte above it: where its heap
# came to cover 0x7ffe0000, the page Wine maps its shared user data at, the
# process died before it ran ("failed to map the shared user data:
# c0000018"), about once a test run. Every process this harness starts (the
# Wine server and its programs with it) inherits fixed addresses; where the
# system refuses the setting (some containers), Wine runs as before.
ADDR_NO_RANDOMIZE = 0x0040000


def _start_children_at_fixed_addresses():
    personality = ctypes.CDLL(None, use_errno=True).personality
    current = personality(0xFFFFFFFF)  # 0xffffffff asks without changing
    if current != -1:
        _ = personality(current | ADDR_NO_RANDOMIZE)  # refused: -1, and Wine runs as before


_start_children_at_fixed_addresses()


class HarnessError(AssertionError):
    """A step of the harness could not be done; the message says which."""


class WaitTimeout(HarnessError):
    """A condition did not come true before its deadline."""


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, message="condition", interval=0.05):
    """Polls `predicate` until it returns something true and returns that.

    Raises WaitTimeout after `timeout` seconds; the error names `message`
    (a text, or a callable giving one, so that it can describe the last
    state seen) and the last value the predicate returned.
    """
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = predicate()
        if last:
            return last
        if time.monotonic() >= deadline:
            text = message() if callable(message) else message
            raise WaitTimeout(f"timed out after {timeout:.1f}s waiting for {text}; last value: {last!r}")
        time.sleep(interval)


def build_dir():
    """The Windows build tree under test: TINTORA_BUILD, as set by CTest, or x86_64."""
    return Path(os.environ.get("TINTORA_BUILD", REPO_ROOT / "build" / "x86_64")).resolve()


def prefix_processes(prefix, exe):
    """The Linux pids running the Windows program `exe` (or a Wine program
    such as wineserver64) in the Wine prefix `prefix`, never another
    prefix's (scripts/lib/prefix-processes)."""
    lister = REPO_ROOT / "scripts" / "lib" / "prefix-processes"
    done = subprocess.run([str(lister), str(prefix), exe], stdout=subprocess.PIPE, text=True, check=True)
    return [int(line.split()[0]) for line in done.stdout.splitlines()]


def to_windows_path(path):
    """A Unix path as Wine sees it through its Z: drive (the whole file system)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def parse_rgb(text):
    """'rrggbb' -> (r, g, b); None stays None (an unreadable pixel)."""
    if text is None:
        return None
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


def rgb_text(rgb):
    """(r, g, b) or 'RRGGBB' -> 'rrggbb', the probe's spelling."""
    if isinstance(rgb, str):
        return rgb.lower()
    return "%02x%02x%02x" % tuple(rgb)


def ascii_argument(text):
    """A text as a helper's command-line argument: as it is when ASCII, else
    "hex:" and its UTF-8 bytes, which the helpers decode.

    Wine converts a command line from the Unix locale's character set; with
    LC_ALL naming a locale that is not installed that set is ASCII and every
    other byte loses its top bit.
    """
    return text if text.isascii() else "hex:" + text.encode("utf-8").hex()


def text_lines(rows):
    """The bands of rows with ink (dark pixels) in a block of pixels, top to
    bottom: [(first row, last row), ...]."""
    inked = [any(sum(p) < 3 * 128 for p in row) for row in rows]
    bands, start = [], None
    for y, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            bands.append((start, y - 1))
            start = None
    return bands


def distinct_cjk_cells(rows, count):
    """How many different ink patterns the `count` equal cells of one line of
    CJK text have. A font without the glyphs draws the same hollow box for
    every character: one pattern. Real glyphs: nearly as many as characters.
    """
    ink = [[sum(p) < 3 * 128 for p in row] for row in rows]
    columns = [x for x in range(len(ink[0])) if any(row[x] for row in ink)]
    if not columns:
        return 0
    left, width = columns[0], columns[-1] - columns[0] + 1
    cells = set()
    for i in range(count):
        start, end = left + i * width // count, left + (i + 1) * width // count
        cells.add(tuple(tuple(row[start:end]) for row in ink))
    return len(cells)


def read_json(path):
    """The JSON in `path`, or None while the file is missing or incomplete."""
    try:
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f)
    except (FileNotFoundError, json.JSONDecodeError):
        return None


def _run(args, timeout=X_COMMAND_TIMEOUT, env=None, check=True, input_bytes=None):
    try:
        done = subprocess.run(args, env=env, input=input_bytes, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        raise HarnessError(f"{' '.join(map(str, args))} did not finish within {timeout}s") from e
    if check and done.returncode != 0:
        # Both streams: Wine's programs (reg among them) report on standard output.
        said = b"\n".join(stream.strip() for stream in (done.stdout, done.stderr) if stream.strip())
        raise HarnessError(f"{' '.join(map(str, args))} failed with {done.returncode}: "
                           f"{said.decode(errors='replace') or '(nothing printed)'}")
    return done


class Program:
    """A program started in the desktop through the launch helper.

    The helper reports the program's Windows process id once it runs and its
    exit code once it has ended. `start` starts explorer with the helper and
    returns explorer's process and the file that takes Wine's output; it is
    called again when explorer ended without starting the helper, since then
    nothing of the program ran.
    """

    def __init__(self, desktop, result_path, name, start):
        self._desktop = desktop
        self._result_path = result_path
        self.name = name
        self._start = start
        self._attempts = 0
        self._start_again()

    def _start_again(self):
        self._attempts += 1
        self._explorer, self._wine_log = self._start()
        self._explorer_ended_at = None

    def state(self):
        """The launcher's last report: {'state': 'starting'|'running'|'exited'|'failed', ...} or None."""
        return read_json(self._result_path)

    def _launcher_never_ran(self):
        """Asked while the launcher has reported nothing: whether it never will."""
        if self._explorer.poll() is None:
            return False
        if self._explorer_ended_at is None:
            self._explorer_ended_at = time.monotonic()
        return time.monotonic() - self._explorer_ended_at >= LAUNCHER_GRACE

    def _wine_output(self):
        try:
            text = Path(self._wine_log).read_text(encoding="utf-8", errors="replace").strip()
        except FileNotFoundError:
            text = ""
        return text[-1000:] or "(nothing)"

    def _started(self):
        state = self.state()
        if state is not None and state["state"] != "starting":
            return state
        if state is None and self._launcher_never_ran() and self._attempts < LAUNCH_ATTEMPTS:
            print(f"harness: explorer ended without starting the launcher of {self.name}; "
                  f"Wine printed: {self._wine_output()}; starting it again", file=sys.stderr)
            self._start_again()
        return None

    def _start_text(self):
        explorer = self._explorer.poll()
        explorer = "running" if explorer is None else f"ended with {explorer}"
        return (f"{self.name} to start ({self._attempts} attempt(s); explorer {explorer}; "
                f"launcher {self.state() or 'silent'}; Wine printed: {self._wine_output()})")

    def wait_started(self, timeout=PROGRAM_START_TIMEOUT):
        state = wait_until(self._started, timeout, self._start_text)
        if state["state"] == "failed":
            raise HarnessError(f"{self.name} could not be started: Windows error {state.get('error')}")
        return state

    @property
    def pid(self):
        """The Windows process id (not a Unix one)."""
        return self.wait_started()["pid"]

    def is_running(self):
        state = self.state()
        return state is not None and state["state"] == "running"

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end and returns its exit code."""
        self.wait_started()
        state = wait_until(lambda: (self.state() or {}).get("state") == "exited" and self.state(),
                           timeout, f"{self.name} to exit")
        return state["exit_code"]

    def kill(self, exit_code=1):
        """Ends the program at once (TerminateProcess) and waits for the report."""
        if self.is_running():
            self._desktop.probe("kill", str(self.pid), str(exit_code))
        return self.wait_exit()

    def windows(self, **filters):
        """This program's top-level windows (see WineDesktop.find_windows)."""
        return self._desktop.find_windows(pid=self.pid, **filters)


class StateFixture:
    """A helper program that reports through a JSON state file (hold, color_patch)."""

    def __init__(self, desktop, program, state_path, until_path):
        self._desktop = desktop
        self.program = program
        self._state_path = state_path
        self._until_path = until_path

    def state(self):
        return read_json(self._state_path)

    def wait_ready(self, timeout=PROGRAM_START_TIMEOUT):
        def ready():
            if (self.program.state() or {}).get("state") in ("exited", "failed"):
                raise HarnessError(f"{self.program.name} ended before it was ready: {self.program.state()}")
            return self.state()
        return wait_until(ready, timeout, f"{self.program.name} to be ready")

    def wait_state(self, predicate, timeout=DEFAULT_TIMEOUT, message=None):
        """Waits until predicate(state) is true; returns the state."""
        return wait_until(lambda: (lambda s: s if s and predicate(s) else None)(self.state()),
                          timeout, message or f"a state of {self.program.name}")

    def close(self, timeout=DEFAULT_TIMEOUT):
        """Asks the helper to give its resource back and end; returns its exit code."""
        Path(self._until_path).touch()
        return self.program.wait_exit(timeout)


class WineDesktop:
    """One Wine virtual desktop with its taskbar, and everything a test runs in it."""

    def __init__(self, test_name, name="shell", width=1024, height=768, locale="zh_CN.UTF-8"):
        self.test_name = test_name
        self.name = name
        self.width = width
        self.height = height
        self.build = build_dir()
        self.artifacts = self.build / "e2e-artifacts" / test_name
        self._locale = locale
        self._env = None
        self._work = None
        self._popens = []
        self._xclip = []
        self._serial = 0
        self._server_dir = None
        self._server_request = 0
        self.x_window = None
        self.x_origin = (0, 0)
        self.timings = {}

    # ----------------------------------------------------------- lifecycle

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            self.save_failure_artifacts()
        self.stop()
        return False

    def start(self):
        if not os.environ.get("DISPLAY"):
            raise HarnessError("DISPLAY is not set: run under scripts/test or start_private_display")
        env = dict(os.environ)
        prefix = env.get("TINTORA_WINEPREFIX") or env.get("WINEPREFIX") or str(REPO_ROOT / "build" / "wine-prefix")
        env["WINEPREFIX"] = prefix
        self.prefix = Path(prefix)  # the Wine prefix: its drive_c holds Wine's own programs
        env.setdefault("WINEDEBUG", "-all")
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
        if self._locale:
            # Wine takes the ANSI code page from the Unix locale: zh_CN gives
            # code page 936, in which the program's GBK texts are meant.
            env["LANG"] = env["LC_ALL"] = self._locale
        self._env = env
        if not Path(prefix, "system.reg").exists():
            raise HarnessError(f"no Wine prefix at {prefix}: run prepare_wine_prefix first")
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self._work = Path(tempfile.mkdtemp(prefix=f"tintora-e2e-{self.test_name}-"))
        # Whatever an earlier test left in this prefix (a desktop, a held F3,
        # clipboard contents) must not leak into this one.
        self._kill_wineserver()
        started = time.monotonic()
        self.x_window = self._start_desktop_window()
        self.x_origin = self._x_window_origin(self.x_window)
        self.timings["desktop_start"] = time.monotonic() - started
        self._link_cjk_font()
        started = time.monotonic()
        self._start_probe_server()
        self.timings["probe_server_start"] = time.monotonic() - started
        self.focus_keyboard()

    def _link_cjk_font(self):
        """Links Wine's UI fonts to the CJK font again, in this desktop's
        locale: Wine rewrote their links when the desktop's first process met
        a code page other than the last one (see scripts/lib/session.sh)."""
        link = REPO_ROOT / "scripts" / "lib" / "cjk-font-link.reg"
        # Wine's error messages, not its fixme notes, to say why if it fails.
        _run([WINE, "reg", "import", to_windows_path(link)], env={**self._env, "WINEDEBUG": "fixme-all"},
             timeout=60)

    def stop(self):
        """Ends every process of the test: the probe, the programs, xclip, Wine."""
        if self._server_dir is not None:
            Path(self._server_dir, "stop").touch()
        self._kill_wineserver()
        for popen in self._popens + self._xclip:
            if popen.poll() is None:
                popen.kill()
            try:
                popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                print(f"harness: process {popen.args} did not end", file=sys.stderr)
        self._popens.clear()
        self._xclip.clear()
        self._server_dir = None
        if self._work is not None:
            shutil.rmtree(self._work, ignore_errors=True)
            self._work = None

    def _kill_wineserver(self):
        if self._env is None:
            return  # never started: no prefix chosen, nothing of ours to end
        env = self._env
        subprocess.run([WINESERVER, "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # -w returns once the server (and with it every Wine process) is gone.
        try:
            subprocess.run([WINESERVER, "-w"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            raise HarnessError("the Wine server did not end within 30s of wineserver -k")

    def _start_desktop_window(self):
        """Starts Wine's explorer with the desktop and returns the desktop's X window.

        A desktop that has not shown itself after a generous wait is started
        again on a fresh Wine server: now and then, on a busy machine, the
        first start never maps its window. Each attempt's output is kept, and
        the last one's is printed if every attempt fails.
        """
        log = None
        for attempt in range(1, DESKTOP_START_ATTEMPTS + 1):
            if attempt > 1:
                print(f"harness: the Wine desktop did not appear; starting it again "
                      f"(attempt {attempt})", file=sys.stderr)
                self._kill_wineserver()
            log = self._work / f"explorer-{attempt}.log"
            with open(log, "wb") as out:
                explorer = subprocess.Popen(
                    [WINE, "explorer", f"/desktop={self.name},{self.width}x{self.height}"],
                    # Wine's error messages, not its fixme notes, to see why it failed.
                    env={**self._env, "WINEDEBUG": "fixme-all"}, stdout=out, stderr=subprocess.STDOUT)
            self._popens.append(explorer)

            def shown():
                window = self._find_desktop_x_window()
                if window is None and explorer.poll() is not None:
                    raise HarnessError(f"explorer ended with code {explorer.returncode}")
                return window
            try:
                return wait_until(shown, DESKTOP_START_TIMEOUT,
                                  f"the X window of the Wine desktop '{self.name}'", interval=0.1)
            except (WaitTimeout, HarnessError) as e:
                failure = e
        output = log.read_text(errors="replace")[-4000:] if log and log.exists() else ""
        windows = _run(["xwininfo", "-root", "-children"], env=self._env, check=False).stdout.decode()
        raise HarnessError(f"{failure}; explorer printed:\n{output or '(nothing)'}\n"
                           f"the X server's top-level windows:\n{windows[-3000:]}")

    def _find_desktop_x_window(self):
        # "shell - Wine desktop"; Wine 10 gives the word in the locale's language.
        done = _run(["xdotool", "search", "--onlyvisible", "--name", f"^{self.name} - Wine "],
                    env=self._env, check=False)
        ids = done.stdout.split()
        return int(ids[0]) if ids else None

    def _x_window_origin(self, window):
        info = _run(["xwininfo", "-id", str(window)], env=self._env).stdout.decode()
        values = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key.strip()] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))

    def save_failure_artifacts(self, name="failure"):
        """A screenshot and the window list, to see in CI what went wrong."""
        try:
            self.screenshot(name)
            print(f"harness: saved {self.artifacts / name}.png", file=sys.stderr)
            if self._server_dir is None:
                return  # the desktop never came up: no probe to ask
            (self.artifacts / f"{name}-windows.json").write_text(
                json.dumps(self.probe("windows", timeout=5), indent=1, ensure_ascii=False), encoding="utf-8")
            # In the log too, where CI shows it: the clipboard as Wine and X see it.
            print(f"harness: clipboard {self.probe('clipboard', timeout=5)}, "
                  f"X clipboard {self.x_clipboard_get(timeout=5)!r}", file=sys.stderr)
        except Exception as e:  # the original failure matters more
            print(f"harness: could not save failure artifacts: {e}", file=sys.stderr)

    # ------------------------------------------------------------ programs

    def tool(self, name):
        """The path of one of the helper programs of tests/tools."""
        path = self.build / f"{name}.exe"
        if not path.exists():
            raise HarnessError(f"{path} is missing: build this configuration first")
        return path

    def work_path(self, name):
        """A fresh path in this test's scratch directory (not created)."""
        self._serial += 1
        return self._work / f"{self._serial:03d}-{name}"

    def start_in_desktop(self, exe, *args, env=None, wine_log=None):
        """Starts exe in the desktop through explorer, without waiting for it.

        Every process that must share the desktop is started this way, with
        the same desktop name. explorer gives back neither the program's
        exit code nor its output; use launch() for those.

        env adds to the environment of this start only (WINEDEBUG, say);
        every Windows process it starts inherits it. wine_log names a file
        for the Unix standard error of those processes, where Wine writes
        its own debug output.
        """
        command = self._start_command(to_windows_path(exe) if isinstance(exe, Path) else exe,
                                      *map(str, args))
        log = open(wine_log, "wb") if wine_log else subprocess.DEVNULL
        try:
            popen = subprocess.Popen(command, env={**self._env, **(env or {})},
                                     stdout=subprocess.DEVNULL, stderr=log)
        finally:
            if wine_log:
                log.close()  # the child has its own copy
        self._popens.append(popen)
        return popen

    def _start_command(self, program, *args):
        """The command that starts a Windows program in this desktop."""
        return [WINE, "explorer", f"/desktop={self.name},{self.width}x{self.height}", program, *args]

    def launch(self, exe, *args, name=None, stdout=None, stderr=None, env=None, wine_log=None):
        """Starts a program in the desktop through the launch helper; returns a Program.

        stdout and stderr name files for the program's own standard output
        and error (its Windows handles); env and wine_log are as for
        start_in_desktop.
        """
        exe = Path(exe)
        result = self.work_path("launch.json")
        options = []
        if stdout:
            options += ["--stdout", to_windows_path(stdout)]
        if stderr:
            options += ["--stderr", to_windows_path(stderr)]

        def start():
            log = wine_log or self.work_path("wine.log")
            return self.start_in_desktop(self.tool("launch"), *options, to_windows_path(result),
                                         to_windows_path(exe), *args, env=env, wine_log=log), log
        return Program(self, result, name or exe.name, start)

    def run(self, exe, *args, timeout=PROGRAM_START_TIMEOUT):
        """Runs a program to its end; returns its exit code."""
        program = self.launch(exe, *args)
        return program.wait_exit(timeout)

    # --------------------------------------------------------------- probe

    def _start_probe_server(self):
        self._server_dir = self.work_path("probe")
        self._server_dir.mkdir()
        self.start_in_desktop(self.tool("probe"), "--serve", to_windows_path(self._server_dir))
        wait_until(lambda: Path(self._server_dir, "ready.json").exists(),
                   PROBE_TIMEOUT, "the probe server to start", interval=0.02)

    def _server_alive(self):
        # The server renews its heartbeat file every second while it runs.
        try:
            age = time.time() - Path(self._server_dir, "heartbeat").stat().st_mtime
        except FileNotFoundError:
            age = 0.0  # not written yet: the server has only just started
        if age > PROBE_HEARTBEAT_LIMIT:
            raise HarnessError(f"the probe server has not been alive for {age:.0f}s")
        return True

    def probe_many(self, *commands, timeout=PROBE_TIMEOUT):
        """Runs several probe commands in one request; returns their values.

        Each command is a sequence: ("pixels", 10, 20). A command that fails
        raises HarnessError with the probe's message.
        """
        lines = []
        for i, command in enumerate(commands):
            if i:
                lines.append(";")
            lines.extend(str(part) for part in command)
        self._server_request += 1
        n = self._server_request
        temporary = self._server_dir / f"req-{n}.tmp"
        temporary.write_text("\n".join(lines) + "\n", encoding="utf-8")
        # The probe polls for req-<n>.txt: the rename makes it appear whole.
        temporary.rename(self._server_dir / f"req-{n}.txt")
        response_path = self._server_dir / f"resp-{n}.json"
        response = wait_until(lambda: self._server_alive() and read_json(response_path), timeout,
                              f"the probe's answer to {commands!r}", interval=0.005)
        response_path.unlink()
        values = []
        for result in response["results"]:
            if not result["ok"]:
                raise HarnessError(f"probe {result['command']}: {result['error']}")
            values.append(result["value"])
        return values

    def probe(self, *command, timeout=PROBE_TIMEOUT):
        """Runs one probe command and returns its value."""
        return self.probe_many(command, timeout=timeout)[0]

    def probe_once(self, *command, timeout=PROBE_TIMEOUT):
        """Runs one probe command in a probe process of its own (slow: a process start)."""
        result = self.work_path("probe.json")
        self.start_in_desktop(self.tool("probe"), to_windows_path(result), *command)
        response = wait_until(lambda: read_json(result), timeout, f"the probe's answer to {command!r}")
        value = response["results"][0]
        if not value["ok"]:
            raise HarnessError(f"probe {value['command']}: {value['error']}")
        return value["value"]

    # ------------------------------------------------------------- windows

    def windows(self):
        """Every top-level window, from the top of the z-order down."""
        return self.probe("windows")

    def find_windows(self, title=None, pid=None, class_name=None, visible=None):
        found = []
        for w in self.windows():
            if title is not None and w["title"] != title:
                continue
            if pid is not None and w["pid"] != pid:
                continue
            if class_name is not None and w["class"] != class_name:
                continue
            if visible is not None and w["visible"] != visible:
                continue
            found.append(w)
        return found

    def wait_window(self, timeout=PROGRAM_START_TIMEOUT, **filters):
        """Waits for exactly one top-level window matching the filters; returns it."""
        def one():
            found = self.find_windows(**filters)
            if len(found) > 1:
                raise HarnessError(f"more than one window matches {filters}: {found}")
            return found[0] if found else None
        return wait_until(one, timeout, f"a window with {filters}")

    def wait_no_window(self, timeout=DEFAULT_TIMEOUT, **filters):
        wait_until(lambda: not self.find_windows(**filters), timeout, f"no window with {filters}")

    def window(self, hwnd):
        """The top-level window with this handle, or None."""
        for w in self.windows():
            if w["hwnd"] == hwnd:
                return w
        return None

    def tree(self, hwnd, fonts=False):
        """A window with all its descendants: class, id, style, exstyle, rect
        (relative to the parent's client area), client, screen_rect, text,
        visible, enabled, check (buttons), items and selection (combo boxes).

        With fonts=True each node also has 'font' (None when no font is set,
        else face, height, weight, charset, ...). Fonts can only be read
        inside their process, so this loads the probe's agent DLL into the
        window's process for the moment of the call.
        """
        return self.probe("tree", hwnd, *(["fonts"] if fonts else []))

    def icon(self, hwnd):
        """The icons and class cursor of a window: for 'big', 'small', 'small2',
        'class_big', 'class_small', 'class_cursor' None or {width, height,
        bits_per_pixel, hotspot_x, hotspot_y, ...}. Loads the agent DLL into
        the window's process for the moment of the call."""
        return self.probe("icon", hwnd)

    @staticmethod
    def find_controls(tree, predicate):
        """Every node of a tree (from tree()) for which predicate(node) is true, depth first."""
        found = []
        stack = [tree]
        while stack:
            node = stack.pop()
            if predicate(node):
                found.append(node)
            stack.extend(reversed(node["children"]))
        return found

    @classmethod
    def find_control(cls, tree, text=None, class_name=None, control_id=None):
        """The one node with that text, class and/or id; raises unless exactly one matches."""
        found = cls.find_controls(tree, lambda n: (text is None or n["text"] == text)
                                  and (class_name is None or n["class"].lower() == class_name.lower())
                                  and (control_id is None or n["id"] == control_id))
        if len(found) != 1:
            raise HarnessError(f"{len(found)} controls match text={text!r} class={class_name!r} "
                               f"id={control_id!r}")
        return found[0]

    def popup_menu(self, pid=None, timeout=DEFAULT_TIMEOUT):
        """The pop-up menu on the screen (of process pid, if given), once it is
        there: {'hwnd', 'rect', 'items': [{text, id, separator, grayed,
        checked, has_submenu, rect (screen)}, ...]}. The items are read by the
        agent DLL inside the menu's process."""
        def shown():
            found = self.find_windows(class_name="#32768", visible=True, pid=pid)
            return found[0] if found else None
        window = wait_until(shown, timeout, "a pop-up menu")
        value = self.probe("menu", window["hwnd"])
        return {"hwnd": window["hwnd"], "rect": window["rect"], "items": value["items"]}

    def wait_no_popup_menu(self, timeout=DEFAULT_TIMEOUT):
        self.wait_no_window(timeout, class_name="#32768", visible=True)

    def choose_menu_item(self, text, pid=None):
        """Clicks the item with this text in the pop-up menu on the screen."""
        menu = self.popup_menu(pid)
        items = [item for item in menu["items"] if item["text"] == text]
        if len(items) != 1:
            raise HarnessError(f"{len(items)} items {text!r} in the menu {[i['text'] for i in menu['items']]}")
        r = items[0]["rect"]
        self.click(r["left"] + r["width"] // 2, r["top"] + r["height"] // 2)

    def combo(self, hwnd):
        """{'items': [...], 'selection': index, 'dropped': bool, ...} of a combo box."""
        return self.probe("combo", hwnd)

    def gui_thread(self, hwnd):
        """Focus, active window and mouse capture of the thread that owns hwnd."""
        return self.probe("gui", hwnd)

    # -------------------------------------------------------------- screen

    def pixel(self, x, y):
        """The colour at a desktop point as (r, g, b); None off the screen."""
        return parse_rgb(self.probe("pixels", x, y)[0]["rgb"])

    def pixels(self, points):
        args = [str(c) for point in points for c in point]
        return [parse_rgb(p["rgb"]) for p in self.probe("pixels", *args)]

    def rect_pixels(self, x, y, width, height):
        """Rows of (r, g, b) of a rectangle of the screen, top row first."""
        value = self.probe("rect", x, y, width, height)
        return [[parse_rgb(row[i:i + 6]) for i in range(0, len(row), 6)] for row in value["rows"]]

    def wait_pixel(self, x, y, rgb, timeout=DEFAULT_TIMEOUT):
        """Waits until the pixel at (x, y) has the colour rgb ((r, g, b) or 'rrggbb')."""
        wanted = parse_rgb(rgb_text(rgb))
        wait_until(lambda: self.pixel(x, y) == wanted, timeout,
                   lambda: f"pixel {x},{y} to be {rgb_text(wanted)} (it is {self.pixel(x, y)})")

    def cursor(self, shape=False):
        """{'x', 'y', 'shown', 'cursor', 'owner_pid'}: the pointer as Windows sees it.

        With shape=True also 'shape': {width, height, hotspot_x, hotspot_y,
        ...} of the current cursor, read by the agent DLL inside the process
        of the capture window or of the window under the pointer.
        """
        return self.probe("cursor", *(["shape"] if shape else []))

    def metrics(self):
        return self.probe("metrics")

    def screenshot(self, name):
        """Saves the whole X screen as <artifacts>/<name>.png; returns the path."""
        path = self.artifacts / f"{name}.png"
        _run(["import", "-window", "root", str(path)], env=self._env, timeout=30)
        return path

    # ------------------------------------------------------------ fixtures

    def show_patches(self, patches, timeout=PROGRAM_START_TIMEOUT, wait=True):
        """Shows top-most colour patches [(x, y, w, h, rgb), ...]; later ones lie above.

        Returns once every patch reads back its colour at its centre (unless
        wait=False, for patches that something else may cover); close() the
        result to remove them.
        """
        ready = self.work_path("patches.json")
        until = self.work_path("patches.until")
        args = []
        for x, y, w, h, rgb in patches:
            args += [x, y, w, h, rgb_text(rgb)]
        program = self.launch(self.tool("color_patch"), to_windows_path(ready), "--until",
                              to_windows_path(until), *args, name="color_patch")
        fixture = StateFixture(self, program, ready, until)
        fixture.wait_ready(timeout)
        if not wait:
            return fixture
        visible = [(x, y, w, h, rgb) for i, (x, y, w, h, rgb) in enumerate(patches)
                   if not any(_covers(p, x + w // 2, y + h // 2) for p in patches[i + 1:])]
        for x, y, w, h, rgb in visible:
            self.wait_pixel(x + w // 2, y + h // 2, rgb, timeout)
        return fixture

    def hold(self, mode, *args, timeout=PROGRAM_START_TIMEOUT):
        """Starts the hold helper in a mode ('f3', 'clipboard', 'tray', 'capture',
        'steal-capture-after'); returns it once its state file exists."""
        state = self.work_path(f"hold-{mode}.json")
        until = self.work_path(f"hold-{mode}.until")
        program = self.launch(self.tool("hold"), "--until", to_windows_path(until), mode,
                              to_windows_path(state), *args, name=f"hold {mode}")
        fixture = StateFixture(self, program, state, until)
        fixture.wait_ready(timeout)
        return fixture

    # --------------------------------------------------------------- input

    def _x(self, x, y):
        return (self.x_origin[0] + int(x), self.x_origin[1] + int(y))

    def xdotool(self, *args):
        """Runs xdotool with these arguments (X coordinates, not desktop ones)."""
        _run(["xdotool", *map(str, args)], env=self._env)

    def focus_keyboard(self):
        """Gives the X keyboard focus to the window that should get the keys.

        Wine hands a key to the thread of the X window that has the X focus,
        so xdotool's keys reach a Windows window only while its own X window
        (or, for hotkeys alone, any X window of the desktop) has the focus.
        The target is an open pop-up menu, else the foreground window, else
        the desktop itself.
        """
        target = self._keyboard_target()
        if self._x_focus() != target:
            self.xdotool("windowfocus", target)
            wait_until(lambda: self._x_focus() == target, DEFAULT_TIMEOUT,
                       f"the X keyboard focus on X window {target}")

    def _keyboard_target(self):
        windows = [w for w in self.windows() if w["visible"] and w["x_window"]]
        for w in windows:
            if w["class"] == "#32768":
                return w["x_window"]
        for w in windows:
            if w["foreground"]:
                return w["x_window"]
        return self.x_window

    def _x_focus(self):
        focus = _run(["xdotool", "getwindowfocus"], env=self._env, check=False).stdout.split()
        return int(focus[0]) if focus else None

    def move(self, x, y):
        """Moves the pointer to a desktop point and waits until Windows sees it there."""
        self.xdotool("mousemove", *self._x(x, y))
        wait_until(lambda: (lambda c: (c["x"], c["y"]) == (x, y))(self.cursor()), DEFAULT_TIMEOUT,
                   f"the Wine pointer to reach {x},{y}", interval=0.01)

    def press(self, button=1):
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def double_click(self, x, y, button=1):
        self.move(x, y)
        # Well inside the double-click time of 500 ms, even on a loaded machine.
        self.xdotool("click", "--repeat", 2, "--delay", 80, button)

    def right_click(self, x, y):
        self.click(x, y, button=3)

    def drag(self, start, end, steps=10, step_pause=0.03, hold_before=0.0, hold_after=0.0,
             release=True):
        """Presses the left button at start, moves to end in steps, lets go there.

        hold_before and hold_after keep the button down before the first and
        after the last step (in seconds), so that a program sampling on a
        timer has ticks to do so. With release=False the button stays down.
        """
        self.move(*start)
        self.press()
        time.sleep(hold_before)
        (x0, y0), (x1, y1) = start, end
        for i in range(1, steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.xdotool("mousemove", *self._x(x, y))
            time.sleep(step_pause)  # pacing of the gesture, not a wait for a condition
        self.move(x1, y1)
        time.sleep(hold_after)
        if release:
            self.release()

    def key(self, name, modifiers=()):
        """Presses and releases a key (an X keysym name: 'F3', 'Escape', 'Return'),
        with modifiers held ('ctrl', 'shift', 'alt', 'super')."""
        self.focus_keyboard()
        self.xdotool("key", "+".join([*modifiers, name]))

    def key_down(self, name):
        self.focus_keyboard()
        self.xdotool("keydown", name)

    def key_up(self, name):
        self.xdotool("keyup", name)

    # ----------------------------------------------------------- clipboard

    def clipboard(self):
        """The clipboard as Windows programs see it: {'open', 'formats', 'has_text', 'text_hex', 'sequence', ...}.

        Reading from inside Wine is the reliable way: it sees the CF_TEXT
        bytes exactly, in the program's code page.
        """
        return self.probe("clipboard")

    def clipboard_text(self):
        """The CF_TEXT bytes on the clipboard; None when there is no text."""
        value = self.clipboard()
        if not value["open"]:
            raise HarnessError("the clipboard could not be opened to read it")
        if not value.get("has_text"):
            return None
        return bytes.fromhex(value.get("text_hex", ""))

    def wait_clipboard_text(self, expected, timeout=DEFAULT_TIMEOUT):
        """Waits until CF_TEXT holds exactly `expected` (bytes)."""
        return wait_until(lambda: self.clipboard_text() == expected, timeout,
                          lambda: f"CF_TEXT {expected!r} (it is {self.clipboard_text()!r})")

    def set_clipboard_text(self, data):
        """Puts CF_TEXT bytes on the clipboard from inside Wine; returns the sequence number.

        An ASCII text is also waited for on the X side: Wine's bridge to X
        then has handled the change, and cannot act on it late, in the middle
        of the copy that the test makes next.
        """
        sequence = self.probe("set-clipboard", data.hex())["sequence"]
        if data.isascii():
            wait_until(lambda: self.x_clipboard_get() == data, DEFAULT_TIMEOUT,
                       f"Wine to hand {data!r} on to the X clipboard")
        return sequence

    def x_clipboard_get(self, target="UTF8_STRING", timeout=X_COMMAND_TIMEOUT):
        """The X CLIPBOARD selection as bytes (what Linux programs paste), or None
        when nobody owns it. Wine converts CF_TEXT to it; an empty CF_TEXT can
        read back as empty output."""
        done = _run(["xclip", "-o", "-selection", "clipboard", "-t", target], env=self._env,
                    timeout=timeout, check=False)
        return done.stdout if done.returncode == 0 else None

    def x_clipboard_set(self, data, timeout=DEFAULT_TIMEOUT):
        """Takes the X CLIPBOARD selection with `data` (bytes, UTF-8 text) and
        waits until Wine reports it as CF_TEXT.

        xclip serves the selection until another program takes it; the
        harness ends it at stop() at the latest.
        """
        for old in self._xclip:
            if old.poll() is None:
                old.kill()
            old.wait(timeout=10)
        self._xclip.clear()
        before = self.clipboard()["sequence"]
        popen = subprocess.Popen(["xclip", "-i", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                 env=self._env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self._xclip.append(popen)
        popen.stdin.write(data)
        popen.stdin.close()
        wait_until(lambda: self.x_clipboard_get() == data, timeout, "xclip to own the X clipboard")
        wait_until(lambda: (lambda c: c["sequence"] != before and c.get("has_text"))(self.clipboard()),
                   timeout, "Wine to take the X clipboard's text in")

    # ---------------------------------------------------------------- tray

    # Wine's explorer draws the notification-area icons straight into the
    # taskbar window (Shell_TrayWnd), with no window of their own: from the
    # right end leftwards, in the order they were added, one slot each of
    # small-icon size plus a 2-pixel border all round (20 x 20 pixels), the
    # image centred in its slot. Removing an icon moves the ones added after
    # it one slot to the right. The tips are shown by a tooltips_class32
    # window of explorer's, whose text WM_GETTEXT gives.

    def add_tray_icon(self, tip, colour="ff00ff", menu=False):
        """Adds a notification-area icon of one colour with a tip (the hold
        helper in its tray mode); close() the result to remove it. With
        menu=True a right click on it opens a pop-up menu ("第一项",
        "Second", a separator, "退出"; ids 101, 102, 103) and its state
        records the item chosen."""
        return self.hold("tray", ascii_argument(tip), rgb_text(colour), *(["menu"] if menu else []))

    def taskbar(self):
        """The taskbar window (class Shell_TrayWnd) of the desktop."""
        return self.wait_window(class_name="Shell_TrayWnd", visible=True)

    def taskbar_buttons(self):
        """{hwnd of a window: its taskbar button node} for every visible taskbar button.

        Wine's taskbar gives each button the handle of its window as control
        id; the Start button (id 0) is left out.
        """
        tree = self.tree(self.taskbar()["hwnd"])
        return {node["id"]: node for node in tree["children"]
                if node["class"] == "Button" and node["id"] != 0 and node["visible"]}

    def tray_icons(self):
        """The occupied notification-area slots, rightmost (first added) first.

        Each is {'index', 'left', 'top', 'width', 'height', 'center'} in
        desktop coordinates; a slot counts as occupied when any of its pixels
        differs from the empty taskbar's.
        """
        bar = self.taskbar()["rect"]
        metrics = self.metrics()
        slot_w = metrics["small_icon_width"] + 4
        slot_h = metrics["small_icon_height"] + 4
        rows = self.rect_pixels(bar["left"], bar["top"], bar["width"], bar["height"])
        background = rows[0][-1]  # the top right corner is never part of an icon
        top = (bar["height"] - slot_h) // 2
        slots = []
        for index in range(bar["width"] // slot_w):
            right = bar["width"] - index * slot_w
            left = right - slot_w
            occupied = any(rows[y][x] != background
                           for y in range(max(top, 0), min(top + slot_h, bar["height"]))
                           for x in range(left, right))
            if not occupied:
                break
            slots.append({"index": index, "left": bar["left"] + left, "top": bar["top"] + top,
                          "width": slot_w, "height": slot_h,
                          "center": (bar["left"] + left + slot_w // 2, bar["top"] + top + slot_h // 2)})
        return slots

    def _visible_tip(self):
        for w in self.find_windows(class_name="tooltips_class32", visible=True):
            text = self.tree(w["hwnd"])["text"]
            if text:
                return text
        return None

    def tray_tip(self, slot, timeout=DEFAULT_TIMEOUT):
        """Hovers over a tray slot and returns the tip that the taskbar shows for it."""
        # Leave every icon first, so that a tip still shown for another one
        # is not taken for this one's.
        bar = self.taskbar()["rect"]
        self.move(bar["left"] + bar["width"] // 2, bar["top"] - 40)
        wait_until(lambda: not self._visible_tip(), timeout, "the tray tips to hide")
        self.move(*slot["center"])
        return wait_until(self._visible_tip, timeout, f"a tip for tray slot {slot['index']}")

    def find_tray_icon(self, tip, timeout=DEFAULT_TIMEOUT, tip_timeout=5.0):
        """The tray slot whose tip is `tip`; waits for the icon to appear.

        Hovers over each icon in turn, so it moves the pointer.
        """
        def look():
            for slot in self.tray_icons():
                try:
                    if self.tray_tip(slot, tip_timeout) == tip:
                        return slot
                except WaitTimeout:
                    continue  # an icon without a tip
            return None
        return wait_until(look, timeout, f"a tray icon with the tip {tip!r}", interval=0.2)


def _covers(patch, x, y):
    px, py, pw, ph, _ = patch
    return px <= x < px + pw and py <= y < py + ph


class DesktopTestCase(unittest.TestCase):
    """A test case whose tests share one WineDesktop, opened for the class.

    A failing test leaves a screenshot and the window list under the
    artifacts directory, named after the test.
    """

    desktop = None
    # The Unix locale of the desktop; a class may set another one (say
    # "en_US.UTF-8", whose ANSI code page is 1252) to run outside code page 936.
    locale = "zh_CN.UTF-8"

    @classmethod
    def setUpClass(cls):
        # The file's name, since a test file runs as __main__.
        module = Path(sys.modules[cls.__module__].__file__).stem.replace("test_", "", 1)
        cls.desktop = WineDesktop(f"{module}.{cls.__name__}", locale=cls.locale)
        try:
            cls.desktop.start()
        except BaseException:
            cls.desktop.save_failure_artifacts()
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def run(self, result=None):
        # The screenshot must show the moment of the failure, before the
        # test's clean-ups have closed its windows.
        method = getattr(self, self._testMethodName)

        @functools.wraps(method)
        def guarded(*args, **kwargs):
            try:
                return method(*args, **kwargs)
            except unittest.SkipTest:
                raise
            except BaseException:
                if self.desktop is not None:
                    self.desktop.save_failure_artifacts(self._testMethodName)
                raise

        setattr(self, self._testMethodName, guarded)
        return super().run(result)

    @contextlib.contextmanager
    def subTest(self, *args, **params):
        # unittest records a failing subtest and goes on, so its moment is
        # saved here, under the test's name and the subtest's parameters.
        with super().subTest(*args, **params):
            try:
                yield
            except unittest.SkipTest:
                raise
            except BaseException:
                if self.desktop is not None:
                    label = "-".join(f"{k}={v}" for k, v in params.items()) or "subtest"
                    label = re.sub(r"[^A-Za-z0-9=_.-]", "_", label)
                    self.desktop.save_failure_artifacts(f"{self._testMethodName}.{label}")
                raise


def main():
    """Runs the test cases of the calling module; the exit status tells CTest."""
    unittest.main(module="__main__", verbosity=2)
