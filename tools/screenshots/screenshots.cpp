// Photographs every dialog and custom widget and the main window of the main
// program with the loopback service's pages, as the user sees it, into PNG
// files: run by tools/screenshots.sh under Xvfb.
//
// Usage: zefa_screenshots <output folder>
// The store and the home folder must be throwaway ones (the script sets
// them): the tool writes the options the dialogs show.
#include "app/editor/displayimage.h"
#include "app/editor/lutfilepath.h"
#include "app/editor/picturearea.h"
#include "app/widgets/mybuttongroup.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mydrawlutbutton.h"
#include "app/widgets/mymousepresslabel.h"
#include "app/widgets/myslider.h"
#include "app/dialogs/savedialog.h"
#include "app/dialogs/showappdialog.h"
#include "app/dialogs/userdialog.h"
#include "app/window/ravqt.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "common/settingdialog.h"
#include "looks/tools/sceneimages.h"
#include "platform/qttranslations.h"
#include "shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <opencv2/imgcodecs.hpp>

#include <functional>

namespace {

using shots::savePng;
using shots::shoot;

QPixmap thumbnail(const QColor &from, const QColor &to)
{
    QPixmap pixmap(82, 82);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 82, 82);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

void shootLookButtons()
{
    QWidget panel;
    panel.setFixedSize(374, 150);
    panel.setStyleSheet(QStringLiteral("background-color:#535353;"));
    auto *group = new QButtonGroup(&panel);
    const struct {
        const char *caption;
        QColor from, to;
    } looks[] = {
        {"增加曝光", QColor(250, 220, 170), QColor(120, 150, 200)},
        {"降低亮度", QColor(90, 80, 70), QColor(30, 40, 60)},
        {"增加对比", QColor(240, 240, 240), QColor(20, 20, 20)},
        {"降低反差", QColor(170, 160, 150), QColor(110, 120, 130)},
    };
    int x = 11;
    for (const auto &look : looks) {
        auto *button = new MyDrawLutButton(&panel);
        button->setCheckable(true);
        button->setGeometry(x, 15, 82, 82);
        button->setStyleSheet(QStringLiteral("QPushButton{color:#FFFFFF;font-size:14px;}"));
        button->setLutPixmap(thumbnail(look.from, look.to));
        button->setLutText(QString::fromUtf8(look.caption));
        group->addButton(button);
        x += 90;
    }
    group->buttons().at(1)->setChecked(true);
    auto *slider = new MySlider(&panel);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(70);
    slider->setGeometry(11, 115, 343, 20);
    shoot(&panel, QStringLiteral("look-buttons"));
}

void shootAccountPopup()
{
    UserDialog popup(nullptr, QString(), QString());
    popup.setUserInfo(QStringLiteral("摄影师小王"));
    shoot(&popup, QStringLiteral("account-popup"));
}

void shootContactDialog()
{
    ShowAppDialog dialog(nullptr, QString(), QString());
    shoot(&dialog, QStringLiteral("contact-dialog"));
}

void shootSaveDialog()
{
    writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/home/user/图片/ZEFA/"));
    {
        SaveDialog dialog(nullptr, QStringLiteral("/home/user/照片/IMG_0412.jpg"), true);
        shoot(&dialog, QStringLiteral("save-dialog"));
    }
    {
        SaveDialog dialog(nullptr, QStringLiteral("/home/user/照片/IMG_0412.jpg"), true);
        // The format list open, to show its 44-pixel items.
        shoot(&dialog, QStringLiteral("save-dialog-formats"),
              [&] { dialog.findChild<QComboBox *>(QStringLiteral("formatCombo"))->showPopup(); });
    }
    writeSetting(uninstallRegPath, downLoadPathKey, QString());
    SaveDialog empty(nullptr, QString(), true);
    shoot(&empty, QStringLiteral("save-dialog-empty"));
}

// Builds a settings dialog page as the main window does and photographs it.
void shootSettingPage(int type, int buttons, const QString &name)
{
    SettingDialog dialog;
    dialog.setCaptionText(QString());
    dialog.setMessageText(QString());
    dialog.setType(type, buttons);
    shoot(&dialog, name);
}

void shootSettingPages()
{
    writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("0"));
    writeSetting(uninstallRegPath, downLoadPathKey, QString());
    shootSettingPage(2, 1, QStringLiteral("settings-page"));
    writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("1"));
    writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/home/user/图片/ZEFA/"));
    writeSetting(autoRunRegPath, productName, QStringLiteral("/opt/ZEFA//ZEFA"));
    shootSettingPage(2, 1, QStringLiteral("settings-page-stored"));
    writeSetting(uninstallRegPath, directCloseKey, QString());
    shootSettingPage(6, 0, QStringLiteral("close-choice-page"));
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// The editor's picture label with a photo and the crop frame, in the picture
// area of both window sizes: the free frame after a corner drag, and the
// 16:9 frame. The large area is wider than the screen: rendered with grab().
void shootPictureLabel()
{
    const cv::Mat photo = SceneImages::landscape(1200, 800);
    for (bool large : {true, false}) {
        for (int ratio : {0, 5}) {
            windowMaximized = large;
            const QSize area = pictureArea(large);
            QFrame frame;
            frame.setStyleSheet(QStringLiteral("QFrame{background-color:#333333;border:none;}"));
            frame.resize(area);
            auto *label = new MyDrawLabel(&frame);
            label->setGeometry(QRect(QPoint(0, 0), area));
            label->setMouseTracking(true);
            label->setAlignment(Qt::AlignCenter);
            label->setPixmap(fittedPixmap(photo, area));
            label->setImage(photo);
            label->setCropRatio(ratio);
            label->setCropEnabled(true);
            if (ratio == 0) {
                const QPoint corner = label->cropRectangle().bottomRight();
                const QPoint to = corner - QPoint(250, 150);
                sendMouse(label, QEvent::MouseMove, corner, Qt::NoButton);
                sendMouse(label, QEvent::MouseButtonPress, corner, Qt::LeftButton);
                sendMouse(label, QEvent::MouseMove, to, Qt::LeftButton);
                sendMouse(label, QEvent::MouseButtonRelease, to, Qt::NoButton);
            }
            frame.show();
            QTest::qWait(150);
            savePng(frame.grab(), QStringLiteral("picture-label-%1-%2")
                                      .arg(large ? QStringLiteral("large") : QStringLiteral("small"),
                                           ratio == 0 ? QStringLiteral("free") : QStringLiteral("16x9")));
        }
    }
    windowMaximized = true;
}

