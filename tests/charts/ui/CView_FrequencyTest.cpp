// The frequency view as a user drives it: in an offscreen MDI child of a recording main frame
// over the document harness, with tests of 20 s laps whose channels are sines of known
// frequency made by code; spectra drawn into recording contexts and images, clicks and keys
// sent as Qt events.

#include "charts/ui/CView_Frequency.h"

#include "app/CAnalyzerDoc.h"
#include "channels/CFFT.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "charts/ui/ViewHintTables.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/CScrollBar.h"
#include "profile/CMisura.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisFrequenza.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace frequencyviewtest {

using testsupport::TestFrame;

constexpr int kLapMs = 20000;

// A channel of the fixture: its name, its rate code and period, and the sine it carries.
struct SChannel {
    std::string name;
    std::uint16_t rateCode = 5;
    int periodMs = 10;
    double sineHz = 5.0;
};

// A 100 Hz channel with a 5 Hz sine (rate code 5 of the fixture files is 10 ms; 4 is 20 ms, 3 is
// 50 ms).
const SChannel k100Hz{"A", 5, 10, 5.0};

class FrequencyView : public testsupport::PlotViewTest<CView_Frequency> {
protected:
    FrequencyView() : PlotViewTest(2) {}

    // A test of two 20 s laps with the channels given, each a sine of its frequency.
    CTLX* AddTest(const std::string& name, const std::vector<SChannel>& channels) {
        std::vector<testsupport::SFixtureChannelSpec> specs;
        for (const SChannel& c : channels) {
            specs.push_back({c.name, c.rateCode, c.periodMs});
        }
        std::unique_ptr<CTLX> test =
            OpenTest(testsupport::WriteLapsTestFile(h, name, specs, 2, kLapMs));
        for (const SChannel& c : channels) {
            const std::span<float> samples =
                test->GetChannelSamples(test->FindChannelByName(c.name));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                const double t = static_cast<double>(k) * c.periodMs / 1000.0;
                samples[k] =
                    static_cast<float>(10.0 * std::sin(2.0 * std::numbers::pi * c.sineHz * t));
            }
        }
        CTLX* added = doc->AppendLoadedTest(std::move(test));
        for (const SChannel& c : channels) {
            if (profile->FindMeasure(c.name) == nullptr) {
                profile->AddMeasure(c.name, {0, 0}, -10.0F, 10.0F, 1, false, 0.0F, false, 0.0F, "",
                                    false);
            }
            profile->FindMeasure(c.name)->SetShown(window, true);
        }
        return added;
    }
    ISalvaDatiMisFrequenza& Settings() { return *window->GetSettingsMisFrequenza(); }
    QImage Render() {
        QImage image(view->width(), view->height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        CImageDC dc(image);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
        return image;
    }
    std::vector<SDrawRecord> Record() {
        CRecordingDC dc(CSize(view->width(), view->height()));
        view->PrintChart(dc);
        return dc.Records();
    }
    // The points of the n-th spectrum drawn (its pen is the only one drawn inside the frame):
    // one per pixel column of a plot w wide, in drawing order.
    static std::vector<CPoint> SpectrumPoints(const std::vector<SDrawRecord>& records,
                                              std::size_t n, int w) {
        std::vector<const SDrawRecord*> lines;
        for (const SDrawRecord& r : records) {
            if (r.op == SDrawRecord::Op::Line && r.pen.lopnStyle == PS_INSIDEFRAME) {
                lines.push_back(&r);
            }
        }
        std::vector<CPoint> points;
        const std::size_t per = static_cast<std::size_t>(w - 1);
        for (std::size_t k = n * per; k < (n + 1) * per && k < lines.size(); ++k) {
            if (points.empty()) {
                points.push_back(lines[k]->points[0]);
            }
            points.push_back(lines[k]->points[1]);
        }
        return points;
    }
    CPoint FramePoint(float fraction) const {
        const CRect& f = view->GetFrameRect();
        return {f.left + static_cast<int>(std::lround(fraction * static_cast<float>(f.Width()))),
                (f.top + f.bottom) / 2};
    }
    void Drag(float from, float to) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(FramePoint(from).x, FramePoint(from).y));
        QTest::mouseMove(view, QPoint(FramePoint(to).x, FramePoint(to).y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(FramePoint(to).x, FramePoint(to).y));
    }
};

