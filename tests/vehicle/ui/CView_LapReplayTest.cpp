// The lap replay over the document harness: a 6500 m rectangular map and two tests of one lap as
// long as the map, "Fast" of 65000 ms at 100 m/s and "Slow" of 64800 ms at 80 m/s for its first
// 40 s (and faster after), so that every distance and gap below is worked out by hand. The clock and its steps, the replay's texts and
// bars, the markers on the map, the reference lists and their clicks, the hints, the activation,
// the layout and the printed page rendered from the PDF.

#include "vehicle/ui/CView_LapReplay.h"

#include "app/CAnalyzerDoc.h"
#include "support/charts/ViewBaseFixture.h"
#include "controls/CVEKBarGraph.h"
#include "controls/CXListCtrl.h"
#include "controls/CXListCtrlSimple.h"
#include "data/CTLX.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "support/app/LapsTest.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lapreplaytest {

using Control = CView_LapReplay::Control;
using testsupport::RecordingMainFrame;
using testsupport::TestFrame;

// The printed page is judged by colour with a tolerance of 40 per component, so these colours must
// stay far apart in at least one component.
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kStraight = RGB(0, 170, 0);
constexpr COLORREF kFirstColour = RGB(255, 0, 255);
constexpr COLORREF kSecondColour = RGB(0, 200, 255);
// One map point per metre, so a distance in whole metres is also the index of its map point.
constexpr std::uint32_t kMapPoints = 6500;
constexpr float kMapLength = 6500.0F;

class LapReplay : public ::testing::Test {
protected:
    // The map file must be in TRACKS before LoadTrackMap is called with its bare name. Colours go
    // into the profile here, ahead of OpenView, because the views take their starting colours from
    // it.
    void SetUp() override {
        doc = &h.MakeDocument();
        std::filesystem::create_directories(h.folder.Path() + "/TRACKS");
        testsupport::WriteBytes(
            h.folder.Path() + "/TRACKS/Rect.mp",
            testsupport::RectangleMap(40000.0F, 20000.0F, kMapPoints, 4).Bytes());
        // Entry k stands for k x 100 ms, so 10 m per entry is 100 m/s; entry 650, the lap's end,
        // gives 6500 m.
        fast = LoadTest("fast.tlx", "Fast", 65000, [](std::size_t k) { return 10.0F * k; });
        // 3200 m in 40 s, then the rest of the lap in the last 24.8 s.
        slow = LoadTest("slow.tlx", "Slow", 64800, [](std::size_t k) {
            // Both branches meet at entry 400, where 8 x 400 = 3200 m. Entry 648, the end of the
            // 64800 ms lap, gives 3200 + 3300 x 248 / 248 = 6500 m, the map's full length.
            return k <= 400 ? 8.0F * k : 3200.0F + (kMapLength - 3200.0F) * (k - 400) / 248.0F;
        });
        ASSERT_EQ(doc->LoadTrackMap("Rect.mp"), 1);
        // The expected distances and bar ranges assume that the test's reference length is the
        // map's, so a mismatch stops the setup here.
        ASSERT_EQ(fast->GetReferenceTrackLength(), kMapLength);
        ILayout* layout = h.app.GetProfile()->GetCurrentLayout();
        layout->SetColoreMappaSfondoV(kBackground);
        // Straights and both kinds of curve share one colour, so the whole track can be counted as
        // one colour on the printed page.
        layout->SetColoreMappaDrittoV(kStraight);
        layout->SetColoreMappaCurva1V(kStraight);
        layout->SetColoreMappaCurva2V(kStraight);
        layout->SetColoreBeaconV(RGB(0, 0, 0));
        h.app.GetProfile()->SetColoreLapReplay1(kFirstColour);
        h.app.GetProfile()->SetColoreLapReplay2(kSecondColour);
    }
    void TearDown() override {
        // The main frame goes first and takes the view with it; the view points to the document
        // and its tests and must not outlive them. In a test that opens no view the pointer is
        // null and reset does nothing.
        mainFrame.reset();
        h.DestroyDocument();
    }

    // One lap; entry k of the distance table (k x 100 ms) is metresAt(k).
    CTLX* LoadTest(const std::string& file, const std::string& name, std::uint32_t lapMs,
                   const std::function<float(std::size_t)>& metresAt) {
        testsupport::SLapsTest spec;
        spec.testName = name;
        spec.lapsMs = {lapMs};
        // One channel more than the basic one, so each channel combo offers two entries and
        // channels A and B can start on different ones.
        spec.extraChannels = 1;
        CTLX* test = testsupport::LoadLapsTest(h, file, spec);
        std::vector<float>& table = test->EditDistanceTable();
        // The table keeps the size it was loaded with; just the metres in it are replaced.
        for (std::size_t k = 0; k < table.size(); ++k) {
            table[k] = metresAt(k);
        }
        // The lap distances are derived from the table. Without a rebuild they would still follow
        // the values that were there before the loop.
        test->RebuildLapDistances(true);
        return test;
    }

