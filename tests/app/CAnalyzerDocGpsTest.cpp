// The GPS step of loading a test, on a generated kart session with the GPS side files beside it:
// a cache from the .gpk writer, a raw recording from the trajectory synthesiser, broken and
// empty ones, a read-only cache through the file-system seam, a cache write made to fail,
// allocations made to fail, the log of what was left out, and the progress window's calls as a
// recording window sees them.

#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/SGpsResult.h"
#include "platform/FileAccess.h"
#include "platform/FileIo.h"
#include "support/AllocationFault.h"
#include "support/GpsFixture.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"
#include "support/app/GpsTestFiles.h"
#include "gps/CGPSTrackData.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLTrajectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// GpsChannelCount looks these names up one by one. The tests compare its result with 0 or 8, so a
// change in the length of this list changes the 8 they expect.
const char* const kGpsNames[] = {"GPS_Speed", "GPS_Nsat",    "GPS_LatAcc", "GPS_LonAcc",
                                 "GPS_Slope", "GPS_Heading", "GPS_Gyro",   "Altitude"};

// The whole sequence is compared, order and trailing blanks included, so an extra call or a
// missing final hide fails a test. Repaints are counted apart, in progressRepaints, because their
// number depends on how long the processing takes.
const std::vector<std::string> kProgressCalls = {
    "StartProgressWindow",
    "SetText 1950 ",
    "SetText 1951 Processing GPS data",
    "SetText 1954 ",
    "SetText 1955 Operation in progress...",
    "Hide 0",
    "ProgressShow",
    "ProgressHide 0",
};

// Counts names that are found, not channels: two channels of the same name still count once, so a
// result of 8 does not by itself rule out a second set.
int GpsChannelCount(const CTLX& test) {
    return static_cast<int>(
        std::count_if(std::begin(kGpsNames), std::end(kGpsNames),
                      [&](const char* name) { return test.FindChannelByName(name) >= 0; }));
}

// A set makes the comparison independent of the order in which the directory is listed. Only the
// direct entries are taken, and a missing folder throws.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Each test starts with a document and a session test on disk that is not loaded yet and has no
// side files written for it. A test first places the side files it needs, then calls Load, because
// the GPS step runs as part of loading.
class DocGps : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        path = testsupport::WriteGpsSessionTest(h, "kart.tlx");
        gpk = testsupport::SidePath(path, "gpk");
        rrk = testsupport::SidePath(path, "rrk");
    }
    // Runs before the fixture's members are destroyed, so the document goes while the harness and
    // its host still exist.
    void TearDown() override { h.DestroyDocument(); }

    // Loads the test at the path; the loaded test.
    CTLX* Load() {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore check the returned pointer themselves.
        EXPECT_EQ(doc->LoadTest(path, Notify::Yes), 1);
        // The new test is taken to be the last in the list. When another test is loaded already, a
        // failed load would give that one, and the expectation above is what reports it.
        return doc->GetTestCount() > 0 ? doc->GetTest(doc->GetTestCount() - 1) : nullptr;
    }
    CGPSTrackDataMng& Gps() {
        // The cast is to a reference, so GPS data of another class throws std::bad_cast instead of
        // giving a null manager.
        return dynamic_cast<CDocumentGpsData&>(doc->GetGpsData()).GetManager();
    }
    // The test's slot number is the id its track is kept under. The test must not be null.
    bool HasTrack(const CTLX* test) { return Gps().HasSamples(test->GetSlotNumber()); }
    // The ranges of the whole tracks in the scene's overview, in list order.
    std::vector<const CGPSTrackRange*> OverviewRanges() {
        std::vector<const CGPSTrackRange*> ranges;
        for (CListIteratorOfListOfCGLObject it(doc->GetDisplayContext().GetTrackList());
             it.HasCurrent(); it.Advance()) {
            const auto* trajectory = dynamic_cast<const CGLTrajectory*>(it.Current());
            // An object that is no trajectory enters the list as null instead of being skipped, so
            // that a foreign object in the overview makes the comparison fail.
            ranges.push_back(trajectory != nullptr ? trajectory->GetRange() : nullptr);
        }
        return ranges;
    }
    // Null when the id has no track. The range belongs to the track, so the pointer serves for
    // comparing identity while the track lives.
    const CGPSTrackRange* FullRangeOf(int id) {
        const CGPSTrackData* track = Gps().FindTrack(id);
        return track != nullptr ? track->fullRange.get() : nullptr;
    }
    std::vector<std::string> MessageKeys() const {
        std::vector<std::string> keys;
        for (const platform::UserMessage& m : h.host.messages) {
            keys.push_back(m.key);
        }
        return keys;
    }

    testsupport::DocumentHarness h;
    // Points at the document the harness made in SetUp; it is not valid after TearDown.
    CAnalyzerDoc* doc = nullptr;
    std::string path;
    // Both side paths are worked out once from kart.tlx. They do not follow when a test points
    // path at a file of another name.
    std::string gpk;
    std::string rrk;
};

