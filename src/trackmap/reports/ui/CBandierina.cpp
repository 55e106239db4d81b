/*
 * Places a flag's label beside a point on a line, keeps it inside an area and draws it in parts.
 * PlaceInRect measures the texts, steps along the line's normal, stores the box for the context's
 * medium and then clamps it. The drawing methods read that stored box back, so placing comes
 * first, and both need the same font height because the marker's width is worked out from it again
 * each time. On paper y grows upwards and the font height is negative, so a print box has its
 * bottom below its top in value.
 */
#include "trackmap/reports/ui/CBandierina.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr COLORREF kFlagWhite = 0xFFFFFF;
constexpr COLORREF kFlagBlack = 0;

// r with its y negated and normalised: a y-up box read y down.
CRect Flipped(const CRect& r) {
    CRect f(r.left, -r.top, r.right, -r.bottom);
    f.NormalizeRect();
    return f;
}

// box moved (size kept) to lie inside area less margin, both y down.
CRect MovedInside(CRect box, const CRect& area, int margin) {
    const int w = box.Width();
    const int h = box.Height();
    if (box.right > area.right - margin) {
        box.left = area.right - margin - w;
    }
    if (box.left < area.left + margin) {
        box.left = area.left + margin;
    }
    if (box.bottom > area.bottom - margin) {
        box.top = area.bottom - margin - h;
    }
    if (box.top < area.top + margin) {
        box.top = area.top + margin;
    }
    box.right = box.left + w;
    box.bottom = box.top + h;
    return box;
}

} // namespace

CBandierina::CBandierina(CTLXTratto* segment, const CCalcoliTrackReport::SBandierina* flag)
    : m_segment(segment), m_flag(flag) {}

// The label's height, the marker's height and the split of the text all follow this one answer, so
// they stay in step.
bool CBandierina::ShowsReference() const {
    return m_flag != nullptr && m_flag->key.showReference != 0;
}

COLORREF CBandierina::MarkerColour() const {
    if (m_flag == nullptr) {
        return kChangeColour;
    }
    switch (m_flag->key.kind) {
    case TrackReportKind::Minimum:
        return kMinimumColour;
    case TrackReportKind::Maximum:
        return kMaximumColour;
    default:
        return kChangeColour;
    }
}

CSize CBandierina::MeasureText(CDC& dc, int h) const {
    int w = m_flag != nullptr ? dc.GetTextExtent(m_flag->valueText).cx : 0;
    if (ShowsReference()) {
        w = std::max(w, dc.GetTextExtent(m_flag->referenceText).cx);
    }
    // This is the width of the marker square, which MarkerBox and TextBox work out in the same
    // way; change all three together.
    w += std::abs(h) + 2;
    int t = 0;
    if (dc.IsPrinting()) {
        // With h = -100 the height is -102, or -204 with the reference. The sign makes top +
        // height run down the paper.
        t = ShowsReference() ? 2 * h - 4 : h - 2;
    } else {
        t = ShowsReference() ? 2 * h + 4 : h + 2;
    }
    return {w, t};
}

// The normal's slope is -1 / slope: from (0, 0) to (10, 5) it is -2. A level line would divide by
// zero, so it takes the steep constant; an upright line, or two equal points, takes the nearly
// flat one.
float CBandierina::NormalSlope(CPoint a, CPoint d) {
    if (a.x != d.x && a.y != d.y) {
        const float slope = static_cast<float>(d.y - a.y) / static_cast<float>(d.x - a.x);
        return -1.0F / slope;
    }
    if (a.x != d.x) {
        return kVerticalSlope;
    }
    return kHorizontalSlope;
}

void CBandierina::PlaceAtDistance(CDC& dc, CPoint a, CPoint d, int distance, int h) {
    const CSize size = MeasureText(dc, h);
    const int w = size.cx;
    const int t = size.cy;
    const double k = NormalSlope(a, d);
    const bool printing = dc.IsPrinting();
    const double angle = std::atan(printing ? -k : k);
    // The cosine of an atan result is not negative, so a positive distance puts the label to the
    // right of a or level with it. Slope -2 and distance 30 give dx 13 and dy -26, truncated
    // towards zero.
    const int dx = static_cast<int>(std::trunc(distance * std::cos(angle)));
    const int dy = static_cast<int>(std::trunc(distance * std::sin(angle)));
    if (printing) {
        const int width = w - 2 * h + t;
        const int left = a.x + dx - width / 2;
        // Negating the slope and then subtracting dy cancel out, so the offset follows the normal
        // on paper too.
        const int top = a.y - dy - t / 2;
        m_printRect = CRect(left, top, left + width, top + t);
        return;
    }
    const int left = a.x + dx - (w + t) / 2;
    const int top = a.y + dy - t / 2;
    m_screenRect = CRect(left, top, left + w + t, top + t);
}

void CBandierina::ClampToRect(const CRect& client, bool printing) {
    if (printing) {
        // Paper reads y up: the test runs on the flipped boxes.
        const CRect moved = MovedInside(Flipped(m_printRect), Flipped(client), 1);
        // The signed height is taken from the old box, so that the bottom stays below the top on
        // paper: top 510 with height -102 gives bottom 408.
        const int height = m_printRect.Height();
        m_printRect = CRect(moved.left, -moved.top, moved.right, -moved.top + height);
        return;
    }
    CRect area = client;
    area.NormalizeRect();
    m_screenRect = MovedInside(m_screenRect, area, 1);
}

