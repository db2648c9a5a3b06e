// What passes between the web pages and the window, through real web views
// and the loopback service's pages: what the bridge offers, login and
// logout, the release note, page switches, links and the HTTP cache.
#include "bridgefixture.h"

#include "app/window/httpcacheclearer.h"
#include "app/window/pagebridge.h"
#include "app/window/servicepage.h"

#include "app/dialogs/userdialog.h"
#include "app/editor/jpegdatacheck.h"
#include "app/widgets/mymousepresslabel.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "craftedpictures.h"
#include "lookfixtures.h"
#include "net/downloaddialog.h"
#include "service/vendorservice.h"
#include "support/messageboxscript.h"
#include "support/heldfile.h"
#include "support/linkcatcher.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTextDocumentFragment>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

using Bridge = BridgeTest;

const QStringList kNobody = {QString(), QString(), QString(), QString()};

size_t loadsOf(const char *path)
{
    return VendorService::requests(path).size();
}

QJsonObject call(const QString &page, const QString &name, const QStringList &args = {})
{
    return QJsonObject{{"page", page}, {"name", name}, {"args", QJsonArray::fromStringList(args)}};
}

// What the page sees of "qtui": the names of its members, less those that
// qwebchannel.js gives every object it builds (an object built from empty
// data has exactly those).
const char kBridgeMembers[] = R"((function () {
    window.zefaTestBridgeMembers = null;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        const bare = new QObject("bare", {methods: [], properties: [], signals: [], enums: {}}, {objects: {}});
        const own = new Set(Object.getOwnPropertyNames(bare));
        window.zefaTestBridgeMembers = {
            objects: Object.keys(channel.objects),
            members: Object.getOwnPropertyNames(channel.objects.qtui).filter(n => !own.has(n)).sort(),
        };
    });
})())";

// The CRC-32 that ends a PNG chunk.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(pngCrc(type + data));
}

// The opening of an RGB PNG of `width` x `height` pixels: its header and a
// data chunk, all a reader needs to tell its size; the pixels do not decode.
QByteArray pngOpening(quint32 width, quint32 height)
{
    const QByteArray header = bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", QByteArray("\x78\x9C\x01\x02", 4)) + pngChunk("IEND", QByteArray());
}

// An icon file of one picture, `png`, whose entry in the icon table says
// 256 x 256 (the most the table can say).
QByteArray iconHolding(const QByteArray &png)
{
    // An icon file of one entry; the entry: 256 x 256, 32 bits a pixel, then
    // the picture's size and where it starts, little-endian.
    QByteArray icon("\x00\x00\x01\x00\x01\x00", 6);
    icon += QByteArray("\x00\x00\x00\x00\x01\x00\x20\x00", 8);
    const quint32 size = quint32(png.size());
    const quint32 offset = quint32(icon.size() + 8);
    for (const quint32 value : {size, offset}) {
        for (int i = 0; i < 4; ++i)
            icon += char((value >> (8 * i)) & 0xFF);
    }
    return icon + png;
}

// Makes the loopback service answer `path` with `bytes`.
bool serve(const char *path, const QByteArray &bytes)
{
    Json::Value route;
    route["path"] = path;
    route["body_base64"] = bytes.toBase64().toStdString();
    return VendorService::script(route);
}

} // namespace

// The pages reach only the calls meant for them: no member of the window
// (close, hide, setStyleSheet, ...), and of QObject only what the channel
// publishes for every object.
TEST_F(Bridge, PagesSeeOnlyTheirCalls)
{
    const QStringList pageCalls = {
        "clickedDisFullPageBtn", "clickedFullPageBtn", "clickedHomePageBtn", "clickedOpenUpLoadBtnBtn",
        "clickedRefreshBtn", "clickedShowAPPWebBtn", "recieveJsMessage", "recieveJsMessageAdjustment", "recieveJsMessageOpenDirectory",
        "recieveJsMessageUser", "recieveJsToChangeWebView", "recieveJsToJumpUrl", "recieveJsToLogout",
        "resetImage", "saveTempFile", "startThreadSlot", "webClearCache",
    };
    // The objectName property with its change signal, destroyed and deleteLater.
    const QStringList everyObject = {"deleteLater", "destroyed", "objectName", "objectNameChanged"};
    for (QWebEngineView *view : {gallery(), home()}) {
        SCOPED_TRACE(view == gallery() ? "gallery" : "home");
        runScript(view, kBridgeMembers);
        ASSERT_TRUE(waitForScript(view, "window.zefaTestBridgeMembers !== null"));
        const QVariantMap seen = runScript(view, "window.zefaTestBridgeMembers").toMap();
        EXPECT_EQ(seen.value("objects").toStringList(), QStringList{"qtui"});
        // Methods appear under their name and under their full signature.
        QStringList names;
        for (const QString &member : seen.value("members").toStringList()) {
            const QString name = member.section('(', 0, 0);
            if (!names.contains(name))
                names.append(name);
        }
        QStringList expected = pageCalls + everyObject;
        expected.sort();
        names.sort();
        EXPECT_EQ(names, expected);
    }
}

