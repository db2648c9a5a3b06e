#include "platform/autostartentry.h"

#include "platform/desktopentry.h"
#include "platform/paths.h"

#include <QDir>

namespace platform {

QString autostartEntryPath(const QString &name)
{
    return configHome() + QStringLiteral("/autostart/")
         + name + QStringLiteral(".desktop");
}

bool writeAutostartEntry(const QString &name, const QString &program, QString *error)
{
    return writeDesktopEntry(autostartEntryPath(name),
                             {
                                 {QStringLiteral("Type"), QStringLiteral("Application")},
                                 {QStringLiteral("Name"), name},
                                 {QStringLiteral("Exec"), execValue({QDir::cleanPath(program)})},
                                 {QStringLiteral("Terminal"), QStringLiteral("false")},
                             },
                             error);
}

bool removeAutostartEntry(const QString &name, QString *error)
{
    return removeDesktopEntry(autostartEntryPath(name), error);
}

} // namespace platform
