/*
 * Checks the loading of the sensor database and the searches made on it through CDBSensori. Apart
 * from the test on the delivered folder, a test builds a SQLite file in its own temporary folder,
 * opens it, then reads the loaded maps or asks the recordsets by key, by position or by channel; a
 * key that a map lacks is queried from the file. The last tests go one layer up, where configured
 * rows are weighed against the functions a sensor may have. The recordsets exist only between a
 * successful Open and CloseDatabase.
 */
#include "channels/CDBSensori.h"

#include "channels/CRSConvUnitaBase.h"
#include "channels/CRSDefaultConfCanaliLogger.h"
#include "channels/CRSFwConfCanaliEcu.h"
#include "channels/CRSSensori.h"
#include "channels/CRSSlaveCanaliDefaultConf.h"
#include "channels/CRSStringheUnita.h"
#include "channels/CRSUnitaVisualizzate.h"
#include "platform/odbc/OdbcConnection.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

// OpenFailuresGiveTheirTexts drops one of these per case, so the list states which tables Open
// cannot do without. A table that Open comes to require belongs here too, or its absence goes
// unchecked.
const char* const kTables[] = {
    "FW_UNITABASE",
    "FW_UNITAMISURA_VISUALIZ",
    "FW_CONVERSIONI_UNITABASE",
    "FW_SENSORI",
    "TAB_PUNTI_SPEZZATE",
    "DEFAULT_CONF_CANALI_LOGGER",
    "SLAVE_CANALI_DEFAULT_CONF",
    "FW_CONF_CANALI_ECU",
};

// The head ends in a newline and each expected text puts another before its detail, so a blank
// line parts the two. The folder is quoted as it was passed, even when its name is refused.
std::string Head(const std::string& folder) {
    return "ERROR opening VEK Sensor Database 'Configs_20800VEK.mdb' \nin folder '" + folder +
           "'.\n";
}

// Rows per table as the seed's text states them, counted without the code under test.
std::map<std::string, std::size_t> SeedRowCounts() {
    std::map<std::string, std::size_t> counts;
    // This must be a named local: the regex iterator keeps iterators into the string and does not
    // copy it.
    const std::string seed = testsupport::SensorsSeedSql();
    // Counting statements equals counting rows only while the seed writes one row per INSERT, in
    // this exact case and spacing. A table with no INSERT gets no entry, so at() on it throws and
    // fails the test.
    const std::regex insert(R"(INSERT INTO (\w+) VALUES)");
    for (auto it = std::sregex_iterator(seed.begin(), seed.end(), insert);
         it != std::sregex_iterator(); ++it) {
        ++counts[(*it)[1].str()];
    }
    return counts;
}

class SensorsDbTest : public ::testing::Test {
protected:
    // The extra statements run once the tables exist, so they may drop, refill or recreate them.
    // Without the seed the tables are still there, and a test can insert just the configuration
    // rows it needs.
    void Build(const std::vector<std::string>& extraSql = {}, bool withSeed = true) {
        testsupport::BuildSensorsDatabase(m_dir.Path(), extraSql, withSeed);
    }
    // ASSERT_TRUE leaves only this helper, not the test that called it. A test that must stop
    // after a failed open has to check IsOpen itself.
    void OpenOrFail(CDBSensori& db) {
        std::string error;
        ASSERT_TRUE(db.Open(m_dir.Path(), error)) << error;
    }
    std::string DbPath() const { return m_dir.File("Configs_20800VEK.mdb"); }

    TempDir m_dir;
};

} // namespace

