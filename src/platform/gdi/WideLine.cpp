// Wide lines as runs of pixels. Everything is worked in half pixels, where pixel centres and
// the segment's ends are all integers, so that the test "strictly within w/2" is decided in
// integer arithmetic, with no rounding at the pen's edge. A segment is walked line by line, across
// rows for a flat one and across columns for a steep one (the fewer lines); each line's run of
// covered pixels is the union of the two end discs and the band along the segment between its
// ends. The band's first and last pixels move by a constant fraction from line to line, stepped
// as exact quotients and remainders, so that a line costs no division. Short segments, which
// make up the traces of a chart, keep their pixels as stamps to be placed again: as runs along
// rows for a place at the clip's edge, as offsets into the image for a place inside it. In a
// polyline a segment's start is the end of the one before, so its stamp leaves out that disc.

#include "platform/gdi/WideLine.h"

#include "platform/gdi/DrawnBox.h"
#include "platform/gdi/LineClip.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi {

namespace {

using Int = long long;

// Points within this many pixels of the origin are used as they are: the products below stay
// within 63 bits for them and for every width up to kMaxRasterPenWidth.
constexpr Int kNearLimit = Int{1} << 17;
constexpr Int kUnbounded = std::numeric_limits<Int>::max() / 4;

static_assert(kMaxRasterExtent <= kNearLimit / 2);

bool IsNear(QPoint p) {
    return std::llabs(p.x()) <= kNearLimit && std::llabs(p.y()) <= kNearLimit;
}

// The largest r with r * r <= k, for 0 <= k < 2^62.
Int ISqrt(Int k) {
    Int r = static_cast<Int>(std::sqrt(static_cast<double>(k)));
    while (r * r > k) {
        --r;
    }
    while ((r + 1) * (r + 1) <= k) {
        ++r;
    }
    return r;
}

// floor(n / a) for a > 0 and |n| < 2^53, with the remainder r (0 <= r < a): the product with the
// rounded inverse is within one of the quotient, and the remainder puts it right.
Int Quotient(Int n, Int a, double inverse, Int& r) {
    Int q = static_cast<Int>(static_cast<double>(n) * inverse);
    r = n - q * a;
    while (r < 0) {
        --q;
        r += a;
    }
    while (r >= a) {
        ++q;
        r -= a;
    }
    return q;
}

// The positions p along a line with lo <= a * p + b <= hi, line after line, b growing by bStep
// each line; a != 0.
class CLineBound {
public:
    CLineBound(Int a, Int b, Int lo, Int hi, Int bStep) {
        // first = ceil(n / a) and last = floor((n + span) / a), a > 0, n kept as q a + r.
        const Int n = a > 0 ? lo - b : b - hi;
        const Int nStep = a > 0 ? -bStep : bStep;
        m_a = a > 0 ? a : -a;
        const double inverse = 1.0 / static_cast<double>(m_a);
        m_q = Quotient(n, m_a, inverse, m_r);
        m_qStep = Quotient(nStep, m_a, inverse, m_rStep);
        m_qSpan = Quotient(hi - lo, m_a, inverse, m_rSpan);
    }

    [[nodiscard]] Int First() const { return m_q + (m_r > 0 ? 1 : 0); }
    [[nodiscard]] Int Last() const { return m_q + m_qSpan + (m_r + m_rSpan >= m_a ? 1 : 0); }