namespace {

// Reaches the navigation decision of a service page.
class NavigationProbe : public ServicePage
{
public:
    using ServicePage::acceptNavigationRequest;
    using ServicePage::ServicePage;
};

} // namespace

// The pages hold the bridge, so they stay on the service's origin: the main
// frame goes nowhere else, and a link clicked to another site opens in the
// browser (web addresses only); frames inside the page are not held.
TEST_F(Bridge, ThePagesStayOnTheServiceOrigin)
{
    const struct {
        const char *a;
        const char *b;
        bool same;
    } origins[] = {
        {"https://zefa.example.com/client/index.html", "https://ZEFA.example.com:443/other", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b?x=1", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
        {"http://127.0.0.1:8080/a", "http://localhost:8080/a", false},
        {"https://zefa.example.com/", "http://zefa.example.com/", false},
        // The scheme alone differs: same host, same port.
        {"http://127.0.0.1:8080/a", "https://127.0.0.1:8080/a", false},
        {"https://zefa.example.com/", "http://zefa.example.com:443/", false},
        {"https://zefa.example.com/", "https://zefa.example.com.evil.example/", false},
        {"https://zefa.example.com/", "data:text/html,hello", false},
        {"https://zefa.example.com/", "file:///etc/passwd", false},
    };
    for (const auto &c : origins) {
        EXPECT_EQ(ServicePage::sameOrigin(QUrl(c.a), QUrl(c.b)), c.same) << c.a << " ~ " << c.b;
        EXPECT_EQ(ServicePage::sameOrigin(QUrl(c.b), QUrl(c.a)), c.same) << c.b << " ~ " << c.a;
    }

    LinkCatcher links({"http", "https", "file"});
    NavigationProbe page(QUrl("https://zefa.example.com/client/index.html"), nullptr);
    const QUrl own("https://zefa.example.com/client/gallery.html");
    const QUrl other("https://elsewhere.example.net/page");
    EXPECT_TRUE(page.acceptNavigationRequest(own, QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_TRUE(page.acceptNavigationRequest(other, QWebEnginePage::NavigationTypeLinkClicked, false));
    EXPECT_FALSE(page.acceptNavigationRequest(other, QWebEnginePage::NavigationTypeRedirect, true));
    EXPECT_FALSE(page.acceptNavigationRequest(other, QWebEnginePage::NavigationTypeOther, true));
    // The same host and port under the other scheme is another origin, from
    // either side.
    EXPECT_FALSE(page.acceptNavigationRequest(QUrl("http://zefa.example.com:443/client/gallery.html"),
                                              QWebEnginePage::NavigationTypeRedirect, true));
    NavigationProbe plainPage(QUrl("http://127.0.0.1:8080/client/index.html"), nullptr);
    EXPECT_TRUE(plainPage.acceptNavigationRequest(QUrl("http://127.0.0.1:8080/client/gallery.html"),
                                                  QWebEnginePage::NavigationTypeRedirect, true));
    EXPECT_FALSE(plainPage.acceptNavigationRequest(QUrl("https://127.0.0.1:8080/client/gallery.html"),
                                                   QWebEnginePage::NavigationTypeRedirect, true));
    EXPECT_TRUE(links.opened.isEmpty()) << "only a clicked link goes to the browser";
    EXPECT_FALSE(page.acceptNavigationRequest(other, QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(page.acceptNavigationRequest(QUrl("file:///etc/passwd"), QWebEnginePage::NavigationTypeLinkClicked,
                                              true));
    EXPECT_EQ(links.opened, QList<QUrl>{other});

    // In the window: a page script sending the gallery to another origin
    // (the same service under another host name) leaves it where it was, and
    // its bridge answering.
    ASSERT_NE(qobject_cast<ServicePage *>(gallery()->page()), nullptr);
    ASSERT_NE(qobject_cast<ServicePage *>(home()->page()), nullptr);
    const QUrl before = gallery()->url();
    QUrl away = before;
    away.setHost("localhost");
    runScript(gallery(), QStringLiteral("window.location.href = '%1'; true").arg(away.toString()));
    runEventLoop(1500);
    EXPECT_EQ(gallery()->url(), before);
    LinkCatcher jumps({"https"});
    callFromPage(gallery(), "recieveJsToJumpUrl", {"https://zefa.example.com/still-here"});
    ASSERT_TRUE(waitUntil([&] { return !jumps.opened.isEmpty(); }, 15000));
}

// A page may call deleteLater on the bridge (the channel publishes it for
// every object): the bridge stays, for both pages, until the window goes.
// (The channel itself refuses to delete an object registered on it.)
TEST_F(Bridge, APageCannotDeleteTheBridge)
{
    LinkCatcher links({"https"});
    const QPointer<PageBridge> bridge = probe->pageBridge;
    runScript(gallery(), "new QWebChannel(qt.webChannelTransport, function (channel) {"
                         " channel.objects.qtui.deleteLater(); window.zefaTestDeleted = true; }); true");
    ASSERT_TRUE(waitForScript(gallery(), "window.zefaTestDeleted === true"));
    runEventLoop(300);
    EXPECT_FALSE(bridge.isNull());
    callFromPage(home(), "recieveJsToJumpUrl", {"https://zefa.example.com/after"});
    ASSERT_TRUE(waitUntil([&] { return !links.opened.isEmpty(); }, 15000));
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl("https://zefa.example.com/after")});
}

// "登录/注册" runs "toLogin()" on the gallery page, then on the home page; the
// pages then report the user, whose name and avatar the title bar shows. The
// account popup's logout runs "toLogout()" on the home page only and shows
// the login button again at once.
TEST_F(Bridge, LoginReachesBothPagesAndLogoutTheHomePage)
{
    RavqtProbe &m = *probe;
    ASSERT_TRUE(m.loginBtn->isVisible());
    EXPECT_FALSE(m.userFrame->isVisible());
    // Each page notes when its toLogin() ran, on the clock both pages share.
    for (QWebEngineView *view : {gallery(), home()})
        runScript(view, "window.zefaTestLoginAt = 0; toLogin = (function (login) { return function () {"
                        " window.zefaTestLoginAt = performance.timeOrigin + performance.now(); login(); }; })(toLogin);");
    QTest::mouseClick(m.loginBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return pageFunctionCalls().size() >= 2; }, 15000));
    const double galleryAt = runScript(gallery(), "window.zefaTestLoginAt").toDouble();
    const double homeAt = runScript(home(), "window.zefaTestLoginAt").toDouble();
    EXPECT_GT(galleryAt, 0);
    EXPECT_LT(galleryAt, homeAt) << "gallery first";

    ASSERT_TRUE(waitUntil([&] { return m.userFrame->isVisible(); }, 15000));
    EXPECT_FALSE(m.loginBtn->isVisible());
    EXPECT_EQ(m.userNameLabel->text(), QStringLiteral("光影旅人"));
    EXPECT_EQ(m.userDialog->findChild<QLabel *>("nameLabel")->text(), QStringLiteral("光影旅人"));
    // The avatar arrives through a hidden download into the install folder,
    // under the product's name, and is shown scaled into 34 x 34.
    ASSERT_TRUE(waitUntil([&] { return !m.avatarLabel->pixmap(Qt::ReturnByValue).isNull(); }, 15000));
    EXPECT_EQ(m.avatarLabel->pixmap(Qt::ReturnByValue).size(), QSize(34, 34));
    EXPECT_TRUE(QFile::exists(installFolder() + "/ZEFA.jpg"));
    // The popup's avatar is decoded at the popup's 50 x 50, not at the title
    // bar's 34 x 34 and enlarged, which would blur it.
    const QLabel *face = m.userDialog->findChild<QLabel *>("faceLabel");
    QImageReader reader(installFolder() + "/ZEFA.jpg");
    reader.setScaledSize(QSize(50, 50));
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(decoded.size(), QSize(50, 50));
    const QImage enlarged = decoded.scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .scaled(50, 50, Qt::KeepAspectRatio, Qt::FastTransformation);
    ASSERT_NE(enlarged, decoded) << "the avatar has detail that 34 x 34 loses";
    EXPECT_EQ(face->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              decoded);
    for (QDialog *dialog : window->findChildren<QDialog *>()) {
        if (QString(dialog->metaObject()->className()) == "DownLoadDialog") {
            EXPECT_FALSE(dialog->isVisible()) << "the avatar downloads without a visible dialog";
        }
    }

    window->clickedShowUserInfo();
    QTest::mouseClick(m.userDialog->findChild<QPushButton *>("quitBtn"), Qt::LeftButton);
    EXPECT_FALSE(m.userFrame->isVisible());
    EXPECT_TRUE(m.loginBtn->isVisible());
    ASSERT_TRUE(waitUntil([] { return pageFunctionCalls().size() >= 3; }, 15000));
    runEventLoop(500);
    const QJsonArray calls = pageFunctionCalls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].toObject(), call("index", "toLogout"));
    // The home page reports nobody afterwards; the account area stays hidden.
    EXPECT_FALSE(m.userFrame->isVisible());
}

