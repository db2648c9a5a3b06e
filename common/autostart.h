// Auto start of the main program at logon.
//
// The state lives in the option store as the value named productName under
// autoRunRegPath (the Run key), holding the program's command. The value is
// mirrored by the platform's autostart entry (platform/autostartentry.h),
// which is what actually starts the program: the two are written and removed
// together.
// GUI thread (it reads QCoreApplication::applicationDirPath).
#pragma once

#include <QString>

namespace autostart {

// The command stored in the Run value: the program's folder as
// QCoreApplication reports it, then "//", then mainExeName.
QString command();

// The autostart entry's file.
QString entryPath();

// True when the Run value exists.
bool isEnabled();

// Stores the Run value (command()) and writes the autostart entry. On
// failure returns false and sets `error` (when given) to the reason; a Run
// value stored before the entry failed is removed again, so isEnabled()
// never reports an auto start that does not happen.
bool enable(QString *error = nullptr);

// Removes the autostart entry, then the Run value; nothing missing is an
// error. On failure returns false and sets `error` (when given); when the
// entry stays, so does the Run value.
bool disable(QString *error = nullptr);

} // namespace autostart
