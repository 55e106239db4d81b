// Lines, shapes, regions, gradients, edges, frame controls and block transfers of the device
// context. On contexts with 32-bit pixels the one-pixel lines, the wide lines of pens that write
// their own colour and the solid fills are written pixel by pixel, so that the end-point rule,
// the wide-pen rule (WideLine.h) and the raster operations are exact; everything else (and every
// printer) goes through QPainter.

#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCPrivate.h"
#include "platform/gdi/DrawnBox.h"
#include "platform/gdi/LineClip.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/ShapeRegions.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WideLine.h"

#include <QImage>
#include <QPointF>
#include <QPolygon>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

using gdi::ApplyRop2;
using gdi::FromPixel;
using gdi::ToPixel;

namespace {

// Dash lengths in pixels of the styled one-pixel pens: on, off, on, off, ...
struct SDashPattern {
    std::array<int, 6> lengths{};
    // Number of entries of lengths in use. An even index is a run that is drawn and an odd one a
    // gap, so the count has to be even for the pattern to join up with itself.
    int count = 0;
    // Sum of the entries in use, the period of the pattern. DashOn divides by it, and it has to
    // divide kStyleCycle, as 6 and 24 do; otherwise the wrap of the counter at 24 would show as a
    // jump in the dashes.
    int total = 0;
};

// Null stands for a line without gaps, and the callers use it as the test for a solid pen, so a
// style missing from the switch is drawn solid. The patterns are static, so the returned pointer
// stays valid.
const SDashPattern* DashPatternFor(UINT style) {
    static const SDashPattern dash{{18, 6}, 2, 24};
    static const SDashPattern dot{{3, 3}, 2, 6};
    static const SDashPattern dashDot{{9, 6, 3, 6}, 4, 24};
    static const SDashPattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};
    switch (style) {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

// Every pattern repeats within this many pixels, so the style counter is kept below it.
constexpr long long kStyleCycle = 24;
// Lines between points this near are walked as they are; the 64-bit products of the walk stay
// in range for them. Farther points are cut to the clip first.
constexpr int kNearLine = 1 << 29;

// Division of n by d > 0 rounding up.
long long CeilDiv(long long n, long long d) {
    // Integer division truncates towards zero, which already rounds a negative quotient up; just a
    // positive remainder needs the extra one. 5 / 4 gives 1 with remainder 1, so 2; -5 / 4 gives
    // -1 with remainder -1 and stays -1.
    const long long q = n / d;
    return n % d > 0 ? q + 1 : q;
}

// Walks the runs, taking each length off the position until the position falls inside one. For the
// pattern 9, 6, 3, 6 and counter 16: 16 - 9 = 7, 7 - 6 = 1, and 1 < 3 at index 2, an even one, so
// the pixel is on. The counter must not be negative.
bool DashOn(const SDashPattern& p, int counter) {
    int pos = counter % p.total;
    for (int i = 0; i < p.count; ++i) {
        if (pos < p.lengths[static_cast<std::size_t>(i)]) {
            return (i % 2) == 0;
        }
        pos -= p.lengths[static_cast<std::size_t>(i)];
    }
    // Not reached while total is the sum of the lengths, since the position then falls inside one
    // of the runs.
    return true;
}

// The operations whose result ignores the destination (copy, black, white, inverted copy) share
// the default: they are plain painting once ColourForRop has replaced the colour. A caller that
// goes through the painter therefore has to pass its colour through ColourForRop as well, or
// R2_BLACK would paint the pen's colour.
QPainter::CompositionMode CompositionFor(int rop2) {
    switch (rop2) {
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Operations whose result does not depend on the destination draw a substituted colour.
COLORREF ColourForRop(int rop2, COLORREF colour) {
    // The inverted copy flips the three colour bytes and masks off the fourth: 0x0000FF becomes
    // 0xFFFF00. Operations that do read the destination get the colour unchanged, because
    // ApplyRop2 or the painter's composition does their work.
    switch (rop2) {
    case R2_BLACK:
        return 0;
    case R2_WHITE:
        return 0xFFFFFF;
    case R2_NOTCOPYPEN:
        return ~colour & 0xFFFFFF;
    default:
        return colour;
    }
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Tells whether a pixel of the 8 by 8 hatch tile belongs to a hatch line; x and y run from 0 to 7.
// Straight lines lie on the last row or column, and the diagonals run from corner to corner, so
// they continue unbroken where tiles meet. An unknown hatch gives an empty tile.
bool HatchBit(int hatch, int x, int y) {
    const bool h = y == 7;
    const bool v = x == 7;
    const bool f = x == y;
    const bool b = x + y == 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return h;
    case HS_VERTICAL:
        return v;
    case HS_FDIAGONAL:
        return f;
    case HS_BDIAGONAL:
        return b;
    case HS_CROSS:
        return h || v;
    case HS_DIAGCROSS:
        return f || b;
    default:
        return false;
    }
}

SBrushData SolidBrush(COLORREF colour) {
    SBrushData b;
    b.logBrush.lbStyle = BS_SOLID;
    b.logBrush.lbColor = colour;
    return b;
}

// CRect's right and bottom lie one past the last pixel, while QRect's right() and bottom() name
// the last pixel itself. A CRect from 2 to 5 becomes a QRect with right() equal to 4, which is why
// the conversions back in this code add one.
QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Bresenham's walk of a line over the steps whose pixel lies within the clip's bounds along its
// major axis, with its state at the first of them: minor offset, error term, pixel.
struct SRasterWalk {
    long long adx = 0;
    long long ady = 0;
    long long sx = 1;
    long long sy = 1;
    bool xMajor = true;
    // Distance along the shorter axis; zero marks a horizontal or vertical line, which
    // WalkRasterLine fills as a run.
    long long minor = 0;
    long long first = 0; // the steps walked, first..last
    // Starts below first, so a walk that was never set up has no steps.
    long long last = -1;
    long long x = 0;
    long long y = 0;
    // Twice the distance from the ideal line, scaled by the major length. Between steps it stays
    // above -major and at most at major; the walk steps along the minor axis when it passes major.
    long long err = 0;
};

// False when no step of the line lies within bounds along its major axis.
bool StartRasterWalk(QPoint from, QPoint to, const QRect& bounds, SRasterWalk& w) {
    // The difference is taken in 64 bits because two int coordinates far apart would overflow an
    // int.
    const long long dx = static_cast<long long>(to.x()) - from.x();
    const long long dy = static_cast<long long>(to.y()) - from.y();
    w.adx = dx < 0 ? -dx : dx;
    w.ady = dy < 0 ? -dy : dy;
    w.sx = dx < 0 ? -1 : 1;
    w.sy = dy < 0 ? -1 : 1;
    // An exact diagonal counts as x-major. WalkSolidSegmentInside breaks the tie the same way, and
    // the two must agree so that a line has the same pixels whichever of them draws it.
    w.xMajor = w.adx >= w.ady;
    const long long major = w.xMajor ? w.adx : w.ady;
    w.minor = w.xMajor ? w.ady : w.adx;
    const long long start = w.xMajor ? from.x() : from.y();
    const long long lo = w.xMajor ? bounds.left() : bounds.top();
    const long long hi = w.xMajor ? bounds.right() : bounds.bottom();
    const long long sMajor = w.xMajor ? w.sx : w.sy;
    // Steps are counted from the start point, so for a line running backwards the far bound comes
    // first. From x = 10 to x = 0 with bounds 2 to 5: first = 10 - 5 = 5 and last = min(9, 10 - 2)
    // = 8, which are the pixels 5, 4, 3 and 2.
    w.first = std::max(0LL, sMajor > 0 ? lo - start : start - hi);
    // The limit major - 1 leaves out the end point. For two equal points it is -1, so the function
    // returns before the division by major below.
    w.last = std::min(major - 1, sMajor > 0 ? hi - start : start - lo);
    if (w.first > w.last) {
        return false;
    }
    // The number of minor steps an unclipped walk has made by step first, so that a clipped line
    // keeps the pixels of the whole one. With major 10, minor 3 and first 5: (30 - 10) / 20 = 1
    // minor step, and the error is 30 - 20 = 10, just what walking the five steps gives.
    const long long k = CeilDiv(2 * w.minor * w.first - major, 2 * major);
    w.err = 2 * w.minor * w.first - 2 * major * k;
    w.x = from.x() + (w.xMajor ? w.sx * w.first : w.sx * k);
    w.y = from.y() + (w.xMajor ? w.sy * k : w.sy * w.first);
    return true;
}

// The same pixels for a solid line from a to b (b not drawn) whose two ends lie inside the clip:
// the walk then starts at a with no error, so none of StartRasterWalk's divisions is needed (a
// spectrum or a trace is tens of thousands of such lines a pixel or two long).
inline void WalkSolidSegmentInside(QPoint a, QPoint b, std::uint32_t* bits, long long stride,
                                   std::uint32_t pen) {
    // Plain ints are enough here because both ends lie inside the clip. Nothing is checked per
    // pixel, so a caller has to make sure that both ends are inside a rectangular clip; the pixels
    // between them then are too.
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    std::uint32_t* p = bits + a.y() * stride + a.x();
    if (ady == 0) {
        // Leftwards the run is turned round so that the start is drawn and the end is not. From x
        // = 10 to x = 7, adx is 3 and the fill covers 8, 9 and 10. Two equal points give an empty
        // range.
        std::fill(dx > 0 ? p : p - (adx - 1), dx > 0 ? p + adx : p + 1, pen);
        return;
    }
    const long long stepX = dx < 0 ? -1 : 1;
    // A step down is a whole row of the bitmap, counted in pixels, so one pointer carries both
    // coordinates through the loop.
    const long long stepY = dy < 0 ? -stride : stride;
    const bool xMajor = adx >= ady;
    const long long stepMajor = xMajor ? stepX : stepY;
    const long long stepMinor = xMajor ? stepY : stepX;
    const int major = xMajor ? adx : ady;
    const int twiceMinor = 2 * (xMajor ? ady : adx);
    int err = 0;
    for (int i = 0; i < major; ++i) {
        *p = pen;
        p += stepMajor;
        err += twiceMinor;
        // A strict comparison: an error equal to major stays on the row. StartRasterWalk's
        // rounding and the loop of WalkRasterLine use the same rule, and changing it in one place
        // would shift pixels between clipped and unclipped lines.
        if (err > major) {
            p += stepMinor;
            err -= 2 * major;
        }
    }
}

// True when the result is the same whatever the pixel held before, so that it can be stored
// without reading. The fast paths rest on this: a fill, a copy or a stamp may replace the pixel by
// pixel operation just in these four cases.
bool WritesOwnColour(int rop2) {
    return rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN;
}

} // namespace

// --- Painter and pixels ------------------------------------------------------------------------

QPainter* CDC::PreparePainter(int rop2) {
    // Callers have to expect null: it comes back both when the painter is not running and when the
    // operation would change nothing.
    if (!m_painter.isActive() || rop2 == R2_NOP) {
        return nullptr;
    }
    // The composition mode is set again just when the operation differs from the last one. Code
    // that sets a mode on the painter directly has to put m_painterRop to -1 afterwards, as the
    // block transfers below do, or this test would keep the wrong mode.
    if (m_painterRop != rop2) {
        m_painter.setCompositionMode(CompositionFor(rop2));
        m_painterRop = rop2;
    }
    return &m_painter;
}

// Builds the painter's brush for the fills that cannot be written as one colour. FillDeviceRegion
// turns away BS_NULL before it comes here; a style that is neither pattern nor hatch ends as its
// plain colour.
QBrush CDC::MakeQBrush(const SBrushData& brush) const {
    const LOGBRUSH& lb = brush.logBrush;
    if (lb.lbStyle == BS_PATTERN) {
        return QBrush(brush.pattern);
    }
    if (lb.lbStyle == BS_HATCHED) {
        QImage tile(8, 8, QImage::Format_ARGB32);
        const QRgb fore = ToPixel(lb.lbColor);
        // With a transparent background the gaps are zero in the alpha byte too, so source-over
        // painting leaves what lies beneath them. The tile needs a format with alpha for that.
        const QRgb back = m_s.bkMode == OPAQUE ? ToPixel(m_s.bkColour) : 0u;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                tile.setPixel(x, y, HatchBit(lb.lbHatch, x, y) ? fore : back);
            }
        }
        return QBrush(tile);
    }
    return QBrush(ToQColor(lb.lbColor));
}

// Takes device coordinates with right and bottom exclusive. It and FillDeviceRegion call each
// other: a clip of several rectangles goes to the region version, which cuts the area to the clip
// and comes back with m_clipIsRect set, so the exchange ends after one round.
void CDC::FillDeviceRect(const CRect& rect, COLORREF colour, int rop2) {
    if (rect.IsRectEmpty() || !Drawable() || rop2 == R2_NOP) {
        return;
    }
    if (!m_clipIsRect) {
        const SBrushData solid = SolidBrush(colour);
        FillDeviceRegion(QRegion(ToQRect(rect)), &solid, rop2);
        return;
    }
    CRect r;
    // m_clipBounds names its last pixels, so one is added on the right and the bottom to get
    // CRect's exclusive edges.
    const CRect clip(m_clipBounds.left(), m_clipBounds.top(), m_clipBounds.right() + 1,
                     m_clipBounds.bottom() + 1);
    if (!r.IntersectRect(rect, clip)) {
        return;
    }
    // Reports the part inside the clip and not the rectangle asked for, so the noted area does not
    // grow by pixels that are not written.
    NoteDrawn(r);
    const COLORREF c = ColourForRop(rop2, colour);
    if (m_bits != nullptr) {
        const std::uint32_t p = ToPixel(c);
        // The row fills and copies below overwrite without reading, which is right just for
        // operations that do not depend on the destination. The others have to take the loop with
        // ApplyRop2.
        const bool copy =
            rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN;
        // A wide fill writes its first row and copies it to the others: the library's copy
        // stores whole cache lines at a time, where the pixel loop stores a few pixels.
        constexpr int kCopiedRowWidth = 64;
        if (copy && r.Width() >= kCopiedRowWidth) {
            const std::uint32_t* first = m_bits + r.top * m_stride + r.left;
            std::fill(m_bits + r.top * m_stride + r.left, m_bits + r.top * m_stride + r.right, p);
            const auto bytes = static_cast<std::size_t>(r.Width()) * sizeof(std::uint32_t);
            for (int y = r.top + 1; y < r.bottom; ++y) {
                std::memcpy(m_bits + y * m_stride + r.left, first, bytes);
            }
            return;
        }
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = m_bits + y * m_stride;
            if (copy) {
                std::fill(row + r.left, row + r.right, p);
            } else {
                for (int x = r.left; x < r.right; ++x) {
                    row[x] = ApplyRop2(rop2, p, row[x]);
                }
            }
        }
        return;
    }
    // Reached when the context has no directly writable pixels. The colour has already been
    // through ColourForRop, which the painter's source-over mode for R2_BLACK, R2_WHITE and
    // R2_NOTCOPYPEN counts on.
    if (QPainter* painter = PreparePainter(rop2)) {
        painter->fillRect(ToQRect(r), ToQColor(c));
    }
}