TEST_F(SensorsDbTest, OpenLoadsEveryTableOfTheSeed) {
    Build();
    CDBSensori db;
    OpenOrFail(db);
    ASSERT_TRUE(db.IsOpen());
    const auto counts = SeedRowCounts();
    // Equal sizes also show that the seed repeats no key, since a later row with the same key
    // would replace the earlier one in the map.
    EXPECT_EQ(db.GetStringheUnita()->GetMap().size(), counts.at("FW_UNITABASE"));
    EXPECT_EQ(db.GetUnitaVisualizzate()->GetMap().size(), counts.at("FW_UNITAMISURA_VISUALIZ"));
    EXPECT_EQ(db.GetConvUnitaBase()->GetMap().size(), counts.at("FW_CONVERSIONI_UNITABASE"));
    EXPECT_EQ(db.GetSensori()->GetMap().size(), counts.at("FW_SENSORI"));
    EXPECT_EQ(db.GetDefaultConfCanaliLogger()->GetMap().size(),
              counts.at("DEFAULT_CONF_CANALI_LOGGER"));
    EXPECT_EQ(db.GetSlaveCanaliDefaultConf()->GetMap().size(),
              counts.at("SLAVE_CANALI_DEFAULT_CONF"));
    EXPECT_EQ(db.GetFwConfCanaliEcu()->GetMap().size(), counts.at("FW_CONF_CANALI_ECU"));
    EXPECT_NE(db.GetPuntiSpezzate(), nullptr);

    std::string text;
    db.GetStringheUnita()->GetText(text, 20);
    // The literal is split because a hex escape takes in every hex digit that follows it: written
    // together, the C would become part of the \xB0 escape.
    EXPECT_EQ(text, "\xC2\xB0"
                    "C"); // UTF-8 degree sign
    db.GetStringheUnita()->GetText(text, 90);
    EXPECT_EQ(text, "\xC2\xB0"
                    "/sec");

    CRSSensori::SENSORE_DB sensor;
    sensor.code = 3003;
    ASSERT_EQ(db.GetSensori()->Get(&sensor, CXRecordset::kGetByKey), 1);
    EXPECT_EQ(sensor.baseUnit, 40);
    EXPECT_EQ(sensor.functionOrCurve, 1);
    // The f suffix matters: the field is a float, and the double nearest to this decimal is a
    // different number, so an exact comparison with it would fail.
    EXPECT_EQ(sensor.a1, 6.373226e-4f);
    EXPECT_EQ(sensor.a0, -10.197162f);

    CRSConvUnitaBase::CONV_UNITA_BASE_DB conv;
    conv.in = 32;
    conv.out = 33;
    ASSERT_EQ(db.GetConvUnitaBase()->Get(&conv, CXRecordset::kGetByKey), 1);
    EXPECT_EQ(conv.a1, 0.06f);
    EXPECT_EQ(conv.inversion, 1);
    // The map key packs both units into one integer, the output unit in the high part and the
    // input unit in the low 16 bits: 33 * 65536 + 32 = 2162720.
    EXPECT_EQ(db.GetConvUnitaBase()->GetMap().count(33 * 65536 + 32), 1u);

    CRSUnitaVisualizzate::UNI_VIS_DB unit;
    unit.code = 203;
    ASSERT_EQ(db.GetUnitaVisualizzate()->Get(&unit, CXRecordset::kGetByKey), 1);
    EXPECT_EQ(unit.baseUnit, 31);

    const auto& ecu = db.GetFwConfCanaliEcu()->GetMap().begin()->second;
    EXPECT_EQ(ecu.physicalChannel, 0);
    EXPECT_EQ(ecu.sensorCode, 68);
    EXPECT_EQ(ecu.function, 36);
}

TEST_F(SensorsDbTest, TheDeliveredFolderOpens) {
    testsupport::UseProjectOdbcDrivers();
    const std::string folder = testsupport::DeliveredDatabaseDir();
    CDBSensori db;
    std::string error;
    ASSERT_TRUE(db.Open(folder, error)) << error;
    EXPECT_EQ(db.GetSensori()->GetMap().size(), SeedRowCounts().at("FW_SENSORI"));
}

