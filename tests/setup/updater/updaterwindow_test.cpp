// The updater's window over a test installation: what the check leads to,
// the progress display, and the download thread's failures, against the
// loopback vendor service and the main program's stand-in.
#include "installationfixture.h"

#include "setup/common/installlist.h"
#include "setup/kit/cbuttonui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/ctextui.h"
#include "setup/kit/windowkit.h"
#include "setup/updater/cupdateframewnd.h"
#include "setup/updater/updatecheck.h"

#include "platform/archiveextractor.h"
#include "platform/archivefixtures.h"
#include "platform/windowsarchives.h"
#include "service/vendorservice.h"
#include "support/filesizelimit.h"
#include "support/messageboxscript.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <sys/stat.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initUpdaterSkin()
{
    Q_INIT_RESOURCE(zefa_updater_skin_110);
}

namespace {

constexpr quint32 kStyle = 0x96C80000u;
const QString kIdleText = QStringLiteral("ZEFAMorvik更新中");

void scriptReply(const std::string &json)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/api/client/init", "body_json": )" + json + "}"));
}

void offer(const std::string &path)
{
    scriptReply(R"({"code": 200, "data": {"version": {"newversion": "2.4.0", "downloadurl": ")" +
                VendorService::url(path) + R"("}}})");
}

QByteArray standinBinary()
{
    QFile f(QStringLiteral(ZEFA_TEST_STANDIN));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using archivetest::Format;
using archivetest::file;
using archivetest::folder;
using archivetest::softLink;

// A package of the next version: the main program (the stand-in, saying
// "new"), a tool and a library in folders, a link.
QList<archivetest::Entry> nextVersion()
{
    return {
        file("ZEFA", standinBinary(), 0755),
        file("standin-id", "new\n"),
        folder("bin"),
        file("bin/tool", "#!/bin/sh\n", 0750),
        file("lib/libzefa.so", QByteArray(70000, 'z')),
        softLink("lib/current", "libzefa.so"),
    };
}

// Serves `entries` as a package at `path`, in chunks of `chunkSize` bytes
// `chunkDelay` seconds apart when given.
void servePackage(const QString &folder, const std::string &path, Format format,
                  const QList<archivetest::Entry> &entries, int chunkSize = 0, double chunkDelay = 0)
{
    const QString package = folder + "/served-package";
    QFile::remove(package);
    archivetest::writeArchive(package, format, entries);
    Json::Value route;
    route["path"] = path;
    route["file"] = package.toStdString();
    if (chunkSize > 0) {
        route["chunk_size"] = chunkSize;
        route["chunk_delay"] = chunkDelay;
    }
    ASSERT_TRUE(VendorService::script(route));
}

// Serves `bytes` as the package at `path` with the answer `status`.
void serveBytes(const QString &folder, const std::string &path, const QByteArray &bytes, int status = 200)
{
    const QString package = folder + "/served-bytes";
    QFile::remove(package);
    archivetest::writeAll(package, bytes);
    Json::Value route;
    route["path"] = path;
    route["file"] = package.toStdString();
    route["status"] = status;
    ASSERT_TRUE(VendorService::script(route));
}

// The permission bits of `path`, links not followed.
mode_t permissionsOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The window with its messages recorded: which thread handled each
// progress message, and what the window showed then.
class RecordingWindow : public CUpdateFrameWnd
{
public:
    using CUpdateFrameWnd::CUpdateFrameWnd;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == UM_UPDATE_PROGRESS || uMsg == UM_UPDATE_FINISHED) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back({uMsg, wParam, QThread::currentThread() == qApp->thread()});
        }
        const LRESULT result = CUpdateFrameWnd::HandleMessage(uMsg, wParam, lParam);
        if (uMsg == UM_UPDATE_PROGRESS && onProgress)
            onProgress(int(wParam));
        return result;
    }

    struct Seen { UINT msg; WPARAM wParam; bool onGuiThread; };
    std::mutex mutex;
    std::vector<Seen> messages;
    std::function<void(int)> onProgress;
};

// A process list in which the main program never goes away.
class StubbornProcesses : public platform::Processes
{
public:
    qint64 FindProcessByName(const QByteArray &) const override { return 4242; }
    bool CloseProcessGracefully(qint64) override { ++closes; return false; }
    bool IsProcessRunning(const QString &) const override { return true; }
    void KillProcessByName(const QString &) override {}
    int closes = 0;
};

class UpdaterWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initUpdaterSkin();
        WindowKit::SetInstance(install.installFolder() + "/update");
    }

    // Creates the window as the program does (the check runs inside).
    void create(CUpdateFrameWnd &window) { ASSERT_TRUE(window.Create(nullptr, "Morvik升级程序", kStyle, 0x100)); }

    // Lets the download thread finish, serving its messages.
    void finish(CUpdateFrameWnd &window)
    {
        window.WaitForDownload();
        QCoreApplication::processEvents();
    }

    QString text(CUpdateFrameWnd &window) { return window.m_progressText ? window.m_progressText->GetText() : QString(); }

    QStringList besideInstallation() const
    {
        return QDir(install.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Offers the package served at /pkg to the installation `here` and runs
    // the update to its end: it fails with `result`, and the installation,
    // its version and the folder around it are as they were.
    void expectFailedUpdate(InstallationFixture &here, UpdateResult result)
    {
        WindowKit::SetInstance(here.installFolder() + "/update");
        offer("/pkg");
        const auto before = archivetest::snapshot(here.installFolder());
        const QStringList around =
            QDir(here.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const int started = here.starts().size();
        MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
        CUpdateFrameWnd window;
        create(window);
        finish(window);
        EXPECT_FALSE(window.IsClosed());
        EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(result));
        EXPECT_EQ(window.m_progressBar->GetValue(), 0);
        EXPECT_EQ(archivetest::snapshot(here.installFolder()), before);
        EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
        EXPECT_EQ(QDir(here.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), around)
            << "no staging left";
        QThread::msleep(100);
        EXPECT_EQ(here.starts().size(), started) << "nothing started";
    }

    InstallationFixture install;
};

TEST_F(UpdaterWindowTest, AnUnusableReplyLeavesTheWindowIdleAndOnlyItsWindowButtonsAct)
{
    scriptReply(R"({"code": 500})");
    CUpdateFrameWnd window;
    create(window);
    ASSERT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.GetWidget()->isVisible());
    EXPECT_EQ(window.GetWidget()->size(), QSize(480, 300));
    ASSERT_NE(window.m_progressText, nullptr) << "controls bound at windowinit";
    ASSERT_NE(window.m_progressBar, nullptr);
    ASSERT_NE(window.m_cancelButton, nullptr);
    EXPECT_EQ(text(window), kIdleText);
    EXPECT_EQ(window.m_progressBar->GetValue(), 1);
    EXPECT_FALSE(window.IsDownloading());

    QTest::mouseClick(window.m_cancelButton->GetWidget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.IsClosed()) << "取消 has no reaction";
    QTest::mouseClick(window.FindControl("closebtn")->GetWidget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_TRUE(install.starts().isEmpty());
}

TEST_F(UpdaterWindowTest, NothingToUpdateStartsTheMainProgramOnceAndEndsUnseen)
{
    scriptReply(R"({"code": -7})");
    CUpdateFrameWnd window;
    create(window);
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_FALSE(window.GetWidget() && window.GetWidget()->isVisible());
    ASSERT_TRUE(install.waitForLines("started ", 1));
    QThread::msleep(200);
    EXPECT_EQ(install.starts().size(), 1);
}

TEST_F(UpdaterWindowTest, AFirstRunRecordsTheVersionAndStartsNothing)
{
    InstallationFixture fresh{QString()}; // no DisplayVersion
    WindowKit::SetInstance(fresh.installFolder() + "/update");
    CUpdateFrameWnd window;
    create(window);
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("1.0.0"));
    QThread::msleep(200);
    EXPECT_TRUE(fresh.starts().isEmpty());
}

TEST_F(UpdaterWindowTest, ProgressShowsThePercentageAndZeroChangesNothing)
{
    scriptReply(R"({"code": 500})");
    CUpdateFrameWnd window;
    create(window);
    window.OnDownloadProgress(0);
    EXPECT_EQ(text(window), kIdleText);
    EXPECT_EQ(window.m_progressBar->GetValue(), 1);
    window.OnDownloadProgress(37);
    EXPECT_EQ(text(window), QStringLiteral("Morvik更新中:37%"));
    EXPECT_EQ(window.m_progressBar->GetValue(), 37);
    window.OnDownloadProgress(100);
    EXPECT_EQ(text(window), QStringLiteral("Morvik更新中:100%"));
    EXPECT_EQ(window.m_progressBar->GetValue(), 100);
}

