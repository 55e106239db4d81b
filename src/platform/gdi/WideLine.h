#pragma once
// Lines of pens two or more pixels wide written straight into 32-bit pixels, by this rule: a pen
// of width w covers exactly the pixels whose centre lies strictly within w/2 of the segment. For
// odd w the segment runs between the centres of its end pixels, for even w between their
// top-left corners, so a horizontal line of a w-pixel pen is exactly w pixels thick (an even one
// takes the rows above and on its points), and both ends are round. Consecutive segments of a
// polyline share their ends, so their joins are round too.

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gdi {

// Widths up to this can be written; the arithmetic is exact for them.
inline constexpr int kMaxRasterPenWidth = 2048;
// Clip rectangles lie within this many pixels of the origin.
inline constexpr int kMaxRasterExtent = 1 << 16;

class CWideLinePen {
public:
    // width: 2 .. kMaxRasterPenWidth device pixels.
    explicit CWideLinePen(int width);

    [[nodiscard]] int Width() const { return m_width; }

    // Writes pixel to every pixel of clip covered by the pen from from to to (device pixels, any
    // int: far points are cut to the clip before anything is walked). bits and stride (pixels
    // per row) address an image that holds clip. Gives the bounding box of the pixels written,
    // empty when none.
    [[nodiscard]] QRect Fill(std::uint32_t* bits, long long stride, const QRect& clip, QPoint from,
                             QPoint to, std::uint32_t pixel);

    // Writes the polyline from from through points[0 .. count - 1] as Fill of each segment in
    // turn would. The start of each segment after the first was written as the end of the one
    // before, so only the rest of it is written again. Gives the bounding box of the pixels
    // written, empty when none.
    [[nodiscard]] QRect FillPolyline(std::uint32_t* bits, long long stride, const QRect& clip,
                                     QPoint from, const QPoint* points, int count,
                                     std::uint32_t pixel);

private:
    // One run of covered pixels of a stamp on a row, relative to the segment's start.
    struct SStampRun {
        int row = 0;
        int first = 0;
        int count = 0;
    };
    // Runs of m_stampRuns, their bounding box, and the same pixels as offsets into the image
    // of the last stride (m_stampOffsets, padded to whole blocks by repeating the last one).
    struct SRunSet {
        int first = 0;
        int count = 0;
        QRect bounds;
        int firstOffset = 0;
        int offsetBlocks = 0;
    };
    // A short segment from the pixel (0, 0), kept for the next segment of the same offset: the
    // traces of a chart are made of a few such offsets. The tail leaves out the disc at the
    // start, which the segment before a polyline's segment has written.
    struct SStamp {
        bool made = false;
        SRunSet whole;
        SRunSet tail;
        // The whole stamp's pixels column by column (m_stampColumns; one run of rows in each,
        // the pen's shape being convex).
        int firstColumn = 0;
        int columnCount = 0;
    };

    [[nodiscard]] const SStamp* StampFor(QPoint from, QPoint to);
    void MakeStamp(SStamp& stamp, int dx, int dy);
    void MakeOffsets(SRunSet& set);
    // Makes the stamps' offsets again for rows of stride pixels.
    void UseStride(long long stride);
    // Writes the set's pixels around origin (which addresses the segment's start in the image
    // of the stride the offsets were made for), none of them outside the clip.
    void WriteOffsets(const SRunSet& set, std::uint32_t* origin, std::uint32_t pixel) const;
    // The parts of Fill: a stamp's runs placed at origin (cut by the clip when they reach past
    // it), a segment walked.
    [[nodiscard]] QRect FillStamp(const SRunSet& set, std::uint32_t* bits, long long stride,
                                  const QRect& clip, QPoint origin, std::uint32_t pixel) const;
    [[nodiscard]] QRect FillStampClipped(const SRunSet& set, std::uint32_t* bits, long long stride,
                                         const QRect& clip, QPoint origin,
                                         std::uint32_t pixel) const;
    [[nodiscard]] QRect FillWalked(std::uint32_t* bits, long long stride, const QRect& clip,
                                   QPoint from, QPoint to, std::uint32_t pixel) const;
    // A vertical segment too long for a stamp, as one run per column of the pen's dot.
    [[nodiscard]] QRect FillVertical(std::uint32_t* bits, long long stride, const QRect& clip,
                                     QPoint from, QPoint to, std::uint32_t pixel);
    // The segment is drawn by FillVertical.
    [[nodiscard]] bool IsLongVertical(QPoint from, QPoint to) const;
    void MakeDotColumns();
    // A polyline whose x never turns back: in each column its pixels are one run of rows (each
    // segment's are, and two segments that both reach a column share the disc of a point whose
    // run in that column lies in both), so their ends are gathered per column first and each
    // pixel is written once. False when the polyline is not of that kind or the pen has no
    // stamps; nothing is written then.
    [[nodiscard]] bool FillMonotonePolyline(std::uint32_t* bits, long long stride,
                                            const QRect& clip, QPoint from, const QPoint* points,
                                            int count, std::uint32_t pixel, QRect& drawn);
    // Gathers the columns' runs of the polyline into m_gatherTop and m_gatherBottom (made for
    // the columns m_gatherLeft .. gatherRight). False, with the gathering left unfinished, when
    // its x turns back or a point lies too far from the origin for the stamps' arithmetic.
    [[nodiscard]] bool GatherPolyline(const QRect& clip, QPoint from, const QPoint* points,
                                      int count, int gatherRight);
    // The segment's runs gathered by walking it, for a segment without a stamp.
    void GatherWalked(const QRect& clip, QPoint a, QPoint b, int gatherRight, long long rowLo,
                      long long rowHi);
    // The test the gathering makes, alone: x never turns back and every point is near.
    [[nodiscard]] static bool IsMonotoneAndNear(QPoint from, const QPoint* points, int count);
    // Widens column x's run (x within the gathered columns) to take rows first .. last.
    void GatherColumn(int x, int first, int last) {
        const auto k = static_cast<std::size_t>(x - m_gatherLeft);
        if (k < m_gatherTop.size()) {
            m_gatherTop[k] = std::min(m_gatherTop[k], first);
            m_gatherBottom[k] = std::max(m_gatherBottom[k], last);
        }
    }

    int m_width;
    // By a line's distance |v| from an end (half pixels, under the width): the largest |u| with
    // u * u + v * v < width * width, the reach of the end's disc along the line.
    std::vector<long long> m_discReach;
    std::vector<SStamp> m_stamps; // by offset, when the width has them
    // The dot's rows in each of its columns (column offset, first row, last row), made with the
    // first vertical segment: a vertical segment covers, in each column, from the dot's first row
    // at its upper end to the dot's last row at its lower end.
    struct SDotColumn {
        int column = 0;
        int top = 0;
        int bottom = 0;
    };
    std::vector<SDotColumn> m_dotColumns;
    std::vector<SDotColumn> m_stampColumns;
    // The runs of a monotone polyline, by column from m_gatherLeft.
    int m_gatherLeft = 0;
    std::vector<int> m_gatherTop;
    std::vector<int> m_gatherBottom;
    std::vector<SStampRun> m_stampRuns;
    std::vector<long long> m_stampOffsets;
    long long m_offsetStride = 0;
};

} // namespace gdi