TEST_F(SensorsDbTest, OpenFailuresGiveTheirTexts) {
    const std::string folder = m_dir.Path();
    struct Case {
        const char* what;
        std::vector<std::string> extraSql;
        std::function<void()> breakIt;
        std::string openFolder;
        std::string expected;
    };
    // A missing table, a missing column and a file that is no database all end in this one text,
    // which does not say which table was at fault.
    const std::string unable = Head(folder) + "\nUnable to allocate recordsets";
    std::vector<Case> cases;
    for (const char* table : kTables) {
        cases.push_back(
            {table, {std::string("DROP TABLE ") + table + ";"}, nullptr, folder, unable});
    }
    cases.push_back({"a column missing",
                     {"DROP TABLE FW_SENSORI; CREATE TABLE FW_SENSORI (CODICE_SENSORE INTEGER, "
                      "CODICE_UNITMIS_BASE INTEGER, FUNZIONE_O_SPEZZATA INTEGER);"},
                     nullptr,
                     folder,
                     unable});
    // The file exists, so the existence check passes. SQLite reads the header only when a
    // statement first needs it, so the failure shows up at the recordsets and not as a connection
    // error.
    cases.push_back({"not a database",
                     {},
                     [&] { testsupport::WriteBytes(DbPath(), std::string(4096, 'x')); },
                     folder,
                     unable});
    cases.push_back(
        {"missing DSN file",
         {},
         [&] { std::filesystem::remove(m_dir.File("VEKDB.dsn")); },
         folder,
         Head(folder) + "\nReturn code: 0\nFile DSN '" + folder + "/VEKDB.dsn' not found\nIM002"});
    cases.push_back({"missing database file",
                     {},
                     [&] { std::filesystem::remove(DbPath()); },
                     folder,
                     Head(folder) + "\nThe database file '" + DbPath() + "' does not exist."});
    // Neither the DSN file nor the database exists here, yet the text names the database: its
    // check comes before the one for the DSN file.
    cases.push_back({"missing folder",
                     {},
                     nullptr,
                     folder + "/none",
                     Head(folder + "/none") + "\nThe database file '" + folder +
                         "/none/Configs_20800VEK.mdb' does not exist."});
    // A semicolon separates the attributes of an ODBC connection string, so this name would bring
    // in a second DATABASE entry. The folder does not exist either, but the text is about its
    // name, so the name is checked first.
    cases.push_back(
        {"unsafe folder",
         {},
         nullptr,
         folder + "/a;DATABASE=x",
         Head(folder + "/a;DATABASE=x") + "\nThe folder name cannot contain ';', '{' or '}'."});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder + "/none");
        // Each case starts from an emptied folder, so what one case deleted or overwrote cannot
        // decide the outcome of the next.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::filesystem::remove_all(entry.path());
        }
        Build(c.extraSql);
        if (c.breakIt) {
            c.breakIt();
        }
        const auto before = std::distance(std::filesystem::directory_iterator(folder),
                                          std::filesystem::directory_iterator());
        CDBSensori db;
        // The old text shows that a failed open replaces the message and does not append to it. An
        // empty folder name is the exception, tested below: it leaves the message alone.
        std::string error = "previous";
        EXPECT_FALSE(db.Open(c.openFolder, error));
        EXPECT_EQ(error, c.expected);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(db.GetSensori(), nullptr);
        // No stray file: nothing was created in place of the missing ones.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  before);
        EXPECT_FALSE(std::filesystem::exists(folder + "/none"));
    }
}

TEST_F(SensorsDbTest, EmptyFolderAndSecondOpenChangeNothing) {
    Build();
    CDBSensori db;
    std::string error = "kept";
    EXPECT_FALSE(db.Open("", error));
    EXPECT_EQ(error, "kept");
    EXPECT_FALSE(db.IsOpen());

    OpenOrFail(db);
    // The address is kept to show that opening an open database is refused without reloading: the
    // recordset must be the same object afterwards. CloseDatabase ends its life, so the pointer is
    // not used past that call.
    CRSSensori* sensors = db.GetSensori();
    EXPECT_FALSE(db.Open(m_dir.Path(), error));
    EXPECT_EQ(error, "kept");
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.GetSensori(), sensors);

    db.CloseDatabase();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GetSensori(), nullptr);
    OpenOrFail(db); // closed, it opens again
}

