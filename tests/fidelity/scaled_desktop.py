"""A desktop of two monitors at a chosen scale, under Wine 10 in the test
root (scripts/lib/in-root): an X server whose dummy driver gives several
outputs, laid out by xrandr with a second monitor left of or above the
primary one; Wine without a virtual desktop, since a virtual desktop holds
one monitor only; and the prefix's LogPixels at the scale's DPI, which makes
Wine 10 scale every DPI-unaware program as Windows does.

Coordinates here are Windows' physical ones: the primary monitor's top left
is 0,0, and the second monitor lies at negative x or y. The X screen's top
left is the virtual screen's.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402
from harness import HarnessError, _run, wait_until  # noqa: E402

X_CONFIG = Path(__file__).resolve().parent / "xorg-dummy.conf"
X_START_TIMEOUT = 30.0
# The first display number tried: above the host's test displays.
FIRST_DISPLAY = 141
PRIMARY, SECOND, ANCHOR = "DUMMY0", "DUMMY1", "DUMMY2"
PRIMARY_SIZE, SECOND_SIZE, ANCHOR_SIZE = (1024, 768), (800, 600), (640, 480)


class Layout:
    """How the monitors lie: the xrandr placement, and what Windows should
    see. Without a second monitor, the primary one alone."""

    def __init__(self, name, second_at=None, primary_x_position=(0, 0), anchor_at=None):
        self.name = name
        self.primary = (0, 0, *PRIMARY_SIZE)  # Windows: x, y, width, height
        self.second = (*second_at, *SECOND_SIZE) if second_at else (0, 0, 0, 0)
        self.anchor = (*anchor_at, *ANCHOR_SIZE) if anchor_at else (0, 0, 0, 0)
        # The X position of Windows' 0,0.
        self.x_origin = primary_x_position
        second = (["--output", SECOND, "--mode", "%dx%d" % SECOND_SIZE, "--pos", "0x0"] if second_at
                  else ["--output", SECOND, "--off"])
        anchor = (["--output", ANCHOR, "--mode", "%dx%d" % ANCHOR_SIZE,
                   "--pos", "%dx%d" % self._x_position(anchor_at)] if anchor_at
                  else ["--output", ANCHOR, "--off"])
        self.xrandr = second + anchor + ["--output", PRIMARY, "--mode", "%dx%d" % PRIMARY_SIZE,
                                         "--pos", "%dx%d" % primary_x_position, "--primary"]

    def _x_position(self, windows_position):
        return (windows_position[0] + self.x_origin[0], windows_position[1] + self.x_origin[1])

    def monitors(self):
        return [m for m in (self.primary, self.second, self.anchor) if m[2]]

    def monitor_at(self, point):
        """"primary" or "second": the monitor a physical point lies on, or None."""
        x, y = point
        for name, (left, top, width, height) in (("primary", self.primary), ("second", self.second),
                                                 ("anchor", self.anchor)):
            if width and left <= x < left + width and top <= y < top + height:
                return name
        return None

    def x_monitors(self):
        """(width, height, x, y) of each monitor on the X screen."""
        found = {(*PRIMARY_SIZE, *self.x_origin)}
        if self.second[2]:
            found.add((*SECOND_SIZE, 0, 0))
        if self.anchor[2]:
            found.add((*ANCHOR_SIZE, *self._x_position(self.anchor[:2])))
        return found


LAYOUTS = {
    "left": Layout("left", (-SECOND_SIZE[0], 0), (SECOND_SIZE[0], 0)),
    "above": Layout("above", (0, -SECOND_SIZE[1]), (0, SECOND_SIZE[1])),
}
SINGLE = Layout("single")
# The monitor left of the primary switched off and on again, as a laptop
# is undocked and docked. Wine 10 maps X pointer motion with the old origin
# in processes that ran before the X screen's left edge moved, so a third,
# small monitor below the left one holds that edge where it is.
ANCHORED = (-SECOND_SIZE[0], PRIMARY_SIZE[1])
LEFT_ANCHORED = Layout("left, with a monitor below it", (-SECOND_SIZE[0], 0), (SECOND_SIZE[0], 0), ANCHORED)
LEFT_SWITCHED_OFF = Layout("left switched off", None, (SECOND_SIZE[0], 0), ANCHORED)


def mul_div(number, numerator, denominator):
    """Windows' MulDiv: rounds half away from zero."""
    product = number * numerator
    quotient, remainder = divmod(abs(product), denominator)
    if 2 * remainder >= denominator:
        quotient += 1
    return quotient if product >= 0 else -quotient


# The pixel board (tests/tools/pixel_board.cpp) colours each pixel after its
# own position.
BOARD_BIAS = 2048