// Saves what the screen shows of the whole window, once it has settled.
void grabWindow(QWidget *window, const QString &name)
{
    QTest::qWait(300);
    savePng(window->screen()->grabWindow(window->winId()), name);
}

// Runs the event loop until `ready` holds or `ms` have passed: the web
// pages load through the event loop.
void waitFor(const std::function<bool()> &ready, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ready())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The product's looks where the program looks them up (the per-user
// temporary folder, which the script makes a throwaway one), under the
// names the program asks for.
bool installProductLooks()
{
    const QString from = QStringLiteral(ZEFA_SCREENSHOT_LOOKS_DIR);
    for (int category = 0; category < 6; ++category) {
        QDir().mkpath(lutFilePath(lutFolder(), category, 0).section(QLatin1Char('/'), 0, -2));
        for (int n = 0; n < 20; ++n) {
            const QString to = lutFilePath(lutFolder(), category, n);
            QFile::remove(to);
            if (!QFile::copy(QStringLiteral("%1/%2/%3.cube").arg(from).arg(category).arg(n), to)) {
                QTextStream(stderr) << "cannot copy the look " << to << "\n";
                return false;
            }
        }
    }
    return true;
}

// The editor with a landscape photo, a look checked in each group at its
// own strength, and the crop frame with its controls as crop mode shows
// them, at both window sizes.
void shootEditorWithPhoto(RAVQT &window)
{
    if (!installProductLooks())
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/风光");
    QDir().mkpath(folder);
    const QString photo = folder + QStringLiteral("/lake.jpg");
    cv::imwrite(QFile::encodeName(photo).toStdString(), SceneImages::landscape(3000, 2000),
                {cv::IMWRITE_JPEG_QUALITY, 95});
    window.openAdjustment(photo);

    const QList<MyButtonGroup *> groups = window.findChildren<MyButtonGroup *>();
    const QList<MySlider *> sliders = window.findChildren<MySlider *>();
    if (groups.size() != 3 || sliders.size() != 4) {
        QTextStream(stderr) << "editor: look groups not found\n";
        return;
    }
    const int ids[] = {0, 1, 5};
    const int strengths[] = {60, 80, 70};
    for (int g = 0; g < 3; ++g) {
        groups[g]->button(ids[g])->click();
        sliders[g]->setValue(strengths[g]);
    }
    grabWindow(&window, QStringLiteral("editor-looks-large"));

    window.startCropImage();
    grabWindow(&window, QStringLiteral("editor-crop-large"));
    window.clickedNormalBtn();
    grabWindow(&window, QStringLiteral("editor-crop-small"));
    window.noShapeImage();
    grabWindow(&window, QStringLiteral("editor-looks-small"));
    for (QComboBox *combo : window.findChildren<QComboBox *>()) {
        if (combo->count() == 6) {
            combo->showPopup();
            grabWindow(&window, QStringLiteral("editor-category-list"));
            combo->hidePopup();
        }
    }
}

