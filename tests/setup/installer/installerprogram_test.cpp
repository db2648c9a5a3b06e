// The program `Installation`: the payload it carries, and what a second start
// does.
#include "setup/installer/installerenvironment.h"

#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QResource>

namespace {

// The payload linked in as the program links it, unpacked as the program
// unpacks it.
TEST(InstallationProgram, ThePayloadCarriesTheProductsOwnFilesReadyToRun)
{
    const QResource payload(QStringLiteral(":/payload/payload.7z"));
    ASSERT_TRUE(payload.isValid());
    ASSERT_EQ(payload.compressionAlgorithm(), QResource::NoCompression) << "unpacked straight from memory";
    const QString folder = QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
    std::atomic<bool> stop{false};
    QString error;
    ASSERT_TRUE(InstallerEnvironment::payloadExtractor(reinterpret_cast<const char *>(payload.data()),
                                                       payload.size())(folder, stop, &error))
        << error.toStdString();

    QStringList files;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    const QStringList programs = QString::fromLatin1(ZEFA_PAYLOAD_PROGRAMS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList expected = programs;
    expected << QStringLiteral("Uninstall") << QStringLiteral("ZEFA.png") << QStringLiteral("zat.dll");
    expected.sort();
    EXPECT_EQ(files, expected) << "no top-level folder, nothing else";
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Uninstall")).isExecutable());
    for (const QString &program : programs)
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + program).isExecutable()) << program.toStdString();
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/zat.dll")).isExecutable());
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/zat.dll")).size(), 1000000) << "the whole LUT pack";
}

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
