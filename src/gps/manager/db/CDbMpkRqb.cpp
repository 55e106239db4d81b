/*
 * Keeps the GPS tracks and their split lines in memory, backed by one database file whose schema
 * is upgraded before the tables are loaded. GetMpkDatabase builds the shared instance on the
 * folder held in DbFolder and calls OpenDatabase, which runs UpgradeSchema and then CreateTables.
 * Edits are queued as row copies in the added, updated and deleted maps, which the base class
 * writes back. Folder and message sink are read when the instance is built, so set both before the
 * first GetMpkDatabase or call RecreateMpkDatabase afterwards.
 */
#include "gps/manager/db/CDbMpkRqb.h"

#include "base/XFile_RQB.h"
#include "gps/manager/db/CRSetColumn.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "gps/manager/db/NationTable.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcRecordset.h"
#include "platform/odbc/OdbcTransaction.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace NS_Db060203 {

namespace {

// A function-local static is built on first use, so no other file's static initialisation can meet
// it unset. SetDbFolder assigns through the returned reference.
std::string& DbFolder() {
    static std::string folder = GetDbFolderPath("..");
    return folder;
}

std::unique_ptr<CDbMpkRqb>& Instance() {
    static std::unique_ptr<CDbMpkRqb> instance;
    return instance;
}

MessageSink& InstanceSink() {
    static MessageSink sink;
    return sink;
}

bool HasColumn(const std::vector<std::string>& names, std::string_view column) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return platform::EqualsNoCase(name, column);
    });
}

// One column per statement, in SQLite's names of the types (LONG as INTEGER, SINGLE as REAL,
// CHAR(255) as VARCHAR(255)), so that the catalogue shows what each column holds.
std::string AddColumn(std::string_view table, std::string_view column, std::string_view type) {
    // The parts go in unquoted, so they must be constants of this file: GPS_MPK, MPK_TIME_YEAR and
    // INTEGER give "ALTER TABLE GPS_MPK ADD COLUMN MPK_TIME_YEAR INTEGER".
    std::string sql = "ALTER TABLE ";
    sql.append(table);
    sql += " ADD COLUMN ";
    sql.append(column);
    sql += ' ';
    sql.append(type);
    return sql;
}

std::vector<std::string> TimeColumnsStep() {
    std::vector<std::string> sql;
    for (const char* column :
         {"MPK_TIME_YEAR", "MPK_TIME_MONTH", "MPK_TIME_DAY", "MPK_TIME_HOUR", "MPK_TIME_MIN"}) {
        sql.push_back(AddColumn("GPS_MPK", column, "INTEGER"));
    }
    // Has to follow the five additions, since it names their columns. Without it the rows already
    // in the table would hold NULL there instead of 0.
    sql.emplace_back("UPDATE GPS_MPK SET MPK_TIME_YEAR = 0, MPK_TIME_MONTH = 0, MPK_TIME_DAY = "
                     "0, MPK_TIME_HOUR = 0, MPK_TIME_MIN = 0;");
    return sql;
}

std::vector<std::string> ShapeColumnsStep() {
    std::vector<std::string> sql;
    // UpgradeSchema tests for this column alone and takes the other six as present with it, which
    // holds because the step is committed as a whole.
    sql.push_back(AddColumn("GPS_MPK", "UL_GIRO_SCELTO", "INTEGER"));
    sql.push_back(AddColumn("GPS_MPK", "UL_NUMERO_GIRI", "INTEGER"));
    sql.push_back(AddColumn("GPS_MPK", "SZ_KML_FILE_NAME", "VARCHAR(255)"));
    sql.push_back(AddColumn("GPS_MPK", "UL_ANGOLO_ROTAZIONE", "REAL"));
    sql.push_back(AddColumn("GPS_MPK", "SL_REF_X_LLH", "DOUBLE"));
    sql.push_back(AddColumn("GPS_MPK", "SL_REF_Y_LLH", "DOUBLE"));
    sql.push_back(AddColumn("GPS_MPK", "SL_REF_Z_LLH", "DOUBLE"));
    // The shape-file name stays empty.
    sql.emplace_back("UPDATE GPS_MPK SET UL_GIRO_SCELTO = 0, UL_NUMERO_GIRI = 0,  "
                     "UL_ANGOLO_ROTAZIONE = 0,SL_REF_X_LLH = 0,SL_REF_Y_LLH = 0,SL_REF_Z_LLH = 0;");
    return sql;
}

