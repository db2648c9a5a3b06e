// Which of its two sizes the main window has: true (the large window) from
// the start until the window is made small, false while it is small. Only
// the window's size actions write it; the editor reads it to know the size of
// its picture area (pictureArea()). GUI thread only.
#pragma once

extern bool windowMaximized;