// Fills a region given in device coordinates. A solid brush is broken up into rectangles for
// FillDeviceRect; hatches and patterns go through the painter. A null brush pointer and a BS_NULL
// brush both draw nothing, so callers can pass the selected brush without a test.
void CDC::FillDeviceRegion(const QRegion& region, const SBrushData* brush, int rop2) {
    if (brush == nullptr || brush->logBrush.lbStyle == BS_NULL || !Drawable()) {
        return;
    }
    if (brush->logBrush.lbStyle == BS_SOLID && m_clipIsRect) {
        // Each rectangle cut by the clip's own: no region made for the cut (the boxes and
        // markers of a chart are filled by the hundred).
        for (const QRect& q : region) {
            FillDeviceRect(CRect(q.left(), q.top(), q.right() + 1, q.bottom() + 1),
                           brush->logBrush.lbColor, rop2);
        }
        return;
    }
    // Solid fills under a rectangular clip have left by now, so the region cut is paid for just by
    // clips of several rectangles and by hatched or patterned brushes.
    const QRegion r = region.intersected(m_clip);
    if (r.isEmpty()) {
        return;
    }
    if (brush->logBrush.lbStyle == BS_SOLID) {
        const bool wasRect = m_clipIsRect;
        m_clipIsRect = true; // r is already inside the clip
        const QRect saved = m_clipBounds;
        // The clip is replaced for a moment by the box around the area already cut. Each rectangle
        // lies inside that box, so FillDeviceRect passes it unchanged. Both members have to be put
        // back before leaving, so an early return must not be added between here and the restoring
        // lines.
        m_clipBounds = r.boundingRect();
        for (const QRect& q : r) {
            FillDeviceRect(CRect(q.left(), q.top(), q.right() + 1, q.bottom() + 1),
                           brush->logBrush.lbColor, rop2);
        }
        m_clipIsRect = wasRect;
        m_clipBounds = saved;
        return;
    }
    NoteDrawn(r.boundingRect());
    if (QPainter* painter = PreparePainter(rop2)) {
        const QBrush b = MakeQBrush(*brush);
        // The tile is placed from the painter's brush origin and not from each rectangle, so a
        // hatch runs on without a seam across the pieces of the region.
        for (const QRect& q : r) {
            painter->fillRect(q, b);
        }
    }
}

