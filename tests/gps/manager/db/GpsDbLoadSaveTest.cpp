/*
 * Follows track and line rows from the file into memory and back. Opening loads both tables into
 * maps, the Queue methods collect changes by key, and SavePendingChecked writes them in a fixed
 * order of passes and reports which kind failed. Queued rows stay until FreePending is called, so
 * a failed save can be repeated. Further tests cover key numbering, the choice of folder, the
 * program-wide instance, the delivered database, locks and allocation failures. Results are mostly
 * checked through Query, on a connection separate from the one under test.
 */
#include "GpsDbFixture.h"

#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/ProgramFolder.h"
#include "platform/odbc/OdbcConnection.h"
#include "support/AllocationFault.h"
#include "support/SensorsDb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace db = NS_Db060203;
using gpsdbtest::GpsDbFixture;
using gpsdbtest::LineRow;
using gpsdbtest::Rows;
using gpsdbtest::TrackRow;
using testsupport::GpsDbLevel;

namespace {

// Sets the key and the name and leaves the other fields at their defaults, which is enough for a
// row to be queued.
db::CStructRecGPS_MPKTab Track(int key, const std::string& name) {
    db::CStructRecGPS_MPKTab track;
    track.key = key;
    track.name = name;
    return track;
}

db::CStructRecGPS_LapSplitLinesTab Line(int key, int trackKey) {
    db::CStructRecGPS_LapSplitLinesTab line;
    line.key = key;
    line.trackKey = trackKey;
    return line;
}

// A table of one column, for the SELECT of a single name.
class COneColumnRec : public db::CRecGeneric {
public:
    // CopyFrom casts without a check, so it must be given another Row.
    struct Row : db::CStructRec {
        int32_t a = 0;
        void CopyFrom(const db::CStructRec& other) override {
            a = static_cast<const Row&>(other).a;
        }
        int32_t Key() const override { return a; }
        std::string_view EntryClassName() const override { return "Row"; }
    };
    // The two members are constructed after the base class, so at this point the base receives
    // their addresses and not yet usable objects.
    explicit COneColumnRec(db::CDatabase_RQB& database)
        : CRecGeneric(database, {"T", {{"A", platform::odbc::ColumnType::Int32}}, 0},
                      "COneColumnRec", &m_row, &m_fields) {}
    std::unique_ptr<db::CStructRec> NewRecord() const override { return std::make_unique<Row>(); }

protected:
    // Bound columns are read by position from 0, which is why the order of names in the SELECT
    // matters.
    void ReadBound() override { m_row.a = m_set.Int32(0); }
    void WriteBound() override {}

private:
    static constexpr std::string_view kNames[] = {"A"};
    static constexpr db::FieldTypeCode kTypes[] = {db::FieldTypeCode::Int32};
    Row m_row;
    // The count has to match the length of both arrays.
    db::CFieldRec m_fields{1, kNames, kTypes};
};

} // namespace

TEST_F(GpsDbFixture, LoadSelectsEveryColumnOfBothTablesInOrder) {
    Build({});
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(database->GetTableCount(), 2);
    // Recordset 0 holds the tracks and recordset 1 the lines; the other tests rely on these
    // numbers.
    EXPECT_EQ(database->GetRecordset(0)->GetSelect(),
              "select UL_MPK_Key, UL_MPK_ID, UL_MKP_VEK_ID, UL_MPK_Flags, UL_GPS_Ms_In_Week, "
              "US_GPS_Week_Nr, US_GPS_Lap_Lines, US_GPS_Centralina, US_GPS_ID_Logger, "
              "UL_Firm_Version, SZ_MPK_Name, SZ_MPK_Variant, UL_MPK_Metres, SL_REF_X, SL_REF_Y, "
              "SL_REF_Z, SZ_MPK_Town, SZ_MPK_File, SZ_TRACK_FILE, UL_GIRO_SCELTO, UL_NUMERO_GIRI, "
              "SZ_KML_FILE_NAME, UL_ANGOLO_ROTAZIONE, SL_REF_X_LLH, SL_REF_Y_LLH, SL_REF_Z_LLH, "
              "SZ_MPK_NATION, SZ_MPK_CONFIG from [GPS_MPK]");
    EXPECT_EQ(database->GetRecordset(1)->GetSelect(),
              "select UL_LINES_Key, UL_MPK_Key, L_LINE_INDEX, L_POS_X, L_POS_Y, L_POS_Z, "
              "L_POS_X_LLH, L_POS_Y_LLH, L_POS_Z_LLH from [GPS_LAP_SPLIT_LINES]");
    EXPECT_EQ(database->GetRecordset(0)->GetRecordsetName(), "CRecGPS_MPKTab");
    EXPECT_EQ(database->GetRecordset(1)->GetRecordsetName(), "CRecGPS_LapSplitLinesTab");

    // With a single column there must be no comma before "from". BuildSelect is called by hand
    // because this recordset is not one of the two the database loads.
    COneColumnRec one(*database);
    one.BuildSelect();
    EXPECT_EQ(one.GetSelect(), "select A from [T]");
}