// A good raw recording lies beside the cache in both cases, so the missing progress calls and
// channels show that the cache is preferred, not that there was nothing to process.
TEST_F(DocGps, ACacheGivesTheTrackWithoutProcessingOrNewChannels) {
    struct SCase {
        const char* what;
        bool readOnly;
    };
    for (const SCase& c : {SCase{"read-write cache", false}, SCase{"read-only cache", true}}) {
        SCOPED_TRACE(c.what);
        h.host.progressCalls.clear();
        testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
        testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
        std::vector<std::string> refusedPaths;
        // Returning true refuses the read-write open of that path. In the read-write case nothing
        // is refused or noted; in the other every path asked for is noted and refused. The hook
        // lasts until the end of the pass.
        platform::ScopedReadWriteRefusal refusal([&](const std::string& p) {
            if (!c.readOnly) {
                return false;
            }
            refusedPaths.push_back(p);
            return true;
        });
        // In the second pass this also checks that unloading the last test emptied the overview.
        EXPECT_TRUE(OverviewRanges().empty());
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);

        EXPECT_EQ(test->GetGpsValid(), 1);
        EXPECT_TRUE(HasTrack(test));
        EXPECT_EQ(GpsChannelCount(*test), 0) << "only the raw recording adds GPS channels";
        ASSERT_NE(FullRangeOf(test->GetSlotNumber()), nullptr);
        // Pointers are compared: the overview must hold exactly one trajectory, drawn over the
        // very range object that the track owns.
        EXPECT_EQ(OverviewRanges(),
                  std::vector<const CGPSTrackRange*>{FullRangeOf(test->GetSlotNumber())})
            << "the scene draws the new track";
        EXPECT_TRUE(h.host.progressCalls.empty());
        EXPECT_TRUE(h.host.messages.empty());
        // Equal bytes show that reading the cache, by either way of opening it, does not rewrite
        // it.
        EXPECT_EQ(testsupport::ReadBytes(gpk), testsupport::GpsSessionGpk());
        if (c.readOnly) {
            // A single entry means that the cache was asked for read-write once, and that after
            // the refusal its content was still used without turning to the recording.
            EXPECT_EQ(refusedPaths, std::vector<std::string>{gpk}) << "the raw file is not read";
        }
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(DocGps, OnlyARawRecordingGivesANewCacheTheGpsChannelsAndTheProgressWindow) {
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    // The time is taken around the whole load, so it is an upper bound for the processing inside
    // it. A steady clock cannot be set back between the two readings.
    const auto start = std::chrono::steady_clock::now();
    CTLX* test = Load();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_NE(test, nullptr);

    EXPECT_EQ(h.host.progressCalls, kProgressCalls);
    // The division gives whole intervals, and the 1 allows for a repaint at the start: a load of
    // 250 ms gives 250 / 100 = 2, so up to 3 repaints pass.
    EXPECT_LE(h.host.progressRepaints, elapsed / std::chrono::milliseconds(100) + 1)
        << "repainted at most every 100 ms";
    EXPECT_EQ(test->GetGpsValid(), 1);
    EXPECT_TRUE(HasTrack(test));
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_EQ(GpsChannelCount(*test), 8);
    const std::string cache = testsupport::ReadBytes(gpk);
    // A size beyond the offset of sample 100 shows that the cache holds a real track and not just
    // a header.
    EXPECT_GT(cache.size(), testsupport::GpkSampleOffset(100));
    EXPECT_EQ(FilesIn(h.folder.Path() + "/DATA"),
              (std::set<std::string>{"kart.tlx", "kart.bak", "kart.gpk", "kart.rrk"}))
        << "no temporary file is left beside the test's backup";

    // The channels were saved with the test: the file opens with them.
    auto reopened = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                           h.app.GetUnitsManager(), h.app.GetMathEngine(), 40);
    int error = -1;
    // Opened apart from the document, so the channels found here must come from the file and not
    // from the test in memory.
    ASSERT_EQ(reopened->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()), 1) << error;
    EXPECT_EQ(GpsChannelCount(*reopened), 8);

    // Loading again reads the new cache: no processing, no window, no second set of channels.
    ASSERT_TRUE(doc->UnloadTest(test));
    // The first load filled this list; without clearing it the check for no processing would see
    // the old calls.
    h.host.progressCalls.clear();
    test = Load();
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(h.host.progressCalls.empty());
    EXPECT_EQ(test->GetGpsValid(), 1);
    // These eight come from the saved test file, since loading from a cache adds none.
    EXPECT_EQ(GpsChannelCount(*test), 8);
    EXPECT_EQ(testsupport::ReadBytes(gpk), cache);
}