// Draws a one-pixel line on the bitmap without its end point. It moves the style counter on for
// the whole length, cuts far lines to the clip, rejects those that miss it, notes the box touched
// and leaves the pixels to WalkRasterLine. Without continueStyle the dashes start afresh.
void CDC::RasterLine(QPoint from, QPoint to, bool continueStyle) {
    if (from == to) {
        return;
    }
    if (!continueStyle) {
        m_styleCounter = 0;
    }
    if (m_s.rop2 == R2_NOP) {
        return;
    }
    // A walk makes one pixel per step along its longer axis, so the longer of the two distances is
    // the number of pixels and of style steps.
    const long long steps = std::max(std::llabs(static_cast<long long>(to.x()) - from.x()),
                                     std::llabs(static_cast<long long>(to.y()) - from.y()));
    // The counter at the start of this line is kept for the walk, because the member is moved on
    // to the next line's start before anything is drawn or rejected.
    const int startCounter = m_styleCounter;
    // The style runs on over the whole line, whatever of it is drawn.
    m_styleCounter = static_cast<int>((m_styleCounter + steps) % kStyleCycle);
    const auto near = [](QPoint p) {
        return std::llabs(p.x()) <= kNearLine && std::llabs(p.y()) <= kNearLine;
    };
    if (!near(from) || !near(to)) {
        // Far points: walk only the part that can reach the clip, its ends rounded to pixels.
        QPointF a(from);
        QPointF b(to);
        // The box is two pixels wider than the clip on each side, so the ends made by cutting and
        // rounding fall outside the visible part instead of on its edge.
        if (!gdi::CutSegmentToBox(QRectF(m_clipBounds).adjusted(-2, -2, 2, 2), a, b)) {
            return;
        }
        from = a.toPoint();
        to = b.toPoint();
        if (from == to) {
            return;
        }
    }
    // Both end points inside the box: QRect::normalized() of a reversed corner pair drops one
    // row or column, which let a line that starts just outside the image skip the clip test.
    const QRect box(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                    QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    // QRect's intersects, & and contains, written out: a spectrum or a trace is tens of
    // thousands of lines a pixel or two long, and the three calls cost as much as the walk.
    const QRect& clip = m_clipBounds;
    if (clip.left() > clip.right() || clip.top() > clip.bottom() || box.left() > clip.right() ||
        clip.left() > box.right() || box.top() > clip.bottom() || clip.top() > box.bottom()) {
        return;
    }
    NoteDrawn(
        QRect(QPoint(std::max(box.left(), clip.left()), std::max(box.top(), clip.top())),
              QPoint(std::min(box.right(), clip.right()), std::min(box.bottom(), clip.bottom()))));
    // When the whole line lies inside, the walk can leave out its test at each pixel. That holds
    // for a clip of one rectangle; with several, being inside the bounds proves nothing, hence the
    // m_clipIsRect in the call.
    const bool inside = clip.left() <= box.left() && box.right() <= clip.right() &&
                        clip.top() <= box.top() && box.bottom() <= clip.bottom();
    WalkRasterLine(from, to, startCounter, m_clipIsRect && inside);
}

// Chooses among three ways: a solid overwriting line wholly inside goes to the short walk, a solid
// horizontal or vertical one to FillAxisRun, and the rest runs the general loop with dashes,
// raster operation and clip test. The counter is the style position at the line's start, before
// clipping.
void CDC::WalkRasterLine(QPoint from, QPoint to, int counter, bool inside) {
    const int rop = m_s.rop2;
    const std::uint32_t pen = ToPixel(ColourForRop(rop, m_s.pen->lopnColor));
    // The gaps of a dashed line in opaque mode are drawn too, under the same raster operation, so
    // the background colour needs the same substitution as the pen's.
    const std::uint32_t back = ToPixel(ColourForRop(rop, m_s.bkColour));
    const SDashPattern* dash = DashPatternFor(m_s.pen->lopnStyle);
    const bool opaqueGaps = m_s.bkMode == OPAQUE;
    const bool copy = WritesOwnColour(rop);
    if (dash == nullptr && copy && inside) {
        WalkSolidSegmentInside(from, to, m_bits, m_stride, pen);
        return;
    }
    SRasterWalk w;
    if (!StartRasterWalk(from, to, m_clipBounds, w)) {
        return;
    }
    // Accounts for the steps skipped before the clip, so the dashes stay in place when just a part
    // of the line is redrawn. With counter 20 and 10 skipped steps the walk starts at 30 % 24 = 6.
    counter = static_cast<int>((counter + w.first) % kStyleCycle);

    if (w.minor == 0 && dash == nullptr && copy && (inside || m_clipIsRect)) {
        FillAxisRun(w.x, w.y, w.last - w.first + 1, w.xMajor, w.xMajor ? w.sx : w.sy, pen, inside);
        return;
    }
    long long x = w.x;
    long long y = w.y;
    long long err = w.err;
    for (long long i = w.first; i <= w.last; ++i) {
        std::uint32_t colour = pen;
        bool draw = true;
        if (dash != nullptr) {
            if (!DashOn(*dash, counter)) {
                draw = opaqueGaps;
                // In transparent mode a gap is skipped, but the counter below still moves on,
                // since the pattern counts pixels of the line and not pixels drawn.
                colour = back;
            }
            counter = counter + 1 == kStyleCycle ? 0 : counter + 1;
        }
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        // The walk was limited along its longer axis alone, so the other coordinate can still
        // leave the clip. A single rectangle is tested by its bounds; otherwise the region itself
        // is asked for each pixel.
        if (draw && (inside || (m_clipIsRect ? m_clipBounds.contains(px, py)
                                             : m_clip.contains(QPoint(px, py))))) {
            std::uint32_t& d = m_bits[py * m_stride + px];
            d = copy ? colour : ApplyRop2(rop, colour, d);
        }
        // The same stepping rule as in WalkSolidSegmentInside, with separate coordinates because
        // the clip test and the bitmap index need them.
        if (w.xMajor) {
            x += w.sx;
            err += 2 * w.ady;
            if (err > w.adx) {
                y += w.sy;
                err -= 2 * w.adx;
            }
        } else {
            y += w.sy;
            err += 2 * w.adx;
            if (err > w.ady) {
                x += w.sx;
                err -= 2 * w.ady;
            }
        }
    }
}

void CDC::FillAxisRun(long long x, long long y, long long n, bool xMajor, long long step,
                      std::uint32_t pen, bool inside) {
    // A solid line along a row or a column (grids, frames, ticks): the steps walked are the
    // clip's along the line, so only the other coordinate can miss it.
    if (!inside && !(xMajor ? m_clipBounds.top() <= y && y <= m_clipBounds.bottom()
                            : m_clipBounds.left() <= x && x <= m_clipBounds.right())) {
        return;
    }
    if (xMajor) {
        std::uint32_t* row = m_bits + y * m_stride;
        // The run is given by its first step, which is the rightmost pixel when it goes left. For
        // x = 9, n = 4 and step -1 the fill starts at 9 - 3 = 6 and covers 6 to 9.
        const long long x0 = step > 0 ? x : x - (n - 1);
        std::fill(row + x0, row + x0 + n, pen);
    } else {
        // Columns are turned round the same way, so the loop always moves down by one row
        // whichever way the line was drawn.
        std::uint32_t* p = m_bits + (step > 0 ? y : y - (n - 1)) * m_stride + x;
        for (long long i = 0; i < n; ++i, p += m_stride) {
            *p = pen;
        }
    }
}

// Returns the pen for a width from a small list kept in order of use, the latest at the back. The
// list holds pointers, so a pen keeps its address when the list is reordered; the reference is
// good until a later call drops that pen.
gdi::CWideLinePen& CDC::WidePen(int width) {
    // Kept beside the thread rather than the context: a view paints into a back buffer made
    // again for each paint, and the stamps of its pens are made once, not at every paint.
    thread_local std::vector<std::unique_ptr<gdi::CWideLinePen>> s_pens;
    // The pen used last is the likely one.
    if (!s_pens.empty() && s_pens.back()->Width() == width) {
        return *s_pens.back();
    }
    for (auto it = s_pens.begin(); it != s_pens.end(); ++it) {
        if ((*it)->Width() == width) {
            // Moves the pen found to the back and keeps the order of the others, so the front
            // remains the one unused for longest.
            std::rotate(it, it + 1, s_pens.end());
            return *s_pens.back();
        }
    }
    // A few widths at a time are all a drawing uses.
    constexpr std::size_t kKeptWidths = 8;
    if (s_pens.size() >= kKeptWidths) {
        // The front is the least recently used pen. Dropping it ends the life of references to it,
        // so do not hold one pen across calls that ask for further widths.
        s_pens.erase(s_pens.begin());
    }
    s_pens.push_back(std::make_unique<gdi::CWideLinePen>(width));
    return *s_pens.back();
}

// Stores the pen's pixel without reading the destination, so it must be called just after
// WritesWideLines has agreed to the width. Under a clip of several rectangles the line is drawn
// once for each of them, cut to that rectangle.
void CDC::WideRasterLine(QPoint from, QPoint to, int width) {
    gdi::CWideLinePen& pen = WidePen(width);
    const std::uint32_t pixel = ToPixel(ColourForRop(m_s.rop2, m_s.pen->lopnColor));
    if (m_clipIsRect) {
        NoteDrawn(pen.Fill(m_bits, m_stride, m_clipBounds, from, to, pixel));
        return;
    }
    // The clip's rectangles do not overlap: each pixel is still written once.
    for (const QRect& r : m_clip) {
        NoteDrawn(pen.Fill(m_bits, m_stride, r, from, to, pixel));
    }
}

// Decides between the pixel writer and the painter for wide pens. Width 1 belongs to the thin
// walk, and the limits on pen width and on the device's extent are those the wide-line code sets
// for itself. DeviceLine and DevicePolyline both ask here, so a single line and a trace are drawn
// alike.
bool CDC::WritesWideLines(int width) const {
    // Wide pens draw solid whatever their style; a pen that writes its own colour is written
    // straight into the pixels (other raster operations need the painter's composition).
    const bool writesColour = m_s.rop2 == R2_COPYPEN || m_s.rop2 == R2_BLACK ||
                              m_s.rop2 == R2_WHITE || m_s.rop2 == R2_NOTCOPYPEN;
    return width >= 2 && m_bits != nullptr && writesColour && width <= gdi::kMaxRasterPenWidth &&
           m_deviceRect.right <= gdi::kMaxRasterExtent &&
           m_deviceRect.bottom <= gdi::kMaxRasterExtent;
}

// Chooses how one segment in device coordinates is drawn: thin on the bitmap, wide on the bitmap,
// or through the painter. It continues the style counter and never resets it, so whoever starts a
// new figure has to set m_styleCounter to zero first.
void CDC::DeviceLine(QPoint from, QPoint to) {
    const LOGPEN& pen = *m_s.pen;
    if (pen.lopnStyle == PS_NULL || !Drawable()) {
        return;
    }
    const int width = WidthToDevice(pen.lopnWidth.x);
    if (width <= 1 && m_bits != nullptr) {
        RasterLine(from, to, true);
        return;
    }
    if (WritesWideLines(width)) {
        WideRasterLine(from, to, width);
        return;
    }
    // A thin line of no length has no pixels, as its end point is left out. A wide one goes on,
    // because its round cap still makes a dot.
    if (from == to && width <= 1) {
        return;
    }
    PainterLine(from, to, width);
}

// Draws a chain of segments starting at from, which is not among the points. Thin solid pens under
// a rectangular clip and wide pens on the bitmap each have a path for the whole chain; anything
// else is passed on segment by segment. The count has to be at least one, which Polyline and
// PolylineTo check.
void CDC::DevicePolyline(CPoint from, const CPoint* points, int count) {
    const LOGPEN& pen = *m_s.pen;
    if (pen.lopnStyle == PS_NULL || !Drawable()) {
        return;
    }
    const int width = WidthToDevice(pen.lopnWidth.x);
    if (width <= 1 && m_bits != nullptr && m_clipIsRect && WritesOwnColour(m_s.rop2) &&
        DashPatternFor(pen.lopnStyle) == nullptr) {
        ThinSolidPolyline(ToDevice(from), points, count);
        return;
    }
    if (!WritesWideLines(width)) {
        // The style counter runs on through DeviceLine, so dashes continue round the corners of
        // the chain.
        QPoint a = ToDevice(from);
        for (int i = 0; i < count; ++i) {
            const QPoint b = ToDevice(points[i]);
            DeviceLine(a, b);
            a = b;
        }
        return;
    }
    // The pen's stamps are placed one after another, each segment's start left to the one
    // before: a trace of thousands of points costs no call per point.
    m_polylinePoints.resize(static_cast<std::size_t>(count));
    QPoint* device = m_polylinePoints.data();
    if (m_identityScale) {
        // ToDevice's sums, with the origins in locals: the points written could be them as far
        // as the compiler knows.
        const CPoint window = m_s.windowOrg;
        const CPoint viewport = m_s.viewportOrg;
        for (int i = 0; i < count; ++i) {
            // The subtraction is done in 64 bits and narrowed afterwards, because a coordinate and
            // an origin of opposite sign could overflow an int. These sums have to stay the same
            // as ToDevice's, or wide traces would be displaced against other drawing.
            device[i] = QPoint(
                viewport.x + static_cast<int>(static_cast<long long>(points[i].x) - window.x),
                viewport.y + static_cast<int>(static_cast<long long>(points[i].y) - window.y));
        }
    } else {
        for (int i = 0; i < count; ++i) {
            device[i] = ToDevice(points[i]);
        }
    }
    gdi::CWideLinePen& wide = WidePen(width);
    const std::uint32_t pixel = ToPixel(ColourForRop(m_s.rop2, pen.lopnColor));
    const QPoint start = ToDevice(from);
    if (m_clipIsRect) {
        NoteDrawn(wide.FillPolyline(m_bits, m_stride, m_clipBounds, start, device, count, pixel));
        return;
    }
    // The clip's rectangles do not overlap: each pixel is still written once.
    for (const QRect& r : m_clip) {
        NoteDrawn(wide.FillPolyline(m_bits, m_stride, r, start, device, count, pixel));
    }
}

void CDC::ThinSolidPolyline(QPoint from, const CPoint* points, int count) {
    // The segments with both ends inside the clip are walked here, their drawn box and their
    // steps of the style counter summed over the chain; the others go through RasterLine, with
    // the counter brought up to date first.
    const std::uint32_t pen = ToPixel(ColourForRop(m_s.rop2, m_s.pen->lopnColor));
    // The clip is copied to a local so that the pixel writes in the loop cannot be taken to change
    // it.
    const QRect clip = m_clipBounds;
    const auto within = [&clip](QPoint p) {
        return clip.left() <= p.x() && p.x() <= clip.right() && clip.top() <= p.y() &&
               p.y() <= clip.bottom();
    };
    long long pendingSteps = 0;
    // The box starts inside out, so the first segment replaces all four values. If it is still
    // inside out at the end, no segment was drawn here and nothing is noted.
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    QPoint a = from;
    bool aWithin = within(a);
    for (int i = 0; i < count; ++i) {
        const QPoint b = ToDevice(points[i]);
        // A repeated point has no pixels and no style steps. The test for being inside is kept
        // from the point before, so it need not be made again.
        if (b == a) {
            continue;
        }
        const bool bWithin = within(b);
        if (aWithin && bWithin) {
            WalkSolidSegmentInside(a, b, m_bits, m_stride, pen);
            // Same count of steps as RasterLine uses: a segment from (0, 0) to (3, 5) adds 5.
            pendingSteps += std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
            left = std::min({left, a.x(), b.x()});
            right = std::max({right, a.x(), b.x()});
            top = std::min({top, a.y(), b.y()});
            bottom = std::max({bottom, a.y(), b.y()});
        } else {
            // RasterLine adds its own steps to the member, so the sum held back has to be put in
            // first and cleared; otherwise it would be counted late or twice.
            m_styleCounter = static_cast<int>((m_styleCounter + pendingSteps) % kStyleCycle);
            pendingSteps = 0;
            RasterLine(a, b, true);
        }
        a = b;
        aWithin = bWithin;
    }
    m_styleCounter = static_cast<int>((m_styleCounter + pendingSteps) % kStyleCycle);
    if (left <= right) {
        NoteDrawn(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
}

// Draws a segment with QPainter, for contexts without writable pixels and for wide pens that the
// pixel writer does not take. Thin pens keep their dash style; wide ones become solid with round
// ends.
void CDC::PainterLine(QPoint from, QPoint to, int width) {
    const LOGPEN& pen = *m_s.pen;
    QPainter* painter = PreparePainter(m_s.rop2);
    if (painter == nullptr) {
        return;
    }
    QPen qpen(ToQColor(ColourForRop(m_s.rop2, pen.lopnColor)));
    if (width <= 1) {
        // Width 0 is Qt's cosmetic pen: one device pixel wide whatever the painter's
        // transformation.
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
        if (const SDashPattern* dash = DashPatternFor(pen.lopnStyle)) {
            QList<qreal> pattern;
            for (int i = 0; i < dash->count; ++i) {
                pattern << dash->lengths[static_cast<std::size_t>(i)];
            }
            qpen.setDashPattern(pattern);
        }
    } else {
        qpen.setWidth(width);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    painter->setPen(qpen);
    // The painter now holds this line's pen, so the text colour remembered for its pen no longer
    // describes it and is marked invalid.
    m_painterTextPen = CLR_INVALID;
    // In opaque mode Qt fills the gaps of a dashed line with the background brush, which gives the
    // same look as the opaque gaps of WalkRasterLine.
    painter->setBackgroundMode(m_s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter->setBackground(ToQColor(m_s.bkColour));
    painter->drawLine(from, to);
    // Both points, whichever way the line runs (QRect::normalized() of reversed corners drops a
    // row and a column), and the reach of a round cap; kept to the device, so that far points
    // cannot overflow.
    const long long reach = width <= 1 ? 0 : width / 2 + 1;
    const auto within = [](long long v, int lo, int hi) {
        return static_cast<int>(std::clamp<long long>(v, lo, hi));
    };
    const CRect& d = m_deviceRect;
    // The limits for the low and high corners differ by one on purpose. A line wholly right of the
    // device gets left = d.right and right = d.right - 1, and one wholly to the left gets d.left
    // and d.left - 1; both make an empty QRect and not a false strip at the border.
    const QRect drawn(QPoint(within(std::min(from.x(), to.x()) - reach, d.left, d.right),
                             within(std::min(from.y(), to.y()) - reach, d.top, d.bottom)),
                      QPoint(within(std::max(from.x(), to.x()) + reach, d.left - 1, d.right - 1),
                             within(std::max(from.y(), to.y()) + reach, d.top - 1, d.bottom - 1)));
    NoteDrawn(drawn);
}

// --- Lines -------------------------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_s.position;
    m_s.position = CPoint(x, y);
    m_styleCounter = 0;
    return previous;
}

// The style counter is left alone, so a run of calls after one MoveTo is dashed as one line. The
// position moves even when there is no target, so a context that just records still follows its
// path; the result is false in that case.
bool CDC::LineTo(int x, int y) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::Line);
        // The record has to be made before the position is changed, since the old position is the
        // line's start.
        r.points = {m_s.position, CPoint(x, y)};
        Emit(std::move(r));
    }
    const CPoint from = m_s.position;
    m_s.position = CPoint(x, y);
    if (m_target == Target::None) {
        return false;
    }
    DeviceLine(ToDevice(from), ToDevice(CPoint(x, y)));
    return true;
}

// Needs two points at least and leaves the current position where it was, unlike PolylineTo. With
// no target the call is still recorded but returns false.
bool CDC::Polyline(const CPoint* points, int count) {
    if (points == nullptr || count < 2) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::Polyline);
        r.points.assign(points, points + count);
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    m_styleCounter = 0;
    // As PolylineTo from the first point, without moving the current position: a wide pen's
    // trace is written in one pass.
    DevicePolyline(points[0], points + 1, count - 1);
    return true;
}

