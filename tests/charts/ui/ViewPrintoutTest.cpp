// Every analysis view on paper as a reader sees it: each of the four views printed to a PDF file
// and rendered back with pdftoppm, its header measured against the measures graph's, its chart
// checked for white paper and a rising trace, and its print preview's pages against its PDF.

#include "app/CAnalyzerDoc.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/CView_MisXY.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/SystemLook.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisIstogramma.h"
#include "profile/ISalvaDatiMisXY.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace viewprintouttest {

using testsupport::RecordingMainFrame;
using testsupport::TestFrame;

constexpr int kLapMs = 20000;
constexpr int kSamplesPerLap = kLapMs / 10;
// The traces' colour, on every segment; nothing else on the page is drawn in it.
constexpr COLORREF kTraceColour = RGB(220, 0, 0);

struct SChannel {
    std::string name;
    float low = 0.0F;
    float high = 100.0F;
    // The value at a fraction (0 .. 1) of the lap and a time in seconds.
    std::function<float(double fraction, double seconds)> value;
};

// Rising on the measures graph (value by time), the X-Y chart (Y against X), the histogram (more
// time at higher values: the bars, across, longer upwards) and the spectrum (peaks at every 2 Hz
// growing with their frequency).
const std::vector<SChannel>& Channels() {
    static const std::vector<SChannel> channels = {
        {"X", 0.0F, 100.0F, [](double f, double) { return static_cast<float>(100.0 * f); }},
        {"Y", 0.0F, 100.0F, [](double f, double) { return static_cast<float>(100.0 * f); }},
        {"H", 0.0F, 100.0F,
         [](double f, double) { return static_cast<float>(100.0 * std::sqrt(f)); }},
        {"F", -10.0F, 10.0F,
         [](double, double t) {
             double v = 0.0;
             for (int k = 1; k <= 24; ++k) {
                 v += 0.25 * k * std::sin(2.0 * std::numbers::pi * 2.0 * k * t + k);
             }
             return static_cast<float>(v);
         }},
    };
    return channels;
}

struct SViewKind {
    const char* name;
    int windowType;
    const CRuntimeClass* (*runtimeClass)();
    const char* measure;
};

const SViewKind kKinds[] = {
    {"measures graph", 1, &CView_MisTimeDist::RuntimeClass, "Y"},
    {"X-Y", 3, &CView_MisXY::RuntimeClass, "Y"},
    {"histogram", 4, &CView_MisIstogramma::RuntimeClass, "H"},
    {"frequency", 2, &CView_Frequency::RuntimeClass, "F"},
};

