// Catches the links a program hands to the desktop services, so tests see
// which pages and folders would have been opened without opening anything.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, every link of one of `schemes` handed to
// QDesktopServices::openUrl() lands in `opened`, in order.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    explicit LinkCatcher(const QStringList &schemes);
    ~LinkCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
