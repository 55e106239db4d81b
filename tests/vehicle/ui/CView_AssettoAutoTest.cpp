// The car-setup view over a recording document with one test of constant suspension and roll
// channels, so that every attitude is worked out by hand: its layout, the attitude at the cursor,
// the bars, the controls as a user drives them, the setup kept per vehicle type and variant, the
// hints, the texts under a German locale and the printed page.

#include "vehicle/ui/CView_AssettoAuto.h"

#include "app/CAnalyzerDoc.h"
#include "channels/CVehicleTypeSetting.h"
#include "support/charts/ViewBaseFixture.h"
#include "controls/CXEdit.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiAssettoAuto.h"
#include "support/HandBuiltTest.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace carsetupviewtest {

using Bar = CView_AssettoAuto::Bar;
using testsupport::RecordingMainFrame;
using testsupport::RecordingViewDocument;
using testsupport::TestFrame;

constexpr int kSetupWindowType = 11;

// Channel names and their constant values, in channel order.
struct SChannel {
    const char* name;
    float value;
};
// The order counts, because tests choose channels by index: 3 is "SuspRL". Left and right differ
// on each axle, so a mix-up of sides changes the results.
constexpr SChannel kChannels[] = {{"SuspFL", 24.0F}, {"SuspFR", 16.0F}, {"RollF", 1.5F},
                                  {"SuspRL", 30.0F}, {"SuspRR", 10.0F}, {"RollR", 0.5F}};

// Reports failure by throwing, since gtest's ASSERT macros work only in functions returning void.
std::unique_ptr<CTLX> MakeTest() {
    testsupport::HandTest t;
    t.testName = "Setup";
    for (const SChannel& c : kChannels) {
        testsupport::HandChannel channel;
        channel.name = c.name;
        // A constant channel reads the same wherever the cursor stands, so the expected attitudes
        // do not depend on its position or on interpolation.
        channel.samples.assign(1001, c.value);
        t.channels.push_back(std::move(channel));
    }
    t.laps = {{10000, 1, 1}};
    t.runs = {{1}};
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    if (!testsupport::FillTest(*test, t)) {
        throw std::runtime_error("the test cannot hold the channels");
    }
    test->RebuildLapDistances(true);
    return test;
}

// The recording document whose shown segment is one of the test's whole lap, cursor in the middle.
class SetupDocument : public RecordingViewDocument {
public:
    using RecordingViewDocument::RecordingViewDocument;
    // The shared plot state holds a bare pointer to the segment that m_list owns. It is cleared
    // before the list goes, so that the next test does not find a pointer to a freed segment.
    ~SetupDocument() override {
        data::PlotState().ShownSegments.clear();
        m_list.reset();
    }
    // Builds one segment over 0 to 10000, the length of the lap in MakeTest, and puts the cursor
    // halfway. The same segment goes into the shared plot state, so both ways of reaching it
    // agree.
    void Show(CTLX& test) {
        m_list = std::make_unique<CTLXTrattoList>(test, nullptr);
        m_segment = m_list->Add(0, 10000, 0.5F, 0.0F, 1.0F, true);
        data::PlotState().ShownSegments = {m_segment};
        m_segment->SetCursorFraction(0.5F);
    }
    // No segment until Show has run, then exactly one; other indexes give null.
    int GetSegmentCount() const override { return m_segment != nullptr ? 1 : 0; }
    CTLXTratto* GetSegment(int index) const override { return index == 0 ? m_segment : nullptr; }

private:
    std::unique_ptr<CTLXTrattoList> m_list;
    // Owned by m_list, and valid only as long as the list is.
    CTLXTratto* m_segment = nullptr;
};

