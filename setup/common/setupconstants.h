#pragma once
// Names both setup programs share.

#include <QString>

// The product's Uninstall key under HKEY_LOCAL_MACHINE (32-bit view).
inline const QString kUninstallKeyPath =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");
