// The main program's start and end, run as a child process (the test build
// of the program) in the test's own world: its own HOME, TMPDIR, store and
// loopback service. Web views need the test run's display.
#include "mainprogramrun.h"

#include "app/start/updaterhandover.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/markedfolder.h"
#include "service/vendorservice.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>

namespace {

const QString installedVersion = QStringLiteral("2.3.2");
const QString updateDueTitle = QStringLiteral("更新");
const QString updateDueText = QStringLiteral("你当前版本已经过久，马上要进行更新版本！");

QString testRoot()
{
    return qEnvironmentVariable("ZEFA_TEST_ROOT");
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The service's answer to the version check: code 200 and this version.
void offerVersion(const QString &version)
{
    Json::Value route;
    route["path"] = "/api/client/init";
    route["body_json"]["code"] = 200;
    route["body_json"]["data"]["version"]["newversion"] = version.toStdString();
    ASSERT_TRUE(VendorService::script(route));
}

QString standardLooksFolder()
{
    return qEnvironmentVariable("TMPDIR") + QStringLiteral("/ZEFA");
}

// What the unpacked looks folder holds: category folder -> file names.
std::map<QString, QStringList> unpackedLooks(const QString &where = standardLooksFolder())
{
    std::map<QString, QStringList> looks;
    const QDir folder(where);
    for (const QString &category : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        looks[category] = QDir(folder.filePath(category)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    return looks;
}

// The product's 6 categories of 20 looks, under the names the editor asks for.
std::map<QString, QStringList> allLooks()
{
    std::map<QString, QStringList> looks;
    for (int category = 0; category < 6; ++category) {
        QStringList names;
        for (int look = 0; look < 20; ++look)
            names << QStringLiteral("%1.CUBE").arg(look);
        names.sort();
        looks[QString::number(category)] = names;
    }
    return looks;
}

bool lutFolderExists()
{
    return QFileInfo::exists(standardLooksFolder());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether anything, a dangling link included, stands at `path`.
bool standsThere(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Every file under `folder` with its content, by relative path.
std::map<QString, QByteArray> filesUnder(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[QDir(folder).relativeFilePath(file.fileName())] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
    }
    return files;
}

// The stand-in's log lines: "started <pid> <id>" and "ended <pid>".
QStringList standInLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_installFolder = testRoot() + QStringLiteral("/home/.local/opt/ZEFA");
        ASSERT_TRUE(QDir().mkpath(m_installFolder));
        ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, m_installFolder));
        ASSERT_TRUE(writeSetting(uninstallRegPath, displayVersionKey, installedVersion));
        offerVersion(installedVersion);
        // What an earlier run left in the program's application-data folder.
        m_appDataMarker = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA/QtWebEngine/marker");
        writeFile(m_appDataMarker, "left by an earlier run");
    }

    void putPack(const QString &from = QStringLiteral(ZEFA_TEST_LUT_PACK))
    {
        copyFile(from, m_installFolder + QStringLiteral("/zat.dll"));
    }

    // The program's test build as "ZEFA" in `folder`, the name of the
    // installed program (Qt names the web engine's folders after it); its path.
    static QString putProgram(const QString &folder)
    {
        const QString program = folder + QStringLiteral("/ZEFA");
        EXPECT_TRUE(QDir().mkpath(folder));
        copyFile(QStringLiteral(ZEFA_TEST_MAIN_BUILD), program);
        EXPECT_TRUE(QFile::setPermissions(program, QFile::permissions(QStringLiteral(ZEFA_TEST_MAIN_BUILD))));
        return program;
    }

    // The updater's stand-in as "update" in `folder`; it logs its start to
    // the returned file (set as ZEFA_TEST_STANDIN_LOG for `run`).
    QString putUpdaterStandIn(const QString &folder, MainProgramRun &run)
    {
        copyFile(QStringLiteral(ZEFA_TEST_STANDIN), folder + QStringLiteral("/update"));
        writeFile(folder + QStringLiteral("/standin-id"), folder.toUtf8());
        const QString log = run.folder() + QStringLiteral("/standin.log");
        run.setEnv(QStringLiteral("ZEFA_TEST_STANDIN_LOG"), log);
        return log;
    }

    // Ends a shown program with SIGTERM and checks it ended cleanly.
    static void terminate(MainProgramRun &run)
    {
        run.sendSignal(SIGTERM);
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0) << run.standardError().toStdString();
    }

