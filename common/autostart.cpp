#include "autostart.h"

#include "constants.h"
#include "optionstore.h"
#include "platform/desktopentry.h"
#include "platform/registrystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace autostart {

QString command()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("//") + mainExeName;
}

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
         + productName + QStringLiteral(".desktop");
}

bool isEnabled()
{
    return platform::RegistryStore().value(autoRunRegPath, productName).has_value();
}

bool enable(QString *error)
{
    const QString program = command();
    if (!writeSetting(autoRunRegPath, productName, program)) {
        if (error)
            *error = QStringLiteral("Cannot store the auto-start value %1 under %2").arg(productName, autoRunRegPath);
        return false;
    }
    if (platform::writeDesktopEntry(entryPath(),
                                    {
                                        {QStringLiteral("Type"), QStringLiteral("Application")},
                                        {QStringLiteral("Name"), productName},
                                        {QStringLiteral("Exec"), platform::execValue({QDir::cleanPath(program)})},
                                        {QStringLiteral("Terminal"), QStringLiteral("false")},
                                    },
                                    error))
        return true;
    // Without its entry the program would not start at logon, yet the box
    // would show auto start as on: take the Run value back.
    platform::RegistryStore().removeValue(autoRunRegPath, productName);
    return false;
}

bool disable(QString *error)
{
    // The entry goes first: when it cannot be removed the program still
    // starts at logon, and the Run value left in place keeps the box ticked.
    return platform::removeDesktopEntry(entryPath(), error)
        && platform::RegistryStore().removeValue(autoRunRegPath, productName, error);
}

} // namespace autostart
