// The user's avatar as the title bar and the account popup show it, read
// from the file its download saved.
//
// The picture comes from an address a web page names, so it is read within a
// bound: its size is taken from its header first, and a picture of more than
// avatarPixelLimit pixels, or one whose header tells no size, is refused
// without being decoded (a PNG of a few megabytes can hold 30000 x 30000
// pixels, gigabytes once decoded). The size bounded is what the decoder
// allocates: for a GIF its logical screen, which may be far larger than its
// first frame, and for a WebP its canvas. That bound holds only where the
// header tells the size of what is decoded, so only PNG, JPEG, GIF, BMP and
// WebP are read, each by its own reader; any other content is refused (an
// icon file's table tells at most 256 x 256 for a PNG inside of any size). A
// JPEG is read only when its data is whole and within the limits of scans and
// of decoding work (jpegdatacheck.h): the decoder goes over the picture once
// a scan. A picture within the bounds is decoded once, scaled to fit the box
// it is shown in. The format comes from the content: the saved file is named
// ".jpg" whatever it holds.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// 16 megapixels.
constexpr qint64 avatarPixelLimit = 16'000'000;

struct AvatarPicture {
    QImage image;         // null unless the picture was read
    bool refused = false; // not a picture fit to decode: not decoded
};

// Reads the picture at `path`, scaled to fit `box` keeping its shape (larger
// or smaller). A file that cannot be opened, or a picture that fails while it
// is decoded, gives a null image and is not refused. Needs no widget; any
// thread.
AvatarPicture readAvatarPicture(const QString &path, const QSize &box);
