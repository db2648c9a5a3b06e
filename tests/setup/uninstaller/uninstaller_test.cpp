// The uninstaller's removals against real files, desktop entries and the
// store in the test's own home folder.
#include "setup/uninstaller/uninstaller.h"

#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"

#include "platform/autostartentry.h"
#include "platform/desktopentry.h"
#include "platform/registrystore.h"

#include "../installer/fakeprocesses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString kUninstallKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;
const QString kOtherKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other");

void writeFile(const QString &path, const QByteArray &content = "x")
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString storedText(const QString &key, const QString &name)
{
    const auto value = platform::RegistryStore().value(key, name);
    return value ? value->text().value_or(QString()) : QString();
}

const QString kRunKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kAutoRunKeyPath;

QString autostartEntry()
{
    return platform::autostartEntryPath(kProductName);
}

class UninstallerTest : public ::testing::Test
{
protected:
    const QString home = QDir::homePath();
    const QString folder = home + QStringLiteral("/.local/opt/ZEFA");
    platform::RegistryStore store;

    // An installation as the installer and the main program leave it, and
    // the user's own things around it.
    void SetUp() override
    {
        writeFile(folder + QStringLiteral("/ZEFA"));
        writeFile(folder + QStringLiteral("/Uninstall"));
        writeFile(folder + QStringLiteral("/Cache/picture.jpg"));
        ASSERT_TRUE(QDir().mkpath(productshortcuts::desktopFolder()));
        for (const QString &entry : productshortcuts::allEntries())
            ASSERT_TRUE(platform::writeDesktopEntry(entry, productshortcuts::entryKeys(
                QStringLiteral("Morvik"), folder + QStringLiteral("/ZEFA"), folder + QStringLiteral("/ZEFA.png"))));
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"),
                                   platform::RegistryValue::fromString(folder)));
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("downLoadPath"),
                                   platform::RegistryValue::fromString(home + QStringLiteral("/Pictures/"))));
        setAutoStart(folder);

        writeFile(home + QStringLiteral("/.local/opt/Other/tool"));
        writeFile(home + QStringLiteral("/Pictures/saved.jpg"));
        writeFile(productshortcuts::desktopFolder() + QStringLiteral("/notes.txt"));
        writeFile(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                  + QStringLiteral("/other.desktop"));
        writeFile(QFileInfo(autostartEntry()).path() + QStringLiteral("/other.desktop"));
        ASSERT_TRUE(store.setValue(kOtherKey, QStringLiteral("x"), platform::RegistryValue::fromString("1")));
        ASSERT_TRUE(store.setValue(kRunKey, QStringLiteral("Other"), platform::RegistryValue::fromString("o")));
    }

    void setAutoStart(const QString &programFolder)
    {
        ASSERT_TRUE(store.setValue(kRunKey, kProductName,
                                   platform::RegistryValue::fromString(programFolder + QStringLiteral("//ZEFA"))));
        ASSERT_TRUE(platform::writeAutostartEntry(kProductName, programFolder + QStringLiteral("/ZEFA")));
    }

    void expectUsersThingsKept()
    {
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.local/opt/Other/tool")));
        EXPECT_TRUE(QDir(home + QStringLiteral("/.local/opt")).exists());
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Pictures/saved.jpg")));
        EXPECT_TRUE(QFile::exists(productshortcuts::desktopFolder() + QStringLiteral("/notes.txt")));
        EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                                  + QStringLiteral("/other.desktop")));
        EXPECT_TRUE(QFile::exists(QFileInfo(autostartEntry()).path() + QStringLiteral("/other.desktop")));
        EXPECT_EQ(storedText(kOtherKey, QStringLiteral("x")), QStringLiteral("1"));
        EXPECT_EQ(storedText(kRunKey, QStringLiteral("Other")), QStringLiteral("o"));
    }
};

TEST_F(UninstallerTest, TheRecordedInstallationGoesWhole)
{
    Uninstaller uninstaller(folder + QStringLiteral("/")); // however the folder is spelt
    ASSERT_TRUE(uninstaller.isRecordedInstallation());
    QStringList failures;
    EXPECT_TRUE(uninstaller.run(&failures)) << failures.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString &entry : productshortcuts::allEntries())
        EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(productshortcuts::menuFolder())) << "the emptied menu folder goes too";
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    EXPECT_FALSE(store.value(kRunKey, kProductName).has_value());
    EXPECT_FALSE(store.keyExists(kUninstallKey)) << "every option of the product goes with its key";
    expectUsersThingsKept();
}

