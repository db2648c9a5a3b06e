// The program `Installation`: the payload it carries, and what a second start
// does.
#include "setup/installer/installerchannel.h"
#include "setup/installer/installerenvironment.h"
#include "setup/installer/installjob.h"

#include "setup/common/installlist.h"

#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QMap>
#include <QResource>

#include <cstring>
#include <elf.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The sections of a 64-bit ELF file by name, with their contents (empty for
// sections that take no room in the file); nothing when it is not one.
QMap<QByteArray, QByteArray> elfSections(const QByteArray &elf)
{
    Elf64_Ehdr header{};
    if (elf.size() < qint64(sizeof header) || !elf.startsWith(ELFMAG) || elf.at(EI_CLASS) != ELFCLASS64)
        return {};
    std::memcpy(&header, elf.constData(), sizeof header);
    auto sectionHeader = [&](int index) {
        Elf64_Shdr section{};
        const quint64 at = header.e_shoff + quint64(index) * header.e_shentsize;
        if (header.e_shentsize >= sizeof section && at + sizeof section <= quint64(elf.size()))
            std::memcpy(&section, elf.constData() + at, sizeof section);
        return section;
    };
    auto contents = [&](const Elf64_Shdr &section) {
        if (section.sh_type == SHT_NOBITS || section.sh_offset + section.sh_size > quint64(elf.size()))
            return QByteArray();
        return elf.mid(qint64(section.sh_offset), qint64(section.sh_size));
    };
    const QByteArray names = contents(sectionHeader(header.e_shstrndx));
    QMap<QByteArray, QByteArray> sections;
    for (int i = 1; i < header.e_shnum; ++i) {
        const Elf64_Shdr section = sectionHeader(i);
        if (section.sh_name < quint64(names.size()))
            sections.insert(QByteArray(names.constData() + section.sh_name), contents(section));
    }
    return sections;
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
    QStringList made;
    QString error;
    ASSERT_TRUE(InstallerEnvironment::payloadExtractor(reinterpret_cast<const char *>(payload.data()),
                                                       payload.size())(folder, false, stop, &made, &error))
        << error.toStdString();

    QStringList files;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    const QStringList expected{"Uninstall", "ZEFA", "ZEFA.png", "update", "zat.dll"};
    EXPECT_EQ(files, expected) << "no top-level folder, nothing else";

    // Each file is the one this build made, programs executable. The
    // programs come without their debug information: their code is the
    // build's, their debugging sections are not there.
    const struct
    {
        const char *name;
        const char *built;
        bool program;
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
        EXPECT_EQ(QFileInfo(installed).isExecutable(), c.program);
        const QByteArray built = readFile(QString::fromUtf8(c.built));
        if (!c.program) {
            EXPECT_TRUE(readFile(installed) == built) << "not the build's " << c.built;
            continue;
        }
        const QMap<QByteArray, QByteArray> sections = elfSections(readFile(installed));
        const QMap<QByteArray, QByteArray> builtSections = elfSections(built);
        ASSERT_TRUE(sections.contains(".text") && builtSections.contains(".text")) << "an ELF program";
        EXPECT_TRUE(sections.value(".text") == builtSections.value(".text")) << "not the build's " << c.built;
        EXPECT_EQ(sections.value(".note.gnu.build-id"), builtSections.value(".note.gnu.build-id"));
        QByteArrayList debugging;
        for (const QByteArray &name : sections.keys())
            if (name.startsWith(".debug_") || name.startsWith(".zdebug_"))
                debugging << name;
        EXPECT_TRUE(debugging.isEmpty()) << debugging.join(' ').toStdString();
    }
}

// Asks nothing and ticks nothing: the job alone.
class QuietHost : public InstallJobHost
{
public:
    QString folder;
    QString installFolder() override { return folder; }
    bool isOptionSelected(InstallOption) override { return false; }
    void showTip(const QString &) override {}
    void setFinishText(const QString &) override {}
    void markFinished(bool) override {}
};

// The list of the installation the installer makes names exactly what its
// payload carries and the main program's working folder.
TEST(InstallationProgram, TheInstallationsListNamesThePayloadAndTheWorkingFolder)
{
    const QResource payload(QStringLiteral(":/payload/payload.7z"));
    ASSERT_TRUE(payload.isValid());
    QuietHost host;
    host.folder = QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
    InstallJobEnvironment environment;
    environment.extractPayload =
        InstallerEnvironment::payloadExtractor(reinterpret_cast<const char *>(payload.data()), payload.size());
    environment.startProgram = [](const QString &) { return true; };
    ASSERT_TRUE(InstallJob(host, environment).run());
    const std::optional<InstallList> list = InstallList::read(host.folder);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->entries(), InstallList(payloadNames() + QStringList{QStringLiteral("Cache/")}).entries());
}

// The channel comes from the name the installer was started by, so a link
// named as a download site names the installer carries it too; the file the
// name resolves to (this test's own) does not count.
TEST(InstallationProgram, TheChannelComesFromTheNameTheInstallerWasStartedBy)
{
    const struct
    {
        const char *argv0;
        std::optional<const char *> channel;
    } rows[] = {
        {"/home/u/Downloads/Setup_web", "web"},
        {"./Setup_abc (1)", "abc"},
        {"Setup_web", "web"},
        {"/home/u/Installation", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.argv0);
        QByteArray name(row.argv0);
        char *argv[] = {name.data(), nullptr};
        int argc = 1;
        const QCoreApplication app(argc, argv);
        const auto channel = channelFromInstallerName(InstallerEnvironment::system().job.installerFile);
        ASSERT_EQ(channel.has_value(), row.channel.has_value());
        if (channel) {
            EXPECT_EQ(*channel, QString::fromUtf8(*row.channel));
        }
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
