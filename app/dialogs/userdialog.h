// The account popup under the title bar's user area: the signed-in user's
// avatar and name and a logout button.
//
// A frameless, fixed 356 x 215 dialog; with the main window as parent it is
// a child widget inside it. It hides itself when it loses the focus, when
// the pointer leaves it and after the logout button.
#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

namespace Ui {
class UserDialog;
}

class UserDialog : public QDialog
{
    Q_OBJECT
public:
    // The two texts are accepted for the callers' sake and not used.
    UserDialog(QWidget *parent, const QString &caption, const QString &message);
    ~UserDialog() override;

    // Shows `name` as the user's name, as plain text: the name comes from the
    // web page and is never read as markup.
    void setUserInfo(const QString &name);
    // Shows the picture file at `path` as the avatar, scaled into the avatar
    // label keeping its aspect ratio. A file that does not load, or that
    // readAvatarPicture refuses unread, leaves the label without a picture.
    void setUserIcon(const QString &path);
    // Shows `picture` the same way; a null picture leaves the label without one.
    void setUserPicture(const QImage &picture);
    // The size the avatar is shown at.
    QSize userIconSize() const;

signals:
    // The user asked to log out.
    void userLogout();

public slots:
    // Emits userLogout, then hides the popup.
    void clickedQuitBtn();

protected:
    bool event(QEvent *e) override;

private:
    Ui::UserDialog *ui;
};