TEST_F(DocGps, AReadOnlyRawRecordingIsProcessedFromTheFile) {
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    std::vector<std::string> refusedPaths;
    // Notes each path asked for but refuses just the recording, so the cache can still be created
    // read-write.
    platform::ScopedReadWriteRefusal refusal([&](const std::string& p) {
        refusedPaths.push_back(p);
        return p == rrk;
    });
    CTLX* test = Load();
    ASSERT_NE(test, nullptr);
    // The order matters: the cache is tried first, even though it does not exist yet, and the
    // recording after it.
    EXPECT_EQ(refusedPaths, (std::vector<std::string>{gpk, rrk}));
    EXPECT_EQ(h.host.progressCalls, kProgressCalls);
    EXPECT_EQ(test->GetGpsValid(), 1);
    EXPECT_EQ(GpsChannelCount(*test), 8);
    EXPECT_GT(testsupport::ReadBytes(gpk).size(), testsupport::GpkSampleOffset(100));
}

TEST_F(DocGps, WithoutAMainWindowTheRawRecordingIsProcessedWithoutAWindow) {
    // Must be set before the load, since the window is asked for during it.
    h.host.mainWindow = false;
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    CTLX* test = Load();
    ASSERT_NE(test, nullptr);
    // The host is still asked to start the window, but none of the text, show or hide calls may
    // follow.
    EXPECT_EQ(h.host.progressCalls, std::vector<std::string>{"StartProgressWindow"});
    EXPECT_EQ(h.host.progressRepaints, 0);
    EXPECT_EQ(test->GetGpsValid(), 1);
    EXPECT_EQ(GpsChannelCount(*test), 8);
}

TEST_F(DocGps, ATestThatHasGpsChannelsGetsNoNewOnes) {
    // From here path names the new file, and the recording is written beside it. The gpk and rrk
    // members still belong to kart.tlx and are not used in this test.
    path = testsupport::WriteGpsSessionTest(h, "withgps.tlx", true);
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    const std::string before = testsupport::ReadBytes(path);
    CTLX* test = Load();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetGpsValid(), 1);
    EXPECT_EQ(GpsChannelCount(*test), 8);
    // The count by name would stay at 8 if a second set with the same names were added, so the
    // extension's own count is checked as well.
    EXPECT_EQ(test->GetExtension().GetGpsChannelCount(), 8);
    EXPECT_EQ(testsupport::ReadBytes(path), before) << "the test is not rewritten";
}

