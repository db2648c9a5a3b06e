#include "setup/kit/ctextui.h"

QString CTextUI::GetClass() const
{
    return QStringLiteral("Text");
}

int CTextUI::TextFlags() const
{
    return (CLabelUI::TextFlags() & ~Qt::TextSingleLine) | Qt::TextWordWrap;
}
