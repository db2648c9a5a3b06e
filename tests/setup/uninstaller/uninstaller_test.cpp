// The uninstaller's removals against real files, desktop entries and the
// store in the test's own home folder.
#include "setup/uninstaller/uninstaller.h"

#include "setup/common/installlist.h"
#include "setup/common/productshortcuts.h"
#include "setup/common/setupconstants.h"
#include "setup/common/stagingfolder.h"

#include "platform/autostartentry.h"
#include "platform/desktopentry.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/removetree.h"

#include "../installer/fakeprocesses.h"
#include "cutupdate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The product's uninstall key in the store, under the machine prefix. SetUp records
// InstallLocation and downLoadPath there, and most tests check whether the key still exists after
// a run.
const QString kUninstallKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;
// A key of another program. expectUsersThingsKept checks that its value "1" is still there after
// every run.
const QString kOtherKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other");

// Makes every missing parent folder first, so a path several levels below an absent folder works.
// An ASSERT failing here ends only this helper, not the calling test. The default content "x" is
// what CacheGoesThroughTheFolderItWasCheckedIn compares against.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives "<missing>" when the file cannot be opened, so a missing file never compares equal to
// expected content, not even to an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Empty both when the value is absent and when it holds no text. The tests compare against
// non-empty texts, so either case fails the check.
QString storedText(const QString &key, const QString &name)
{
    const auto value = platform::RegistryStore().value(key, name);
    return value ? value->text().value_or(QString()) : QString();
}

// The autostart values: setAutoStart writes the product's one, and SetUp adds another program's
// "Other" beside it.
const QString kRunKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kAutoRunKeyPath;

// The product's data of this user: the web profile with its cookies, and the
// web engine's cache.
QString dataFolder()
{
    // The data folder's name sits directly under the generic data location. The web profile
    // planted by SetUp lies below it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ZEFA");
}

QString cacheFolder()
{
    // The same name under the generic cache location, where SetUp plants the web engine's cache
    // file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ZEFA");
}

QString autostartEntry()
{
    // The product's autostart entry. Its folder also holds "other.desktop", which must stay.
    return platform::autostartEntryPath(kProductName);
}

// Each test starts from the installation SetUp builds in the real home folder. Most end with
// expectUsersThingsKept, which checks every belonging of others that SetUp planted.
class UninstallerTest : public ::testing::Test
{
protected:
    // Read once, when the fixture is made. Tests that change HOME restore it from this value right
    // after the run.
    const QString home = QDir::homePath();
    // The install folder's parent also holds another program's "Other/tool". That parent must
    // outlive the install folder.
    const QString folder = home + QStringLiteral("/.local/opt/ZEFA");
    platform::RegistryStore store;