// Continues from the current position and ends on the last point. The style counter is not reset,
// so the dashes go on from the line before.
bool CDC::PolylineTo(const CPoint* points, int count) {
    if (points == nullptr || count <= 0) {
        return false;
    }
    if (m_recorder) {
        // The chain is recorded as separate lines, each with its own start. The common part of the
        // record is made once and copied for each segment.
        const SDrawRecord line = MakeRecord(SDrawRecord::Op::Line);
        CPoint from = m_s.position;
        for (int i = 0; i < count; ++i) {
            SDrawRecord r = line;
            r.points = {from, points[i]};
            Emit(std::move(r));
            from = points[i];
        }
    }
    const CPoint from = m_s.position;
    // Reading points[count - 1] is why a count of zero is refused at the top. The position moves
    // before the test for a target, so that recording contexts keep it right too.
    m_s.position = points[count - 1];
    if (m_target == Target::None) {
        return false;
    }
    DevicePolyline(from, points, count);
    return true;
}

// The sides run head to tail and the last returns to the first corner. A thin line leaves out its
// end point and the next side starts there, so each corner is drawn once, which matters for
// operations such as XOR. The pattern starts once and runs round the corners.
void CDC::ClosedOutline(const std::vector<QPoint>& corners) {
    m_styleCounter = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        DeviceLine(corners[i], corners[(i + 1) % corners.size()]);
    }
}

namespace {

// The region inside a polygon, as QRegion makes it. Small polygons drawn again and again at
// other places (a chart's lap markers) are made once per shape, at the origin, and moved: the
// region of integer corners moves with them.
QRegion PolygonRegion(const QPolygon& polygon, bool winding) {
    const Qt::FillRule rule = winding ? Qt::WindingFill : Qt::OddEvenFill;
    constexpr qsizetype kSmallPolygon = 8;
    if (polygon.size() > kSmallPolygon) {
        return QRegion(polygon, rule);
    }
    struct SShape {
        QPolygon corners; // moved to start at the origin
        bool winding = false;
        QRegion region;
    };
    constexpr std::size_t kKeptShapes = 16;
    thread_local std::vector<SShape> s_shapes;
    // The first corner is the origin of the stored shape: (10, 10), (14, 10), (12, 13) is kept as
    // (0, 0), (4, 0), (2, 3). The polygon must not be empty. The same outline begun at another
    // corner counts as a new shape.
    const QPoint start = polygon.front();
    const QPolygon corners = polygon.translated(-start);
    for (auto it = s_shapes.begin(); it != s_shapes.end(); ++it) {
        // The fill rule is part of the key, because self-crossing corners give different regions
        // under the two rules.
        if (it->winding == winding && it->corners == corners) {
            std::rotate(it, it + 1, s_shapes.end());
            return s_shapes.back().region.translated(start);
        }
    }
    if (s_shapes.size() >= kKeptShapes) {
        // A shape that is found moves to the back, so the front is the one unused for longest and
        // makes room for the new one.
        s_shapes.erase(s_shapes.begin());
    }
    s_shapes.push_back({corners, winding, QRegion(corners, rule)});
    return s_shapes.back().region.translated(start);
}

} // namespace

// Fills the inside first and draws the outline afterwards, so the pen's pixels lie on top. Two
// points are accepted and give an outline there and back with nothing to fill.
bool CDC::Polygon(const CPoint* points, int count) {
    if (points == nullptr || count < 2) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::Polygon);
        r.points.assign(points, points + count);
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    QPolygon polygon;
    std::vector<QPoint> corners;
    for (int i = 0; i < count; ++i) {
        const QPoint p = ToDevice(points[i]);
        polygon << p;
        corners.push_back(p);
    }
    if (count >= 3) {
        FillDeviceRegion(PolygonRegion(polygon, m_s.polyFillMode == WINDING), m_s.brush.get(),
                         m_s.rop2);
    }
    ClosedOutline(corners);
    return true;
}

// --- Shapes ------------------------------------------------------------------------------------

bool CDC::BeginShape(SDrawRecord::Op op, const CRect& rect, const CPoint* corner, CRect& device) {
    // Common start of the shapes: records the call in logical units, then gives the box in device
    // pixels. False can mean that there is no target or that the box is empty; the callers tell
    // them apart by looking at m_target, and count an empty box as success.
    if (m_recorder) {
        SDrawRecord r = MakeRecord(op);
        r.rect = rect;
        if (corner != nullptr) {
            r.points = {*corner};
        }
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    device = RectToDevice(rect);
    return !device.IsRectEmpty();
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    CRect d;
    if (!BeginShape(SDrawRecord::Op::Rectangle, CRect(left, top, right, bottom), nullptr, d)) {
        return m_target != Target::None;
    }
    const LOGPEN& pen = *m_s.pen;
    if (pen.lopnStyle == PS_NULL) {
        // Without a pen the filled area is one pixel smaller each way.
        const CRect inner(d.left, d.top, d.right - 1, d.bottom - 1);
        if (!inner.IsRectEmpty()) {
            FillDeviceRegion(QRegion(ToQRect(inner)), m_s.brush.get(), m_s.rop2);
        }
        return true;
    }
    const int width = std::max(1, WidthToDevice(pen.lopnWidth.x));
    // The inside is cut back by the pen's width, so that fill and frame share no pixel and a
    // raster operation acts once on each. For a box 0, 0, 10, 5 and a pen of 1 the inside is 1, 1,
    // 9, 4 and the outline's corners are (0, 0) and (9, 4).
    const CRect inner(d.left + width, d.top + width, d.right - width, d.bottom - width);
    if (!inner.IsRectEmpty()) {
        FillDeviceRegion(QRegion(ToQRect(inner)), m_s.brush.get(), m_s.rop2);
    }
    // A one-pixel frame is drawn as lines so that it keeps the pen's dash style. A wider one is
    // solid and is filled as a band lying wholly inside the box.
    if (width == 1) {
        ClosedOutline({QPoint(d.left, d.top), QPoint(d.right - 1, d.top),
                       QPoint(d.right - 1, d.bottom - 1), QPoint(d.left, d.bottom - 1)});
    } else {
        const SBrushData penBrush = SolidBrush(pen.lopnColor);
        FillDeviceRegion(gdi::InnerFrame(QRegion(ToQRect(d)), width, width), &penBrush, m_s.rop2);
    }
    return true;
}

// Draws an ellipse or a rounded rectangle from its region: a band of the pen's width along the
// inner side of the border in the pen's colour, the rest in the brush. The two parts are made
// disjoint, so each pixel meets the raster operation once. Callers deal with the null pen before.
void CDC::DrawShapeRegion(const QRegion& shape) {
    const LOGPEN& pen = *m_s.pen;
    const SBrushData penBrush = SolidBrush(pen.lopnColor);
    const SBrushData* brush = m_s.brush.get();
    // The colours are compared without their high byte, which is not part of the colour. A brush
    // of another style cannot take this way even in the same colour, as its hatch or pattern has
    // to show.
    if (brush != nullptr && brush->logBrush.lbStyle == BS_SOLID &&
        (brush->logBrush.lbColor & 0xFFFFFFu) == (pen.lopnColor & 0xFFFFFFu)) {
        // Outline and inside in one colour: the two parts make the shape, filled in one go.
        FillDeviceRegion(shape, &penBrush, m_s.rop2);
        return;
    }
    const int width = std::max(1, WidthToDevice(pen.lopnWidth.x));
    const QRegion outline = gdi::InnerFrame(shape, width, width);
    FillDeviceRegion(shape.subtracted(outline), brush, m_s.rop2);
    FillDeviceRegion(outline, &penBrush, m_s.rop2);
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    const CPoint corner(ellipseWidth, ellipseHeight);
    CRect d;
    if (!BeginShape(SDrawRecord::Op::RoundRect, CRect(left, top, right, bottom), &corner, d)) {
        return m_target != Target::None;
    }
    const int ew = WidthToDevice(ellipseWidth);
    const int eh = HeightToDevice(ellipseHeight);
    // Without a pen the shape is made for a box one pixel smaller on the right and the bottom, the
    // same rule as in Rectangle.
    if (PenIsNull()) {
        FillDeviceRegion(gdi::RoundRectRegion(d.left, d.top, d.right - 1, d.bottom - 1, ew, eh),
                         m_s.brush.get(), m_s.rop2);
    } else {
        DrawShapeRegion(gdi::RoundRectRegion(d.left, d.top, d.right, d.bottom, ew, eh));
    }
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    CRect d;
    if (!BeginShape(SDrawRecord::Op::Ellipse, CRect(left, top, right, bottom), nullptr, d)) {
        return m_target != Target::None;
    }
    if (PenIsNull()) {
        FillDeviceRegion(gdi::EllipseRegion(d.left, d.top, d.right - 1, d.bottom - 1),
                         m_s.brush.get(), m_s.rop2);
    } else {
        DrawShapeRegion(gdi::EllipseRegion(d.left, d.top, d.right, d.bottom));
    }
    return true;
}

bool CDC::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
              int endY) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::Arc);
        r.rect = CRect(left, top, right, bottom);
        r.points = {CPoint(startX, startY), CPoint(endX, endY)};
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    const CRect d = RectToDevice(CRect(left, top, right, bottom));
    if (d.IsRectEmpty() || PenIsNull()) {
        return true;
    }
    // The ellipse Ellipse draws: the box less its right column and bottom row.
    const double cx = (d.left + d.right - 1) / 2.0;
    const double cy = (d.top + d.bottom - 1) / 2.0;
    const double rx = (d.right - 1 - d.left) / 2.0;
    const double ry = (d.bottom - 1 - d.top) / 2.0;
    // Parameter angles with y up on the device, so that growing angles run counter-clockwise.
    const auto angleOf = [&](CPoint p) {
        const QPoint q = ToDevice(p);
        const double dx = q.x() - cx;
        const double dy = cy - q.y();
        // The angle is the ellipse's parameter, not the direction as seen: atan2(dy / ry, dx / rx)
        // with both parts multiplied by rx * ry, which keeps a radius of zero out of any division.
        // A point on the centre has no direction and takes angle 0.
        return dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy * rx, dx * ry);
    };
    constexpr double kTwoPi = 6.283185307179586;
    const double from = angleOf(CPoint(startX, startY));
    double sweep = angleOf(CPoint(endX, endY)) - from;
    // Brings the sweep into the range above 0 up to a full turn, so the arc runs
    // counter-clockwise. From a quarter turn to angle 0 the difference is -1.57, which becomes
    // 4.71, three quarters of a turn. Equal start and end give the whole ellipse.
    if (sweep <= 0.0) {
        sweep += kTwoPi;
    }
    // Chords of about two pixels along the longer radius.
    const int steps =
        std::clamp(static_cast<int>(std::ceil(sweep * std::max(rx, ry) / 2.0)), 8, 4096);
    const auto pointAt = [&](double t) {
        return QPoint(static_cast<int>(std::lround(cx + rx * std::cos(t))),
                      static_cast<int>(std::lround(cy - ry * std::sin(t))));
    };
    m_styleCounter = 0;
    QPoint a = pointAt(from);
    for (int i = 1; i <= steps; ++i) {
        const QPoint b = pointAt(from + sweep * i / steps);
        // Neighbouring steps can round to the same pixel on small arcs; the start is then kept
        // until the point has moved.
        if (b != a) {
            DeviceLine(a, b);
            a = b;
        }
    }
    return true;
}

