// The loopback service's home and gallery pages in a real web view: what they
// hand to the program through "qtui" (a recorder with the program's slot
// names), the page functions the program runs on them, and the pictures the
// service serves for them.
#include "support/waituntil.h"
#include "common/constants.h"
#include "service/pagebridgerecorder.h"
#include "service/vendorservice.h"
#include "support/qtprinters.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString origin()
{
    return QString::fromStdString(VendorService::origin());
}

// The category the editor picks for a picture saved under this name: the
// first short name, in table order, found after the path's first character.
int categoryPickedFor(const QString &path)
{
    for (int i = 0; i < int(std::size(lutCategoryShortNames)); ++i) {
        if (path.indexOf(lutCategoryShortNames[i], 1) > 0)
            return i;
    }
    return -1;
}

// A value as a single-quoted script string literal, as the program writes the
// arguments of "updateNote('%1','%2')".
QString scriptLiteral(const QString &value)
{
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\'': out += QStringLiteral("\\'"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('\'');
}

struct Fetched
{
    int status = 0;
    QString contentType;
    QByteArray body;
};

Fetched fetch(const QString &url)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 15000)) << url.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll()};
}

class SitePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VendorService::clearLog();
        // An off-the-record profile per case: every case starts logged out.
        m_profile = std::make_unique<QWebEngineProfile>();
        m_page = std::make_unique<QWebEnginePage>(m_profile.get());
        m_channel = std::make_unique<QWebChannel>();
        m_channel->registerObject(QStringLiteral("qtui"), &m_recorder);
        m_page->setWebChannel(m_channel.get());
        m_view = std::make_unique<QWebEngineView>();
        m_view->setPage(m_page.get());
        m_view->resize(1440, 718);
        m_view->show();
    }

    void TearDown() override
    {
        m_view.reset();
        m_page.reset();
        m_channel.reset();
        m_profile.reset();
    }

    // Loads "index" or "gallery" and waits until the page has reported the
    // user, i.e. until it has reached qtui.
    void open(const QString &name)
    {
        const int reports = userReports().size();
        QSignalSpy loaded(m_page.get(), &QWebEnginePage::loadFinished);
        m_page->load(QUrl(origin() + "/client/" + name + ".html?channel="));
        ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }, 15000)) << "page did not load";
        ASSERT_TRUE(loaded.first().first().toBool()) << "page failed to load";
        ASSERT_TRUE(waitUntil([&] { return userReports().size() > reports; }, 15000)) << "no user report";
    }

    // Runs script on the page's main world and returns its value.
    QVariant js(const QString &script)
    {
        auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        m_page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
        EXPECT_TRUE(waitUntil([&] { return result->first; }, 15000)) << script.toStdString();
        return result->second;
    }

    void click(const QString &selector)
    {
        ASSERT_TRUE(js("(function(){const e=document.querySelector(" + scriptLiteral(selector) +
                       ");if(!e)return false;e.click();return true;})()")
                        .toBool())
            << "no element " << selector.toStdString();
    }

    QVector<PageBridgeCall> userReports() const { return m_recorder.callsTo("recieveJsMessageUser"); }

    QStringList lastUserReport() const
    {
        const auto reports = userReports();
        return reports.isEmpty() ? QStringList() : reports.last().args;
    }

    // Waits for the n-th call (1-based) of slot and returns its arguments.
    QStringList waitForCall(const QString &slot, int n = 1)
    {
        if (!waitUntil([&] { return m_recorder.callsTo(slot).size() >= n; }, 15000))
            return {QStringLiteral("<no call of %1>").arg(slot)};
        return m_recorder.callsTo(slot).at(n - 1).args;
    }

    // The page functions the page recorded in the service's log.
    QJsonArray recordedPageCalls()
    {
        QJsonArray calls;
        for (const Json::Value &entry : VendorService::requests("/api/client/page-call"))
            calls.append(QJsonDocument::fromJson(QByteArray::fromStdString(VendorService::body(entry))).object());
        return calls;
    }

    QJsonArray galleryPhotos()
    {
        const Fetched list = fetch(origin() + "/client/gallery.json");
        EXPECT_EQ(list.status, 200);
        return QJsonDocument::fromJson(list.body).object().value("photos").toArray();
    }

    bool allImagesShown()
    {
        return js("Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)").toBool();
    }

    PageBridgeRecorder m_recorder;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<QWebEngineView> m_view;
};

const QStringList kNobody = {QString(), QString(), QString(), QString()};

TEST_F(SitePages, BothPagesReportNobodyOnLoadAndShowTheirPicturesWhole)
{
    for (const QString &page : {QStringLiteral("index"), QStringLiteral("gallery")}) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_NO_FATAL_FAILURE(open(page));
        EXPECT_EQ(m_recorder.calls().first().slot, QStringLiteral("recieveJsMessageUser"));
        EXPECT_EQ(lastUserReport(), kNobody);
        EXPECT_TRUE(js("document.querySelector('#loginButton') !== null").toBool());
        // Three sample photos on the home page, every photo in the gallery.
        const int expected = page == QStringLiteral("index") ? 3 : galleryPhotos().size();
        EXPECT_TRUE(waitUntil([&] { return js("document.images.length").toInt() >= expected && allImagesShown(); }, 15000))
            << js("Array.from(document.images).filter(i => !i.complete || !i.naturalWidth).map(i => i.src).join(' ')")
                   .toString()
                   .toStdString();
        m_recorder.clear();
    }
}

