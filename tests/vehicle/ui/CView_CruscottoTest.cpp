// The dashboard view over the document harness with a test of ramps (10 s at 100 Hz: the engine
// speed 0 to 12000, the speed 0 to 300, the brake 0 to 100, the throttle 100 to 0, the gear 0 to
// 8, the steering -180 to 180), so that each cursor position gives values worked out by hand:
// the placeholders, the scales, the moving parts as they follow the cursor and erase
// themselves, the hints, keys, menu and settings command, and the printed page.

#include "vehicle/ui/CView_Cruscotto.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "channels/CUnitPreferences.h"
#include "support/charts/ViewBaseFixture.h"
#include "charts/ui/ViewDialogFactory.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CRuntimeDlg.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiCruscotto.h"
#include "support/HandBuiltTest.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dashboardviewtest {

using testsupport::RecordingMainFrame;
using testsupport::TestFrame;

// Drives the dashboard view through a document and its profile, and compares what it lays out,
// draws and records with values derived from linear ramps. The fixture fills in the profile's
// scales, shows one segment of a generated test and, in OpenView, writes the window's settings
// before it creates the view at a fixed size. A test then sets the segments' cursor and either
// sends a hint to the open view or draws it into an image or a recording context. Segments are raw
// pointers into lists built on the tests, so teardown runs from the windows down to the document.
constexpr int kSamples = 1001; // 10 s at 100 Hz
constexpr int kDashboardWindowType = 13;

// A straight line from first to last over the whole lap; it falls when first is the greater, as
// for the throttle.
struct SRamp {
    const char* name;
    float first;
    float last;
};
// The order here is the channel order of a test made from AllNames: the engine speed gets index 0
// and the steering index 5. Tests below read channels by those indices, so a new ramp belongs at
// the end.
const std::vector<SRamp>& Ramps() {
    static const std::vector<SRamp> ramps = {
        {"RPM", 0.0F, 12000.0F},    {"Speed", 0.0F, 300.0F}, {"Brake", 0.0F, 100.0F},
        {"Throttle", 100.0F, 0.0F}, {"Gear", 0.0F, 8.0F},    {"Steer", -180.0F, 180.0F},
    };
    return ramps;
}
// The ramp's value at a cursor fraction (the cursor time's sample).
float RampAt(const char* name, float fraction) {
    // For the engine speed at 0.3 this gives 0 + (12000 - 0) x 0.3 = 3600. A name that is not in
    // the table gives 0, so a misspelt one shows up as a wrong value and not as an error.
    for (const SRamp& r : Ramps()) {
        if (std::string(r.name) == name) {
            return r.first + (r.last - r.first) * fraction;
        }
    }
    return 0.0F;
}

// A test of the ramps in the order given (names from Ramps), scaled by factor.
std::unique_ptr<CTLX> MakeTest(const std::vector<std::string>& names, float factor = 1.0F) {
    testsupport::HandTest t;
    t.testName = "Dash";
    // The outer loop runs over the caller's names, so the channels take the caller's order and not
    // that of the table. A name without a ramp adds no channel.
    for (const std::string& name : names) {
        for (const SRamp& r : Ramps()) {
            if (name != r.name) {
                continue;
            }
            testsupport::HandChannel c;
            c.name = r.name;
            for (int i = 0; i < kSamples; ++i) {
                // Dividing by kSamples - 1 lets the last sample reach the ramp's end exactly:
                // sample 1000 of the engine speed is 12000 and sample 500 is 6000. The factor
                // scales the finished value, so a factor of 0.5 turns that 6000 into 3000.
                c.samples.push_back(factor * (r.first + (r.last - r.first) * static_cast<float>(i) /
                                                            (kSamples - 1)));
            }
            t.channels.push_back(std::move(c));
        }
    }
    // The lap's 10000 ms match the 1000 intervals of 10 ms between the 1001 samples.
    t.laps = {{10000, 1, 1}};
    t.runs = {{1}};
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    // An exception, because gtest's ASSERT macros need a function returning void and this one
    // returns the test.
    if (!testsupport::FillTest(*test, t)) {
        throw std::runtime_error("the test cannot hold the ramps");
    }
    test->RebuildLapDistances(true);
    return test;
}

std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    for (const SRamp& r : Ramps()) {
        names.emplace_back(r.name);
    }
    return names;
}

