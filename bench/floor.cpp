// Floor programs for scripts/bench: each mode does only the unavoidable part
// of what Tintora does for one figure, so that Tintora's cost can be read as
// a ratio against it.
//
//   floor window       one empty 437x234 window: register a class, show it
//   floor startup      that window, plus what start-up cannot skip: common
//                      controls 6 (the manifest of floor_cc6.exe and
//                      InitCommonControlsEx), the single-instance event, F3
//                      registered and a tray icon
//   floor form         startup, plus the controls the main window's form
//                      requires before it shows: the same 30 windows of the
//                      same classes, kinds and nesting (a sorted drop-down
//                      list of three items, six edits, nine buttons and check
//                      boxes, a group box, ten labels, two bordered picture
//                      boxes, a timer window) with the same texts in the same
//                      CJK font, made with bare calls. What Windows charges
//                      for them, the glyphs of those texts and the DCs it
//                      keeps for each window included, Tintora cannot avoid.
//   floor message-box  the second copy's message box, at once
//   floor quick-mode   the form's window with its six edits showing the
//                      colour's texts and its swatch filled with the colour,
//                      and an 86x86 topmost preview whose form requires a
//                      picture box filled with the colour, holding two
//                      transparent labels (the hex text and the hint, in the
//                      form's fonts): the pixel read twice per 100 ms, the
//                      preview moved beside the pointer every 10 ms, and what
//                      is shown redrawn only when it changes
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

