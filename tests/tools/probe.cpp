// probe: looks at the desktop from inside Wine for the end-to-end harness.
//
//   probe <result.json> <command> [args] [; <command> [args]]...
//       runs the commands and writes their results as one JSON object.
//   probe --serve <directory> [<idle seconds>]
//       answers requests without a process start each: request n is the
//       file req-<n>.txt (one argument a line, ";" between commands), its
//       answer resp-<n>.json. Ends on "quit", on the file "stop" or when
//       idle too long; a thread of its own renews the file "heartbeat"
//       every second meanwhile.
//
// Commands: windows; tree <hwnd> [fonts]; combo <hwnd>; icon <hwnd>;
// menu <hwnd of a #32768 window>; resources <pid>; gui <hwnd>; pixels <x> <y>...;
// rect <x> <y> <w> <h>; cursor [shape]; metrics; clipboard;
// set-clipboard [<hex>]; hotkey-free [<vk> [<mods>]]; event <name>;
// post|send <hwnd> <msg> <wparam> <lparam>; move-window <hwnd> <x> <y>;
// kill <pid> [<code>];
// processes; on-preview <hwnd> (post <hwnd> <msg> <wparam> <lparam> |
// button-down | button-up | key-down <vk> | key-up <vk>)...; on-preview-state;
// unhook <hook>; drained <hwnd>.
// "fonts", "shape",
// "icon", "menu" and "resources" load probe_agent.dll into the
// window's process for the moment of the command.
// tray-delete <hwnd> <uid> removes a notification-area icon as the shell
// forgetting it would; broadcast <msg number or registered name> [<w> <l>]
// posts to every top-level window.
//
// Output goes to files, since a program started through "explorer
// /desktop=..." has no standard output that reaches the caller.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/tools/probe_commands.h"
#include "tests/tools/tool_support.h"

namespace probe {
namespace {

using Command = bool (*)(const Args&, tools::Json&, Failure&);

struct NamedCommand {
  const char* name;
  Command run;
};

constexpr NamedCommand kCommands[] = {
    {"windows", ListWindows},
    {"tree", DumpTree},
    {"combo", ReadCombo},
    {"icon", ReadIcon},
    {"menu", ReadMenu},
    {"resources", ReadResources},
    {"on-preview", OnPreview},
    {"on-preview-state", ReadPreviewOrders},
    {"unhook", Unhook},
    {"drained", WaitDrained},
    {"gui", ReadGuiThread},
    {"pixels", ReadPixels},
    {"rect", ReadRect},
    {"cursor", ReadCursor},
    {"metrics", ReadMetrics},
    {"clipboard", ReadClipboard},
    {"set-clipboard", WriteClipboard},
    {"hotkey-free", TestHotkeyFree},
    {"event", TestEventExists},
    {"post", PostToWindow},
    {"move-window", MoveWindowTo},
    {"send", SendToWindow},
    {"kill", KillProcess},
    {"processes", ListProcesses},
    {"tray-delete", DeleteTrayIcon},
    {"broadcast", BroadcastMessage},
};

constexpr DWORD kServePollMs = 5;
constexpr DWORD kHeartbeatMs = 1000;
constexpr long long kDefaultIdleSeconds = 900;

// Splits a flat argument list into commands at each ";".
std::vector<Args> SplitCommands(const Args& flat) {
  std::vector<Args> commands(1);
  for (const std::string& arg : flat) {
    if (arg == ";") {
      commands.emplace_back();
    } else {
      commands.back().push_back(arg);
    }
  }
  return commands;
}

void RunOne(const Args& command, tools::Json& out) {
  out.BeginObject();
  out.Key("command").String(command.empty() ? "" : command[0]);
  const NamedCommand* found = nullptr;
  for (const NamedCommand& known : kCommands) {
    if (!command.empty() && command[0] == known.name) found = &known;
  }
  if (found == nullptr) {
    out.Key("ok").Bool(false).Key("error").String("unknown command");
  } else {
    tools::Json value;
    Failure failure;
    if (found->run(Args(command.begin() + 1, command.end()), value, failure)) {
      out.Key("ok").Bool(true).Key("value").Raw(value.Str());
    } else {
      out.Key("ok").Bool(false).Key("error").String(failure.error);
    }
  }
  out.EndObject();
}

std::string RunAll(const Args& flat) {
  tools::Json out;
  out.BeginObject();
  out.Key("pid").Number(GetCurrentProcessId());
  out.Key("results").BeginArray();
  for (const Args& command : SplitCommands(flat)) RunOne(command, out);
  out.EndArray();
  out.EndObject();
  return out.Str();
}

Args SplitLines(const std::string& text) {
  Args lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The heartbeat tells that the process lives, so it beats from a thread of
// its own: a command may take longer than a beat (a remote agent's thread
// waits up to seconds), and a command that never ends shows as the request's
// timeout instead.
DWORD WINAPI BeatHeart(void* path) {
  const std::string& heartbeat = *static_cast<const std::string*>(path);
  for (;;) {
    (void)tools::WriteFileAtomically(heartbeat, std::to_string(GetTickCount()));
    Sleep(kHeartbeatMs);
  }
}

int Serve(const std::string& directory, long long idle_seconds) {
  const std::string base = directory + "\\";
  // Static: the thread reads it until the process ends.
  static const std::string heartbeat = base + "heartbeat";
  HANDLE beating =
      CreateThread(nullptr, 0, BeatHeart, const_cast<std::string*>(&heartbeat), 0, nullptr);
  if (beating == nullptr) return 2;
  (void)CloseHandle(beating);
  tools::Json ready;
  ready.BeginObject().Key("pid").Number(GetCurrentProcessId()).EndObject();
  if (!tools::WriteFileAtomically(base + "ready.json", ready.Str())) return 2;
  DWORD last_request = GetTickCount();
  for (unsigned long long n = 1;;) {
    const std::string request_path = base + "req-" + std::to_string(n) + ".txt";
    std::string request;
    if (tools::ReadWholeFile(request_path, request)) {
      const Args flat = SplitLines(request);
      (void)DeleteFileW(tools::FromUtf8(request_path).c_str());
      if (flat.size() == 1 && flat[0] == "quit") return 0;
      (void)tools::WriteFileAtomically(base + "resp-" + std::to_string(n) + ".json", RunAll(flat));
      last_request = GetTickCount();
      ++n;
      continue;
    }
    if (tools::FileExists(base + "stop")) return 0;
    if (static_cast<long long>(GetTickCount() - last_request) > idle_seconds * 1000) return 3;
    Sleep(kServePollMs);
  }
}

}  // namespace
}  // namespace probe

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const probe::Args args = tools::CommandLineArguments();
  if (args.size() >= 2 && args[0] == "--serve") {
    long long idle = probe::kDefaultIdleSeconds;
    if (args.size() >= 3 && !tools::ParseInteger(args[2], idle)) return 2;
    return probe::Serve(args[1], idle);
  }
  if (args.size() < 2) return 2;
  return tools::WriteFileAtomically(args[0],
                                    probe::RunAll(probe::Args(args.begin() + 1, args.end())))
             ? 0
             : 1;
}
