// Checks that the headless test harness is in place.
#include "shell/shell.h"

#include <gtest/gtest.h>

TEST(Harness, BackBufferIsScreenSized) {
    EXPECT_EQ(backBuffer->w, screenWidth);
    EXPECT_EQ(backBuffer->h, screenHeight);
}
