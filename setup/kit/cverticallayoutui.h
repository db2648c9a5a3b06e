#pragma once
// Stacks its items from top to bottom. An item with a height keeps it; the
// others share what is left equally. Each item is as wide as the layout
// unless it has a width.

#include "setup/kit/ccontainerui.h"

class CVerticalLayoutUI : public CContainerUI
{
public:
    QString GetClass() const override;

protected:
    void LayoutItems(const QVector<CControlUI *> &items, const QRect &area) override;
};
