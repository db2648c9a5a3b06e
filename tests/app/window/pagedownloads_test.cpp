// The gallery page's downloads through the window, end to end: a photo
// opened in the editor, a download followed by its folder, a batch, the
// folder the pages' names must stay in, and the worker a page may start.
#include "bridgefixture.h"
#include "savingfixture.h"

#include "app/editor/lutfilepath.h"
#include "app/editor/mythread.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "lookfixtures.h"
#include "service/vendorservice.h"
#include "support/messageboxscript.h"
#include "support/qtprinters.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWebEngineView>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <functional>
#include <memory>

namespace {

const QString kFailed = QStringLiteral("下载失败");
const QString kNameRefused = QStringLiteral("文件名不是支持的图片格式，未下载！");

struct GalleryPhoto {
    QString id;
    QString name;    // the file name the page hands over
    QString picture; // its path at the service
    int category = -1;
    QSize size;
};

// The site's sample photo `id`, as the gallery lists it.
GalleryPhoto galleryPhoto(const QString &id)
{
    QFile list(qEnvironmentVariable("ZEFA_TEST_SERVICE_SITE") + "/client/gallery.json");
    EXPECT_TRUE(list.open(QIODevice::ReadOnly)) << list.fileName().toStdString();
    for (const QJsonValue &value : QJsonDocument::fromJson(list.readAll()).object().value("photos").toArray()) {
        const QJsonObject photo = value.toObject();
        if (photo.value("id").toString() == id)
            return {id, photo.value("name").toString(), photo.value("picture").toString(),
                    photo.value("category").toInt(), QSize(photo.value("width").toInt(), photo.value("height").toInt())};
    }
    ADD_FAILURE() << "no sample photo " << id.toStdString();
    return {};
}

// The bytes the service serves for a picture path.
QByteArray served(const QString &picture)
{
    QFile file(qEnvironmentVariable("ZEFA_TEST_SERVICE_SITE") + picture);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PageDownloads : public BridgeTest
{
protected:
    void SetUp() override
    {
        m_folders = std::make_unique<LinkCatcher>(QStringList{QStringLiteral("file")});
        BridgeTest::SetUp();
    }

    void TearDown() override
    {
        BridgeTest::TearDown();
        m_folders.reset();
    }

    // Clicks a button of the photo's card on the gallery page, as the user does.
    void clickCard(const QString &id, const char *button)
    {
        ASSERT_TRUE(runScript(gallery(), QStringLiteral("(function () {"
                                                         " const b = document.querySelector('.card[data-id=\"%1\"] %2');"
                                                         " if (!b) return false; b.click(); return true; })()")
                                             .arg(id, QLatin1String(button)))
                        .toBool())
            << "no " << button << " on the card " << id.toStdString();
    }

    QString downloaded(const QString &name) const { return downloadFolder() + "/" + name; }

    std::unique_ptr<LinkCatcher> m_folders;
};

} // namespace

// "修图" on a card: the editor page shows, the picture is saved into the
// download folder and opened in the editor with the category its name
// carries.
TEST_F(PageDownloads, EditOpensThePictureInTheEditorWithItsCategory)
{
    RavqtProbe &m = *probe;
    for (int category = 0; category < 6; ++category)
        editortest::writeConstantLooks(lutFolder(), category);
    ASSERT_TRUE(waitForScript(gallery(), "document.body.dataset.galleryReady === '1'"));
    for (const char *id : {"sunny-smile", "bamboo-panda", "coast-sunset"}) {
        SCOPED_TRACE(id);
        const GalleryPhoto photo = galleryPhoto(id);
        ASSERT_NO_FATAL_FAILURE(clickCard(photo.id, ".action-edit"));
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(m.imagePath) == QFileInfo(downloaded(photo.name)); }, 15000))
            << m.imagePath.toStdString();
        EXPECT_TRUE(m.ui.myWidget->isVisible());
        EXPECT_FALSE(m.ui.webEngineView->isVisible());
        EXPECT_FALSE(m.ui.webEngineView2->isVisible());
        EXPECT_EQ(m.category, photo.category);
        EXPECT_EQ(m.categoryCombo->currentIndex(), photo.category);
        EXPECT_EQ(m.fullOriginal.cols, photo.size.width());
        EXPECT_EQ(m.fullOriginal.rows, photo.size.height());
        EXPECT_EQ(contents(downloaded(photo.name)), served(photo.picture));
        EXPECT_TRUE(m.repairBtn->isChecked()) << "the page buttons are not touched";
        EXPECT_TRUE(m_folders->opened.isEmpty());
    }
}

