// The 3D window over a document with a GPS test loaded and a lap shown, drawn into the offscreen
// GL host: the lap and its legend entry on screen in the lap's colour, the axis texts, the zoom
// keys and commands with the zoom-out limit of "Show All", the view orientations, the grid with
// its check mark, the colour channel recomputed by the hints, the first activation, and the
// printed page.

#include "support/vehicle/VehicleViewFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackRange.h"
#include "platform/geom3d/CPlane.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CommandRouting.h"
#include "support/TempDir.h"
#include "support/app/GpsTestFiles.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLView_Analysis.h"
#include "view3d/ui/CView_GPS.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Drives the GPS window from outside and checks what comes out. The fixture hands the view an
// offscreen GL host, loads a test with GPS data, shows a lap and only then opens the window, so
// the first frame already has a scene. The tests then act through commands, keys, mouse events or
// document hints, and read the result from the GL view's zoom, pan and rotation, from the
// document's cursor, or from the pixels of a fresh frame. Two y directions meet here: projected
// points and legend rectangles count from the bottom, mouse positions and images from the top, so
// values are flipped between them.
constexpr int kGpsWindowType = 5;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Holds one document, one window and the listener for a single test. The view pointer comes from
// the harness and the offscreen pointer from the host factory; neither owns its object, and
// offscreen stays null until the view has asked the factory for a host.
class GpsView : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is static and captures this fixture, so it has to be set before OpenView
        // creates the view and cleared again in TearDown, or a later view would call into a
        // destroyed fixture.
        CView_GPS::SetHostFactory([this](QWidget* /*view*/) {
            auto host = std::make_unique<CGLOffscreenHost>(kWidth, kHeight);
            // The raw pointer is taken while the host is still owned here; the view's parts own it
            // afterwards, so it is valid only as long as the view keeps the host.
            offscreen = host.get();
            CView_GPS::SHost parts;
            // The grab function copies the raw pointer before the next line moves the host away;
            // taken after the move, it would be null.
            parts.grab = [raw = host.get()] { return raw->ReadImage(); };
            parts.host = std::move(host);
            return parts;
        });
        {
            // A tiny host tells whether offscreen GL works on this machine, and its scope ends
            // before the real one is made. The skip leaves SetUp at once, with doc still null,
            // which is why TearDown checks it.
            CGLOffscreenHost probe(8, 8);
            if (!probe.IsAvailable()) {
                GTEST_SKIP() << "offscreen GL unavailable: " << probe.Reason();
            }
        }
        doc = &t.h.MakeDocument();
        const std::string path = testsupport::WriteGpsSessionTest(t.h, "Run3.tlx");
        // The side file is written beside the test before LoadTest runs, so that it is there when
        // the test is loaded.
        testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
        ASSERT_EQ(doc->LoadTest(path, Notify::Yes), 1);
        test = doc->GetTest(0);
        ASSERT_NE(doc->ShowLap(test, 1, Notify::Yes), nullptr);
        ASSERT_FALSE(doc->GetScene3D().GetLapEntries().empty());
        // Another view hears the activations as the management panel does.
        listener.onUpdate = [this](ViewHint hint) {
            // The flag is read while the hint is being delivered, because the view drops it after
            // its first activation. A sender that is null or no document view counts as false.
            if (hint == ViewHint::ViewActivated && !hints.empty()) {
                const auto* sender = dynamic_cast<const IDocumentView*>(hints.back().sender);
                firstFlags.push_back(sender != nullptr && sender->IsFirstActivation());
            }
        };
        // The listener joins before the window opens; added later, it would miss the activation
        // that opening causes, and firstFlags would start one entry short.
        doc->AddView(&listener);
        // The log is cleared and switched on just around the opening, so textsAsked holds the
        // lookups of that step and none from loading the test.
        lang::ClearCallLog();
        lang::EnableCallLog(true);
        view = &t.OpenView<CView_GPS>(kGpsWindowType, kWidth, kHeight, doc);
        for (const lang::CallRecord& r : lang::CallLog()) {
            if (r.call == "_LANG_String_Get") {
                textsAsked.push_back(r.table + " " + r.key);
            }
        }
        lang::EnableCallLog(false);
        ASSERT_NE(view->GetGLView(), nullptr);
    }
    void TearDown() override {
        if (doc != nullptr) {
            doc->RemoveView(&listener);
        }
        // The window goes before the document it was opened over, and the listener has already
        // left that document. The frame pointer may be null here, after a skip, and deleting null
        // does nothing.
        delete t.frame;
        CView_GPS::SetHostFactory({});
        t.h.DestroyDocument();
    }
    // Pixels that are not the black background.
    int LitPixels() {
        view->GetGLView()->Redraw();
        const QImage image = offscreen->ReadImage();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops the alpha byte: opaque black, 0xFF000000, counts as background,
                // while 0xFF000001 counts as lit.
                lit += (image.pixel(x, y) & 0xFFFFFFU) != 0 ? 1 : 0;
            }
        }
        return lit;
    }

    // Where the sample shows in the window (y from the top).
    QPoint WindowPointOf(const CGPSTrackRange& range, std::uint32_t index) const {
        const SXYZ p = range.GetPosition(index);
        int x = 0;
        int y = 0;
        view->GetGLView()->ProjectPoint(CPoint3D(p.x, p.y, p.z), x, y);
        // ProjectPoint counts y from the bottom, the window from the top. With a height of 300, a
        // projected y of 0 becomes 299 and 299 becomes 0.
        return {x, kHeight - 1 - y};
    }
    QImage Frame() {
        // Without the redraw the image would still be the frame drawn before the test's last
        // change.
        view->GetGLView()->Redraw();
        return offscreen->ReadImage();
    }

    vehicleuitest::VehicleViewHarness t;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    CView_GPS* view = nullptr;
    CGLOffscreenHost* offscreen = nullptr;
    // The listener below is built with this vector, so it must be declared first: members are
    // constructed in order and destroyed in reverse.
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView listener{"panel", hints};
    std::vector<bool> firstFlags;
    std::vector<std::string> textsAsked; // "table key" of every text the opening asked for
};

