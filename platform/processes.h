#pragma once
// Running programs of the product, found by executable name.
//
// Two pairs of operations with different matching rules:
//  - FindProcessByName / CloseProcessGracefully: exact, case-sensitive name
//    (the name or the name followed by ".exe"), then a graceful close.
//  - IsProcessRunning / KillProcessByName: exact name, case-insensitive, then
//    an immediate end without asking.
//
// Bare names such as "update" are not unique on a desktop system, so an
// implementation only ever sees processes that belong to the product: see
// ProcProcesses for the real rule. The caller itself and processes that have
// already ended (zombies) are never matched.
//
// Callers hold a Processes& so that their tests can substitute a fake.

#include <QByteArray>
#include <QString>

namespace platform {

class Processes
{
public:
    virtual ~Processes() = default;

    // Id of the first matching process (lowest id first), 0 when none.
    // `name` is narrow text (UTF-8).
    virtual qint64 FindProcessByName(const QByteArray &name) const = 0;

    // Asks the process to end and ends it if it does not within the grace
    // period. True when the process is gone afterwards (or was gone already);
    // false when it still exists, when the signal is refused, or when the id
    // does not belong to a program of the product. Blocks for at most the
    // grace period plus a short wait for the forced end.
    virtual bool CloseProcessGracefully(qint64 pid) = 0;

    // Whether a process of the given executable name runs.
    virtual bool IsProcessRunning(const QString &name) const = 0;

    // Ends every matching process at once, without asking; an empty name does
    // nothing. Returns when they have ended (or after a short wait).
    virtual void KillProcessByName(const QString &name) = 0;
};

} // namespace platform
