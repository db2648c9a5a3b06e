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

// Runs `open`, which brings up modal dialogs (message boxes, choosers) and
// waits for them: the first one is saved as `name` once it is on screen, and
// each one is then closed as its close box would, so `open` returns.
void shootModal(const QString &name, const std::function<void()> &open);

} // namespace shots
