#include "showappdialog.h"
#include "ui_showappdialog.h"

#include "app/resources/appresources.h"
#include "common/dialogdrag.h"
#include "common/dialoglook.h"

#include <QImage>
#include <QPixmap>

ShowAppDialog::ShowAppDialog(QWidget *parent, const QString &, const QString &)
    : QDialog(parent)
    , ui(new Ui::ShowAppDialog)
{
    initAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(dialoglook::roundedDialog());
    ui->closeBtn->setStyleSheet(dialoglook::closeButton());
    connect(ui->closeBtn, &QPushButton::clicked, this, &ShowAppDialog::CloseWindow);
    setContactPicture(QImage(QStringLiteral(":/RAVQT/Resources/qqShow.jpg")));
}

ShowAppDialog::~ShowAppDialog()
{
    delete ui;
}

void ShowAppDialog::setContactPicture(const QImage &picture)
{
    QPixmap pixmap = QPixmap::fromImage(picture);
    const QSize area = ui->label_2->size();
    if (pixmap.width() > area.width())
        pixmap = pixmap.scaledToWidth(area.width(), Qt::SmoothTransformation);
    if (pixmap.height() > area.height())
        pixmap = pixmap.scaledToHeight(area.height(), Qt::SmoothTransformation);
    ui->label_2->setPixmap(pixmap);
    ui->label_2->setAlignment(Qt::AlignCenter);
}

bool ShowAppDialog::CloseWindow()
{
    close();
    return true;
}

void ShowAppDialog::mousePressEvent(QMouseEvent *event)
{
    dragMousePress(m_pressed, m_pressPos, event);
}

void ShowAppDialog::mouseReleaseEvent(QMouseEvent *event)
{
    dragMouseRelease(m_pressed, event);
}

void ShowAppDialog::mouseMoveEvent(QMouseEvent *event)
{
    dragMouseMove(this, m_pressed, m_pressPos, event);
}
