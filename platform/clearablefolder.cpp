#include "platform/clearablefolder.h"

#include "platform/folderrelation.h"
#include "platform/paths.h"

#include <cstdio>

namespace platform {

bool isClearableFolder(const QString &folder, QString *reason)
{
    const QString program = programDir();
    if (!foldersOverlap(folder, program))
        return true;
    const QString why = QStringLiteral("it is, holds or lies inside the program's own folder %1").arg(program);
    if (reason)
        *reason = why;
    else
        std::fprintf(stderr, "zefa: %s is left alone: %s\n", qPrintable(folder), qPrintable(why));
    return false;
}

} // namespace platform
