// The install job on payloads the tests make with the archive writer,
// extracted for real, against the loopback vendor service; then the wizard
// driving it, and the uninstaller taking it all away again.
#include "installerboxscript.h"
#include "wizardharness.h"

#include "setup/installer/installerenvironment.h"
#include "setup/installer/installerresources.h"
#include "setup/installer/installjob.h"
#include "setup/uninstaller/uninstaller.h"

#include "setup/kit/cbuttonui.h"

#include "setup/common/endedupdates.h"
#include "setup/common/installlist.h"
#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"

#include "platform/archivewriter.h"
#include "platform/paths.h"
#include "platform/registrystore.h"

#include "service/vendorservice.h"
#include "support/filesizelimit.h"
#include "support/qtprinters.h"

#include "cutupdate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

using platform::ArchiveWriter;

const QString kUninstallKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;
const QString kUnpackTip = QStringLiteral("安装文件解压失败，请检查安装目录和磁盘空间后重试！");
const QString kMenuTip = QStringLiteral("开始程序中的快捷方式创建失败！");
const QString kDesktopTip = QStringLiteral("桌面快捷方式创建失败！");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

// Lays `files` out in `folder`: a name ending in "/" as an empty folder, any
// other as a file holding `content`, or its own name when that is null.
void layOut(const QString &folder, const QStringList &files, const QByteArray &content = QByteArray())
{
    for (const QString &file : files) {
        if (isFolderEntry(file))
            ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + file));
        else
            writeFile(folder + QLatin1Char('/') + file, content.isNull() ? file.toUtf8() : content);
    }
}

ArchiveWriter::Entry entry(const QString &name, const QByteArray &data, mode_t mode = S_IFREG | 0644)
{
    ArchiveWriter::Entry e;
    e.name = name;
    e.mode = mode;
    e.data = data;
    e.mtime = 1700000000;
    return e;
}

// A 7z of `entries`, as bytes.
QByteArray payload(const QList<ArchiveWriter::Entry> &entries)
{
    // Outside the temporary folder, which the job must leave as it found it.
    const QString path = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/test-payload.7z");
    ArchiveWriter writer(ArchiveWriter::Format::SevenZip);
    bool ok = writer.open(path);
    for (const auto &e : entries)
        ok = ok && writer.add(e);
    ok = ok && writer.close();
    EXPECT_TRUE(ok) << writer.errorString().toStdString();
    const QByteArray bytes = readFile(path);
    QFile::remove(path);
    return bytes;
}

// The product's tree as the build packs it, small.
QList<ArchiveWriter::Entry> productTree()
{
    return {
        entry(QStringLiteral("ZEFA"), "#!/bin/sh\nexit 0\n", S_IFREG | 0755),
        entry(QStringLiteral("update"), "#!/bin/sh\nexit 0\n", S_IFREG | 0755),
        entry(QStringLiteral("Uninstall"), "#!/bin/sh\nexit 0\n", S_IFREG | 0755),
        entry(QStringLiteral("zat.dll"), QByteArray(20000, 'z')),
        entry(QStringLiteral("ZEFA.png"), "png"),
        entry(QStringLiteral("docs"), QByteArray(), S_IFDIR | 0755),
        entry(QStringLiteral("docs/readme.txt"), "read me"),
    };
}

// Records what the job asks of the wizard, in order.
class RecordingHost : public InstallJobHost
{
public:
    QString folder;
    bool desktopTicked = true;
    bool startTicked = true;
    // When the job tells or asks the wizard `stopAt`, `stop` runs (as the
    // wizard's close would) before the call returns.
    QString stopAt;
    std::function<void()> stop;
    QStringList events;
    QStringList tips;

    // Notes what the job did besides asking the wizard.
    void record(const QString &event)
    {
        events << event;
        if (event == stopAt && stop)
            stop();
    }

    QString installFolder() override
    {
        record(QStringLiteral("folder"));
        return folder;
    }
    bool isOptionSelected(InstallOption option) override
    {
        const bool desktop = option == InstallOption::DesktopShortcut;
        record(desktop ? QStringLiteral("ask desktop") : QStringLiteral("ask start"));
        return desktop ? desktopTicked : startTicked;
    }
    void showTip(const QString &text) override
    {
        tips << text;
        record(QStringLiteral("tip ") + text);
    }
    void setFinishText(const QString &text) override { record(QStringLiteral("text ") + text); }
    void markFinished(bool installed) override
    {
        record(installed ? QStringLiteral("finished, installed") : QStringLiteral("finished, failed"));
    }
};

class InstallJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.folder = QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
        ASSERT_TRUE(QDir().mkpath(productshortcuts::desktopFolder()));
        setPayload(payload(productTree()));
        environment.installerFile = QStringLiteral("/home/u/Downloads/Setup_abc (1)");
        environment.startProgram = [this](const QString &program) {
            host.events << QStringLiteral("start ") + program;
            return true;
        };
    }

    void setPayload(const QByteArray &bytes)
    {
        m_payload = bytes;
        environment.extractPayload = InstallerEnvironment::payloadExtractor(m_payload.constData(), m_payload.size());
    }

    bool run()
    {
        InstallJob job(host, environment);
        return job.run();
    }

    QStringList storedNames() const
    {
        // The hive file keeps a key's values in the order they were first written.
        const QJsonDocument doc =
            QJsonDocument::fromJson(readFile(platform::RegistryStore().root() + QStringLiteral("/HKEY_LOCAL_MACHINE.json")));
        for (const QJsonValue &key : doc.object().value(QStringLiteral("keys")).toArray()) {
            if (key.toObject().value(QStringLiteral("path")).toString()
                != QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA"))
                continue;
            QStringList names;
            for (const QJsonValue &value : key.toObject().value(QStringLiteral("values")).toArray())
                names << value.toObject().value(QStringLiteral("name")).toString();
            return names;
        }
        return {};
    }

    static QString stored(const QString &name)
    {
        const auto value = platform::RegistryStore().value(kUninstallKey, name);
        return value ? value->text().value_or(QString()) : QString();
    }

    RecordingHost host;
    InstallJobEnvironment environment;
    QByteArray m_payload;
};

TEST_F(InstallJobTest, TheHappyPathInstallsRecordsReportsAndStarts)
{
    const QString dir = host.folder;
    ASSERT_TRUE(run());

    // The tree, with its modes.
    EXPECT_EQ(readFile(dir + QStringLiteral("/docs/readme.txt")), QByteArray("read me"));
    EXPECT_EQ(readFile(dir + QStringLiteral("/zat.dll")).size(), 20000);
    for (const char *program : {"ZEFA", "update", "Uninstall"})
        EXPECT_TRUE(QFileInfo(dir + QLatin1Char('/') + QLatin1String(program)).isExecutable()) << program;
    EXPECT_FALSE(QFileInfo(dir + QStringLiteral("/zat.dll")).isExecutable());

    // The channel first, then the seven values in their order.
    const QStringList order{"channel",   "DisplayIcon",    "InstallLocation", "UninstallString",
                            "Publisher", "DisplayVersion", "DisplayName",     "URLInfoAbout"};
    EXPECT_EQ(storedNames(), order);
    const struct
    {
        const char *name;
        QString value;
    } values[] = {
        {"channel", QStringLiteral("abc")},
        {"DisplayIcon", dir + QStringLiteral("/ZEFA")},
        {"InstallLocation", dir},
        {"UninstallString", dir + QStringLiteral("/Uninstall")},
        {"Publisher", QStringLiteral("Brenholt")},
        {"DisplayVersion", QStringLiteral("2.3.2")},
        {"DisplayName", QStringLiteral("ZEFA")},
        {"URLInfoAbout", QString::fromStdString(VendorService::origin()) + QStringLiteral("/")},
    };
    for (const auto &v : values)
        EXPECT_EQ(stored(QString::fromLatin1(v.name)), v.value) << v.name;
    // Stored with its exact length: the text and one terminator.
    EXPECT_EQ(platform::RegistryStore().value(kUninstallKey, QStringLiteral("DisplayVersion"))->data.size(), 12);

    // One signed report.
    const Json::Value reports = VendorService::requests("/api/rav/init");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0]["report"]["sign_ok"].asBool());
    EXPECT_EQ(reports[0]["report"]["fields"]["version"].asString(), "2.3.2");
    EXPECT_EQ(reports[0]["report"]["fields"]["curevent"].asString(), "install");

    // The three desktop entries, quoted, the desktop one executable.
    const struct
    {
        QString path;
        const char *name;
        QString program;
    } entries[] = {
        {productshortcuts::menuEntry(), "Morvik", dir + QStringLiteral("/ZEFA")},
        {productshortcuts::uninstallMenuEntry(), "卸载Morvik", dir + QStringLiteral("/Uninstall")},
        {productshortcuts::desktopEntry(), "Morvik", dir + QStringLiteral("/ZEFA")},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.path.toStdString());
        const QString text = QString::fromUtf8(readFile(e.path));
        EXPECT_TRUE(text.contains(QStringLiteral("\nName=") + QString::fromUtf8(e.name) + QLatin1Char('\n')));
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + e.program + QStringLiteral("\"\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=") + dir + QStringLiteral("/ZEFA.png\n")));
    }
    EXPECT_TRUE(QFileInfo(productshortcuts::desktopEntry()).isExecutable());

    // The wizard heard it in this order: the start box is read after "安装完成".
    const QStringList expected{
        "folder", "ask desktop", "text 安装完成", "ask start", "start " + dir + "/ZEFA", "finished, installed"};
    EXPECT_EQ(host.events, expected);
    EXPECT_TRUE(QDir(platform::tempDir()).isEmpty()) << "nothing is left in the temporary folder";
}

