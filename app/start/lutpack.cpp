#include "app/start/lutpack.h"

#include "app/editor/lutfilepath.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/archiveextractor.h"
#include "platform/clearablefolder.h"
#include "platform/markedfolder.h"
#include "platform/paths.h"
#include "platform/removetree.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace {

// The folder the looks of this run went to (empty: none), and when that is
// a fresh private one, its lock, held until it has been removed.
QString unpackedLooksFolder;
std::unique_ptr<platform::MarkedFolder> privateLooksFolder;

// Makes `standard` an empty private folder for the looks; false, with the
// reason, when it is not to be used.
bool prepareStandardFolder(const QString &standard, QString *reason)
{
    if (!platform::isClearableFolder(standard, reason) || !platform::makePrivateFolder(standard, reason))
        return false;
    // Whatever an earlier run or anyone else left there goes, links as
    // links: the unpacking would stop at a link standing in its way.
    if (!platform::removeTree(standard)) {
        *reason = QStringLiteral("what it holds cannot be removed");
        return false;
    }
    return platform::makePrivateFolder(standard, reason);
}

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
    // The looks, and only they, land in the looks folder.
    options.onlyFolder = productName.toUtf8();
    platform::ArchiveExtractor extractor(options);
    if (extractor.extractFile(packPath, destination + QLatin1Char('/') + productName))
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
    if (prepareStandardFolder(standard, &reason)) {
        unpackedLooksFolder = standard;
        setLutFolder(QString());
        return unpackLutPack(packPath, temp, timeLimit);
    }
    auto fresh = std::make_unique<platform::MarkedFolder>(standard + QLatin1Char('-'));
    if (!fresh->isValid()) {
        std::fprintf(stderr, "ZEFA: the looks are missing: %s is unusable (%s) and no private folder can be made: %s\n",
                     qPrintable(standard), qPrintable(reason), qPrintable(fresh->errorString()));
        return false;
    }
    std::fprintf(stderr, "ZEFA: %s is unusable (%s); the looks go to %s\n", qPrintable(standard),
                 qPrintable(reason), qPrintable(fresh->path()));
    unpackedLooksFolder = fresh->path();
    privateLooksFolder = std::move(fresh);
    setLutFolder(unpackedLooksFolder + QLatin1Char('/') + productName);
    return unpackLutPack(packPath, unpackedLooksFolder, timeLimit);
}

void removeUnpackedLooks()
{
    if (privateLooksFolder)
        privateLooksFolder->remove();
    else if (!unpackedLooksFolder.isEmpty())
        platform::removeTree(unpackedLooksFolder);
    unpackedLooksFolder.clear();
    privateLooksFolder.reset();
    setLutFolder(QString());
}

void removeLooksOfEndedRuns()
{
    const QFileInfo standard(standardLutFolder());
    const QRegularExpression name(QRegularExpression::escape(standard.fileName() + QLatin1Char('-'))
                                  + QStringLiteral("[A-Za-z0-9]{6}"));
    platform::MarkedFolder::removeAbandoned(standard.path(), name,
                                            [](const QString &folder) { return platform::isClearableFolder(folder); });
}