TEST_F(FrequencyView, RegistersItsClassAndBuildsItsStrip) {
    EXPECT_STREQ(CView_Frequency::RuntimeClass()->m_lpszClassName, "CView_Frequency");
    CView_Frequency& v = OpenView(800, 500);
    EXPECT_EQ(v.GetCursorFraction(), 0.0f);
    EXPECT_EQ(v.GetZoomStart(), 0.0f);
    EXPECT_EQ(v.GetZoomEnd(), 1.0f);
    EXPECT_EQ(v.GetDragStart(), -1.0f);
    EXPECT_TRUE(v.IsArrowCursor());
    const int b = v.GetTabHeight();
    const int c = 800 - (6 * b + 6);
    const struct {
        int id;
        int x;
    } cases[] = {{1016, c},
                 {1017, c + b},
                 {1010, c + 2 * b + 4},
                 {1011, c + 3 * b + 4},
                 {1012, c + 4 * b + 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_NE(v.GetButton(k.id), nullptr);
        EXPECT_EQ(v.GetButton(k.id)->geometry(), QRect(k.x, 0, b, b));
        EXPECT_TRUE(v.GetButton(k.id)->HasBitmap());
    }
    EXPECT_EQ(v.GetSettingsButton()->geometry(), QRect(c + 5 * b + 8, 0, b - 2, b));
    EXPECT_EQ(v.GetChartRect(), CRect(0, b, 800, 500));
    EXPECT_FALSE(v.GetButton(1017)->isEnabled()); // not zoomed
}

TEST_F(FrequencyView, SpanIsHalfTheFastestRateAndSlowChannelsEndFlat) {
    // 50 Hz and 20 Hz channels: F = 25 Hz; the 20 Hz spectrum ends at 10 Hz.
    CTLX* test = AddTest("A", {{"Fast", 4, 20, 3.0}, {"Slow", 3, 50, 3.0}});
    CTLXTratto* segment = Show(test, 0);
    ASSERT_EQ(segment->GetMisura(test->FindChannelByName("Fast"))->GetSamplePeriod(), 20);
    ASSERT_EQ(segment->GetMisura(test->FindChannelByName("Slow"))->GetSamplePeriod(), 50);
    Settings().SetTipoGrafico(0); // tiled: each channel on its own levels
    OpenView();
    const std::vector<SDrawRecord> records = Record();
    EXPECT_FLOAT_EQ(view->GetMaxFrequency(), 25.0f);
    const std::vector<CView_Frequency::PRO_CURSOR>& drawn = view->GetCursorRecords();
    ASSERT_EQ(drawn.size(), 2u);
    const CView_Frequency::PRO_CURSOR& slow = drawn[1];
    EXPECT_EQ(slow.measure->GetName(), "Slow");
    const int w = slow.right - slow.left;
    const std::vector<CPoint> points = SpectrumPoints(records, 1, w);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Above 10 Hz (0.4 of the span) the spectrum sits on its lower level, the band's bottom.
        const float u = static_cast<float>(x) / static_cast<float>(w + 1);
        if (u * 25.0f > 10.05f) {
            SCOPED_TRACE(x);
            EXPECT_EQ(points[static_cast<std::size_t>(x)].y, slow.bottom);
        }
    }
}