    // An installation as the installer and the main program leave it, and
    // the user's own things around it.
    void SetUp() override
    {
        // The program, the uninstaller and the working folder "Cache", which holds a file written
        // by the main program.
        writeFile(folder + QStringLiteral("/ZEFA"));
        writeFile(folder + QStringLiteral("/Uninstall"));
        writeFile(folder + QStringLiteral("/Cache/picture.jpg"));
        // The web profile with its cookies, and the web engine's cache, which the product's data
        // removal must take.
        writeFile(dataFolder() + QStringLiteral("/QtWebEngine/Default/Cookies"));
        writeFile(cacheFolder() + QStringLiteral("/QtWebEngine/Default/Cache/data_0"));
        // A link inside the product's data to the user's pictures goes as a link.
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/Pictures"), dataFolder() + QStringLiteral("/pictures")));
        ASSERT_TRUE(QDir().mkpath(productshortcuts::desktopFolder()));
        // Every entry points at the install folder's program and icon. The icon file itself is
        // never written.
        for (const QString &entry : productshortcuts::allEntries())
            ASSERT_TRUE(platform::writeDesktopEntry(entry, productshortcuts::entryKeys(
                QStringLiteral("Morvik"), folder + QStringLiteral("/ZEFA"), folder + QStringLiteral("/ZEFA.png"))));
        // InstallLocation names exactly this folder, so an uninstaller of this folder is the
        // recorded one. downLoadPath points into the user's pictures, which must not go with the
        // options.
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"),
                                   platform::RegistryValue::fromString(folder)));
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("downLoadPath"),
                                   platform::RegistryValue::fromString(home + QStringLiteral("/Pictures/"))));
        // Autostart in both places, the stored run value and the autostart entry, both naming this
        // folder.
        setAutoStart(folder);

        // From here on, everything belongs to others or to the user. expectUsersThingsKept checks
        // each item in turn.
        writeFile(home + QStringLiteral("/.local/opt/Other/tool"));
        writeFile(home + QStringLiteral("/Pictures/saved.jpg"));
        writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/Other/data"));
        writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                  + QStringLiteral("/Other/cache"));
        writeFile(productshortcuts::desktopFolder() + QStringLiteral("/notes.txt"));
        writeFile(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                  + QStringLiteral("/other.desktop"));
        writeFile(QFileInfo(autostartEntry()).path() + QStringLiteral("/other.desktop"));
        ASSERT_TRUE(store.setValue(kOtherKey, QStringLiteral("x"), platform::RegistryValue::fromString("1")));
        ASSERT_TRUE(store.setValue(kRunKey, QStringLiteral("Other"), platform::RegistryValue::fromString("o")));
    }

    // The stored command has a doubled slash before the program name, while the entry does not.
    // AnAutoStartOfAnotherFolderStays expects the stored text back with that doubled slash
    // unchanged.
    void setAutoStart(const QString &programFolder)
    {
        ASSERT_TRUE(store.setValue(kRunKey, kProductName,
                                   platform::RegistryValue::fromString(programFolder + QStringLiteral("//ZEFA"))));
        ASSERT_TRUE(platform::writeAutostartEntry(kProductName, programFolder + QStringLiteral("/ZEFA")));
    }

    // Mirrors the second half of SetUp. It also requires the ".local/opt" folder itself to stay,
    // even when the install folder inside it has gone.
    void expectUsersThingsKept()
    {
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.local/opt/Other/tool")));
        EXPECT_TRUE(QDir(home + QStringLiteral("/.local/opt")).exists());
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Pictures/saved.jpg")));
        EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  + QStringLiteral("/Other/data")));
        EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                  + QStringLiteral("/Other/cache")));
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
    // Recorded even with the trailing slash, because the comparison with InstallLocation goes by
    // folder, not by spelling.
    ASSERT_TRUE(uninstaller.isRecordedInstallation());
    QStringList failures;
    // The failure texts are printed only when the run reports failure.
    EXPECT_TRUE(uninstaller.run(&failures)) << failures.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString &entry : productshortcuts::allEntries())
        EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(productshortcuts::menuFolder())) << "the emptied menu folder goes too";
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    // The product's run value goes, while another program's "Other" stays; expectUsersThingsKept
    // checks that at the end.
    EXPECT_FALSE(store.value(kRunKey, kProductName).has_value());
    EXPECT_FALSE(store.keyExists(kUninstallKey)) << "every option of the product goes with its key";
    EXPECT_FALSE(QFileInfo::exists(dataFolder())) << "the web profile with its login cookies";
    EXPECT_FALSE(QFileInfo::exists(cacheFolder()));
    expectUsersThingsKept();
}

