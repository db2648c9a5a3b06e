// The program `Installation`: the payload it carries, and what a second start
// does.
#include "setup/installer/installerenvironment.h"

#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QResource>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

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
    const QStringList expected{"Uninstall", "ZEFA", "ZEFA.png", "update", "zat.dll"};
    EXPECT_EQ(files, expected) << "no top-level folder, nothing else";

    // Each file is the one this build made, programs executable.
    const struct
    {
        const char *name;
        const char *built;
        bool executable;
    } contents[] = {
        {"ZEFA", ZEFA_BUILT_MAIN_PROGRAM, true},
        {"update", ZEFA_BUILT_UPDATER, true},
        {"Uninstall", ZEFA_BUILT_UNINSTALLER, true},
        {"zat.dll", ZEFA_BUILT_LUT_PACK, false},
        {"ZEFA.png", ZEFA_PRODUCT_ICON, false},
    };
    for (const auto &c : contents) {
        SCOPED_TRACE(c.name);
        const QString installed = folder + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_EQ(QFileInfo(installed).isExecutable(), c.executable);
        EXPECT_TRUE(readFile(installed) == readFile(QString::fromUtf8(c.built))) << "not the build's " << c.built;
    }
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
