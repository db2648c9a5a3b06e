// The style sheets the product's dialogs share: the close button on the
// orange title strip, the orange confirm and grey cancel buttons, and the
// folder field with its folder button. Each function returns a complete
// style sheet for one widget.
#pragma once

#include <QString>

namespace dialoglook {

// The white dialog with rounded corners (save, contact, account, download).
QString roundedDialog();

// Transparent, borderless; the close images for normal, hover and pressed.
QString closeButton();

// Orange #FF7E55 (hover #FB9061, pressed #FCA179), white bold text.
QString confirmButton(int fontPixels);

// Grey #E8E8E8 (hover #B8B8B8, pressed #F3F0F0), bold text #6F6F6F.
QString cancelButton(int fontPixels);

// White field, bold 16 px text in rgb(255, 123, 84), a 2 px grey border
// with radius 4 that turns orange on hover.
QString folderField();

// The folder image on white, no border, in every state.
QString folderButton();

} // namespace dialoglook