TEST_F(SensorsDbTest, WritesThroughTheConnectionFailAndLeaveTheFile) {
    Build();
    const std::string before = testsupport::ReadBytes(DbPath());
    {
        // The inner scope closes the connection before the file is read again, so the comparison
        // also covers anything written at closing.
        CDBSensori db;
        OpenOrFail(db);
        platform::odbc::OdbcError error;
        EXPECT_FALSE(
            db.GetConnection().Execute("INSERT INTO FW_UNITABASE VALUES (250, 'x')", {}, &error));
        EXPECT_FALSE(db.GetConnection().Execute("DELETE FROM FW_SENSORI", {}, &error));
        EXPECT_NE(error.message.find("readonly"), std::string::npos) << error.message;
    }
    EXPECT_EQ(testsupport::ReadBytes(DbPath()), before);
}

TEST_F(SensorsDbTest, GetMovesThroughAFixtureTable) {
    // The rows go in as 7, 3, 5, so an answer in code order can only come from the sort argument
    // and not from the order of insertion.
    Build({"DELETE FROM FW_SENSORI;"
           "INSERT INTO FW_SENSORI VALUES (7, 40, 0, 0, 0, 0, 0, 0);"
           "INSERT INTO FW_SENSORI VALUES (3, 40, 0, 0, 0, 0, 0, 0);"
           "INSERT INTO FW_SENSORI VALUES (5, 30, 1, 0, 0, 0, 2.5, 0);"});
    CDBSensori db;
    OpenOrFail(db);
    CRSSensori& rs = *db.GetSensori();
    struct Step {
        int operation;
        const char* filter;
        std::vector<platform::odbc::OdbcValue> values;
        const char* sort;
        int result;
        int code; // of the record after the call (-9 = untouched)
    };
    const char* byCode = "CODICE_SENSORE";
    // The steps share one recordset and each starts where the one before left it, so they cannot
    // be reordered. As they show, -2 and -3 query again and take the first or last row, -4 and -13
    // move forward and back, -1 rereads the current row, -5 looks up a key and 0 runs the given
    // filter. With unit 40 and descending order, 0 gives 7, then -4 gives 3, then nothing. A
    // result of 1 means a row, 0 none, -1 a refused call.
    const Step steps[] = {
        {-2, nullptr, {}, byCode, 1, 3},
        {-4, nullptr, {}, nullptr, 1, 5},
        {-4, nullptr, {}, nullptr, 1, 7},
        {-4, nullptr, {}, nullptr, 0, -9},
        {-13, nullptr, {}, nullptr, 1, 7}, // back from the end to the last row
        {-13, nullptr, {}, nullptr, 1, 5},
        {-1, nullptr, {}, nullptr, 1, 5},
        {-5, nullptr, {}, nullptr, 0, -9},  // key -9 absent: a query, no row
        {-13, nullptr, {}, nullptr, 0, -9}, // that query left an empty recordset
        {-3, nullptr, {}, byCode, 1, 7},
        {-13, nullptr, {}, nullptr, 1, 5},
        {-13, nullptr, {}, nullptr, 1, 3},
        {-13, nullptr, {}, nullptr, 0, -9},
        {-4, nullptr, {}, nullptr, 1, 3}, // from before the first row to the first
        {0, "CODICE_UNITMIS_BASE = ?", {int64_t{40}}, "CODICE_SENSORE DESC", 1, 7},
        {-4, nullptr, {}, nullptr, 1, 3},
        {-4, nullptr, {}, nullptr, 0, -9},
        {0, "CODICE_SENSORE > ?", {int64_t{100}}, nullptr, 0, -9},
        {0, nullptr, {}, nullptr, -1, -9},
        {7, nullptr, {}, nullptr, -1, -9},
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        CRSSensori::SENSORE_DB record;
        // -9 marks an untouched record, and in the -5 step it is also the key looked up. It must
        // therefore stay a code that no row has.
        record.code = -9;
        EXPECT_EQ(rs.Get(&record, s.operation, s.filter, s.sort, s.values), s.result);
        EXPECT_EQ(record.code, s.code);
    }

    // A key in the map is answered without moving the recordset.
    CRSSensori::SENSORE_DB record;
    ASSERT_EQ(rs.Get(&record, -2, nullptr, byCode), 1);
    record.code = 5;
    ASSERT_EQ(rs.Get(&record, CXRecordset::kGetByKey), 1);
    EXPECT_EQ(record.baseUnit, 30);
    EXPECT_EQ(record.a1, 2.5f);
    // The recordset was put on code 3, and the lookup of 5 came from the map. If that lookup had
    // run a query, the current row would no longer be 3.
    ASSERT_EQ(rs.Get(&record, CXRecordset::kGetCurrent), 1);
    EXPECT_EQ(record.code, 3);

    EXPECT_EQ(rs.Get(nullptr, -2), -1);

    platform::odbc::OdbcConnection closed;
    CRSSensori unopenable(&closed);
    // A recordset that cannot be opened answers -2, distinct from the -1 of a refused call. The
    // key lookup gets the same answer, since this object has loaded no row to find the key in.
    EXPECT_EQ(unopenable.Get(&record, -2), -2);
    EXPECT_EQ(unopenable.Get(&record, -5), -2);
}