TEST_F(SitePages, LoginHoldsAcrossBothPagesUntilLogout)
{
    ASSERT_NO_FATAL_FAILURE(open("gallery"));
    js("toLogin()");
    ASSERT_TRUE(waitUntil([&] { return userReports().size() >= 2; }, 15000));
    const QStringList user = lastUserReport();
    ASSERT_EQ(user.size(), 4);
    EXPECT_EQ(user[0], origin() + "/pictures/avatar.png");
    EXPECT_FALSE(user[1].isEmpty());
    EXPECT_FALSE(user[2].isEmpty());
    EXPECT_FALSE(user[3].isEmpty());
    EXPECT_EQ(js("document.querySelector('.user-name').textContent").toString(), user[1]);

    const Fetched avatar = fetch(user[0]);
    EXPECT_EQ(avatar.status, 200);
    EXPECT_EQ(avatar.contentType, QStringLiteral("image/png"));
    EXPECT_FALSE(QImage::fromData(avatar.body).isNull());

    // The home page of the same browser profile reports the same user on load.
    ASSERT_NO_FATAL_FAILURE(open("index"));
    EXPECT_EQ(lastUserReport(), user);
    js("toLogout()");
    ASSERT_TRUE(waitUntil([&] { return lastUserReport() == kNobody; }, 15000));
    EXPECT_TRUE(js("document.querySelector('#loginButton') !== null").toBool());
    ASSERT_NO_FATAL_FAILURE(open("gallery"));
    EXPECT_EQ(lastUserReport(), kNobody);

    ASSERT_TRUE(waitUntil([&] { return recordedPageCalls().size() >= 2; }, 15000));
    const QJsonArray calls = recordedPageCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].toObject().value("page").toString(), QStringLiteral("gallery"));
    EXPECT_EQ(calls[0].toObject().value("name").toString(), QStringLiteral("toLogin"));
    EXPECT_EQ(calls[1].toObject().value("page").toString(), QStringLiteral("index"));
    EXPECT_EQ(calls[1].toObject().value("name").toString(), QStringLiteral("toLogout"));
}

TEST_F(SitePages, ReleaseNoteArrivesIntactAndIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(open("index"));
    EXPECT_TRUE(js("document.getElementById('releaseNote').hidden").toBool());
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("2.3.2"), QString()},
        {QStringLiteral("2.4.0'); alert('x"), QStringLiteral("2.3.2 \"测试版\" \\ 'b'")},
    };
    int n = 0;
    for (const auto &[version, last] : cases) {
        SCOPED_TRACE(version.toStdString());
        js("updateNote(" + scriptLiteral(version) + "," + scriptLiteral(last) + ")");
        ++n;
        EXPECT_EQ(js("window.zefaReleaseNote.version").toString(), version);
        EXPECT_EQ(js("window.zefaReleaseNote.lastVersion").toString(), last);
        EXPECT_FALSE(js("document.getElementById('releaseNote').hidden").toBool());
        EXPECT_TRUE(js("document.getElementById('releaseNoteTitle').textContent").toString().endsWith(version));
        ASSERT_TRUE(waitUntil([&] { return recordedPageCalls().size() >= n; }, 15000));
        const QJsonObject recorded = recordedPageCalls().at(n - 1).toObject();
        EXPECT_EQ(recorded.value("page").toString(), QStringLiteral("index"));
        EXPECT_EQ(recorded.value("name").toString(), QStringLiteral("updateNote"));
        EXPECT_EQ(recorded.value("args").toArray(), QJsonArray({version, last}));
        click("#releaseNoteOk");
        EXPECT_TRUE(js("document.getElementById('releaseNote').hidden").toBool());
    }
    EXPECT_EQ(js("window.zefaPageCalls.length").toInt(), 2);
}

