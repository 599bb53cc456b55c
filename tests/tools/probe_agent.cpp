// probe_agent.dll: loaded by the probe into another process to describe a
// font or an icon that only that process can read (see probe_agent.h).
#include "tests/tools/probe_agent.h"

namespace {

void PressLeftButton(DWORD flag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flag;
  (void)SendInput(1, &input, sizeof input);  // a test's wait shows whether it came
}

void PressKey(uint32_t virtual_key, DWORD flag) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtual_key);
  input.ki.dwFlags = flag;
  (void)SendInput(1, &input, sizeof input);
}

void CarryOut(const probe::PreviewAction& action) {
  switch (action.kind) {
    case probe::PreviewActionKind::kPost:
      (void)PostMessageW(reinterpret_cast<HWND>(static_cast<uintptr_t>(action.hwnd)),
                         action.message, static_cast<WPARAM>(action.wparam),
                         static_cast<LPARAM>(action.lparam));
      break;
    case probe::PreviewActionKind::kButtonDown:
      PressLeftButton(MOUSEEVENTF_LEFTDOWN);
      break;
    case probe::PreviewActionKind::kButtonUp:
      PressLeftButton(MOUSEEVENTF_LEFTUP);
      break;
    case probe::PreviewActionKind::kKeyDown:
      PressKey(action.message, 0);
      break;
    case probe::PreviewActionKind::kKeyUp:
      PressKey(action.message, KEYEVENTF_KEYUP);
      break;
  }
}

bool IsPreview(const CREATESTRUCTW& create) {
  return create.cx == probe::kPreviewSide && create.cy == probe::kPreviewSide &&
         (create.style & WS_POPUP);
}

bool IsPreview(HWND window) {
  RECT rect{};
  return GetWindowRect(window, &rect) && rect.right - rect.left == probe::kPreviewSide &&
         rect.bottom - rect.top == probe::kPreviewSide &&
         (GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
}

// The probe's orders, mapped for the moment of one hook call.
class SharedOrders {
 public:
  SharedOrders() : mapping_(OpenFileMappingW(FILE_MAP_WRITE, FALSE, probe::kPreviewOrdersName)) {
    if (mapping_) {
      orders_ = static_cast<probe::PreviewOrders*>(
          MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(probe::PreviewOrders)));
    }
  }
  ~SharedOrders() {
    if (orders_) (void)UnmapViewOfFile(orders_);
    if (mapping_) (void)CloseHandle(mapping_);
  }
  SharedOrders(const SharedOrders&) = delete;
  SharedOrders& operator=(const SharedOrders&) = delete;
  probe::PreviewOrders* Get() const { return orders_; }

 private:
  HANDLE mapping_;
  probe::PreviewOrders* orders_ = nullptr;
};

void OnPreviewCreated() {
  const SharedOrders shared;
  probe::PreviewOrders* orders = shared.Get();
  if (!orders) return;
  InterlockedIncrement(&orders->created);
  if (InterlockedExchange(&orders->fired, 1) != 0) return;
  for (uint32_t i = 0; i < orders->count && i < probe::kMaxPreviewActions; ++i) {
    CarryOut(orders->actions[i]);
  }
}

void OnPreviewDestroyed() {
  const SharedOrders shared;
  if (shared.Get()) InterlockedIncrement(&shared.Get()->destroyed);
}

}  // namespace

// A CBT hook the probe sets on a program's window thread: when a window of
// the preview's size (86 x 86, pop-up) is about to be created, it carries out
// the probe's orders, once; they then arrive while the program is loading
// the preview. It counts the preview windows created and destroyed.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    ActOnPreviewCreation(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND && IsPreview(*reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs)) {
    OnPreviewCreated();
  } else if (code == HCBT_DESTROYWND && IsPreview(reinterpret_cast<HWND>(wparam))) {
    OnPreviewDestroyed();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    CountMarkers(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT marker = RegisterWindowMessageW(probe::kMarkerMessageName);
  const auto* message = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && message->message == marker) {
    if (HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, probe::kMarkersSeenName)) {
      if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG))) {
        InterlockedIncrement(static_cast<volatile LONG*>(view));
        (void)UnmapViewOfFile(view);
      }
      (void)CloseHandle(mapping);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    DescribeOnRequest(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT describe = RegisterWindowMessageW(probe::kDescribeMessageName);
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == describe) {
    if (HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, probe::kAgentRequestName)) {
      if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(probe::AgentRequest))) {
        (void)probe::DescribeObjectHere(*static_cast<probe::AgentRequest*>(view));  // sets ok
        (void)UnmapViewOfFile(view);
      }
      (void)CloseHandle(mapping);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
