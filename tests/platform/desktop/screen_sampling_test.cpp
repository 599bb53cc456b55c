/*
 * Tests screen sampling: reading the colour under the pointer, splitting a pixel value, placing a
 * corner beside the pointer, and switching the thread's DPI awareness around a read. One top-most
 * swatch window is painted a known colour with the pointer inside it, and each read must return
 * that colour. ScopedSwitch installs a replacement awareness switch and puts the previous one back
 * when it leaves scope. RecordingSystemSwitch forwards to the real switch and records each call;
 * PickySwitch imitates systems that refuse some contexts without changing the thread. Calls are
 * recorded in function-local static vectors, which each ScopedSwitch clears when it is made.
 */
#include "platform/desktop/screen_sampling.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/beside_pointer.h"
#include "platform/desktop/screen_sampling_internals.h"
#include "platform/desktop/thread_dpi_awareness_internals.h"
#include "platform/win/gdi.h"
#include "tests/platform/desktop/test_support.h"

namespace tintora {
namespace {

using test::TestWindow;

// Placed off the diagonal, and the pointer off its centre, so that a read
// with x and y swapped lands outside the swatch.
constexpr RECT kSwatchBounds{300, 100, 540, 180};
// (500, 130) lies inside x 300 to 540 and y 100 to 180; the swapped point (130, 500) lies outside,
// with x below 300.
constexpr POINT kInsideSwatch{500, 130};

// A top-most borderless window filled with one colour.
class ColorSwatch {
 public:
  ColorSwatch()
      : window_(WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSwatchBounds,
                [this](HWND window, UINT message, WPARAM, LPARAM) {
                  return OnMessage(window, message);
                }) {}

  HWND Get() const { return window_.Get(); }

  // Repaints it and waits until the screen really shows the colour.
  bool Show(COLORREF color) {
    // color_ is set before invalidating, so the WM_PAINT that follows fills with the new colour.
    color_ = color;
    (void)InvalidateRect(window_.Get(), nullptr, TRUE);
    // Messages must be pumped for WM_PAINT to run. The result tells the caller whether the pixel
    // under kInsideSwatch ever matched.
    return test::PumpMessagesUntil(
        [color] { return test::ScreenPixel(kInsideSwatch.x, kInsideSwatch.y) == color; });
  }

 private:
  std::optional<LRESULT> OnMessage(HWND window, UINT message) {
    if (message == WM_ERASEBKGND) return 1;  // all painting happens in WM_PAINT
    if (message != WM_PAINT) return std::nullopt;
    const PaintDC paint(window);
    // The brush is made from color_ on every paint, so a repaint always shows the latest colour.
    const Brush brush(CreateSolidBrush(color_));
    RECT client;
    (void)GetClientRect(window, &client);
    (void)FillRect(paint.Get(), &client, brush.Get());
    return 0;
  }

  COLORREF color_ = RGB(0, 0, 0);
  TestWindow window_;
};

struct Rgb {
  int r, g, b;
};

// One swatch for all the reads: under Wine without a window manager every
// visible window costs seconds to take down.
class ReadColorAtCursorTest : public testing::Test {
 protected:
  // The swatch is made once per suite and lives until the whole suite ends.
  static void SetUpTestSuite() { swatch_ = std::make_unique<ColorSwatch>(); }
  static void TearDownTestSuite() { swatch_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(swatch_->Get());
    // The pointer is moved back before each test, because other tests move it elsewhere.
    ASSERT_TRUE(test::MovePointerTo(kInsideSwatch.x, kInsideSwatch.y));
  }

  static bool Show(const Rgb& c) { return swatch_->Show(RGB(c.r, c.g, c.b)); }