    void NextLine() {
        m_q += m_qStep;
        m_r += m_rStep;
        if (m_r >= m_a) {
            m_r -= m_a;
            ++m_q;
        }
    }

private:
    Int m_a = 1, m_q = 0, m_r = 0, m_qStep = 0, m_rStep = 0, m_qSpan = 0, m_rSpan = 0;
};

// A segment in half pixels. A pixel centre (2 px + 1, 2 py + 1) is covered when its distance to
// the segment is under w: within w of an end, or, projected between the ends (0 <= t <= dd),
// with its cross product |c| <= m. Walked across lines, y is the line's coordinate and x the
// position along it: for a steep segment x and y are the image's y and x.
struct SSegment {
    Int ax = 0, ay = 0, bx = 0, by = 0;
    Int dx = 0, dy = 0;
    Int dd = 0; // squared length
    Int m = 0;  // the largest integer whose square is under w * w * dd
};

// The far ends of a long segment cut off where they cannot reach the clip rectangle, in half
// pixels and rounded to whole half pixels: the part that reaches the rectangle moves by less
// than a quarter pixel. False when nothing of the segment comes near the rectangle.
bool CutToReach(const QRect& clip, Int w, QPointF& a, QPointF& b) {
    const double reach = 2.0 * static_cast<double>(w + 2);
    const QRectF box(QPointF(2.0 * clip.left() - reach, 2.0 * clip.top() - reach),
                     QPointF(2.0 * (clip.right() + 1) + reach, 2.0 * (clip.bottom() + 1) + reach));
    if (!CutSegmentToBox(box, a, b)) {
        return false;
    }
    a = QPointF(std::round(a.x()), std::round(a.y()));
    b = QPointF(std::round(b.x()), std::round(b.y()));
    return true;
}

bool MakeSegment(const QRect& clip, QPoint from, QPoint to, Int w, SSegment& s) {
    // Odd widths run between pixel centres, even ones between pixel corners.
    const Int odd = w % 2;
    if (IsNear(from) && IsNear(to)) {
        s.ax = 2 * Int{from.x()} + odd;
        s.ay = 2 * Int{from.y()} + odd;
        s.bx = 2 * Int{to.x()} + odd;
        s.by = 2 * Int{to.y()} + odd;
    } else {
        QPointF a(2.0 * from.x() + odd, 2.0 * from.y() + odd);
        QPointF b(2.0 * to.x() + odd, 2.0 * to.y() + odd);
        if (!CutToReach(clip, w, a, b)) {
            return false;
        }
        s.ax = static_cast<Int>(a.x());
        s.ay = static_cast<Int>(a.y());
        s.bx = static_cast<Int>(b.x());
        s.by = static_cast<Int>(b.y());
    }
    s.dx = s.bx - s.ax;
    s.dy = s.by - s.ay;
    s.dd = s.dx * s.dx + s.dy * s.dy;
    s.m = s.dd > 0 ? ISqrt(w * w * s.dd - 1) : 0;
    return true;
}

// Walks a steep segment across columns: x and y change places. True when they did.
bool WalkAcrossColumns(SSegment& s) {
    if (std::llabs(s.dy) <= std::llabs(s.dx)) {
        return false;
    }
    std::swap(s.ax, s.ay);
    std::swap(s.bx, s.by);
    std::swap(s.dx, s.dy);
    return true;
}

QRect Transposed(const QRect& r) {
    return QRect(r.top(), r.left(), r.height(), r.width());
}

// The runs of covered pixels of a segment, line by line (its y the line, its x the position),
// within lines lineLo .. lineHi and positions posLo .. posHi; each goes to
// sink(line, first, last).
template <typename Sink>
void WalkLines(const SSegment& s, const std::vector<Int>& discReach, Int lineLo, Int lineHi,
               Int posLo, Int posHi, Sink&& sink) {
    const Int w = static_cast<Int>(discReach.size());
    // The lines whose centres 2 t + 1 lie strictly within w of the segment.
    const Int firstLine = std::max(((std::min(s.ay, s.by) - w - 1) >> 1) + 1, lineLo);
    const Int lastLine = std::min(((std::max(s.ay, s.by) + w) >> 1) - 1, lineHi);
    if (firstLine > lastLine) {
        return;
    }
    // Along the segment, t = u dx + v dy, and across it, c = u dy - v dx, with u = 2 p + 1 - ax
    // and v = 2 t + 1 - ay for the first line. Walked across the fewer lines, dx is 0 only for a
    // dot, which has no band.
    const bool band = s.dd > 0;
    const Int e = 1 - s.ax;
    const Int v = 2 * firstLine + 1 - s.ay;
    CLineBound along(band ? 2 * s.dx : 1, e * s.dx + v * s.dy, 0, s.dd, 2 * s.dy);
    // A segment along the lines has its band on the lines within m / |dx| of it.
    const bool parallel = s.dy == 0;
    CLineBound across(parallel ? 1 : 2 * s.dy, e * s.dy - v * s.dx, -s.m, s.m, -2 * s.dx);
    const Int parallelReach = parallel && band ? s.m / std::llabs(s.dx) : -1;
    for (Int t = firstLine; t <= lastLine; ++t) {
        const Int y = 2 * t + 1;
        Int first = kUnbounded;
        Int last = -kUnbounded;
        // The discs: the centre's offset from the end, 2 p + 1 - ex, lies within -r .. r.
        if (const Int d = std::llabs(y - s.ay); d < w) {
            const Int r = discReach[static_cast<std::size_t>(d)];
            first = (s.ax - r) >> 1;
            last = (s.ax - 1 + r) >> 1;
        }
        if (const Int d = std::llabs(y - s.by); d < w) {
            const Int r = discReach[static_cast<std::size_t>(d)];
            first = std::min(first, (s.bx - r) >> 1);
            last = std::max(last, (s.bx - 1 + r) >> 1);
        }
        Int bandFirst = along.First();
        Int bandLast = along.Last();
        if (parallel) {
            if (std::llabs(y - s.ay) > parallelReach) {
                bandLast = -kUnbounded;
            }
        } else {
            bandFirst = std::max(bandFirst, across.First());
            bandLast = std::min(bandLast, across.Last());
            across.NextLine();
        }
        along.NextLine();
        if (bandFirst <= bandLast) {
            first = std::min(first, bandFirst);
            last = std::max(last, bandLast);
        }
        first = std::max(first, posLo);
        last = std::min(last, posHi);
        if (first <= last) {
            sink(t, first, last);
        }
    }
}

// The bounding box of runs, in the image's orientation.
class CRunBounds {
public:
    void Add(Int line, Int first, Int last) {
        m_lineFirst = std::min(m_lineFirst, line);
        m_lineLast = std::max(m_lineLast, line);
        m_first = std::min(m_first, first);
        m_last = std::max(m_last, last);
    }

