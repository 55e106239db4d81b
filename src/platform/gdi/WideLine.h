#pragma once
// Lines of pens two or more pixels wide written straight into 32-bit pixels, by this rule: a pen
// of width w covers exactly the pixels whose centre lies strictly within w/2 of the segment. For
// odd w the segment runs between the centres of its end pixels, for even w between their
// top-left corners, so a horizontal line of a w-pixel pen is exactly w pixels thick (an even one
// takes the rows above and on its points), and both ends are round. Consecutive segments of a
// polyline share their ends, so their joins are round too.

#include <QPoint>
#include <QRect>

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

    // One run of covered pixels of a walked segment: on a row (on a column when the segment
    // was walked across columns), from first to last.
    struct SRun {
        long long line = 0;
        long long first = 0;
        long long last = 0;
    };

private:
    // The runs of a short segment from the pixel (0, 0), kept for the next segment of the same
    // offset: the traces of a chart are made of a few such offsets.
    struct SStamp {
        bool made = false;
        bool columns = false; // the runs lie on columns
        int firstRun = 0;     // into m_stampRuns
        int runCount = 0;
        QRect bounds;
    };

    void MakeStamp(SStamp& stamp, int dx, int dy);
    // The parts of Fill: a stamp wholly inside the clip, a stamp cut by it, a segment walked.
    [[nodiscard]] QRect FillStamp(const SStamp& stamp, std::uint32_t* bits, long long stride,
                                  const QRect& clip, QPoint origin, std::uint32_t pixel) const;
    [[nodiscard]] QRect FillStampClipped(const SStamp& stamp, std::uint32_t* bits, long long stride,
                                         const QRect& clip, QPoint origin,
                                         std::uint32_t pixel) const;
    [[nodiscard]] QRect FillWalked(std::uint32_t* bits, long long stride, const QRect& clip,
                                   QPoint from, QPoint to, std::uint32_t pixel) const;

    int m_width;
    // By a line's distance |v| from an end (half pixels, under the width): the largest |u| with
    // u * u + v * v < width * width, the reach of the end's disc along the line.
    std::vector<long long> m_discReach;
    std::vector<SStamp> m_stamps; // by offset, when the width has them
    std::vector<SRun> m_stampRuns;
};

} // namespace gdi
