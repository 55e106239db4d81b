/*
 * Opens the GPS track database under many starting conditions and checks what the open returns,
 * shows and leaves on disk. The first test prepares a fresh folder for each case and then looks at
 * the DSN file, the folder's files and the messages. The second uses folders that cannot be opened
 * at all, and the third reads the table catalogue that a connection builds.
 */
#include "GpsDbFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using gpsdbtest::GpsDbFixture;

namespace {

// Written as every INI file of the program is, with CR LF line ends.
const char* const kWrittenDsn = "[ODBC]\r\nDRIVER=SQLite3\r\nNoCreat=1\r\nTimeout=2000\r\n";
// Valid for the driver, but not what the program writes.
const char* const kOwnDsn = "[ODBC]\r\nDRIVER=SQLite3\r\n; kept as it is\r\nTimeout=500\r\n";

// The seed is fixed, so each run gets the same bytes and a failure can be repeated.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(12345);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

} // namespace

TEST_F(GpsDbFixture, ConnectWritesTheDsnOnlyWhenMissingAndOpensOnlyARealDatabase) {
    struct Case {
        const char* what;
        // Takes the fixture as a parameter, so the steps need no captures and can use its public
        // members.
        std::function<void(GpsDbFixture&)> prepare;
        bool opens;
        std::vector<std::string> files; // of the database folder afterwards
        const char* dsn;                // its text afterwards
        const char* message = nullptr;  // the start of the one message shown, if any
    };
    // In sorted order, as Files returns them.
    const std::vector<std::string> both{"DBRQB.dsn", "GPSManager_081211.mdb"};
    const Case cases[] = {
        {"dsn missing", [](GpsDbFixture& f) { f.Build({}); }, true, both, kWrittenDsn},
        {"dsn of its own",
         [](GpsDbFixture& f) {
             f.Build({});
             testsupport::WriteBytes(f.DsnPath(), kOwnDsn);
         },
         true, both, kOwnDsn},
        {"database missing", [](GpsDbFixture&) {}, false, {"DBRQB.dsn"}, kWrittenDsn},
        {"read-only database",
         [](GpsDbFixture& f) {
             f.Build({});
             // The open is expected to succeed all the same and to give the owner write permission
             // back, which is checked at the end of the round.
             ASSERT_EQ(::chmod(f.DbPath().c_str(), 0444), 0);
         },
         true, both, kWrittenDsn},
        {"random bytes",
         [](GpsDbFixture& f) { testsupport::WriteBytes(f.DbPath(), RandomBytes(8192)); }, false,
         both, kWrittenDsn,
         "ERROR opening VEK Database 'GPSManager_081211.mdb'.\nReturn code: -1\n"},
        // SQLite takes an empty file for an empty database: it has no track table.
        {"empty file", [](GpsDbFixture& f) { testsupport::WriteBytes(f.DbPath(), ""); }, false,
         both, kWrittenDsn, "Unable to update database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from an empty folder, otherwise a DSN written by an earlier case
        // would pass for one already there.
        fs::remove_all(DbFolder());
        fs::create_directories(DbFolder());
        m_messages.clear();
        c.prepare(*this);
        bool opened = false;
        // The object is returned even when the open fails, so its state can be checked in both
        // cases.
        auto db = Open(opened);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(db->IsOpen(), c.opens);
        EXPECT_EQ(db->GetAllTracks() != nullptr, c.opens);
        EXPECT_EQ(Files(), c.files);
        // Read as bytes, so the CR LF line ends count. A DSN that was there before must come back
        // unchanged.
        EXPECT_EQ(testsupport::ReadBytes(DsnPath()), c.dsn);
        if (c.message) {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].substr(0, std::string(c.message).size()), c.message);
        } else {
            EXPECT_TRUE(m_messages.empty());
        }
        if (c.opens) {
            // The keyword struct is needed because the function of the same name hides the type.
            struct stat st {};
            ASSERT_EQ(::stat(DbPath().c_str(), &st), 0);
            EXPECT_NE(st.st_mode & S_IWUSR, 0u);
        }
    }
}

TEST_F(GpsDbFixture, AFolderTheDriverCannotBeGivenOrThatIsNoFolderFailsTheOpen) {
    struct Case {
        const char* what;
        std::string folder;
        bool makeDatabase;
    };
    const std::string base = m_parent.Path();
    testsupport::WriteBytes(base + "/plain", "not a folder");
    // Semicolons and braces have a meaning of their own in an ODBC connection string, so a path
    // containing them cannot be passed in it as it stands.
    const Case cases[] = {
        {"semicolon", base + "/a;b/", true},
        {"brace", base + "/a{b}/", true},
        {"regular file", base + "/plain/", false},
        {"missing folder", base + "/missing/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.makeDatabase) {
            // Built elsewhere: the builder cannot be given such a folder either.
            testsupport::TempDir built;
            testsupport::BuildGpsTrackDatabase(built.Path(), {});
            fs::create_directories(c.folder);
            fs::copy_file(built.File("GPSManager_081211.mdb"), c.folder + "GPSManager_081211.mdb");
        }
        // Made directly and not with MakeDb, which would use the fixture's own folder.
        NS_Db060203::CDbMpkRqb db(c.folder);
        EXPECT_FALSE(db.OpenDatabase(true, false));
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(db.GetAllTracks(), nullptr);
    }
    // The attempt to open must not create the folder, not even to put a DSN there.
    EXPECT_FALSE(fs::exists(base + "/missing"));
    EXPECT_EQ(testsupport::ReadBytes(base + "/plain"), "not a folder");
}

TEST_F(GpsDbFixture, TheCatalogueListsTheTablesWithoutSqliteOwnOnes) {
    testsupport::GpsTrackDbSpec spec;
    // AUTOINCREMENT makes SQLite keep a table of its own, sqlite_sequence, which the catalogue has
    // to leave out.
    spec.extraSql = {"CREATE TABLE COUNTED (K INTEGER PRIMARY KEY AUTOINCREMENT)",
                     "INSERT INTO COUNTED DEFAULT VALUES"};
    Build(spec);
    auto db = MakeDb();
    ASSERT_TRUE(db->Connect(DbFolder(), "GPSManager_081211.mdb", true, true));
    std::vector<std::string> tables;
    db->TableCatalog().MoveFirst();
    for (int i = 0; i < db->TableCatalog().GetCount(); ++i) {
        // MoveFirst has already placed the cursor, so the first round reads it in place and later
        // rounds step on. Three tables thus need two steps, and the cursor does not run past the
        // end.
        const auto& pair = i == 0 ? db->TableCatalog().GetCurrent() : db->TableCatalog().MoveNext();
        tables.push_back(static_cast<NS_Db060203::CTableEntry*>(pair.object)->name);
    }
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"COUNTED", "GPS_LAP_SPLIT_LINES", "GPS_MPK"}));
    // Looked up in lower case on purpose: the name is matched without regard to case.
    NS_Db060203::CTableEntry* lines = db->FindCatalogTable("gps_lap_split_lines");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->columns.GetCount(), 9);
    XMap_RQB::Pair first;
    // Columns are stored under their position, counted from 1.
    ASSERT_TRUE(lines->columns.Lookup(1, first));
    const auto* key = static_cast<NS_Db060203::CColumnEntry*>(first.object);
    EXPECT_EQ(key->name, "UL_LINES_Key");
    EXPECT_EQ(key->typeName, "INTEGER");
}