// Lit and smoothed, a pixel keeps the pure colour's strong and weak channels apart.
bool LooksLike(QRgb pixel, COLORREF colour) {
    // COLORREF keeps red in its low byte and QRgb in its third, so the two are compared channel by
    // channel and not as whole numbers.
    const int want[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    const int got[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int i = 0; i < 3; ++i) {
        // A channel wanted above 128 must reach 100, the others must stay at 60 or below. For
        // RGB(230, 0, 0) a shaded (150, 20, 20) passes, while (150, 90, 20) and white both fail,
        // so neither the background nor white overlays are taken for the lap.
        if (want[i] > 128 ? got[i] < 100 : got[i] > 60) {
            return false;
        }
    }
    return true;
}

// The colour anywhere in the 3 × 3 pixels around the point (lines fall between pixels).
bool ColourAround(const QImage& image, QPoint at, COLORREF colour) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            // The bounds are tested first, since a point on the image's edge has neighbours
            // outside it, where no pixel may be read.
            if (image.rect().contains(p) && LooksLike(image.pixel(p), colour)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(GpsView, OpensOnTheSceneAndDrawsTheShownLap) {
    EXPECT_EQ(view->GetViewFamily(), ViewFamily::GpsView);
    EXPECT_FALSE(view->IsGridShown());
    // The frame has 120000 pixels, so this low bound only tells a drawn scene from an empty one;
    // the tests below check what is drawn where.
    EXPECT_GT(LitPixels(), 200);
}

TEST_F(GpsView, ShowsTheLapAndItsLegendEntryInTheColourPickedForTheLap) {
    // One lap left on screen: the laps of one circuit cover each other.
    std::vector<int> others;
    // The ids are copied before anything is hidden, because HideLap takes entries out of the very
    // list this loop walks.
    for (const CGLAnalysisDataMng::SceneLapEntry& e : doc->GetScene3D().GetLapEntries()) {
        others.push_back(e.segment->GetId());
    }
    others.erase(others.begin());
    for (const int id : others) {
        doc->HideLap(test, id, Notify::Yes);
    }
    ASSERT_EQ(doc->GetScene3D().GetLapEntries().size(), 1U);
    // Taken after the other laps are gone; a reference from before the hiding could point at a
    // removed entry.
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    const CGPSTrackRange& range = *entry.range;
    // More than 40 samples keep the twelfths below at least three samples apart and away from both
    // ends of the lap.
    ASSERT_GT(range.count, 40);
    // Colouring by lap puts the view in the mode where the track shows the lap's own colour;
    // otherwise it would show the channel's colours and the picked one could not be found.
    doc->SetColorPerLap(true);
    const SGLRect legend = CGLGUIContext_Analysis::GetLegendLineRect(0, kWidth, kHeight);
    // The legend's line, y from the top.
    const QRect legendRect(legend.x1, kHeight - legend.y2, legend.x2 - legend.x1,
                           legend.y2 - legend.y1);
    // Red then green: each colour needs the other's strong channel to be weak, so a lap still
    // drawn in the first colour fails the second pass.
    for (const COLORREF colour : {RGB(230, 0, 0), RGB(0, 220, 0)}) {
        SCOPED_TRACE(colour);
        // The harness gives this colour as the answer to the colour choice, so it must be set
        // before PickSegmentColor asks.
        t.h.host.colourAnswer = colour;
        ASSERT_EQ(doc->PickSegmentColor(entry.segment), colour);
        // Lets queued updates run, so that the frame read next already has the new colour.
        QApplication::processEvents();
        const QImage image = Frame();
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        int x = 0;
        int y = 0;
        view->GetGLView()->ProjectPoint(
            CPoint3D(range.currentPos.x, range.currentPos.y, range.currentPos.z), x, y);
        const QPoint cursor(x, kHeight - 1 - y);
        int shown = 0;
        int coloured = 0;
        // Samples along the lap, away from its ends (the lap line), from the cursor cross and
        // from the overlays (the legend at the top right, the overview at the bottom left).
        for (int k = 1; k < 12; ++k) {
            // The index runs in twelfths of the lap. With 60 samples it takes offsets 5, 10, up to
            // 55, leaving out both the first sample and the last ones.
            const auto index = range.first + static_cast<std::uint32_t>(range.count * k / 12);
            const QPoint at = WindowPointOf(range, index);
            // The two-pixel border also leaves room for the 3 × 3 search around each point. The
            // other conditions drop samples that something else may be drawn over, where a missing
            // colour would say nothing about the lap.
            if (!QRect(2, 2, kWidth - 4, kHeight - 4).contains(at) ||
                (at - cursor).manhattanLength() < 16 ||
                legendRect.adjusted(-4, -4, 4, 4).contains(at) ||
                QRect(0, kHeight - 70, 100, 70).contains(at)) {
                continue;
            }
            ++shown;
            coloured += ColourAround(image, at, colour) ? 1 : 0;
        }
        // At least six of the eleven samples must have been looked at; if all were skipped, the
        // comparison below would hold as 0 equal to 0.
        EXPECT_GE(shown, 6);
        EXPECT_EQ(coloured, shown) << "the lap's colour at its samples";
        // The entry's frame in the lap's colour, along the line's edges.
        int frame = 0;
        for (int fx = legendRect.left(); fx <= legendRect.right(); ++fx) {
            for (const int fy : {legendRect.top(), legendRect.bottom()}) {
                frame += ColourAround(image, QPoint(fx, fy), colour) ? 1 : 0;
            }
        }
        // Each column is tested on the top and the bottom edge, so one complete edge gives at most
        // the width. For a width of 152 there are 304 checks and 153 must succeed, which needs
        // both edges.
        EXPECT_GT(frame, legendRect.width()) << "the legend's frame at the top right";
    }
}

TEST_F(GpsView, OpeningAsksForTheAxisTextsByTheirKeys) {
    const std::vector<std::string> axes{"MSG_TABLE MSGAPP_GPS_EAST", "MSG_TABLE MSGAPP_GPS_NORTH",
                                        "MSG_TABLE MSGAPP_GPS_UP"};
    // std::search wants the keys next to each other: other lookups may come before or after them,
    // but not in between.
    const auto east = std::search(textsAsked.begin(), textsAsked.end(), axes.begin(), axes.end());
    EXPECT_NE(east, textsAsked.end()) << "east, north and up, in that order";
}

TEST_F(GpsView, ShowAllFitsAndLimitsZoomingOutTo4Point8TimesTheFit) {
    CGLView_Analysis& gl = *view->GetGLView();
    ASSERT_TRUE(view->RunCommand(cmd::kGps3DShowAll));
    const double fitted = gl.GetZoom();
    struct SCase {
        const char* name;
        std::function<void()> zoomOut;
        double reached; // the farthest zoom over the fit: the last step below 4.8
    };
    // The zoom value grows as the scene gets smaller. Doubling gives 2 and 4 times the fit, and
    // the next step, 8, passes 4.8 and is refused. Steps of 1.2 reach 1.2 to the eighth, about
    // 4.30, since the ninth would give 5.16.
    const SCase cases[] = {
        {"Zoom Out", [&] { view->RunCommand(cmd::kGps3DZoomOut); }, 4.0},
        {"Down", [&] { QTest::keyClick(view, Qt::Key_Down); }, std::pow(1.2, 8)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Zoomed in first: the limit follows the new fit, not the zoom before it.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(view->RunCommand(cmd::kGps3DZoomIn));
        }
        ASSERT_TRUE(view->RunCommand(cmd::kGps3DShowAll));
        const double fit = gl.GetZoom();
        EXPECT_NEAR(fit, fitted, 0.01 * fitted);
        // Twelve steps are more than either case needs to get to its limit (two and eight), so the
        // surplus ones must leave the zoom where it is.
        for (int i = 0; i < 12; ++i) {
            c.zoomOut();
        }
        EXPECT_NEAR(gl.GetZoom() / fit, c.reached, 1e-6);
    }
}

TEST_F(GpsView, TopAndFrontViewsTurnTheSceneAsTheTrackballsConventionSays) {
    CGLView_Analysis& gl = *view->GetGLView();
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    const SXYZ p = entry.range->GetPosition(entry.range->first);
    // The window offset (x right, y up) of a step east, north and up from a sample.
    const auto offset = [&](double east, double north, double up) {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        gl.ProjectPoint(CPoint3D(p.x, p.y, p.z), x0, y0);
        // Both points are projected in full and subtracted, so pan and centring cancel out. No
        // flip is needed here: y stays counted from the bottom, and a positive difference means
        // up.
        gl.ProjectPoint(CPoint3D(p.x + east, p.y + north, p.z + up), x1, y1);
        return QPoint(x1 - x0, y1 - y0);
    };
    struct SCase {
        unsigned command;
        // Where a step north and a step up go on the screen: 1 up, 0 nowhere (along the view).
        int northUp;
        int upUp;
    };
    const SCase cases[] = {{cmd::kTopView, 1, 0}, {cmd::kFrontView, 0, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Turned away first, so the command itself sets the orientation.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_PageUp);
        ASSERT_TRUE(view->RunCommand(c.command));
        // A step in proportion to the zoom covers about the same number of pixels whatever the fit
        // gave, so the fixed limits of 20 and 1 pixels below can be used.
        const double d = gl.GetZoom() * 0.3;
        const QPoint east = offset(d, 0, 0);
        const QPoint north = offset(0, d, 0);
        const QPoint up = offset(0, 0, d);
        // East runs to the right in both.
        EXPECT_GT(east.x(), 20);
        EXPECT_LE(std::abs(east.y()), 1);
        EXPECT_LE(std::abs(north.x()), 1);
        EXPECT_LE(std::abs(up.x()), 1);
        // Each direction is checked by a pair of lines: an offset of 10 pixels, neither clearly up
        // nor flat, fails one of the two whichever result is expected.
        EXPECT_EQ(north.y() > 20, c.northUp == 1) << north.y();
        EXPECT_EQ(std::abs(north.y()) <= 1, c.northUp == 0) << north.y();
        EXPECT_EQ(up.y() > 20, c.upUp == 1) << up.y();
        EXPECT_EQ(std::abs(up.y()) <= 1, c.upUp == 0) << up.y();
    }
}

TEST_F(GpsView, LapShownSettingsAndScaleHintsRecomputeTheColourChannel) {
    std::vector<IMisura*> measures;
    t.h.app.GetProfile()->GetAllMeasures(measures);
    ASSERT_FALSE(measures.empty());
    IMisura* channel = measures.front();
    // The channel is chosen for this window first; the record that holds its scale is then asked
    // for by the same window.
    t.window->GetSettings()->Set3DChannel(channel);
    ICanale3D* record = channel->GetCanale3D(t.window);
    ASSERT_NE(record, nullptr);
    record->SetContinuous(true);
    // The track is held by reference, so each pass reads the colours as the latest hint left them.
    const CGPSTrackData& track = *doc->GetScene3D().GetLapEntries().front().track;
    ASSERT_FALSE(track.samples.empty());
    // Every value of the channel lies below a scale far above it (blue), or above a scale far
    // below it (red).
    constexpr std::uint32_t kBlue = GpsColour(0, 0, 255, 0);
    constexpr std::uint32_t kRed = GpsColour(255, 0, 0, 0);
    struct SCase {
        ViewHint hint;
        float min;
        float max;
        std::uint32_t rgb;
    };
    // The expected colour changes from each case to the next, so a hint that recomputes nothing
    // leaves the previous colour and fails.
    const SCase cases[] = {{ViewHint::LapShown, 1e9F, 2e9F, kBlue},
                           {ViewHint::LapShown, -2e9F, -1e9F, kRed},
                           {ViewHint::SettingsApplied, 1e9F, 2e9F, kBlue},
                           {ViewHint::ChannelScaleChanged, -2e9F, -1e9F, kRed}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        record->SetMin(c.min);
        record->SetMax(c.max);
        // The new scale is only written to the record above; the colours are expected to follow
        // when the hint arrives.
        doc->SendViewHint(nullptr, c.hint);
        ASSERT_EQ(track.colours.size(), track.samples.size());
        // The top byte is masked off, so only red, green and blue are compared.
        const auto wrong = std::count_if(track.colours.begin(), track.colours.end(),
                                         [&](std::uint32_t v) { return (v & 0xFFFFFFU) != c.rgb; });
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GpsView, ZoomKeysAndCommandsScaleTheZoom) {
    CGLView_Analysis& gl = *view->GetGLView();
    struct SCase {
        const char* name;
        std::function<void()> act;
        double factor; // the zoom after over the zoom before
    };
    // The steps cancel in pairs, 1.2 against 1/1.2 and 2 against 0.5, and each zoom in comes
    // first. The scene is thus not zoomed out past its start, where the limit could cut a step
    // short.
    const SCase cases[] = {
        {"Up", [&] { QTest::keyClick(view, Qt::Key_Up); }, 1.2},
        {"Down", [&] { QTest::keyClick(view, Qt::Key_Down); }, 1.0 / 1.2},
        {"Zoom In", [&] { view->RunCommand(cmd::kGps3DZoomIn); }, 2.0},
        {"Zoom Out", [&] { view->RunCommand(cmd::kGps3DZoomOut); }, 0.5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = gl.GetZoom();
        c.act();
        const double ratio = gl.GetZoom() / before;
        // Whichever way the zoom value runs, the step is the factor.
        EXPECT_TRUE(std::abs(ratio - c.factor) < 1e-6 || std::abs(ratio - 1.0 / c.factor) < 1e-6)
            << ratio;
    }
    const double zoomIn = gl.GetZoom();
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_NEAR(gl.GetZoom(), zoomIn, 1e-9 * zoomIn);
}

TEST_F(GpsView, GridTogglesItsCheckMarkAndTheGridTogether) {
    // The window opens with the grid hidden, so the first toggle shows it and the second hides it;
    // the expected values depend on this order.
    for (const bool expected : {true, false}) {
        ASSERT_TRUE(view->RunCommand(cmd::kGps3DShowAll));
        ASSERT_TRUE(view->RunCommand(cmd::kShowGrid));
        // A new object in each pass, so a check mark seen below was set by this update and not
        // left from the one before.
        platform::CCmdUI ui(cmd::kShowGrid);
        ASSERT_TRUE(view->RunUpdate(cmd::kShowGrid, ui));
        EXPECT_EQ(ui.State().checked, expected);
        EXPECT_EQ(view->GetGLView()->IsGridVisible(), expected);
    }
}

TEST_F(GpsView, ActivationShowsTheToolbarMakesTheWindowCurrentAndFlagsOnlyTheFirst) {
    // Opening the window in its frame activated it once.
    ASSERT_EQ(firstFlags.size(), 1U);
    EXPECT_TRUE(firstFlags[0]) << "the first hint 34 carries the flag";
    EXPECT_FALSE(view->IsFirstActivation());
    // Opening has already shown the toolbar once; with the calls cleared, the entry found below
    // can only come from the activation in this test.
    t.mainFrame->calls.clear();
    view->OnActivateView(false, nullptr, view);
    EXPECT_FALSE(view->IsActive());
    view->OnActivateView(true, view, nullptr);
    EXPECT_TRUE(view->IsActive());
    // The count is 2 after a deactivation and an activation, so the deactivation sent no
    // activation hint of its own.
    ASSERT_EQ(firstFlags.size(), 2U);
    EXPECT_FALSE(firstFlags[1]);
    EXPECT_NE(
        std::find(t.mainFrame->calls.begin(), t.mainFrame->calls.end(), "SetViewToolbar 398 1"),
        t.mainFrame->calls.end());
    EXPECT_EQ(t.h.app.GetProfile()->GetCurrentLayout()->GetCurrentWindow(), t.window);
}

TEST_F(GpsView, UnloadingTheLastTestClosesTheWindow) {
    const int remaining = 1;
    // The hint carries a pointer to the number of tests still loaded; 1 must leave the window open
    // and 0 must close it.
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &remaining);
    QApplication::processEvents();
    EXPECT_TRUE(t.frame->isVisible()) << "with a test left the window stays";
    const int left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    QApplication::processEvents();
    // The test frame hides when closed.
    ASSERT_FALSE(t.frame.isNull());
    EXPECT_FALSE(t.frame->isVisible());
}

TEST_F(GpsView, APlainClickOnTheTrackMovesTheDocumentsCursorThereAndAModifiedOneDoesNot) {
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    CGPSTrackRange& range = *entry.range;
    const std::uint32_t chosen = range.first + static_cast<std::uint32_t>(range.count) / 3;
    const QPoint at = WindowPointOf(range, chosen);
    ASSERT_TRUE(QRect(0, 0, kWidth, kHeight).contains(at));
    const std::uint32_t before = entry.segment->GetCursorTime();

    // The modified clicks come first, because the plain click moves the cursor and would spoil the
    // time they are compared with.
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(modifier);
        QTest::mouseClick(view, Qt::LeftButton, modifier, at);
        EXPECT_EQ(entry.segment->GetCursorTime(), before);
        EXPECT_FALSE(view->IsPanDragging());
    }
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_FALSE(view->IsPanDragging()) << "a click on a track starts no drag";
    // The indices are unsigned, so the smaller is taken from the larger: 9 less 10 would wrap to
    // 4294967295 instead of giving a distance of 1.
    EXPECT_LE(std::max(range.cursorIndex, chosen) - std::min(range.cursorIndex, chosen), 1U);
    // Kept in a signed 64-bit value, so the difference below can be negative before its absolute
    // value is taken.
    const std::int64_t moved = entry.segment->GetCursorTime();
    EXPECT_NE(moved, before);
    // The segment's cursor at the picked time, to within one GPS sample (10 a second).
    EXPECT_LE(std::llabs(moved - static_cast<std::int64_t>(range.cursorTimeMs)), 100);
}

TEST_F(GpsView, AClickOnALegendEntrySelectsItsLapAndNothingElse) {
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    ASSERT_EQ(entry.range->selected, 0);
    const std::uint32_t before = entry.segment->GetCursorTime();
    // The first legend line, its rectangle y from the bottom.
    const SGLRect line = CGLGUIContext_Analysis::GetLegendLineRect(0, kWidth, kHeight);
    // The middle of the line, flipped to window terms: a line from 238 to 390 and 280 to 294 is
    // clicked at (314, 13).
    const QPoint at((line.x1 + line.x2) / 2, kHeight - (line.y1 + line.y2) / 2);
    // Press and release are sent apart, because the lap must be selected on the press and a
    // wrongly started drag could only be seen while the button is down.
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    EXPECT_NE(entry.range->selected, 0);
    EXPECT_FALSE(view->IsPanDragging()) << "no drag from the legend";
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(entry.segment->GetCursorTime(), before);
}

TEST_F(GpsView, ALeftDragOnTheBackgroundPansTheScene) {
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    const std::uint32_t sample = entry.range->first;
    const QPoint before = WindowPointOf(*entry.range, sample);
    // A background point: in the lower middle, away from the tracks seen from above.
    const QImage image = Frame();
    // A negative x means nothing found yet; both loops test it, so the search stops at the first
    // spot that fits.
    QPoint start(-1, -1);
    for (int y = kHeight / 2; y < kHeight - 40 && start.x() < 0; y += 4) {
        for (int x = 60; x < kWidth - 60 && start.x() < 0; x += 4) {
            // The sample that measures the pan is kept out of the square around the press point.
            if (QRect(x - 6, y - 6, 13, 13).contains(before)) {
                continue;
            }
            bool dark = true;
            // The whole 13 × 13 square must be black, not just its centre, so that the press is
            // not taken for a click on a track close by. The loops' margins keep the square inside
            // the image.
            for (int dy = -6; dy <= 6; ++dy) {
                for (int dx = -6; dx <= 6; ++dx) {
                    dark = dark && (image.pixel(x + dx, y + dy) & 0xFFFFFFU) == 0;
                }
            }
            if (dark) {
                start = QPoint(x, y);
            }
        }
    }
    ASSERT_GE(start.x(), 0) << "no background found";
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    EXPECT_TRUE(view->IsPanDragging());
    // Built by hand so that it reports the left button as held while no button changes, as a move
    // during a drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(20, 0)),
                     view->mapToGlobal(QPointF(start + QPoint(20, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(20, 0));
    EXPECT_FALSE(view->IsPanDragging());
    const QPoint after = WindowPointOf(*entry.range, sample);
    // The sample follows the mouse, 20 pixels right and none up or down; one pixel is allowed
    // because projected positions are whole numbers.
    EXPECT_NEAR(after.x() - before.x(), 20, 1);
    EXPECT_NEAR(after.y(), before.y(), 1);
}

TEST_F(GpsView, HoveringOverATrackReadsTheChannelThereAndOffTheTracksHidesIt) {
    const CGLAnalysisDataMng::SceneLapEntry& entry = doc->GetScene3D().GetLapEntries().front();
    CGPSTrackRange& range = *entry.range;
    const std::uint32_t chosen = range.first + static_cast<std::uint32_t>(range.count) / 2;
    const std::uint32_t current = range.currentTimeMs;
    const std::uint32_t before = entry.segment->GetCursorTime();
    QTest::mouseMove(view, WindowPointOf(range, chosen));
    EXPECT_LE(std::max(range.cursorIndex, chosen) - std::min(range.cursorIndex, chosen), 1U);
    EXPECT_EQ(range.currentTimeMs, current) << "a hover moves no current point";
    EXPECT_EQ(entry.segment->GetCursorTime(), before) << "nor the document's cursor";
    std::string expected;
    // The expected text is formatted after the hover, from the time the hover itself put into the
    // range, so it fits whichever neighbouring sample was picked.
    doc->Format3DChannelValue(expected, entry.testId, range.cursorTimeMs);
    EXPECT_EQ(view->GetToolTipText(), expected);

    // The window's bottom left corner lies in the overview, where a pick finds no track.
    QTest::mouseMove(view, QPoint(2, kHeight - 2));
    EXPECT_TRUE(view->GetToolTipText().empty());
}

TEST_F(GpsView, GridSettingsWriteTheDialogsValuesBackOnlyOnOk) {
    CGLView_Analysis& gl = *view->GetGLView();
    CPlane plane;
    double size = 0.0;
    double step = 0.0;
    gl.GetGridPlane(plane, size, step);
    struct SCase {
        bool ok;
        double size;
        double step;
    };
    const double startSize = size;
    const double startStep = step;
    // The refused dialog comes first: it must leave the grid alone, so the second one has to show
    // the starting values again.
    for (const SCase& c : {SCase{false, 900.0, 9.0}, SCase{true, 2000.0, 25.0}}) {
        SCOPED_TRACE(c.ok);
        double shownSize = 0.0;
        double shownStep = 0.0;
        // The runner takes the dialog's place: it notes the values it is given, overwrites them
        // through the references and answers whether OK was pressed. It writes its values on a
        // refusal too, so the view itself has to drop them.
        CView_GPS::SetGridDialogRunner([&](QWidget*, double& dialogSize, double& dialogStep) {
            shownSize = dialogSize;
            shownStep = dialogStep;
            dialogSize = c.size;
            dialogStep = c.step;
            return c.ok;
        });
        ASSERT_TRUE(view->RunCommand(cmd::kGridSettings));
        gl.GetGridPlane(plane, size, step);
        EXPECT_DOUBLE_EQ(shownSize, startSize) << "the grid's values shown";
        EXPECT_DOUBLE_EQ(shownStep, startStep);
        EXPECT_DOUBLE_EQ(size, c.ok ? c.size : startSize);
        EXPECT_DOUBLE_EQ(step, c.ok ? c.step : startStep);
    }
    // The runner is static and refers to variables of this test, so it must be removed before they
    // go out of scope.
    CView_GPS::SetGridDialogRunner({});
}

TEST_F(GpsView, HintsSetTheRenderModeShowAllAndKeepTheCursorInViewOnlyWhenInactive) {
    CGLView_Analysis& gl = *view->GetGLView();
    for (const bool perLap : {false, true}) {
        SCOPED_TRACE(perLap);
        doc->SetColorPerLap(perLap);
        doc->SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
        // Render mode 3 draws each lap in its own colour, mode 4 in the channel's; the view takes
        // up the document's setting when the hint arrives.
        EXPECT_EQ(gl.GetRenderMode(), perLap ? 3 : 4);
    }

    ASSERT_TRUE(view->RunCommand(cmd::kGps3DShowAll));
    const double fitted = gl.GetZoom();
    ASSERT_TRUE(view->RunCommand(cmd::kGps3DZoomIn));
    ASSERT_NE(gl.GetZoom(), fitted);
    const int remaining = 2;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &remaining);
    // Fitted again (the fit follows the view's state to within a pixel), not the zoom of 2.
    EXPECT_NEAR(gl.GetZoom(), fitted, 0.01 * fitted) << "a test left: Show All";

    // The scene panned far off: the cursor lies outside the central area.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        view->OnActivateView(active, active ? view : nullptr, active ? nullptr : view);
        gl.Pan(kWidth, kHeight);
        // The pan is read after the scene was pushed away and before the hint, so a difference can
        // come only from the view's answer to the cursor hint.
        const double panX = gl.GetPanX();
        const double panY = gl.GetPanY();
        doc->SendViewHint(nullptr, ViewHint::CursorMoved);
        const bool panned = gl.GetPanX() != panX || gl.GetPanY() != panY;
        EXPECT_EQ(panned, !active);
    }
}

TEST_F(GpsView, LeftAndPageUpTurnTheTrackballAndLeaveTheZoom) {
    CGLView_Analysis& gl = *view->GetGLView();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_PageUp}) {
        SCOPED_TRACE(key);
        // The top view puts both keys at the same starting orientation, so the second is not
        // measured from what the first left.
        ASSERT_TRUE(view->RunCommand(cmd::kTopView));
        const gl::Matrix4 before = gl.GetRotation();
        const double zoom = gl.GetZoom();
        QTest::keyClick(view, key);
        EXPECT_NE(gl.GetRotation(), before);
        EXPECT_EQ(gl.GetZoom(), zoom);
    }
}

