// The harness the library's tests stand on: a test built on started() must not go on after a first
// load that never ended.
#include "StoreHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(StoreHarness, StartedFailsTheTestWhenTheFirstLoadDoesNotEnd)
{
    StoreHarness harness;
    harness.browsers.addChromeProfiles(1, 150ms);
    harness.firstLoadTimeout = 20ms;
    testing::TestPartResultArray failures;
    std::unique_ptr<Library> library;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        library = harness.started();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("first load"), std::string::npos);

    // Given the time, the same load ends and the harness is satisfied.
    EXPECT_TRUE(StoreHarness::loaded(*library, 1));
}

} // namespace
