#pragma once
// A control showing one line of text, or, with word wrap on, as many lines
// as its height holds.
//
// Attributes: textcolor, font (index into the skin's font list), align
// ("left", "center", "right"; vertically always centred).

#include "setup/kit/ccontrolui.h"

class QFont;

class CLabelUI : public CControlUI
{
public:
    QString GetClass() const override;

    // Font by index into the skin's font list (from 0, in declaration order);
    // -1 or an index past the list gives the default font.
    int GetFont() const { return m_font; }
    void SetFont(int index);

    quint32 GetTextColor() const { return m_textColor; }
    void SetTextColor(quint32 argb);

    // Whether the text, in the control's font, fits its width on one line.
    bool TextFitsOneLine() const;
    // Text too long for one line wraps onto further lines.
    bool IsWordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap);

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    void DoPaint(QPainter &painter, const QRect &rect) override;

    // The font the text is drawn in, and the flags it is drawn with.
    QFont CurrentFont() const;
    virtual int TextFlags() const;

protected:
    virtual Qt::Alignment DefaultAlignment() const { return Qt::AlignLeft; }
    void PaintText(QPainter &painter, const QRect &rect);
    // Called when the font or the text colour changes.
    virtual void TextStyleChanged() {}

private:
    int m_font = -1;
    quint32 m_textColor = 0xFF000000u;
    Qt::Alignment m_align;
    bool m_alignSet = false;
    bool m_wordWrap = false;
};
