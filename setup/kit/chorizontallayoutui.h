#pragma once
// Places its items from left to right. An item with a width keeps it; the
// others share what is left equally. Each item is as high as the layout
// unless it has a height.

#include "setup/kit/ccontainerui.h"

class CHorizontalLayoutUI : public CContainerUI
{
public:
    QString GetClass() const override;

protected:
    void LayoutItems(const QVector<CControlUI *> &items, const QRect &area) override;
};
