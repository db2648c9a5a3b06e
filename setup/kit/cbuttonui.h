#pragma once
// A clickable control: a click (press and release inside) sends "click".
//
// Attributes: normalimage, hotimage (mouse over), pushedimage (pressed), and
// the background colours hotbkcolor, pushedbkcolor and selectedbkcolor (the
// last one shows only on controls that can be selected, see COptionUI).
// Text is centred unless `align` says otherwise.

#include "setup/kit/clabelui.h"

class CButtonUI : public CLabelUI
{
public:
    QString GetClass() const override;

    // Whether the control shows its selected look (never for a plain button).
    virtual bool IsSelected() const { return false; }

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    QList<SkinImage> GetImages() const override;
    void DoPaint(QPainter &painter, const QRect &rect) override;
    void DoMouseState(MouseState state) override;
    bool IsClickable() const override { return true; }

    bool IsHot() const { return m_hot; }
    bool IsPushed() const { return m_pushed; }

protected:
    Qt::Alignment DefaultAlignment() const override { return Qt::AlignHCenter; }
    // The image for the current state; overridden by selectable controls.
    virtual const SkinImage &StateImage() const;
    // Runs on a click, before the notification.
    virtual void OnClicked() {}

private:
    SkinImage m_normalImage;
    SkinImage m_hotImage;
    SkinImage m_pushedImage;
    quint32 m_hotBkColor = 0;
    quint32 m_pushedBkColor = 0;
    quint32 m_selectedBkColor = 0;
    bool m_hot = false;
    bool m_pushed = false;
};
