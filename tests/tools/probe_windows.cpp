// Window inspection: top-level windows, child trees, combo box items, icons,
// pop-up menus and the GUI state of a window's thread.
#include <cstdint>
#include <memory>
#include <string>

#include "tests/tools/probe_commands.h"
#include "tests/tools/probe_remote.h"

namespace probe {
namespace {

// A hung or busy target must not hang the probe.
constexpr UINT kSendTimeoutMs = 2000;

LRESULT SendQuietly(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool& ok) {
  DWORD_PTR result = 0;
  ok = SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &result) != 0;
  return static_cast<LRESULT>(result);
}

std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return tools::ToUtf8(std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0));
}

// WM_GETTEXT rather than GetWindowTextW: for another process's controls
// GetWindowTextW returns only the cached caption, never asking the control.
std::string ControlText(HWND window) {
  bool ok = false;
  const LRESULT length = SendQuietly(window, WM_GETTEXTLENGTH, 0, 0, ok);
  if (!ok || length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = SendQuietly(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                  reinterpret_cast<LPARAM>(&text[0]), ok);
  if (!ok || got <= 0) return {};
  text.resize(static_cast<size_t>(got));
  return tools::ToUtf8(text);
}

std::string TopLevelTitle(HWND window) {
  wchar_t title[512] = {};
  const int length = GetWindowTextW(window, title, 512);
  return tools::ToUtf8(std::wstring(title, length > 0 ? static_cast<size_t>(length) : 0));
}

void WriteRect(tools::Json& out, const char* key, const RECT& rect) {
  out.Key(key).BeginObject();
  out.Key("left").Number(rect.left).Key("top").Number(rect.top);
  out.Key("right").Number(rect.right).Key("bottom").Number(rect.bottom);
  out.Key("width").Number(rect.right - rect.left).Key("height").Number(rect.bottom - rect.top);
  out.EndObject();
}

// The client area in screen coordinates.
RECT ScreenClientRect(HWND window) {
  RECT client = {};
  (void)GetClientRect(window, &client);
  POINT origin = {0, 0};
  (void)ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

// Windows' own rule for a taskbar button, as far as it can be seen from
// outside: visible, and either an unowned non-tool window or an app window.
bool GuessTaskbarButton(HWND window, LONG_PTR exstyle) {
  if (!IsWindowVisible(window)) return false;
  if ((exstyle & WS_EX_APPWINDOW) != 0) return true;
  if ((exstyle & WS_EX_TOOLWINDOW) != 0) return false;
  return GetWindow(window, GW_OWNER) == nullptr;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  (void)GetWindowThreadProcessId(window, &pid);
  return pid;
}

void WriteFont(tools::Json& out, HWND window, AgentPool& agents) {
  AgentRequest request = {};
  request.kind = AgentKind::kWindowFont;
  request.handle = reinterpret_cast<uintptr_t>(window);
  bool via_agent = false;
  out.Key("font");
  if (!agents.Describe(ProcessOf(window), request, via_agent)) {
    out.BeginObject().Key("readable").Bool(false).EndObject();
    return;
  }
  if (request.object == 0) {
    out.Null();  // no font set: the control draws with the system font
    return;
  }
  const LOGFONTW& log = request.font;
  out.BeginObject();
  out.Key("handle").Number(static_cast<long long>(request.object)).Key("readable").Bool(true);
  out.Key("face").String(tools::ToUtf8(log.lfFaceName));
  out.Key("height").Number(log.lfHeight).Key("width").Number(log.lfWidth);
  out.Key("weight").Number(log.lfWeight);
  out.Key("italic").Bool(log.lfItalic != 0).Key("underline").Bool(log.lfUnderline != 0);
  out.Key("strikeout").Bool(log.lfStrikeOut != 0);
  out.Key("charset").Number(log.lfCharSet).Key("out_precision").Number(log.lfOutPrecision);
  out.Key("clip_precision").Number(log.lfClipPrecision).Key("quality").Number(log.lfQuality);
  out.Key("pitch_and_family").Number(log.lfPitchAndFamily);
  out.EndObject();
}

void WriteComboState(tools::Json& out, HWND combo) {
  bool ok = false;
  const LRESULT count = SendQuietly(combo, CB_GETCOUNT, 0, 0, ok);
  out.Key("items").BeginArray();
  for (LRESULT i = 0; ok && i < count; ++i) {
    bool got_length = false;
    const LRESULT length =
        SendQuietly(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, got_length);
    if (!got_length || length < 0) {
      out.Null();
      continue;
    }
    // CB_GETLBTEXT is one of the messages Windows copies across processes.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    bool got_text = false;
    const LRESULT copied = SendQuietly(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(&item[0]), got_text);
    item.resize(got_text && copied > 0 ? static_cast<size_t>(copied) : 0);
    out.String(tools::ToUtf8(item));
  }
  out.EndArray();
  bool sel_ok = false;
  const LRESULT selection = SendQuietly(combo, CB_GETCURSEL, 0, 0, sel_ok);
  out.Key("selection").Number(sel_ok ? selection : -1);
  bool dropped_ok = false;
  const LRESULT dropped = SendQuietly(combo, CB_GETDROPPEDSTATE, 0, 0, dropped_ok);
  out.Key("dropped").Bool(dropped_ok && dropped != 0);
  bool height_ok = false;
  out.Key("selection_field_height")
      .Number(SendQuietly(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0, height_ok));
  out.Key("item_height").Number(SendQuietly(combo, CB_GETITEMHEIGHT, 0, 0, height_ok));
  RECT dropped_rect = {};
  bool rect_ok = false;
  SendQuietly(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped_rect), rect_ok);
  if (rect_ok) WriteRect(out, "dropped_rect", dropped_rect);
}

bool IsClass(const std::string& name, const char* wanted) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), -1, wanted, -1) ==
         CSTR_EQUAL;
}