TEST_F(UninstallerTest, AnotherRecordedInstallationKeepsItsEntriesAndOptions)
{
    const QString other = home + QStringLiteral("/Apps/ZEFA");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"), platform::RegistryValue::fromString(other)));
    Uninstaller uninstaller(folder);
    EXPECT_FALSE(uninstaller.isRecordedInstallation());
    EXPECT_TRUE(uninstaller.run());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(other).exists());
    for (const QString &entry : productshortcuts::allEntries())
        EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    EXPECT_EQ(storedText(kUninstallKey, QStringLiteral("InstallLocation")), other);
    expectUsersThingsKept();
}

TEST_F(UninstallerTest, AnAutoStartOfAnotherFolderStays)
{
    setAutoStart(home + QStringLiteral("/Apps/ZEFA"));
    EXPECT_TRUE(Uninstaller(folder).run());
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    EXPECT_EQ(storedText(kRunKey, kProductName), home + QStringLiteral("/Apps/ZEFA//ZEFA"));
    EXPECT_FALSE(store.keyExists(kUninstallKey));
}

TEST_F(UninstallerTest, FoldersThatHoldTheUsersFilesAreNeverRemoved)
{
    // An uninstaller copied into another folder, and a ZEFA folder without one.
    writeFile(home + QStringLiteral("/bin/Uninstall"));
    writeFile(home + QStringLiteral("/Documents/ZEFA/letter.txt"));
    const QString unsafeFolders[] = {home, QFileInfo(home).path(), QStringLiteral("/"), home + QStringLiteral("/missing"),
                                     home + QStringLiteral("/bin"), home + QStringLiteral("/Documents/ZEFA")};
    for (const QString &unsafe : unsafeFolders) {
        SCOPED_TRACE(unsafe.toStdString());
        Uninstaller uninstaller(unsafe);
        EXPECT_FALSE(uninstaller.isRemovableFolder());
        QStringList failures;
        EXPECT_FALSE(uninstaller.run(&failures));
        EXPECT_EQ(failures.size(), 1);
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/ZEFA")));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/bin/Uninstall")));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Documents/ZEFA/letter.txt")));
    EXPECT_TRUE(store.keyExists(kUninstallKey));
    for (const QString &entry : productshortcuts::allEntries())
        EXPECT_TRUE(QFileInfo::exists(entry));
    expectUsersThingsKept();
}

TEST_F(UninstallerTest, TheUpdatersFoldersBesideTheInstallationGoWithIt)
{
    const QString opt = home + QStringLiteral("/.local/opt");
    writeFile(opt + QStringLiteral("/.ZEFA-update-a1B2c3/package"), QByteArray(100000, 'p'));
    writeFile(opt + QStringLiteral("/.ZEFA-update-Kept01-kept/backup/ZEFA"));
    writeFile(opt + QStringLiteral("/.ZEFA-update-notmine/x"));
    QStringList failures;
    EXPECT_TRUE(Uninstaller(folder).run(&failures)) << failures.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(opt + QStringLiteral("/.ZEFA-update-a1B2c3")));
    EXPECT_FALSE(QFileInfo::exists(opt + QStringLiteral("/.ZEFA-update-Kept01-kept")));
    EXPECT_TRUE(QFileInfo::exists(opt + QStringLiteral("/.ZEFA-update-notmine/x"))) << "only the updater's names";
    expectUsersThingsKept();
}

// The programs are asked to end first, so that the main program removes its
// unpacked looks; one that will not is ended outright. The updater goes
// first: it could start the main program again.
TEST_F(UninstallerTest, TheInstallationsRunningProgramsAreEnded)
{
    const struct
    {
        const char *name;
        QStringList running;
        QStringList stubborn;
        QStringList closed;
        QStringList killed;
        QStringList left;
    } rows[] = {
        {"both end when asked", {"ZEFA", "update", "ZEFA", "other"}, {}, {"update", "ZEFA", "ZEFA"}, {}, {"other"}},
        {"a main program that will not", {"ZEFA", "update"}, {"ZEFA"}, {"update"}, {"ZEFA"}, {}},
        {"nothing runs", {"other"}, {}, {}, {}, {"other"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ProcessTable table;
        table.running = row.running;
        table.stubborn = row.stubborn;
        FakeProcesses processes(table);
        Uninstaller(folder).endRunningPrograms(processes);
        EXPECT_EQ(table.closed, row.closed);
        EXPECT_EQ(table.killed, row.killed);
        EXPECT_EQ(table.running, row.left);
    }
}

} // namespace