// "下载" on a card: the picture is saved, then the download folder opens.
TEST_F(PageDownloads, DownloadSavesThePictureAndOpensTheFolder)
{
    const GalleryPhoto photo = galleryPhoto("afternoon-cat");
    ASSERT_TRUE(waitForScript(gallery(), "document.body.dataset.galleryReady === '1'"));
    ASSERT_NO_FATAL_FAILURE(clickCard(photo.id, ".action-download"));
    ASSERT_TRUE(waitUntil([&] { return !m_folders->opened.isEmpty(); }, 15000));
    EXPECT_EQ(m_folders->opened, QList<QUrl>{QUrl::fromLocalFile(downloadFolder())});
    EXPECT_EQ(contents(downloaded(photo.name)), served(photo.picture));
    EXPECT_FALSE(probe->ui.myWidget->isVisible()) << "the editor stays closed";
}

// Three photos selected and "批量下载": all three saved, one after another,
// then the closing message; no folder is asked for or opened.
TEST_F(PageDownloads, BatchOfThreeIsSavedWhole)
{
    const GalleryPhoto photos[] = {galleryPhoto("lake-dawn"), galleryPhoto("forest-laugh"),
                                   galleryPhoto("meadow-fox")};
    ASSERT_TRUE(waitForScript(gallery(), "document.body.dataset.galleryReady === '1'"));
    MessageBoxScript done({{QStringLiteral("提示"), QStringLiteral("多文件下载已经全部完成"), QMessageBox::Yes}});
    for (const GalleryPhoto &photo : photos)
        ASSERT_NO_FATAL_FAILURE(clickCard(photo.id, ".check"));
    ASSERT_TRUE(runScript(gallery(), "document.getElementById('batchDownload').click(); true").toBool());
    ASSERT_TRUE(waitUntil([&] { return done.remaining() == 0; }, 30000));
    for (const GalleryPhoto &photo : photos) {
        SCOPED_TRACE(photo.id.toStdString());
        EXPECT_EQ(contents(downloaded(photo.name)), served(photo.picture));
    }
    EXPECT_EQ(QDir(downloadFolder()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(m_folders->opened.isEmpty());
}

// A name from a page is a plain picture name: one that climbs out of the
// download folder is refused before anything is fetched, in every kind of
// download, and nothing lands outside the folder.
TEST_F(PageDownloads, PageNamesStayInsideTheDownloadFolder)
{
    const QString url = QString::fromStdString(VendorService::url("/pictures/lake-dawn.jpg"));
    const QString outside = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    const char *pageCalls[] = {"recieveJsMessage", "recieveJsMessageOpenDirectory", "recieveJsMessageAdjustment"};
    const char *names[] = {"../escape.jpg", "../../escape.jpg", "a/../../escape.jpg", "..\\escape.jpg",
                           "/tmp/escape.jpg"};
    for (const char *slot : pageCalls) {
        for (const char *name : names) {
            SCOPED_TRACE(std::string(slot) + " " + name);
            MessageBoxScript refused({{kFailed, kNameRefused, QMessageBox::Yes}});
            callFromPage(gallery(), slot, {url, name});
            ASSERT_TRUE(waitUntil([&] { return refused.remaining() == 0; }, 15000));
        }
    }
    EXPECT_TRUE(VendorService::requests("/pictures/lake-dawn.jpg").empty()) << "nothing was fetched";
    EXPECT_TRUE(QDir(downloadFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    for (const QString &place : {outside, QFileInfo(outside).path(), QStringLiteral("/tmp")})
        EXPECT_FALSE(QFile::exists(place + "/escape.jpg")) << place.toStdString();
    EXPECT_TRUE(m_folders->opened.isEmpty());
}

// A picture address that answers without end: each of the page's downloads
// stops at the picture ceiling with its failure message, the editor opens
// nothing, and nothing is left in the download folder.
TEST_F(PageDownloads, AnEndlessPictureEndsInTheDownloadsFailure)
{
    Json::Value route;
    route["path"] = "/pictures/endless.jpg";
    route["endless"] = true;
    route["chunk_size"] = 1024 * 1024;
    ASSERT_TRUE(VendorService::script(route));
    const QString url = QString::fromStdString(VendorService::url("/pictures/endless.jpg"));
    const struct {
        const char *slot;
        QString text;
    } cases[] = {
        {"recieveJsMessageAdjustment", QStringLiteral("图片下载失败，请检查网络后重新下载！")},
        {"recieveJsMessageOpenDirectory", QStringLiteral("打开存储文件夹路径失败！")},
        {"recieveJsMessage", QStringLiteral("图片下载失败，请检查网络后重新下载！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        MessageBoxScript failed({{kFailed, c.text, QMessageBox::Yes}});
        callFromPage(gallery(), c.slot, {url, QStringLiteral("无尽_endless.jpg")});
        ASSERT_TRUE(waitUntil([&] { return failed.remaining() == 0; }, 60000));
        EXPECT_TRUE(probe->imagePath.isEmpty());
        EXPECT_TRUE(QDir(downloadFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(VendorService::requests("/pictures/endless.jpg").size(), 3u);
    EXPECT_TRUE(m_folders->opened.isEmpty());
}

// Without a download folder, a download that needs one (to open the folder
// or the editor) asks for it first, again and again, and starts once one is
// stored.
TEST_F(PageDownloads, DownloadWaitsForADownloadFolder)
{
    RavqtProbe &m = *probe;
    for (int category = 0; category < 6; ++category)
        editortest::writeConstantLooks(lutFolder(), category);
    const GalleryPhoto photo = galleryPhoto("river-town");
    const QString noFolder = QStringLiteral("请先设置下文件保存路径!");
    const struct {
        const char *slot;
        std::function<bool()> done;
    } cases[] = {
        {"recieveJsMessageOpenDirectory", [&] { return !m_folders->opened.isEmpty(); }},
        {"recieveJsMessageAdjustment", [&] { return QFileInfo(m.imagePath) == QFileInfo(downloaded(photo.name)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(!QFile::exists(downloaded(photo.name)) || QFile::remove(downloaded(photo.name)));
        ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QString()));
        MessageBoxScript asked({{QStringLiteral("提示"), noFolder, QMessageBox::Yes},
                                {QStringLiteral("提示"), noFolder, QMessageBox::Yes}});
        expectDialogs({
            settingsPage(QStringLiteral("取消")),
            settingsPage(QStringLiteral("取消"),
                         [this] { ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, downloadFolder())); }),
        });
        callFromPage(gallery(), c.slot,
                     {QString::fromStdString(VendorService::url(photo.picture.toStdString())), photo.name});
        ASSERT_TRUE(waitUntil(c.done, 30000));
        EXPECT_EQ(asked.remaining(), 0u);
        EXPECT_EQ(dialogs->handled(), 2u);
        EXPECT_EQ(contents(downloaded(photo.name)), served(photo.picture));
    }
}

// A page may start the blending worker; however often it does, one worker
// answers each request, and it ends with the window.
TEST_F(PageDownloads, OneWorkerAnswersAndEndsWithTheWindow)
{
    RavqtProbe &m = *probe;
    callFromPage(gallery(), "startThreadSlot");
    ASSERT_TRUE(waitUntil([&] { return m.workerThread != nullptr; }, 15000));
    const QPointer<QThread> thread = m.workerThread;
    const QPointer<MyThread> worker = m.worker;
    callFromPage(gallery(), "startThreadSlot");
    callFromPage(gallery(), "startThreadSlot");
    // Calls from one page are handled in order: once the window has shrunk,
    // the two calls before have been handled.
    callFromPage(gallery(), "clickedDisFullPageBtn");
    ASSERT_TRUE(waitUntil([&] { return window->width() == 1440; }, 15000));
    EXPECT_EQ(m.workerThread, thread.data()) << "the first worker stays the only one";
    EXPECT_EQ(m.worker, worker.data());
    EXPECT_TRUE(thread->isRunning());

    const cv::Mat base = editortest::photo(12, 16);
    const cv::Mat layer = editortest::flat(12, 16, cv::Vec3b(10, 200, 30));
    const QString file = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/layer.png";
    ASSERT_TRUE(cv::imwrite(QFile::encodeName(file).toStdString(), layer));
    const QByteArray name = QFile::encodeName(file);
    int answers = 0;
    QObject::connect(worker.data(), &MyThread::send_Thread_msg, window.get(), [&answers] { ++answers; });
    emit window->sendThreadSlot(base, const_cast<char *>(name.constData()), 100, 0);
    ASSERT_TRUE(waitUntil([&] { return !m.previewWorking.empty(); }, 15000));
    runEventLoop(300);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(editortest::sameImage(m.previewWorking, layer)) << "the worker's blend became the picture shown";

    TearDown();
    EXPECT_TRUE(thread.isNull()) << "the thread was ended and deleted with the window";
    EXPECT_TRUE(worker.isNull());
}