// Data folders that are links go as links; what they point to stays, even
// when it is the home folder or holds it.
TEST_F(UninstallerTest, TheProductsDataFoldersGoAsLinks)
{
    // HOME is changed for each run and set back from this copy.
    const QString realHome = home;
    // The second row runs with HOME at "<home>/user". The data link then points at a folder
    // holding that home, and the cache link points at that home itself.
    const struct
    {
        const char *name;
        QString homeDuringRun;
        QString dataTarget;
        QString cacheTarget;
    } rows[] = {
        {"folders in the home folder", realHome, realHome + QStringLiteral("/Documents/data"),
         realHome + QStringLiteral("/Documents/cache")},
        {"one holding the home folder and the home folder", realHome + QStringLiteral("/user"), realHome,
         realHome + QStringLiteral("/user")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Written again for each row, since the run of the row before took the install folder
        // away.
        writeFile(folder + QStringLiteral("/Uninstall"));
        const QString links[][2] = {{dataFolder(), row.dataTarget}, {cacheFolder(), row.cacheTarget}};
        for (const auto &l : links) {
            // Clears what stands at the data path, SetUp's real folder or the previous row's link,
            // before the link is made there.
            ASSERT_TRUE(platform::removeTree(l[0]));
            // A file inside the target, so that the target exists and losing it would show.
            writeFile(l[1] + QStringLiteral("/kept.txt"));
            ASSERT_TRUE(QFile::link(l[1], l[0]));
        }
        // The link paths were worked out before this change, with the real home. Only the run sees
        // the changed HOME.
        qputenv("HOME", QFile::encodeName(row.homeDuringRun));
        QStringList failures;
        const bool removed = Uninstaller(folder).run(&failures);
        qputenv("HOME", QFile::encodeName(realHome));
        EXPECT_TRUE(removed) << failures.join('\n').toStdString();
        for (const auto &l : links) {
            SCOPED_TRACE(l[0].toStdString());
            // The link itself is gone, while the file it led to stays.
            EXPECT_FALSE(QFileInfo(l[0]).isSymLink());
            EXPECT_TRUE(QFile::exists(l[1] + QStringLiteral("/kept.txt")));
        }
        expectUsersThingsKept();
    }
}

// In the install folder only what the product put there goes: what the
// list names, or for an installation made before lists were kept, the
// payload's names and the working folder. Whatever else is there stays, and
// with it the install folder, which is no failure: the entries and the
// options go all the same.
TEST_F(UninstallerTest, OnlyTheProductsFilesLeaveTheInstallFolder)
{
    // Every row names its paths below this parent, so the "ZEFA/" prefix is the install folder and
    // "Other/" is the other program's folder beside it.
    const QString opt = QFileInfo(folder).path();
    // The payload's names: the only things an installation without a list may lose. Folders end in
    // "/".
    const QStringList payload = {QStringLiteral("ZEFA/ZEFA"), QStringLiteral("ZEFA/update"),
                                 QStringLiteral("ZEFA/Uninstall"), QStringLiteral("ZEFA/zat.dll"),
                                 QStringLiteral("ZEFA/ZEFA.png"), QStringLiteral("ZEFA/Cache/")};
    // Not payload names. Without a list these stay whole, as the row "no list, other files too"
    // expects.
    const QStringList libraries = {QStringLiteral("ZEFA/lib/"), QStringLiteral("ZEFA/lib/a.so"),
                                   QStringLiteral("ZEFA/lib/plugins/"), QStringLiteral("ZEFA/lib/plugins/p.so")};
    // Removes whatever stands at the entry, then lets make build something new in its place.
    const auto replace = [&](const QString &entry, const std::function<void(const QString &)> &make) {
        ASSERT_TRUE(platform::removeTree(opt + QLatin1Char('/') + entry));
        make(opt + QLatin1Char('/') + entry);
    };
    // Returns a maker that puts a link to another entry below opt at the given path.
    const auto linkTo = [&](const QString &target) {
        return [=](const QString &path) { ASSERT_TRUE(QFile::link(opt + QLatin1Char('/') + target, path)); };
    };
    const struct
    {
        const char *name;
        QStringList product; // below opt; folders end in "/"
        // Whether the list is written from the tree as the product left it.
        bool listed;
        QByteArray listText; // instead of the installer's list
        // What the user and the main program did afterwards.
        std::function<void()> afterwards;
        QStringList left; // below opt, besides the other program's "Other/tool"
    } rows[] = {
        {"listed, nothing else", payload + libraries, true, {},
         [&] { writeFile(folder + QStringLiteral("/Cache/picture.jpg")); }, {}},
        {"listed, the user's files in the folder and in a listed folder", payload + libraries, true, {},
         [&] {
             writeFile(folder + QStringLiteral("/Cache/picture.jpg"));
             writeFile(folder + QStringLiteral("/notes.txt"));
             writeFile(folder + QStringLiteral("/lib/plugins/mine.so"));
         },
         {"ZEFA/", "ZEFA/lib/", "ZEFA/lib/plugins/", "ZEFA/lib/plugins/mine.so", "ZEFA/notes.txt"}},
        {"no list, only the payload's names", payload, false, {},
         [&] { writeFile(folder + QStringLiteral("/Cache/picture.jpg")); }, {}},
        {"no list, other files too", payload + libraries, false, {},
         [&] { writeFile(folder + QStringLiteral("/notes.txt")); },
         {"ZEFA/", "ZEFA/lib/", "ZEFA/lib/a.so", "ZEFA/lib/plugins/", "ZEFA/lib/plugins/p.so", "ZEFA/notes.txt"}},
        // A listed file that is now a link goes as a link.
        {"listed entries now of another kind", payload + libraries, true, {},
         [&] {
             replace(QStringLiteral("ZEFA/lib/a.so"),
                     [](const QString &path) { writeFile(path + QStringLiteral("/mine.txt")); });
             replace(QStringLiteral("ZEFA/lib/plugins"), [](const QString &path) { writeFile(path); });
             replace(QStringLiteral("ZEFA/zat.dll"), linkTo(QStringLiteral("Other")));
         },
         {"ZEFA/", "ZEFA/lib/", "ZEFA/lib/a.so/", "ZEFA/lib/a.so/mine.txt", "ZEFA/lib/plugins"}},
        {"listed folders now links to the user's", payload + libraries, true, {},
         [&] {
             writeFile(opt + QStringLiteral("/Other/a.so"));
             writeFile(opt + QStringLiteral("/Other/plugins/p.so"));
             replace(QStringLiteral("ZEFA/lib"), linkTo(QStringLiteral("Other")));
             replace(QStringLiteral("ZEFA/Cache"), linkTo(QStringLiteral("Other")));
         },
         {"Other/a.so", "Other/plugins/", "Other/plugins/p.so", "ZEFA/", "ZEFA/Cache", "ZEFA/lib"}},
        {"a list naming what lies outside", {QStringLiteral("ZEFA/ZEFA"), QStringLiteral("ZEFA/Uninstall")}, true,
         "# ZEFA installed files 1\nZEFA\nUninstall\n../x\nCache/../../x\n/" + QFile::encodeName(opt) + "/y\n",
         [&] {
             writeFile(opt + QStringLiteral("/x"));
             writeFile(opt + QStringLiteral("/y"));
         },
         {"x", "y"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from nothing at the install folder.
        ASSERT_TRUE(platform::removeTree(folder));
        for (const QString &entry : row.product) {
            // Entries ending in "/" are made as folders, all others as files with the default
            // content.
            if (isFolderEntry(entry)) {
                ASSERT_TRUE(QDir().mkpath(opt + QLatin1Char('/') + entry));
            } else {
                writeFile(opt + QLatin1Char('/') + entry);
            }
        }
        // A given list text takes the place of the installer's list, whatever listed says.
        if (!row.listText.isEmpty()) {
            writeFile(folder + QLatin1Char('/') + InstallList::kFileName, row.listText);
        } else if (row.listed) {
            // Listed before afterwards runs, so the files added later are not named in the list.
            ASSERT_TRUE(InstallList::ofTree(folder).write(folder));
        }
        row.afterwards();
        // Recorded again, since the previous row's run removed the key.
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"),
                                   platform::RegistryValue::fromString(folder)));
        // The entries come back as plain files, since the previous run removed them.
        for (const QString &entry : productshortcuts::allEntries())
            writeFile(entry);

        QStringList failures;
        bool folderKept = false;
        EXPECT_TRUE(Uninstaller(folder).run(&failures, &folderKept)) << failures.join('\n').toStdString();
        QStringList left = row.left;
        left << QStringLiteral("Other/") << QStringLiteral("Other/tool");
        // The whole tree below opt, read as a list, must equal the row's leftovers plus the other
        // program's folder and file.
        EXPECT_EQ(InstallList::ofTree(opt).entries(), InstallList(left).entries());
        // The folder is kept exactly when something under "ZEFA/" is left. For example, the row
        // with the user's notes keeps it, while the row with "x" and "y" outside does not.
        EXPECT_EQ(folderKept, std::any_of(row.left.begin(), row.left.end(), [](const QString &entry) {
                      return entry.startsWith(QLatin1String("ZEFA/"));
                  }));
        EXPECT_FALSE(store.keyExists(kUninstallKey));
        for (const QString &entry : productshortcuts::allEntries())
            EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
        // Clears what a row left outside the install folder, so the next row starts clean.
        // "Other/tool" stays for the final check.
        for (const QString &name : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("Other/a.so"),
                                    QStringLiteral("Other/plugins")})
            ASSERT_TRUE(platform::removeTree(opt + QLatin1Char('/') + name));
    }
    expectUsersThingsKept();
}

