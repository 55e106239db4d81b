// The track map's drawing and the creation dialog's channel preview.

#include "trackmap/draw/CDisegnaMappaMFC.h"

#include "platform/FontRecord.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/DrawingHelpers.h"
#include "trackmap/STrackMapData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint8_t kTrueTypePrecision = 4;
constexpr int kPrintedMarkPen = 8;
constexpr int kPrintedLabelPen = 6;
constexpr int kPrintedSegmentPen = 8;

struct SMapPens {
    CPen mark;
    CPen label;
    std::array<CPen, 3> segments; // by kind: straight, corners of either direction
};

// White lines would not show on white paper, so white is replaced. The mask ignores the top byte,
// which is not part of the colour.
COLORREF PrintedColour(COLORREF colour) {
    return (colour & 0xFFFFFF) == 0xFFFFFF ? CDisegnaMappaMFC::kPrintedWhite : colour;
}

void MakePens(CDC& dc, SMapPens& pens, int penWidth, COLORREF mark,
              const std::array<COLORREF, 3>& kinds) {
    // On paper the widths are fixed and penWidth is ignored; on screen the mark pen is one thinner
    // than the others.
    if (dc.IsPrinting()) {
        (void)pens.mark.CreatePen(PS_SOLID, kPrintedMarkPen, PrintedColour(mark));
        (void)pens.label.CreatePen(PS_SOLID, kPrintedLabelPen, PrintedColour(mark));
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            (void)pens.segments[k].CreatePen(PS_INSIDEFRAME, kPrintedSegmentPen,
                                             PrintedColour(kinds[k]));
        }
        return;
    }
    (void)dc.SetBkColor(RGB(255, 255, 255));
    (void)pens.mark.CreatePen(PS_SOLID, penWidth - 1, mark);
    (void)pens.label.CreatePen(PS_SOLID, penWidth, mark);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        (void)pens.segments[k].CreatePen(PS_INSIDEFRAME, penWidth, kinds[k]);
    }
}

// A kind other than 1 or 2 is drawn as a straight, which keeps the index within the three pens
// whatever value a segment holds.
CPen& PenOfKind(SMapPens& pens, std::uint16_t kind) {
    return kind == 1 || kind == 2 ? pens.segments[kind] : pens.segments[0];
}

// The rectangle less the margins, keeping the way its y axis runs; false when nothing is left.
bool ShrinkByMargin(const CRect& rect, float fraction, CRect& inner) {
    const int height = std::abs(rect.top - rect.bottom);
    const int width = rect.right - rect.left;
    const int my = static_cast<int>(fraction * static_cast<float>(height));
    const int mx = static_cast<int>(fraction * static_cast<float>(width));
    // Makes the vertical margin point inward for either y direction. With a fraction of 0.25,
    // width 200 and y from 0 to 100, the result is 50 to 150 across and 25 to 75 down; with top
    // 100 and bottom 0 it is 75 to 25.
    const int dir = rect.top <= rect.bottom ? 1 : -1;
    inner = CRect(rect.left + mx, rect.top + dir * my, rect.right - mx, rect.bottom - dir * my);
    // Multiplying by dir makes the height positive in both directions, so one test serves both. A
    // fraction of 0.5 or more leaves nothing.
    return inner.right - inner.left > 0 && dir * (inner.bottom - inner.top) > 0;
}

void DrawSegmentMarks(CDC& dc, const STrackMapData::SSegmentMarks& m, bool startLine) {
    // A segment without a direction has both tick ends on its start, and no tick is drawn for it.
    if (m.tickEnd1 != m.start || m.tickEnd2 != m.start) {
        (void)dc.MoveTo(m.start);
        (void)dc.LineTo(m.tickEnd1);
        (void)dc.MoveTo(m.start);
        (void)dc.LineTo(m.tickEnd2);
    }
    if (!startLine) {
        return;
    }
    // The driving direction beside the start line: from its second tick end, as far as the
    // direction point lies from the start, the head's tip at the far end.
    const CPoint e(m.tickEnd2.x + (m.direction.x - m.start.x),
                   m.tickEnd2.y + (m.direction.y - m.start.y));
    (void)dc.MoveTo(m.tickEnd2);
    (void)dc.LineTo(e);
    CPoint first;
    CPoint second;
    gdi::ComputeArrowHead(e.x, e.y, m.tickEnd2.x, m.tickEnd2.y, CDisegnaMappaMFC::kArrowLength,
                          CDisegnaMappaMFC::kArrowHalfWidth, first, second);
    (void)dc.MoveTo(e);
    (void)dc.LineTo(first);
    (void)dc.MoveTo(e);
    (void)dc.LineTo(second);
}

// Draws the track as one continuous path in which each segment goes on from where the previous one
// stopped, changing only the pen. It needs at least one point, and count must not exceed the map's
// segments; DrawTrackMap sees to both.
void DrawSegments(CDC& dc, const CVEKGestioneMappa& map, const STrackMapData& data,
                  std::size_t count, SMapPens& pens) {
    const std::vector<CPoint>& p = data.points;
    const std::vector<CVEKGestioneMappa::SMapSegment> segments = map.GetSegments();
    (void)dc.MoveTo(p.front());
    // For segments 0 to 4 and 4 to 9, the first draws up to point 3, and the second begins with
    // the line from 3 to 4 in its own colour.
    for (std::size_t s = 0; s < count; ++s) {
        std::size_t a = 0;
        std::size_t b = 0;
        (void)CVEKGestioneMappa::ClampSegment(segments[s], p.size(), a, b);
        if (b < a) {
            continue; // a reversed segment (from a file) draws nothing
        }
        (void)dc.SelectObject(&PenOfKind(pens, segments[s].kind));
        // The lines to points a .. b - 1 in one call (as many LineTo calls would draw them).
        if (b > a) {
            (void)dc.PolylineTo(&p[a], static_cast<int>(b - a));
        }
        // Drawing the marks moves the current position. It is put back afterwards, or the next
        // segment would start from a tick or the arrow head instead of the track.
        const CPoint stopped = dc.GetCurrentPosition();
        (void)dc.SelectObject(&pens.mark);
        DrawSegmentMarks(dc, data.segments[s], s == 0);
        (void)dc.MoveTo(stopped);
    }
}

