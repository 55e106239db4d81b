// Speed of the drawing layer against QPainter in the same run: a million one-pixel line segments
// into a full-HD memory context (a chart of an hour-long recording), a chart's 48 traces of 2000
// points in a two-pixel pen, and ten thousand one-line texts. Prints each case's time and the
// ratio to its reference.

#include "platform/gdi/CDC.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both line benchmarks draw this many segments in one iteration, so TracePoints needs one point
// more.
constexpr int kSegments = 1000000;
constexpr int kTexts = 10000;
constexpr int kTraces = 48;
constexpr int kTracePoints = 2000;

// A trace across the width: slow waves with some noise, as recorded channels look.
const std::vector<CPoint>& TracePoints() {
    // Built on the first call and shared afterwards. Each benchmark calls this before its timed
    // loop, so making the points costs no measured time. The fixed seed gives the layer and
    // QPainter the same trace in every run.
    static const std::vector<CPoint> points = [] {
        std::vector<CPoint> p;
        p.reserve(kSegments + 1);
        unsigned seed = 12345;
        for (int i = 0; i <= kSegments; ++i) {
            // Unsigned arithmetic wraps by definition, so the generator is well defined and
            // repeatable. The higher bits modulo 21 give 0 to 20, shifted to a noise of -10 to 10.
            seed = seed * 1103515245u + 12345u;
            const double noise = static_cast<double>((seed >> 16) % 21) - 10.0;
            // About 521 successive points share each x, so the segments are mostly vertical moves
            // within a column. The product reaches 1,919,000,000 at the last point, close to the
            // limit of a 32-bit int; the 64-bit type leaves room for a larger kSegments.
            const int x = static_cast<int>(static_cast<long long>(i) * 1919 / kSegments);
            // Stays between 150 and 930, inside the 1080 rows, so no segment needs clipping.
            const int y = static_cast<int>(540.0 + 380.0 * std::sin(i / 4000.0) + noise);
            p.emplace_back(x, y);
        }
        return p;
    }();
    return points;
}

// The traces of a full chart: each across the width, waves of its own with some noise.
const std::vector<std::vector<CPoint>>& ChartTraces() {
    static const std::vector<std::vector<CPoint>> traces = [] {
        std::vector<std::vector<CPoint>> t(kTraces);
        unsigned seed = 777;
        for (int k = 0; k < kTraces; ++k) {
            t[static_cast<std::size_t>(k)].reserve(kTracePoints);
            for (int i = 0; i < kTracePoints; ++i) {
                seed = seed * 1103515245u + 12345u;
                const double noise = static_cast<double>((seed >> 16) % 7) - 3.0;
                // Both frequency and phase depend on k, so no two traces run parallel.
                const double wave = std::sin(i * (0.004 + 0.0005 * k) + k);
                // Dividing by kTracePoints - 1 puts the last point on the right edge: 1999 * 1919
                // / 1999 = 1919.
                const int x = i * 1919 / (kTracePoints - 1);
                // The middle lines lie 18 rows apart, from 100 to 946. With wave and noise a trace
                // stays between rows 17 and 1029, inside the bitmap; more traces or a wider
                // spacing could leave it.
                const int y = static_cast<int>(100.0 + 18.0 * k + 80.0 * wave + noise);
                t[static_cast<std::size_t>(k)].emplace_back(x, y);
            }
        }
        return t;
    }();
    return traces;
}

const std::vector<QString>& Texts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int i = 0; i < kTexts; ++i) {
            // For i = 59 this gives "Lap 59  3:19.159". All four numbers repeat together after 900
            // texts, so the 10,000 entries hold 900 different strings, and anything that caches by
            // text will see repeats.
            t.push_back(QStringLiteral("Lap %1  %2:%3.%4")
                            .arg(i % 60)
                            .arg(1 + i % 3)
                            .arg(10 + i % 50)
                            .arg(100 + i % 900));
        }
        return t;
    }();
    return texts;
}

void LayerLineTo(benchmark::State& state) {
    const auto& p = TracePoints();
    CDC screen;
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&memory, 1920, 1080);
    // The bitmap is selected before any drawing, since a GDI memory context draws into whichever
    // bitmap is selected.
    memory.SelectObject(&bitmap);
    CPen pen(PS_SOLID, 1, RGB(255, 200, 0));
    memory.SelectObject(&pen);
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            // Every segment is sent as its own MoveTo and LineTo, two million calls an iteration,
            // so the cost of a call weighs as much here as the pixels do.
            memory.MoveTo(p[static_cast<std::size_t>(i)]);
            memory.LineTo(p[static_cast<std::size_t>(i) + 1]);
        }
        benchmark::DoNotOptimize(memory.GetPixel(5, 5));
    }
}