// Stamping stores ready pixels at shifted places. So it needs writable pixels, a scale at which a
// logical offset is the same shift in pixels, a single clip rectangle, an operation that
// overwrites, and a brush that is one colour or nothing. A recorder rules it out, since each
// ellipse has to be recorded.
bool CDC::CanStampShapes() const {
    const int rop = m_s.rop2;
    const bool copy =
        rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE || rop == R2_NOTCOPYPEN;
    // A missing brush becomes -1, which matches neither accepted style. EllipseStamps relies on
    // that when it reads the brush without a test.
    const int brush = m_s.brush != nullptr ? static_cast<int>(m_s.brush->logBrush.lbStyle) : -1;
    return m_bits != nullptr && m_recorder == nullptr && m_identityScale && m_clipIsRect &&
           !m_clipEmpty && copy && (brush == BS_SOLID || brush == BS_NULL);
}

// Draws the same ellipse at many offsets. Where stamping is possible the ellipse is worked out
// once as runs of pixels, merged into rows and copied to each place; otherwise each one is an
// ordinary call of Ellipse. The two ways have to give the same pixels.
bool CDC::EllipseStamps(const CRect& box, const CPoint* offsets, int count) {
    if (offsets == nullptr || count <= 0) {
        return false;
    }
    if (!CanStampShapes()) {
        for (int i = 0; i < count; ++i) {
            const CPoint o = offsets[i];
            (void)Ellipse(box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y);
        }
        return m_target != Target::None;
    }
    const CRect d = RectToDevice(box);
    if (d.IsRectEmpty()) {
        return true;
    }
    // The ellipse's pixels as Ellipse makes them: runs along rows, each with its colour.
    std::vector<SStampRun> runs;
    QRect bounds;
    const auto addRegion = [&](const QRegion& region, const SBrushData* brush) {
        // A null brush adds no runs, so the inside of such an ellipse keeps what was there before.
        if (brush == nullptr || brush->logBrush.lbStyle != BS_SOLID) {
            return;
        }
        const std::uint32_t pixel = ToPixel(ColourForRop(m_s.rop2, brush->logBrush.lbColor));
        for (const QRect& q : region) {
            bounds |= q;
            for (int y = q.top(); y <= q.bottom(); ++y) {
                runs.push_back({y, q.left(), q.right() + 1, pixel});
            }
        }
    };
    const SBrushData* brush = m_s.brush.get();
    if (PenIsNull()) {
        addRegion(gdi::EllipseRegion(d.left, d.top, d.right - 1, d.bottom - 1), brush);
    } else {
        // Follows the steps of DrawShapeRegion: one fill when pen and brush share a colour, else
        // inside and outline apart. A change in one of the two has to be made in the other.
        const QRegion shape = gdi::EllipseRegion(d.left, d.top, d.right, d.bottom);
        const SBrushData penBrush = SolidBrush(m_s.pen->lopnColor);
        if (brush->logBrush.lbStyle == BS_SOLID &&
            (brush->logBrush.lbColor & 0xFFFFFFu) == (m_s.pen->lopnColor & 0xFFFFFFu)) {
            addRegion(shape, &penBrush);
        } else {
            const int width = std::max(1, WidthToDevice(m_s.pen->lopnWidth.x));
            const QRegion outline = gdi::InnerFrame(shape, width, width);
            addRegion(shape.subtracted(outline), brush);
            addRegion(outline, &penBrush);
        }
    }
    if (runs.empty()) {
        return true;
    }
    StampRuns(MergeStampRuns(runs), bounds, offsets, count);
    return true;
}

// Sorts the caller's runs in place and joins the ones that touch. On one row, outline 2 to 4,
// inside 4 to 7 and outline 7 to 9 become a single row from 2 with seven pixels. The offset stored
// with a row depends on this context's stride, so rows cannot be used on another bitmap.
std::vector<CDC::SStampRow> CDC::MergeStampRuns(std::vector<SStampRun>& runs) const {
    // The runs of one stamp never overlap, so their order is free: each row's touching runs
    // become one copy from a row of pixels.
    std::sort(runs.begin(), runs.end(), [](const SStampRun& a, const SStampRun& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    });
    std::vector<SStampRow> rows;
    for (const SStampRun& run : runs) {
        // A gap within a row, such as the open middle under a null brush, starts a new row entry,
        // so that the pixels in the gap are not written.
        if (rows.empty() || rows.back().y != run.y ||
            rows.back().left + static_cast<int>(rows.back().pixels.size()) != run.left) {
            rows.push_back(
                {run.y, run.left, static_cast<qsizetype>(run.y) * m_stride + run.left, {}, true});
        }
        SStampRow& row = rows.back();
        // Stays true while each run has the colour of the row's first pixel; StampRuns then fills
        // the row with one value instead of copying it.
        row.uniform = row.uniform && (row.pixels.empty() || row.pixels.front() == run.pixel);
        row.pixels.insert(row.pixels.end(), static_cast<std::size_t>(run.right - run.left),
                          run.pixel);
    }
    return rows;
}

void CDC::StampRuns(const std::vector<SStampRow>& rows, const QRect& bounds, const CPoint* offsets,
                    int count) {
    const int clipLeft = m_clipBounds.left();
    const int clipTop = m_clipBounds.top();
    const int clipRight = m_clipBounds.right() + 1;
    const int clipBottom = m_clipBounds.bottom() + 1;
    // The offsets whose whole stamp lies inside the clip, checked without forming rectangles.
    const int insideLeft = clipLeft - bounds.left();
    const int insideTop = clipTop - bounds.top();
    const int insideRight = clipRight - 1 - bounds.right();
    const int insideBottom = clipBottom - 1 - bounds.bottom();
    // What the stamps covered, noted once.
    gdi::CDrawnBox drawnBox;
    for (int i = 0; i < count; ++i) {
        const int dx = offsets[i].x;
        const int dy = offsets[i].y;
        if (dx >= insideLeft && dx <= insideRight && dy >= insideTop && dy <= insideBottom) {
            drawnBox.Add(bounds.left() + dx, bounds.top() + dy, bounds.right() + dx,
                         bounds.bottom() + dy);
            // Each row's offset already contains its own position, so shifting the stamp is one
            // addition of dy rows and dx pixels.
            std::uint32_t* origin = m_bits + static_cast<qsizetype>(dy) * m_stride + dx;
            // Rows are a few pixels long: a fill or a copy in place, not a library call each.
            for (const SStampRow& row : rows) {
                std::uint32_t* to = origin + row.offset;
                const std::size_t width = row.pixels.size();
                if (row.uniform) {
                    const std::uint32_t pixel = row.pixels.front();
                    for (std::size_t k = 0; k < width; ++k) {
                        to[k] = pixel;
                    }
                } else {
                    const std::uint32_t* from = row.pixels.data();
                    for (std::size_t k = 0; k < width; ++k) {
                        to[k] = from[k];
                    }
                }
            }
            continue;
        }
        // Stamps that stick out of the clip are cut row by row; those that miss it altogether are
        // passed over.
        const QRect drawn = bounds.translated(dx, dy) & m_clipBounds;
        if (drawn.isEmpty()) {
            continue;
        }
        drawnBox.Add(drawn);
        for (const SStampRow& row : rows) {
            const int y = row.y + dy;
            const int width = static_cast<int>(row.pixels.size());
            const int left = std::max(row.left + dx, clipLeft);
            const int right = std::min(row.left + width + dx, clipRight);
            if (y < clipTop || y >= clipBottom || left >= right) {
                continue;
            }
            // Skips the pixels cut off on the left. A row starting at 10 with dx = -13 begins at
            // -3; with a clip from 0, left is 0 and the copy starts at 0 - 10 + 13 = 3, its fourth
            // pixel.
            const auto first = row.pixels.begin() + (left - row.left - dx);
            std::copy(first, first + (right - left),
                      m_bits + static_cast<qsizetype>(y) * m_stride + left);
        }
    }
    NoteDrawn(drawnBox.Rect());
}

// Fills by overwriting whatever raster operation is selected in the context, as do FrameRect and
// FillRgn; Rectangle and PaintRgn use the selected one.
void CDC::DoFillRect(const CRect& rect, const SBrushData* brush) {
    const CRect d = RectToDevice(rect);
    if (d.IsRectEmpty() || brush == nullptr) {
        return;
    }
    if (brush->logBrush.lbStyle == BS_SOLID) {
        FillDeviceRect(d, brush->logBrush.lbColor, R2_COPYPEN);
    } else {
        FillDeviceRegion(QRegion(ToQRect(d)), brush, R2_COPYPEN);
    }
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
    // A brush object may exist without data, so both are tested before the data is read for the
    // record.
    if (brush == nullptr || !brush->Data()) {
        return;
    }
    RecordRect(SDrawRecord::Op::FillRect, rect, &brush->Data()->logBrush);
    DoFillRect(rect, brush->Data().get());
}

void CDC::DoFillSolidRect(const CRect& rect, COLORREF colour) {
    // The fill colour stays behind as the context's background colour, even when the rectangle is
    // empty or clipped away. Later opaque text, dashes and hatches use it, so replacing this call
    // by a plain fill would change them.
    m_s.bkColour = colour & 0xFFFFFF;
    FillDeviceRect(RectToDevice(rect), colour & 0xFFFFFF, R2_COPYPEN);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::FillRect);
        r.rect = rect;
        r.brush.lbStyle = BS_SOLID;
        r.brush.lbColor = colour & 0xFFFFFF;
        r.colour = colour & 0xFFFFFF;
        Emit(std::move(r));
    }
    DoFillSolidRect(rect, colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    FillSolidRect(CRect(x, y, x + cx, y + cy), colour);
}

void CDC::DoFrameRect(const CRect& rect, const SBrushData* brush) {
    const CRect d = RectToDevice(rect);
    if (d.IsRectEmpty() || brush == nullptr) {
        return;
    }
    // The frame is one logical unit thick, which can round to zero when the scale is small; the
    // minimum of one pixel keeps it visible. It lies inside the rectangle.
    const int w = std::max(1, WidthToDevice(1));
    const int h = std::max(1, HeightToDevice(1));
    FillDeviceRegion(gdi::InnerFrame(QRegion(ToQRect(d)), w, h), brush, R2_COPYPEN);
}

void CDC::FrameRect(const CRect& rect, CBrush* brush) {
    if (brush == nullptr || !brush->Data()) {
        return;
    }
    RecordRect(SDrawRecord::Op::FrameRect, rect, &brush->Data()->logBrush);
    DoFrameRect(rect, brush->Data().get());
}

