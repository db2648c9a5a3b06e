// Draws the product's interface images (close buttons, check boxes, radio
// points, the folder button, page headers, the look-button check overlay,
// the avatar placeholder, the main window's logo and title-bar icons
// (windowimages.cpp), the editor page's images (editorimages.cpp), the setup programs' skin images (setupimages.cpp),
// ...) with QPainter and writes them as the PNG/JPEG files that the Qt
// resource files of common/ and app/ and the skins of setup/ list.
//
// Usage: zefa_imagegen <source root>
// The files are written below <source root>/common/resources,
// <source root>/app/resources and the skin folders of <source root>/setup;
// the output is deterministic, so running the tool again on an unchanged
// source leaves git with nothing to commit.
#include "imagepainting.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtMath>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

using namespace imagegen;

// A white cross on a transparent 20 x 20 ground: it sits on the orange title
// strips. `halo` is drawn as a round background behind the cross.
QImage closeButton(const QColor &halo)
{
    QImage img = canvas(20, 20);
    paint(img, [&](QPainter &p) {
        if (halo.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
        }
        QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(6, 6), QPointF(14, 14));
        p.drawLine(QPointF(14, 6), QPointF(6, 14));
    });
    return img;
}

QImage radioPoint(bool checked)
{
    QImage img = canvas(12, 12);
    paint(img, [&](QPainter &p) {
        p.setPen(QPen(checked ? kOrange : kBorder, 1.0));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(kOrange);
            p.drawEllipse(QRectF(3, 3, 6, 6));
        }
    });
    return img;
}

void drawHeaderGround(QPainter &p, const QSize &size)
{
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0.0, QColor(0xFF, 0xA0, 0x70));
    g.setColorAt(1.0, kOrange);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    // Two soft rings for depth, away from the title.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(size.width() - 70, size.height() + 10), 150, 150);
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawEllipse(QPointF(size.width() - 190, -40), 95, 95);
}

void drawHeaderTitle(QPainter &p, const QString &title, const QString &subtitle)
{
    p.setPen(Qt::white);
    p.setFont(cjkFont(30, true));
    p.drawText(QRectF(130, 62, 360, 40), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(255, 255, 255, 225));
    p.setFont(cjkFont(15, false));
    p.drawText(QRectF(131, 106, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
}

// Gear pictogram centred on c.
void drawGear(QPainter &p, const QPointF &c)
{
    QPainterPath gear;
    const int teeth = 8;
    const double rOuter = 30, rInner = 23;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i / double(teeth * 4)) * 2 * M_PI;
        const bool out = (i % 4 == 1) || (i % 4 == 2);
        const double r = out ? rOuter : rInner;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(gear.subtracted(hole));
}

// Power pictogram centred on c.
void drawPower(QPainter &p, const QPointF &c)
{
    QPen pen(Qt::white, 6.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(c.x() - 25, c.y() - 25, 50, 50);
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - 31), QPointF(c.x(), c.y() - 4));
}

QImage settingHeader()
{
    QImage img = canvas(540, 188);
    paint(img, [](QPainter &p) {
        drawHeaderGround(p, QSize(540, 188));
        drawGear(p, QPointF(80, 94));
        drawHeaderTitle(p, QString::fromUtf8("系统设置"),
                        QString::fromUtf8("开机启动 · 关闭方式 · 下载目录"));
    });
    return img;
}

QImage closeChooseHeader()
{
    QImage img = canvas(540, 187);
    paint(img, [](QPainter &p) {
        drawHeaderGround(p, QSize(540, 187));
        drawPower(p, QPointF(80, 96));
        drawHeaderTitle(p, QString::fromUtf8("关闭程序"),
                        QString::fromUtf8("选择点击关闭按钮后的操作"));
    });
    return img;
}

