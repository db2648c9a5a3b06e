// Test entry point for tests without widgets.
#include "support/strictanswerers.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    installStrictAnswerers();
    return RUN_ALL_TESTS();
}