class ViewPrintout : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        profile = h.app.GetProfile();
    }
    void TearDown() override {
        mainFrame.reset();
        h.DestroyDocument();
    }

    // A test of two 20 s laps with the channels above at 100 Hz, both laps shown.
    void LoadTest() {
        std::vector<std::string> names;
        for (const SChannel& c : Channels()) {
            names.push_back(c.name);
        }
        std::unique_ptr<CTLX> test = testsupport::OpenTestFile(
            h, testsupport::WriteLapsTestFile(h, "Alpha", names, 2, kLapMs), doc->GetFreeTestId());
        testsupport::SetEvenDistances(*test, 2 * kLapMs);
        for (const SChannel& c : Channels()) {
            const std::span<float> samples =
                test->GetChannelSamples(test->FindChannelByName(c.name));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                const int inLap = static_cast<int>(k) % kSamplesPerLap;
                samples[k] = c.value(static_cast<double>(inLap) / kSamplesPerLap,
                                     static_cast<double>(k) / 100.0);
            }
        }
        loaded = doc->AppendLoadedTest(std::move(test));
        for (int lap = 0; lap < 2; ++lap) {
            if (doc->ShowLap(loaded, lap, Notify::No) == nullptr) {
                throw std::runtime_error("the lap did not show");
            }
        }
        for (const SChannel& c : Channels()) {
            profile->AddMeasure(c.name, {0, 0}, c.low, c.high, 1, false, 0.0F, false, 0.0F, "",
                                false);
            IMisura* measure = profile->FindMeasure(c.name);
            const CTLXTratto* segment = doc->GetSegment(0);
            const std::string& unit =
                segment->GetMisura(segment->GetTest().FindChannelByName(c.name))->GetUnitText();
            (void)measure->SetMinValue(unit, c.low);
            (void)measure->SetMaxValue(unit, c.high);
            for (int s = 0; s < doc->GetSegmentCount(); ++s) {
                measure->SetColour(kTraceColour, doc->GetSegment(s)->GetId(), 0);
            }
        }
    }

    // The view of the kind in its own layout window, showing its measure alone, alone in a
    // new main frame (the view before goes with its frame): what is printed here does not
    // depend on how the windows of one frame activate one another.
    CViewBase& OpenView(const SViewKind& kind) {
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(1200, 900);
        mainFrame->show();
        IFinestra* window = profile->OpenWindow(kind.windowType);
        for (const SChannel& c : Channels()) {
            profile->FindMeasure(c.name)->SetShown(window, c.name == kind.measure);
        }
        if (kind.windowType == 3) {
            window->GetSettingsMisXY()->SetXMeasure(profile->FindMeasure("X"));
        }
        if (kind.windowType == 4) {
            window->GetSettingsMisIstogramma()->SetTipoBase(1);
        }
        TestFrame* frame = nullptr;
        CViewBase& view = testsupport::OpenViewInFrame(*mainFrame, frame, window, doc,
                                                       kind.runtimeClass(), 800, 500);
        doc->SendViewHint(nullptr, ViewHint::TestLoaded, loaded);
        QApplication::processEvents();
        return view;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CTLX* loaded = nullptr;
};

// --- What a reader sees on the rendered pages ---------------------------------------------------

