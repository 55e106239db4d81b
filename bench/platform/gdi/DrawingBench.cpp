// Speed of the drawing layer against QPainter in the same run: a million one-pixel line segments
// into a full-HD memory context (a chart of an hour-long recording), and ten thousand one-line
// texts. Prints each case's time and the ratio to its reference.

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

constexpr int kSegments = 1000000;
constexpr int kTexts = 10000;

// A trace across the width: slow waves with some noise, as recorded channels look.
const std::vector<CPoint>& TracePoints() {
    static const std::vector<CPoint> points = [] {
        std::vector<CPoint> p;
        p.reserve(kSegments + 1);
        unsigned seed = 12345;
        for (int i = 0; i <= kSegments; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = static_cast<double>((seed >> 16) % 21) - 10.0;
            const int x = static_cast<int>(static_cast<long long>(i) * 1919 / kSegments);
            const int y = static_cast<int>(540.0 + 380.0 * std::sin(i / 4000.0) + noise);
            p.emplace_back(x, y);
        }
        return p;
    }();
    return points;
}

const std::vector<QString>& Texts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int i = 0; i < kTexts; ++i) {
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
    memory.SelectObject(&bitmap);
    CPen pen(PS_SOLID, 1, RGB(255, 200, 0));
    memory.SelectObject(&pen);
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            memory.MoveTo(p[static_cast<std::size_t>(i)]);
            memory.LineTo(p[static_cast<std::size_t>(i) + 1]);
        }
        benchmark::DoNotOptimize(memory.GetPixel(5, 5));
    }
}

void QPainterDrawLines(benchmark::State& state) {
    const auto& p = TracePoints();
    std::vector<QLine> lines;
    lines.reserve(kSegments);
    for (int i = 0; i < kSegments; ++i) {
        lines.emplace_back(p[static_cast<std::size_t>(i)].x, p[static_cast<std::size_t>(i)].y,
                           p[static_cast<std::size_t>(i) + 1].x,
                           p[static_cast<std::size_t>(i) + 1].y);
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0, 200, 255), 0));
    for (auto _ : state) {
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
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
    lf.lfHeight = -12;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        for (int i = 0; i < kTexts; ++i) {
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
            painter.drawText(QRect(x, y, 158, 20), Qt::AlignLeft | Qt::AlignVCenter,
                             texts[static_cast<std::size_t>(i)]);
        }
    }
}

} // namespace

BENCHMARK(LayerLineTo)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterDrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(LayerDrawText)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterDrawText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    QGuiApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"LayerLineTo", "QPainterDrawLines", 1.3, 200.0},
                                         {"LayerDrawText", "QPainterDrawText", 0, 100.0}});
    return 0;
}
