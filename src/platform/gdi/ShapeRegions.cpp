// Row spans of rounded rectangles and ellipses, and inner frames of any region.

#include "platform/gdi/ShapeRegions.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gdi {

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0) {
        return {};
    }
    const double a = std::clamp(std::abs(ellipseWidth), 0, w) / 2.0;
    const double b = std::clamp(std::abs(ellipseHeight), 0, h) / 2.0;
    if (a < 0.5 || b < 0.5) {
        return QRegion(left, top, w, h);
    }

    const double leftCentre = left + a;
    const double rightCentre = right - a;
    const double topCentre = top + b;
    const double bottomCentre = bottom - b;

    // One span per row (the shape is convex); equal neighbouring rows are merged.
    std::vector<QRect> rects;
    rects.reserve(static_cast<std::size_t>(h));
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double dy = 0.0;
        if (yc < topCentre) {
            dy = topCentre - yc;
        } else if (yc > bottomCentre) {
            dy = yc - bottomCentre;
        }
        int x0 = left;
        int x1 = right;
        if (dy > 0.0) {
            const double t = dy / b;
            if (t >= 1.0) {
                continue;
            }
            const double dx = a * std::sqrt(1.0 - t * t);
            x0 = std::max(left, static_cast<int>(std::ceil(leftCentre - dx - 0.5)));
            x1 = std::min(right, static_cast<int>(std::floor(rightCentre + dx - 0.5)) + 1);
        }
        if (x1 <= x0) {
            continue;
        }
        if (!rects.empty() && rects.back().left() == x0 && rects.back().right() == x1 - 1 &&
            rects.back().bottom() == y - 1) {
            rects.back().setBottom(y);
        } else {
            rects.emplace_back(x0, y, x1 - x0, 1);
        }
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QRegion EllipseRegion(int left, int top, int right, int bottom) {
    return RoundRectRegion(left, top, right, bottom, std::abs(right - left),
                           std::abs(bottom - top));
}

QRegion InnerFrame(const QRegion& region, int width, int height) {
    if (region.isEmpty() || width <= 0 || height <= 0) {
        return {};
    }
    // Erode one pixel at a time, so that curved borders keep their thickness all round.
    QRegion inside = region;
    for (int i = 0; i < std::max(width, height) && !inside.isEmpty(); ++i) {
        const int dx = i < width ? 1 : 0;
        const int dy = i < height ? 1 : 0;
        inside = inside & inside.translated(dx, 0) & inside.translated(-dx, 0) &
                 inside.translated(0, dy) & inside.translated(0, -dy);
    }
    return region.subtracted(inside);
}

} // namespace gdi
