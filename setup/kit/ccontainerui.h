#pragma once
// A control holding others. It owns its items and deletes them with itself.
//
// Floating items (float="true") are placed at their `pos` inside the
// container. The others are laid out by the container: here each one fills
// the container (limited to its fixed and maximum size, from the top left);
// CVerticalLayoutUI and CHorizontalLayoutUI stack them. Hidden items take no
// room.

#include "setup/kit/ccontrolui.h"

#include <QVector>

class CContainerUI : public CControlUI
{
public:
    ~CContainerUI() override;
    QString GetClass() const override;

    // Takes ownership. The item must have been Init'ed with this container.
    void Add(CControlUI *item);
    int GetCount() const { return m_items.size(); }
    CControlUI *GetItemAt(int index) const;
    // The position of `item` among the items, -1 when it is not one of them.
    int GetItemIndex(CControlUI *item) const;

    CControlUI *FindControl(const QString &name) override;
    void SetPos(const QRect &rect) override;

protected:
    // Places the items that are not floating inside `area` (local coordinates).
    virtual void LayoutItems(const QVector<CControlUI *> &items, const QRect &area);
    // `item`'s size in a cell of `cell` size: its fixed size, else the cell,
    // never more than its maximum.
    static QSize ItemSize(const CControlUI *item, const QSize &cell);

private:
    QVector<CControlUI *> m_items;
};
