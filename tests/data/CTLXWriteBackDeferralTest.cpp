// Lap edits made under a write-back deferral: the file stays as it was until the deferral is
// committed, is then written once, and stays byte for byte when that write fails.

#include "data/CTLX.h"

#include "data/TlxErrors.h"
#include "platform/FileIo.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <string>

using data::Code;
using data::TlxError;

namespace {

testsupport::TlxFixture ThreeLaps(const std::string& fileName) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = fileName;
    f.info.testName = "Defer";
    testsupport::FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    speed.raw.assign(1800, 36);
    f.channels = {speed};
    for (std::int16_t n = 1; n <= 3; ++n) {
        testsupport::FixtureLap lap;
        lap.run = 1;
        lap.number = n;
        lap.duration = 60000;
        f.laps.push_back(lap);
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// The test opened from memory and written once to the scratch folder, so that a file exists.
struct Saved {
    explicit Saved(const std::string& fileName) : path(datatest::ScratchFolder() + "/" + fileName) {
        EXPECT_TRUE(datatest::LoadFixture(test, ThreeLaps(fileName)));
        int error = 0;
        EXPECT_NE(test.SaveWithBackup(error), 0);
        EXPECT_TRUE(platform::ReadWholeFile(path, before));
    }
    ~Saved() { platform::SetWriteFaultHookForTests(nullptr); }
    [[nodiscard]] std::string Now() const {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
        return bytes;
    }
    // Counts the writes of the test file, failing them when asked.
    void WatchWrites(bool fail) {
        platform::SetWriteFaultHookForTests([this, fail](const std::string& p) {
            if (p == path) {
                ++writes;
            }
            return fail && p == path;
        });
    }
    CTLX test{nullptr, nullptr, datatest::Units(), nullptr, 1};
    std::string path;
    std::string before;
    int writes = 0;
};

} // namespace

TEST(CTLXWriteBackDeferral, EditsAreWrittenOnceAtCommit) {
    Saved t("defer_commit.tlx");
    t.WatchWrites(false);
    int error = -1;
    {
        CTLX::SWriteBackDeferral deferral(t.test);
        {
            // An inner deferral leaves the writing to the outer one.
            CTLX::SWriteBackDeferral inner(t.test);
            ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(0, error));
            ASSERT_TRUE(inner.Commit(error));
        }
        ASSERT_TRUE(t.test.InsertLap(0, 30000, error));
        EXPECT_EQ(error, Code(TlxError::Ok));
        EXPECT_EQ(t.Now(), t.before);
        EXPECT_EQ(t.writes, 0);
        EXPECT_EQ(t.test.GetModified(), 1);
        ASSERT_TRUE(deferral.Commit(error));
    }
    EXPECT_EQ(t.writes, 1);
    EXPECT_NE(t.Now(), t.before);
    // After the deferral, edits write back at once again.
    ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(1, error));
    EXPECT_EQ(t.writes, 2);

    CTLX reread(nullptr, nullptr, datatest::Units(), nullptr, 1);
    int openError = -1;
    ASSERT_EQ(reread.Open(t.path, 1, 0, 1, openError), 1);
    ASSERT_EQ(reread.GetHeader().GetLapCount(), 2);
    EXPECT_EQ(reread.GetLapRecords()[0].GetDurationMs(), 30000U);
    EXPECT_EQ(reread.GetLapRecords()[1].GetDurationMs(), 150000U);
}

TEST(CTLXWriteBackDeferral, UncommittedOrFailedWriteLeavesTheFile) {
    {
        SCOPED_TRACE("ended without commit");
        Saved t("defer_abandon.tlx");
        t.WatchWrites(false);
        {
            CTLX::SWriteBackDeferral deferral(t.test);
            int error = -1;
            ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(0, error));
        }
        EXPECT_EQ(t.writes, 0);
        EXPECT_EQ(t.Now(), t.before);
        EXPECT_EQ(t.test.GetModified(), 1);
    }
    {
        SCOPED_TRACE("write fails at commit");
        Saved t("defer_fail.tlx");
        t.WatchWrites(true);
        CTLX::SWriteBackDeferral deferral(t.test);
        int error = -1;
        ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(0, error));
        EXPECT_FALSE(deferral.Commit(error));
        EXPECT_EQ(error, Code(TlxError::ErrorWriting));
        EXPECT_EQ(t.Now(), t.before);
        EXPECT_EQ(t.test.GetModified(), 1);
        EXPECT_EQ(t.test.GetHeader().GetLapCount(), 2);
    }
}
