// Qt's own texts in Chinese: the buttons of message boxes and button boxes
// ("是(&Y)" for "&Yes"), the file and folder choosers ("查找范围：" for
// "Look in:"), the context menus of text fields.
//
// Every program calls installQtTranslations right after making its
// application object and before any widget exists: widgets take Qt's texts
// when they are built. The product speaks Chinese whatever the user's
// locale, so the Simplified Chinese translation is the one loaded.
#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

// Where Qt's own translations lie (Qt's translations folder, QLibraryInfo's
// TranslationsPath: /usr/share/qt5/translations on Debian).
QString qtTranslationsFolder();

// Loads Qt's Chinese translation "qtbase_zh_CN.qm" from `folder` and installs
// it on `app`, whose child it becomes (it lives as long as the application).
// True when it is installed. A missing or unreadable file installs nothing
// and gives false: Qt's texts then stay English and the program runs on as
// before. No other file of the folder is taken in its place. GUI thread.
bool installQtTranslations(QCoreApplication &app, const QString &folder = qtTranslationsFolder());

} // namespace platform