TEST_F(InstallJobTest, OptionsAreReadWhenTheJobReachesThem)
{
    host.desktopTicked = false;
    host.startTicked = false;
    ASSERT_TRUE(run());
    EXPECT_FALSE(QFileInfo::exists(productshortcuts::desktopEntry()));
    EXPECT_TRUE(QFileInfo::exists(productshortcuts::menuEntry()));
    const QStringList expected{"folder", "ask desktop", "text 安装完成", "ask start", "finished, installed"};
    EXPECT_EQ(host.events, expected) << "nothing started";
}

// Every way the unpacking can fail stops the job before the store, the
// report and the shortcuts, with one tip, and lets the wizard be closed.
TEST_F(InstallJobTest, AFailedUnpackingWritesNothingElse)
{
    const QByteArray good = payload(productTree());
    QByteArray flipped = good;
    for (int i = good.size() / 3; i < good.size() / 3 + 64; ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    const QString blocker = QDir::homePath() + QStringLiteral("/blocker");
    writeFile(blocker, "a file, not a folder");
    struct Row
    {
        const char *name;
        QByteArray payload;
        QString folder;
        rlim_t fileSizeLimit; // 0: none
    };
    const Row rows[] = {
        {"damaged data", flipped, host.folder, 0},
        {"cut short", good.left(good.size() / 2), host.folder, 0},
        {"not an archive", QByteArray("MZ not a payload"), host.folder, 0},
        {"unwritable folder", good, blocker + QStringLiteral("/ZEFA"), 0},
        {"disk full", good, host.folder, 4096},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingHost failing;
        failing.folder = row.folder;
        setPayload(row.payload);
        bool installed = true;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (row.fileSizeLimit)
                limit = std::make_unique<FileSizeLimit>(row.fileSizeLimit);
            InstallJob job(failing, environment);
            installed = job.run();
        }
        EXPECT_FALSE(installed);
        const QStringList expected{"folder", "text 安装失败", "finished, failed", "tip " + kUnpackTip};
        EXPECT_EQ(failing.events, expected);
        EXPECT_FALSE(platform::RegistryStore().keyExists(kUninstallKey)) << "no store value at all";
        EXPECT_EQ(VendorService::requests("/api/rav/init").size(), 0u);
        EXPECT_FALSE(QFileInfo::exists(productshortcuts::menuEntry()));
        EXPECT_FALSE(QFileInfo::exists(productshortcuts::desktopEntry()));
        EXPECT_FALSE(QFileInfo::exists(host.folder)) << "the folder the job made is gone again";
    }
}

TEST_F(InstallJobTest, AFolderThatExistedStaysWhenTheUnpackingFails)
{
    writeFile(host.folder + QStringLiteral("/Cache/picture.jpg"), "jpg");
    setPayload("not a payload");
    EXPECT_FALSE(run());
    EXPECT_EQ(readFile(host.folder + QStringLiteral("/Cache/picture.jpg")), QByteArray("jpg"));
}