TEST_F(SensorsDbTest, KeysMissingFromTheMapAreQueried) {
    Build();
    CDBSensori db;
    OpenOrFail(db);
    // Rows added after the maps were loaded exist only in the file.
    {
        // The tested connection is read-only, so the rows need a second, writable one. It closes
        // with this scope, before the lookups run.
        platform::odbc::OdbcConnection writer;
        ASSERT_TRUE(writer.Open("DRIVER=SQLite3;DATABASE=" + DbPath(),
                                platform::odbc::OpenMode::ReadWrite));
        ASSERT_TRUE(
            writer.ExecuteScript("INSERT INTO FW_SENSORI VALUES (4242, 70, 1, 0, 0, 0, 0.5, 1);"
                                 "INSERT INTO FW_UNITABASE VALUES (200, 'N/m');"));
    }
    EXPECT_EQ(db.GetSensori()->GetMap().count(4242), 0u);
    CRSSensori::SENSORE_DB sensor;
    sensor.code = 4242;
    ASSERT_EQ(db.GetSensori()->Get(&sensor, CXRecordset::kGetByKey), 1);
    EXPECT_EQ(sensor.baseUnit, 70);
    EXPECT_EQ(sensor.a1, 0.5f);

    CRSSensori::SENSORE_DB absent;
    absent.code = 4243;
    // The 99 shows that a failed key lookup leaves the record alone. GetText differs: for an
    // unknown code it empties the text, so "N/m" does not survive the query for 201.
    absent.baseUnit = 99;
    EXPECT_EQ(db.GetSensori()->Get(&absent, CXRecordset::kGetByKey), 0);
    EXPECT_EQ(absent.baseUnit, 99);

    std::string text = "old";
    db.GetStringheUnita()->GetText(text, 200);
    EXPECT_EQ(text, "N/m");
    db.GetStringheUnita()->GetText(text, 201);
    EXPECT_EQ(text, "");
    db.GetStringheUnita()->GetText(text, -3);
    EXPECT_EQ(text, "");
}