TEST_F(FrequencyView, SinePeaksAtItsColumnAndTheLegendReadsItsLevel) {
    CTLX* test = AddTest("A", {k100Hz});
    CTLXTratto* segment = Show(test, 0);
    Settings().SetTipoGrafico(1);
    OpenView();
    const std::vector<SDrawRecord> records = Record();
    ASSERT_FLOAT_EQ(view->GetMaxFrequency(), 50.0f);
    const CRect plot = view->GetPlotArea();
    const int w = plot.right - plot.left;
    const std::vector<CPoint> points = SpectrumPoints(records, 0, w);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(w));
    // 5 Hz is 0.1 of the span; column x reads u = x / (w + 1).
    const int expected = static_cast<int>(std::lround(0.1 * (w + 1)));
    const auto top = std::min_element(points.begin(), points.end(),
                                      [](CPoint a, CPoint b) { return a.y < b.y; });
    EXPECT_NEAR(static_cast<int>(top - points.begin()), expected, 2);
    // The cursor there: the readout shows 5 Hz and the channel's level is the spectrum's top.
    view->SetCursorFraction(0.1f);
    (void)Record();
    CTLXMisura* channel = segment->GetMisura(test->FindChannelByName("A"));
    EXPECT_NEAR(view->GetCursorFrequency(), 5.0f, 50.0f / static_cast<float>(w));
    // 5 Hz falls between two bins: the level there is interpolated in dB below the top bin.
    EXPECT_NEAR(channel->GetSpectrumReadout(), *channel->GetFFT().GetMaxPower(), 6.0f);
    ASSERT_FALSE(view->GetLastLegendExtras().empty());
    EXPECT_EQ(view->GetLastLegendExtras()[0].rfind("  [f=", 0), 0u);
}

TEST_F(FrequencyView, EveryPaintDrawsTheSpectraAsTheyAreNow) {
    // The lines are kept from paint to paint: after cursor moves, a new stretch of the segment,
    // a zoom and another arrangement, each still reads the spectrum's pixels of that moment.
    CTLX* test = AddTest("A", {k100Hz, {"B", 5, 10, 12.0}});
    CTLXTratto* segment = Show(test, 0);
    Settings().SetTipoGrafico(0);
    OpenView();
    const auto expectCurrentLines = [this](bool sharedLevels) -> std::vector<std::vector<CPoint>> {
        const std::vector<SDrawRecord> records = Record();
        const std::vector<CView_Frequency::PRO_CURSOR>& drawn = view->GetCursorRecords();
        EXPECT_EQ(drawn.size(), 2u);
        float sharedLower = 100.0f;
        float sharedUpper = -100.0f;
        for (const CView_Frequency::PRO_CURSOR& r : drawn) {
            sharedLower = std::min(sharedLower, *r.channel->GetFFT().GetMinPower());
            sharedUpper = std::max(sharedUpper, *r.channel->GetFFT().GetMaxPower());
        }
        std::vector<std::vector<CPoint>> lines;
        for (std::size_t n = 0; n < drawn.size(); ++n) {
            SCOPED_TRACE(n);
            const CView_Frequency::PRO_CURSOR& r = drawn[n];
            const CFFT& fft = r.channel->GetFFT();
            const float lower = sharedLevels ? sharedLower : *fft.GetMinPower();
            const float upper = sharedLevels ? sharedUpper : *fft.GetMaxPower();
            const int w = r.right - r.left;
            std::vector<CPoint> points = SpectrumPoints(records, n, w);
            EXPECT_EQ(points.size(), static_cast<std::size_t>(w));
            points.resize(static_cast<std::size_t>(w));
            const float zoom = view->GetZoomEnd() - view->GetZoomStart();
            const float step = zoom / static_cast<float>(w + 1);
            for (int x = 0; x < w; ++x) {
                const float u = view->GetZoomStart() + static_cast<float>(x) * step;
                int y = 0;
                (void)fft.GetAmplitudeAtFrequency(2.0f * u * view->GetMaxFrequency(), y, r.bottom,
                                                  r.top, lower, upper);
                if (points[static_cast<std::size_t>(x)] != CPoint(r.left + x, y)) {
                    ADD_FAILURE() << "column " << x << " drawn at " << points[x].y << ", not " << y;
                    break;
                }
            }
            lines.push_back(points);
        }
        return lines;
    };
    (void)Render();
    view->SetCursorFraction(0.3f);
    view->SetCursorFraction(0.6f);
    const std::vector<std::vector<CPoint>> first = expectCurrentLines(false);
    segment->ZoomIn();
    (void)Render();
    const std::vector<std::vector<CPoint>> zoomedIn = expectCurrentLines(false);
    EXPECT_NE(zoomedIn, first); // the segment's new stretch has spectra of its own
    view->OnZoomEnable();
    Drag(0.05f, 0.5f);
    ASSERT_TRUE(view->IsZoomed());
    view->SetCursorFraction(0.2f);
    (void)expectCurrentLines(false);
    Settings().SetTipoGrafico(1);
    (void)Render();
    (void)expectCurrentLines(true);
}

