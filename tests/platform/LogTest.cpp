#include <gtest/gtest.h>

#include "platform/core/Log.h"

using namespace korvalo;

TEST(Log, RingKeepsRecentLinesWithLevelAndCountsErrors) {
    clearLogRing();
    logInfo("App quit");
    logError("lang error");
    auto lines = recentLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "info: App quit");
    EXPECT_EQ(lines[1], "error: lang error");
    EXPECT_EQ(loggedErrorCount(), 1);
    for (int i = 0; i < 250; ++i) logInfo("line " + std::to_string(i));
    lines = recentLogLines();
    EXPECT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), "info: line 249");
}
