// The title bar: its widgets and the slots behind them (window size, close
// choice, settings page, help and home links, contact dialog, account popup).
#include "ravqt.h"

#include "app/dialogs/avatardecoder.h"
#include "app/dialogs/showappdialog.h"
#include "app/dialogs/userdialog.h"
#include "app/resources/appresources.h"
#include "app/widgets/mydrawlabel.h"
#include "app/widgets/mymousepresslabel.h"
#include "app/window/windowsize.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "common/settingdialog.h"
#include "platform/weblink.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>

namespace {

const QString kImages = QStringLiteral(":/RAVQT/Resources/");

// The page buttons: orange text on the title bar, lighter when hovered, dark
// with white text while `activeState` (":checked" or ":pressed") holds, when
// one is given.
QString pageButtonLook(bool bold, const char *activeState = nullptr)
{
    QString look = QStringLiteral("QPushButton{background-color:#494949; color:rgb(255,115,22); font-size:16px; %1"
                                  " border:none;}"
                                  "QPushButton:hover{background-color:#5c5a5c;}")
                       .arg(bold ? QStringLiteral("font-weight:bold;") : QString());
    if (activeState)
        look += QStringLiteral("QPushButton%1{background-color:#3D3C3D; color:#FFFFFF;}").arg(QLatin1String(activeState));
    return look;
}

QString windowButtonLook(const QString &image)
{
    return QStringLiteral("QPushButton{background-color:#494949; border:none; image:url(%1%2);}"
                          "QPushButton:hover{background-color:#F47019;}"
                          "QPushButton:pressed{background-color:#C36517;}")
        .arg(kImages, image);
}

QPushButton *pageButton(QWidget *parent, int x, const QString &text, const QString &icon, const QSize &iconSize,
                        const QString &look)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(x, 0, 120, 50);
    button->setIcon(QIcon(kImages + icon));
    button->setIconSize(iconSize);
    button->setStyleSheet(look);
    return button;
}

QPushButton *windowButton(QWidget *parent, const QString &objectName, int x, const QString &image)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setGeometry(x, 19, 19, 19);
    button->setStyleSheet(windowButtonLook(image));
    return button;
}

} // namespace

void RAVQT::createTitleBar()
{
    initAppResources();
    QFrame *bar = ui.titleframe;
    const int width = frameGeometry().width();

    m_logoLabel = new QLabel(bar);
    m_logoLabel->setGeometry(35, 4, 115, 42);
    m_logoLabel->setStyleSheet(QStringLiteral("background-image:url(%1zefa_icon.png);").arg(kImages));

    const QString checkedLook = pageButtonLook(true, ":checked");
    m_repairBtn = pageButton(bar, 176, QStringLiteral("开始修图"), QStringLiteral("hot.png"), QSize(18, 16), checkedLook);
    m_cloudBtn = pageButton(bar, 296, QStringLiteral("云图库"), QStringLiteral("cloud.png"), QSize(18, 16), checkedLook);
    for (QPushButton *button : {m_repairBtn, m_cloudBtn}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
    }
    m_repairBtn->setChecked(true);
    m_settingBtn = pageButton(bar, 416, QStringLiteral("设置"), QStringLiteral("setting.png"), QSize(14, 16),
                              pageButtonLook(true));
    m_helpBtn = pageButton(bar, 536, QStringLiteral("帮助"), QStringLiteral("download_icon.png"), QSize(14, 16),
                           pageButtonLook(true));
    m_showAppBtn = pageButton(bar, 656, QStringLiteral("联系客服"), QStringLiteral("qq.png"), QSize(14, 16),
                              pageButtonLook(false, ":pressed"));
    m_openDownLoadBtn = pageButton(bar, 786, QStringLiteral("打开下载路径"), QStringLiteral("save.png"),
                                   QSize(16, 14), pageButtonLook(false, ":pressed"));

    m_closeBtn = windowButton(bar, QStringLiteral("closeBtn"), width - 49, QStringLiteral("close.png"));
    m_normalBtn = windowButton(bar, QStringLiteral("maxBtn"), m_closeBtn->x() - 49, QStringLiteral("normal.png"));
    m_normalBtn->hide();
    m_maxBtn = windowButton(bar, QStringLiteral("maxBtn"), m_closeBtn->x() - 49, QStringLiteral("max.png"));
    m_minBtn = windowButton(bar, QStringLiteral("minBtn"), m_normalBtn->x() - 49, QStringLiteral("min.png"));

    // A child of the window, not of the title bar: it lies over the pages.
    m_userDialog = new UserDialog(this, QString(), QString());
    m_userDialog->move(width - 400, 50);
    m_userDialog->hide();
    connect(m_userDialog, &UserDialog::userLogout, this, &RAVQT::onUserLogout);
    m_avatarDecoder = new AvatarDecoder(this);
    connect(m_avatarDecoder, &AvatarDecoder::decoded, this, &RAVQT::showAvatar);

    m_loginBtn = new QPushButton(QStringLiteral("登录/注册"), bar);
    m_loginBtn->setGeometry(width - 375, 8, 120, 34);
    m_loginBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#FF7316; color:#FFFFFF; font-size:16px;"
                                             " font-weight:bold; border:none;}"
                                             "QPushButton:hover{background-color:#F47019;}"
                                             "QPushButton:pressed{background-color:#C36517;}"));
    m_loginBtn->hide();

    m_userFrame = new QFrame(bar);
    m_userFrame->setGeometry(width - 375, 8, 148, 34);
    m_userFrame->setStyleSheet(QStringLiteral("QFrame{background-color:#494949; border:none;}"
                                              "QLabel{color:#FFFFFF; font-size:14px;}"));
    m_userFrame->hide();
    m_avatarLabel = new MyMousePressLabel(m_userFrame);
    m_avatarLabel->setGeometry(0, 0, 34, 34);
    m_avatarLabel->setStyleSheet(QStringLiteral("border-image:url(%1user_normal.png);").arg(kImages));
    m_avatarLabel->setScaledContents(true);
    m_avatarLabel->setAlignment(Qt::AlignCenter);
    m_userNameLabel = new MyMousePressLabel(m_userFrame);
    m_userNameLabel->setGeometry(40, 0, 69, 34);
    m_userNameLabel->setTextFormat(Qt::PlainText); // the name comes from the page
    m_userMenuBtn = new QPushButton(m_userFrame);
    m_userMenuBtn->setGeometry(104, 8, 17, 15);
    m_userMenuBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#494949; border:none;"
                                                " image:url(%1userDlg_show.png);}"
                                                "QPushButton:hover{background-color:#F47019;}"
                                                "QPushButton:pressed{image:url(%1userDlg_upshow.png);}")
                                     .arg(kImages));

    createEditorPage();
}

