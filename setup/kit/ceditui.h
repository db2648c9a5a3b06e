#pragma once
// A one-line text entry.
//
// Attributes: readonly, bordercolor, bordersize (pixels), and those of
// CLabelUI for its font and text colour.

#include "setup/kit/clabelui.h"

class QLineEdit;

class CEditUI : public CLabelUI
{
public:
    QString GetClass() const override;

    QString GetText() const override;
    void SetText(const QString &text) override;

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    void SetPos(const QRect &rect) override;
    void DoPaint(QPainter &painter, const QRect &rect) override;

protected:
    QWidget *CreateWidget(QWidget *parent) override;
    void TextStyleChanged() override;

private:
    QLineEdit *m_edit = nullptr;
    QString m_pendingText; // text given before the widget exists
    bool m_readOnly = false;
    quint32 m_borderColor = 0;
    int m_borderSize = 0;
};
