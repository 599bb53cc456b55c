// bench_probe: the timings scripts/bench takes inside Wine, where the
// program's own clock and windows are.
//
//   bench_probe start <result.json> <program> [args...]
//     starts the program and writes {"pid":N,"ms":T}: T is the time from
//     CreateProcess until the program has a visible top-level window. The
//     program is left running.
//   bench_probe follow <result.json> <pid> <moves>
//     finds the process's visible 86x86 window (the preview), then moves the
//     pointer <moves> times and writes {"ms":[...]}: for each move, the time
//     until the window stands 5 pixels right of and below the pointer.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace {

constexpr int kPreviewSide = 86;
constexpr int kOffset = 5;
constexpr double kGiveUpMs = 5000;

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Search {
  DWORD pid;
  int side;  // 0: any size
  HWND found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  if (search->side &&
      (rect.right - rect.left != search->side || rect.bottom - rect.top != search->side)) {
    return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

HWND VisibleWindowOf(DWORD pid, int side) {
  Search search{pid, side, nullptr};
  EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int Start(const std::string& result) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring command_line = tools::CommandLineTail(3);
  const double started = NowMs();
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  double shown = 0;
  while (NowMs() - started < kGiveUpMs) {
    if (VisibleWindowOf(process.dwProcessId, 0)) {
      shown = NowMs();
      break;
    }
    // A short sleep, not a spin: on a machine of two cores a spinning probe
    // takes a core from the program and the Wine server it is timing.
    Sleep(1);
  }
  tools::Json out;
  out.BeginObject().Key("pid").Number(process.dwProcessId);
  out.Key("ms").Raw(shown ? std::to_string(shown - started) : "null").EndObject();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return tools::WriteFileAtomically(result, out.Str()) ? 0 : 1;
}

int Follow(const std::string& result, DWORD pid, int moves) {
  HWND preview = VisibleWindowOf(pid, kPreviewSide);
  if (!preview) return 1;
  tools::Json out;
  out.BeginObject().Key("ms").BeginArray();
  for (int i = 0; i < moves; ++i) {
    // Points spread over the screen, away from the edges and the taskbar.
    const int x = 200 + (i * 137) % 600;
    const int y = 150 + (i * 89) % 400;
    SetCursorPos(x, y);
    const double moved = NowMs();
    double arrived = 0;
    while (NowMs() - moved < kGiveUpMs) {
      RECT rect;
      GetWindowRect(preview, &rect);
      if (rect.left == x + kOffset && rect.top == y + kOffset) {
        arrived = NowMs();
        break;
      }
      Sleep(0);
    }
    out.Raw(arrived ? std::to_string(arrived - moved) : "null");
    Sleep(30);
  }
  out.EndArray().EndObject();
  return tools::WriteFileAtomically(result, out.Str()) ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = tools::CommandLineArguments();
  if (args.size() >= 3 && args[0] == "start") return Start(args[1]);
  long long pid = 0, moves = 0;
  if (args.size() == 4 && args[0] == "follow" && tools::ParseInteger(args[2], pid) &&
      tools::ParseInteger(args[3], moves)) {
    return Follow(args[1], static_cast<DWORD>(pid), static_cast<int>(moves));
  }
  return 2;
}