// SetUp prepares the profile, the document and the settings but no view. A test calls OpenView
// when its settings are ready, and may close and open again to see what was kept.
class CarSetup : public ::testing::Test {
protected:
    void SetUp() override {
        profile = h.app.GetProfile();
        const struct {
            const char* name;
            float maximum;
        } measures[] = {{"SuspFL", 100}, {"SuspFR", 100}, {"RollF", 5},   {"SuspRL", 100},
                        {"SuspRR", 100}, {"RollR", 5},    {"Absent", 100}};
        // The measures go in before the settings, which look them up by name. "Absent" is known to
        // the profile but has no channel in MakeTest, which gives the tests a measure that is
        // missing from the recording.
        for (const auto& m : measures) {
            profile->AddMeasure(m.name, SChiaveBase{2, 0}, 0.0F, m.maximum, 1, false, 0.0F, false,
                                0.0F, "", false);
        }
        doc = std::make_unique<SetupDocument>(profile);
        // The document keeps a pointer to this member, which starts as type 1, variant 0. Its
        // later changes are therefore seen through the document.
        doc->vehicleTypeSetting = &vehicle;
        // This state is shared by the whole process, so it is set here rather than taken as
        // another test left it.
        data::PlotState().SnapMode = 1;
        data::PlotState().PlotBase = data::PlotBase::Time;
        doc->Show(*doc->AddTest(MakeTest()));
        window = profile->OpenWindow(kSetupWindowType);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetSettingsAssettoAuto(), nullptr);
        // Front: Double on the front suspensions; rear: Single on the rear left and its roll.
        ISalvaDatiAssettoAuto& s = Settings();
        // Both variants start out equal, so a test can change one and see that the other kept its
        // values. In the Nsusp setters 1 stands for Double and 0 for Single. The rear right
        // channel is stored too, although a Single axle does not use it.
        for (const int variant : {0, 1}) {
            (void)s.SetFrontNsusp(1, variant, 1);
            (void)s.SetFrontLeftChannel(1, variant, profile->FindMeasure("SuspFL"));
            (void)s.SetFrontRightChannel(1, variant, profile->FindMeasure("SuspFR"));
            (void)s.SetFrontRollChannel(1, variant, profile->FindMeasure("RollF"));
            (void)s.SetFrontTrackWidth(1, variant, 1600.0F);
            (void)s.SetFrontStaticHeight(1, variant, 20.0F);
            (void)s.SetRearNsusp(1, variant, 0);
            (void)s.SetRearLeftChannel(1, variant, profile->FindMeasure("SuspRL"));
            (void)s.SetRearRightChannel(1, variant, profile->FindMeasure("SuspRR"));
            (void)s.SetRearRollChannel(1, variant, profile->FindMeasure("RollR"));
            (void)s.SetMulRearRoll(1, variant, 2.0F);
            (void)s.SetWheelbase(1, variant, 2600.0F);
        }
    }
    void TearDown() override {
        // First of all, because the view saves its setup as it is deleted and needs the settings
        // and the document for that.
        CloseView();
        // The program's document was made last: it goes first.
        h.DestroyDocument();
        doc.reset();
    }
    ISalvaDatiAssettoAuto& Settings() { return *window->GetSettingsAssettoAuto(); }

    // Creates the view through its runtime class, as the framework does, over the recording
    // document unless another is given. Failure throws, since a function that returns a reference
    // cannot use ASSERT.
    CView_AssettoAuto& OpenView(CDocument* over = nullptr) {
        // The main frame is made once and kept, so that closing and reopening a view happens in
        // the same window.
        if (!mainFrame) {
            mainFrame = std::make_unique<RecordingMainFrame>();
            mainFrame->resize(1000, 700);
            mainFrame->show();
        }
        // Held by a bare pointer: CloseView deletes it.
        auto* frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = over != nullptr ? over : doc.get();
        context.m_pNewViewClass = CView_AssettoAuto::RuntimeClass();
        auto* made = dynamic_cast<CView_AssettoAuto*>(
            CView_AssettoAuto::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // Gives the view itself 780 by 470 whatever the frame's border takes. If the frame is 10
        // wider and 30 higher than the view, it becomes 790 by 500. The difference is only right
        // once the events before have settled the layout.
        frame->resize(QSize(780, 470) + (frame->size() - made->size()));
        QApplication::processEvents();
        // Called by hand after the size is final, so the view's first update already works with
        // it.
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        viewFrame = frame;
        return *made;
    }
    // Deletes the view (it saves its setup).
    void CloseView() {
        // Deleting the frame deletes the view inside it. Both pointers are cleared, so the call
        // from TearDown does nothing when a test has already closed its view.
        if (viewFrame != nullptr) {
            delete viewFrame;
            viewFrame = nullptr;
            view = nullptr;
        }
    }
    // Searches the view's direct children only. The result is null both when no child has the id
    // and when the one that has it is of another type.
    template <typename T> T* Control(int id) {
        for (QObject* child : view->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr && GetDlgCtrlID(w) == id) {
                return dynamic_cast<T*>(w);
            }
        }
        return nullptr;
    }
    std::vector<std::string> DrawnTexts() {
        // The recording context has the view's size, so the layout is the one on screen. Other
        // drawing operations are left out.
        CRecordingDC dc(CSize(view->width(), view->height()));
        view->OnDraw(&dc);
        std::vector<std::string> texts;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
            texts.push_back(r.text);
        }
        return texts;
    }

    // Members are destroyed in reverse order, so this harness, which owns the profile, outlives
    // the document and the main frame declared below.
    testsupport::DocumentHarness h;
    IProfile* profile = nullptr;
    CVehicleTypeSetting vehicle{1, 0};
    // Declared after the vehicle setting it points to, and so destroyed before it.
    std::unique_ptr<SetupDocument> doc;
    IFinestra* window = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CView_AssettoAuto* view = nullptr;
    QWidget* viewFrame = nullptr;
};

