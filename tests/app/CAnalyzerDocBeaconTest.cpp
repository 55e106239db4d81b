// The beacon shift command through the document: the dialog answered by the recording host, the
// shift written to the test file and the test reloaded from it. And the reference speed command,
// whose dialog the recording host answers too.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "data/TlxTables.h"
#include "platform/FileIo.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the document's beacon, reference speed and plot settings commands with dialog answers set
// beforehand on the recording host. Each test loads its laps when it needs them, sets the answer,
// runs the command by its id, then compares the host's call log and messages, the hints the
// logging view received, and the laps in memory or reread from disk. A successful shift ends in a
// reload, so those tests judge it by the file; a shift that can't be written leaves the same test
// object loaded, and that test goes on using it.
class BeaconHints : public IDocumentView {
public:
    // Keeps four hint kinds and drops the others, so an empty log means that none of these four
    // was sent, not that the document was silent.
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        if (hint == ViewHint::TestLoaded || hint == ViewHint::TestUnloaded ||
            hint == ViewHint::TestLapsChanged || hint == ViewHint::ReferenceSpeedChanged) {
            hints.push_back(static_cast<int>(hint));
        }
    }
    std::vector<int> hints;
};

class DocBeaconShift : public ::testing::Test {
protected:
    // The log is attached before any test is loaded. Tests that expect an empty log after Load
    // therefore also rely on the load sending none of the recorded hints.
    void SetUp() override {
        doc = &h.MakeDocument();
        doc->AddView(&log);
    }
    // Members are destroyed in reverse order, so log would go before h. Destroying the document
    // here keeps it from outliving the view it points to.
    void TearDown() override { h.DestroyDocument(); }
    // The laps are durations, not start times: {60000, 60000, 60000} gives laps starting at 0,
    // 60000 and 120000 ms.
    CTLX* Load(const std::string& name, std::vector<std::uint32_t> laps, bool distance = true) {
        testsupport::SLapsTest spec;
        spec.testName = name;
        spec.lapsMs = std::move(laps);
        spec.distanceTable = distance;
        return testsupport::LoadLapsTest(h, name + ".tlx", spec);
    }
    // Opens the file in a separate object, so the result can't come from the document's copy in
    // memory. A failed open is recorded and the function goes on, since gtest's ASSERT macros
    // can't be used in a function that returns a value.
    static std::vector<std::uint32_t> StartsOnDisk(const std::string& path) {
        CTLX reread(nullptr, nullptr, nullptr, nullptr, 9);
        int error = -1;
        EXPECT_EQ(reread.Open(path, 1, 0, 0, error), 1);
        std::vector<std::uint32_t> starts;
        for (const TlxLapRecord& r : reread.GetLapRecords()) {
            starts.push_back(r.GetStartMs());
        }
        return starts;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const platform::UserMessage& m : h.host.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }
    // Matches the whole line, including the test's name and the "(toggle blocked)" ending. A
    // negative check rules out that exact line only.
    bool Logged(const std::string& line) const {
        return std::find(h.host.calls.begin(), h.host.calls.end(), line) != h.host.calls.end();
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    BeaconHints log;
};

} // namespace

TEST_F(DocBeaconShift, IsADocumentCommand) {
    const auto& ids = CAnalyzerDoc::DocumentCommands();
    EXPECT_NE(std::find(ids.begin(), ids.end(), cmd::kMoveBeacon), ids.end());
}

TEST_F(DocBeaconShift, NoShiftChangesNothing) {
    CTLX* test = Load("Beacon", {60000, 60000, 60000});
    const std::string path = test->GetFullPath();
    h.host.beaconShiftAnswer = 0.0F;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    // One loaded test: no choice is asked.
    EXPECT_FALSE(std::any_of(h.host.calls.begin(), h.host.calls.end(),
                             [](const std::string& c) { return c.starts_with("ChooseTest"); }));
    EXPECT_TRUE(Logged("BeaconShift Beacon (toggle blocked)"));
    EXPECT_TRUE(log.hints.empty());
    EXPECT_EQ(StartsOnDisk(path), (std::vector<std::uint32_t>{0, 60000, 120000}));
}

TEST_F(DocBeaconShift, WithoutADistanceTableTheCommandSaysSo) {
    (void)Load("Beacon", {60000, 60000}, false);
    h.host.beaconShiftAnswer = 50.0F;
    // The command returns true although it refuses the work: the result says that the id was
    // handled, not that a shift took place.
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"It is not possible to move beacon on a test "
                                                    "without the speed channel."}));
    // An answer of 50 was waiting, so the missing call shows that the refusal comes before the
    // dialog.
    EXPECT_FALSE(Logged("BeaconShift Beacon (toggle blocked)"));
    EXPECT_TRUE(log.hints.empty());
}