  static std::unique_ptr<ColorSwatch> swatch_;
};

std::unique_ptr<ColorSwatch> ReadColorAtCursorTest::swatch_;

const Rgb kColors[] = {
    {0, 0, 0},  {255, 255, 255}, {255, 0, 0},        {0, 255, 0},   {0, 0, 255},
    {1, 2, 15}, {15, 16, 14},    {0x12, 0x34, 0x56}, {254, 128, 3},
};

TEST_F(ReadColorAtCursorTest, ReadsThePixelUnderThePointer) {
  for (const Rgb& c : kColors) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    ASSERT_TRUE(Show(c)) << "the swatch never showed on the screen";
    ColorSample sample;
    // -7 is a marker: a read that touched Value would overwrite it.
    sample.Value = -7;
    ReadColorAtCursor(sample);
    EXPECT_EQ(sample.R, c.r);
    EXPECT_EQ(sample.G, c.g);
    EXPECT_EQ(sample.B, c.b);
    EXPECT_EQ(sample.Value, -7) << "only R, G and B are written";
  }
}

TEST_F(ReadColorAtCursorTest, ReadsWithoutAnAwarenessSwitchAsOnWindows7) {
  ASSERT_TRUE(Show({9, 200, 77}));
  // With no switch installed the read must still work. The saved switch is put back before any
  // check, so a failed check cannot leave it replaced.
  const ThreadDpiSwitch saved = ReplaceThreadDpiSwitchForTesting(nullptr);
  ColorSample sample;
  ReadColorAtCursor(sample);
  (void)ReplaceThreadDpiSwitchForTesting(saved);
  EXPECT_EQ(sample.R, 9);
  EXPECT_EQ(sample.G, 200);
  EXPECT_EQ(sample.B, 77);
}

TEST(StorePixelColorTest, SplitsTheColourValueAndReadsInvalidAsWhite) {
  struct Case {
    COLORREF pixel;
    Rgb expected;
  };
  // A COLORREF is laid out as 0x00BBGGRR, so 0x00563412 splits into R 0x12, G 0x34 and B 0x56.
  // CLR_INVALID comes out as white.
  const Case cases[] = {
      {CLR_INVALID, {255, 255, 255}}, {0x00563412, {0x12, 0x34, 0x56}}, {0x00000000, {0, 0, 0}},
      {0x00FFFFFF, {255, 255, 255}},  {0x000000FF, {255, 0, 0}},        {0x00FF0000, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pixel);
    ColorSample sample;
    sample.Value = 42;
    StorePixelColor(c.pixel, sample);
    EXPECT_EQ(sample.R, c.expected.r);
    EXPECT_EQ(sample.G, c.expected.g);
    EXPECT_EQ(sample.B, c.expected.b);
    EXPECT_EQ(sample.Value, 42);
  }
}

// At 100 % (Wine 8 scales nothing) the corner goes 5 pixels past the hot
// spot wherever the pointer is, on the screen's edges too.
TEST(CornerBesidePointerTest, IsTheOffsetPastTheHotSpotAtOneScale) {
  const POINT points[] = {{0, 0}, {17, 600}, {1023, 5}, {512, 384}, {1023, 767}};
  for (const POINT& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    ASSERT_TRUE(test::MovePointerTo(p.x, p.y));
    // The corner is the pointer position plus 5 on each axis; for example, (1023, 767) gives
    // (1028, 772).
    const std::optional<ScreenPoint> corner = CornerBesidePointer(5, 86, 86);
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(corner->x, p.x + 5);
    EXPECT_EQ(corner->y, p.y + 5);
  }
}

// The awareness switch, watched through a recording stand-in.
struct SwitchCall {
  DPI_AWARENESS_CONTEXT argument;
  DPI_AWARENESS_CONTEXT result;
};

// A plain function pointer cannot capture anything, so the recording switches write into this
// static instead.
std::vector<SwitchCall>& RecordedCalls() {
  static std::vector<SwitchCall> calls;
  return calls;
}

using AwarenessOf = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
using ThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)();