TEST_F(GpsDbFixture, LoadKeepsTheFirstRowOfAKeyAndReadsNullAndTextAsZero) {
    testsupport::GpsTrackDbSpec spec;
    const std::string longName(300, 'x');
    std::string longUtf8;
    // Two bytes for each letter in UTF-8, so 300 letters are 600 bytes. This tells a limit in
    // characters from one in bytes.
    for (int i = 0; i < 300; ++i) {
        longUtf8 += "ü";
    }
    // Four rows but three different keys. The row with key 2 has a null, a text in a number column
    // and many columns not set at all.
    spec.tracks = {
        TrackRow(1, "First"),
        TrackRow(1, "Second"),
        {{"UL_MPK_Key", "2"}, {"UL_MPK_ID", "NULL"}, {"UL_MPK_Flags", "'abc'"}},
        {{"UL_MPK_Key", "3"},
         {"SZ_MPK_Name", "'" + longUtf8 + "'"},
         {"US_GPS_Week_Nr", "-3"},
         {"SL_REF_Y_LLH", "11.5"},
         {"UL_ANGOLO_ROTAZIONE", "0.25"}},
    };
    spec.lines = {LineRow(7, 3, 1), LineRow(7, 3, 2)};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    db::XMapStructRecGPS_MPKTab* tracks = database->GetAllTracks();
    ASSERT_EQ(tracks->GetCount(), 3);
    EXPECT_EQ(tracks->FindTrack(1)->name, "First");
    const db::CStructRecGPS_MPKTab* empty = tracks->FindTrack(2);
    EXPECT_EQ(empty->id, 0);
    EXPECT_EQ(empty->vekId, 0);
    EXPECT_EQ(empty->flags, 0);
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->nation, "");
    EXPECT_EQ(empty->refXLlh, 0.0);
    const db::CStructRecGPS_MPKTab* three = tracks->FindTrack(3);
    std::string cut;
    // The name is cut after 255 characters, here 510 bytes, and no letter is split.
    for (int i = 0; i < 255; ++i) {
        cut += "ü";
    }
    EXPECT_EQ(three->name, cut);
    EXPECT_EQ(three->gpsWeekNr, -3);
    // 11.5 and 0.25 are exact in binary, so they can be compared for equality.
    EXPECT_EQ(three->refYLlh, 11.5);
    EXPECT_EQ(three->rotationAngle, 0.25f);
    ASSERT_EQ(database->GetAllLines()->GetCount(), 1);
    // Both rows have key 7; line index 1 shows that the first was kept and the second did not
    // overwrite it.
    EXPECT_EQ(database->GetAllLines()->FindLine(7)->lineIndex, 1);
}

