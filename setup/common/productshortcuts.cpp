#include "setup/common/productshortcuts.h"

#include "platform/paths.h"

#include <QStandardPaths>

namespace productshortcuts {

namespace {
QString inFolder(const QString &folder, const QString &file)
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file;
}
} // namespace

QString menuFolder()
{
    return platform::dataHome() + QStringLiteral("/applications/ZEFA");
}

QString menuEntry()
{
    return inFolder(menuFolder(), QStringLiteral("Morvik.desktop"));
}

QString uninstallMenuEntry()
{
    return inFolder(menuFolder(), QStringLiteral("卸载Morvik.desktop"));
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString desktopEntry()
{
    return inFolder(desktopFolder(), QStringLiteral("Morvik.desktop"));
}

QStringList allEntries()
{
    QStringList entries;
    for (const QString &entry : {menuEntry(), uninstallMenuEntry(), desktopEntry()})
        if (!entry.isEmpty())
            entries << entry;
    return entries;
}

platform::DesktopEntryKeys entryKeys(const QString &name, const QString &program, const QString &icon)
{
    return {
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), name},
        {QStringLiteral("Exec"), platform::execValue({program})},
        {QStringLiteral("Icon"), icon},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
        {QStringLiteral("Categories"), QStringLiteral("Graphics;Photography;")},
    };
}

} // namespace productshortcuts
