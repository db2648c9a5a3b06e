#pragma once
// What the installer's wizard needs of the system, gathered so that tests
// can give their own: the running programs, the free-space query, the
// default folder and the install job's own needs.

#include "setup/installer/installjob.h"

#include "platform/processes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct InstallerEnvironment
{
    // The running programs of the installation in `installFolder`.
    std::function<std::unique_ptr<platform::Processes>(const QString &installFolder)> processes;
    // The bytes free for an install folder; nothing when the query fails.
    std::function<std::optional<quint64>(const QString &folder)> freeSpace;
    // The folder offered when no installation is recorded.
    QString defaultFolder;
    // The names the payload puts into the install folder (InstallList
    // entries); nothing when they cannot be told.
    std::function<std::optional<QStringList>()> payloadEntries;
    InstallJobEnvironment job;

    // The system's: /proc, statvfs, ~/.local/opt/ZEFA, the name the program
    // was started by (the last part of argv[0]; its own file when that is
    // empty) and detached starts; everything but the payload, which the
    // caller gives with payloadEntries and job.extractPayload. Needs the
    // QCoreApplication.
    static InstallerEnvironment system();

    // Unpacks a payload held in memory (`data` must outlive every call; null
    // or empty: there is none, which fails) with the archive layer's secure
    // extraction, every file synced before it reports success, stopping when
    // the job's stop flag is set, and telling what it puts there. When
    // repairing, what stands in the folder at one of the payload's names and
    // is of another kind (a folder where a file goes, a file or link where a
    // folder goes) is replaced; links are removed as links, never followed.
    static decltype(InstallJobEnvironment::extractPayload) payloadExtractor(const char *data, qint64 size);
    // The names of a payload held in memory, as payloadEntries gives them
    // (`data` must outlive every call).
    static decltype(payloadEntries) payloadLister(const char *data, qint64 size);
};
