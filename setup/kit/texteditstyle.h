#pragma once
// Gives a Qt text-entry widget the look of a skin control: the control's font
// and text colour, no frame and a transparent base, so the control's own
// background and border show through.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

inline void applyTextEditStyle(QWidget *editor, const QFont &font, quint32 textColor)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(textColor));
    palette.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(palette);
    editor->setFont(font);
    editor->setAutoFillBackground(false);
}