TEST_F(UpdaterWindowTest, AFailedDownloadEndsEveryRunningMainProgramButChangesNothingAndSaysSo)
{
    const qint64 first = install.startMainProgram();
    const qint64 second = install.startMainProgram();
    ASSERT_TRUE(VendorService::script(R"({"path": "/pkg/update.7z", "status": 404, "body": "<html>gone</html>"})"));
    offer("/pkg/update.7z");
    const auto before = archivetest::snapshot(install.installFolder());
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    RecordingWindow window;
    create(window);
    EXPECT_TRUE(window.GetWidget()->isVisible());
    finish(window);

    EXPECT_FALSE(window.IsClosed());
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::DownloadFailed));
    for (qint64 pid : {first, second})
        EXPECT_TRUE(install.logLines().contains("ended " + QString::number(pid))) << "both ended before the download";
    EXPECT_EQ(archivetest::snapshot(install.installFolder()), before);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
    EXPECT_EQ(besideInstallation(), QStringList{"ZEFA"}) << "no staging left";
    EXPECT_EQ(install.starts().size(), 2) << "nothing started";
    for (const auto &seen : window.messages)
        EXPECT_TRUE(seen.onGuiThread);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.back().msg, UM_UPDATE_FINISHED);
}

TEST_F(UpdaterWindowTest, AnOfferWithoutAnAddressFetchesNothing)
{
    const qint64 running = install.startMainProgram();
    scriptReply(R"({"code": 200, "data": {"version": {"newversion": "2.4.0"}}})");
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    CUpdateFrameWnd window;
    create(window);
    finish(window);
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::NoAddress));
    QThread::msleep(200);
    EXPECT_FALSE(install.logLines().contains("ended " + QString::number(running)));
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
}

TEST_F(UpdaterWindowTest, AMainProgramThatWillNotEndStopsTheUpdateBeforeTheDownload)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/pkg/update.7z", "body_size": 1000})"));
    offer("/pkg/update.7z");
    StubbornProcesses processes;
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    CUpdateFrameWnd window(&processes);
    create(window);
    finish(window);
    EXPECT_EQ(processes.closes, 1);
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::MainProgramRunning));
    EXPECT_EQ(VendorService::requests("/pkg/update.7z").size(), 0u);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
}

TEST_F(UpdaterWindowTest, ClosingTheWindowStopsTheDownloadAndWaitsForIt)
{
    // A real package, slowly: had the close not stopped the download, the
    // update would go on to its end.
    servePackage(install.parentFolder() + "/..", "/pkg/slow.zip", Format::Zip, nextVersion(), 1000, 0.05);
    offer("/pkg/slow.zip");
    const auto before = archivetest::snapshot(install.installFolder());
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    {
        RecordingWindow window;
        window.onProgress = [&window](int) { window.Close(1); };
        create(window);
        QTimer::singleShot(10000, window.GetWidget(), [&window] { window.Close(-99); });
        EXPECT_EQ(window.ShowModal(), 1) << "closed at the first progress";
        // As the program does after its window closed: the close itself
        // must have stopped the download, or this waits for the whole update.
        window.WaitForDownload();
    }
    EXPECT_EQ(archivetest::snapshot(install.installFolder()), before);
    EXPECT_EQ(besideInstallation(), QStringList{"ZEFA"}) << "the partial package is gone";
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
    QThread::msleep(200);
    EXPECT_TRUE(install.starts().isEmpty());
}

