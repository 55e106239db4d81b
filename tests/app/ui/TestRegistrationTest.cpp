// Registration of test files through the started application: the rows it writes, read back
// with plain SQL; the registered date; the installer's examples and the queued tests; the
// first-run search's question; the examples dialog.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CHandOverFileList.h"
#include "app/core/HandOverFiles.h"
#include "app/CUserFolderTestSearch.h"
#include "app/ui/CDlg_AddFileAtStartup.h"
#include "app/ui/TestRegistration.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcRecordset.h"
#include "profile/IProfile.h"
#include "support/TlxFixture.h"
#include "testdb/ui/BrowserViewClass.h"
#include "testdb/ui/CView_DB.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace odbc = platform::odbc;
using testsupport::AnalyzerAppTest;

namespace {

// Tests override single fields with designated initializers, which must follow the order of
// declaration here: vehicle before driver, driver before track, track before testName. Moving a
// field breaks the calls that name several.
struct STestSpec {
    std::string vehicle = "Car";
    std::string driver = "Driver";
    std::string championship = "Cup";
    std::string track = "Track";
    std::string testName = "Test";
    bool championshipUnset = false;
};

// The 300 samples at 10 Hz last 30 s, the same as the three laps of MakeTest together. The raw
// values run from 1000 to 1399 and wrap: k = 57 gives 1399, k = 58 gives 406 % 400 = 6 and so
// 1006.
testsupport::FixtureChannel Channel(const std::string& name, std::int16_t code) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.unit = "u";
    c.sensorCode = code;
    c.category = 4;
    c.rateCode = 2; // 10 Hz
    for (int k = 0; k < 300; ++k) {
        c.raw.push_back(static_cast<std::uint16_t>(1000 + (k * 7) % 400));
    }
    return c;
}

// A version-600 test of 30 s whose best lap is lap 7 of run 2.
testsupport::TlxImage MakeTest(const STestSpec& spec) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "t.tlx";
    // This text is the moment that FixtureDate builds, and the registered date is checked against
    // it. The runs' createdS below falls on the next day, so a date taken from there would fail
    // the check.
    f.header.dateText = "14-06-25 10:32:05";
    f.header.speedReference = 1;
    f.info.vehicle = spec.vehicle;
    f.info.driver = spec.driver;
    f.info.track = spec.track;
    f.info.testName = spec.testName;
    f.info.notes = "notes";
    f.info.championship = spec.championship;
    if (spec.championshipUnset) {
        // The patch replaces the first three bytes of the championship, so the text set just above
        // no longer counts. Registration is expected to file such a test under None, as it does an
        // empty name.
        f.info.patchSecond = {{0, 0xCC}, {1, 0xCC}, {2, 0xCC}};
    }
    f.channels = {Channel("RPM", 0), Channel("WheelSpd", 1)};
    // The shortest lap is neither the first nor the last, and its number differs from its
    // position, so mixing up number and position shows. The database holds run and number in one
    // value: 2 * 1000000 + 7 = 2000007.
    const struct {
        std::int16_t run;
        std::int16_t number;
        std::uint32_t duration;
    } laps[] = {{1, 1, 11000}, {2, 7, 9000}, {2, 8, 10000}};
    for (const auto& l : laps) {
        testsupport::FixtureLap lap;
        lap.run = l.run;
        lap.number = l.number;
        lap.duration = l.duration;
        lap.name = "lap";
        f.laps.push_back(lap);
    }
    // Each run number that the laps use gets its own run record.
    for (std::uint16_t run : {1, 2}) {
        testsupport::FixtureRun r;
        r.number = run;
        r.createdS = 1750000000;
        f.runs.push_back(r);
    }
    // This comes after channels, laps and runs are all in place, since the derived fields have to
    // agree with them.
    testsupport::FillDerivedFields(f);
    return testsupport::WriteTlx(f);
}