TEST_F(GpsDbFixture, SavedRowsComeBackWholeAndEmptyTextsAreStoredAsNull) {
    Build({});
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    // The name mixes letters of two and three bytes, to show that the text survives writing and
    // reading.
    db::CStructRecGPS_MPKTab track = Track(4, "Brünn – 東京");
    track.variant = "";
    track.gpsWeekNr = 1500;
    track.gpsIdLogger = -2;
    track.id = -1;
    track.refXLlh = 45.123456789;
    track.rotationAngle = 12.5f;
    track.nation = "Czechoslovakia";
    database->QueueTrackAdded(track);
    db::CStructRecGPS_LapSplitLinesTab line = Line(9, 4);
    line.posZ = -123456;
    line.posYLlh = -7.25;
    database->QueueLineAdded(line);
    int step = -1;
    ASSERT_TRUE(database->SavePendingChecked(step));
    EXPECT_EQ(step, -1);
    // A record marked invalid is never written, nor a missing one.
    db::CStructRecGPS_MPKTab invalid = Track(6, "Invalid");
    // The flag is checked before writing, so the record is refused although its key and name are
    // good.
    invalid.m_valid = 0;
    EXPECT_FALSE(database->GetRecordset(0)->WriteRecord(&invalid));
    EXPECT_FALSE(database->GetRecordset(0)->WriteRecord(nullptr));
    EXPECT_FALSE(database->GetRecordset(0)->DeleteRecord(nullptr));
    EXPECT_EQ(Query("SELECT SZ_MPK_Name, SZ_MPK_Variant, US_GPS_Week_Nr, UL_MPK_ID FROM GPS_MPK"),
              (Rows{{"Brünn – 東京", "NULL", "1500", "-1"}}));
    // The old object is destroyed first, so what is read next must come from the file.
    database.reset();
    database = Open(opened);
    ASSERT_TRUE(opened);
    const db::CStructRecGPS_MPKTab* read = database->GetAllTracks()->FindTrack(4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, track.name);
    EXPECT_EQ(read->gpsIdLogger, -2);
    EXPECT_EQ(read->nation, "Czechoslovakia");
    // Compared with a tolerance because this decimal has no exact binary form, unlike 12.5 and
    // -7.25 below.
    EXPECT_NEAR(read->refXLlh, 45.123456789, 1e-12);
    EXPECT_EQ(read->rotationAngle, 12.5f);
    const db::CStructRecGPS_LapSplitLinesTab* readLine = database->GetAllLines()->FindLine(9);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->posZ, -123456);
    EXPECT_EQ(readLine->posYLlh, -7.25);
}

TEST_F(GpsDbFixture, SaveDeletesLinesBeforeTracksAndAddsTracksBeforeLines) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "Old"), TrackRow(3, "Kept")};
    spec.lines = {LineRow(10, 1, 0), LineRow(11, 1, 1)};
    // The triggers record each row actually written, so the log shows the order of the passes and
    // not just the final state.
    spec.extraSql = testsupport::WriteLogTriggers();
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    database->QueueTrackDeleted(*database->GetAllTracks()->FindTrack(1));
    database->QueueLineDeleted(*database->GetAllLines()->FindLine(10));
    database->QueueLineDeleted(*database->GetAllLines()->FindLine(11));
    database->QueueTrackAdded(Track(2, "New"));
    database->QueueLineAdded(Line(20, 2));
    // A copy, so the rename reaches the update queue without changing the loaded row.
    db::CStructRecGPS_MPKTab kept = *database->GetAllTracks()->FindTrack(3);
    kept.name = "Renamed";
    database->QueueTrackUpdated(kept);
    // Queued deleted and added: the second deletion pass removes it again.
    database->QueueTrackAdded(Track(5, "Gone"));
    database->QueueTrackDeleted(Track(5, "Gone"));
    // Not in the table: nothing to delete is success.
    database->QueueLineDeleted(Line(99, 9));
    int step = -1;
    EXPECT_TRUE(database->SavePendingChecked(step));
    EXPECT_EQ(step, -1);
    // Key 5 is not there in the first deletion pass, is inserted with the additions and goes in
    // the last pass. Keys 10, 11 and 1 are already gone by then, and key 99 never existed, so they
    // leave no second entry.
    EXPECT_EQ(Query("SELECT op, tbl, row_key FROM write_log ORDER BY seq"),
              (Rows{{"DELETE", "GPS_LAP_SPLIT_LINES", "10"},
                    {"DELETE", "GPS_LAP_SPLIT_LINES", "11"},
                    {"DELETE", "GPS_MPK", "1"},
                    {"INSERT", "GPS_MPK", "2"},
                    {"INSERT", "GPS_MPK", "5"},
                    {"INSERT", "GPS_LAP_SPLIT_LINES", "20"},
                    {"UPDATE", "GPS_MPK", "3"},
                    {"DELETE", "GPS_MPK", "5"}}));
    EXPECT_EQ(Query("SELECT UL_MPK_Key, SZ_MPK_Name FROM GPS_MPK ORDER BY 1"),
              (Rows{{"2", "New"}, {"3", "Renamed"}}));
    // The pending rows stay until they are freed.
    EXPECT_EQ(database->GetAddedTracks()->GetCount(), 2);
    EXPECT_EQ(database->GetDeletedLines()->GetCount(), 3);
    database->FreePending();
    EXPECT_EQ(database->GetAddedTracks()->GetCount(), 0);
    EXPECT_EQ(database->GetDeletedLines()->GetCount(), 0);
    EXPECT_EQ(database->GetUpdatedTracks()->GetCount(), 0);
}

