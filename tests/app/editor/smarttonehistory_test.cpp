#include "app/editor/savereplay.h"
#include "app/editor/smarttonehistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

// A random source that gives the numbers it was handed, in order, and fails
// the test when asked for more.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> numbers)
        : m_numbers(std::make_shared<std::deque<int>>(numbers.begin(), numbers.end()))
    {
    }
    SmartToneHistory::RandomSource source() const
    {
        auto numbers = m_numbers;
        return [numbers] {
            if (numbers->empty()) {
                ADD_FAILURE() << "more random numbers asked for than scripted";
                return 0;
            }
            const int next = numbers->front();
            numbers->pop_front();
            return next;
        };
    }
    size_t left() const { return m_numbers->size(); }
    void add(std::vector<int> numbers) { m_numbers->insert(m_numbers->end(), numbers.begin(), numbers.end()); }

private:
    std::shared_ptr<std::deque<int>> m_numbers;
};

// The numbers that draw exactly `pick` from a history whose pick in force
// has category `previousCategory` (odd = coin 1, then the value).
std::vector<int> numbersFor(const SmartPick &pick, int previousCategory)
{
    std::vector<int> numbers;
    if (pick.category == previousCategory) {
        numbers.push_back(0);
    } else {
        numbers.push_back(1);
        numbers.push_back(pick.category + 6 * 7); // a large number, taken % 6
    }
    for (int value : {pick.top, pick.mid, pick.down}) {
        if (value < 0) {
            numbers.push_back(2 * 11);
        } else {
            numbers.push_back(2 * 5 + 1);
            numbers.push_back(value + 12 * 9); // taken % 4 or % 12
        }
    }
    return numbers;
}

SmartPick pickOf(int category, int top, int mid, int down)
{
    SmartPick pick;
    pick.category = category;
    pick.top = top;
    pick.mid = mid;
    pick.down = down;
    return pick;
}

