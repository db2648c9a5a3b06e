#include "cropframe.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

// The step in which a locked corner moves, and which pointer axis decides
// how many steps it takes.
struct RatioUnit {
    int x;
    int y;
    bool verticalLead;
};

// Indexed by the ratio; row 0 (free) is never read.
constexpr RatioUnit kUnits[CropFrame::kRatioCount] = {
    {0, 0, false}, {1, 1, true},  {5, 4, true}, {7, 5, true},  {3, 2, true},
    {16, 9, true}, {4, 5, false}, {5, 7, false}, {2, 3, false}, {9, 16, false},
};

// QRect::contains turns a rectangle with a negative size around first; the
// frame's areas contain nothing once their size is zero or negative.
bool holds(const QRect &area, const QPoint &point)
{
    return area.width() > 0 && area.height() > 0 && area.contains(point);
}

bool holds(const QRect &area, const QRect &rect)
{
    return area.width() > 0 && area.height() > 0 && rect.width() > 0 && rect.height() > 0
           && area.contains(rect);
}

bool isCorner(int handle)
{
    return handle == CropFrame::TopLeftHandle || handle == CropFrame::TopRightHandle
           || handle == CropFrame::BottomRightHandle || handle == CropFrame::BottomLeftHandle;
}

// The corner of `rect` that a corner handle drags.
QPoint cornerOf(const QRect &rect, int handle)
{
    switch (handle) {
    case CropFrame::TopLeftHandle:
        return rect.topLeft();
    case CropFrame::TopRightHandle:
        return rect.topRight();
    case CropFrame::BottomRightHandle:
        return rect.bottomRight();
    default:
        return rect.bottomLeft();
    }
}

// Moves the two sides of `rect` that meet at the handle's corner so that the
// corner lies at `corner`.
void placeCorner(QRect &rect, int handle, const QPoint &corner)
{
    switch (handle) {
    case CropFrame::TopLeftHandle:
        rect.setLeft(corner.x());
        rect.setTop(corner.y());
        break;
    case CropFrame::TopRightHandle:
        rect.setRight(corner.x());
        rect.setTop(corner.y());
        break;
    case CropFrame::BottomRightHandle:
        rect.setRight(corner.x());
        rect.setBottom(corner.y());
        break;
    default:
        rect.setLeft(corner.x());
        rect.setBottom(corner.y());
        break;
    }
}

// k when v > 0, else -k.
int withSignOf(int k, int v)
{
    return v > 0 ? k : -k;
}

} // namespace

bool CropFrame::setRatio(int index)
{
    if (index < 0 || index >= kRatioCount)
        return false;
    m_ratioIndex = index;
    return true;
}

void CropFrame::reset(const QRect &imageRect)
{
    m_imageRect = imageRect;
    const int width = imageRect.width();
    const int height = imageRect.height();
    if (m_ratioIndex == 0) {
        setCropRect(imageRect.x(), imageRect.y(), width, height);
    } else if (m_ratioIndex == 1) {
        const int side = width < height ? width : height;
        setCropRect(imageRect.x() + (width - side) / 2, imageRect.y() + (height - side) / 2, side, side);
    } else {
        fitRatio(float(kUnits[m_ratioIndex].x), float(kUnits[m_ratioIndex].y));
    }
    m_boundsRect = m_cropRect;
}

void CropFrame::fitRatio(float ratioWidth, float ratioHeight)
{
    // Single precision and truncation, so the frame's size follows the ratio
    // the same way on every machine.
    const int width = m_imageRect.width();
    const int height = m_imageRect.height();
    const float fullWidthHeight = float(width) / ratioWidth * ratioHeight;
    if (float(height) >= fullWidthHeight) {
        setCropRect(m_imageRect.x(), m_imageRect.y() + int((float(height) - fullWidthHeight) * 0.5f), width,
                    int(fullWidthHeight));
    } else {
        const float fullHeightWidth = float(height) / ratioHeight * ratioWidth;
        setCropRect(m_imageRect.x() + int((float(width) - fullHeightWidth) * 0.5f), m_imageRect.y(),
                    int(fullHeightWidth), height);
    }
}

void CropFrame::setCropRect(int x, int y, int width, int height)
{
    m_cropRect = QRect(x, y, width, height);
    m_topLeft = QPoint(x, y);
    m_bottomRight = QPoint(x + width, y + height);
    updateHandles();
}

void CropFrame::updateRings()
{
    const QRect &c = m_cropRect;
    m_outerRect = QRect(c.left() - kGrip, c.top() - kGrip, c.width() + 2 * kGrip, c.height() + 2 * kGrip);
    m_innerRect = QRect(c.left() + kGrip, c.top() + kGrip, c.width() - 2 * kGrip, c.height() - 2 * kGrip);
}