class TestRegistrationTest : public AnalyzerAppTest {
protected:
    // Writing to the same relative path again replaces the file but returns the same path, which
    // is how a test can be offered twice with different contents.
    std::string WriteTest(const std::string& relative, const STestSpec& spec = {}) const {
        const std::string path = folder.File(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::SaveTlx(MakeTest(spec), path);
        return path;
    }
    // Each call opens its own connection to the database file, so it sees what the application has
    // really stored. The function returns a value and so cannot use ASSERT macros; it throws
    // instead, which gtest reports as a failure of the running test.
    std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                               const std::vector<odbc::OdbcValue>& params = {}) {
        odbc::OdbcConnection connection;
        odbc::OdbcError error;
        const std::string db = folder.File("DATABASE/TlxTest_DB_20000.mdb");
        // NoCreat=1 keeps the SQLite driver from making an empty database when the file is
        // missing, so a wrong path fails here. The mode is read-write because tests also send
        // UPDATE and DROP through this helper.
        if (!connection.Open("DRIVER={SQLite3};DATABASE=" + db + ";NoCreat=1",
                             odbc::OpenMode::ReadWrite, &error)) {
            throw std::runtime_error("cannot connect: " + error.message);
        }
        odbc::OdbcRecordset rs;
        if (!rs.Open(connection, sql, params, &error)) {
            throw std::runtime_error(sql + ": " + error.message);
        }
        std::vector<std::vector<std::string>> rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::vector<std::string> row;
            for (int c = 0; c < rs.ColumnCount(); ++c) {
                row.push_back(odbc::AsText(rs.Value(c), 1 << 20));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // The table name is joined into the text because SQL parameters can stand for values only, not
    // for tables. COUNT(*) gives one row even for an empty table, so the first cell exists.
    std::string Count(const std::string& table) {
        return Rows("SELECT COUNT(*) FROM " + table)[0][0];
    }
    // The five tables' row counts.
    std::vector<std::string> Counts() {
        // Comparing the whole list before and after a refused registration also catches a vehicle,
        // driver, championship or track that was added without its test.
        std::vector<std::string> counts;
        for (const char* table :
             {"TAB_PROVE", "TAB_VEICOLI", "TAB_PILOTI", "TAB_CAMPIONATI", "TAB_PISTE"}) {
            counts.push_back(Count(table));
        }
        return counts;
    }
    // The tests row of the file with its names: test, vehicle, driver, championship, track,
    // best lap, lap count, best time, map name, imported, comment.
    std::vector<std::vector<std::string>> RowOf(const std::string& path) {
        const std::filesystem::path p(path);
        // The left joins keep the test's row even when one of its codes matches no name, so a
        // missing name shows as a wrong column and not as a missing test. The file is found by
        // name and by folder with a closing slash: DATA/a/first.tlx is looked up as "first.tlx" in
        // ".../DATA/a/".
        return Rows("SELECT p.NOME_PROVA, v.NOME_VEICOLO, d.NOME_PILOTA, c.NOME_CAMPIONATO, "
                    "t.NOME_PISTA, p.NUMERO_GIRO_BEST, p.NUMERO_GIRI_PROVA, p.TEMPO_GIRO_BEST, "
                    "p.NOME_MAPPA, p.IS_IMPORTATO, p.COMMENTO FROM TAB_PROVE p "
                    "LEFT JOIN TAB_VEICOLI v ON v.CODICE_VEICOLO = p.CODICE_VEICOLO "
                    "LEFT JOIN TAB_PILOTI d ON d.CODICE_PILOTA = p.CODICE_PILOTA "
                    "LEFT JOIN TAB_CAMPIONATI c ON c.CODICE_CAMPIONATO = p.CODICE_CAMPIONATO "
                    "LEFT JOIN TAB_PISTE t ON t.CODICE_PISTA = p.CODICE_PISTA "
                    "WHERE p.NOME_FILE = ? AND p.PATH_FILE = ?",
                    {p.filename().string(), p.parent_path().string() + "/"});
    }
    void WriteList(const std::string& name, const std::string& text) {
        // The file is written past the ini layer, so its cache is flushed afterwards. Without
        // that, a list written again under the same name could be answered from the earlier
        // contents.
        ASSERT_TRUE(platform::WriteFileAtomic(folder.File(name), "[GENERAL]\n" + text));
        platform::IniFlushCache();
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(folder.File(name));
    }
};

// The fields follow the C library's counting: years from 1900 and months from 0, so 5 is June.
// With tm_isdst at -1, mktime works out daylight saving itself, and the expected value follows the
// time zone of the machine.
std::int64_t FixtureDate() {
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 14;
    local.tm_hour = 10;
    local.tm_min = 32;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// A name of 45 characters is stored as its first 39, so k39 is what k45 must look like when read
// back.
const std::string k45(45, 'V');
const std::string k39(39, 'V');

} // namespace

TEST_F(TestRegistrationTest, EachTestGetsItsRowAndItsNames) {
    auto application = Start();
    const std::string mapped = WriteTest("DATA/a/first.tlx", {.track = "Mapped"});
    ASSERT_TRUE(application->RegisterTestInDatabase(mapped));
    // The first test of a track has no map name; give it one, as the track editor would.
    EXPECT_EQ(RowOf(mapped).at(0).at(8), "");
    (void)Rows("UPDATE TAB_PROVE SET NOME_MAPPA = 'Mapped.map' WHERE NOME_FILE = 'first.tlx'");

    // For a case that does not register, names and mapName stay empty and are not looked at. The
    // cases run in order on one database, so a later one can depend on the rows of an earlier one.
    struct Case {
        const char* what;
        std::string file;
        STestSpec spec;
        bool registers;
        std::vector<std::string> names; // test, vehicle, driver, championship, track
        std::string mapName;
    };
    // The text holds a quote, a semicolon, a comment mark and a percent sign, so it comes back
    // unchanged only if names reach the database as values and not as part of the SQL.
    const std::string odd = "O'Brien; 100% -- \"x\"";
    // clang-format off
    const Case cases[] = {
        {"the second test of a mapped track lends its map", "DATA/b/second.tlx",
         {.track = "Mapped"}, true, {"Test", "Car", "Driver", "Cup", "Mapped"}, "Mapped.map"},
        {"same file twice", "DATA/b/second.tlx", {}, false, {}, ""},
        {"empty vehicle under None", "DATA/c.tlx", {.vehicle = ""}, true,
         {"Test", "None", "Driver", "Cup", "Track"}, ""},
        {"never-written championship under None", "DATA/d.tlx", {.championshipUnset = true}, true,
         {"Test", "Car", "Driver", "None", "Track"}, ""},
        {"45 characters kept as 39", "DATA/e.tlx", {.vehicle = k45}, true,
         {"Test", k39, "Driver", "Cup", "Track"}, ""},
        {"45 characters reused", "DATA/f.tlx", {.vehicle = k45}, true,
         {"Test", k39, "Driver", "Cup", "Track"}, ""},
        {"quotes and SQL characters as they are", "DATA/g.tlx", {.driver = odd, .testName = odd},
         true, {odd, "Car", odd, "Cup", "Track"}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the "same file twice" case this rewrites second.tlx with the default track. The
        // registration must still be refused, because a test is known by its path and not by its
        // contents.
        const std::string path = WriteTest(c.file, c.spec);
        const std::vector<std::string> before = Counts();
        EXPECT_EQ(application->RegisterTestInDatabase(path), c.registers);
        const auto rows = RowOf(path);
        // This holds for the refused case too: the row of the first registration is still there,
        // and still the only one.
        ASSERT_EQ(rows.size(), 1U);
        if (!c.registers) {
            EXPECT_EQ(Counts(), before);
            continue;
        }
        // The first five columns of RowOf are the names, in the order of Case::names.
        const std::vector<std::string> names(rows[0].begin(), rows[0].begin() + 5);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(rows[0][5], "2000007"); // run 2, lap 7
        EXPECT_EQ(rows[0][6], "3");
        EXPECT_EQ(rows[0][7], "9000");
        EXPECT_EQ(rows[0][8], c.mapName);
        EXPECT_EQ(rows[0][9], "1");
        EXPECT_EQ(rows[0][10], "notes");
    }
    // Files e and f both carry the 45-character vehicle and must share one row under the cut name.
    // The empty vehicle must likewise leave a single None.
    for (const std::string& name : {std::string("None"), k39}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM TAB_VEICOLI WHERE NOME_VEICOLO = ?", {name})[0][0],
                  "1");
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TestRegistrationTest, BatchLendsMapsAndReusesNamesAsSingleRegistrations) {
    auto application = Start();
    const std::string first = WriteTest("DATA/a/first.tlx", {.track = "Mapped"});
    // This test is registered on its own and given a map before the batch, so the batch has
    // something to borrow from that it did not add itself.
    ASSERT_TRUE(application->RegisterTestInDatabase(first));
    (void)Rows("UPDATE TAB_PROVE SET NOME_MAPPA = 'Mapped.map' WHERE NOME_FILE = 'first.tlx'");
    struct Case {
        std::string file;
        std::string track;
        std::string mapName;
    };
    // a/same.tlx shares first's folder: it borrows from b/other.tlx, registered before it in
    // the same batch. c/first.tlx shares first's name. Another track has nothing to lend.
    const Case cases[] = {{"DATA/b/other.tlx", "Mapped", "Mapped.map"},
                          {"DATA/a/same.tlx", "Mapped", "Mapped.map"},
                          {"DATA/c/first.tlx", "Mapped", "Mapped.map"},
                          {"DATA/d/elsewhere.tlx", "Unmapped", ""},
                          {"DATA/d/again.tlx", "Unmapped", ""}};
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back(WriteTest(c.file, {.track = c.track}));
    }
    paths.push_back(first); // registered already
    app::SRegistrationServices services;
    services.database = application->GetTestDatabase();
    // Six paths go in, and first.tlx is known already, so five are new. The return value counts
    // new rows, not paths.
    EXPECT_EQ(app::RegisterTests(services, paths), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto rows = RowOf(folder.File(c.file));
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0][4], c.track);
        EXPECT_EQ(rows[0][8], c.mapName);
    }
    // If the number of rows equals the number of distinct names, no track was added twice,
    // whatever tracks the database held at the start.
    EXPECT_EQ(Count("TAB_PISTE"), Rows("SELECT COUNT(DISTINCT NOME_PISTA) FROM TAB_PISTE")[0][0]);
    EXPECT_EQ(
        Rows("SELECT COUNT(*) FROM TAB_PISTE WHERE NOME_PISTA IN ('Mapped', 'Unmapped')")[0][0],
        "2");
}