    QString m_installFolder;
    QString m_appDataMarker;
};

TEST_F(ProgramStartTest, ASecondCopyEndsWithOneWhileTheFirstRunsAndAKilledFirstLocksNobodyOut)
{
    MainProgramRun first(QStringLiteral("first"));
    first.start();
    ASSERT_TRUE(first.waitForShown()) << first.standardError().toStdString();

    MainProgramRun second(QStringLiteral("second"));
    second.start();
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.exitCode(), 1);
    // Nothing shown, and the service was not even asked.
    EXPECT_TRUE(second.steps().empty());
    EXPECT_TRUE(second.report("shown").empty());
    EXPECT_TRUE(second.boxes().empty());
    EXPECT_EQ(VendorService::requests("/api/client/init").size(), 1u);

    // A first copy that dies without its clean-up leaves no lock behind.
    first.sendSignal(SIGKILL);
    ASSERT_TRUE(first.waitForExit());
    MainProgramRun third(QStringLiteral("third"));
    third.start();
    ASSERT_TRUE(third.waitForShown()) << third.standardError().toStdString();
    terminate(third);
}

// A second copy started in another session (another runtime folder: su,
// ssh, a cron job, a second login) that would clear or fill a folder the
// first uses, the application data with its web profile, the web engine's
// cache or the looks, ends at once as a second copy of the same session
// does; the first keeps all of them.
TEST_F(ProgramStartTest, ASecondCopyOfAnotherSessionSharingAFolderEndsWithOneAndTheFirstKeepsItAll)
{
    putPack();
    const QString program = putProgram(testRoot() + QStringLiteral("/elsewhere"));
    MainProgramRun first(QStringLiteral("first"), program);
    first.start();
    ASSERT_TRUE(first.waitForShown()) << first.standardError().toStdString();
    ASSERT_EQ(unpackedLooks(), allLooks());
    // What the first keeps while it runs: its web profile and its cache
    // (marked with a file of the test's each) and its looks.
    const QString profile = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA/QtWebEngine/Default");
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/ZEFA/QtWebEngine/Default");
    ASSERT_TRUE(QFileInfo(profile).isDir());
    const QStringList marks = {profile + QStringLiteral("/mark"), cache + QStringLiteral("/mark"),
                               standardLooksFolder() + QStringLiteral("/0/mark")};
    for (const QString &mark : marks)
        writeFile(mark, "the first copy's");

    const auto other = [](const QString &name) {
        const QString folder = testRoot() + QStringLiteral("/other/") + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return folder;
    };
    const struct {
        const char *name;
        std::map<QString, QString> environment; // what differs from the first's
    } cases[] = {
        {"only the runtime folder differs", {{"XDG_RUNTIME_DIR", other("run-1")}}},
        {"only the data folder shared, no runtime folder",
         {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", other("tmp-2")}, {"XDG_CACHE_HOME", other("cache-2")}}},
        {"only the temporary folder shared",
         {{"XDG_RUNTIME_DIR", other("run-3")}, {"XDG_DATA_HOME", other("data-3")},
          {"XDG_CACHE_HOME", other("cache-3")}}},
        {"only the cache shared",
         {{"XDG_RUNTIME_DIR", other("run-4")}, {"TMPDIR", other("tmp-4")}, {"XDG_DATA_HOME", other("data-4")}}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainProgramRun second(QStringLiteral("second-%1").arg(++n), program);
        for (const auto &variable : c.environment)
            second.setEnv(variable.first, variable.second);
        second.start();
        ASSERT_TRUE(second.waitForExit(30000)) << "the second copy runs";
        EXPECT_EQ(second.exitCode(), 1) << second.standardError().toStdString();
        EXPECT_TRUE(second.steps().empty());
        EXPECT_TRUE(second.boxes().empty());
        for (const QString &mark : marks)
            EXPECT_EQ(readFile(mark), "the first copy's") << mark.toStdString();
        std::map<QString, QStringList> looks = unpackedLooks();
        looks[QStringLiteral("0")].removeOne(QStringLiteral("mark"));
        EXPECT_EQ(looks, allLooks());
    }
    // The service was asked by the first copy alone.
    EXPECT_EQ(VendorService::requests("/api/client/init").size(), 1u);
    terminate(first);
}

TEST_F(ProgramStartTest, AnotherVersionOnTheServiceHandsOverToTheUpdaterWithoutAWindow)
{
    // The updater lies in the install folder, or in the program's own
    // folder when no install folder is recorded.
    for (const bool installFolderRecorded : {true, false}) {
        SCOPED_TRACE(installFolderRecorded ? "install folder" : "program folder");
        const QString name = installFolderRecorded ? QStringLiteral("install") : QStringLiteral("own");
        QString program;
        QString updaterFolder = m_installFolder;
        if (!installFolderRecorded) {
            ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, QString()));
            updaterFolder = testRoot() + QStringLiteral("/programfolder");
            program = putProgram(updaterFolder);
        }
        putPack();
        offerVersion(QStringLiteral("2.4.0"));

        MainProgramRun run(name, program);
        const QString standInLogFile = putUpdaterStandIn(updaterFolder, run);
        const QString workingFolder = testRoot() + QStringLiteral("/cwd-") + name;
        ASSERT_TRUE(QDir().mkpath(workingFolder));
        run.setWorkingFolder(workingFolder);
        run.answer(updateDueTitle, updateDueText, "Yes");
        run.start();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0) << run.standardError().toStdString();
        EXPECT_TRUE(run.report("shown").empty());
        EXPECT_EQ(run.steps(), std::vector<std::string>{"instance"});
        ASSERT_EQ(run.boxes().size(), 1u);
        EXPECT_TRUE(run.boxes()[0]["expected"].asBool());
        // Nothing of the rest of the start ran.
        EXPECT_FALSE(lutFolderExists());
        EXPECT_TRUE(QFileInfo::exists(m_appDataMarker));

        // The updater started, from the folder expected, with no arguments
        // and the program's working folder.
        ASSERT_TRUE(pollUntil([&] { return !standInLog(standInLogFile).isEmpty(); }, 10000));
        const QStringList started = standInLog(standInLogFile).first().split(QLatin1Char(' '));
        ASSERT_EQ(started.size(), 3);
        EXPECT_EQ(started[0], QStringLiteral("started"));
        EXPECT_EQ(started[2], updaterFolder);
        const QString proc = QStringLiteral("/proc/") + started[1];
        QFile cmdline(proc + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> arguments = cmdline.readAll().split('\0');
            // One argument (the program) and the terminator's empty piece.
            EXPECT_EQ(arguments.size(), 2);
            EXPECT_EQ(QFileInfo(QFile::symLinkTarget(proc + QStringLiteral("/cwd"))).canonicalFilePath(),
                      QFileInfo(workingFolder).canonicalFilePath());
        }
        ::kill(pid_t(started[1].toLongLong()), SIGTERM);
        EXPECT_TRUE(pollUntil([&] { return standInLog(standInLogFile).size() == 2; }, 10000));
    }
}