TEST_F(GpsDbFixture, TheStepCodeNamesTheFirstFailingPassAndEveryRecordIsTried) {
    struct Case {
        const char* what;
        std::vector<std::string> triggers;
        bool ok;
        // 0 stands for additions, 1 for updates, 2 for deletions and -1 for no failure.
        int step;
        Rows tracksAfter;
    };
    // In the second case the insert of key 2 is refused, yet key 4 is added, key 3 edited and key
    // 1 deleted: a failure does not stop the remaining work. In the last case additions and
    // updates both fail, and the code stays at 0.
    const Case cases[] = {
        {"nothing refused", {}, true, -1, {{"2", "Two"}, {"3", "Edited"}, {"4", "Four"}}},
        {"an addition",
         {testsupport::RefusingTrigger("GPS_MPK", "INSERT", "NEW.UL_MPK_Key = 2")},
         false,
         0,
         {{"3", "Edited"}, {"4", "Four"}}},
        {"an update",
         {testsupport::RefusingTrigger("GPS_MPK", "UPDATE")},
         false,
         1,
         {{"2", "Two"}, {"3", "Three"}, {"4", "Four"}}},
        {"a deletion",
         {testsupport::RefusingTrigger("GPS_MPK", "DELETE")},
         false,
         2,
         {{"1", "One"}, {"2", "Two"}, {"3", "Edited"}, {"4", "Four"}}},
        {"an addition and an update",
         {testsupport::RefusingTrigger("GPS_MPK", "INSERT", "NEW.UL_MPK_Key = 4"),
          testsupport::RefusingTrigger("GPS_MPK", "UPDATE")},
         false,
         0,
         {{"2", "Two"}, {"3", "Three"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::GpsTrackDbSpec spec;
        spec.tracks = {TrackRow(1, "One"), TrackRow(3, "Three")};
        spec.extraSql = c.triggers;
        // The database is built anew for each case, with that case's triggers.
        Build(spec);
        bool opened = false;
        auto database = Open(opened);
        ASSERT_TRUE(opened);
        database->QueueTrackDeleted(Track(1, "One"));
        database->QueueTrackAdded(Track(2, "Two"));
        database->QueueTrackAdded(Track(4, "Four"));
        database->QueueTrackUpdated(Track(3, "Edited"));
        int step = -1;
        EXPECT_EQ(database->SavePendingChecked(step), c.ok);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(Query("SELECT UL_MPK_Key, SZ_MPK_Name FROM GPS_MPK ORDER BY 1"), c.tracksAfter);
    }
}

TEST_F(GpsDbFixture, FailedWritesHandTheirMessageOnOnlyWithTheFlagSet) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "One")};
    spec.extraSql = {testsupport::RefusingTrigger("GPS_MPK", "INSERT"),
                     testsupport::RefusingTrigger("GPS_MPK", "DELETE")};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    database->QueueTrackAdded(Track(2, "Two"));
    database->QueueTrackDeleted(Track(1, "One"));
    int step = -1;
    EXPECT_FALSE(database->SavePendingChecked(step));
    ASSERT_EQ(m_messages.size(), 3u); // deletion, addition, deletion again
    // Additions are reported with the word "updating", the same form for any write of a row.
    const std::string updating =
        "ERROR updating recordset CRecGPS_MPKTab in VEK Database 'GPSManager_081211.mdb'.\n"
        "Return code: -1\n";
    const std::string deleting =
        "ERROR deleting recordset CRecGPS_MPKTab in VEK Database 'GPSManager_081211.mdb'.\n"
        "Return code: -1\n";
    EXPECT_EQ(m_messages[0].substr(0, deleting.size()), deleting);
    EXPECT_EQ(m_messages[1].substr(0, updating.size()), updating);
    EXPECT_NE(m_messages[1].find("refused by the test"), std::string::npos) << m_messages[1];
    EXPECT_NE(m_messages[1].find("\nState:HY000,Native:"), std::string::npos) << m_messages[1];
    // The second deletion pass meets the same trigger, so it gives the same text again.
    EXPECT_EQ(m_messages[2], m_messages[0]);

    m_messages.clear();
    // The flag belongs to one recordset, here the tracks. The rows are still queued, so the next
    // save fails in the same places but without messages.
    database->GetRecordset(0)->m_showMessages = 0;
    EXPECT_FALSE(database->SavePendingChecked(step));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(GpsDbFixture, AFailedOpenOfARecordsetGivesTheQueryInItsMessage) {
    Build({});
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    // Set after the open, which has to execute statements itself and would otherwise fail first.
    platform::odbc::ScopedOdbcFault fault([](std::string_view op) { return op == "SQLExecute"; });
    EXPECT_EQ(database->GetRecordset(1)->FirstRecord(), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    // The whole text is compared, so the query, the return code and the state must each be in
    // their place.
    EXPECT_EQ(m_messages[0],
              "ERROR opening recordset CRecGPS_LapSplitLinesTab in VEK Database "
              "'GPSManager_081211.mdb'.\nQuery: select UL_LINES_Key, UL_MPK_Key, L_LINE_INDEX, "
              "L_POS_X, L_POS_Y, L_POS_Z, L_POS_X_LLH, L_POS_Y_LLH, L_POS_Z_LLH from "
              "[GPS_LAP_SPLIT_LINES]\nReturn code: -1\nInjected failure\nState:HY000,Native:0,"
              "Origin:");
}

TEST_F(GpsDbFixture, NextKeysFollowTheLargestKeyAndNeverGoBack) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(0, "a"), TrackRow(3, "b"), TrackRow(7, "c")};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    // An empty table starts at key 0, not 1.
    EXPECT_EQ(database->ComputeNextLineKey(), 0);
    // The largest key is 7, so the next is 8; the gap between 3 and 7 is not filled.
    EXPECT_EQ(database->ComputeNextTrackKey(), 8);
    db::XMapStructRecGPS_MPKTab* tracks = database->GetAllTracks();
    // Deleted before its entry is removed, because FindTrack could not give the record afterwards.
    delete tracks->FindTrack(7);
    tracks->Remove(7);
    // The largest key left is 3, but the answer stays 8, so a key that was handed out is not used
    // for another track.
    EXPECT_EQ(database->ComputeNextTrackKey(), 8);
}

