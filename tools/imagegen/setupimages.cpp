// The setup programs' skin images (setup/updater/skin, setup/installer/skin)
// and the product icon that the installed desktop entries name
// (setup/installer/payload): dark grounds with orange accents.
//
// The wizard's page grounds are dark grey with the product's name and a
// welcome line in orange at the top; the two large ones are drawn at twice
// the window's size so they stay sharp when the skin scales them into
// 680 x 500. Controls that sit on them (check boxes, buttons, the title
// buttons) are drawn for a dark ground; the message box has a dark title
// strip over a white body.
#include "imagepainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace imagegen {

namespace {

const QColor kSkinGround(0x2A, 0x2B, 0x2E);
const QColor kSkinGroundDeep(0x1E, 0x1F, 0x22);
const QColor kSkinGlyph(0xB8, 0xBB, 0xC0);
const QColor kWelcomeOrange(0xFF, 0xA8, 0x78);
const QColor kDimGrey(0x80, 0x80, 0x80);

// A strip of three square cells (normal, hot, pushed) holding one glyph,
// for the skins' minimise and close buttons.
QImage windowButtonStrip(int cell, const std::function<void(QPainter &, const QRectF &)> &glyph)
{
    QImage img = canvas(cell * 3, cell);
    const QColor inks[3] = {kSkinGlyph, Qt::white, kAccent};
    paint(img, [&](QPainter &p) {
        for (int i = 0; i < 3; ++i) {
            QPen pen(inks[i], 1.6, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            glyph(p, QRectF(i * cell, 0, cell, cell));
        }
    });
    return img;
}

QImage minimiseStrip(int cell)
{
    return windowButtonStrip(cell, [](QPainter &p, const QRectF &r) {
        const double y = r.center().y() + 0.5;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    });
}

QImage closeStrip(int cell)
{
    return windowButtonStrip(cell, [](QPainter &p, const QRectF &r) {
        const QRectF g = r.adjusted(2, 2, -2, -2);
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
    });
}

// The fill of a progress bar: an orange band, lighter at the top.
QImage progressFill(int w, int h)
{
    QImage img = canvas(w, h);
    paint(img, [&](QPainter &p) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0.0, QColor(0xFF, 0xA4, 0x6E));
        g.setColorAt(0.5, kAccent);
        g.setColorAt(1.0, QColor(0xE0, 0x5E, 0x0A));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, w, h));
    });
    return img;
}

// A button face of the skins: an orange outline on the dark ground; the hot
// face is tinted orange. The control draws its text over it.
QImage skinButtonFace(int w, int h, bool hot)
{
    QImage img = canvas(w, h);
    paint(img, [&](QPainter &p) {
        const QRectF r(0.75, 0.75, w - 1.5, h - 1.5);
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(hot ? QColor(0xFF, 0x73, 0x16, 46) : QColor(0x32, 0x33, 0x37));
        p.drawRoundedRect(r, h / 2.0 - 1, h / 2.0 - 1);
    });
    return img;
}

// A recessed groove around `r`.
void drawGroove(QPainter &p, const QRectF &r)
{
    const double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(r, radius, radius);
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0.0, QColor(0, 0, 0, 120));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
    p.drawLine(QPointF(r.left() + radius, r.bottom() + 0.5), QPointF(r.right() - radius, r.bottom() + 0.5));
}

