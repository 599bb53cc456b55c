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

// The pointer in the screen's own pixels; nothing when the system cannot
// report it, or cannot tell physical pixels (no per-thread awareness).
std::optional<POINT> PhysicalCursor() {
  const PhysicalPixelsScope physical_pixels;
  POINT pointer{};
  if (!physical_pixels.Switched() || !GetCursorPos(&pointer)) return std::nullopt;
  return pointer;
}

// The monitors as last read. Reading them costs Wine several server round
// trips a call, too many for a 10 ms tick: they are read again only when
// the pointer lies on none of them, or when the system's own reading of the
// pointer in the program's coordinates disagrees with them (a monitor came,
// went or was scaled or moved).
constexpr int kMaxMonitors = 16;
struct MonitorLayout {
  MonitorScale monitors[kMaxMonitors];
  int count = 0;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MonitorLayout& layout = *reinterpret_cast<MonitorLayout*>(data);
  const std::optional<MonitorScale> scale = ScaleOf(monitor);
  if (!scale) {
    layout.count = 0;  // no per-monitor scale to tell: none is known
    return FALSE;
  }
  layout.monitors[layout.count++] = *scale;
  return layout.count < kMaxMonitors;
}

void ReadLayout(MonitorLayout& layout) {
  layout.count = 0;
  // What EnumDisplayMonitors answers when AddMonitor stops it early differs
  // between systems: the count alone tells.
  (void)EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout));
}

const MonitorScale* MonitorHolding(const MonitorLayout& layout, POINT physical) {
  for (int i = 0; i < layout.count; ++i) {
    if (PtInRect(&layout.monitors[i].physical, physical)) return &layout.monitors[i];
  }
  return nullptr;
}

// Whether the monitor maps the physical point to within a pixel of where
// the system puts it in the program's coordinates.
bool MapsAsTheSystem(const MonitorScale& scale, POINT physical, POINT logical) {
  const POINT mapped = ToLogical(scale, physical);
  return mapped.x - logical.x <= 1 && logical.x - mapped.x <= 1 && mapped.y - logical.y <= 1 &&
         logical.y - mapped.y <= 1;
}

// The corner `offset` right of and below a point, taking the program's
// coordinates as the screen's.
ScreenPoint Unscaled(POINT point, int offset) {
  return ScreenPoint{point.x + offset, point.y + offset};
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A corner, and whether it may be kept while the pointer stays: not when the
// layout could not be trusted (the pointer moved between the two readings,
// or the system has not caught up with a new layout), for which the next
// tick works it out again.
struct WorkedOutCorner {
  ScreenPoint corner;
  bool settled = true;
};

// How long the layout is trusted before the system's reading of the pointer
// in the program's coordinates is asked again: a change of monitors shows
// within this while the pointer moves, and at its first move after a rest.
constexpr DWORD kLayoutTrustMs = 100;

WorkedOutCorner WorkOutCorner(POINT pointer, int offset, int width, int height) {
  static MonitorLayout layout;
  static DWORD layout_checked_at = 0;
  const MonitorScale* pointer_scale = MonitorHolding(layout, pointer);
  const DWORD now = GetTickCount();
  if (!pointer_scale || now - layout_checked_at >= kLayoutTrustMs) {
    POINT logical{};
    if (!GetCursorPos(&logical)) return {Unscaled(pointer, offset), false};
    if (!pointer_scale || !MapsAsTheSystem(*pointer_scale, pointer, logical)) {
      ReadLayout(layout);
      pointer_scale = MonitorHolding(layout, pointer);
    }
    if (!pointer_scale || !MapsAsTheSystem(*pointer_scale, pointer, logical)) {
      // No per-monitor scale to tell, or the readings disagree with every
      // monitor: the program's coordinates are taken as the screen's.
      return {Unscaled(logical, offset), layout.count == 0};
    }
    layout_checked_at = now;
  }
  const int step = MulDiv(offset, pointer_scale->dpi, kUnscaledDpi);
  const POINT corner{pointer.x + step, pointer.y + step};
  // First as the pointer's monitor scales it; a window that then lies partly
  // on another monitor is scaled by the one that holds most of it, so the
  // place is taken again through that one (asked of the system: it happens
  // only at a monitor's edge).
  POINT placed = ToLogical(*pointer_scale, corner);
  RECT window{placed.x, placed.y, placed.x + width, placed.y + height};
  if (!Contains(pointer_scale->logical, window)) {
    const HMONITOR holder = MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST);
    if (const std::optional<MonitorScale> holder_scale = ScaleOf(holder)) {
      if (!EqualRect(&holder_scale->logical, &pointer_scale->logical))
        placed = ToLogical(*holder_scale, corner);
    }
  }
  return {ScreenPoint{static_cast<int>(placed.x), static_cast<int>(placed.y)}};
}

// The last answer, for a pointer that has not moved on the screen.
struct LastCorner {
  POINT pointer{};
  int offset = 0;
  int width = 0;
  int height = 0;
  ScreenPoint corner;
  bool known = false;
};

}  // namespace

std::optional<ScreenPoint> CornerBesidePointer(int offset, int width, int height) {
  const std::optional<POINT> pointer = PhysicalCursor();
  if (!pointer) {
    // A system without per-monitor scales: the program's coordinates are
    // the screen's.
    POINT logical{};
    if (!GetCursorPos(&logical)) return std::nullopt;
    return Unscaled(logical, offset);
  }
  static LastCorner last;
  if (last.known && last.pointer.x == pointer->x && last.pointer.y == pointer->y &&
      last.offset == offset && last.width == width && last.height == height) {
    return last.corner;
  }
  const WorkedOutCorner worked_out = WorkOutCorner(*pointer, offset, width, height);
  last = {*pointer, offset, width, height, worked_out.corner, worked_out.settled};
  return worked_out.corner;
}

}  // namespace tintora