// The checked look button's overlay: an orange frame and a tick badge in
// the top-right corner over a transparent middle, so the thumbnail shows.
QImage lutCheck()
{
    QImage img = canvas(82, 82);
    paint(img, [](QPainter &p) {
        p.setPen(QPen(kAccent, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, 80, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(61, 3, 18, 18));
        QPainterPath tick;
        tick.moveTo(65.5, 12);
        tick.lineTo(68.8, 15.2);
        tick.lineTo(74.5, 8.8);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
    return img;
}

QImage comboArrow()
{
    QImage img = canvas(12, 8);
    paint(img, [](QPainter &p) {
        QPainterPath v;
        v.moveTo(1.5, 2);
        v.lineTo(6, 6.2);
        v.lineTo(10.5, 2);
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(v);
    });
    return img;
}

// A neutral head-and-shoulders silhouette in a circle.
QImage avatarPlaceholder()
{
    QImage img = canvas(100, 100);
    paint(img, [](QPainter &p) {
        QPainterPath disc;
        disc.addEllipse(QRectF(0, 0, 100, 100));
        p.setClipPath(disc);
        p.fillRect(QRect(0, 0, 100, 100), QColor(0xE6, 0xEA, 0xEE));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB4, 0xBD, 0xC6));
        p.drawEllipse(QPointF(50, 40), 18, 18);
        p.drawEllipse(QRectF(18, 64, 64, 60));
    });
    return img;
}

// The logout button face: a pill with the word 退出.
QImage logoutButton(bool hover)
{
    QImage img = canvas(52, 21);
    paint(img, [&](QPainter &p) {
        const QColor ink = hover ? kOrange : kGreyText;
        p.setPen(QPen(hover ? kOrange : QColor(0xCC, 0xCC, 0xCC), 1.0));
        p.setBrush(hover ? QColor(0xFF, 0xF1, 0xEC) : QColor(Qt::white));
        p.drawRoundedRect(QRectF(0.5, 0.5, 51, 20), 10, 10);
        p.setPen(ink);
        p.setFont(cjkFont(12, false));
        p.drawText(QRectF(0, 0, 52, 21), Qt::AlignCenter, QString::fromUtf8("退出"));
    });
    return img;
}

void drawFinder(QPainter &p, double x, double y, double m)
{
    p.fillRect(QRectF(x, y, 7 * m, 7 * m), Qt::black);
    p.fillRect(QRectF(x + m, y + m, 5 * m, 5 * m), Qt::white);
    p.fillRect(QRectF(x + 2 * m, y + 2 * m, 3 * m, 3 * m), Qt::black);
}

// Placeholder of the customer-service code: a code-like grid with a chat
// badge in the middle. The vendor replaces it with its own code picture.
QImage contactCode()
{
    const int modules = 29, m = 7, quiet = 18;
    const int size = modules * m + 2 * quiet; // 239
    QImage img = canvas(size, size, Qt::white);
    paint(img, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        QRandomGenerator rng(20240611u); // fixed seed: the same picture every run
        auto inFinder = [&](int cx, int cy) {
            auto near = [](int v, int lo) { return v >= lo && v < lo + 8; };
            return (near(cx, 0) && near(cy, 0)) || (near(cx, modules - 8) && near(cy, 0))
                || (near(cx, 0) && near(cy, modules - 8));
        };
        for (int cy = 0; cy < modules; ++cy)
            for (int cx = 0; cx < modules; ++cx)
                if (!inFinder(cx, cy) && rng.bounded(100) < 48)
                    p.fillRect(QRect(quiet + cx * m, quiet + cy * m, m, m), Qt::black);
        drawFinder(p, quiet, quiet, m);
        drawFinder(p, quiet + (modules - 7) * m, quiet, m);
        drawFinder(p, quiet, quiet + (modules - 7) * m, m);

        p.setRenderHint(QPainter::Antialiasing, true);
        const QPointF c(size / 2.0, size / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(c.x() - 24, c.y() - 24, 48, 48), 8, 8);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(c.x() - 19, c.y() - 19, 38, 38), 7, 7);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(c.x() - 12, c.y() - 10, 24, 17), 6, 6);
        QPainterPath tail;
        tail.moveTo(c.x() - 5, c.y() + 5);
        tail.lineTo(c.x() - 9, c.y() + 12);
        tail.lineTo(c.x() + 1, c.y() + 6);
        tail.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(bubble.united(tail));
        p.setBrush(kAccent);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(c.x() + i * 6.5, c.y() - 1.5), 2.0, 2.0);
    });
    return img;
}