// Every page of the PDF file at dpi dots per inch; without smoothing unless smooth, so that
// colours stay pure.
std::vector<QImage> RenderPages(const testsupport::TempDir& dir, const std::string& pdf,
                                const std::string& stem, int dpi, bool smooth = false) {
    QProcess render;
    const QString aa = smooth ? "yes" : "no";
    render.start("pdftoppm", {"-r", QString::number(dpi), "-aa", aa, "-aaVector", aa, "-png",
                              QString::fromStdString(pdf), QString::fromStdString(dir.File(stem))});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm (poppler-utils): "
                      << render.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QImage> pages;
    for (int page = 1;; ++page) {
        // pdftoppm numbers the files with as many digits as the last page needs.
        QImage image(QString::fromStdString(dir.File(stem + "-" + std::to_string(page) + ".png")));
        if (image.isNull()) {
            image = QImage(
                QString::fromStdString(dir.File(stem + "-0" + std::to_string(page) + ".png")));
        }
        if (image.isNull()) {
            break;
        }
        pages.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// The pages of the open preview as its window shows them, the paper alone, each scaled to size.
std::vector<QImage> PreviewPages(QPrintPreviewDialog& dialog, QSize size) {
    std::vector<QImage> pages;
    auto* graphics = dialog.findChild<QGraphicsView*>();
    if (graphics == nullptr || graphics->scene() == nullptr) {
        ADD_FAILURE() << "the preview shows no pages";
        return pages;
    }
    QPrinter& printer = *dialog.printer();
    const QSize paper = printer.pageLayout().fullRectPixels(printer.resolution()).size();
    QList<QGraphicsItem*> items = graphics->scene()->items();
    std::sort(items.begin(), items.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    for (const QGraphicsItem* item : items) {
        // A page item is the paper with a margin for its shadow all round.
        const QRectF bounds = item->sceneBoundingRect();
        const QRectF sheet(bounds.left() + (bounds.width() - paper.width()) / 2,
                           bounds.top() + (bounds.height() - paper.height()) / 2, paper.width(),
                           paper.height());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        graphics->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sheet,
                                  Qt::IgnoreAspectRatio);
        painter.end();
        pages.push_back(image);
    }
    return pages;
}

bool IsDark(QRgb p) {
    return qGray(p) < 110;
}
bool IsInk(QRgb p) {
    return qGray(p) < 200;
}
bool IsTrace(QRgb p) {
    return std::abs(qRed(p) - GetRValue(kTraceColour)) < 40 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool IsFace(QRgb p) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return std::abs(qRed(p) - GetRValue(face)) < 8 && std::abs(qGreen(p) - GetGValue(face)) < 8 &&
           std::abs(qBlue(p) - GetBValue(face)) < 8;
}

// Rows of the image (from, to) whose dark pixels in [left, right) cover more than share of it,
// grouped into lines by their first row.
std::vector<int> LineRows(const QImage& image, int from, int to, int left, int right,
                          double share) {
    std::vector<int> lines;
    int previous = -10;
    for (int y = from; y < to; ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) {
            dark += IsDark(image.pixel(x, y)) ? 1 : 0;
        }
        if (dark > share * (right - left)) {
            if (y > previous + 1) {
                lines.push_back(y);
            }
            previous = y;
        }
    }
    return lines;
}

struct SBand {
    int top = 0;
    int bottom = 0; // past the last row
    bool trace = false;
};

// The page frame as printed: the boxes' edges and the header's text rows.
struct SPageFrame {
    int left = 0;
    int right = 0;
    int top = 0;
    int bodyTop = 0;
    int footerTop = 0;
    int bottom = 0;
    std::vector<SBand> headerRows;

    [[nodiscard]] int MedianRowHeight() const {
        std::vector<int> heights;
        for (const SBand& band : headerRows) {
            heights.push_back(band.bottom - band.top);
        }
        std::sort(heights.begin(), heights.end());
        return heights.empty() ? 0 : heights[heights.size() / 2];
    }
    [[nodiscard]] int TraceRows() const {
        return static_cast<int>(std::count_if(headerRows.begin(), headerRows.end(),
                                              [](const SBand& b) { return b.trace; }));
    }
};

// Finds the frames by their lines across the page and the rows of text below the title box.
std::optional<SPageFrame> FindPageFrame(const QImage& page) {
    SPageFrame f;
    const int w = page.width();
    const int h = page.height();
    const std::vector<int> across = LineRows(page, 0, h, 0, w, 0.85);
    if (across.size() < 4) {
        ADD_FAILURE() << "no page frame: " << across.size() << " lines across";
        return std::nullopt;
    }
    f.top = across.front();
    f.bodyTop = across[1];
    f.footerTop = across[across.size() - 2];
    f.bottom = across.back();
    const int middle = (f.top + f.bodyTop) / 2;
    for (f.left = 0; f.left < w / 4 && !IsDark(page.pixel(f.left, middle)); ++f.left) {
    }
    for (f.right = w - 1; f.right > w * 3 / 4 && !IsDark(page.pixel(f.right, middle)); --f.right) {
    }
    // The title box's lower edge: across its four fifths of the header only.
    const int width = f.right - f.left;
    const std::vector<int> title =
        LineRows(page, f.top + 3, f.bodyTop, f.left + width / 20, f.left + width * 3 / 4, 0.95);
    if (title.empty()) {
        ADD_FAILURE() << "no title box";
        return std::nullopt;
    }
    const int textTop = title.back() + 4;
    SBand band;
    bool inBand = false;
    for (int y = textTop; y < f.bodyTop; ++y) {
        bool ink = false;
        bool trace = false;
        for (int x = f.left + 6; x < f.left + width * 7 / 10; ++x) {
            const QRgb p = page.pixel(x, y);
            ink = ink || IsInk(p);
            trace = trace || IsTrace(p);
        }
        if (ink && !inBand) {
            band = SBand{y, y, false};
            inBand = true;
        }
        if (inBand && ink) {
            band.trace = band.trace || trace;
        }
        if (inBand && !ink) {
            band.bottom = y;
            f.headerRows.push_back(band);
            inBand = false;
        }
    }
    if (inBand) {
        // A row that runs into the body's frame is cut by it.
        band.bottom = f.bodyTop;
        f.headerRows.push_back(band);
    }
    return f;
}

// Pearson's correlation of the pairs.
double Correlation(const std::vector<std::pair<double, double>>& points) {
    const double n = static_cast<double>(points.size());
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double vx = sxx - sx * sx / n;
    const double vy = syy - sy * sy / n;
    return vx > 0 && vy > 0 ? (sxy - sx * sy / n) / std::sqrt(vx * vy) : 0.0;
}

// The test's rising trace as drawn in the body: for the charts of a trace, the topmost trace
// pixel of each column goes up with x (the legend's corner left out); for the histogram, the
// bars start at one left edge and grow longer upwards.
void ExpectRisingTrace(const QImage& page, const SPageFrame& f, bool histogram) {
    const int left = f.left + 4;
    const int right = f.right - (f.right - f.left) / 5;
    std::vector<std::pair<double, double>> points;
    if (!histogram) {
        // The highest trace pixel of each of 16 strips across: the envelope of a spectrum's
        // peaks as much as a line.
        constexpr int kStrips = 16;
        int found = 0;
        for (int strip = 0; strip < kStrips; ++strip) {
            const int from = left + (right - left) * strip / kStrips;
            const int to = left + (right - left) * (strip + 1) / kStrips;
            std::optional<int> highest;
            for (int x = from; x < to; ++x) {
                for (int y = f.bodyTop + 4; y < f.footerTop - 4; ++y) {
                    if (IsTrace(page.pixel(x, y))) {
                        highest = std::min(highest.value_or(y), y);
                        ++found;
                        break;
                    }
                }
            }
            if (highest) {
                points.emplace_back((from + to) / 2, -*highest); // up on paper
            }
        }
        ASSERT_GT(found, (right - left) / 2) << "no trace";
        // The charts' scales take the strips at their edges.
        ASSERT_GE(points.size(), static_cast<std::size_t>(kStrips * 3 / 4));
        EXPECT_GT(Correlation(points), 0.8) << "the trace does not rise";
        return;
    }
    std::vector<int> starts;
    for (int y = f.bodyTop + 4; y < f.footerTop - 4; ++y) {
        int x = f.left + 4;
        while (x < f.right - 4 && !IsTrace(page.pixel(x, y))) {
            ++x;
        }
        int run = 0;
        while (x + run < f.right - 4 && IsTrace(page.pixel(x + run, y))) {
            ++run;
        }
        if (run >= 5) {
            starts.push_back(x);
            points.emplace_back(-y, run); // up on paper, the bar's length
        }
    }
    ASSERT_GT(points.size(), 20U) << "no bars";
    const auto [low, high] = std::minmax_element(starts.begin(), starts.end());
    EXPECT_LE(*high - *low, 3) << "the bars do not grow from one edge";
    EXPECT_LT(*low, f.left + (f.right - f.left) / 6) << "the bars do not start at the left";
    EXPECT_GT(Correlation(points), 0.8) << "the bars do not grow longer upwards";
}

// The page's grey levels averaged over blocks of block x block pixels: what is left of a page
// seen from afar, the same for drawings that differ only in how their thin lines are smoothed.
std::vector<double> Coarse(const QImage& page, int block) {
    std::vector<double> levels;
    for (int by = 0; by + block <= page.height(); by += block) {
        for (int bx = 0; bx + block <= page.width(); bx += block) {
            double sum = 0.0;
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    sum += qGray(page.pixel(x, y));
                }
            }
            levels.push_back(sum / (block * block));
        }
    }
    return levels;
}