void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::Draw3dRect);
        r.rect = CRect(x, y, x + cx, y + cy);
        r.colour = topLeft;
        r.colour2 = bottomRight;
        Emit(std::move(r));
    }
    // The top and left bars stop one pixel before the far end, leaving those corners to the second
    // colour. The bars go through DoFillSolidRect, so the background colour is bottomRight
    // afterwards, and they are not recorded one by one, as the whole call already is.
    DoFillSolidRect(CRect(x, y, x + cx - 1, y + 1), topLeft);
    DoFillSolidRect(CRect(x, y, x + 1, y + cy - 1), topLeft);
    DoFillSolidRect(CRect(x + cx, y, x + cx - 1, y + cy), bottomRight);
    DoFillSolidRect(CRect(x, y + cy, x + cx, y + cy - 1), bottomRight);
}

void CDC::InvertRect(const CRect& rect) {
    RecordRect(SDrawRecord::Op::InvertRect, rect);
    // R2_NOT looks at the destination alone, so the colour passed has no effect. A second call on
    // the same rectangle brings the pixels back.
    FillDeviceRect(RectToDevice(rect), 0, R2_NOT);
}

// Fills with one of five operations that need no source. The call is recorded before the code is
// examined, so an operation that ends in the default case is recorded although nothing is drawn
// and false is returned.
bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::PatBlt);
        r.rect = CRect(x, y, x + width, y + height);
        r.flags = rop;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    const CRect d = RectToDevice(CRect(x, y, x + width, y + height));
    switch (rop) {
    case PATCOPY:
        FillDeviceRegion(QRegion(ToQRect(d)), m_s.brush.get(), R2_COPYPEN);
        return true;
    case PATINVERT:
        // A solid brush goes straight to the rectangle fill; a hatch, a pattern or no brush at all
        // is left to FillDeviceRegion, which knows how to handle them.
        if (m_s.brush && m_s.brush->logBrush.lbStyle == BS_SOLID) {
            FillDeviceRect(d, m_s.brush->logBrush.lbColor, R2_XORPEN);
        } else {
            FillDeviceRegion(QRegion(ToQRect(d)), m_s.brush.get(), R2_XORPEN);
        }
        return true;
    case DSTINVERT:
        FillDeviceRect(d, 0, R2_NOT);
        return true;
    case BLACKNESS:
        FillDeviceRect(d, 0, R2_COPYPEN);
        return true;
    case WHITENESS:
        FillDeviceRect(d, 0xFFFFFF, R2_COPYPEN);
        return true;
    default:
        return false;
    }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::SetPixel);
        r.points = {CPoint(x, y)};
        r.colour = colour;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return CLR_INVALID;
    }
    const QPoint p = ToDevice(CPoint(x, y));
    // One device pixel is written whatever the scale, and it goes through the clip like any other
    // fill. The colour is returned even when the clip keeps the pixel from being written.
    FillDeviceRect(CRect(p.x(), p.y(), p.x() + 1, p.y() + 1), colour & 0xFFFFFF, R2_COPYPEN);
    return colour & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (m_image == nullptr) {
        return CLR_INVALID;
    }
    const QPoint p = ToDevice(CPoint(x, y));
    // The point is tested against the whole image and not the clip, so pixels outside the clip can
    // be read. The test must come before the direct access below, which has no check of its own.
    if (!m_image->rect().contains(p)) {
        return CLR_INVALID;
    }
    if (m_bits != nullptr) {
        return FromPixel(m_bits[p.y() * m_stride + p.x()]);
    }
    return FromPixel(m_image->pixel(p));
}

// --- Regions -----------------------------------------------------------------------------------

bool CDC::BeginRegionCall(SDrawRecord::Op op, const CRgn* region, const LOGBRUSH* brush,
                          const CPoint* size) {
    // A call without a region ends here and leaves no record. Past this point false means that
    // there is no target, and the call has been recorded all the same. Brush and size are optional
    // parts of the record.
    if (region == nullptr || region->GetSafeHandle() == nullptr) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(op);
        r.region = region->Region();
        if (brush != nullptr) {
            r.brush = *brush;
        }
        if (size != nullptr) {
            r.points = {*size};
        }
        Emit(std::move(r));
    }
    return m_target != Target::None;
}

bool CDC::FillRgn(CRgn* region, CBrush* brush) {
    // The brush has to be tested first: the arguments of BeginRegionCall read its data, and the
    // short circuit keeps them from being evaluated without one.
    if (brush == nullptr || !brush->Data() ||
        !BeginRegionCall(SDrawRecord::Op::FillRgn, region, &brush->Data()->logBrush, nullptr)) {
        return false;
    }
    FillDeviceRegion(RegionToDevice(region->Region()), brush->Data().get(), R2_COPYPEN);
    return true;
}

bool CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    const CPoint size(width, height);
    if (brush == nullptr || !brush->Data() ||
        !BeginRegionCall(SDrawRecord::Op::FrameRgn, region, &brush->Data()->logBrush, &size)) {
        return false;
    }
    // The thickness is given in logical units, with its own value for each axis, and is kept to at
    // least one pixel after scaling.
    const int w = std::max(1, WidthToDevice(width));
    const int h = std::max(1, HeightToDevice(height));
    FillDeviceRegion(gdi::InnerFrame(RegionToDevice(region->Region()), w, h), brush->Data().get(),
                     R2_COPYPEN);
    return true;
}

bool CDC::PaintRgn(CRgn* region) {
    if (!BeginRegionCall(SDrawRecord::Op::PaintRgn, region, nullptr, nullptr)) {
        return false;
    }
    // Uses the context's own brush and raster operation, in contrast to FillRgn, which takes a
    // brush and overwrites.
    FillDeviceRegion(RegionToDevice(region->Region()), m_s.brush.get(), m_s.rop2);
    return true;
}

bool CDC::InvertRgn(CRgn* region) {
    if (!BeginRegionCall(SDrawRecord::Op::InvertRgn, region, nullptr, nullptr)) {
        return false;
    }
    // The colour plays no part in R2_NOT, but FillDeviceRegion does nothing without a brush, so a
    // solid one has to be passed.
    const SBrushData black = SolidBrush(0);
    FillDeviceRegion(RegionToDevice(region->Region()), &black, R2_NOT);
    return true;
}

// --- Gradients ---------------------------------------------------------------------------------

bool CDC::GradientFill(const TRIVERTEX* vertices, unsigned long vertexCount,
                       const GRADIENT_RECT* mesh, unsigned long meshCount, UINT mode) {
    // Fills rectangles with a gradient between two corner vertices, one line of pixels at a time.
    // Just the horizontal and vertical modes are taken; any other returns false with nothing
    // drawn.
    if (vertices == nullptr || mesh == nullptr) {
        return false;
    }
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) {
        return false;
    }
    // All indices are checked before the first rectangle is drawn or recorded, so a bad mesh
    // leaves no half-finished picture.
    for (unsigned long i = 0; i < meshCount; ++i) {
        if (mesh[i].UpperLeft >= vertexCount || mesh[i].LowerRight >= vertexCount) {
            return false;
        }
    }
    for (unsigned long i = 0; i < meshCount; ++i) {
        const TRIVERTEX& a = vertices[mesh[i].UpperLeft];
        const TRIVERTEX& b = vertices[mesh[i].LowerRight];
        if (m_recorder) {
            SDrawRecord r = MakeRecord(SDrawRecord::Op::GradientFill);
            r.rect = CRect(a.x, a.y, b.x, b.y);
            r.flags = mode;
            // Vertex colours have 16 bits a channel; the record keeps the upper eight of them.
            r.colour = RGB(a.Red >> 8, a.Green >> 8, a.Blue >> 8);
            r.colour2 = RGB(b.Red >> 8, b.Green >> 8, b.Blue >> 8);
            Emit(std::move(r));
        }
        // Goes on to the next rectangle instead of returning, so that the remaining ones are still
        // recorded. The call therefore reports success without a target.
        if (m_target == Target::None) {
            continue;
        }
        // Corners may come in any order: the colours follow their vertices.
        const QPoint pa = ToDevice(CPoint(a.x, a.y));
        const QPoint pb = ToDevice(CPoint(b.x, b.y));
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        const bool aFirst = vertical ? pa.y() <= pb.y() : pa.x() <= pb.x();
        const TRIVERTEX& c0 = aFirst ? a : b;
        const TRIVERTEX& c1 = aFirst ? b : a;
        const CRect d = CRect(std::min(pa.x(), pb.x()), std::min(pa.y(), pb.y()),
                              std::max(pa.x(), pb.x()), std::max(pa.y(), pb.y()));
        if (d.IsRectEmpty()) {
            continue;
        }
        const int span = vertical ? d.Height() : d.Width();
        for (int k = 0; k < span; ++k) {
            auto channel = [&](std::uint16_t from, std::uint16_t to) {
                // From 0 to 0xFF00 over a span of 4 the lines get 0, 63, 127 and 191. The second
                // colour itself is not reached, because k stops at span - 1. The 64-bit product
                // cannot overflow on long spans, and v stays between the two ends, so the shift
                // never sees a negative number.
                const long long v = from + (static_cast<long long>(to) - from) * k / span;
                return static_cast<int>(v >> 8);
            };
            const COLORREF colour = RGB(channel(c0.Red, c1.Red), channel(c0.Green, c1.Green),
                                        channel(c0.Blue, c1.Blue));
            const CRect band = vertical ? CRect(d.left, d.top + k, d.right, d.top + k + 1)
                                        : CRect(d.left + k, d.top, d.left + k + 1, d.bottom);
            FillDeviceRect(band, colour, R2_COPYPEN);
        }
    }
    return true;
}

// --- Edges and frame controls ------------------------------------------------------------------

