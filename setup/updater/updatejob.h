#pragma once
// The updater's work after the user was told an update is coming: end the
// running main program, download the package, unpack it and lay it over the
// installation, then record the new version. No widgets: the window runs it
// on its download thread and hears of it through the progress callback and
// the result.
//
//   1. No address: NoAddress.
//   2. Every running main program of this installation is asked to end
//      (FindProcessByName / CloseProcessGracefully until none is found or a
//      close fails). One still running: MainProgramRunning, nothing fetched.
//   3. A private staging folder is made beside the installation (see
//      StagingFolder: marked, and locked while the job runs); the package
//      is downloaded into a file in it (DownloadFile: 200 and the announced
//      length only). Progress reaches `progress`; 100 once the file is whole.
//   4. The package is unpacked into the staging folder with the archive
//      layer's secure extraction (zip, 7z, rar, tar; no entry outside the
//      folder, no link escapes), synced to disk. A file whose entry carries
//      no Unix mode (a package made on Windows) takes the mode of the
//      installed file it replaces, or 0644 when it is new (less the umask).
//      The unpacked tree then gets the installation's new list of what the
//      product put there (InstallList::kFileName, replacing any entry of
//      that name the package carries): the installation's list, or for one
//      without a list the product's own names that stand there, plus every
//      entry of the tree.
//   5. Main program started again meanwhile: MainProgramRunning.
//   6. The unpacked tree is laid over the installation by renames
//      (TreeOverlay), the list last. An entry that would change the kind of
//      an installed entry (a folder where a file is, or the reverse) fails
//      the update before anything is moved (KindConflict). Every rename is
//      recorded in a journal in the staging folder before it is made
//      (MoveJournal, with the installed and the new version), and "done"
//      once all are; a move-in cut short is undone from it at the updater's
//      next start (settleEndedUpdates). A journal that cannot be made, or a
//      rename that cannot be recorded, fails the update before that rename
//      (JournalNotWritten; what was moved already is put back).
//   7. The installation's main program and updater must then be executable
//      regular files and its LUT pack a readable regular file, none of them
//      a link; otherwise the files are put back (NotRunnable).
//   8. DisplayVersion := `newVersion` is recorded only now, and then noted
//      in the journal. If it cannot be recorded the files are put back, so
//      the installation and its recorded version always agree
//      (VersionNotRecorded).
//   9. The staging folder goes, whatever happened, unless a file of the
//      installation could not be put back after a failure: then it holds the
//      only copy, is kept and marked (StagingFolder::keep), and the result is
//      NotRestored with keptFolder() naming it.
// On any other failure nothing of the installation has changed and
// DisplayVersion is as it was. `cancel` (set from any thread) stops steps 3
// and 4; once step 6 has begun it runs to its end.

#include "setup/updater/packagedownload.h"

#include "platform/processes.h"

#include <QString>

#include <atomic>
#include <functional>

enum class UpdateResult {
    Installed,
    NoAddress,
    MainProgramRunning,
    DownloadFailed,     // no connection, another answer than 200, cut short, refused address
    SaveFailed,         // the package could not be written: a full disk (or the file-size limit)
    FolderNotWritable,  // the folder beside the installation cannot be written
    BadPackage,         // not an archive, damaged, or holding entries that are refused
    KindConflict,       // an entry would turn a file of the installation into a folder or back
    NotRunnable,        // the main program or the updater would not be runnable; put back
    InstallFailed,      // the installation could not be written; put back
    JournalNotWritten,  // the move-in's journal could not be written; nothing moved, or put back
    VersionNotRecorded, // DisplayVersion could not be recorded (the store's disk full, say); put back
    NotRestored,        // a failure after which not everything could be put back (see keptFolder)
    Cancelled,
};

// The points of the move-in a test probe hears of (UpdateJob::setTestProbe).
enum class MoveInStep {
    Renamed,         // one rename of the move-in made
    ListMovedIn,     // the last rename: the installation's list moved in
    VersionRecorded, // DisplayVersion written, not yet noted in the journal
};

class UpdateJob
{
public:
    // `installFolder` is the updater's own folder (with or without "/").
    UpdateJob(platform::Processes &processes, const QString &installFolder);

    // The download's limits (tests lower them).
    void setDownloadLimits(const HttpGetLimits &limits, int stallSeconds);

    UpdateResult run(const QString &address, const QString &newVersion,
                     const std::function<void(int percent)> &progress, const std::atomic<bool> *cancel);

    // Test seam: `probe` is called on the job's thread at each step of every
    // later move-in of the process (null: none). A test ends the process
    // there to leave what a killed update leaves.
    static void setTestProbe(std::function<void(MoveInStep)> probe);

    // What failed, for diagnostics (empty after Installed).
    QString errorString() const { return m_error; }
    // After NotRestored: the kept staging folder holding what could not be
    // put back.
    QString keptFolder() const { return m_keptFolder; }

private:
    bool mainProgramRunning() const;
    void stopMainProgram();

    platform::Processes &m_processes;
    QString m_installFolder;
    DownloadOptions m_download;
    QString m_error;
    QString m_keptFolder;
};

// The name the updater looks for among running programs.
QByteArray MainProgramProcessName();

// The first of the installation's main program, updater and LUT pack that
// is not as the product needs it, as its file name: the programs must be
// executable regular files, the pack a readable regular file, and none a
// link. Empty when all three are.
QString FirstNotRunnableProgram(const QString &installFolder);
