#pragma once
// The updater's private folders beside an installation: one per update,
// removed with everything in it when the update is over, and what runs that
// were killed or kept theirs left behind. The updater and the uninstaller
// share the naming.
//
//   ".<install folder name>-update-XXXXXX"       an update's folder (mkdtemp)
//   ".<install folder name>-update-XXXXXX-kept"  one kept on purpose: it holds
//                                                the only copy of files of
//                                                the installation
//
// The folders lie next to the install folder (the real one, links
// resolved), on the same file system, so what is unpacked into them can be
// moved into the installation by renaming. Only folders of exactly these
// names are ever removed, and links are removed, never followed (a link of
// such a name is left alone).

#include <QString>
#include <QStringList>

class StagingFolder
{
public:
    // Makes the folder (mode 0700) beside `installFolder` (with or without
    // a trailing "/"), which must exist.
    explicit StagingFolder(const QString &installFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Marks the folder as holding the only copy of files that could not be
    // put back where they belong, and leaves it in place when the object
    // goes: it is renamed "<name>-kept" (should that fail, a file ".kept"
    // inside marks it instead). path() then names it as it is.
    void keep();
    // The folder, without a trailing "/"; empty when it could not be made.
    QString path() const { return m_path; }
    // Why it could not be made, and the system's error number for it.
    QString errorString() const { return m_error; }
    int systemError() const { return m_errno; }

    // Whether `path` is a folder kept on purpose.
    static bool isKept(const QString &path);
    // The folders of these names beside `installFolder` (absolute paths,
    // sorted): those left by runs that ended before removing theirs, and
    // the kept ones when `withKept`.
    static QStringList leftovers(const QString &installFolder, bool withKept);
    // Removes leftovers(installFolder, withKept); what could not be removed
    // (as "<path>: <reason>").
    static QStringList removeLeftovers(const QString &installFolder, bool withKept);

private:
    QString m_path;
    QString m_error;
    int m_errno = 0;
    bool m_keep = false;
};