// Holds the document, the tests and the window for one test case. The main frame owns the view
// through its MDI area, while doc, window and view are plain pointers: window and view are null
// until OpenView has run, and view must not be used once the main frame is gone.
class Dashboard : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        // Snapped: the cursor runs over each segment's own duration.
        doc->GetPlotState().SnapMode = 1;
        doc->GetPlotState().PlotBase = data::PlotBase::Time;
        profile = h.app.GetProfile();
        // Scales (unit-less channels): engine speed 0..12000, speed 0..300, bars 0..100.
        const struct {
            const char* name;
            float minimum;
            float maximum;
        } scales[] = {{"RPM", 0, 12000},    {"Speed", 0, 300}, {"Brake", 0, 100},
                      {"Throttle", 0, 100}, {"Gear", 0, 7},    {"Steer", -180, 180}};
        // Measures are entered under the same names as the ramps, since OpenView looks them up
        // with FindMeasure and the view finds a segment's channels by name.
        for (const auto& s : scales) {
            profile->AddMeasure(s.name, SChiaveBase{2, 0}, s.minimum, s.maximum, 1, false, 0.0F,
                                false, 0.0F, "", false);
        }
        // The default has all the ramps. A test that needs other channels calls Show again, before
        // OpenView if the first layout must already see them.
        Show(MakeTest(AllNames()));
    }
    void TearDown() override {
        // The order matters. The view goes first because it works on the document, then the
        // document's list drops its raw segment pointers, then go the lists that own those
        // segments, then the tests the lists refer to, and the document last.
        mainFrame.reset();
        doc->GetPlotState().ShownSegments.clear();
        lists.clear();
        tests.clear();
        h.DestroyDocument();
    }
    // The test's whole lap as the only shown segment.
    CTLXTratto* Show(std::unique_ptr<CTLX> test) {
        // The list keeps to the test object by reference. Moving the unique_ptr into tests below
        // leaves that object where it is, so the reference stays good.
        lists.push_back(std::make_unique<CTLXTrattoList>(*test, nullptr));
        // The segment runs from 0 to 10000 ms with its cursor at 0 and the full range 0 to 1
        // visible, so a cursor fraction of 0.5 lies at 5000 ms.
        CTLXTratto* segment = lists.back()->Add(0, 10000, 0.0F, 0.0F, 1.0F, true);
        // Replaces what was shown before. Earlier tests and lists stay alive until TearDown, so a
        // view that is already open can be switched to another segment without its old one being
        // freed under it.
        doc->GetPlotState().ShownSegments = {segment};
        tests.push_back(std::move(test));
        return segment;
    }
    // Moves the cursor in the segments and sends no hint. An open view follows when the test sends
    // CursorMoved, or when the test draws it.
    void SetCursor(float fraction) {
        for (CTLXTratto* s : doc->GetPlotState().ShownSegments) {
            s->SetCursorFraction(fraction);
        }
    }
    // Needs OpenView to have found the window; before that, window is null.
    ISalvaDatiCruscotto& Settings() { return *window->GetSettingsCruscotto(); }

    CView_Cruscotto& OpenView(float threshold = 11000.0F) {
        // A second call in the same test destroys the previous main frame together with its view,
        // so references from the earlier call become invalid.
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(900, 800);
        mainFrame->show();
        window = profile->OpenWindow(kDashboardWindowType);
        if (window == nullptr || window->GetSettingsCruscotto() == nullptr) {
            throw std::runtime_error("no dashboard window in the layout");
        }
        // The switches and measures are written before the view exists, so its first layout
        // already finds every instrument configured.
        ISalvaDatiCruscotto& s = Settings();
        s.SetShowRpm(true);
        s.SetMisuraRPM(profile->FindMeasure("RPM"));
        s.SetShowVel(true);
        s.SetMisuraSpeed(profile->FindMeasure("Speed"));
        s.SetShowFreno(true);
        s.SetMisuraBrake(profile->FindMeasure("Brake"));
        s.SetShowAcc(true);
        s.SetMisuraThrottle(profile->FindMeasure("Throttle"));
        s.SetShowGear(true);
        s.SetMisuraGear(profile->FindMeasure("Gear"));
        s.SetShowVolante(true);
        s.SetMisuraSteer(profile->FindMeasure("Steer"));
        s.SetTipoVolante(0);
        s.SetThresholdLimitatore(threshold);
        // Created with a bare new because addSubWindow below hands the frame to the MDI area,
        // which deletes it.
        auto* frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pNewViewClass = CView_Cruscotto::RuntimeClass();
        // The view is made through its runtime class, as a document template would do it; the cast
        // gives null both for a refused creation and for a view of another class.
        auto* made = dynamic_cast<CView_Cruscotto*>(
            CView_Cruscotto::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // The difference between frame and view is the frame's border, so the view itself comes
        // out at 520 by 440. The events processed before this line give both their real sizes;
        // without them the difference would be meaningless.
        frame->resize(QSize(520, 440) + (frame->size() - made->size()));
        QApplication::processEvents();
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        return *made;
    }
    // The view drawn into a new image as it paints.
    QImage Render() {
        // A new QImage holds undefined pixels, so it is filled before drawing. Two renders can
        // then be compared pixel by pixel.
        QImage image(view->width(), view->height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the context's life before the image is returned. The full paint
            // also leaves the view remembering where its moving parts stand, which a later
            // UpdateInstruments needs in order to erase them.
            CImageDC dc(image);
            view->OnPrepareDC(&dc);
            view->OnDraw(&dc);
        }
        return image;
    }
    std::vector<std::string> DrawnTexts() {
        CRecordingDC dc(CSize(view->width(), view->height()));
        view->OnDraw(&dc);
        std::vector<std::string> texts;
        // The texts keep the order in which they were drawn, and a text drawn twice appears twice.
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
            texts.push_back(r.text);
        }
        return texts;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    IFinestra* window = nullptr;
    std::vector<std::unique_ptr<CTLX>> tests;
    std::vector<std::unique_ptr<CTLXTrattoList>> lists;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CView_Cruscotto* view = nullptr;
};

