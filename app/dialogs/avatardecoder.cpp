#include "app/dialogs/avatardecoder.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

AvatarDecoder::AvatarDecoder(QObject *parent)
    : QObject(parent)
{
}

void AvatarDecoder::decode(const QString &path, const QSize &box)
{
    cancel();
    auto *watcher = new QFutureWatcher<AvatarPicture>(this);
    m_running = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_running = nullptr;
        watcher->deleteLater();
        emit decoded(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(readAvatarPicture, path, box));
}

void AvatarDecoder::cancel()
{
    if (!m_running)
        return;
    // The decoding runs to its end on its thread; without its watcher the
    // result goes nowhere.
    m_running->disconnect(this);
    m_running->deleteLater();
    m_running = nullptr;
}