TEST_F(FrequencyView, DragZoomsIntoTheBandAndShortDragsOnlyDisarm) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    Settings().SetTipoGrafico(1);
    OpenView();
    (void)Render();
    // Too short: under a hundredth of the span.
    view->OnZoomEnable();
    Drag(0.40f, 0.405f);
    EXPECT_FALSE(view->IsZoomArmed());
    EXPECT_FALSE(view->IsZoomed());
    view->OnZoomEnable();
    EXPECT_FALSE(view->IsArrowCursor());
    Drag(0.40f, 0.60f);
    EXPECT_FALSE(view->IsZoomArmed());
    ASSERT_TRUE(view->IsZoomed());
    EXPECT_NEAR(view->GetZoomStart(), 0.4f, 0.002f);
    EXPECT_NEAR(view->GetZoomEnd(), 0.6f, 0.002f);
    EXPECT_TRUE(view->IsArrowCursor());
    (void)Render();
    EXPECT_TRUE(view->GetScrollBar()->isVisibleTo(view));
    EXPECT_TRUE(view->GetButton(1017)->isEnabled());
    // The cursor stays inside the window.
    view->SetCursorFraction(0.9f);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), view->GetZoomEnd());
    view->OnZoomDisable();
    EXPECT_EQ(view->GetZoomStart(), 0.0f);
    EXPECT_EQ(view->GetZoomEnd(), 1.0f);
    EXPECT_FALSE(view->GetScrollBar()->isVisibleTo(view));
}

TEST_F(FrequencyView, PageKeysWrapInsideTheWindow) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    OpenView();
    (void)Render();
    view->SetCursorFraction(0.995f);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), 0.0f);
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), 1.0f);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), 0.0f);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), 0.001f);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_FLOAT_EQ(view->GetCursorFraction(), 1.0f);
}

TEST_F(FrequencyView, ScrollStepsStopAtTheEndsAndThumbPositionsStayInside) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    OpenView();
    (void)Render();
    view->OnZoomEnable();
    Drag(0.0f, 0.2f);
    ASSERT_TRUE(view->IsZoomed());
    (void)Render();
    SScrollInfo info = view->GetScrollBar()->GetScrollInfo();
    const int page = info.page;
    ASSERT_GT(page, 0);
    // A line left at the start does nothing.
    view->OnHScroll(SB_LINELEFT, info);
    EXPECT_FLOAT_EQ(view->GetZoomStart(), static_cast<float>(info.pos) / 1000.0f);
    // A line right moves a tenth of the page.
    view->OnHScroll(SB_LINERIGHT, info);
    EXPECT_NEAR(view->GetZoomStart(), static_cast<float>(info.pos + page / 10) / 1000.0f, 1e-6);
    // Thumb positions beyond either end give windows that start at 0 or end at 1.
    info.trackPos = 1000;
    view->OnHScroll(SB_THUMBPOSITION, info);
    EXPECT_NEAR(view->GetZoomEnd(), 1.0f, 1e-6);
    info.trackPos = -5;
    view->OnHScroll(SB_THUMBPOSITION, info);
    EXPECT_FLOAT_EQ(view->GetZoomStart(), 0.0f);
    // Walking right stops with the window's end at the span's end.
    for (int i = 0; i < 100; ++i) {
        (void)Render();
        view->OnHScroll(SB_LINERIGHT, view->GetScrollBar()->GetScrollInfo());
    }
    EXPECT_LE(view->GetZoomEnd(), 1.0f + 1e-6f);
    EXPECT_GT(view->GetZoomEnd(), 1.0f - static_cast<float>(page) / 10000.0f - 0.002f);
    // Thumb tracking moves nothing.
    const float before = view->GetZoomStart();
    info = view->GetScrollBar()->GetScrollInfo();
    info.trackPos = 0;
    view->OnHScroll(SB_THUMBTRACK, info);
    EXPECT_FLOAT_EQ(view->GetZoomStart(), before);
}