// Compares whole texts and not parts of them, so looking for "x1" does not match a drawn "x100".
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// --- Layout -------------------------------------------------------------------------------------

TEST_F(Dashboard, TheInstrumentsStandAtTheirPlaceholdersInDialogUnitsOfTheDialogFont) {
    CView_Cruscotto& v = OpenView();
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "MS Shell Dlg"));
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font);
    const CSize units = platform::DialogBaseUnits(measure);
    // With a base width of 6 pixels, x = 8 becomes 8 x 6 / 4 = 12. The right edge is scaled from x
    // + cx in one go: for x = 91 and cx = 101 that is 192 x 6 / 4 = 288, while scaling the two
    // separately would lose a pixel and give 136 + 151 = 287.
    const auto pixels = [&](int x, int y, int cx, int cy) {
        return CRect(x * units.cx / 4, y * units.cy / 8, (x + cx) * units.cx / 4,
                     (y + cy) * units.cy / 8);
    };
    const struct {
        int id;
        CRect rect;
    } kPlaces[] = {
        {1121, pixels(8, 7, 126, 116)},   {1122, pixels(147, 7, 126, 116)},
        {1123, pixels(91, 120, 101, 90)}, {1124, pixels(38, 123, 29, 80)},
        {1125, pixels(212, 123, 29, 80)}, {1127, pixels(119, 7, 20, 20)},
        {1126, pixels(129, 102, 20, 20)},
    };
    for (const auto& p : kPlaces) {
        SCOPED_TRACE(p.id);
        // Within the rounding of MulDiv.
        const CRect r = v.GetPlaceholderRect(p.id);
        // Integer division truncates where MulDiv rounds to the nearest: 91 x 6 / 4 = 136.5 is 136
        // here and 137 there. Hence one pixel of tolerance on each edge.
        EXPECT_NEAR(r.left, p.rect.left, 1);
        EXPECT_NEAR(r.top, p.rect.top, 1);
        EXPECT_NEAR(r.right, p.rect.right, 1);
        EXPECT_NEAR(r.bottom, p.rect.bottom, 1);
    }
    const SDashGauge& rpm = v.GetRpmGauge();
    const CRect box = v.GetPlaceholderRect(1121);
    EXPECT_EQ(rpm.box, box);
    EXPECT_EQ(rpm.centreX, box.left + box.Width() / 2);
    // A fifth of the box is left free, in integer arithmetic: a box 189 wide gives 189 - 37 = 152.
    EXPECT_EQ(rpm.width, box.Width() - box.Width() / 5);
    EXPECT_EQ(rpm.minimum, 0);
    EXPECT_EQ(rpm.maximum, 12000);
    // The divisor shortens the numbers on the dial, so that 12000 is written as 120. The speed
    // scale ends at 300 and stays undivided.
    EXPECT_EQ(rpm.divisor, 100);
    EXPECT_EQ(rpm.unit, "rpm");
    EXPECT_EQ(v.GetSpeedGauge().divisor, 1);
    EXPECT_EQ(v.GetSpeedGauge().maximum, 300);
    // The speed's unit comes from the application's preferences, so the test reads it there
    // instead of fixing a text.
    EXPECT_EQ(v.GetSpeedGauge().unit, h.app.GetUnitPreferences()->m_speedUnit);
    ASSERT_NE(v.GetBrakeBar(), nullptr);
    ASSERT_NE(v.GetThrottleBar(), nullptr);
    EXPECT_TRUE(v.GetBrakeBar()->IsVertical());
    EXPECT_EQ(v.GetSteerBox(), v.GetPlaceholderRect(1123));
}

