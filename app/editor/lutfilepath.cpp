#include "app/editor/lutfilepath.h"

#include "common/constants.h"
#include "platform/paths.h"

QString lutFolder()
{
    return platform::tempDir() + QLatin1Char('/') + productName;
}

QString lutFilePath(const QString &folder, int category, int fileNumber)
{
    return QStringLiteral("%1/%2/%3.CUBE").arg(folder).arg(category).arg(fileNumber);
}
