// The loaded test and its tests-database row: the row refreshed from the test, the driver,
// track and vehicle names from the lookup tables, the track map of the row's track, and the
// save that rewrites the row.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "platform/TextEncoding.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/TestDbRows.h"
#include "testdb/TestImport.h"
#include "testdb/XRSCodes.h"
#include "trackmap/CVEKGestioneMappa.h"

namespace {

constexpr int kMapLoaded = 1;
// The test's name fields hold 40 bytes; a name is kept to 39 so that it stays terminated.
constexpr std::size_t kNameBytes = 39;

IRSDbProve* TestsTable(IDBFileTLX* database) {
    return database != nullptr ? database->GetRSDbProve() : nullptr;
}

// The row of the test by file name and folder; false without one.
bool FindRow(IRSDbProve& tests, const CTLX& test, STestRow& row) {
    row = STestRow{};
    row.fileName = test.GetFileName();
    row.folder = test.GetFolderPath();
    return tests.Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) ==
           ToInt(XRSResult::Done);
}

void FillRowFromTest(STestRow& row, const CTLX& test) {
    const TlxFileHeader& header = test.GetHeader();
    row.comment = test.GetTestInfo().GetNotes();
    row.testName = test.GetTestInfo().GetTestName();
    row.lapCount = header.GetLapCount();
    // Computed in 64 bits: run numbers above 2147 overflow a 32-bit product.
    row.bestLap = testdb::BestLapCode(static_cast<std::uint16_t>(header.GetBestLapRun()),
                                      header.GetBestLapNumber());
    row.bestTime = static_cast<std::int32_t>(header.GetBestLapMs());
}

// A name cut to what the test's field holds, at a Windows-1252 byte boundary.
std::string FitName(const std::string& name) {
    std::string bytes = platform::Utf8ToCp1252(name);
    if (bytes.size() <= kNameBytes) {
        return name;
    }
    bytes.resize(kNameBytes);
    return platform::Cp1252ToUtf8(bytes);
}

// The name of a lookup row by its code; none without a row.
template <typename Row, typename Table>
std::optional<std::string> NameOfCode(Table* table, std::int32_t code) {
    if (table == nullptr) {
        return std::nullopt;
    }
    Row row;
    row.code = code;
    if (table->Query(&row, static_cast<int>(XRSRequest::ByMapOrCode), nullptr, "") !=
        ToInt(XRSResult::Done)) {
        return std::nullopt;
    }
    return FitName(row.name);
}

void GiveMapSplits(CTLX& test, const CVEKGestioneMappa& map, float length,
                   const std::vector<float>& parts) {
    test.SetMapSplits(map.GetMapBaseName(), length, parts);
}

} // namespace

std::optional<std::int32_t> CAnalyzerDoc::ReadTestRowIntoTest(CTLX& test) {
    IDBFileTLX* database = m_app.GetTestsDatabase();
    IRSDbProve* tests = TestsTable(database);
    STestRow row;
    if (tests == nullptr || !FindRow(*tests, test, row)) {
        return std::nullopt;
    }
    FillRowFromTest(row, test);
    (void)tests->Update(&row, 0); // a row that cannot be written still names the test
    TlxTestInfo& info = test.GetTestInfo();
    // A code without a row keeps the test's own text, so that the next save does not lose it.
    if (auto name = NameOfCode<SDriverRow>(database->GetRSDbPiloti(), row.driverCode)) {
        info.SetDriver(*name);
    }
    if (auto name = NameOfCode<STrackRow>(database->GetRSDbPiste(), row.trackCode)) {
        info.SetTrack(*name);
    }
    if (auto name = NameOfCode<SVehicleRow>(database->GetRSDbVeicoli(), row.vehicleCode)) {
        info.SetVehicle(*name);
    }
    return row.trackCode;
}

bool CAnalyzerDoc::WriteTestToRow(const CTLX& test, bool withTrackCode) {
    IDBFileTLX* database = m_app.GetTestsDatabase();
    IRSDbProve* tests = TestsTable(database);
    STestRow row;
    if (tests == nullptr || !FindRow(*tests, test, row)) {
        return false;
    }
    FillRowFromTest(row, test);
    IRSDbPiste* tracks = database->GetRSDbPiste();
    if (withTrackCode && tracks != nullptr) {
        STrackRow track;
        track.name = test.GetTestInfo().GetTrack();
        if (!track.name.empty() &&
            tracks->Query(&track, static_cast<int>(XRSRequest::ByName), nullptr, "") ==
                ToInt(XRSResult::Done) &&
            track.name == test.GetTestInfo().GetTrack()) {
            row.trackCode = track.code;
        }
    }
    return tests->Update(&row, 0) == ToInt(XRSResult::Done);
}

void CAnalyzerDoc::GiveTrackMapToTest(CTLX& test, std::optional<std::int32_t> trackCode) {
    if (!test.HasDistanceTable()) {
        return;
    }
    std::vector<float> parts;
    if (m_mapManager->IsValid()) {
        const float length = GetTrackMapSegmentLengths(&parts);
        GiveMapSplits(test, *m_mapManager, length, parts);
        return;
    }
    IRSDbProve* tests = TestsTable(m_app.GetTestsDatabase());
    if (!trackCode || tests == nullptr) {
        return; // without a row the track is unknown: no other test's map is borrowed
    }
    STestRow row;
    row.trackCode = *trackCode;
    std::string loaded;
    int result = tests->Query(&row, static_cast<int>(XRSRequest::ByTrack), nullptr);
    while (result == ToInt(XRSResult::Done)) {
        if (!row.mapName.empty() && m_mapManager->LoadMap(row.mapName) == kMapLoaded) {
            loaded = row.mapName;
            break;
        }
        result = tests->Query(&row, static_cast<int>(XRSRequest::Next), nullptr);
    }
    if (loaded.empty()) {
        return;
    }
    (void)StoreMapNameInDatabase(loaded, &test);
    const float length = GetTrackMapSegmentLengths(&parts);
    for (const std::unique_ptr<CTLX>& each : m_tests) {
        GiveMapSplits(*each, *m_mapManager, length, parts);
    }
}

int CAnalyzerDoc::SaveTestAndUpdateDatabase(CTLX* test) {
    if (test == nullptr) {
        return 0;
    }
    m_host.BeginWaitCursor();
    int error = 0;
    const bool saved = test->SaveWithBackup(error, -1) != 0;
    m_host.EndWaitCursor();
    if (saved) {
        test->SetModified(0);
    } else {
        ShowTestError(error, test);
    }
    (void)WriteTestToRow(*test, true);
    return saved ? 1 : 0;
}