TEST_F(Dashboard, TheScalesCarryTheirNumbersDivisorAndUnit) {
    OpenView();
    SetCursor(0.5F);
    const std::vector<std::string> texts = DrawnTexts();
    // Both scales are cut into eight steps. The engine speed's are 12000 / 100 / 8 = 15 apart; the
    // speed's are 37.5 apart and written truncated, so 37.5, 112.5, 187.5 and 262.5 appear as 37,
    // 112, 187 and 262.
    for (const char* t : {"x100", "rpm", "0", "15", "30", "45", "60", "75", "90", "105", "120",
                          "37", "112", "187", "262", "300"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(Contains(texts, t));
    }
    // The speed's divisor of 1 writes none; the value boxes show the values truncated.
    EXPECT_FALSE(Contains(texts, "x1"));
    // Half of 12000. It cannot be mistaken for a number of the scale, where the same position
    // reads 60.
    EXPECT_TRUE(Contains(texts, "6000"));
    EXPECT_TRUE(Contains(texts, "150"));
    // The bars' labels in the channel's format (none given: two decimals), locale-free.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The C library may overwrite the string it returned at the next setlocale call, so the name
    // is copied before the locale changes.
    const std::string previous = saved != nullptr ? saved : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        const std::vector<std::string> german = DrawnTexts();
        // German number formatting would write "50,00". The cursor still stands at 0.5, where the
        // brake and the throttle ramps both give 50.
        EXPECT_TRUE(Contains(german, "50.00"));
        EXPECT_TRUE(Contains(german, "100.00"));
        // The locale belongs to the whole process, so leaving it German would affect the tests
        // that run after this one.
        std::setlocale(LC_NUMERIC, previous.c_str());
    } else {
        // A machine without the locale fails the test instead of passing it with nothing checked.
        ADD_FAILURE() << "the de_DE.UTF-8 locale is missing";
    }
}

TEST_F(Dashboard, NoShownSegmentDrawsLaysOutAndUpdatesNothing) {
    CView_Cruscotto& v = OpenView();
    doc->GetPlotState().ShownSegments.clear();
    // The counters are read after the view has opened and laid itself out once, so the comparisons
    // at the end cover just the two hints sent here.
    const int layouts = v.GetLayoutCount();
    const int updates = v.GetUpdateCount();
    CRecordingDC dc(CSize(v.width(), v.height()));
    v.OnDraw(&dc);
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::Arc).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::Line).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawIcon).empty());
    doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    EXPECT_EQ(v.GetLayoutCount(), layouts);
    EXPECT_EQ(v.GetUpdateCount(), updates);
}