TEST_F(SitePages, GalleryHandsOverPictureAddressesAndPlainNamesThatPickTheirCategory)
{
    ASSERT_NO_FATAL_FAILURE(open("gallery"));
    ASSERT_TRUE(waitUntil([&] { return js("document.body.dataset.galleryReady").toString() == "1"; }, 15000));
    const QJsonArray photos = galleryPhotos();
    ASSERT_EQ(js("document.querySelectorAll('.card').length").toInt(), photos.size());

    QMap<QString, int> perGroup;
    for (int i = 0; i < photos.size(); ++i) {
        const QJsonObject photo = photos[i].toObject();
        const QString card = QStringLiteral(".card:nth-child(%1) ").arg(i + 1);
        SCOPED_TRACE(photo.value("id").toString().toStdString());
        click(card + ".action-edit");
        click(card + ".action-download");
        const QStringList edit = waitForCall("recieveJsMessageAdjustment", i + 1);
        const QStringList download = waitForCall("recieveJsMessageOpenDirectory", i + 1);
        ASSERT_EQ(edit.size(), 2);
        EXPECT_EQ(edit, download);
        const QString url = edit[0], name = edit[1];
        EXPECT_EQ(url, origin() + photo.value("picture").toString());
        EXPECT_EQ(name, photo.value("name").toString());

        // A plain picture name: no folder part, not hidden, a picture extension.
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.startsWith('.'));
        EXPECT_TRUE(name.endsWith(".jpg") || name.endsWith(".png"));
        EXPECT_EQ(categoryPickedFor("/home/user/pictures//" + name), photo.value("category").toInt());
        EXPECT_EQ(js(QStringLiteral("document.querySelector('%1 .tag').textContent").arg(card)).toString(),
                  lutCategoryNames[photo.value("category").toInt()]);
        ++perGroup[photo.value("group").toString()];

        const Fetched picture = fetch(url);
        EXPECT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, QStringLiteral("image/jpeg"));
        const QImage image = QImage::fromData(picture.body);
        EXPECT_EQ(image.size(), QSize(photo.value("width").toInt(), photo.value("height").toInt()));
    }
    for (const char *group : {"scenery", "portrait", "animal"})
        EXPECT_GE(perGroup.value(group), 3) << group;
}

TEST_F(SitePages, BatchDownloadSendsTheSelectedPicturesAsTwoBarSeparatedLists)
{
    ASSERT_NO_FATAL_FAILURE(open("gallery"));
    ASSERT_TRUE(waitUntil([&] { return js("document.body.dataset.galleryReady").toString() == "1"; }, 15000));
    const QJsonArray photos = galleryPhotos();
    ASSERT_GE(photos.size(), 9);

    click("#batchDownload"); // nothing selected: the button does nothing
    for (int i : {9, 1, 5}) // selection order does not matter; the gallery's order does
        click(QStringLiteral(".card:nth-child(%1) .check").arg(i));
    click(".card:nth-child(3) .card-image"); // a click on the picture selects too ...
    click(".card:nth-child(3) .check");      // ... and the check mark takes it back
    EXPECT_EQ(js("document.getElementById('batchDownload').textContent").toString(), QStringLiteral("批量下载（3）"));
    click("#batchDownload");
    const QStringList batch = waitForCall("recieveJsMessage");
    ASSERT_EQ(batch.size(), 2);
    QStringList urls, names;
    for (int i : {1, 5, 9}) {
        urls << origin() + photos[i - 1].toObject().value("picture").toString();
        names << photos[i - 1].toObject().value("name").toString();
    }
    EXPECT_EQ(batch[0], urls.join('|'));
    EXPECT_EQ(batch[1], names.join('|'));
    EXPECT_EQ(m_recorder.callsTo("recieveJsMessage").size(), 1);
    EXPECT_TRUE(js("document.getElementById('batchDownload').disabled").toBool());
}

TEST_F(SitePages, NavigationHelpAndLogoutCallTheProgram)
{
    struct Step
    {
        QString page, selector, slot;
        QStringList args;
    };
    const QString help = QStringLiteral("https://zefa.example.com/help/getting-started");
    const QList<Step> steps = {
        {"index", "#nav-gallery", "recieveJsToChangeWebView", {"gallery"}},
        {"index", "#browseGallery", "recieveJsToChangeWebView", {"gallery"}},
        {"index", "#startEditing", "clickedRefreshBtn", {}},
        {"index", "#helpLink", "recieveJsToJumpUrl", {help}},
        {"index", "#contactLink", "clickedShowAPPWebBtn", {}},
        {"gallery", "#nav-index", "recieveJsToChangeWebView", {"index"}},
        {"gallery", "#helpLink", "recieveJsToJumpUrl", {help}},
    };
    QString current;
    for (const Step &step : steps) {
        SCOPED_TRACE((step.page + " " + step.selector).toStdString());
        if (step.page != current) {
            ASSERT_NO_FATAL_FAILURE(open(step.page));
            current = step.page;
        }
        m_recorder.clear();
        click(step.selector);
        EXPECT_EQ(waitForCall(step.slot), step.args);
        EXPECT_EQ(m_recorder.calls().size(), 1);
    }
    // The active page's own tab calls nothing.
    m_recorder.clear();
    click("#nav-gallery");
    QTest::qWait(100);
    EXPECT_TRUE(m_recorder.calls().isEmpty());

    // Logout from the page: the program is told (and reloads both pages).
    js("toLogin()");
    ASSERT_TRUE(waitUntil([&] { return js("document.querySelector('#logoutButton') !== null").toBool(); }, 15000));
    m_recorder.clear();
    click("#logoutButton");
    EXPECT_EQ(waitForCall("recieveJsToLogout"), QStringList{"1"});
    EXPECT_TRUE(js("localStorage.getItem('zefa.sampleAccount') === null").toBool());
    EXPECT_TRUE(js("document.querySelector('#loginButton') !== null").toBool());
}

} // namespace
