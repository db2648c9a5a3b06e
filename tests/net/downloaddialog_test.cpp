// The download dialog end to end: offscreen, against the loopback service,
// with every message box answered through the seam.
#include "common/constants.h"
#include "common/optionstore.h"
#include "net/downloaddialog.h"
#include "service/vendorservice.h"
#include "support/filesizelimit.h"
#include "support/messageboxscript.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Message-box texts expected exactly as shown. kFailed is the title of every failure box, and the
// others are bodies tied to a mode or a cause.
const QString kFailed = QStringLiteral("下载失败");
const QString kAvatarFailed = QStringLiteral("下载用户头像失败！");
const QString kFolderFailed = QStringLiteral("打开存储文件夹路径失败！");
const QString kPictureFailed = QStringLiteral("图片下载失败，请检查网络后重新下载！");
const QString kSaveFailed = QStringLiteral("图片保存失败，请检查保存图片路径！");
const QString kNameRefused = QStringLiteral("文件名不是支持的图片格式，未下载！");
const QString kNoFolder = QStringLiteral("文件保存路径不存在！");
const QString kNotOnDisk = QStringLiteral("下载受网络波动影响出错拉，重新下载或者重设保存图片路径可能可以解决该问题！");

// A picture-like payload with zero bytes in it, different for every name.
QByteArray payload(const std::string &name)
{
    // The explicit length 10 keeps the two trailing zero bytes, which a constructor taking only a
    // C string would stop at. The path makes each payload distinct, and the 300 zero bytes give it
    // some size (320 bytes for "/small.png").
    return QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) + QByteArray::fromStdString(name) + QByteArray(300, '\0');
}

// Registers a route with the loopback service that answers the path with the given status and that
// path's payload. ASSERT_TRUE inside a void helper returns only from the helper, so the calling
// test goes on after a failure.
void serve(const std::string &path, int status = 200)
{
    Json::Value route;
    route["path"] = path;
    route["status"] = status;
    route["body_base64"] = payload(path).toBase64().toStdString();
    ASSERT_TRUE(VendorService::script(route));
}

QString url(const std::string &path)
{
    return QString::fromStdString(VendorService::url(path));
}

// The marker stands for a file that cannot be opened, so a comparison tells a missing file apart
// from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Paths of the logged requests in the order the service returns them; clearLog empties the log
// between cases.
std::vector<std::string> requestedPaths()
{
    std::vector<std::string> paths;
    for (const Json::Value &entry : VendorService::requests())
        paths.push_back(entry["path"].asString());
    return paths;
}

// Hidden entries are listed too, so a leftover dot or temporary file shows. Sorting by name makes
// the result comparable with a sorted expected list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Sets up per-test folders under the test root and settings that point the download folder and the
// install location at them. It also provides a shown parent window that every dialog is opened on.
class DownloadDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test root environment variable must be set; every folder the dialogs may write to
        // lies below it.
        const QString root = QString::fromLocal8Bit(qgetenv("ZEFA_TEST_ROOT"));
        ASSERT_FALSE(root.isEmpty());
        m_downloads = root + QStringLiteral("/home/图片下载");
        m_install = root + QStringLiteral("/home/.local/opt/ZEFA");
        ASSERT_TRUE(QDir().mkpath(m_downloads));
        ASSERT_TRUE(QDir().mkpath(m_install));
        // The settings dialog stores the folder with a "/" appended.
        setDownloadFolder(m_downloads + QLatin1Char('/'));
        ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, m_install));
        m_window.resize(1200, 800);
        m_window.show();
    }

    void setDownloadFolder(const QString &folder)
    {
        ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, folder));
    }

    // Opens a dialog the way the main window does and records its signals.
    DownLoadDialog *open(const QString &urls, const QString &names, int mode)
    {
        auto *dialog = new DownLoadDialog(&m_window, urls, names, mode);
        // Each signal is logged as text with its argument, so a test compares the whole sequence
        // in one expectation.
        QObject::connect(dialog, &DownLoadDialog::onLoadUserIcon,
                         [this](QString path) { m_signals.push_back("icon:" + path); });
        QObject::connect(dialog, &DownLoadDialog::onOpenDirectory, [this] { m_signals.push_back("open"); });
        QObject::connect(dialog, &DownLoadDialog::onAdjustment,
                         [this](QString path) { m_signals.push_back("adjust:" + path); });
        dialog->show();
        return dialog;
    }

    // qWaitFor processes events while it waits, so the transfer, its message boxes and the answers
    // from the script all run during the wait.
    static bool waitClosed(DownLoadDialog *dialog, int ms = 20000)
    {
        return QTest::qWaitFor([dialog] { return dialog->isHidden(); }, ms);
    }

    // The stored folder already ends in "/", and the expected results show the dialog adding "//"
    // before the name, which gives three slashes. Signal arguments are compared as text, so the
    // expected form must match exactly.
    QString target(const QString &name) const { return m_downloads + QStringLiteral("///") + name; }

    QWidget m_window;
    QString m_downloads;
    QString m_install;
    QStringList m_signals;
};

} // namespace