TEST_F(Dashboard, BothDialsAreDrawnAndAnInstrumentWithoutItsChannelIsNot) {
    // The segment without the two channels is put in place before OpenView, so the view meets the
    // gaps in its first layout and not through a later hint.
    doc->GetPlotState().ShownSegments.clear();
    Show(MakeTest({"Speed", "Brake", "Throttle", "Steer"})); // no engine speed, no gear
    CView_Cruscotto& v = OpenView();
    SetCursor(0.5F);
    CRecordingDC dc(CSize(v.width(), v.height()));
    v.OnDraw(&dc);
    // One arc for each dial. The engine speed's dial keeps its arc without a channel, but it loses
    // its scale, its unit and its needle, as the next checks show.
    EXPECT_EQ(dc.RecordsOf(SDrawRecord::Op::Arc).size(), 2U);
    std::vector<std::string> texts;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
        texts.push_back(r.text);
    }
    EXPECT_FALSE(Contains(texts, "x100"));
    EXPECT_FALSE(Contains(texts, "rpm"));
    EXPECT_TRUE(Contains(texts, "150"));
    // No lamp and no gear digit: the icons are never drawn.
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawIcon).empty());
    EXPECT_EQ(v.GetLampIcon(), 0U);
    EXPECT_EQ(v.GetGearIcon(), 0U);
    // A tip at -1 means that no needle has been placed; the speed's needle in the same draw has a
    // real position.
    EXPECT_EQ(v.GetRpmGauge().tipX, -1);
    EXPECT_NE(v.GetSpeedGauge().tipX, -1);
}

// --- Moving parts -------------------------------------------------------------------------------

TEST_F(Dashboard, TheMovingPartsFollowTheCursor) {
    CView_Cruscotto& v = OpenView(6000.0F);
    const struct {
        const char* name;
        float fraction;
        unsigned lamp;
        unsigned gear;
    } kCases[] = {
        // Engine speed 6000 (the threshold: lit), gear 4.
        {"middle", 0.5F, 177, 182},
        // 3600, gear 2.4.
        {"early", 0.3F, 178, 180},
        // 11400, gear 7.6.
        {"late", 0.95F, 177, 185},
    };
    // Icon 177 is the lit lamp and 178 the dark one, and 6000 against a threshold of 6000 already
    // lights it. The gear's icon is 178 plus the truncated gear: 2.4 gives 180, 4 gives 182 and
    // 7.6 gives 185.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        SetCursor(c.fraction);
        doc->SendViewHint(nullptr, ViewHint::CursorMoved);
        const SDashGauge& rpm = v.GetRpmGauge();
        const float degrees = vehicle::NeedleAngleDegrees(RampAt("RPM", c.fraction), 0, 12000);
        // NeedleAngleDegrees answers in degrees and NeedleTip takes radians, hence the conversion.
        // Both sides of this comparison rest on these functions; the position worked out by hand
        // is the upright needle after the loop.
        const CPoint tip = vehicle::NeedleTip(rpm, static_cast<float>(degrees * M_PI / 180.0));
        EXPECT_EQ(CPoint(rpm.tipX, rpm.tipY), tip);
        EXPECT_EQ(v.GetLampIcon(), c.lamp);
        EXPECT_EQ(v.GetGearIcon(), c.gear);
        EXPECT_EQ(v.GetSpokeLines().size(), 7U);
        // The steering channel is the sixth.
        const vehicle::SpokeLines spokes = vehicle::SteeringSpokeLines(
            v.GetSteerBox(), doc->GetSegment(0)->GetMisura(5)->GetCurrentValue());
        // This form of std::equal takes its length from the computed spokes, so the size check
        // above is what establishes that the view's list has seven lines too.
        EXPECT_TRUE(std::equal(spokes.begin(), spokes.end(), v.GetSpokeLines().begin()));
    }
    // Straight up in the middle of the scale.
    SetCursor(0.5F);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    // The value 6000 is half of the scale, so the needle is vertical and its tip shares the
    // centre's x. Pixel rows grow downwards, so a tip pointing up has the smaller y.
    EXPECT_EQ(v.GetRpmGauge().tipX, v.GetRpmGauge().centreX);
    EXPECT_LT(v.GetRpmGauge().tipY, v.GetRpmGauge().centreY);
}

