#include "setup/kit/ccontrolui.h"

#include "setup/kit/ccontainerui.h"
#include "setup/kit/controlwidget.h"

#include <QPainter>

CControlUI::CControlUI() = default;

CControlUI::~CControlUI()
{
    delete m_widget;
}

QString CControlUI::GetClass() const
{
    return QStringLiteral("Control");
}

QString CControlUI::GetText() const
{
    return m_text;
}

void CControlUI::SetText(const QString &text)
{
    m_text = text;
    Invalidate();
}

void CControlUI::SetToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_widget)
        m_widget->setToolTip(text);
}

void CControlUI::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (m_widget)
        m_widget->setVisible(visible);
    NeedParentUpdate();
}

void CControlUI::SetBkColor(quint32 argb)
{
    m_bkColor = argb;
    Invalidate();
}

void CControlUI::SetPos(const QRect &rect)
{
    m_pos = rect;
    if (m_widget)
        m_widget->setGeometry(rect);
}

CControlUI *CControlUI::FindControl(const QString &name)
{
    return !name.isEmpty() && name == m_name ? this : nullptr;
}

void CControlUI::SetName(const QString &name)
{
    m_name = name;
    if (m_widget)
        m_widget->setObjectName(name);
}

void CControlUI::Init(SkinContext *context, CContainerUI *parent, QWidget *parentWidget)
{
    m_context = context;
    m_parent = parent;
    m_widget = CreateWidget(parentWidget);
    m_widget->setVisible(m_visible);
}

QWidget *CControlUI::CreateWidget(QWidget *parent)
{
    return new ControlWidget(this, parent);
}

bool CControlUI::SetAttribute(const QString &name, const QString &value, QString *error)
{
    auto bad = [&] {
        *error = skinvalue::badValue(name, value);
        return false;
    };
    auto toInt = [&](int *out) {
        bool ok = false;
        *out = value.trimmed().toInt(&ok);
        return ok && *out >= 0;
    };
    if (name == QLatin1String("name")) {
        SetName(value);
    } else if (name == QLatin1String("text")) {
        SetText(value);
    } else if (name == QLatin1String("tooltip")) {
        SetToolTip(value);
    } else if (name == QLatin1String("float")) {
        m_float = skinvalue::parseBool(value);
    } else if (name == QLatin1String("pos")) {
        if (!skinvalue::parseRect(value, &m_floatPos))
            return bad();
    } else if (name == QLatin1String("width")) {
        if (!toInt(&m_fixedWidth))
            return bad();
    } else if (name == QLatin1String("height")) {
        if (!toInt(&m_fixedHeight))
            return bad();
    } else if (name == QLatin1String("maxwidth")) {
        if (!toInt(&m_maxWidth))
            return bad();
    } else if (name == QLatin1String("maxheight")) {
        if (!toInt(&m_maxHeight))
            return bad();
    } else if (name == QLatin1String("bkcolor")) {
        if (!skinvalue::parseColor(value, &m_bkColor))
            return bad();
    } else if (name == QLatin1String("bkimage")) {
        return SkinImage::parse(value, &m_bkImage, error);
    }
    return true;
}

QList<SkinImage> CControlUI::GetImages() const
{
    return {m_bkImage};
}

void CControlUI::DoPaint(QPainter &painter, const QRect &rect)
{
    if (m_bkColor >> 24)
        painter.fillRect(rect, QColor::fromRgba(m_bkColor));
    m_bkImage.draw(painter, rect, *m_context);
}

void CControlUI::DoMouseState(MouseState)
{
}

void CControlUI::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

void CControlUI::NeedParentUpdate()
{
    if (m_parent)
        m_parent->SetPos(m_parent->GetPos());
}
