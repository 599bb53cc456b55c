// State that programs share on one desktop: the clipboard, hotkeys, named
// events, processes, notification-area icons; and ways to send a window a
// message.
#include "tests/tools/probe_commands.h"
#include "tests/tools/probe_remote.h"

// tlhelp32.h needs the types of windows.h, which probe_commands.h brings.
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <string>

namespace probe {
namespace {

// Another program may hold the clipboard for a moment (Wine's own clipboard
// manager does while it syncs with X), so opening is retried for a while.
constexpr DWORD kClipboardPatienceMs = 2000;
constexpr UINT kHotkeyTestId = 0xBEEF;

bool OpenClipboardPatiently(HWND owner) {
  const DWORD start = GetTickCount();
  while (!OpenClipboard(owner)) {
    if (GetTickCount() - start > kClipboardPatienceMs) return false;
    Sleep(10);
  }
  return true;
}

// Closes the clipboard when the scope ends.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) : open_(OpenClipboardPatiently(owner)) {}
  ~ClipboardSession() {
    if (open_) (void)CloseClipboard();
  }
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// A message-only window, so that EmptyClipboard has an owner: with a null
// owner SetClipboardData is allowed to fail.
class MessageWindow {
 public:
  MessageWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {}
  ~MessageWindow() {
    if (window_ != nullptr) (void)DestroyWindow(window_);
  }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

bool ParseHexBytes(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    long long value = 0;
    if (!tools::ParseInteger("0x" + hex.substr(i, 2), value)) return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

std::string FormatName(UINT format) {
  wchar_t name[256] = {};
  const int length = GetClipboardFormatNameW(format, name, 256);
  return length > 0 ? tools::ToUtf8(std::wstring(name, static_cast<size_t>(length))) : "";
}

bool ParseMessageArgs(const Args& args, HWND& window, UINT& message, WPARAM& wparam,
                      LPARAM& lparam) {
  long long m = 0, w = 0, l = 0;
  if (args.size() != 4 || !ParseWindow(args[0], window) || !tools::ParseInteger(args[1], m) ||
      !tools::ParseInteger(args[2], w) || !tools::ParseInteger(args[3], l)) {
    return false;
  }
  message = static_cast<UINT>(m);
  wparam = static_cast<WPARAM>(w);
  lparam = static_cast<LPARAM>(l);
  return true;
}

}  // namespace

bool ReadClipboard(const Args&, tools::Json& out, Failure&) {
  out.BeginObject();
  out.Key("sequence").Number(GetClipboardSequenceNumber());
  out.Key("owner").Handle(GetClipboardOwner());
  ClipboardSession session(nullptr);
  out.Key("open").Bool(session.IsOpen());
  if (session.IsOpen()) {
    out.Key("formats").BeginArray();
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
      out.BeginObject().Key("id").Number(format).Key("name").String(FormatName(format)).EndObject();
    }
    out.EndArray();
    HANDLE data = GetClipboardData(CF_TEXT);
    out.Key("has_text").Bool(data != nullptr);
    if (data != nullptr) {
      const SIZE_T size = GlobalSize(data);
      const char* bytes = static_cast<const char*>(GlobalLock(data));
      if (bytes != nullptr) {
        size_t length = 0;
        while (length < size && bytes[length] != '\0') ++length;
        out.Key("text_hex")
            .String(tools::Hex(reinterpret_cast<const unsigned char*>(bytes), length));
        out.Key("block_size").Number(static_cast<long long>(size));
        (void)GlobalUnlock(data);
      }
    }
  }
  out.EndObject();
  return true;
}

bool WriteClipboard(const Args& args, tools::Json& out, Failure& failure) {
  std::string bytes;
  if (args.size() > 1 || !ParseHexBytes(args.empty() ? "" : args[0], bytes)) {
    failure.error = "usage: set-clipboard [<CF_TEXT bytes in hex>]";
    return false;
  }
  MessageWindow owner;
  ClipboardSession session(owner.Get());
  if (!session.IsOpen()) {
    failure.error = "the clipboard cannot be opened";
    return false;
  }
  if (!EmptyClipboard()) {
    failure.error = "EmptyClipboard failed";
    return false;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  char* target = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (target == nullptr) {
    if (block != nullptr) (void)GlobalFree(block);
    failure.error = "GlobalAlloc failed";
    return false;
  }
  bytes.copy(target, bytes.size());
  target[bytes.size()] = '\0';
  (void)GlobalUnlock(block);
  if (SetClipboardData(CF_TEXT, block) == nullptr) {
    (void)GlobalFree(block);  // still ours when SetClipboardData fails
    failure.error = "SetClipboardData failed";
    return false;
  }
  out.BeginObject().Key("sequence").Number(GetClipboardSequenceNumber()).EndObject();
  return true;
}

bool TestHotkeyFree(const Args& args, tools::Json& out, Failure& failure) {
  long long key = VK_F3, modifiers = 0;
  if (args.size() > 2 || (!args.empty() && !tools::ParseInteger(args[0], key)) ||
      (args.size() == 2 && !tools::ParseInteger(args[1], modifiers))) {
    failure.error = "usage: hotkey-free [<virtual key, default F3> [<modifiers>]]";
    return false;
  }
  // Registration is the only way to ask; a free key is given back at once.
  const bool free = RegisterHotKey(nullptr, kHotkeyTestId, static_cast<UINT>(modifiers),
                                   static_cast<UINT>(key)) != 0;
  if (free) (void)UnregisterHotKey(nullptr, kHotkeyTestId);
  out.BeginObject().Key("free").Bool(free).EndObject();
  return true;
}

bool TestEventExists(const Args& args, tools::Json& out, Failure& failure) {
  if (args.size() != 1) {
    failure.error = "usage: event <name>";
    return false;
  }
  HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, tools::FromUtf8(args[0]).c_str());
  const DWORD error = GetLastError();
  if (event != nullptr) (void)CloseHandle(event);
  out.BeginObject().Key("exists").Bool(event != nullptr);
  if (event == nullptr) out.Key("error").Number(error);
  out.EndObject();
  return true;
}

bool PostToWindow(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  if (!ParseMessageArgs(args, window, message, wparam, lparam)) {
    failure.error = "usage: post <hwnd> <message> <wparam> <lparam>";
    return false;
  }
  out.BeginObject()
      .Key("posted")
      .Bool(PostMessageW(window, message, wparam, lparam) != 0)
      .EndObject();
  return true;
}

bool MoveWindowTo(const Args& args, tools::Json& out, Failure& failure) {
  long long window = 0, x = 0, y = 0;
  if (args.size() != 3 || !tools::ParseInteger(args[0], window) ||
      !tools::ParseInteger(args[1], x) || !tools::ParseInteger(args[2], y)) {
    failure.error = "usage: move-window <hwnd> <x> <y>";
    return false;
  }
  const BOOL moved = SetWindowPos(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), nullptr,
                                  static_cast<int>(x), static_cast<int>(y), 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  out.BeginObject().Key("moved").Bool(moved != FALSE).EndObject();
  return true;
}

bool SendToWindow(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  if (!ParseMessageArgs(args, window, message, wparam, lparam)) {
    failure.error = "usage: send <hwnd> <message> <wparam> <lparam>";
    return false;
  }
  DWORD_PTR result = 0;
  const bool delivered =
      SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, 5000, &result) != 0;
  out.BeginObject().Key("delivered").Bool(delivered);
  out.Key("result").Number(static_cast<long long>(result)).EndObject();
  return true;
}

namespace {

// The orders of on-preview live as long as the probe, which keeps them for
// the hook to read.
HANDLE g_preview_orders = nullptr;

// post <hwnd> <msg> <wparam> <lparam> | button-down | button-up |
// key-down <vk> | key-up <vk>, repeated.
bool ParsePreviewActions(const Args& args, std::size_t first, PreviewOrders& orders) {
  orders.count = 0;
  for (std::size_t i = first; i < args.size();) {
    if (orders.count == kMaxPreviewActions) return false;
    PreviewAction& action = orders.actions[orders.count++];
    action = PreviewAction{};
    if (args[i] == "button-down" || args[i] == "button-up") {
      action.kind =
          args[i] == "button-down" ? PreviewActionKind::kButtonDown : PreviewActionKind::kButtonUp;
      ++i;
      continue;
    }
    if (args[i] == "key-down" || args[i] == "key-up") {
      long long key = 0;
      if (i + 1 >= args.size() || !tools::ParseInteger(args[i + 1], key)) return false;
      action.kind = args[i] == "key-down" ? PreviewActionKind::kKeyDown : PreviewActionKind::kKeyUp;
      action.message = static_cast<uint32_t>(key);
      i += 2;
      continue;
    }
    if (args[i] != "post" || i + 5 > args.size()) return false;
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    if (!ParseMessageArgs(Args(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               args.begin() + static_cast<std::ptrdiff_t>(i) + 5),
                          window, message, wparam, lparam)) {
      return false;
    }
    action.kind = PreviewActionKind::kPost;
    action.hwnd = reinterpret_cast<uintptr_t>(window);
    action.message = message;
    action.wparam = wparam;
    action.lparam = lparam;
    i += 5;
  }
  return orders.count > 0;
}

}  // namespace

bool OnPreview(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  PreviewOrders orders{};
  if (args.size() < 2 || !ParseWindow(args[0], window) || !ParsePreviewActions(args, 1, orders)) {
    failure.error =
        "usage: on-preview <hwnd of a window of the program> "
        "(post <hwnd> <msg> <wparam> <lparam> | button-down | button-up | key-down <vk> | "
        "key-up <vk>)...";
    return false;
  }
  if (!g_preview_orders) {
    g_preview_orders = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(PreviewOrders), kPreviewOrdersName);
  }
  void* view = g_preview_orders
                   ? MapViewOfFile(g_preview_orders, FILE_MAP_WRITE, 0, 0, sizeof(PreviewOrders))
                   : nullptr;
  if (!view) {
    failure.error = "the orders cannot be shared";
    return false;
  }
  CopyMemory(view, &orders, sizeof orders);
  (void)UnmapViewOfFile(view);
  HHOOK hook = HookPreviewCreation(window);
  if (!hook) {
    failure.error = "the hook cannot be set on that window's thread";
    return false;
  }
  out.BeginObject().Key("hook").Handle(hook).EndObject();
  return true;
}

