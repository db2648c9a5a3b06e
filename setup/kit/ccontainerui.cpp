#include "setup/kit/ccontainerui.h"

#include <algorithm>

CContainerUI::~CContainerUI()
{
    // Items first: their widgets are children of ours.
    qDeleteAll(m_items);
}

QString CContainerUI::GetClass() const
{
    return QStringLiteral("Container");
}

void CContainerUI::Add(CControlUI *item)
{
    m_items.append(item);
}

CControlUI *CContainerUI::GetItemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI *item) const
{
    return m_items.indexOf(item);
}

CControlUI *CContainerUI::FindControl(const QString &name)
{
    if (CControlUI *self = CControlUI::FindControl(name))
        return self;
    for (CControlUI *item : m_items) {
        if (CControlUI *found = item->FindControl(name))
            return found;
    }
    return nullptr;
}

QSize CContainerUI::ItemSize(const CControlUI *item, const QSize &cell)
{
    int w = item->GetFixedWidth() > 0 ? item->GetFixedWidth() : cell.width();
    int h = item->GetFixedHeight() > 0 ? item->GetFixedHeight() : cell.height();
    if (item->GetMaxWidth() > 0)
        w = std::min(w, item->GetMaxWidth());
    if (item->GetMaxHeight() > 0)
        h = std::min(h, item->GetMaxHeight());
    return QSize(std::max(w, 0), std::max(h, 0));
}

void CContainerUI::SetPos(const QRect &rect)
{
    CControlUI::SetPos(rect);
    const QRect area(QPoint(0, 0), rect.size());
    QVector<CControlUI *> laidOut;
    for (CControlUI *item : m_items) {
        if (!item->IsVisible())
            continue;
        if (!item->IsFloat()) {
            laidOut.append(item);
            continue;
        }
        // A floating item's size comes from its pos, else from width/height.
        const QRect pos = item->GetFloatPos();
        QSize size = pos.size();
        if (size.width() <= 0 || size.height() <= 0)
            size = ItemSize(item, QSize(0, 0));
        item->SetPos(QRect(pos.topLeft(), ItemSize(item, size)));
    }
    LayoutItems(laidOut, area);
}

void CContainerUI::LayoutItems(const QVector<CControlUI *> &items, const QRect &area)
{
    for (CControlUI *item : items)
        item->SetPos(QRect(area.topLeft(), ItemSize(item, area.size())));
}