TEST_F(Dashboard, MovedPartsEraseThemselvesAndAFullPaintDrawsThemOnce) {
    CView_Cruscotto& v = OpenView();
    SetCursor(0.2F);
    // This paint fixes the starting state: the image shows the parts at 0.2 and the view remembers
    // those positions. Updating an image that does not match what the view remembers would draw
    // stray lines instead of removing them.
    QImage moved = Render();
    EXPECT_TRUE(v.AreMovingPartsDrawn());
    // Moved on the same image: the old needles, spokes and bars are gone.
    SetCursor(0.7F);
    {
        CImageDC dc(moved);
        v.UpdateInstruments(dc);
    }
    const QImage fresh = Render();
    EXPECT_TRUE(moved == fresh);
    // The same position drawn again leaves the image as it was.
    {
        CImageDC dc(moved);
        v.UpdateInstruments(dc);
    }
    EXPECT_TRUE(moved == fresh);
    // A full paint draws each needle once, with no erasing line; an update two lines each.
    const auto needleLines = [&](CRecordingDC& dc) {
        int n = 0;
        const CPoint centre(v.GetRpmGauge().centreX, v.GetRpmGauge().centreY);
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            // With R2_NOTXORPEN a line drawn a second time at the same place restores the pixels
            // beneath it, which is how a needle is erased. Needle lines start at their dial's
            // centre, so filtering by this centre counts the engine speed's needle and leaves out
            // the speed's.
            n += r.points.front() == centre && r.rop2 == R2_NOTXORPEN ? 1 : 0;
        }
        return n;
    };
    CRecordingDC paint(CSize(v.width(), v.height()));
    v.OnDraw(&paint);
    EXPECT_EQ(needleLines(paint), 1);
    CRecordingDC update(CSize(v.width(), v.height()));
    v.UpdateInstruments(update);
    // One line erases the old position and one draws the new. Both are drawn even though the
    // cursor has not moved since the paint.
    EXPECT_EQ(needleLines(update), 2);
}

TEST_F(Dashboard, TheCursorHintDrawsIntoTheWindowWithoutRepaintingTheDials) {
    CView_Cruscotto& v = OpenView();
    SetCursor(0.25F);
    // Brings the window up to date at 0.25 and works off pending paints before the counters are
    // read; a late paint would otherwise be counted against the hint.
    v.repaint();
    QApplication::processEvents();
    const int paints = v.GetPaintCount();
    const int invalidations = v.GetInvalidationCount();
    SetCursor(0.75F);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    QApplication::processEvents();
    EXPECT_EQ(v.GetPaintCount(), paints);
    EXPECT_EQ(v.GetInvalidationCount(), invalidations);
    // What the window shows is the dashboard painted afresh at the new cursor.
    const QImage shown = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = Render();
    // Stops the test on a difference in size, since the loop below reads both images with the same
    // coordinates.
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    QRect where;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Counts the pixels that differ and gathers them into one bounding rectangle, so that
            // a failure message tells which instrument is off.
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(differing, 0) << where.x() << "," << where.y() << " " << where.width() << "x"
                            << where.height();
}

TEST_F(Dashboard, ANewFirstSegmentIsReadByChannelName) {
    CView_Cruscotto& v = OpenView();
    SetCursor(0.5F);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    // Another test whose channels lie the other way round, its engine speed halved.
    std::vector<std::string> reversed = AllNames();
    // The engine speed moves from index 0 to index 5 and the steering to index 0. A view that kept
    // the old indices would show the steering's 0 on the engine dial.
    std::reverse(reversed.begin(), reversed.end());
    Show(MakeTest(reversed, 0.5F));
    SetCursor(0.5F);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    const SDashGauge& rpm = v.GetRpmGauge();
    // At half the lap the halved ramp gives 12000 x 0.5 x 0.5 = 3000, and the speed gives 300 x
    // 0.5 x 0.5 = 75.
    EXPECT_FLOAT_EQ(rpm.value, 3000.0F);
    EXPECT_FLOAT_EQ(v.GetSpeedGauge().value, 75.0F);
    // Gear 2 of the halved ramp.
    EXPECT_EQ(v.GetGearIcon(), 180U);
}

// --- Hints, keys, menu, settings ------------------------------------------------------------------

TEST_F(Dashboard, SettingsAppliedLaysOutAgainAndRedraws) {
    CView_Cruscotto& v = OpenView();
    const int layouts = v.GetLayoutCount();
    const int invalidations = v.GetInvalidationCount();
    // Changing the measure does not reach the view by itself; the hint that follows makes it read
    // the scale again.
    profile->FindMeasure("RPM")->SetMaxValue("", 14000.0F);
    doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_EQ(v.GetLayoutCount(), layouts + 1);
    EXPECT_EQ(v.GetInvalidationCount(), invalidations + 1);
    EXPECT_EQ(v.GetRpmGauge().maximum, 14000);
    // Other hints leave the layout.
    doc->SendViewHint(nullptr, ViewHint::ViewActivated);
    EXPECT_EQ(v.GetLayoutCount(), layouts + 1);
}

