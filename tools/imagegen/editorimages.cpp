// The editor page's images: the tool buttons of the picture area (compare,
// crop, undo crop) and the crop action icons, the right panel's background
// with its section titles, the sliders, the scroll bar, the reset icon and
// the smart-tone button's face.
#include "imagepainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace imagegen {

namespace {

const QColor kToolTile(0x44, 0x44, 0x44);      // tool buttons on the #333333 picture area
const QColor kToolTileHover(0x4E, 0x4E, 0x4E);
const QColor kToolGlyph(0xD8, 0xD8, 0xD8);
const QColor kToolGlyphOff(0x77, 0x77, 0x77);  // a disabled tool button
const QColor kCompareYellow(0xFF, 0xC8, 0x2E); // the compare button while the original shows
const QColor kPanel(83, 83, 83);               // the right panel's control column
const QColor kPanelTitle(0xF2, 0xF2, 0xF2);
const QColor kPanelHint(0xB8, 0xB8, 0xB8);
const QColor kHandleBlue(75, 120, 154, 204);   // the scroll bar's handle

// A 34 x 34 tool button of the picture area: a rounded tile with a glyph
// drawn in `glyph` by `draw` (which works in the tile's own coordinates).
QImage toolButton(const QColor &tile, const QColor &glyph,
                  const std::function<void(QPainter &, const QColor &)> &draw)
{
    QImage img = canvas(34, 34);
    paint(img, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 5, 5);
        draw(p, glyph);
    });
    return img;
}

// An eye: the outline, the iris and a highlight.
void drawEye(QPainter &p, const QColor &ink)
{
    QPainterPath lids;
    lids.moveTo(6, 17);
    lids.quadTo(17, 5.5, 28, 17);
    lids.quadTo(17, 28.5, 6, 17);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lids);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(17, 17), 4.6, 4.6);
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.drawEllipse(QPointF(18.6, 15.4), 1.4, 1.4);
}

// Crop marks: two overlapping right angles.
void drawCrop(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath marks;
    marks.moveTo(11, 6);
    marks.lineTo(11, 23);
    marks.lineTo(28, 23);
    marks.moveTo(6, 11);
    marks.lineTo(23, 11);
    marks.lineTo(23, 28);
    p.drawPath(marks);
}

// Undo crop: a smaller crop mark with an arrow turning back over it.
void drawUndoCrop(QPainter &p, const QColor &ink)
{
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath marks;
    marks.moveTo(13, 13);
    marks.lineTo(13, 25);
    marks.lineTo(27, 25);
    marks.moveTo(9, 17);
    marks.lineTo(22, 17);
    marks.lineTo(22, 29);
    p.drawPath(marks);
    QPainterPath arc;
    arc.moveTo(24, 11);
    arc.cubicTo(22, 5.5, 12, 5, 9.5, 10.5);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(6.5, 7.5);
    head.lineTo(9.2, 12.2);
    head.lineTo(13.8, 9.4);
    p.drawPath(head);
}

// A 16 x 16 icon of a crop action button, white on the button's face.
QImage actionIcon(const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(16, 16);
    paint(img, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
    return img;
}

// A circular arrow turning back (reset), in a w x w box.
void drawResetArrow(QPainter &p, double w, const QColor &ink, double pen)
{
    const double r = w * 0.34;
    const QPointF c(w / 2, w / 2 + w * 0.03);
    p.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 100 * 16, 290 * 16);
    // The arrow head at the arc's start (top, pointing left).
    const QPointF tip(c.x() - r * 0.05, c.y() - r);
    QPainterPath head;
    head.moveTo(tip + QPointF(w * 0.2, -w * 0.16));
    head.lineTo(tip);
    head.lineTo(tip + QPointF(w * 0.2, w * 0.16));
    p.drawPath(head);
}

QImage resetIcon12()
{
    QImage img = canvas(12, 12);
    paint(img, [](QPainter &p) { drawResetArrow(p, 12, kAccent, 1.4); });
    return img;
}