void CDC::DoDrawEdge(CRect* rect, UINT edge, UINT flags) {
    CRect d = RectToDevice(*rect);
    struct SBorder {
        UINT bits;
        int topLeft;
        int bottomRight;
    };
    const bool mono = (flags & BF_MONO) != 0;
    const bool flat = (flags & BF_FLAT) != 0;
    SBorder outer{0, 0, 0};
    SBorder inner{0, 0, 0};
    // When both the raised and the sunken bit of a ring are given, raised wins. A ring with
    // neither keeps bits at 0 and is left out, and the inner ring then takes the outermost pixels.
    if (edge & BDR_RAISEDOUTER) {
        outer = {1, COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    } else if (edge & BDR_SUNKENOUTER) {
        outer = {1, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    }
    if (edge & BDR_RAISEDINNER) {
        inner = {1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    } else if (edge & BDR_SUNKENINNER) {
        inner = {1, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    }
    // Mono and flat replace the colours of rings that were asked for and add none of their own.
    // Mono wins if both are set.
    if (mono) {
        if (outer.bits) {
            outer = {1, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
        }
        if (inner.bits) {
            inner = {1, COLOR_WINDOW, COLOR_WINDOW};
        }
    } else if (flat) {
        if (outer.bits) {
            outer = {1, COLOR_BTNSHADOW, COLOR_BTNSHADOW};
        }
        if (inner.bits) {
            inner = {1, COLOR_BTNFACE, COLOR_BTNFACE};
        }
    }
    for (const SBorder& border : {outer, inner}) {
        if (!border.bits || d.IsRectEmpty()) {
            continue;
        }
        const COLORREF tl = GetSysColor(border.topLeft);
        const COLORREF br = GetSysColor(border.bottomRight);
        // Top and left bars stop short where a right or bottom bar will be drawn, so those corners
        // take the second colour. On 0, 0, 10, 10 with all sides the top bar covers columns 0 to
        // 8, and column 9 belongs to the right bar.
        const int rightCut = (flags & BF_RIGHT) ? 1 : 0;
        const int bottomCut = (flags & BF_BOTTOM) ? 1 : 0;
        if (flags & BF_TOP) {
            FillDeviceRect(CRect(d.left, d.top, d.right - rightCut, d.top + 1), tl, R2_COPYPEN);
        }
        if (flags & BF_LEFT) {
            FillDeviceRect(CRect(d.left, d.top, d.left + 1, d.bottom - bottomCut), tl, R2_COPYPEN);
        }
        if (flags & BF_BOTTOM) {
            FillDeviceRect(CRect(d.left, d.bottom - 1, d.right, d.bottom), br, R2_COPYPEN);
        }
        if (flags & BF_RIGHT) {
            FillDeviceRect(CRect(d.right - 1, d.top, d.right, d.bottom), br, R2_COPYPEN);
        }
        // Shrinks just on the sides that were drawn, so that with a side missing the inner ring
        // and the middle reach right up to that edge.
        d.DeflateRect((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, rightCut, bottomCut);
    }
    if ((flags & BF_MIDDLE) && !d.IsRectEmpty()) {
        FillDeviceRect(d, GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE), R2_COPYPEN);
    }
    // Gives the caller the area left inside the edge, in logical units. In a mapping whose y axis
    // points up, the conversion can turn top and bottom round; the swap keeps the order the
    // caller's rectangle had.
    if (flags & BF_ADJUST) {
        CRect logical = d;
        DPtoLP(&logical);
        if ((rect->top > rect->bottom) != (logical.top > logical.bottom)) {
            std::swap(logical.top, logical.bottom);
        }
        *rect = logical;
    }
}

bool CDC::DrawEdge(CRect* rect, UINT edge, UINT flags) {
    if (rect == nullptr) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawEdge);
        r.rect = *rect;
        r.flags = edge;
        r.extra = flags;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    DoDrawEdge(rect, edge, flags);
    return true;
}

void CDC::DrawFocusRect(const CRect& rect) {
    RecordRect(SDrawRecord::Op::DrawFocusRect, rect);
    const CRect d = RectToDevice(rect);
    if (d.IsRectEmpty() || !Drawable()) {
        return;
    }
    // Every other pixel of the frame is inverted, each once, so a second call restores it.
    auto flip = [&](int x, int y) {
        // The pattern depends on the device position and not on the rectangle's corner, so a
        // second call with the same rectangle hits the same pixels and undoes the first.
        if ((x + y) % 2 != 0) {
            return;
        }
        FillDeviceRect(CRect(x, y, x + 1, y + 1), 0xFFFFFF, R2_XORPEN);
    };
    for (int x = d.left; x < d.right; ++x) {
        flip(x, d.top);
        // With a height of one, the top and bottom rows are the same; flipping the row twice would
        // leave nothing to see. The column loop has the same guard for a width of one.
        if (d.bottom - 1 > d.top) {
            flip(x, d.bottom - 1);
        }
    }
    // Starts and ends one pixel in, because the corners were already handled with the rows.
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        flip(d.left, y);
        if (d.right - 1 > d.left) {
            flip(d.right - 1, y);
        }
    }
}

// Draws push buttons, check boxes, radio buttons, caption buttons and scroll arrows. The low byte
// of the state picks the part and the higher bits say pushed, checked or inactive. An unsupported
// kind returns false with nothing drawn, although the call has been recorded.
bool CDC::DrawFrameControl(CRect* rect, UINT type, UINT state) {
    if (rect == nullptr) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawFrameControl);
        r.rect = *rect;
        r.flags = type;
        r.extra = state;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    const CRect d = RectToDevice(*rect);
    if (d.IsRectEmpty()) {
        return true;
    }
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const UINT part = state & 0xFF;
    if (type == DFC_BUTTON && part == DFCS_BUTTONPUSH) {
        DrawDeviceEdge(d, (pushed || checked) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        return true;
    }
    if (type == DFC_BUTTON && (part == DFCS_BUTTONCHECK || part == DFCS_BUTTON3STATE)) {
        DrawCheckBoxControl(d, state);
        return true;
    }
    if (type == DFC_BUTTON && (part == DFCS_BUTTONRADIO || part == DFCS_BUTTONRADIOIMAGE)) {
        DrawRadioControl(d, state);
        return true;
    }
    // Caption and scroll buttons are a push button with a glyph on top, so the edge with its
    // filled middle has to be drawn first.
    if (type == DFC_CAPTION || type == DFC_SCROLL) {
        DrawDeviceEdge(d, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        const COLORREF glyph =
            GetSysColor((state & DFCS_INACTIVE) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        if (type == DFC_SCROLL) {
            DrawScrollArrow(d, state, glyph);
        } else {
            DrawCaptionGlyph(d, state, glyph);
        }
        return true;
    }
    return false;
}

// Edges are drawn in device units: the edge of a logical copy of the device rectangle.
void CDC::DrawDeviceEdge(CRect device, UINT edge, UINT flags) {
    // DoDrawEdge starts by converting from logical to device units, so the rectangle is first
    // taken the other way. The copy also means that an adjusted rectangle does not get back to the
    // caller.
    CRect logical = device;
    DPtoLP(&logical);
    DoDrawEdge(&logical, edge, flags);
}

void CDC::DrawCheckBoxControl(const CRect& d, UINT state) {
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    auto fill = [&](int l, int t, int r, int b, COLORREF c) {
        FillDeviceRect(CRect(l, t, r, b), c, R2_COPYPEN);
    };
    // The box is the largest square that fits, placed at the left and centred vertically. In an
    // area 13 wide and 21 high it is 13 pixels and starts 4 below the top.
    const int s = std::min(d.Width(), d.Height());
    const CRect box(d.left, d.top + (d.Height() - s) / 2, d.left + s,
                    d.top + (d.Height() - s) / 2 + s);
    // The third state shows as a grey mark on a grey ground, and just when the checked bit is set
    // too; without it the control looks like an empty box.
    const bool grey = (state & 0xFF) == DFCS_BUTTON3STATE && checked;
    // The flat box: a one-pixel frame in the shadow colour instead of the sunken edge.
    const int inset = (state & DFCS_FLAT) != 0 ? 1 : 2;
    if (inset == 1) {
        const COLORREF frame = GetSysColor(COLOR_BTNSHADOW);
        fill(box.left, box.top, box.right, box.top + 1, frame);
        fill(box.left, box.bottom - 1, box.right, box.bottom, frame);
        fill(box.left, box.top + 1, box.left + 1, box.bottom - 1, frame);
        fill(box.right - 1, box.top + 1, box.right, box.bottom - 1, frame);
    } else {
        DrawDeviceEdge(box, EDGE_SUNKEN, BF_RECT);
    }
    fill(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset,
         GetSysColor((pushed || inactive || grey) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (checked) {
        // The classic mark: seven columns of three pixels, a short stroke and a long one.
        static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
        // Centres the mark, which is 7 wide and 7 high (lowest top 4 plus 3 pixels). In a box of
        // 13 it begins 3 pixels in and covers 3 to 9.
        const int x0 = box.left + (s - 7) / 2;
        const int y0 = box.top + (s - 7) / 2;
        const COLORREF mark = GetSysColor((inactive || grey) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        for (int i = 0; i < 7; ++i) {
            fill(x0 + i, y0 + kTop[i], x0 + i + 1, y0 + kTop[i] + 3, mark);
        }
    }
}

// Builds the button from nested regions: an outer ring, a ring inside it, and the ground within
// both. Since each is cut from the one before, no pixel is drawn twice until the dot goes on top.
void CDC::DrawRadioControl(const CRect& d, UINT state) {
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const bool checked = (state & DFCS_CHECKED) != 0;
    const int s = std::min(d.Width(), d.Height());
    const CRect box(d.left, d.top + (d.Height() - s) / 2, d.left + s,
                    d.top + (d.Height() - s) / 2 + s);
    const QRegion outer = gdi::EllipseRegion(box.left, box.top, box.right, box.bottom);
    const QRegion ring1 = gdi::InnerFrame(outer, 1, 1);
    const QRegion inner = outer.subtracted(ring1);
    const QRegion ring2 = gdi::InnerFrame(inner, 1, 1);
    // The sum x + y is constant along the diagonal from lower left to upper right. Pixels with a
    // smaller sum lie towards the upper left and take the first colour; those on the diagonal and
    // beyond take the second. For a box of 12 at the origin the limit is 11.
    const int centreSum = box.left + box.top + s - 1;
    auto split = [&](const QRegion& ring, int upper, int lower) {
        for (const QRect& q : ring) {
            for (int y = q.top(); y <= q.bottom(); ++y) {
                for (int x = q.left(); x <= q.right(); ++x) {
                    FillDeviceRect(CRect(x, y, x + 1, y + 1),
                                   GetSysColor(x + y < centreSum ? upper : lower), R2_COPYPEN);
                }
            }
        }
    };
    split(ring1, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    split(ring2, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    const SBrushData face =
        SolidBrush(GetSysColor((pushed || inactive) ? COLOR_BTNFACE : COLOR_WINDOW));
    FillDeviceRegion(inner.subtracted(ring2), &face, R2_COPYPEN);
    if (checked) {
        // The dot is a third of the box and at least two pixels: a box of 13 gets a dot of 4,
        // starting (13 - 4) / 2 = 4 pixels in.
        const int dot = std::max(2, s / 3);
        const int l = box.left + (s - dot) / 2;
        const int t = box.top + (s - dot) / 2;
        const SBrushData mark =
            SolidBrush(GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        FillDeviceRegion(gdi::EllipseRegion(l, t, l + dot, t + dot), &mark, R2_COPYPEN);
    }
}

void CDC::DrawScrollArrow(const CRect& d, UINT state, COLORREF glyph) {
    auto fill = [&](int l, int t, int r, int b) {
        FillDeviceRect(CRect(l, t, r, b), glyph, R2_COPYPEN);
    };
    // A pushed button shows its glyph one pixel further right and down. DrawCaptionGlyph does the
    // same.
    const int shift = (state & DFCS_PUSHED) != 0 ? 1 : 0;
    const int w = d.Width();
    const int h = d.Height();
    const int cx = d.left + w / 2 + shift;
    const int cy = d.top + h / 2 + shift;
    // A filled triangle pointing the arrow's way.
    const int n = std::max(1, std::min(w, h) / 4);
    for (int i = 0; i < n; ++i) {
        switch (state & 0xFF) {
        case DFCS_SCROLLUP:
            fill(cx - i, cy - n / 2 + i, cx + i + 1, cy - n / 2 + i + 1);
            break;
        case DFCS_SCROLLDOWN:
        case DFCS_SCROLLCOMBOBOX:
            fill(cx - i, cy + n / 2 - i, cx + i + 1, cy + n / 2 - i + 1);
            break;
        case DFCS_SCROLLLEFT:
            fill(cx - n / 2 + i, cy - i, cx - n / 2 + i + 1, cy + i + 1);
            break;
        case DFCS_SCROLLRIGHT:
            fill(cx + n / 2 - i, cy - i, cx + n / 2 - i + 1, cy + i + 1);
            break;
        default:
            break;
        }
    }
}

void CDC::DrawCaptionGlyph(const CRect& d, UINT state, COLORREF glyph) {
    auto fill = [&](int l, int t, int r, int b) {
        FillDeviceRect(CRect(l, t, r, b), glyph, R2_COPYPEN);
    };
    const int shift = (state & DFCS_PUSHED) != 0 ? 1 : 0;
    const int w = d.Width();
    const int h = d.Height();
    const int cx = d.left + w / 2 + shift;
    const int cy = d.top + h / 2 + shift;
    // The glyph is a square that leaves about three pixels on each side and is never smaller than
    // 4. A button of 18 by 16 gives 16 - 6 = 10.
    const int g = std::max(4, std::min(w, h) - 6);
    const int l = cx - g / 2;
    const int t = cy - g / 2;
    switch (state & 0xFF) {
    case DFCS_CAPTIONMAX:
        // A window outline: the top side is two pixels thick like a title bar and the other three
        // are one.
        fill(l, t, l + g, t + 2);
        fill(l, t, l + 1, t + g);
        fill(l + g - 1, t, l + g, t + g);
        fill(l, t + g - 1, l + g, t + g);
        break;
    case DFCS_CAPTIONMIN:
        fill(l, t + g - 2, l + g - 2, t + g);
        break;
    case DFCS_CAPTIONRESTORE: {
        // Two overlapping windows, each two thirds of the glyph: for 10 that is 6. The one behind,
        // at the upper right, has just its top and right sides drawn; the one in front, at the
        // lower left, is complete.
        const int s = g * 2 / 3;
        fill(l + g - s, t, l + g, t + 2);
        fill(l + g - 1, t, l + g, t + s);
        fill(l, t + g - s, l + s, t + g - s + 2);
        fill(l, t + g - s, l + 1, t + g);
        fill(l + s - 1, t + g - s, l + s, t + g);
        fill(l, t + g - 1, l + s, t + g);
        break;
    }
    default: // close
        // Both strokes of the cross are made row by row, two pixels wide in each row, one moving
        // right and the other left.
        for (int i = 0; i < g; ++i) {
            fill(l + i, t + i, l + i + 2, t + i + 1);
            fill(l + g - 2 - i, t + i, l + g - i, t + i + 1);
        }
        break;
    }
}

// --- Block transfers and images ----------------------------------------------------------------

bool CDC::DoBlt(const CRect& dest, CDC* source, const CRect& src, std::uint32_t rop) {
    if (!Drawable()) {
        return m_target != Target::None;
    }
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS ||
        rop == WHITENESS) {
        return PatBlt(dest.left, dest.top, dest.Width(), dest.Height(), rop);
    }
    if (source == nullptr || source->m_image == nullptr) {
        return false;
    }
    // BlendRow and BltWithPainter each treat one operation as their default, the inverted copy in
    // the first and the plain copy in the second. They rely on this list to keep other codes out,
    // so a new operation has to be added in all three places.
    if (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT &&
        rop != NOTSRCCOPY) {
        return false;
    }
    // Equal sizes and writable pixels on both sides allow the direct copy. Scaling, and contexts
    // without such pixels, need the painter.
    if (dest.Width() == src.Width() && dest.Height() == src.Height() && m_bits != nullptr &&
        source->m_bits != nullptr) {
        BltPixels(dest, *source, src, rop);
        return true;
    }
    return BltWithPainter(dest, *source->m_image, src, rop);
}

namespace {

// One row of a block transfer, the operation chosen once a row so that the loop stays plain. A
// source of opaque pixels (RGB32 keeps its alpha at 0xFF) is copied as it stands.
void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t rop, bool opaque) {
    constexpr std::uint32_t kOpaque = 0xFF000000u;
    // Apart from the plain memcpy, each case forces the alpha byte to 0xFF, in the source or the
    // result, so that the target stays opaque. Without it XOR would clear alpha, 0xFF ^ 0xFF being
    // 0, and so would the inverted copy. The memcpy needs rows that do not overlap; BltPixels sees
    // to that.
    switch (rop) {
    case SRCCOPY:
        if (opaque) {
            std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            break;
        }
        for (int i = 0; i < n; ++i) {
            d[i] = s[i] | kOpaque;
        }
        break;
    case SRCPAINT:
        for (int i = 0; i < n; ++i) {
            d[i] = d[i] | s[i] | kOpaque;
        }
        break;
    case SRCAND:
        for (int i = 0; i < n; ++i) {
            d[i] = (d[i] & (s[i] | kOpaque)) | kOpaque;
        }
        break;
    case SRCINVERT:
        for (int i = 0; i < n; ++i) {
            d[i] = (d[i] ^ (s[i] | kOpaque)) | kOpaque;
        }
        break;
    default:
        for (int i = 0; i < n; ++i) {
            d[i] = ~(s[i] | kOpaque) | kOpaque;
        }
        break;
    }
}

} // namespace

void CDC::BltPixels(const CRect& dest, const CDC& source, const CRect& src, std::uint32_t rop) {
    const QImage* sourceImage = source.m_image;
    // Pixel for pixel; a copy of the source first when both are the same pixels.
    QImage copy;
    const std::uint32_t* sbits = source.m_bits;
    qsizetype sstride = source.m_stride;
    int sx0 = src.left;
    int sy0 = src.top;
    // Scrolling inside one bitmap makes source and target overlap, and a row by row copy would
    // read pixels it has just written. The source rectangle is copied out first, so its origin
    // becomes 0, 0.
    if (sbits == m_bits) {
        copy = sourceImage->copy(src.left, src.top, src.Width(), src.Height())
                   .convertToFormat(QImage::Format_RGB32);
        sbits = reinterpret_cast<const std::uint32_t*>(copy.constBits());
        sstride = copy.bytesPerLine() / 4;
        sx0 = 0;
        sy0 = 0;
    }
    const int sw = sbits == m_bits ? src.Width() : sourceImage->width();
    const int sh = sbits == m_bits ? src.Height() : sourceImage->height();
    QRegion area = QRegion(ToQRect(dest)).intersected(m_clip);
    NoteDrawn(area.boundingRect());
    // The destination columns whose source column lies in the source, for every row alike.
    const int shift = sx0 - dest.left;
    // The copy was converted to RGB32, so it counts as opaque like a source in that format. Other
    // formats may hold other alpha values and need them forced.
    const bool opaque = !copy.isNull() || sourceImage->format() == QImage::Format_RGB32;
    for (const QRect& q : area) {
        const int x0 = std::max(q.left(), -shift);
        const int x1 = std::min(q.right(), sw - 1 - shift);
        if (x0 > x1) {
            continue;
        }
        for (int y = q.top(); y <= q.bottom(); ++y) {
            const int syy = sy0 + (y - dest.top);
            // Rows outside the source are left as they were, the same as columns outside it.
            if (syy < 0 || syy >= sh) {
                continue;
            }
            BlendRow(m_bits + y * m_stride + x0, sbits + syy * sstride + x0 + shift, x1 - x0 + 1,
                     rop, opaque);
        }
    }
}

// The painter's way of transferring, which also stretches the part to the destination. The stretch
// mode HALFTONE asks for smooth scaling; otherwise pixels are repeated or dropped. The hint is
// turned off again because the painter lives on between calls.
bool CDC::BltWithPainter(const CRect& dest, const QImage& sourceImage, const CRect& src,
                         std::uint32_t rop) {
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr) {
        return false;
    }
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop) {
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        break;
    }
    // Taken as an image of its own, so the source rectangle alone is scaled, with nothing blended
    // in from pixels beside it.
    const QImage part = sourceImage.copy(ToQRect(src));
    painter->setCompositionMode(mode);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_s.stretchMode == HALFTONE);
    painter->drawImage(ToQRect(dest), part);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The composition mode was set past PreparePainter. With -1 its next call sees a difference
    // and sets the mode again; otherwise a copy after an XOR transfer would still be drawn as XOR.
    m_painterRop = -1;
    NoteDrawn(ToQRect(dest));
    return true;
}

// Transfers without stretching: the source rectangle starts at the converted source point but
// takes its size from the destination in device pixels, whatever scale the source context has.
// Operations that need no source may be called without one, and src is then of no importance.
bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                 std::uint32_t rop) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::BitBlt);
        r.rect = CRect(x, y, x + width, y + height);
        r.points = {CPoint(sourceX, sourceY)};
        r.flags = rop;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    const CRect dest = RectToDevice(CRect(x, y, x + width, y + height));
    CRect src = dest;
    if (source != nullptr && source->GetSafeHdc() != nullptr) {
        const QPoint s0 = source->ToDevice(CPoint(sourceX, sourceY));
        src = CRect(s0.x(), s0.y(), s0.x() + dest.Width(), s0.y() + dest.Height());
    }
    return DoBlt(dest, source, src, rop);
}

// Converts both rectangles corner by corner, so that a negative size shows as corners in reverse
// order. Rectangles running the same way go on to DoBlt; mirrored ones are drawn here.
bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, std::uint32_t rop) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::StretchBlt);
        r.rect = CRect(x, y, x + width, y + height);
        r.points = {CPoint(sourceX, sourceY), CPoint(sourceWidth, sourceHeight)};
        r.flags = rop;
        Emit(std::move(r));
    }
    if (m_target == Target::None || source == nullptr || source->GetSafeHdc() == nullptr) {
        return false;
    }
    const QPoint d0 = ToDevice(CPoint(x, y));
    const QPoint d1 = ToDevice(CPoint(x + width, y + height));
    const QPoint s0 = source->ToDevice(CPoint(sourceX, sourceY));
    const QPoint s1 = source->ToDevice(CPoint(sourceX + sourceWidth, sourceY + sourceHeight));
    // The image is turned round when just one of the two rectangles runs backwards. A width of -10
    // for a source width of 10 mirrors it; both negative cancel out.
    const bool mirrorX = (d1.x() < d0.x()) != (s1.x() < s0.x());
    const bool mirrorY = (d1.y() < d0.y()) != (s1.y() < s0.y());
    const CRect dest = CRect(std::min(d0.x(), d1.x()), std::min(d0.y(), d1.y()),
                             std::max(d0.x(), d1.x()), std::max(d0.y(), d1.y()));
    const CRect src = CRect(std::min(s0.x(), s1.x()), std::min(s0.y(), s1.y()),
                            std::max(s0.x(), s1.x()), std::max(s0.y(), s1.y()));
    if (dest.IsRectEmpty() || src.IsRectEmpty()) {
        return true;
    }
    if (!mirrorX && !mirrorY) {
        return DoBlt(dest, source, src, rop);
    }
    if (source->m_image == nullptr || !Drawable()) {
        return false;
    }
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr) {
        return false;
    }
    const QImage part = source->m_image->copy(ToQRect(src)).mirrored(mirrorX, mirrorY);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(ToQRect(dest), part);
    // As in BltWithPainter, the remembered operation no longer matches the mode that was set
    // directly on the painter.
    m_painterRop = -1;
    NoteDrawn(ToQRect(dest));
    return true;
}

