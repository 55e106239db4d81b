#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "app/core/ITestTabStrip.h"
#include "app/OwnedObjectLog.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "gps/CGPSTrackDataMng.h"
#include "platform/SoftAssert.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ILayout.h"
#include "support/SoftAssertRecorder.h"
#include "support/app/DocumentHarness.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A strip of labels, as a tab control keeps them.
class LabelStrip : public ITestTabStrip {
public:
    explicit LabelStrip(std::vector<std::string> labels) : labels(std::move(labels)) {}
    int GetItemCount() const override { return static_cast<int>(labels.size()); }
    int GetCurSel() const override { return selection; }
    bool DeleteItem(int index) override {
        if (index < 0 || index >= GetItemCount()) {
            return false;
        }
        labels.erase(labels.begin() + index);
        return true;
    }
    int InsertItem(int index, const std::string& text, bool closable) override {
        labels.insert(labels.begin() + index, text);
        closableFlags.push_back(closable);
        return index;
    }
    std::vector<std::string> labels;
    std::vector<bool> closableFlags;
    int selection = -1;
};

// The test's first minute as a shown segment of its list.
CTLXTratto* ShowFirstMinute(CTLX& test) {
    return test.GetSegmentList()->Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
}

class AnalyzerDoc : public ::testing::Test {
protected:
    void TearDown() override { h.DestroyDocument(); }
    testsupport::DocumentHarness h;
};

} // namespace

TEST_F(AnalyzerDoc, ConstructionCopiesTheLayoutsSnapAndPlotBaseAndFetchesTheSevenTexts) {
    ILayout* layout = h.app.GetProfile()->GetCurrentLayout();
    ASSERT_NE(layout, nullptr);
    (void)layout->SetSnapMode(1);
    (void)layout->SetPlotBase(0);
    lang::EnableCallLog(true);
    lang::ClearCallLog();

    CAnalyzerDoc& doc = h.MakeDocument();

    EXPECT_EQ(doc.GetPlotState().SnapMode, 1);
    EXPECT_EQ(doc.GetPlotState().PlotBase, data::PlotBase::Time);
    struct Text {
        const std::string& value;
        const char* table;
        const char* key;
        const char* english;
    };
    const std::vector<Text> texts = {
        {doc.GetTextTime(), "MSG_TABLE", "MSG_TIME", "time"},
        {doc.GetTextDist(), "MSG_TABLE", "MSG_DIST", "dist"},
        {doc.GetTextTimeBase(), "MSG_TABLE", "MSG_TIMEBASE", "time base"},
        {doc.GetTextDistanceBase(), "MSG_TABLE", "MSG_DISTBASE", "distance base"},
        {doc.GetTextLap(), "MSG_TABLE", "MSG_LAP", "lap"},
        {doc.GetTextReference(), "IDDFORM_TIMECOMPARE", "MSG_REF", "reference"},
        {doc.GetTextGap(), "IDDFORM_TIMECOMPARE", "MSG_DIFF", "gap"},
    };
    std::vector<lang::CallRecord> asked;
    for (const lang::CallRecord& r : lang::CallLog()) {
        if (r.call == "_LANG_String_Get") {
            asked.push_back(r);
        }
    }
    lang::EnableCallLog(false);
    ASSERT_EQ(asked.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].key);
        EXPECT_EQ(asked[i].table, texts[i].table);
        EXPECT_EQ(asked[i].key, texts[i].key);
        EXPECT_EQ(texts[i].value, texts[i].english);
    }
}

TEST_F(AnalyzerDoc, SeveralWindowsAreAllowedForTheFiveKindsOnly) {
    CAnalyzerDoc& doc = h.MakeDocument();
    const std::set<int> several = {1, 2, 3, 4, 15};
    for (int k = 0; k < kWindowKindCount; ++k) {
        SCOPED_TRACE(k);
        const SWindowKindSlot& slot = doc.GetWindowKindSlot(static_cast<WindowKind>(k));
        EXPECT_EQ(slot.severalWindows, several.contains(k) ? 1 : 0);
        EXPECT_EQ(slot.available, 0);
        EXPECT_EQ(slot.viewMode, ViewMode::All);
        EXPECT_TRUE(slot.openFrames.empty());
    }
}

