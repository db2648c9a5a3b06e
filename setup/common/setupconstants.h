#pragma once
// Names both setup programs share.

#include "platform/paths.h"

#include <QString>

// The product's Uninstall key under HKEY_LOCAL_MACHINE (32-bit view).
inline const QString kUninstallKeyPath =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");

// The main program's executable name, without the platform's suffix.
inline const QString kMainProgramName = QStringLiteral("ZEFA");

// The Run key under HKEY_LOCAL_MACHINE, where the main program's auto start
// is recorded as the value kProductName (mirrored by the autostart entry of
// that name).
inline const QString kAutoRunKeyPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
inline const QString kProductName = QStringLiteral("ZEFA");

// Files at the top of the install folder.
inline const QString kMainProgramFile = platform::executableName(kMainProgramName);
inline const QString kUpdaterProgramFile = platform::executableName(QStringLiteral("update"));
inline const QString kUninstallerFile = platform::executableName(QStringLiteral("Uninstall"));
inline const QString kLutPackFile = QStringLiteral("zat.dll");
inline const QString kProductIconFile = QStringLiteral("ZEFA.png");