TEST_F(UpdaterWindowTest, AnOfferedPackageIsLaidOverTheInstallationAndTheNewMainProgramStarts)
{
    const struct { const char *name; Format format; std::string route; std::string address; } rows[] = {
        {"zip", Format::Zip, "/pkg/update.zip", "/pkg/update.zip"},
        {"7z", Format::SevenZip, "/pkg/update.7z", "/pkg/update.7z"},
        {"tar.gz", Format::TarGzip, "/pkg/update.tar.gz", "/pkg/update.tar.gz"},
        {"address with a query", Format::Zip, "/download", "/download?file=update.zip&v=2.4.0"},
        {"address ending in /", Format::SevenZip, "/latest/", "/latest/"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        InstallationFixture here;
        WindowKit::SetInstance(here.installFolder() + "/update");
        const qint64 running = here.startMainProgram();
        servePackage(here.parentFolder() + "/..", row.route, row.format, nextVersion());
        offer(row.address);
        MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
        RecordingWindow window;
        create(window);
        finish(window);

        EXPECT_TRUE(window.IsClosed());
        EXPECT_EQ(window.GetCloseCode(), 0);
        EXPECT_TRUE(here.logLines().contains("ended " + QString::number(running)));
        ASSERT_TRUE(here.waitForLines("started ", 2));
        QThread::msleep(200);
        const QStringList starts = here.starts();
        ASSERT_EQ(starts.size(), 2);
        EXPECT_TRUE(starts[1].endsWith(" new")) << "the package's main program started once";

        // Every entry of the package, modes included, as an unpacking of
        // the same package shows it; the rest of the installation stays.
        QTemporaryDir reference;
        archivetest::writeArchive(reference.filePath("p"), Format::Zip, nextVersion());
        ASSERT_TRUE(platform::ArchiveExtractor().extractFile(reference.filePath("p"), reference.filePath("t")));
        const auto packaged = archivetest::snapshot(reference.filePath("t"));
        const auto contents = archivetest::snapshot(here.installFolder());
        for (auto it = packaged.cbegin(); it != packaged.cend(); ++it)
            EXPECT_EQ(contents.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_TRUE(contents.value("ZEFA").startsWith("file 0755 "));
        EXPECT_TRUE(contents.value("bin/tool").startsWith("file 0750 "));
        // The installation had no list: the product's names standing there
        // and everything the update moved in.
        const auto list = InstallList::read(here.installFolder());
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->entries(), InstallList({"ZEFA", "update", "zat.dll", "standin-id", "bin/", "bin/tool", "lib/",
                                                "lib/libzefa.so", "lib/current"})
                                       .entries());
        EXPECT_EQ(contents.value("lib/current"), "link -> libzefa.so");
        EXPECT_TRUE(contents.contains("readme.txt")) << "what the package does not name stays";
        EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.4.0"));
        EXPECT_EQ(QDir(here.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"ZEFA"})
            << "no staging left";

        // Progress reached the window on its own thread, 100 once, then the end.
        std::vector<WPARAM> percents;
        for (const auto &seen : window.messages) {
            EXPECT_TRUE(seen.onGuiThread);
            if (seen.msg == UM_UPDATE_PROGRESS)
                percents.push_back(seen.wParam);
        }
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100u);
        EXPECT_EQ(std::count(percents.begin(), percents.end(), 100u), 1);
        EXPECT_EQ(window.messages.back().msg, UM_UPDATE_FINISHED);
        EXPECT_EQ(window.messages.back().wParam, WPARAM(UpdateResult::Installed));
    }
}