TEST_F(DownloadDialogTest, EachSingleModeSavesThenHandsOnItsResult)
{
    struct Case {
        int mode;
        const char *name;
        QString expectedFile;
        QString expectedSignal;
    };
    // Mode 0 saves into the install folder and signals the saved path as the icon. Mode 1 saves
    // into the download folder and signals only "open". Mode 2 saves there and signals the path
    // for adjustment.
    const Case cases[] = {
        {0, "avatar.png", m_install + "//avatar.png", "icon:" + m_install + "//avatar.png"},
        {1, "来自网页.jpg", target("来自网页.jpg"), "open"},
        {2, "edit me.png", target("edit me.png"), "adjust:" + target("edit me.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        m_signals.clear();
        // A separate route per mode gives each case its own payload, so a file left by an earlier
        // case cannot make a later one pass.
        const std::string path = "/pictures/" + std::to_string(c.mode) + ".png";
        serve(path);
        DownLoadDialog *dialog = open(url(path), QString::fromUtf8(c.name), c.mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(contents(c.expectedFile), payload(path));
        EXPECT_EQ(m_signals, QStringList{c.expectedSignal});
    }
}

TEST_F(DownloadDialogTest, AvatarWithoutAnInstallLocationGoesToTheProgramsFolder)
{
    // With an empty install location the avatar must be saved next to the running program.
    ASSERT_TRUE(writeSetting(uninstallRegPath, installLocationKey, QString()));
    serve("/avatar.png");
    const QString programDir = QCoreApplication::applicationDirPath();
    // The process id in the name keeps parallel runs from sharing one file in the program folder.
    const QString name = QStringLiteral("zefa-avatar-%1.png").arg(QCoreApplication::applicationPid());
    const QString saved = programDir + "//" + name;
    DownLoadDialog *dialog = open(url("/avatar.png"), name, 0);
    ASSERT_TRUE(waitClosed(dialog));
    EXPECT_EQ(contents(saved), payload("/avatar.png"));
    // The saved file is removed right after its content is checked, since it sits outside the test
    // root.
    QFile::remove(saved);
    EXPECT_EQ(m_signals, QStringList{"icon:" + saved});
    // The fallback also records the program folder under productName, while the install location
    // stays empty.
    EXPECT_EQ(readSetting(uninstallRegPath, productName), programDir);
    EXPECT_EQ(readSetting(uninstallRegPath, installLocationKey), QString());
}

TEST_F(DownloadDialogTest, MultiFileListsAreSplitAtTheBars)
{
    struct Case {
        const char *name;
        QString urls;
        QString names;
        std::vector<std::string> requested;
        std::map<QString, std::string> files; // file name -> path it came from
    };
    const QString a = url("/a.png"), b = url("/b.png"), c = url("/c.png");
    // A trailing bar adds no address. With fewer names the last name is reused, so y.png is
    // written twice and ends up holding the payload of /c.png. With more names the last address
    // takes the rest of the names text as one name, "y.png|z.png".
    const std::vector<Case> cases = {
        {"three and three", a + "|" + b + "|" + c, "x.png|y.png|z.png", {"/a.png", "/b.png", "/c.png"},
         {{"x.png", "/a.png"}, {"y.png", "/b.png"}, {"z.png", "/c.png"}}},
        {"bar after the last address", a + "|" + b + "|", "x.png|y.png", {"/a.png", "/b.png"},
         {{"x.png", "/a.png"}, {"y.png", "/b.png"}}},
        {"fewer names: the rest reuse the last", a + "|" + b + "|" + c, "x.png|y.png",
         {"/a.png", "/b.png", "/c.png"}, {{"x.png", "/a.png"}, {"y.png", "/c.png"}}},
        {"more names: the last address takes the rest", a + "|" + b, "x.png|y.png|z.png", {"/a.png", "/b.png"},
         {{"x.png", "/a.png"}, {"y.png|z.png", "/b.png"}}},
    };
    for (const char *path : {"/a.png", "/b.png", "/c.png"})
        serve(path);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts from an empty folder, so the entry check sees only that case's files.
        QDir(m_downloads).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_downloads));
        // Clears the request log so that the requested paths belong to this case alone.
        ASSERT_TRUE(VendorService::clearLog());
        // A finished list asks one closing question. The script answers Yes, and remaining() == 0
        // proves the question was shown.
        MessageBoxScript script({{QStringLiteral("提示"), QStringLiteral("多文件下载已经全部完成"), QMessageBox::Yes}});
        DownLoadDialog *dialog = open(row.urls, row.names, 3);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(requestedPaths(), row.requested);
        QStringList expectedNames;
        for (const auto &file : row.files) {
            expectedNames << file.first;
            EXPECT_EQ(contents(m_downloads + "/" + file.first), payload(file.second)) << file.first.toStdString();
        }
        expectedNames.sort();
        EXPECT_EQ(entries(m_downloads), expectedNames);
        // The list mode emits none of the recorded signals.
        EXPECT_TRUE(m_signals.isEmpty());
    }
}