// The batch answers "already registered?" from each folder's names read once: a file
// registered before, a path listed twice and names that differ only by letter case.
TEST_F(TestRegistrationTest, BatchOfFiftyRegistersEachNewFileOnceWithItsNames) {
    auto application = Start();
    // Ann's row exists before the batch, while Bob and Cleo first appear within it, so both ways
    // of finding a driver are covered.
    const std::string before = WriteTest("DATA/m/before.tlx", {.driver = "Ann"});
    ASSERT_TRUE(application->RegisterTestInDatabase(before));
    const std::vector<std::string> drivers = {"Ann", "Bob", "Cleo"};
    struct SFile {
        std::string path;
        std::string driver;
        std::string testName;
    };
    std::vector<SFile> files;
    // Even numbers go to folder m and odd ones to n, so neighbouring files lie in different
    // folders, while the driver changes in steps of three. File 5, for example, is n/T5.tlx with
    // driver Cleo.
    for (int i = 0; i < 46; ++i) {
        const std::string name = "T" + std::to_string(i);
        const std::string& driver = drivers[static_cast<std::size_t>(i) % drivers.size()];
        const std::string relative =
            std::string("DATA/") + (i % 2 == 0 ? "m" : "n") + "/" + name + ".tlx";
        files.push_back({WriteTest(relative, {.driver = driver, .testName = name}), driver, name});
    }
    // The two file names differ only in case and still count as two tests, unlike driver names,
    // which are matched without regard to case. This relies on a file system that keeps the two
    // apart.
    for (const char* name : {"Case", "case"}) {
        const std::string relative = std::string("DATA/m/") + name + ".tlx";
        files.push_back({WriteTest(relative, {.driver = "Bob", .testName = name}), "Bob", name});
    }
    std::vector<std::string> paths;
    for (const SFile& f : files) {
        paths.push_back(f.path);
    }
    paths.push_back(before);        // registered before the batch
    paths.push_back(files[5].path); // listed twice
    // The list is 46 numbered files, the two case variants, the one registered before and the one
    // repeated.
    ASSERT_EQ(paths.size(), 50U);
    const std::string testsBefore = Count("TAB_PROVE");
    app::SRegistrationServices services;
    services.database = application->GetTestDatabase();
    // Of the 50 paths, the earlier file and the second mention of files[5] add nothing, which
    // leaves 48.
    EXPECT_EQ(app::RegisterTests(services, paths), 48);
    EXPECT_EQ(std::stoi(Count("TAB_PROVE")), std::stoi(testsBefore) + 48);
    for (const SFile& f : files) {
        SCOPED_TRACE(f.path);
        const auto rows = RowOf(f.path);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0][0], f.testName);
        EXPECT_EQ(rows[0][2], f.driver);
    }
    EXPECT_EQ(RowOf(before).size(), 1U);
    // Each driver is used by many files but may have one row only. A second Ann would mean that
    // the batch did not see the names stored before it began.
    for (const std::string& driver : drivers) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM TAB_PILOTI WHERE NOME_PILOTA = ?", {driver})[0][0],
                  "1");
    }
    // Each test's code is its own.
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT CODICE_PROVA) FROM TAB_PROVE")[0][0], Count("TAB_PROVE"));
}