TEST_F(SensorsDbTest, AwkwardRowsLoadWithoutFailing) {
    const std::string longText(300, 'L');
    // The new tables declare no key, so codes 20 and 8 can occur twice. SQLite also stores text in
    // an INTEGER column when it cannot convert it, which lets 'abc' and 'x' reach the loader.
    Build({"DROP TABLE FW_UNITABASE;"
           "CREATE TABLE FW_UNITABASE (CODICE_UNITA_BASE INTEGER, STRINGA_UNITAMISURA TEXT);"
           "INSERT INTO FW_UNITABASE VALUES (20, 'first');"
           "INSERT INTO FW_UNITABASE VALUES (20, 'second');"
           "INSERT INTO FW_UNITABASE VALUES (21, NULL);"
           "INSERT INTO FW_UNITABASE VALUES (22, '" +
           longText +
           "');"
           "INSERT INTO FW_UNITABASE VALUES ('abc', 'text key');"
           "DROP TABLE FW_SENSORI;"
           "CREATE TABLE FW_SENSORI (CODICE_SENSORE INTEGER, CODICE_UNITMIS_BASE INTEGER, "
           "FUNZIONE_O_SPEZZATA INTEGER, COEFF_A4 REAL, COEFF_A3 REAL, COEFF_A2 REAL, "
           "COEFF_A1 REAL, COEFF_A0 REAL);"
           "INSERT INTO FW_SENSORI VALUES (9, 'abc', NULL, NULL, NULL, NULL, 'x', NULL);"
           "INSERT INTO FW_SENSORI VALUES (8, 40, 1, 0, 0, 0, 1, 0);"
           "INSERT INTO FW_SENSORI VALUES (8, 50, 1, 0, 0, 0, 2, 0);"});
    CDBSensori db;
    OpenOrFail(db);
    const auto& texts = db.GetStringheUnita()->GetMap();
    EXPECT_EQ(texts.at(20), "second"); // the later row wins
    EXPECT_EQ(texts.at(21), "");
    // Texts are cut to 255 characters; the row holds 300.
    EXPECT_EQ(texts.at(22), std::string(255, 'L'));
    // The key 'abc' reads as the number 0, so the row is kept under 0 and not skipped. NULL and
    // text in the numeric columns below become 0 in the same way.
    EXPECT_EQ(texts.at(0), "text key");

    const auto& sensors = db.GetSensori()->GetMap();
    EXPECT_EQ(sensors.at(9).baseUnit, 0);
    EXPECT_EQ(sensors.at(9).functionOrCurve, 0);
    EXPECT_EQ(sensors.at(9).a1, 0.0f);
    EXPECT_EQ(sensors.at(8).baseUnit, 50);
    EXPECT_EQ(sensors.at(8).a1, 2.0f);
}

TEST_F(SensorsDbTest, FindChannelComparesExactlyWithWildcards) {
    Build({"INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (100, 60, 2, 'SPEED', 1, 19, 0, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (101, 60, 3, '', 17, 17, 1, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (102, 61, 3, '', 17, 17, 2, 0);"
           "INSERT INTO SLAVE_CANALI_DEFAULT_CONF VALUES (7, 5, 1, 'Throttle', 17, 6, 0, 0);"
           "INSERT INTO FW_CONF_CANALI_ECU VALUES (9, 1, 12, 4, 'RPM', 0, 5, 0, 3);"},
          false);
    CDBSensori db;
    OpenOrFail(db);
    struct Case {
        const char* name;
        int number, unit, sensor;
        int counter; // -1: no match
    };
    // A negative number, unit or sensor matches any value, -5 as well as -1. The name has no
    // wildcard: an empty one matches only an empty name, and case and blanks count. With number 3,
    // any unit and sensor 17, both 101 and 102 fit and the first, 101, is returned.
    const Case logger[] = {
        {"Speed", 2, 60, 1, -1}, {"SPEED", 2, 60, 1, 100}, {"SPEED", -1, -1, -1, 100},
        {"SPEED", 2, 60, 2, -1}, {"", 3, 60, 17, 101},     {"", 3, 61, 17, 102},
        {"", 3, -1, 17, 101},    {"", 3, 62, 17, -1},      {"", -5, -1, -1, 101},
        {"", 9, -1, -1, -1},     {" ", 3, 60, 17, -1},
    };
    for (const Case& c : logger) {
        SCOPED_TRACE(std::string("logger '") + c.name + "' " + std::to_string(c.number));
        CRSDefaultConfCanaliLogger::DEFAULT_CONF_CANALI_LOGGER_DB row;
        // The 55 must not survive a miss: FindChannel resets the row, so a caller cannot take old
        // values for a match.
        row.function = 55;
        const bool found =
            db.GetDefaultConfCanaliLogger()->FindChannel(row, c.name, c.number, c.unit, c.sensor);
        EXPECT_EQ(found, c.counter >= 0);
        EXPECT_EQ(row.counter, c.counter);
        if (!found) {
            EXPECT_EQ(row.function, -1);
            EXPECT_EQ(row.loggerCode, -1);
            EXPECT_EQ(row.channelName, "");
        }
    }
    CRSSlaveCanaliDefaultConf::SLAVE_CANALI_DEFAULT_CONF_DB slave;
    EXPECT_TRUE(db.GetSlaveCanaliDefaultConf()->FindChannel(slave, "Throttle", 1, 5, 17));
    EXPECT_EQ(slave.counter, 7);
    EXPECT_FALSE(db.GetSlaveCanaliDefaultConf()->FindChannel(slave, "throttle", 1, 5, 17));
    EXPECT_FALSE(db.GetSlaveCanaliDefaultConf()->FindChannel(slave, "Throttle", 1, 6, 17));

    CRSFwConfCanaliEcu::FW_CONF_CANALI_ECU_DB ecu;
    EXPECT_TRUE(db.GetFwConfCanaliEcu()->FindChannel(ecu, "RPM", 4, -1, 0));
    EXPECT_EQ(ecu.order, 9);
    EXPECT_EQ(ecu.ecuCode, 1);
    EXPECT_EQ(ecu.programmingCode, 3);
    EXPECT_TRUE(db.GetFwConfCanaliEcu()->FindChannel(ecu, "RPM", -1, 12, -1));
    // 12 is the value of the column that the fourth argument is compared with, so as a channel
    // number it finds nothing. The next call passes the ECU code 1 in that place and fails too.
    EXPECT_FALSE(db.GetFwConfCanaliEcu()->FindChannel(ecu, "RPM", 12, -1, -1));
    EXPECT_FALSE(db.GetFwConfCanaliEcu()->FindChannel(ecu, "RPM", 4, 1, 0));
}