TEST_F(GpsDbFixture, QueueingCopiesOnceThenUpdatesAndWaitsForTheMaps) {
    // Not opened, so it has no maps yet. Queueing is then quietly ignored.
    db::CDbMpkRqb closed(DbFolder());
    closed.QueueTrackAdded(Track(1, "a"));
    EXPECT_EQ(closed.GetAddedTracks(), nullptr);

    Build({});
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    db::CStructRecGPS_MPKTab row = Track(5, "first");
    database->QueueTrackUpdated(row);
    db::CStructRecGPS_MPKTab* queued = database->GetUpdatedTracks()->FindTrack(5);
    ASSERT_NE(queued, nullptr);
    // The queue holds its own copy, so the caller may change or drop the row afterwards.
    EXPECT_NE(queued, &row);
    row.name = "second";
    database->QueueTrackUpdated(row);
    // Queueing the same key again copies into the existing record, so pointers to it remain valid
    // and the newest values win.
    EXPECT_EQ(database->GetUpdatedTracks()->FindTrack(5), queued);
    EXPECT_EQ(queued->name, "second");
    database->QueueLineDeleted(Line(3, 5));
    EXPECT_EQ(database->GetDeletedLines()->GetCount(), 1);
}

TEST_F(GpsDbFixture, TheDatabaseFolderIsTheParentsWhenItHasOne) {
    const std::string program = ProgramFolder();
    // The parent has no COMMON/DB folder yet, so the program folder's own is used.
    db::SetDbFolder(program);
    EXPECT_EQ(db::GetDbFolder(), program + "/COMMON/DB/");
    fs::create_directories(m_parent.Path() + "/COMMON/DB");
    // Same program folder as before, but the parent's COMMON/DB now exists and takes precedence.
    db::SetDbFolder(program);
    EXPECT_EQ(db::GetDbFolder(), m_parent.Path() + "/COMMON/DB/");
    // Never created here.
    db::SetDbFolder(m_parent.Path() + "/elsewhere/prog");
    EXPECT_EQ(db::GetDbFolder(), m_parent.Path() + "/elsewhere/prog/COMMON/DB/");
    EXPECT_FALSE(fs::exists(m_parent.Path() + "/elsewhere"));
    EXPECT_EQ(db::GetDbFolderPath("/x"), "/x/COMMON/DB/");
}