TEST_F(AnalyzerDoc, OwnedObjectsAreMadeInOrderAndDestroyedInTheReverseOrder) {
    app::EnableOwnedObjectLog(true);
    app::ClearOwnedObjectLog();
    h.MakeDocument();
    h.DestroyDocument();
    const std::vector<std::string> log = app::OwnedObjectLog();
    app::EnableOwnedObjectLog(false);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "+CVEKUtilityStampa", "+CVEKGestioneMappa", "+CDocumentGpsData",
                       "+CGLGUIContext_Analysis", "+CGLDisplayContext", "+CGLAnalysisDataMng",
                       "-CGLAnalysisDataMng", "-CGLDisplayContext", "-CGLGUIContext_Analysis",
                       "-CDocumentGpsData", "-CVEKGestioneMappa", "-CVEKUtilityStampa"}));
}

TEST_F(AnalyzerDoc, OpeningAndClosingDriveTheMainFrameWithTheBarStateName) {
    const std::string bars = "QZ2Analysis.BarState";
    struct Case {
        const char* what;
        bool savedState;
        bool open; // OnOpenDocument, else OnNewDocument
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"new, no saved state",
         false,
         false,
         {"SetDocument doc", "LoadSizingBarsState " + bars, "CheckBarState " + bars}},
        {"new, saved state",
         true,
         false,
         {"SetDocument doc", "LoadSizingBarsState " + bars, "CheckBarState " + bars,
          "LoadBarState " + bars}},
        {"open, no saved state",
         false,
         true,
         {"SetDocument doc", "LoadSizingBarsState " + bars, "CheckBarState " + bars,
          "ResetPanelsForDocument doc"}},
        {"open, saved state",
         true,
         true,
         {"SetDocument doc", "LoadSizingBarsState " + bars, "CheckBarState " + bars,
          "LoadBarState " + bars, "RememberManagementBarVisibility", "ResetPanelsForDocument doc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAnalyzerDoc& doc = h.MakeDocument();
        h.host.calls.clear();
        h.host.savedBarStateExists = c.savedState;
        const bool ok = c.open ? doc.OnOpenDocument(h.folder.File("vek.tlx")) : doc.OnNewDocument();
        EXPECT_TRUE(ok);
        EXPECT_EQ(h.host.calls, c.expected);
        EXPECT_EQ(h.host.document, &doc);
    }
}

TEST_F(AnalyzerDoc, ClosingClosesTrackMapFramesAndHandsThePanelsBack) {
    CAnalyzerDoc& doc = h.MakeDocument();
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingFrame mapFrame(true);
    testsupport::RecordingFrame graphFrame(false);
    testsupport::RecordingView map("map", hints, &mapFrame);
    testsupport::RecordingView graph("graph", hints, &graphFrame);
    testsupport::RecordingView management("management", hints, nullptr, DocumentPanel::Management);
    testsupport::RecordingView history("history", hints, nullptr, DocumentPanel::TestHistory);
    // A frame that closes takes its view out of the document.
    mapFrame.onClose = [&] { doc.RemoveView(&map); };
    graphFrame.onClose = [&] { doc.RemoveView(&graph); };
    for (IDocumentView* v : std::vector<IDocumentView*>{&map, &management, &graph, &history}) {
        doc.AddView(v);
    }
    h.LoadTest("A", "a.tlx");
    h.host.calls.clear();

    doc.OnCloseDocument();

    const std::string bars = "QZ2Analysis.BarState";
    // The last test's unload tells the frame that no test is loaded.
    EXPECT_EQ(h.host.calls, (std::vector<std::string>{"SaveSizingBarsState " + bars,
                                                      "SaveBarState " + bars, "TakeBackPanelView",
                                                      "TakeBackPanelView", "SetTestsLoaded 0",
                                                      "RemoveSuspensionMenu", "SetDocument none"}));
    EXPECT_EQ(mapFrame.calls, (std::vector<std::string>{"Restore", "Close"}));
    EXPECT_EQ(h.host.panelsTakenBack, (std::vector<IDocumentView*>{&management, &history}));
    EXPECT_EQ(graphFrame.calls, (std::vector<std::string>{"Close"}));
    EXPECT_TRUE(doc.GetViews().empty());
    EXPECT_EQ(doc.GetTestCount(), 0);
    EXPECT_EQ(h.host.document, nullptr);
}

TEST_F(AnalyzerDoc, WithoutTestsTheLookupsAnswerNothing) {
    CAnalyzerDoc& doc = h.MakeDocument();
    EXPECT_EQ(doc.GetFreeTestId(), 0);
    LabelStrip strip({"Tests", "Laps", "stale 1", "stale 2"});
    strip.selection = 2;
    EXPECT_EQ(doc.GetTestOfSelectedTab(strip, 2), nullptr);
    EXPECT_EQ(doc.FillTestTabs(strip, 2), 2);
    EXPECT_EQ(strip.labels, (std::vector<std::string>{"Tests", "Laps"}));
    {
        testsupport::SoftAssertRecorder asserts;
        EXPECT_EQ(doc.GetTest(0), nullptr);
        EXPECT_EQ(doc.GetSegment(0), nullptr);
        EXPECT_EQ(doc.GetTest(-1), nullptr);
        EXPECT_EQ(asserts.Take(), 3);
    }
    CTLX* found = reinterpret_cast<CTLX*>(&strip);
    EXPECT_FALSE(doc.FindTestByFile("a.tlx", h.folder.Path() + "/DATA/", found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(AnalyzerDoc, IdsAreReusedAfterARemovalWhileIndexesFollowTheLoadOrder) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("A", "a.tlx");
    CTLX* b = h.LoadTest("B", "b.tlx");
    EXPECT_EQ(a->GetSlotNumber(), 0);
    EXPECT_EQ(b->GetSlotNumber(), 1);

    std::unique_ptr<CTLX> removed = doc.RemoveLoadedTest(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_FALSE(doc.IsTestLoaded(a));
    EXPECT_EQ(doc.GetTestIndex(a), -1);
    EXPECT_EQ(doc.RemoveLoadedTest(a), nullptr);

    CTLX* c = h.LoadTest("C", "c.tlx");
    EXPECT_EQ(c->GetSlotNumber(), 0);
    EXPECT_EQ(doc.GetTestIndex(c), 1);
    EXPECT_EQ(doc.GetTest(0), b);
    EXPECT_EQ(doc.FindTestById(0), c);
    EXPECT_EQ(doc.FindTestById(1), b);
    EXPECT_EQ(doc.FindTestById(2), nullptr);
    EXPECT_EQ(doc.GetFreeTestId(), 2);
    {
        testsupport::SoftAssertRecorder asserts;
        EXPECT_EQ(doc.GetTest(2), nullptr);
        EXPECT_EQ(asserts.Take(), 1);
    }

    std::vector<CTLX*> list{a};
    doc.ListTestsFrom(list, 1);
    EXPECT_EQ(list, (std::vector<CTLX*>{c}));
    doc.ListTestsFrom(list, 0);
    EXPECT_EQ(list, (std::vector<CTLX*>{b, c}));
}

TEST_F(AnalyzerDoc, FindTestByFileComparesNameAndFolderExactly) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("A", "Run3.tlx");
    const std::string folder = a->GetFolderPath();
    struct Case {
        std::string file;
        std::string folder;
        bool found;
    };
    std::string upperFolder = folder;
    for (char& ch : upperFolder) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    const std::vector<Case> cases = {
        {"Run3.tlx", folder, true},         {"run3.tlx", folder, false},
        {"RUN3.TLX", folder, false},        {"Run3.tlx", upperFolder, false},
        {"Run3.tlx", folder + "x/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in " + c.folder);
        CTLX* test = nullptr;
        EXPECT_EQ(doc.FindTestByFile(c.file, c.folder, test), c.found);
        EXPECT_EQ(test, c.found ? a : nullptr);
    }
}

TEST_F(AnalyzerDoc, TabsShowTheTestsAfterTheLeadingTabs) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("Morning", "a.tlx");
    CTLX* b = h.LoadTest("Afternoon", "b.tlx");
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        LabelStrip strip({"Tests", "Laps", "old"});
        const int count = extended ? doc.FillTestXTabs(strip, 2) : doc.FillTestTabs(strip, 2);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(strip.labels,
                  (std::vector<std::string>{"Tests", "Laps", "1 - Morning", "2 - Afternoon"}));
        EXPECT_EQ(strip.closableFlags, (std::vector<bool>{extended, extended}));
        const std::vector<std::pair<int, CTLX*>> selections = {
            {-1, nullptr}, {1, nullptr}, {2, a}, {3, b}, {4, nullptr}};
        for (const auto& [selected, test] : selections) {
            strip.selection = selected;
            EXPECT_EQ(doc.GetTestOfSelectedTab(strip, 2), test) << selected;
        }
    }
}

TEST_F(AnalyzerDoc, FillingAStripWithFewerTabsThanTheFirstIndexChangesNothing) {
    CAnalyzerDoc& doc = h.MakeDocument();
    h.LoadTest("A", "a.tlx");
    for (const bool extended : {false, true}) {
        LabelStrip strip({"Tests"});
        EXPECT_EQ(extended ? doc.FillTestXTabs(strip, 2) : doc.FillTestTabs(strip, 2), -1);
        EXPECT_EQ(strip.labels, (std::vector<std::string>{"Tests"}));
    }
}

TEST_F(AnalyzerDoc, ARemovedTestLeavesNoShownSegmentBehind) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("A", "a.tlx");
    CTLX* b = h.LoadTest("B", "b.tlx");
    doc.GetPlotState().ShownSegments = {ShowFirstMinute(*a), ShowFirstMinute(*b)};
    ASSERT_EQ(doc.GetSegmentCount(), 2);
    EXPECT_EQ(doc.GetSegment(1), b->GetSegmentList()->GetAt(0));
    {
        testsupport::SoftAssertRecorder asserts;
        EXPECT_EQ(doc.GetSegment(2), nullptr);
        EXPECT_EQ(asserts.Take(), 1);
    }

    (void)doc.RemoveLoadedTest(a);
    ASSERT_EQ(doc.GetSegmentCount(), 1);
    EXPECT_EQ(doc.GetSegment(0), b->GetSegmentList()->GetAt(0));
}

