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
        m_pick.category = m_random() % 6;
    m_pick.top = m_random() % 2 == 1 ? m_random() % 4 : -1;
    m_pick.mid = m_random() % 2 == 1 ? m_random() % 4 : -1;
    m_pick.down = m_random() % 2 == 1 ? m_random() % 12 : -1;

    m_history.append(m_pick);
    if (m_history.size() > kMaxPicks)
        m_history.removeFirst();
    return m_pick;
}

SmartToneHistory::Step SmartToneHistory::stepBack()
{
    const int i = m_history.indexOf(m_pick);
    if (i < 0)
        return Step::NotInHistory;
    if (i == 0)
        return Step::AtOldest;
    m_pick = m_history[i - 1];
    return Step::Moved;
}

SmartToneHistory::Step SmartToneHistory::stepForward()
{
    const int i = m_history.indexOf(m_pick);
    if (i < 0)
        return Step::NotInHistory;
    if (i + 1 >= m_history.size())
        return Step::AtNewest;
    m_pick = m_history[i + 1];
    return Step::Moved;
}

void SmartToneHistory::pickShown(int strength)
{
    if (!m_pick.usesAnyGroup())
        return;
    m_shown = true;
    m_shownPick = m_pick;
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
