#include "platform/desktop/clipboard.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace tintora {
namespace {

// Clipboard managers, remote-desktop clipboard sync and Wine's bridge to X
// hold the clipboard open for a moment now and then; a copy made in that
// moment would be lost. So a few short tries, never long enough for the
// window to seem stuck.
constexpr int kOpenAttempts = 5;
constexpr DWORD kPauseBetweenAttemptsMs = 20;

// The clipboard's owner while it holds our text. Opened with no owner,
// EmptyClipboard leaves the clipboard without one and Windows documents that
// SetClipboardData then fails; Wine lets it pass. A message-only window of
// this service's own serves, made on first use and kept for the process.
HWND ClipboardOwner() {
  static const HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
  return owner;
}

bool OpenClipboardBriefly() {
  for (int attempt = 1;; ++attempt) {
    if (OpenClipboard(ClipboardOwner())) return true;
    if (attempt == kOpenAttempts) return false;
    Sleep(kPauseBetweenAttemptsMs);
  }
}

// The clipboard held open by this thread for a scope.
class OpenedClipboard {
 public:
  OpenedClipboard() : opened_(OpenClipboardBriefly()) {}
  ~OpenedClipboard() {
    if (opened_) (void)CloseClipboard();  // nothing to do if closing fails
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

  bool IsOpen() const { return opened_; }

 private:
  bool opened_;
};

// Movable global memory owned until handed to the clipboard.
class GlobalMemory {
 public:
  explicit GlobalMemory(SIZE_T size) : memory_(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {}
  ~GlobalMemory() {
    if (memory_) (void)GlobalFree(memory_);
  }
  GlobalMemory(const GlobalMemory&) = delete;
  GlobalMemory& operator=(const GlobalMemory&) = delete;

  HGLOBAL Get() const { return memory_; }
  // After a successful SetClipboardData the system owns the memory.
  HGLOBAL Release() { return std::exchange(memory_, nullptr); }

 private:
  HGLOBAL memory_;
};

// Copies the bytes and their terminating zero into the memory.
bool Fill(const GlobalMemory& memory, TextView text) {
  void* locked = GlobalLock(memory.Get());
  if (!locked) return false;
  char* bytes = static_cast<char*>(locked);
  std::memcpy(bytes, text.Data(), text.Length());
  bytes[text.Length()] = '\0';
  // GlobalUnlock reports "no longer locked" as a failure; that is the aim.
  (void)GlobalUnlock(memory.Get());
  return true;
}

}  // namespace

void SetClipboardText(TextView text) {
  // A clipboard another program keeps open stays as it is.
  const OpenedClipboard clipboard;
  if (!clipboard.IsOpen()) return;
  // Emptied first, so that when the memory cannot be had the clipboard is
  // left empty instead of keeping an older text.
  (void)EmptyClipboard();  // it is ours now; a failure leaves nothing better to do
  GlobalMemory memory(text.Length() + 1);
  if (!memory.Get() || !Fill(memory, text)) return;
  if (SetClipboardData(CF_TEXT, memory.Get())) (void)memory.Release();
}

}  // namespace tintora