TEST_F(AnalyzerDoc, ItsPlotStateIsWhatTheSegmentsReadWhileItLives) {
    const std::uint64_t assertsBefore = platform::SoftAssertCount();
    data::ScopedPlotState outer;
    outer.State().LoadedRunCount = 9;
    CAnalyzerDoc& doc = h.MakeDocument();
    EXPECT_EQ(&data::PlotState(), &doc.GetPlotState());
    EXPECT_EQ(&data::SegmentSettings(), &doc.GetSegmentSettings());
    EXPECT_EQ(doc.GetPlotState().LoadedRunCount, 0);
    CTLX* test = h.LoadTest("A", "a.tlx");
    CTLXTratto* segment = ShowFirstMinute(*test);
    EXPECT_EQ(doc.GetSegmentSettings().SegmentIdList.back(), segment->GetId());
    EXPECT_TRUE(outer.Settings().SegmentIdList.empty());
    segment->StoreCursorReference();
    EXPECT_EQ(doc.GetPlotState().CursorAnimationFlag, 1) << "the segment wrote the document's";
    EXPECT_EQ(outer.State().CursorAnimationFlag, 0);

    h.DestroyDocument();
    EXPECT_EQ(&data::PlotState(), &outer.State());
    EXPECT_EQ(data::PlotState().LoadedRunCount, 9);
    EXPECT_EQ(platform::SoftAssertCount(), assertsBefore) << "its segments went with it";
}