// An empty cache differs from a broken one: it ends the GPS step quietly, even with a good
// recording beside it, whereas a broken one is rebuilt from the recording.
TEST_F(DocGps, EmptySideFilesGiveNoGpsAndNoProcessing) {
    struct SCase {
        const char* what;
        bool emptyCache;
    };
    for (const SCase& c : {SCase{"empty cache beside a good recording", true},
                           SCase{"empty recording alone", false}}) {
        SCOPED_TRACE(c.what);
        h.host.progressCalls.clear();
        // The first case leaves its empty cache behind, and the second needs none at all. Removing
        // a file that does not exist is no error.
        std::filesystem::remove(gpk);
        if (c.emptyCache) {
            testsupport::WriteSideFile(path, "gpk", "");
            testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
        } else {
            testsupport::WriteSideFile(path, "rrk", "");
        }
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->GetGpsValid(), 0);
        EXPECT_FALSE(HasTrack(test));
        EXPECT_EQ(GpsChannelCount(*test), 0);
        EXPECT_TRUE(h.host.progressCalls.empty());
        EXPECT_TRUE(h.host.messages.empty());
        // The empty cache is neither deleted nor filled in the first case, and no cache is made
        // from the empty recording in the second.
        EXPECT_EQ(std::filesystem::exists(gpk), c.emptyCache);
        if (c.emptyCache) {
            EXPECT_EQ(std::filesystem::file_size(gpk), 0U);
        }
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

// Caches that the reader refuses.
std::vector<std::pair<const char*, std::string>> BrokenCaches() {
    std::string wrongTag = testsupport::GpsSessionGpk();
    // Four bytes replace four, so the size and everything after the tag stay as in a good cache
    // and the tag alone is wrong.
    wrongTag.replace(0, 4, "XXXX");
    // The order is relied on: other tests take the first entry by front() or index 0 and the wrong
    // tag by index 2. The first cut falls 20 bytes past the start of sample 3.
    return {
        {"cut inside a sample", testsupport::Truncated(testsupport::GpsSessionGpk(),
                                                       testsupport::GpkSampleOffset(3) + 20)},
        {"cut inside the header", testsupport::Truncated(testsupport::GpsSessionGpk(), 30)},
        {"wrong tag", wrongTag},
    };
}

TEST_F(DocGps, ABrokenCacheBesideARawRecordingIsRebuilt) {
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    // The first pass saves GPS channels with the test, so later passes load a test that has them
    // already. That is why the channel count is not checked here.
    for (const auto& [what, bytes] : BrokenCaches()) {
        SCOPED_TRACE(what);
        h.host.progressCalls.clear();
        testsupport::WriteSideFile(path, "gpk", bytes);
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(h.host.progressCalls, kProgressCalls);
        EXPECT_EQ(test->GetGpsValid(), 1);
        EXPECT_TRUE(HasTrack(test));
        const std::string rebuilt = testsupport::ReadBytes(gpk);
        EXPECT_NE(rebuilt, bytes);
        // Being different from the broken bytes is not enough; the size shows that a full track
        // was written.
        EXPECT_GT(rebuilt.size(), testsupport::GpkSampleOffset(100));
        EXPECT_TRUE(doc->UnloadTest(test));

        // The rebuilt cache serves the next load.
        h.host.progressCalls.clear();
        test = Load();
        ASSERT_NE(test, nullptr);
        EXPECT_TRUE(h.host.progressCalls.empty());
        EXPECT_EQ(test->GetGpsValid(), 1);
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(DocGps, ABrokenCacheAloneIsDroppedAndTheTestLoadsWithoutGps) {
    for (const auto& [what, bytes] : BrokenCaches()) {
        SCOPED_TRACE(what);
        testsupport::WriteSideFile(path, "gpk", bytes);
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->GetGpsValid(), 0);
        EXPECT_FALSE(HasTrack(test));
        // Stronger than having no samples: no entry may stay under the id, not even an empty
        // track.
        EXPECT_EQ(Gps().FindTrack(test->GetSlotNumber()), nullptr);
        EXPECT_TRUE(h.host.progressCalls.empty());
        EXPECT_TRUE(h.host.messages.empty());
        // Dropping concerns the track in memory. The refused file stays on disk unchanged.
        EXPECT_EQ(testsupport::ReadBytes(gpk), bytes);
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(DocGps, AFailedCacheWriteLeavesTheOldCacheAndNoTemporaryFile) {
    // The old cache has to be a broken one. A good cache would be read, and no write would be
    // tried that could fail.
    const std::string old = BrokenCaches().front().second;
    testsupport::WriteSideFile(path, "gpk", old);
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    for (const platform::WriteStage stage :
         {platform::WriteStage::Create, platform::WriteStage::Write, platform::WriteStage::Flush,
          platform::WriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        h.host.progressCalls.clear();
        // The fault matches the cache path at one stage, so writing the test file with its new
        // channels still succeeds.
        platform::ScopedWriteStageFault fault(
            [&](const std::string& p, platform::WriteStage s) { return p == gpk && s == stage; });
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);
        // Whichever stage fails, the old bytes must still be there, so the new cache may take the
        // old one's place only once it is complete.
        EXPECT_EQ(testsupport::ReadBytes(gpk), old);
        EXPECT_EQ(FilesIn(h.folder.Path() + "/DATA"),
                  (std::set<std::string>{"kart.tlx", "kart.bak", "kart.gpk", "kart.rrk"}));
        // The track built in memory serves this session all the same.
        EXPECT_EQ(h.host.progressCalls, kProgressCalls);
        EXPECT_EQ(test->GetGpsValid(), 1);
        EXPECT_EQ(GpsChannelCount(*test), 8);
        EXPECT_TRUE(doc->UnloadTest(test));
        // The load has saved the eight channels into the test. If they stayed, the next pass would
        // find them without the GPS step adding any.
        path = testsupport::WriteGpsSessionTest(h, "kart.tlx"); // again without channels
    }
}

TEST_F(DocGps, ARawRecordingThatCannotBeParsedHidesTheWindowAndLoadsWithoutGps) {
    std::vector<testsupport::RrkRun> wrongTag(1);
    // Only the tag of the head chunk is changed; the writer builds the rest from 20 default
    // records, so the refusal comes from the tag.
    wrongTag[0].headChunkTag = "XXXX";
    wrongTag[0].records.resize(20);
    const std::string good = testsupport::GpsSessionRrk();
    for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::string>>{
             {"cut inside a record", testsupport::Truncated(good, good.size() / 2 + 7)},
             {"wrong tag", testsupport::WriteRrk(wrongTag)},
             {"not a recording", std::string(4096, '\x5a')},
         }) {
        SCOPED_TRACE(what);
        h.host.progressCalls.clear();
        h.host.messages.clear();
        // Each pass starts without a cache, so the recording is what gets read and a cache found
        // afterwards would be one this load wrote.
        std::filesystem::remove(gpk);
        testsupport::WriteSideFile(path, "rrk", bytes);
        CTLX* test = Load();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(h.host.progressCalls, kProgressCalls) << "hidden after the failure";
        EXPECT_TRUE(h.host.messages.empty());
        EXPECT_EQ(test->GetGpsValid(), 0);
        EXPECT_FALSE(HasTrack(test));
        EXPECT_EQ(GpsChannelCount(*test), 0);
        EXPECT_FALSE(std::filesystem::exists(gpk));
        EXPECT_EQ(Gps().rawRuns, nullptr) << "nothing half read is kept";
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

// The document's line on standard error for a GPS file it leaves out.
std::string RefusalLine(const std::string& file, ParserError code) {
    const int number = static_cast<int>(code);
    // The full line with its newline is built, because the test compares everything written to
    // standard error. The text comes from the parser's own table, so a changed wording there needs
    // no change here.
    return "qz2analysis: the GPS data of \"" + file + "\" is left out: " + ParserErrorText(number) +
           " (code " + std::to_string(number) + ")\n";
}

TEST_F(DocGps, AGpsFileThatTheParserRefusesIsLoggedWithTheParsersCodeAndText) {
    const std::string good = testsupport::GpsSessionRrk();
    struct SCase {
        const char* what;
        std::string cache; // none when empty
        // Empty means that no file is written, as for the cache. An empty file on disk is a
        // different case, covered by the test for empty side files.
        std::string recording;
        std::string log;
        int gpsValid;
    };
    // A refused cache beside a good recording logs one line and still ends with valid GPS data;
    // the two good cases must log nothing.
    const std::vector<SCase> cases = {
        {"a broken cache alone", BrokenCaches()[0].second, "",
         RefusalLine(gpk, ParserError::GpsStructure), 0},
        {"a broken cache beside a recording", BrokenCaches()[2].second, good,
         RefusalLine(gpk, ParserError::GpsStructure), 1},
        {"a recording that cannot be parsed", "", testsupport::Truncated(good, good.size() / 2 + 7),
         RefusalLine(rrk, ParserError::RawStructure), 0},
        {"a good cache", testsupport::GpsSessionGpk(), "", "", 1},
        {"a good recording", "", good, "", 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both side files go first, so that a case which names just one of them does not pick up
        // the other from the case before.
        std::filesystem::remove(gpk);
        std::filesystem::remove(rrk);
        if (!c.cache.empty()) {
            testsupport::WriteSideFile(path, "gpk", c.cache);
        }
        if (!c.recording.empty()) {
            testsupport::WriteSideFile(path, "rrk", c.recording);
        }
        // The capture covers the load alone and is ended before the first assertion that could
        // leave the test with it still open.
        testing::internal::CaptureStderr();
        CTLX* test = Load();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(test->GetGpsValid(), c.gpsValid);
        EXPECT_EQ(HasTrack(test), c.gpsValid == 1);
        EXPECT_TRUE(doc->UnloadTest(test));
        path = testsupport::WriteGpsSessionTest(h, "kart.tlx"); // again without channels
    }
}

// What the GPS step left of the test once an allocation in it failed: the memory line in the
// log and no parser code; the GPS data whole or dropped; the progress window hidden.
void ExpectTheGpsStepRanOutOfMemory(const std::string& log, const CTLX& test, CGPSTrackDataMng& gps,
                                    const std::vector<std::string>& calls) {
    // A search rather than a comparison, since the file named in front of this text depends on
    // where the allocation failed.
    EXPECT_NE(log.find(" is left out: Out of memory.\n"), std::string::npos) << log;
    // A parser refusal carries its code in the line, so this keeps a lack of memory from being
    // reported as a broken file.
    EXPECT_EQ(log.find("(code"), std::string::npos) << log;
    // Both outcomes are allowed, as the failure can strike before or after the track is complete.
    // What must hold is that the flag and the track agree.
    if (test.GetGpsValid() != 0) {
        EXPECT_TRUE(gps.HasSamples(static_cast<std::uint16_t>(test.GetSlotNumber())));
    } else {
        EXPECT_EQ(gps.FindTrack(static_cast<std::uint16_t>(test.GetSlotNumber())), nullptr);
    }
    EXPECT_EQ(gps.rawRuns, nullptr);
    const int channels = GpsChannelCount(test);
    // The channels come as a whole set: a number in between would mean that a failure left some of
    // them in the test.
    EXPECT_TRUE(channels == 0 || channels == 8) << channels;
    // No calls means the step failed before the window, and a single call is the start request
    // alone. From the second call on, the last one must be the hide.
    const bool windowLeftOpen = calls.size() > 1 && calls.back() != "ProgressHide 0";
    // The streamed text is evaluated only when the check fails, which needs more than one call, so
    // back() is not reached on an empty list.
    EXPECT_FALSE(windowLeftOpen) << calls.back();
}

TEST_F(DocGps, RunningOutOfMemoryInTheCacheStepIsLoggedAsMemoryAndKeepsTheCache) {
    // The test is loaded before the cache is written, so the sweep can run the GPS step by itself
    // instead of the whole load.
    CTLX* test = Load(); // without side files: no GPS yet
    ASSERT_NE(test, nullptr);
    testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
    const int id = test->GetSlotNumber();
    // The first callback resets the state and starts a capture, the second is the step under test,
    // and the third ends the capture and checks a failed run.
    const std::uint64_t count = testsupport::SweepAllocationFailures(
        [&] {
            // Takes away what the run before left, so that a track or flag seen afterwards comes
            // from the run being checked.
            doc->GetGpsData().RemoveTrack(id);
            test->SetGpsValid(0);
            testing::internal::CaptureStderr();
        },
        [&] { doc->LoadTestGps(test); },
        [&] {
            const std::string log = testing::internal::GetCapturedStderr();
            ExpectTheGpsStepRanOutOfMemory(log, *test, Gps(), h.host.progressCalls);
            // Running out of memory says nothing about the file, so the good cache must not be
            // discarded or rewritten.
            EXPECT_EQ(testsupport::ReadBytes(gpk), testsupport::GpsSessionGpk());
            EXPECT_TRUE(h.host.progressCalls.empty()) << "the recording is not processed";
        });
    // The clean run passes its preparation but not the check for failed runs, so its capture is
    // still open here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the clean run logs nothing";
    EXPECT_GT(count, 0U);
    EXPECT_EQ(test->GetGpsValid(), 1);
    EXPECT_TRUE(HasTrack(test));
}

TEST_F(DocGps, RunningOutOfMemoryWhileProcessingTheRecordingIsLoggedAsMemory) {
    CTLX* test = Load(); // without side files: no GPS yet
    ASSERT_NE(test, nullptr);
    testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
    const int id = test->GetSlotNumber();
    // Brings back the state before the GPS step. With the cache left in place the next run would
    // read it and skip the processing; with the channels left in the test it would add none.
    const auto prepare = [&] {
        std::filesystem::remove(gpk);
        doc->GetGpsData().RemoveTrack(id);
        test->RemoveGpsChannels();
        test->SetGpsValid(0);
        h.host.progressCalls.clear();
    };
    // The clean run: its allocations and its cache.
    prepare();
    std::uint64_t count = 0;
    {
        // Without an argument the fault just counts. The count is read inside the scope, and the
        // scope ends before the checks so that their allocations stay out of it.
        testsupport::ScopedAllocationFault counter;
        doc->LoadTestGps(test);
        count = counter.Count();
    }
    ASSERT_EQ(test->GetGpsValid(), 1);
    ASSERT_EQ(GpsChannelCount(*test), 8);
    const std::string cache = testsupport::ReadBytes(gpk);
    ASSERT_FALSE(cache.empty());
    // Each run processes the whole recording: a spread of the allocations, from the first to
    // the last, stands for them all. Later runs may need a few less (lists keep their room).
    std::vector<std::uint64_t> failing;
    // Dense at the start, then even steps. With a count of 1600 the limit is 100 and this loop
    // gives 1, 3, 7, 15, 31 and 63; the next gives 100, 200 and so on to 1500; the last entry is
    // 1600 - 16 = 1584. That makes 22 runs.
    for (std::uint64_t n = 1; n < count / 16; n = n * 2 + 1) {
        failing.push_back(n);
    }
    for (std::uint64_t k = 1; k < 16; ++k) {
        // Multiplying before dividing keeps the steps even: for a count of 1610 and k = 3 this
        // gives 301, where dividing first would give 300.
        failing.push_back(count * k / 16);
    }
    // Stays one percent short of the end, because a later run that needs fewer allocations might
    // not reach the last one.
    failing.push_back(count - count / 100);
    for (const std::uint64_t n : failing) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
        prepare();
        testing::internal::CaptureStderr();
        bool fired = false;
        {
            // The scope holds the step alone, so fetching the log and the checks run without the
            // fault.
            testsupport::ScopedAllocationFault fault(n);
            doc->LoadTestGps(test);
            fired = fault.Fired();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        // If the allocation was never reached, the run was a clean one and the checks below would
        // have nothing to say about failures.
        ASSERT_TRUE(fired);
        ExpectTheGpsStepRanOutOfMemory(log, *test, Gps(), h.host.progressCalls);
        // The failure may come before or after the cache is written, so a missing file is accepted
        // but a partial one is not. Comparing inside EXPECT_TRUE keeps the binary content out of a
        // failure message.
        if (std::filesystem::exists(gpk)) {
            EXPECT_TRUE(testsupport::ReadBytes(gpk) == cache) << "a cache is written whole";
        }
    }
}

TEST_F(DocGps, CheckTestGpsSetsTheFlagOrSaysTheTrackIsInvalid) {
    testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
    CTLX* withTrack = Load();
    // Appended directly instead of loaded from disk, so the GPS step does not run for it and it
    // has no track.
    CTLX* without = doc->AppendLoadedTest(h.MakeTest(doc->GetFreeTestId(), "None", "none.tlx"));
    ASSERT_NE(withTrack, nullptr);
    ASSERT_FALSE(HasTrack(without));
    struct SCase {
        const char* what;
        CTLX* test;
        std::uint8_t flagBefore;
        std::uint8_t showMessage;
        std::uint8_t flagAfter;
        std::vector<std::string> messages;
    };
    // The last case shows that the check does not clear the flag: a test without a track that had
    // 1 before keeps 1, though the message appears.
    const std::vector<SCase> cases = {
        {"track, asked", withTrack, 0, 1, 1, {}},
        {"track, quiet", withTrack, 0, 0, 1, {}},
        {"no track, asked", without, 0, 1, 0, {"ID_MSGAPP_INVALID_GPS_ACQUISITION"}},
        {"no track, quiet", without, 0, 0, 0, {}},
        {"no track, flag kept", without, 1, 1, 1, {"ID_MSGAPP_INVALID_GPS_ACQUISITION"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        h.host.messages.clear();
        c.test->SetGpsValid(c.flagBefore);
        doc->CheckTestGps(c.test, c.showMessage);
        EXPECT_EQ(c.test->GetGpsValid(), c.flagAfter);
        EXPECT_EQ(MessageKeys(), c.messages);
        for (const platform::UserMessage& m : h.host.messages) {
            EXPECT_EQ(m.table, "APP_MESSAGES");
            EXPECT_EQ(m.text,
                      "Invalid GPS Data Acquisition. Impossibile to show GPS data for this test");
            EXPECT_EQ(m.buttons, platform::MessageButtons::Ok);
        }
    }
    h.host.messages.clear();
    doc->CheckTestGps(nullptr, 1);
    EXPECT_TRUE(h.host.messages.empty()) << "no test, nothing to say";
}

TEST_F(DocGps, ARecordingWithoutFixesSaysTheTrackIsInvalidAtEveryLoadAndGetsNoCache) {
    std::vector<testsupport::RrkRun> noFix(1);
    noFix[0].records.resize(50);
    // The records are well formed, 100 ms apart from 0 to 4900, but none has a fix. The recording
    // is therefore parsed without error and gives a track without samples.
    for (std::size_t i = 0; i < noFix[0].records.size(); ++i) {
        noFix[0].records[i].timeMs = static_cast<std::uint32_t>(100 * i);
        noFix[0].records[i].gpsFix = 0;
    }
    testsupport::WriteSideFile(path, "rrk", testsupport::WriteRrk(noFix));
    struct SCase {
        const char* what;
        bool readOnly; // processed from the file rather than from a buffer
    };
    for (const SCase& c :
         {SCase{"read-write recording", false}, SCase{"read-only recording", true}}) {
        SCOPED_TRACE(c.what);
        platform::ScopedReadWriteRefusal refusal(
            [&](const std::string& p) { return c.readOnly && p == rrk; });
        // The first load leaves no cache, so the second has to process the recording again and
        // must show the same single message and the same window calls.
        for (const char* load : {"first load", "second load"}) {
            SCOPED_TRACE(load);
            h.host.messages.clear();
            h.host.progressCalls.clear();
            CTLX* test = Load();
            ASSERT_NE(test, nullptr);
            EXPECT_EQ(MessageKeys(), std::vector<std::string>{"ID_MSGAPP_INVALID_GPS_ACQUISITION"});
            EXPECT_EQ(h.host.progressCalls, kProgressCalls);
            EXPECT_EQ(test->GetGpsValid(), 0);
            EXPECT_EQ(GpsChannelCount(*test), 0);
            EXPECT_FALSE(std::filesystem::exists(gpk)) << "a track without samples is not cached";
            EXPECT_EQ(FilesIn(h.folder.Path() + "/DATA"),
                      (std::set<std::string>{"kart.tlx", "kart.bak", "kart.rrk"}));
            EXPECT_TRUE(doc->UnloadTest(test));
        }
    }
}

TEST_F(DocGps, ATrackReplacedUnderAReusedIdIsReleasedAfterTheSceneIsRebuilt) {
    // Another test stays loaded: the tracks are all dropped only when the last test goes.
    ASSERT_EQ(doc->LoadTest(testsupport::WriteGpsSessionTest(h, "other.tlx"), Notify::Yes), 1);
    testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
    CTLX* first = Load();
    ASSERT_NE(first, nullptr);
    // Kept as a number, because the test object is gone after the unload while its track is still
    // looked up by this id.
    const int id = first->GetSlotNumber();
    ASSERT_TRUE(doc->UnloadTest(first));
    ASSERT_NE(Gps().FindTrack(id), nullptr) << "an unloaded test's track stays";

    CTLX* second = Load();
    ASSERT_NE(second, nullptr);
    // The rest depends on the id being reused; with a new id the second load would replace no
    // track.
    ASSERT_EQ(second->GetSlotNumber(), id);
    EXPECT_TRUE(HasTrack(second));
    // A replaced track is set aside as retired while the scene may still draw its range. Zero here
    // shows that the load released it once the scene was rebuilt.
    EXPECT_EQ(Gps().trackMap->RetiredTrackCount(), 0U);
    // The other test has no side files and adds nothing to the overview, so a second entry or
    // another pointer would be a leftover of the replaced track.
    EXPECT_EQ(OverviewRanges(), std::vector<const CGPSTrackRange*>{FullRangeOf(id)})
        << "the overview draws the replacing track only";
}

} // namespace
