/*
 * Checks a track record that keeps its lap split lines ordered by key, and the conversion of a
 * row's GPS week and milliseconds into calendar seconds. Lines are handed over as unique pointers
 * and then reached through raw ones. The record holds a single visiting cursor: FirstLine starts a
 * visit, NextLine and StepBackLine move it, and a second walk over the same record disturbs the
 * first. Removal is therefore tested in the middle of a visit as well as on its own.
 */
#include "gps/manager/CGPS_MpkData.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace db = NS_Db060203;

namespace {

std::unique_ptr<CGPS_MpkData> Record(int key) {
    db::CStructRecGPS_MPKTab row;
    row.key = key;
    return std::make_unique<CGPS_MpkData>(row);
}

std::unique_ptr<CGPS_LapSplitLinesData> Line(int key) {
    db::CStructRecGPS_LapSplitLinesTab row;
    row.key = key;
    return std::make_unique<CGPS_LapSplitLinesData>(row);
}

// Takes the record as non-const because the walk moves the record's own cursor; any visit under
// way is lost and has to begin again with FirstLine.
std::vector<int> VisitedLines(CGPS_MpkData& record) {
    std::vector<int> keys;
    for (CGPS_LapSplitLinesData* line = record.FirstLine(); line != nullptr;
         line = record.NextLine()) {
        keys.push_back(line->GetKey());
    }
    return keys;
}

} // namespace

TEST(CGPS_MpkData, AnswersItsSlotsAndComparesOnlyWithTracks) {
    // Four different bytes in the key make the byte order visible: the buffer must hold the lowest
    // byte, 04, first.
    const auto track = Record(0x01020304);
    EXPECT_EQ(track->GetTypeCode().GetValue(), 12);
    EXPECT_EQ(track->GetVersion().GetValue(), 1);
    EXPECT_EQ(track->GetClassName().GetString(), "CGPS_MpkData");
    EXPECT_EQ(track->ToString().GetString(), "CGPS_MpkData");
    EXPECT_EQ(track->GetClassId().GetValue(), 528386);
    EXPECT_EQ(track->AsBase(), track.get());
    const BufferObj_RQB bytes = track->ToBuffer();
    ASSERT_EQ(bytes.GetSize().GetValue(), 4);
    const auto* data = static_cast<const std::uint8_t*>(bytes.GetData());
    EXPECT_EQ((std::vector<int>{data[0], data[1], data[2], data[3]}),
              (std::vector<int>{0x04, 0x03, 0x02, 0x01}));

    const auto smaller = Record(5);
    const auto larger = Record(0x7fffffff);
    EXPECT_TRUE(track->IsGreater(*smaller).GetValue());
    EXPECT_FALSE(track->IsLess(*smaller).GetValue());
    EXPECT_TRUE(track->IsLess(*larger).GetValue());
    EXPECT_FALSE(track->IsGreater(*track).GetValue());
    EXPECT_FALSE(track->IsLess(*track).GetValue());
    // An integer of a smaller value is no track: never greater, never less.
    const IntObj_RQB number(1);
    EXPECT_FALSE(track->IsGreater(number).GetValue());
    EXPECT_FALSE(track->IsLess(number).GetValue());
}

TEST(CGPS_MpkData, LinesAreKeptByKeyAndTheVisitSurvivesRemovals) {
    auto track = Record(1);
    // A null line is accepted and ignored, as the walk below finds just the four real ones.
    track->AddLine(nullptr);
    for (int key : {30, 10, 20, 40}) {
        track->AddLine(Line(key));
    }
    EXPECT_EQ(VisitedLines(*track), (std::vector<int>{10, 20, 30, 40}));
    // The same key replaces the line.
    auto replacement = Line(20);
    // Kept for an identity check, since the move below empties the unique pointer.
    CGPS_LapSplitLinesData* newTwenty = replacement.get();
    track->AddLine(std::move(replacement));
    ASSERT_NE(track->FirstLine(), nullptr);
    EXPECT_EQ(track->NextLine(), newTwenty);

    // Removing the line under the cursor after stepping back continues with the next line.
    CGPS_LapSplitLinesData* thirty = track->NextLine();
    ASSERT_EQ(thirty->GetKey(), 30);
    // The cursor goes from 30 back to 20, so removing 30 does not take away the line it stands on,
    // and NextLine then yields 40.
    ASSERT_TRUE(track->StepBackLine());
    EXPECT_TRUE(track->RemoveLine(thirty));
    CGPS_LapSplitLinesData* after = track->NextLine();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetKey(), 40);
    EXPECT_EQ(track->FirstLine()->GetKey(), 10);
    EXPECT_FALSE(track->StepBackLine());
    EXPECT_EQ(VisitedLines(*track), (std::vector<int>{10, 20, 40}));

    EXPECT_FALSE(track->RemoveLine(nullptr));
    // It has the key of a stored line but is another object: removal goes by identity, so the
    // count stays at 3.
    const auto stranger = Line(10);
    EXPECT_FALSE(track->RemoveLine(stranger.get()));
    EXPECT_EQ(track->GetLineCount(), 3);
    track->ClearLines();
    EXPECT_EQ(track->FirstLine(), nullptr);
    EXPECT_EQ(track->NextLine(), nullptr);
    EXPECT_FALSE(track->StepBackLine());
}

TEST(CStructRecGPS_MPKTab, TheTimeOfATrackIsItsGpsWeekAndMillisecondsAsACalendarTime) {
    // Local time is UTC here, so the answer is the seconds since 1970 that <chrono> counts.
    testsupport::ScopedEnvironment environment;
    environment.Set("TZ", "UTC");
    ::tzset();
    using namespace std::chrono;
    struct Case {
        int week;
        int ms;
    };
    // The cases cover dropped milliseconds and the week's edges. Week 2300 adds 1,391,040,000 s to
    // the GPS start at 315,964,800, and 345,600,999 ms adds 345,600 s, giving 1,707,350,400.
    // 604,799,000 ms is the last second of a week. No leap seconds enter the expected value.
    for (const Case& c :
         {Case{0, 0}, Case{2300, 345'600'999}, Case{1042, 604'799'000}, Case{1981, 86'399'500}}) {
        SCOPED_TRACE(c.week);
        db::CStructRecGPS_MPKTab row;
        row.gpsWeekNr = c.week;
        row.gpsMsInWeek = c.ms;
        const auto expected =
            floor<seconds>(sys_days{year{1980} / January / 6} + weeks{c.week} + milliseconds{c.ms});
        EXPECT_EQ(row.GetTime(), expected.time_since_epoch().count());
    }
    db::CStructRecGPS_MPKTab start;
    EXPECT_EQ(start.GetTime(), 315'964'800); // 1980-01-06 00:00:00
    // Done by hand before the time zone is read again, or the C library would keep UTC for later
    // tests in this process.
    environment.Unset("TZ");
    ::tzset();
}
