/*
 * Checks the in-memory cache of GPS tracks and their split lines against a real database file.
 * Each test builds a small database, lets the cache load it, edits the records and raises their
 * added, changed or deleted flags, then saves and compares the tables with the cache. Triggers in
 * the database either log each write or refuse one, which makes the order of writes and the
 * handling of failures visible. The cache is a single static object, so it has to be deleted
 * whenever the database beneath it is replaced.
 */
#include "gps/manager/CGestione_MpkData_Base.h"

#include "db/GpsDbFixture.h"
#include "gps/manager/db/CDbMpkRqb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db = NS_Db060203;
using gpsdbtest::LineRow;
using gpsdbtest::Rows;
using gpsdbtest::TrackRow;

namespace {

// Ties the life of the static cache to one test: it is deleted after the base has set up and again
// before the base tears down, so no test sees records from another.
class GpsTrackCache : public gpsdbtest::GpsDbFixture {
protected:
    void SetUp() override {
        GpsDbFixture::SetUp();
        CGestione_MpkData_Base::DeleteMpkDataCache();
        // Has to come before the first request for the cache, which loads from this folder.
        db::SetDbFolder(ProgramFolder());
    }
    void TearDown() override {
        CGestione_MpkData_Base::DeleteMpkDataCache();
        GpsDbFixture::TearDown();
    }

    // The cache built from a database of the spec.
    CGestione_MpkData_Base& Cache(const testsupport::GpsTrackDbSpec& spec) {
        Build(spec);
        CGestione_MpkData_Base::DeleteMpkDataCache();
        CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
        // An EXPECT is used because the fatal ASSERT form needs a function that returns void.
        EXPECT_NE(cache, nullptr);
        return *cache;
    }

    // Track key to its line keys, in the visit's order.
    static std::map<int, std::vector<int>> Contents(CGestione_MpkData_Base& cache) {
        std::map<int, std::vector<int>> contents;
        std::vector<int> order;
        for (CGPS_MpkData* track = cache.GetFirst(); track != nullptr; track = cache.GetNext()) {
            order.push_back(track->GetKey());
            // Creates the entry even when the track has no lines, so such a track shows up with an
            // empty list.
            std::vector<int>& lines = contents[track->GetKey()];
            for (CGPS_LapSplitLinesData* line = track->FirstLine(); line != nullptr;
                 line = track->NextLine()) {
                lines.push_back(line->GetKey());
            }
        }
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        return contents;
    }

    // Puts both tables into one list, tagged and sorted so that lines ("L") come before tracks
    // ("T"), each by key. The third column is the track key for a line and the name for a track.
    Rows Stored() const {
        return Query("SELECT 'T', UL_MPK_Key, SZ_MPK_Name FROM GPS_MPK UNION ALL "
                     "SELECT 'L', UL_LINES_Key, UL_MPK_Key FROM GPS_LAP_SPLIT_LINES ORDER BY 1, 2");
    }
};

testsupport::GpsTrackDbSpec ThreeTracks() {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(6, "Fuji"), TrackRow(1, "Adria"), TrackRow(4, "Zandvoort")};
    // Out of order, and one line of a track the table lacks.
    spec.lines = {LineRow(12, 4, 0),  LineRow(10, 1, 0), LineRow(15, 4, 1), LineRow(11, 6, 0),
                  LineRow(16, 99, 0), LineRow(13, 1, 1), LineRow(14, 4, 2)};
    return spec;
}

} // namespace

TEST_F(GpsTrackCache, IsBuiltWithEachTracksLinesInKeyOrder) {
    CGestione_MpkData_Base& cache = Cache(ThreeTracks());
    EXPECT_EQ(Contents(cache),
              (std::map<int, std::vector<int>>{{1, {10, 13}}, {4, {12, 14, 15}}, {6, {11}}}));
    EXPECT_EQ(cache.GetNextTrackKey(), 7);
    EXPECT_EQ(cache.GetNextLineKey(), 17);
    EXPECT_EQ(cache.GetRecords().GetCount(), 3);
    CGPS_MpkData* adria = cache.GetFirst();
    ASSERT_NE(adria, nullptr);
    EXPECT_EQ(adria->GetTrackName(), "Adria");
    EXPECT_EQ(cache.GetCurrent(), adria);
    // Built once: the same cache until it is deleted.
    EXPECT_EQ(CGestione_MpkData_Base::GetMpkDataCache(), &cache);
}

