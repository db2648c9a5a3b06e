#pragma once
// Processes over /proc, limited to the programs of one installation.
//
// A process is a candidate only when all of these hold:
//  - it is not the calling process and has not ended (no zombies);
//  - it runs as the same user as the caller (real user id);
//  - its executable (/proc/PID/exe) lies inside the install folder given to
//    the constructor, compared as canonical paths. The kernel's " (deleted)"
//    marker of a program whose file was removed or replaced (it keeps
//    running) is taken off; a file whose own name ends in " (deleted)" keeps
//    its whole name, so it never passes for the program without the suffix.
// Its name is the base name of that executable.
//
// Graceful close is SIGTERM, a wait of up to kGraceMs, then SIGKILL; killing
// is SIGKILL. Every signal goes through a pidfd, so a process id that is
// reused meanwhile is never hit.

#include "platform/processes.h"

namespace platform {

class ProcProcesses : public Processes
{
public:
    static constexpr int kGraceMs = 2000;   // SIGTERM to SIGKILL
    static constexpr int kKillWaitMs = 1000; // SIGKILL to giving up

    // `installFolder` need not exist; when it does not, nothing matches.
    explicit ProcProcesses(const QString &installFolder);

    qint64 FindProcessByName(const QByteArray &name) const override;
    bool CloseProcessGracefully(qint64 pid) override;
    bool IsProcessRunning(const QString &name) const override;
    void KillProcessByName(const QString &name) override;

private:
    QString m_installFolder; // canonical, empty when it does not exist
};

} // namespace platform
