#include "userdialog.h"
#include "ui_userdialog.h"

#include "app/dialogs/avatarpicture.h"
#include "app/resources/appresources.h"
#include "common/dialoglook.h"

#include <QEvent>
#include <QPixmap>

UserDialog::UserDialog(QWidget *parent, const QString &, const QString &)
    : QDialog(parent)
    , ui(new Ui::UserDialog)
{
    initAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(dialoglook::roundedDialog());
    connect(ui->quitBtn, &QPushButton::clicked, this, &UserDialog::clickedQuitBtn);
}

UserDialog::~UserDialog()
{
    delete ui;
}

void UserDialog::setUserInfo(const QString &name)
{
    ui->nameLabel->setText(name);
}

void UserDialog::setUserIcon(const QString &path)
{
    setUserPicture(readAvatarPicture(path, userIconSize()).image);
}

void UserDialog::setUserPicture(const QImage &picture)
{
    if (picture.isNull()) {
        ui->faceLabel->setPixmap(QPixmap());
        return;
    }
    ui->faceLabel->setPixmap(QPixmap::fromImage(
        picture.scaled(userIconSize(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

QSize UserDialog::userIconSize() const
{
    return ui->faceLabel->frameSize();
}

void UserDialog::clickedQuitBtn()
{
    emit userLogout();
    hide();
}

bool UserDialog::event(QEvent *e)
{
    if (e->type() == QEvent::FocusOut || e->type() == QEvent::Leave)
        hide();
    return QDialog::event(e);
}
