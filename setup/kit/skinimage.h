#pragma once
// An image attribute of a skin: either a bare file name ("background.png") or
// key='value' pairs: file='close.png' source='12,0,24,12' dest='0,0,15,15'.
// `source` picks a part of the file (whole file when absent), `dest` the
// rectangle inside the control it is drawn into, scaled (whole control when
// absent). Rectangles are left,top,right,bottom in pixels.

#include <QMargins>
#include <QRect>
#include <QString>

class QPainter;
class SkinContext;

struct SkinImage
{
    QString file;
    QRect source; // null: the whole image
    QRect dest;   // null: the whole control

    bool isNull() const { return file.isEmpty(); }

    // Parses an attribute value; false (with `error`) when it is malformed.
    static bool parse(const QString &value, SkinImage *image, QString *error);

    void draw(QPainter &painter, const QRect &controlRect, const SkinContext &context) const;
};

// Parsing helpers shared by the skin's attributes.
namespace skinvalue {
// "l,t,r,b" into a rectangle from (l,t) to (r,b) exclusive; false when malformed.
bool parseRect(const QString &value, QRect *rect);
// "l,t,r,b" as four plain numbers; false when malformed.
bool parseMargins(const QString &value, QMargins *margins);
// "#AARRGGBB" or "#RRGGBB" (opaque) into ARGB; false when malformed.
bool parseColor(const QString &value, quint32 *argb);
// "w,h"; false when malformed.
bool parseSize(const QString &value, int *width, int *height);
bool parseBool(const QString &value);
// The error text for a malformed attribute value.
QString badValue(const QString &name, const QString &value);
} // namespace skinvalue
