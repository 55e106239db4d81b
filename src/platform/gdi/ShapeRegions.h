#pragma once
// Pixel sets of the curved shapes, row by row, so that a filled shape, its outline and the region
// of the same shape cover the same pixels. Coordinates are device pixels; right and bottom edges
// are excluded.

#include <QRegion>

namespace gdi {

// Corners rounded by an ellipse of ellipseWidth x ellipseHeight (clamped to the rectangle).
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
QRegion EllipseRegion(int left, int top, int right, int bottom);
// The pixels of region within width columns and height rows of its border: what a frame of
// that thickness drawn inside the region covers.
QRegion InnerFrame(const QRegion& region, int width, int height);

} // namespace gdi
