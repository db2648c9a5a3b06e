#pragma once
// A control showing text that wraps onto further lines when it is too long.

#include "setup/kit/clabelui.h"

class CTextUI : public CLabelUI
{
public:
    QString GetClass() const override;
    int TextFlags() const override;
};
