/*
 * Tests CentredPictureRect's arithmetic and then what DrawPictureCentred really puts on screen. A
 * fixture creates a host popup and a bordered child box once per suite. BoxProc fills the box with
 * kBackground and draws the Picture whose pointer sits in GWLP_USERDATA. Capture copies the box's
 * client pixels through BitBlt into a top-down 32-bit DIB. ShowAndCapture sets the pointer, forces
 * a repaint and polls until the test's check lambda returns an empty string or 10 s pass, and the
 * test asserts that same check on the last capture.
 */
#include "platform/pictures/picture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/pictures/test_images.h"
#include "ui/resources/embedded_pictures.h"

namespace tintora {
namespace {

using test::Bytes;
using test::Span;

TEST(CentredPictureRect, CentresAndScalesDownOnly) {
  struct Case {
    std::string name;
    RECT client;
    int width;
    int height;
    RECT expected;
  };
  // Same size as the box's 78x78 client, so these cases match the drawing tests below.
  const RECT box{0, 0, 78, 78};
  // Worked numbers: 39x34 in 78x78 gives margins (78-39)/2 = 19 and (78-34)/2 = 22. 200x100 scales
  // by 78/200 to 78x39, top (78-39)/2 = 19. 79x78 scales to 78x77 with top 0. The 1000x1 sliver
  // would round to 0 high but keeps 1, top (78-1)/2 = 38. The 80x40 offset client adds its left 10
  // and top 20, so 16x16 lands at 10+32, 20+12.
  const std::vector<Case> cases = {
      {"smaller: own size, centred (odd margins round down)", box, 39, 34, {19, 22, 58, 56}},
      {"wide: fits the width", box, 200, 100, {0, 19, 78, 58}},
      {"tall: fits the height", box, 100, 200, {19, 0, 58, 78}},
      {"exact fit", box, 78, 78, {0, 0, 78, 78}},
      {"one pixel too wide", box, 79, 78, {0, 0, 78, 77}},
      {"as wide, too high", box, 78, 156, {19, 0, 58, 78}},
      {"a sliver keeps one pixel", box, 1000, 1, {0, 38, 78, 39}},
      {"offset client", {10, 20, 90, 60}, 16, 16, {42, 32, 58, 48}},
      {"offset client, scaled", {10, 20, 90, 60}, 80, 80, {30, 20, 70, 60}},
      {"empty picture", box, 0, 0, {0, 0, 0, 0}},
      {"empty client", {5, 5, 5, 5}, 10, 10, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    const RECT r = CentredPictureRect(c.client, c.width, c.height);
    EXPECT_EQ(r.left, c.expected.left) << c.name;
    EXPECT_EQ(r.top, c.expected.top) << c.name;
    EXPECT_EQ(r.right, c.expected.right) << c.name;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
  }
}

// The colour the test fills the box with before drawing; distinct from the
// grey of BlankPicture and from Wine's button face, so the checks can tell
// picture from background.
constexpr COLORREF kBackground = RGB(30, 90, 160);
constexpr int kBoxSize = 80;  // outer, with a one-pixel border: 78x78 inside
// kBoxSize minus the one-pixel border on each side; SetUp asserts the window really has it.
constexpr int kClientSize = 78;
const wchar_t kBoxClass[] = L"TintoraPictureTestBox";
const wchar_t kHostClass[] = L"TintoraPictureTestHost";

// A bordered child window that fills its client area and draws the picture
// held in its user data, as a picture box does.
LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;  // WM_PAINT covers every pixel
  if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
  PaintDC paint(window);
  RECT client{};
  (void)GetClientRect(window, &client);
  // Painting the whole client with kBackground first makes every uncovered or transparent pixel
  // read back as exactly kBackground, which all checks compare against.
  const Brush background(CreateSolidBrush(kBackground));
  (void)FillRect(paint.Get(), &client, background.Get());
  // The window does not own the Picture; null user data leaves only the background.
  if (const auto* picture =
          reinterpret_cast<const Picture*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    DrawPictureCentred(paint.Get(), client, *picture);
  }
  return 0;
}

class PictureBoxTest : public ::testing::Test {
 protected:
  // Registers both classes once; RegisterClassW's result is ignored, so a failure shows up as a
  // null window in SetUp.
  static void SetUpTestSuite() {
    WNDCLASSW box{};
    box.lpfnWndProc = BoxProc;
    box.hInstance = GetModuleHandleW(nullptr);
    box.lpszClassName = kBoxClass;
    box.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    (void)RegisterClassW(&box);
    // The host copies the box's class fields and replaces only the procedure, background brush and
    // name; the box keeps a null background since BoxProc paints every pixel.
    WNDCLASSW host = box;
    host.lpfnWndProc = DefWindowProcW;
    host.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    host.lpszClassName = kHostClass;
    (void)RegisterClassW(&host);
  }

