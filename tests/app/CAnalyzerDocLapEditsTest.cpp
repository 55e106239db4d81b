// Merging and splitting laps through the document: the edit is written to the test file and the
// test reloaded from it. The test's laps are 90, 60, 62 and 61.5 s in one run.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The load, unload and lap hints, in order.
class LoadHints : public IDocumentView {
public:
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        if (hint == ViewHint::TestLoaded || hint == ViewHint::TestUnloaded ||
            hint == ViewHint::TestLapsChanged) {
            hints.push_back(static_cast<int>(hint));
        }
    }
    std::vector<int> hints;
};

std::vector<std::uint32_t> Durations(const CTLX& test) {
    std::vector<std::uint32_t> durations;
    for (const TlxLapRecord& r : test.GetLapRecords()) {
        durations.push_back(r.GetDurationMs());
    }
    return durations;
}

class DocLapEdits : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        doc->AddView(&log);
        testsupport::SLapsTest spec;
        spec.lapsMs = {90000, 60000, 62000, 61500};
        test = testsupport::LoadLapsTest(h, "edits.tlx", spec);
        path = test->GetFullPath();
    }
    void TearDown() override {
        platform::SetWriteFaultHookForTests(nullptr);
        h.DestroyDocument();
    }
    // The lap durations the test file holds now.
    std::vector<std::uint32_t> OnDisk() const {
        CTLX reread(nullptr, nullptr, nullptr, nullptr, 9);
        int error = -1;
        EXPECT_EQ(reread.Open(path, 1, 0, 0, error), 1);
        return Durations(reread);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const platform::UserMessage& m : h.host.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    std::string path;
    LoadHints log;
};

} // namespace

TEST_F(DocLapEdits, InsertSplitsTheLapAtTheEnteredTimeAndReloadsTheTest) {
    h.host.lapTimeAnswer = SLapTimeParts{1, 2, 345};
    doc->InsertLapAtTime(test, 0);

    // The dialog was bounded by the lap's duration, with the bar toggle blocked around it.
    ASSERT_EQ(h.host.lapTimeRequests.size(), 1u);
    EXPECT_EQ(h.host.lapTimeRequests[0].maximumMs, 90000);
    EXPECT_NE(std::find(h.host.calls.begin(), h.host.calls.end(), "EditLapTime (toggle blocked)"),
              h.host.calls.end());
    EXPECT_TRUE(h.host.barToggleEnabled);

    const std::vector<std::uint32_t> expected = {62345, 27655, 60000, 62000, 61500};
    EXPECT_EQ(OnDisk(), expected);
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(Durations(*doc->GetTest(0)), expected);
    EXPECT_EQ(log.hints, (std::vector<int>{16, 15, 10}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocLapEdits, MergeJoinsTheLapWithTheNextAndReloadsTheTest) {
    doc->MergeLapWithNext(test, 2);
    const std::vector<std::uint32_t> expected = {90000, 60000, 123500};
    EXPECT_EQ(OnDisk(), expected);
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(Durations(*doc->GetTest(0)), expected);
    EXPECT_EQ(log.hints, (std::vector<int>{16, 15}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocLapEdits, EditsThatChangeNothingLeaveTheTestLoadedAsItWas) {
    const std::vector<std::uint32_t> before = Durations(*test);
    struct Case {
        const char* name;
        std::optional<SLapTimeParts> answer;
        int lap;
        bool merge;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, 0, false, {}},
        {"a time of 0", SLapTimeParts{0, 0, 0}, 0, false, {}},
        {"the lap's whole duration", SLapTimeParts{1, 30, 0}, 0, false, {"Error modifying laps."}},
        {"the last lap has no next", std::nullopt, 3, true, {"Error modifying laps."}},
        {"no such lap", std::nullopt, 7, true, {"Error modifying laps."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.host.messages.clear();
        log.hints.clear();
        h.host.lapTimeAnswer = c.answer;
        if (c.merge) {
            doc->MergeLapWithNext(test, c.lap);
        } else {
            doc->InsertLapAtTime(test, c.lap);
        }
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_TRUE(log.hints.empty());
        ASSERT_EQ(doc->GetTestCount(), 1);
        EXPECT_EQ(doc->GetTest(0), test);
        EXPECT_EQ(Durations(*test), before);
        EXPECT_EQ(OnDisk(), before);
    }
    // Without a loaded test nothing is asked.
    h.host.lapTimeRequests.clear();
    doc->InsertLapAtTime(nullptr, 0);
    doc->MergeLapWithNext(nullptr, 0);
    EXPECT_TRUE(h.host.lapTimeRequests.empty());
}

TEST_F(DocLapEdits, AMergeWhoseWriteBackFailsAsksBeforeTheReloadCanLoseIt) {
    const std::vector<std::uint32_t> original = OnDisk();
    // No to every question: the unload of the reload is refused.
    h.host.messageAnswers.assign(4, platform::MessageAnswer::No);
    platform::SetWriteFaultHookForTests([this](const std::string& p) { return p == path; });
    doc->MergeLapWithNext(test, 2);
    platform::SetWriteFaultHookForTests(nullptr);
    ASSERT_FALSE(h.host.messages.empty());
    EXPECT_EQ(h.host.messages.front().text,
              "Error writing file.\n" + path + ": No space left on device");
    // The unload asked before it could drop the unsaved merge, with Enter keeping it.
    EXPECT_TRUE(std::any_of(h.host.messages.begin(), h.host.messages.end(),
                            [](const platform::UserMessage& m) {
                                return m.buttons == platform::MessageButtons::YesNoKeeping;
                            }));
    // Kept by the answer, the test still holds the merge, marked for saving; the file is as it
    // was.
    ASSERT_EQ(doc->GetTestCount(), 1);
    ASSERT_EQ(doc->GetTest(0), test);
    EXPECT_EQ(Durations(*test), (std::vector<std::uint32_t>{90000, 60000, 123500}));
    EXPECT_EQ(test->GetModified(), 1);
    EXPECT_EQ(OnDisk(), original);
}