    [[nodiscard]] QRect Rect(bool columns) const {
        if (m_lineFirst > m_lineLast) {
            return {};
        }
        const QRect r(QPoint(static_cast<int>(m_first), static_cast<int>(m_lineFirst)),
                      QPoint(static_cast<int>(m_last), static_cast<int>(m_lineLast)));
        return columns ? Transposed(r) : r;
    }

private:
    Int m_lineFirst = kUnbounded;
    Int m_lineLast = -kUnbounded;
    Int m_first = kUnbounded;
    Int m_last = -kUnbounded;
};

void WriteRow(std::uint32_t* bits, long long stride, Int row, Int first, Int last,
              std::uint32_t pixel) {
    std::uint32_t* p = bits + row * stride + first;
    for (Int n = last - first; n >= 0; --n) {
        *p++ = pixel;
    }
}

void WriteColumn(std::uint32_t* bits, long long stride, Int column, Int first, Int last,
                 std::uint32_t pixel) {
    std::uint32_t* p = bits + first * stride + column;
    for (Int n = last - first; n >= 0; --n, p += stride) {
        *p = pixel;
    }
}

// Columns column and column + 1, rows first[k] .. last[k] of column + k (none where first[k] >
// last[k]). Neighbouring columns of a trace share most of their rows (each column's run spans
// its samples, which the next one's mostly overlap): those are written as pairs of pixels, one
// store a row, and only the rest of each column pixel by pixel.
void WriteColumnPair(std::uint32_t* bits, long long stride, Int column, const int* first,
                     const int* last, std::uint32_t pixel) {
    const int shared = std::max(first[0], first[1]);
    const int sharedLast = std::min(last[0], last[1]);
    if (shared > sharedLast) {
        for (std::size_t k = 0; k < 2; ++k) {
            if (first[k] <= last[k]) {
                WriteColumn(bits, stride, column + static_cast<Int>(k), first[k], last[k], pixel);
            }
        }
        return;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        if (first[k] < shared) {
            WriteColumn(bits, stride, column + static_cast<Int>(k), first[k], shared - 1, pixel);
        }
        if (last[k] > sharedLast) {
            WriteColumn(bits, stride, column + static_cast<Int>(k), sharedLast + 1, last[k], pixel);
        }
    }
    const std::uint64_t two = std::uint64_t{pixel} << 32 | pixel;
    std::uint32_t* p = bits + Int{shared} * stride + column;
    for (Int n = sharedLast - shared; n >= 0; --n, p += stride) {
        std::memcpy(p, &two, sizeof two);
    }
}

// Columns written together by WriteColumnBlock.
constexpr std::size_t kWriteBlock = 16;
// WriteColumnBlock tests at most this many pixels for each one it writes.
constexpr Int kWasteLimit = 2;

// Writes, in the kWriteBlock columns from column, the rows first[k] .. last[k] of column + k
// (none where first[k] > last[k]), row after row. Every pixel of a row between the block's
// highest and lowest run is written, with its own value where no run covers it: one line of
// tests and stores the compiler makes into vector ones, without a branch per pixel.
// Asks for the cache lines that WriteColumnBlock of the same columns writes: the runs of a
// trace's steep stretches lie on lines no drawing has touched since the background was filled,
// each a wait on memory when its turn comes.
void PrefetchColumnBlock(const std::uint32_t* bits, long long stride, Int column, const int* first,
                         const int* last) {
#if defined(__SSE2__)
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (std::size_t k = 0; k < kWriteBlock; ++k) {
        if (first[k] <= last[k]) {
            top = std::min(top, first[k]);
            bottom = std::max(bottom, last[k]);
        }
    }
    if (top > bottom) {
        return;
    }
    const std::uint32_t* p = bits + Int{top} * stride + column;
    for (int row = top; row <= bottom; ++row, p += stride) {
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(p + kWriteBlock - 1), _MM_HINT_T0);
    }
#else
    (void)bits;
    (void)stride;
    (void)column;
    (void)first;
    (void)last;
#endif
}