TEST_F(AnalyzerDoc, DialogsRunWithTheBarToggleBlocked) {
    CAnalyzerDoc& doc = h.MakeDocument();
    h.host.calls.clear();
    h.host.colourAnswer = 0x123456;
    const std::optional<COLORREF> colour = doc.RunWithBarToggleBlocked(
        [](IDocumentDialogs& dialogs) { return dialogs.ChooseColour(0); });
    EXPECT_EQ(colour, std::optional<COLORREF>(0x123456));
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "ChooseColour (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
}

TEST_F(AnalyzerDoc, ADialogThatThrowsLeavesTheBarToggleEnabled) {
    CAnalyzerDoc& doc = h.MakeDocument();
    h.host.calls.clear();
    EXPECT_THROW(doc.RunWithBarToggleBlocked([](IDocumentDialogs& dialogs) -> int {
        (void)dialogs.ChooseColour(0);
        throw std::runtime_error("the dialog failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(h.host.barToggleEnabled);
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "ChooseColour (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));

    // The next dialog blocks the toggle again and frees it when it ends.
    h.host.calls.clear();
    (void)doc.RunWithBarToggleBlocked(
        [](IDocumentDialogs& dialogs) { return dialogs.ChooseColour(0); });
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "ChooseColour (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
}

TEST_F(AnalyzerDoc, ADialogOpenedFromADialogKeepsTheToggleBlockedUntilTheOuterOneEnds) {
    CAnalyzerDoc& doc = h.MakeDocument();
    h.host.calls.clear();
    doc.RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
        (void)doc.RunWithBarToggleBlocked(
            [](IDocumentDialogs& inner) { return inner.ChooseColour(0); });
        EXPECT_FALSE(h.host.barToggleEnabled) << "the outer dialog is still open";
        (void)dialogs.ChooseColour(0);
    });
    EXPECT_TRUE(h.host.barToggleEnabled);
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "ChooseColour (toggle blocked)",
                                        "ChooseColour (toggle blocked)", "SetBarToggleEnabled 1"}));
}

