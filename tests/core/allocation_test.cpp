// Counts every allocation of the program, to show that a composite text is
// made with one allocation and that a sampling tick's texts leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/color_sample.h"

namespace {
long g_allocations = 0;
long g_outstanding = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  ++g_outstanding;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (!p) return;
  --g_outstanding;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace tintora {
namespace {

TEST(TextAllocationTest, ConcatMakesExactlyOneAllocation) {
  const Text r = ToHexText(5);
  const Text g = ToHexText(255);
  const Text b = ToHexText(0);
  const long before = g_allocations;
  const Text joined = ConcatText({"#", r, g, b});
  EXPECT_EQ(g_allocations - before, 1);
  EXPECT_STREQ(joined.CStr(), "#5FF0");
}

TEST(TextAllocationTest, CompositeFormsAllocatePartsPlusOne) {
  ColorSample sample;
  sample.R = 18;
  sample.G = 52;
  sample.B = 86;
  long before = g_allocations;
  { const Text hex = ColorHexText(sample); }
  EXPECT_EQ(g_allocations - before, 4) << "three hex parts and one joined text";
  before = g_allocations;
  { const Text rgb = ColorRgbText(sample); }
  EXPECT_EQ(g_allocations - before, 4) << "three decimal parts and one joined text";
}

TEST(TextAllocationTest, ATicksTwelveTextsLeaveNothingAllocated) {
  ColorSample sample;
  sample.R = 240;
  sample.G = 15;
  sample.B = 0;
  UpdateColorValue(sample);
  const long outstanding = g_outstanding;
  const long before = g_allocations;
  // The six field texts of one tick, each released right after its use.
  { const Text t = ToDecimalText(sample.R); }
  { const Text t = ToDecimalText(sample.G); }
  { const Text t = ToDecimalText(sample.B); }
  { const Text t = ColorHexText(sample); }
  { const Text t = ColorDecText(sample); }
  { const Text t = ColorRgbText(sample); }
  EXPECT_EQ(g_allocations - before, 12);
  EXPECT_EQ(g_outstanding, outstanding);
}

}  // namespace
}  // namespace tintora