bool CDC::DrawIcon(int x, int y, const HICON& icon) {
    return DrawIconEx(x, y, icon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

bool CDC::DrawIconEx(int x, int y, const HICON& icon, int width, int height) {
    if (!icon) {
        return false;
    }
    // A size of zero means the icon's own. It is settled before recording, so that the record
    // holds the size really used.
    if (width == 0) {
        width = icon->size.cx;
    }
    if (height == 0) {
        height = icon->size.cy;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawIcon);
        r.rect = CRect(x, y, x + width, y + height);
        Emit(std::move(r));
    }
    if (!Drawable()) {
        return m_target != Target::None;
    }
    const CRect d = RectToDevice(CRect(x, y, x + width, y + height));
    if (d.IsRectEmpty()) {
        return true;
    }
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr) {
        return false;
    }
    // The icon is asked for a picture of the final size in pixels, so that one with several sizes
    // can offer the best match; drawPixmap fits to the rectangle what still differs.
    painter->drawPixmap(ToQRect(d), icon->icon.pixmap(QSize(d.Width(), d.Height())));
    NoteDrawn(ToQRect(d));
    return true;
}

// Draws an image stretched to a logical rectangle, always with smooth scaling. The record has the
// icon's operation and keeps the rectangle but not the image. An empty target returns false here,
// whereas DrawIconEx counts it as success.
bool CDC::DrawImage(const CRect& target, const QImage& image) {
    if (image.isNull()) {
        return false;
    }
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawIcon);
        r.rect = target;
        Emit(std::move(r));
    }
    if (!Drawable()) {
        return false;
    }
    const QPoint a = ToDevice(target.TopLeft());
    const QPoint b = ToDevice(target.BottomRight());
    const CRect d(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                  std::max(a.y(), b.y()));
    if (d.IsRectEmpty()) {
        return false;
    }
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr) {
        return false;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Corners that come out reversed in device units, from a negative size or an axis pointing up,
    // mirror the image along that axis. The mode is source-over, so transparent pixels of the
    // image let the background through.
    painter->drawImage(ToQRect(d), image.mirrored(b.x() < a.x(), b.y() < a.y()));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    NoteDrawn(ToQRect(d));
    return true;
}
