#include "settingdialog.h"
#include "ui_settingdialog.h"

#include "autostart.h"
#include "commonresources.h"
#include "constants.h"
#include "dialogdrag.h"
#include "dialoglook.h"
#include "folderfield.h"
#include "optionstore.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace {

QString choiceStyle(const char *kind, int size, const char *off, const char *on)
{
    const QString base = QStringLiteral("url(:/messagebox/Resources/messgaebox/%1)");
    return QStringLiteral("%1{color:rgb(37, 37, 37);background-color:#FFFFFF;font-size:14px;font-weight:bold;"
                          "spacing:5px;}"
                          "%1::indicator{width:%2px;height:%2px;}"
                          "%1::indicator:unchecked{image:%3;}"
                          "%1::indicator:checked{image:%4;}")
        .arg(QLatin1String(kind))
        .arg(size)
        .arg(base.arg(QLatin1String(off)), base.arg(QLatin1String(on)));
}

void placeChoice(QAbstractButton *button, const QRect &geometry, const QString &text)
{
    button->setGeometry(geometry);
    button->setText(text);
    button->show();
}

QLabel *plainLabel(QWidget *parent, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(style);
    return label;
}

} // namespace

SettingDialog::SettingDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SettingDialog)
{
    initCommonResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);

    ui->closeBtn->setStyleSheet(dialoglook::closeButton());
    connect(ui->closeBtn, &QPushButton::clicked, this, &SettingDialog::clickedCloseBtn);
    setStyleSheet(QStringLiteral("QDialog{background-color: #FFFFFF; border:none; }"));

    m_messageLabel = plainLabel(this, QStringLiteral("QLabel{font-size:20px;background-color:transparent;"
                                                     "color:rgb(37, 37, 37);border:none;}"));
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setGeometry(80, 210, 380, 100);

    m_captionLabel = plainLabel(this, QStringLiteral("QLabel{font-size:20px;background-color:transparent;"
                                                     "color:#FFFFFF;border:none;}"));
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_captionLabel->setGeometry(80, 35, 200, 21);

    m_autoStartBox = new QCheckBox(this);
    m_autoStartBox->setObjectName(QStringLiteral("autoStartBox"));
    m_autoStartBox->setStyleSheet(choiceStyle("QCheckBox", 15, "check_box_normal.png", "check_box_normal_hot.png"));
    m_autoStartBox->hide();
    const QString radioStyle =
        choiceStyle("QRadioButton", 12, "check_point_normal.png", "check_point_normal_check.png");
    m_exitRadio = new QRadioButton(this);
    m_exitRadio->setObjectName(QStringLiteral("exitRadio"));
    m_exitRadio->setStyleSheet(radioStyle);
    m_exitRadio->hide();
    m_trayRadio = new QRadioButton(this);
    m_trayRadio->setObjectName(QStringLiteral("trayRadio"));
    m_trayRadio->setStyleSheet(radioStyle);
    m_trayRadio->hide();

    m_okBtn = new QPushButton(QStringLiteral("确定"), this);
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    m_okBtn->setStyleSheet(dialoglook::confirmButton(18));
    connect(m_okBtn, &QPushButton::clicked, this, &SettingDialog::clickedOkBtn);
    m_cancelBtn = new QPushButton(QStringLiteral("取消"), this);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setStyleSheet(dialoglook::cancelButton(18));
    connect(m_cancelBtn, &QPushButton::clicked, this, &SettingDialog::clickedCancelBtn);
}

SettingDialog::~SettingDialog()
{
    delete ui;
}

void SettingDialog::setCaptionText(const QString &text)
{
    m_captionLabel->setText(text);
}

void SettingDialog::setMessageText(const QString &text)
{
    m_messageLabel->setText(text);
}