void RAVQT::showUserName(const QString &name)
{
    // The label's font comes from the account area's style sheet.
    m_userNameLabel->ensurePolished();
    m_userNameLabel->setText(
        m_userNameLabel->fontMetrics().elidedText(name, Qt::ElideRight, m_userNameLabel->contentsRect().width()));
    m_userNameLabel->setToolTip(Qt::convertFromPlainText(name)); // shown as it is, never as markup
}

int RAVQT::runSettingDialog(const QString &caption, const QString &message, int type, int buttons)
{
    auto *dialog = new SettingDialog(this);
    dialog->setCaptionText(caption);
    dialog->setMessageText(message);
    dialog->setType(type, buttons);
    connect(dialog, &SettingDialog::minSystemTray, this, &RAVQT::onMinSystemTray);
    return dialog->exec();
}

void RAVQT::clickedCloseBtn()
{
    const QString choice = readSetting(uninstallRegPath, directCloseKey);
    if (choice == QLatin1String("1"))
        close();
    else if (choice == QLatin1String("0"))
        showMinimized();
    else
        runSettingDialog(QString(), QString(), 6, 0); // the choice applies from the next click on
}

void RAVQT::showWindowSize(bool large)
{
    m_normalBtn->setVisible(large);
    m_maxBtn->setVisible(!large);
    resize(large ? largeWindowSize : smallWindowSize);
    windowMaximized = large;
    m_drawLabel->updateCropRect();
    showMat(m_previewWorking); // fitted to the new picture area, under the frame
}

void RAVQT::clickedMaxBtn()
{
    showWindowSize(true);
}

void RAVQT::clickedFullPageBtn()
{
    clickedMaxBtn();
}

void RAVQT::clickedNormalBtn()
{
    showWindowSize(false);
}

void RAVQT::clickedDisFullPageBtn()
{
    clickedNormalBtn();
}

void RAVQT::clickedSettingBtn()
{
    runSettingDialog(QString(), QString(), 2, 1);
}

void RAVQT::clickedHelpBtn()
{
    platform::openWebLink(QUrl(helpArticleUrl, QUrl::TolerantMode));
}

void RAVQT::clickedHomePageBtn()
{
    platform::openWebLink(QUrl(siteHomeUrl, QUrl::TolerantMode));
}

void RAVQT::clickedShowAppBtn()
{
    auto *dialog = new ShowAppDialog(this, QString(), QString());
    dialog->exec();
}

void RAVQT::clickedShowAPPWebBtn()
{
    clickedShowAppBtn();
}

void RAVQT::clickedShowUserInfo()
{
    m_userDialog->show();
    m_userDialog->setFocus(Qt::OtherFocusReason);
}