// In one batch, names asked again as they were, in other letter case, or differing only past
// the characters a name keeps, all find the one row the first of them added.
TEST_F(TestRegistrationTest, BatchFindsEachNameItAddedHoweverItIsAskedAgain) {
    auto application = Start();
    // The two names differ only after the 39th character, so both are stored as k39. A lookup that
    // compared the full text would miss the stored row and add a second one.
    const std::string tail1 = k39 + "one";
    const std::string tail2 = k39 + "two";
    struct SCase {
        const char* file;
        const char* driver;
        std::string vehicle;
    };
    const SCase cases[] = {{"DATA/g/a.tlx", "Zoe", tail1},  {"DATA/g/b.tlx", "ZOE", tail2},
                           {"DATA/g/c.tlx", "zoe", tail1},  {"DATA/g/d.tlx", "Zoe", k39},
                           {"DATA/g/e.tlx", "Yann", tail2}, {"DATA/g/f.tlx", "yANN", tail1}};
    std::vector<std::string> paths;
    for (const SCase& c : cases) {
        paths.push_back(WriteTest(c.file, {.vehicle = c.vehicle, .driver = c.driver}));
    }
    app::SRegistrationServices services;
    services.database = application->GetTestDatabase();
    EXPECT_EQ(app::RegisterTests(services, paths), 6);
    // The expected counts follow from the cases: a to d share Zoe, e and f share Yann, and all six
    // share the vehicle. The value searched for is the spelling that was asked first.
    const struct {
        const char* table;
        const char* name;
        const char* code;
        std::string value;
        const char* expected;
    } names[] = {
        {"TAB_PILOTI", "NOME_PILOTA", "CODICE_PILOTA", "Zoe", "4"},
        {"TAB_PILOTI", "NOME_PILOTA", "CODICE_PILOTA", "Yann", "2"},
        {"TAB_VEICOLI", "NOME_VEICOLO", "CODICE_VEICOLO", k39, "6"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.value);
        const auto rows =
            Rows(std::string("SELECT ") + n.code + " FROM " + n.table + " WHERE " + n.name + " = ?",
                 {n.value});
        ASSERT_EQ(rows.size(), 1U);
        // The tests are counted through the code read from the one name row, so a test that
        // pointed to some other row would make the count too small.
        EXPECT_EQ(Rows(std::string("SELECT COUNT(*) FROM TAB_PROVE WHERE ") + n.code + " = ?",
                       {rows[0][0]})[0][0],
                  n.expected);
    }
}