TEST_F(GpsDbFixture, TheProgramWideInstanceOpensOnFirstUseAndCanBeBuiltAgain) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "Monza")};
    Build(spec);
    db::SetDbFolder(ProgramFolder());
    // Set before the first use, since that is when the instance is made and opened. TearDown
    // removes it.
    db::SetMpkDatabaseMessageSink(
        [this](const platform::UserMessage& message) { m_messages.push_back(message.text); });
    db::CDbMpkRqb* first = db::GetMpkDatabase();
    ASSERT_NE(first, nullptr);
    // Later calls return the same object and do not open the file again.
    EXPECT_EQ(db::GetMpkDatabase(), first);
    ASSERT_NE(first->GetAllTracks(), nullptr);
    EXPECT_EQ(first->GetAllTracks()->FindTrack(1)->nation, "");
    db::DeleteMpkDatabase();
    fs::remove(DbPath());
    // Without a file the open fails, but an object is still returned. Its missing track map is the
    // sign of the failure, and no message is shown.
    db::CDbMpkRqb* again = db::RecreateMpkDatabase();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetAllTracks(), nullptr);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(GpsDbFixture, TheDeliveredDatabaseIsCopiedWhereItIsLookedForAndUpgradedOnOpening) {
    testsupport::TempDir delivered;
    const std::string builtCopy =
        fs::path(testsupport::DeliveredDatabaseDir()).parent_path().string() + "/" +
        std::string(db::kDeliveredTrackDatabase);
    ASSERT_TRUE(fs::exists(builtCopy)) << builtCopy;
    // Made first because copying a file does not create the folders on its way.
    fs::create_directories(delivered.Path() + "/COMMON/DB");
    fs::copy_file(builtCopy, delivered.Path() + "/" + std::string(db::kDeliveredTrackDatabase));
    platform::SetDeliveredFolder(delivered.Path());

    // The parent's COMMON/DB is chosen: the copy goes there, the folder made first.
    fs::create_directories(m_parent.Path() + "/COMMON");
    fs::create_directories(m_parent.Path() + "/COMMON/DB");
    db::SetDbFolder(ProgramFolder());
    ASSERT_TRUE(db::InstallDeliveredTrackDatabase());
    const std::string installed = m_parent.Path() + "/COMMON/DB/GPSManager_081211.mdb";
    ASSERT_TRUE(fs::exists(installed));
    // A file that is there stays.
    testsupport::WriteBytes(installed, "mine");
    EXPECT_TRUE(db::InstallDeliveredTrackDatabase());
    EXPECT_EQ(testsupport::ReadBytes(installed), "mine");
    fs::remove(installed);

    // Without the parent's folder: the program folder's, created.
    fs::remove_all(m_parent.Path() + "/COMMON");
    // Both COMMON folders are gone, including the one from SetUp, so the installation has to make
    // the folder itself.
    fs::remove_all(ProgramFolder() + "/COMMON");
    db::SetDbFolder(ProgramFolder());
    ASSERT_TRUE(db::InstallDeliveredTrackDatabase());
    bool opened = false;
    (void)Open(opened);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(m_messages.empty());
    // The upgrade on opening brings the table to 33 columns, more than the 28 that the SELECT
    // reads.
    EXPECT_EQ(Columns("GPS_MPK").size(), 33u);

    platform::SetDeliveredFolder(m_parent.Path() + "/nothing");
    // An existing file would count as success, so it is removed before the failure is tried.
    fs::remove(DbPath());
    EXPECT_FALSE(db::InstallDeliveredTrackDatabase());
    // The delivered folder is a program-wide setting and must not stay behind for other tests.
    platform::SetDeliveredFolder({});
}

