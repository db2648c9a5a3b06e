// A look button: paints the look's thumbnail and caption itself and shows a
// check-mark overlay while checked.
//
// Nothing of the push button's own painting is drawn (no bevel, frame or
// focus mark). setLutPixmap and setLutText do not repaint: the caller
// repaints the button after setting both. The overlay follows the checked
// state from the next paint on.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

class QLabel;

class MyDrawLutButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MyDrawLutButton(QWidget *parent = nullptr);

    // The thumbnail, drawn unscaled at the top-left corner.
    void setLutPixmap(const QPixmap &pixmap);
    // The caption, drawn centred 5 pixels above the bottom edge.
    void setLutText(const QString &text);

signals:
    // Declared for callers that connect to it; the button never emits it.
    void mouseButtonLeftPress();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_checkLabel; // child covering the whole button, owned by it
    QPixmap m_pixmap;
    QString m_text;
};