// The updater's background, 960 x 600, drawn by the skin into 480 x 300:
// dark grey, the product's name in orange lettering in the upper half, and
// a groove behind the progress bar (skin pixels 18,162 to 462,173).
QImage updaterBackground()
{
    const double k = 2.0; // image pixels per skin pixel
    QImage img = canvas(960, 600);
    paint(img, [&](QPainter &p) {
        QLinearGradient ground(0, 0, 0, 600);
        ground.setColorAt(0.0, kSkinGround);
        ground.setColorAt(1.0, kSkinGroundDeep);
        p.fillRect(QRect(0, 0, 960, 600), ground);
        // A faint glow behind the name.
        QRadialGradient glow(QPointF(480, 150), 330);
        glow.setColorAt(0.0, QColor(0xFF, 0x73, 0x16, 34));
        glow.setColorAt(1.0, QColor(0xFF, 0x73, 0x16, 0));
        p.fillRect(QRect(0, 0, 960, 600), glow);

        QFont name = cjkFont(104, true);
        name.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        p.setFont(name);
        p.setPen(kAccent);
        p.drawText(QRectF(0, 70, 960, 140), Qt::AlignCenter, QStringLiteral("Morvik"));
        p.setPen(QPen(QColor(0xFF, 0x73, 0x16, 110), 2.0));
        p.drawLine(QPointF(400, 222), QPointF(560, 222));

        drawGroove(p, QRectF(16 * k, 160 * k, 448 * k, 15 * k));
    });
    return img;
}


const char *kDisplayName = "Morvik";

// The ground every page shares, in a 680 x 500 coordinate system.
void drawPageGround(QPainter &p)
{
    QLinearGradient ground(0, 0, 0, 500);
    ground.setColorAt(0.0, kSkinGround);
    ground.setColorAt(1.0, kSkinGroundDeep);
    p.fillRect(QRectF(0, 0, 680, 500), ground);

    // A soft warm glow behind the title and a faint band for depth.
    QRadialGradient glow(QPointF(340, 70), 260);
    glow.setColorAt(0.0, QColor(255, 126, 60, 34));
    glow.setColorAt(1.0, QColor(255, 126, 60, 0));
    p.fillRect(QRectF(0, 0, 680, 260), glow);
    QPainterPath band;
    band.moveTo(0, 330);
    band.cubicTo(220, 290, 460, 380, 680, 320);
    band.lineTo(680, 500);
    band.lineTo(0, 500);
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 6));
    p.drawPath(band);

    QLinearGradient title(0, 50, 0, 92);
    title.setColorAt(0.0, QColor(0xFF, 0xA2, 0x6A));
    title.setColorAt(1.0, QColor(0xFF, 0x73, 0x16));
    QFont titleFont = cjkFont(40, true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QPainterPath name;
    const QString text = QString::fromUtf8(kDisplayName);
    const qreal width = QFontMetricsF(titleFont).horizontalAdvance(text);
    name.addText(QPointF(340 - width / 2, 88), titleFont, text);
    p.setBrush(title);
    p.drawPath(name);

    p.setPen(kWelcomeOrange);
    p.setFont(cjkFont(15, false));
    p.drawText(QRectF(0, 98, 680, 22), Qt::AlignCenter,
               QString::fromUtf8("欢迎安装 Morvik · 让每一张照片都有好色彩"));
}

// One feature card of the progress page: a pictogram, a caption, a line.
void drawFeatureCard(QPainter &p, const QRectF &card, const std::function<void(QPainter &, QPointF)> &pictogram,
                     const QString &caption, const QString &line)
{
    p.setPen(QPen(QColor(255, 255, 255, 18), 1.0));
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawRoundedRect(card, 10, 10);
    const QPointF centre(card.center().x(), card.top() + 78);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 126, 60, 40));
    p.drawEllipse(centre, 44, 44);
    pictogram(p, centre);
    p.setPen(QColor(0xEE, 0xEE, 0xEE));
    p.setFont(cjkFont(17, true));
    p.drawText(QRectF(card.left(), card.top() + 138, card.width(), 26), Qt::AlignCenter, caption);
    p.setPen(QColor(0x9A, 0x9A, 0x9A));
    p.setFont(cjkFont(12, false));
    p.drawText(QRectF(card.left(), card.top() + 168, card.width(), 20), Qt::AlignCenter, line);
}

void drawLooksPictogram(QPainter &p, QPointF c)
{
    const QColor colours[] = {QColor(0xFF, 0x73, 0x16), QColor(0x3D, 0xA5, 0xD9), QColor(0x6C, 0xC5, 0x5A)};
    for (int i = 0; i < 3; ++i) {
        const qreal a = (i * 120 - 90) * M_PI / 180.0;
        QColor colour = colours[i];
        colour.setAlpha(200);
        p.setBrush(colour);
        p.drawEllipse(QPointF(c.x() + 11 * qCos(a), c.y() + 11 * qSin(a)), 17, 17);
    }
}

