#pragma once
// Cutting a segment to a box before its pixels are walked, so that lines between far points
// cost only what they draw.

#include <QPointF>
#include <QRectF>

namespace gdi {

// Cuts the segment a-b to the part inside box (edges included), moving a and b along it; false
// (a and b unchanged) when no part of it is inside.
[[nodiscard]] bool CutSegmentToBox(const QRectF& box, QPointF& a, QPointF& b);

} // namespace gdi
