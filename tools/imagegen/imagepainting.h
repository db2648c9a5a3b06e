// What the image generator's drawings share: the product's palette, a
// transparent canvas, a painter with smoothing on, the CJK font and a saver
// that counts failures (the generator exits non-zero after any).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;

namespace imagegen {

// The product's palette.
inline const QColor kOrange(0xFF, 0x7E, 0x55);      // confirm buttons, ticked boxes
inline const QColor kOrangeLight(0xFA, 0x90, 0x62); // title strips
inline const QColor kAccent(0xFF, 0x73, 0x16);      // orange captions
inline const QColor kFieldText(255, 123, 84);       // folder fields, folder icon
inline const QColor kBorder(0xBB, 0xBB, 0xBB);
inline const QColor kGreyText(0x6F, 0x6F, 0x6F);

QImage canvas(int w, int h, const QColor &fill = Qt::transparent);

// Writes `img`, creating the folder; a failure is reported on standard error
// and counted in failures().
void save(const QImage &img, const QString &path, const char *format = "PNG", int quality = -1);
int failures();

// Runs `draw` on a painter over `img` with antialiasing on.
void paint(QImage &img, const std::function<void(QPainter &)> &draw);

// The CJK face the interface images are drawn with, at a pixel size.
QFont cjkFont(int pixelSize, bool bold);

// A 15 x 15 check box: unticked a `ground` square with a `border`, ticked
// a `fill` square with a white tick.
QImage checkBoxImage(bool ticked, const QColor &border, const QColor &ground, const QColor &fill);

// An open folder: a back in `rear` and a front in `front`, drawn into a
// w x h image (its shape made for 24 x 20 and scaled).
QImage folderImage(int w, int h, const QColor &rear, const QColor &front);

// The product icon, an orange tile with three overlapping colour discs,
// drawn for 256 x 256 and scaled to size x size.
QImage productIcon(int size);

// The setup programs' skin images and the product icon (setupimages.cpp),
// written below <root>/setup and its folders.
void drawSetupImages(const QString &root);

// The main window's logo, application icon and title-bar icons
// (windowimages.cpp), written below <root>/app/resources.
void drawWindowImages(const QString &root);

// The editor page's tool buttons, panel background, sliders, scroll bar and
// smart-tone button (editorimages.cpp), written below <root>/app/resources.
void drawEditorImages(const QString &root);

} // namespace imagegen