TEST_F(AnalyzerDoc, IndexesOutsideTheListsAnswerNoneWithASoftAssert) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("A", "a.tlx");
    CTLX* b = h.LoadTest("B", "b.tlx");
    data::PlotState().ShownSegments = {ShowFirstMinute(*a), ShowFirstMinute(*b)};
    ASSERT_FALSE(doc.AreDeltaCurvesValid()); // no curves: every delta index is outside
    struct Case {
        const char* what;
        std::function<bool()> answersNone;
    };
    const std::vector<Case> cases = {
        {"test -1", [&] { return doc.GetTest(-1) == nullptr; }},
        {"test at the count", [&] { return doc.GetTest(2) == nullptr; }},
        {"test at the largest index", [&] { return doc.GetTest(INT_MAX) == nullptr; }},
        {"segment -1", [&] { return doc.GetSegment(-1) == nullptr; }},
        {"segment at the count", [&] { return doc.GetSegment(2) == nullptr; }},
        {"delta at the cursor", [&] { return doc.GetDeltaAtCursor(0) == 0.0F; }},
        {"delta from the reference", [&] { return doc.GetDeltaFromReference(-1) == 0.0F; }},
        {"delta curve name", [&] { return doc.GetDeltaCurveName(0).empty(); }},
    };
    testsupport::SoftAssertRecorder asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool none = false;
        EXPECT_NO_THROW(none = c.answersNone());
        EXPECT_TRUE(none);
        EXPECT_EQ(asserts.Take(), 1);
    }
    // Inside the lists nothing is reported.
    EXPECT_EQ(doc.GetTest(1), b);
    EXPECT_EQ(doc.GetSegment(0), a->GetSegmentList()->GetAt(0));
    EXPECT_EQ(asserts.Take(), 0);
}

TEST_F(AnalyzerDoc, ClearingTheDeltaCurvesMarksThemInvalid) {
    CAnalyzerDoc& doc = h.MakeDocument();
    doc.ComputeDeltaCurves();
    EXPECT_FALSE(doc.AreDeltaCurvesValid());
    EXPECT_TRUE(doc.GetDeltaCurves().empty());
    EXPECT_EQ(*doc.GetZoomModeFlag(), 0);
    EXPECT_FALSE(doc.AllTestsHaveDistance());
}

