#include "dialoglook.h"

namespace dialoglook {

namespace {

QString flatButton(const char *face, const char *hover, const char *pressed, const char *text, int fontPixels)
{
    return QStringLiteral("QPushButton{background-color:%1;color:%4;font-size:%5px;font-weight:bold;border:none;}"
                          "QPushButton:hover{background-color:%2;}"
                          "QPushButton:pressed{background-color:%3;}")
        .arg(QLatin1String(face), QLatin1String(hover), QLatin1String(pressed), QLatin1String(text))
        .arg(fontPixels);
}

} // namespace

QString roundedDialog()
{
    return QStringLiteral("QDialog{background-color: #FFFFFF; border:none; border-radius:6px;border-color:#FFFFFF;}");
}

QString closeButton()
{
    return QStringLiteral(
        "QPushButton{background-color:transparent;border:none;"
        "border-image:url(:/messagebox/Resources/messgaebox/close_normal.png);}"
        "QPushButton:hover{border-image:url(:/messagebox/Resources/messgaebox/close_hover.png);}"
        "QPushButton:pressed{border-image:url(:/messagebox/Resources/messgaebox/close_pressed.png);}");
}

QString confirmButton(int fontPixels)
{
    return flatButton("#FF7E55", "#FB9061", "#FCA179", "#FFFFFF", fontPixels);
}

QString cancelButton(int fontPixels)
{
    return flatButton("#E8E8E8", "#B8B8B8", "#F3F0F0", "#6F6F6F", fontPixels);
}

QString folderField()
{
    return QStringLiteral("QLineEdit{background-color:#FFFFFF;color:rgb(255, 123, 84);font-size:16px;"
                          "font-weight:bold;border:2px solid #CCCCCC;border-radius:4px;}"
                          "QLineEdit:hover{border:2px solid rgb(255, 123, 84);}");
}

QString folderButton()
{
    return QStringLiteral("QPushButton{image:url(:/messagebox/Resources/messgaebox/open_file.png);"
                          "background-color:#FFFFFF;border:none;}");
}

} // namespace dialoglook
