#include "platform/desktop/beside_pointer.h"

#include <windows.h>

#include "platform/desktop/thread_dpi_awareness.h"
#include "platform/win/system_function.h"

namespace tintora {

namespace {

constexpr int kUnscaledDpi = 96;
// MDT_EFFECTIVE_DPI of shellscalingapi.h: the DPI that scaling uses.
constexpr int kEffectiveDpi = 0;

using MonitorDpiFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

MonitorDpiFunction SystemMonitorDpi() {
  // shcore.dll and GetDpiForMonitor exist from Windows 8.1 on; looked up at
  // run time so that the program starts on Windows 7.
  static const MonitorDpiFunction get_dpi =
      SystemFunction<MonitorDpiFunction>(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor");
  return get_dpi;
}

// How one monitor maps the program's coordinates to the screen's pixels.
struct MonitorScale {
  RECT logical{};
  RECT physical{};
  int dpi = kUnscaledDpi;
};

// The monitor's rectangles in both coordinates and its DPI; nothing where
// the system has no per-monitor scale to tell (Windows before 8.1).
std::optional<MonitorScale> ScaleOf(HMONITOR monitor) {
  const MonitorDpiFunction get_dpi = SystemMonitorDpi();
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!get_dpi || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  MonitorScale scale;
  scale.logical = info.rcMonitor;
  // Inside the scope the rectangle and the DPI are the screen's own; outside
  // it a DPI-unaware caller is told 96 for every monitor.
  const PhysicalPixelsScope physical_pixels;
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (!physical_pixels.Switched() || !GetMonitorInfoW(monitor, &info) ||
      FAILED(get_dpi(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) || dpi_x == 0) {
    return std::nullopt;
  }
  scale.physical = info.rcMonitor;
  scale.dpi = static_cast<int>(dpi_x);
  return scale;
}

// A physical point in the program's coordinates, as that monitor scales it
// (also beyond its edges, as a window that juts out is scaled).
POINT ToLogical(const MonitorScale& scale, POINT physical) {
  return POINT{
      scale.logical.left + MulDiv(physical.x - scale.physical.left, kUnscaledDpi, scale.dpi),
      scale.logical.top + MulDiv(physical.y - scale.physical.top, kUnscaledDpi, scale.dpi)};
}

POINT PhysicalCursor() {
  const PhysicalPixelsScope physical_pixels;
  POINT pointer{};
  (void)GetCursorPos(&pointer);  // read only after a first reading succeeded
  return pointer;
}

}  // namespace

std::optional<ScreenPoint> CornerBesidePointer(int offset, int width, int height) {
  POINT logical_pointer{};
  if (!GetCursorPos(&logical_pointer)) return std::nullopt;
  // In the program's own coordinates the pointer lies on the monitor it is
  // on; the per-monitor lookup of a physical point is not to be trusted
  // everywhere (Wine 10 looks it up in scaled rectangles).
  const HMONITOR pointer_monitor = MonitorFromPoint(logical_pointer, MONITOR_DEFAULTTONEAREST);
  const std::optional<MonitorScale> pointer_scale = ScaleOf(pointer_monitor);
  if (!pointer_scale) {
    // One scale for every monitor: the program's coordinates are the screen's.
    return ScreenPoint{logical_pointer.x + offset, logical_pointer.y + offset};
  }
  const POINT pointer = PhysicalCursor();
  const int step = MulDiv(offset, pointer_scale->dpi, kUnscaledDpi);
  const POINT corner{pointer.x + step, pointer.y + step};
  // First as the pointer's monitor scales it; a window that then lies mostly
  // on another monitor is scaled by that one, so the place is taken again
  // through it.
  POINT placed = ToLogical(*pointer_scale, corner);
  RECT window{placed.x, placed.y, placed.x + width, placed.y + height};
  const HMONITOR holder = MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST);
  if (holder != pointer_monitor) {
    if (const std::optional<MonitorScale> holder_scale = ScaleOf(holder))
      placed = ToLogical(*holder_scale, corner);
  }
  return ScreenPoint{static_cast<int>(placed.x), static_cast<int>(placed.y)};
}

}  // namespace tintora