TEST_F(DocBeaconShift, ShiftIsSavedAndTheTestReloaded) {
    CTLX* test = Load("Beacon", {60000, 60000, 60000});
    // The path is taken before the command, because the reload may replace the object that test
    // points to.
    const std::string path = test->GetFullPath();
    // The test's own shift on a twin, an independent record of where the marks go.
    std::unique_ptr<CTLX> twin = testsupport::MakeLapsTest(h, 77, "twin.tlx", [] {
        testsupport::SLapsTest spec;
        spec.testName = "Twin";
        spec.lapsMs = {60000, 60000, 60000};
        return spec;
    }());
    int error = 0;
    ASSERT_TRUE(twin->ShiftLapMarkersByDistance(50.0F, error)) << error;
    std::vector<std::uint32_t> expected;
    for (const TlxLapRecord& r : twin->GetLapRecords()) {
        expected.push_back(r.GetStartMs());
    }
    // Guards the comparison below: had the twin's second lap stayed at 60000, an unshifted file
    // would match too.
    ASSERT_NE(expected[1], 60000U);

    h.host.beaconShiftAnswer = 50.0F;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StartsOnDisk(path), expected);
    // Hint 10, then the reload's unload and load.
    ASSERT_FALSE(log.hints.empty());
    // Only the first hint has a fixed place; TestLoaded may come anywhere in the log.
    EXPECT_EQ(log.hints.front(), static_cast<int>(ViewHint::TestLapsChanged));
    EXPECT_NE(std::find(log.hints.begin(), log.hints.end(), static_cast<int>(ViewHint::TestLoaded)),
              log.hints.end());
    // Zero means that each wait cursor begun during the shift and the reload was also ended.
    EXPECT_EQ(h.host.waitCursorDepth, 0);
}

TEST_F(DocBeaconShift, FailedShiftIsReportedAndTheUnchangedLapsSaved) {
    // With one lap the only start is at 0, and the shift is expected to fail with one message. The
    // file must still hold {0}.
    CTLX* test = Load("Beacon", {60000});
    const std::string path = test->GetFullPath();
    h.host.beaconShiftAnswer = 50.0F;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    EXPECT_EQ(Messages().size(), 1U);
    EXPECT_EQ(StartsOnDisk(path), (std::vector<std::uint32_t>{0}));
    ASSERT_FALSE(log.hints.empty());
    // The laps hint goes out even though the shift failed.
    EXPECT_EQ(log.hints.front(), static_cast<int>(ViewHint::TestLapsChanged));
}

TEST_F(DocBeaconShift, AShiftThatCannotBeWrittenIsToldOnceAndKeptInMemory) {
    CTLX* test = Load("Beacon", {60000, 60000, 60000});
    const std::string path = test->GetFullPath();
    const std::vector<std::uint32_t> before = StartsOnDisk(path);
    h.host.beaconShiftAnswer = 50.0F;
    // Spare No answers stand ready should a question come; the single message with only an OK
    // button shows that none was asked.
    h.host.messageAnswers.assign(4, platform::MessageAnswer::No);
    log.hints.clear();
    {
        // The fault hits writes to this one path and ends with the block, so the later save can
        // succeed.
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    }
    // One message naming the file and the reason; no question, no unload.
    ASSERT_EQ(Messages().size(), 1U) << testing::PrintToString(Messages());
    EXPECT_NE(Messages()[0].find(path + ": No space left on device"), std::string::npos)
        << Messages()[0];
    EXPECT_EQ(h.host.messages[0].buttons, platform::MessageButtons::Ok);
    ASSERT_EQ(doc->GetTestCount(), 1);
    // The same pointer shows that no reload happened, which is also why test may still be used
    // below.
    EXPECT_EQ(doc->GetTest(0), test);
    EXPECT_EQ(test->GetModified(), 1);
    EXPECT_NE(test->GetLapRecords()[1].GetStartMs(), before[1]); // shifted in memory
    EXPECT_EQ(StartsOnDisk(path), before);
    ASSERT_FALSE(log.hints.empty());
    EXPECT_EQ(log.hints.front(), static_cast<int>(ViewHint::TestLapsChanged));
    EXPECT_EQ(
        std::count(log.hints.begin(), log.hints.end(), static_cast<int>(ViewHint::TestUnloaded)),
        0);
    // The next save writes the shift.
    const std::uint32_t shifted = test->GetLapRecords()[1].GetStartMs();
    h.host.messages.clear();
    // Unloading writes the modified test without asking. The shifted start was copied out first,
    // as test must not be read after this.
    ASSERT_TRUE(doc->UnloadTest(test));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StartsOnDisk(path)[1], shifted);
}