TEST_F(FrequencyView, ReadoutAppearsOncePerArrangementRule) {
    CTLX* a = AddTest("A", {{"P", 5, 10, 5.0}, {"Q", 5, 10, 8.0}});
    (void)Show(a, 0);
    (void)Show(a, 1);
    dynamic_cast<CMisura&>(*profile->FindMeasure("Q")).SetMixedPosition(window, 1);
    OpenView();
    const struct {
        int arrangement;
        std::vector<bool> withReadout;
    } cases[] = {
        {1, {true, false}},               // overlapped: one band, first row
        {2, {true, true}},                // mixed: first row of each band
        {0, {true, false, false, false}}, // tiled: first band only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrangement);
        Settings().SetTipoGrafico(c.arrangement);
        (void)Record();
        const std::vector<std::string>& extras = view->GetLastLegendExtras();
        ASSERT_EQ(extras.size(), c.withReadout.size());
        for (std::size_t k = 0; k < extras.size(); ++k) {
            EXPECT_EQ(!extras[k].empty(), c.withReadout[k]) << k;
        }
    }
}

TEST_F(FrequencyView, DocumentCursorLeavesTheChartAndClosingStopsSpectra) {
    CTLX* test = AddTest("A", {k100Hz});
    CTLXTratto* segment = Show(test, 0);
    OpenView();
    EXPECT_NE(data::SegmentSettings().spectrumPeaksWanted, 0);
    const QImage before = Render();
    view->OnUpdate(static_cast<IDocumentView*>(nullptr), ViewHint::CursorMoved, HintPayload{});
    EXPECT_EQ(Render(), before);
    // Hint 17 re-applies the zoom: a window left by a drag is re-derived.
    view->OnZoomEnable();
    Drag(0.2f, 0.5f);
    ASSERT_TRUE(view->IsZoomed());
    view->OnUpdate(static_cast<IDocumentView*>(nullptr), ViewHint::ArrangementChanged,
                   HintPayload{});
    EXPECT_NEAR(view->GetZoomStart(), 0.2f, 0.002f);
    frame->close();
    delete frame;
    frame = nullptr;
    view = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(data::SegmentSettings().spectrumPeaksWanted, 0);
    // A rebuilt segment computes nothing now.
    CTLXMisura* channel = segment->GetMisura(test->FindChannelByName("A"));
    const float peak = *channel->GetFFT().GetMaxPower();
    for (std::size_t k = 0; k < test->GetChannelSamples(0).size(); ++k) {
        test->GetChannelSamples(0)[k] = 0.0f;
    }
    segment->BuildTraguardi(true);
    EXPECT_EQ(*channel->GetFFT().GetMaxPower(), peak);
}

// --- Menu, tips, tests coming and going, printing -----------------------------------------------