// The crop ratio combo box of the editor.
QComboBox *cropRatioCombo(RAVQT &window)
{
    for (QComboBox *combo : window.findChildren<QComboBox *>()) {
        if (combo->count() == 10)
            return combo;
    }
    return nullptr;
}

// The editor in crop mode with a locked ratio, after the crop, and after a
// smart-tone pick on the cropped photo, at both window sizes.
void shootCropAndSmartTone(RAVQT &window)
{
    QComboBox *ratios = cropRatioCombo(window);
    if (!ratios) {
        QTextStream(stderr) << "editor: crop ratios not found\n";
        return;
    }
    for (bool large : {true, false}) {
        const QString size = large ? QStringLiteral("large") : QStringLiteral("small");
        if (large)
            window.clickedMaxBtn();
        else
            window.clickedNormalBtn();
        window.resetCropImage();
        window.resetImage();
        window.startCropImage();
        ratios->setCurrentIndex(5); // 16 : 9
        grabWindow(&window, QStringLiteral("editor-crop-ratio-%1").arg(size));
        window.yesShapeImage();
        grabWindow(&window, QStringLiteral("editor-cropped-%1").arg(size));
        window.on_randButtonEvent();
        grabWindow(&window, QStringLiteral("editor-smarttone-%1").arg(size));
        ratios->setCurrentIndex(0);
    }
}

// Two of Qt's own dialogs as the program shows them, with Qt's texts in
// Chinese: the question before the photo category changes, and the chooser
// of "添加图片" (cancelled, it is followed by a warning, closed too).
void shootQtDialogs(RAVQT &window)
{
    for (QComboBox *combo : window.findChildren<QComboBox *>()) {
        if (combo->count() == 6) {
            shots::shootModal(QStringLiteral("ZEFA-box"),
                              [&] { window.comboBoxCurrentIndexChanged((combo->currentIndex() + 1) % 6); });
        }
    }
    shots::shootModal(QStringLiteral("ZEFA-chooser"), [&] { window.clickedAddBtn(); });
}

// The main window at both sizes: the home page as it starts, the account
// popup, and the empty editor page, then the editor with a photo, and Qt's
// own dialogs over it.
void shootMainWindow()
{
    writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/home/user/图片/ZEFA/"));
    RAVQT window;
    int loaded = 0;
    for (QWebEngineView *view : window.findChildren<QWebEngineView *>())
        QObject::connect(view, &QWebEngineView::loadFinished, [&loaded] { ++loaded; });
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        QTextStream(stderr) << "main window: not exposed\n";
    waitFor([&loaded] { return loaded >= 2; }, 20000);

    grabWindow(&window, QStringLiteral("main-window-large"));
    window.findChild<UserDialog *>()->setUserInfo(QStringLiteral("摄影师小王"));
    window.clickedShowUserInfo();
    grabWindow(&window, QStringLiteral("main-window-account"));
    window.findChild<UserDialog *>()->hide();
    window.clickedNormalBtn();
    grabWindow(&window, QStringLiteral("main-window-small"));
    window.clickedRefreshBtn();
    grabWindow(&window, QStringLiteral("main-window-editor-small"));
    window.clickedMaxBtn();
    grabWindow(&window, QStringLiteral("main-window-editor-large"));
    shootEditorWithPhoto(window);
    shootCropAndSmartTone(window);
    shootQtDialogs(window);
}

