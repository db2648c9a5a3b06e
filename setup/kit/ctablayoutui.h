#pragma once
// Pages on top of each other: only the selected item shows (the first one
// until another is selected).

#include "setup/kit/ccontainerui.h"

class CTabLayoutUI : public CContainerUI
{
public:
    QString GetClass() const override;

    int GetCurSel() const { return m_current; }
    // Shows page `index`; false (and no change) when there is no such page.
    bool SelectItem(int index);
    // Hides every page but the selected one, once all pages are added.
    void ApplySelection();

private:
    int m_current = 0;
};
