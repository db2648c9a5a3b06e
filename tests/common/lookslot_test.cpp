#include "common/constants.h"
#include "common/lookslot.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(LookSlot, PlacesFilesInTheirGroupButtonAndCaption)
{
    struct Case {
        int category;
        int file;
        LookGroup group;
        int buttonId;
        const char *caption;
    };
    const Case cases[] = {
        {0, 0, LookGroup::Top, 0, "增加曝光"},
        {0, 3, LookGroup::Top, 3, "降低反差"},
        {3, 2, LookGroup::Top, 2, "灰调风格"},
        {0, 4, LookGroup::Middle, 0, "去除灰雾"},
        {2, 5, LookGroup::Middle, 1, "降低反差"},
        {5, 7, LookGroup::Middle, 3, "高光降低"},
        {0, 8, LookGroup::Bottom, 0, "鲜艳色彩"},
        {0, 9, LookGroup::Bottom, 1, "降低饱和"},
        {0, 18, LookGroup::Bottom, 10, "加强绿色"},
        {3, 17, LookGroup::Bottom, 9, "蓝调风景"},
        {4, 11, LookGroup::Bottom, 3, "冷暖风格"},
        {5, 11, LookGroup::Bottom, 3, "自然饱和"},
        {5, 19, LookGroup::Bottom, 11, "减少红黄"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.file);
        const LookSlot slot = lookSlot(c.category, c.file);
        EXPECT_EQ(slot.group, c.group);
        EXPECT_EQ(slot.buttonId, c.buttonId);
        EXPECT_EQ(slot.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(lookFileNumber(slot.group, slot.buttonId), c.file);
    }
}

TEST(LookSlot, EveryFileHasOneButtonAndEveryButtonOneFile)
{
    EXPECT_EQ(lookGroupFileOffset(LookGroup::Top), 0);
    EXPECT_EQ(lookGroupFileOffset(LookGroup::Middle), 4);
    EXPECT_EQ(lookGroupFileOffset(LookGroup::Bottom), 8);
    EXPECT_EQ(lookGroupButtonCount(LookGroup::Top), 4);
    EXPECT_EQ(lookGroupButtonCount(LookGroup::Middle), 4);
    EXPECT_EQ(lookGroupButtonCount(LookGroup::Bottom), 12);

    for (int category = 0; category < lookCategoryCount; ++category) {
        std::set<std::pair<LookGroup, int>> buttons;
        std::set<QString> captionsSeen;
        for (int file = 0; file < lookFilesPerCategory; ++file) {
            const LookSlot slot = lookSlot(category, file);
            EXPECT_TRUE(buttons.insert({slot.group, slot.buttonId}).second) << category << "/" << file;
            EXPECT_EQ(lookFileNumber(slot.group, slot.buttonId), file);
            EXPECT_FALSE(slot.caption.isEmpty());
            captionsSeen.insert(slot.caption);
        }
        EXPECT_EQ(buttons.size(), 20u);
        EXPECT_EQ(captionsSeen.size(), 20u) << "category " << category << " shows a caption twice";
    }
}

TEST(LookSlot, OutsideTheCategoriesAndFilesThereIsNoSlot)
{
    const std::pair<int, int> outside[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 20}};
    for (const auto &[category, file] : outside) {
        SCOPED_TRACE(testing::Message() << category << "/" << file);
        const LookSlot slot = lookSlot(category, file);
        EXPECT_EQ(slot.buttonId, -1);
        EXPECT_TRUE(slot.caption.isEmpty());
    }
    EXPECT_EQ(lookFileNumber(LookGroup::Top, 4), -1);
    EXPECT_EQ(lookFileNumber(LookGroup::Middle, -1), -1);
    EXPECT_EQ(lookFileNumber(LookGroup::Bottom, 12), -1);
}