// A report of nobody shows the login button, one with a name the account
// area; the number and the user id count only in telling the two apart.
TEST_F(Bridge, UserReportsSwitchBetweenLoginButtonAndAccountArea)
{
    RavqtProbe &m = *probe;
    const QString avatar = QString::fromStdString(VendorService::url("/pictures/avatar.png"));
    const struct {
        const char *name;
        QStringList report;
        bool loggedIn;
    } cases[] = {
        {"a user", {avatar, "光影旅人", "1280", "100001"}, true},
        {"nobody", kNobody, false},
        {"only a user id", {"", "", "", "100001"}, true},
        {"nobody again", kNobody, false},
    };
    // The report without an avatar address still starts the avatar's
    // download, which fails.
    MessageBoxScript failure({{QStringLiteral("下载失败"), QStringLiteral("下载用户头像失败！"), QMessageBox::Yes}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        callFromPage(home(), "recieveJsMessageUser", c.report);
        ASSERT_TRUE(waitUntil([&] { return m.userFrame->isVisible() == c.loggedIn; }, 15000));
        EXPECT_EQ(m.loginBtn->isVisible(), !c.loggedIn);
        if (c.loggedIn) {
            EXPECT_EQ(m.userNameLabel->text(), c.report[1]);
        }
    }
    EXPECT_TRUE(waitUntil([&] { return failure.remaining() == 0; }, 15000));
}

// The avatar a page names is refused from its picture's header when it has
// more than 16 megapixels, and from its download beyond 20 MiB, with the
// avatar's failure message: the window goes on without decoding it (a
// 30000 x 30000 PNG is 3.3 MB but would take gigabytes and half a minute).
// The header's size bounds only formats whose header tells the size of what
// is decoded: an icon file says at most 256 x 256 for a PNG inside of any
// size, so it is refused, whatever its name; a GIF is bounded by its logical
// screen, which its decoder allocates. A JPEG of more scans, or of more
// scans x pixels, than allowed is refused too: the decoder goes over the
// picture once a scan. One of exactly 16 megapixels, or of as many scans as
// allowed, is shown, and so is a WebP; a refused one takes an older picture
// away.
TEST_F(Bridge, AnAvatarUnfitToDecodeIsRefused)
{
    RavqtProbe &m = *probe;
    const QLabel *face = m.userDialog->findChild<QLabel *>("faceLabel");
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/pictures/16mp.png", "picture": {"width": 4000, "height": 4000}},
        {"path": "/pictures/30000.png", "picture": {"width": 30000, "height": 30000}},
        {"path": "/pictures/one-row-over.png", "picture": {"width": 4000, "height": 4001}},
        {"path": "/pictures/over-20mib.png", "body_size": 20971521}
    ])"));
    // 65535 x 65535 pixels: more than an int holds.
    ASSERT_TRUE(serve("/pictures/65535.png", pngOpening(65535, 65535)));
    ASSERT_TRUE(serve("/pictures/icon/avatar.png", iconHolding(pngOpening(20000, 20000))));
    const cv::Mat picture = editortest::photo(48, 48);
    ASSERT_TRUE(serve("/pictures/scans.png", editortest::jpegWithScans(picture, jpegScanLimit)));
    ASSERT_TRUE(serve("/pictures/over-scans.png", editortest::jpegWithScans(picture, jpegScanLimit + 1)));
    ASSERT_TRUE(serve("/pictures/over-work.png", editortest::jpegAtWorkLimit(1)));
    // A GIF's decoder allocates its logical screen, not its first frame.
    ASSERT_TRUE(serve("/pictures/screen.gif", editortest::gifOfOnePixel({16383, 16383}, {0, 0}, {1, 1})));
    const QByteArray webp = editortest::qtEncoded("webp", QSize(64, 64));
    ASSERT_FALSE(webp.isEmpty()) << "Qt's image plugins are not installed: run scripts/setup-deps.sh";
    ASSERT_TRUE(serve("/pictures/avatar.webp", webp));
    const struct {
        const char *path;
        bool shown;
    } cases[] = {
        {"/pictures/16mp.png", true},
        {"/pictures/one-row-over.png", false},
        {"/pictures/scans.png", true},
        {"/pictures/avatar.webp", true},
        {"/pictures/screen.gif", false},
        {"/pictures/over-work.png", false},
        {"/pictures/65535.png", false},
        {"/pictures/icon/avatar.png", false},
        {"/pictures/over-scans.png", false},
        {"/pictures/30000.png", false},
        {"/pictures/over-20mib.png", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<MessageBoxScript::Step> steps;
        if (!c.shown)
            steps.push_back({QStringLiteral("下载失败"), QStringLiteral("下载用户头像失败！"), QMessageBox::Yes});
        MessageBoxScript failure(steps);
        ASSERT_TRUE(VendorService::clearLog());
        callFromPage(home(), "recieveJsMessageUser",
                     {QString::fromStdString(VendorService::url(c.path)), "光影旅人", "1280", "100001"});
        if (c.shown) {
            ASSERT_TRUE(waitUntil([&] { return !m.avatarLabel->pixmap(Qt::ReturnByValue).isNull(); }, 30000));
            EXPECT_EQ(m.avatarLabel->pixmap(Qt::ReturnByValue).size(), QSize(34, 34));
            EXPECT_EQ(face->pixmap(Qt::ReturnByValue).size(), QSize(50, 50));
        } else {
            // A stop at the first row that is not refused: without the
            // refusal the next ones would take gigabytes.
            ASSERT_TRUE(waitUntil([&] { return failure.remaining() == 0; }, 30000));
            EXPECT_TRUE(m.avatarLabel->pixmap(Qt::ReturnByValue).isNull());
            EXPECT_TRUE(face->pixmap(Qt::ReturnByValue).isNull());
        }
        EXPECT_EQ(VendorService::requests(c.path).size(), 1u);
        EXPECT_EQ(m.userNameLabel->text(), QStringLiteral("光影旅人"));
    }
}

