#include "comparebuttonlook.h"

CompareButtonLook compareButtonLook(bool originalShown)
{
    const QString folder = QStringLiteral(":/RAVQT/Resources/");
    if (originalShown) {
        return {QString::fromUtf8("修图效果"), folder + QStringLiteral("contrast_eye_normal_yellow.png"),
                folder + QStringLiteral("contrast_eye_normal.png")};
    }
    return {QString::fromUtf8("查看原图"), folder + QStringLiteral("contrast_eye_hover.png"),
            folder + QStringLiteral("contrast_eye_normal.png")};
}
