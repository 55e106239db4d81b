// Ellipses stamped from one rasterisation against the same ellipses drawn one by one: the same
// pixels for every pen and brush a plot view uses, at the image's edges and inside a clip, and
// the same records on a recording context (which draws them one by one).

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"

#include "platform/gdi/GdiTestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ellipsestampstest {

// Renders the same set of ellipses two ways and requires identical results. Draw starts from a
// fresh white image each time, selects the pen, brush and optional clip, and then takes either one
// EllipseStamps call or a loop of Ellipse calls. The first test runs it both ways for each mix of
// pen, box and clip and compares the images. The second checks the records and the answer for an
// empty list.
struct SPens {
    int style;
    int width;
    COLORREF pen;
    int brushStyle; // BS_SOLID or BS_NULL
    COLORREF brush;
};

QImage Draw(const SPens& p, const CRect& box, const std::vector<CPoint>& offsets, bool stamped,
            const CRect* clip) {
    QImage image = WhiteImage(120, 90);
    CImageDC dc(image);
    CPen pen(p.style, p.width, p.pen);
    LOGBRUSH lb{static_cast<UINT>(p.brushStyle), p.brush, 0};
    CBrush brush;
    (void)brush.CreateBrushIndirect(&lb);
    (void)dc.SelectObject(&pen);
    (void)dc.SelectObject(&brush);
    // A null clip leaves the whole image open to drawing.
    if (clip != nullptr) {
        (void)dc.IntersectClipRect(*clip);
    }
    if (stamped) {
        EXPECT_TRUE(dc.EllipseStamps(box, offsets.data(), static_cast<int>(offsets.size())));
    } else {
        for (const CPoint& o : offsets) {
            (void)dc.Ellipse(box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y);
        }
    }
    return image;
}

TEST(EllipseStamps, SamePixelsAsOneEllipseEach) {
    // On the 120 x 90 image, (-3, 40), (118, 88) and (30, -2) push the 6-unit box over the left,
    // right and bottom, and top edges. (60, 45), (60, 47) and (61, 45) overlap, so a change in
    // painting order can show in the pixels.
    const std::vector<CPoint> offsets{{10, 10},  {12, 11}, {60, 45}, {-3, 40},
                                      {118, 88}, {60, 47}, {30, -2}, {61, 45}};
    const SPens pens[] = {
        {PS_INSIDEFRAME, 1, 0x0000FF, BS_SOLID, 0x0000FF}, // dots: one colour
        {PS_INSIDEFRAME, 1, 0x0000FF, BS_SOLID, 0xFFFFFF}, // circles on the background
        {PS_INSIDEFRAME, 3, 0x00AA00, BS_SOLID, 0x112233},
        {PS_INSIDEFRAME, 0, 0x00AA00, BS_NULL, 0},
        {PS_NULL, 1, 0, BS_SOLID, 0x445566},
    };
    // Top is greater than bottom in the first three, as in y-up units; the last has no size at
    // all.
    const CRect boxes[] = {CRect(-3, 3, 3, -3), CRect(-10, 10, 10, -10), CRect(-1, 1, 1, -1),
                           CRect(0, 0, 0, 0)};
    // Ellipses around (60, 45) stay whole inside this clip, while those at (-3, 40) and (118, 88)
    // fall outside it.
    const CRect clip(20, 15, 90, 70);
    for (const SPens& p : pens) {
        for (const CRect& box : boxes) {
            // The cast gives both list elements the same pointer type, which the braced list
            // needs.
            for (const CRect* c : {static_cast<const CRect*>(nullptr), &clip}) {
                SCOPED_TRACE(std::to_string(p.style) + " " + std::to_string(p.width) + " " +
                             std::to_string(box.Width()) + (c != nullptr ? " clipped" : ""));
                const QImage one = Draw(p, box, offsets, false, c);
                const QImage stamped = Draw(p, box, offsets, true, c);
                // The whole images are compared, but the failure text prints only the top left 40
                // x 30 pixels.
                EXPECT_TRUE(one == stamped)
                    << Picture(one, 0, 0, 40, 30) << Picture(stamped, 0, 0, 40, 30);
            }
        }
    }
}

TEST(EllipseStamps, RecordingContextsRecordEveryEllipse) {
    CRecordingDC dc(CSize(100, 100));
    const std::vector<CPoint> offsets{{10, 10}, {20, 30}};
    EXPECT_TRUE(dc.EllipseStamps(CRect(-2, 2, 2, -2), offsets.data(), 2));
    const std::vector<SDrawRecord> records = dc.RecordsOf(SDrawRecord::Op::Ellipse);
    ASSERT_EQ(records.size(), 2u);
    // The offset is added to each side and the flipped top and bottom are kept: (-2, 2, 2, -2)
    // moved by (10, 10) is (8, 12, 12, 8).
    EXPECT_EQ(records[0].rect, CRect(8, 12, 12, 8));
    EXPECT_EQ(records[1].rect, CRect(18, 32, 22, 28));
    // With a count of zero the answer is false, and the null pointer goes with it.
    EXPECT_FALSE(dc.EllipseStamps(CRect(-2, 2, 2, -2), nullptr, 0));
}

} // namespace ellipsestampstest
