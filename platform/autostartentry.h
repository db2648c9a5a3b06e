// The XDG autostart entry: what starts a program when the user logs in on a
// Linux desktop ("$XDG_CONFIG_HOME/autostart/<name>.desktop", $HOME/.config
// when XDG_CONFIG_HOME is unset).
//
// Thread: any; the functions touch only the entry's file.
#pragma once

#include <QString>

namespace platform {

// The entry file of the program called `name`.
QString autostartEntryPath(const QString &name);

// Writes the entry that starts `program` (a path, run without arguments) as
// `name` at logon: Type=Application, Name, Exec (quoted and escaped),
// Terminal=false. Atomic; the folder is created as needed. On failure returns
// false and sets `error` (when given) to a text naming the file.
bool writeAutostartEntry(const QString &name, const QString &program, QString *error = nullptr);

// Removes the entry; a missing one counts as removed. On failure returns
// false and sets `error` (when given).
bool removeAutostartEntry(const QString &name, QString *error = nullptr);

} // namespace platform