template <typename Function>
Function User32Function(const char* name) {
  // The function is looked up by name in user32 at run time. GetProcAddress gives null when the
  // name is not exported.
  FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

// The thread's awareness as seen by Windows right after each real switch.
std::vector<DPI_AWARENESS>& AwarenessAfterCalls() {
  static std::vector<DPI_AWARENESS> awareness;
  return awareness;
}

DPI_AWARENESS CurrentThreadAwareness() {
  // Both lookups are made once and kept for later calls.
  static const auto thread_context = User32Function<ThreadContext>("GetThreadDpiAwarenessContext");
  static const auto awareness_of =
      User32Function<AwarenessOf>("GetAwarenessFromDpiAwarenessContext");
  return awareness_of(thread_context());
}

DPI_AWARENESS_CONTEXT WINAPI RecordingSystemSwitch(DPI_AWARENESS_CONTEXT context) {
  // Forwarding to the real switch makes the thread actually change, so the awareness recorded
  // afterwards is real.
  const DPI_AWARENESS_CONTEXT result = SystemThreadDpiSwitch()(context);
  RecordedCalls().push_back({context, result});
  AwarenessAfterCalls().push_back(CurrentThreadAwareness());
  return result;
}

// Puts the switch back whatever a test does.
class ScopedSwitch {
 public:
  explicit ScopedSwitch(ThreadDpiSwitch replacement)
      : saved_(ReplaceThreadDpiSwitchForTesting(replacement)) {
    RecordedCalls().clear();
    AwarenessAfterCalls().clear();
  }
  ~ScopedSwitch() { (void)ReplaceThreadDpiSwitchForTesting(saved_); }
  ScopedSwitch(const ScopedSwitch&) = delete;
  ScopedSwitch& operator=(const ScopedSwitch&) = delete;

 private:
  ThreadDpiSwitch saved_;
};

// The calling thread DPI-unaware for a scope, as the program's thread is.
class UnawareThread {
 public:
  // previous_ stays null if the switch refused the context; the destructor then restores nothing.
  UnawareThread() : previous_(SystemThreadDpiSwitch()(DPI_AWARENESS_CONTEXT_UNAWARE)) {}
  ~UnawareThread() {
    if (previous_) (void)SystemThreadDpiSwitch()(previous_);
  }
  UnawareThread(const UnawareThread&) = delete;
  UnawareThread& operator=(const UnawareThread&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_;
};

TEST_F(ReadColorAtCursorTest, SwitchesTheThreadToPerMonitorForTheReadOnly) {
  // The test is skipped when this system has no per-thread awareness switch.
  if (!SystemThreadDpiSwitch()) GTEST_SKIP() << "no per-thread DPI awareness on this system";
  ASSERT_TRUE(Show({40, 50, 60}));

  // The program's thread is DPI-unaware; Wine starts every process
  // per-monitor aware, so the test thread is made unaware first.
  const UnawareThread unaware;
  ASSERT_EQ(CurrentThreadAwareness(), DPI_AWARENESS_UNAWARE);
  ColorSample sample;
  {
    const ScopedSwitch recording(&RecordingSystemSwitch);
    ReadColorAtCursor(sample);
  }
  EXPECT_EQ(CurrentThreadAwareness(), DPI_AWARENESS_UNAWARE)
      << "the thread's awareness is put back";
  EXPECT_EQ(sample.R, 40);
  EXPECT_EQ(sample.G, 50);
  EXPECT_EQ(sample.B, 60);

  const std::vector<SwitchCall>& calls = RecordedCalls();
  // There are at least two calls: one switch that succeeded and the restore after the read.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front().argument, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // The last successful switch comes right before the restore. If V2 is accepted, the calls are
  // [V2, restore]; if it is refused, they are [V2, V1, restore], so this picks the V1 call.
  const SwitchCall& made = calls[calls.size() - 2];
  ASSERT_NE(made.result, nullptr) << "Windows accepted no per-monitor context";
  EXPECT_EQ(AwarenessAfterCalls()[calls.size() - 2], DPI_AWARENESS_PER_MONITOR_AWARE)
      << "during the read the thread sees physical pixels";
  // The context handed back by that switch is the one passed to the final call.
  EXPECT_EQ(calls.back().argument, made.result) << "the previous context is restored last";
}

// Stand-ins for systems that accept only some contexts; the thread is not
// really switched.
const DPI_AWARENESS_CONTEXT kPreviousContext = DPI_AWARENESS_CONTEXT_UNAWARE;
bool g_accepts_v2 = false;
bool g_accepts_v1 = false;

DPI_AWARENESS_CONTEXT WINAPI PickySwitch(DPI_AWARENESS_CONTEXT context) {
  // The result is stored as null because only the arguments are compared. Accepted calls return
  // kPreviousContext, which the read then passes back to restore, and that restore is also
  // accepted.
  RecordedCalls().push_back({context, nullptr});
  const bool accepted = (context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 && g_accepts_v2) ||
                        (context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE && g_accepts_v1) ||
                        context == kPreviousContext;
  return accepted ? kPreviousContext : nullptr;
}

TEST(ThreadDpiSwitchTest, FallsBackToPerMonitorV1AndRestoresOnlyWhatItChanged) {
  struct Case {
    const char* system;
    bool accepts_v2;
    bool accepts_v1;
    std::vector<DPI_AWARENESS_CONTEXT> expected_calls;
  };
  // In the third case neither switch is accepted, so no restore call follows: the thread was never
  // changed.
  const Case cases[] = {
      {"Windows 10 1703 and later",
       true,
       true,
       {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, kPreviousContext}},
      {"Windows 10 1607",
       false,
       true,
       {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE,
        kPreviousContext}},
      {"refusing both",
       false,
       false,
       {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    g_accepts_v2 = c.accepts_v2;
    g_accepts_v1 = c.accepts_v1;
    const ScopedSwitch picky(&PickySwitch);
    ColorSample sample;
    ReadColorAtCursor(sample);
    std::vector<DPI_AWARENESS_CONTEXT> arguments;
    for (const SwitchCall& call : RecordedCalls()) arguments.push_back(call.argument);
    EXPECT_EQ(arguments, c.expected_calls);
  }
}

}  // namespace
}  // namespace tintora
