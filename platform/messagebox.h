// The one way the main program and the updater show a message box or a
// folder or file chooser.
//
// By default each call runs the modal Qt dialog and returns what it returns.
// An answerer installed with setMessageBoxAnswerer / setChooserAnswerer takes
// the place of the dialog: it sees the whole request and gives the answer, so
// tests never block on a modal dialog. Test mains install a strict answerer
// that fails the test on any dialog it did not expect.
//
// Thread: the dialogs themselves run on the GUI thread only (Qt's rule); the
// answerers may be installed from any thread and are called on the thread
// that asks. Without an installed answerer a QApplication must exist.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Everything a message box is built from. `parent` is only for looking at its
// identity: it may be null and must not be kept past the call.
struct MessageBoxRequest {
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a modal message box and returns the button that ended it, as
// QMessageBox::exec() returns it: the button clicked, or closedResult(buttons)
// when the box was closed with Escape or its close box. An empty `buttons`
// gives one OK button, as QMessageBox does.
QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Yes,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// What a message box with these buttons returns when it is closed without a
// button (Escape or the close box), by QMessageBox's rule: the Cancel button;
// else the only button; else the one button of the reject role (Cancel,
// Close, Abort); else the one button of the no role (No, No to All). NoButton
// when none of these applies: such a box cannot be closed that way.
QMessageBox::StandardButton closedResult(QMessageBox::StandardButtons buttons);

using MessageBoxAnswerer = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;

// Installs `answerer` in place of the modal box (an empty one restores the
// modal box) and returns the one installed before.
MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Everything a chooser is built from; the fields follow QFileDialog's static
// functions. `filter` is empty for a folder chooser.
struct ChooserRequest {
    enum Kind { ExistingDirectory, OpenFileName, SaveFileName };
    Kind kind = ExistingDirectory;
    QWidget *parent = nullptr;
    QString caption;
    QString dir;
    QString filter;
    QFileDialog::Options options;
};

// QFileDialog::getExistingDirectory: the chosen folder, empty when cancelled.
QString chooseExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// QFileDialog::getOpenFileName: the chosen file, empty when cancelled.
QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                           const QString &filter = QString(), QFileDialog::Options options = {});

// QFileDialog::getSaveFileName: the chosen file, empty when cancelled.
QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                           const QString &filter = QString(), QFileDialog::Options options = {});

// Answers with the chosen path, or an empty string for a cancelled chooser.
using ChooserAnswerer = std::function<QString(const ChooserRequest &)>;

// Installs `answerer` in place of the modal choosers (an empty one restores
// them) and returns the one installed before.
ChooserAnswerer setChooserAnswerer(ChooserAnswerer answerer);

} // namespace platform
