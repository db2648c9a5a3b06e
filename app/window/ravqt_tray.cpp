// The tray icon with its menu "显示" / "退出", and bringing the window back
// from the tray.
#include "ravqt.h"

#include "app/resources/appresources.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>

void RAVQT::createTrayIcon()
{
    initAppResources();
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(QIcon(QStringLiteral(":/RAVQT/Resources/ZEFA_128.ico")));
    m_trayIcon->setToolTip(QStringLiteral("Morvik客户端"));

    m_showAction = new QAction(QStringLiteral("显示"), this);
    m_quitAction = new QAction(QStringLiteral("退出"), this);
    m_trayMenu = new QMenu(this);
    m_trayMenu->setStyleSheet(QStringLiteral("QMenu::item{background-color:white;color:black;}"));
    m_trayMenu->addAction(m_showAction);
    m_trayMenu->addAction(m_quitAction);
    m_trayIcon->setContextMenu(m_trayMenu);

    connect(m_showAction, &QAction::triggered, this, &QWidget::showNormal);
    // Ends the event loop without closing the window, even while it is hidden.
    connect(m_quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &RAVQT::onActivated);
    m_trayIcon->show();
}

void RAVQT::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    showNormal();
    raise();
    activateWindow();
}

void RAVQT::onMinSystemTray()
{
    // Some desktops have no system tray: a hidden window could then only be
    // brought back by starting the program again, so it is minimised instead.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}