void drawSmartTonePictogram(QPainter &p, QPointF c)
{
    // A wand with a sparkle at its tip.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 18, c.y() + 18), QPointF(c.x() + 8, c.y() - 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xA2, 0x6A));
    QPainterPath star;
    const QPointF tip(c.x() + 14, c.y() - 14);
    for (int i = 0; i < 8; ++i) {
        const qreal r = (i % 2 == 0) ? 13 : 4;
        const qreal a = i * M_PI / 4;
        const QPointF pt(tip.x() + r * qCos(a), tip.y() + r * qSin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void drawCropPictogram(QPainter &p, QPointF c)
{
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath first;
    first.moveTo(c.x() - 12, c.y() - 22);
    first.lineTo(c.x() - 12, c.y() + 12);
    first.lineTo(c.x() + 22, c.y() + 12);
    p.drawPath(first);
    QPainterPath second;
    second.moveTo(c.x() - 22, c.y() - 12);
    second.lineTo(c.x() + 12, c.y() - 12);
    second.lineTo(c.x() + 12, c.y() + 22);
    pen.setColor(QColor(0xFF, 0xA2, 0x6A));
    p.setPen(pen);
    p.drawPath(second);
}

// 1360 x 1000 images are drawn in 680 x 500 coordinates.
QImage doubleSized(const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(1360, 1000, Qt::black);
    paint(img, [&](QPainter &p) {
        p.scale(2.0, 2.0);
        draw(p);
    });
    return img;
}

QImage agreementGround()
{
    return doubleSized(drawPageGround);
}

QImage progressGround()
{
    return doubleSized([](QPainter &p) {
        drawPageGround(p);
        const qreal cardWidth = 190, gap = 20, top = 150;
        const qreal left = (680 - 3 * cardWidth - 2 * gap) / 2;
        drawFeatureCard(p, QRectF(left, top, cardWidth, 200), drawLooksPictogram,
                        QString::fromUtf8("120 款专业调色"), QString::fromUtf8("六大题材，一键应用好色彩"));
        drawFeatureCard(p, QRectF(left + cardWidth + gap, top, cardWidth, 200), drawSmartTonePictogram,
                        QString::fromUtf8("智能色调"), QString::fromUtf8("自动分析，给出合适的风格"));
        drawFeatureCard(p, QRectF(left + 2 * (cardWidth + gap), top, cardWidth, 200), drawCropPictogram,
                        QString::fromUtf8("精准裁切"), QString::fromUtf8("常用比例，原图分辨率导出"));
        // The groove the progress bar runs in (28, 451, 626 x 16).
        p.setPen(QPen(QColor(0x45, 0x45, 0x48), 1.0));
        p.setBrush(QColor(0x18, 0x18, 0x1A));
        p.drawRoundedRect(QRectF(27.5, 450.5, 627, 17), 8.5, 8.5);
    });
}

QImage finishGround()
{
    QImage img = canvas(680, 500, Qt::black);
    paint(img, [](QPainter &p) {
        drawPageGround(p);
        // A waiting sign: twelve dots fading round a ring.
        const QPointF c(340, 200);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 12; ++i) {
            const qreal a = (i * 30 - 90) * M_PI / 180.0;
            QColor dot(0xFF, 0x8A, 0x4C);
            dot.setAlpha(40 + i * 215 / 11);
            p.setBrush(dot);
            p.drawEllipse(QPointF(c.x() + 30 * qCos(a), c.y() + 30 * qSin(a)), 4.5, 4.5);
        }
        p.setPen(QColor(0xEE, 0xEE, 0xEE));
        p.setFont(cjkFont(18, false));
        p.drawText(QRectF(0, 244, 680, 26), Qt::AlignCenter, QString::fromUtf8("正在启动"));
    });
    return img;
}

// The finish page after a failed install: in place of the waiting sign an
// exclamation sign in an orange ring, and no word of starting.
QImage failedGround()
{
    QImage img = canvas(680, 500, Qt::black);
    paint(img, [](QPainter &p) {
        drawPageGround(p);
        const QPointF c(340, 200);
        p.setPen(QPen(kAccent, 4.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(c.x() - 3, c.y() - 17, 6, 22), 3, 3);
        p.drawEllipse(QPointF(c.x(), c.y() + 12), 3.5, 3.5);
        p.setPen(QColor(0xEE, 0xEE, 0xEE));
        p.setFont(cjkFont(18, false));
        p.drawText(QRectF(0, 244, 680, 26), Qt::AlignCenter, QString::fromUtf8("安装未能完成"));
    });
    return img;
}

// The installer's buttons, 100 x 36: the confirm face filled orange, the
// cancel face an orange outline over whatever lies beneath, so it fits the
// dark pages and the white message box alike.
QImage installerButton(bool filled)
{
    QImage img = canvas(100, 36);
    paint(img, [&](QPainter &p) {
        if (filled) {
            QLinearGradient face(0, 0, 0, 36);
            face.setColorAt(0.0, QColor(0xFF, 0x93, 0x52));
            face.setColorAt(1.0, QColor(0xFF, 0x73, 0x16));
            p.setPen(Qt::NoPen);
            p.setBrush(face);
        } else {
            p.setPen(QPen(kAccent, 1.0));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(filled ? QRectF(0, 0, 100, 36) : QRectF(0.5, 0.5, 99, 35), 4, 4);
    });
    return img;
}

QImage messageBoxGround()
{
    QImage img = canvas(460, 240, Qt::white);
    paint(img, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 460, 40), kSkinGround);
        p.setPen(Qt::white);
        p.setFont(cjkFont(15, false));
        p.drawText(QRectF(20, 0, 200, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("提示"));
        p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 459, 239));
        // The exclamation sign left of the message line (104 .. 125).
        const QPointF c(82, 114.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 24, 24);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(c.x() - 2.6, c.y() - 14, 5.2, 18), 2.6, 2.6);
        p.drawEllipse(QPointF(c.x(), c.y() + 10), 3, 3);
    });
    return img;
}

} // namespace