TEST_F(TestRegistrationTest, TestsThatCannotBeOpenedShowTheirErrorAndWriteNothing) {
    auto application = Start();
    // Vehicle and track are names that the database does not hold. If the names were filed before
    // the test was found to be broken, the counts would give it away.
    testsupport::TlxImage truncated = MakeTest({.vehicle = "Fresh", .track = "Fresh"});
    testsupport::Truncate(truncated, truncated.bytes.size() / 2);
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // An empty text means that the wording is left open, and only the presence of a message is
    // checked.
    const Case cases[] = {
        {"not a test", std::string(4000, 'x'), "File has an unknown version."},
        {"truncated", truncated.bytes, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File(std::string("DATA/") + c.what + ".tlx");
        std::filesystem::create_directories(folder.File("DATA"));
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.bytes));
        ui.messages.clear();
        const std::vector<std::string> before = Counts();
        // The -5 is a value that no registration would give, so finding it unchanged shows that a
        // failure leaves the caller's date alone.
        std::int64_t date = -5;
        EXPECT_FALSE(application->RegisterTestInDatabase(path, &date));
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(date, -5);
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
        if (!c.text.empty()) {
            EXPECT_EQ(ui.messages[0].text, c.text);
        } else {
            EXPECT_FALSE(ui.messages[0].text.empty());
        }
    }
    EXPECT_FALSE(application->RegisterTestInDatabase(folder.File("DATA/missing.tlx")));
    // The single message is the one left from the last case, since the list is cleared at the
    // start of each case only.
    EXPECT_EQ(ui.messages.size(), 1U); // a missing file is no message
}

TEST_F(TestRegistrationTest, FailingLookupTableLeavesItsCodeAtNone) {
    auto application = Start();
    (void)Rows("DROP TABLE TAB_PILOTI");
    const std::string path = WriteTest("DATA/nodrivers.tlx", {.vehicle = "Still filed"});
    // The registration must succeed although the driver cannot be looked up: one failing name
    // table costs the test that name, not its row.
    EXPECT_TRUE(application->RegisterTestInDatabase(path));
    // RowOf cannot be used here because it joins the dropped table. This query reads the driver's
    // code straight from the tests row.
    const auto rows = Rows("SELECT v.NOME_VEICOLO, p.CODICE_PILOTA FROM TAB_PROVE p JOIN "
                           "TAB_VEICOLI v ON v.CODICE_VEICOLO = p.CODICE_VEICOLO");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Still filed", "-1"}}));
}