TEST_F(UpdaterWindowTest, EveryFailureLeavesTheInstallationAndItsVersionAsTheyWere)
{
    const struct Row {
        const char *name;
        const char *address;        // relative to the service, or a whole address
        QList<archivetest::Entry> entries; // served at /pkg as a zip when not empty
        const char *route;          // another reply at /pkg, when set
        UpdateResult result;
        qint64 fileSizeLimit;       // 0: none
    } rows[] = {
        {"404 with a body", "/pkg", {}, R"({"status": 404, "body": "<html>not found</html>"})",
         UpdateResult::DownloadFailed, 0},
        {"cut body", "/pkg", {}, R"({"body_size": 300000, "cut_after": 100000, "chunk_size": 20000})",
         UpdateResult::DownloadFailed, 0},
        {"no archive", "/pkg", {}, R"({"body": "<html><body>Please log in</body></html>"})",
         UpdateResult::BadPackage, 0},
        {"empty body", "/pkg", {}, R"({"body": ""})", UpdateResult::BadPackage, 0},
        {"traversal entry", "/pkg", {file("ZEFA", "new"), file("../../evil", "escaped")}, nullptr,
         UpdateResult::BadPackage, 0},
        {"traversal inside a name", "/pkg", {file("lib/../../evil", "escaped")}, nullptr, UpdateResult::BadPackage, 0},
        {"absolute entry", "/pkg", {file("/tmp/zefa-evil", "escaped")}, nullptr, UpdateResult::BadPackage, 0},
        {"link out, then a file through it", "/pkg",
         {softLink("out", "../.."), file("out/evil", "escaped")}, nullptr, UpdateResult::BadPackage, 0},
        {"absolute link", "/pkg", {softLink("ZEFA", "/bin/sh")}, nullptr,
         UpdateResult::BadPackage, 0},
        {"full disk during the download", "/pkg", {}, R"({"body_size": 400000, "chunk_size": 16384})",
         UpdateResult::SaveFailed, 150000},
        {"full disk during the unpacking", "/pkg", {file("ZEFA", "new"), file("lib/big", QByteArray(2000000, '\0'))},
         nullptr, UpdateResult::SaveFailed, 150000},
        {"file address", "file:///etc/hostname", {}, nullptr, UpdateResult::DownloadFailed, 0},
        {"ftp address", "ftp://127.0.0.1/pkg", {}, nullptr, UpdateResult::DownloadFailed, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InstallationFixture here;
        WindowKit::SetInstance(here.installFolder() + "/update");
        here.startMainProgram();
        if (!row.entries.isEmpty())
            servePackage(here.parentFolder() + "/..", "/pkg", Format::Zip, row.entries);
        if (row.route) {
            ASSERT_TRUE(VendorService::script(std::string(R"({"path": "/pkg", "replies": [)") + row.route + "]}"));
        }
        const std::string address = row.address;
        if (address.rfind("/", 0) == 0)
            offer(address);
        else
            scriptReply(R"({"code": 200, "data": {"version": {"newversion": "2.4.0", "downloadurl": ")" + address +
                        R"("}}})");
        const auto before = archivetest::snapshot(here.installFolder());
        MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
        CUpdateFrameWnd window;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (row.fileSizeLimit)
                limit = std::make_unique<FileSizeLimit>(row.fileSizeLimit);
            create(window);
            finish(window);
        }
        EXPECT_FALSE(window.IsClosed());
        EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(row.result));
        EXPECT_EQ(window.m_progressBar->GetValue(), 0);
        EXPECT_EQ(archivetest::snapshot(here.installFolder()), before);
        EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
        EXPECT_EQ(QDir(here.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"ZEFA"});
        EXPECT_FALSE(QFileInfo::exists(here.parentFolder() + "/../evil"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/zefa-evil"));
        QThread::msleep(100);
        EXPECT_EQ(here.starts().size(), 1) << "nothing started";
    }
}

TEST_F(UpdaterWindowTest, AVersionThatCannotBeRecordedPutsTheOldFilesBack)
{
    servePackage(install.parentFolder() + "/..", "/pkg", Format::Zip, nextVersion());
    offer("/pkg");
    const auto before = archivetest::snapshot(install.installFolder());
    const QByteArray root = qgetenv("ZEFA_REGISTRY_ROOT");
    QFile blocker(install.parentFolder() + "/../not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    RecordingWindow window;
    // Once the package is whole the store becomes unwritable (its root lies
    // under a file); the thread waits meanwhile.
    window.onProgress = [&](int percent) {
        if (percent == 100)
            qputenv("ZEFA_REGISTRY_ROOT", QFile::encodeName(blocker.fileName() + "/registry"));
    };
    create(window);
    finish(window);
    qputenv("ZEFA_REGISTRY_ROOT", root);

    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::VersionNotRecorded))
        << "it says what failed: the record of the version";
    EXPECT_EQ(archivetest::snapshot(install.installFolder()), before);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
    QThread::msleep(100);
    EXPECT_TRUE(install.starts().isEmpty());
}