// Runs `script` on a page and waits for its value.
QVariant pageValue(QWebEngineView *view, const QString &script)
{
    bool done = false;
    QVariant value;
    view->page()->runJavaScript(script, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    waitFor([&done] { return done; }, 10000);
    return value;
}

// Waits until `script` gives true on the page.
bool waitForPage(QWebEngineView *view, const QString &script, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (pageValue(view, script).toBool())
            return true;
        QTest::qWait(50);
    }
    QTextStream(stderr) << "page: no " << script << "\n";
    return false;
}

// The loopback service's two pages in the window, as the program shows
// them: the home page with the release note of a new version, logged in
// through the title bar's button, then the gallery, and the editor with a
// gallery photo opened from its card, with a look applied.
void shootPages()
{
    const QString root = QDir::tempPath() + QStringLiteral("/pages");
    QDir().mkpath(root + QStringLiteral("/downloads"));
    QDir().mkpath(root + QStringLiteral("/install"));
    writeSetting(uninstallRegPath, downLoadPathKey, root + QStringLiteral("/downloads"));
    writeSetting(uninstallRegPath, installLocationKey, root + QStringLiteral("/install"));
    writeSetting(uninstallRegPath, displayVersionKey, QStringLiteral("2.3.2"));
    writeSetting(uninstallRegPath, lastTimeVersionKey, QStringLiteral("2.3.1"));
    if (!installProductLooks())
        return;

    RAVQT window;
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        QTextStream(stderr) << "pages: window not exposed\n";
    QWebEngineView *gallery = window.findChild<QWebEngineView *>(QStringLiteral("webEngineView"));
    QWebEngineView *home = window.findChild<QWebEngineView *>(QStringLiteral("webEngineView2"));
    const QString whole = QStringLiteral("document.readyState === 'complete' && document.images.length > 2 &&"
                                         " Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)");
    for (QWebEngineView *view : {gallery, home})
        waitForPage(view, whole);
    waitForPage(home, QStringLiteral("window.zefaReleaseNote !== null"));
    grabWindow(&window, QStringLiteral("pages-home-release-note"));

    pageValue(home, QStringLiteral("document.getElementById('releaseNoteOk').click(); true"));
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("登录/注册"))
            button->click();
    }
    auto *avatar = window.findChild<MyMousePressLabel *>();
    waitFor([avatar] { return !avatar->pixmap(Qt::ReturnByValue).isNull(); }, 10000);
    waitForPage(home, whole);
    grabWindow(&window, QStringLiteral("pages-home-logged-in"));

    window.clickedCloudBtn();
    waitForPage(gallery, whole);
    grabWindow(&window, QStringLiteral("pages-gallery-large"));
    window.clickedNormalBtn();
    grabWindow(&window, QStringLiteral("pages-gallery-small"));
    window.clickedMaxBtn();

    pageValue(gallery, QStringLiteral("document.querySelector('.card[data-id=\"forest-laugh\"] .action-edit').click();"
                                      " true"));
    auto *label = window.findChild<MyDrawLabel *>();
    waitFor([label] { return !label->pixmap(Qt::ReturnByValue).isNull(); }, 20000);
    QTest::qWait(500); // the download dialog closes
    grabWindow(&window, QStringLiteral("pages-gallery-photo-in-editor"));

    // A look of the first group applied to it.
    const QList<MyButtonGroup *> groups = window.findChildren<MyButtonGroup *>();
    if (groups.isEmpty()) {
        QTextStream(stderr) << "pages: look groups not found\n";
        return;
    }
    groups.first()->button(3)->click();
    grabWindow(&window, QStringLiteral("pages-gallery-photo-look"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installQtTranslations(app); // as the program starts
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_screenshots <output folder>\n";
        return 2;
    }
    shots::setOutputFolder(QString::fromLocal8Bit(argv[1]));

    shootLookButtons();
    shootAccountPopup();
    shootContactDialog();
    shootSaveDialog();
    shootSettingPages();
    shootPictureLabel();
    shootMainWindow();
    shootPages();
    return shots::failures() == 0 ? 0 : 1;
}
