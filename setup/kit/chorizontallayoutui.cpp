#include "setup/kit/chorizontallayoutui.h"

#include "setup/kit/linearlayout.h"

QString CHorizontalLayoutUI::GetClass() const
{
    return QStringLiteral("HorizontalLayout");
}

void CHorizontalLayoutUI::LayoutItems(const QVector<CControlUI *> &items, const QRect &area)
{
    QVector<int> fixed;
    for (const CControlUI *item : items)
        fixed.append(item->GetFixedWidth());
    const QVector<int> widths = shareExtent(fixed, area.width());
    int x = area.left();
    for (int i = 0; i < items.size(); ++i) {
        const QSize size = ItemSize(items[i], QSize(widths[i], area.height()));
        items[i]->SetPos(QRect(QPoint(x, area.top()), size));
        x += widths[i];
    }
}
