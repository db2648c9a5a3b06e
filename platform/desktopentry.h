// XDG desktop entry files (.desktop): the Linux form of shortcuts and of the
// auto-start entry.
//
// Values are written by the Desktop Entry rules: every value is escaped as a
// string ("\\", "\n", "\t", "\r"), and the Exec value is built from
// arguments each quoted and escaped by the Exec rules, so a path with
// spaces, quotes, "$", "%" or backslashes reaches the program unchanged.
// Thread: any; functions touch only the file named.
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {

using DesktopEntryKeys = QVector<QPair<QString, QString>>;

// One argument of an Exec value: in double quotes, with '"', '`', '$' and
// '\' escaped by a backslash and '%' doubled. The string escaping of the
// file comes on top of this when the entry is written.
QString quoteExecArgument(const QString &argument);

// The Exec value of a program and its arguments, each quoted.
QString execValue(const QStringList &programAndArguments);

// The escaping of a string value: '\' -> "\\", line feed -> "\n",
// tab -> "\t", carriage return -> "\r".
QString escapeDesktopString(const QString &value);

// Writes a "[Desktop Entry]" group with `keys` in order, each value escaped
// as a string, atomically (temporary file + rename), creating the folder as
// needed. On failure returns false and sets `error` (when given) to a text
// naming the file and the reason.
bool writeDesktopEntry(const QString &path, const DesktopEntryKeys &keys, QString *error = nullptr);

// Removes the entry at `path`. A file that does not exist counts as removed.
// On failure returns false and sets `error` (when given).
bool removeDesktopEntry(const QString &path, QString *error = nullptr);

} // namespace platform