TEST_F(DownloadDialogTest, EmptyListStartsNothingAndClosesWithoutAQuestion)
{
    DownLoadDialog *dialog = open(QString(), QStringLiteral("x.png"), 3);
    // The fixed size, the frameless flag and the parent are checked right after opening, before
    // any transfer could run.
    EXPECT_EQ(dialog->size(), QSize(400, 180));
    EXPECT_EQ(dialog->windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog->parentWidget(), &m_window);
    // Leaves time for a request to reach the service if the empty list had started one.
    QTest::qWait(200);
    EXPECT_TRUE(VendorService::requests().empty());
    EXPECT_TRUE(dialog->isVisible());
    auto *bar = dialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 0);
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("当前进度已完成：0%")));
    EXPECT_TRUE(texts.contains(QStringLiteral("图片下载中，请稍后")));
    // No transfer runs: the strict answerer fails the test on any question.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
}

TEST_F(DownloadDialogTest, FailedTransfersShowTheModesMessageAndLeaveFilesAlone)
{
    serve("/missing.png", 404);
    serve("/broken.png", 500);
    serve("/moved.png", 302);
    // Announces 4000 bytes and sends only the first 1000, so the reply ends short.
    ASSERT_TRUE(VendorService::script(R"({"path": "/cut.png", "body_size": 4000, "cut_after": 1000})"));
    struct Case {
        const char *name;
        int mode;
        QString url;
        QString text;
    };
    // Mode 0 reports kAvatarFailed, mode 1 kFolderFailed, and modes 2 and 3 kPictureFailed. A 302,
    // a refused port, a file: address and an empty address all count as failed transfers.
    const Case cases[] = {
        {"avatar not found", 0, url("/missing.png"), kAvatarFailed},
        {"server error before opening the folder", 1, url("/broken.png"), kFolderFailed},
        {"picture not found", 2, url("/missing.png"), kPictureFailed},
        {"redirect is not the picture", 2, url("/moved.png"), kPictureFailed},
        {"cut transfer", 2, url("/cut.png"), kPictureFailed},
        {"nothing listens", 2, QStringLiteral("http://127.0.0.1:1/x.png"), kPictureFailed},
        {"not a web address", 2, QStringLiteral("file:///etc/hostname"), kPictureFailed},
        {"empty address", 2, QString(), kPictureFailed},
        {"first file of a list", 3, url("/missing.png"), kPictureFailed},
    };
    const QByteArray old("the picture saved last week");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_signals.clear();
        // The avatar mode writes into the install folder and the others into the download folder,
        // so the old file sits where the dialog would write.
        const QString folder = c.mode == 0 ? m_install : m_downloads;
        const QString file = folder + "/keep.png";
        // An existing keep.png shows that a failure neither truncates nor replaces it, and the
        // entry list catches any partial file left beside it.
        write(file, old);
        const QStringList before = entries(folder);
        MessageBoxScript script({{kFailed, c.text, QMessageBox::Yes}});
        DownLoadDialog *dialog = open(c.url, QStringLiteral("keep.png"), c.mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_EQ(contents(file), old);
        EXPECT_EQ(entries(folder), before);
        EXPECT_TRUE(m_signals.isEmpty());
    }
}