// Installing again repairs an installation of the product whose names no
// longer hold what the payload puts there; links there are replaced, never
// followed, and the user's things (in the folder or reached through a link)
// stay.
TEST_F(InstallJobTest, InstallingAgainRepairsABrokenInstallationOfTheProduct)
{
    const QString home = QDir::homePath();
    const QString dir = host.folder;
    const struct
    {
        const char *name;
        std::function<void()> breakIt;
    } rows[] = {
        {"a folder where the main program goes",
         [&] { writeFile(dir + QStringLiteral("/ZEFA/0/1.CUBE"), "a package's folder"); }},
        {"a file where a folder goes", [&] { writeFile(dir + QStringLiteral("/docs"), "a file"); }},
        {"links where files and folders go",
         [&] {
             ASSERT_TRUE(QFile::link(home + QStringLiteral("/Documents"), dir + QStringLiteral("/docs")));
             ASSERT_TRUE(QFile::link(home + QStringLiteral("/bin/tool"), dir + QStringLiteral("/update")));
             ASSERT_TRUE(QFile::link(home + QStringLiteral("/Pictures"), dir + QStringLiteral("/ZEFA")));
             ASSERT_TRUE(QFile::link(home + QStringLiteral("/missing"), dir + QStringLiteral("/Uninstall")));
         }},
    };
    const QString outsideFiles[] = {QStringLiteral("/Documents/readme.txt"), QStringLiteral("/bin/tool"),
                                    QStringLiteral("/Pictures/a.jpg")};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir(dir).removeRecursively());
        for (const QString &file : outsideFiles)
            writeFile(home + file, "the user's");
        writeFile(dir + QStringLiteral("/Cache/picture.jpg"), "jpg");
        const QStringList listed = payloadNames() + QStringList{QStringLiteral("docs/"), QStringLiteral("Cache/")};
        ASSERT_TRUE(InstallList(listed).write(dir));
        row.breakIt();
        RecordingHost again;
        again.folder = dir;
        InstallJob job(again, environment);
        EXPECT_TRUE(job.run());
        EXPECT_TRUE(again.tips.isEmpty()) << again.tips.join('\n').toStdString();
        for (const auto &e : productTree()) {
            SCOPED_TRACE(e.name.toStdString());
            const QFileInfo installed(dir + QLatin1Char('/') + e.name);
            EXPECT_FALSE(installed.isSymLink());
            if (S_ISDIR(e.mode)) {
                EXPECT_TRUE(installed.isDir());
            } else {
                EXPECT_TRUE(installed.isFile());
                EXPECT_EQ(readFile(installed.filePath()), e.data);
            }
        }
        EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/ZEFA")).isExecutable());
        EXPECT_EQ(readFile(dir + QStringLiteral("/Cache/picture.jpg")), QByteArray("jpg"));
        for (const QString &file : outsideFiles)
            EXPECT_EQ(readFile(home + file), QByteArray("the user's")) << file.toStdString();
        EXPECT_EQ(QDir(home + QStringLiteral("/Pictures")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("a.jpg")});
    }
}

// Every path under `root` with what stands there: the file's content, the
// link's target or "folder"; links are not followed.
QMap<QString, QString> treeOf(const QString &root)
{
    QMap<QString, QString> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        tree.insert(QDir(root).relativeFilePath(info.filePath()),
                    info.isSymLink() ? QStringLiteral("-> ") + info.symLinkTarget()
                    : info.isDir()   ? QStringLiteral("folder")
                                     : QString::fromUtf8(readFile(info.filePath())));
    }
    return tree;
}