TEST_F(AnalyzerDoc, GpsDataAnswersFromItsManagerByTestId) {
    CAnalyzerDoc& doc = h.MakeDocument();
    auto& gps = static_cast<CDocumentGpsData&>(doc.GetGpsData());
    auto track = std::make_unique<CGPSTrackData>(3);
    track->AddSample(SGpsSample{});
    (void)gps.GetManager().trackMap->Insert(3, std::move(track));
    (void)gps.GetManager().trackMap->Insert(5, std::make_unique<CGPSTrackData>(5));
    for (const int id : {-1, 0, 5, 65536 + 3}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(gps.HasSamples(id));
    }
    EXPECT_TRUE(gps.HasSamples(3));
    gps.RemoveTrack(65536 + 3); // not a track code: nothing removed
    EXPECT_TRUE(gps.HasSamples(3));
    gps.RemoveTrack(3);
    EXPECT_FALSE(gps.HasSamples(3));
    gps.GetManager().Clear();
    gps.RemoveTrack(5); // after the manager's Clear, nothing to remove
    EXPECT_FALSE(gps.HasSamples(5));
}

TEST_F(AnalyzerDoc, TheSceneKeepsLapsOfTestsWithGpsSamplesOnly) {
    CAnalyzerDoc& doc = h.MakeDocument();
    CTLX* a = h.LoadTest("A", "a.tlx");
    CTLXTratto* lap = ShowFirstMinute(*a);
    ASSERT_NE(lap, nullptr);
    // A test whose GPS data holds no track has no lap in the scene.
    const int id = a->GetSlotNumber();
    EXPECT_FALSE(doc.GetGpsData().HasSamples(id));
    EXPECT_FALSE(doc.HasGpsSamples(id));
    EXPECT_FALSE(doc.GetScene3D().AddLap(id, lap));

    // The scene asks the document, which answers from its GPS data.
    auto track = std::make_unique<CGPSTrackData>(static_cast<std::uint16_t>(id));
    track->AddSample(SGpsSample{});
    auto& gps = static_cast<CDocumentGpsData&>(doc.GetGpsData());
    (void)gps.GetManager().trackMap->Insert(static_cast<std::uint16_t>(id), std::move(track));
    EXPECT_TRUE(doc.HasGpsSamples(id));
    EXPECT_TRUE(doc.GetScene3D().AddLap(id, lap));
    ASSERT_EQ(doc.GetScene3D().GetLapEntries().size(), 1U);
    EXPECT_EQ(doc.GetScene3D().GetLapEntries()[0].segment, lap);
    EXPECT_TRUE(doc.GetScene3D().RemoveLap(id, lap->GetFirstLap()));
}

TEST_F(AnalyzerDoc, HintsReachTheOtherViewsWithTheSendersRecord) {
    CAnalyzerDoc& doc = h.MakeDocument();
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView graph("graph", hints), xy("xy", hints), browser("browser", hints);
    doc.AddView(&browser);
    doc.AddView(&graph);
    doc.AddView(&xy);
    const SCursorInfo cursor{0.25F, "time 1.000 [s]", "time base"};
    const int remaining = 1;

    doc.SendViewHint(&graph, ViewHint::CursorMoved, &cursor);
    doc.SendViewHint(nullptr, ViewHint::TestUnloaded, &remaining);

    // The unload is announced by the recomputed delta curves first.
    ASSERT_EQ(hints.size(), 8U);
    const std::vector<std::pair<std::string, ViewHint>> order = {
        {"browser", ViewHint::CursorMoved},
        {"xy", ViewHint::CursorMoved},
        {"browser", ViewHint::DeltaCurvesRecomputed},
        {"graph", ViewHint::DeltaCurvesRecomputed},
        {"xy", ViewHint::DeltaCurvesRecomputed},
        {"browser", ViewHint::TestUnloaded},
        {"graph", ViewHint::TestUnloaded},
        {"xy", ViewHint::TestUnloaded}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hints[i].view, order[i].first);
        EXPECT_EQ(hints[i].hint, order[i].second);
    }
    EXPECT_EQ(hints[0].sender, &graph);
    EXPECT_EQ(hints[1].cursorReadout, "time 1.000 [s]");
    EXPECT_EQ(std::get<const int*>(hints[5].payload), &remaining);
    EXPECT_EQ(hints[5].sender, nullptr);
}