bool ReadPreviewOrders(const Args& args, tools::Json& out, Failure& failure) {
  void* view = g_preview_orders && args.empty()
                   ? MapViewOfFile(g_preview_orders, FILE_MAP_READ, 0, 0, sizeof(PreviewOrders))
                   : nullptr;
  if (!view) {
    failure.error = "usage: on-preview-state, after on-preview";
    return false;
  }
  const auto* orders = static_cast<const PreviewOrders*>(view);
  out.BeginObject().Key("fired").Bool(orders->fired != 0);
  out.Key("created").Number(orders->created).Key("destroyed").Number(orders->destroyed);
  out.EndObject();
  (void)UnmapViewOfFile(view);
  return true;
}

bool Unhook(const Args& args, tools::Json& out, Failure& failure) {
  long long hook = 0;
  if (args.size() != 1 || !tools::ParseInteger(args[0], hook)) {
    failure.error = "usage: unhook <hook>";
    return false;
  }
  const BOOL removed = UnhookWindowsHookEx(reinterpret_cast<HHOOK>(static_cast<uintptr_t>(hook)));
  out.BeginObject().Key("removed").Bool(removed != FALSE).EndObject();
  return true;
}

bool WaitDrained(const Args& args, tools::Json& out, Failure& failure) {
  long long number = 0;
  if (args.size() != 1 || !tools::ParseInteger(args[0], number)) {
    failure.error = "usage: drained <hwnd>";
    return false;
  }
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(number));
  // Kept open for as long as the probe runs: the hook opens it by name.
  static const HANDLE seen_mapping = CreateFileMappingW(
      INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), kMarkersSeenName);
  auto* seen = seen_mapping ? static_cast<volatile LONG*>(
                                  MapViewOfFile(seen_mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG)))
                            : nullptr;
  const HHOOK hook = seen ? HookMarkers(window) : nullptr;
  if (!hook) {
    if (seen) (void)UnmapViewOfFile(const_cast<LONG*>(seen));
    failure.error = "the marker hook cannot be set on that window's thread";
    return false;
  }
  const LONG before = *seen;
  bool drained = PostMessageW(window, RegisterWindowMessageW(kMarkerMessageName), 0, 0) != FALSE;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (drained && *seen == before) {
    if (GetTickCount64() >= deadline) drained = false;
    Sleep(5);  // the probe's own wait for another process; no test waits for time
  }
  (void)UnhookWindowsHookEx(hook);
  (void)UnmapViewOfFile(const_cast<LONG*>(seen));
  out.BeginObject().Key("drained").Bool(drained).EndObject();
  return true;
}