// In a folder that is no installation of the product, what stands where the
// payload puts something of another kind fails the install: nothing of the
// user's is replaced, and what the payload put there before the failure goes
// again, so the folder does not pass for an installation afterwards.
TEST_F(InstallJobTest, InAnotherFolderWhatStandsInTheWayFailsTheInstallAndStays)
{
    const QString home = QDir::homePath();
    const struct
    {
        const char *name;
        QString folder;
        QList<ArchiveWriter::Entry> payload;
        QStringList files; // the user's; a name ending in "/" is an empty folder
    } rows[] = {
        // The payload's programs first, as the build packs them.
        {"the user's ZEFA folder", home + QStringLiteral("/ZEFA"),
         {entry(QStringLiteral("Uninstall"), "u", S_IFREG | 0755), entry(QStringLiteral("ZEFA"), "z", S_IFREG | 0755),
          entry(QStringLiteral("update"), "p", S_IFREG | 0755), entry(QStringLiteral("zat.dll"), "l")},
         {QStringLiteral("update/diary.txt"), QStringLiteral("photos/a.jpg")}},
        {"a file where a folder goes", home + QStringLiteral("/Apps/ZEFA"), productTree(),
         {QStringLiteral("docs"), QStringLiteral("notes.txt")}},
        {"a link where a folder goes", home + QStringLiteral("/Links/ZEFA"), productTree(),
         {QStringLiteral("Documents/")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        layOut(row.folder, row.files);
        if (row.files.contains(QStringLiteral("Documents/"))) {
            ASSERT_TRUE(QFile::link(row.folder + QStringLiteral("/Documents"), row.folder + QStringLiteral("/docs")));
        }
        const QMap<QString, QString> before = treeOf(row.folder);
        RecordingHost failing;
        failing.folder = row.folder;
        setPayload(payload(row.payload));
        InstallJob job(failing, environment);
        EXPECT_FALSE(job.run());
        EXPECT_EQ(failing.tips, QStringList{kUnpackTip});
        EXPECT_EQ(treeOf(row.folder), before);
        EXPECT_FALSE(isProductInstallation(row.folder));
        EXPECT_FALSE(platform::RegistryStore().keyExists(kUninstallKey));
    }
}

// The installation's list names every entry the payload put there and the
// working folder; over an earlier installation of the product, also what its
// old list names that still stands as listed.
TEST_F(InstallJobTest, TheListNamesWhatThePayloadPutThere)
{
    const QStringList payloadEntries{"ZEFA",     "update", "Uninstall", "zat.dll", "ZEFA.png", "docs/",
                                     "docs/readme.txt"};
    const QString home = QDir::homePath();
    const struct
    {
        const char *name;
        QString folder;
        QStringList oldList; // written as the folder's list when not empty
        QStringList files;   // standing before the install; a name ending in "/" is a folder
        QStringList kept;    // what the new list names besides the payload's
    } rows[] = {
        {"a new folder", home + QStringLiteral("/New/ZEFA"), {}, {}, {"Cache/"}},
        {"an earlier installation", home + QStringLiteral("/Old/ZEFA"),
         {"ZEFA", "old.so", "gone.txt", "plugins/", "plugins/p.so", "kind/", "Cache/"},
         {"ZEFA", "old.so", "plugins/p.so", "kind", "Cache/picture.jpg", "mine.txt"},
         {"old.so", "plugins/", "plugins/p.so", "Cache/"}},
        {"an earlier installation whose list names no Cache", home + QStringLiteral("/Old2/ZEFA"), {"ZEFA"},
         {"ZEFA", "Cache/picture.jpg"}, {}},
        {"an installation from before lists", home + QStringLiteral("/Older/ZEFA"), {},
         {"Uninstall", "Cache/picture.jpg", "mine.txt"}, {"Cache/"}},
        {"a list in a folder that is no installation", home + QStringLiteral("/Other/Cellar"), {"mine.txt"},
         {"mine.txt"}, {"Cache/"}},
        {"a folder of the user's with a Cache of its own", home + QStringLiteral("/Mine/ZEFA"), {},
         {"Cache/mywork.txt"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        layOut(row.folder, row.files, "old");
        if (!row.oldList.isEmpty()) {
            ASSERT_TRUE(InstallList(row.oldList).write(row.folder));
        }
        RecordingHost again;
        again.folder = row.folder;
        InstallJob job(again, environment);
        ASSERT_TRUE(job.run());
        const std::optional<InstallList> list = InstallList::read(row.folder);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->entries(), InstallList(payloadEntries + row.kept).entries());
        EXPECT_TRUE(QFileInfo(row.folder + QStringLiteral("/Cache")).isDir());
        const bool hadCache = !row.files.filter(QRegularExpression(QStringLiteral("^Cache/"))).isEmpty();
        if (!hadCache) {
            EXPECT_TRUE(QDir(row.folder + QStringLiteral("/Cache")).isEmpty(QDir::AllEntries | QDir::Hidden
                                                                          | QDir::NoDotAndDotDot));
        }
        for (const QString &file : row.files) {
            if (!payloadEntries.contains(file)) {
                EXPECT_EQ(readFile(row.folder + QLatin1Char('/') + file), QByteArray("old")) << file.toStdString();
            }
        }
    }
}

// The list and the working folder are part of the install: when either
// cannot be made, the install fails as a failed unpacking does, and what the
// payload put into the folder goes again.
TEST_F(InstallJobTest, AListThatCannotBeWrittenFailsTheInstall)
{
    const struct
    {
        const char *name;
        QString blocker; // a file under it makes it stand as a folder
        bool asFolder;
    } rows[] = {
        {"a folder where the list goes", InstallList::kFileName, true},
        {"a file where the working folder goes", QStringLiteral("Cache"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir(host.folder).removeRecursively());
        const QString blocker = host.folder + QLatin1Char('/') + row.blocker;
        writeFile(row.asFolder ? blocker + QStringLiteral("/inside") : blocker, "the user's");
        const QMap<QString, QString> before = treeOf(host.folder);
        RecordingHost failing;
        failing.folder = host.folder;
        InstallJob job(failing, environment);
        EXPECT_FALSE(job.run());
        const QStringList expected{"folder", "text 安装失败", "finished, failed", "tip " + kUnpackTip};
        EXPECT_EQ(failing.events, expected);
        EXPECT_EQ(treeOf(host.folder), before);
        EXPECT_FALSE(platform::RegistryStore().keyExists(kUninstallKey));
    }
}

// A link standing where the job writes a file of its own (the list, the
// menu and desktop entries) is replaced as a link: what it points to keeps
// its content and its modes, and the place holds the job's own file.
TEST_F(InstallJobTest, NothingIsWrittenThroughALinkWhereTheJobWritesItsFiles)
{
    const QString home = QDir::homePath();
    const QString important = home + QStringLiteral("/important.txt");
    const struct
    {
        const char *name;
        QString folder;
        std::function<void(const QString &folder)> prepare; // lays out the folder before the link is made
        std::function<QString(const QString &folder)> place; // where the link stands
    } rows[] = {
        {"the list of an earlier installation", host.folder,
         [](const QString &folder) { layOut(folder, payloadNames()); },
         [](const QString &folder) { return folder + QLatin1Char('/') + InstallList::kFileName; }},
        {"the list in a folder of the user's", home + QStringLiteral("/Mine/ZEFA"),
         [](const QString &folder) { layOut(folder, {QStringLiteral("photos/a.jpg")}); },
         [](const QString &folder) { return folder + QLatin1Char('/') + InstallList::kFileName; }},
        {"the menu entry", host.folder, [](const QString &) {},
         [](const QString &) { return productshortcuts::menuEntry(); }},
        {"the uninstaller's menu entry", host.folder, [](const QString &) {},
         [](const QString &) { return productshortcuts::uninstallMenuEntry(); }},
        {"the desktop entry", host.folder, [](const QString &) {},
         [](const QString &) { return productshortcuts::desktopEntry(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(row.folder).removeRecursively();
        writeFile(important, "the user's own");
        ASSERT_TRUE(QFile::setPermissions(important, QFile::ReadOwner | QFile::WriteOwner));
        const QFile::Permissions modes = QFile::permissions(important);
        row.prepare(row.folder);
        const QString place = row.place(row.folder);
        QFile::remove(place);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()));
        ASSERT_TRUE(QFile::link(important, place));
        RecordingHost again;
        again.folder = row.folder;
        InstallJob job(again, environment);
        ASSERT_TRUE(job.run());
        EXPECT_TRUE(again.tips.isEmpty()) << again.tips.join('\n').toStdString();
        EXPECT_EQ(readFile(important), QByteArray("the user's own"));
        EXPECT_EQ(QFile::permissions(important), modes);
        EXPECT_FALSE(QFileInfo(place).isSymLink());
        EXPECT_TRUE(QFileInfo(place).isFile());
        EXPECT_TRUE(InstallList::read(row.folder).has_value());
        EXPECT_TRUE(readFile(productshortcuts::menuEntry()).startsWith("[Desktop Entry]\n"));
    }
}

// A Cache folder the user had in the folder before the install stays the
// user's: not listed, so the uninstaller leaves it with what it holds.
TEST_F(InstallJobTest, AUsersOwnCacheFolderStaysTheUsers)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Mine/ZEFA");
    writeFile(folder + QStringLiteral("/Cache/mywork.txt"), "my work");
    host.folder = folder;
    ASSERT_TRUE(run());
    ASSERT_TRUE(InstallList::read(folder).has_value());
    EXPECT_FALSE(InstallList::read(folder)->contains(QStringLiteral("Cache/")));

    bool kept = false;
    QStringList failures;
    EXPECT_TRUE(Uninstaller(folder).run(&failures, &kept)) << failures.join('\n').toStdString();
    EXPECT_TRUE(kept);
    EXPECT_EQ(readFile(folder + QStringLiteral("/Cache/mywork.txt")), QByteArray("my work"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Cache")})
        << "the product's files went";
}

TEST_F(InstallJobTest, EntriesThatWouldLandOutsideTheFolderAreRefused)
{
    const QString outside = QDir::homePath() + QStringLiteral("/.local/opt/escaped.txt");
    ArchiveWriter::Entry link = entry(QStringLiteral("link"), QByteArray(), S_IFLNK | 0777);
    link.linkTarget = QFile::encodeName(QDir::homePath());
    const QList<QList<ArchiveWriter::Entry>> hostile{
        {entry(QStringLiteral("ZEFA"), "x"), entry(QStringLiteral("../escaped.txt"), "out")},
        {entry(QStringLiteral("ZEFA"), "x"), entry(QStringLiteral("docs/../../escaped.txt"), "out")},
        {entry(QStringLiteral("ZEFA"), "x"), entry(outside, "out")},
        {link, entry(QStringLiteral("link/escaped.txt"), "out")},
    };
    for (const auto &entries : hostile) {
        SCOPED_TRACE(entries.last().name.toStdString());
        RecordingHost failing;
        failing.folder = host.folder;
        setPayload(payload(entries));
        InstallJob job(failing, environment);
        EXPECT_FALSE(job.run());
        EXPECT_EQ(failing.tips, QStringList{kUnpackTip});
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/escaped.txt")));
        EXPECT_FALSE(platform::RegistryStore().keyExists(kUninstallKey));
    }
}

TEST_F(InstallJobTest, AServiceThatIsDownDoesNotStopTheInstall)
{
    const struct
    {
        const char *name;
        std::function<void()> breakService;
    } rows[] = {
        {"500 answer", [] { VendorService::script(R"({"path": "/api/rav/init", "status": 500, "body": "down"})"); }},
        {"nobody listening", [] { qputenv("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:1"); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        platform::RegistryStore().removeKey(kUninstallKey);
        RecordingHost h2;
        h2.folder = host.folder;
        row.breakService();
        InstallJob job(h2, environment);
        EXPECT_TRUE(job.run());
        EXPECT_EQ(stored(QStringLiteral("InstallLocation")), host.folder);
        EXPECT_TRUE(h2.tips.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(productshortcuts::menuEntry()));
    }
    qunsetenv("ZEFA_SERVICE_ORIGIN");
}

TEST_F(InstallJobTest, TheFirstRecordedChannelStays)
{
    const struct
    {
        const char *installer;
        const char *channel; // nullptr: none recorded
    } rows[] = {
        {"/d/setup", nullptr},       // no channel in the name: none is written
        {"/d/Setup_first", "first"}, // the first one with a channel is recorded
        {"/d/Setup_second", "first"},
        {"/d/Setup_.exe", "first"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.installer);
        environment.installerFile = QString::fromLatin1(row.installer);
        ASSERT_TRUE(run());
        const auto channel = platform::RegistryStore().value(kUninstallKey, QStringLiteral("channel"));
        ASSERT_EQ(channel.has_value(), row.channel != nullptr);
        if (channel) {
            EXPECT_EQ(channel->text(), QString::fromLatin1(row.channel));
        }
    }
}

TEST_F(InstallJobTest, AShortcutThatCannotBeWrittenGetsItsTipAndTheJobGoesOn)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const struct
    {
        const char *name;
        std::function<void()> breakIt;
        QStringList tips;
    } rows[] = {
        {"no menu folder", [&] { writeFile(applications, "a file, not a folder"); }, {kMenuTip, kMenuTip}},
        {"no desktop", [] { QDir(productshortcuts::desktopFolder()).removeRecursively(); }, {kDesktopTip}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.breakIt();
        RecordingHost h2;
        h2.folder = host.folder;
        InstallJob job(h2, environment);
        EXPECT_TRUE(job.run());
        EXPECT_EQ(h2.tips, row.tips);
        EXPECT_TRUE(h2.events.contains(QStringLiteral("finished, installed")));
        QFile::remove(applications);
    }
    EXPECT_FALSE(QFileInfo::exists(productshortcuts::desktopFolder())) << "the job makes no desktop";
}

// A stop (the wizard closing) while the job waits for the wizard, or just as
// its unpacking has finished, ends the job before its next step, quietly: no
// tip, no finish, nothing started.
TEST_F(InstallJobTest, AStopEndsTheJobBeforeItsNextStep)
{
    const struct
    {
        const char *stopAt;
        QStringList events;
        bool unpacked; // the files were written
        bool recorded; // the store values and the menu entries were written
    } rows[] = {
        {"folder", {"folder"}, false, false},
        {"unpacked", {"folder", "unpacked"}, true, false},
        {"ask desktop", {"folder", "unpacked", "ask desktop"}, true, true},
        {"text 安装完成", {"folder", "unpacked", "ask desktop", "text 安装完成"}, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stopAt);
        platform::RegistryStore().removeKey(kUninstallKey);
        QDir(host.folder).removeRecursively();
        QFile::remove(productshortcuts::menuEntry());
        RecordingHost stopping;
        stopping.folder = host.folder;
        InstallJobEnvironment noting = environment;
        noting.extractPayload = [&](const QString &folder, bool repair, const std::atomic<bool> &stop,
                                    QStringList *made, QString *error) {
            const bool unpacked = environment.extractPayload(folder, repair, stop, made, error);
            if (unpacked)
                stopping.record(QStringLiteral("unpacked"));
            return unpacked;
        };
        InstallJob job(stopping, noting);
        stopping.stopAt = QString::fromUtf8(row.stopAt);
        stopping.stop = [&] { job.requestStop(); };
        EXPECT_FALSE(job.run());
        EXPECT_EQ(stopping.events, row.events);
        EXPECT_EQ(QFileInfo::exists(host.folder + QStringLiteral("/ZEFA")), row.unpacked);
        EXPECT_EQ(platform::RegistryStore().keyExists(kUninstallKey), row.recorded);
        EXPECT_EQ(QFileInfo::exists(productshortcuts::menuEntry()), row.recorded);
    }
}

// Installing again after an update that was killed during its move-in: the
// move-in is undone and its folder goes first, so the install stands as a
// fresh one does, and the updater's next start finds nothing to undo (it
// would otherwise fail on the files the install rewrote).
TEST_F(InstallJobTest, InstallingAfterAnUpdateCutShortLeavesNoJournalBehind)
{
    ASSERT_TRUE(run());
    const QMap<QString, QString> fresh = treeOf(host.folder);
    const QString staging = cutUpdate(host.folder,
                                      {{QStringLiteral("ZEFA"), "the new program"},
                                       {QStringLiteral("lib/libnew.so"), "a new library"},
                                       {QStringLiteral("zat.dll"), "the new looks"}},
                                      QStringLiteral("2.3.2"), QStringLiteral("2.4.0"), 2);
    ASSERT_FALSE(staging.isEmpty());
    ASSERT_NE(treeOf(host.folder), fresh) << "cut after something was moved in";

    ASSERT_TRUE(run());
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_EQ(treeOf(host.folder), fresh);
    const SettledUpdates next = settleEndedUpdates(host.folder, false, "update");
    EXPECT_EQ(next.kept, QStringList());
    EXPECT_EQ(next.failures, QStringList());
    EXPECT_EQ(treeOf(host.folder), fresh);
    EXPECT_EQ(QDir(QFileInfo(host.folder).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ZEFA")});
}

// The uninstaller takes away exactly what the installer made.
TEST_F(InstallJobTest, UninstallingLeavesEverythingElseAsItWas)
{
    // Things of the user's and of other programs, before the install.
    writeFile(QDir::homePath() + QStringLiteral("/Pictures/a.jpg"), "jpg");
    writeFile(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + QStringLiteral("/other.desktop"), "x");
    const QString otherKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other");
    ASSERT_TRUE(platform::RegistryStore().setValue(otherKey, QStringLiteral("v"),
                                                   platform::RegistryValue::fromString(QStringLiteral("1"))));
    // Every file and folder of the test's world (home, XDG folders, the
    // temporary folder) but the store, which is compared by its keys.
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    auto snapshot = [&] {
        QStringList files;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(root + QStringLiteral("/registry")) && !path.startsWith(root + QStringLiteral("/service")))
                files << path;
        }
        files.sort();
        return files;
    };
    const QStringList before = snapshot();

    ASSERT_TRUE(run());
    ASSERT_NE(snapshot(), before);
    QStringList failures;
    EXPECT_TRUE(Uninstaller(host.folder).run(&failures)) << failures.join('\n').toStdString();

    QStringList after = snapshot();
    // The folders above the install folder stay, empty: other programs
    // share ~/.local/opt.
    after.removeAll(QDir::homePath() + QStringLiteral("/.local"));
    after.removeAll(QDir::homePath() + QStringLiteral("/.local/opt"));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(platform::RegistryStore().keyExists(kUninstallKey));
    EXPECT_EQ(platform::RegistryStore().value(otherKey, QStringLiteral("v"))->text(), QStringLiteral("1"));
}

// The wizard driving the real job on a real payload, from the first click
// to the finish button.
TEST(InstallerWizard, ClickingThroughInstallsAndTheFinishButtonCloses)
{
    InitInstallerResources();
    WizardHarness h;
    const QByteArray bytes = payload(productTree());
    InstallerEnvironment environment = h.environment();
    environment.job.extractPayload = InstallerEnvironment::payloadExtractor(bytes.constData(), bytes.size());
    CInstallationFrameWnd w(environment);
    WizardHarness::create(w);
    WizardHarness::click(WizardHarness::control(w, "quicksetupbtn"));
    WizardHarness::click(WizardHarness::control(w, "checkbox_shortcut")); // no desktop entry
    WizardHarness::click(WizardHarness::control(w, "setupbtn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isInstallFinished(); }, 20000));
    EXPECT_EQ(WizardHarness::text(w, "over"), QStringLiteral("安装完成"));
    EXPECT_EQ(static_cast<CButtonUI *>(WizardHarness::control(w, "over"))->GetBkColor(), 0xFF33CC00u);
    EXPECT_EQ(h.started, QStringList{WizardHarness::defaultFolder() + QStringLiteral("/ZEFA")});
    EXPECT_EQ(WizardHarness::storedValue(QStringLiteral("InstallLocation")), WizardHarness::defaultFolder());
    EXPECT_FALSE(QFileInfo::exists(productshortcuts::desktopEntry()));
    EXPECT_TRUE(QFileInfo(WizardHarness::defaultFolder() + QStringLiteral("/ZEFA")).isExecutable());
    WizardHarness::click(WizardHarness::control(w, "over"));
    EXPECT_TRUE(w.IsClosed());
}

} // namespace
