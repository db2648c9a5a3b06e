#include "app/start/lutpack.h"

#include "app/editor/lutfilepath.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/archiveextractor.h"

#include <QDir>

#include <cstdio>

QString lutPackPath()
{
    return QStringLiteral("%1/%2").arg(readSetting(uninstallRegPath, installLocationKey), lutPackFileName);
}

bool unpackLutPack(const QString &packPath, const QString &destination)
{
    platform::ArchiveExtractor::Options options;
    options.password = lutPackPassword.toUtf8();
    options.upperCaseCube = true;
    options.timeLimit = lutPackTimeLimit;
    // Throw-away files, removed when the program ends: no need to sync.
    options.sync = false;
    platform::ArchiveExtractor extractor(options);
    if (extractor.extractFile(packPath, destination))
        return true;
    std::fprintf(stderr, "ZEFA: the looks are missing: %s\n", qPrintable(extractor.errorString()));
    return false;
}

void removeUnpackedLooks()
{
    QDir(lutFolder()).removeRecursively();
}
