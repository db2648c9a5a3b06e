// A lock that lets only one copy of a program run at a time.
//
// Usage
//   platform::SingleInstance instance(QStringLiteral("ZEFAEXE"));
//   switch (instance.tryAcquire()) {
//   case platform::SingleInstance::Status::Acquired:       break;    // we are the first
//   case platform::SingleInstance::Status::AlreadyRunning: return 1; // another copy runs
//   case platform::SingleInstance::Status::Failed:         // instance.errorString() says why
//       break;  // the caller decides; running anyway never locks the user out
//   }
//   ... keep `instance` alive until the program ends ...
// or, as the programs start: if (instance.anotherInstanceRuns("ZEFA")) return 0;
//
// A program that clears or fills folders of its own names them too:
//   platform::SingleInstance instance(key, {platform::appDataDir(), platform::looksDir()});
// Each folder then gets a lock of its own, a file beside it (in its parent
// folder, outside what is cleared): ".<folder name>.lock", made with its
// parent folders when they are missing. These locks go with the folders,
// whatever the environment says of the runtime folder: a second copy
// started in another session (su, ssh, a cron job, a second login) that
// would clear or fill one of the same folders finds its lock taken, by
// whatever name or link it reaches the folder (the lock belongs to the
// file, not its name). tryAcquire() takes the session lock below, then each
// folder's lock, in the order given.
//
// The lock is an exclusive flock() on a file named from the key, in the
// per-user runtime folder ($XDG_RUNTIME_DIR when it is an absolute path to a
// folder of ours) or else in the per-user temporary folder
// (platform::tempDir()). The kernel drops the lock the moment its holder ends
// in any way, SIGKILL and crashes included, so a dead instance never keeps a
// new one from starting; a second process asking while the first lives learns
// at once (the call never waits). Two SingleInstance objects with the same key
// exclude each other also inside one process.
//
// The file name is "zefa-instance-<key>.lock" with the key's UTF-8 bytes
// outside [A-Za-z0-9_-] written as "%XX", so any key (Chinese text, "/",
// "..") gives one plain name inside the folder; a key whose name would pass
// 200 characters is named by its SHA-256 instead. The file holds the holder's
// process id as decimal text (for people looking; nothing reads it) and is
// left in place when the lock ends: removing it could let a newcomer lock a
// fresh file while a third process still waits on the old one. The lock is not
// passed to programs the holder starts (the descriptor is close-on-exec).
// Every lock file is opened without following a link and must be a regular
// file of the user's: anything else standing under its name (a link, a
// folder, a file of another user, planted where others may write) makes
// the lock fail rather than keep the program out.
//
// Thread: one object belongs to one thread; objects with different keys are
// independent. Nothing here throws.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

class SingleInstancePrivate;

class SingleInstance
{
public:
    enum class Status {
        Acquired,        // this object holds the lock (also when it already did)
        AlreadyRunning,  // another holder has it: a process or another object
        Failed,          // the lock file could not be made or locked: errorString()
    };

    // Prepares the lock for `key`, and for each of `folders` (absolute
    // paths) the lock beside it; nothing is opened yet.
    explicit SingleInstance(const QString &key, const QStringList &folders = {});
    // Releases the lock when it is held.
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the locks without waiting. AlreadyRunning when another holder
    // has any of them; this object then holds none. Failed when one could not
    // be taken at all (its file and the system's reason in errorString()):
    // the others, as far as they could be taken, are held all the same, and
    // a later call tries the missing ones again. An empty key always fails.
    Status tryAcquire();

    // tryAcquire() as the programs use it at start: true only when another
    // holder has the lock. A lock that cannot be taken at all is written to
    // standard error after `program` ("update: ...") and counts as free:
    // running without the guard never locks the user out.
    bool anotherInstanceRuns(const char *program);

    // Gives the locks up (the files stay). Nothing happens when none is held.
    void release();

    // True when every lock is held.
    bool isAcquired() const;
    QString key() const;

    // The lock file for this key, chosen from the environment at construction;
    // empty when no private folder could be made (tryAcquire() then fails).
    QString lockFilePath() const;

    // Why the last tryAcquire() failed; empty after any other outcome.
    QString errorString() const;

    // The lock files beside the folders, in the order given.
    QStringList folderLockPaths() const;

    // The lock file's name (no folder) for `key`.
    static QString lockFileName(const QString &key);

    // The lock file beside `folder`: "<parent>/.<name>.lock".
    static QString folderLockPath(const QString &folder);

private:
    std::unique_ptr<SingleInstancePrivate> d;
};

} // namespace platform
