// Smart tone's proposals: the pick in force, the last six picks, and what
// the preview shows of them.
#pragma once

#include "app/editor/lookselection.h"
#include "app/editor/smartpick.h"

#include <QString>
#include <QVector>

#include <functional>

// Holds the smart-tone state of the editor; the window's slots call it and
// render what it says with renderLookChain(). GUI thread only (not
// synchronised).
//
// What a save replays: the pick the preview shows, at the strength it shows
// it, and only while no render of the look chain has replaced it. The window
// reports every preview render: pickShown() after rendering the pick in
// force, lookChainShown() after any render of the look chain (a look click,
// a strength change, a group or full reset, a category switch, an undo
// crop, opening a photo).
class SmartToneHistory
{
public:
    // Returns the next number of a random sequence, 0..RAND_MAX.
    using RandomSource = std::function<int()>;

    // Picks kept in the history; a further pick evicts the oldest.
    static constexpr int kMaxPicks = 6;
    // The strength a new pick and a step through the history render at (the
    // window moves the smart-tone slider there).
    static constexpr int kPickStrength = 50;
    // The messages of a step past either end of the history.
    static QString oldestPickMessage(); // "上一次" at the oldest pick
    static QString newestPickMessage(); // "下一次" at the newest pick

    // `random` defaults to the C library's rand(), never seeded here: every
    // run of the program proposes the same sequence.
    explicit SmartToneHistory(RandomSource random = nullptr);

    // The pick in force: (-1, -1, -1, -1) before the first pick.
    const SmartPick &smartPick() const { return m_smartPick; }
    // The picks drawn, oldest first, at most kMaxPicks.
    const QVector<SmartPick> &smartHistory() const { return m_smartHistory; }

    // Draws a new pick and records it. For each
    // of category, top, mid, down in turn a coin (random() % 2) decides; on 1
    // one more number gives the value (% 6, % 4, % 4, % 12), on 0 the category
    // keeps the previous pick's and a group is unused (-1). Picks equal to an
    // earlier one, and picks that use no group, are recorded too.
    const SmartPick &drawPick();

    enum class Step {
        Moved,      // the pick in force is now the neighbouring entry
        AtOldest,   // back at the oldest entry: show oldestPickMessage(), then the full reset
        AtNewest,   // forward at the newest entry: show newestPickMessage(), nothing else
        NotInHistory // empty history, or the pick in force is not in it: nothing happens
    };
    // Steps from the oldest history entry equal to the pick in force to the
    // one before (stepBack) or after it (stepForward). On Moved, render the
    // new pick in force at kPickStrength and move the slider there.
    Step stepBack();
    Step stepForward();

    // The pick in force was rendered on the preview at `strength`. A pick
    // that uses no group renders nothing, so what the preview shows stays as
    // it was.
    void pickShown(int strength);
    // The look chain was rendered on the preview: no pick is shown any more.
    void lookChainShown();
    // True while the preview shows a smart-tone pick.
    bool isPickShown() const { return m_shown; }
    // What a full-resolution save renders when no look is checked by hand:
    // the pick on the preview at its strength, or an empty selection (no
    // look) when no pick is shown.
    LookSelection lookSelectionForSave() const;

private:
    RandomSource m_random;
    SmartPick m_smartPick;
    QVector<SmartPick> m_smartHistory;
    bool m_shown = false;
    SmartPick m_shownPick;
    int m_shownStrength = kPickStrength;
};