  // One window for the suite: creating and destroying a window under Wine
  // costs seconds.
  static void TearDownTestSuite() {
    // Destroying the host also destroys its child box, so one call removes both.
    if (host_) (void)DestroyWindow(host_);
    host_ = box_ = nullptr;
  }

  void SetUp() override {
    // Windows are created on the first test only and reused by the rest, since host_ stays set
    // until the suite ends.
    if (!host_) {
      // A topmost, visible popup, so that Capture, copying from the window's DC, reads the box
      // rather than a window above it.
      host_ =
          CreateWindowExW(WS_EX_TOPMOST, kHostClass, L"picture test", WS_POPUP | WS_VISIBLE, 120,
                          120, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      ASSERT_TRUE(host_);
      box_ = CreateWindowExW(0, kBoxClass, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 8, kBoxSize,
                             kBoxSize, host_, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ASSERT_TRUE(box_);
    RECT client{};
    ASSERT_TRUE(GetClientRect(box_, &client));
    // The 78x78 client depends on WS_BORDER taking one pixel on each side of the 80x80 box; every
    // expected rectangle assumes it.
    ASSERT_EQ(client.right, kClientSize);
    ASSERT_EQ(client.bottom, kClientSize);
  }

  // Each Picture lives in its test body, so the pointer is cleared before the test's objects go
  // and a later repaint cannot reach them.
  void TearDown() override { (void)SetWindowLongPtrW(box_, GWLP_USERDATA, 0); }

  // The box's client pixels as COLORREFs, row by row, read back from the
  // window itself.
  static std::vector<COLORREF> Capture() {
    std::vector<COLORREF> pixels;
    WindowDC window(box_);
    MemoryDC memory(window.Get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kClientSize;
    // Negative height makes a top-down DIB, so row y of the buffer is screen row y and index y *
    // 78 + x holds pixel (x, y).
    info.bmiHeader.biHeight = -kClientSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Bitmap target(CreateDIBSection(window.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // A failure returns an empty vector, which the checks report as "no pixels read" and
    // ShowAndCapture reads again.
    if (!target || !bits) return pixels;
    {
      SelectionScope selected(memory.Get(), target.Get());
      if (!BitBlt(memory.Get(), 0, 0, kClientSize, kClientSize, window.Get(), 0, 0, SRCCOPY))
        return pixels;
      // Flushes GDI's batch so the blit has written the DIB bits before they are read after the
      // selection ends.
      GdiFlush();
    }
    const auto* bgrx = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < kClientSize * kClientSize; ++i)
      pixels.push_back(RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]));
    return pixels;
  }

  // Dispatches everything queued, including the box's WM_PAINT, so the picture is drawn before
  // Capture reads it.
  static void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      (void)TranslateMessage(&message);
      (void)DispatchMessageW(&message);
    }
  }

  // Shows the picture in the box and returns the pixels once they satisfy
  // the check (the window may take a moment to reach the screen), or the
  // last ones read after a deadline.
  template <typename Check>
  std::vector<COLORREF> ShowAndCapture(const Picture* picture, Check check) {
    (void)SetWindowLongPtrW(box_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture));
    (void)InvalidateRect(box_, nullptr, FALSE);
    (void)UpdateWindow(box_);
    // <chrono> does not compile with the GBK execution character set.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    std::vector<COLORREF> pixels;
    do {
      PumpMessages();
      pixels = Capture();
      // Stops as soon as a read succeeds and the check finds no misfit; otherwise it waits 20 ms
      // and reads again, about 500 tries within the 10 s deadline.
      if (!pixels.empty() && check(pixels).empty()) break;
      Sleep(20);
    } while (GetTickCount64() < deadline);
    return pixels;
  }