void WriteColumnBlock(std::uint32_t* bits, long long stride, Int column, const int* first,
                      const int* last, std::uint32_t pixel) {
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    Int pixels = 0;
    for (std::size_t k = 0; k < kWriteBlock; ++k) {
        if (first[k] <= last[k]) {
            top = std::min(top, first[k]);
            bottom = std::max(bottom, last[k]);
            pixels += last[k] - first[k] + 1;
        }
    }
    if (top > bottom) {
        return;
    }
    // A steep stretch of a trace: its columns' runs lie mostly apart, and the rows between the
    // block's highest and lowest pixel hold few of its pixels each.
    if (Int{bottom - top + 1} * static_cast<Int>(kWriteBlock) > kWasteLimit * pixels) {
        static_assert(kWriteBlock % 2 == 0, "pairs of columns");
        for (std::size_t k = 0; k < kWriteBlock; k += 2) {
            WriteColumnPair(bits, stride, column + static_cast<Int>(k), first + k, last + k, pixel);
        }
        return;
    }
    std::uint32_t* p = bits + Int{top} * stride + column;
#if defined(__SSE2__)
    static_assert(kWriteBlock == 16, "four groups of four columns");
    const auto* f = reinterpret_cast<const __m128i*>(first);
    const auto* l = reinterpret_cast<const __m128i*>(last);
    const __m128i lo0 = _mm_loadu_si128(f);
    const __m128i lo1 = _mm_loadu_si128(f + 1);
    const __m128i lo2 = _mm_loadu_si128(f + 2);
    const __m128i lo3 = _mm_loadu_si128(f + 3);
    const __m128i hi0 = _mm_loadu_si128(l);
    const __m128i hi1 = _mm_loadu_si128(l + 1);
    const __m128i hi2 = _mm_loadu_si128(l + 2);
    const __m128i hi3 = _mm_loadu_si128(l + 3);
    const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
    // Four pixels kept where the row lies outside their runs, the pen's colour elsewhere.
    const auto four = [colour](__m128i* at, __m128i row, __m128i lo, __m128i hi) {
        const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(lo, row), _mm_cmpgt_epi32(row, hi));
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_and_si128(outside, old), _mm_andnot_si128(outside, colour)));
    };
    for (int row = top; row <= bottom; ++row, p += stride) {
        const __m128i r = _mm_set1_epi32(row);
        auto* at = reinterpret_cast<__m128i*>(p);
        four(at, r, lo0, hi0);
        four(at + 1, r, lo1, hi1);
        four(at + 2, r, lo2, hi2);
        four(at + 3, r, lo3, hi3);
    }
#else
    for (int row = top; row <= bottom; ++row, p += stride) {
        for (std::size_t k = 0; k < kWriteBlock; ++k) {
            const bool covered = first[k] <= row && row <= last[k];
            p[k] = covered ? pixel : p[k];
        }
    }
#endif
}

// Segments this short (each way, in pixels) of pens up to this width are drawn from stamps.
constexpr Int kStampReach = 16;
constexpr int kMaxStampWidth = 16;
constexpr std::size_t kStampCount = (2 * kStampReach + 1) * (2 * kStampReach + 1);
// A stamp's pixels are written in blocks of this many offsets, without a test per pixel.
constexpr int kOffsetBlock = 4;
static_assert(kOffsetBlock == 4, "WriteOffsets writes a block's four offsets one by one");

// The pixels of a stamp, on a square around its start that holds any of them.
class CStampGrid {
public:
    static constexpr int kHalf = static_cast<int>(kStampReach) + kMaxStampWidth;
    static constexpr int kSide = 2 * kHalf + 1;

    // Sets (or clears) the pixels of the segment from (0, 0) to (dx, dy).
    void Cover(int dx, int dy, int width, const std::vector<Int>& discReach, bool covered) {
        SSegment s;
        const QRect anywhere(-kHalf, -kHalf, kSide, kSide);
        if (!MakeSegment(anywhere, QPoint(0, 0), QPoint(dx, dy), width, s)) {
            return;
        }
        const bool columns = WalkAcrossColumns(s);
        WalkLines(s, discReach, -kHalf, kHalf, -kHalf, kHalf, [&](Int line, Int first, Int last) {
            for (Int p = first; p <= last; ++p) {
                const Int x = columns ? line : p;
                const Int y = columns ? p : line;
                m_cells[static_cast<std::size_t>((y + kHalf) * kSide + x + kHalf)] = covered;
            }
        });
    }

