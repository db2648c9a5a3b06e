#include "setup/kit/cverticallayoutui.h"

#include "setup/kit/linearlayout.h"

QString CVerticalLayoutUI::GetClass() const
{
    return QStringLiteral("VerticalLayout");
}

void CVerticalLayoutUI::LayoutItems(const QVector<CControlUI *> &items, const QRect &area)
{
    QVector<int> fixed;
    for (const CControlUI *item : items)
        fixed.append(item->GetFixedHeight());
    const QVector<int> heights = shareExtent(fixed, area.height());
    int y = area.top();
    for (int i = 0; i < items.size(); ++i) {
        const QSize size = ItemSize(items[i], QSize(area.width(), heights[i]));
        items[i]->SetPos(QRect(QPoint(area.left(), y), size));
        y += heights[i];
    }
}