// Both pages report a login, and each reports the user again whenever it
// loads: the avatar is fetched once a login, so a refused one shows its
// message once. After a report of nobody the next login fetches it again.
TEST_F(Bridge, ARefusedAvatarIsFetchedAndReportedOnceALogin)
{
    RavqtProbe &m = *probe;
    // The sample account's avatar, one row over 16 megapixels.
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/pictures/avatar.png", "picture": {"width": 4000, "height": 4001}})"));
    const QString avatar = QString::fromStdString(VendorService::url("/pictures/avatar.png"));
    for (const char *login : {"first login", "second login"}) {
        SCOPED_TRACE(login);
        const int downloadsBefore = window->findChildren<DownLoadDialog *>().size();
        MessageBoxScript failure({{QStringLiteral("下载失败"), QStringLiteral("下载用户头像失败！"), QMessageBox::Yes}});
        QTest::mouseClick(m.loginBtn, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return failure.remaining() == 0; }, 30000));
        // Each page reports the user once more. A page's calls arrive in
        // order, so once these have, its login report has too.
        for (QWebEngineView *view : {gallery(), home()}) {
            const QString name = view == gallery() ? "gallery" : "home";
            callFromPage(view, "recieveJsMessageUser", {avatar, name, "1280", "100001"});
            ASSERT_TRUE(waitUntil([&] { return m.userNameLabel->text() == name; }, 15000));
        }
        // One download for the login and the reports after it (the service's
        // log would count the pages' own showing of the avatar too).
        EXPECT_EQ(window->findChildren<DownLoadDialog *>().size() - downloadsBefore, 1);
        EXPECT_TRUE(m.avatarLabel->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_TRUE(m.userDialog->findChild<QLabel *>("faceLabel")->pixmap(Qt::ReturnByValue).isNull());
        callFromPage(home(), "recieveJsMessageUser", kNobody);
        ASSERT_TRUE(waitUntil([&] { return m.loginBtn->isVisible(); }, 15000));
    }
}

