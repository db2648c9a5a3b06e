// The crop frame of the editor's picture label: where it lies, its grips,
// and how the mouse moves and resizes it. Geometry only, in pixels of the
// label; the label forwards its mouse events here and shows the result
// (frame picture at cropRect(), cursor from hover()).
//
// Rectangles follow QRect's conventions (right = left + width - 1, a
// rectangle contains the points on its edges), except that a rectangle
// whose width or height is zero or negative contains nothing here (QRect
// turns such a rectangle around first). So a frame less than 41 pixels wide
// or high has no move area and can only be resized. The frame has no
// minimum size: a side dragged past its opposite leaves an empty or
// inverted rectangle, which stays so until the next drag or reset.
//
// Crop ratios, by index (the rows of the ratio combo box):
//   0 free; 1 1:1; 2 5:4; 3 7:5; 4 3:2; 5 16:9 (locked corners move in steps
//   of the ratio's unit, led by the vertical travel); 6 4:5; 7 5:7; 8 2:3;
//   9 9:16 (led by the horizontal travel).
//
// Not thread-safe; the label uses it on the GUI thread.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <Qt>

#include <array>

class CropFrame
{
public:
    // The grips around the frame, numbered clockwise from the top-left
    // corner.
    enum Handle {
        TopLeftHandle = 0,
        TopHandle = 1,
        TopRightHandle = 2,
        RightHandle = 3,
        BottomRightHandle = 4,
        BottomHandle = 5,
        BottomLeftHandle = 6,
        LeftHandle = 7,
        NoHandle = 8,
    };
    static constexpr int kRatioCount = 10;
    // Half the width of a grip: it reaches this far outside and inside the
    // frame's edge.
    static constexpr int kGrip = 20;

    // Takes ratio `index` (0..9) and returns true; any other index is ignored
    // and returns false. The frame keeps its place: reset() lays it out for
    // the new ratio.
    bool setRatio(int index);
    int ratio() const { return m_ratioIndex; }
    bool isRatioLocked() const { return m_ratioIndex != 0; }

    // Lays the frame out afresh for a picture drawn at `imageRect`: the whole
    // picture when free, else the largest rectangle of the ratio centred on
    // it. The frame never leaves `imageRect` through a move or a locked-ratio
    // drag, nor a free drag through its pointer.
    void reset(const QRect &imageRect);
    // Puts the frame at (x, y, width, height) and rebuilds the grips.
    void setCropRect(int x, int y, int width, int height);

    // Pointer over the label with no press in progress: remembers the grip
    // under it (a pointer outside every grip keeps the one found before) and
    // returns the cursor to show.
    Qt::CursorShape hover(const QPoint &pointer);
    // A mouse press: starts moving (inside the move area) or resizing by the
    // grip the last hover found (in the ring of grips); elsewhere, or while a
    // press is in progress, nothing starts.
    void press(const QPointF &pointer);
    // Pointer moved while pressed: moves or resizes the frame. A move that
    // would take the frame off the picture is dropped whole.
    void drag(const QPointF &pointer);
    // Ends the press and rebuilds the grips for where the frame now is.
    void release();

    bool isPressing() const { return m_pressing; }
    bool isMoving() const { return m_moving; }
    int handle() const { return m_handle; }
    QRect cropRect() const { return m_cropRect; }
    QRect imageRect() const { return m_imageRect; }
    QRect outerRect() const { return m_outerRect; }
    QRect innerRect() const { return m_innerRect; }
    QRect handleRect(int handle) const { return m_handleRects.at(handle); }

private:
    void fitRatio(float ratioWidth, float ratioHeight);
    void updateHandles();
    void updateRings();
    void dragFree(QPoint pointer);
    void dragRatio(QPoint pointer);
    void applyHandleDrag(QPoint pointer);
    void applyRatioHandleDrag(int dx, int dy);
    void takeCorners(const QRect &rect);

    bool m_pressing = false;
    int m_ratioIndex = 0;
    QPointF m_pressPos;
    std::array<QRect, 8> m_handleRects{};
    QRect m_imageRect;
    QRect m_cropRect;
    QRect m_outerRect;
    QRect m_innerRect;
    QRect m_boundsRect;
    QRect m_startRect;
    int m_handle = NoHandle;
    // The corners as last stored: set from the frame's position by
    // setCropRect (bottom-right one past the last pixel) and moved one at a
    // time by free resizing, so a later drag of another grip keeps them.
    QPoint m_topLeft;
    QPoint m_bottomRight;
    QPoint m_anchor;
    bool m_moving = false;
};
