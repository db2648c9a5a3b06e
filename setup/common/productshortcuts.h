#pragma once
// The product's shortcuts: XDG desktop entries in the applications menu (a
// "ZEFA" folder holding "Morvik" and "卸载Morvik") and, when the user wants
// one, "Morvik" on the desktop. The installer writes them; the uninstaller
// takes them away.
//
// The XDG variables move the folders (platform::dataHome(), and
// QStandardPaths for the desktop). Any thread.

#include "platform/desktopentry.h"

#include <QString>

namespace productshortcuts {

// The menu folder ($XDG_DATA_HOME/applications/ZEFA).
QString menuFolder();
// "Morvik.desktop" and "卸载Morvik.desktop" in the menu folder.
QString menuEntry();
QString uninstallMenuEntry();
// The user's desktop folder (XDG_DESKTOP_DIR, by default ~/Desktop), empty
// when unknown, and "Morvik.desktop" in it.
QString desktopFolder();
QString desktopEntry();

// Every entry above, for removal.
QStringList allEntries();

// The keys of an entry named `name` that starts `program` with no
// arguments and shows `icon`.
platform::DesktopEntryKeys entryKeys(const QString &name, const QString &program, const QString &icon);

} // namespace productshortcuts