TEST_F(Dashboard, TheViewClosesWhenNoTestIsLeft) {
    const int none = 0;
    const int one = 1;
    const struct {
        const char* name;
        const int* left;
        bool closes;
    } kCases[] = {{"one test left", &one, false}, {"no test left", &none, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The second round's OpenView destroys the first round's view. QPointer turns null when
        // its widget is deleted, so a view that has closed can be asked about without touching
        // freed memory.
        const QPointer<CView_Cruscotto> open = &OpenView();
        // The hint carries a pointer to the number of tests still loaded, and the view closes when
        // that number is 0.
        doc->SendViewHint(nullptr, ViewHint::TestUnloaded, c.left);
        QApplication::processEvents();
        // Closing counts either way: the view may be deleted already, or its frame may just be
        // hidden.
        const bool closed = open.isNull() || !open->parentWidget()->isVisible();
        EXPECT_EQ(closed, c.closes);
    }
}

TEST_F(Dashboard, NavigationKeysMoveTheDocumentsCursor) {
    CView_Cruscotto& v = OpenView();
    SetCursor(0.5F);
    v.setFocus();
    const std::uint32_t before = doc->GetSegment(0)->GetCursorTime();
    // The test sends no hint after the key, so the needle can follow only if the document reports
    // the moved cursor to the view.
    QTest::keyClick(&v, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_GT(doc->GetSegment(0)->GetCursorTime(), before);
    // The needle followed the moved cursor.
    EXPECT_FLOAT_EQ(v.GetRpmGauge().value, doc->GetSegment(0)->GetMisura(0)->GetCurrentValue());
}

TEST_F(Dashboard, SettingsRunTheDashboardDialogWithTheBarToggleOff) {
    charts::ScopedViewDialogFactory factory;
    std::vector<std::string> runs;
    factory.Get().SetDashboardDialogRunner(
        [&](ISettingsDocument&, ISalvaDatiCruscotto& settings, std::vector<IMisura*> measures) {
            // Runs in place of the dialog and notes the state at that moment: whether the bar
            // toggle is off, whether the settings are this window's own object and how many
            // measures were offered. The toggle has to be sampled here because it is on again once
            // OnSettings returns.
            runs.push_back(std::string(mainFrame->barToggle ? "toggle on" : "toggle off") +
                           (&settings == window->GetSettingsCruscotto() ? " own settings" : "") +
                           " " + std::to_string(measures.size()));
            return IDOK;
        });
    CView_Cruscotto& v = OpenView();
    std::vector<std::string> expected;
    // The window's measures: none placed in it yet.
    std::vector<IMisura*> measures;
    // The expected number comes from the same profile query, so the test does not depend on the
    // layout the profile starts with.
    profile->GetWindowMeasures(window, measures, false);
    const std::string run = "toggle off own settings " + std::to_string(measures.size());
    v.OnSettings();
    expected.push_back(run);
    EXPECT_EQ(runs, expected);
    EXPECT_TRUE(mainFrame->barToggle);
    // From the context menu: one item, "Settings".
    std::vector<std::vector<SMenuItem>> shown;
    {
        // While the hook lives it answers the popup with the settings command, so no menu waits
        // for the user. The block ends it before the later calls.
        const CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
            shown.push_back(menu.GetItems());
            return static_cast<int>(cmd::kSettings);
        });
        QTest::mouseClick(&v, Qt::RightButton, {}, QPoint(40, 40));
    }
    // The sizes are asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(shown.size(), 1U);
    ASSERT_EQ(shown.front().size(), 1U);
    EXPECT_EQ(shown.front().front().commandId, static_cast<int>(cmd::kSettings));
    EXPECT_EQ(shown.front().front().text, "Settings");
    expected.push_back(run);
    EXPECT_EQ(runs, expected);
    // Nothing while the cursor animation runs, nor without a shown segment.
    doc->ToggleAnimation();
    // Makes sure that the animation really runs; otherwise the next check would not be about the
    // animation at all.
    ASSERT_TRUE(doc->IsAnimationRunning());
    v.OnSettings();
    EXPECT_EQ(runs, expected);
    doc->ToggleAnimation();
    doc->GetPlotState().ShownSegments.clear();
    v.OnSettings();
    EXPECT_EQ(runs, expected);
}