TEST_F(FrequencyView, RightClickInTheFrameShowsTheMenuAndTheKeyboardOneOpensAtTheCorner) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    OpenView();
    (void)Render();
    std::vector<std::vector<SMenuItem>> shown;
    std::vector<CPoint> points;
    std::vector<const QWidget*> owners;
    CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        shown.push_back(menu.GetItems());
        points.push_back(menu.GetTrackedPoint());
        owners.push_back(menu.GetTrackedOwner());
        return 0;
    });
    const CRect f = view->GetFrameRect();
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(f.left - 2, f.top + 5));
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(f.right + 2, f.top + 5));
    EXPECT_TRUE(shown.empty());
    const QPoint inside(f.left + 30, f.top + 20);
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    ASSERT_EQ(shown.size(), 1u);
    std::vector<int> ids;
    for (const SMenuItem& item : shown[0]) {
        ids.push_back(item.commandId);
    }
    EXPECT_EQ(ids, (std::vector<int>{32806, 32912, 0,     32884, 32902, 0,     57607,
                                     57609, 0,     32921, 32923, 32922, 0,     32816,
                                     33283, 0,     32897, 32898, 0,     32906, 32823}));
    const QPoint atClick = view->mapToGlobal(inside);
    EXPECT_EQ(points[0], CPoint(atClick.x(), atClick.y()));
    EXPECT_EQ(owners[0], mainFrame.get());

    // From the keyboard: at the client area's corner plus 5, 5, wherever the mouse is.
    const QPoint mouse(f.left + 100, f.top + 60);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, mouse, view->mapToGlobal(mouse));
    QApplication::sendEvent(view, &key);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0]);
    const QPoint corner = view->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(points[1], CPoint(corner.x(), corner.y()));
    EXPECT_EQ(owners[1], mainFrame.get());
}

TEST_F(FrequencyView, ArrangementButtonsLeaveTipsOnTheOtherTwoAndTheRestKeepTheirs) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    // The frame's showing activates the view before its initial update, as the program's
    // frames do: the stored arrangement's button is pushed first.
    Settings().SetTipoGrafico(2);
    OpenView();
    // The recording main frame's tip of a command is "tooltip <id>".
    const struct {
        int button;
        unsigned command;
    } arrangements[] = {{1010, 32921}, {1011, 32923}, {1012, 32922}};
    const auto expectTips = [&](int pushed) {
        for (const auto& a : arrangements) {
            SCOPED_TRACE(a.button);
            XButton_RQB* button = view->GetButton(a.button);
            const std::string tip =
                a.button == pushed ? "" : "tooltip " + std::to_string(a.command);
            EXPECT_EQ(view->GetToolTip().GetText(button), tip);
            EXPECT_EQ(button->GetToolTipText(), tip);
            EXPECT_EQ(button->GetState() != 0, a.button == pushed);
            EXPECT_EQ(button->isEnabled(), a.button != pushed);
        }
        EXPECT_EQ(view->GetToolTip().GetText(view->GetButton(1016)), "tooltip 32897");
        EXPECT_EQ(view->GetToolTip().GetText(view->GetButton(1017)), "tooltip 32898");
        EXPECT_EQ(view->GetToolTip().GetText(view->GetSettingsButton()), "tooltip 33283");
    };
    {
        SCOPED_TRACE("opened");
        expectTips(1011);
    }
    for (const int pushed : {1012, 1010, 1011, 1012}) {
        SCOPED_TRACE(pushed);
        QTest::mouseClick(view->GetButton(pushed), Qt::LeftButton);
        QApplication::processEvents();
        expectTips(pushed);
    }
    EXPECT_EQ(Settings().GetArrangement(), 0);
}

TEST_F(FrequencyView, HintsRepaintAtOnceLaterOrNotAtAll) {
    CTLX* test = AddTest("A", {k100Hz});
    (void)Show(test, 0);
    OpenView();
    auto* counter = new testsupport::PaintCounter(view); // the view's child
    using viewhinttables::Repaint;
    const auto& cases = viewhinttables::kFrequencyRepaints;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        QApplication::processEvents();
        counter->paints = 0;
        view->OnUpdate(static_cast<IDocumentView*>(nullptr), c.hint, HintPayload{});
        const int atOnce = counter->paints;
        QApplication::processEvents();
        EXPECT_EQ(atOnce > 0, c.repaint == Repaint::Now);
        EXPECT_EQ(counter->paints > 0, c.repaint != Repaint::None);
    }
}