void WriteNode(tools::Json& out, HWND window, HWND parent, AgentPool* agents);

struct ChildWalk {
  tools::Json* out;
  HWND parent;
  AgentPool* agents;
};

BOOL CALLBACK WriteDirectChild(HWND child, LPARAM context) {
  const ChildWalk* walk = reinterpret_cast<const ChildWalk*>(context);
  // EnumChildWindows visits grandchildren too; each node writes its own.
  if (GetAncestor(child, GA_PARENT) == walk->parent) {
    WriteNode(*walk->out, child, walk->parent, walk->agents);
  }
  return TRUE;
}

void WriteNode(tools::Json& out, HWND window, HWND parent, AgentPool* agents) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR exstyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const std::string class_name = ClassName(window);
  RECT rect = {};
  (void)GetWindowRect(window, &rect);
  // Relative to the parent's client area, the frame of reference of a layout.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  RECT client = {};
  (void)GetClientRect(window, &client);
  out.BeginObject();
  out.Key("hwnd").Handle(window);
  out.Key("class").String(class_name);
  out.Key("id").Number(GetDlgCtrlID(window));
  out.Key("style").Number(static_cast<long long>(static_cast<uint32_t>(style)));
  out.Key("exstyle").Number(static_cast<long long>(static_cast<uint32_t>(exstyle)));
  WriteRect(out, "rect", rect);
  WriteRect(out, "client", client);
  WriteRect(out, "screen_rect", [&] {
    RECT screen = {};
    (void)GetWindowRect(window, &screen);
    return screen;
  }());
  out.Key("text").String(ControlText(window));
  out.Key("visible").Bool(IsWindowVisible(window) != 0);
  out.Key("own_visible").Bool((style & WS_VISIBLE) != 0);
  out.Key("enabled").Bool(IsWindowEnabled(window) != 0);
  // Reading fonts loads the agent into the window's process: only on request.
  if (agents != nullptr) WriteFont(out, window, *agents);
  if (IsClass(class_name, "Button")) {
    bool ok = false;
    out.Key("check").Number(SendQuietly(window, BM_GETCHECK, 0, 0, ok));
  }
  if (IsClass(class_name, "ComboBox")) WriteComboState(out, window);
  out.Key("children").BeginArray();
  ChildWalk walk = {&out, window, agents};
  (void)EnumChildWindows(window, WriteDirectChild, reinterpret_cast<LPARAM>(&walk));
  out.EndArray();
  out.EndObject();
}

