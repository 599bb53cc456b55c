#include "platform/desktop/mouse_capture.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/test_support.h"

namespace tintora {
namespace {

TEST(MouseCaptureTest, CapturesForTheWindowUntilReleased) {
  // Hidden windows do: capture belongs to a window of this thread, seen or not.
  test::TestWindow first(nullptr);
  test::TestWindow second(nullptr);
  ASSERT_TRUE(first.Get() && second.Get());

  CaptureMouse(first.Get());
  EXPECT_EQ(GetCapture(), first.Get());
  CaptureMouse(second.Get());
  EXPECT_EQ(GetCapture(), second.Get()) << "a new capture replaces the old one";
  ReleaseMouse();
  EXPECT_EQ(GetCapture(), nullptr);
  ReleaseMouse();  // nothing captured: harmless
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace tintora