void CBandierina::PlaceInRect(CDC& dc, CPoint a, CPoint d, const CRect& client, int distance,
                              int h) {
    PlaceAtDistance(dc, a, d, distance, h);
    ClampToRect(client, dc.IsPrinting());
    m_anchor = a;
}

CRect CBandierina::OverlapBox(bool printing) const {
    return printing ? Flipped(m_printRect) : m_screenRect;
}

CRect CBandierina::MarkerBox(bool printing, int h) const {
    const CRect& r = Rect(printing);
    const int side = std::abs(h) + 2;
    // With a reference the marker takes only the half beside the value text. The average of top
    // and bottom is the middle whichever way y runs.
    const int bottom = ShowsReference() ? (r.top + r.bottom) / 2 : r.bottom;
    return {r.left, r.top, r.left + side, bottom};
}

CRect CBandierina::TextBox(bool printing, int h) const {
    const CRect& r = Rect(printing);
    return {r.left + std::abs(h) + 2, r.top, r.right - 2, r.bottom};
}

void CBandierina::DrawMarker(CDC& dc, int h) const {
    const bool printing = dc.IsPrinting();
    const CRect box = MarkerBox(printing, h);
    CBrush fill(MarkerColour());
    CPen outline(PS_SOLID, 1, kFlagBlack);
    // These are the context's own objects. Later selections return the local ones, so only these
    // two are kept, and they go back before the local brushes and pens are destroyed.
    CBrush* oldBrush = dc.SelectObject(&fill);
    CPen* oldPen = dc.SelectObject(&outline);
    (void)dc.Rectangle(box);
    // The white shape inside, inset by one.
    CBrush white(kFlagWhite);
    CPen whitePen(PS_SOLID, 1, kFlagWhite);
    (void)dc.SelectObject(&white);
    (void)dc.SelectObject(&whitePen);
    // On paper the bottom is the smaller value, so the inset changes sign to shrink the box there
    // as well.
    const int step = box.bottom >= box.top ? 1 : -1;
    const CRect in(box.left + 1, box.top + step, box.right - 1, box.bottom - step);
    const int middle = (in.left + in.right) / 2;
    const TrackReportKind kind = m_flag != nullptr ? m_flag->key.kind : TrackReportKind::Changes;
    if (kind == TrackReportKind::Maximum) {
        const std::array<CPoint, 3> up = {CPoint(middle, in.top), CPoint(in.right, in.bottom),
                                          CPoint(in.left, in.bottom)};
        (void)dc.Polygon(up.data(), 3);
    } else if (kind == TrackReportKind::Minimum) {
        const std::array<CPoint, 3> down = {CPoint(in.left, in.top), CPoint(in.right, in.top),
                                            CPoint(middle, in.bottom)};
        (void)dc.Polygon(down.data(), 3);
    } else {
        (void)dc.Ellipse(in);
    }
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}

// Fills the strip under the marker down to the label's bottom. Without a reference the marker
// already reaches it and this rectangle has no height.
void CBandierina::DrawFrame(CDC& dc, int h) const {
    const bool printing = dc.IsPrinting();
    const CRect& r = Rect(printing);
    const CRect marker = MarkerBox(printing, h);
    CBrush white(kFlagWhite);
    CPen black(PS_SOLID, 1, kFlagBlack);
    CBrush* oldBrush = dc.SelectObject(&white);
    CPen* oldPen = dc.SelectObject(&black);
    (void)dc.Rectangle(marker.left, marker.bottom, marker.right, r.bottom);
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}

void CBandierina::DrawLabel(CDC& dc, int h) const {
    if (m_flag == nullptr) {
        return;
    }
    const bool printing = dc.IsPrinting();
    const CRect box = TextBox(printing, h);
    CBrush white(kFlagWhite);
    CPen black(PS_SOLID, 1, kFlagBlack);
    CBrush* oldBrush = dc.SelectObject(&white);
    CPen* oldPen = dc.SelectObject(&black);
    (void)dc.Rectangle(box);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // The colour saved here is the context's own; the reference colour set later is not saved, so
    // one restore at the end is enough.
    const COLORREF oldColour = dc.SetTextColor(m_flag->key.valueColour);
    constexpr UINT kOneLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (ShowsReference()) {
        // Uses the same middle as MarkerBox, so the value stands beside the marker and the
        // reference beside the strip from DrawFrame.
        const int middle = (box.top + box.bottom) / 2;
        (void)dc.DrawText(m_flag->valueText, CRect(box.left, box.top, box.right, middle), kOneLine);
        (void)dc.SetTextColor(m_flag->key.referenceColour);
        (void)dc.DrawText(m_flag->referenceText, CRect(box.left, middle, box.right, box.bottom),
                          kOneLine);
    } else {
        (void)dc.DrawText(m_flag->valueText, box, kOneLine);
    }
    (void)dc.SetTextColor(oldColour);
    (void)dc.SetBkMode(oldMode);
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}
