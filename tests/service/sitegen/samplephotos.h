// The gallery's sample photos: what each one is called, shows and how it is
// drawn. The name a photo is downloaded under carries the short name of its
// category, so opening the download in the editor picks that category.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace sitegen {

struct SamplePhoto
{
    QString id;      // file stem under pictures/ (plain ASCII, also the URL)
    int category;    // index into the program's category tables
    QString title;   // caption shown in the gallery
    QString group;   // gallery filter: "scenery", "portrait" or "animal"
    QSize size;
    QImage (*draw)(const QSize &);
};

const std::vector<SamplePhoto> &samplePhotos();

// The plain file name the gallery hands to the program, e.g. "人像_暖阳微笑.jpg".
QString downloadName(const SamplePhoto &photo);

// The sample account's picture, a square head-and-shoulders crop.
QImage drawAvatar(int side);

} // namespace sitegen