// No database is built here. The record is flagged as added so that the save would have something
// to write, yet it succeeds and creates no file.
TEST_F(GpsTrackCache, AMissingDatabaseGivesAnEmptyCacheWhoseSaveWritesNothing) {
    CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetFirst(), nullptr);
    db::CStructRecGPS_MPKTab row;
    row.key = 3;
    auto track = std::make_unique<CGPS_MpkData>(row);
    track->SetAdded(1);
    cache->AddRecord(std::move(track));
    // Filled beforehand to show that a successful save empties the text.
    std::string error = "before";
    EXPECT_TRUE(cache->SaveToDatabase(error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(std::filesystem::exists(DbPath()));
}

TEST_F(GpsTrackCache, AddingRaisesTheNextKeyAndKeepsARecordAlreadyHeld) {
    CGestione_MpkData_Base& cache = Cache(ThreeTracks());
    db::CStructRecGPS_MPKTab row;
    row.key = cache.GetNextTrackKey();
    row.name = "New";
    cache.AddRecord(std::make_unique<CGPS_MpkData>(row));
    // The record took key 7, so the next key moves on to 8.
    EXPECT_EQ(cache.GetNextTrackKey(), row.key + 1);
    EXPECT_EQ(cache.GetCurrent()->GetTrackName(), "New");
    // A key below the next one leaves it; a held key keeps its record.
    row.key = 1;
    row.name = "Other";
    // Key 1 is already held: the new object is dropped, the existing Adria record becomes the
    // current one and the next key stays at 8.
    cache.AddRecord(std::make_unique<CGPS_MpkData>(row));
    EXPECT_EQ(cache.GetNextTrackKey(), 8);
    EXPECT_EQ(cache.GetCurrent()->GetTrackName(), "Adria");
    cache.AddRecord(nullptr);
    // Three loaded tracks plus "New"; neither the duplicate nor the null pointer was added.
    EXPECT_EQ(cache.GetRecords().GetCount(), 4);

    EXPECT_FALSE(cache.RemoveRecord(nullptr));
    const auto stranger = std::make_unique<CGPS_MpkData>(row);
    // The stranger has key 1 like a held record, but is another object. Removal goes by the
    // pointer, not by the key.
    EXPECT_FALSE(cache.RemoveRecord(stranger.get()));
    EXPECT_TRUE(cache.RemoveRecord(cache.GetFirst()));
    EXPECT_EQ(cache.GetFirst()->GetKey(), 4);
    cache.DeleteAllRecords();
    EXPECT_EQ(cache.GetFirst(), nullptr);
    EXPECT_EQ(cache.GetCurrent(), nullptr);
}

// Each case edits a fresh cache and gives three expectations: the rows left in the tables, the
// exact sequence of writes and the cache afterwards. The log is needed because two different
// sequences of writes can leave the same rows.
TEST_F(GpsTrackCache, SaveWritesWhatTheFlagsSayAndClearsThem) {
    struct Case {
        const char* what;
        std::function<void(CGestione_MpkData_Base&)> edit;
        Rows stored;
        Rows log;
        std::map<int, std::vector<int>> cacheAfter;
    };
    // Returns the track and the line with the given keys. Both must exist, as neither loop stops
    // at the end of its list.
    const auto lineOf = [](CGestione_MpkData_Base& cache, int track, int line) {
        CGPS_MpkData* record = nullptr;
        for (record = cache.GetFirst(); record->GetKey() != track; record = cache.GetNext()) {
        }
        CGPS_LapSplitLinesData* found = record->FirstLine();
        while (found->GetKey() != line) {
            found = record->NextLine();
        }
        return std::make_pair(record, found);
    };
    const Rows untouched{{"L", "10", "1"},  {"L", "11", "6"},    {"L", "12", "4"},
                         {"L", "13", "1"},  {"L", "14", "4"},    {"L", "15", "4"},
                         {"L", "16", "99"}, {"T", "1", "Adria"}, {"T", "4", "Zandvoort"},
                         {"T", "6", "Fuji"}};
    const std::map<int, std::vector<int>> whole{{1, {10, 13}}, {4, {12, 14, 15}}, {6, {11}}};
    const std::vector<Case> cases{
        {"no flag", [](CGestione_MpkData_Base&) {}, untouched, {}, whole},
        {"a deleted track whose line was added",
         [&](CGestione_MpkData_Base& cache) {
             auto [track, line] = lineOf(cache, 1, 13);
             line->SetAdded(1);
             track->SetDeleted(1);
         },
         {{"L", "11", "6"},
          {"L", "12", "4"},
          {"L", "14", "4"},
          {"L", "15", "4"},
          {"L", "16", "99"},
          {"T", "4", "Zandvoort"},
          {"T", "6", "Fuji"}},
         {{"DELETE", "GPS_LAP_SPLIT_LINES", "10"},
          {"DELETE", "GPS_LAP_SPLIT_LINES", "13"},
          {"DELETE", "GPS_MPK", "1"},
          {"INSERT", "GPS_LAP_SPLIT_LINES", "13"},
          {"DELETE", "GPS_LAP_SPLIT_LINES", "13"}},
         {{4, {12, 14, 15}}, {6, {11}}}},
        {"two deleted lines from the first",
         [&](CGestione_MpkData_Base& cache) {
             lineOf(cache, 4, 12).second->SetDeleted(1);
             lineOf(cache, 4, 14).second->SetDeleted(1);
         },
         {{"L", "10", "1"},
          {"L", "11", "6"},
          {"L", "13", "1"},
          {"L", "15", "4"},
          {"L", "16", "99"},
          {"T", "1", "Adria"},
          {"T", "4", "Zandvoort"},
          {"T", "6", "Fuji"}},
         {{"DELETE", "GPS_LAP_SPLIT_LINES", "12"}, {"DELETE", "GPS_LAP_SPLIT_LINES", "14"}},
         {{1, {10, 13}}, {4, {15}}, {6, {11}}}},
        {"an added track with a line and a changed track",
         [&](CGestione_MpkData_Base& cache) {
             db::CStructRecGPS_MPKTab row;
             row.key = 7;
             row.name = "Brno";
             auto track = std::make_unique<CGPS_MpkData>(row);
             db::CStructRecGPS_LapSplitLinesTab lineRow;
             lineRow.key = 17;
             lineRow.trackKey = 7;
             track->AddLine(std::make_unique<CGPS_LapSplitLinesData>(lineRow));
             track->SetAdded(1);
             cache.AddRecord(std::move(track));
             CGPS_MpkData* fuji = lineOf(cache, 6, 11).first;
             // This is a copy, so the edit reaches the record only through SetData. The changed
             // flag then makes the save write it.
             db::CStructRecGPS_MPKTab renamed = fuji->GetRow();
             renamed.name = "Fuji Speedway";
             fuji->SetData(renamed);
             fuji->SetChanged(1);
         },
         {{"L", "10", "1"},
          {"L", "11", "6"},
          {"L", "12", "4"},
          {"L", "13", "1"},
          {"L", "14", "4"},
          {"L", "15", "4"},
          {"L", "16", "99"},
          {"L", "17", "7"},
          {"T", "1", "Adria"},
          {"T", "4", "Zandvoort"},
          {"T", "6", "Fuji Speedway"},
          {"T", "7", "Brno"}},
         {{"INSERT", "GPS_MPK", "7"},
          {"INSERT", "GPS_LAP_SPLIT_LINES", "17"},
          {"UPDATE", "GPS_MPK", "6"},
          {"UPDATE", "GPS_LAP_SPLIT_LINES", "11"}},
         {{1, {10, 13}}, {4, {12, 14, 15}}, {6, {11}}, {7, {17}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::GpsTrackDbSpec spec = ThreeTracks();
        // The triggers are part of each new database, so every case starts with an empty log.
        spec.extraSql = testsupport::WriteLogTriggers();
        CGestione_MpkData_Base& cache = Cache(spec);
        c.edit(cache);
        std::string error = "before";
        EXPECT_TRUE(cache.SaveToDatabase(error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Query("SELECT op, tbl, row_key FROM write_log ORDER BY seq"), c.log);
        EXPECT_EQ(Contents(cache), c.cacheAfter);
        // Every flag was cleared: a second save writes nothing more.
        EXPECT_TRUE(cache.SaveToDatabase(error));
        EXPECT_EQ(Query("SELECT op, tbl, row_key FROM write_log ORDER BY seq"), c.log);
    }
}

// An addition, a change and a deletion are all pending in each case, while a trigger refuses one
// kind of write. The error must name the step that was refused, and the edit must survive in
// memory.
TEST_F(GpsTrackCache, AFailedSaveNamesItsStepAndKeepsTheEditedValuesWithClearedFlags) {
    struct Case {
        const char* what;
        std::string trigger;
        std::string_view error;
    };
    const std::vector<Case> cases{
        {"addition", testsupport::RefusingTrigger("GPS_MPK", "INSERT"), kSaveAddFailed},
        {"update", testsupport::RefusingTrigger("GPS_MPK", "UPDATE"), kSaveUpdateFailed},
        {"deletion", testsupport::RefusingTrigger("GPS_LAP_SPLIT_LINES", "DELETE"),
         kSaveFirstDeletionFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::GpsTrackDbSpec spec = ThreeTracks();
        spec.extraSql = {c.trigger};
        CGestione_MpkData_Base& cache = Cache(spec);
        db::CStructRecGPS_MPKTab row;
        row.key = 8;
        row.name = "Added";
        auto added = std::make_unique<CGPS_MpkData>(row);
        added->SetAdded(1);
        cache.AddRecord(std::move(added));
        CGPS_MpkData* adria = cache.GetFirst();
        db::CStructRecGPS_MPKTab edited = adria->GetRow();
        edited.name = "Adria Raceway";
        adria->SetData(edited);
        adria->SetChanged(1);
        CGPS_MpkData* fuji = nullptr;
        for (fuji = cache.GetFirst(); fuji->GetKey() != 6; fuji = cache.GetNext()) {
        }
        fuji->FirstLine()->SetDeleted(1);
        std::string error;
        EXPECT_FALSE(cache.SaveToDatabase(error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(adria->GetTrackName(), "Adria Raceway");
        // The flag is lowered although the save failed, so the new name stays in the cache without
        // being marked for writing.
        EXPECT_EQ(adria->IsChanged(), 0);
        // Not retried: nothing is left to write.
        EXPECT_TRUE(cache.SaveToDatabase(error));
        EXPECT_EQ(error, "");
    }
}

// "italy" matches both "Italy" and "ITALY", and "kart" both "Kart" and "KART". Matching values
// become "_Unknown" and the record is flagged as changed; a value that does not match, such as
// "Auto" or "Germany", stays.
TEST_F(GpsTrackCache, ReplacingANationOrConfigurationIgnoresLetterCaseAndWritesNothingYet) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "Adria"), TrackRow(2, "Monza"), TrackRow(3, "Hockenheim")};
    spec.tracks[0].push_back({"SZ_MPK_NATION", "'Italy'"});
    spec.tracks[1].push_back({"SZ_MPK_NATION", "'ITALY'"});
    spec.tracks[2].push_back({"SZ_MPK_NATION", "'Germany'"});
    spec.tracks[0].push_back({"SZ_MPK_CONFIG", "'Kart'"});
    spec.tracks[1].push_back({"SZ_MPK_CONFIG", "'Auto'"});
    spec.tracks[2].push_back({"SZ_MPK_CONFIG", "'KART'"});
    CGestione_MpkData_Base& cache = Cache(spec);
    cache.ReplaceNationInTracks("italy");
    cache.ReplaceConfigInTracks("kart");
    std::vector<std::string> seen;
    for (CGPS_MpkData* track = cache.GetFirst(); track != nullptr; track = cache.GetNext()) {
        seen.push_back(track->GetRow().nation + "/" + track->GetRow().config + "/" +
                       std::to_string(track->IsChanged()));
    }
    // The first track had both values replaced and its flag is still 1, so the flag marks a change
    // and does not count them.
    EXPECT_EQ(seen, (std::vector<std::string>{"_Unknown/_Unknown/1", "_Unknown/Auto/1",
                                              "Germany/_Unknown/1"}));
    // The table still holds the old nations here; the replacement reaches it only with the save
    // below.
    EXPECT_EQ(Query("SELECT SZ_MPK_NATION FROM GPS_MPK ORDER BY UL_MPK_Key"),
              (Rows{{"Italy"}, {"ITALY"}, {"Germany"}}));
    std::string error;
    EXPECT_TRUE(cache.SaveToDatabase(error));
    EXPECT_EQ(Query("SELECT SZ_MPK_NATION, SZ_MPK_CONFIG FROM GPS_MPK ORDER BY UL_MPK_Key"),
              (Rows{{"_Unknown", "_Unknown"}, {"_Unknown", "Auto"}, {"Germany", "_Unknown"}}));
}
