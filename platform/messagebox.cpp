#include "platform/messagebox.h"

#include <mutex>

namespace platform {

namespace {

std::mutex answererMutex;
MessageBoxAnswerer messageBoxAnswerer;
ChooserAnswerer chooserAnswerer;

MessageBoxAnswerer currentMessageBoxAnswerer()
{
    std::lock_guard<std::mutex> lock(answererMutex);
    return messageBoxAnswerer;
}

ChooserAnswerer currentChooserAnswerer()
{
    std::lock_guard<std::mutex> lock(answererMutex);
    return chooserAnswerer;
}

// The one button of `candidates` that `buttons` holds, or NoButton when it
// holds none or several.
QMessageBox::StandardButton onlyOneOf(QMessageBox::StandardButtons buttons,
                                      std::initializer_list<QMessageBox::StandardButton> candidates)
{
    QMessageBox::StandardButton found = QMessageBox::NoButton;
    for (QMessageBox::StandardButton b : candidates) {
        if (!buttons.testFlag(b))
            continue;
        if (found != QMessageBox::NoButton)
            return QMessageBox::NoButton;
        found = b;
    }
    return found;
}

int buttonCount(QMessageBox::StandardButtons buttons)
{
    int count = 0;
    for (unsigned bits = unsigned(buttons); bits; bits &= bits - 1)
        ++count;
    return count;
}

QString runChooser(const ChooserRequest &request)
{
    if (ChooserAnswerer answerer = currentChooserAnswerer())
        return answerer(request);
    switch (request.kind) {
    case ChooserRequest::ExistingDirectory:
        return QFileDialog::getExistingDirectory(request.parent, request.caption, request.dir, request.options);
    case ChooserRequest::OpenFileName:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.dir, request.filter,
                                            nullptr, request.options);
    case ChooserRequest::SaveFileName:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.dir, request.filter,
                                            nullptr, request.options);
    }
    return QString();
}

} // namespace

QMessageBox::StandardButton closedResult(QMessageBox::StandardButtons buttons)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttonCount(buttons) == 1)
        return QMessageBox::StandardButton(int(buttons));
    const QMessageBox::StandardButton reject =
        onlyOneOf(buttons, {QMessageBox::Close, QMessageBox::Abort});
    if (reject != QMessageBox::NoButton)
        return reject;
    return onlyOneOf(buttons, {QMessageBox::No, QMessageBox::NoToAll});
}

QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    if (MessageBoxAnswerer answerer = currentMessageBoxAnswerer())
        return answerer(MessageBoxRequest{parent, icon, title, text, buttons, defaultButton});
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    std::lock_guard<std::mutex> lock(answererMutex);
    std::swap(messageBoxAnswerer, answerer);
    return answerer;
}

QString chooseExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                QFileDialog::Options options)
{
    return runChooser({ChooserRequest::ExistingDirectory, parent, caption, dir, QString(), options});
}

QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                           QFileDialog::Options options)
{
    return runChooser({ChooserRequest::OpenFileName, parent, caption, dir, filter, options});
}

QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                           QFileDialog::Options options)
{
    return runChooser({ChooserRequest::SaveFileName, parent, caption, dir, filter, options});
}

ChooserAnswerer setChooserAnswerer(ChooserAnswerer answerer)
{
    std::lock_guard<std::mutex> lock(answererMutex);
    std::swap(chooserAnswerer, answerer);
    return answerer;
}

} // namespace platform