namespace {

constexpr int kMainWidth = 437;
constexpr int kMainHeight = 234;
constexpr int kPreviewSide = 86;
constexpr UINT_PTR kSampleTimer = 1;
constexpr UINT_PTR kMoveTimer = 2;
constexpr int kFieldCount = 6;

struct QuickState {
  HWND preview = nullptr;
  HWND preview_box = nullptr;
  HWND hex_label = nullptr;
  COLORREF main_colour = CLR_INVALID;
  COLORREF preview_colour = CLR_INVALID;
  wchar_t texts[kFieldCount][16] = {};
  wchar_t hex[8] = {};
};
QuickState g_quick;

// The main form's windows that quick mode writes to, and the ones that hold
// other controls.
struct FormWindows {
  HWND main = nullptr;
  HWND group = nullptr;     // the quick-mode group box: holds the F3 button and a label
  HWND swatch = nullptr;    // the colour's picture box: holds the "preview" label
  HWND pick_box = nullptr;  // the eyedropper's picture box: holds the "drag" label
  HWND edits[kFieldCount] = {};
};
FormWindows g_form;

using ThreadDpiSwitch = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

// The exact pixel on a scaled monitor is read in the screen's own pixels: the
// thread is per-monitor aware for the read, as the program's must be. (Found
// at run time: Windows 10 1607 and later have the call.)
ThreadDpiSwitch SystemThreadDpiSwitch() {
  static const auto found = reinterpret_cast<ThreadDpiSwitch>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  return found;
}

COLORREF PixelUnderPointer() {
  const ThreadDpiSwitch dpi_switch = SystemThreadDpiSwitch();
  const DPI_AWARENESS_CONTEXT previous =
      dpi_switch ? dpi_switch(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) : nullptr;
  POINT at;
  COLORREF colour = CLR_INVALID;
  HDC screen = GetDC(nullptr);
  if (GetCursorPos(&at)) colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  if (previous) dpi_switch(previous);
  return colour == CLR_INVALID ? RGB(255, 255, 255) : colour;
}

void ShowField(int index, const wchar_t* text) {
  if (std::wcscmp(g_quick.texts[index], text) == 0) return;
  std::wcscpy(g_quick.texts[index], text);
  SetWindowTextW(g_form.edits[index], text);
}

void SampleForMain() {
  const COLORREF c = PixelUnderPointer();
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  wchar_t text[16];
  const int values[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    std::swprintf(text, 16, L"%d", values[i]);
    ShowField(i, text);
  }
  std::swprintf(text, 16, L"#%X%X%X", r, g, b);
  ShowField(3, text);
  std::swprintf(text, 16, L"%lu", static_cast<unsigned long>(c));
  ShowField(4, text);
  std::swprintf(text, 16, L"%d,%d,%d", r, g, b);
  ShowField(5, text);
  if (c != g_quick.main_colour) {
    g_quick.main_colour = c;
    // Its label is transparent: drawn again over the new colour.
    RedrawWindow(g_form.swatch, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

void SampleForPreview() {
  const COLORREF c = PixelUnderPointer();
  if (c == g_quick.preview_colour) return;
  g_quick.preview_colour = c;
  std::swprintf(g_quick.hex, 8, L"#%X%X%X", GetRValue(c), GetGValue(c), GetBValue(c));
  SetWindowTextW(g_quick.hex_label, g_quick.hex);
  // The labels are transparent: they are drawn again over the new colour.
  RedrawWindow(g_quick.preview_box, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void FollowPointer() {
  POINT at;
  RECT now;
  if (!GetCursorPos(&at) || !GetWindowRect(g_quick.preview, &now)) return;
  if (now.left == at.x + 5 && now.top == at.y + 5) return;
  SetWindowPos(g_quick.preview, nullptr, at.x + 5, at.y + 5, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillWith(HWND hwnd, COLORREF colour) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kMoveTimer) FollowPointer();
      if (wparam == kSampleTimer) SampleForPreview();
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kSampleTimer) SampleForMain();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  RegisterClassW(&window_class);
}

// Created hidden and shown once the start-up work is done, as Tintora does.
HWND CreateMainWindow() {
  Register(L"FloorMain", MainProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
  HWND main = CreateWindowExW(
      0, L"FloorMain", L"Floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left,
      top, kMainWidth, kMainHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return main;
}

void StartUpWork(HWND main) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CreateEventA(nullptr, FALSE, FALSE, "_Tintora_Bench_Floor_");
  RegisterHotKey(main, 1, 0, VK_F3);
  NOTIFYICONDATAA tray = {};
  tray.cbSize = NOTIFYICONDATAA_V1_SIZE;
  tray.hWnd = main;
  tray.uID = 100;
  tray.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  tray.uCallbackMessage = WM_APP + 0x64;
  tray.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  std::strcpy(tray.szTip, "Floor");
  Shell_NotifyIconA(NIM_ADD, &tray);
}

// The forms' face at a character height.
HFONT FormFont(int height) {
  LOGFONTW face = {};
  face.lfHeight = height;
  face.lfCharSet = GB2312_CHARSET;
  std::wcscpy(face.lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1");
  return CreateFontIndirectW(&face);
}

// A transparent label: its text in its font, nothing else.
LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wparam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      wchar_t text[32];
      const int length = GetWindowTextW(hwnd, text, 32);
      RECT client;
      GetClientRect(hwnd, &client);
      HGDIOBJ previous =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
      // The preview's labels are centred; the form's are not.
      const bool centred = GetParent(hwnd) == g_quick.preview_box;
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, text, length, &client,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (centred ? DT_CENTER : 0));
      SelectObject(dc, previous);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Picture boxes fill themselves: the swatch and the preview's box with the
// colour each read last, the others (and those two before their first
// reading) with the button face.
COLORREF PictureColour(HWND hwnd) {
  COLORREF colour = CLR_INVALID;
  if (hwnd == g_form.swatch) colour = g_quick.main_colour;
  if (hwnd == g_quick.preview_box) colour = g_quick.preview_colour;
  return colour == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : colour;
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      FillWith(hwnd, PictureColour(hwnd));
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The main form's controls, as bare windows: kind, count, nesting and the
// texts they show once the program has started, so that the same glyphs are
// drawn and Windows keeps the same windows' DCs. Where `place` is empty, a
// control takes the next slot of a grid left of the group box.
struct ControlRun {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
  HWND* parent;  // the main window, or a control made by an earlier run
  std::initializer_list<const wchar_t*> texts;  // one per control
  RECT place = {};
  HWND* made = nullptr;  // where the handles are kept, one after another
};

void CreateFormControls(HWND main) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Register(L"FloorControl", DefWindowProcW, nullptr);
  Register(L"FloorPicture", PictureProc, nullptr);
  Register(L"FloorLabel", LabelProc, nullptr);
  HFONT font = FormFont(-12);
  const wchar_t* const copy = L"\x590D\x5236";
  const DWORD label = WS_VISIBLE;
  const DWORD transparent = WS_EX_TRANSPARENT;
  g_form.main = main;
  const ControlRun runs[] = {
      {L"FloorControl", 0, 0, &g_form.main, {L""}},  // the hidden label
      {L"BUTTON",
       BS_GROUPBOX | WS_VISIBLE,
       WS_EX_CONTROLPARENT,
       &g_form.main,
       {L"\x5FEB\x901F\x6A21\x5F0F"},
       {337, 125, 426, 194},
       &g_form.group},
      {L"BUTTON",
       BS_PUSHBUTTON | BS_MULTILINE | WS_VISIBLE | WS_TABSTOP,
       0,
       &g_form.group,
       {L"F3 \x5F00\x59CB"},
       {8, 20, 80, 44}},
      {L"FloorLabel", label, transparent, &g_form.group, {L"\x70ED\x952E[Yes]"}, {22, 47, 75, 67}},
      {L"COMBOBOX",
       CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP,
       0,
       &g_form.main,
       {L""}},
      {L"BUTTON",
       BS_AUTOCHECKBOX | BS_MULTILINE | WS_VISIBLE | WS_TABSTOP,
       0,
       &g_form.main,
       {L"\x7A97\x53E3\x7F6E\x9876", L"\x81EA\x52A8\x590D\x5236\x8272\x503C"}},
      {L"EDIT",
       ES_AUTOHSCROLL | ES_CENTER | ES_READONLY | WS_VISIBLE | WS_TABSTOP,
       WS_EX_CLIENTEDGE,
       &g_form.main,
       {L"", L"", L"", L"", L"", L""},
       {},
       g_form.edits},
      {L"BUTTON",
       BS_PUSHBUTTON | BS_MULTILINE | WS_VISIBLE | WS_TABSTOP,
       0,
       &g_form.main,
       {copy, copy, copy, copy, copy, copy}},
      {L"FloorLabel",
       label,
       transparent,
       &g_form.main,
       {L"\x7EA2\x8272[Red]\xFF1A", L"\x7EFF\x8272[Green]\xFF1A", L"\x84DD\x8272[Blue]\xFF1A",
        L"16\x8FDB\x5236[Hex]\xFF1A", L"10\x8FDB\x5236[Dec]\xFF1A", L"R,G,B[RGB]\xFF1A"}},
      {L"FloorPicture",
       WS_BORDER | WS_VISIBLE,
       0,
       &g_form.main,
       {L""},
       {8, 96, 88, 193},
       &g_form.swatch},
      {L"FloorLabel", label, transparent, &g_form.swatch, {L"\x9884\x89C8"}, {7, 77, 71, 94}},
      {L"FloorPicture",
       WS_BORDER | WS_VISIBLE,
       0,
       &g_form.main,
       {L""},
       {8, 8, 88, 88},
       &g_form.pick_box},
      {L"FloorLabel",
       label | WS_DISABLED,
       transparent,
       &g_form.pick_box,
       {L"\x62D6\x52A8\x4EE5\x53D6\x8272"},
       {7, 54, 71, 86}},
      {L"FloorControl", 0, 0, &g_form.main, {L""}},  // the timer's window
  };
  int slot = 0;
  for (const ControlRun& run : runs) {
    HWND* kept = run.made;
    for (const wchar_t* text : run.texts) {
      const bool combo = std::wcscmp(run.window_class, L"COMBOBOX") == 0;
      RECT place = run.place;
      if (IsRectEmpty(&place)) {
        SetRect(&place, 96 + (slot % 3) * 80, 8 + (slot / 3) * 25, 0, 0);
        place.right = place.left + 76;
        place.bottom = place.top + (combo ? 160 : 24);
        ++slot;
      }
      HWND control =
          CreateWindowExW(run.ex_style, run.window_class, text, WS_CHILD | run.style, place.left,
                          place.top, place.right - place.left, place.bottom - place.top,
                          *run.parent, nullptr, instance, nullptr);
      if (kept) *kept++ = control;
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      if (!combo) continue;
      for (const wchar_t* item : {L"16\x8FDB\x5236[Hex]", L"10\x8FDB\x5236[DEC]", L"R,G,B[RGB]"}) {
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      SendMessageW(control, CB_SETCURSEL, 1, 0);
    }
  }
}

// After CreateFormControls, whose picture box and label classes the preview
// uses too.
void StartQuickMode(HWND main) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  Register(L"FloorPreview", PreviewProc, nullptr);
  g_quick.preview = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"FloorPreview", L"",
                                    WS_POPUP | WS_DISABLED | WS_VISIBLE, 0, 0, kPreviewSide,
                                    kPreviewSide, main, nullptr, instance, nullptr);
  g_quick.preview_box =
      CreateWindowExW(0, L"FloorPicture", L"", WS_CHILD | WS_VISIBLE, 0, 0, kPreviewSide,
                      kPreviewSide, g_quick.preview, nullptr, instance, nullptr);
  // The hex text and the hint: transparent labels in the form's place and fonts.
  struct PreviewLabel {
    int top;
    int height;
    const wchar_t* text;
  };
  for (const PreviewLabel& label :
       {PreviewLabel{56, -12, L""}, PreviewLabel{71, -10, L"F3\x952E\x7ED3\x675F"}}) {
    HWND window =
        CreateWindowExW(WS_EX_TRANSPARENT, L"FloorLabel", label.text, WS_CHILD | WS_VISIBLE, 11,
                        label.top, 64, 16, g_quick.preview_box, nullptr, instance, nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont(label.height)), FALSE);
    if (label.text[0] == L'\0') g_quick.hex_label = window;
  }
  SetTimer(main, kSampleTimer, 100, nullptr);
  SetTimer(g_quick.preview, kSampleTimer, 100, nullptr);
  SetTimer(g_quick.preview, kMoveTimer, 1, nullptr);
}

int RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const char* mode = command_line;
  if (std::strcmp(mode, "message-box") == 0) {
    MessageBoxW(nullptr,
                L"Tintora\x5DF2\x7ECF\x8FD0\x884C\x4E86\r\n\r\n\x60A8\x5176\x5B9E\x53EF\x4EE5\x53BB"
                L"\x770B\x770B\x7CFB\x7EDF\x6258\x76D8",
                nullptr, MB_ICONINFORMATION | MB_OK);
    return 0;
  }
  HWND main = CreateMainWindow();
  if (std::strcmp(mode, "startup") == 0 || std::strcmp(mode, "form") == 0 ||
      std::strcmp(mode, "quick-mode") == 0) {
    StartUpWork(main);
  }
  if (std::strcmp(mode, "form") == 0 || std::strcmp(mode, "quick-mode") == 0) {
    CreateFormControls(main);
  }
  if (std::strcmp(mode, "quick-mode") == 0) StartQuickMode(main);
  ShowWindow(main, SW_SHOW);
  return RunLoop();
}