TEST_F(FrequencyView, TestsComingAndGoingRefreshTheTabsKeepTheZoomAndTheLastOneCloses) {
    CTLX* a = AddTest("A", {k100Hz});
    (void)Show(a, 0);
    OpenView();
    (void)Render();
    view->OnZoomEnable();
    Drag(0.2f, 0.5f);
    ASSERT_TRUE(view->IsZoomed());
    auto* counter = new testsupport::PaintCounter(view); // the view's child
    const auto hasTab = [&](const CTLX* test) {
        const std::vector<std::string> texts = testsupport::TabTexts(*view);
        const std::string name = " - " + test->GetTestName();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.size() >= name.size() &&
                   text.compare(text.size() - name.size(), name.size(), name) == 0;
        });
    };
    CTLX* b = AddTest("B", {k100Hz});
    ASSERT_FALSE(hasTab(b));
    QApplication::processEvents();
    counter->paints = 0;
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, b);
    EXPECT_TRUE(hasTab(b));
    QApplication::processEvents();
    EXPECT_GT(counter->paints, 0);
    EXPECT_NEAR(view->GetZoomStart(), 0.2f, 0.002f);
    EXPECT_NEAR(view->GetZoomEnd(), 0.5f, 0.002f);
    EXPECT_TRUE(view->GetButton(1017)->isEnabled());

    std::unique_ptr<CTLX> goneB = doc->RemoveLoadedTest(b);
    int left = 1;
    counter->paints = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    EXPECT_FALSE(hasTab(goneB.get()));
    EXPECT_TRUE(hasTab(a));
    QApplication::processEvents();
    EXPECT_GT(counter->paints, 0);
    EXPECT_NEAR(view->GetZoomStart(), 0.2f, 0.002f);
    EXPECT_TRUE(view->isVisible());

    QPointer<TestFrame> watched(frame);
    std::unique_ptr<CTLX> goneA = doc->RemoveLoadedTest(a);
    left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    QApplication::processEvents();
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    view = nullptr;
    frame = nullptr;
}

// Channels S0, S1, ... at 100 Hz with sines of 1, 2, ... Hz.
std::vector<SChannel> Sines(int count) {
    std::vector<SChannel> channels;
    for (int c = 0; c < count; ++c) {
        channels.push_back({"S" + std::to_string(c), 5, 10, 1.0 + c});
    }
    return channels;
}

TEST_F(FrequencyView, ListingDecidesThePagesForEveryJob) {
    // One test of two shown laps: its 8 lines and one per shown pair of measure and lap.
    CTLX* test = AddTest("A", Sines(17));
    (void)Show(test, 0);
    (void)Show(test, 1);
    OpenView();
    const auto prepare = [&](bool landscape) {
        CRecordingDC printerDC(CSize(10, 10));
        printerDC.SetDeviceCaps(HORZRES, landscape ? 2000 : 1000);
        printerDC.SetDeviceCaps(VERTRES, landscape ? 1000 : 2000);
        QPrinter printer;
        PrintInfo info;
        info.printer = &printer;
        info.direct = true;
        info.printerDC = &printerDC;
        EXPECT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(view->GetPrintPageCount()));
        return std::make_pair(view->GetPrintLinesPerPage(), view->GetPrintPageCount());
    };
    const struct {
        int shown;
        bool landscape;
        int lines;
        int pages;
    } cases[] = {
        {17, false, 76, 2}, // 34 + 8 = 42 > 76 - 35: the chart needs a page of its own
        {16, false, 76, 1}, // 32 + 8 = 40
        {7, true, 55, 2},   // 14 + 8 = 22 > 55 - 35
        {7, false, 76, 1},  // upright again after a job across
        {6, true, 55, 1},   // 12 + 8 = 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << (c.landscape ? " across" : " upright"));
        for (int k = 0; k < 17; ++k) {
            profile->FindMeasure("S" + std::to_string(k))->SetShown(window, k < c.shown);
        }
        EXPECT_EQ(prepare(c.landscape), std::make_pair(c.lines, c.pages));
    }
}