TEST_F(TestRegistrationTest, RegisteredDateOnlyForRegisteredTestsThatOpen) {
    auto application = Start();
    const std::string registered = WriteTest("DATA/r.tlx");
    const std::string unregistered = WriteTest("DATA/u.tlx");
    std::int64_t date = 0;
    // A registration hands the date back through its optional second argument. The loop below must
    // get the same value for a test registered earlier.
    ASSERT_TRUE(application->RegisterTestInDatabase(registered, &date));
    EXPECT_EQ(date, FixtureDate());
    struct Case {
        const char* what;
        std::string path;
        int result;
    };
    const Case cases[] = {{"registered", registered, 1},
                          {"unregistered", unregistered, 0},
                          {"missing", folder.File("DATA/none.tlx"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The date is reset for every case, so a value left from the one before cannot pass for a
        // result. A lookup that answers 0 must leave the -1 standing.
        date = -1;
        EXPECT_EQ(application->GetRegisteredTestDate(c.path, date), c.result);
        EXPECT_EQ(date, c.result == 1 ? FixtureDate() : -1);
    }
    // Registered, but no longer a test: the error is shown and no date given.
    ASSERT_TRUE(platform::WriteFileAtomic(registered, "broken"));
    date = -1;
    EXPECT_EQ(application->GetRegisteredTestDate(registered, date), 0);
    EXPECT_EQ(date, -1);
    // One message in all also means that the unregistered and the missing file were passed over
    // silently. Only the registered file that no longer opens is reported.
    EXPECT_EQ(ui.messages.size(), 1U);
}

TEST_F(TestRegistrationTest, ExamplesAreOfferedOncePerPathAndTheListsAreDeleted) {
    auto application = Start();
    (void)WriteTest("DATA/Examples/a.tlx", {.vehicle = "A"});
    (void)WriteTest("DATA/Examples/b.tlx", {.vehicle = "B"});
    const std::string queued = WriteTest("Queued/q.tlx", {.vehicle = "Q"});
    const std::string known = WriteTest("Queued/k.tlx", {.vehicle = "K"});
    ASSERT_TRUE(application->RegisterTestInDatabase(known));
    // Of the five entries two are offered. Entry 0001 repeats the path of 0000, so the first note
    // stands; 0002 has no note and is shown by its path; 0003 climbs out of the folder and 0004 is
    // absolute, so neither appears. The paths are taken from the DATA folder, where the two files
    // were written.
    const std::string add = "NFILES=5\n"
                            "PATH_0000=Examples\\\nNAME_0000=a.tlx\nNOTE_0000=Example A\n"
                            "PATH_0001=Examples\\\nNAME_0001=a.tlx\nNOTE_0001=Again A\n"
                            "PATH_0002=Examples\\\nNAME_0002=b.tlx\n"
                            "PATH_0003=..\\\nNAME_0003=x.tlx\nNOTE_0003=Climbs out\n"
                            "PATH_0004=/abs/\nNAME_0004=x.tlx\nNOTE_0004=Absolute\n";
    // Entries here count from 1, while the list of examples counts from 0. The three are a new
    // test, one registered already and one that does not exist; only the first may add a row.
    const std::string open = "NFILES=3\nPATH_0001=" + queued + "\nPATH_0002=" + known +
                             "\nPATH_0003=" + folder.File("Queued/missing.tlx") + "\n";
    const std::vector<std::string> lines = {"Example A", "Examples\\b.tlx"};
    struct Case {
        const char* what;
        // The answer holds positions among the offered lines, not entry numbers of the list: 1
        // means b.tlx, although PATH_0001 names a.tlx. No value stands for Cancel.
        std::optional<std::vector<int>> answer;
        std::vector<std::string> vehicles; // registered afterwards, by name
    };
    // The rounds share one database, so the vehicles add up. Q is registered even on Cancel,
    // because the queued tests do not depend on the dialog, and choosing b.tlx again in the last
    // round adds no second B.
    const Case cases[] = {
        {"cancel", std::nullopt, {"K", "Q"}},
        {"second line", std::vector<int>{1}, {"B", "K", "Q"}},
        {"both lines", std::vector<int>{0, 1}, {"A", "B", "K", "Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are written anew in every round, since the round before must have deleted
        // them.
        WriteList("FileToAdd.kjs", add);
        WriteList("FileToOpen.kjs", open);
        dialogs.exampleLines.clear();
        dialogs.exampleAnswer = c.answer;
        application->AddFilesAtStartup();
        // The dialog is shown once per start with the same two lines. In the last round b.tlx is
        // registered already and is still offered.
        EXPECT_EQ(dialogs.exampleLines, std::vector<std::vector<std::string>>{lines});
        std::vector<std::string> vehicles;
        for (const auto& row :
             Rows("SELECT v.NOME_VEICOLO FROM TAB_PROVE p JOIN TAB_VEICOLI v ON "
                  "v.CODICE_VEICOLO = p.CODICE_VEICOLO ORDER BY v.NOME_VEICOLO")) {
            vehicles.push_back(row[0]);
        }
        EXPECT_EQ(vehicles, c.vehicles);
        EXPECT_FALSE(Exists("FileToAdd.kjs"));
        EXPECT_FALSE(Exists("FileToOpen.kjs"));
    }
    // Without examples no dialog, and both lists still go.
    WriteList("FileToAdd.kjs", "NFILES=0\n");
    // An empty queue is written too, so the deletion is checked for lists that had nothing to do.
    WriteList("FileToOpen.kjs", "NFILES=0\n");
    dialogs.exampleLines.clear();
    application->AddFilesAtStartup();
    EXPECT_TRUE(dialogs.exampleLines.empty());
    EXPECT_FALSE(Exists("FileToAdd.kjs"));
    EXPECT_FALSE(Exists("FileToOpen.kjs"));
}

TEST_F(TestRegistrationTest, CommandLineTestIsRegisteredWhenNew) {
    const std::string path = WriteTest("DATA/cmd.tlx");
    auto application = Start({path});
    application->RegisterCommandLineFile();
    // The second call finds the test registered already and must not add another row.
    application->RegisterCommandLineFile();
    EXPECT_EQ(RowOf(path).size(), 1U);
}

TEST_F(TestRegistrationTest, DragTestsRegisteredBeforeTheDocumentExistsMeetNoFault) {
    // A drag vehicle's tests open with a segment, which reads the plot state: before the
    // document exists the start-up gives it one of its own, for the queued tests and for the
    // one on the command line.
    const std::string path = WriteTest("DATA/drag.tlx");
    const std::string queued = WriteTest("Queued/q.tlx", {.vehicle = "Q"});
    WriteList("FileToOpen.kjs", "NFILES=1\nPATH_0001=" + queued + "\n");
    // MakeApp is used instead of Start so that the vehicle type can be set before InitInstance,
    // which registers both the queued test and the one on the command line.
    auto application = MakeApp({path});
    application->GetVehicleTypeSetting().SetType(CVehicleTypeSetting::kDrag);
    // The counter is compared with its own earlier value, because it need not be zero when this
    // test begins.
    const std::uint64_t assertsBefore = platform::SoftAssertCount();
    ASSERT_TRUE(application->InitInstance());
    // If the start-up had put back another vehicle type, the tests would not have opened as drag
    // tests and the checks below would prove nothing.
    ASSERT_EQ(application->GetVehicleTypeSetting().GetType(), CVehicleTypeSetting::kDrag);
    EXPECT_EQ(RowOf(path).size(), 1U);
    EXPECT_EQ(RowOf(queued).size(), 1U);
    EXPECT_EQ(platform::SoftAssertCount(), assertsBefore);
}

TEST_F(TestRegistrationTest, FirstRunSearchAsksOnceWhereverTheAnswerAndRegistersWhatItFinds) {
    auto application = Start();
    // The folder searched lies outside the application's own, so the search cannot come across
    // files that are there already.
    testsupport::TempDir source;
    // The provider gives the search a single temporary folder in place of the user's real ones,
    // which keeps the result independent of the machine.
    struct Provider : CUserFolderTestSearch::IFolderProvider {
        std::string folder;
        std::vector<std::string> Folders() const override { return {folder}; }
    } provider;
    provider.folder = source.File("ProgramData");
    CUserFolderTestSearch search("tlx", "VEK\\DATA", &provider);
    // The row is expected under the application's DATA folder and not where the file is found,
    // with the Kart subfolder kept.
    const std::string found = folder.File("DATA/Kart/a.tlx");
    {
        const std::string s = source.File("ProgramData/VEK/DATA/Kart/a.tlx");
        std::filesystem::create_directories(std::filesystem::path(s).parent_path());
        testsupport::SaveTlx(MakeTest({}), s);
    }
    const std::string marker = folder.File(CAnalyzerApp::kFirstRunMarkerName);
    struct Case {
        const char* what;
        std::string place;
        int major;
        platform::MessageAnswer answer;
        bool asked;
        std::size_t rows;
    };
    const std::string place = "C:\\VEK\\Zentor2\\Analysis";
    // The order matters, because each case starts from the marker and rows that the last one left.
    // The first two must not ask and must not write the marker, or the third would not be asked.
    // The last expects one row because the test found before it stays registered.
    const Case cases[] = {
        {"other version", place, 10, platform::MessageAnswer::Yes, false, 0},
        {"other place", "C:\\Programs\\Analysis", 6, platform::MessageAnswer::Yes, false, 0},
        {"no", place, 6, platform::MessageAnswer::No, true, 0},
        {"marker written by the No", place, 6, platform::MessageAnswer::Yes, false, 0},
        {"yes after the marker went", place, 6, platform::MessageAnswer::Yes, true, 1},
        {"marker written by the Yes", place, 6, platform::MessageAnswer::Yes, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker is removed for this one case, which is picked by its label, so the label and
        // this text have to change together.
        if (std::string(c.what) == "yes after the marker went") {
            std::filesystem::remove(marker);
        }
        ui.messages.clear();
        // An answer is set up even for cases that must not ask, so a question asked by mistake
        // would be answered and then show in the message count.
        ui.answers = {c.answer};
        const int begins = ui.waitCursorBegins;
        application->OfferFirstRunSearch(c.place, c.major, search);
        ASSERT_EQ(ui.messages.size(), c.asked ? 1U : 0U);
        if (c.asked) {
            EXPECT_EQ(ui.messages[0].text,
                      "Would you like to automatically browse your PC for all the existing TLX "
                      "files?\n(this operation may take several minutes)");
            EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNo);
            // The comparison is worth 1 for Yes and 0 for No, so the wait cursor must begin once
            // for a search and not at all without one.
            EXPECT_EQ(ui.waitCursorBegins - begins, c.answer == platform::MessageAnswer::Yes);
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile(marker, bytes));
            // The marker holds a single byte of value 1 after either answer, which is why a No
            // also stops the question from coming back.
            EXPECT_EQ(bytes, std::string(1, '\x01'));
        }
        // Every wait cursor that was begun must have ended by now, whether or not a search ran.
        EXPECT_EQ(ui.waitCursorDepth, 0);
        EXPECT_EQ(RowOf(found).size(), c.rows);
    }
}

TEST_F(TestRegistrationTest, ExamplesDialogSelectsEveryLineAndAnswersTheChosenOnes) {
    const std::vector<std::string> lines = {"one", "two", "three"};
    struct Case {
        const char* what;
        std::vector<int> deselect;
        int button;
        int result;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"all", {}, IDOK, IDOK, {0, 1, 2}},
        {"middle left out", {1}, IDOK, IDOK, {0, 2}},
        {"cancel", {}, IDCANCEL, IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDlg_AddFileAtStartup dialog(lines);
        // DoModal does not return until the dialog closes, so the checks are queued first and run
        // from the dialog's own event loop. The click at the end is what lets DoModal return.
        QTimer::singleShot(0, &dialog, [&] {
            QListWidget* list = dialog.GetList();
            ASSERT_EQ(list, dialog.GetDlgItem(CDlg_AddFileAtStartup::kList));
            ASSERT_EQ(list->count(), 3);
            // All lines are selected when the dialog opens, so pressing OK at once takes every
            // example.
            EXPECT_EQ(list->selectedItems().size(), 3);
            EXPECT_EQ(list->item(2)->text(), "three");
            for (int row : c.deselect) {
                list->item(row)->setSelected(false);
            }
            auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(c.button));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // After Cancel the answer is empty although all three lines were still selected, so the
        // positions cannot simply be read from the list.
        EXPECT_EQ(dialog.GetSelectedPositions(), c.positions);
        EXPECT_EQ(dialog.windowTitle(), "Select EXAMPLE to be imported");
    }
}

TEST_F(TestRegistrationTest, TheBrowserTakesHandedOverTestsThroughTheApplicationsRegistration) {
    // The browser's class has to be known before the start, or the application would have no class
    // to make the browser from.
    testdb::RegisterBrowserViewClass();
    auto application = Start();
    CView_DB* browser = CView_DB::GetBrowser();
    ASSERT_NE(browser, nullptr);
    // The start-up applied the option: off, so a large batch loads its newest test only.
    EXPECT_EQ(browser->GetNewTestLoadMode(), CView_DB::NewTestLoadMode::NewestOnly);

    const std::string path = WriteTest("DATA/handed/over.tlx", {.testName = "Handed over"});
    // The path is left in the application's folder for the browser to pick up. Two firings of its
    // timer are then needed, because the batch is taken only once no further file has come in
    // between.
    ASSERT_TRUE(app::QueueFileForRunningInstance(folder.Path(), path));
    ASSERT_TRUE(platform::FireTimerForTests(browser, 20)); // arrived
    ASSERT_TRUE(platform::FireTimerForTests(browser, 20)); // quiet: the batch is taken
    ASSERT_EQ(RowOf(path).size(), 1u);
    EXPECT_EQ(RowOf(path)[0][0], "Handed over");
    CAnalyzerDoc* document = application->GetDocument();
    ASSERT_NE(document, nullptr);
    // The browser has not only registered the test but loaded it into the document as well. A
    // batch of one leaves no doubt about which test is the newest.
    ASSERT_EQ(document->GetTestCount(), 1);
    EXPECT_EQ(document->GetTest(0)->GetFullPath(), path);

    // OK of the preferences applies the option again; Cancel leaves the mode.
    application->GetProfile()->SetLoadAllNewTlxDoubleClicked(1);
    // The profile holds the new option before either call, so the two answers differ only in
    // whether the application passes it on to the browser.
    dialogs.preferencesAnswer = false;
    application->OnPreferences();
    EXPECT_EQ(browser->GetNewTestLoadMode(), CView_DB::NewTestLoadMode::NewestOnly);
    dialogs.preferencesAnswer = true;
    application->OnPreferences();
    EXPECT_EQ(browser->GetNewTestLoadMode(), CView_DB::NewTestLoadMode::All);
    (void)application->ExitInstance();
}