    // Appends the rows' runs of covered pixels to runs; gives them with their bounding box.
    template <typename Run> [[nodiscard]] QRect AppendRuns(std::vector<Run>& runs) const {
        CRunBounds bounds;
        for (int y = -kHalf; y <= kHalf; ++y) {
            const bool* row = m_cells.data() + static_cast<std::size_t>((y + kHalf) * kSide);
            for (int x = 0; x < kSide;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < kSide && row[x]) {
                    ++x;
                }
                runs.push_back({y, first - kHalf, x - first});
                bounds.Add(y, first - kHalf, x - 1 - kHalf);
            }
        }
        return bounds.Rect(false);
    }

    // Appends the columns' runs of covered pixels (column, first row, last row) to columns.
    template <typename Column> void AppendColumns(std::vector<Column>& columns) const {
        for (int x = 0; x < kSide; ++x) {
            int top = kSide;
            int bottom = -1;
            for (int y = 0; y < kSide; ++y) {
                if (m_cells[static_cast<std::size_t>(y * kSide + x)]) {
                    top = std::min(top, y);
                    bottom = y;
                }
            }
            if (top <= bottom) {
                columns.push_back({x - kHalf, top - kHalf, bottom - kHalf});
            }
        }
    }

private:
    std::array<bool, static_cast<std::size_t>(kSide) * kSide> m_cells{};
};

} // namespace

CWideLinePen::CWideLinePen(int width) : m_width(std::clamp(width, 2, kMaxRasterPenWidth)) {
    const Int w = m_width;
    m_discReach.resize(static_cast<std::size_t>(w));
    for (Int v = 0; v < w; ++v) {
        m_discReach[static_cast<std::size_t>(v)] = ISqrt(w * w - 1 - v * v);
    }
    if (m_width <= kMaxStampWidth) {
        m_stamps.resize(kStampCount);
    }
}

void CWideLinePen::MakeStamp(SStamp& stamp, int dx, int dy) {
    // Every pen's pixels on a row are one run (the pen's shape is convex), written along the row
    // whichever way the segment runs; the tail's may be two, either side of the start's disc.
    CStampGrid grid;
    grid.Cover(dx, dy, m_width, m_discReach, true);
    stamp.firstColumn = static_cast<int>(m_stampColumns.size());
    grid.AppendColumns(m_stampColumns);
    stamp.columnCount = static_cast<int>(m_stampColumns.size()) - stamp.firstColumn;
    stamp.whole.first = static_cast<int>(m_stampRuns.size());
    stamp.whole.bounds = grid.AppendRuns(m_stampRuns);
    stamp.whole.count = static_cast<int>(m_stampRuns.size()) - stamp.whole.first;
    grid.Cover(0, 0, m_width, m_discReach, false);
    stamp.tail.first = static_cast<int>(m_stampRuns.size());
    stamp.tail.bounds = grid.AppendRuns(m_stampRuns);
    stamp.tail.count = static_cast<int>(m_stampRuns.size()) - stamp.tail.first;
    MakeOffsets(stamp.whole);
    MakeOffsets(stamp.tail);
    stamp.made = true;
}

void CWideLinePen::MakeOffsets(SRunSet& set) {
    set.firstOffset = static_cast<int>(m_stampOffsets.size());
    const SStampRun* runs = m_stampRuns.data() + set.first;
    for (const SStampRun* r = runs; r != runs + set.count; ++r) {
        for (int n = 0; n < r->count; ++n) {
            m_stampOffsets.push_back(Int{r->row} * m_offsetStride + r->first + n);
        }
    }
    const int pixels = static_cast<int>(m_stampOffsets.size()) - set.firstOffset;
    set.offsetBlocks = (pixels + kOffsetBlock - 1) / kOffsetBlock;
    // Writing a pixel twice over changes nothing.
    if (pixels > 0) {
        m_stampOffsets.resize(
            static_cast<std::size_t>(set.firstOffset + set.offsetBlocks * kOffsetBlock),
            m_stampOffsets.back());
    }
}

void CWideLinePen::UseStride(long long stride) {
    if (stride == m_offsetStride) {
        return;
    }
    m_offsetStride = stride;
    m_stampOffsets.clear();
    for (SStamp& stamp : m_stamps) {
        if (stamp.made) {
            MakeOffsets(stamp.whole);
            MakeOffsets(stamp.tail);
        }
    }
}

inline const CWideLinePen::SStamp* CWideLinePen::StampFor(QPoint from, QPoint to) {
    const Int dx = Int{to.x()} - from.x();
    const Int dy = Int{to.y()} - from.y();
    if (m_stamps.empty() || std::llabs(dx) > kStampReach || std::llabs(dy) > kStampReach ||
        !IsNear(from)) {
        return nullptr;
    }
    SStamp& stamp = m_stamps[static_cast<std::size_t>((dy + kStampReach) * (2 * kStampReach + 1) +
                                                      dx + kStampReach)];
    if (!stamp.made) {
        MakeStamp(stamp, static_cast<int>(dx), static_cast<int>(dy));
    }
    return &stamp;
}