void QPainterDrawLines(benchmark::State& state) {
    const auto& p = TracePoints();
    // The segments are converted before the timed loop, so QPainter is measured on one drawLines
    // call over a ready array.
    std::vector<QLine> lines;
    lines.reserve(kSegments);
    for (int i = 0; i < kSegments; ++i) {
        lines.emplace_back(p[static_cast<std::size_t>(i)].x, p[static_cast<std::size_t>(i)].y,
                           p[static_cast<std::size_t>(i) + 1].x,
                           p[static_cast<std::size_t>(i) + 1].y);
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    // Declared after the image so that it is destroyed first: a QPainter must end before its paint
    // device goes.
    QPainter painter(&image);
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform, matching the one-pixel
    // pen of LayerLineTo.
    painter.setPen(QPen(QColor(0, 200, 255), 0));
    for (auto _ : state) {
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        benchmark::DoNotOptimize(image.constBits());
    }
}

void LayerWideLines(benchmark::State& state) {
    const auto& traces = ChartTraces();
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&memory, 1920, 1080);
    memory.SelectObject(&bitmap);
    std::vector<CPen> pens;
    pens.reserve(kTraces);
    for (int k = 0; k < kTraces; ++k) {
        // With k up to 47 the components run from 0 to 235 and from 255 down to 20. Beyond 52
        // traces 5 * k would pass 255.
        pens.emplace_back(PS_SOLID, 2, RGB(5 * k, 255 - 5 * k, 128));
    }
    for (auto _ : state) {
        for (int k = 0; k < kTraces; ++k) {
            const auto& p = traces[static_cast<std::size_t>(k)];
            // The pointer goes into the vector, which is complete before the loop and must not
            // grow while a pen is selected.
            memory.SelectObject(&pens[static_cast<std::size_t>(k)]);
            // One MoveTo starts the trace, then each LineTo continues from the end of the last:
            // 1999 segments a trace, 95,952 an iteration. A trace must have at least one point.
            memory.MoveTo(p[0]);
            for (std::size_t i = 1; i < p.size(); ++i) {
                memory.LineTo(p[i]);
            }
        }
        benchmark::DoNotOptimize(memory.GetPixel(5, 5));
    }
}

// What wide pens cost through QPainter: round-cap strokes, a segment at a time.
void QPainterWideLines(benchmark::State& state) {
    const auto& traces = ChartTraces();
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    QPainter painter(&image);
    std::vector<QPen> pens;
    for (int k = 0; k < kTraces; ++k) {
        QPen pen(QColor(128, 255 - 5 * k, 5 * k), 2);
        // Each segment is a stroke of its own, so the round caps are what fills the corners
        // between neighbours.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pens.push_back(pen);
    }
    for (auto _ : state) {
        for (int k = 0; k < kTraces; ++k) {
            const auto& p = traces[static_cast<std::size_t>(k)];
            painter.setPen(pens[static_cast<std::size_t>(k)]);
            for (std::size_t i = 1; i < p.size(); ++i) {
                painter.drawLine(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void LayerDrawText(benchmark::State& state) {
    const auto& texts = Texts();
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    CDC dc;
    dc.AttachImage(&image);
    LOGFONT lf;
    // In GDI a negative height asks for the character height rather than the cell height, so -12
    // corresponds to setPixelSize(12) in QPainterDrawText.
    lf.lfHeight = -12;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            // The cells form a grid of 12 columns by 54 rows that fills 1920 x 1080. Text 100
            // lands in column 4, row 8, at (640, 160); text 648 starts again at the top left, over
            // what is already there.
            const int x = (i % 12) * 160;
            const int y = (i / 12 % 54) * 20;
            CRect r(x, y, x + 158, y + 20);
            dc.DrawText(texts[static_cast<std::size_t>(i)], &r,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
}

void QPainterDrawText(benchmark::State& state) {
    const auto& texts = Texts();
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
            const int x = (i % 12) * 160;
            const int y = (i / 12 % 54) * 20;
            // The same cell as in LayerDrawText, given as width and height instead of right and
            // bottom edges.
            painter.drawText(QRect(x, y, 158, 20), Qt::AlignLeft | Qt::AlignVCenter,
                             texts[static_cast<std::size_t>(i)]);
        }
    }
}

} // namespace

// Each layer case is registered just before its reference, so the two run one after the other in a
// round. The function names are repeated as strings in main and must be changed together.
BENCHMARK(LayerLineTo)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterDrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerWideLines)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterWideLines)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerDrawText)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterDrawText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Must exist before the text benchmarks use fonts. It also takes Qt's own options out of argc
    // and argv, so RunBenchmarks does not meet them as unknown ones.
    QGuiApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // Wide pens: at least 8 times faster than QPainter's strokes, a full chart well within 5 ms.
    benchsupport::ReportTimes(reporter, {{"LayerLineTo", "QPainterDrawLines", 1.3, 200.0},
                                         {"LayerWideLines", "QPainterWideLines", 0.125, 5.0},
                                         {"LayerDrawText", "QPainterDrawText", 0, 100.0}});
    return 0;
}