// The pixels of exactly that colour, in the rows from top to bottom (shares of the height).
int PixelsOf(const QImage& image, COLORREF colour, double top = 0.0, double bottom = 1.0) {
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int found = 0;
    const int last = static_cast<int>(bottom * image.height());
    for (int y = static_cast<int>(top * image.height()); y < last; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            found += (image.pixel(x, y) & 0xFFFFFFu) == (wanted & 0xFFFFFFu) ? 1 : 0;
        }
    }
    return found;
}

TEST_F(FrequencyView, ThePdfsLastPageHoldsTheChartWithoutTheCursor) {
    // 34 pairs and the test's 8 lines: the chart goes on page 2.
    CTLX* test = AddTest("A", Sines(17));
    (void)Show(test, 0);
    (void)Show(test, 1);
    ILayout& layout = *profile->GetCurrentLayout();
    const COLORREF cursor = RGB(0, 255, 0);
    layout.SetColoreCursoreV(cursor);
    layout.SetColoreSfondoV(RGB(255, 255, 255));
    layout.SetColoreSfondoP(RGB(255, 255, 255));
    const COLORREF trace = RGB(0, 0, 255);
    for (int k = 0; k < 17; ++k) {
        for (int s = 0; s < doc->GetSegmentCount(); ++s) {
            profile->FindMeasure("S" + std::to_string(k))
                ->SetColour(trace, doc->GetSegment(s)->GetId(), 0);
        }
    }
    Settings().SetTipoGrafico(1);
    Settings().SetCursorType(3); // a line across the frame at every level as well
    OpenView();
    (void)Render();
    // A zoom drag armed and begun at the middle, the cursor further right: on screen both
    // lines show. (The level marks of the two laps lie on each other and XOR away.)
    view->OnZoomEnable();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(FramePoint(0.5f).x, FramePoint(0.5f).y));
    ASSERT_GE(view->GetDragStart(), 0.0f);
    view->SetCursorFraction(0.7f);
    const QImage screen = Render();
    ASSERT_GT(PixelsOf(screen, cursor), 0);
    ASSERT_GT(PixelsOf(screen, RGB(255, 0, 0)), 0);

    const testsupport::TempDir dir;
    const std::string pdf = dir.File("spectra.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    EXPECT_EQ(view->GetPrintPageCount(), 2);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(FramePoint(0.5f).x, FramePoint(0.5f).y));
    // Without smoothing, thin lines keep their colour exactly.
    QProcess render;
    render.start("pdftoppm",
                 {"-r", "60", "-aa", "no", "-aaVector", "no", "-png", QString::fromStdString(pdf),
                  QString::fromStdString(dir.File("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage first(QString::fromStdString(dir.File("page-1.png")));
    const QImage last(QString::fromStdString(dir.File("page-2.png")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    // Below the listing and above the footer: the chart's part of the body, on the last page
    // only (the listing's swatches show the measures' colours too).
    EXPECT_EQ(PixelsOf(first, trace, 0.4, 0.8), 0);
    EXPECT_GT(PixelsOf(last, trace, 0.4, 0.8), 0) << "the spectra are on the last page";
    // Neither the cursor (as its colour or its XOR with the background) nor the drag start.
    for (const COLORREF colour : {cursor, RGB(255, 0, 255), RGB(255, 0, 0)}) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(PixelsOf(last, colour), 0);
    }
}

} // namespace frequencyviewtest
