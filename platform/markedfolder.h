// A private folder that tells it is ours, and whether the run that made it
// still lasts.
//
//   platform::MarkedFolder folder(parent + "/.ZEFA-update-");  // "<prefix>XXXXXX"
//   if (!folder.isValid()) ... folder.errorString() ...
//   ... work in folder.path() ...
//   // later, from any process of the same user:
//   for (const QString &path : platform::MarkedFolder::abandoned(parent, pattern)) ...
//
// The folder is made fresh (mkdtemp, mode 0700) and holds a marker file
// ".zefa-marker" on which the object holds an exclusive lock (flock) while
// it lives. The lock goes with the process: a run that was killed or that
// crashed leaves a marked folder whose lock anyone can take again. The marker
// is locked before it gets its name, so no one ever sees it unlocked while
// its run lasts. Folders without the marker, of another user, or reached
// through a link are never counted as ours.
//
// Removing the folder is its owner's business: the object only holds the
// lock. Thread: any thread; one object is used by one thread at a time.
#pragma once

#include "platform/uniquefd.h"

#include <QString>
#include <QStringList>

class QRegularExpression;

namespace platform {

class MarkedFolder
{
public:
    // Makes "<prefix>XXXXXX" (six letters or digits) with its locked marker.
    explicit MarkedFolder(const QString &prefix);
    MarkedFolder(const MarkedFolder &) = delete;
    MarkedFolder &operator=(const MarkedFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // The folder, without a trailing "/"; empty when it could not be made.
    QString path() const { return m_path; }
    // After the folder was renamed by its owner: the lock stays, the name
    // changes.
    void setPath(const QString &path) { m_path = path; }
    // Why it could not be made, and the system's error number for it.
    QString errorString() const { return m_error; }
    int systemError() const { return m_errno; }

    // The marker's file name.
    static QString markerName();

    // Whether `path` is a marked folder of this user whose run has ended: a
    // real folder (not a link) owned by the user, holding the marker as a
    // regular file, whose lock can be taken now. When true and `lock` is
    // given, it holds that lock, so no one else takes the folder meanwhile.
    static bool isAbandoned(const QString &path, UniqueFd *lock = nullptr);

    // The entries of `parent` whose whole name matches `name` and that are
    // abandoned marked folders (above); absolute paths, sorted by name.
    static QStringList abandoned(const QString &parent, const QRegularExpression &name);

private:
    QString m_path;
    UniqueFd m_lock;
    QString m_error;
    int m_errno = 0;
};

} // namespace platform
