#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

QString qtTranslationsFolder()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

bool installQtTranslations(QCoreApplication &app, const QString &folder)
{
    // QTranslator::load falls back to shorter names ("qtbase_zh.qm",
    // "qtbase.qm") when the file is missing: only the Chinese file will do.
    const QString file = QDir(folder).filePath(QStringLiteral("qtbase_zh_CN.qm"));
    if (folder.isEmpty() || !QFileInfo(file).isFile())
        return false;
    auto *translator = new QTranslator(&app);
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace platform
