// The request that the probe hands to its agent DLL inside another process.
// Fonts and icons are private to the process that made them, and Wine does
// not even pass WM_GETFONT between processes, so the probe cannot describe
// another program's font or icon itself: the agent does it where they live.
#pragma once

#include <windows.h>

#include <cstdint>

namespace probe {

enum class AgentKind : uint32_t {
  kWindowFont = 1,  // handle: a window; its WM_GETFONT font
  kWindowIcon = 2,  // handle: a window; `which` picks the icon or cursor
  kIcon = 3,        // handle: an icon or cursor
  kMenu = 4,        // handle: a pop-up menu window (class #32768); its items
  kResources = 5,   // handle: a process id; the GDI objects and kernel handles it holds
};

enum class IconSource : uint32_t {
  kBig = 0,          // WM_GETICON ICON_BIG
  kSmall = 1,        // WM_GETICON ICON_SMALL
  kSmall2 = 2,       // WM_GETICON ICON_SMALL2
  kClassBig = 3,     // GCLP_HICON
  kClassSmall = 4,   // GCLP_HICONSM
  kClassCursor = 5,  // GCLP_HCURSOR
};

constexpr int kMaxMenuItems = 32;
constexpr int kMaxMenuText = 64;

struct AgentMenuItem {
  uint32_t id;
  uint32_t type;   // MFT_* flags
  uint32_t state;  // MFS_* flags
  uint32_t has_submenu;
  RECT rect;  // in screen coordinates, empty when unknown
  wchar_t text[kMaxMenuText];
};

struct AgentRequest {
  AgentKind kind;
  IconSource which;
  uint64_t handle;
  // Results. `object` is the font or icon found (0: the window has none).
  uint32_t ok;
  uint64_t object;
  LOGFONTW font;
  int32_t width;
  int32_t height;
  int32_t bits_per_pixel;
  int32_t hotspot_x;
  int32_t hotspot_y;
  int32_t is_icon;
  uint32_t menu_item_count;
  AgentMenuItem menu_items[kMaxMenuItems];
  int32_t gdi_objects;  // -1: not countable here
  int32_t kernel_handles;
};

// Describes the object in the calling process; sets request.ok on success.
// The agent runs it inside the owner; the probe tries it at home first.
bool DescribeObjectHere(AgentRequest& request);

constexpr wchar_t kAgentFileName[] = L"probe_agent.dll";

// The agent's hook on sent messages: when the probe sends a window of the
// target's thread the registered describe message, it describes the request
// held in a named shared memory there, in the thread's own time. (A remote
// thread would be started by Wine from a signal handler that can interrupt
// the target inside malloc, and then waits forever for malloc's lock.)
constexpr char kDescribeHookName[] = "DescribeOnRequest";
constexpr wchar_t kDescribeMessageName[] = L"TintoraProbeDescribe";
constexpr wchar_t kAgentRequestName[] = L"TintoraProbeAgentRequest";

// The agent's CBT hook that acts while the program creates its preview
// window (on-preview), at a moment no hand can aim at. What it does is read
// from a named shared memory that the probe fills: it posts messages,
// presses or releases the left button and presses or releases a key (real
// input, through SendInput), in order, once.
constexpr char kPreviewHookName[] = "ActOnPreviewCreation";
constexpr wchar_t kPreviewOrdersName[] = L"TintoraProbePreviewOrders";
constexpr int kPreviewSide = 86;

enum class PreviewActionKind : uint32_t {
  kPost = 1,
  kButtonDown = 2,
  kButtonUp = 3,
  kKeyDown = 4,
  kKeyUp = 5,
};

struct PreviewAction {
  PreviewActionKind kind;
  uint32_t message;  // kPost: the message; kKeyDown, kKeyUp: the virtual key
  uint64_t hwnd;
  uint64_t wparam;
  int64_t lparam;
};

constexpr int kMaxPreviewActions = 16;

// The agent's message hook for "drained": it counts, in a named shared
// LONG, the markers (a registered message) that the program's thread takes
// from its queue. A marker taken means every message posted before it was
// taken and dispatched.
constexpr char kMarkerHookName[] = "CountMarkers";
constexpr wchar_t kMarkersSeenName[] = L"TintoraProbeMarkersSeen";
constexpr wchar_t kMarkerMessageName[] = L"TintoraProbeMarker";

struct PreviewOrders {
  volatile LONG fired;  // set by the hook: the orders run once
  // Preview windows created and destroyed since the orders were given.
  volatile LONG created;
  volatile LONG destroyed;
  uint32_t count;
  PreviewAction actions[kMaxPreviewActions];
};

}  // namespace probe
