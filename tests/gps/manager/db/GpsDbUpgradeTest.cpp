/*
 * Opening a GPS track database brings an older schema up to date, and these tests check that on
 * real files. A spec describes the tables, rows and starting level, Build writes the file, and
 * Open runs the upgrade and reports success through its flag. Columns and Query then read the file
 * back, so the checks rest on what was stored and not just on what the opened object holds.
 * User-visible errors gather in m_messages, which a test that builds several files must empty
 * between them.
 */
#include "GpsDbFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using gpsdbtest::GpsDbFixture;
using gpsdbtest::LineRow;
using gpsdbtest::Rows;
using gpsdbtest::TrackRow;
using testsupport::GpsDbLevel;

namespace {

// Cuts a "name type" entry at its first space, so "MPK_TIME_YEAR INTEGER" gives "MPK_TIME_YEAR".
// An entry without a space is kept whole, because find then returns npos.
std::vector<std::string> Names(const std::vector<std::string>& columns) {
    std::vector<std::string> names;
    for (const std::string& column : columns) {
        names.push_back(column.substr(0, column.find(' ')));
    }
    return names;
}

// Pairs content with modification time, so a rewrite that stores identical bytes can still be
// noticed.
struct FileState {
    std::string bytes;
    long long mtimeNs = 0;
    bool operator==(const FileState&) const = default;
};

// Uses EXPECT_EQ because the ASSERT macros need a function returning void. If stat fails, the
// zeroed st gives a time of 0. Seconds and nanoseconds merge into one number: 2 s and 5 ns become
// 2000000005.
FileState StateOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {testsupport::ReadBytes(path),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

} // namespace

TEST_F(GpsDbFixture, EveryLevelIsUpgradedToTheWholeSchemaAndThenLeftAlone) {
    const std::vector<std::string> complete = testsupport::GpsTrackColumnsAt(GpsDbLevel::Complete);
    const std::vector<std::string> completeLines =
        testsupport::GpsLineColumnsAt(GpsDbLevel::Complete);
    for (GpsDbLevel level :
         {GpsDbLevel::Base, GpsDbLevel::TimeColumns, GpsDbLevel::Upgrade2, GpsDbLevel::Complete}) {
        SCOPED_TRACE(static_cast<int>(level));
        m_messages.clear();
        testsupport::GpsTrackDbSpec spec;
        spec.level = level;
        spec.tracks = {TrackRow(1, "Adria"), TrackRow(2, "Nowhere")};
        spec.lines = {LineRow(10, 1, 0)};
        // The inner block below ends the life of db before the columns and values are read, so the
        // checks see the file after the upgrading object is gone.
        Build(spec);
        {
            bool opened = false;
            auto db = Open(opened);
            ASSERT_TRUE(opened);
            EXPECT_TRUE(m_messages.empty());
            ASSERT_NE(db->GetAllTracks(), nullptr);
            EXPECT_EQ(db->GetAllTracks()->GetCount(), 2);
        }
        EXPECT_EQ(Names(Columns("GPS_MPK")), complete);
        EXPECT_EQ(Names(Columns("GPS_LAP_SPLIT_LINES")), completeLines);
        const Rows values =
            Query("SELECT MPK_TIME_YEAR, MPK_TIME_MIN, UL_GIRO_SCELTO, UL_NUMERO_GIRI, "
                  "SZ_KML_FILE_NAME, UL_ANGOLO_ROTAZIONE, SL_REF_Z_LLH, SZ_MPK_NATION, "
                  "SZ_MPK_CONFIG FROM GPS_MPK ORDER BY UL_MPK_Key");
        // A Base file gains all these columns during the open, so the values are the upgrade's
        // own: zeros for numbers, NULL for the KML name, and nation and configuration looked up by
        // track name. "Adria" is found, while "Nowhere" falls back to "_Unknown".
        if (level == GpsDbLevel::Base) {
            EXPECT_EQ(values,
                      (Rows{{"0", "0", "0", "0", "NULL", "0", "0", "Italy", "Auto"},
                            {"0", "0", "0", "0", "NULL", "0", "0", "_Unknown", "_Unknown"}}));
            EXPECT_EQ(Query("SELECT L_POS_X_LLH, L_POS_Y_LLH, L_POS_Z_LLH FROM "
                            "GPS_LAP_SPLIT_LINES"),
                      (Rows{{"0", "0", "0"}}));
        }
        if (level == GpsDbLevel::Complete) {
            // Nothing ran: the fixture's NULLs stay.
            EXPECT_EQ(values[0][7], "NULL");
        }
        // Taken once the first open is over, so a second open of the now complete file must change
        // neither bytes nor time.
        const FileState before = StateOf(DbPath());
        {
            bool opened = false;
            auto db = Open(opened);
            ASSERT_TRUE(opened);
        }
        EXPECT_TRUE(StateOf(DbPath()) == before);
    }
}

// Compares name and type together, unlike the other tests, which strip the type through Names.
TEST_F(GpsDbFixture, UpgradedColumnsAreDeclaredInSqliteTypes) {
    Build({.level = GpsDbLevel::Base});
    bool opened = false;
    (void)Open(opened);
    ASSERT_TRUE(opened);
    const std::vector<std::string> columns = Columns("GPS_MPK");
    for (const char* expected :
         {"MPK_TIME_YEAR INTEGER", "UL_GIRO_SCELTO INTEGER", "SZ_KML_FILE_NAME VARCHAR(255)",
          "UL_ANGOLO_ROTAZIONE REAL", "SL_REF_X_LLH DOUBLE", "SZ_MPK_CONFIG VARCHAR(255)"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::find(columns.begin(), columns.end(), expected), columns.end());
    }
    const std::vector<std::string> lines = Columns("GPS_LAP_SPLIT_LINES");
    EXPECT_EQ(lines.back(), "L_POS_Z_LLH DOUBLE");
}

TEST_F(GpsDbFixture, AMarkerColumnPresentInAnyLetterCaseSkipsItsStep) {
    testsupport::GpsTrackDbSpec spec;
    spec.level = GpsDbLevel::TimeColumns;
    // The column is created in lower case, so the row below must use the same spelling as its key.
    spec.spelledAs = {{"MPK_TIME_YEAR", "mpk_time_year"}};
    spec.tracks = {{{"UL_MPK_Key", "1"}, {"SZ_MPK_Name", "'Monza'"}, {"mpk_time_year", "2008"}}};
    Build(spec);
    bool opened = false;
    (void)Open(opened);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(m_messages.empty());
    // Step 2 did not run again: the year stays; steps 3 and 4 ran.
    EXPECT_EQ(Query("SELECT MPK_TIME_YEAR, UL_GIRO_SCELTO, SZ_MPK_NATION FROM GPS_MPK"),
              (Rows{{"2008", "0", "Italy"}}));
    const std::vector<std::string> names = Names(Columns("GPS_MPK"));
    // SQLite treats column names that differ in case as duplicates, so repeating step 2 would
    // fail; the single lower-case entry shows the original column was kept.
    EXPECT_EQ(std::count(names.begin(), names.end(), "mpk_time_year"), 1);
}

// Steps are undone one at a time: a failing step leaves no columns behind, but steps finished
// before it stay in the file even though the open fails.
TEST_F(GpsDbFixture, AFailedStepIsUndoneWholeShowsItsMessageAndFailsTheOpen) {
    struct Case {
        const char* what;
        testsupport::GpsTrackDbSpec spec;
        const char* message;
        std::vector<std::string> tracksAfter; // columns of GPS_MPK afterwards
    };
    std::vector<std::string> base = testsupport::GpsTrackColumnsAt(GpsDbLevel::Base);
    std::vector<std::string> time = testsupport::GpsTrackColumnsAt(GpsDbLevel::TimeColumns);
    std::vector<std::string> upgrade2 = testsupport::GpsTrackColumnsAt(GpsDbLevel::Upgrade2);
    // Expected columns for the first case, in file order: the base ones, the extra column the spec
    // adds, then those of step 2. The insert skips the first base.size() entries of time, which
    // relies on that list starting with the base columns.
    std::vector<std::string> stepThreeHalf = base;
    stepThreeHalf.push_back("UL_NUMERO_GIRI");
    stepThreeHalf.insert(stepThreeHalf.end(), time.begin() + static_cast<long>(base.size()),
                         time.end());
    // The second case needs a track row, since SQLite triggers fire per row and an UPDATE touching
    // none would not be refused. The last case expects complete track columns, because the line
    // table is upgraded after the track table and its failure does not undo that work.
    const Case cases[] = {
        {"step 3 meets a column it would add",
         {.level = GpsDbLevel::Base, .extraTrackColumns = {"UL_NUMERO_GIRI INTEGER"}},
         "Unable to update table GPS_MPK in database",
         stepThreeHalf},
        {"step 4 refused by the table",
         {.level = GpsDbLevel::Upgrade2,
          .tracks = {TrackRow(1, "Adria")},
          .extraSql = {testsupport::RefusingTrigger("GPS_MPK", "UPDATE")}},
         "Unable to update table GPS_MPK in database",
         upgrade2},
        {"no track table",
         {.level = GpsDbLevel::Base, .withTracksTable = false},
         "Unable to update database",
         {}},
        {"no line table",
         {.level = GpsDbLevel::Base, .withLinesTable = false},
         "Unable to update table GPS_LAP_SPLIT_LINES in database",
         testsupport::GpsTrackColumnsAt(GpsDbLevel::Complete)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        Build(c.spec);
        bool opened = false;
        auto db = Open(opened);
        EXPECT_FALSE(opened);
        // A failed open still hands back an object that can be asked about its state.
        EXPECT_FALSE(db->IsOpen());
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Names(Columns("GPS_MPK")), c.tracksAfter);
        if (c.spec.withLinesTable) {
            EXPECT_EQ(Names(Columns("GPS_LAP_SPLIT_LINES")),
                      testsupport::GpsLineColumnsAt(GpsDbLevel::Base));
        }
    }
}

// "BRÜNN" must match like "Brünn", which ASCII-only case folding, such as SQLite's NOCASE, would
// miss. "Fuji" shows that a known nation can go with an unknown configuration.
TEST_F(GpsDbFixture, TheFixedTableSetsNationsIgnoringLetterCase) {
    const struct {
        const char* name;
        const char* nation;
        const char* config;
    } tracks[] = {
        {"Adria", "Italy", "Auto"},
        {"ADRIA", "Italy", "Auto"},
        {"Zandvoort", "Holland", "Auto"},
        {"Zandvort", "Holland", "Auto"},
        {"Brünn", "Czechoslovakia", "Auto"},
        {"BRÜNN", "Czechoslovakia", "Auto"},
        {"Nürburgring_GP", "Germany", "Auto"},
        {"Fuji", "Japan", "_Unknown"},
        {"Nowhere", "_Unknown", "_Unknown"},
    };
    testsupport::GpsTrackDbSpec spec;
    spec.level = GpsDbLevel::Upgrade2;
    int key = 1;
    for (const auto& track : tracks) {
        spec.tracks.push_back(TrackRow(key++, track.name));
    }
    Build(spec);
    bool opened = false;
    auto db = Open(opened);
    ASSERT_TRUE(opened);
    const Rows rows = Query("SELECT SZ_MPK_Name, SZ_MPK_NATION, SZ_MPK_CONFIG FROM GPS_MPK ORDER "
                            "BY UL_MPK_Key");
    // Must stop the test on a mismatch, because the loop uses the row index on tracks as well.
    ASSERT_EQ(rows.size(), std::size(tracks));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(tracks[i].name);
        EXPECT_EQ(rows[i],
                  (std::vector<std::string>{tracks[i].name, tracks[i].nation, tracks[i].config}));
        // Keys were handed out from 1, so row 0 is track 1. Checking the loaded track too shows
        // that the nations filled in by the upgrade reach memory during the same open.
        const auto* loaded = db->GetAllTracks()->FindTrack(static_cast<int>(i) + 1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->nation, tracks[i].nation);
    }
}

TEST_F(GpsDbFixture, AFileWithNationsKeepsTheEditedOnes) {
    testsupport::GpsTrackDbSpec spec;
    // The table would give "Adria" the values Italy and Auto, so Veneto and Club surviving proves
    // that the fill did not run.
    spec.tracks = {{{"UL_MPK_Key", "1"},
                    {"SZ_MPK_Name", "'Adria'"},
                    {"SZ_MPK_NATION", "'Veneto'"},
                    {"SZ_MPK_CONFIG", "'Club'"}}};
    Build(spec);
    bool opened = false;
    (void)Open(opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Query("SELECT SZ_MPK_NATION, SZ_MPK_CONFIG FROM GPS_MPK"),
              (Rows{{"Veneto", "Club"}}));
}
