#include "setup/kit/ctablayoutui.h"

QString CTabLayoutUI::GetClass() const
{
    return QStringLiteral("TabLayout");
}

bool CTabLayoutUI::SelectItem(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_current = index;
    ApplySelection();
    return true;
}

void CTabLayoutUI::ApplySelection()
{
    for (int i = 0; i < GetCount(); ++i)
        GetItemAt(i)->SetVisible(i == m_current);
}