// The smart-tone button, 156 x 34: a dark pill with an orange rim and a
// sparkle at its left; the button draws its caption over it.
QImage smartToneButton()
{
    QImage img = canvas(156, 34);
    paint(img, [](QPainter &p) {
        QLinearGradient face(0, 0, 0, 34);
        face.setColorAt(0, QColor(0x4A, 0x4A, 0x4A));
        face.setColorAt(1, QColor(0x3C, 0x3C, 0x3C));
        p.setPen(QPen(kAccent, 1.0));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(0.5, 0.5, 155, 33), 16.5, 16.5);
        const auto sparkle = [&p](const QPointF &c, double r) {
            QPainterPath star;
            star.moveTo(c.x(), c.y() - r);
            star.quadTo(c.x(), c.y(), c.x() + r, c.y());
            star.quadTo(c.x(), c.y(), c.x(), c.y() + r);
            star.quadTo(c.x(), c.y(), c.x() - r, c.y());
            star.quadTo(c.x(), c.y(), c.x(), c.y() - r);
            p.drawPath(star);
        };
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        sparkle(QPointF(27, 18), 7.5);
        sparkle(QPointF(36, 10.5), 3.5);
    });
    return img;
}

// A slider's groove (`filled` false) or the part left of its handle: 20 x 7,
// repeated along the slider.
QImage sliderGroove(bool filled)
{
    QImage img = canvas(20, 7);
    paint(img, [filled](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        QLinearGradient g(0, 0, 0, 7);
        if (filled) {
            g.setColorAt(0, QColor(0xFF, 0x9A, 0x55));
            g.setColorAt(1, QColor(0xE8, 0x62, 0x10));
        } else {
            g.setColorAt(0, QColor(0x26, 0x26, 0x26));
            g.setColorAt(1, QColor(0x36, 0x36, 0x36));
        }
        p.fillRect(QRect(0, 1, 20, 5), g);
        p.fillRect(QRect(0, 0, 20, 1), filled ? QColor(0xC8, 0x55, 0x10) : QColor(0x22, 0x22, 0x22));
        p.fillRect(QRect(0, 6, 20, 1), filled ? QColor(0xC8, 0x55, 0x10) : QColor(0x60, 0x60, 0x60));
    });
    return img;
}

// The slider's handle, 20 x 20: a light knob with an orange ring.
QImage sliderHandle()
{
    QImage img = canvas(20, 20);
    paint(img, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(QRectF(1.5, 2.5, 17, 17));
        QRadialGradient knob(QPointF(8, 7), 10);
        knob.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        knob.setColorAt(1, QColor(0xDD, 0xDD, 0xDD));
        p.setBrush(knob);
        p.setPen(QPen(kAccent, 2.0));
        p.drawEllipse(QRectF(2, 1.5, 16, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(10, 9.5), 2.6, 2.6);
    });
    return img;
}

// The scroll bar's track, 10 x 20, repeated down the bar.
QImage scrollTrack()
{
    QImage img = canvas(10, 20);
    paint(img, [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, 10, 20), QColor(0x2E, 0x2E, 0x2E));
        p.fillRect(QRect(0, 0, 1, 20), QColor(0x28, 0x28, 0x28));
        p.fillRect(QRect(9, 0, 1, 20), QColor(0x3A, 0x3A, 0x3A));
    });
    return img;
}

// The grip drawn in the middle of the scroll bar's handle, 10 x 10: three
// short light lines.
QImage scrollGrip()
{
    QImage img = canvas(10, 10);
    paint(img, [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y : {2, 4, 6})
            p.fillRect(QRect(2, y + 1, 6, 1), QColor(255, 255, 255, 150));
    });
    return img;
}

// The scroll bar's end buttons, 10 x 10: a small diamond in the handle's
// blue, the same at both ends.
QImage scrollEnd()
{
    QImage img = canvas(10, 10);
    paint(img, [](QPainter &p) {
        QPainterPath diamond;
        diamond.moveTo(5, 2);
        diamond.lineTo(8, 5);
        diamond.lineTo(5, 8);
        diamond.lineTo(2, 5);
        diamond.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kHandleBlue);
        p.drawPath(diamond);
    });
    return img;
}

