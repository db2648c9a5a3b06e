#pragma once
// A private folder for one update, beside the installation, removed with
// everything in it when the object goes.
//
// It is made next to the install folder (the real one, links resolved),
// named ".<install folder name>-update-XXXXXX" (mkdtemp, mode 0700), so it
// lies on the same file system and what is unpacked into it can be moved
// into the installation by renaming. Only the
// folder this object made is ever removed; links inside it are removed, never
// followed.

#include <QString>

class StagingFolder
{
public:
    // Makes the folder beside `installFolder` (with or without a trailing
    // "/"), which must exist.
    explicit StagingFolder(const QString &installFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Leaves the folder in place when the object goes (it holds files that
    // could not be put back where they belong).
    void keep() { m_keep = true; }
    // The folder, without a trailing "/"; empty when it could not be made.
    QString path() const { return m_path; }
    // Why it could not be made.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    bool m_keep = false;
};
