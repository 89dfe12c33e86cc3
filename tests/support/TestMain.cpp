#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log lines still reach the ring that tests inspect; standard error stays readable.
    if (!getenv("KORVALO_TEST_LOG")) korvalo::setLogToStderr(false);
    // Rendered sounds go to a cache of this run (and the games it starts), never to the user's own.
    korvalo::test::TempDir cache;
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
