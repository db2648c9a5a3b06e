#include "app/editor/lutfilepath.h"

#include "platform/paths.h"

#include <mutex>

namespace {

std::mutex folderMutex;
QString chosenFolder;

} // namespace

QString lutFolder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!chosenFolder.isEmpty())
            return chosenFolder;
    }
    return standardLutFolder();
}

QString standardLutFolder()
{
    return platform::looksDir();
}

void setLutFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    chosenFolder = folder;
}

QString lutFilePath(const QString &folder, int category, int fileNumber)
{
    return QStringLiteral("%1/%2/%3.CUBE").arg(folder).arg(category).arg(fileNumber);
}
