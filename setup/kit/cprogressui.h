#pragma once
// A horizontal progress bar: the fill image (foreimage) is shown over the
// part of the width that the value covers between min and max.
//
// Attributes: foreimage, min, max, value (integers), and those of CLabelUI
// for an optional text.

#include "setup/kit/clabelui.h"

class CProgressUI : public CLabelUI
{
public:
    QString GetClass() const override;

    int GetMinValue() const { return m_min; }
    void SetMinValue(int value);
    int GetMaxValue() const { return m_max; }
    void SetMaxValue(int value);
    int GetValue() const { return m_value; }
    // Kept as given; the fill is limited to the range when drawn.
    void SetValue(int value);

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    QList<SkinImage> GetImages() const override;
    void DoPaint(QPainter &painter, const QRect &rect) override;

    // The filled part of a bar of `width` pixels.
    int FilledWidth(int width) const;

private:
    SkinImage m_foreImage;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};