// Marks every track '_Unknown' first; FillNationAndConfig then overwrites the tracks it recognises
// in the same transaction, so the others keep this value.
std::vector<std::string> NationColumnsStep() {
    return {AddColumn("GPS_MPK", "SZ_MPK_NATION", "VARCHAR(255)"),
            AddColumn("GPS_MPK", "SZ_MPK_CONFIG", "VARCHAR(255)"),
            "UPDATE GPS_MPK SET SZ_MPK_NATION = '_Unknown', SZ_MPK_CONFIG = '_Unknown';"};
}

std::vector<std::string> LineColumnsStep() {
    std::vector<std::string> sql;
    for (const char* column : {"L_POS_X_LLH", "L_POS_Y_LLH", "L_POS_Z_LLH"}) {
        sql.push_back(AddColumn("GPS_LAP_SPLIT_LINES", column, "DOUBLE"));
    }
    sql.emplace_back("UPDATE GPS_LAP_SPLIT_LINES SET L_POS_X_LLH = 0, L_POS_Y_LLH = 0, "
                     "L_POS_Z_LLH = 0;");
    return sql;
}

// Queues a copy, so later changes to the caller's row do not reach the pending entry; queue the
// row again to pass them on. The pending maps are independent: a key queued as added and then as
// deleted stands in both.
template <typename Map, typename Row> void QueueCopy(Map* map, const Row& row) {
    if (!map) {
        return;
    }
    if (CStructRec* existing = map->Find(row.Key())) {
        existing->CopyFrom(row);
        return;
    }
    map->SetAt(row.Key(), new Row(row));
}

// Raises the stored value and never lowers it: keys 3 and 7 give 8, and after row 7 leaves the map
// the result is still 8, so its key is not handed out again. The key is not reserved; until a row
// with it enters the all-rows map, a second call returns the same number.
template <typename Map> int NextKey(Map* map, int& stored) {
    if (!map) {
        return stored;
    }
    int next = 0;
    map->ForEach([&](CStructRec& row) { next = std::max(next, row.Key() + 1); });
    stored = std::max(stored, next);
    return stored;
}

} // namespace

CDbMpkRqb::CDbMpkRqb() : CDbMpkRqb(DbFolder()) {}

// The last argument is keep-open: with 1 the connection and the recordsets stay after loading,
// ready for later saves.
CDbMpkRqb::CDbMpkRqb(std::string folder)
    : CDbGeneric(std::move(folder), std::string(gps::manager::kTrackDatabaseFileName), 1) {}

CDbMpkRqb::~CDbMpkRqb() {
    // The recordsets hold pointers into nothing of the maps, but go first all the same.
    DeleteRecordsets();
    Close();
}

// Maps that already exist are kept, so a repeated call makes only the missing ones. RegisterTable
// gets plain pointers in the order all, added, updated, deleted; the maps share a type within a
// table, so the compiler would not notice two of them swapped.
bool CDbMpkRqb::CreateTables() {
    if (!m_tracks) {
        m_tracks = std::make_unique<XMapStructRecGPS_MPKTab>();
    }
    if (!m_addedTracks) {
        m_addedTracks = std::make_unique<XMapStructRecGPS_MPKTab>();
    }
    if (!m_updatedTracks) {
        m_updatedTracks = std::make_unique<XMapStructRecGPS_MPKTab>();
    }
    if (!m_deletedTracks) {
        m_deletedTracks = std::make_unique<XMapStructRecGPS_MPKTab>();
    }
    RegisterTable(std::make_unique<CRecGPS_MPKTab>(*this), m_tracks.get(), m_addedTracks.get(),
                  m_updatedTracks.get(), m_deletedTracks.get());
    if (!m_lines) {
        m_lines = std::make_unique<XMapStructRecGPS_LapSplitLinesTab>();
    }
    if (!m_addedLines) {
        m_addedLines = std::make_unique<XMapStructRecGPS_LapSplitLinesTab>();
    }
    if (!m_updatedLines) {
        m_updatedLines = std::make_unique<XMapStructRecGPS_LapSplitLinesTab>();
    }
    if (!m_deletedLines) {
        m_deletedLines = std::make_unique<XMapStructRecGPS_LapSplitLinesTab>();
    }
    RegisterTable(std::make_unique<CRecGPS_LapSplitLinesTab>(*this), m_lines.get(),
                  m_addedLines.get(), m_updatedLines.get(), m_deletedLines.get());
    return true;
}

