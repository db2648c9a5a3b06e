#include "autostart.h"

#include "constants.h"
#include "optionstore.h"
#include "platform/autostartentry.h"

#include <QCoreApplication>

namespace autostart {

QString command()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("//") + mainExeName;
}

QString entryPath()
{
    return platform::autostartEntryPath(productName);
}

bool isEnabled()
{
    return hasSetting(autoRunRegPath, productName);
}

bool enable(QString *error)
{
    const QString program = command();
    if (!writeSetting(autoRunRegPath, productName, program)) {
        if (error)
            *error = QStringLiteral("Cannot store the auto-start value %1 under %2").arg(productName, autoRunRegPath);
        return false;
    }
    if (platform::writeAutostartEntry(productName, program, error))
        return true;
    // Without its entry the program would not start at logon, yet the box
    // would show auto start as on: take the Run value back.
    removeSetting(autoRunRegPath, productName);
    return false;
}

bool disable(QString *error)
{
    // The entry goes first: when it cannot be removed the program still
    // starts at logon, and the Run value left in place keeps the box ticked.
    if (!platform::removeAutostartEntry(productName, error))
        return false;
    if (removeSetting(autoRunRegPath, productName))
        return true;
    if (error)
        *error = QStringLiteral("Cannot remove the auto-start value %1 under %2").arg(productName, autoRunRegPath);
    return false;
}

} // namespace autostart