void CropFrame::updateHandles()
{
    updateRings();
    const QRect &o = m_outerRect;
    const QRect &i = m_innerRect;
    const int bw = (o.width() - i.width()) / 2;
    const int bh = (o.height() - i.height()) / 2;
    m_handleRects[TopLeftHandle] = QRect(o.left(), o.top(), bw, bh);
    m_handleRects[TopHandle] = QRect(i.left(), o.top(), i.width(), bh);
    m_handleRects[TopRightHandle] = QRect(i.right(), o.top(), bw, bh);
    m_handleRects[RightHandle] = QRect(i.right(), i.top(), bw, i.height());
    m_handleRects[BottomRightHandle] = QRect(i.right(), i.bottom(), bw, bh);
    m_handleRects[BottomHandle] = QRect(i.left(), i.bottom(), i.width(), bh);
    m_handleRects[BottomLeftHandle] = QRect(o.left(), i.bottom(), bw, bh);
    m_handleRects[LeftHandle] = QRect(o.left(), i.top(), bw, i.height());
}

Qt::CursorShape CropFrame::hover(const QPoint &pointer)
{
    if (!holds(m_outerRect, pointer))
        return Qt::ArrowCursor;
    if (holds(m_innerRect, pointer))
        return Qt::SizeAllCursor;
    for (int h = TopLeftHandle; h < NoHandle; ++h) {
        if (holds(m_handleRects[h], pointer)) {
            m_handle = h;
            break;
        }
    }
    switch (m_handle) {
    case TopLeftHandle:
    case BottomRightHandle:
        return Qt::SizeFDiagCursor;
    case TopRightHandle:
    case BottomLeftHandle:
        return Qt::SizeBDiagCursor;
    case TopHandle:
    case BottomHandle:
        return isRatioLocked() ? Qt::ArrowCursor : Qt::SizeVerCursor;
    case RightHandle:
    case LeftHandle:
        return isRatioLocked() ? Qt::ArrowCursor : Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void CropFrame::press(const QPointF &pointer)
{
    if (m_pressing)
        return;
    m_pressPos = pointer;
    const QPoint at = pointer.toPoint();
    if (!holds(m_outerRect, at))
        return;
    // The grip in force is the one the last hover found.
    if (isRatioLocked() && isCorner(m_handle))
        m_anchor = cornerOf(m_cropRect, m_handle);
    m_moving = holds(m_innerRect, at);
    m_pressing = true;
    m_startRect = m_cropRect;
}

void CropFrame::drag(const QPointF &pointer)
{
    if (!m_pressing)
        return;
    if (m_moving) {
        // The pointer becomes the new reference even when the step is
        // refused, so the frame does not slide along the picture's edge and
        // follows again as soon as the pointer turns back.
        const QPoint step = pointer.toPoint() - m_pressPos.toPoint();
        m_pressPos += step;
        const QRect moved = m_cropRect.translated(step);
        if (holds(m_imageRect, moved))
            setCropRect(moved.x(), moved.y(), moved.width(), moved.height());
        return;
    }
    if (isRatioLocked())
        dragRatio(pointer.toPoint());
    else
        dragFree(pointer.toPoint());
}

void CropFrame::dragFree(QPoint pointer)
{
    pointer.setX(qBound(m_boundsRect.left(), pointer.x(), m_boundsRect.right()));
    pointer.setY(qBound(m_boundsRect.top(), pointer.y(), m_boundsRect.bottom()));
    applyHandleDrag(pointer);
}

void CropFrame::applyHandleDrag(QPoint p)
{
    const int l = m_topLeft.x();
    const int t = m_topLeft.y();
    const int r = m_bottomRight.x();
    const int b = m_bottomRight.y();
    switch (m_handle) {
    case TopLeftHandle:
        m_cropRect = QRect(p, QPoint(r, b));
        m_topLeft = p;
        break;
    case TopHandle:
        m_cropRect = QRect(l, p.y(), r - l, b - p.y());
        m_topLeft.setY(p.y());
        break;
    case TopRightHandle:
        m_cropRect = QRect(QPoint(l, p.y()), QPoint(p.x(), b));
        m_topLeft.setY(p.y());
        m_bottomRight.setX(p.x());
        break;
    case RightHandle:
        m_cropRect = QRect(l, t, p.x() - l, b - t);
        m_bottomRight.setX(p.x());
        break;
    case BottomRightHandle:
        m_cropRect = QRect(l, t, p.x() - l, p.y() - t);
        m_bottomRight = p;
        break;
    case BottomHandle:
        m_cropRect = QRect(l, t, r - l, p.y() - t);
        m_bottomRight.setY(p.y());
        break;
    case BottomLeftHandle:
        m_cropRect = QRect(p.x(), t, r - p.x(), p.y() - t);
        m_topLeft.setX(p.x());
        m_bottomRight.setY(p.y());
        break;
    case LeftHandle:
        m_cropRect = QRect(p.x(), t, r - p.x(), b - t);
        m_topLeft.setX(p.x());
        break;
    default:
        break;
    }
    // The grips themselves are rebuilt on release.
    updateRings();
}

void CropFrame::dragRatio(QPoint pointer)
{
    // Only the corners resize a frame of locked ratio.
    if (!isCorner(m_handle)) {
        updateRings();
        return;
    }
    const RatioUnit unit = kUnits[m_ratioIndex];
    int dx = pointer.x() - m_anchor.x();
    int dy = pointer.y() - m_anchor.y();
    if (m_ratioIndex == 1) {
        if (std::abs(dy) < 1)
            return;
        dx = withSignOf(std::abs(dy), dx);
    } else if (unit.verticalLead) {
        if (std::abs(dy) < unit.y)
            return;
        dy = dy / unit.y * unit.y;
        dx = withSignOf(std::abs(dy) / unit.y, dx) * unit.x;
    } else {
        if (std::abs(dx) < unit.x)
            return;
        dx = dx / unit.x * unit.x;
        dy = withSignOf(std::abs(dx) / unit.x, dy) * unit.y;
    }

    const QPoint target = m_anchor + QPoint(dx, dy);
    if (!holds(m_imageRect, target)) {
        // The pointer has left the picture: grow by one unit toward the
        // dragged corner while that stays on the picture.
        const QPoint outward(m_handle == TopLeftHandle || m_handle == BottomLeftHandle ? -unit.x : unit.x,
                             m_handle == TopLeftHandle || m_handle == TopRightHandle ? -unit.y : unit.y);
        const QPoint corner = cornerOf(m_cropRect, m_handle) + outward;
        if (!holds(m_imageRect, corner))
            return;
        QRect grown = m_cropRect;
        placeCorner(grown, m_handle, corner);
        takeCorners(grown);
        return;
    }
    if (holds(m_startRect, target)) {
        applyRatioHandleDrag(dx, dy);
        return;
    }

    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const QRect &c = m_cropRect;
    const bool left = target.x() < c.left();
    const bool right = target.x() > c.right();
    const bool above = target.y() < c.top();
    const bool below = target.y() > c.bottom();
    const int h = m_handle;
    QPoint shift(dx, dy);
    if (left && above)
        shift = QPoint(-ax, -ay);
    else if (above && right)
        shift = QPoint(ax, -ay);
    else if (below && right)
        shift = QPoint(ax, ay);
    else if (left && below)
        shift = QPoint(-ax, ay);
    else if (above && h == TopLeftHandle)
        shift = QPoint(ax, ay);
    else if (above && h == TopRightHandle)
        shift = QPoint(-ax, ay);
    else if (right && h == TopRightHandle)
        shift = QPoint(-ax, ay);
    else if (right && h == BottomRightHandle)
        shift = QPoint(-ax, -ay);
    else if (below && h == BottomRightHandle)
        shift = QPoint(-ax, -ay);
    else if (below && h == BottomLeftHandle)
        shift = QPoint(ax, -ay);
    else if (left && h == TopLeftHandle)
        shift = QPoint(ax, ay);
    else if (left && h == BottomLeftHandle)
        shift = QPoint(ax, -ay);
    else if (!above && !right && !below && !left)
        return; // a target inside the frame as it now stands changes nothing
    applyRatioHandleDrag(shift.x(), shift.y());
}

void CropFrame::applyRatioHandleDrag(int dx, int dy)
{
    if (isCorner(m_handle)) {
        const QPoint corner = cornerOf(m_startRect, m_handle) + QPoint(dx, dy);
        if (!holds(m_imageRect, corner))
            return;
        QRect moved = m_cropRect;
        placeCorner(moved, m_handle, corner);
        takeCorners(moved);
        return;
    }
    updateRings();
}

void CropFrame::takeCorners(const QRect &rect)
{
    m_cropRect = rect;
    m_topLeft = rect.topLeft();
    m_bottomRight = QPoint(rect.right(), rect.bottom());
    updateRings();
}

void CropFrame::release()
{
    m_pressing = false;
    m_moving = false;
    updateHandles();
}
