// Test entry point for widget tests: the QApplication lives for the whole run.
#include "support/strictanswerers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    installStrictAnswerers();
    return RUN_ALL_TESTS();
}
