/*
 * Turns request numbers into selections on the tests table and moves rows between the recordset
 * and the caller's structure. A query builds its filter from the fields of the row passed in, lets
 * the base open or step the set, and then overwrites that same row with what it found. The search
 * for a map is built on these queries and so shares the one open set and its position with them.
 * Several insertions go in as a batch, with single additions for the remainder.
 */
#include "testdb/CRSDbProve.h"

#include "testdb/TestDbTables.h"

namespace odbc = platform::odbc;
using odbc::RecordMove;
using namespace testdb;

namespace {
// Columns a caller's restriction text may name. They are spelled out here, so a renamed column has
// to change here as well as in the table description.
constexpr std::string_view kCodeColumns[] = {"CODICE_PROVA",  "CODICE_TIPOPROVA",  "CODICE_VEICOLO",
                                             "CODICE_PILOTA", "CODICE_CAMPIONATO", "CODICE_PISTA"};
} // namespace

CRSDbProve::CRSDbProve(odbc::OdbcConnection* connection) : CXRS(connection, TestsTable()) {}

// A refusal shows in two ways, and Query tests both: a bad restriction returns true with refused
// set, an unhandled request number returns false with it set. As an example, ByDriver with
// driverCode 7 compares the driver column with one parameter, the value 7.
bool CRSDbProve::SelectionFor(int request, const STestRow& row, const char* filter,
                              SSelection& selection, int& refused) {
    refused = 0;
    auto column = [&](int index) { return Table().columns[static_cast<std::size_t>(index)].name; };
    switch (static_cast<XRSRequest>(request)) {
    case XRSRequest::Restriction:
        if (!Restriction(filter, kCodeColumns, selection)) {
            refused = ToInt(XRSResult::Refused);
        }
        return true;
    case XRSRequest::First:
    case XRSRequest::Last:
        // Only the reopening is asked for here; WalkRequest later picks the first or the last row.
        selection.reopen = true;
        return true;
    case XRSRequest::ByName:
        // Exact: Linux paths that differ by letter case name different files.
        selection.reopen = true;
        selection.filter = column(kProveFileName) + " = ? AND " + column(kProveFolder) + " = ?";
        // The values stand in the order of the question marks: file name, then folder.
        selection.values = {odbc::CutText(row.fileName, odbc::ColumnType::LongText),
                            odbc::CutText(row.folder, odbc::ColumnType::LongText)};
        return true;
    case XRSRequest::ByMapOrCode:
        // For tests this request means the map name; the test's own code has ByTestCode.
        selection =
            Equal(column(kProveMapName), odbc::CutText(row.mapName, odbc::ColumnType::LongText));
        return true;
    case XRSRequest::ByTrack:
        selection = Equal(column(kProveTrack), int64_t{row.trackCode});
        return true;
    case XRSRequest::ByVehicle:
        selection = Equal(column(kProveVehicle), int64_t{row.vehicleCode});
        return true;
    case XRSRequest::ByDriver:
        selection = Equal(column(kProveDriver), int64_t{row.driverCode});
        return true;
    case XRSRequest::ByChampionship:
        selection = Equal(column(kProveChampionship), int64_t{row.championshipCode});
        return true;
    case XRSRequest::ByTestCode:
        selection = Equal(column(kProveCode), int64_t{row.code});
        return true;
    case XRSRequest::ByTrackAndChampionship:
        selection.reopen = true;
        selection.filter = column(kProveTrack) + " = ? AND " + column(kProveChampionship) + " = ?";
        selection.values = {int64_t{row.trackCode}, int64_t{row.championshipCode}};
        return true;
    // Reopen stays false, so an open set keeps its filter and its place.
    case XRSRequest::Current:
    case XRSRequest::Next:
    case XRSRequest::Previous:
        return true;
    }
    refused = ToInt(XRSResult::Refused);
    return false;
}

int CRSDbProve::Query(STestRow* row, int request, const char* filter) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    SSelection selection;
    int refused = 0;
    if (!SelectionFor(request, *row, filter, selection, refused) || refused != 0) {
        return ToInt(XRSResult::Refused);
    }
    RecordMove move = RecordMove::First;
    // The answer is not needed: for a request that is no walk, move stays First and the selection
    // starts at its first row.
    WalkRequest(static_cast<XRSRequest>(request), selection, move);
    const int result = Select(std::move(selection), move);
    if (result == ToInt(XRSResult::Done)) {
        ReadRow(*row);
    }
    return result;
}