// The crop frame, stretched by the picture label over the crop rectangle:
// white at about 70 % opacity on a transparent ground, a 1-px border, the
// lines at a third and two thirds of each side, and 16-px grip marks 4 px
// thick at the corners; `sideMarks` adds marks at the middle of each side
// (the free frame, whose sides can be dragged).
QImage cropFrame(bool sideMarks)
{
    const int w = 600, h = 400, mark = 16, thick = 4;
    QImage img = canvas(w, h);
    paint(img, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor ink(255, 255, 255, 178);
        // Drawn as filled rectangles, each pixel once, so crossings keep the
        // same opacity as the lines.
        QRegion lines;
        lines += QRect(0, 0, w, 1);
        lines += QRect(0, h - 1, w, 1);
        lines += QRect(0, 0, 1, h);
        lines += QRect(w - 1, 0, 1, h);
        for (int third = 1; third <= 2; ++third) {
            lines += QRect(w * third / 3, 0, 1, h);
            lines += QRect(0, h * third / 3, w, 1);
        }
        for (int right = 0; right <= 1; ++right) {
            for (int bottom = 0; bottom <= 1; ++bottom) {
                const int x = right ? w - mark : 0;
                const int y = bottom ? h - mark : 0;
                lines += QRect(x, bottom ? h - thick : 0, mark, thick);
                lines += QRect(right ? w - thick : 0, y, thick, mark);
            }
        }
        if (sideMarks) {
            lines += QRect(w / 2 - mark / 2, 0, mark, thick);
            lines += QRect(w / 2 - mark / 2, h - thick, mark, thick);
            lines += QRect(0, h / 2 - mark / 2, thick, mark);
            lines += QRect(w - thick, h / 2 - mark / 2, thick, mark);
        }
        p.setClipRegion(lines);
        p.fillRect(img.rect(), ink);
    });
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_imagegen <source root>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString box = root + "/common/resources/messgaebox/";
    const QString ravqt = root + "/app/resources/";

    save(closeButton(Qt::transparent), box + "close_normal.png");
    save(closeButton(QColor(255, 255, 255, 60)), box + "close_hover.png");
    save(closeButton(QColor(0, 0, 0, 45)), box + "close_pressed.png");
    save(checkBoxImage(false, kBorder, Qt::white, kOrange), box + "check_box_normal.png");
    save(checkBoxImage(true, kBorder, Qt::white, kOrange), box + "check_box_normal_hot.png");
    save(radioPoint(false), box + "check_point_normal.png");
    save(radioPoint(true), box + "check_point_normal_check.png");
    // A folder in the colour of the folder fields' text.
    save(folderImage(24, 20, kFieldText.lighter(135), kFieldText), box + "open_file.png");
    save(settingHeader(), box + "setting.png");
    save(closeChooseHeader(), box + "closeChoose.png");

    save(lutCheck(), ravqt + "lutCheck.png");
    save(comboArrow(), ravqt + "combox_down.png");
    save(avatarPlaceholder(), ravqt + "user_normal.png");
    save(logoutButton(false), ravqt + "userQuit_normal.png");
    save(logoutButton(true), ravqt + "userQuit_hover.png");
    save(contactCode().convertToFormat(QImage::Format_RGB32), ravqt + "qqShow.jpg", "JPG", 95);
    save(cropFrame(true), ravqt + "cropBj.png");
    save(cropFrame(false), ravqt + "cropBj_ratio.png");

    drawWindowImages(root);
    drawEditorImages(root);
    drawSetupImages(root);
    return failures() == 0 ? 0 : 1;
}