BOOL CALLBACK WriteTopLevel(HWND window, LPARAM context) {
  tools::Json& out = *reinterpret_cast<tools::Json*>(context);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR exstyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  DWORD pid = 0;
  const DWORD tid = GetWindowThreadProcessId(window, &pid);
  RECT rect = {};
  (void)GetWindowRect(window, &rect);
  out.BeginObject();
  out.Key("hwnd").Handle(window);
  out.Key("pid").Number(pid).Key("tid").Number(tid);
  out.Key("class").String(ClassName(window));
  out.Key("title").String(TopLevelTitle(window));
  out.Key("style").Number(static_cast<long long>(static_cast<uint32_t>(style)));
  out.Key("exstyle").Number(static_cast<long long>(static_cast<uint32_t>(exstyle)));
  WriteRect(out, "rect", rect);
  WriteRect(out, "client", ScreenClientRect(window));
  out.Key("visible").Bool(IsWindowVisible(window) != 0);
  out.Key("iconic").Bool(IsIconic(window) != 0);
  out.Key("zoomed").Bool(IsZoomed(window) != 0);
  out.Key("enabled").Bool(IsWindowEnabled(window) != 0);
  out.Key("topmost").Bool((exstyle & WS_EX_TOPMOST) != 0);
  out.Key("owner").Handle(GetWindow(window, GW_OWNER));
  out.Key("foreground").Bool(GetForegroundWindow() == window);
  out.Key("taskbar_button").Bool(GuessTaskbarButton(window, exstyle));
  // Wine's X11 driver keeps the X window of each top-level window in this
  // property; the harness gives it the X focus so that keys reach it.
  out.Key("x_window").Handle(GetPropW(window, L"__wine_x11_whole_window"));
  out.EndObject();
  return TRUE;
}

void WriteIconFields(tools::Json& out, const AgentRequest& request, bool readable) {
  if (request.object == 0 && readable) {
    out.Null();
    return;
  }
  out.BeginObject();
  out.Key("handle").Number(static_cast<long long>(request.object)).Key("readable").Bool(readable);
  if (readable) {
    out.Key("width").Number(request.width).Key("height").Number(request.height);
    out.Key("bits_per_pixel").Number(request.bits_per_pixel);
    out.Key("is_icon").Bool(request.is_icon != 0);
    out.Key("hotspot_x").Number(request.hotspot_x).Key("hotspot_y").Number(request.hotspot_y);
  }
  out.EndObject();
}

void WriteWindowIcon(tools::Json& out, const char* key, HWND window, IconSource which,
                     AgentPool& agents) {
  AgentRequest request = {};
  request.kind = AgentKind::kWindowIcon;
  request.which = which;
  request.handle = reinterpret_cast<uintptr_t>(window);
  bool via_agent = false;
  const bool readable = agents.Describe(ProcessOf(window), request, via_agent);
  out.Key(key);
  WriteIconFields(out, request, readable);
}

}  // namespace

void WriteIconDescription(tools::Json& out, const char* key, HICON icon, DWORD owner_pid,
                          AgentPool& agents) {
  AgentRequest request = {};
  request.kind = AgentKind::kIcon;
  request.handle = reinterpret_cast<uintptr_t>(icon);
  request.object = request.handle;
  bool via_agent = false;
  const bool readable = icon == nullptr || agents.Describe(owner_pid, request, via_agent);
  out.Key(key);
  WriteIconFields(out, request, readable);
}

bool ParseWindow(const std::string& text, HWND& window) {
  long long value = 0;
  if (!tools::ParseInteger(text, value)) return false;
  window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  return IsWindow(window) != 0;
}

bool ListWindows(const Args&, tools::Json& out, Failure&) {
  out.BeginArray();
  // EnumWindows goes from the top of the z-order down.
  (void)EnumWindows(WriteTopLevel, reinterpret_cast<LPARAM>(&out));
  out.EndArray();
  return true;
}

bool DumpTree(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  const bool fonts = args.size() == 2 && args[1] == "fonts";
  if ((args.size() != 1 && !fonts) || !ParseWindow(args[0], window)) {
    failure.error = "usage: tree <hwnd of an existing window> [fonts]";
    return false;
  }
  HWND parent = GetAncestor(window, GA_PARENT);
  AgentPool agents;
  WriteNode(out, window, parent, fonts ? &agents : nullptr);
  return true;
}

