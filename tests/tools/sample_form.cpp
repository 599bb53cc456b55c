// sample_form: a small framed window with the kinds of controls the real
// program has, made with the ANSI functions and GBK texts as the program
// does, so that the probe's reading of texts, fonts and combo boxes can be
// checked against known values.
//
//   sample_form <ready.json>
//
// Beside it stands a small pop-up window that it owns. ready.json names both
// windows once they are shown; the program runs until the form is closed.
#include <windows.h>

#include <string>

#include "tests/tools/tool_support.h"

namespace {

constexpr int kEditId = 101;
constexpr int kButtonId = 102;
constexpr int kCheckId = 103;
constexpr int kComboId = 104;
constexpr char kClassName[] = "TintoraTestSampleForm";

HFONT g_font = nullptr;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only the form ends the program; its owned pop-up goes with it.
  if (message == WM_DESTROY && GetWindow(window, GW_OWNER) == nullptr) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

HWND AddControl(HWND parent, DWORD exstyle, const char* class_name, const char* text, DWORD style,
                int x, int y, int width, int height, int id) {
  HWND control = CreateWindowExA(
      exstyle, class_name, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (control != nullptr)
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
  return control;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  if (args.size() != 1) return 2;
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = FormProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  window_class.lpszClassName = kClassName;
  if (RegisterClassA(&window_class) == 0) return 3;
  g_font =
      CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                  CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, "微软雅黑");
  HWND window = CreateWindowExA(0, kClassName, "样本窗口", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                100, 120, 300, 200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 4;
  AddControl(window, WS_EX_CLIENTEDGE, "EDIT", "红色[Red]：",
             ES_CENTER | ES_READONLY | ES_AUTOHSCROLL, 10, 12, 120, 24, kEditId);
  AddControl(window, 0, "BUTTON", "复制", BS_PUSHBUTTON, 140, 10, 48, 26, kButtonId);
  AddControl(window, 0, "BUTTON", "窗口置顶", BS_AUTOCHECKBOX, 10, 44, 100, 24, kCheckId);
  HWND combo = AddControl(window, 0, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 10,
                          76, 120, 160, kComboId);
  for (const char* item : {"16进制[Hex]", "10进制[DEC]", "R,G,B[RGB]"}) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  HWND owned = CreateWindowExA(0, kClassName, "附属窗口", WS_POPUP | WS_BORDER, 420, 120, 60, 60,
                               window, nullptr, instance, nullptr);
  if (owned == nullptr) return 4;
  ShowWindow(owned, SW_SHOWNOACTIVATE);

  tools::Json ready;
  ready.BeginObject().Key("pid").Number(GetCurrentProcessId()).Key("hwnd").Handle(window);
  ready.Key("owned").Handle(owned);
  ready.Key("acp").Number(GetACP()).EndObject();
  if (!tools::WriteFileAtomically(args[0], ready.Str())) return 5;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  (void)DeleteObject(g_font);
  return 0;
}
