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
//
// Thread: one object belongs to one thread; objects with different keys are
// independent. Nothing here throws.
#pragma once

#include <QString>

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

    // Prepares the lock for `key`; nothing is opened yet.
    explicit SingleInstance(const QString &key);
    // Releases the lock when it is held.
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock without waiting. On Failed the folder, the file and the
    // system's reason are in errorString(); an empty key always fails.
    Status tryAcquire();

    // tryAcquire() as the programs use it at start: true only when another
    // holder has the lock. A lock that cannot be taken at all is written to
    // standard error after `program` ("update: ...") and counts as free:
    // running without the guard never locks the user out.
    bool anotherInstanceRuns(const char *program);

    // Gives the lock up (the file stays). Nothing happens when it is not held.
    void release();

    bool isAcquired() const;
    QString key() const;

    // The lock file for this key, chosen from the environment at construction;
    // empty when no private folder could be made (tryAcquire() then fails).
    QString lockFilePath() const;

    // Why the last tryAcquire() failed; empty after any other outcome.
    QString errorString() const;

    // The lock file's name (no folder) for `key`.
    static QString lockFileName(const QString &key);

private:
    std::unique_ptr<SingleInstancePrivate> d;
};

} // namespace platform
