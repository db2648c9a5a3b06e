// The contact dialog: a picture to scan with QQ to reach customer service.
//
// A frameless, fixed 260 x 300 dialog that moves when dragged; with the main
// window as parent it is a child widget inside it. Run it with exec().
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QImage;

namespace Ui {
class ShowAppDialog;
}

class ShowAppDialog : public QDialog
{
    Q_OBJECT
public:
    // The two texts are accepted for the callers' sake and not used.
    ShowAppDialog(QWidget *parent, const QString &caption, const QString &message);
    ~ShowAppDialog() override;

    // Shows `picture` centred under the title strip: scaled down (smoothly,
    // keeping its aspect ratio) to at most the picture area's width, then its
    // height; a picture that fits is shown at its own size. The constructor
    // shows the contact picture ":/RAVQT/Resources/qqShow.jpg" with it.
    void setContactPicture(const QImage &picture);

public slots:
    // Closes the dialog; returns true.
    bool CloseWindow();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    QPoint m_pressPos;
    Ui::ShowAppDialog *ui;
};
