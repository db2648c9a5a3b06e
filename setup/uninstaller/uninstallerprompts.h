// What the uninstaller says to the user: its question before anything is
// removed and its four reports, all as Qt message boxes titled
// "Morvik卸载程序" through platform::showMessageBox (tests answer them by
// title and text). GUI thread.
#pragma once

#include <QString>

namespace uninstallerprompts {

// "确定要卸载Morvik吗？…": true only when the user answers Yes.
bool askToUninstall();
// The uninstaller was started from a folder it may not remove.
void reportNotInInstallFolder();
// Something stayed; `installFolder` is named for the user to remove by hand.
void reportIncomplete(const QString &installFolder);
void reportUninstalled();
// Everything of the product went, but the install folder stayed: it holds
// files that are not the product's. `installFolder` is named.
void reportUninstalledFolderKept(const QString &installFolder);

} // namespace uninstallerprompts
