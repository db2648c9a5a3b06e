// The updater program end to end: the build's update package of the current
// tree, offered by the loopback vendor service, laid over a test
// installation whose main program (the stand-in) is running.
#include "installationfixture.h"

#include "setup/common/installlist.h"
#include "setup/common/stagingfolder.h"
#include "setup/updater/updatecheck.h"
#include "setup/updater/updaterprogram.h"

#include "platform/archivefixtures.h"
#include "platform/markedfolder.h"
#include "platform/singleinstance.h"

#include "service/vendorservice.h"
#include "support/qtprinters.h"
#include "support/waituntil.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>


namespace {

const QString kPackageTree = QStringLiteral(ZEFA_TEST_UPDATE_PACKAGE_TREE);

struct UpdaterRun
{
    int exitCode = -1;
    bool finished = false;
    std::vector<Json::Value> shown; // the boxes the program asked, in order
    QString stderrText;
};

struct PreparedUpdater
{
    QString program;
    QProcessEnvironment environment;
    QString log; // the boxes it asked, one JSON object a line
};

// Installs the test build as the installation's "update", with `boxes` as
// its answers.
PreparedUpdater prepareUpdater(const InstallationFixture &install, const Json::Value &boxes)
{
    PreparedUpdater prepared;
    prepared.program = install.installFolder() + "/update";
    QFile::remove(prepared.program);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEFA_TEST_UPDATER), prepared.program));
    QFile::setPermissions(prepared.program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString base = QDir(install.parentFolder()).absoluteFilePath("../answers");
    QDir().mkpath(base);
    prepared.log = base + "/shown.jsonl";
    QFile::remove(prepared.log);
    Json::Value answers;
    answers["boxes"] = boxes;
    answers["log"] = prepared.log.toStdString();
    QFile file(base + "/answers.json");
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray::fromStdString(Json::writeString(Json::StreamWriterBuilder(), answers)));
    file.close();

    prepared.environment = QProcessEnvironment::systemEnvironment();
    prepared.environment.insert("ZEFA_TEST_ANSWER_FILE", file.fileName());
    prepared.environment.insert("QT_QPA_PLATFORM", "offscreen");
    return prepared;
}

// Runs the updater that `prepared` names, as it stands, to its end.
UpdaterRun runPrepared(const PreparedUpdater &prepared)
{
    QProcess process;
    process.setProcessEnvironment(prepared.environment);
    process.start(prepared.program, QStringList());
    UpdaterRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished)
        process.kill();
    process.waitForFinished();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stderrText = QString::fromUtf8(process.readAllStandardError());

    QFile shown(prepared.log);
    if (shown.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : shown.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            Json::Value value;
            std::string errors;
            std::unique_ptr<Json::CharReader>(Json::CharReaderBuilder().newCharReader())
                ->parse(line.constData(), line.constData() + line.size(), &value, &errors);
            run.shown.push_back(value);
        }
    }
    return run;
}

// Runs the updater as prepareUpdater() installs it, to its end.
UpdaterRun runUpdater(const InstallationFixture &install, const Json::Value &boxes)
{
    return runPrepared(prepareUpdater(install, boxes));
}

// The build's package, laid over the installation whole, with the
// installation's list naming it.
void expectPackageApplied(const InstallationFixture &install)
{
    const auto installed = archivetest::snapshot(install.installFolder());
    const auto packaged = archivetest::snapshot(kPackageTree);
    ASSERT_FALSE(packaged.isEmpty());
    for (auto it = packaged.cbegin(); it != packaged.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(installed.value(it.key()), it.value());
    }
    const auto list = InstallList::read(install.installFolder());
    ASSERT_TRUE(list.has_value());
    for (const QString &entry : packaged.keys())
        EXPECT_TRUE(list->contains(entry)) << entry.toStdString();
}

void servePackage()
{
    Json::Value package;
    package["path"] = "/packages/ZEFA-2.3.3.zip";
    package["file"] = ZEFA_TEST_UPDATE_PACKAGE;
    ASSERT_TRUE(VendorService::script(package));
}