// The right panel's control column, 374 x 927: the section titles left of
// the controls that the page puts over it, "强度" beside each strength box
// and thin rules between the sections. The rows match the controls' places
// on the editor page.
QImage panelBackground()
{
    const int w = 374, h = 927;
    QImage img = canvas(w, h, kPanel);
    paint(img, [&](QPainter &p) {
        const auto title = [&p](int y, int height, const QString &text) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(11, y + (height - 12) / 2.0, 3, 12), 1.5, 1.5);
            p.setPen(kPanelTitle);
            p.setFont(cjkFont(14, true));
            p.drawText(QRectF(20, y - 4, 200, height + 8), Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        const auto hint = [&p](int y, int x, const QString &text) {
            p.setPen(kPanelHint);
            p.setFont(cjkFont(12, false));
            p.drawText(QRectF(x, y - 3, 120, 24), Qt::AlignRight | Qt::AlignVCenter, text);
        };
        const auto rule = [&p, w](int y) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRect(11, y, w - 22, 1), QColor(0x48, 0x48, 0x48));
            p.fillRect(QRect(11, y + 1, w - 22, 1), QColor(0x5E, 0x5E, 0x5E));
            p.setRenderHint(QPainter::Antialiasing, true);
        };

        title(13, 26, QString::fromUtf8("图片类别"));
        rule(50);
        title(62, 14, QString::fromUtf8("光影调整"));
        hint(205, 160, QString::fromUtf8("强度"));
        rule(236);
        title(253, 14, QString::fromUtf8("影调风格"));
        hint(396, 159, QString::fromUtf8("强度"));
        rule(430);
        title(447, 12, QString::fromUtf8("色彩风格"));
        hint(780, 159, QString::fromUtf8("强度"));
        rule(810);
        title(825, 14, QString::fromUtf8("智能推荐"));
    });
    return img;
}

} // namespace

void drawEditorImages(const QString &root)
{
    const QString ravqt = root + "/app/resources/";

    // The compare button: the eye as the button shows it normally (its file
    // names come from the states the button has, not from the pointer).
    save(toolButton(kToolTile, kToolGlyph, drawEye), ravqt + "contrast_eye_hover.png");
    save(toolButton(kToolTileHover, kAccent, drawEye), ravqt + "contrast_eye_normal.png");
    save(toolButton(kToolTile, kCompareYellow, drawEye), ravqt + "contrast_eye_normal_yellow.png");
    save(toolButton(kToolTile, kToolGlyph, drawCrop), ravqt + "crop_normal.png");
    save(toolButton(kToolTileHover, kAccent, drawCrop), ravqt + "crop_clicked.png");
    save(toolButton(kToolTile, kToolGlyph, drawUndoCrop), ravqt + "crop_return_normal.png");
    save(toolButton(kToolTileHover, kAccent, drawUndoCrop), ravqt + "crop_return_clicked.png");
    save(toolButton(QColor(0x3C, 0x3C, 0x3C), kToolGlyphOff, drawUndoCrop), ravqt + "crop_return_disabled.png");

    save(actionIcon([](QPainter &p) { drawResetArrow(p, 16, Qt::white, 1.8); }), ravqt + "return_shape.png");
    save(actionIcon([](QPainter &p) {
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
             p.drawLine(QPointF(12, 4), QPointF(4, 12));
         }),
         ravqt + "no_shape.png");
    save(actionIcon([](QPainter &p) {
             QPainterPath tick;
             tick.moveTo(3, 8.5);
             tick.lineTo(6.5, 12);
             tick.lineTo(13, 4.5);
             p.drawPath(tick);
         }),
         ravqt + "yes_shape.png");

    save(panelBackground(), ravqt + "right_top_bj.png");
    save(resetIcon12(), ravqt + "right_top_resetBtn.png");
    save(smartToneButton(), ravqt + "rand.png");
    save(sliderGroove(true), ravqt + "slider1.png");
    save(sliderGroove(false), ravqt + "slider2.png");
    save(sliderHandle(), ravqt + "right_top_slider_block.png");
    save(scrollTrack(), ravqt + "scroll_bj.png");
    save(scrollGrip(), ravqt + "scroll_block.png");
    save(scrollEnd(), ravqt + "block.png");
}

} // namespace imagegen
