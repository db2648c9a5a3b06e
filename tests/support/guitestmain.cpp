// Test entry point for widget tests: the QApplication lives for the whole run.
#include "support/strictanswerers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Web views need the shared OpenGL contexts set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    installStrictAnswerers();
    return RUN_ALL_TESTS();
}