// The folders of the staging folders' names beside the installation, be
// their updates running or not.
QStringList stagingFolders(const InstallationFixture &install)
{
    QStringList found;
    for (const QString &name : QDir(install.parentFolder())
                                   .entryList({".ZEFA-update-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                              QDir::Name))
        found << install.parentFolder() + '/' + name;
    return found;
}

Json::Value box(const QString &text)
{
    Json::Value b;
    b["title"] = updatetext::kCaption.toStdString();
    b["text"] = text.toStdString();
    b["answer"] = "Ok";
    Json::Value list(Json::arrayValue);
    list.append(b);
    return list;
}

void offer(const QString &version, const std::string &packagePath)
{
    Json::Value route;
    route["path"] = "/api/client/init";
    route["body_json"]["code"] = 200;
    route["body_json"]["data"]["version"]["newversion"] = version.toStdString();
    route["body_json"]["data"]["version"]["downloadurl"] = VendorService::url(packagePath);
    ASSERT_TRUE(VendorService::script(route));
}

void scriptCode(int code)
{
    Json::Value route;
    route["path"] = "/api/client/init";
    route["body_json"]["code"] = code;
    ASSERT_TRUE(VendorService::script(route));
}

TEST(UpdaterProgram, UpdatesARunningInstallationOnceAndStartsTheNewMainProgram)
{
    InstallationFixture install(QStringLiteral("2.3.2"));
    const qint64 running = install.startMainProgram();
    servePackage();
    offer("2.3.3", "/packages/ZEFA-2.3.3.zip");

    const UpdaterRun first = runUpdater(install, box(updatetext::kOutOfDate));
    ASSERT_TRUE(first.finished) << first.stderrText.toStdString();
    EXPECT_EQ(first.exitCode, 0) << first.stderrText.toStdString();
    ASSERT_EQ(first.shown.size(), 1u);
    EXPECT_TRUE(first.shown[0]["expected"].asBool());

    EXPECT_TRUE(install.logLines().contains("ended " + QString::number(running))) << "the running copy was ended";
    ASSERT_TRUE(install.waitForLines("started ", 2));
    QThread::msleep(300);
    const QStringList starts = install.starts();
    ASSERT_EQ(starts.size(), 2) << "started once after the update";
    EXPECT_TRUE(starts[1].endsWith(" 2.3.3")) << "the package's main program: " << starts[1].toStdString();

    // The package laid over the installation, modes included; the rest stays.
    expectPackageApplied(install);
    const auto installed = archivetest::snapshot(install.installFolder());
    EXPECT_TRUE(installed.value("update").startsWith("file 0755 ")) << "executables stay executable";
    EXPECT_TRUE(installed.contains("readme.txt"));
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.3"));
    EXPECT_EQ(QDir(install.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"ZEFA"})
        << "no staging files left";

    // Offered again: nothing to do, the main program started once more.
    const UpdaterRun second = runUpdater(install, box(updatetext::kUpToDate));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    ASSERT_EQ(second.shown.size(), 1u);
    EXPECT_TRUE(second.shown[0]["expected"].asBool());
    EXPECT_TRUE(install.waitForLines("started ", 3));
    EXPECT_EQ(VendorService::requests("/packages/ZEFA-2.3.3.zip").size(), 1u) << "applied once";
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.3"));
}

TEST(UpdaterProgram, StagingFoldersOfKilledRunsGoAtTheNextStartAndKeptOnesStay)
{
    InstallationFixture install(QStringLiteral("2.3.2"));
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/packages/slow.zip", "body_size": 3000000, "chunk_size": 10000, "chunk_delay": 0.05})"));
    offer("2.3.3", "/packages/slow.zip");

    // Killed during the download: its staging folder, with the partial
    // package, stays behind. While it runs, it is no leftover.
    const PreparedUpdater prepared = prepareUpdater(install, box(updatetext::kOutOfDate));
    QProcess killed;
    killed.setProcessEnvironment(prepared.environment);
    killed.start(prepared.program, QStringList());
    ASSERT_TRUE(killed.waitForStarted());
    const bool downloading = pollUntil(
        [&] {
            const QStringList found = stagingFolders(install);
            return !found.isEmpty() && QFileInfo(found.first() + "/package").size() > 0;
        },
        30000);
    EXPECT_TRUE(StagingFolder::leftovers(install.installFolder(), true).isEmpty()) << "its update runs";
    killed.kill();
    killed.waitForFinished();
    ASSERT_TRUE(downloading);
    const QStringList left = StagingFolder::leftovers(install.installFolder(), false);
    ASSERT_EQ(left, stagingFolders(install));
    // One a run kept on purpose, holding the only copy of a file.
    const QString kept = install.parentFolder() + "/.ZEFA-update-Kept01-kept";
    ASSERT_TRUE(QDir().mkpath(kept + "/backup"));
    archivetest::writeAll(kept + "/backup/readme.txt", "the only copy");
    archivetest::writeAll(kept + "/" + platform::MarkedFolder::markerName(), QByteArray());

    // The next run, with nothing to update, clears what the killed one left.
    scriptCode(-7);
    const UpdaterRun next = runUpdater(install, Json::Value(Json::arrayValue));
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(left.first()));
    EXPECT_EQ(archivetest::readAll(kept + "/backup/readme.txt"), QByteArray("the only copy"));
    EXPECT_EQ(QDir(install.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({".ZEFA-update-Kept01-kept", "ZEFA"}));
}

// A move-in cut short as by a kill or a power loss: after its first rename
// (the installation half new), after its last (all new under the old
// version), or once the new version is recorded. The next start, with no
// update offered, finds the installation wholly old again and matching its
// recorded version (wholly new, once that was recorded), and no folder left;
// offered again, the update applies whole.
TEST(UpdaterProgram, AMoveInCutShortIsUndoneAtTheNextStartAndThenAppliesWhole)
{
    const struct {
        const char *endAt;
        bool versionRecorded;
    } rows[] = {{"first", false}, {"last", false}, {"recorded", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.endAt);
        InstallationFixture install(QStringLiteral("2.3.2"));
        servePackage();
        offer("2.3.3", "/packages/ZEFA-2.3.3.zip");
        PreparedUpdater prepared = prepareUpdater(install, box(updatetext::kOutOfDate));
        // The installed main program told apart from the package's (the
        // same stand-in) by a few bytes after its end.
        QFile installed(install.installFolder() + "/ZEFA");
        ASSERT_TRUE(installed.open(QIODevice::Append));
        installed.write("the old build");
        installed.close();
        const auto before = archivetest::snapshot(install.installFolder());
        prepared.environment.insert("ZEFA_TEST_END_UPDATE_AT", row.endAt);
        const UpdaterRun cut = runPrepared(prepared);
        ASSERT_EQ(cut.exitCode, 86) << cut.stderrText.toStdString();
        ASSERT_EQ(stagingFolders(install).size(), 1);
        EXPECT_NE(archivetest::snapshot(install.installFolder()), before) << "cut after something was moved in";
        if (std::string(row.endAt) != "first")
            expectPackageApplied(install); // the list, moved in last, too
        EXPECT_EQ(InstallationFixture::displayVersion(), row.versionRecorded ? "2.3.3" : "2.3.2");

        // The next start: whichever updater the installation now holds.
        scriptCode(-7);
        prepared.environment.remove("ZEFA_TEST_END_UPDATE_AT");
        const UpdaterRun next = runPrepared(prepared);
        ASSERT_TRUE(next.finished);
        EXPECT_EQ(next.exitCode, 0) << next.stderrText.toStdString();
        EXPECT_TRUE(stagingFolders(install).isEmpty());
        ASSERT_TRUE(install.waitForLines("started ", 1));
        if (row.versionRecorded) {
            expectPackageApplied(install);
            EXPECT_EQ(InstallationFixture::displayVersion(), "2.3.3");
            EXPECT_TRUE(install.starts().value(0).endsWith(" 2.3.3"));
            continue;
        }
        EXPECT_EQ(archivetest::snapshot(install.installFolder()), before) << "wholly the old installation";
        EXPECT_EQ(InstallationFixture::displayVersion(), "2.3.2");
        EXPECT_TRUE(install.starts().value(0).endsWith(" old")) << install.starts().value(0).toStdString();

        offer("2.3.3", "/packages/ZEFA-2.3.3.zip");
        const UpdaterRun again = runUpdater(install, box(updatetext::kOutOfDate));
        ASSERT_TRUE(again.finished);
        EXPECT_EQ(again.exitCode, 0) << again.stderrText.toStdString();
        expectPackageApplied(install);
        EXPECT_EQ(InstallationFixture::displayVersion(), "2.3.3");
        EXPECT_TRUE(stagingFolders(install).isEmpty());
    }
}

TEST(UpdaterProgram, ASecondUpdaterEndsAtOnceWithoutAWord)
{
    InstallationFixture install(QStringLiteral("2.3.2"));
    // A staging folder as a running updater has it: the second one leaves it.
    const QString running = install.parentFolder() + "/.ZEFA-update-Run001";
    ASSERT_TRUE(QDir().mkpath(running + "/tree"));
    offer("2.3.3", "/packages/ZEFA-2.3.3.zip");
    platform::SingleInstance first(QStringLiteral("Morvik升级程序"));
    ASSERT_EQ(first.tryAcquire(), platform::SingleInstance::Status::Acquired);

    const UpdaterRun second = runUpdater(install, Json::Value(Json::arrayValue));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.shown.empty());
    EXPECT_EQ(VendorService::requests("/api/client/init").size(), 0u) << "not even the check ran";
    EXPECT_TRUE(install.starts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(running + "/tree"));
}

} // namespace
