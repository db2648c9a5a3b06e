#include "platform/clearablefolder.h"

#include "platform/folderrelation.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace platform {

namespace {

std::function<QString()> &recordedInstallFolder()
{
    static std::function<QString()> lookup;
    return lookup;
}

// Why `folder` may not be cleared; empty when it may.
QString overlap(const QString &folder)
{
    const QString program = programDir();
    if (foldersOverlap(folder, program))
        return QStringLiteral("it is, holds or lies inside the program's own folder %1").arg(program);
    const std::function<QString()> &lookup = recordedInstallFolder();
    const QString recorded = lookup ? lookup() : QString();
    if (QDir::isAbsolutePath(recorded) && QFileInfo(recorded).isDir() && foldersOverlap(folder, recorded))
        return QStringLiteral("it is, holds or lies inside the recorded installation %1").arg(recorded);
    return QString();
}

} // namespace

bool isClearableFolder(const QString &folder, QString *reason)
{
    const QString why = overlap(folder);
    if (why.isEmpty())
        return true;
    if (reason)
        *reason = why;
    else
        std::fprintf(stderr, "zefa: %s is left alone: %s\n", qPrintable(folder), qPrintable(why));
    return false;
}

void setRecordedInstallFolder(std::function<QString()> recordedFolder)
{
    recordedInstallFolder() = std::move(recordedFolder);
}

} // namespace platform