// A folder the installer could have made (named "ZEFA", holding the
// uninstaller) is still never removed when it is the home folder or holds it.
TEST_F(UninstallerTest, AZefaFolderHoldingTheHomeFolderIsNeverRemoved)
{
    const QString realHome = home;
    const QString zefa = realHome + QStringLiteral("/outer/ZEFA");
    // Named "ZEFA" and holding the uninstaller, like a folder the installer makes.
    writeFile(zefa + QStringLiteral("/Uninstall"));
    writeFile(zefa + QStringLiteral("/user/letter.txt"));
    // First the run's home is that folder itself, then a folder inside it.
    for (const QString &homeFolder : {zefa, zefa + QStringLiteral("/user")}) {
        SCOPED_TRACE(homeFolder.toStdString());
        qputenv("HOME", QFile::encodeName(homeFolder));
        Uninstaller uninstaller(zefa);
        const bool removable = uninstaller.isRemovableFolder();
        QStringList failures;
        const bool removed = uninstaller.run(&failures);
        qputenv("HOME", QFile::encodeName(realHome));
        EXPECT_FALSE(removable);
        EXPECT_FALSE(removed);
        // One failure only, naming the refusal.
        EXPECT_EQ(failures.size(), 1);
        EXPECT_TRUE(QFile::exists(zefa + QStringLiteral("/user/letter.txt")));
        EXPECT_TRUE(QFile::exists(zefa + QStringLiteral("/Uninstall")));
    }
    // Nothing was removed, so the installation stays recorded.
    EXPECT_TRUE(store.keyExists(kUninstallKey));
}

