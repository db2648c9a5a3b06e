// Decodes the user's avatar off the GUI thread.
//
// Even within its bounds (avatarpicture.h) an avatar can take the decoder a
// second or more, at every login: the picture is read on a thread of the
// global thread pool and handed back on the thread this object lives in.
// Only the latest request counts: a request made, or a cancel(), while an
// earlier picture is still being decoded drops that picture unseen.
#pragma once

#include "app/dialogs/avatarpicture.h"

#include <QObject>
#include <QSize>
#include <QString>

template <typename T>
class QFutureWatcher;

class AvatarDecoder : public QObject
{
    Q_OBJECT
public:
    explicit AvatarDecoder(QObject *parent = nullptr);

    // Starts reading the picture at `path` scaled to fit `box`
    // (readAvatarPicture) and returns at once; decoded() follows.
    void decode(const QString &path, const QSize &box);
    // Drops the picture still being decoded, if any: it is never delivered.
    void cancel();

signals:
    // The picture of the latest request, on this object's thread.
    void decoded(const AvatarPicture &picture);

private:
    QFutureWatcher<AvatarPicture> *m_running = nullptr;
};