TEST_F(SensorsDbTest, EmptyConfigurationTablesFindNothing) {
    Build({}, false);
    CDBSensori db;
    OpenOrFail(db);
    CRSFwConfCanaliEcu::FW_CONF_CANALI_ECU_DB ecu;
    EXPECT_FALSE(db.GetFwConfCanaliEcu()->FindChannel(ecu, "", -1, -1, -1));
    // The nines show that both outputs are written even when neither the tables nor the sensor
    // code give anything.
    int32_t function = 9, position = 9;
    db.GetChannelSensorFunction(function, position, 12345, "", 0, 48, 0);
    EXPECT_EQ(function, 0);
    EXPECT_EQ(position, 0);
}

TEST_F(SensorsDbTest, SensorFunctionBySourceKind) {
    // Sensor 17 is generic (library function 100, position 0), so the tables decide.
    Build({"INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (1, 48, 2, '', 17, 17, 4, 7);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (2, 48, 3, '', 17, 0, 9, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (3, 48, 4, '', 10, 2, 3, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (4, 48, 5, '', 17, 5, 6, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (5, 48, 6, '', 5, 44, 2, 0);"
           "INSERT INTO DEFAULT_CONF_CANALI_LOGGER VALUES (6, 48, 7, '', 3, 5, 2, 0);"
           "INSERT INTO SLAVE_CANALI_DEFAULT_CONF VALUES (1, 1, 2, '', 17, 6, 0, 0);"
           "INSERT INTO SLAVE_CANALI_DEFAULT_CONF VALUES (2, 1, 3, '', 17, 14, 1, 0);"
           "INSERT INTO FW_CONF_CANALI_ECU VALUES (5, 1, 1, 2, '', 17, 14, 0, 0);"},
          false);
    CDBSensori db;
    OpenOrFail(db);
    struct Case {
        const char* what;
        int32_t sensorCode;
        int16_t number;
        int32_t loggerCode;
        int32_t kind;
        int32_t function, position, foundKind;
    };
    // Kind 1 searches the logger table, 2 the expansion table, 3 the ECU table, 0 all in that
    // order, 4 none. For sensor 17 on channel 3, the logger row has function 0: kind 0 goes on to
    // the expansion row and gets 14 at position 1, while kind 1 falls back to 100 at 0, dropping
    // the row's position 9. Sensor 10 has one fixed function, so its row with 2 at 3 loses to 1 at
    // 11.
    const Case cases[] = {
        {"logger table", 17, 2, 48, 1, 17, 4, 1},
        {"expansion table", 17, 2, -1, 2, 6, 0, 2},
        {"ECU table", 17, 2, -1, 3, 14, 0, 3},
        {"every table, logger first", 17, 2, 48, 0, 17, 4, 1},
        {"kind 4 reads no table", 17, 2, 48, 4, 100, 0, 4},
        {"no row for another logger", 17, 2, 99, 1, 100, 0, 1},
        {"logger row with function 0 lets the expansion search run", 17, 3, -1, 0, 14, 1, 2},
        {"function 0 is not allowed: back to the library's", 17, 3, 48, 1, 100, 0, 1},
        {"a specific library function keeps its position", 10, 4, 48, 1, 1, 11, 1},
        {"a function the sensor cannot have: library function and position", 17, 5, 48, 1, 100, 0,
         1},
        {"no unique function, an allowed one configured", 5, 6, 48, 1, 44, 2, 1},
        {"an unknown sensor code allows nothing", 3, 7, 48, 1, 0, 0, 1},
        {"a negative sensor code has no list to check", -1, 7, 48, 1, 5, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SSensorFunctionRecord> record;
        // The call succeeds even when no table row matches; the record then holds the library's
        // values.
        ASSERT_TRUE(
            db.FindSensorFunction(record, c.sensorCode, "", c.number, c.loggerCode, c.kind));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->function, c.function);
        EXPECT_EQ(record->position, c.position);
        EXPECT_EQ(record->sourceKind, c.foundKind);
        EXPECT_EQ(record->channelNumber, c.number);
        EXPECT_EQ(record->loggerCode, c.loggerCode);
        // The list of allowed functions is made for any code from 0 up, even an unknown one, whose
        // list then admits nothing. A negative code has no list, so the configured function passes
        // unchecked.
        EXPECT_EQ(record->functionList.has_value(), c.sensorCode >= 0);

        int32_t function = -5, position = -5;
        db.GetChannelSensorFunction(function, position, c.sensorCode, "", c.number, c.loggerCode,
                                    c.kind);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(position, c.position);
    }

    std::unique_ptr<SSensorFunctionRecord> record;
    ASSERT_TRUE(db.FindSensorFunction(record, 17, "", 2, 48, 1));
    EXPECT_EQ(record->programmingCode, 7);
    ASSERT_TRUE(db.FindSensorFunction(record, 17, "", 2, -1, 3));
    EXPECT_EQ(record->ecuOrder, 5);
}

TEST_F(SensorsDbTest, TheSeedGivesTheLoadersDefaults) {
    Build();
    CDBSensori db;
    OpenOrFail(db);
    struct Case {
        int32_t sensorCode;
        int16_t number;
        int32_t loggerCode;
        int32_t kind;
        int32_t function, position;
    };
    // As the test loader asks: empty name; logger channels with the model code, expansion and
    // ECU channels with -1, tests without a model code with kind 4.
    const Case cases[] = {
        {17, 2, 48, 1, 17, 4},   {17, 5, 48, 1, 17, 5}, {5, 6, 48, 1, 44, 0},
        {52, 7, 48, 1, 29, 0},   {45, 8, 48, 1, 9, 0},  {17, 0, -1, 2, 6, 0},
        {68, 0, -1, 3, 36, 0},   {0, -1, -1, 4, 5, 0},  {10, 3, 48, 1, 1, 11},
        {17, -1, -1, 4, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensorCode) + " on " + std::to_string(c.number));
        int32_t function = -1, position = -1;
        db.GetChannelSensorFunction(function, position, c.sensorCode, "", c.number, c.loggerCode,
                                    c.kind);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(position, c.position);
    }
}