inline void CWideLinePen::WriteOffsets(const SRunSet& set, std::uint32_t* origin,
                                       std::uint32_t pixel) const {
    const Int* o = m_stampOffsets.data() + set.firstOffset;
    for (int b = 0; b < set.offsetBlocks; ++b, o += kOffsetBlock) {
        origin[o[0]] = pixel;
        origin[o[1]] = pixel;
        origin[o[2]] = pixel;
        origin[o[3]] = pixel;
    }
}

QRect CWideLinePen::FillStamp(const SRunSet& set, std::uint32_t* bits, long long stride,
                              const QRect& clip, QPoint origin, std::uint32_t pixel) const {
    if (set.count == 0) {
        return {};
    }
    // Plain integer tests: QRect's own are calls, and this runs for every short segment.
    const int left = set.bounds.left() + origin.x();
    const int right = set.bounds.right() + origin.x();
    const int top = set.bounds.top() + origin.y();
    const int bottom = set.bounds.bottom() + origin.y();
    if (right < clip.left() || left > clip.right() || bottom < clip.top() || top > clip.bottom()) {
        return {};
    }
    if (left < clip.left() || right > clip.right() || top < clip.top() || bottom > clip.bottom()) {
        return FillStampClipped(set, bits, stride, clip, origin, pixel);
    }
    WriteOffsets(set, bits + Int{origin.y()} * stride + origin.x(), pixel);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect CWideLinePen::FillStampClipped(const SRunSet& set, std::uint32_t* bits, long long stride,
                                     const QRect& clip, QPoint origin, std::uint32_t pixel) const {
    CRunBounds bounds;
    const SStampRun* runs = m_stampRuns.data() + set.first;
    for (const SStampRun* r = runs; r != runs + set.count; ++r) {
        const Int row = Int{origin.y()} + r->row;
        const Int first = std::max<Int>(Int{origin.x()} + r->first, clip.left());
        const Int last = std::min<Int>(Int{origin.x()} + r->first + r->count - 1, clip.right());
        if (row < clip.top() || row > clip.bottom() || first > last) {
            continue;
        }
        WriteRow(bits, stride, row, first, last, pixel);
        bounds.Add(row, first, last);
    }
    return bounds.Rect(false);
}

QRect CWideLinePen::Fill(std::uint32_t* bits, long long stride, const QRect& clip, QPoint from,
                         QPoint to, std::uint32_t pixel) {
    if (bits == nullptr || clip.isEmpty()) {
        return {};
    }
    UseStride(stride);
    if (const SStamp* stamp = StampFor(from, to)) {
        return FillStamp(stamp->whole, bits, stride, clip, from, pixel);
    }
    if (IsLongVertical(from, to)) {
        return FillVertical(bits, stride, clip, from, to, pixel);
    }
    return FillWalked(bits, stride, clip, from, to, pixel);
}

inline bool CWideLinePen::IsLongVertical(QPoint from, QPoint to) const {
    // Pens with stamps only: their dot is small, and the chart traces' columns are such lines.
    return from.x() == to.x() && !m_stamps.empty() && IsNear(from) && IsNear(to);
}

void CWideLinePen::MakeDotColumns() {
    if (!m_dotColumns.empty()) {
        return;
    }
    const SStamp* dot = StampFor(QPoint(0, 0), QPoint(0, 0));
    m_dotColumns.assign(m_stampColumns.begin() + dot->firstColumn,
                        m_stampColumns.begin() + dot->firstColumn + dot->columnCount);
}

QRect CWideLinePen::FillVertical(std::uint32_t* bits, long long stride, const QRect& clip,
                                 QPoint from, QPoint to, std::uint32_t pixel) {
    MakeDotColumns();
    // The discs at both ends and the band between them leave no gap in a column.
    const Int upper = std::min(from.y(), to.y());
    const Int lower = std::max(from.y(), to.y());
    CRunBounds bounds;
    for (const SDotColumn& c : m_dotColumns) {
        const Int x = Int{from.x()} + c.column;
        if (x < clip.left() || x > clip.right()) {
            continue;
        }
        const Int first = std::max<Int>(upper + c.top, clip.top());
        const Int last = std::min<Int>(lower + c.bottom, clip.bottom());
        if (first > last) {
            continue;
        }
        WriteColumn(bits, stride, x, first, last, pixel);
        // Noted as a line along a column: the bounds take (line, first, last) transposed below.
        bounds.Add(x, first, last);
    }
    return bounds.Rect(true);
}

QRect CWideLinePen::FillPolyline(std::uint32_t* bits, long long stride, const QRect& clip,
                                 QPoint from, const QPoint* points, int count,
                                 std::uint32_t pixel) {
    if (bits == nullptr || clip.isEmpty() || points == nullptr) {
        return {};
    }
    UseStride(stride);
    if (QRect drawn; FillMonotonePolyline(bits, stride, clip, from, points, count, pixel, drawn)) {
        return drawn;
    }
    // Plain integers for the tests and the bounds: this runs for every point of a trace.
    const int clipLeft = clip.left();
    const int clipTop = clip.top();
    const int clipRight = clip.right();
    const int clipBottom = clip.bottom();
    CDrawnBox drawn;
    QPoint a = from;
    for (int i = 0; i < count; ++i) {
        const QPoint b = points[i];
        if (b.x() == a.x() && i + 1 < count && points[i + 1].x() == a.x()) {
            // Segments up and down one column, as a trace's column of many samples makes: their
            // pixels are those of the one segment from the highest of their points to the
            // lowest, written once instead of as often as the segments cross each other.
            int top = std::min(a.y(), b.y());
            int bottom = std::max(a.y(), b.y());
            for (; i + 1 < count && points[i + 1].x() == a.x(); ++i) {
                top = std::min(top, points[i + 1].y());
                bottom = std::max(bottom, points[i + 1].y());
            }
            drawn.Add(Fill(bits, stride, clip, QPoint(a.x(), top), QPoint(a.x(), bottom), pixel));
            a = points[i];
            continue;
        }
        if (const SStamp* stamp = StampFor(a, b)) {
            const SRunSet& set = i == 0 ? stamp->whole : stamp->tail;
            // A segment back onto its start has no tail.
            if (set.count > 0) {
                const int l = set.bounds.left() + a.x();
                const int t = set.bounds.top() + a.y();
                const int r = set.bounds.right() + a.x();
                const int bt = set.bounds.bottom() + a.y();
                if (l >= clipLeft && r <= clipRight && t >= clipTop && bt <= clipBottom) {
                    WriteOffsets(set, bits + Int{a.y()} * stride + a.x(), pixel);
                    drawn.Add(l, t, r, bt);
                } else {
                    drawn.Add(FillStamp(set, bits, stride, clip, a, pixel));
                }
            }
        } else if (IsLongVertical(a, b)) {
            drawn.Add(FillVertical(bits, stride, clip, a, b, pixel));
        } else {
            drawn.Add(FillWalked(bits, stride, clip, a, b, pixel));
        }
        a = b;
    }
    return drawn.Rect();
}

bool CWideLinePen::FillMonotonePolyline(std::uint32_t* bits, long long stride, const QRect& clip,
                                        QPoint from, const QPoint* points, int count,
                                        std::uint32_t pixel, QRect& drawn) {
    // Below this many points gathering costs more than it saves.
    constexpr int kFewPoints = 16;
    if (m_stamps.empty() || count < kFewPoints || !IsNear(from) || !IsNear(points[count - 1])) {
        return false;
    }
    // The columns of the polyline, should its x never turn back: the gathering finds out, and
    // nothing is written before it has.
    const int last = points[count - 1].x();
    const int left = std::min(from.x(), last);
    const int right = std::max(from.x(), last);
    // No pixel lies further than the pen's width from a point.
    m_gatherLeft = std::max(left - m_width, clip.left());
    const int gatherRight = std::min(right + m_width, clip.right());
    drawn = QRect();
    if (m_gatherLeft > gatherRight || clip.top() > clip.bottom()) {
        return IsMonotoneAndNear(from, points, count);
    }
    const auto columns = static_cast<std::size_t>(gatherRight - m_gatherLeft + 1);
    m_gatherTop.assign(columns, std::numeric_limits<int>::max());
    m_gatherBottom.assign(columns, std::numeric_limits<int>::min());
    MakeDotColumns();
    if (!GatherPolyline(clip, from, points, count, gatherRight)) {
        return false;
    }
    CRunBounds bounds;
    // The runs cut to the clip's rows; an empty one becomes first > last.
    for (std::size_t k = 0; k < columns; ++k) {
        const int first = std::max(m_gatherTop[k], clip.top());
        const int last = std::min(m_gatherBottom[k], clip.bottom());
        m_gatherTop[k] = first;
        m_gatherBottom[k] = last;
        if (first <= last) {
            bounds.Add(m_gatherLeft + static_cast<Int>(k), first, last);
        }
    }
    // Written a block of columns at a time, row after row: a row's pixels of the block lie on
    // one or two cache lines, which a column after column walk would fetch again for each
    // column (the lines of one column, a row's stride apart, fall in few sets of the cache).
    std::size_t k = 0;
    for (; k + kWriteBlock <= columns; k += kWriteBlock) {
        if (const std::size_t next = k + kWriteBlock; next + kWriteBlock <= columns) {
            PrefetchColumnBlock(bits, stride, m_gatherLeft + static_cast<Int>(next),
                                m_gatherTop.data() + next, m_gatherBottom.data() + next);
        }
        WriteColumnBlock(bits, stride, m_gatherLeft + static_cast<Int>(k), m_gatherTop.data() + k,
                         m_gatherBottom.data() + k, pixel);
    }
    for (; k < columns; ++k) {
        if (m_gatherTop[k] <= m_gatherBottom[k]) {
            WriteColumn(bits, stride, m_gatherLeft + static_cast<Int>(k), m_gatherTop[k],
                        m_gatherBottom[k], pixel);
        }
    }
    drawn = bounds.Rect(true);
    return true;
}

bool CWideLinePen::IsMonotoneAndNear(QPoint from, const QPoint* points, int count) {
    int rising = 0;
    int falling = 0;
    int far = IsNear(from) ? 0 : 1;
    int before = from.x();
    for (int i = 0; i < count; ++i) {
        rising |= points[i].x() > before ? 1 : 0;
        falling |= points[i].x() < before ? 1 : 0;
        far |= IsNear(points[i]) ? 0 : 1;
        before = points[i].x();
    }
    return (rising & falling) == 0 && far == 0;
}

bool CWideLinePen::GatherPolyline(const QRect& clip, QPoint from, const QPoint* points, int count,
                                  int gatherRight) {
    const Int rowLo = clip.top();
    const Int rowHi = clip.bottom();
    // Which ways x has gone so far; a turn, or a point too far for the stamps' arithmetic, ends
    // the gathering (from was found near by the caller).
    bool rising = false;
    bool falling = false;
    QPoint a = from;
    for (int i = 0; i < count; ++i) {
        const QPoint b = points[i];
        if (!IsNear(b)) {
            return false;
        }
        rising = rising || b.x() > a.x();
        falling = falling || b.x() < a.x();
        if (b.x() == a.x()) {
            // The segments up and down one column (a trace's column of many samples) join end
            // to end: their pixels in each of the dot's columns are one run, from the highest
            // point to the lowest.
            int upper = std::min(a.y(), b.y());
            int lower = std::max(a.y(), b.y());
            for (; i + 1 < count && points[i + 1].x() == a.x(); ++i) {
                if (!IsNear(points[i + 1])) {
                    return false;
                }
                upper = std::min(upper, points[i + 1].y());
                lower = std::max(lower, points[i + 1].y());
            }
            for (const SDotColumn& c : m_dotColumns) {
                GatherColumn(a.x() + c.column, upper + c.top, lower + c.bottom);
            }
            a = points[i];
            continue;
        }
        if (const SStamp* stamp = StampFor(a, b)) {
            const SDotColumn* c = m_stampColumns.data() + stamp->firstColumn;
            for (const SDotColumn* end = c + stamp->columnCount; c != end; ++c) {
                GatherColumn(a.x() + c->column, a.y() + c->top, a.y() + c->bottom);
            }
        } else {
            GatherWalked(clip, a, b, gatherRight, rowLo, rowHi);
        }
        a = b;
    }
    return !(rising && falling);
}

void CWideLinePen::GatherWalked(const QRect& clip, QPoint a, QPoint b, int gatherRight, Int rowLo,
                                Int rowHi) {
    SSegment s;
    if (!MakeSegment(clip, a, b, m_width, s)) {
        return;
    }
    if (WalkAcrossColumns(s)) {
        WalkLines(s, m_discReach, m_gatherLeft, gatherRight, rowLo, rowHi,
                  [&](Int line, Int first, Int last) {
                      GatherColumn(static_cast<int>(line), static_cast<int>(first),
                                   static_cast<int>(last));
                  });
    } else {
        WalkLines(s, m_discReach, rowLo, rowHi, m_gatherLeft, gatherRight,
                  [&](Int line, Int first, Int last) {
                      for (Int x = first; x <= last; ++x) {
                          GatherColumn(static_cast<int>(x), static_cast<int>(line),
                                       static_cast<int>(line));
                      }
                  });
    }
}

QRect CWideLinePen::FillWalked(std::uint32_t* bits, long long stride, const QRect& clip,
                               QPoint from, QPoint to, std::uint32_t pixel) const {
    SSegment s;
    if (!MakeSegment(clip, from, to, m_width, s)) {
        return {};
    }
    const bool columns = WalkAcrossColumns(s);
    const QRect scanClip = columns ? Transposed(clip) : clip;
    CRunBounds bounds;
    WalkLines(s, m_discReach, scanClip.top(), scanClip.bottom(), scanClip.left(), scanClip.right(),
              [&](Int line, Int first, Int last) {
                  if (columns) {
                      WriteColumn(bits, stride, line, first, last, pixel);
                  } else {
                      WriteRow(bits, stride, line, first, last, pixel);
                  }
                  bounds.Add(line, first, last);
              });
    return bounds.Rect(columns);
}

} // namespace gdi