def board_colour(x, y):
    u, v = x + BOARD_BIAS, y + BOARD_BIAS
    return (u >> 4, ((u & 15) << 4) | (v >> 8), v & 255)


def board_position(rgb):
    r, g, b = rgb
    return ((r << 4 | g >> 4) - BOARD_BIAS, ((g & 15) << 8 | b) - BOARD_BIAS)


class DummyXServer:
    """Xorg with the dummy driver, on a display of its own."""

    def __init__(self, log_dir):
        self.log_dir = Path(log_dir)
        self.display = None
        self._process = None
        self.env = None

    def start(self):
        self.log_dir.mkdir(parents=True, exist_ok=True)
        log = self.log_dir / "xorg.log"
        # A number no X server uses. The socket folder is the root's own, but
        # the abstract sockets that Xorg listens on too are shared with the
        # host and other roots: where another server holds the number, Xorg
        # ends at once and the next is tried.
        for number in range(FIRST_DISPLAY, 200):
            if Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            self.display = f":{number}"
            self.env = {"DISPLAY": self.display, "PATH": "/usr/bin:/bin"}
            self._process = subprocess.Popen(
                ["Xorg", self.display, "-config", str(X_CONFIG), "-noreset", "-nolisten", "tcp",
                 "-novtswitch", "-sharevts", "-logfile", str(log)],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

            def answers():
                if self._process.poll() is not None:
                    return "ended"
                return _run(["xrandr"], env=self.env, check=False).returncode == 0
            if wait_until(answers, X_START_TIMEOUT, f"Xorg on {self.display}", interval=0.1) is True:
                break
        else:
            raise HarnessError(f"Xorg started on no display number; see {log}")
        # The other outputs offer no mode of their own until given one.
        _run(["xrandr", "--addmode", SECOND, "%dx%d" % SECOND_SIZE], env=self.env)
        _run(["xrandr", "--addmode", ANCHOR, "%dx%d" % ANCHOR_SIZE], env=self.env)

    def set_layout(self, layout):
        _run(["xrandr", *layout.xrandr], env=self.env)
        expected = layout.x_monitors()

        def laid_out():
            listed = _run(["xrandr", "--listactivemonitors"], env=self.env).stdout.decode()
            # " 0: +*DUMMY0 1024/271x768/203+800+0  DUMMY0": width/mm x height/mm + x + y
            found = re.findall(r"(\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)", listed)
            return {tuple(map(int, monitor)) for monitor in found} == expected
        wait_until(laid_out, message=f"xrandr to lay out the monitors {layout.name}")

    def output_id(self, output):
        """RandR's identifier of an output, which names its source in Wine's
        registry: "004f" for 0x4f."""
        verbose = _run(["xrandr", "--verbose"], env=self.env).stdout.decode()
        found = re.search(rf"^{output} .*?\n\s+Identifier:\s+0x([0-9a-f]+)", verbose, re.M | re.S)
        if not found:
            raise HarnessError(f"xrandr names no identifier for {output}")
        return "%04x" % int(found.group(1), 16)

    def stop(self):
        if self._process is not None and self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._process.kill()
        self._process = None


class ScaledWine:
    """What a desktop at a scale does, whatever its kind: the monitors laid
    out and `dpi` (96 = 100 %) set in the prefix before Wine starts, on the
    dummy X server, and conversions between the program's (logical) pixels
    and the screen's (physical) ones."""

    def __init__(self, test_name, x_server, layout, dpi, **desktop):
        super().__init__(test_name, **desktop)
        self.x_server = x_server
        self.layout = layout
        self.dpi = dpi

    def start(self):
        os.environ["DISPLAY"] = self.x_server.display
        super().start()

    def _scale(self):
        self.x_server.set_layout(self.layout)
        _run([harness.WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
              "/t", "REG_DWORD", "/d", str(self.dpi), "/f"], env=self._env, timeout=60)
        # Wine takes the scale when its server starts.
        self._kill_wineserver()

    def to_physical(self, logical):
        return mul_div(logical, self.dpi, 96)

    def dpi_at(self, point):
        """The DPI of the monitor a physical point lies on: all have the system's."""
        return self.dpi

    def to_logical(self, physical):
        return mul_div(physical, 96, self.dpi)

    def x_screen(self):
        """The X screen's pixels (RGB rows) and its width."""
        shot = _run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self._env, timeout=30).stdout
        geometry = _run(["xwininfo", "-root"], env=self._env).stdout.decode()
        width = int(next(line.split(":")[1] for line in geometry.splitlines() if "Width:" in line))
        return shot, width

    @staticmethod
    def x_pixel(screen, x, y):
        shot, width = screen
        at = (y * width + x) * 3
        return tuple(shot[at:at + 3])


