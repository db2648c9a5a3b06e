// What the web pages ask of the window through their bridge (downloads, the
// logged-in user, page switches, links, logout, the HTTP cache), what the
// window runs on the pages (login, logout, the release note) and the account
// display of the title bar.
#include "ravqt.h"

#include "app/dialogs/avatardecoder.h"
#include "app/dialogs/userdialog.h"
#include "app/widgets/mymousepresslabel.h"
#include "app/window/httpcacheclearer.h"
#include "app/window/scriptstring.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "net/downloaddialog.h"
#include "platform/weblink.h"

#include <QFrame>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Download dialog modes.
constexpr int kAvatarMode = 0;
constexpr int kOpenFolderMode = 1;
constexpr int kEditorMode = 2;
constexpr int kBatchMode = 3;

// Runs `script` on the page's main world, without waiting for a result.
void runPageScript(QWebEngineView *view, const QString &script)
{
    view->page()->runJavaScript(script);
}

} // namespace

void RAVQT::clickedLoginBtn()
{
    runPageScript(ui.webEngineView, QStringLiteral("toLogin()"));
    runPageScript(ui.webEngineView2, QStringLiteral("toLogin()"));
}

void RAVQT::onUserLogout()
{
    runPageScript(ui.webEngineView2, QStringLiteral("toLogout()"));
    m_avatarAddress.reset();
    dropAvatar();
    m_userFrame->hide();
    m_loginBtn->show();
}

void RAVQT::openLoadUserIcon(const QString &szTemp)
{
    if (szTemp.isEmpty())
        return;
    // Decoded off the GUI thread, once, for the larger of the title bar's and
    // the popup's sizes; a picture too large to decode is refused from its
    // header. A picture still being decoded is dropped.
    m_avatarDecoder->decode(szTemp, m_avatarLabel->frameSize().expandedTo(m_userDialog->userIconSize()));
}

void RAVQT::showAvatar(const AvatarPicture &picture)
{
    m_avatarLabel->setPixmap(picture.image.isNull()
                                 ? QPixmap()
                                 : QPixmap::fromImage(picture.image.scaled(m_avatarLabel->frameSize(),
                                                                           Qt::KeepAspectRatio,
                                                                           Qt::FastTransformation)));
    m_userDialog->setUserPicture(picture.image);
    if (picture.refused)
        DownLoadDialog::showAvatarFailure();
}

void RAVQT::dropAvatar()
{
    if (m_avatarDownload)
        m_avatarDownload->abandon();
    m_avatarDownload.clear();
    m_avatarDecoder->cancel();
}

void RAVQT::webClearCache()
{
    m_cacheClearer->clear();
}

void RAVQT::recieveJsMessage(const QString &jsUrls, const QString &jsNames)
{
    auto *dialog = new DownLoadDialog(this, jsUrls, jsNames, kBatchMode);
    dialog->show();
}

void RAVQT::recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName)
{
    if (!ensureDownloadFolder())
        return;
    auto *dialog = new DownLoadDialog(this, jsUrl, jsName, kOpenFolderMode);
    connect(dialog, &DownLoadDialog::onOpenDirectory, this, &RAVQT::openDownLoadDirectory);
    dialog->show();
}

void RAVQT::recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName)
{
    if (!ensureDownloadFolder())
        return;
    setPagesVisible(false, false, true);
    auto *dialog = new DownLoadDialog(this, jsUrl, jsName, kEditorMode);
    connect(dialog, &DownLoadDialog::onAdjustment, this, &RAVQT::openAdjustment);
    dialog->show();
}

void RAVQT::recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                                 const QString &jsUserID)
{
    if (jsIconUrl.isEmpty() && jsName.isEmpty() && jsNum.isEmpty() && jsUserID.isEmpty()) {
        m_avatarAddress.reset();
        dropAvatar();
        m_loginBtn->show();
        m_userFrame->hide();
        return;
    }
    m_loginBtn->hide();
    m_userFrame->show();
    showUserName(jsName);
    // Both pages report a login, and each reports again whenever it loads:
    // an address already fetched during this login is not fetched again, so
    // a picture that is refused, or a download that fails, is reported once.
    if (m_avatarAddress != jsIconUrl) {
        m_avatarAddress = jsIconUrl;
        // The picture of an address reported before is not shown any more.
        dropAvatar();
        // Fetched without a visible dialog; the dialog stays a hidden child.
        m_avatarDownload = new DownLoadDialog(this, jsIconUrl, productName + QStringLiteral(".jpg"), kAvatarMode);
        connect(m_avatarDownload, &DownLoadDialog::onLoadUserIcon, this, &RAVQT::openLoadUserIcon);
        m_avatarDownload->hide();
    }
    m_userDialog->setUserInfo(jsName);
}

void RAVQT::recieveJsToChangeWebView(const QString &szTemp)
{
    const bool home = szTemp == QLatin1String("index");
    ui.webEngineView->setVisible(!home);
    ui.webEngineView2->setVisible(home);
    reloadPage(ui.webEngineView);
    reloadPage(ui.webEngineView2);
    ui.myWidget->hide();
}

void RAVQT::recieveJsToJumpUrl(const QString &szTemp)
{
    platform::openWebLink(QUrl(szTemp, QUrl::TolerantMode));
}

void RAVQT::recieveJsToLogout(const QString &)
{
    reloadPage(ui.webEngineView);
    reloadPage(ui.webEngineView2);
}

void RAVQT::toWebUpdateWebNote(bool bload)
{
    if (!bload)
        return;
    const QString version = readSetting(uninstallRegPath, displayVersionKey);
    const QString lastVersion = readSetting(uninstallRegPath, lastTimeVersionKey);
    if (version == lastVersion)
        return;
    runPageScript(ui.webEngineView2, QStringLiteral("updateNote('%1','%2')")
                                         .arg(scriptStringContent(version), scriptStringContent(lastVersion)));
    writeSetting(uninstallRegPath, lastTimeVersionKey, version);
}
