#pragma once
// Processes over /proc, limited to the programs of one installation.
//
// A process is a candidate only when all of these hold:
//  - it is not the calling process and has not ended (no zombies);
//  - it runs as the same user as the caller (real user id);
//  - its executable (/proc/PID/exe) is the very file (device and inode) that
//    stands under the executable's name directly in the install folder
//    given to the constructor, as a regular file, not a link. A file of the
//    same name elsewhere, in a folder below the install folder, or one that
//    was removed or replaced since the process started (the kernel marks it
//    " (deleted)") is not the installation's, and its process is never
//    matched.
// Its name is the base name of that executable.
//
// Graceful close is SIGTERM, a wait of up to kGraceMs, then SIGKILL; killing
// is SIGKILL. Every signal goes through a pidfd, so a process id that is
// reused meanwhile is never hit.

#include "platform/processes.h"
#include "platform/uniquefd.h"

namespace platform {

class ProcProcesses : public Processes
{
public:
    static constexpr int kGraceMs = 2000;   // SIGTERM to SIGKILL
    static constexpr int kKillWaitMs = 1000; // SIGKILL to giving up

    // `installFolder` need not exist; when it does not, nothing matches. The
    // folder is opened here (a link to it is followed) and kept open: the
    // files compared are those of that folder, whatever is later renamed to
    // its path.
    explicit ProcProcesses(const QString &installFolder);

    qint64 FindProcessByName(const QByteArray &name) const override;
    bool CloseProcessGracefully(qint64 pid) override;
    bool IsProcessRunning(const QString &name) const override;
    void KillProcessByName(const QString &name) override;

private:
    UniqueFd m_installFolder; // invalid when it does not exist
};

} // namespace platform
