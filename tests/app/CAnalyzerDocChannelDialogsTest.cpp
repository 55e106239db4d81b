// The colour-band, channel-order and report-contents dialogs as the document runs them through
// its host: what each is given, the bar toggle blocked around it, the channel-order command, and
// what the report values dialog's answer writes.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ChannelDialogRun = testsupport::RecordingHost::SChannelDialogRun;
using Stat = ChannelStatistic;

// Runs the document's channel dialogs against a recording host and compares each recorded run with
// the window, settings and measures read from the profile. This fixture supplies the document, a
// view that logs hints and ways to add measures or a test; the fixture derived from it adds a
// window with known report flags. Tests set the host's answer first, call the document, then read
// back the run, the stored flags, the check box and the hints. A null window must add no run.
class ChannelDialogsDocTest : public ::testing::Test {
protected:
    ChannelDialogsDocTest() : doc(h.MakeDocument()) { doc.AddView(&view); }

    IProfile& Profile() { return *h.app.GetProfile(); }
    // The measure is fetched by name after it is added, so each call within a test uses a name of
    // its own.
    IMisura* Measure(const std::string& name) {
        Profile().AddMeasure(name, SChiaveBase{0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F,
                             "V", false);
        return Profile().FindMeasure(name);
    }
    void LoadTest() { (void)doc.AppendLoadedTest(h.MakeTest(doc.GetFreeTestId(), "A", "a.tlx")); }
    [[nodiscard]] const std::vector<ChannelDialogRun>& Runs() const {
        return h.host.channelDialogRuns;
    }

    // Declaration order matters here: doc is bound to a document made by h, and view is built on
    // hints, so h and hints have to come first.
    testsupport::DocumentHarness h;
    CAnalyzerDoc& doc;
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView view{"view", hints};
};

TEST_F(ChannelDialogsDocTest, EditChannelColorsGivesTheWindowItsSettingsAndItsMeasuresInOrder) {
    IMisura* a = Measure("A");
    IMisura* b = Measure("B");
    IMisura* c = Measure("C");
    IFinestra* gps = Profile().OpenWindow(5);
    // The order C, A, B differs from the order of creation, so a dialog given the measures as they
    // were created would be noticed.
    Profile().ApplyMeasureOrder(gps, {c, a, b});
    std::vector<IMisura*> ordered;
    Profile().GetWindowMeasures(gps, ordered, false);
    // Keeps the later comparison from passing on two empty lists.
    ASSERT_FALSE(ordered.empty());

    doc.EditChannelColors(gps);
    ASSERT_EQ(Runs().size(), 1U);
    EXPECT_TRUE(Runs()[0].colourBands);
    EXPECT_EQ(Runs()[0].window, gps);
    EXPECT_EQ(Runs()[0].settings, gps->GetSettings());
    EXPECT_EQ(Runs()[0].measures, ordered);
    // Recorded while the dialog runs; the next check reads the host afterwards, so together they
    // show the toggle being blocked and then restored.
    EXPECT_TRUE(Runs()[0].toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    // The dialog sends its own hint; the document adds none.
    EXPECT_TRUE(hints.empty());

    doc.EditChannelColors(nullptr);
    EXPECT_EQ(Runs().size(), 1U);
}

TEST_F(ChannelDialogsDocTest, TheChannelsOrderCommandOrdersTheCurrentWindowOfTheCurrentLayout) {
    const std::vector<unsigned>& commands = CAnalyzerDoc::DocumentCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), cmd::kChannelsOrder), commands.end());
    Measure("A");
    IFinestra* graph = Profile().OpenWindow(1);
    (void)Profile().OpenWindow(5);
    ILayout* layout = Profile().GetCurrentLayout();
    // The graph is made current after another window was opened, so the command must follow the
    // layout's current window and not the last one opened.
    layout->SetCurrentWindow(graph);

    // Without a loaded test the command does nothing.
    EXPECT_TRUE(doc.RunDocumentCommand(cmd::kChannelsOrder));
    // The command still returned true: it counts as handled even though no dialog opened.
    EXPECT_TRUE(Runs().empty());

    LoadTest();
    // Drops whatever the load sent, so that the empty check below speaks of the command alone.
    hints.clear();
    EXPECT_TRUE(doc.RunDocumentCommand(cmd::kChannelsOrder));
    ASSERT_EQ(Runs().size(), 1U);
    EXPECT_FALSE(Runs()[0].colourBands);
    EXPECT_EQ(Runs()[0].window, graph);
    EXPECT_TRUE(Runs()[0].toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    EXPECT_TRUE(hints.empty());

    // The Management panel's "Sort" runs the same.
    doc.OnChannelsOrder();
    ASSERT_EQ(Runs().size(), 2U);
    EXPECT_EQ(Runs()[1].window, graph);

    doc.RunChannelsOrderDialog(nullptr);
    EXPECT_EQ(Runs().size(), 2U);
}