// Data folders the XDG variables put around the home folder stay, and say so.
TEST_F(UninstallerTest, ADataFolderHoldingTheHomeFolderStays)
{
    const QString realHome = home;
    // Saved so that XDG_DATA_HOME can be put back exactly, even when it was unset before.
    const QByteArray realData = qgetenv("XDG_DATA_HOME");
    const QString outer = realHome + QStringLiteral("/outer");
    writeFile(outer + QStringLiteral("/ZEFA/user/letter.txt"));
    // HOME lies inside "<outer>/ZEFA", and the data location is "<outer>", so the product's data
    // folder holds the home folder.
    qputenv("HOME", QFile::encodeName(outer + QStringLiteral("/ZEFA/user")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(outer));
    QStringList failures;
    const bool removed = Uninstaller(folder).run(&failures);
    qputenv("HOME", QFile::encodeName(realHome));
    qputenv("XDG_DATA_HOME", realData);
    EXPECT_FALSE(removed);
    // A single failure, which names the data folder that stayed.
    EXPECT_EQ(failures, QStringList{QStringLiteral("\"%1/ZEFA\" holds the home folder: it stays").arg(outer)});
    EXPECT_TRUE(QFile::exists(outer + QStringLiteral("/ZEFA/user/letter.txt")));
    // A run with a failure keeps the installation recorded.
    EXPECT_TRUE(store.keyExists(kUninstallKey));
}

// What could not be removed keeps the installation recorded: its options
// stay in the store, and the failure names the folder.
TEST_F(UninstallerTest, AFolderThatStaysPartlyKeepsTheOptions)
{
    // One folder inside the install folder, and one of the product's data folders.
    const QString stubborn[] = {folder + QStringLiteral("/Cache"), dataFolder()};
    for (const QString &failing : stubborn) {
        SCOPED_TRACE(failing.toStdString());
        // Written again each turn, since the previous run removed them.
        writeFile(folder + QStringLiteral("/ZEFA"));
        writeFile(folder + QStringLiteral("/Uninstall"));
        writeFile(folder + QStringLiteral("/Cache/picture.jpg"));
        writeFile(dataFolder() + QStringLiteral("/QtWebEngine/Default/Cookies"));
        // The folder loses everything but one file it cannot remove.
        const Uninstaller uninstaller(folder, [&](int parent, const QString &name, const QString &path) {
            const bool removed = platform::removeTreeAt(parent, QFile::encodeName(name).constData());
            if (path != failing)
                return removed;
            writeFile(path + QStringLiteral("/stuck"));
            return false;
        });
        QStringList failures;
        EXPECT_FALSE(uninstaller.run(&failures));
        // Exactly one failure, naming the folder that stayed.
        EXPECT_EQ(failures, QStringList{QStringLiteral("Cannot remove everything in \"%1\"").arg(failing)});
        EXPECT_TRUE(store.keyExists(kUninstallKey)) << "the installation is still partly there";
        // The options are still there, with the location unchanged.
        EXPECT_EQ(storedText(kUninstallKey, QStringLiteral("InstallLocation")), folder);
        // Clears what the remover put back, before the next turn.
        QDir(failing).removeRecursively();
    }
}

// While a listed entry stays against our will, so does the list: a later
// uninstall still knows what is the product's and takes it away.
TEST_F(UninstallerTest, TheListStaysWhileSomethingItNamesStays)
{
    // Lists the program, the uninstaller and the working folder.
    ASSERT_TRUE(InstallList({QStringLiteral("ZEFA"), QStringLiteral("Uninstall"), QStringLiteral("Cache/")})
                    .write(folder));
    const QString cache = folder + QStringLiteral("/Cache");
    const Uninstaller stuck(folder, [&](int parent, const QString &name, const QString &path) {
        // Refuses only the working folder. The && skips the removal for that path entirely.
        return path != cache && platform::removeTreeAt(parent, QFile::encodeName(name).constData());
    });
    // Run without a failure list, since only the outcome matters here.
    EXPECT_FALSE(stuck.run());
    const std::optional<InstallList> list = InstallList::read(folder);
    ASSERT_TRUE(list.has_value()) << "the list went with the working folder still there";
    EXPECT_TRUE(list->contains(QStringLiteral("Cache/")));
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/picture.jpg")));

    QStringList failures;
    // A plain uninstaller reads the list that stayed and takes what it names.
    EXPECT_TRUE(Uninstaller(folder).run(&failures)) << failures.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the later uninstall took the rest";
}

// The working folder "Cache" goes through the install folder as it was
// checked: renamed between the check and the removal, with a link to a
// folder of the user's in its place, it is still the product's "Cache" that
// goes, never the user's one reached through the link.
TEST_F(UninstallerTest, CacheGoesThroughTheFolderItWasCheckedIn)
{
    const QString moved = folder + QStringLiteral("-moved");
    const QString users = home + QStringLiteral("/Work");
    writeFile(users + QStringLiteral("/Cache/mywork.txt"));
    writeFile(folder + QStringLiteral("/notes.txt"));
    const Uninstaller uninstaller(folder, [&](int parent, const QString &name, const QString &path) {
        // At the moment the working folder is to go, the install folder is moved aside and a link
        // to the user's folder takes its name. A removal by path would now reach the user's
        // "Cache".
        if (path == folder + QStringLiteral("/Cache")) {
            EXPECT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
            EXPECT_TRUE(QFile::link(users, folder));
        }
        // Removes by name within the parent descriptor that was opened before the rename, so the
        // removal lands in the moved folder.
        return platform::removeTreeAt(parent, QFile::encodeName(name).constData());
    });
    // The result is not checked: only where the removal landed matters.
    uninstaller.run();
    // Still the default content "x" from writeFile, so the user's file was left untouched.
    EXPECT_EQ(readAll(users + QStringLiteral("/Cache/mywork.txt")), QByteArray("x"));
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/notes.txt"))) << "the rename happened";
    // The product's working folder went from the moved folder.
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/Cache")));
}

// The main program's lock files beside its data folders and its looks
// folder (in the temporary folder) go once the data has gone: a regular file
// of the user's under that name, and nothing else that stands there.
TEST_F(UninstallerTest, TheMainProgramsLockFilesGoAndNothingElseUnderTheirNames)
{
    // One lock file beside each data folder, and one in the temporary folder.
    const QString locks[] = {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/.ZEFA.lock"),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/.ZEFA.lock"),
        platform::tempDir() + QStringLiteral("/.ZEFA.lock"),
    };
    const QString notes = home + QStringLiteral("/notes.txt");
    const struct
    {
        const char *name;
        std::function<void(const QString &lock)> plant;
        // Whether what was planted stands there as it was; null: it goes.
        std::function<bool(const QString &lock)> keptAsItWas;
    } rows[] = {
        {"a regular file of the user's", [](const QString &lock) { writeFile(lock, "4242"); }, nullptr},
        {"a link to a file of the user's",
         [&](const QString &lock) {
             writeFile(notes, "the user's notes");
             ASSERT_TRUE(QFile::link(notes, lock));
         },
         [&](const QString &lock) {
             // The link still points at the notes, and the notes are unchanged.
             return QFileInfo(lock).symLinkTarget() == notes && readAll(notes) == "the user's notes";
         }},
        {"a folder", [](const QString &lock) { writeFile(lock + QStringLiteral("/inside.txt"), "kept"); },
         [](const QString &lock) { return readAll(lock + QStringLiteral("/inside.txt")) == "kept"; }},
        {"another user's file",
         [](const QString &lock) {
             writeFile(lock, "4242");
             // Gives the file to other owner ids, which needs root.
             ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
         },
         [](const QString &lock) { return QFileInfo(lock).ownerId() == 65534 && readAll(lock) == "4242"; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Without root the file cannot be given away, so that row is skipped.
        if (std::string(row.name) == "another user's file" && ::geteuid() != 0) {
            std::printf("skipped \"%s\": needs root to give a file to another user\n", row.name);
            continue;
        }
        // Written again for each row, so that there is data to remove. The locks go only once the
        // data has gone.
        writeFile(folder + QStringLiteral("/Uninstall"));
        writeFile(dataFolder() + QStringLiteral("/QtWebEngine/Default/Cookies"));
        for (const QString &lock : locks)
            row.plant(lock);
        QStringList failures;
        EXPECT_TRUE(Uninstaller(folder).run(&failures)) << failures.join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataFolder()));
        for (const QString &lock : locks) {
            SCOPED_TRACE(lock.toStdString());
            if (row.keptAsItWas)
                EXPECT_TRUE(row.keptAsItWas(lock));
            else
                EXPECT_FALSE(QFileInfo(lock).exists() || QFileInfo(lock).isSymLink());
            // Clears whatever stands at the lock path before the next row.
            ASSERT_TRUE(platform::removeTree(lock));
        }
        expectUsersThingsKept();
    }
}