TEST_F(CarSetup, TheRearAxleAboveTheFrontAxleAboveTheSideViewWithTheBarsBeside) {
    CView_AssettoAuto& v = OpenView();
    const CRect rearLeft = v.GetPlaceRect(1091);
    const CRect rearRight = v.GetPlaceRect(1092);
    const CRect frontLeft = v.GetPlaceRect(1093);
    const CRect sideRear = v.GetPlaceRect(1099);
    const CRect sideFront = v.GetPlaceRect(1097);
    // The comparisons fix only the order of the places, not their pixels: rear row, front row and
    // side view from top to bottom, with the bars left and right of each axle.
    EXPECT_EQ(rearLeft.top, rearRight.top);
    EXPECT_LT(rearLeft.bottom, frontLeft.top);
    EXPECT_LT(frontLeft.bottom, sideRear.top);
    EXPECT_LT(sideRear.right, sideFront.left);
    EXPECT_LE(v.GetPlaceRect(1103).right, rearLeft.left);
    EXPECT_GE(v.GetPlaceRect(1112).left, rearRight.right);
    EXPECT_LE(v.GetPlaceRect(1113).right, frontLeft.left);
    EXPECT_GE(v.GetPlaceRect(1114).left, v.GetPlaceRect(1094).right);
    // For the remaining places it is enough that each was given some area.
    for (const int id : {1100, 1101, 1102, 1104, 1105}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(v.GetPlaceRect(id).IsRectEmpty());
    }
    for (const int id : {1004, 1005, 1036, 1080, 1082, 1084}) {
        SCOPED_TRACE(id);
        ASSERT_NE(Control<CXEdit>(id), nullptr);
        EXPECT_EQ(Control<CXEdit>(id)->GetMaximumLength(), 10);
    }
    ASSERT_NE(Control<QTabBar>(1090), nullptr);
    EXPECT_EQ(Control<QTabBar>(1090)->tabText(0), "Front");
    EXPECT_EQ(Control<QTabBar>(1090)->tabText(1), "Rear");
    EXPECT_EQ(Control<QComboBox>(1089)->itemText(0), "Single");
    EXPECT_EQ(Control<QComboBox>(1089)->itemText(1), "Double");
    // One entry for each channel of the test. The profile has seven measures, but "Absent" is in
    // no channel and so is not offered.
    EXPECT_EQ(Control<QComboBox>(1081)->count(), 6);
    EXPECT_EQ(Control<QComboBox>(1081)->currentText(), "SuspFL");
}

TEST_F(CarSetup, TheAttitudeAtTheCursorFromBothAxles) {
    CView_AssettoAuto& v = OpenView();
    const CView_AssettoAuto::SAssetto& a = v.GetSetup();
    // Front Double: atan(8 / 1600) and the mean of 24 and 16.
    EXPECT_NEAR(a.frontRoll, 0.28648F, 5e-5);
    // The 8 in the roll is the left's 24 less the right's 16, so a higher left side gives a
    // positive roll.
    EXPECT_NEAR(a.frontRideHeight, 20.0F, 1e-4);
    // Rear Single: the roll channel times 2, the rear left suspension.
    EXPECT_NEAR(a.rearRoll, 1.0F, 1e-6);
    EXPECT_NEAR(a.rearRideHeight, 30.0F, 1e-6);
    // atan(-10 / 2600) = -0.220367 degrees.
    EXPECT_NEAR(a.pitch, -0.220367F, 5e-6);
    // The schematic from the placeholders: the front floor's left at R (16) and its right at L
    // (24) of a static 20 over 9H/40 pixels.
    const vehicle::SSchematicBase& b = v.GetSchematicBase();
    // Pixels for each unit of height. A row height of 200 gives 45 pixels for the static 20, a
    // scale of 2.25, so the 16 lies 36 pixels above the floor line and the 24 lies 54 above it.
    const double scale = (9 * b.rowHeight / 40) / 20.0;
    EXPECT_EQ(v.GetSchematic().frontFloorLeft,
              CPoint(b.frontTopLeft.x, b.frontFloorY - static_cast<int>(16.0 * scale)));
    // One pixel of tolerance, so this side does not depend on how the fraction is rounded.
    EXPECT_NEAR(v.GetSchematic().frontFloorRight.y, b.frontFloorY - 24.0 * scale, 1.0);
}

