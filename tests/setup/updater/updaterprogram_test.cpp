// The updater program end to end: the build's update package of the current
// tree, offered by the loopback vendor service, laid over a test
// installation whose main program (the stand-in) is running.
#include "installationfixture.h"

#include "setup/updater/updatecheck.h"
#include "setup/updater/updaterprogram.h"

#include "platform/archivefixtures.h"
#include "platform/singleinstance.h"

#include "service/vendorservice.h"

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

// Installs the test build as the installation's "update" and runs it with
// `boxes` as its answers.
UpdaterRun runUpdater(const InstallationFixture &install, const Json::Value &boxes)
{
    const QString updater = install.installFolder() + "/update";
    QFile::remove(updater);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEFA_TEST_UPDATER), updater));
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString base = QDir(install.parentFolder()).absoluteFilePath("../answers");
    QDir().mkpath(base);
    const QString log = base + "/shown.jsonl";
    QFile::remove(log);
    Json::Value answers;
    answers["boxes"] = boxes;
    answers["log"] = log.toStdString();
    QFile file(base + "/answers.json");
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray::fromStdString(Json::writeString(Json::StreamWriterBuilder(), answers)));
    file.close();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEFA_TEST_ANSWER_FILE", file.fileName());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(updater, QStringList());
    UpdaterRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished)
        process.kill();
    process.waitForFinished();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.stderrText = QString::fromUtf8(process.readAllStandardError());

    QFile shown(log);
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

TEST(UpdaterProgram, UpdatesARunningInstallationOnceAndStartsTheNewMainProgram)
{
    InstallationFixture install(QStringLiteral("2.3.2"));
    const qint64 running = install.startMainProgram();
    Json::Value package;
    package["path"] = "/packages/ZEFA-2.3.3.zip";
    package["file"] = ZEFA_TEST_UPDATE_PACKAGE;
    ASSERT_TRUE(VendorService::script(package));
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
    const auto installed = archivetest::snapshot(install.installFolder());
    const auto packaged = archivetest::snapshot(kPackageTree);
    ASSERT_FALSE(packaged.isEmpty());
    for (auto it = packaged.cbegin(); it != packaged.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(installed.value(it.key()), it.value());
    }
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

TEST(UpdaterProgram, ASecondUpdaterEndsAtOnceWithoutAWord)
{
    InstallationFixture install(QStringLiteral("2.3.2"));
    offer("2.3.3", "/packages/ZEFA-2.3.3.zip");
    platform::SingleInstance first(QStringLiteral("Morvik升级程序"));
    ASSERT_EQ(first.tryAcquire(), platform::SingleInstance::Status::Acquired);

    const UpdaterRun second = runUpdater(install, Json::Value(Json::arrayValue));
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.shown.empty());
    EXPECT_EQ(VendorService::requests("/api/client/init").size(), 0u) << "not even the check ran";
    EXPECT_TRUE(install.starts().isEmpty());
}

} // namespace
