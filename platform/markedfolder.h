// A private folder that tells it is ours, and whether the run that made it
// still lasts.
//
//   platform::MarkedFolder folder(parent + "/.ZEFA-update-");  // "<prefix>XXXXXX"
//   if (!folder.isValid()) ... folder.errorString() ...
//   ... work in folder.path() ...
//   folder.remove();
//   // later, from any process of the same user:
//   platform::MarkedFolder::removeAbandoned(parent, pattern);
//
// The folder is private (mode 0700) and holds a marker file ".zefa-marker"
// on which the object holds an exclusive lock (flock) while it lives. The
// lock goes with the process: a run that was killed or that crashed leaves a
// marked folder whose lock anyone can take again. The folder never shows
// under its name without its locked marker: it is made under a temporary
// name (".zefa-new-XXXXXX" in the same folder), its marker is made and
// locked there (under a name of its own first, ".zefa-marker-new", so that
// it never shows unlocked under its own), and only then is it renamed into
// place, never over anything standing there (on a file system that cannot
// rename so, only to a name that was free just before). Folders without the
// marker, of another user, reached through a link, or that are mount points
// (a file system or a bind mount standing at the name) are never counted as
// ours, and a mount point inside one is never entered.
//
// A run killed at the wrong moment can still leave a folder that holds
// nothing: one being made (under its temporary name), or one whose removal
// had taken its marker already. removeAbandoned() takes those away too. A
// clean-up may so remove the folder of a run that is being made while it is
// still empty, or its marker not locked yet; the making then starts again
// under fresh names. A marker a clean-up has not locked itself, found when
// it goes to remove the folder, keeps the folder.
//
// Thread: any thread; one object is used by one thread at a time.
#pragma once

#include "platform/uniquefd.h"

#include <QString>
#include <QStringList>

#include <functional>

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

    // Removes the folder with everything in it while the lock is held: what
    // it holds first (links as links, no mount point of any kind entered),
    // then the marker, then the folder. True when it is gone. When something in
    // it cannot go, the marker stays with it, so the folder is still known
    // as ours once the lock goes.
    bool remove();

    // The marker's file name.
    static QString markerName();

    // Whether `path` is a marked folder of this user whose run has ended: a
    // real folder (not a link, no mount point) owned by the user, holding the
    // marker as a regular file, whose lock can be taken now. When true and
    // `lock` is given, it holds that lock, so no one else takes the folder
    // meanwhile.
    static bool isAbandoned(const QString &path, UniqueFd *lock = nullptr);

    // The entries of `parent` whose whole name matches `name` and that are
    // abandoned marked folders (above); absolute paths, sorted by name.
    static QStringList abandoned(const QString &parent, const QRegularExpression &name);

    // Removes what ended runs left in `parent`: among its entries whose
    // whole name matches `name`, each abandoned marked folder with everything
    // in it (as remove() does), and each folder that holds nothing but an
    // unlocked marker (under either of its names) or is empty; among those
    // under the temporary name of a folder being made, each that holds
    // nothing but an unlocked marker or is empty. Only real folders of this
    // user that are no mount point (of a file system or a bind mount) count,
    // links are never followed, and each goes while its marker's lock is
    // held, so a folder whose marker a live run holds stays, and so does one
    // that holds anything else without the marker. `accept`, when given, is
    // asked about each of these before it goes (while its lock is held), and
    // keeps it when it says no.
    // What could not be removed whole, as "<path>: <reason>".
    static QStringList removeAbandoned(const QString &parent, const QRegularExpression &name,
                                       const std::function<bool(const QString &path)> &accept = {});

private:
    QString m_path;
    UniqueFd m_folder;
    UniqueFd m_lock;
    QString m_error;
    int m_errno = 0;
};

} // namespace platform