TEST_F(ProgramStartTest, AServiceThatRefusesTheClientEndsTheProgramWithoutAWindow)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/api/client/init", "body_json": {"code": 500}})"));
    MainProgramRun run(QStringLiteral("refused"));
    run.answer(QStringLiteral("失败"), QStringLiteral("请检查网络情况，再次启动程序!"), "Yes");
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.report("shown").empty());
    ASSERT_EQ(run.boxes().size(), 1u);
    EXPECT_TRUE(run.boxes()[0]["expected"].asBool());
}

TEST_F(ProgramStartTest, AMissingUpdaterIsShownAndTheProgramStartsAsItIs)
{
    putPack();
    offerVersion(QStringLiteral("2.4.0"));
    MainProgramRun run(QStringLiteral("noupdater"));
    run.answer(updateDueTitle, updateDueText, "Yes");
    run.answer(updaterFailedTitle, updaterFailedText, "Yes");
    run.start();
    ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
    const std::vector<Json::Value> boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0]["expected"].asBool());
    EXPECT_TRUE(boxes[1]["expected"].asBool());
    EXPECT_TRUE(run.standardError().contains(m_installFolder + QStringLiteral("//update")));
    EXPECT_EQ(unpackedLooks(), allLooks());
    terminate(run);
}

// A stop request (SIGTERM or SIGINT) while a box of the version check is
// up. During the update message it ends the program there: no updater is
// tried (none lies in the install folder, so a try would show its failure
// message), nothing is unpacked, no window. During the updater's failure
// message the start goes on to its end without running the event loop, and
// cleans up.
TEST_F(ProgramStartTest, AStopRequestDuringTheVersionChecksBoxesEndsTheProgram)
{
    putPack();
    offerVersion(QStringLiteral("2.4.0"));
    const struct {
        const char *name;
        int signal;
        bool duringUpdateMessage; // else during the updater's failure message
        size_t boxes;
        std::vector<std::string> steps;
    } cases[] = {
        {"SIGTERM, update message", SIGTERM, true, 1, {"instance"}},
        {"SIGINT, update message", SIGINT, true, 1, {"instance"}},
        {"SIGTERM, failure message", SIGTERM, false, 2, {"instance", "version-check", "looks"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_appDataMarker, "left by an earlier run");
        MainProgramRun run(QStringLiteral("stopped-%1").arg(++n));
        run.answer(updateDueTitle, updateDueText, "Yes", c.duringUpdateMessage ? c.signal : 0);
        run.answer(updaterFailedTitle, updaterFailedText, "Yes", c.duringUpdateMessage ? 0 : c.signal);
        run.start();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0) << run.standardError().toStdString();
        const std::vector<Json::Value> boxes = run.boxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        for (const Json::Value &box : boxes)
            EXPECT_TRUE(box["expected"].asBool());
        EXPECT_EQ(run.steps(), c.steps);
        EXPECT_FALSE(lutFolderExists());
        EXPECT_EQ(QFileInfo::exists(m_appDataMarker), c.duringUpdateMessage);
    }
}