TEST(SmartToneHistory, DrawsEachFieldWithACoinThenAValue)
{
    const struct {
        const char *name;
        std::vector<int> numbers;
        SmartPick expected;
    } cases[] = {
        {"every coin 1", {1, 9, 3, 6, 5, 7, 1, 23}, pickOf(3, 2, 3, 11)},
        {"every coin 0: no category yet, no group", {0, 2, 4, 6}, pickOf(-1, -1, -1, -1)},
        {"only the bottom group", {1, 4, 0, 0, 1, 12}, pickOf(4, -1, -1, 0)},
        {"the largest numbers", {RAND_MAX, RAND_MAX, 0, 0, 0}, pickOf(RAND_MAX % 6, -1, -1, -1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random(c.numbers);
        SmartToneHistory history(random.source());
        EXPECT_EQ(history.drawPick(), c.expected);
        EXPECT_EQ(history.smartPick(), c.expected);
        EXPECT_EQ(random.left(), 0u) << "each coin 1 takes exactly one more number";
        ASSERT_EQ(history.smartHistory().size(), 1);
        EXPECT_EQ(history.smartHistory().front(), c.expected);
    }
}

TEST(SmartToneHistory, ACoinOf0KeepsThePreviousCategory)
{
    ScriptedRandom random({1, 5, 1, 1, 0, 0, /* second pick */ 0, 0, 1, 2, 0});
    SmartToneHistory history(random.source());
    EXPECT_EQ(history.drawPick(), pickOf(5, 1, -1, -1));
    EXPECT_EQ(history.drawPick(), pickOf(5, -1, 2, -1));
}

TEST(SmartToneHistory, KeepsTheLastSixPicks)
{
    std::vector<SmartPick> picks;
    for (int i = 0; i < 7; ++i)
        picks.push_back(pickOf(i % 6, i % 4, -1, i)); // seven different picks
    ScriptedRandom random({});
    SmartToneHistory history(random.source());
    int category = -1;
    for (const SmartPick &pick : picks) {
        random.add(numbersFor(pick, category));
        category = pick.category;
        history.drawPick();
    }
    ASSERT_EQ(history.smartHistory().size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(history.smartHistory()[i], picks[size_t(i + 1)]) << "the seventh evicts the first";
    EXPECT_EQ(history.smartPick(), picks[6]);
}

TEST(SmartToneHistory, WalksBackAndForwardFromTheOldestEqualEntry)
{
    const SmartPick a = pickOf(1, 0, 1, 2), b = pickOf(2, 3, -1, 5);
    ScriptedRandom random({});
    SmartToneHistory history(random.source());

    // Before the first pick: nothing happens, without a message.
    EXPECT_EQ(history.stepBack(), SmartToneHistory::Step::NotInHistory);
    EXPECT_EQ(history.stepForward(), SmartToneHistory::Step::NotInHistory);

    random.add(numbersFor(a, -1));
    random.add(numbersFor(b, a.category));
    random.add(numbersFor(a, b.category));
    for (int i = 0; i < 3; ++i)
        history.drawPick(); // history A, B, A; A in force
    ASSERT_EQ(history.smartPick(), a);

    // Forward finds the oldest A and steps to B.
    EXPECT_EQ(history.stepForward(), SmartToneHistory::Step::Moved);
    EXPECT_EQ(history.smartPick(), b);
    EXPECT_EQ(history.stepForward(), SmartToneHistory::Step::Moved);
    EXPECT_EQ(history.smartPick(), a);
    // Back from A: the oldest A is the first entry, so the message (and the
    // caller's full reset), and A stays in force.
    EXPECT_EQ(history.stepBack(), SmartToneHistory::Step::AtOldest);
    EXPECT_EQ(history.smartPick(), a);
    EXPECT_EQ(history.stepForward(), SmartToneHistory::Step::Moved);
    EXPECT_EQ(history.stepBack(), SmartToneHistory::Step::Moved);
    EXPECT_EQ(history.smartPick(), a);

    // At the newest entry, forward only shows its message.
    ScriptedRandom more(numbersFor(b, a.category));
    SmartToneHistory single(more.source());
    single.drawPick();
    EXPECT_EQ(single.stepForward(), SmartToneHistory::Step::AtNewest);
    EXPECT_EQ(single.stepBack(), SmartToneHistory::Step::AtOldest);
    EXPECT_EQ(single.smartPick(), b);
    EXPECT_EQ(history.smartHistory().size(), 3) << "walking records nothing";

    EXPECT_EQ(SmartToneHistory::oldestPickMessage(), QStringLiteral("没有更多的智能推荐历史了，点击确定会变成原图"));
    EXPECT_EQ(SmartToneHistory::newestPickMessage(), QStringLiteral("没有更多的智能推荐历史了，可以尝试点击智能推荐！"));
}

TEST(SmartToneHistory, ASaveReplaysThePickOnlyWhileThePreviewShowsIt)
{
    const SmartPick a = pickOf(2, 1, -1, 4), none = pickOf(2, -1, -1, -1);
    ScriptedRandom random({});
    SmartToneHistory history(random.source());
    LookSelection checked;
    checked.category = 3;
    checked.ids = {{-1, 2, -1}};
    checked.strengths = {{100, 30, 100}};
    const LookSelection noneChecked;

    // The slider before the first pick renders nothing: nothing to replay.
    history.pickShown(80);
    EXPECT_FALSE(history.isPickShown());
    EXPECT_FALSE(lookSelectionForSave(noneChecked, history).hasLook());

    random.add(numbersFor(a, -1));
    history.drawPick();
    history.pickShown(SmartToneHistory::kPickStrength);
    history.pickShown(80); // the slider moved: the preview shows 80
    const LookSelection replay = lookSelectionForSave(noneChecked, history);
    EXPECT_EQ(replay.category, 2);
    EXPECT_EQ(replay.ids, (std::array<int, 3>{{1, -1, 4}}));
    EXPECT_EQ(replay.strengths, (std::array<int, 3>{{80, 80, 80}})) << "the slider's strength, not 50";

    // Looks checked by hand win over the pick.
    const LookSelection withLooks = lookSelectionForSave(checked, history);
    EXPECT_EQ(withLooks.category, 3);
    EXPECT_EQ(withLooks.ids, checked.ids);
    EXPECT_EQ(withLooks.strengths, checked.strengths);

    // A pick that uses no group changes nothing on screen: the save still
    // writes what the preview shows.
    random.add(numbersFor(none, a.category));
    history.drawPick();
    history.pickShown(SmartToneHistory::kPickStrength);
    EXPECT_EQ(lookSelectionForSave(noneChecked, history).ids, replay.ids);
    EXPECT_EQ(lookSelectionForSave(noneChecked, history).strengths, replay.strengths);

    // Any render of the look chain (a look click, a reset, ...) ends it.
    history.lookChainShown();
    EXPECT_FALSE(history.isPickShown());
    EXPECT_FALSE(lookSelectionForSave(noneChecked, history).hasLook());
    EXPECT_EQ(history.smartPick(), none) << "the pick in force survives";

    // Walking back to A and rendering it shows it again, at 50.
    EXPECT_EQ(history.stepBack(), SmartToneHistory::Step::Moved);
    history.pickShown(SmartToneHistory::kPickStrength);
    EXPECT_EQ(lookSelectionForSave(noneChecked, history).strengths, (std::array<int, 3>{{50, 50, 50}}));
}

TEST(SmartToneHistory, TheDefaultSourceIsTheCLibrarysRand)
{
    std::srand(7);
    std::vector<int> numbers;
    for (int i = 0; i < 8; ++i)
        numbers.push_back(std::rand());
    ScriptedRandom random(numbers);
    SmartToneHistory scripted(random.source());
    const SmartPick expected = scripted.drawPick();

    std::srand(7);
    SmartToneHistory history;
    EXPECT_EQ(history.drawPick(), expected);
}

} // namespace
