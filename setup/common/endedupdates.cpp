#include "setup/common/endedupdates.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/movejournal.h"
#include "setup/common/setupconstants.h"
#include "setup/common/stagingfolder.h"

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
bool undoCutMoveIn(const QString &folder, const QString &installFolder, const char *program)
{
    const QString path = folder + QStringLiteral("/journal");
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true; // ended before its move-in
    const std::optional<MoveJournal> journal = MoveJournal::read(path);
    if (!journal) {
        std::fprintf(stderr, "%s: %s cannot be read\n", program, qPrintable(path));
        return false;
    }
    if (journal->isVersionRecorded() || isRecordedVersion(journal->newVersion()))
        return true;
    QString error;
    if (!journal->undo({folder, installFolder}, &error)) {
        std::fprintf(stderr, "%s: the move-in of %s cannot be undone: %s\n", program, qPrintable(folder),
                     qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "%s: the move-in of %s, cut short, is undone\n", program, qPrintable(folder));
    return true;
}

} // namespace

SettledUpdates settleEndedUpdates(const QString &installFolder, bool withKept, const char *program)
{
    SettledUpdates settled;
    for (const QString &folder : StagingFolder::leftovers(installFolder, false)) {
        platform::UniqueFd lock;
        if (!platform::MarkedFolder::isAbandoned(folder, &lock))
            continue;
        if (!undoCutMoveIn(folder, installFolder, program))
            settled.kept << StagingFolder::keepFolder(folder);
    }
    settled.failures = StagingFolder::removeLeftovers(installFolder, withKept);
    return settled;
}