TEST_F(CarSetup, BarsSpanTheirChannelsOrAHundredAndShowDecimalsByTheMeasuresRange) {
    (void)Settings().SetRearNsusp(1, 0, 1);
    (void)Settings().SetRearRightChannel(1, 0, profile->FindMeasure("Absent"));
    // Opened only after the settings were changed, because the view takes its setup from them as
    // it opens.
    CView_AssettoAuto& v = OpenView();
    // The rear is Double: its outer bar shows the right input, missing from the test.
    EXPECT_EQ(v.GetSetup().rear.right.index, -1);
    EXPECT_EQ(v.GetBarRange(Bar::RearOuter), (std::array<float, 2>{0.0F, 100.0F}));
    // Roll and pitch have a fixed span around zero, independent of the 0 to 5 of the roll measure.
    EXPECT_EQ(v.GetBarRange(Bar::FrontRoll), (std::array<float, 2>{-10.0F, 10.0F}));
    EXPECT_EQ(v.GetBarRange(Bar::Pitch), (std::array<float, 2>{-10.0F, 10.0F}));
    EXPECT_EQ(v.GetBarRange(Bar::RearRide), (std::array<float, 2>{0.0F, 20.0F}));
    // The missing channel counts as 0: the rear's ride height is half its left.
    EXPECT_NEAR(v.GetSetup().rearRideHeight, 15.0F, 1e-4);
    EXPECT_EQ(v.GetBarDecimals(Bar::FrontRoll), 3);
    EXPECT_EQ(v.GetBarDecimals(Bar::FrontRide), 2);
    // Front suspensions 0..100: above 10, one decimal; the roll channel's 0..5 two.
    EXPECT_EQ(v.GetBarDecimals(Bar::FrontInner), 1);
    Control<QComboBox>(1089)->setCurrentIndex(0); // the front Single: its outer bar is the roll
    EXPECT_EQ(v.GetBarDecimals(Bar::FrontOuter), 2);
    // No value text for the missing channel: the texts hold no "0.0" of the rear outer bar.
    const std::vector<std::string> texts = DrawnTexts();
    // The front left suspension at one decimal. Texts are compared whole, so a ride height written
    // as 24.00 would not be counted.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "24.0"), 1);
}

TEST_F(CarSetup, TheTypeComboEnablesItsGroupAndRetitlesTheSuspension) {
    CView_AssettoAuto& v = OpenView();
    QComboBox* type = Control<QComboBox>(1089);
    const struct {
        int selection;
        bool rollEnabled;
        const char* title;
        vehicle::AxleType stored;
    } kCases[] = {{0, true, "Suspension", vehicle::AxleType::Single},
                  {1, false, "Left suspension", vehicle::AxleType::Double}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        type->setCurrentIndex(c.selection);
        // The roll controls, usable only for a Single axle; the next group belongs to the second
        // suspension and is the exact opposite.
        for (const int id : {1079, 1080, 1025}) {
            EXPECT_EQ(Control<QWidget>(id)->isEnabled(), c.rollEnabled) << id;
        }
        for (const int id : {1075, 1084, 1027}) {
            EXPECT_EQ(Control<QWidget>(id)->isEnabled(), !c.rollEnabled) << id;
        }
        EXPECT_EQ(Control<QGroupBox>(1069)->title().toStdString(), c.title);
        EXPECT_EQ(v.GetSetup().front.type, c.stored);
    }
}

