#include <gtest/gtest.h>

#include "engine/debug.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read log lines through LogCapture; the console stays quiet unless asked for.
    engine::Debug::SetConsoleEcho(std::getenv("PELORIM_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
