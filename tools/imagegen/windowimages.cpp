// The main window's images: the title bar's logo, the application icon, the
// page buttons' icons, the window buttons and the account area's arrows.
#include "imagepainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace imagegen {

namespace {

const QColor kTitleBar(0x49, 0x49, 0x49);   // the title bar's grey
const QColor kTitleGlyph(0xE8, 0xE8, 0xE8); // window buttons and arrows on it

// The title bar's logo, 115 x 42: the product icon and the product's name.
QImage titleLogo()
{
    QImage img = canvas(115, 42);
    paint(img, [](QPainter &p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(2, 4, 34, 34), productIcon(256));
        p.setPen(Qt::white);
        p.setFont(cjkFont(20, true));
        p.drawText(QRectF(42, 0, 73, 42), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Morvik"));
    });
    return img;
}

// A page-button icon: `draw` paints in a w x h box, in the buttons' orange.
QImage titleIcon(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(w, h);
    paint(img, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        draw(p);
    });
    return img;
}

// "开始修图": a flame, 18 x 16.
QImage hotIcon()
{
    return titleIcon(18, 16, [](QPainter &p) {
        QPainterPath flame;
        flame.moveTo(9, 0.5);
        flame.cubicTo(10.5, 4, 14.5, 5.5, 14.5, 10);
        flame.cubicTo(14.5, 13.5, 12, 15.5, 9, 15.5);
        flame.cubicTo(6, 15.5, 3.5, 13.5, 3.5, 10.5);
        flame.cubicTo(3.5, 8, 5, 6.5, 6.2, 5.5);
        flame.cubicTo(6.2, 7.5, 7, 8.5, 8, 9);
        flame.cubicTo(7.5, 6, 8, 3, 9, 0.5);
        p.drawPath(flame);
        p.setBrush(kTitleBar);
        p.drawEllipse(QRectF(7.2, 10.2, 3.6, 4.2));
    });
}

// "云图库": a cloud, 18 x 16.
QImage cloudIcon()
{
    return titleIcon(18, 16, [](QPainter &p) {
        QPainterPath cloud;
        cloud.setFillRule(Qt::WindingFill);
        cloud.addEllipse(QRectF(1, 6.5, 8, 8));
        cloud.addEllipse(QRectF(4.5, 2.5, 10, 10));
        cloud.addEllipse(QRectF(10, 6.5, 7.5, 7.5));
        cloud.addRect(QRectF(5, 9, 8.5, 5.5));
        p.drawPath(cloud.simplified());
    });
}

// "设置": a gear, 14 x 16.
QImage settingIcon()
{
    return titleIcon(14, 16, [](QPainter &p) {
        const QPointF c(7, 8);
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = (i / double(teeth * 4)) * 2 * M_PI;
            const bool out = (i % 4 == 1) || (i % 4 == 2);
            const double r = out ? 6.6 : 4.9;
            const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, 2.2, 2.2);
        p.drawPath(gear.subtracted(hole));
    });
}

// "帮助": a question mark in a ring, 14 x 16.
QImage helpIcon()
{
    return titleIcon(14, 16, [](QPainter &p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kAccent, 1.6));
        p.drawEllipse(QRectF(1, 2, 12, 12));
        p.setPen(kAccent);
        p.setFont(cjkFont(10, true));
        p.drawText(QRectF(1, 2, 12, 12), Qt::AlignCenter, QStringLiteral("?"));
    });
}

// "联系客服": a speech bubble with three dots, 14 x 16.
QImage contactIcon()
{
    return titleIcon(14, 16, [](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(0.5, 2, 13, 9.5), 3, 3);
        QPainterPath tail;
        tail.moveTo(3, 10.5);
        tail.lineTo(2.5, 14.5);
        tail.lineTo(7, 10.5);
        tail.closeSubpath();
        p.drawPath(bubble.united(tail));
        p.setBrush(kTitleBar);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(4 + 3 * i, 6.8), 1.0, 1.0);
    });
}

// The window buttons, 19 x 19: light glyphs on a transparent ground, which
// the button's own background shows through (orange when hovered).
QImage windowGlyph(const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(19, 19);
    paint(img, [&](QPainter &p) {
        p.setPen(QPen(kTitleGlyph, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
    return img;
}

QImage closeGlyph()
{
    return windowGlyph([](QPainter &p) {
        p.setPen(QPen(kTitleGlyph, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 4.5), QPointF(4.5, 14.5));
    });
}

QImage maxGlyph()
{
    return windowGlyph([](QPainter &p) { p.drawRect(QRectF(4.5, 4.5, 10, 10)); });
}

// Restore: two overlapping windows.
QImage normalGlyph()
{
    return windowGlyph([](QPainter &p) {
        p.drawRect(QRectF(3.5, 6.5, 9, 9));
        QPainterPath back;
        back.moveTo(6.5, 6.5);
        back.lineTo(6.5, 3.5);
        back.lineTo(15.5, 3.5);
        back.lineTo(15.5, 12.5);
        back.lineTo(12.5, 12.5);
        p.drawPath(back);
    });
}

QImage minGlyph()
{
    return windowGlyph([](QPainter &p) { p.drawLine(QPointF(4.5, 10), QPointF(14.5, 10)); });
}

// The account area's arrow, 17 x 15: down (popup closed) or up.
QImage accountArrow(bool up)
{
    QImage img = canvas(17, 15);
    paint(img, [up](QPainter &p) {
        QPainterPath v;
        const double top = up ? 9.5 : 5.5, bottom = up ? 5.5 : 9.5;
        v.moveTo(4.5, top);
        v.lineTo(8.5, bottom);
        v.lineTo(12.5, top);
        p.setPen(QPen(kTitleGlyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(v);
    });
    return img;
}

} // namespace

void drawWindowImages(const QString &root)
{
    const QString ravqt = root + "/app/resources/";
    save(titleLogo(), ravqt + "zefa_icon.png");
    save(productIcon(128), ravqt + "ZEFA_128.ico", "ICO");
    save(hotIcon(), ravqt + "hot.png");
    save(cloudIcon(), ravqt + "cloud.png");
    save(settingIcon(), ravqt + "setting.png");
    save(helpIcon(), ravqt + "download_icon.png");
    save(contactIcon(), ravqt + "qq.png");
    // "打开下载路径": an open folder, 16 x 14.
    save(folderImage(16, 14, kAccent.darker(135), kAccent), ravqt + "save.png");
    save(closeGlyph(), ravqt + "close.png");
    save(maxGlyph(), ravqt + "max.png");
    save(normalGlyph(), ravqt + "normal.png");
    save(minGlyph(), ravqt + "min.png");
    save(accountArrow(false), ravqt + "userDlg_show.png");
    save(accountArrow(true), ravqt + "userDlg_upshow.png");
}

} // namespace imagegen
