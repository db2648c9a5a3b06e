#include "setup/kit/coptionui.h"

QString COptionUI::GetClass() const
{
    return QStringLiteral("Option");
}

void COptionUI::Selected(bool selected)
{
    m_selected = selected;
    Invalidate();
}

bool COptionUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    if (name == QLatin1String("selected")) {
        Selected(skinvalue::parseBool(value));
        return true;
    }
    if (name == QLatin1String("selectedimage"))
        return SkinImage::parse(value, &m_selectedImage, error);
    return CButtonUI::SetAttribute(name, value, error);
}

QList<SkinImage> COptionUI::GetImages() const
{
    return CButtonUI::GetImages() << m_selectedImage;
}

const SkinImage &COptionUI::StateImage() const
{
    if (m_selected && !m_selectedImage.isNull())
        return m_selectedImage;
    return CButtonUI::StateImage();
}

void COptionUI::OnClicked()
{
    Selected(!m_selected);
}