// The ten stored flags of a channel for a window, minimum first.
std::vector<bool> ReportFlags(const IMisura& m, const IFinestra* w) {
    return {m.GetWantMin(w),     m.GetWantTimeMin(w),  m.GetWantDistMin(w),
            m.GetWantMed(w),     m.GetWantMax(w),      m.GetWantTimeMax(w),
            m.GetWantDistMax(w), m.GetWantIntegral(w), m.GetWantModuleIntegral(w),
            m.GetWantRange(w)};
}

// The order matches ReportFlags position by position: index 0 is the minimum, 4 the maximum and 9
// the range. A change to one list needs the same change in the other, and in the expected flag
// vectors.
const std::vector<Stat> kTen = {
    Stat::Min,       Stat::TimeOfMin, Stat::DistOfMin,      Stat::Avg,  Stat::Max, Stat::TimeOfMax,
    Stat::DistOfMax, Stat::Integral,  Stat::ModuleIntegral, Stat::Range};

class ReportContentsDocTest : public ChannelDialogsDocTest {
protected:
    // A window of the type listing the channels "A", "B" and "C"; B shows its minimum, maximum
    // and state changes.
    IFinestra* Window(int type) {
        a = Measure("A");
        b = Measure("B");
        c = Measure("C");
        IFinestra* window = Profile().OpenWindow(type);
        // Keeps the profile's own list for the window as the value the dialog's measures are
        // compared with.
        Profile().GetWindowMeasures(window, listed, true);
        b->SetWantMin(window, true);
        b->SetWantMax(window, true);
        b->SetWantCambioStato(window, true);
        return window;
    }
    // Counts one hint kind only; others that arrive don't affect the result.
    [[nodiscard]] int ReportHints() const {
        return static_cast<int>(std::count_if(hints.begin(), hints.end(), [](const auto& r) {
            return r.hint == ViewHint::ChannelAttributesChanged;
        }));
    }
    [[nodiscard]] const std::vector<testsupport::RecordingHost::SReportRun>& ReportRuns() const {
        return h.host.reportRuns;
    }

    IMisura* a = nullptr;
    IMisura* b = nullptr;
    IMisura* c = nullptr;
    std::vector<IMisura*> listed;
};

const std::vector<bool> kNone(10, false);
const std::vector<bool> kAll(10, true);
// True at positions 0 and 4, the two statistics that Window() switches on for B.
const std::vector<bool> kMinAndMax = {true,  false, false, false, true,
                                      false, false, false, false, false};

TEST_F(ReportContentsDocTest, AChannelsReportTakesTheChosenStatisticsOfEveryAnsweredChannel) {
    IFinestra* report = Window(10);
    ASSERT_NE(report->GetSettings(), nullptr);
    // Starts at 1 so that the 0 in the answer shows as a change when the setting is read back.
    report->GetSettings()->SetCmdCheckBoxSelection(1);
    ASSERT_EQ(ReportFlags(*b, report), kMinAndMax);
    // A gets all ten statistics, B only the range, and C is left out to show what happens to a
    // channel without an answer.
    h.host.reportContentsAnswer = SReportContentsAnswer{{{a, kTen}, {b, {Stat::Range}}}, 0};

    doc.EditReportWindowContents(report);
    ASSERT_EQ(ReportRuns().size(), 1U);
    const auto& run = ReportRuns()[0];
    EXPECT_FALSE(run.trackReport);
    EXPECT_EQ(run.window, report);
    EXPECT_EQ(run.measures, listed);
    EXPECT_EQ(run.offered, kTen);
    EXPECT_EQ(run.checkBox, 1);
    EXPECT_TRUE(run.toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);

    EXPECT_EQ(ReportFlags(*a, report), kAll);
    // The answer replaces the flags and doesn't add to them: B's minimum and maximum at positions
    // 0 and 4 go off, and only the range at position 9 is on.
    EXPECT_EQ(ReportFlags(*b, report), (std::vector<bool>{false, false, false, false, false, false,
                                                          false, false, false, true}));
    // State changes are not on offer and stay; a channel without an answer keeps its flags.
    EXPECT_TRUE(b->GetWantCambioStato(report));
    EXPECT_EQ(ReportFlags(*c, report), kNone);
    EXPECT_EQ(report->GetSettings()->GetCmdCheckBoxSelection(), 0);
    // Two channels and the check box changed, yet a single hint covers them all.
    EXPECT_EQ(ReportHints(), 1);
}