// The avatar takes at most 20 MiB, whether or not the reply says its length
// first; the other modes take pictures of any size.
TEST_F(DownloadDialogTest, AvatarBeyondItsByteLimitIsAFailedTransfer)
{
    // The limit is read from the class and pinned to 20 MiB, so the routes below test exactly that
    // size and one byte over it.
    const qint64 limit = DownLoadDialog::avatarByteLimit;
    ASSERT_EQ(limit, 20 * 1024 * 1024);
    Json::Value routes(Json::arrayValue);
    auto route = [&](const char *path, qint64 size, const char *length) {
        Json::Value r;
        r["path"] = path;
        r["body_size"] = Json::Int64(size);
        r["length"] = length;
        routes.append(r);
    };
    // "length" sets how a route announces its size: a Content-Length header, or none, so that the
    // size shows only while the reply is read.
    route("/at-limit.png", limit, "content-length");
    route("/over.png", limit + 1, "content-length");
    route("/over-no-length.png", limit + 1, "none");
    ASSERT_TRUE(VendorService::script(routes));
    struct Case {
        const char *name;
        int mode;
        const char *path;
        bool saved;
    };
    const Case cases[] = {
        {"avatar of exactly the limit", 0, "/at-limit.png", true},
        {"avatar one byte over", 0, "/over.png", false},
        {"avatar over, without a length", 0, "/over-no-length.png", false},
        {"picture for the editor over it", 2, "/over.png", true},
    };
    const QByteArray old("the picture saved last week");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_signals.clear();
        // The path the dialog saves to and hands on.
        const QString file = c.mode == 0 ? m_install + "//big.png" : target("big.png");
        write(file, old);
        std::vector<MessageBoxScript::Step> steps;
        // Only an avatar over the limit shows a message. For a saved one the empty script expects
        // no box at all.
        if (!c.saved)
            steps.push_back({kFailed, kAvatarFailed, QMessageBox::Yes});
        MessageBoxScript script(steps);
        DownLoadDialog *dialog = open(url(c.path), QStringLiteral("big.png"), c.mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(script.remaining(), 0u);
        if (c.saved) {
            // Mode 2 saves the full limit + 1 bytes, so the avatar limit does not apply to it.
            EXPECT_EQ(QFileInfo(file).size(), c.mode == 0 ? limit : limit + 1);
            EXPECT_EQ(m_signals, QStringList{(c.mode == 0 ? "icon:" : "adjust:") + file});
        } else {
            EXPECT_EQ(contents(file), old);
            EXPECT_TRUE(m_signals.isEmpty());
        }
    }
}

TEST_F(DownloadDialogTest, MultiFileDownloadStopsAtTheFirstFailure)
{
    serve("/a.png");
    serve("/b.png", 404);
    serve("/c.png");
    MessageBoxScript script({{kFailed, kPictureFailed, QMessageBox::Yes}});
    DownLoadDialog *dialog = open(url("/a.png") + "|" + url("/b.png") + "|" + url("/c.png"), "x.png|y.png|z.png", 3);
    ASSERT_TRUE(waitClosed(dialog));
    // Gives a third request time to reach the log, so its absence means it was never sent.
    QTest::qWait(100);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/a.png", "/b.png"}));
    // Only the first file exists, and it holds the first payload.
    EXPECT_EQ(entries(m_downloads), QStringList{"x.png"});
    EXPECT_EQ(contents(m_downloads + "/x.png"), payload("/a.png"));
}

TEST(DownloadDialogNames, OnlyPicturesThatAreNotHiddenAreAccepted)
{
    // Expected rule: jpg, jpeg, png, bmp, tif, tiff or webp in any letter case, at the very end of
    // a name that does not start with a dot. Names with a slash, a backslash, a line break, a zero
    // character, a trailing space or gif are refused.
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {QStringLiteral("p.jpg"), true},
        {QStringLiteral("照片 2024.JPEG"), true},
        {QStringLiteral("a.Png"), true},
        {QStringLiteral("scan.bmp"), true},
        {QStringLiteral("scan.TIF"), true},
        {QStringLiteral("scan.tiff"), true},
        {QStringLiteral("web.webp"), true},
        {QStringLiteral("y.png|z.png"), true}, // a list's last name takes the rest of the names text
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(".png"), false},
        {QStringLiteral(".bashrc"), false},
        {QStringLiteral(".profile"), false},
        {QStringLiteral(".hidden.jpg"), false},
        {QStringLiteral("run.sh"), false},
        {QStringLiteral("photo.jpg.desktop"), false},
        {QStringLiteral("photo.jpg "), false},
        {QStringLiteral("photojpg"), false},
        {QStringLiteral("photo.gif"), false},
        {QStringLiteral("../escape.png"), false},
        {QStringLiteral("sub/inner.png"), false},
        {QStringLiteral("..\\escape.png"), false},
        {QStringLiteral("sub\\inner.png"), false},
        {QStringLiteral("/tmp/absolute.png"), false},
        {QStringLiteral("cut\nname.png"), false},
        {QStringLiteral("zero") + QChar(0) + QStringLiteral(".png"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(DownLoadDialog::isAcceptedFileName(c.name), c.accepted);
    }
}