  // Shared by all tests of the suite; only SetUp and TearDownTestSuite change them.
  static inline HWND host_ = nullptr;
  static inline HWND box_ = nullptr;
};

// Prints each channel in hex without padding: kBackground, RGB(30, 90, 160), gives "#1e,5a,a0",
// and a zero channel prints "0".
std::string Hex(COLORREF c) {
  std::ostringstream out;
  out << std::hex << "#" << static_cast<int>(GetRValue(c)) << "," << static_cast<int>(GetGValue(c))
      << "," << static_cast<int>(GetBValue(c));
  return out.str();
}

// An empty string when every pixel inside `block` is `inside` and every
// other pixel is the background; else a description of the first misfit.
std::string CheckBlock(const std::vector<COLORREF>& pixels, const RECT& block, COLORREF inside) {
  if (pixels.size() != static_cast<std::size_t>(kClientSize * kClientSize)) return "no pixels read";
  for (int y = 0; y < kClientSize; ++y) {
    for (int x = 0; x < kClientSize; ++x) {
      // Half-open bounds, as with RECT: x == block.right and y == block.bottom are already
      // background.
      const bool in = x >= block.left && x < block.right && y >= block.top && y < block.bottom;
      const COLORREF want = in ? inside : kBackground;
      // Scans rows top to bottom and stops at the first misfit, so the message names its position
      // and both colours.
      const COLORREF got = pixels[static_cast<std::size_t>(y * kClientSize + x)];
      if (got != want)
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(got) + " not " +
               Hex(want);
    }
  }
  return "";
}

TEST_F(PictureBoxTest, BlankPictureSitsAtItsOwnSizeInTheCentre) {
  const auto picture = DecodePicture(BlankPicture());
  ASSERT_TRUE(picture);
  // These dimensions give the {19, 22, 58, 56} block below, the same as the "smaller"
  // CentredPictureRect case.
  EXPECT_EQ(picture->Width(), 39);
  EXPECT_EQ(picture->Height(), 34);
  const RECT block{19, 22, 58, 56};
  auto check = [&](const std::vector<COLORREF>& p) {
    return CheckBlock(p, block, RGB(0xF0, 0xF0, 0xF0));
  };
  // The same check decides when ShowAndCapture may stop and what is finally asserted, so a timeout
  // reports the last misfit.
  EXPECT_EQ(check(ShowAndCapture(&*picture, check)), "");
}

TEST_F(PictureBoxTest, LargerPictureIsScaledDownKeepingItsProportions) {
  // 200x100 scales to 78x39 and centres at top 19, the "wide" CentredPictureRect case.
  const Bytes png = test::SolidPng(200, 100, 200, 30, 60);
  const auto picture = DecodePicture(Span(png));
  ASSERT_TRUE(picture);
  const RECT block{0, 19, 78, 58};  // 78x39
  auto check = [&](const std::vector<COLORREF>& p) {
    return CheckBlock(p, block, RGB(200, 30, 60));
  };
  EXPECT_EQ(check(ShowAndCapture(&*picture, check)), "");
}

TEST_F(PictureBoxTest, AlphaBlendsOverTheBackground) {
  // Left half transparent, right half red at alpha 128.
  test::PngLayout layout;
  layout.width = 40;
  layout.height = 20;
  layout.color_type = PNG_COLOR_TYPE_RGBA;
  Bytes row;
  for (int x = 0; x < 40; ++x) {
    // Red at every pixel; only alpha differs between the halves.
    const unsigned char alpha = x < 20 ? 0 : 128;
    row.insert(row.end(), {255, 0, 0, alpha});
  }
  layout.rows.assign(20, row);
  const auto picture = DecodePicture(Span(test::EncodePng(layout)));
  ASSERT_TRUE(picture);

  // Placed at (19, 29); only its right half shows.
  auto blend = [](int source, int back) { return (source * 128 + back * 127) / 255; };
  const COLORREF mixed = RGB(blend(255, GetRValue(kBackground)), blend(0, GetGValue(kBackground)),
                             blend(0, GetBValue(kBackground)));
  // Allows 2 per channel, so the drawn blend may round differently from this formula.
  auto close_to = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 2 && std::abs(GetBValue(a) - GetBValue(b)) <= 2;
  };
  auto check = [&](const std::vector<COLORREF>& p) -> std::string {
    if (p.size() != static_cast<std::size_t>(kClientSize * kClientSize)) return "no pixels read";
    for (int y = 0; y < kClientSize; ++y) {
      for (int x = 0; x < kClientSize; ++x) {
        // The picture spans x 19..58; its right half is x 39..58 on rows 29..48.
        const bool shown = x >= 39 && x < 59 && y >= 29 && y < 49;
        const COLORREF got = p[static_cast<std::size_t>(y * kClientSize + x)];
        // Everywhere else, the transparent left half included, pixels must be exactly background.
        if (shown ? !close_to(got, mixed) : got != kBackground) {
          return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(got);
        }
      }
    }
    return "";
  };
  EXPECT_EQ(check(ShowAndCapture(&*picture, check)), "");
}

TEST_F(PictureBoxTest, CursorDataShowsItsImageCentred) {
  // Cursor bytes decode to their one 32x32 image; centring puts it at (78 - 32) / 2 = 23.
  const auto picture = DecodePicture(EyedropperCursor());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->Width(), 32);
  ASSERT_EQ(picture->Height(), 32);
  // The 32x32 image at (23, 23): transparent around the dropper, the
  // dropper itself (the tip at 3,28 of the image) drawn.
  auto check = [&](const std::vector<COLORREF>& p) -> std::string {
    if (p.size() != static_cast<std::size_t>(kClientSize * kClientSize)) return "no pixels read";
    int drawn = 0;
    for (int y = 0; y < kClientSize; ++y) {
      for (int x = 0; x < kClientSize; ++x) {
        const bool in = x >= 23 && x < 55 && y >= 23 && y < 55;
        const COLORREF got = p[static_cast<std::size_t>(y * kClientSize + x)];
        if (!in && got != kBackground)
          return "outside at " + std::to_string(x) + "," + std::to_string(y);
        // Counts covered pixels that differ from the background, to require a real drawing and not
        // just a few stray pixels.
        drawn += in && got != kBackground;
      }
    }
    if (p[static_cast<std::size_t>(23 * kClientSize + 23)] != kBackground)
      return "corner not transparent";
    // Image point (3, 28) lands at screen (26, 51): row 51 times 78 plus column 26.
    if (p[static_cast<std::size_t>((23 + 28) * kClientSize + 23 + 3)] == kBackground)
      return "no tip";
    // Image point (15, 16) must be pure white.
    if (p[static_cast<std::size_t>((23 + 16) * kClientSize + 23 + 15)] != RGB(255, 255, 255))
      return "no white tube";
    // At least 100 of the 1024 image pixels must be drawn.
    if (drawn < 100) return "too little drawn: " + std::to_string(drawn);
    return "";
  };
  EXPECT_EQ(check(ShowAndCapture(&*picture, check)), "");
}

