#pragma once
// Builds the controls of a window from its XML layout.
//
// The layout's root element is <Window> with the attributes size ("w,h"),
// sizebox ("l,t,r,b": the borders that resize the window; all 0: fixed size),
// caption ("l,t,r,b": the strip, measured from the edges, where dragging
// moves the window; the bottom value is its height from the top) and bktrans
// ("true": the window has no background of its own). It holds <Font>
// elements (name, size in pixels, bold, default) and one control, the root,
// whose elements nest: Control, Container, VerticalLayout, HorizontalLayout,
// TabLayout, Label, Text, Button, Option, Edit, RichEdit, Progress.
//
// Unknown attributes are ignored; unknown elements, malformed values and
// images missing from the skin make the build fail.

#include <QByteArray>
#include <QMargins>
#include <QSize>
#include <QString>

class CControlUI;
class QWidget;
class SkinContext;

struct SkinWindowInfo
{
    QSize size;
    QMargins sizeBox;
    QMargins caption;
    bool transparent = false;
};

class SkinBuilder
{
public:
    // The root control (owned by the caller), its widget made under
    // `parentWidget`, and the fonts added to `context`; null with `error`
    // naming the line and the reason when the layout cannot be built.
    static CControlUI *build(const QByteArray &xml, const QString &fileName, SkinContext *context,
                             QWidget *parentWidget, SkinWindowInfo *info, QString *error);
};
