// How the editor's compare button looks: it tells what a click will show.
#pragma once

#include <QString>

struct CompareButtonLook {
    QString toolTip;
    QString image;      // resource path of the button's picture
    QString hoverImage; // resource path while the pointer is over it
};

// The look while the original overlay is shown (`originalShown`) or hidden.
CompareButtonLook compareButtonLook(bool originalShown);
