// The main window's two sizes and the process-wide flag that tells which one
// it has.
//
// The window is either large (1920 x 1040, also its maximum size) or small
// (1440 x 768, also its minimum size); the enlarge and restore buttons of the
// title bar switch between the two and keep the window's top-left corner.
// Code that depends on the size of the picture area (the crop frame) reads
// windowMaximized: the picture area is 1545 x 990 in the large window and
// 1065 x 718 in the small one.
//
// GUI thread only.
#pragma once

#include <QSize>

inline const QSize largeWindowSize(1920, 1040);
inline const QSize smallWindowSize(1440, 768);

// True while the window has its large size; true when the program starts.
// Only the window's size slots write it.
extern bool windowMaximized;
