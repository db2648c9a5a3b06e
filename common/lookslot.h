// Where each look of a category sits in the editor.
//
// Every category has 20 look files, numbered 0..19 (the LUT file
// "<n>.CUBE" of the category's folder). The editor shows them in three
// groups of buttons: top (files 0..3, buttons 0..3), middle (files 4..7,
// buttons 0..3) and bottom (files 8..19, buttons 0..11). A button's file
// number is its id plus its group's file offset (0, 4, 8); its caption comes
// from the group's caption table (lutTopNames, lutMidNames, lutDownNames in
// common/constants.h). The render chain, the look thumbnails, the tools that
// draw the looks and the tests all map through these functions.
//
// Thread: any; the functions only read constant tables.
#pragma once

#include <QString>

// The look groups in the order the render chain applies them.
enum class LookGroup {
    Top = 0,
    Middle = 1,
    Bottom = 2,
};

// Categories 0..5 and look files 0..19 per category.
constexpr int lookCategoryCount = 6;
constexpr int lookFilesPerCategory = 20;

// One look file's place: its group, the button id within the group and the
// caption shown under the button.
struct LookSlot {
    LookGroup group = LookGroup::Top;
    int buttonId = -1;
    QString caption;
};

// The group's first file number: 0 (top), 4 (middle), 8 (bottom).
int lookGroupFileOffset(LookGroup group);

// The number of buttons of the group: 4, 4, 12.
int lookGroupButtonCount(LookGroup group);

// The file number of button `buttonId` of `group`: the id plus the group's
// offset; -1 when the id is not one of the group's buttons.
int lookFileNumber(LookGroup group, int buttonId);

// The place of look file `fileNumber` (0..19) of `category` (0..5). Outside
// those ranges the slot has button id -1 and an empty caption.
LookSlot lookSlot(int category, int fileNumber);
