/*
 * Checks the recordsets of a tests database against a real SQLite file: requests that move through
 * rows, lookups, insertions, updates, deletions, locks and batches. Each test first calls
 * BuildAndOpen with the SQL that shapes its tables, then works through the recordsets that m_db
 * hands out, and often reads the file again with Rows to see what was really stored. A recordset
 * keeps its set and position between calls, so the steps in the tables depend on their order.
 * Results follow one pattern in most tests: 1 for done or found, 0 for no row or a failed store,
 * -1 for a refused request.
 */
#include "TestDbFixture.h"

#include "platform/odbc/OdbcConnection.h"
#include "testdb/CDBFileTLX.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>

using testdbtest::TestDbFixture;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Vehicles after the "None" row (counter 1): codes 3, 7 and 5, added in this order.
const std::vector<std::string> kLookupRows = {
    "INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (3, 'Ferrari')",
    "INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (7, 'Müller Kart')",
    "INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (5, 'O''Brien')",
};

// Three tests: code, name, file, folder, track, championship, vehicle, driver, map.
const std::vector<std::string> kTestRows = {
    "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, CODICE_PISTA, "
    "CODICE_CAMPIONATO, CODICE_VEICOLO, CODICE_PILOTA, NOME_MAPPA) VALUES "
    "(1, 'A', 'a.tlx', '/d1/', 2, 1, 3, 4, 'm1')",
    "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, CODICE_PISTA, "
    "CODICE_CAMPIONATO, CODICE_VEICOLO, CODICE_PILOTA, NOME_MAPPA) VALUES "
    "(2, 'B', 'b.tlx', '/d2/', 2, 2, 3, 5, '')",
    "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, CODICE_PISTA, "
    "CODICE_CAMPIONATO, CODICE_VEICOLO, CODICE_PILOTA, NOME_MAPPA) VALUES "
    "(3, 'C', 'A.tlx', '/d1/', 3, 1, 4, 4, 'm2')",
};

// Takes the first list by value, so the shared constant lists stay unchanged while a test adds its
// own statements after them.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the time in the machine's own zone. std::tm counts years from 1900 and months from 0, and
// tm_isdst = -1 leaves it to mktime to decide whether daylight saving applies, so a July time is
// not off by an hour.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace

// Every request works on the set the previous ones left, so moving or removing a step changes what
// the later ones should answer. A step that finds nothing, or is refused, must leave the row's
// code and name as they were given.
TEST_F(TestDbFixture, LookupRequestsWalkOneSharedSet) {
    BuildAndOpen(kLookupRows);
    IRSDbVeicoli* vehicles = m_db->GetRSDbVeicoli();
    ASSERT_NE(vehicles, nullptr);
    struct Step {
        int request;
        const char* filter;
        int32_t inCode;
        const char* inName;
        int result;
        int32_t code; // of the row afterwards (-99: untouched)
        const char* name;
    };
    // In the order of insertion 7 comes before 5, so the filtered set is Müller Kart, then
    // O'Brien.
    const char* twoCodes = "CODICE_VEICOLO = 7 OR CODICE_VEICOLO = 5";
    // The walk passes the end twice, and -13 then steps back onto the last row, 5. After it has
    // passed the start, -2 opens all rows again without the filter: None, 3, 7, 5. Names match
    // whole and in any case, Ü included, so "Ferrar" finds nothing. Request 0 needs a filter: null
    // is refused, while an empty one takes every row.
    const Step steps[] = {
        {0, twoCodes, -99, "x", 1, 7, "Müller Kart"},
        {-4, nullptr, -99, "x", 1, 5, "O'Brien"},
        {-4, nullptr, -99, "x", 0, -99, "x"},
        {-4, nullptr, -99, "x", 0, -99, "x"},
        {-13, nullptr, -99, "x", 1, 5, "O'Brien"},
        {-13, nullptr, -99, "x", 1, 7, "Müller Kart"},
        {-13, nullptr, -99, "x", 0, -99, "x"},
        {-2, nullptr, -99, "x", 1, 0, "None"},
        {-1, nullptr, -99, "x", 1, 0, "None"},
        {-4, nullptr, -99, "x", 1, 3, "Ferrari"},
        {-3, nullptr, -99, "x", 1, 5, "O'Brien"},
        {-5, nullptr, -99, "ferrari", 1, 3, "Ferrari"},
        {-5, nullptr, -99, "MÜLLER KART", 1, 7, "Müller Kart"},
        {-5, nullptr, -99, "o'brien", 1, 5, "O'Brien"},
        {-5, nullptr, -99, "Ferrar", 0, -99, "Ferrar"},
        {-6, nullptr, 7, "x", 1, 7, "Müller Kart"},
        {-6, nullptr, 8, "x", 0, 8, "x"},
        {0, nullptr, -99, "x", -1, -99, "x"},
        {0, "", -99, "x", 1, 0, "None"},
        {-7, nullptr, -99, "x", -1, -99, "x"},
        {-8, nullptr, -99, "x", -1, -99, "x"},
        {-9, nullptr, -99, "x", -1, -99, "x"},
        {-10, nullptr, -99, "x", -1, -99, "x"},
        {-11, nullptr, -99, "x", -1, -99, "x"},
        {-12, nullptr, -99, "x", -1, -99, "x"},
        {-14, nullptr, -99, "x", -1, -99, "x"},
        {1, nullptr, -99, "x", -1, -99, "x"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "request " << s.request << " name " << s.inName);
        SVehicleRow row;
        row.code = s.inCode;
        row.name = s.inName;
        EXPECT_EQ(vehicles->Query(&row, s.request, s.filter, ""), s.result);
        EXPECT_EQ(row.code, s.code);
        EXPECT_EQ(row.name, s.name);
    }
    // Without a row to fill, even a valid request is refused.
    EXPECT_EQ(vehicles->Query(nullptr, -2, nullptr, ""), -1);
}