// The avatar is decoded off the GUI thread. A logout, or a newer avatar,
// while it is decoded drops it: its picture is not shown and, refused, it
// shows no failure message.
TEST_F(Bridge, AnAvatarStillDecodingIsDroppedByALogoutOrANewerOne)
{
    RavqtProbe &m = *probe;
    const QLabel *face = m.userDialog->findChild<QLabel *>("faceLabel");
    ASSERT_NE(face, nullptr);
    // The picture held and a newer one are decoded at once.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(2, pool->maxThreadCount()));
    int pictures = 0;
    // Shows a new picture as the avatar, as its download hands it over.
    const auto showNewPicture = [&] {
        QImage picture(QSize(40, 20 + pictures), QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(40 * pictures, 200, 200));
        const QString path = QDir(qEnvironmentVariable("TMPDIR")).filePath(QStringLiteral("shown%1.png").arg(pictures++));
        ASSERT_TRUE(picture.save(path));
        const qint64 before = m.avatarLabel->pixmap(Qt::ReturnByValue).cacheKey();
        window->openLoadUserIcon(path);
        ASSERT_TRUE(waitUntil([&] { return m.avatarLabel->pixmap(Qt::ReturnByValue).cacheKey() != before; }, 30000));
    };
    const struct {
        const char *name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"a logout", [&] { QTest::mouseClick(m.userDialog->findChild<QPushButton *>("quitBtn"), Qt::LeftButton); }},
        {"a newer avatar", showNewPicture},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showNewPicture();
        MessageBoxScript noMessage({});
        HeldFile held(QDir(qEnvironmentVariable("TMPDIR")).filePath("held.jpg"));
        window->openLoadUserIcon(held.path());
        c.meanwhile();
        const qint64 shown = m.avatarLabel->pixmap(Qt::ReturnByValue).cacheKey();
        const qint64 shownInPopup = face->pixmap(Qt::ReturnByValue).cacheKey();
        // Decoded now, to its end: a picture refused from its header.
        ASSERT_TRUE(held.release(pngOpening(30000, 30000)));
        pool->waitForDone();
        runEventLoop(200);
        EXPECT_EQ(m.avatarLabel->pixmap(Qt::ReturnByValue).cacheKey(), shown);
        EXPECT_EQ(face->pixmap(Qt::ReturnByValue).cacheKey(), shownInPopup);
        EXPECT_FALSE(m.avatarLabel->pixmap(Qt::ReturnByValue).isNull());
    }
}