TEST_F(ProgramStartTest, TheLooksAreUnpackedForTheRunAndGoneAfterItHoweverItEnds)
{
    putPack();
    const struct { const char *name; int signal; } ends[] = {
        {"window closed", 0},
        {"SIGTERM", SIGTERM},
        {"SIGINT", SIGINT},
        {"SIGHUP", SIGHUP},
    };
    for (const auto &end : ends) {
        SCOPED_TRACE(end.name);
        writeFile(m_appDataMarker, "left by an earlier run");
        MainProgramRun run(QString::fromLatin1(end.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        if (!end.signal)
            run.setEnv(QStringLiteral("ZEFA_TEST_CLOSE_WHEN_SHOWN"), QStringLiteral("1"));
        run.start();
        ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
        const Json::Value shown = run.report("shown").front();
        EXPECT_EQ(shown["title"].asString(), "Morvik");
        EXPECT_EQ(shown["font"].asString(), "微软雅黑");
        EXPECT_TRUE(shown["icon"].asBool());
        EXPECT_EQ(shown["looks"].asString(), standardLooksFolder().toStdString());
        EXPECT_EQ(run.steps(), (std::vector<std::string>{"instance", "version-check", "looks"}));
        if (end.signal) {
            // While it runs: every look under the name the editor asks for,
            // and the application-data folder of earlier runs gone.
            EXPECT_EQ(unpackedLooks(), allLooks());
            EXPECT_FALSE(QFileInfo::exists(m_appDataMarker));
            run.sendSignal(end.signal);
        }
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0) << run.standardError().toStdString();
        EXPECT_FALSE(lutFolderExists());
        EXPECT_FALSE(QFileInfo::exists(m_appDataMarker));
        EXPECT_TRUE(run.boxes().empty());
    }
}

// Links in place of the two folders the program removes, each pointing to a
// folder holding files: nothing behind them is touched. The application-data
// link goes as a link; the looks still come, into a fresh private folder of
// their own, which the program reads them from and removes at the end,
// leaving the link in the looks' place as it was.
TEST_F(ProgramStartTest, LinksInPlaceOfTheFoldersItRemovesGoAsLinksAndTheLooksStillCome)
{
    putPack();
    const QString appData = QFileInfo(m_appDataMarker).path().section(QLatin1Char('/'), 0, -2);
    ASSERT_EQ(appData, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA"));
    ASSERT_TRUE(QDir(appData).removeRecursively());
    const QString looksTarget = testRoot() + QStringLiteral("/kept-looks");
    const QString dataTarget = testRoot() + QStringLiteral("/kept-data");
    writeFile(looksTarget + QStringLiteral("/0/0.CUBE"), "not a look of this run");
    writeFile(looksTarget + QStringLiteral("/notes.txt"), "kept");
    writeFile(dataTarget + QStringLiteral("/QtWebEngine/Default/Cookies"), "kept");
    writeFile(dataTarget + QStringLiteral("/notes.txt"), "kept");
    ASSERT_TRUE(QFile::link(looksTarget, standardLooksFolder()));
    ASSERT_TRUE(QFile::link(dataTarget, appData));
    const std::map<QString, QByteArray> looksTargetFiles = filesUnder(looksTarget);
    const std::map<QString, QByteArray> dataTargetFiles = filesUnder(dataTarget);
    ASSERT_EQ(looksTargetFiles.size(), 2u);
    ASSERT_EQ(dataTargetFiles.size(), 2u);

    MainProgramRun run(QStringLiteral("links"));
    run.start();
    ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
    // The application-data link went at start; what the web engine keeps
    // now lies in a real folder of its own.
    EXPECT_FALSE(QFileInfo(appData).isSymLink());
    // The looks: all 120 in a real folder "ZEFA" inside a private
    // "<temporary folder>/ZEFA-XXXXXX", the folder the program reads them from.
    const QString looks = QString::fromStdString(run.report("shown").front()["looks"].asString());
    const QString fresh = QFileInfo(looks).path();
    EXPECT_TRUE(fresh.startsWith(standardLooksFolder() + QLatin1Char('-'))) << looks.toStdString();
    EXPECT_EQ(QFileInfo(looks).fileName(), QStringLiteral("ZEFA"));
    EXPECT_TRUE(QFileInfo(looks).isDir() && !QFileInfo(looks).isSymLink());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(unpackedLooks(looks), allLooks());
    EXPECT_TRUE(run.standardError().contains(QStringLiteral("the looks go to ") + fresh))
        << run.standardError().toStdString();
    EXPECT_EQ(filesUnder(looksTarget), looksTargetFiles);
    EXPECT_EQ(filesUnder(dataTarget), dataTargetFiles);

    terminate(run);
    // The link the looks did not go through stays; the fresh folder goes.
    EXPECT_EQ(QFileInfo(standardLooksFolder()).symLinkTarget(), looksTarget);
    EXPECT_FALSE(standsThere(fresh));
    EXPECT_EQ(filesUnder(looksTarget), looksTargetFiles);
    EXPECT_EQ(filesUnder(dataTarget), dataTargetFiles);
}

// A folder of the user's bind-mounted inside a folder the program clears
// (the application data at start, the looks folder at start and at the
// end): the mount is neither entered nor removed, so the user's folder
// keeps everything; what lies around it goes as ever, and the looks, which
// cannot go into a folder that cannot be emptied, go to a private folder.
TEST_F(ProgramStartTest, AFolderBindMountedInsideTheFoldersItClearsKeepsEverything)
{
    putPack();
    const struct {
        const char *name;
        QString mountPoint;
    } cases[] = {
        {"application data", qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA/QtWebEngine/mounted")},
        {"looks", standardLooksFolder() + QStringLiteral("/mounted")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(m_appDataMarker, "left by an earlier run");
        const QString users = testRoot() + QStringLiteral("/users-folder-%1").arg(++n);
        writeFile(users + QStringLiteral("/photo.jpg"), "the user's photo");
        writeFile(users + QStringLiteral("/album/notes.txt"), "the user's notes");
        const std::map<QString, QByteArray> usersFiles = filesUnder(users);
        ASSERT_TRUE(QDir().mkpath(c.mountPoint));

        MainProgramRun run(QStringLiteral("bind-mount-%1").arg(n), QStringLiteral(ZEFA_TEST_BIND_MOUNT_RUN));
        run.setArguments({users, c.mountPoint, QStringLiteral(ZEFA_TEST_MAIN_BUILD)});
        run.start();
        if (!run.waitForShown() && run.waitForExit() && run.exitCode() == 77)
            GTEST_SKIP() << "no bind mount here: " << run.standardError().toStdString();
        ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
        EXPECT_EQ(filesUnder(users), usersFiles);
        const QString looks = QString::fromStdString(run.report("shown").front()["looks"].asString());
        EXPECT_EQ(unpackedLooks(looks), allLooks());
        if (std::string(c.name) == "looks") {
            EXPECT_TRUE(looks.startsWith(standardLooksFolder() + QLatin1Char('-'))) << looks.toStdString();
        } else {
            EXPECT_EQ(looks, standardLooksFolder());
            EXPECT_FALSE(QFileInfo::exists(m_appDataMarker));
        }
        terminate(run);
        EXPECT_EQ(filesUnder(users), usersFiles);
        // The mount went with the program; its empty mount point stays.
        EXPECT_TRUE(QDir(c.mountPoint).isEmpty());
        ASSERT_TRUE(QDir(c.mountPoint).removeRecursively());
    }
}

// Started ignoring hang-ups (as under nohup), the program outlives the
// terminal that started it; it still ends on SIGTERM.
TEST_F(ProgramStartTest, StartedIgnoringHangUpsTheProgramKeepsRunningOnOne)
{
    putPack();
    MainProgramRun run(QStringLiteral("nohup"));
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    run.start();
    ASSERT_EQ(::sigaction(SIGHUP, &previous, nullptr), 0);
    ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
    run.sendSignal(SIGHUP);
    EXPECT_FALSE(run.waitForExit(2000));
    EXPECT_EQ(unpackedLooks(), allLooks());
    terminate(run);
    EXPECT_FALSE(lutFolderExists());
}

// A file of the user's where the looks folder goes: the looks of each run
// go to a fresh private folder of their own, and the file stays. A run that
// is killed cannot remove its folder: the next start does, and leaves alone
// the folder of a run that still lasts (here one the test holds, as a copy in
// another session would).
TEST_F(ProgramStartTest, AFileWhereTheLooksGoStaysAndTheLooksOfAKilledRunGoAtTheNextStart)
{
    putPack();
    writeFile(standardLooksFolder(), "the user's file");
    platform::MarkedFolder lasting(standardLooksFolder() + QLatin1Char('-'));
    ASSERT_TRUE(lasting.isValid()) << lasting.errorString().toStdString();
    const QString lastingLook = lasting.path() + QStringLiteral("/ZEFA/0/0.CUBE");
    writeFile(lastingLook, "a look of a run that lasts");
    const auto looksOf = [](const MainProgramRun &run) {
        return QString::fromStdString(run.report("shown").front()["looks"].asString());
    };

    MainProgramRun killed(QStringLiteral("killed"));
    killed.start();
    ASSERT_TRUE(killed.waitForShown()) << killed.standardError().toStdString();
    const QString killedLooks = looksOf(killed);
    EXPECT_TRUE(killedLooks.startsWith(standardLooksFolder() + QLatin1Char('-'))) << killedLooks.toStdString();
    EXPECT_EQ(unpackedLooks(killedLooks), allLooks());
    killed.sendSignal(SIGKILL);
    ASSERT_TRUE(killed.waitForExit());
    const QString killedFolder = QFileInfo(killedLooks).path();
    ASSERT_TRUE(QFileInfo(killedFolder).isDir());

    MainProgramRun next(QStringLiteral("next"));
    next.start();
    ASSERT_TRUE(next.waitForShown()) << next.standardError().toStdString();
    const QString looks = looksOf(next);
    EXPECT_TRUE(looks.startsWith(standardLooksFolder() + QLatin1Char('-'))) << looks.toStdString();
    EXPECT_NE(looks, killedLooks);
    EXPECT_EQ(unpackedLooks(looks), allLooks());
    EXPECT_FALSE(standsThere(killedFolder));
    EXPECT_EQ(readFile(lastingLook), "a look of a run that lasts");

    // A hang-up (the terminal that started it closed) ends it cleanly too.
    next.sendSignal(SIGHUP);
    ASSERT_TRUE(next.waitForExit());
    EXPECT_EQ(next.exitCode(), 0) << next.standardError().toStdString();
    EXPECT_FALSE(standsThere(QFileInfo(looks).path()));
    EXPECT_EQ(readFile(standardLooksFolder()), "the user's file");
    EXPECT_EQ(readFile(lastingLook), "a look of a run that lasts");
    EXPECT_EQ(QDir(qEnvironmentVariable("TMPDIR"))
                  .entryList({QStringLiteral("ZEFA*")}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("ZEFA"), QFileInfo(lasting.path()).fileName()}));
}

// The product installed in a folder the program clears at start or at the
// end (the application-data folder, the looks' folder, the web engine's
// cache), and recorded as installed there: the program, run from there or
// from elsewhere, leaves that folder alone, says so in one line, shows its
// looks and ends with every file of the installation in place, a file of
// the user's in it too.
TEST_F(ProgramStartTest, InstalledWhereItClearsFoldersTheProgramLeavesItsInstallationAlone)
{
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QString elsewhere = putProgram(testRoot() + QStringLiteral("/elsewhere"));
    const struct {
        const char *name;
        QString folder;
        QString line; // on standard error, before the reason
    } places[] = {
        {"application data", qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA"),
         qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA is left alone: it is, holds or lies inside")},
        {"looks", temp + QStringLiteral("/ZEFA"),
         temp + QStringLiteral("/ZEFA is unusable (it is, holds or lies inside")},
        {"web cache", qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/ZEFA/QtWebEngine/Default"),
         qEnvironmentVariable("XDG_CACHE_HOME")
             + QStringLiteral("/ZEFA/QtWebEngine/Default is left alone: it is, holds or lies inside")},
    };
    for (const auto &place : places) {
        for (const bool fromTheInstallation : {true, false}) {
            SCOPED_TRACE(std::string(place.name) + (fromTheInstallation ? ", run from there" : ", run from elsewhere"));
            const QString install = place.folder;
            ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/Cache")));
            const QString installed = putProgram(install);
            copyFile(QStringLiteral(ZEFA_TEST_LUT_PACK), install + QStringLiteral("/zat.dll"));
            writeFile(install + QStringLiteral("/update"), "the updater");
            writeFile(install + QStringLiteral("/Uninstall"), "the uninstaller");
            writeFile(install + QStringLiteral("/ZEFA.png"), "the icon");
            writeFile(install + QStringLiteral("/.installed-files"), "the list\nZEFA\nupdate\nUninstall\nzat.dll\n");
            writeFile(install + QStringLiteral("/notes/mine.txt"), "the user's own");
            ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, install));
            const std::map<QString, QByteArray> before = filesUnder(install);

            MainProgramRun run(QString::fromLatin1(place.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                                   + (fromTheInstallation ? QStringLiteral("-there") : QStringLiteral("-elsewhere")),
                               fromTheInstallation ? installed : elsewhere);
            run.start();
            ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
            EXPECT_EQ(unpackedLooks(QString::fromStdString(run.report("shown").front()["looks"].asString())),
                      allLooks());
            const QString reason = fromTheInstallation ? QStringLiteral(" the program's own folder ")
                                                       : QStringLiteral(" the recorded installation ");
            EXPECT_TRUE(run.standardError().contains(place.line + reason + install))
                << run.standardError().toStdString();
            terminate(run);

            const std::map<QString, QByteArray> after = filesUnder(install);
            for (const auto &file : before) {
                SCOPED_TRACE(file.first.toStdString());
                EXPECT_TRUE(after.count(file.first) && after.at(file.first) == file.second);
            }
            EXPECT_TRUE(QFileInfo(install + QStringLiteral("/Cache")).isDir());
            EXPECT_EQ(QDir(temp).entryList({QStringLiteral("ZEFA-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                      QStringList()) << "the fresh looks folder went";
            ASSERT_TRUE(QDir(install).removeRecursively());
        }
    }
}

TEST_F(ProgramStartTest, WithoutThePackTheWindowOpensAndTheApplicationDataStays)
{
    MainProgramRun run(QStringLiteral("nopack"));
    run.start();
    ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
    EXPECT_FALSE(lutFolderExists());
    EXPECT_TRUE(QFileInfo::exists(m_appDataMarker));
    EXPECT_FALSE(run.standardError().contains(QStringLiteral("looks")));
    terminate(run);
    EXPECT_TRUE(QFileInfo::exists(m_appDataMarker));
}

TEST_F(ProgramStartTest, ADamagedPackIsNamedOnStandardErrorAndTheProgramStarts)
{
    QFile pack(QStringLiteral(ZEFA_TEST_LUT_PACK));
    ASSERT_TRUE(pack.open(QIODevice::ReadOnly));
    QByteArray bytes = pack.readAll();
    // Deep inside the compressed data of one of the middle looks.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    writeFile(m_installFolder + QStringLiteral("/zat.dll"), bytes);

    MainProgramRun run(QStringLiteral("damaged"));
    run.start();
    ASSERT_TRUE(run.waitForShown()) << run.standardError().toStdString();
    const QRegularExpression line(QStringLiteral(
        R"(ZEFA: the looks are missing: Cannot extract "ZEFA/([0-5])/(\d+)\.cube" from "[^"]*/zat\.dll" into "[^"]*": damaged data)"));
    const QRegularExpressionMatch match = line.match(run.standardError());
    ASSERT_TRUE(match.hasMatch()) << run.standardError().toStdString();
    // The looks before the damaged one are there; the damaged one is not.
    const std::map<QString, QStringList> looks = unpackedLooks();
    ASSERT_TRUE(looks.count(QStringLiteral("0")));
    EXPECT_FALSE(looks.at(match.captured(1)).contains(match.captured(2) + QStringLiteral(".CUBE")));
    terminate(run);
    EXPECT_FALSE(lutFolderExists());
}

} // namespace