TEST_F(UninstallerTest, AnotherRecordedInstallationKeepsItsEntriesAndOptions)
{
    const QString other = home + QStringLiteral("/Apps/ZEFA");
    ASSERT_TRUE(QDir().mkpath(other));
    // The recorded installation is now another folder, so this one is not the recorded one.
    ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"), platform::RegistryValue::fromString(other)));
    Uninstaller uninstaller(folder);
    EXPECT_FALSE(uninstaller.isRecordedInstallation());
    // This folder still goes. The entries, autostart, options and data belong to the recorded
    // installation and stay.
    EXPECT_TRUE(uninstaller.run());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(other).exists());
    for (const QString &entry : productshortcuts::allEntries())
        EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    EXPECT_EQ(storedText(kUninstallKey, QStringLiteral("InstallLocation")), other);
    EXPECT_TRUE(QFileInfo::exists(dataFolder())) << "the data of the recorded installation stays";
    EXPECT_TRUE(QFileInfo::exists(cacheFolder()));
    expectUsersThingsKept();
}

TEST_F(UninstallerTest, AnAutoStartOfAnotherFolderStays)
{
    // Autostart naming another folder stays as it is. The uninstall key still goes, because this
    // folder is the recorded one.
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
    // The home folder, its parent, the root, a missing folder, a folder holding a copied
    // uninstaller without the product's name, and a "ZEFA" folder without the uninstaller.
    const QString unsafeFolders[] = {home, QFileInfo(home).path(), QStringLiteral("/"), home + QStringLiteral("/missing"),
                                     home + QStringLiteral("/bin"), home + QStringLiteral("/Documents/ZEFA")};
    for (const QString &unsafe : unsafeFolders) {
        SCOPED_TRACE(unsafe.toStdString());
        Uninstaller uninstaller(unsafe);
        EXPECT_FALSE(uninstaller.isRemovableFolder());
        QStringList failures;
        EXPECT_FALSE(uninstaller.run(&failures));
        // Each refusal is one failure.
        EXPECT_EQ(failures.size(), 1);
    }
    // None of these runs touched the real installation or its recording.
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
    // The folder that killedDownload leaves for this installation must be a folder before the run.
    const QString killed = killedDownload(folder);
    ASSERT_TRUE(QFileInfo(killed).isDir());
    QString kept;
    {
        // keep makes the staging folder outlive its scope. Its path is taken before the scope
        // ends.
        StagingFolder staging(folder);
        ASSERT_TRUE(staging.isValid());
        writeFile(staging.path() + QStringLiteral("/backup/ZEFA"));
        staging.keep();
        kept = staging.path();
    }
    ASSERT_TRUE(QFileInfo(kept).isDir());
    // A name like the updater's that is not its own stays.
    writeFile(opt + QStringLiteral("/.ZEFA-update-notmine/x"));
    QStringList failures;
    EXPECT_TRUE(Uninstaller(folder).run(&failures)) << failures.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(opt + QStringLiteral("/.ZEFA-update-notmine/x"))) << "only the updater's own";
    expectUsersThingsKept();
}