TEST_F(DownloadDialogTest, RefusedNamesFetchAndWriteNothing)
{
    serve("/p.png");
    struct Case {
        QString name;
        int mode;
        QString text;
    };
    // The last case uses avatar mode, which reports a refused name with kAvatarFailed instead of
    // kNameRefused.
    const Case cases[] = {
        {QString(), 2, kNameRefused},
        {QStringLiteral(".."), 1, kNameRefused},
        {QStringLiteral(".bashrc"), 1, kNameRefused},
        {QStringLiteral(".profile"), 2, kNameRefused},
        {QStringLiteral("notes.txt"), 2, kNameRefused},
        {QStringLiteral("../escape.png"), 2, kNameRefused},
        {QStringLiteral("/tmp/absolute.png"), 3, kNameRefused},
        {QStringLiteral("../avatar.png"), 0, kAvatarFailed},
    };
    // A download folder set to the home folder: a page must not be able to
    // plant a start-up script there.
    const QString home = QDir(m_downloads).absoluteFilePath("..");
    // The download folder is set to the parent of m_downloads, the test's home folder, so any
    // write through a refused name would show in its entry list.
    setDownloadFolder(home + QLatin1Char('/'));
    const QStringList homeBefore = entries(home);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MessageBoxScript script({{kFailed, c.text, QMessageBox::Yes}});
        DownLoadDialog *dialog = open(url("/p.png"), c.name, c.mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_TRUE(m_signals.isEmpty());
    }
    // No case may reach the service, so names are checked before any request is made.
    EXPECT_TRUE(VendorService::requests().empty());
    EXPECT_EQ(entries(home), homeBefore);
    // The absolute name must not have been written at its own path either.
    EXPECT_FALSE(QFile::exists("/tmp/absolute.png"));

    // In a list, a refused name ends the list like a failed transfer.
    setDownloadFolder(m_downloads + QLatin1Char('/'));
    MessageBoxScript script({{kFailed, kNameRefused, QMessageBox::Yes}});
    // The second name starts with a dot. Only the first address is fetched, and the third is never
    // requested.
    DownLoadDialog *dialog = open(url("/p.png") + "|" + url("/q.png") + "|" + url("/r.png"), "x.png|.y.png|z.png", 3);
    ASSERT_TRUE(waitClosed(dialog));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/p.png"});
    EXPECT_EQ(entries(m_downloads), QStringList{"x.png"});
}

