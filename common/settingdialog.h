// The settings dialog of the main program, with two pages:
//   type 2, the settings page: auto start, the close behaviour and the
//           download folder;
//   type 6, the close-choice page: what the close button shall do.
//
// Use: construct with the main window as parent, setCaptionText,
// setMessageText, setType, exec(). The dialog is frameless and fixed
// (540 x 520); with a parent it is a child widget inside it, and it moves
// when dragged. OK stores the options through the option store and closes;
// a store write that fails is reported and the dialog stays open. Cancel and
// the close button store nothing. GUI thread only.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class SettingDialog;
}

class SettingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingDialog(QWidget *parent = nullptr);
    ~SettingDialog() override;

    void setCaptionText(const QString &text);
    void setMessageText(const QString &text);
    // Builds page `type` (2 or 6). `buttons` = 1: confirm and cancel side by
    // side; any other value: one wide confirm button.
    void setType(int type, int buttons);

signals:
    // Declared for the main window; the dialog never emits it.
    void minSystemTray();

public slots:
    void clickedOkBtn();
    void clickedCancelBtn();
    void clickedCloseBtn();
    // Asks for the download folder; see folderfield::chooseFolderInto.
    void clickedOpenFileBtnBtn();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void presetCloseChoice();
    void reportStoreFailure(const QString &detail);

    bool m_pressed = false;
    QPoint m_pressPos;
    Ui::SettingDialog *ui;
    QCheckBox *m_autoStartBox = nullptr;
    QRadioButton *m_exitRadio = nullptr;
    QRadioButton *m_trayRadio = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_captionLabel = nullptr;
    QLineEdit *m_folderEdit = nullptr; // settings page only
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_openFolderBtn = nullptr; // settings page only
};
