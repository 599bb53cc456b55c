#include "platform/desktop/beside_pointer.h"

#include "platform/desktop/thread_dpi_awareness.h"
#include "platform/win/gdi.h"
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

}  // namespace

UINT MonitorDpi(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (const MonitorDpiFunction get_dpi = SystemMonitorDpi()) {
    if (SUCCEEDED(get_dpi(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) && dpi_x) return dpi_x;
  }
  const WindowDC screen(nullptr);
  const int system_dpi = GetDeviceCaps(screen.Get(), LOGPIXELSX);
  return system_dpi > 0 ? static_cast<UINT>(system_dpi) : kUnscaledDpi;
}

void PlaceBesidePointer(HWND window, int offset) {
  // Inside the scope the pointer, the window's place and the move are all in
  // physical pixels; the window itself stays DPI-unaware and keeps the size
  // Windows scales it to.
  const PhysicalPixelsScope physical_pixels;
  POINT pointer{};
  if (!GetCursorPos(&pointer)) return;
  // Where the thread could not be switched (Windows before 10 1607) every
  // coordinate is the program's own, and so is the offset.
  const int step = physical_pixels.Switched() ? MulDiv(offset,
                                                       static_cast<int>(MonitorDpi(MonitorFromPoint(
                                                           pointer, MONITOR_DEFAULTTONEAREST))),
                                                       kUnscaledDpi)
                                              : offset;
  const int left = pointer.x + step;
  const int top = pointer.y + step;
  RECT placed{};
  if (GetWindowRect(window, &placed) && placed.left == left && placed.top == top) return;
  SetWindowPos(window, nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

}  // namespace tintora
