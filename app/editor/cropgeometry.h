// Turning the crop frame, as the picture label shows it, into the rectangle
// of the preview image that a confirmed crop cuts out.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// The rectangle of the preview (`preview` pixels, drawn in the picture area
// `area` as pictureRect() places it) that lies under `frame`, a rectangle in
// pixels of the picture label. Each edge of the frame is mapped through the
// drawn picture's rectangle and rounded to the nearest preview pixel, so a
// frame on the drawn picture's edges maps to the whole preview in both
// window sizes.
//
// The result is then checked and clipped, in preview pixels, with
// right = x + width and bottom = y + height:
// - a rectangle that starts before the left edge is clipped to start at 0,
//   unless it also reaches the right edge; one that starts at x >= 0 and
//   reaches the right edge is clipped to end there, unless it starts beyond
//   it; the same on the vertical axis (where only a bottom past the last row
//   is clipped);
// - a left offset of exactly 1 becomes 0, and only when it is not 1 does a
//   top offset of exactly 1 become 0 (width and height unchanged);
// - the result must have a positive width and height.
// std::nullopt means the crop is refused (nothing to cut: an empty,
// inverted or outside rectangle, or no picture); the caller tells the user
// that the crop lies outside the picture. An accepted rectangle always lies
// within the preview.
std::optional<QRect> cropRectInPreview(const QRect &frame, const QSize &preview, const QSize &area);