// Ferrari and ferrari are equal when case is ignored, so their counters decide: 3 was added before
// 9. The expected orders also show that a column name is accepted in either case.
TEST_F(TestDbFixture, LookupsSortByNameIgnoringCaseThenCounter) {
    BuildAndOpen(Join(kLookupRows, {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) "
                                    "VALUES (9, 'ferrari')"}));
    IRSDbVeicoli* vehicles = m_db->GetRSDbVeicoli();
    struct Case {
        const char* sort;
        std::vector<int32_t> codes;
    };
    // The last sort text is not a plain column name and must give the same order as the empty one,
    // the order of the counter. LoadAll further down shows that the table still has its five rows.
    const Case cases[] = {
        {"NOME_VEICOLO", {3, 9, 7, 0, 5}},
        {"nome_veicolo", {3, 9, 7, 0, 5}},
        {"CODICE_VEICOLO", {0, 3, 5, 7, 9}},
        {"", {0, 3, 7, 5, 9}},
        {"NOME_VEICOLO DESC; DROP TABLE TAB_VEICOLI", {0, 3, 7, 5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        std::vector<int32_t> codes;
        SVehicleRow row;
        // The same sort text goes with each step; the walk ends at the first answer other than 1,
        // here the 0 past the last row.
        for (int r = vehicles->Query(&row, -2, nullptr, c.sort); r == 1;
             r = vehicles->Query(&row, -4, nullptr, c.sort)) {
            codes.push_back(row.code);
        }
        EXPECT_EQ(codes, c.codes);
    }
    std::map<int32_t, std::string> all;
    EXPECT_EQ(vehicles->LoadAll(&all), 1);
    EXPECT_EQ(
        all, (std::map<int32_t, std::string>{
                 {0, "None"}, {3, "Ferrari"}, {5, "O'Brien"}, {7, "Müller Kart"}, {9, "ferrari"}}));
    EXPECT_EQ(vehicles->LoadAll(nullptr), -1);
}

// Selects tests by each column a request stands for, taking the value from the matching field of
// the row passed in. As in the lookups, the set stays open between steps, so each -4 and -13
// belongs to the selection before it.
TEST_F(TestDbFixture, TestRequestsSelectByTheirColumns) {
    BuildAndOpen(kTestRows);
    IRSDbProve* tests = m_db->GetRSDbProve();
    ASSERT_NE(tests, nullptr);
    struct Step {
        int request;
        const char* filter;
        std::function<void(STestRow&)> input;
        int result;
        int32_t code; // -99: untouched
    };
    auto none = [](STestRow&) {};
    // File and folder compare case-sensitively, unlike vehicle names: a.tlx finds test 1, A.tlx
    // test 3, and /D1/ nothing. Track 2 selects tests 1 and 2, so after -7 one -4 gives 2, the
    // next gives 0, and -13 comes back to 2. With -12 both track and championship must match. A
    // filter comparing the text column NOME_PROVA with a number is refused with -1.
    const Step steps[] = {
        {-5, nullptr, [](STestRow& r) { r.fileName = "a.tlx", r.folder = "/d1/"; }, 1, 1},
        {-5, nullptr, [](STestRow& r) { r.fileName = "A.tlx", r.folder = "/d1/"; }, 1, 3},
        {-5, nullptr, [](STestRow& r) { r.fileName = "a.tlx", r.folder = "/D1/"; }, 0, -99},
        {-6, nullptr, [](STestRow& r) { r.mapName = "m2"; }, 1, 3},
        {-7, nullptr, [](STestRow& r) { r.trackCode = 2; }, 1, 1},
        {-4, nullptr, none, 1, 2},
        {-4, nullptr, none, 0, -99},
        {-13, nullptr, none, 1, 2},
        {-8, nullptr, [](STestRow& r) { r.vehicleCode = 4; }, 1, 3},
        {-9, nullptr, [](STestRow& r) { r.driverCode = 5; }, 1, 2},
        {-10, nullptr, [](STestRow& r) { r.championshipCode = 1; }, 1, 1},
        {-11, nullptr, [](STestRow& r) { r.code = 2; }, 1, 2},
        {-12, nullptr, [](STestRow& r) { r.trackCode = 2, r.championshipCode = 2; }, 1, 2},
        {-12, nullptr, [](STestRow& r) { r.trackCode = 3, r.championshipCode = 2; }, 0, -99},
        {0, "(CODICE_PISTA = 2) AND (CODICE_CAMPIONATO = 1 OR CODICE_CAMPIONATO = 2)", none, 1, 1},
        {-4, nullptr, none, 1, 2},
        {-4, nullptr, none, 0, -99},
        {-2, nullptr, none, 1, 1},
        {-3, nullptr, none, 1, 3},
        {-1, nullptr, none, 1, 3},
        {0, "NOME_PROVA = 1", none, -1, -99},
        {-14, nullptr, none, -1, -99},
    };
    for (const Step& s : steps) {
        // Request numbers repeat in the table, so the step's index is what tells two failures
        // apart.
        SCOPED_TRACE(testing::Message() << "step " << (&s - steps) << " request " << s.request);
        STestRow row;
        row.code = -99;
        s.input(row);
        // The inputs may set the code themselves, as for -11, so a step without a result is
        // compared with the value held just before the call.
        const int32_t before = row.code;
        EXPECT_EQ(tests->Query(&row, s.request, s.filter), s.result);
        EXPECT_EQ(row.code, s.result == 1 ? s.code : before);
    }
    // One row read in full, to show that each column lands in its own field; the steps above
    // compare codes only.
    STestRow full;
    full.code = 3;
    ASSERT_EQ(tests->Query(&full, -11, nullptr), 1);
    EXPECT_EQ(full.testName, "C");
    EXPECT_EQ(full.fileName, "A.tlx");
    EXPECT_EQ(full.folder, "/d1/");
    EXPECT_EQ(full.trackCode, 3);
    EXPECT_EQ(full.championshipCode, 1);
    EXPECT_EQ(full.vehicleCode, 4);
    EXPECT_EQ(full.driverCode, 4);
    EXPECT_EQ(full.mapName, "m2");
    // Columns the fixture left NULL read as 0 and empty, times as 0.
    EXPECT_EQ(full.testTypeCode, 0);
    EXPECT_EQ(full.lapCount, 0);
    EXPECT_EQ(full.comment, "");
    EXPECT_EQ(full.testTime, 0);
    EXPECT_EQ(full.fileTime, 0);
    EXPECT_EQ(tests->Query(nullptr, -2, nullptr), -1);
}

TEST_F(TestDbFixture, RunRequestsAndTheWholeRunRow) {
    BuildAndOpen();
    IRSDbRun* runs = m_db->GetRSDbRun();
    ASSERT_NE(runs, nullptr);
    // Neighbouring fields get different values, so that two columns exchanged on the way in or out
    // show up in the comparison.
    SRunRow run;
    run.testCode = 4;
    run.runNumber = 2;
    run.runName = "Morning";
    run.runNote = "note";
    run.runTypeCode = 1;
    run.driveNumber = 11;
    run.drivenNumber = 37;
    run.wheelCirc = 1.75f;
    run.wheelPulseNumber = 4;
    run.dateTime = LocalTime(2021, 6, 5, 14, 30, 15);
    run.vehicleWeight = 155.5f;
    run.lightCondition = 2;
    run.weatherCondition = 3;
    run.windDirection = 270;
    run.windSpeed = 3.25f;
    run.tempAir = 21.1f;
    run.humidity = 0.45f;
    run.pressure = 1013.25f;
    run.correctedAir = 0.1f;
    run.correctedAltitude = 120.0f;
    run.ratioAirDensity = 0.98f;
    run.dewPoint = 9.5f;
    run.weatherNote = "dry";
    run.ballast = 5.0f;
    run.tempAsphalt = 35.2f;
    run.spareText026 = "x";
    run.spareText027 = "y";
    run.spareText028 = "z";
    int32_t code = -1;
    ASSERT_EQ(runs->Insert(&run, &code), 1) << runs->GetLastDbError().message;
    EXPECT_EQ(code, 1);
    // Same test, next run number: the pair lets -7 tell the runs apart by number, while -5 finds
    // both through test 4.
    SRunRow second = run;
    second.runNumber = 3;
    ASSERT_EQ(runs->Insert(&second, &code), 1);
    EXPECT_EQ(code, 2);

    SRunRow read;
    read.runCode = 1;
    ASSERT_EQ(runs->Query(&read, -6, nullptr), 1);
    // The insertion hands the code back through its second argument, so it is set here by hand
    // before the rows are compared.
    run.runCode = 1;
    // Floats are compared for exact equality, so 21.1f must come back as the very same float. A
    // failure reports only false, not the field that differs. A field added to SRunRow is not
    // checked until it is listed here as well.
    const auto fields = [](const SRunRow& r) {
        return std::make_tuple(r.runCode, r.testCode, r.runNumber, r.runName, r.runNote,
                               r.runTypeCode, r.driveNumber, r.drivenNumber, r.wheelCirc,
                               r.wheelPulseNumber, r.dateTime, r.vehicleWeight, r.lightCondition,
                               r.weatherCondition, r.windDirection, r.windSpeed, r.tempAir,
                               r.humidity, r.pressure, r.correctedAir, r.correctedAltitude,
                               r.ratioAirDensity, r.dewPoint, r.weatherNote, r.ballast,
                               r.tempAsphalt, r.spareText026, r.spareText027, r.spareText028);
    };
    EXPECT_TRUE(fields(read) == fields(run));

    struct Step {
        int request;
        int32_t testCode, runNumber;
        int result;
        int32_t runCode;
    };
    // -5 selects the runs of test 4 and -4 walks them: run 1, run 2, then no more. -7 needs test
    // and run number together: 4 and 3 give run code 2, 4 and 9 nothing. From -3 on the last run,
    // -13 steps back to run 1. Requests -8 to -12, which select tests in the tests recordset, are
    // refused here.
    const Step steps[] = {
        {-5, 4, -1, 1, 1},   {-4, 0, 0, 1, 2},   {-4, 0, 0, 0, -9},   {-7, 4, 3, 1, 2},
        {-7, 4, 9, 0, -9},   {-2, 0, 0, 1, 1},   {-3, 0, 0, 1, 2},    {-13, 0, 0, 1, 1},
        {-8, 0, 0, -1, -9},  {-9, 0, 0, -1, -9}, {-10, 0, 0, -1, -9}, {-11, 0, 0, -1, -9},
        {-12, 0, 0, -1, -9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        SRunRow row;
        row.runCode = -9;
        row.testCode = s.testCode;
        row.runNumber = s.runNumber;
        EXPECT_EQ(runs->Query(&row, s.request, nullptr), s.result);
        EXPECT_EQ(row.runCode, s.runCode);
    }
    // A row left at its defaults is refused, and so is a complete row when there is nowhere to put
    // the new code.
    SRunRow unnamed;
    EXPECT_EQ(runs->Insert(&unnamed, &code), -1);
    EXPECT_EQ(runs->Insert(&run, nullptr), -1);
}

// Test types answer differently from the other recordsets, so their rules must not be carried
// over. Request -1 fills the row with the current type and yet returns 0, and request -20 gives
// the first type instead of being refused.
TEST_F(TestDbFixture, TestTypesFollowTheirOwnRequestRules) {
    BuildAndOpen();
    IRSDbTipoProve* types = m_db->GetRSDbTipoProve();
    struct Step {
        int request;
        int32_t inCode;
        int result;
        int32_t code; // -9: untouched
        const char* name;
    };
    // -5 leaves a set of one row, so the -4 after it finds nothing. After -2 the set holds all
    // types again, and -4 moves from code 0 to code 1. Request 7 gives the type of code 7,
    // although the row came in with -9.
    const Step steps[] = {
        {-5, 2, 1, 2, "Warm-up"},
        {-4, -9, 0, -9, ""},
        {-5, 30, 0, 30, ""},
        {-2, -9, 1, 0, "Generic testing"},
        {-4, -9, 1, 1, "Qualifying testing"},
        {-1, -9, 0, 1, "Qualifying testing"},
        {-3, -9, 1, 20, "Top-Six"},
        {7, -9, 1, 7, "Superpole"},
        {-20, -9, 1, 0, "Generic testing"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        STestTypeRow row;
        row.code = s.inCode;
        EXPECT_EQ(types->Query(&row, s.request), s.result);
        EXPECT_EQ(row.code, s.code);
        EXPECT_EQ(row.name, s.name);
    }
    STestTypeRow added;
    added.name = "Endurance";
    added.displayOrder = 30;
    EXPECT_EQ(types->Insert(added), 1);
    // The highest code is 20, so the new type gets 21; 30 is its display order. Inside a fixture
    // test Rows alone names the method, so the alias for the expected value is written ::Rows.
    EXPECT_EQ(Rows("SELECT CODICE_TIPOPROVA, ORDINE_VISUALIZZAZIONE FROM VEK_TIPOPROVE WHERE "
                   "TIPOPROVE = 'Endurance'"),
              (::Rows{{"21", "30"}}));
    EXPECT_EQ(types->Query(nullptr, -2), -1);
}

// New codes are the highest one plus 1, gaps left unused: vehicles 3, 5 and 7 are followed by 8.
// An empty table starts at 1. When the highest code is already 2147483647 there is no next one,
// and the insertion must return 0 and add nothing.
TEST_F(TestDbFixture, InsertGivesOneMoreThanTheHighestCode) {
    BuildAndOpen(
        Join(kLookupRows, {"DELETE FROM TAB_PISTE",
                           "INSERT INTO TAB_CAMPIONATI (CODICE_CAMPIONATO, NOME_CAMPIONATO) VALUES "
                           "(2147483647, 'Last')"}));
    STrackRow track;
    track.name = "Monza";
    EXPECT_EQ(m_db->GetRSDbPiste()->Insert(&track), 1);
    EXPECT_EQ(track.code, -1); // the caller looks the row up again
    EXPECT_EQ(Rows("SELECT CODICE_PISTA FROM TAB_PISTE"), (::Rows{{"1"}}));

    SVehicleRow vehicle;
    vehicle.name = "Tony Kart";
    EXPECT_EQ(m_db->GetRSDbVeicoli()->Insert(&vehicle), 1);
    // The lookup by name fills in the code that Insert did not hand back.
    EXPECT_EQ(m_db->GetRSDbVeicoli()->Query(&vehicle, -5, nullptr, ""), 1);
    EXPECT_EQ(vehicle.code, 8);

    SChampionshipRow overflow;
    overflow.name = "One too many";
    EXPECT_EQ(m_db->GetRSDbCampionati()->Insert(&overflow), 0);
    // The two rows are the None row and Last; the refused championship is not among them.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TAB_CAMPIONATI"), (::Rows{{"2"}}));

    STestRow test;
    test.testName = "T";
    test.fileName = "t.tlx";
    test.folder = "/x/";
    EXPECT_EQ(m_db->GetRSDbProve()->Insert(&test), 1);
    EXPECT_EQ(Rows("SELECT CODICE_PROVA FROM TAB_PROVE"), (::Rows{{"1"}}));

    // Required texts.
    SDriverRow unnamed;
    EXPECT_EQ(m_db->GetRSDbPiloti()->Insert(&unnamed), -1);
    // The unary plus turns each lambda into a plain function pointer. Lambdas have different
    // types, and the braced list needs one common type for its elements.
    for (auto clear :
         {+[](STestRow& r) { r.testName.clear(); }, +[](STestRow& r) { r.fileName.clear(); },
          +[](STestRow& r) { r.folder.clear(); }}) {
        // Each round starts from the complete row, so exactly one required text is missing at a
        // time.
        STestRow incomplete = test;
        clear(incomplete);
        EXPECT_EQ(m_db->GetRSDbProve()->Insert(&incomplete), -1);
    }
    EXPECT_EQ(m_db->GetRSDbPiloti()->Insert(nullptr), -1);
}

// The code an addition hands back is the one the table holds for the new row; nothing is
// handed back when nothing was added.
TEST_F(TestDbFixture, InsertGivingCodeHandsBackTheStoredCode) {
    BuildAndOpen(Join(kLookupRows, {"INSERT INTO TAB_CAMPIONATI (CODICE_CAMPIONATO, "
                                    "NOME_CAMPIONATO) VALUES (2147483647, 'Last')"}));
    SVehicleRow vehicle;
    vehicle.name = "Tony Kart";
    std::int32_t code = -1;
    EXPECT_EQ(m_db->GetRSDbVeicoli()->InsertGivingCode(vehicle, code), 1);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(Rows("SELECT CODICE_VEICOLO FROM TAB_VEICOLI WHERE NOME_VEICOLO = 'Tony Kart'"),
              (::Rows{{"8"}}));
    SChampionshipRow overflow;
    overflow.name = "One too many";
    // Set back from 8 to -1, so that a code written by the failing call would be noticed.
    code = -1;
    EXPECT_EQ(m_db->GetRSDbCampionati()->InsertGivingCode(overflow, code), 0);
    EXPECT_EQ(code, -1);
    SDriverRow unnamed;
    EXPECT_EQ(m_db->GetRSDbPiloti()->InsertGivingCode(unnamed, code), -1);
    EXPECT_EQ(code, -1);
}

// The second argument of Update chooses the row: 1 looks it up by the code in the row passed in, 0
// writes to the row the set stands on. Codes need not be unique in the table, which the two
// drivers with code 9 make use of.
TEST_F(TestDbFixture, UpdateAndDeleteWorkByCode) {
    BuildAndOpen(Join(kTestRows, {"INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) VALUES "
                                  "(9, 'first'), (9, 'second')"}));
    IRSDbProve* tests = m_db->GetRSDbProve();
    STestRow row;
    row.code = 2;
    ASSERT_EQ(tests->Query(&row, -11, nullptr), 1);
    row.testName = "renamed";
    row.lapCount = 12;
    EXPECT_EQ(tests->Update(&row, 1), 1);
    EXPECT_EQ(Rows("SELECT NOME_PROVA, NUMERO_GIRI_PROVA FROM TAB_PROVE WHERE CODICE_PROVA = 2"),
              (::Rows{{"renamed", "12"}}));
    // The update closed the set: -1 opens every row again, on the first.
    STestRow current;
    EXPECT_EQ(tests->Query(&current, -1, nullptr), 1);
    EXPECT_EQ(current.code, 1);

    // On the current row; another program removed it meanwhile: a failed store.
    ASSERT_EQ(tests->Query(&current, -3, nullptr), 1);
    // Runs on another connection, so the recordset still stands on test 3 and cannot know that it
    // is gone. The store then touches no row and reports 01001, the ODBC state for a cursor
    // operation conflict.
    Exec("DELETE FROM TAB_PROVE WHERE CODICE_PROVA = 3");
    current.testName = "lost";
    EXPECT_EQ(tests->Update(&current, 0), 0);
    EXPECT_EQ(tests->GetLastDbError().sqlState, "01001");
    STestRow missing;
    missing.code = 42;
    // An unknown code is refused with -1, unlike the store above, which was tried and failed with
    // 0.
    EXPECT_EQ(tests->Update(&missing, 1), -1);
    EXPECT_EQ(tests->Update(nullptr, 1), -1);

    // Only the first of two rows sharing a code goes.
    const int32_t nine = 9;
    EXPECT_EQ(m_db->GetRSDbPiloti()->Delete(&nine), 1);
    EXPECT_EQ(Rows("SELECT NOME_PILOTA FROM TAB_PILOTI WHERE CODICE_PILOTA = 9"),
              (::Rows{{"second"}}));
    const int32_t absent = 77;
    EXPECT_EQ(m_db->GetRSDbPiloti()->Delete(&absent), -1);
    EXPECT_EQ(m_db->GetRSDbPiloti()->Delete(nullptr), -1);
}

// An empty table is no error: first, next and last all return 0 and leave the caller's values in
// place. LoadAll differs, because it clears the map even when it has nothing to put in.
TEST_F(TestDbFixture, EmptyTablesAnswerNoRowAndLeaveTheRow) {
    BuildAndOpen({"DELETE FROM TAB_PISTE"});
    STrackRow row;
    row.code = 55;
    row.name = "kept";
    EXPECT_EQ(m_db->GetRSDbPiste()->Query(&row, -2, nullptr, ""), 0);
    EXPECT_EQ(m_db->GetRSDbPiste()->Query(&row, -4, nullptr, ""), 0);
    EXPECT_EQ(m_db->GetRSDbPiste()->Query(&row, -3, nullptr, ""), 0);
    EXPECT_EQ(row.code, 55);
    EXPECT_EQ(row.name, "kept");
    std::map<int32_t, std::string> all{{1, "stale"}};
    EXPECT_EQ(m_db->GetRSDbPiste()->LoadAll(&all), 0);
    EXPECT_TRUE(all.empty());
}

// Looks for a test on the given track that has a map, leaving out those that share the folder or
// the file name with the row passed in. Only test 1 has a map on track 2, so each case turns on
// whether test 1 is left out.
TEST_F(TestDbFixture, FindTestWithMapOnTrackSkipsSameFolderAndSameFile) {
    BuildAndOpen(kTestRows);
    struct Case {
        const char* fileName;
        const char* folder;
        int result;
        const char* mapName;
    };
    // Track 2 holds test 1 (map m1, a.tlx in /d1/) and test 2 (no map).
    const Case cases[] = {
        {"x.tlx", "/d1/", 0, ""},
        {"a.tlx", "/d9/", 0, ""},
        {"x.tlx", "/d9/", 1, "m1"},
        {"x.tlx", "/D1/", 1, "m1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileName << " " << c.folder);
        STestRow row;
        row.trackCode = 2;
        row.fileName = c.fileName;
        row.folder = c.folder;
        EXPECT_EQ(m_db->GetRSDbProve()->FindTestWithMapOnTrack(&row), c.result);
        EXPECT_EQ(row.mapName, c.mapName);
    }
    EXPECT_EQ(m_db->GetRSDbProve()->FindTestWithMapOnTrack(nullptr), -1);
}

TEST_F(TestDbFixture, NamesAndPathsAreStoredAndFoundAsTyped) {
    BuildAndOpen();
    // Holds characters with a meaning in SQL or in LIKE patterns: quotes, percent, underscore and
    // backslash. They must be stored and searched for as plain characters.
    const std::string odd = "O'Brien \"Jr\" 100% a_b\\c";
    SDriverRow driver;
    driver.name = odd;
    ASSERT_EQ(m_db->GetRSDbPiloti()->Insert(&driver), 1);
    struct Case {
        std::string name;
        int result;
    };
    // Only case may differ. aXb would match if the underscore stood for any character, the fourth
    // name would match if the percent did so for any text, and the doubled backslash would match
    // if it were read as an escape.
    const Case cases[] = {
        {odd, 1},
        {"o'brien \"JR\" 100% A_B\\C", 1},
        {"O'Brien \"Jr\" 100% aXb\\c", 0},
        {"O'Brien \"Jr\" %", 0},
        {"O'Brien \"Jr\" 100% a_b\\\\c", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDriverRow row;
        row.name = c.name;
        EXPECT_EQ(m_db->GetRSDbPiloti()->Query(&row, -5, nullptr, ""), c.result);
        if (c.result == 1) {
            EXPECT_EQ(row.name, odd);
        }
    }

    // Paths and file names whole up to 4,096 bytes; other texts up to 255 characters.
    std::string folder = "/";
    // From 1 the length grows by 2 and stops at 4095; the resize adds one more slash and reaches
    // exactly the 4,096-byte limit.
    while (folder.size() < 4095) {
        folder += "d/";
    }
    folder.resize(4096, '/');
    std::string longName(300, 'n');
    std::string accented;
    // Each é takes two bytes in UTF-8, so these are 300 characters in 600 bytes. The cut at 255
    // characters has to leave 510 bytes, which a limit counted in bytes would not.
    for (int i = 0; i < 300; ++i) {
        accented += "é";
    }
    STestRow test;
    test.testName = accented;
    test.fileName = std::string(4000, 'f') + ".tlx";
    test.folder = folder;
    test.comment = longName;
    ASSERT_EQ(m_db->GetRSDbProve()->Insert(&test), 1);
    STestRow read;
    read.fileName = test.fileName;
    read.folder = test.folder;
    ASSERT_EQ(m_db->GetRSDbProve()->Query(&read, -5, nullptr), 1);
    EXPECT_EQ(read.folder, folder);
    EXPECT_EQ(read.fileName, test.fileName);
    EXPECT_EQ(read.testName, accented.substr(0, 255 * 2));
    EXPECT_EQ(read.comment, longName.substr(0, 255));

    // A longer stored text reads cut at a character boundary.
    Exec("UPDATE TAB_PROVE SET PATH_FILE = '" + std::string(4095, 'p') + "éé'");
    ASSERT_EQ(m_db->GetRSDbProve()->Query(&read, -2, nullptr), 1);
    EXPECT_EQ(read.folder, std::string(4095, 'p'));
}

TEST_F(TestDbFixture, DatesReadBackAsTheSameLocalTime) {
    // SQLite lets a number column hold text, so this row can carry 'many' as its lap count and an
    // empty text as its time. The file name and folder are not given either; the row is read by
    // its code, 40.
    BuildAndOpen({"INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, CODICE_PISTA, "
                  "DATAORA_PROVA, NUMERO_GIRI_PROVA) VALUES (40, 'text in numbers', 1, '', "
                  "'many')"});
    // A winter midnight, a summer evening and a day at the end of a year. 60 seconds after
    // 23:59:58 is 00:00:58 on the next day, so the file time also crosses a date.
    const int64_t times[] = {LocalTime(2000, 1, 1, 0, 0, 0), LocalTime(2024, 7, 14, 23, 59, 58),
                             LocalTime(1999, 12, 31, 12, 0, 1)};
    for (const int64_t time : times) {
        SCOPED_TRACE(time);
        STestRow test;
        test.testName = "dated";
        // The time makes the file name unique, so that -5 finds this round's row and not an
        // earlier one.
        test.fileName = std::to_string(time) + ".tlx";
        test.folder = "/dates/";
        test.testTime = time;
        test.fileTime = time + 60;
        ASSERT_EQ(m_db->GetRSDbProve()->Insert(&test), 1);
        STestRow read;
        read.fileName = test.fileName;
        read.folder = test.folder;
        ASSERT_EQ(m_db->GetRSDbProve()->Query(&read, -5, nullptr), 1);
        EXPECT_EQ(read.testTime, time);
        EXPECT_EQ(read.fileTime, time + 60);
    }
    // The text in the file is local time, the same that LocalTime was given, and not UTC.
    EXPECT_EQ(Rows("SELECT DATAORA_PROVA FROM TAB_PROVE WHERE NOME_FILE = '" +
                   std::to_string(times[0]) + ".tlx'"),
              (::Rows{{"2000-01-01 00:00:00"}}));
    // An empty time and text in a number column read 0.
    STestRow odd;
    odd.code = 40;
    ASSERT_EQ(m_db->GetRSDbProve()->Query(&odd, -11, nullptr), 1);
    EXPECT_EQ(odd.testTime, 0);
    EXPECT_EQ(odd.lapCount, 0);
}

// Another connection holds the write lock through an open transaction. The store must wait for it,
// fail with 0 and leave the recordset usable, so that the same insertion works once the lock is
// released.
TEST_F(TestDbFixture, HeldLockFailsTheStoreAfterTheTimeoutThenWorks) {
    BuildAndOpen();
    platform::odbc::OdbcConnection other;
    ASSERT_TRUE(other.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                           platform::odbc::OpenMode::ReadWrite));
    ASSERT_TRUE(other.BeginTransaction());
    // The insertion takes the write lock, which the open transaction then holds until the
    // rollback.
    ASSERT_TRUE(other.Execute("INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (50, 'x')"));

    STrackRow track;
    track.name = "Imola";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_db->GetRSDbPiste()->Insert(&track), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Waited the DSN's whole Timeout=2000 for the lock before giving up, not failed at once.
    EXPECT_GE(seconds, 1.9);
    // The upper bound is 5 seconds: two full timeouts and one second to spare for a slow machine.
    EXPECT_LT(seconds, 2 * 2.0 + 1.0);
    // 5 is SQLite's SQLITE_BUSY, passed on as the driver's native error.
    EXPECT_EQ(m_db->GetRSDbPiste()->GetLastDbError().nativeCode, 5);
    EXPECT_NE(m_db->GetRSDbPiste()->GetLastDbError().message.find("database is locked"),
              std::string::npos)
        << m_db->GetRSDbPiste()->GetLastDbError().message;

    ASSERT_TRUE(other.Rollback());
    EXPECT_EQ(m_db->GetRSDbPiste()->Insert(&track), 1);
    // The rolled back row 50 leaves no trace: the highest code is 0 again, so Imola gets 1.
    EXPECT_EQ(Rows("SELECT CODICE_PISTA, NOME_PISTA FROM TAB_PISTE ORDER BY 1"),
              (::Rows{{"0", "None"}, {"1", "Imola"}}));
}

// The same steps run once with a commit and once with an undo. In both, the recordset finds its
// own new row while the batch is open; only afterwards does a separate connection look at what was
// kept.
TEST_F(TestDbFixture, BatchKeepsOrUndoesEveryWriteOfEveryRecordset) {
    BuildAndOpen();
    const std::string before = Rows("SELECT COUNT(*) FROM TAB_PILOTI")[0][0];
    struct Case {
        const char* what;
        bool commit;
        const char* name;
        const char* kept; // rows of that name afterwards
    };
    const Case cases[] = {{"committed", true, "Kept", "1"}, {"undone", false, "Undone", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_db->BeginBatch());
        EXPECT_FALSE(m_db->BeginBatch()); // batches do not nest
        SDriverRow driver;
        driver.name = c.name;
        ASSERT_EQ(m_db->GetRSDbPiloti()->Insert(&driver), 1);
        SDriverRow found;
        found.name = c.name;
        EXPECT_EQ(m_db->GetRSDbPiloti()->Query(&found, -5, nullptr, ""), 1); // seen inside
        EXPECT_TRUE(m_db->EndBatch(c.commit));
        EXPECT_FALSE(m_db->EndBatch(true)); // no batch open any more
        // Read after EndBatch, because Rows uses its own connection and would not see rows that
        // are still uncommitted.
        EXPECT_EQ(Rows(std::string("SELECT COUNT(*) FROM TAB_PILOTI WHERE NOME_PILOTA = '") +
                       c.name + "'")[0][0],
                  c.kept);
    }
    // Only the committed driver adds to the count taken before both rounds.
    EXPECT_EQ(std::stoi(Rows("SELECT COUNT(*) FROM TAB_PILOTI")[0][0]), std::stoi(before) + 1);
}

// Many tests rows added together inside a batch store exactly what the same rows added one by
// one store: every column of every row (its type too), the counter, the codes and what each row
// is answered; a row the table refuses is skipped, and no row goes in once the codes run out.
TEST_F(TestDbFixture, InsertManyStoresWhatInsertsOneByOneStore) {
    // Builds row i from its index alone, so both ways of adding get identical rows. The remainders
    // vary the texts, empty values, times and codes from row to row. Odd rows have a folder of 307
    // bytes, which would be cut if paths had the 255-character limit of other texts.
    const auto Row = [](int i) {
        STestRow row;
        row.testName = i == 9 ? "" : "Test " + std::to_string(i); // the tenth is refused
        row.fileName = "t" + std::to_string(i) + (i % 3 == 0 ? ".TLX" : ".tlx");
        row.folder = i % 2 == 0 ? "/data/Müller/" : "/data/" + std::string(300, 'p') + "/";
        row.fileTime = LocalTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 7);
        row.testTime = i % 5 == 0 ? 0 : row.fileTime + 3600;
        row.imported = i % 2;
        row.testTypeCode = i % 4;
        row.vehicleCode = 1 + i % 3;
        row.driverCode = 1 + i % 7;
        row.championshipCode = -1;
        row.trackCode = 1 + i % 2;
        row.comment = i % 4 == 0 ? "" : "note 'quoted' " + std::to_string(i);
        row.lapCount = i;
        row.bestLap = 2000000 + i;
        row.bestTime = 60000 + i * 17;
        row.mapName = i % 3 == 0 ? "" : "map" + std::to_string(i % 2);
        return row;
    };
    struct SCase {
        const char* what;
        std::vector<std::string> before; // SQL on the built database
        int rows;
    };
    // Of 38 rows one is refused, leaving 37 = 32 + 4 + 1, so each statement size is used. After
    // codes up to 5 the three new rows follow on from 5, not from -2. After 2147483645 only
    // 2147483646 and 2147483647 are left, so two of five rows go in.
    const SCase cases[] = {
        {"an empty table, in statements of 32, 4 and 1 rows", {}, 38},
        {"after rows of codes up to 5 and below 0",
         Join(kTestRows, {"INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE) "
                          "VALUES (5, 'E', 'e.tlx', '/d/')",
                          "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE) "
                          "VALUES (-2, 'N', 'n.tlx', '/d/')"}),
         3},
        {"only negative codes",
         {"INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE) "
          "VALUES (-7, 'N', 'n.tlx', '/d/')"},
         2},
        {"two codes left",
         {"INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE) "
          "VALUES (2147483645, 'L', 'l.tlx', '/d/')"},
         5},
    };
    // Each column becomes its type and its quoted value, such as integer:1 or text:'1'. Read as
    // plain text those two would look the same, and so would NULL and an empty text, since Rows
    // gives "" for both. Sorting by the counter makes the two dumps comparable row by row.
    const std::string dump = "SELECT " + [] {
        std::string columns;
        for (const char* c :
             {"COUNTER_TAB_PROVE", "CODICE_PROVA", "NOME_PROVA", "NOME_FILE", "PATH_FILE",
              "DATAORA_FILE", "IS_IMPORTATO", "CODICE_TIPOPROVA", "CODICE_VEICOLO", "CODICE_PILOTA",
              "CODICE_CAMPIONATO", "CODICE_PISTA", "COMMENTO", "DATAORA_PROVA", "NUMERO_GIRI_PROVA",
              "NUMERO_GIRO_BEST", "TEMPO_GIRO_BEST", "NOME_MAPPA"}) {
            columns += std::string(columns.empty() ? "" : ", ") + "typeof(" + c +
                       ") || ':' || quote(" + c + ")";
        }
        return columns;
    }() + " FROM TAB_PROVE ORDER BY COUNTER_TAB_PROVE";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<STestRow> rows;
        for (int i = 0; i < c.rows; ++i) {
            rows.push_back(Row(i));
        }
        std::vector<int> oneByOne;
        std::vector<int> together;
        ::Rows stored[2];
        // Starts from a newly built database each time, first adding one by one, then together.
        // Both results stay in stored, at 0 and 1.
        for (const bool many : {false, true}) {
            DestroyTestDatabase(m_db);
            m_db = nullptr;
            BuildAndOpen(c.before);
            // An ASSERT that fails inside BuildAndOpen does not stop this test, so the pointer is
            // checked again before it is used.
            ASSERT_NE(m_db, nullptr);
            // A copy for each round, because Insert takes a pointer to a row it may change.
            std::vector<STestRow> given = rows;
            if (many) {
                ASSERT_TRUE(m_db->BeginBatch());
                m_db->GetRSDbProve()->InsertMany(given, together);
                ASSERT_TRUE(m_db->EndBatch(true));
            } else {
                for (STestRow& row : given) {
                    oneByOne.push_back(m_db->GetRSDbProve()->Insert(&row));
                }
            }
            stored[many ? 1 : 0] = Rows(dump);
            // sqlite_sequence holds the last value SQLite gave out for an AUTOINCREMENT column.
            // Appending it to the dump also shows a counter that moved on without a stored row.
            stored[many ? 1 : 0].push_back(
                Rows("SELECT seq FROM sqlite_sequence WHERE name = 'TAB_PROVE'").at(0));
        }
        EXPECT_EQ(together, oneByOne);
        EXPECT_EQ(stored[1], stored[0]);
        // Comparing the two ways would also pass if both added nothing, so the number of successes
        // is fixed: 37 of 38, 3 of 3, 2 of 2 and 2 of 5. The formula knows the cases by their row
        // counts, so a new case with 5 rows, or with more than 9, falls under the same rule.
        EXPECT_EQ(std::count(oneByOne.begin(), oneByOne.end(), 1),
                  c.rows == 5 ? 2 : c.rows - (c.rows > 9 ? 1 : 0));
    }
}
