#include "app/editor/smarttonehistory.h"

#include <cstdlib>

QString SmartToneHistory::oldestPickMessage()
{
    return QStringLiteral("没有更多的智能推荐历史了，点击确定会变成原图");
}

QString SmartToneHistory::newestPickMessage()
{
    return QStringLiteral("没有更多的智能推荐历史了，可以尝试点击智能推荐！");
}

SmartToneHistory::SmartToneHistory(RandomSource random)
    : m_random(random ? std::move(random) : RandomSource([] { return std::rand(); }))
{
}

const SmartPick &SmartToneHistory::drawPick()
{
    // One coin per field, then one more number only when the coin shows 1;
    // the order of the calls is the sequence's order.
    if (m_random() % 2 == 1)
        m_smartPick.category = m_random() % 6;
    m_smartPick.top = m_random() % 2 == 1 ? m_random() % 4 : -1;
    m_smartPick.mid = m_random() % 2 == 1 ? m_random() % 4 : -1;
    m_smartPick.down = m_random() % 2 == 1 ? m_random() % 12 : -1;

    m_smartHistory.append(m_smartPick);
    if (m_smartHistory.size() > kMaxPicks)
        m_smartHistory.removeFirst();
    return m_smartPick;
}

SmartToneHistory::Step SmartToneHistory::stepBack()
{
    const int i = m_smartHistory.indexOf(m_smartPick);
    if (i < 0)
        return Step::NotInHistory;
    if (i == 0)
        return Step::AtOldest;
    m_smartPick = m_smartHistory[i - 1];
    return Step::Moved;
}

SmartToneHistory::Step SmartToneHistory::stepForward()
{
    const int i = m_smartHistory.indexOf(m_smartPick);
    if (i < 0)
        return Step::NotInHistory;
    if (i + 1 >= m_smartHistory.size())
        return Step::AtNewest;
    m_smartPick = m_smartHistory[i + 1];
    return Step::Moved;
}

void SmartToneHistory::pickShown(int strength)
{
    if (!m_smartPick.usesAnyGroup())
        return;
    m_shown = true;
    m_shownPick = m_smartPick;
    m_shownStrength = strength;
}

void SmartToneHistory::lookChainShown()
{
    m_shown = false;
}

LookSelection SmartToneHistory::lookSelectionForSave() const
{
    return m_shown ? m_shownPick.looks(m_shownStrength) : LookSelection();
}