void SettingDialog::setType(int type, int buttons)
{
    if (type == 2) {
        placeChoice(m_autoStartBox, QRect(75, 190, 415, 15), QStringLiteral("开机自动启动"));
        m_autoStartBox->setChecked(autostart::isEnabled());

        QLabel *closeLabel = plainLabel(this, QStringLiteral("QLabel{color:#FF7316;font-size:16px;"
                                                             "background-color:#FFFFFF;border:none;}"));
        closeLabel->setGeometry(40, 215, 120, 20);
        closeLabel->setText(QStringLiteral("关闭程序选项："));

        placeChoice(m_trayRadio, QRect(75, 240, 415, 15), QStringLiteral("最小化到托盘"));
        placeChoice(m_exitRadio, QRect(75, 275, 415, 15), QStringLiteral("直接退出程序"));

        m_captionLabel->setGeometry(75, 318, 80, 20);
        m_captionLabel->setText(QStringLiteral("下载到："));
        m_captionLabel->setStyleSheet(QStringLiteral("QLabel{font-size:18px;font-weight:bold;color:rgb(37, 37, 37);"
                                                     "background-color:#FFFFFF;border:none;}"));
        m_messageLabel->setGeometry(155, 318, 350, 20);
        m_messageLabel->setText(QStringLiteral("下载照片存放在此目录下"));
        m_messageLabel->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:rgb(37, 37, 37);"
                                                     "background-color:transparent;border:none;}"));

        m_folderEdit = new QLineEdit(this);
        m_folderEdit->setObjectName(QStringLiteral("folderEdit"));
        m_folderEdit->setGeometry(75, 345, 415, 44);
        const QString stored = readSetting(uninstallRegPath, downLoadPathKey);
        m_folderEdit->setPlaceholderText(stored.isEmpty() ? QStringLiteral("下载照片存放在此目录下") : stored);
        m_folderEdit->setTextMargins(15, 0, 0, 0);
        m_folderEdit->setFocusPolicy(Qt::NoFocus);
        m_folderEdit->setStyleSheet(dialoglook::folderField());
        m_openFolderBtn = folderfield::addFolderButton(m_folderEdit);
        connect(m_openFolderBtn, &QPushButton::clicked, this, &SettingDialog::clickedOpenFileBtnBtn);
        m_folderEdit->show();

        ui->topframe->setStyleSheet(QStringLiteral("#topframe{background-image:url(:/messagebox/Resources/"
                                                   "messgaebox/setting.png);background-color:#FFFFFF;}"));
        presetCloseChoice();
    } else if (type == 6) {
        m_messageLabel->setGeometry(80, 200, 250, 20);
        m_messageLabel->setText(QStringLiteral("点击关闭后，请选择"));
        m_messageLabel->setStyleSheet(QStringLiteral("QLabel{font-size:18px;font-weight:bold;color:rgb(37, 37, 37);"
                                                     "background-color:transparent;border:none;}"));
        placeChoice(m_trayRadio, QRect(75, 245, 415, 15), QStringLiteral("最小化到系统托盘，不退出程序"));
        placeChoice(m_exitRadio, QRect(75, 280, 415, 15), QStringLiteral("直接退出程序"));
        ui->topframe->setGeometry(0, 0, 540, 187);
        ui->topframe->setStyleSheet(QStringLiteral("#topframe{background-image:url(:/messagebox/Resources/"
                                                   "messgaebox/closeChoose.png);background-color:#FFFFFF;}"));
        presetCloseChoice();
    }

    if (buttons == 1) {
        m_okBtn->setGeometry(292, 430, 200, 56);
        m_cancelBtn->setGeometry(75, 430, 200, 56);
        m_cancelBtn->show();
    } else {
        m_okBtn->setGeometry(75, 430, 415, 56);
        m_cancelBtn->hide();
    }
}

void SettingDialog::presetCloseChoice()
{
    const bool exit = readSetting(uninstallRegPath, directCloseKey).toInt(nullptr, 10) == 1;
    m_exitRadio->setChecked(exit);
    m_trayRadio->setChecked(!exit);
}

void SettingDialog::reportStoreFailure(const QString &detail)
{
    // Store failures are described on standard error, where the store and
    // the option store put theirs.
    if (!detail.isEmpty())
        std::fprintf(stderr, "zefa: %s\n", qPrintable(detail));
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                             QStringLiteral("设置保存失败，请检查后重试！"), QMessageBox::Yes);
}

void SettingDialog::clickedOkBtn()
{
    const QString choice = m_exitRadio->isChecked() ? QStringLiteral("1")
                         : m_trayRadio->isChecked() ? QStringLiteral("0")
                                                    : QString();
    if (!choice.isNull() && !writeSetting(uninstallRegPath, directCloseKey, choice)) {
        reportStoreFailure(QString());
        return;
    }

    // The box is shown only on the settings page; elsewhere auto start stays
    // as it is.
    if (!m_autoStartBox->isHidden()) {
        QString error;
        const bool ok = m_autoStartBox->isChecked() ? autostart::enable(&error) : autostart::disable(&error);
        if (!ok) {
            reportStoreFailure(error);
            return;
        }
    }

    if (m_folderEdit) {
        const QString candidate = m_folderEdit->text().isEmpty() ? m_folderEdit->placeholderText()
                                                                 : m_folderEdit->text();
        if (candidate.isEmpty() || !QFile::exists(candidate)) {
            folderfield::showFolderMissing();
            return;
        }
        if (!writeSetting(uninstallRegPath, downLoadPathKey, candidate)) {
            reportStoreFailure(QString());
            return;
        }
    }
    close();
}

void SettingDialog::clickedCancelBtn()
{
    close();
}

void SettingDialog::clickedCloseBtn()
{
    close();
}

void SettingDialog::clickedOpenFileBtnBtn()
{
    folderfield::chooseFolderInto(this, m_folderEdit);
}

void SettingDialog::mousePressEvent(QMouseEvent *event)
{
    dragMousePress(m_pressed, m_pressPos, event);
}

void SettingDialog::mouseReleaseEvent(QMouseEvent *event)
{
    dragMouseRelease(m_pressed, event);
}

void SettingDialog::mouseMoveEvent(QMouseEvent *event)
{
    dragMouseMove(this, m_pressed, m_pressPos, event);
}