// An update killed during its move-in, or after it but before its version
// was recorded: the uninstaller undoes it as the updater's next start would,
// so that what it moved in (which the installation's list does not name yet)
// goes with the rest.
TEST_F(UninstallerTest, AnUpdateCutShortIsUndoneAndGoesWithTheInstallation)
{
    // "lib/" is a folder entry, so it has no content.
    const QMap<QString, QByteArray> package = {
        {QStringLiteral("ZEFA"), "the new program"},
        {QStringLiteral("lib/"), QByteArray()},
        {QStringLiteral("lib/libnew.so"), "a new library"},
        {QStringLiteral("update"), "the new updater"},
    };
    // Both values go to cutUpdate, and each must end the same way.
    for (const int renames : {2, -1}) {
        SCOPED_TRACE(renames);
        writeFile(folder + QStringLiteral("/ZEFA"), "the old program");
        writeFile(folder + QStringLiteral("/Uninstall"));
        writeFile(folder + QStringLiteral("/Cache/picture.jpg"));
        // The list does not name "lib/". Only undoing the update lets its new files go with the
        // rest.
        ASSERT_TRUE(InstallList({QStringLiteral("ZEFA"), QStringLiteral("Uninstall"), QStringLiteral("Cache/")})
                        .write(folder));
        ASSERT_TRUE(store.setValue(kUninstallKey, QStringLiteral("InstallLocation"),
                                   platform::RegistryValue::fromString(folder)));
        const QString staging = cutUpdate(folder, package, QStringLiteral("2.3.2"), QStringLiteral("2.4.0"), renames);
        ASSERT_FALSE(staging.isEmpty());
        // The new library now lies in the install folder, outside the list.
        ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/lib/libnew.so"))) << "moved in";

        QStringList failures;
        // Starts true, so the check sees the run set it false.
        bool folderKept = true;
        EXPECT_TRUE(Uninstaller(folder).run(&failures, &folderKept)) << failures.join('\n').toStdString();
        EXPECT_FALSE(folderKept);
        EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing of the product left";
        EXPECT_FALSE(QFileInfo::exists(staging));
        EXPECT_FALSE(store.keyExists(kUninstallKey));
        // Clears the folder even if the run left it, so that the next turn starts clean.
        ASSERT_TRUE(platform::removeTree(folder));
    }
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
        // Runs against the fake table only, so no real process is asked or ended.
        Uninstaller(folder).endRunningPrograms(processes);
        EXPECT_EQ(table.closed, row.closed);
        EXPECT_EQ(table.killed, row.killed);
        EXPECT_EQ(table.running, row.left);
    }
}

} // namespace