void drawSetupImages(const QString &root)
{
    const QString updater = root + "/setup/updater/skin/";
    save(updaterBackground(), updater + "background.png");
    save(minimiseStrip(13), updater + "min.png");
    save(closeStrip(12), updater + "close.png");
    save(progressFill(444, 11), updater + "progress_color.png");
    save(skinButtonFace(240, 36, false), updater + "quickexitbtn.png");
    save(skinButtonFace(240, 36, true), updater + "quicksetupbtn.png");

    const QString skin = root + "/setup/installer/skin/";
    save(agreementGround(), skin + "background.png");
    save(progressGround(), skin + "background_starting.png");
    save(finishGround(), skin + "background_end.png");
    save(failedGround(), skin + "background_failed.png");
    // Check boxes for the dark pages.
    save(checkBoxImage(false, kDimGrey, QColor(0x2A, 0x2A, 0x2C), kAccent), skin + "check-nromal.png");
    save(checkBoxImage(true, kDimGrey, QColor(0x2A, 0x2A, 0x2C), kAccent), skin + "check-select.png");
    // The folder button at the right end of the folder field.
    save(folderImage(22, 18, QColor(0x9A, 0x9A, 0x9A), kFieldText), skin + "changePathbtn.png");
    save(minimiseStrip(13), skin + "min.png");
    save(closeStrip(12), skin + "close.png");
    save(progressFill(400, 16), skin + "progress_color.png");
    save(installerButton(true), skin + "quicksetupbtn.png");
    save(installerButton(false), skin + "quickexitbtn.png");
    save(messageBoxGround(), skin + "messagebox.png");
    save(productIcon(256), root + "/setup/installer/payload/ZEFA.png");
}

} // namespace imagegen
