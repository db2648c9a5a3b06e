// The editor page: the picture area on the left and the right-hand panel
// with its scrolling column of controls above the bottom bar.
#include "ravqt.h"

#include "app/widgets/mydrawlabel.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>

void RAVQT::createEditorPage()
{
    ui.myWidget->hide();

    m_pictureFrame = new QFrame(ui.myWidget);
    m_pictureFrame->setMouseTracking(true);
    m_pictureFrame->setStyleSheet(QStringLiteral("QFrame{background-color:#333333; border:none;}"));
    m_drawLabel = new MyDrawLabel(m_pictureFrame);
    m_drawLabel->setMouseTracking(true);

    m_addBtn = new QPushButton(QStringLiteral("添加图片"), m_pictureFrame);
    m_addBtn->setStyleSheet(QStringLiteral("QPushButton{background-color:#383838; color:rgb(255,115,22);"
                                           " font-size:12px; border:none;}"
                                           "QPushButton:hover{color:#cc7137;}"));
    m_addBtn->hide();

    m_rightPanel = new QFrame(ui.myWidget);
    m_rightPanel->setStyleSheet(QStringLiteral("QFrame{background-color:#535353; border:none;}"));
    m_panelFrame = new QFrame(m_rightPanel);
    m_panelFrame->setStyleSheet(QStringLiteral("QFrame{background-color:#383838; border:none;}"));
    m_scrollArea = new QScrollArea(m_panelFrame);
    m_scrollArea->setFixedWidth(375);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setWidgetResizable(true);

    m_bottomBar = new QFrame(m_rightPanel);
    m_bottomBar->setFixedSize(375, 62);
    m_bottomBar->setStyleSheet(QStringLiteral("QFrame{background-color:#4A4A4A; border:none;}"));
}