TEST_F(CarSetup, EditsTakeTheirLeadingNumberAndRestoreWhatDoesNotScan) {
    CView_AssettoAuto& v = OpenView();
    CXEdit* track = Control<CXEdit>(1005);
    CXEdit* factor = Control<CXEdit>(1082);
    // The track width is shown with one decimal and the factor with two, and restored texts have
    // to come back in the same format.
    EXPECT_EQ(track->text(), "1600.0");
    EXPECT_EQ(factor->text(), "1.00");
    track->SetTextFiltered("abc", false);
    // The focus handler is called directly. "abc" holds no number, so the stored 1600 stays and is
    // written back into the edit.
    v.OnEditKillFocus(1005);
    EXPECT_EQ(track->text(), "1600.0");
    EXPECT_EQ(v.GetSetup().front.trackWidth, 1600.0F);
    factor->SetTextFiltered("x", false);
    v.OnEditKillFocus(1082);
    EXPECT_EQ(factor->text(), "1.00");
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // this gives 1650.5.
    track->SetTextFiltered(" 1650.5x", false);
    v.OnEditKillFocus(1005);
    EXPECT_FLOAT_EQ(v.GetSetup().front.trackWidth, 1650.5F);
    // Typing a number takes it at once.
    Control<CXEdit>(1004)->setText("2700");
    EXPECT_FLOAT_EQ(v.GetSetup().wheelBase, 2700.0F);
}

TEST_F(CarSetup, ATabSwitchCommitsTheFrontEditsBeforeTheRearShow) {
    CView_AssettoAuto& v = OpenView();
    // Without the immediate take: the text as the edit holds it when the tab changes.
    v.GetSetup().front.staticHeight = 20.0F;
    // With its signals blocked, the edit cannot pass the number on as the text changes, so only
    // the tab switch is left to commit it.
    Control<CXEdit>(1036)->blockSignals(true);
    Control<CXEdit>(1036)->SetTextFiltered("22.5", false);
    Control<CXEdit>(1036)->blockSignals(false);
    Control<QTabBar>(1090)->setCurrentIndex(1);
    EXPECT_EQ(v.GetSelectedAxle(), 1);
    EXPECT_FLOAT_EQ(v.GetSetup().front.staticHeight, 22.5F);
    // SetUp stores no static height for the rear, so this is the settings' default. It also shows
    // that the front's 22.5 did not leak into the rear.
    EXPECT_EQ(Control<CXEdit>(1036)->text(), "25.0");
    EXPECT_EQ(Control<QComboBox>(1089)->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(1081)->currentText(), "SuspRL");
    // Going back reads the front from the setup again: the committed height, and index 1 for
    // Double.
    Control<QTabBar>(1090)->setCurrentIndex(0);
    EXPECT_EQ(Control<CXEdit>(1036)->text(), "22.5");
    EXPECT_EQ(Control<QComboBox>(1089)->currentIndex(), 1);
}

TEST_F(CarSetup, TheStepButtonsMoveTheDocumentsCursor) {
    OpenView();
    for (const int id : {1088, 1087, 1085, 1086}) {
        QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton);
    }
    const std::vector<std::string> forward = {"StepCursorForward 0.05", "StepCursorForward 0.001"};
    const std::vector<std::string> back = {"StepCursorBack 0.05", "StepCursorBack 0.001"};
    // Calls are gathered by name in the order they came, so each list has the coarse step before
    // the fine one. The order between forward and back is not checked.
    EXPECT_EQ(doc->CallsOf("StepCursorForward"), forward);
    EXPECT_EQ(doc->CallsOf("StepCursorBack"), back);
}

TEST_F(CarSetup, TheSetupIsKeptPerVehicleTypeAndVariant) {
    CView_AssettoAuto& first = OpenView();
    // Another channel for the front left, another wheel base.
    Control<QComboBox>(1081)->setCurrentIndex(3);
    Control<CXEdit>(1004)->setText("2700");
    EXPECT_EQ(first.GetSetup().front.left.measure, profile->FindMeasure("SuspRL"));
    // The settings are read only after closing, because deleting the view is what saves the setup.
    CloseView();
    EXPECT_EQ(Settings().GetFrontLeftChannel(1, 0), profile->FindMeasure("SuspRL"));
    EXPECT_FLOAT_EQ(Settings().GetWheelbase(1, 0), 2700.0F);
    // The other variant kept its own.
    EXPECT_EQ(Settings().GetFrontLeftChannel(1, 1), profile->FindMeasure("SuspFL"));
    EXPECT_FLOAT_EQ(Settings().GetWheelbase(1, 1), 2600.0F);
    // The next opening finds the choice again.
    CView_AssettoAuto& again = OpenView();
    // The settings keep the measure; the index is found again in the test when the view opens.
    EXPECT_EQ(again.GetSetup().front.left.index, 3);
    EXPECT_EQ(Control<QComboBox>(1081)->currentText(), "SuspRL");
    // Closed before the variant changes, so that this view still saves under variant 0.
    CloseView();
    // Variant 1, one measure missing from the test: the edited numbers still come back.
    vehicle.SetVariant(1);
    (void)Settings().SetFrontRollChannel(1, 1, profile->FindMeasure("Absent"));
    CView_AssettoAuto& other = OpenView();
    EXPECT_EQ(other.GetSetup().front.roll.index, -1);
    Control<CXEdit>(1004)->setText("2450");
    Control<CXEdit>(1005)->setText("1555");
    CloseView();
    // The missing roll channel must not keep the numbers edited beside it from being saved.
    EXPECT_FLOAT_EQ(Settings().GetWheelbase(1, 1), 2450.0F);
    EXPECT_FLOAT_EQ(Settings().GetFrontTrackWidth(1, 1), 1555.0F);
    // Variant 0 keeps the wheel base from the first part, untouched by the save under variant 1.
    EXPECT_FLOAT_EQ(Settings().GetWheelbase(1, 0), 2700.0F);
}

