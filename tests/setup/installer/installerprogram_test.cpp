// The program `Installation` as the user starts it.
#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

TEST(InstallationProgram, ASecondStartWhileTheInstallerRunsEndsAtOnceWithoutAWindow)
{
    // This test holds the installer's lock, as a running installer does.
    platform::SingleInstance running(QStringLiteral("Morvik安装向导"));
    ASSERT_EQ(running.tryAcquire(), platform::SingleInstance::Status::Acquired);

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(ZEFA_INSTALLATION_PROGRAM), QStringList());
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second installer is still running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAll(), QByteArray()) << "nothing shown, nothing said";
}

} // namespace
