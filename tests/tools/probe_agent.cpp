// probe_agent.dll: loaded by the probe into another process to describe a
// font or an icon that only that process can read (see probe_agent.h).
#include "tests/tools/probe_agent.h"

extern "C" __declspec(dllexport) DWORD WINAPI DescribeObject(LPVOID parameter) {
  return probe::DescribeObjectHere(*static_cast<probe::AgentRequest*>(parameter)) ? 1 : 0;
}

// A CBT hook the probe sets on a program's window thread: when a window of
// the preview's size (86 x 86, pop-up) is about to be created, it posts
// WM_CLOSE to that thread's visible main window, once. The close then
// arrives while the program is loading the preview, as a click on the close
// box or Alt+F4 could, at a moment no hand can aim at.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    CloseOnPreviewCreation(int code, WPARAM wparam, LPARAM lparam) {
  static bool posted = false;
  if (code == HCBT_CREATEWND && !posted) {
    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
    if (create->cx == probe::kPreviewSide && create->cy == probe::kPreviewSide &&
        (create->style & WS_POPUP)) {
      HWND main = FindWindowW(probe::kFormWindowClass, probe::kMainWindowTitle);
      if (main) posted = PostMessageW(main, WM_CLOSE, 0, 0) != FALSE;
    }
  }
  (void)wparam;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
