// Screen pixels, the pointer and the screen's metrics, as the harness needs
// them to check what a user would see.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/probe_commands.h"
#include "tests/tools/probe_remote.h"

namespace probe {
namespace {

std::string RgbText(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(color), GetGValue(color),
                GetBValue(color));
  return text;
}

bool ParseInts(const Args& args, std::vector<long long>& values) {
  values.clear();
  for (const std::string& arg : args) {
    long long value = 0;
    if (!tools::ParseInteger(arg, value)) return false;
    values.push_back(value);
  }
  return true;
}

// Owns a DC obtained with GetDC.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_ != nullptr) (void)ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

bool ReadPixels(const Args& args, tools::Json& out, Failure& failure) {
  std::vector<long long> values;
  if (args.empty() || args.size() % 2 != 0 || !ParseInts(args, values)) {
    failure.error = "usage: pixels <x> <y> [<x> <y> ...]";
    return false;
  }
  ScreenDc screen;
  out.BeginArray();
  for (size_t i = 0; i < values.size(); i += 2) {
    const int x = static_cast<int>(values[i]);
    const int y = static_cast<int>(values[i + 1]);
    const COLORREF color = GetPixel(screen.Get(), x, y);
    out.BeginObject().Key("x").Number(x).Key("y").Number(y).Key("rgb");
    if (color == CLR_INVALID) {
      out.Null();  // off the screen, or the screen could not be read
    } else {
      out.String(RgbText(color));
    }
    out.EndObject();
  }
  out.EndArray();
  return true;
}

bool ReadRect(const Args& args, tools::Json& out, Failure& failure) {
  std::vector<long long> values;
  if (args.size() != 4 || !ParseInts(args, values) || values[2] <= 0 || values[3] <= 0 ||
      values[2] * values[3] > 4096 * 4096) {
    failure.error = "usage: rect <x> <y> <width> <height>";
    return false;
  }
  const int x = static_cast<int>(values[0]);
  const int y = static_cast<int>(values[1]);
  const int width = static_cast<int>(values[2]);
  const int height = static_cast<int>(values[3]);
  // One BitBlt into a top-down 32-bit DIB: far cheaper than GetPixel for
  // each pixel, which costs a round trip to the X server every time.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ScreenDc screen;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen.Get());
  if (bitmap == nullptr || memory == nullptr || bits == nullptr) {
    if (bitmap != nullptr) (void)DeleteObject(bitmap);
    if (memory != nullptr) (void)DeleteDC(memory);
    failure.error = "cannot create a bitmap of that size";
    return false;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen.Get(), x, y, SRCCOPY) != 0;
  GdiFlush();
  if (copied) {
    const unsigned char* pixels = static_cast<const unsigned char*>(bits);
    out.BeginObject();
    out.Key("x").Number(x).Key("y").Number(y).Key("width").Number(width).Key("height").Number(
        height);
    out.Key("rows").BeginArray();
    std::string row;
    for (int r = 0; r < height; ++r) {
      row.clear();
      for (int c = 0; c < width; ++c) {
        // DIB pixels are stored blue, green, red, unused.
        const unsigned char* p = pixels + (static_cast<size_t>(r) * width + c) * 4;
        const unsigned char rgb[3] = {p[2], p[1], p[0]};
        row += tools::Hex(rgb, 3);
      }
      out.String(row);
    }
    out.EndArray();
    out.EndObject();
  }
  (void)SelectObject(memory, previous);
  (void)DeleteDC(memory);
  (void)DeleteObject(bitmap);
  if (!copied) failure.error = "BitBlt from the screen failed";
  return copied;
}

bool ReadCursor(const Args& args, tools::Json& out, Failure& failure) {
  const bool shape = args.size() == 1 && args[0] == "shape";
  if (!args.empty() && !shape) {
    failure.error = "usage: cursor [shape]";
    return false;
  }
  POINT position = {};
  const bool have_position = GetCursorPos(&position) != 0;
  CURSORINFO info = {};
  info.cbSize = sizeof info;
  const bool have_info = GetCursorInfo(&info) != 0;
  out.BeginObject();
  out.Key("x").Number(have_position ? position.x : -1);
  out.Key("y").Number(have_position ? position.y : -1);
  out.Key("shown").Bool(have_info && (info.flags & CURSOR_SHOWING) != 0);
  out.Key("cursor").Handle(have_info ? info.hCursor : nullptr);
  // The shape is set by the capture window's process during a drag, else by
  // the process of the window under the pointer.
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  HWND owner = GetGUIThreadInfo(0, &gui) && gui.hwndCapture != nullptr ? gui.hwndCapture
                                                                       : WindowFromPoint(position);
  DWORD owner_pid = 0;
  if (owner != nullptr) (void)GetWindowThreadProcessId(owner, &owner_pid);
  out.Key("owner_pid").Number(owner_pid);
  if (shape) {
    // Loads the agent into the owner: the cursor is that process's object.
    AgentPool agents;
    WriteIconDescription(out, "shape", have_info ? info.hCursor : nullptr, owner_pid, agents);
  }
  out.EndObject();
  return true;
}

bool ReadMetrics(const Args&, tools::Json& out, Failure&) {
  RECT work = {};
  (void)SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  out.BeginObject();
  out.Key("screen_width").Number(GetSystemMetrics(SM_CXSCREEN));
  out.Key("screen_height").Number(GetSystemMetrics(SM_CYSCREEN));
  out.Key("work_left").Number(work.left).Key("work_top").Number(work.top);
  out.Key("work_right").Number(work.right).Key("work_bottom").Number(work.bottom);
  out.Key("monitors").Number(GetSystemMetrics(SM_CMONITORS));
  out.Key("caption_height").Number(GetSystemMetrics(SM_CYCAPTION));
  out.Key("frame_width").Number(GetSystemMetrics(SM_CXFIXEDFRAME));
  out.Key("frame_height").Number(GetSystemMetrics(SM_CYFIXEDFRAME));
  out.Key("double_click_ms").Number(GetDoubleClickTime());
  out.Key("small_icon_width").Number(GetSystemMetrics(SM_CXSMICON));
  out.Key("small_icon_height").Number(GetSystemMetrics(SM_CYSMICON));
  out.Key("ansi_code_page").Number(GetACP());
  out.Key("button_face").String(RgbText(GetSysColor(COLOR_BTNFACE)));
  out.EndObject();
  return true;
}

}  // namespace probe