// On failure the list is empty and m_lastError tells why. A table for which the catalogue has no
// rows also gives an empty list, but with true.
bool CDbMpkRqb::ReadColumnNames(std::string_view table, std::vector<std::string>& names) {
    names.clear();
    CRSetColumn columns(*this);
    columns.m_tableNameParam = std::string(table);
    if (!columns.Open(&m_lastError)) {
        return false;
    }
    for (; !columns.IsEOF(); columns.MoveNext()) {
        names.push_back(columns.column_name);
    }
    return true;
}

// Each stage runs only while the ones before it succeeded: statements, then the nation fill, which
// needs the new columns, then the commit. After a rollback the marker column is absent again, so
// the next opening repeats the whole step; steps committed earlier stay.
bool CDbMpkRqb::RunUpgradeStep(std::span<const std::string> statements, bool fillNations,
                               std::string_view failure) {
    platform::odbc::OdbcTransaction transaction(m_connection);
    bool ok = transaction.Begin(&m_lastError);
    for (std::size_t i = 0; ok && i < statements.size(); ++i) {
        ok = m_connection.Execute(statements[i], {}, &m_lastError);
    }
    if (ok && fillNations) {
        ok = FillNationAndConfig();
    }
    if (ok) {
        ok = transaction.Commit(&m_lastError);
    }
    if (!ok) {
        transaction.Rollback();
        Report(std::string(failure));
    }
    return ok;
}

bool CDbMpkRqb::UpgradeSchema() {
    // One reading of the track columns serves the three checks below, because no step adds a
    // column that a later check looks for. A step that adds another step's marker would need a
    // fresh reading.
    std::vector<std::string> columns;
    if (!ReadColumnNames(gps::manager::kTracksTable, columns)) {
        Report(std::string(kUpgradeDatabaseFailed));
        return false;
    }
    // Names compared ignoring letter case, as the database compares them: a column spelled
    // otherwise is there, and adding it again would fail on every opening.
    if (!HasColumn(columns, "MPK_TIME_YEAR") &&
        !RunUpgradeStep(TimeColumnsStep(), false, kUpgradeDatabaseFailed)) {
        return false;
    }
    if (!HasColumn(columns, "UL_GIRO_SCELTO") &&
        !RunUpgradeStep(ShapeColumnsStep(), false, kUpgradeTracksFailed)) {
        return false;
    }
    // This step has no message of its own: the one of the step before says what failed.
    if (!HasColumn(columns, "SZ_MPK_NATION") &&
        !RunUpgradeStep(NationColumnsStep(), true, kUpgradeTracksFailed)) {
        return false;
    }
    if (!ReadColumnNames(gps::manager::kLinesTable, columns)) {
        Report(std::string(kUpgradeLinesFailed));
        return false;
    }
    if (!HasColumn(columns, "L_POS_X_LLH") &&
        !RunUpgradeStep(LineColumnsStep(), false, kUpgradeLinesFailed)) {
        return false;
    }
    return true;
}

// Runs inside the transaction of the nation step, so a false return undoes the new columns as
// well.
bool CDbMpkRqb::FillNationAndConfig() {
    platform::odbc::OdbcRecordset tracks;
    if (!tracks.Open(m_connection, "SELECT UL_MPK_Key, SZ_MPK_Name FROM GPS_MPK", {},
                     &m_lastError)) {
        return false;
    }
    for (; !tracks.IsEOF(); tracks.MoveNext()) {
        const SNationRow* row =
            FindNationRow(platform::odbc::AsText(tracks.Value(1), platform::odbc::kTextChars * 4));
        // No entry for this name: the track keeps the '_Unknown' that the step wrote before.
        if (!row) {
            continue;
        }
        // The order follows the question marks of the statement: nation, configuration, then the
        // key from column 0 of the query.
        const std::array<platform::odbc::OdbcValue, 3> values{
            std::string(row->nation), std::string(row->config),
            int64_t{platform::odbc::AsInt32(tracks.Value(0))}};
        if (!m_connection.ExecuteCached("UPDATE GPS_MPK SET SZ_MPK_NATION = ?, SZ_MPK_CONFIG = ? "
                                        "WHERE UL_MPK_Key = ?",
                                        values, &m_lastError)) {
            return false;
        }
    }
    return true;
}