    // Creates the view through its runtime class inside an MDI frame and leaves it in the member
    // view. A second call replaces the main frame, and the earlier view goes with it, so pointers
    // to that view must not be kept.
    CView_LapReplay& OpenView(QSize size = QSize(800, 600)) {
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(size.width() + 300, size.height() + 300);
        mainFrame->show();
        IFinestra* window = h.app.GetProfile()->OpenWindow(14);
        auto* frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pNewViewClass = CView_LapReplay::RuntimeClass();
        auto* made = dynamic_cast<CView_LapReplay*>(
            CView_LapReplay::RuntimeClass()->CreateView(frame, &context));
        // A function that returns a reference can't use ASSERT_NE, so a refused creation is
        // reported by an exception, which the test framework turns into a failure.
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // The view must have exactly the requested size. The difference between frame and view,
        // the border and title bar, is known once both are shown and is added here; the layout
        // test depends on it.
        frame->resize(size + (frame->size() - made->size()));
        QApplication::processEvents();
        // Called after the resize, so the first update already works on the final size.
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        return *made;
    }
    // The view drawn into an image as it paints.
    QImage Render(QImage* keep = nullptr) {
        QImage image(view->width(), view->height(), QImage::Format_RGB32);
        // A new QImage has undefined content. A fixed fill keeps pixels that the view leaves
        // unpainted equal between two renders.
        image.fill(Qt::black);
        {
            CImageDC dc(image);
            view->OnPrepareDC(&dc);
            view->OnDraw(&dc);
        }
        // Lets a caller receive the image in a variable it goes on drawing into, as the marker
        // tests do.
        if (keep != nullptr) {
            *keep = image;
        }
        return image;
    }
    // Sends a real mouse click and then runs the event loop, so the button's handler and what it
    // queued are done before the caller checks.
    void Press(Control id) {
        auto* button = qobject_cast<QPushButton*>(view->GetControl(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Reference 2 on the slow test (reference 1 stays on the first loaded test, the fast one).
    void SecondOnSlow() {
        CXListCtrlSimple* list = view->GetReferenceList(1);
        // Row 0 is the heading with the reference's colour, row 1 the fast test, row 2 the slow
        // one. Column 1 selects the test; column 0 of the same row would unload it.
        listtest::Click(*list, listtest::CellCentre(*list, 2, 1));
        QApplication::processEvents();
        ASSERT_EQ(view->GetReference(1).test, slow);
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlasts the main
    // frame. The raw pointers own nothing: tests belong to the document, the view to the widget
    // tree.
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* fast = nullptr;
    CTLX* slow = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CView_LapReplay* view = nullptr;
};

// --- The clock -----------------------------------------------------------------------------------

TEST_F(LapReplay, StepsMoveTheClockAndWrapPastTheShorterLap) {
    OpenView();
    SecondOnSlow();
    // The slow lap, 64800 ms, sets the limit: 64650 + 100 = 64750 still fits, 64750 + 100 = 64850
    // wraps to 0, and so does 64000 + 1000 = 65000. Backward steps stop at 0 and do not wrap to
    // the end: 999 - 1000 gives 0.
    const struct {
        const char* name;
        Control button;
        std::int32_t before;
        std::int32_t after;
    } kCases[] = {
        {">> to the end of the shorter lap", Control::Forward100, 64650, 64750},
        {">> past the shorter lap", Control::Forward100, 64750, 0},
        {">>>> inside", Control::Forward1000, 1500, 2500},
        {">>>> past the shorter lap", Control::Forward1000, 64000, 0},
        {"<<<< inside", Control::Back1000, 1500, 500},
        {"<<<< below a second", Control::Back1000, 999, 0},
        {"<< below 100 ms", Control::Back100, 60, 0},
        {"<< at 100 ms", Control::Back100, 100, 0},
        {"<< inside", Control::Back100, 4321, 4221},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The clock is set anew for each case, so no case depends on the result of the one before.
        view->SetReplayTime(c.before);
        Press(c.button);
        EXPECT_EQ(view->GetReplayTime(), c.after);
    }
}

TEST_F(LapReplay, TheTimerStepsATenthOfASecondPerTickAndStopKillsIt) {
    OpenView();
    SecondOnSlow();
    Press(Control::Start);
    EXPECT_TRUE(view->IsPlaying());
    EXPECT_TRUE(platform::IsTimerSet(view, CView_LapReplay::kReplayTimer));
    EXPECT_EQ(view->GetText(Control::Start), "Stop");
    // The step buttons are off while the replay plays and come back with the second press, which
    // also removes the timer.
    EXPECT_FALSE(view->GetControl(Control::Forward100)->isEnabled());
    for (int i = 0; i < 10; ++i) {
        // Ticks are fired by hand, without waiting for real time: ten ticks of 100 ms put the
        // clock at exactly 1000 ms.
        ASSERT_TRUE(platform::FireTimerForTests(view, CView_LapReplay::kReplayTimer));
    }
    EXPECT_EQ(view->GetReplayTime(), 1000);
    // 1 s at 100 m/s.
    EXPECT_EQ(view->GetText(Control::Position), "Position (1): 100.0 m");
    Press(Control::Start);
    EXPECT_FALSE(view->IsPlaying());
    EXPECT_FALSE(platform::IsTimerSet(view, CView_LapReplay::kReplayTimer));
    EXPECT_EQ(view->GetText(Control::Start), "Start");
    EXPECT_TRUE(view->GetControl(Control::Forward100)->isEnabled());
}

TEST_F(LapReplay, TheStepsAreOffWhileTheDocumentAnimates) {
    // The animation is started before the view opens, so the view has to read the document's state
    // when it is created; no change reaches it later.
    doc->ToggleAnimation();
    ASSERT_TRUE(doc->IsAnimationRunning());
    OpenView();
    for (const Control id :
         {Control::Back1000, Control::Back100, Control::Forward100, Control::Forward1000}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_FALSE(view->GetControl(id)->isEnabled());
    }
    // Start stays usable; the animation blocks the manual steps alone.
    EXPECT_TRUE(view->GetControl(Control::Start)->isEnabled());
}

// --- The replay ----------------------------------------------------------------------------------

TEST_F(LapReplay, TheReplayShowsDistancesGapsAndTheirUnits) {
    OpenView();
    SecondOnSlow();
    // At 10000 ms the table entry is 100, which gives 10 x 100 = 1000 m for the fast lap and 8 x
    // 100 = 800 m for the slow one. Both gaps are shown without a sign, so swapping the references
    // changes the position but neither gap text. The gap texts have two spaces before the unit,
    // the position text one.
    const struct {
        const char* name;
        bool slowFirst;
        std::int32_t timeMs;
        float d1;
        float d2;
        const char* position;
        const char* distanceGap;
        const char* timeGap;
    } kCases[] = {
        // 1000 m and 800 m: the slow lap needs 200 m at 80 m/s to reach the fast one.
        {"first ahead", false, 10000, 1000.0F, 800.0F, "Position (1): 1000.0 m", "200.0  m",
         "2.50  sec"},
        // The same the other way round: now the first reference is behind.
        {"second ahead", true, 10000, 800.0F, 1000.0F, "Position (1): 800.0 m", "200.0  m",
         "2.50  sec"},
        // The slow lap ends on the map's end; the fast one needs 200 ms more for its last 20 m.
        {"at the map's end", false, 64800, 6480.0F, 6500.0F, "Position (1): 6480.0 m", "20.0  m",
         "0.20  sec"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both references are set in each case, so the order of the cases does not matter.
        view->SelectReference1Test(c.slowFirst ? slow : fast);
        view->SelectReference2Test(c.slowFirst ? fast : slow);
        view->SetReplayTime(c.timeMs);
        // The distances and texts are read after this call, which brings them to the time just
        // set.
        view->UpdateReplay();
        EXPECT_NEAR(view->GetReference(0).distance, c.d1, 0.01F);
        EXPECT_NEAR(view->GetReference(1).distance, c.d2, 0.01F);
        // The tolerance above would let a distance slightly past the map's end through; this check
        // does not.
        EXPECT_LE(view->GetReference(1).distance, kMapLength);
        EXPECT_EQ(view->GetText(Control::Position), c.position);
        EXPECT_EQ(view->GetText(Control::DistanceGap), c.distanceGap);
        EXPECT_EQ(view->GetText(Control::TimeGap), c.timeGap);
    }
}

TEST_F(LapReplay, TheSameLapOnBothSidesHasNoGap) {
    OpenView();
    // The test relies on both references starting on the first loaded test, so that is confirmed
    // before any gap is read.
    ASSERT_EQ(view->GetReference(0).test, fast);
    ASSERT_EQ(view->GetReference(1).test, fast);
    view->SetReplayTime(12300);
    view->UpdateReplay();
    EXPECT_EQ(view->GetText(Control::DistanceGap), "0.0  m");
    EXPECT_EQ(view->GetText(Control::TimeGap), "0.00  sec");
    // Equal lap times: the time-gap bar has an empty range and draws without dividing by it.
    EXPECT_EQ(view->GetBarRange(Control::TimeBar), (std::array<float, 2>{0.0F, 0.0F}));
    ASSERT_NE(view->GetBar(Control::TimeBar), nullptr);
    // The empty range leaves the bar with a scale of 0 rather than an infinite or undefined one.
    EXPECT_EQ(view->GetBar(Control::TimeBar)->GetScale(), 0.0F);
}

TEST_F(LapReplay, ValueFormatsFollowTheScaleMaximum) {
    // The cases stand at the limits: above 1000 no decimals, from 10 up to and including 1000 one
    // decimal, below 10 two. So 1000 still gets a decimal while 1001 does not, and 9.99 gets two
    // while 10 gets one.
    const struct {
        float maximum;
        const char* format;
    } kCases[] = {{1001.0F, "%.0f"}, {1000.0F, "%.1f"}, {9.99F, "%.2f"},
                  {10.0F, "%.1f"},   {100.0F, "%.1f"},  {5.0F, "%.2f"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.maximum);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(CView_LapReplay::ValueFormat(c.maximum), c.format);
    }
}

TEST_F(LapReplay, ChannelValuesShowInTheirFormatWithoutTheLocale) {
    OpenView();
    const TlxChannelRecord& speed = fast->GetChannelRecords().at(0);
    view->SetReplayTime(5000);
    view->UpdateReplay();
    const float value = fast->GetChannelValueAtLapTime(0, 0, 5000);
    char expected[64];
    // The format follows the upper end of the channel's range, not the current value, so the
    // number of decimals stays the same while the replay runs.
    std::snprintf(expected, sizeof expected, CView_LapReplay::ValueFormat(speed.GetRangeHigh()),
                  static_cast<double>(value));
    EXPECT_EQ(view->GetText(Control::Value1A), expected);
    // Both references are on the same test, lap and first channel, so both fields must show the
    // same text.
    EXPECT_EQ(view->GetText(Control::Value2A), expected);
    // A comma would show that the locale's decimal or group separator had reached the text.
    EXPECT_EQ(view->GetText(Control::Value1A).find(','), std::string::npos);
}

TEST_F(LapReplay, BarRangesFollowTheMapAndTheLapTimes) {
    OpenView();
    SecondOnSlow();
    // The map's 6500 m over 30 each way; twice the 200 ms between the laps each way.
    EXPECT_FLOAT_EQ(view->GetBarRange(Control::DistanceBar)[0], -kMapLength / 30.0F);
    EXPECT_FLOAT_EQ(view->GetBarRange(Control::DistanceBar)[1], kMapLength / 30.0F);
    // The laps differ by 65000 - 64800 = 200 ms, and twice that is 400. The distance range is 6500
    // / 30, about 216.7 m each way.
    EXPECT_EQ(view->GetBarRange(Control::TimeBar), (std::array<float, 2>{-400.0F, 400.0F}));
    const TlxChannelRecord& speed = slow->GetChannelRecords().at(0);
    // A channel bar takes its range from the channel record of its own reference's test, here the
    // slow one.
    EXPECT_EQ(view->GetBarRange(Control::Bar2A),
              (std::array<float, 2>{speed.GetRangeLow(), speed.GetRangeHigh()}));
}

TEST_F(LapReplay, ChannelChoiceIsStoredAndComesBackForTheNextTest) {
    OpenView();
    auto* combo = qobject_cast<QComboBox*>(view->GetControl(Control::Channel2B));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    // Channel B starts on the second channel, A on the first.
    EXPECT_EQ(view->GetReference(1).channels, (std::array<int, 2>{0, 1}));
    combo->setCurrentIndex(0);
    // In Qt setCurrentIndex does not emit activated, which stands for a choice by the user, so the
    // signal is sent by hand.
    emit combo->activated(0);
    EXPECT_EQ(view->GetReference(1).channels[1], 0);
    // The profile keeps the channel's name, not its index, so the choice can be found again in a
    // test whose channels stand in another order.
    EXPECT_EQ(h.app.GetProfile()->GetCboMis4LapReplay(), "Speed");
    view->SelectReference2Test(slow);
    // Without the stored choice channel B would be back on its starting index 1. Index 0 shows
    // that the name was looked up in the newly selected test.
    EXPECT_EQ(view->GetReference(1).channels, (std::array<int, 2>{0, 0}));
}

// --- Markers -------------------------------------------------------------------------------------

TEST_F(LapReplay, AMarkerDrawnTwiceLeavesTheMapAsItWas) {
    OpenView();
    SecondOnSlow();
    QImage image;
    (void)Render(&image);
    // A separate copy, because the device context below draws straight into image.
    const QImage drawn = image.copy();
    // The marker is placed on a fitted map point, so the test needs the points that exist after
    // the render.
    ASSERT_FALSE(view->GetFittedMap().points.empty());
    CImageDC dc(image);
    view->OnPrepareDC(&dc);
    view->DrawCarMarker(dc, 1234.5F, kFirstColour, 0);
    // Shows that the first call did draw something; otherwise the equality after the second call
    // would prove nothing.
    EXPECT_NE(image, drawn);
    view->DrawCarMarker(dc, 1234.5F, kFirstColour, 0);
    EXPECT_EQ(image, drawn) << "pixel for pixel";
}

TEST_F(LapReplay, ANewColourReplacesTheMarkerWhereItStands) {
    OpenView();
    SecondOnSlow();
    view->SetReplayTime(10000);
    QImage before;
    (void)Render(&before);
    {
        CImageDC dc(before);
        view->OnPrepareDC(&dc);
        // Works on an image that already holds the marker: the old colour has to be taken out and
        // the new one put in at the same spot, with no full redraw.
        view->RecolourMarker(dc, 0, kFirstColour, RGB(0, 0, 0));
    }
    // A full render takes the marker's colour from the heading cell of the reference's list, so
    // changing that cell makes the second image the model for the first.
    view->GetReferenceList(0)->GetRowRecord(0)->cells.at(0).colour = RGB(0, 0, 0);
    QImage fresh;
    (void)Render(&fresh);
    EXPECT_EQ(before, fresh) << "as if drawn in the new colour from the start";
}

TEST_F(LapReplay, AtTheEndOfALongLapTheMarkerSitsOnTheLastPoint) {
    OpenView();
    (void)Render();
    const int last = static_cast<int>(view->GetFittedMap().points.size()) - 1;
    // With 6500 points the last index is 6499, while the full length of 6500 m would truncate to
    // index 6500, one past the end. This is the case the limit is for.
    ASSERT_EQ(last, static_cast<int>(kMapPoints) - 1);
    // Fractions are cut off, so 1234.9 m gives point 1234. Distances at or past the map's length
    // give the last point, and a negative distance gives -1, meaning no marker.
    const struct {
        const char* name;
        float distance;
        int index;
    } kCases[] = {{"inside", 1234.9F, 1234},
                  {"the map's length", kMapLength, last},
                  {"beyond", kMapLength + 500.0F, last},
                  {"none", -1.0F, -1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view->MarkerIndex(c.distance), c.index);
    }
    view->SetReplayTime(65000); // the whole lap: the map's length
    view->UpdateReplay();
    EXPECT_FLOAT_EQ(view->GetReference(0).distance, kMapLength);
    // drawnDistance is the distance the marker stands at on the map; after UpdateReplay it must
    // have reached the end as well.
    EXPECT_EQ(view->MarkerIndex(view->GetReference(0).drawnDistance), last);
}

TEST_F(LapReplay, ALapWithoutDistanceTablePutsBothMarkersAtTheStart) {
    // Emptied before the view opens, and rebuilt so that no lap distances are left over from the
    // old table.
    fast->EditDistanceTable().clear();
    fast->RebuildLapDistances(true);
    OpenView();
    SecondOnSlow();
    view->SetReplayTime(10000);
    view->UpdateReplay();
    EXPECT_EQ(view->GetReference(0).distance, 0.0F);
    // The slow test still has its table, yet its distance is 0 too: one lap without distances
    // keeps both references at the start.
    EXPECT_EQ(view->GetReference(1).distance, 0.0F);
    // Index 0 and not -1, so the markers remain on the map at its first point.
    EXPECT_EQ(view->MarkerIndex(view->GetReference(0).drawnDistance), 0);
}

// --- Lists and clicks ----------------------------------------------------------------------------

TEST_F(LapReplay, BothReferencesStartOnTheFirstLoadedTest) {
    OpenView();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(view->GetReference(which).test, fast);
        const CXListCtrlSimple* list = view->GetReferenceList(which);
        // Three rows: the heading and one for each of the two tests.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetRowRecord(0)->cells.at(0).colour,
                  which == 0 ? kFirstColour : kSecondColour);
        EXPECT_EQ(list->GetRowRecord(0)->cells.at(0).text.toStdString(),
                  which == 0 ? "1) First Reference" : "2) Second Reference");
        // State c marks the row of the chosen test, n a row that is not chosen.
        EXPECT_EQ(list->GetRowRecord(1)->cells.at(1).state, 'c');
        EXPECT_EQ(list->GetRowRecord(2)->cells.at(1).state, 'n');
        EXPECT_EQ(list->GetRowRecord(2)->cells.at(1).text.toStdString(), "Slow");
        EXPECT_EQ(view->GetLapList(which)->GetItemCount(), 1);
    }
}

TEST_F(LapReplay, AColourClickStoresTheChosenColour) {
    testsupport::FakeUiServices ui;
    // The fake services answer the colour question with this value, so no dialog waits for input.
    ui.colourAnswer = RGB(10, 20, 30);
    OpenView();
    CXListCtrlSimple* list = view->GetReferenceList(0);
    // Column 0 of the heading row is the colour cell; in a test's row the same column unloads the
    // test.
    listtest::Click(*list, listtest::CellCentre(*list, 0, 0));
    QApplication::processEvents();
    EXPECT_EQ(list->GetRowRecord(0)->cells.at(0).colour, RGB(10, 20, 30));
    EXPECT_EQ(h.app.GetProfile()->GetColoreLapReplay1(), RGB(10, 20, 30));
    // The other reference has its own profile entry, which must keep its colour.
    EXPECT_EQ(h.app.GetProfile()->GetColoreLapReplay2(), kSecondColour);
}

TEST_F(LapReplay, ALapChosenInTheLapListRestartsTheClockOnThatLap) {
    testsupport::SLapsTest spec;
    spec.testName = "Two";
    spec.lapsMs = {30000, 35000};
    CTLX* two = testsupport::LoadLapsTest(h, "two.tlx", spec);
    OpenView();
    CXListCtrlSimple* list = view->GetReferenceList(0);
    // The new test was loaded third, so it is in row 3, below the heading and the two tests of the
    // setup.
    listtest::Click(*list, listtest::CellCentre(*list, 3, 1));
    QApplication::processEvents();
    ASSERT_EQ(view->GetReference(0).test, two);
    EXPECT_EQ(view->GetReference(0).lap, 0);
    CXListCtrl* laps = view->GetLapList(0);
    ASSERT_EQ(laps->GetItemCount(), 2);
    // A time other than 0, so that the reset caused by the lap click can be seen.
    view->SetReplayTime(5000);
    // The lap list has no heading row: row 1 is the second lap, the one of 35 s.
    listtest::Click(*laps, listtest::CellCentre(*laps, 1, 0));
    QApplication::processEvents();
    EXPECT_EQ(view->GetReference(0).lap, 1);
    EXPECT_EQ(view->GetReplayTime(), 0);
    // The time-gap bar follows the new lap: twice the 30 s between 35 s and 65 s each way.
    EXPECT_EQ(view->GetBarRange(Control::TimeBar), (std::array<float, 2>{-60000.0F, 60000.0F}));
}

TEST_F(LapReplay, AClickRecordWithoutItemDoesNothing) {
    OpenView();
    SListClickInfo none;
    none.item = -1;
    // Column 0 is chosen on purpose: with a valid row a click there opens the colour choice or
    // unloads a test, so a handler that ignored the missing row could do harm that the checks
    // below would show.
    none.subItem = 0;
    view->OnReferenceClick(0, none);
    view->OnReferenceClick(1, none);
    EXPECT_EQ(doc->GetTestCount(), 2);
    EXPECT_EQ(view->GetReference(0).test, fast);
    EXPECT_EQ(view->GetReference(1).test, fast);
}

TEST_F(LapReplay, TheCrossCellUnloadsTheTestAndTheListsFollow) {
    OpenView();
    SecondOnSlow();
    CXListCtrlSimple* list = view->GetReferenceList(1);
    // Cell 0 of the slow test's row: the test goes, reference 2 falls back to the first test.
    listtest::Click(*list, listtest::CellCentre(*list, 2, 0));
    QApplication::processEvents();
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(view->GetReference(1).test, fast);
    // Both lists drop the row, not just the one that was clicked: the heading and the fast test
    // remain.
    EXPECT_EQ(view->GetReferenceList(0)->GetItemCount(), 2);
    EXPECT_EQ(view->GetReferenceList(1)->GetItemCount(), 2);
}

TEST_F(LapReplay, ATestUnloadedElsewhereIsDroppedAtTheHint) {
    OpenView();
    SecondOnSlow();
    // The test is unloaded through the document and not through the view's lists, so the view
    // learns of it from the document's hint and must let go of its pointer.
    ASSERT_TRUE(doc->UnloadTest(slow));
    QApplication::processEvents();
    EXPECT_EQ(view->GetReference(0).test, fast);
    EXPECT_EQ(view->GetReference(1).test, fast);
    // Row 1 is the fast test, now marked as chosen for reference 2 as well.
    EXPECT_EQ(view->GetReferenceList(1)->GetRowRecord(1)->cells.at(1).state, 'c');
}

TEST_F(LapReplay, TheViewClosesWithoutMapOrTests) {
    // The cases share one document and must run in this order. The first removes the slow test and
    // leaves the fast one, the second changes nothing in the document, the third unloads the map,
    // and the last removes the remaining test.
    const struct {
        const char* name;
        std::function<void()> send;
        bool closes;
    } kCases[] = {
        {"a test left", [&] { (void)doc->UnloadTest(doc->GetTest(1)); }, false},
        {"the map changed", [&] { doc->SendViewHint(nullptr, ViewHint::TrackMapChanged); }, false},
        {"the map gone", [&] { doc->UnloadTrackMap(); }, true},
        {"no test left",
         [&] {
             // The first test is removed again and again, as the ones behind it move up when it
             // goes.
             while (doc->GetTestCount() > 0) {
                 (void)doc->UnloadTest(doc->GetTest(0));
             }
         },
         true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Loads the map again after the case that unloaded it, so the last case closes the view
        // for want of tests and not for want of a map.
        if (!doc->GetMapManager().IsValid()) {
            ASSERT_EQ(doc->LoadTrackMap("Rect.mp"), 1);
        }
        // A QPointer turns null when the view is destroyed, so the check after the events can tell
        // a deleted view from a living one; the fixture's plain pointer could not.
        const QPointer<CView_LapReplay> open = &OpenView();

        c.send();
        QApplication::processEvents();
        // Closing counts in either form: the view is already deleted, or it still exists in a
        // frame that is hidden.
        const bool closed = open.isNull() || !open->parentWidget()->isVisible();
        EXPECT_EQ(closed, c.closes);
    }
}

TEST_F(LapReplay, ActivationHidesTheManagementBarAndGivesItBack) {
    OpenView();
    mainFrame->calls.clear();
    // The bar starts out visible, so that hiding it is a real change.
    mainFrame->managementBar = true;
    view->OnActivateView(true, view, nullptr);
    EXPECT_FALSE(mainFrame->managementBar);
    const std::vector<std::string> shown = {"SetViewToolbar 363 1", "ShowManagementBar 0"};
    EXPECT_EQ(mainFrame->calls, shown);
    mainFrame->calls.clear();
    view->OnActivateView(false, nullptr, view);
    EXPECT_TRUE(mainFrame->managementBar);
    // On deactivation the toolbar is switched off first; then the frame is asked whether the bar
    // was visible, and with that answer the bar is shown again.
    const std::vector<std::string> back = {"SetViewToolbar 363 0", "WasManagementBarVisible",
                                           "ShowManagementBar 1"};
    EXPECT_EQ(mainFrame->calls, back);
    // A bar that was hidden before stays hidden.
    mainFrame->managementBarWasVisible = false;
    view->OnActivateView(true, view, nullptr);
    view->OnActivateView(false, nullptr, view);
    EXPECT_FALSE(mainFrame->managementBar);
}

// --- Layout --------------------------------------------------------------------------------------

TEST_F(LapReplay, TheControlsTakeTheirPlacesIn800By600) {
    OpenView(QSize(800, 600));
    // The rectangles below hold for exactly this size, so a view of another size stops the test
    // before a row of misleading failures.
    ASSERT_EQ(view->width(), 800);
    ASSERT_EQ(view->height(), 600);
    // Right column 600..797 with halves 3..297 and 303..597; two tests: lists 19 x 2 + 38 high;
    // four rows of 22 under each lap list; the strip from 550 with its rows at 550 and 575 over
    // the map's 594 pixels.
    const struct {
        Control id;
        QRect rect;
    } kCases[] = {
        {Control::MapFrame, QRect(3, 3, 594, 544)},
        {Control::References1, QRect(600, 3, 197, 76)},
        {Control::Laps1, QRect(600, 79, 197, 130)},
        {Control::Channel1A, QRect(600, 209, 197, 22)},
        {Control::Bar1A, QRect(600, 231, 157, 22)},
        {Control::Value1A, QRect(757, 231, 40, 22)},
        {Control::Channel1B, QRect(600, 253, 197, 22)},
        {Control::Bar1B, QRect(600, 275, 157, 22)},
        {Control::References2, QRect(600, 303, 197, 76)},
        {Control::Laps2, QRect(600, 379, 197, 130)},
        {Control::Value2B, QRect(757, 575, 40, 22)},
        {Control::DistanceLabel, QRect(3, 550, 118, 25)},
        {Control::DistanceGap, QRect(121, 550, 60, 25)},
        {Control::DistanceBar, QRect(181, 550, 119, 25)},
        {Control::TimeLabel, QRect(300, 550, 118, 25)},
        {Control::TimeGap, QRect(418, 550, 60, 25)},
        {Control::TimeBar, QRect(478, 550, 119, 25)},
        {Control::Start, QRect(3, 575, 132, 25)},
        {Control::Back1000, QRect(201, 575, 66, 25)},
        {Control::Back100, QRect(267, 575, 66, 25)},
        {Control::Position, QRect(333, 575, 132, 25)},
        {Control::Forward100, QRect(465, 575, 66, 25)},
        {Control::Forward1000, QRect(531, 575, 66, 25)},
    };
    // The lap list fills what is left: the first half ends at 297, less 4 x 22 = 88 gives 209, and
    // 209 - 79 = 130 is its height. In the strip each group takes 297 pixels, 118 + 60 + 119. The
    // button row is divided into ninths of 594 / 9 = 66: Start and the position take two each, the
    // steps one, and one stays empty after Start.
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        const QWidget* control = view->GetControl(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.rect);
    }
}

// --- The printed page ----------------------------------------------------------------------------

bool IsColour(QRgb p, COLORREF c) {
    // Each component may differ by up to 39, which allows for small shifts when the page is turned
    // into pixels but still keeps the test colours apart.
    return std::abs(qRed(p) - GetRValue(c)) < 40 && std::abs(qGreen(p) - GetGValue(c)) < 40 &&
           std::abs(qBlue(p) - GetBValue(c)) < 40;
}

TEST_F(LapReplay, ThePrintedPageHoldsTheMapAndBothMarkersInsideItsFrame) {
    OpenView();
    SecondOnSlow();
    view->SetReplayTime(10000);
    // The replay is brought to 10 s, where the references are 200 m apart, so the two markers are
    // drawn at different places on the page.
    view->UpdateReplay();
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("replay.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    QProcess render;
    // Smoothing is switched off for text and lines, so pixels keep their plain colours and can be
    // counted. With -singlefile the result is named replay.png, without a page number.
    render.start("pdftoppm",
                 {"-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                  QString::fromStdString(pdf), QString::fromStdString(dir.File("replay"))});
    // waitForFinished also returns false if the program could not be started, so a missing tool
    // fails here with a message that names it.
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page = QImage(QString::fromStdString(dir.File("replay.png")))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // The page frame: the rows dark almost all across.
    std::vector<int> frames;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 110 ? 1 : 0;
        }
        // More than 80 percent of the row must be dark, which text and track do not reach but a
        // line across the page does. A row directly below the last one found is skipped, so a line
        // two pixels thick counts once.
        if (dark > page.width() * 80 / 100 && (frames.empty() || y > frames.back() + 1)) {
            frames.push_back(y);
        }
    }
    ASSERT_GE(frames.size(), 3U);
    // The outermost lines are the page's border, the next ones inwards enclose the body. With four
    // lines found, these are entries 1 and 2.
    const int bodyTop = frames[1];
    const int bodyBottom = frames[frames.size() - 2];
    // Inside the body only: the header shows the map small in its corner.
    int straight = 0;
    int first = 0;
    int second = 0;
    int markersOutside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Strict on both sides, so the frame lines themselves do not belong to the body.
            const bool inside = y > bodyTop && y < bodyBottom;
            const bool marker = IsColour(p, kFirstColour) || IsColour(p, kSecondColour);
            straight += inside && IsColour(p, kStraight) ? 1 : 0;
            first += inside && IsColour(p, kFirstColour) ? 1 : 0;
            second += inside && IsColour(p, kSecondColour) ? 1 : 0;
            // The small map in the header must carry no markers, so any pixel in a marker colour
            // outside the body is an error.
            markersOutside += marker && !inside ? 1 : 0;
        }
    }
    // The counts are lower limits and not exact numbers: enough to show that each part is there
    // without fixing its exact shape.
    EXPECT_GT(straight, 500) << "the map";
    EXPECT_GT(first, 20) << "the first marker";
    EXPECT_GT(second, 20) << "the second marker";
    EXPECT_EQ(markersOutside, 0);
    // The gaps under the map: dark text between the map's lowest straight and the footer.
    int lowestStraight = 0;
    for (int y = bodyTop; y < bodyBottom; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (IsColour(page.pixel(x, y), kStraight)) {
                // Rows are read from top to bottom, so the last assignment leaves the lowest row
                // that shows the track.
                lowestStraight = y;
            }
        }
    }
    int text = 0;
    // Starts 5 rows below the track, so that its edge is not taken for text, and stops short of
    // the line at the body's end.
    for (int y = lowestStraight + 5; y < bodyBottom - 2; ++y) {
        // The left half is enough, as the gap lines are expected there.
        for (int x = 2; x < page.width() / 2; ++x) {
            text += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 100) << "no text lines under the map";
}

} // namespace lapreplaytest