TEST_F(DownloadDialogTest, PictureThatCannotBeWrittenIsAFailure)
{
    serve("/p.png");
    const QString root = QString::fromLocal8Bit(qgetenv("ZEFA_TEST_ROOT"));
    // A regular file where a folder is expected makes the folder path below it impossible to
    // create.
    write(root + "/plainfile", "not a folder");
    // A folder under the picture's name blocks the final write in the download folder.
    ASSERT_TRUE(QDir().mkpath(m_downloads + "/taken.png"));
    struct Case {
        const char *name;
        QString folder;
        int mode;
        QString fileName;
        QString text;
    };
    // Mode 2 checks the folder first and reports kNoFolder when it is missing or unset. In mode 2
    // a name taken by a folder gives kNotOnDisk. Modes 1 and 3 report kSaveFailed.
    const Case cases[] = {
        {"folder below a regular file, mode 1", root + "/plainfile/sub", 1, "p.png", kSaveFailed},
        {"folder below a regular file, mode 3", root + "/plainfile/sub", 3, "p.png", kSaveFailed},
        {"download folder deleted, mode 2", root + "/home/gone", 2, "p.png", kNoFolder},
        {"no download folder set, mode 2", QString(), 2, "p.png", kNoFolder},
        {"no download folder set, mode 1", QString(), 1, "p.png", kSaveFailed},
        {"the name is taken by a folder, mode 2", m_downloads, 2, "taken.png", kNotOnDisk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_signals.clear();
        setDownloadFolder(c.folder);
        MessageBoxScript script({{kFailed, c.text, QMessageBox::Yes}});
        DownLoadDialog *dialog = open(url("/p.png"), c.fileName, c.mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_TRUE(m_signals.isEmpty());
    }
    // An empty folder joined with the name would give "//p.png", which is in the root folder, so
    // nothing may appear there.
    EXPECT_FALSE(QFile::exists("/p.png"));
    EXPECT_EQ(entries(m_downloads), QStringList{"taken.png"});
    // The blocking folder stays in place and stays empty.
    EXPECT_TRUE(entries(m_downloads + "/taken.png").isEmpty());
}

TEST_F(DownloadDialogTest, WriteThatFailsHalfwayLeavesTheFileAsItWas)
{
    // While the picture is downloaded the process may write no file beyond
    // 64 bytes, so the write stops after its first bytes (as on a full disk):
    // a file written in place, or a short temporary file renamed into place,
    // would lose the old content, and a temporary file left behind would
    // show in the folder.
    ASSERT_TRUE(VendorService::script(R"({"path": "/large.png", "body_size": 300000})"));
    serve("/small.png");
    struct Case {
        const char *path;
        int mode;
        QString text;
    };
    // Both payloads are larger than 64 bytes (/small.png gives 10 + 10 + 300 = 320), so both
    // writes stop partway. Each mode then reports its own message.
    const Case cases[] = {
        {"/small.png", 1, kSaveFailed},
        {"/large.png", 1, kSaveFailed},
        {"/large.png", 2, kNotOnDisk},
        {"/large.png", 3, kSaveFailed},
        {"/large.png", 0, kAvatarFailed},
    };
    const QByteArray old("the picture saved last week");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in mode " + std::to_string(c.mode));
        m_signals.clear();
        const QString folder = c.mode == 0 ? m_install : m_downloads;
        write(folder + "/keep.png", old);
        const QStringList before = entries(folder);
        MessageBoxScript script({{kFailed, c.text, QMessageBox::Yes}});
        {
            // The limit covers only the dialog's run. The old file written before the next case is
            // therefore not cut short.
            FileSizeLimit limit(64);
            DownLoadDialog *dialog = open(url(c.path), QStringLiteral("keep.png"), c.mode);
            ASSERT_TRUE(waitClosed(dialog));
        }
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_TRUE(m_signals.isEmpty());
        EXPECT_EQ(contents(folder + "/keep.png"), old);
        EXPECT_EQ(entries(folder), before);
    }
}

// A link standing under the picture's name is replaced by the picture; the
// file it points to is never written.
TEST_F(DownloadDialogTest, ALinkAtTheTargetIsReplacedNotWrittenThrough)
{
    serve("/p.png");
    // The link target lies outside both folders that the dialogs write to.
    const QString outside = QString::fromLocal8Bit(qgetenv("ZEFA_TEST_ROOT")) + "/home/.bashrc";
    const QByteArray old("the user's own start-up file");
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        write(outside, old);
        const QString folder = mode == 0 ? m_install : m_downloads;
        // Removes the previous mode's result, because modes 1 and 2 share the download folder and
        // the link needs a free name.
        QFile::remove(folder + "/p.png");
        ASSERT_TRUE(QFile::link(outside, folder + "/p.png"));
        DownLoadDialog *dialog = open(url("/p.png"), QStringLiteral("p.png"), mode);
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(contents(outside), old);
        EXPECT_FALSE(QFileInfo(folder + "/p.png").isSymLink());
        EXPECT_EQ(contents(folder + "/p.png"), payload("/p.png"));
    }
}

