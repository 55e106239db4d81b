#include "platform/odbc/OdbcTableRecordset.h"

#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcDiagnostics.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>

namespace platform::odbc {

namespace {

const OdbcValue kNull{};

// The value a column of the type holds once written: a text cut to its limit, a number as the
// width the column stores.
OdbcValue Normalised(OdbcValue value, ColumnType type) {
    if (IsNull(value)) {
        return value;
    }
    switch (type) {
    case ColumnType::Text:
    case ColumnType::LongText:
        return CutText(AsText(value, kLongTextBytes * 4), type);
    case ColumnType::Int32:
    case ColumnType::Flag:
        return int64_t{AsInt32(value)};
    case ColumnType::Float32:
        return AsFloat(value);
    case ColumnType::Int16:
        return int64_t{static_cast<int16_t>(AsInt64(value))};
    case ColumnType::Double:
        return AsDouble(value);
    case ColumnType::Timestamp:
        return value;
    }
    return value;
}

} // namespace

OdbcTimestamp TimestampFromLocalTime(int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!::localtime_r(&t, &local)) {
        return {};
    }
    return OdbcTimestamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

namespace {

bool SameFields(const std::tm& local, const OdbcTimestamp& timestamp) {
    return local.tm_year + 1900 == timestamp.year && local.tm_mon + 1 == timestamp.month &&
           local.tm_mday == timestamp.day && local.tm_hour == timestamp.hour &&
           local.tm_min == timestamp.minute && local.tm_sec == timestamp.second;
}

// The one moment whose local time shows exactly these fields, found with localtime_r alone:
// mktime asks the C library to read the zone again on every call (a stat of /etc/localtime
// each time TZ is unset), which costs more than the whole conversion. Empty when the fields
// are out of their ranges, or name no moment or two (a clock change), which mktime decides.
std::optional<int64_t> UniqueLocalTime(const OdbcTimestamp& timestamp) {
    using namespace std::chrono;
    if (timestamp.hour < 0 || timestamp.hour > 23 || timestamp.minute < 0 ||
        timestamp.minute > 59 || timestamp.second < 0 || timestamp.second > 59) {
        return std::nullopt;
    }
    const year_month_day date{year{timestamp.year}, month{static_cast<unsigned>(timestamp.month)},
                              day{static_cast<unsigned>(timestamp.day)}};
    if (timestamp.month < 1 || timestamp.day < 1 || !date.ok()) {
        return std::nullopt;
    }
    // The fields read as UTC; the moment is that less the zone's offset at it, and a zone's
    // offset changes at most once within a day on either side.
    const int64_t asUtc = int64_t{sys_days{date}.time_since_epoch().count()} * 86400 +
                          timestamp.hour * 3600 + timestamp.minute * 60 + timestamp.second;
    std::optional<int64_t> found;
    int64_t candidates[3] = {};
    std::size_t count = 0;
    for (const int64_t probe : {asUtc - 86400, asUtc, asUtc + 86400}) {
        const auto t = static_cast<std::time_t>(probe);
        std::tm local{};
        if (!::localtime_r(&t, &local)) {
            return std::nullopt;
        }
        const int64_t candidate = asUtc - local.tm_gmtoff;
        if (std::find(candidates, candidates + count, candidate) == candidates + count) {
            candidates[count++] = candidate;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto t = static_cast<std::time_t>(candidates[i]);
        std::tm local{};
        if (!::localtime_r(&t, &local)) {
            return std::nullopt;
        }
        if (SameFields(local, timestamp)) {
            if (found) {
                return std::nullopt; // shown twice: the hour repeated when the clock went back
            }
            found = candidates[i];
        }
    }
    return found;
}

// TZ as last seen: localtime_r takes the zone as the C library last read it, so a changed TZ
// is read again first, as mktime would.
void FollowZoneChanges() {
    static std::mutex guard;
    static std::optional<std::string> seen;
    static bool read = false;
    const std::lock_guard lock(guard);
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> now =
        tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    if (!read || now != seen) {
        ::tzset();
        seen = now;
        read = true;
    }
}

} // namespace

int64_t LocalTimeFromTimestamp(const OdbcTimestamp& timestamp) {
    if (timestamp == OdbcTimestamp{}) {
        return 0;
    }
    FollowZoneChanges();
    if (const std::optional<int64_t> unique = UniqueLocalTime(timestamp)) {
        return *unique;
    }
    std::tm local{};
    local.tm_year = timestamp.year - 1900;
    local.tm_mon = timestamp.month - 1;
    local.tm_mday = timestamp.day;
    local.tm_hour = timestamp.hour;
    local.tm_min = timestamp.minute;
    local.tm_sec = timestamp.second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(t);
}

std::string CutText(std::string_view text, ColumnType type) {
    if (type == ColumnType::LongText) {
        return platform::TruncateUtf8(text, kLongTextBytes);
    }
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < kTextChars; ++chars) {
        (void)platform::DecodeUtf8(text, i);
    }
    return std::string(text.substr(0, i));
}

OdbcTableRecordset::OdbcTableRecordset(TableDescription description)
    : m_description(std::move(description)) {}

std::string OdbcTableRecordset::SelectList() const {
    std::string list;
    for (const TableColumn& column : m_description.columns) {
        if (!list.empty()) {
            list += ", ";
        }
        list += column.name;
    }
    return list;
}

bool OdbcTableRecordset::Open(OdbcConnection& connection, std::string_view filter,
                              std::span<const OdbcValue> params, std::string_view order,
                              OdbcError* error) {
    Close();
    std::string sql = "SELECT " + SelectList() + " FROM " + m_description.table;
    if (!filter.empty()) {
        sql += " WHERE (";
        sql += filter;
        sql += ')';
    }
    if (!order.empty()) {
        sql += " ORDER BY ";
        sql += order;
    }
    // Selections repeat, with other values or none: their statement is kept prepared; the rows
    // are fetched whole and the cursor closed before anything else runs.
    std::vector<Row> rows;
    if (!connection.SelectCached(sql, params, rows, error)) {
        return false;
    }
    m_rows = std::move(rows);
    m_pos = 0;
    m_connection = &connection;
    return true;
}

bool OdbcTableRecordset::OpenEmpty(OdbcConnection& connection, OdbcError* error) {
    Close();
    if (m_checkedConnection != &connection || m_checkedStamp != connection.SchemaStamp()) {
        // Run all the same, so that a missing table or column fails here as Open fails.
        const std::string sql =
            "SELECT " + SelectList() + " FROM " + m_description.table + " WHERE 0";
        std::vector<Row> rows;
        if (!connection.SelectCached(sql, {}, rows, error)) {
            return false;
        }
        m_checkedConnection = &connection;
        m_checkedStamp = connection.SchemaStamp();
    }
    m_rows.clear();
    m_pos = 0;
    m_connection = &connection;
    return true;
}

void OdbcTableRecordset::Close() {
    m_connection = nullptr;
    m_rows.clear();
    m_pos = 0;
    m_deletedCurrent = false;
    m_mode = Mode::None;
}

void OdbcTableRecordset::KeepRows(const std::function<bool(const Row&)>& keep) {
    DropDeleted();
    std::erase_if(m_rows, [&](const Row& row) { return !keep(row); });
    m_pos = 0;
}

void OdbcTableRecordset::SortRows(const std::function<bool(const Row&, const Row&)>& before) {
    DropDeleted();
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    m_pos = 0;
}

void OdbcTableRecordset::DropDeleted() {
    if (!m_deletedCurrent) {
        return;
    }
    m_deletedCurrent = false;
    if (m_pos >= 0 && m_pos < static_cast<long>(m_rows.size())) {
        m_rows.erase(m_rows.begin() + m_pos);
        // The row that followed now stands where the deleted one stood; the caller's move
        // starts from just before it.
        --m_pos;
    }
}

void OdbcTableRecordset::MoveFirst() {
    DropDeleted();
    m_pos = 0;
}

void OdbcTableRecordset::MoveLast() {
    DropDeleted();
    m_pos = static_cast<long>(m_rows.size()) - 1;
}

void OdbcTableRecordset::MoveNext() {
    DropDeleted();
    if (m_pos < static_cast<long>(m_rows.size())) {
        ++m_pos;
    }
}

void OdbcTableRecordset::MovePrev() {
    if (m_deletedCurrent) {
        // The one before the deleted row is where the drop leaves the position.
        DropDeleted();
        return;
    }
    if (m_pos >= 0) {
        --m_pos;
    }
}

int OdbcTableRecordset::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < m_description.columns.size(); ++i) {
        if (platform::EqualsNoCase(m_description.columns[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const OdbcValue& OdbcTableRecordset::Value(int column) const {
    if (IsBOF() || IsEOF() || m_deletedCurrent || column < 0) {
        return kNull;
    }
    const Row& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (static_cast<std::size_t>(column) >= row.size()) {
        return kNull;
    }
    return row[static_cast<std::size_t>(column)];
}

int32_t OdbcTableRecordset::Int32(int column) const {
    return AsInt32(Value(column));
}

std::string OdbcTableRecordset::Text(int column) const {
    const bool isLong =
        column >= 0 && static_cast<std::size_t>(column) < m_description.columns.size() &&
        m_description.columns[static_cast<std::size_t>(column)].type == ColumnType::LongText;
    return CutText(AsText(Value(column), kLongTextBytes * 4),
                   isLong ? ColumnType::LongText : ColumnType::Text);
}

int64_t OdbcTableRecordset::Time(int column) const {
    return LocalTimeFromTimestamp(AsTimestamp(Value(column)));
}

int32_t OdbcTableRecordset::Flag(int column) const {
    return AsBool(Value(column)) ? 1 : 0;
}

float OdbcTableRecordset::Float32(int column) const {
    return AsFloat(Value(column));
}

int16_t OdbcTableRecordset::Int16(int column) const {
    return static_cast<int16_t>(AsInt64(Value(column)));
}

double OdbcTableRecordset::Double(int column) const {
    return AsDouble(Value(column));
}

bool OdbcTableRecordset::Edit() {
    if (!IsOpen() || IsBOF() || IsEOF() || m_deletedCurrent) {
        return false;
    }
    m_buffer = m_rows[static_cast<std::size_t>(m_pos)];
    m_buffer.resize(m_description.columns.size());
    m_mode = Mode::Edit;
    return true;
}

void OdbcTableRecordset::AddNew() {
    m_buffer.assign(m_description.columns.size(), OdbcValue{});
    m_mode = Mode::Add;
    m_codeColumn = -1;
}

void OdbcTableRecordset::AddNewWithNextCode(int codeColumn) {
    AddNew();
    m_mode = Mode::AddWithCode;
    m_codeColumn = codeColumn;
}

void OdbcTableRecordset::SetValue(int column, OdbcValue value) {
    if (m_mode == Mode::None || column < 0 || static_cast<std::size_t>(column) >= m_buffer.size() ||
        (column == m_description.keyColumn && !m_description.keyWritten) ||
        (m_mode == Mode::AddWithCode && column == m_codeColumn)) {
        return;
    }
    m_buffer[static_cast<std::size_t>(column)] =
        Normalised(std::move(value), m_description.columns[static_cast<std::size_t>(column)].type);
}

void OdbcTableRecordset::SetText(int column, std::string_view text) {
    SetValue(column, std::string(text));
}

StoreResult OdbcTableRecordset::Update(OdbcError* error) {
    const Mode mode = std::exchange(m_mode, Mode::None);
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLExecute", "HY010", "Recordset not open");
        return StoreResult::Failed;
    }
    switch (mode) {
    case Mode::Edit:
        return StoreEdit(error);
    case Mode::Add:
    case Mode::AddWithCode:
        m_mode = mode;
        {
            const StoreResult result = StoreAdd(error);
            m_mode = Mode::None;
            return result;
        }
    case Mode::None:
        break;
    }
    detail::FillOwnError(error, "SQLExecute", "HY010", "No edit or addition in progress");
    return StoreResult::Failed;
}

StoreResult OdbcTableRecordset::StoreEdit(OdbcError* error) {
    if (IsBOF() || IsEOF() || m_deletedCurrent) {
        detail::FillOwnError(error, "SQLExecute", "HY109", "No current row");
        return StoreResult::Failed;
    }
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    // An edit never moves a row to another key, even where the key is the program's own.
    m_buffer[key] = m_rows[static_cast<std::size_t>(m_pos)][key];
    std::string sql = "UPDATE " + m_description.table + " SET ";
    std::vector<OdbcValue> params;
    for (std::size_t c = 0; c < m_description.columns.size(); ++c) {
        if (c == key) {
            continue;
        }
        if (!params.empty()) {
            sql += ", ";
        }
        sql += m_description.columns[c].name + " = ?";
        params.push_back(m_buffer[c]);
    }
    sql += " WHERE " + m_description.columns[key].name + " = ?";
    params.push_back(m_buffer[key]);
    int64_t touched = 0;
    if (!m_connection->ExecuteCached(sql, params, error, &touched)) {
        return StoreResult::Failed;
    }
    if (touched == 0) {
        detail::FillOwnError(error, "SQLExecute", "01001",
                             "The row is no longer in the table: another program removed it");
        return StoreResult::NoRowStored;
    }
    m_rows[static_cast<std::size_t>(m_pos)] = m_buffer;
    return StoreResult::Stored;
}

std::string OdbcTableRecordset::AddStatement(bool withCode, bool guardByConflict,
                                             bool returning) const {
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    const std::string& keyName = m_description.columns[key].name;
    const std::string* code =
        withCode ? &m_description.columns[static_cast<std::size_t>(m_codeColumn)].name : nullptr;
    // A subquery of MAX alone, which SQLite answers from the code's index without a scan.
    const auto Highest = [&](const std::string& column) {
        return "(SELECT MAX(" + column + ") FROM " + m_description.table + ")";
    };
    std::string names;
    std::string values;
    const auto Add = [&](const std::string& name, const std::string& value) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += name;
        values += value;
    };
    const bool conflict = withCode && guardByConflict && !m_description.keyWritten;
    if (conflict) {
        // With no code left the key of a row already there is given: the conflict inserts
        // nothing, and the statement returns no row.
        Add(keyName, "CASE WHEN IFNULL(" + Highest(*code) + ", 0) < 2147483647 THEN NULL ELSE " +
                         Highest(keyName) + " END");
    }
    if (withCode) {
        Add(*code, "MAX(0, IFNULL(" + Highest(*code) + ", 0)) + 1");
    }
    for (std::size_t c = 0; c < m_description.columns.size(); ++c) {
        if ((c == key && !m_description.keyWritten) ||
            (withCode && c == static_cast<std::size_t>(m_codeColumn))) {
            continue;
        }
        Add(m_description.columns[c].name, "?");
    }
    std::string sql = "INSERT INTO " + m_description.table + " (" + names + ") ";
    std::string returned = " RETURNING " + keyName;
    if (conflict) {
        // One statement reads the highest code and adds the row, so that no other writer can
        // come between. A VALUES row, unlike a SELECT over the table it adds to, needs no copy
        // of its source first.
        sql += "VALUES (" + values + ") ON CONFLICT (" + keyName + ") DO NOTHING";
    } else if (withCode) {
        sql += "SELECT " + values + " WHERE IFNULL(" + Highest(*code) + ", 0) < 2147483647";
    } else {
        sql += "VALUES (" + values + ")";
    }
    if (!returning) {
        return sql;
    }
    if (withCode) {
        returned += ", " + *code;
    }
    return sql + returned;
}

const std::string& OdbcTableRecordset::AddedRowStatement(bool withCode) {
    if (m_addedRowStatement.empty() || m_addedRowWithCode != withCode) {
        const auto key = static_cast<std::size_t>(m_description.keyColumn);
        std::string columns = m_description.columns[key].name;
        if (withCode) {
            columns += ", " + m_description.columns[static_cast<std::size_t>(m_codeColumn)].name;
        }
        // changes() tells an addition that stored nothing (no code left) from one that did:
        // last_insert_rowid() would still name the row of the one before.
        m_addedRowStatement = "SELECT " + columns + " FROM " + m_description.table +
                              " WHERE _ROWID_ = last_insert_rowid() AND changes() > 0";
        m_addedRowWithCode = withCode;
    }
    return m_addedRowStatement;
}

std::vector<OdbcValue> OdbcTableRecordset::AddParameters(bool withCode) const {
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    std::vector<OdbcValue> params;
    params.reserve(m_description.columns.size());
    for (std::size_t c = 0; c < m_description.columns.size(); ++c) {
        if ((c == key && !m_description.keyWritten) ||
            (withCode && c == static_cast<std::size_t>(m_codeColumn))) {
            continue;
        }
        params.push_back(m_buffer[c]);
    }
    return params;
}

const std::string& OdbcTableRecordset::CachedAddStatement(bool withCode, bool returning) {
    const int codeColumn = withCode ? m_codeColumn : -1;
    if (m_addStatement.empty() || m_addStatementCode != codeColumn ||
        m_addStatementGuard != m_conflictGuard || m_addStatementReturning != returning) {
        m_addStatement = AddStatement(withCode, m_conflictGuard, returning);
        m_addStatementCode = codeColumn;
        m_addStatementGuard = m_conflictGuard;
        m_addStatementReturning = returning;
    }
    return m_addStatement;
}

bool OdbcTableRecordset::RunAdd(bool withCode, bool returning, std::span<const OdbcValue> params,
                                std::vector<Row>& rows, OdbcError* error) {
    if (returning) {
        return m_connection->SelectCached(CachedAddStatement(withCode, true), params, rows, error);
    }
    return m_connection->ExecuteCached(CachedAddStatement(withCode, false), params, error) &&
           m_connection->SelectCached(AddedRowStatement(withCode), {}, rows, error);
}

StoreResult OdbcTableRecordset::StoreAdd(OdbcError* error) {
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    const bool withCode = m_mode == Mode::AddWithCode && m_codeColumn >= 0;
    const std::vector<OdbcValue> params = AddParameters(withCode);
    // The key and the code the statement gave come back from the statement itself, or inside
    // a transaction from the row it added, found by its row id: no other row can be taken for
    // the new one.
    std::vector<Row> rows;
    const bool byConflict = withCode && m_conflictGuard && !m_description.keyWritten;
    const bool returning = !m_connection->InTransaction();
    OdbcError refused;
    bool stored = RunAdd(withCode, returning, params, rows, byConflict ? &refused : error);
    if (!stored && byConflict) {
        if (refused.operation != "SQLPrepare") {
            if (error != nullptr) {
                *error = std::move(refused);
            }
            return StoreResult::Failed;
        }
        m_conflictGuard = false;
        stored = RunAdd(withCode, returning, params, rows, error);
    }
    if (!stored) {
        return StoreResult::Failed;
    }
    if (rows.empty() || rows.front().size() < (withCode ? 2U : 1U)) {
        detail::FillOwnError(error, "SQLExecute", "22003", "No code is left in the table");
        return StoreResult::NoRowStored;
    }
    m_lastAddedKey = AsInt64(rows.front()[0]);
    m_lastAddedCode = withCode ? AsInt64(rows.front()[1]) : 0;
    m_buffer[key] = m_lastAddedKey;
    if (withCode) {
        m_buffer[static_cast<std::size_t>(m_codeColumn)] = m_lastAddedCode;
    }
    return StoreResult::Stored;
}

OdbcTableRecordset::Row OdbcTableRecordset::TakeAddition() {
    m_mode = Mode::None;
    return std::exchange(m_buffer, {});
}

std::string OdbcTableRecordset::AddRowsStatement(int codeColumn, std::size_t count) const {
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    const std::string& code = m_description.columns[static_cast<std::size_t>(codeColumn)].name;
    // VALUES rows are named column1, column2 ...: the first is the row's place, 1 up.
    std::string names = code;
    std::string selected;
    std::string row = "(?";
    int valueColumn = 2;
    for (std::size_t c = 0; c < m_description.columns.size(); ++c) {
        if (c == key || c == static_cast<std::size_t>(codeColumn)) {
            continue;
        }
        names += ", " + m_description.columns[c].name;
        selected += ", column" + std::to_string(valueColumn++);
        row += ", ?";
    }
    row += ')';
    std::string values;
    for (std::size_t r = 0; r < count; ++r) {
        values += (r == 0 ? "" : ", ") + row;
    }
    // The highest code is read once, before any row goes in (a statement that reads the
    // table it adds to takes its rows aside first): row n gets that plus n, as the n-th of
    // single additions would, and stops where single additions would find no code left.
    const std::string base =
        "MAX(0, IFNULL((SELECT MAX(" + code + ") FROM " + m_description.table + "), 0))";
    return "INSERT INTO " + m_description.table + " (" + names + ") SELECT " + base + " + column1" +
           selected + " FROM (VALUES " + values + ") WHERE " + base +
           " + column1 <= 2147483647 ORDER BY column1";
}

bool OdbcTableRecordset::StoreRows(int codeColumn, std::span<const Row> rows, std::size_t& stored,
                                   OdbcError* error) {
    stored = 0;
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    std::vector<OdbcValue> params;
    params.reserve(rows.size() * m_description.columns.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        params.emplace_back(static_cast<int64_t>(r + 1));
        for (std::size_t c = 0; c < m_description.columns.size(); ++c) {
            if (c == key || c == static_cast<std::size_t>(codeColumn)) {
                continue;
            }
            params.push_back(c < rows[r].size() ? rows[r][c] : OdbcValue{});
        }
    }
    int64_t touched = 0;
    if (!m_connection->ExecuteCached(AddRowsStatement(codeColumn, rows.size()), params, error,
                                     &touched)) {
        return false;
    }
    stored = static_cast<std::size_t>(std::clamp<int64_t>(touched, 0, int64_t(rows.size())));
    return true;
}

StoreResult OdbcTableRecordset::StoreAdditions(int codeColumn, std::span<const Row> rows,
                                               std::size_t& stored, OdbcError* error) {
    stored = 0;
    if (!IsOpen() || m_description.keyWritten || codeColumn < 0 ||
        static_cast<std::size_t>(codeColumn) >= m_description.columns.size() ||
        codeColumn == m_description.keyColumn) {
        detail::FillOwnError(error, "SQLExecute", "HY010", "Recordset not open for additions");
        return StoreResult::Failed;
    }
    // Statements of 32, 16, 8 ... rows: few texts to keep prepared, none too long.
    constexpr std::size_t kMostRows = 32;
    while (stored < rows.size()) {
        std::size_t count = kMostRows;
        while (count > rows.size() - stored) {
            count /= 2;
        }
        std::size_t took = 0;
        if (!StoreRows(codeColumn, rows.subspan(stored, count), took, error)) {
            return StoreResult::Failed;
        }
        stored += took;
        if (took < count) {
            detail::FillOwnError(error, "SQLExecute", "22003", "No code is left in the table");
            return StoreResult::NoRowStored;
        }
    }
    return StoreResult::Stored;
}

bool OdbcTableRecordset::Delete(OdbcError* error) {
    if (!IsOpen() || IsBOF() || IsEOF() || m_deletedCurrent) {
        detail::FillOwnError(error, "SQLExecute", "HY109", "No current row");
        return false;
    }
    const auto key = static_cast<std::size_t>(m_description.keyColumn);
    const std::string sql =
        "DELETE FROM " + m_description.table + " WHERE " + m_description.columns[key].name + " = ?";
    const OdbcValue keyValue = m_rows[static_cast<std::size_t>(m_pos)][key];
    if (!m_connection->ExecuteCached(sql, std::span(&keyValue, 1), error)) {
        return false;
    }
    m_deletedCurrent = true;
    return true;
}

} // namespace platform::odbc