// The move-in's journal cannot be made (a folder stands at its place in the
// update's folder): not one rename is made, and the window says why.
TEST_F(UpdaterWindowTest, AJournalThatCannotBeWrittenMovesNothingAndIsNamed)
{
    servePackage(install.parentFolder() + "/..", "/pkg", Format::Zip, nextVersion());
    offer("/pkg");
    const auto before = archivetest::snapshot(install.installFolder());
    std::atomic<int> renames{0};
    UpdateJob::setTestProbe([&renames](MoveInStep step) {
        if (step != MoveInStep::VersionRecorded)
            ++renames;
    });
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    RecordingWindow window;
    // Once the package is whole; the thread waits meanwhile.
    window.onProgress = [&](int percent) {
        if (percent != 100)
            return;
        for (const QString &name : QDir(install.parentFolder())
                                       .entryList({".ZEFA-update-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QDir().mkpath(install.parentFolder() + "/" + name + "/journal/in-the-way"));
    };
    create(window);
    finish(window);
    UpdateJob::setTestProbe(nullptr);

    EXPECT_EQ(renames.load(), 0);
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::JournalNotWritten));
    EXPECT_EQ(archivetest::snapshot(install.installFolder()), before);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
    EXPECT_EQ(besideInstallation(), QStringList{"ZEFA"}) << "no staging left";
    QThread::msleep(100);
    EXPECT_TRUE(install.starts().isEmpty());
}

TEST_F(UpdaterWindowTest, AMainProgramStartedDuringTheDownloadStopsTheUpdate)
{
    servePackage(install.parentFolder() + "/..", "/pkg", Format::Zip, nextVersion());
    offer("/pkg");
    const auto before = archivetest::snapshot(install.installFolder());
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    RecordingWindow window;
    window.onProgress = [&](int percent) {
        if (percent == 100)
            install.startMainProgram();
    };
    create(window);
    finish(window);
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::MainProgramRunning));
    EXPECT_EQ(archivetest::snapshot(install.installFolder()), before);
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.3.2"));
    EXPECT_EQ(install.starts().size(), 1) << "only the one the user started";
}

TEST_F(UpdaterWindowTest, APackageMadeOnWindowsTakesTheInstalledModesAndTheNewMainProgramStarts)
{
    using archivetest::WindowsEntry;
    using archivetest::WindowsFormat;
    const QList<WindowsEntry> entries = {
        {"ZEFA", standinBinary()},
        {"update", "#!/bin/sh\n# the new updater\n"},
        {"standin-id", "new\n"},
        {"bin", {}, true},
        {"bin/tool", "#!/bin/sh\n# the new tool\n"},
        {"bin/new-tool", "#!/bin/sh\n# a tool the installation does not have\n"},
        {"lib/settings.ini", "read-only on Windows", false, true},
    };
    for (const WindowsFormat format : {WindowsFormat::Zip, WindowsFormat::SevenZip, WindowsFormat::Rar}) {
        SCOPED_TRACE(archivetest::windowsFormatName(format));
        InstallationFixture here;
        WindowKit::SetInstance(here.installFolder() + "/update");
        ASSERT_TRUE(QDir().mkpath(here.installFolder() + "/bin"));
        archivetest::writeAll(here.installFolder() + "/bin/tool", "#!/bin/sh\n# the old tool\n");
        ASSERT_EQ(::chmod(QFile::encodeName(here.installFolder() + "/bin/tool").constData(), 0750), 0);
        const qint64 running = here.startMainProgram();
        serveBytes(here.parentFolder() + "/..", "/pkg/update", archivetest::windowsArchive(format, entries));
        offer("/pkg/update");
        MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
        RecordingWindow window;
        create(window);
        finish(window);

        EXPECT_TRUE(window.IsClosed()) << text(window).toStdString();
        EXPECT_TRUE(here.logLines().contains("ended " + QString::number(running)));
        ASSERT_TRUE(here.waitForLines("started ", 2));
        EXPECT_TRUE(here.starts().value(1).endsWith(" new")) << "the package's main program started";
        const QString install = here.installFolder();
        EXPECT_EQ(archivetest::readAll(install + "/update"), QByteArray("#!/bin/sh\n# the new updater\n"));
        EXPECT_EQ(permissionsOf(install + "/ZEFA"), 0755u) << "the installed file's mode";
        EXPECT_EQ(permissionsOf(install + "/update"), 0755u);
        EXPECT_EQ(permissionsOf(install + "/bin/tool"), 0750u);
        EXPECT_EQ(permissionsOf(install + "/bin/new-tool"), 0644u) << "a new file";
        EXPECT_EQ(permissionsOf(install + "/lib/settings.ini"), 0644u);
        EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.4.0"));
        EXPECT_EQ(QDir(here.parentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"ZEFA"});
    }
}