class ScaledDesktop(ScaledWine, harness.WineDesktop):
    """Wine 10 on the dummy X server's monitors, without a virtual desktop."""

    def _start_desktop_window(self):
        # No virtual desktop: each Windows window has an X window of its own.
        self._scale()
        return None

    def _x_window_origin(self, window):
        return self.layout.x_origin

    def _start_command(self, program, *args):
        return [harness.WINE, program, *args]

    def focus_keyboard(self):
        # Without a desktop window the foreground window is the only target.
        windows = [w for w in self.windows() if w["visible"] and w["x_window"] and w["foreground"]]
        if windows and self._x_focus() != windows[0]["x_window"]:
            target = windows[0]["x_window"]
            self.xdotool("windowfocus", target)
            wait_until(lambda: self._x_focus() == target, message=f"the X focus on {target}")

    def move(self, x, y):
        """Moves the pointer to a physical point. What the program made of
        it is what the caller waits for: the probe, DPI-unaware, sees only
        logical positions."""
        self.xdotool("mousemove", *self._x(x, y))

    def x_geometry(self, x_window):
        """Where an X window stands, as the user sees it: (x, y, width,
        height) in physical Windows coordinates."""
        info = _run(["xwininfo", "-id", str(x_window)], env=self._env).stdout.decode()
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key.strip()] = value.strip()
        x0, y0 = self.layout.x_origin
        return (int(values["Absolute upper-left X"]) - x0, int(values["Absolute upper-left Y"]) - y0,
                int(values["Width"]), int(values["Height"]))

    def screen_pixels(self, points):
        """The colours at physical points, from the X screen itself."""
        screen = self.x_screen()
        x0, y0 = self.layout.x_origin
        return [self.x_pixel(screen, x + x0, y + y0) for x, y in points]


class ScaledVirtualDesktop(ScaledWine, harness.WineDesktop):
    """Wine 10's virtual desktop, with its taskbar and notification area, on
    the primary monitor alone, at `dpi`. The harness works in the program's
    coordinates, as the DPI-unaware probe reports them; pointer positions
    and pixels are scaled to the screen's."""

    def __init__(self, test_name, x_server, dpi):
        super().__init__(test_name, x_server, SINGLE, dpi)

    def _start_desktop_window(self):
        self._scale()
        return super()._start_desktop_window()

    def _x(self, x, y):
        return (self.x_origin[0] + self.to_physical(int(x)), self.x_origin[1] + self.to_physical(int(y)))

    def rect_pixels(self, x, y, width, height):
        """As the user sees them: each logical pixel is the screen's pixel
        where it lands (Wine 10 reads the screen DC in physical pixels even
        for a DPI-unaware caller, so the probe cannot)."""
        screen = self.x_screen()
        return [[self.x_pixel(screen, *self._x(x + i, y + j)) for i in range(width)] for j in range(height)]

    def pixels(self, points):
        screen = self.x_screen()
        return [self.x_pixel(screen, *self._x(x, y)) for x, y in points]

    def pixel(self, x, y):
        return self.pixels([(x, y)])[0]


# Where Wine 10 keeps each monitor's settings, the RandR output's identifier
# naming its source; a DWORD Dpi there, written after the desktop process
# has started, gives that monitor a DPI of its own until the next xrandr change.
VIDEO_KEY = r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\System\CurrentControlSet\Control\Video"


class MixedScaleDesktop(ScaledDesktop):
    """Two monitors at different scales: the primary at `dpi` (the system's,
    through LogPixels), the second at `second_dpi` (its source's Dpi)."""

    def __init__(self, test_name, x_server, layout, dpi, second_dpi):
        super().__init__(test_name, x_server, layout, dpi)
        self.second_dpi = second_dpi

    def start(self):
        super().start()  # the probe's server has started Wine's desktop process
        listed = _run([harness.WINE, "reg", "query", VIDEO_KEY], env=self._env, timeout=60).stdout.decode()
        gpus = re.findall(r"^(HKEY_LOCAL_MACHINE\\.*\\\{[0-9a-fA-F-]+\})\s*$", listed, re.M)
        if len(gpus) != 1:
            raise HarnessError(f"{len(gpus)} GPUs under {VIDEO_KEY}:\n{listed}")
        source = gpus[0] + r"\Sources" + "\\" + self.x_server.output_id(SECOND)
        _run([harness.WINE, "reg", "add", source, "/v", "Dpi", "/t", "REG_DWORD",
              "/d", str(self.second_dpi), "/f"], env=self._env, timeout=60)

    def dpi_at(self, point):
        """The DPI of the monitor a physical point lies on."""
        return self.second_dpi if self.layout.monitor_at(point) == "second" else self.dpi