TEST_F(PictureBoxTest, IconDataShowsTheSelectedImage) {
  // The 16x16 image centres at (78 - 16) / 2 = 31, covering x and y 31..46.
  const auto picture = DecodePicture(AppIcon());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 16) << "the last entry, by the selection rule";
  auto check = [&](const std::vector<COLORREF>& p) -> std::string {
    if (p.size() != static_cast<std::size_t>(kClientSize * kClientSize)) return "no pixels read";
    for (int y = 0; y < kClientSize; ++y) {
      for (int x = 0; x < kClientSize; ++x) {
        const bool in = x >= 31 && x < 47 && y >= 31 && y < 47;
        if (!in && p[static_cast<std::size_t>(y * kClientSize + x)] != kBackground)
          return "outside drawn";
      }
    }
    // The transparent centre of the wheel and its red top segment.
    if (p[static_cast<std::size_t>(39 * kClientSize + 39)] != kBackground)
      return "centre not transparent";
    // Screen (39, 32) is image point (8, 1), as the centre (39, 39) was (8, 8); red here means R
    // at least 200 with G and B at most 80.
    const COLORREF top = p[static_cast<std::size_t>(32 * kClientSize + 39)];
    if (GetRValue(top) < 200 || GetGValue(top) > 80 || GetBValue(top) > 80)
      return "top not red: " + Hex(top);
    return "";
  };
  EXPECT_EQ(check(ShowAndCapture(&*picture, check)), "");
}

}  // namespace
}  // namespace tintora
