#pragma once
// A multi-line text box with scroll bars.
//
// Attributes: rich ("false": the text is plain; "true": it is rich text),
// vscrollbar and hscrollbar ("true": the bar shows when the text needs it),
// autovscroll (the box follows the caret downwards; a Qt text box always
// does), readonly, and those of CLabelUI for its font and text colour. The
// scroll bars are thin bars drawn in the text colour.

#include "setup/kit/clabelui.h"

class QTextEdit;

class CRichEditUI : public CLabelUI
{
public:
    QString GetClass() const override;

    QString GetText() const override;
    void SetText(const QString &text) override;

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool IsRich() const { return m_rich; }
    bool HasVScrollBar() const { return m_vScrollBar; }
    bool HasHScrollBar() const { return m_hScrollBar; }
    bool IsAutoVScroll() const { return m_autoVScroll; }

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    void SetPos(const QRect &rect) override;
    void DoPaint(QPainter &painter, const QRect &rect) override;

protected:
    QWidget *CreateWidget(QWidget *parent) override;
    void TextStyleChanged() override;

private:
    void ApplyOptions();
    // Shows the text last given, read as rich or plain text as `rich` says.
    void ApplyText();

    QTextEdit *m_edit = nullptr;
    QString m_givenText;
    bool m_readOnly = false;
    bool m_rich = true;
    bool m_vScrollBar = false;
    bool m_hScrollBar = false;
    bool m_autoVScroll = false;
};