TEST_F(ReportContentsDocTest, CancelAndOtherWindowsThanReportsChangeNothing) {
    struct Case {
        const char* what;
        int type;
        bool answered;
        int checkBox; // what the dialog is given
    };
    // The report window has 1 stored below and must hand over that value. The other two get no
    // stored value from the test and are expected to give the dialog 2.
    const Case cases[] = {
        {"a channels report, cancelled", 10, false, 1},
        {"a measures graph, OK", 1, true, 2},
        {"a GPS window, OK", 5, true, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh harness for each case keeps flags, runs and answers from carrying over to the
        // next.
        testsupport::DocumentHarness harness;
        CAnalyzerDoc& d = harness.MakeDocument();
        std::vector<testsupport::SReceivedHint> log;
        testsupport::RecordingView v{"v", log};
        d.AddView(&v);
        IProfile& profile = *harness.app.GetProfile();
        profile.AddMeasure("A", SChiaveBase{0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "V",
                           false);
        IMisura* m = profile.FindMeasure("A");
        IFinestra* window = profile.OpenWindow(k.type);
        std::vector<IMisura*> measures;
        profile.GetWindowMeasures(window, measures, true);
        if (ISalvaDati* settings = window->GetSettings(); settings != nullptr && k.type == 10) {
            settings->SetCmdCheckBoxSelection(1);
        }
        // Leaving the answer unset is how the host plays a cancelled dialog.
        if (k.answered) {
            harness.host.reportContentsAnswer = SReportContentsAnswer{{{m, kTen}}, 1};
        }
        d.EditReportWindowContents(window);
        ASSERT_EQ(harness.host.reportRuns.size(), 1U);
        EXPECT_FALSE(harness.host.reportRuns[0].trackReport);
        EXPECT_EQ(harness.host.reportRuns[0].checkBox, k.checkBox);
        EXPECT_EQ(harness.host.reportRuns[0].offered, kTen);
        // In the two answered cases all ten statistics were chosen, yet none is stored, because
        // the window is not a report.
        EXPECT_EQ(ReportFlags(*m, window), kNone);
        EXPECT_TRUE(log.empty());
        if (k.type == 10) {
            EXPECT_EQ(window->GetSettings()->GetCmdCheckBoxSelection(), 1);
        }
        // The view is destroyed before the harness at the end of each pass, so it is detached
        // while both still exist.
        d.RemoveView(&v);
    }
}

TEST_F(ReportContentsDocTest, ATrackReportRunsItsOwnSettingsDialogAndStoresNothingItself) {
    IFinestra* track = Window(9);
    ASSERT_NE(track->GetSettings(), nullptr);
    track->GetSettings()->SetCmdCheckBoxSelection(1);
    // The answer differs from the stored state in both A's flags and the check box, so storing any
    // of it would fail the checks below.
    h.host.reportContentsAnswer = SReportContentsAnswer{{{a, kTen}}, 0};

    doc.EditReportWindowContents(track);
    ASSERT_EQ(ReportRuns().size(), 1U);
    EXPECT_TRUE(ReportRuns()[0].trackReport);
    EXPECT_EQ(ReportRuns()[0].window, track);
    EXPECT_EQ(ReportRuns()[0].measures, listed);
    // Unlike the channels report, this dialog runs without the bar toggle being blocked.
    EXPECT_FALSE(ReportRuns()[0].toggleBlocked);
    EXPECT_EQ(ReportFlags(*a, track), kNone);
    // B keeps the minimum and maximum set by Window(), and the check box stays at 1 despite the
    // answer's 0.
    EXPECT_EQ(ReportFlags(*b, track), kMinAndMax);
    EXPECT_EQ(track->GetSettings()->GetCmdCheckBoxSelection(), 1);
    EXPECT_TRUE(hints.empty());

    doc.EditReportWindowContents(nullptr);
    EXPECT_EQ(ReportRuns().size(), 1U);
}

} // namespace
