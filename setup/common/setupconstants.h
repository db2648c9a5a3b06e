#pragma once
// Names both setup programs share.

#include <QString>

// The product's Uninstall key under HKEY_LOCAL_MACHINE (32-bit view).
inline const QString kUninstallKeyPath =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");

// The main program's executable name, without the platform's suffix.
inline const QString kMainProgramName = QStringLiteral("ZEFA");
