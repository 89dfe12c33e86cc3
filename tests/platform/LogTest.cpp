/*
 * Checks the log's ring of recent lines: level prefixes, the 200-line limit, the error count and
 * the repair of bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

using namespace korvalo;

TEST(Log, RingKeepsRecentLinesWithLevelAndCountsErrors) {
    // Also has to reset the error count, which is compared with exactly 1 below.
    clearLogRing();
    logInfo("App quit");
    logError("lang error");
    auto lines = recentLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "info: App quit");
    EXPECT_EQ(lines[1], "error: lang error");
    EXPECT_EQ(loggedErrorCount(), 1);
    // This makes 252 lines, so the oldest 52 drop out.
    for (int i = 0; i < 250; ++i) logInfo("line " + std::to_string(i));
    lines = recentLogLines();
    EXPECT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), "info: line 249");
}

TEST(Log, LinesAreValidUtf8WhateverTheMessageQuotes) {
    clearLogRing();
    // A damaged file's bytes, quoted in the message that reports it; well-formed text stays as it is.
    logError("settings: bad byte '\xff' in \"\xC3\" after \xD0\x9A\xD0\xBE\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xB4\xD0\xB0");
    auto lines = recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The lone 0xFF and the unfinished 0xC3 each become U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(lines[0], "error: settings: bad byte '\xEF\xBF\xBD' in \"\xEF\xBF\xBD\" after Команда");
}