bool ReadCombo(const Args& args, tools::Json& out, Failure& failure) {
  HWND combo = nullptr;
  if (args.size() != 1 || !ParseWindow(args[0], combo)) {
    failure.error = "usage: combo <hwnd of an existing combo box>";
    return false;
  }
  out.BeginObject();
  WriteComboState(out, combo);
  out.EndObject();
  return true;
}

bool ReadIcon(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  if (args.size() != 1 || !ParseWindow(args[0], window)) {
    failure.error = "usage: icon <hwnd of an existing window>";
    return false;
  }
  AgentPool agents;
  out.BeginObject();
  WriteWindowIcon(out, "big", window, IconSource::kBig, agents);
  WriteWindowIcon(out, "small", window, IconSource::kSmall, agents);
  WriteWindowIcon(out, "small2", window, IconSource::kSmall2, agents);
  WriteWindowIcon(out, "class_big", window, IconSource::kClassBig, agents);
  WriteWindowIcon(out, "class_small", window, IconSource::kClassSmall, agents);
  WriteWindowIcon(out, "class_cursor", window, IconSource::kClassCursor, agents);
  out.EndObject();
  return true;
}

bool ReadResources(const Args& args, tools::Json& out, Failure& failure) {
  long long pid = 0;
  if (args.size() != 1 || !tools::ParseInteger(args[0], pid)) {
    failure.error = "usage: resources <pid>";
    return false;
  }
  auto request = std::make_unique<AgentRequest>();
  *request = {};
  request->kind = AgentKind::kResources;
  request->handle = static_cast<uint64_t>(pid);
  AgentPool agents;
  bool via_agent = false;
  if (!agents.Describe(static_cast<DWORD>(pid), *request, via_agent)) {
    failure.error = "the resources of that process cannot be counted";
    return false;
  }
  out.BeginObject().Key("gdi_objects").Number(request->gdi_objects);
  out.Key("kernel_handles").Number(request->kernel_handles).EndObject();
  return true;
}

bool ReadMenu(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  if (args.size() != 1 || !ParseWindow(args[0], window)) {
    failure.error = "usage: menu <hwnd of a pop-up menu window>";
    return false;
  }
  // The request is large (the items' texts): keep it off the stack.
  auto request = std::make_unique<AgentRequest>();
  *request = {};
  request->kind = AgentKind::kMenu;
  request->handle = reinterpret_cast<uintptr_t>(window);
  AgentPool agents;
  bool via_agent = false;
  if (!agents.Describe(ProcessOf(window), *request, via_agent)) {
    failure.error = "the menu of that window cannot be read";
    return false;
  }
  out.BeginObject().Key("menu").Number(static_cast<long long>(request->object));
  out.Key("items").BeginArray();
  for (uint32_t i = 0; i < request->menu_item_count; ++i) {
    const AgentMenuItem& item = request->menu_items[i];
    out.BeginObject();
    out.Key("text").String(tools::ToUtf8(item.text));
    out.Key("id").Number(item.id).Key("type").Number(item.type).Key("state").Number(item.state);
    out.Key("separator").Bool((item.type & MFT_SEPARATOR) != 0);
    out.Key("grayed").Bool((item.state & MFS_GRAYED) != 0);
    out.Key("checked").Bool((item.state & MFS_CHECKED) != 0);
    out.Key("has_submenu").Bool(item.has_submenu != 0);
    WriteRect(out, "rect", item.rect);
    out.EndObject();
  }
  out.EndArray().EndObject();
  return true;
}

bool ReadGuiThread(const Args& args, tools::Json& out, Failure& failure) {
  HWND window = nullptr;
  if (args.size() != 1 || !ParseWindow(args[0], window)) {
    failure.error = "usage: gui <hwnd of an existing window>";
    return false;
  }
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) {
    failure.error = "GetGUIThreadInfo failed: " + std::to_string(GetLastError());
    return false;
  }
  out.BeginObject();
  out.Key("tid").Number(thread);
  out.Key("active").Handle(info.hwndActive).Key("focus").Handle(info.hwndFocus);
  out.Key("capture").Handle(info.hwndCapture).Key("menu_owner").Handle(info.hwndMenuOwner);
  out.Key("move_size").Handle(info.hwndMoveSize).Key("flags").Number(info.flags);
  out.Key("foreground").Handle(GetForegroundWindow());
  out.EndObject();
  return true;
}

}  // namespace probe
