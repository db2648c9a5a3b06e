/*
 * Runs at the updater's start over the staging folders that earlier updates left beside the
 * installation. For each one whose lock shows it abandoned, it reads the folder's journal and
 * undoes a move-in that stopped before the new version was recorded. A folder whose files could
 * not all be put back is kept and returned. Every remaining leftover is then removed, and those
 * failures only go to stderr.
 */
#include "setup/updater/cleanupearlierruns.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/common/stagingfolder.h"
#include "setup/updater/movejournal.h"

#include "platform/markedfolder.h"
#include "platform/uniquefd.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Whether the store holds `version` as the installed one.
bool isRecordedVersion(const QString &version)
{
    QString recorded;
    return !version.isEmpty() &&
           CRegistryHelper(CRegistryHelper::kUpdaterStringBuffer)
               .ReadString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), recorded) &&
           recorded == version;
}

// Undoes the move-in of the staging folder `folder` where its journal says
// so; false when what it holds could not all be put back.
bool undoCutMoveIn(const QString &folder, const QString &installFolder)
{
    const QString path = folder + QStringLiteral("/journal");
    // A link named journal counts as present, so it reaches read() instead of being taken as no
    // journal.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true; // ended before its move-in
    const std::optional<MoveJournal> journal = MoveJournal::read(path);
    if (!journal) {
        std::fprintf(stderr, "update: %s cannot be read\n", qPrintable(path));
        return false;
    }
    // Either check proving the new version recorded means the new files belong to the
    // installation, and undoing them would not match the store.
    if (journal->isVersionRecorded() || isRecordedVersion(journal->newVersion()))
        return true;
    QString error;
    if (!journal->undo({folder, installFolder}, &error)) {
        std::fprintf(stderr, "update: the move-in of %s cannot be undone: %s\n", qPrintable(folder),
                     qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "update: the move-in of %s, cut short, is undone\n", qPrintable(folder));
    return true;
}

} // namespace

QStringList CleanUpEarlierRuns(const QString &installFolder)
{
    QStringList kept;
    for (const QString &folder : StagingFolder::leftovers(installFolder, false)) {
        platform::UniqueFd lock;
        // The lock stays in `lock` until this iteration ends, so it covers both the undo and the
        // keep.
        if (!platform::MarkedFolder::isAbandoned(folder, &lock))
            continue;
        if (!undoCutMoveIn(folder, installFolder))
            kept << StagingFolder::keepFolder(folder);
    }
    // This runs only after every folder was looked at.
    for (const QString &failure : StagingFolder::removeLeftovers(installFolder, false))
        std::fprintf(stderr, "update: %s\n", qPrintable(failure));
    return kept;
}