// A picture takes at most 256 MiB: an endless reply, or one that declares
// more, ends in the download's failure message with nothing written.
TEST_F(DownloadDialogTest, PictureBeyondItsCeilingIsAFailedTransferAndLeavesNothing)
{
    const qint64 ceiling = DownLoadDialog::pictureByteLimit;
    ASSERT_EQ(ceiling, 256 * 1024 * 1024);
    Json::Value routes(Json::arrayValue);
    Json::Value endless;
    endless["path"] = "/endless.png";
    // Each endless route sends 1 MiB chunks without end. The same JSON value is changed and
    // appended again, so later routes keep "endless" and "chunk_size" unless they override them.
    endless["endless"] = true;
    endless["chunk_size"] = 1024 * 1024;
    routes.append(endless);
    endless["path"] = "/endless-chunked.png";
    endless["length"] = "chunked";
    routes.append(endless);
    // Says one byte more than the ceiling, and would send it.
    endless["path"] = "/declared.png";
    endless["length"] = "none";
    // The declared length is ceiling + 1 = 268435457 bytes.
    endless["headers"]["Content-Length"] = std::to_string(ceiling + 1);
    routes.append(endless);
    ASSERT_TRUE(VendorService::script(routes));
    struct Case {
        const char *path;
        int mode;
        QString text;
    };
    // As in the other failure cases, mode 1 reports kFolderFailed while modes 2 and 3 report
    // kPictureFailed.
    const Case cases[] = {
        {"/endless.png", 2, kPictureFailed},
        {"/endless-chunked.png", 3, kPictureFailed},
        {"/declared.png", 1, kFolderFailed},
    };
    const QByteArray old("the picture saved last week");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        m_signals.clear();
        write(target("keep.png"), old);
        const QStringList before = entries(m_downloads);
        MessageBoxScript script({{kFailed, c.text, QMessageBox::Yes}});
        DownLoadDialog *dialog = open(url(c.path), QStringLiteral("keep.png"), c.mode);
        // Reaching 256 MiB from the local service may take a while, so the wait is raised to 60 s.
        ASSERT_TRUE(waitClosed(dialog, 60000));
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_TRUE(m_signals.isEmpty());
        EXPECT_EQ(contents(target("keep.png")), old);
        EXPECT_EQ(entries(m_downloads), before);
    }
}

// The avatar is fetched within a time and a size of its own; pictures get
// the ceiling and the download's hour.
TEST(DownloadDialogLimits, EachModeHasItsTransferLimits)
{
    using namespace std::chrono;
    const struct {
        int mode;
        qint64 bytes;
        milliseconds time;
    } cases[] = {
        {0, 20 * 1024 * 1024, seconds(30)},
        {1, 256 * 1024 * 1024, hours(1)},
        {2, 256 * 1024 * 1024, hours(1)},
        {3, 256 * 1024 * 1024, hours(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // transferLimits is static, so the limits are checked without a dialog or the service.
        const DownLoadDialog::TransferLimits limits = DownLoadDialog::transferLimits(c.mode);
        EXPECT_EQ(limits.bytes, c.bytes);
        EXPECT_EQ(limits.time, c.time);
    }
}

TEST_F(DownloadDialogTest, ProgressShowsWholePercentTruncated)
{
    // With no addresses no transfer runs, so only the calls below move the bar.
    DownLoadDialog *dialog = open(QString(), QString(), 3);
    auto *bar = dialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    const struct {
        float fraction;
        int percent;
    } cases[] = {{0.0f, 0}, {0.255f, 25}, {0.5f, 50}, {0.999f, 99}, {1.0f, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fraction);
        // The slot is called directly with a null first argument. Only the fraction drives the bar
        // and the progress label.
        dialog->ondownloadprogress(nullptr, c.fraction);
        EXPECT_EQ(bar->value(), c.percent);
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("当前进度已完成：%1%").arg(c.percent))) << texts.join(',').toStdString();
    }
}

TEST_F(DownloadDialogTest, BarFollowsALengthAndStaysAtZeroWithoutOne)
{
    // Both routes send 200000 bytes as ten 20000-byte chunks 20 ms apart; only the second omits
    // the length.
    ASSERT_TRUE(VendorService::script(
        R"([{"path": "/len.png", "body_size": 200000, "chunk_size": 20000, "chunk_delay": 0.02},
            {"path": "/nolen.png", "body_size": 200000, "chunk_size": 20000, "chunk_delay": 0.02, "length": "none"}])"));
    struct Case {
        const char *path;
        int finalValue;
        bool moved;
    };
    // Without a length the bar never changes, yet the whole file is still saved.
    for (const Case &c : {Case{"/len.png", 100, true}, Case{"/nolen.png", 0, false}}) {
        SCOPED_TRACE(c.path);
        DownLoadDialog *dialog = open(url(c.path), QStringLiteral("p.png"), 1);
        auto *bar = dialog->findChild<QProgressBar *>();
        std::vector<int> values;
        // Connected before any events run, so every change of the bar during the transfer is
        // recorded.
        QObject::connect(bar, &QProgressBar::valueChanged, [&values](int v) { values.push_back(v); });
        ASSERT_TRUE(waitClosed(dialog));
        EXPECT_EQ(bar->value(), c.finalValue);
        EXPECT_EQ(!values.empty(), c.moved);
        EXPECT_EQ(contents(target("p.png")).size(), 200000);
    }
}