TEST_F(Dashboard, ActivationShowsTheDashboardToolbar) {
    CView_Cruscotto& v = OpenView();
    mainFrame->calls.clear();
    // Activation reaches the main frame as a recorded call text, made up of the toolbar's id and 1
    // for shown.
    v.OnActivateView(true, &v, nullptr);
    EXPECT_TRUE(std::find(mainFrame->calls.begin(), mainFrame->calls.end(),
                          "SetViewToolbar 373 1") != mainFrame->calls.end());
}

// --- The printed page -----------------------------------------------------------------------------

bool Near(QRgb p, COLORREF c) {
    // A margin of 50 in each colour component takes up the blended shades that rendering the page
    // leaves at the edges of shapes.
    return std::abs(qRed(p) - GetRValue(c)) < 50 && std::abs(qGreen(p) - GetGValue(c)) < 50 &&
           std::abs(qBlue(p) - GetBValue(c)) < 50;
}

TEST_F(Dashboard, ThePrintedPageHoldsTheDashboardInsideTheFramedBody) {
    CView_Cruscotto& v = OpenView();
    SetCursor(0.5F);
    (void)Render();
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("dash.pdf");
    ASSERT_TRUE(v.PrintToPdf(pdf));
    QProcess render;
    // At 100 dots per inch the page becomes one image. With -singlefile the tool writes dash.png
    // without a page number, which is the name loaded below.
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(dir.File("dash"))});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page =
        QImage(QString::fromStdString(dir.File("dash.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int cyan = 0;
    int blue = 0;
    int grey = 0;
    int cyanBottom = 0;
    int blueBottom = 0;
    // The face's rows: grey across more than a third of the page.
    int greyTop = page.height();
    int greyBottom = 0;
    for (int y = 0; y < page.height(); ++y) {
        int greyInRow = 0;
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (Near(p, CView_Cruscotto::kDialColour)) {
                ++cyan;
                cyanBottom = std::max(cyanBottom, y);
            } else if (Near(p, CView_Cruscotto::kSteeringColour)) {
                ++blue;
                blueBottom = std::max(blueBottom, y);
            } else if (Near(p, CView_Cruscotto::kFaceColour)) {
                ++grey;
                ++greyInRow;
            }
        }
        // Grey also turns up in scattered pixels of text and lines, so just the rows that are
        // mostly face extend the range. On a page 850 pixels wide a row needs more than 283 grey
        // pixels.
        if (greyInRow > page.width() / 3) {
            greyTop = std::min(greyTop, y);
            greyBottom = std::max(greyBottom, y);
        }
    }
    EXPECT_GT(cyan, 200) << "the dials";
    EXPECT_GT(blue, 200) << "the steering wheel";
    EXPECT_GT(grey, page.width() * page.height() / 20) << "the dashboard's face";
    // Between the page's header (its top eighth) and its footer (the bottom sixth).
    EXPECT_GT(greyTop, page.height() / 8);
    // Rows are counted from the top. On a page 1100 rows high the face must start below row 137
    // and end above row 916.
    EXPECT_LT(greyBottom, page.height() * 5 / 6);
    // Upright: the dials above the wheel.
    EXPECT_LT(cyanBottom + page.height() / 20, blueBottom);
}

} // namespace dashboardviewtest

namespace dashboardviewtest {

TEST(DashboardIcons, TheLampsAndTheSevenDigitsAreTwentyPixelIcons) {
    // The ids are consecutive: the two lamps at 177 and 178, then the digits from 179 to 185. The
    // gear icon the view picks depends on this order.
    for (unsigned id = 177; id <= 185; ++id) {
        SCOPED_TRACE(id);
        const HICON icon = platform::LoadIconResource(id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size, CSize(20, 20));
    }
    // Lit and dark differ at the lamp's centre; every digit differs from the others.
    const auto image = [](unsigned id) {
        return platform::LoadIconResource(id)->icon.pixmap(20, 20).toImage();
    };
    EXPECT_NE(image(177).pixel(10, 10), image(178).pixel(10, 10));
    // Starting b after a compares each pair once, which makes 21 comparisons for seven digits.
    for (unsigned a = 179; a <= 185; ++a) {
        for (unsigned b = a + 1; b <= 185; ++b) {
            EXPECT_FALSE(image(a) == image(b)) << a << " " << b;
        }
    }
}

} // namespace dashboardviewtest