bool KillProcess(const Args& args, tools::Json& out, Failure& failure) {
  long long pid = 0, code = 1;
  if (args.empty() || args.size() > 2 || !tools::ParseInteger(args[0], pid) ||
      (args.size() == 2 && !tools::ParseInteger(args[1], code))) {
    failure.error = "usage: kill <pid> [<exit code>]";
    return false;
  }
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  bool ended = false;
  if (process != nullptr) {
    ended = TerminateProcess(process, static_cast<UINT>(code)) != 0 &&
            WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    (void)CloseHandle(process);
  }
  out.BeginObject().Key("ended").Bool(ended).EndObject();
  return true;
}

bool ListProcesses(const Args&, tools::Json& out, Failure& failure) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    failure.error = "CreateToolhelp32Snapshot failed";
    return false;
  }
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  out.BeginArray();
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    out.BeginObject().Key("pid").Number(entry.th32ProcessID);
    out.Key("parent").Number(entry.th32ParentProcessID);
    out.Key("exe").String(tools::ToUtf8(entry.szExeFile)).EndObject();
  }
  out.EndArray();
  (void)CloseHandle(snapshot);
  return true;
}

bool DeleteTrayIcon(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  long long id = 0;
  if (args.size() != 2 || !ParseWindow(args[0], window) || !tools::ParseInteger(args[1], id)) {
    failure.error = "usage: tray-delete <hwnd> <icon id>";
    return false;
  }
  // The shell knows an icon by its window and id only, whoever asks: this is
  // how an icon is lost when the shell forgets it.
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = static_cast<UINT>(id);
  out.BeginObject().Key("deleted").Bool(Shell_NotifyIconW(NIM_DELETE, &data) != 0).EndObject();
  return true;
}

bool BroadcastMessage(const Args& args, tools::Json& out, Failure& failure) {
  long long number = 0, w = 0, l = 0;
  if ((args.size() != 1 && args.size() != 3) ||
      (args.size() == 3 &&
       (!tools::ParseInteger(args[1], w) || !tools::ParseInteger(args[2], l)))) {
    failure.error = "usage: broadcast <message number or registered name> [<wparam> <lparam>]";
    return false;
  }
  // A name is a registered message, such as the shell's "TaskbarCreated".
  const UINT message = tools::ParseInteger(args[0], number)
                           ? static_cast<UINT>(number)
                           : RegisterWindowMessageW(tools::FromUtf8(args[0]).c_str());
  const bool posted = message != 0 && PostMessageW(HWND_BROADCAST, message, static_cast<WPARAM>(w),
                                                   static_cast<LPARAM>(l)) != 0;
  out.BeginObject().Key("message").Number(message).Key("posted").Bool(posted).EndObject();
  return true;
}

}  // namespace probe
