#include "platform/forms/window_classes.h"

#include <commctrl.h>

namespace tintora::forms {

namespace {

// The executable's own icon resource, shown by every form window.
constexpr int kAppIconResource = 1;

void RegisterLayerClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style,
                        bool with_icon) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  if (with_icon) {
    // Shared icons from the module: nothing to free.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconResource),
                                             IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconResource),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  }
  (void)RegisterClassExW(&wc);  // fails only if already registered
}

}  // namespace

void RegisterWindowClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The manifest asks for common controls 6; loading them registers the
  // standard control classes of that version for this process.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  (void)InitCommonControlsEx(&controls);
  RegisterLayerClass(kFormWindowClass, FormWindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                     0, true);
  RegisterLayerClass(kPictureBoxClass, PictureBoxProc, nullptr, 0, false);
  RegisterLayerClass(kLabelClass, LabelProc, nullptr, 0, false);
  RegisterLayerClass(kTransparentLabelClass, TransparentLabelProc, nullptr, 0, false);
  RegisterLayerClass(kTimerClass, TimerWindowProc, nullptr, 0, false);
  RegisterLayerClass(kHiddenOwnerClass, HiddenWindowProc, nullptr, 0, false);
}

ControlState* ControlOf(HWND hwnd) {
  WindowState* state = FindStateHolding(hwnd);
  return state ? state->FindControl(hwnd) : nullptr;
}

RECT WindowRectIn(HWND window, HWND other) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, other, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void InvalidateTransparentChildren(HWND container, const RECT& dirty) {
  WindowState* state = FindStateHolding(container);
  if (!state) return;
  // The form's own list of controls, not GetWindow: each step of a walk of
  // the window tree is a request to the window server, and this runs at
  // every paint of a picture box, ten times a second in quick mode.
  for (ControlState& control : state->controls) {
    if (control.description->kind != ControlKind::TransparentLabel) continue;
    if (GetParent(control.hwnd) != container || !IsWindowVisible(control.hwnd)) continue;
    const RECT label_rect = WindowRectIn(control.hwnd, container);
    RECT overlap;
    if (IntersectRect(&overlap, &label_rect, &dirty)) InvalidateRect(control.hwnd, nullptr, FALSE);
  }
}

HWND HiddenOwnerWindow() {
  static HWND owner = nullptr;
  if (!owner || !IsWindow(owner)) {
    owner = CreateWindowExW(0, kHiddenOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  return owner;
}

}  // namespace tintora::forms