struct SDifference {
    double mean = 255.0;
    double largest = 255.0;
};

// How far apart the two pages' coarse grey levels are, on average and at most.
SDifference CoarseDifference(const QImage& a, const QImage& b) {
    const std::vector<double> ca = Coarse(a, 8);
    const std::vector<double> cb = Coarse(b, 8);
    SDifference d;
    if (ca.size() != cb.size() || ca.empty()) {
        return d;
    }
    d.mean = 0.0;
    d.largest = 0.0;
    for (std::size_t i = 0; i < ca.size(); ++i) {
        d.mean += std::abs(ca[i] - cb[i]) / static_cast<double>(ca.size());
        d.largest = std::max(d.largest, std::abs(ca[i] - cb[i]));
    }
    return d;
}

// Two shown laps of one measure: the test's six lines and two "Data:" lines.
constexpr std::size_t kHeaderRows = 6 + 2;

// The view's printout as a reader sees it; graphRows: the measures graph's header rows, taken
// from this printout while empty.
void ExpectPrintedLikeTheMeasuresGraph(CViewBase& view, const SViewKind& kind,
                                       const testsupport::TempDir& dir,
                                       std::vector<SBand>& graphRows) {
    const std::string pdf = dir.File(std::string(kind.name) + ".pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const std::vector<QImage> pages = RenderPages(dir, pdf, kind.name, 200);
    ASSERT_EQ(pages.size(), 1U);
    const QImage& page = pages.front();
    const std::optional<SPageFrame> frame = FindPageFrame(page);
    ASSERT_TRUE(frame.has_value());
    const SPageFrame& f = *frame;

    // The header's text as the measures graph prints it, every line inside the box.
    EXPECT_EQ(f.headerRows.size(), kHeaderRows);
    ASSERT_FALSE(f.headerRows.empty());
    EXPECT_EQ(f.TraceRows(), 2) << "the \"Data:\" lines in their measure's colour";
    // Row by row the same texts: each as high as the measures graph's, none cut.
    if (graphRows.empty()) {
        graphRows = f.headerRows;
        ASSERT_GT(f.MedianRowHeight(), 8); // 2.5 mm letters at 200 dpi: about 15 pixels
    }
    for (std::size_t i = 0; i < std::min(f.headerRows.size(), graphRows.size()); ++i) {
        SCOPED_TRACE(i);
        const int graph = graphRows[i].bottom - graphRows[i].top;
        EXPECT_NEAR(f.headerRows[i].bottom - f.headerRows[i].top, graph,
                    std::max(1.0, 0.1 * graph));
    }
    EXPECT_LT(f.headerRows.back().bottom + 2, f.bodyTop) << "the last line runs into the body";

    // White paper in the body, not the window's face colour.
    int face = 0;
    for (int y = f.bodyTop + 4; y < f.footerTop - 4; ++y) {
        for (int x = f.left + 4; x < f.right - 4; ++x) {
            face += IsFace(page.pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_LT(face, (f.footerTop - f.bodyTop) * (f.right - f.left) / 500) << "a grey chart";
    ExpectRisingTrace(page, f, kind.windowType == 4);
}

TEST_F(ViewPrintout, EveryViewPrintsItsPageFrameAsTheMeasuresGraphDoes) {
    LoadTest();
    const testsupport::TempDir dir;
    std::vector<SBand> graphRows;
    for (const SViewKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ExpectPrintedLikeTheMeasuresGraph(OpenView(kind), kind, dir, graphRows);
        // The measures graph comes first: without its rows nothing can be compared.
        ASSERT_EQ(graphRows.size(), kHeaderRows);
    }
}

TEST_F(ViewPrintout, ThePreviewShowsThePagesOfThePdfInAWindowOfTheMainWindowsSize) {
    LoadTest();
    const testsupport::TempDir dir;
    for (const SViewKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        const std::string pdf = dir.File(std::string(kind.name) + ".pdf");
        ASSERT_TRUE(view.PrintToPdf(pdf));
        const std::vector<QImage> printed = RenderPages(dir, pdf, kind.name, 60, true);
        ASSERT_FALSE(printed.empty());

        view.OnFilePrintPreview();
        const std::vector<QDialog*> previews = view.GetOpenPrintPreviews();
        ASSERT_EQ(previews.size(), 1U);
        auto* dialog = dynamic_cast<QPrintPreviewDialog*>(previews.front());
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(dialog->size(), mainFrame->size());
        const std::vector<QImage> shown = PreviewPages(*dialog, printed.front().size());
        dialog->reject();
        QApplication::processEvents();
        ASSERT_EQ(shown.size(), printed.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const SDifference d = CoarseDifference(shown[i], printed[i]);
            // Seen from afar the same page: a frame line half a pixel off moves at most an
            // eighth of a block's grey, a grey body or a line of large letters more.
            EXPECT_LT(d.mean, 5.0);
            EXPECT_LT(d.largest, 64.0);
        }
    }
}

} // namespace viewprintouttest