void CRSDbProve::ReadRow(STestRow& row) const {
    row.code = m_set.Int32(kProveCode);
    row.testName = m_set.Text(kProveTestName);
    row.fileName = m_set.Text(kProveFileName);
    row.folder = m_set.Text(kProveFolder);
    row.fileTime = m_set.Time(kProveFileTime);
    row.imported = m_set.Flag(kProveImported);
    row.testTypeCode = m_set.Int32(kProveTestType);
    row.vehicleCode = m_set.Int32(kProveVehicle);
    row.driverCode = m_set.Int32(kProveDriver);
    row.championshipCode = m_set.Int32(kProveChampionship);
    row.trackCode = m_set.Int32(kProveTrack);
    row.comment = m_set.Text(kProveComment);
    row.testTime = m_set.Time(kProveTestTime);
    row.lapCount = m_set.Int32(kProveLapCount);
    row.bestLap = m_set.Int32(kProveBestLap);
    row.bestTime = m_set.Int32(kProveBestTime);
    row.mapName = m_set.Text(kProveMapName);
}

// Writes the whole row, so an update from a partly filled structure replaces the other columns
// too: query first, change, then update.
void CRSDbProve::WriteFields(const STestRow& row) {
    m_set.SetText(kProveTestName, row.testName);
    m_set.SetText(kProveFileName, row.fileName);
    m_set.SetText(kProveFolder, row.folder);
    m_set.SetTime(kProveFileTime, row.fileTime);
    m_set.SetFlag(kProveImported, row.imported);
    m_set.SetInt32(kProveTestType, row.testTypeCode);
    m_set.SetInt32(kProveVehicle, row.vehicleCode);
    m_set.SetInt32(kProveDriver, row.driverCode);
    m_set.SetInt32(kProveChampionship, row.championshipCode);
    m_set.SetInt32(kProveTrack, row.trackCode);
    m_set.SetText(kProveComment, row.comment);
    m_set.SetTime(kProveTestTime, row.testTime);
    m_set.SetInt32(kProveLapCount, row.lapCount);
    m_set.SetInt32(kProveBestLap, row.bestLap);
    m_set.SetInt32(kProveBestTime, row.bestTime);
    m_set.SetText(kProveMapName, row.mapName);
}

int CRSDbProve::Update(STestRow* row, int reopen) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    return UpdateByCode(kProveCode, row->code, reopen, [&] { WriteFields(*row); });
}

int CRSDbProve::Delete(const int32_t* code) {
    return DeleteByCode(kProveCode, code);
}

namespace {
bool Insertable(const STestRow& row) {
    return !row.testName.empty() && !row.fileName.empty() && !row.folder.empty();
}
} // namespace

int CRSDbProve::Insert(STestRow* row) {
    if (!row || !Insertable(*row)) {
        return ToInt(XRSResult::Refused);
    }
    return InsertWithNextCode(kProveCode, [&] { WriteFields(*row); });
}

void CRSDbProve::InsertMany(std::span<STestRow> rows, std::vector<int>& results) {
    // Refused is the answer for rows that never reach the database, so only the insertable ones
    // are filled in below.
    results.assign(rows.size(), ToInt(XRSResult::Refused));
    std::vector<std::size_t> insertable;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Insertable(rows[i])) {
            insertable.push_back(i);
        }
    }
    std::size_t stored = 0;
    // A single row skips the batch; stored stays 0 and the loop below sends it to Insert.
    if (insertable.size() > 1) {
        (void)InsertManyWithNextCode(
            kProveCode, insertable.size(), [&](std::size_t k) { WriteFields(rows[insertable[k]]); },
            stored); // the rows it took are counted in stored
    }
    // With rows 0, 2 and 4 of five insertable and stored at 2, rows 0 and 2 are Done, row 4 goes
    // to Insert, and rows 1 and 3 stay Refused. This relies on the batch taking rows from the
    // front.
    for (std::size_t k = 0; k < insertable.size(); ++k) {
        // The rows the statements did not take are added one by one, which answers each
        // as Insert does (no code left, or the database's refusal of that row).
        results[insertable[k]] = k < stored ? ToInt(XRSResult::Done) : Insert(&rows[insertable[k]]);
    }
}

int CRSDbProve::FindTestWithMapOnTrack(STestRow* row) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    // A separate row, because Query overwrites the one it is given while the loop still compares
    // against the caller's file name and folder.
    STestRow found;
    found.trackCode = row->trackCode;
    int result = Query(&found, static_cast<int>(XRSRequest::ByTrack), nullptr);
    while (result == ToInt(XRSResult::Done)) {
        // A test in the same folder, or under the same file name, never lends its map.
        if (!found.mapName.empty() && found.fileName != row->fileName &&
            found.folder != row->folder) {
            break;
        }
        result = Query(&found, static_cast<int>(XRSRequest::Next), nullptr);
    }
    // This runs even without a match, so the caller must test the result before using the row;
    // after a search in vain it may hold the last test looked at.
    row->Assign(found);
    return result;
}
