#include "platform/shell/message_box.h"

#include "platform/win/gbk.h"

namespace tintora {

namespace {

constexpr char kDefaultCaption[] = "信息：";

int ButtonNumber(int answer) {
  switch (answer) {
    case IDCANCEL:
      return 1;
    case IDABORT:
      return 2;
    case IDRETRY:
      return 3;
    case IDIGNORE:
      return 4;
    case IDYES:
      return 5;
    case IDNO:
      return 6;
    default:  // IDOK, and a box that could not be shown (0)
      return 0;
  }
}

}  // namespace

int ShowMessageBox(TextView text, int flags, const TextView* caption, HWND owner) {
  UINT style = static_cast<UINT>(flags);
  if (!(style & MB_SYSTEMMODAL)) style |= MB_TASKMODAL;
  // Decoded from GBK and shown wide, so the texts read right whatever the
  // system's ANSI code page is.
  const WideText wide_text = WideFromGbk(text);
  const WideText wide_caption = WideFromGbk(caption ? *caption : TextView(kDefaultCaption));
  int answer = MessageBoxW(owner, wide_text.CStr(), wide_caption.CStr(), style);
  // A box with only an OK button that is closed means OK. Windows answers
  // IDOK then; Wine answers IDCANCEL, for a button the box does not have.
  if (answer == IDCANCEL && (style & MB_TYPEMASK) == MB_OK) answer = IDOK;
  return ButtonNumber(answer);
}

}  // namespace tintora