TEST_F(GpsDbFixture, AHeldLockFailsOpenAndSaveAfterTheTimeoutThenBothWork) {
    // The base level lacks the later columns, so this open has to write as well as read.
    Build({.level = GpsDbLevel::Base, .tracks = {TrackRow(1, "One")}});
    platform::odbc::OdbcConnection other;
    ASSERT_TRUE(other.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                           platform::odbc::OpenMode::ReadWrite));
    // An exclusive lock keeps out readers as well as writers.
    ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
    const auto Seconds = [](auto start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto start = std::chrono::steady_clock::now();
    bool opened = false;
    auto database = Open(opened);
    EXPECT_FALSE(opened);
    // The DSN sets a timeout of 2000 ms. Two waits of 2 s and 1 s to spare give a limit of 5 s, so
    // a failed open may not retry for longer.
    EXPECT_LT(Seconds(start), 2 * 2.0 + 1.0);
    // 5 is SQLite's code for a busy database.
    EXPECT_EQ(database->LastError().nativeCode, 5)
        << database->LastError().operation << " " << database->LastError().message;
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string opening = "ERROR opening VEK Database 'GPSManager_081211.mdb'.\nReturn code";
    EXPECT_EQ(m_messages[0].substr(0, opening.size()), opening);
    EXPECT_NE(m_messages[0].find("database is locked"), std::string::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find("Native:5,"), std::string::npos) << m_messages[0];
    ASSERT_TRUE(other.Execute("COMMIT"));

    database = Open(opened);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
    m_messages.clear();
    database->QueueTrackAdded(Track(2, "Two"));
    start = std::chrono::steady_clock::now();
    int step = -1;
    EXPECT_FALSE(database->SavePendingChecked(step));
    // The addition failed, hence 0. Nothing else is queued, so there is just one message.
    EXPECT_EQ(step, 0);
    EXPECT_LT(Seconds(start), 2 * 2.0 + 1.0);
    EXPECT_EQ(database->GetRecordset(0)->LastError().nativeCode, 5);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("Native:5"), std::string::npos) << m_messages[0];
    ASSERT_TRUE(other.Execute("COMMIT"));
    // Track 2 is still queued after the failed save, so it is written now without being queued
    // again.
    EXPECT_TRUE(database->SavePendingChecked(step));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM GPS_MPK"), (Rows{{"2"}}));
}