// The avatar of an account reported before is dropped while it downloads:
// arriving after the newer one, it never takes its place, and failing after
// a logout, it shows no message.
TEST_F(Bridge, AnAvatarStillDownloadingIsDroppedByANewerOneOrALogout)
{
    RavqtProbe &m = *probe;
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/pictures/late.png", "delay": 2, "picture": {"width": 40, "height": 40, "rgb": [255, 0, 0]}},
        {"path": "/pictures/late-missing.png", "delay": 2, "status": 404},
        {"path": "/pictures/newer.png", "picture": {"width": 40, "height": 40, "rgb": [0, 0, 255]}}])"));
    const auto address = [](const char *path) { return QString::fromStdString(VendorService::url(path)); };
    const auto shownColour = [&] {
        const QImage shown = m.avatarLabel->pixmap(Qt::ReturnByValue).toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    // Until every transfer and decoding has ended and handed over.
    const auto settle = [] {
        for (int round = 0; round < 2; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            runEventLoop(200);
        }
    };
    MessageBoxScript noMessage({});

    callFromPage(home(), "recieveJsMessageUser", {address("/pictures/late.png"), "first", "1", "1"});
    callFromPage(home(), "recieveJsMessageUser", {address("/pictures/newer.png"), "second", "1", "1"});
    ASSERT_TRUE(waitUntil([&] { return shownColour() == QColor(Qt::blue); }, 30000));
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::blue)) << "the earlier avatar took the newer one's place";

    callFromPage(home(), "recieveJsMessageUser", {address("/pictures/late-missing.png"), "third", "1", "1"});
    ASSERT_TRUE(waitUntil([&] { return VendorService::requests("/pictures/late-missing.png").size() == 1; }, 15000));
    QTest::mouseClick(m.userDialog->findChild<QPushButton *>("quitBtn"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(noMessage.shown().empty()) << "a failure shown for an avatar dropped at the logout";
}

// A name longer than its label is cut with "…" where the label ends, never
// in the middle of a character, and shown whole in the label's tool tip; a
// name that looks like markup is shown as typed.
TEST_F(Bridge, ALongUserNameIsCutWhereItsLabelEnds)
{
    RavqtProbe &m = *probe;
    const QString avatar = QString::fromStdString(VendorService::url("/pictures/avatar.png"));
    const QChar ellipsis(0x2026);
    const struct {
        const char *name;
        bool cut;
    } cases[] = {
        {"光影旅人", false},
        {"光影旅人和他的相机与三脚架", true},
        {"averyveryverylongaccountname", true},
        {"<b>", false}, // as markup it would show nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        callFromPage(home(), "recieveJsMessageUser", {avatar, name, "1280", "100001"});
        const auto tip = [&] { return QTextDocumentFragment::fromHtml(m.userNameLabel->toolTip()).toPlainText(); };
        ASSERT_TRUE(waitUntil([&] { return tip() == name; }, 15000));
        const QString shown = m.userNameLabel->text();
        EXPECT_EQ(m.userNameLabel->textFormat(), Qt::PlainText);
        EXPECT_LE(m.userNameLabel->fontMetrics().horizontalAdvance(shown), m.userNameLabel->width());
        if (c.cut) {
            ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GT(shown.size(), 1) << "the label has room for more than the ellipsis";
        } else {
            EXPECT_EQ(shown, name);
        }
    }
}

// The page's own logout reloads both pages.
TEST_F(Bridge, LogoutFromThePageReloadsBothPages)
{
    const size_t galleryBefore = loadsOf("/client/gallery.html");
    const size_t homeBefore = loadsOf("/client/index.html");
    EXPECT_TRUE(reloadedBy([this] { callFromPage(gallery(), "recieveJsToLogout", {"1"}); }));
    EXPECT_EQ(loadsOf("/client/gallery.html"), galleryBefore + 1);
    EXPECT_EQ(loadsOf("/client/index.html"), homeBefore + 1);
}

// "index", exactly, shows the home page; anything else the gallery page.
// Either way both pages are reloaded and the editor page is hidden.
TEST_F(Bridge, PageSwitchComparesExactly)
{
    RavqtProbe &m = *probe;
    const struct {
        const char *page;
        bool home;
    } cases[] = {{"gallery", false}, {"index", true}, {"Index", false}, {"", false}, {"index ", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        window->clickedRefreshBtn();
        ASSERT_TRUE(m.ui.myWidget->isVisible());
        // From the page that is hidden now: it keeps running while hidden.
        ASSERT_TRUE(reloadedBy([&] {
            callFromPage(c.home ? home() : gallery(), "recieveJsToChangeWebView", {c.page});
        }));
        EXPECT_TRUE(m.ui.myWidget->isHidden());
        EXPECT_EQ(m.ui.webEngineView2->isVisible(), c.home);
        EXPECT_EQ(m.ui.webEngineView->isVisible(), !c.home);
        EXPECT_TRUE(m.repairBtn->isChecked()) << "the page buttons are not touched";
    }
}

// Only http and https addresses reach the browser: a page cannot open a
// local file or run script through the desktop services.
TEST_F(Bridge, JumpsOpenOnlyWebAddresses)
{
    LinkCatcher links({"http", "https", "file", "javascript", "ftp"});
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/a", "/usr/bin/xterm"})
        callFromPage(gallery(), "recieveJsToJumpUrl", {refused});
    // Calls from one page arrive in order: once this one is in, the refused
    // ones have been handled.
    callFromPage(gallery(), "recieveJsToJumpUrl", {"https://zefa.example.com/help/getting-started"});
    ASSERT_TRUE(waitUntil([&] { return !links.opened.isEmpty(); }, 15000));
    callFromPage(home(), "recieveJsToJumpUrl", {"http://127.0.0.1:1/x?y=z"});
    ASSERT_TRUE(waitUntil([&] { return links.opened.size() >= 2; }, 15000));
    EXPECT_EQ(links.opened, (QList<QUrl>{QUrl("https://zefa.example.com/help/getting-started"),
                                         QUrl("http://127.0.0.1:1/x?y=z")}));
}

// Clearing the cache leaves both pages loadable: they load again, whole,
// whether the clearing is asked for just before their reload (from a page)
// or while the reload runs, and once it has run, the cache holds nothing.
TEST_F(Bridge, ClearingTheCacheKeepsThePagesLoading)
{
    RavqtProbe &m = *probe;
    // The disk cache keeps one file per entry, "<hash>_<stream>", beside its
    // index files.
    const auto cachedEntries = [] {
        return QDir(QWebEngineProfile::defaultProfile()->cachePath() + "/Cache")
            .entryList({"*_0", "*_1", "*_s"}, QDir::Files)
            .size();
    };
    const auto pagesWhole = [&] {
        for (QWebEngineView *view : {gallery(), home()}) {
            if (!waitForScript(view, "document.readyState === 'complete' && document.images.length > 2 && "
                                     "Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)"))
                return false;
        }
        return true;
    };
    // One round for each order of clearing and reload.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(reloadedBy([&] {
            if (round % 2) {
                callFromPage(home(), "webClearCache");
                callFromPage(home(), "recieveJsToLogout", {"1"});
            } else {
                window->recieveJsToLogout("1");
                window->webClearCache();
            }
        }));
        ASSERT_TRUE(cachedEntries() > 0) << "the loads filled the cache";
        ASSERT_TRUE(waitUntil([&] { return !m.cacheClearer->isPending(); }, 15000));
        EXPECT_TRUE(waitUntil([&] { return cachedEntries() == 0; }, 15000));
        ASSERT_TRUE(pagesWhole());
        ASSERT_TRUE(reloadedBy([this] { window->recieveJsToLogout("1"); }));
        ASSERT_TRUE(pagesWhole());
    }
}

