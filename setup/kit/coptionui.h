#pragma once
// A button with a selected state, shown as a check box: each click toggles
// the state, then sends "click".
//
// Attributes: selected ("true"/"false"), selectedimage (shown while
// selected; normalimage while not).

#include "setup/kit/cbuttonui.h"

class COptionUI : public CButtonUI
{
public:
    QString GetClass() const override;

    bool IsSelected() const override { return m_selected; }
    void Selected(bool selected);

    bool SetAttribute(const QString &name, const QString &value, QString *error) override;
    QList<SkinImage> GetImages() const override;

protected:
    const SkinImage &StateImage() const override;
    void OnClicked() override;

private:
    bool m_selected = false;
    SkinImage m_selectedImage;
};
