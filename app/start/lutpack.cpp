#include "app/start/lutpack.h"

#include "app/editor/lutfilepath.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/archiveextractor.h"
#include "platform/paths.h"
#include "platform/removetree.h"

#include <QDir>

#include <cstdio>

namespace {

// The fresh private folder the looks of this run went to, if any.
QString privateLooksFolder;

} // namespace

QString lutPackPath()
{
    return QStringLiteral("%1/%2").arg(readSetting(uninstallRegPath, installLocationKey), lutPackFileName);
}

bool unpackLutPack(const QString &packPath, const QString &destination, std::chrono::milliseconds timeLimit)
{
    platform::ArchiveExtractor::Options options;
    options.password = lutPackPassword.toUtf8();
    options.upperCaseCube = true;
    options.timeLimit = timeLimit;
    // Throw-away files, removed when the program ends: no need to sync.
    options.sync = false;
    platform::ArchiveExtractor extractor(options);
    if (extractor.extractFile(packPath, destination))
        return true;
    std::fprintf(stderr, "ZEFA: the looks are missing: %s\n", qPrintable(extractor.errorString()));
    return false;
}

bool unpackLooksForRun(const QString &packPath, std::chrono::milliseconds timeLimit)
{
    const QString temp = platform::tempDir();
    const QString standard = standardLutFolder();
    QDir().mkpath(temp);
    QString reason;
    if (platform::makePrivateFolder(standard, &reason)) {
        setLutFolder(QString());
        return unpackLutPack(packPath, temp, timeLimit);
    }
    QString why;
    const QString fresh = platform::makeFreshPrivateFolder(standard, &why);
    if (fresh.isEmpty()) {
        std::fprintf(stderr, "ZEFA: the looks are missing: %s is unusable (%s) and no private folder can be made: %s\n",
                     qPrintable(standard), qPrintable(reason), qPrintable(why));
        return false;
    }
    std::fprintf(stderr, "ZEFA: %s is unusable (%s); the looks go to %s\n", qPrintable(standard),
                 qPrintable(reason), qPrintable(fresh));
    privateLooksFolder = fresh;
    setLutFolder(fresh + QLatin1Char('/') + productName);
    return unpackLutPack(packPath, fresh, timeLimit);
}

void removeUnpackedLooks()
{
    platform::removeTree(standardLutFolder());
    if (!privateLooksFolder.isEmpty()) {
        platform::removeTree(privateLooksFolder);
        privateLooksFolder.clear();
        setLutFolder(QString());
    }
}
