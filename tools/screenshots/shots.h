// What the screenshot programs share: the output folder, saving a picture
// of a window under its name, and a count of what failed (the programs exit
// non-zero after any failure).
#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

namespace shots {

// Where the pictures go; the folder is made when missing.
void setOutputFolder(const QString &folder);
int failures();

// Saves `shot` as <output folder>/<name>.png and prints the path.
void savePng(const QPixmap &shot, const QString &name);

// Shows `widget` as a window of its own at 40,40, lets it settle and saves
// what the screen shows of it; `afterShow` runs once it is on screen.
void shoot(QWidget *widget, const QString &name, const std::function<void()> &afterShow = {});

} // namespace shots