// With "DisplayVersion" set and the marker "LastTimeVersion" apart from it.
class ReleaseNote : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeSetting(uninstallRegPath, displayVersionKey, QStringLiteral("2.3.2")));
        BridgeTest::SetUp();
    }

    QJsonArray notes()
    {
        QJsonArray found;
        for (const QJsonValue &c : pageFunctionCalls())
            if (c.toObject().value("name") == "updateNote")
                found.append(c);
        return found;
    }

    void reloadHome()
    {
        QSignalSpy loaded(home(), &QWebEngineView::loadFinished);
        home()->reload();
        ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }, 30000));
        ASSERT_TRUE(waitForScript(home(), "document.readyState === 'complete'"));
    }
};

// The home page gets the note once per installed version, after its load;
// later loads run nothing until another version is installed.
TEST_F(ReleaseNote, RunsOncePerInstalledVersion)
{
    ASSERT_TRUE(waitUntil([this] { return !notes().isEmpty(); }, 15000));
    EXPECT_EQ(readSetting(uninstallRegPath, lastTimeVersionKey), QStringLiteral("2.3.2"));
    reloadHome();
    reloadHome();
    runEventLoop(500);
    EXPECT_EQ(notes(), (QJsonArray{call("index", "updateNote", {"2.3.2", ""})}));

    // A value with quotes, a backslash, control characters, the line and
    // paragraph separators, a character outside the basic plane, a script
    // end and placeholders arrives exactly as stored.
    const QString tricky = QStringLiteral("2.4'0\"\\n\n\t\u2028\u2029\U0001F600');history.back();('</script>%1%2");
    ASSERT_TRUE(writeSetting(uninstallRegPath, displayVersionKey, tricky));
    reloadHome();
    ASSERT_TRUE(waitUntil([this] { return notes().size() >= 2; }, 15000));
    EXPECT_EQ(notes().at(1).toObject(), call("index", "updateNote", {tricky, "2.3.2"}));
    EXPECT_EQ(runScript(home(), "window.zefaReleaseNote.version").toString(), tricky);
    EXPECT_EQ(readSetting(uninstallRegPath, lastTimeVersionKey), tricky);
}

// A failed load runs nothing and leaves the marker, so the next good load
// makes the call.
TEST_F(ReleaseNote, FailedLoadLeavesTheMarker)
{
    ASSERT_TRUE(waitUntil([this] { return !notes().isEmpty(); }, 15000));
    ASSERT_TRUE(writeSetting(uninstallRegPath, displayVersionKey, QStringLiteral("2.4.0")));
    window->toWebUpdateWebNote(false);
    runEventLoop(500);
    EXPECT_EQ(notes().size(), 1);
    EXPECT_EQ(readSetting(uninstallRegPath, lastTimeVersionKey), QStringLiteral("2.3.2"));
    reloadHome();
    ASSERT_TRUE(waitUntil([this] { return notes().size() >= 2; }, 15000));
    EXPECT_EQ(notes().at(1).toObject(), call("index", "updateNote", {"2.4.0", "2.3.2"}));
}