TEST_F(GpsDbFixture, OutOfMemoryWhileOpeningARecordsetGivesItsOwnForm) {
    testsupport::GpsTrackDbSpec spec;
    spec.lines = {LineRow(1, 1, 0)};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    const std::string start = "ERROR opening recordset CRecGPS_LapSplitLinesTab in VEK Database "
                              "'GPSManager_081211.mdb'.\n\n";
    bool seen = false;
    // Makes the first allocation fail, then the second and so on, to reach each allocation point
    // of the call in turn.
    for (std::uint64_t failAt = 1; failAt < 400; ++failAt) {
        m_messages.clear();
        bool fired = false;
        try {
            // Lives inside the try block, so the checks below can allocate freely.
            testsupport::ScopedAllocationFault fault(failAt);
            (void)database->GetRecordset(1)->FirstRecord();
            // Read while the fault still exists; the variable outside the block carries the answer
            // on.
            fired = fault.Fired();
        } catch (const std::bad_alloc&) {
            // Outside the open (reading the row): the caller's to handle.
            continue;
        }
        // The call got through with fewer allocations than this, so there is no further point to
        // try.
        if (!fired) {
            break;
        }
        // A failure at another place may give another text or none, so only messages with this
        // start are compared.
        for (const std::string& message : m_messages) {
            if (message.substr(0, start.size()) == start) {
                seen = true;
                EXPECT_EQ(message, start + "std::bad_alloc");
            }
        }
    }
    // Without this the loop could pass without having met the case even once.
    EXPECT_TRUE(seen);
    // Nothing is left broken: the next open reads the row.
    m_messages.clear();
    ASSERT_NE(database->GetRecordset(1)->FirstRecord(), nullptr);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(GpsDbFixture, ReloadReadsTheTablesAgain) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "One")};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    ASSERT_TRUE(opened);
    {
        // In a block of its own, so the connection is closed before the reload.
        platform::odbc::OdbcConnection other;
        ASSERT_TRUE(other.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                               platform::odbc::OpenMode::ReadWrite));
        ASSERT_TRUE(other.Execute("INSERT INTO GPS_MPK (UL_MPK_Key, SZ_MPK_Name) VALUES (2, 'x')"));
        ASSERT_TRUE(other.Execute("UPDATE GPS_MPK SET SZ_MPK_Name = 'Uno' WHERE UL_MPK_Key = 1"));
    }
    // The maps are a snapshot from the open and do not follow changes made by others.
    EXPECT_EQ(database->GetAllTracks()->GetCount(), 1);
    database->ReloadAll();
    ASSERT_EQ(database->GetAllTracks()->GetCount(), 2);
    EXPECT_EQ(database->GetAllTracks()->FindTrack(1)->name, "Uno");
}

TEST_F(GpsDbFixture, OutOfMemoryAnywhereInTheOpenFailsItWholeOrLoadsEverything) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "One"), TrackRow(2, "Two")};
    spec.lines = {LineRow(1, 1, 0)};
    Build(spec);
    bool completed = false;
    // Tries allocations 1, 8, 15 and so on, and stops once a whole open runs without reaching the
    // fault.
    for (std::uint64_t failAt = 1; failAt < 5000 && !completed; failAt += 7) {
        SCOPED_TRACE(failAt);
        // Created before the fault is set, so that the open alone is tested, and anew each round,
        // so nothing carries over from a failed one.
        auto database = MakeDb();
        bool opened = false;
        {
            testsupport::ScopedAllocationFault fault(failAt);
            opened = database->OpenDatabase(true, false);
            completed = !fault.Fired();
        }
        // An open may survive a failed allocation, but then all rows must be there; a partly
        // filled map must not be reported as success.
        if (opened) {
            ASSERT_NE(database->GetAllTracks(), nullptr);
            EXPECT_EQ(database->GetAllTracks()->GetCount(), 2);
            EXPECT_EQ(database->GetAllLines()->GetCount(), 1);
        }
    }
    // Shows that the loop ended with an undisturbed open and not at its upper limit.
    EXPECT_TRUE(completed);
}

TEST_F(GpsDbFixture, ATableThatCannotBeReadFailsTheOpenWithItsMessage) {
    testsupport::GpsTrackDbSpec spec;
    spec.tracks = {TrackRow(1, "One")};
    // The marker of the lines' upgrade is there, the rest of its columns not.
    spec.extraSql = {"DROP TABLE GPS_LAP_SPLIT_LINES",
                     "CREATE TABLE GPS_LAP_SPLIT_LINES (UL_LINES_Key INTEGER, UL_MPK_Key INTEGER, "
                     "L_LINE_INDEX INTEGER, L_POS_X INTEGER, L_POS_Y INTEGER, L_POS_Z INTEGER, "
                     "L_POS_X_LLH DOUBLE)"};
    Build(spec);
    bool opened = false;
    auto database = Open(opened);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(database->IsOpen());
    // The file does hold a track. The maps exist here, unlike after a failed connection, but a
    // failed load leaves them empty.
    EXPECT_EQ(database->GetAllTracks()->GetCount(), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string start = "ERROR opening recordset CRecGPS_LapSplitLinesTab in VEK Database "
                              "'GPSManager_081211.mdb'.\nQuery: select UL_LINES_Key,";
    EXPECT_EQ(m_messages[0].substr(0, start.size()), start);
    EXPECT_NE(m_messages[0].find("L_POS_Y_LLH"), std::string::npos) << m_messages[0];
}