void DrawCornerLabels(CDC& dc, const CVEKGestioneMappa& map, const STrackMapData& data,
                      std::size_t count, CPen& labelPen) {
    const std::vector<CVEKGestioneMappa::SMapSegment> segments = map.GetSegments();
    const bool printing = dc.IsPrinting();
    (void)dc.SelectObject(&labelPen);
    // Counts corners only, from 1 in segment order: for kinds 0, 1, 0, 2 the second segment is
    // labelled 1 and the fourth 2.
    int number = 0;
    for (std::size_t s = 0; s < count; ++s) {
        if (segments[s].kind == 0) {
            continue;
        }
        ++number;
        // Sixteen characters hold any 32-bit int with its sign and terminator.
        std::array<char, 16> text{};
        (void)std::snprintf(text.data(), text.size(), "%d", number);
        const CPoint mid = data.segments[s].mid;
        // A two-digit number starts further left, so that it stays roughly centred on the
        // segment's middle.
        const int x = mid.x - (number >= 10 ? 20 : 10);
        const int y = mid.y + (printing ? 10 : 15);
        // The box is sized from the text and must be drawn before it, since Rectangle fills its
        // inside with the current brush and would cover the number.
        const CSize extent = dc.GetTextExtent(text.data());
        (void)dc.Rectangle(x - 7, y - 35, x + extent.cx + 8, y - extent.cy + 35);
        (void)dc.TextOut(x, y, text.data());
    }
}

} // namespace

// Refits the map into data on each call and then draws from data, so the result follows the
// present rectangle. The background is filled even when data is null or the map cannot be fitted.
void CDisegnaMappaMFC::DrawTrackMap(CDC& dc, const CRect& rect, const CVEKGestioneMappa& map,
                                    STrackMapData* data, std::int16_t segmentCount,
                                    std::uint8_t charSet, bool cornerLabels, float marginFraction,
                                    int penWidth, COLORREF background, COLORREF straight,
                                    COLORREF corner1, COLORREF corner2, COLORREF mark) {
    const bool printing = dc.IsPrinting();
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    CFont font;
    (void)font.CreateFont(printing ? 20 : 30, printing ? 15 : 40, 0, 0, FW_SEMIBOLD, 0, 0, 0,
                          charSet, kTrueTypePrecision, 0, DEFAULT_QUALITY, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    // Only read here, because the helpers select their own pens. The old pen and font are selected
    // back at the end, before the local ones go out of scope.
    CPen* oldPen = dc.GetCurrentPen();
    dc.FillSolidRect(rect, background);
    SMapPens pens;
    MakePens(dc, pens, penWidth, mark, {straight, corner1, corner2});

    CRect inner;
    const bool room = ShrinkByMargin(rect, marginFraction, inner);
    // ScaleMapToRect leaves data untouched for an invalid map, so the points are emptied here;
    // otherwise the previous fit would be drawn again.
    if (data != nullptr && (!room || !map.IsValid())) {
        (void)data->ResizePoints(0);
    } else if (data != nullptr) {
        map.ScaleMapToRect(inner.top, inner.bottom, inner.left, inner.right, data);
    }
    // This one test also covers a fit that found no scale and points that could not be allocated.
    if (data != nullptr && !data->points.empty()) {
        // A negative count becomes 0 and a large one is cut to the map's own: -3 gives 0, and 20
        // for a map of 12 segments gives 12.
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(segmentCount, 0)),
                                  map.GetSegments().size());
        DrawSegments(dc, map, *data, count, pens);
        // Labels come last so that their boxes lie over the track lines and marks.
        if (cornerLabels) {
            DrawCornerLabels(dc, map, *data, count, pens.label);
        }
    }
    (void)dc.SetTextColor(oldText);
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldFont);
}

// Draws the speed curve in colour1 and the turn curve in colour2, not the shape of the track. The
// turn curve is drawn second and covers the speed curve where they cross.
void CDisegnaMappaMFC::DrawMapOutline(CDC& dc, const CVEKGestioneMappa& map, const CRect& rect,
                                      int penWidth, COLORREF background, COLORREF colour1,
                                      COLORREF colour2) {
    std::vector<CPoint> list1;
    std::vector<CPoint> list2;
    map.GetTrajectoryCurves(rect.top, rect.bottom, rect.left, rect.right, list1, list2);
    dc.FillSolidRect(rect, background);
    (void)dc.SetBkColor(background);
    CPen pen1(PS_SOLID, penWidth, colour1);
    CPen pen2(PS_SOLID, penWidth, colour2);
    // Kept so that both local pens are deselected before they are destroyed.
    CPen* oldPen = dc.SelectObject(&pen1);
    // An empty list means the map is invalid or has no samples; then only the background is seen.
    if (!list1.empty()) {
        (void)dc.Polyline(list1.data(), static_cast<int>(list1.size()));
    }
    (void)dc.SelectObject(&pen2);
    if (!list2.empty()) {
        (void)dc.Polyline(list2.data(), static_cast<int>(list2.size()));
    }
    (void)dc.SelectObject(oldPen);
}
