// The commands of the probe. Each one reads its arguments, writes one JSON
// value to `out` and returns true, or returns false with `error` set.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/tools/tool_support.h"

namespace probe {

using Args = std::vector<std::string>;

struct Failure {
  std::string error;
};

bool ParseWindow(const std::string& text, HWND& window);

class AgentPool;
// Writes {handle, readable, width, height, bits_per_pixel, hotspot...} of an
// icon or cursor of `owner_pid` (null when there is none).
void WriteIconDescription(tools::Json& out, const char* key, HICON icon, DWORD owner_pid,
                          AgentPool& agents);

// Windows and controls.
bool ListWindows(const Args& args, tools::Json& out, Failure& failure);
bool DumpTree(const Args& args, tools::Json& out, Failure& failure);
bool ReadCombo(const Args& args, tools::Json& out, Failure& failure);
bool ReadIcon(const Args& args, tools::Json& out, Failure& failure);
bool ReadMenu(const Args& args, tools::Json& out, Failure& failure);
// on-preview <hwnd> <action>...: {hook}; unhook <hook>: {removed}. While
// the program of <hwnd> creates its preview, the hook posts messages and
// presses or releases the left button, in the order given, once.
bool OnPreview(const Args& args, tools::Json& out, Failure& failure);
// on-preview-state: {fired, created, destroyed}: whether the orders were
// carried out, and how many preview windows came and went since.
bool ReadPreviewOrders(const Args& args, tools::Json& out, Failure& failure);
bool Unhook(const Args& args, tools::Json& out, Failure& failure);
// drained <hwnd>: {drained}: whether the window's thread took, within ten
// seconds, a marker posted behind everything already in its queue; so what
// was posted before the call has been dispatched.
bool WaitDrained(const Args& args, tools::Json& out, Failure& failure);
// resources <pid>: {gdi_objects, kernel_handles} of a process of this architecture.
bool ReadResources(const Args& args, tools::Json& out, Failure& failure);
bool ReadGuiThread(const Args& args, tools::Json& out, Failure& failure);

// The screen and the pointer.
bool ReadPixels(const Args& args, tools::Json& out, Failure& failure);
bool ReadRect(const Args& args, tools::Json& out, Failure& failure);
bool ReadCursor(const Args& args, tools::Json& out, Failure& failure);
bool ReadMetrics(const Args& args, tools::Json& out, Failure& failure);

// System state shared between programs.
bool ReadClipboard(const Args& args, tools::Json& out, Failure& failure);
bool WriteClipboard(const Args& args, tools::Json& out, Failure& failure);
bool TestHotkeyFree(const Args& args, tools::Json& out, Failure& failure);
bool TestEventExists(const Args& args, tools::Json& out, Failure& failure);
bool PostToWindow(const Args& args, tools::Json& out, Failure& failure);
// move-window <hwnd> <x> <y>: {moved}: the window's top left to (x, y), in
// the probe's (DPI-unaware) screen coordinates, its size and place in the
// Z order kept; as a user's drag of its title bar would leave it.
bool MoveWindowTo(const Args& args, tools::Json& out, Failure& failure);
bool SendToWindow(const Args& args, tools::Json& out, Failure& failure);
bool KillProcess(const Args& args, tools::Json& out, Failure& failure);
bool ListProcesses(const Args& args, tools::Json& out, Failure& failure);
// Removes a window's notification-area icon as its owner would (NIM_DELETE).
bool DeleteTrayIcon(const Args& args, tools::Json& out, Failure& failure);
// Posts a message, by number or by registered name, to every top-level window.
bool BroadcastMessage(const Args& args, tools::Json& out, Failure& failure);

}  // namespace probe