TEST_F(DocBeaconShift, WithSeveralTestsTheUserChoosesOne) {
    (void)Load("First", {60000, 60000});
    CTLX* second = Load("Second", {60000, 60000});
    h.host.chosenTest = second;
    h.host.beaconShiftAnswer = 0.0F;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    EXPECT_TRUE(Logged("ChooseTest Choose the test to move beacon of (toggle blocked)"));
    EXPECT_TRUE(Logged("BeaconShift Second (toggle blocked)"));
    h.host.chosenTest = nullptr;
    // The first half logged "BeaconShift Second", so the log is emptied before the run without a
    // chosen test, where no shift dialog may open.
    h.host.calls.clear();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMoveBeacon));
    EXPECT_FALSE(Logged("BeaconShift First (toggle blocked)"));
    EXPECT_FALSE(Logged("BeaconShift Second (toggle blocked)"));
}

TEST_F(DocBeaconShift, ReferenceSpeedSendsItsHintOnlyAfterOk) {
    (void)Load("Beacon", {60000, 60000});
    const auto& ids = CAnalyzerDoc::DocumentCommands();
    EXPECT_NE(std::find(ids.begin(), ids.end(), cmd::kReferenceSpeed), ids.end());
    h.host.referenceSpeedAnswer = false;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kReferenceSpeed));
    EXPECT_TRUE(Logged("ReferenceSpeed (toggle blocked)"));
    EXPECT_TRUE(log.hints.empty());
    h.host.referenceSpeedAnswer = true;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kReferenceSpeed));
    // Compares the whole log, so exactly one hint came from the two runs, the cancelled one having
    // sent none.
    EXPECT_EQ(log.hints, (std::vector<int>{static_cast<int>(ViewHint::ReferenceSpeedChanged)}));
}

TEST_F(DocBeaconShift, PlotSettingsOpenOnTheCurrentLayoutAndSendNothingThemselves) {
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kPlotSettings));
    EXPECT_TRUE(Logged("PlotSettings (toggle blocked)"));
    EXPECT_EQ(h.host.plotSettingsLayout, doc->GetProfile()->GetCurrentLayout());
    EXPECT_TRUE(log.hints.empty());
}

// The reference speed makes new distances: the shown lap and the chart's common distance take
// them with the hint, not at the next load.
TEST_F(DocBeaconShift, AReferenceSpeedChangeGivesTheShownLapsTheirNewDistancesAtOnce) {
    testsupport::SLapsTest spec;
    spec.testName = "Reference";
    // The first lap lasts 90000 ms, which is 900 table entries of 100 ms; at 10 m each its length
    // is 9000 m.
    spec.lapsMs = {90000, 60000};
    spec.extraChannels = 1;
    CTLX* test = testsupport::LoadLapsTest(h, "Reference.tlx", spec);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    CTLXTratto* segment = doc->ShowLap(test, 0, Notify::No);
    ASSERT_NE(segment, nullptr);
    doc->UpdateAxisExtent();
    // The written table: 10 m per 100 ms entry.
    ASSERT_FLOAT_EQ(segment->GetLength(), 9000.0F);
    h.host.referenceSpeedAnswer = true;
    // Stands in for the user's change inside the dialog: the channel is switched before the dialog
    // returns OK.
    h.host.onReferenceSpeed = [test] { ASSERT_TRUE(test->SetSpeedReferenceChannel(1)); };
    // Reads the lengths while the hint is being delivered. Reading them after the command couldn't
    // show whether they were already new when the views were told.
    class AtHint : public IDocumentView {
    public:
        explicit AtHint(CAnalyzerDoc& d) : doc(d) {}
        void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
            if (hint == ViewHint::ReferenceSpeedChanged) {
                lengths.push_back(doc.GetSegment(0)->GetLength());
                common.push_back(doc.GetPlotState().CommonDistance);
            }
        }
        CAnalyzerDoc& doc;
        std::vector<float> lengths, common;
    } atHint(*doc);
    doc->AddView(&atHint);
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kReferenceSpeed));
    // The view is a local object while the document lives until TearDown, so it has to be taken
    // off first.
    doc->RemoveView(&atHint);
    const float newLength = test->GetLapDistanceTable().at(0).length;
    // Without a real change of length the old values would pass the checks below.
    ASSERT_NE(newLength, 9000.0F);
    EXPECT_EQ(atHint.lengths, (std::vector<float>{newLength}));
    // Lap 0 is the only lap shown, so the common distance equals its length.
    EXPECT_EQ(atHint.common, (std::vector<float>{newLength}));
}