// Failures after the package was downloaded and unpacked whole: the move-in
// is refused or put back, the installation's list with the rest, and the
// old version stays recorded.
TEST_F(UpdaterWindowTest, APackageThatWouldBreakTheInstallationChangesNothing)
{
    const struct Row {
        const char *name;
        QList<archivetest::Entry> entries;
        UpdateResult result;
        Format format;
    } rows[] = {
        {"a ZEFA folder where the main program is",
         {file("standin-id", "new\n"), file("ZEFA/ZEFA.exe", "MZ", 0755), file("ZEFA/readme.txt", "x")},
         UpdateResult::KindConflict, Format::Zip},
        {"a file where a folder is", {file("standin-id", "new\n"), file("lib", "not a folder")},
         UpdateResult::KindConflict, Format::Zip},
        {"a main program that is not executable", {file("ZEFA", standinBinary(), 0644), file("standin-id", "new\n")},
         UpdateResult::NotRunnable, Format::Zip},
        {"an updater that is a dangling link", {file("ZEFA", standinBinary(), 0755), softLink("update", "gone")},
         UpdateResult::NotRunnable, Format::Zip},
        // The main program would start the updater for good.
        {"a main program that is a link to the updater", {softLink("ZEFA", "update"), file("standin-id", "new\n")},
         UpdateResult::NotRunnable, Format::Zip},
        {"a main program that is a link to a folder", {softLink("ZEFA", "."), file("standin-id", "new\n")},
         UpdateResult::NotRunnable, Format::Zip},
        {"an updater that is a link to the main program",
         {file("ZEFA", standinBinary(), 0755), softLink("update", "ZEFA")}, UpdateResult::NotRunnable, Format::Zip},
        // The main program would have no looks.
        {"a LUT pack no one may read", {file("ZEFA", standinBinary(), 0755), file("zat.dll", "the new pack", 0000)},
         UpdateResult::NotRunnable, Format::TarGzip},
        {"a LUT pack that is a link", {file("ZEFA", standinBinary(), 0755), softLink("zat.dll", "ZEFA")},
         UpdateResult::NotRunnable, Format::TarGzip},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InstallationFixture here;
        ASSERT_TRUE(QDir().mkpath(here.installFolder() + "/lib"));
        archivetest::writeAll(here.installFolder() + "/lib/old.so", "a library");
        ASSERT_TRUE(InstallList({"ZEFA", "update", "zat.dll", "lib/", "lib/old.so"}).write(here.installFolder()));
        servePackage(here.parentFolder() + "/..", "/pkg", row.format, row.entries);
        expectFailedUpdate(here, row.result);
    }
}

TEST_F(UpdaterWindowTest, AMainProgramThatWillNotStartAfterTheUpdateIsShown)
{
    // Executable, but its interpreter does not exist: only the start fails.
    servePackage(install.parentFolder() + "/..", "/pkg", Format::Zip,
                 {file("ZEFA", "#!/nonexistent/zefa-interpreter\n", 0755), file("standin-id", "new\n")});
    offer("/pkg");
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    RecordingWindow window;
    create(window);
    finish(window);
    EXPECT_EQ(window.messages.back().wParam, WPARAM(UpdateResult::Installed));
    EXPECT_FALSE(window.IsClosed()) << "the window stays to say so";
    EXPECT_EQ(text(window), CUpdateFrameWnd::MainProgramNotStartedText());
    EXPECT_EQ(window.m_progressBar->GetValue(), 100) << "the update itself is done";
    EXPECT_EQ(InstallationFixture::displayVersion(), QStringLiteral("2.4.0"));
}

TEST_F(UpdaterWindowTest, AFolderBesideTheInstallationThatCannotBeWrittenIsNamedAsTheCause)
{
    // The staging folder's name (".<name>-update-XXXXXX") would be longer
    // than a file name may be: the folder cannot be written into.
    InstallationFixture here(QStringLiteral("2.3.2"), QString(245, 'Z'));
    servePackage(here.parentFolder() + "/..", "/pkg", Format::Zip, nextVersion());
    expectFailedUpdate(here, UpdateResult::FolderNotWritable);
    EXPECT_NE(CUpdateFrameWnd::FailureText(UpdateResult::FolderNotWritable),
              CUpdateFrameWnd::FailureText(UpdateResult::SaveFailed));
    EXPECT_EQ(VendorService::requests("/pkg").size(), 0u);
}