TEST_F(DownloadDialogTest, ClosingDuringATransferAsksAndAHiddenDialogStillFinishes)
{
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/slow.png", "delay": 1.5, "body_base64": ")" + payload("/slow.png").toBase64().toStdString() + "\"}"));
    DownLoadDialog *dialog = open(url("/slow.png"), QStringLiteral("slow.png"), 2);
    auto *close = dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"));
    ASSERT_NE(close, nullptr);
    const QString title = QStringLiteral("下载进行中");
    const QString text = QStringLiteral("下载还未完成，你确定要关闭下载窗口吗?");
    {
        // The first question is answered No and the second is dismissed by closing its box;
        // neither answer closes the dialog.
        MessageBoxScript script({{title, text, QMessageBox::No}, {title, text, MessageBoxScript::Close}});
        QTest::mouseClick(close, Qt::LeftButton);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_EQ(script.remaining(), 0u);
        EXPECT_TRUE(dialog->isVisible());
        // The question offers exactly the Yes and No buttons.
        EXPECT_EQ(script.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    {
        // Yes hides the dialog, but the transfer goes on in the background.
        MessageBoxScript script({{title, text, QMessageBox::Yes}});
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(dialog->isHidden());
    }
    // Hidden, the dialog still saves the picture and hands it to the editor.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_signals.isEmpty(); }, 20000));
    EXPECT_EQ(m_signals, QStringList{"adjust:" + target("slow.png")});
    EXPECT_EQ(contents(target("slow.png")), payload("/slow.png"));
    EXPECT_TRUE(dialog->isHidden());
}

// An abandoned dialog (the avatar of an account reported before) ends its
// transfer and acts on nothing: whether its transfer would have brought the
// picture, failed, or never started (a refused name), no result signal, no
// message, the file saved before stays and nothing partial is left.
TEST_F(DownloadDialogTest, AnAbandonedDialogHandsOnNothingAndShowsNothing)
{
    Json::Value routes(Json::arrayValue);
    Json::Value slow;
    slow["path"] = "/slow-avatar.png";
    slow["delay"] = 1.5;
    slow["body_base64"] = payload("/slow-avatar.png").toBase64().toStdString();
    routes.append(slow);
    // Reuses the slow route's delay and body with a 404 status, so the failure arrives after
    // abandon has been called.
    slow["path"] = "/slow-missing.png";
    slow["status"] = 404;
    routes.append(slow);
    ASSERT_TRUE(VendorService::script(routes));
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"/slow-avatar.png", "ZEFA.jpg"},
        {"/slow-missing.png", "ZEFA.jpg"},
        {"/slow-avatar.png", "ZEFA.exe"},
    };
    const QByteArray old("the avatar shown before");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as " + c.name);
        m_signals.clear();
        write(m_install + QStringLiteral("/ZEFA.jpg"), old);
        const QStringList before = entries(m_install);
        // An empty script expects no message at all.
        MessageBoxScript noMessage({});
        DownLoadDialog *dialog = open(url(c.path), QString::fromLatin1(c.name), 0);
        // abandon is called right after opening, before the delayed reply can arrive.
        dialog->abandon();
        ASSERT_TRUE(waitClosed(dialog));
        // Waits for all work on the global thread pool, so anything the dialog queued there has
        // ended before the checks.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(100);
        EXPECT_TRUE(m_signals.isEmpty());
        EXPECT_TRUE(noMessage.shown().empty());
        EXPECT_EQ(contents(m_install + QStringLiteral("/ZEFA.jpg")), old);
        EXPECT_EQ(entries(m_install), before);
    }
}

TEST_F(DownloadDialogTest, DragsByItsLabelsWithTheLeftButtonOnly)
{
    DownLoadDialog *dialog = open(QString(), QString(), 3);
    // A known start position lets the move be checked as an exact offset.
    dialog->move(100, 100);
    QLabel *label = nullptr;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("当前进度")))
            label = l;
    ASSERT_NE(label, nullptr);
    auto drag = [&](Qt::MouseButton button) {
        // Each drag presses at (20, 5), moves by (30, 40) and releases. A left-button drag must
        // therefore move the dialog from (100, 100) to (130, 140).
        const QPoint start(20, 5);
        QMouseEvent press(QEvent::MouseButtonPress, start, start, start, button, button, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 40), start + QPoint(30, 40), start + QPoint(30, 40),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, start, start, start, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    };
    // A right-button drag must leave the dialog where it is.
    drag(Qt::RightButton);
    EXPECT_EQ(dialog->pos(), QPoint(100, 100));
    drag(Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), QPoint(130, 140));
}