// Relative XDG folders are ignored: a "ZEFA" below the working folder is not
// the product's data, whatever XDG_DATA_HOME or XDG_CACHE_HOME say; the
// default folders under the home folder are.
TEST_F(UninstallerTest, RelativeXdgFoldersNameNoDataOfTheProduct)
{
    const QString work = home + QStringLiteral("/work");
    writeFile(work + QStringLiteral("/rel/ZEFA/letter.txt"));
    writeFile(home + QStringLiteral("/.local/share/ZEFA/QtWebEngine/Default/Cookies"));
    writeFile(home + QStringLiteral("/.cache/ZEFA/QtWebEngine/Default/Cache/data_0"));
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QString saved = QDir::currentPath();
    // From here, a relative "rel" would resolve to "<work>/rel", where a "ZEFA" folder with the
    // user's letter lies.
    ASSERT_TRUE(QDir::setCurrent(work));
    qputenv("XDG_DATA_HOME", "rel");
    qputenv("XDG_CACHE_HOME", "rel");
    QStringList failures;
    const bool removed = Uninstaller(folder).run(&failures);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CACHE_HOME", cache);
    // Put back before the checks, so the other tests see the real environment and working folder.
    QDir::setCurrent(saved);
    EXPECT_TRUE(removed) << failures.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/rel/ZEFA/letter.txt")));
    // The default folders under the home folder are used instead, and their "ZEFA" goes.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/share/ZEFA")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.cache/ZEFA")));
}
