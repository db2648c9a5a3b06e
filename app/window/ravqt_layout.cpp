// Layout of every pane at each size, and dragging the frameless window by its
// title bar.
#include "ravqt.h"

#include "app/dialogs/userdialog.h"
#include "app/widgets/mydrawlabel.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

void RAVQT::mousePressEvent(QMouseEvent *event)
{
    // Presses on the title bar's buttons and on the pages are taken by those
    // widgets; the empty title bar and the logo pass theirs up to here.
    if (event->button() == Qt::LeftButton && event->pos().y() < ui.titleframe->height() && !isMaximized()) {
        m_dragging = true;
        m_dragPosition = event->pos();
    }
}

void RAVQT::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(pos() - m_dragPosition + event->pos());
}

void RAVQT::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void RAVQT::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();

    ui.titleframe->setGeometry(0, 0, w, 50);
    m_closeBtn->setGeometry(w - 49, 19, 19, 19);
    m_maxBtn->setGeometry(m_closeBtn->x() - 49, 19, 19, 19);
    m_normalBtn->setGeometry(m_closeBtn->x() - 49, 19, 19, 19);
    m_minBtn->setGeometry(m_normalBtn->x() - 49, 19, 19, 19);
    m_userDialog->move(w - 400, 50);
    m_loginBtn->setGeometry(w - 375, 8, 120, 34);
    m_userFrame->setGeometry(w - 375, 8, 120, 34);

    for (QWidget *page : {static_cast<QWidget *>(ui.webEngineView), static_cast<QWidget *>(ui.webEngineView2),
                          ui.myWidget})
        page->setGeometry(0, 50, w, h - 50);

    // The editor page, from the size its root has just been given.
    const int pageWidth = ui.myWidget->width();
    const int pageHeight = ui.myWidget->height();
    m_pictureFrame->setGeometry(0, 0, pageWidth - 375, pageHeight);
    m_drawLabel->setGeometry(QRect(QPoint(0, 0), m_pictureFrame->size()));
    m_rightPanel->setGeometry(pageWidth - 375, 0, 375, pageHeight);
    m_addBtn->setGeometry(m_pictureFrame->width() / 2 - 60, m_pictureFrame->height() / 2 - 18, 120, 35);
    m_panelFrame->setGeometry(0, 0, 375, pageHeight);
    m_scrollArea->setGeometry(0, 0, m_scrollArea->width(), m_panelFrame->height() - 62);
    m_bottomBar->move(0, m_rightPanel->height() - 62);
}