TEST_F(CarSetup, TheCursorHintRecomputesAndTheLastTestsUnloadingCloses) {
    CView_AssettoAuto& v = OpenView();
    // Written straight into the setup, past the controls, so the new height can only come from the
    // recompute the hint starts.
    v.GetSetup().front.left.factor = 2.0F; // L 48, R 16: height 32
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    EXPECT_NEAR(v.GetSetup().frontRideHeight, 32.0F, 1e-3);
    // The hint carries the number of tests left: with 1 the view stays, with 0 it asks the
    // document to close it.
    const int one = 1;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &one);
    EXPECT_TRUE(doc->viewsToClose.empty());
    const int none = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    ASSERT_EQ(doc->viewsToClose.size(), 1U);
    EXPECT_EQ(doc->viewsToClose.front(), &v);
}

TEST_F(CarSetup, ValuesShowDecimalPointsUnderAGermanLocale) {
    CView_AssettoAuto& v = OpenView();
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the string setlocale returns may be overwritten by the next call.
    const std::string previous = saved != nullptr ? saved : "C";
    // A null result means the locale is not installed. The setting is then unchanged, so leaving
    // the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is missing";
    const std::vector<std::string> texts = DrawnTexts();
    // The edit was not touched: its text is read and written again under the locale, where a
    // decimal comma would turn it into 1600,0 or cut the number at the point.
    v.OnEditKillFocus(1005);
    const std::string track = Control<CXEdit>(1005)->text().toStdString();
    // The locale holds for the whole process, so it is put back before the checks, with the
    // results already gathered.
    std::setlocale(LC_NUMERIC, previous.c_str());
    // The front roll of 0.28648 at three decimals; the 20.00 below is the front ride height at
    // two.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0.286"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "20.00"), texts.end());
    EXPECT_EQ(track, "1600.0");
}

// Compares channel by channel, because QRgb and COLORREF store red and blue in opposite order.
// Each may differ by up to 29, which allows for colours shifted by scaling and rendering.
bool NearColour(QRgb p, COLORREF c) {
    return std::abs(qRed(p) - GetRValue(c)) < 30 && std::abs(qGreen(p) - GetGValue(c)) < 30 &&
           std::abs(qBlue(p) - GetBValue(c)) < 30;
}

TEST_F(CarSetup, ThePrintedPageHoldsTheWheelsAndTheSchematic) {
    // Over the program's document, whose print helper lays out the page's frame.
    CView_AssettoAuto& v = OpenView(&h.MakeDocument());
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("setup.pdf");
    ASSERT_TRUE(v.PrintToPdf(pdf));
    QProcess render;
    // With -singlefile the tool adds no page number to the name, so the output is exactly
    // setup.png.
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(dir.File("setup"))});
    // Also fails when the program cannot be started, and the message then names the package it
    // comes from.
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page =
        QImage(QString::fromStdString(dir.File("setup.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int wheels = 0;
    int schematic = 0;
    // Skips the top eighth and the bottom sixth of the page, so that colours in its frame there
    // are not counted. A page 1200 pixels high is scanned from row 150 to row 999.
    for (int y = page.height() / 8; y < page.height() * 5 / 6; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            wheels += NearColour(p, CView_AssettoAuto::kWheelColour) ? 1 : 0;
            // Thin blue lines, softened by the scaling.
            schematic += qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60 ? 1 : 0;
        }
    }
    // Lower bounds only: they tell a drawn page from an empty one without fixing the exact
    // picture.
    EXPECT_GT(wheels, 500) << "the wheels";
    EXPECT_GT(schematic, 200) << "the schematic";
}

} // namespace carsetupviewtest
