#pragma once
// The updater's private folders beside an installation: one per update,
// removed with everything in it when the update is over, and what runs that
// were killed or kept theirs left behind. The updater and the uninstaller
// share the naming.
//
//   ".<install folder name>-update-XXXXXX"       an update's folder
//   ".<install folder name>-update-XXXXXX-kept"  one kept on purpose: it holds
//                                                the only copy of files of
//                                                the installation
//
// Each folder is a marked folder (platform::MarkedFolder): made fresh and
// private, it holds a marker file on which its update holds a lock while it
// runs. The folders lie next to the install folder (the real one, links
// resolved), on the same file system, so what is unpacked into them can be
// moved into the installation by renaming.
//
// What is found and removed beside an installation is only what an update
// of this user made and left: a real folder (not a link) of one of these
// names, owned by the user, holding the marker, whose lock can be taken now
// (its update has ended). A folder of such a name that lacks the marker and
// holds anything (the user's own), belongs to another user, or whose update
// still runs is left alone, kept ones included. Links inside are removed,
// never followed. The removal also takes away what holds nothing: a folder
// of these names left empty, or holding only an unlocked marker, and one an
// update was still making when it was cut short
// (platform::MarkedFolder::removeAbandoned).
//
// Thread: any thread; one object is used by one thread at a time.

#include "platform/markedfolder.h"

#include <QString>
#include <QStringList>

#include <memory>

class StagingFolder
{
public:
    // Makes the folder (mode 0700, marked and locked) beside
    // `installFolder` (with or without a trailing "/"), which must exist.
    explicit StagingFolder(const QString &installFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const { return m_folder && m_folder->isValid(); }
    // Marks the folder as holding the only copy of files that could not be
    // put back where they belong, and leaves it in place when the object
    // goes (see keepFolder). path() then names it as it is.
    void keep();
    // The folder, without a trailing "/"; empty when it could not be made.
    QString path() const { return isValid() ? m_folder->path() : QString(); }
    // Why it could not be made, and the system's error number for it.
    QString errorString() const { return m_error; }
    int systemError() const { return m_errno; }

    // Marks the folder `path` as kept: it is renamed "<name>-kept" (never
    // over anything standing there); should that fail, a file ".kept"
    // inside marks it instead. Its path as it is afterwards.
    static QString keepFolder(const QString &path);
    // Whether `path` is a folder kept on purpose.
    static bool isKept(const QString &path);
    // The folders of these names beside `installFolder` that ended updates
    // of this user left (see above; absolute paths, sorted), the kept ones
    // only when `withKept`.
    static QStringList leftovers(const QString &installFolder, bool withKept);
    // Removes leftovers(installFolder, withKept); what could not be removed
    // (as "<path>: <reason>").
    static QStringList removeLeftovers(const QString &installFolder, bool withKept);

private:
    std::unique_ptr<platform::MarkedFolder> m_folder;
    QString m_error;
    int m_errno = 0;
    bool m_keep = false;
};
