#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log lines still reach the ring that tests inspect; standard error stays readable.
    if (!getenv("KORVALO_TEST_LOG")) korvalo::setLogToStderr(false);
    return RUN_ALL_TESTS();
}
