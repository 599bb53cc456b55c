/*
 * Tests that only one process at a time gets a true claim from ClaimSingleInstance, using helper
 * processes that claim and then hold until released. Each helper reports its claim through its
 * exit code, so every check reads that code. The tests cover a holder and later copies, several
 * copies started together, and a marker that other processes cannot open.
 */
#include "platform/desktop/single_instance.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/platform/desktop/helper_protocol.h"
#include "tests/platform/desktop/test_support.h"

namespace tintora {
namespace {

// The test process itself never claims first: its marker would live as long
// as the whole test run.
constexpr unsigned long kFirst = 1;
constexpr unsigned long kNotFirst = 0;

TEST(ClaimSingleInstanceTest, OnlyTheFirstCopyClaimsUntilItEnds) {
  {
    test::HelperProcess first(test::kHoldInstance);
    ASSERT_TRUE(first.WaitUntilReady());
    // A claiming helper exits with kFirst (1) or kNotFirst (0), depending on what its claim
    // returned.
    EXPECT_EQ(test::RunHelper(test::kClaimInstance), kNotFirst);
    EXPECT_FALSE(ClaimSingleInstance()) << "this process is a later copy too";
    EXPECT_EQ(test::RunHelper(test::kClaimInstance), kNotFirst)
        << "a refused claim leaves no marker of its own behind";
    EXPECT_EQ(first.ReleaseAndWait(), kFirst);
  }
  // By this point the holder has been released and has ended, so a new claim succeeds.
  EXPECT_EQ(test::RunHelper(test::kClaimInstance), kFirst) << "the marker went with the first copy";
}

TEST(ClaimSingleInstanceTest, OfCopiesStartedTogetherExactlyOneIsFirst) {
  constexpr int kCopies = 4;
  std::vector<std::unique_ptr<test::HelperProcess>> copies;
  for (int i = 0; i < kCopies; ++i)
    copies.push_back(std::make_unique<test::HelperProcess>(test::kHoldInstance));
  for (auto& copy : copies) ASSERT_TRUE(copy->WaitUntilReady());
  int firsts = 0;
  for (auto& copy : copies) {
    const unsigned long code = copy->ReleaseAndWait();
    // Any other code fails the test, such as one from a helper that did not end in time.
    ASSERT_TRUE(code == kFirst || code == kNotFirst) << code;
    if (code == kFirst) ++firsts;
  }
  EXPECT_EQ(firsts, 1);
}

TEST(ClaimSingleInstanceTest, AMarkerThatCannotBeOpenedLetsTheCopyRunAsFirst) {
  test::HelperProcess other_user(test::kHoldLockedMarker);
  ASSERT_TRUE(other_user.WaitUntilReady());
  // The marker is there, and no other process may open it.
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, test::kRunningCopyMarkerName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The claim is still counted as first even though the marker exists.
  EXPECT_EQ(test::RunHelper(test::kClaimInstance), kFirst);
  // A helper holding the locked marker ends with kHelperDone rather than a claim code.
  EXPECT_EQ(other_user.ReleaseAndWait(), test::kHelperDone);
}

}  // namespace
}  // namespace tintora
