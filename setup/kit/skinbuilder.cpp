#include "setup/kit/skinbuilder.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/ccontainerui.h"
#include "setup/kit/ceditui.h"
#include "setup/kit/chorizontallayoutui.h"
#include "setup/kit/clabelui.h"
#include "setup/kit/coptionui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/cricheditui.h"
#include "setup/kit/ctablayoutui.h"
#include "setup/kit/ctextui.h"
#include "setup/kit/cverticallayoutui.h"
#include "setup/kit/skincontext.h"

#include <QFont>
#include <QFontDatabase>
#include <QXmlStreamReader>

#include <memory>
#include <stdexcept>

namespace {

// Failure inside the builder; turned into the error text at its edge.
struct BuildError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

CControlUI *createControl(const QStringRef &tag)
{
    if (tag == QLatin1String("Control"))
        return new CControlUI;
    if (tag == QLatin1String("Container"))
        return new CContainerUI;
    if (tag == QLatin1String("VerticalLayout"))
        return new CVerticalLayoutUI;
    if (tag == QLatin1String("HorizontalLayout"))
        return new CHorizontalLayoutUI;
    if (tag == QLatin1String("TabLayout"))
        return new CTabLayoutUI;
    if (tag == QLatin1String("Label"))
        return new CLabelUI;
    if (tag == QLatin1String("Text"))
        return new CTextUI;
    if (tag == QLatin1String("Button"))
        return new CButtonUI;
    if (tag == QLatin1String("Option"))
        return new COptionUI;
    if (tag == QLatin1String("Edit"))
        return new CEditUI;
    if (tag == QLatin1String("RichEdit"))
        return new CRichEditUI;
    if (tag == QLatin1String("Progress"))
        return new CProgressUI;
    return nullptr;
}

// The skins name Windows fonts; where the family is missing, the CJK font
// the product ships with stands in.
QFont skinFont(const QString &family, int pixelSize, bool bold)
{
    static const QStringList families = QFontDatabase().families();
    if (!families.contains(family, Qt::CaseInsensitive))
        QFont::insertSubstitution(family, QStringLiteral("WenQuanYi Micro Hei"));
    QFont font(family);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

class Builder
{
public:
    Builder(const QByteArray &xml, SkinContext *context) : m_reader(xml), m_context(context) {}

    std::unique_ptr<CControlUI> buildWindow(QWidget *parentWidget, SkinWindowInfo *info)
    {
        if (!nextElement() || m_reader.name() != QLatin1String("Window"))
            fail(QStringLiteral("the root element is not Window"));
        readWindowAttributes(info);
        std::unique_ptr<CControlUI> root;
        while (nextElement()) {
            if (m_reader.name() == QLatin1String("Font")) {
                readFont();
            } else if (root) {
                fail(QStringLiteral("a second root control"));
            } else {
                root.reset(buildControl(nullptr, parentWidget));
            }
        }
        if (m_reader.hasError())
            fail(m_reader.errorString());
        if (!root)
            fail(QStringLiteral("no control"));
        return root;
    }

    qint64 line() const { return m_reader.lineNumber(); }

private:
    [[noreturn]] void fail(const QString &reason) { throw BuildError(reason.toStdString()); }

    // The next start element inside the current one; false at its end.
    bool nextElement()
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            default:
                break;
            }
        }
        if (m_reader.hasError())
            fail(m_reader.errorString());
        return false;
    }

    void readWindowAttributes(SkinWindowInfo *info)
    {
        for (const auto &a : m_reader.attributes()) {
            const QString value = a.value().toString();
            bool ok = true;
            if (a.name() == QLatin1String("size")) {
                int w = 0, h = 0;
                ok = skinvalue::parseSize(value, &w, &h) && w > 0 && h > 0;
                info->size = QSize(w, h);
            } else if (a.name() == QLatin1String("sizebox")) {
                ok = skinvalue::parseMargins(value, &info->sizeBox);
            } else if (a.name() == QLatin1String("caption")) {
                ok = skinvalue::parseMargins(value, &info->caption);
            } else if (a.name() == QLatin1String("bktrans")) {
                info->transparent = skinvalue::parseBool(value);
            }
            if (!ok)
                fail(skinvalue::badValue(a.name().toString(), value));
        }
    }

    void readFont()
    {
        QString family;
        int size = 0;
        bool bold = false, isDefault = false;
        for (const auto &a : m_reader.attributes()) {
            if (a.name() == QLatin1String("name"))
                family = a.value().toString();
            else if (a.name() == QLatin1String("size"))
                size = a.value().toInt();
            else if (a.name() == QLatin1String("bold"))
                bold = skinvalue::parseBool(a.value().toString());
            else if (a.name() == QLatin1String("default"))
                isDefault = skinvalue::parseBool(a.value().toString());
        }
        if (family.isEmpty() || size <= 0)
            fail(QStringLiteral("a Font needs a name and a size"));
        m_context->addFont(skinFont(family, size, bold), isDefault);
        if (nextElement())
            fail(QStringLiteral("Font has no elements inside"));
    }

    CControlUI *buildControl(CContainerUI *parent, QWidget *parentWidget)
    {
        std::unique_ptr<CControlUI> control(createControl(m_reader.name()));
        if (!control)
            fail(QStringLiteral("unknown element %1").arg(m_reader.name().toString()));
        control->Init(m_context, parent, parentWidget);
        for (const auto &a : m_reader.attributes()) {
            QString error;
            if (!control->SetAttribute(a.name().toString(), a.value().toString(), &error))
                fail(error);
        }
        for (const SkinImage &image : control->GetImages()) {
            if (!image.isNull() && m_context->image(image.file).isNull())
                fail(QStringLiteral("image %1 is missing from the skin or cannot be read").arg(image.file));
        }
        auto *container = dynamic_cast<CContainerUI *>(control.get());
        while (nextElement()) {
            if (!container)
                fail(QStringLiteral("%1 holds no elements").arg(control->GetClass()));
            container->Add(buildControl(container, control->GetWidget()));
        }
        if (auto *tab = dynamic_cast<CTabLayoutUI *>(control.get()))
            tab->ApplySelection();
        return control.release();
    }

    QXmlStreamReader m_reader;
    SkinContext *m_context;
};

} // namespace

CControlUI *SkinBuilder::build(const QByteArray &xml, const QString &fileName, SkinContext *context,
                               QWidget *parentWidget, SkinWindowInfo *info, QString *error)
{
    Builder builder(xml, context);
    try {
        return builder.buildWindow(parentWidget, info).release();
    } catch (const BuildError &e) {
        *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(builder.line()).arg(QString::fromStdString(e.what()));
        return nullptr;
    }
}
