// The three pages: loading the two web pages with their bridge, and the
// switches between the gallery, home and editor pages.
#include "ravqt.h"

#include "app/window/httpcacheclearer.h"
#include "app/window/pagebridge.h"
#include "app/window/servicepage.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/clearablefolder.h"
#include "platform/messagebox.h"
#include "platform/removetree.h"

#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// True once the application has been asked to quit: from then on every
// local event loop returns at once (Qt's rule), so a loop of modal dialogs
// would spin. Probing runs pending events that are not user input.
bool applicationIsQuitting()
{
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    return probe.exec(QEventLoop::ExcludeUserInputEvents) != 0;
}

// Asks a yes/no question; true for Yes.
bool confirm(const QString &text)
{
    return platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"), text,
                                    QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

void RAVQT::initWebPages()
{
    // Appended as stored, without encoding.
    const QString channel = readSetting(uninstallRegPath, channelKey);
    clearHttpCacheFolder();
    // The pages hold the bridge: each view stays on the service's origin.
    const QUrl serviceUrl(webIndexUrl);
    ui.webEngineView->setPage(new ServicePage(serviceUrl, ui.webEngineView));
    ui.webEngineView2->setPage(new ServicePage(serviceUrl, ui.webEngineView2));
    m_cacheClearer = new HttpCacheClearer(QWebEngineProfile::defaultProfile(),
                                          {ui.webEngineView->page(), ui.webEngineView2->page()}, this);

    m_pageBridge = new PageBridge(this);
    m_galleryChannel = new QWebChannel(this);
    m_galleryChannel->registerObject(QStringLiteral("qtui"), m_pageBridge);
    ui.webEngineView->page()->setWebChannel(m_galleryChannel);
    const QUrl galleryUrl(QStringLiteral("%1%2").arg(webGalleryUrl, channel), QUrl::TolerantMode);
    m_cacheClearer->load(ui.webEngineView->page(), [this, galleryUrl] { ui.webEngineView->load(galleryUrl); });

    m_homeChannel = new QWebChannel(this);
    m_homeChannel->registerObject(QStringLiteral("qtui"), m_pageBridge);
    ui.webEngineView2->page()->setWebChannel(m_homeChannel);
    const QUrl homeUrl(QStringLiteral("%1%2").arg(webIndexUrl, channel), QUrl::TolerantMode);
    m_cacheClearer->load(ui.webEngineView2->page(), [this, homeUrl] { ui.webEngineView2->load(homeUrl); });

    connect(ui.webEngineView2, &QWebEngineView::loadFinished, this, &RAVQT::toWebUpdateWebNote);
}

void RAVQT::clearHttpCacheFolder()
{
    // The pages start from an empty HTTP cache. The profile's own clearing
    // runs asynchronously and holds back for good the loads it overlaps,
    // the first loads included, leaving both pages blank (httpcacheclearer.h);
    // the cache folder is therefore removed before any page has used it,
    // unless the program is installed there or around it.
    const QString folder = QWebEngineProfile::defaultProfile()->cachePath();
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && platform::isClearableFolder(folder))
        platform::removeTree(folder);
}

void RAVQT::reloadPage(QWebEngineView *view)
{
    m_cacheClearer->load(view->page(), [view] { view->reload(); });
}

void RAVQT::setPagesVisible(bool gallery, bool home, bool editor)
{
    ui.webEngineView->setVisible(gallery);
    ui.webEngineView2->setVisible(home);
    ui.myWidget->setVisible(editor);
}

bool RAVQT::isEditorOpen() const
{
    // The page's own state: the window itself may be hidden in the tray.
    return !ui.myWidget->isHidden();
}

bool RAVQT::ensureDownloadFolder()
{
    while (readSetting(uninstallRegPath, downLoadPathKey).isEmpty()) {
        if (applicationIsQuitting())
            return false;
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                                 QStringLiteral("请先设置下文件保存路径!"), QMessageBox::Yes);
        runSettingDialog(QString(), QString(), 2, 1);
    }
    return true;
}

void RAVQT::clickedCloudBtn()
{
    if (isEditorOpen() && !confirm(QStringLiteral("返回云图库后，当前图片不会被保存！")))
        return;
    m_cloudBtn->setChecked(true); // auto-exclusive: "开始修图" is unchecked with it
    setPagesVisible(true, false, false);
    m_addBtn->hide();
}

void RAVQT::clickedRepairBtn()
{
    if (isEditorOpen() && !confirm(QStringLiteral("返回首页后，当前图片不会被保存！")))
        return;
    m_repairBtn->setChecked(true); // auto-exclusive: "云图库" is unchecked with it
    reloadPage(ui.webEngineView);
    setPagesVisible(false, true, false);
    m_addBtn->hide();
}

void RAVQT::clickedReturnCloudBtn()
{
    if (!confirm(QStringLiteral("返回后，当前页面将刷新！")))
        return;
    reloadPage(ui.webEngineView);
    setPagesVisible(true, false, false);
    m_addBtn->hide();
}

void RAVQT::clickedRefreshBtn()
{
    if (!ensureDownloadFolder())
        return;
    setPagesVisible(false, false, true);
    m_addBtn->show();
}