TEST_F(UpdaterWindowTest, APackageAnsweredWithAnotherStatusThan200IsRefused)
{
    QTemporaryDir dir;
    const QByteArray package = archivetest::archiveBytes(Format::Zip, nextVersion());
    for (const int status : {201, 203, 206}) {
        SCOPED_TRACE(status);
        InstallationFixture here;
        serveBytes(dir.path(), "/pkg", package, status);
        expectFailedUpdate(here, UpdateResult::DownloadFailed);
    }
}

TEST_F(UpdaterWindowTest, TheInstallationsListGrowsByWhatTheUpdateMovesIn)
{
    const InstallList before({"ZEFA", "update", "zat.dll", "Uninstall", "Cache/", "standin-id"});
    ASSERT_TRUE(before.write(install.installFolder()));
    // A package with an entry of the list's name: it is not taken.
    QList<archivetest::Entry> entries = nextVersion();
    entries << file(InstallList::kFileName + "/not-a-list", "x");
    servePackage(install.parentFolder() + "/..", "/pkg", Format::Zip, entries);
    offer("/pkg");
    MessageBoxScript boxes({{updatetext::kCaption, updatetext::kOutOfDate, QMessageBox::Ok}});
    CUpdateFrameWnd window;
    create(window);
    finish(window);
    ASSERT_TRUE(window.IsClosed()) << text(window).toStdString();
    const auto list = InstallList::read(install.installFolder());
    ASSERT_TRUE(list.has_value()) << "a list of ours, as a regular file";
    InstallList expected = before;
    expected.add(InstallList({"ZEFA", "standin-id", "bin/", "bin/tool", "lib/", "lib/libzefa.so", "lib/current"}));
    EXPECT_EQ(list->entries(), expected.entries());
}

TEST_F(UpdaterWindowTest, AFolderKeptAtTheStartIsShownInsteadOfACheck)
{
    scriptReply(R"({"code": 500})");
    const QString kept = install.parentFolder() + "/.ZEFA-update-AbC123-kept";
    CUpdateFrameWnd window;
    window.SetKeptAtStart(kept);
    create(window);
    EXPECT_FALSE(window.IsClosed());
    EXPECT_TRUE(window.GetWidget()->isVisible());
    EXPECT_EQ(text(window), CUpdateFrameWnd::FailureText(UpdateResult::NotRestored, kept));
    EXPECT_EQ(window.m_progressBar->GetValue(), 0);
    EXPECT_FALSE(window.IsDownloading());
    EXPECT_EQ(VendorService::requests("/api/client/init").size(), 0u) << "no update over what is not whole";
    QThread::msleep(100);
    EXPECT_TRUE(install.starts().isEmpty());
}

TEST_F(UpdaterWindowTest, EveryFailureTextFitsWhereTheWindowShowsIt)
{
    scriptReply(R"({"code": 500})");
    CUpdateFrameWnd window;
    create(window);
    const QString kept = QDir::homePath() + "/.local/opt/.ZEFA-update-AbC123-kept";
    QStringList texts = {CUpdateFrameWnd::MainProgramNotStartedText(),
                         CUpdateFrameWnd::FailureText(UpdateResult::NotRestored, kept)};
    for (int r = int(UpdateResult::NoAddress); r < int(UpdateResult::Cancelled); ++r)
        texts << CUpdateFrameWnd::FailureText(UpdateResult(r), kept);
    EXPECT_TRUE(texts.last().contains(kept)) << "the kept folder is named";
    QFont font(QStringLiteral("微软雅黑")); // the skin's font 3, as the skin builds it
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QRect area = CUpdateFrameWnd::FailureTextArea();
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(t.isEmpty());
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), area.size()), Qt::TextWordWrap, t);
        EXPECT_LE(needed.width(), area.width());
        EXPECT_LE(needed.height(), area.height());
    }
    EXPECT_LT(area.bottom(), window.m_progressBar->GetPos().top()) << "above the bar";
}

} // namespace
