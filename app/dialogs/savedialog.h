// The save dialog: folder, file name and format of the picture to save.
//
// A frameless, fixed 500 x 380 dialog; with the main window as parent it is a
// child widget inside it. Run it with exec(). OK emits onSaveFile with the
// options and closes; Cancel, the close button and a cancelled folder choice
// emit nothing. The folder chosen here is used for this save only: nothing
// is stored.
#pragma once

#include "app/dialogs/setting.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class SaveDialog;
}

class SaveDialog : public QDialog
{
    Q_OBJECT
public:
    // `imagePath` is the picture being edited (its name is offered);
    // `fullSave` is copied into every record the dialog emits.
    SaveDialog(QWidget *parent, const QString &imagePath, bool fullSave);
    ~SaveDialog() override;

signals:
    // The confirmed options. The record lives only while the signal is
    // delivered (synchronously, before the dialog closes).
    void onSaveFile(setting &st);

public slots:
    // Closes the dialog; returns true.
    bool CloseWindow();
    void clickedOkBtn();
    void clickedCancelBtn();
    // Asks for a folder; see folderfield::chooseFolderInto.
    void clickedOpenFileBtnBtn();

private:
    void initUi();

    QString m_imagePath;
    bool m_fullSave;
    Ui::SaveDialog *ui;
    QLabel *m_captionLabel = nullptr;
    QLabel *m_dirLabel = nullptr;
    QLineEdit *m_dirEdit = nullptr;
    QPushButton *m_openDirBtn = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLabel *m_formatLabel = nullptr;
    QComboBox *m_formatCombo = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
};
