// Picture files made byte by byte, or by Qt's writers, for the tests of
// what the program refuses to decode or decodes within bounds.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

namespace editortest {

// A GIF of one white pixel: a logical screen of `screen`, then `extensions`
// (whole extension blocks, "!" included), then a frame of `frame` placed at
// `place` on the screen, holding the pixel's data.
QByteArray gifOfOnePixel(QSize screen, QPoint place, QSize frame, const QByteArray &extensions = {});

// A comment extension holding `text` and a graphic control extension, as
// they may come before a GIF's frame.
QByteArray gifExtensions(const QByteArray &text);

// A WebP animation of one 1 x 1 frame (Qt's lossless writing) on a canvas
// of `canvas`; empty when Qt cannot write WebP.
QByteArray webpAnimationOnCanvas(QSize canvas);

// A 3 x 2 true-colour TGA (with its version-2 footer) whose first two bytes,
// the length of its image id and its colour map type, read "BM" as a BMP's
// do. Qt's TGA reader reads it when left to tell the format itself.
QByteArray tgaStartingAsBmp();

// A dark green picture of `size` written by Qt's writer for `format`
// ("webp", "tiff", "ico", ...); empty when Qt has no such writer.
QByteArray qtEncoded(const char *format, QSize size, int quality = -1);

} // namespace editortest