int CDbMpkRqb::ComputeNextTrackKey() {
    return NextKey(m_tracks.get(), m_nextTrackKey);
}

int CDbMpkRqb::ComputeNextLineKey() {
    return NextKey(m_lines.get(), m_nextLineKey);
}

void CDbMpkRqb::QueueTrackAdded(const CStructRecGPS_MPKTab& row) {
    QueueCopy(m_addedTracks.get(), row);
}

void CDbMpkRqb::QueueTrackUpdated(const CStructRecGPS_MPKTab& row) {
    QueueCopy(m_updatedTracks.get(), row);
}

void CDbMpkRqb::QueueTrackDeleted(const CStructRecGPS_MPKTab& row) {
    QueueCopy(m_deletedTracks.get(), row);
}

void CDbMpkRqb::QueueLineAdded(const CStructRecGPS_LapSplitLinesTab& row) {
    QueueCopy(m_addedLines.get(), row);
}

void CDbMpkRqb::QueueLineUpdated(const CStructRecGPS_LapSplitLinesTab& row) {
    QueueCopy(m_updatedLines.get(), row);
}

void CDbMpkRqb::QueueLineDeleted(const CStructRecGPS_LapSplitLinesTab& row) {
    QueueCopy(m_deletedLines.get(), row);
}

std::string GetDbFolderPath(std::string_view folder) {
    return gps::manager::GpsDatabaseFolderStart(folder);
}

void SetDbFolder(const std::string& programFolder) {
    // With the program folder "/games/tool", "/games/COMMON/DB/" is chosen if it exists, otherwise
    // "/games/tool/COMMON/DB/". An empty parent also leads to the second choice. An instance
    // already built keeps the folder it was given.
    const std::string parent =
        XFile_RQB::GetParentFolder(XFile_RQB::AddTrailingBackslash(programFolder));
    if (!parent.empty() && XFile_RQB::PathOfFolderExists(GetDbFolderPath(parent))) {
        DbFolder() = GetDbFolderPath(parent);
    } else {
        DbFolder() = GetDbFolderPath(programFolder);
    }
}

const std::string& GetDbFolder() {
    return DbFolder();
}

void SetMpkDatabaseMessageSink(MessageSink sink) {
    InstanceSink() = std::move(sink);
}

// An existing instance is returned as it is, even if its opening failed; only RecreateMpkDatabase,
// or DeleteMpkDatabase before this call, leads to another attempt.
CDbMpkRqb* GetMpkDatabase() {
    std::unique_ptr<CDbMpkRqb>& instance = Instance();
    if (instance) {
        return instance.get();
    }
    try {
        instance = std::make_unique<CDbMpkRqb>();
    } catch (const std::bad_alloc&) {
        // The holder is still empty here, so the next call tries to build the instance again.
        return nullptr;
    }
    // Has to come before OpenDatabase, so that the upgrade's failure messages find the sink.
    instance->SetMessageSink(InstanceSink());
    // A failed open leaves the instance without maps: the callers find no tracks.
    (void)instance->OpenDatabase(true, false);
    return instance.get();
}

// Pointers from an earlier GetMpkDatabase, and the maps and rows reached through them, are invalid
// after this call. The old instance goes first; otherwise GetMpkDatabase would simply return it.
CDbMpkRqb* RecreateMpkDatabase() {
    DeleteMpkDatabase();
    return GetMpkDatabase();
}

void DeleteMpkDatabase() {
    Instance().reset();
}

// Belongs before the first GetMpkDatabase, because connecting fails while the database file is
// missing. The delivered file is checked first, so its absence gives false even when the target
// already exists.
bool InstallDeliveredTrackDatabase() {
    const std::string source =
        platform::DeliveredFolder() + "/" + std::string(kDeliveredTrackDatabase);
    const std::string target = DbFolder() + std::string(gps::manager::kTrackDatabaseFileName);
    if (!XFile_RQB::PathOfFileExists(source)) {
        return false;
    }
    if (XFile_RQB::PathOfFileExists(target)) {
        return true;
    }
    if (!XFile_RQB::CreateFolderPath(DbFolder())) {
        return false;
    }
    // Another program may have put the file there since the check: that one stays.
    return platform::CopyFileAtomicIfMissing(source, target) || XFile_RQB::PathOfFileExists(target);
}

} // namespace NS_Db060203