TEST_F(GpsView, ThePrintedPageShowsTheSceneInsideItsFrame) {
    testsupport::TempDir dir;
    const std::string pdf = dir.Path() + "/gps.pdf";
    ASSERT_TRUE(view->PrintToPdf(pdf));
    QProcess render;
    // The -singlefile option writes page.png with no page number added, which is the name read
    // below.
    render.start("pdftoppm", {"-r", "40", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(dir.Path() + "/page")});
    // A tool that is not installed ends up here as well, since waiting for a process that did not
    // start answers false; the test is then skipped, not failed.
    if (!render.waitForFinished(20000) || render.exitCode() != 0) {
        GTEST_SKIP() << "pdftoppm did not run";
    }
    const QImage page(QString::fromStdString(dir.Path() + "/page.png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 40 ? 1 : 0;
        }
    }
    // The scene's black background fills a good part of the framed body.
    EXPECT_GT(dark, page.width() * page.height() / 10);
}

// A document without a 3D scene: the window opens without a GL view and every handler does
// nothing, but "Color channel", which is the document's.
TEST(GpsViewWithoutScene, OpensEmptyAndEveryHandlerDoesNothing) {
    vehicleuitest::VehicleViewHarness t;
    // No document is passed, so the view gets the harness's own one, without a scene. No GL host
    // is set up either, and the test runs where offscreen GL is missing.
    CView_GPS& view = t.OpenView<CView_GPS>(kGpsWindowType, kWidth, kHeight);
    EXPECT_EQ(view.GetGLView(), nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(120, 100));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(120, 100));
    // Sent by hand: QTest's own double click leaves its button state behind for later tests.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(120, 100),
                            view.mapToGlobal(QPointF(120, 100)), Qt::RightButton, Qt::RightButton,
                            Qt::NoModifier);
    QApplication::sendEvent(&view, &doubleClick);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Left);
    for (const unsigned id : {cmd::kTopView, cmd::kResetView, cmd::kGps3DZoomIn, cmd::kGps3DShowAll,
                              cmd::kShowGrid, cmd::kGridSettings, cmd::kRotateLeft}) {
        // The commands still count as handled though there is nothing for them to act on.
        EXPECT_TRUE(view.RunCommand(id)) << id;
    }
    EXPECT_FALSE(view.IsGridShown());
    EXPECT_FALSE(view.IsPanDragging());
    EXPECT_FALSE(view.IsTrackballDragging());
    EXPECT_TRUE(view.GetToolTipText().empty());
    t.doc->calls.clear();
    ASSERT_TRUE(view.RunCommand(cmd::kColourChannel));
    // Exactly one entry also shows that none of the handlers run above asked for the colour
    // channel.
    ASSERT_EQ(t.doc->channelColourWindows.size(), 1U);
    EXPECT_EQ(t.doc->channelColourWindows[0], t.window);
    // There is no fixture to clean up here, so the frame is deleted by hand, before the harness
    // goes out of scope.
    delete t.frame;
}

} // namespace
