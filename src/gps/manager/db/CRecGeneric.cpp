/*
 * Moves rows between a table and row structures through one bound record, which is refilled for
 * each row read and filled before each row written. LoadAll reads the whole table into a map,
 * while WriteRecord and DeleteRecord open just the rows of one key. All of them use the select
 * text of BuildSelect, which must exist before OpenAll or OpenByKey runs.
 */
#include "gps/manager/db/CRecGeneric.h"

#include "gps/manager/db/XMapStructRec.h"

#include <exception>

namespace NS_Db060203 {

CRecGeneric::CRecGeneric(CDatabase_RQB& database, platform::odbc::TableDescription description,
                         std::string recordsetName, CStructRec* bound, const CFieldRec* fields)
    : CRecordSetBase_RQB(database, std::move(description), std::move(recordsetName)),
      m_bound(bound), m_fields(fields) {}

int CRecGeneric::GetColumnCount() const {
    return m_fields ? m_fields->GetColumnCount() : 0;
}

// Columns A and B of table T give "select A, B from [T]".
void CRecGeneric::BuildSelect() {
    m_select = "select ";
    const int count = GetColumnCount();
    for (int c = 0; c < count; ++c) {
        if (c > 0) {
            m_select += ", ";
        }
        m_select.append(m_fields->GetColumnName(c));
    }
    m_select += " from [" + GetTableName() + "]";
}

bool CRecGeneric::OpenAll() {
    CloseSafe();
    // Drops the key filter that an earlier OpenByKey may have left, which would hide the other
    // rows.
    ClearFilter();
    SetSql(m_select);
    return OpenSafe(m_showMessages != 0);
}

bool CRecGeneric::OpenByKey(int key, std::string_view keyColumn) {
    CloseSafe();
    SetKeyFilter(keyColumn, key);
    SetSql(m_select);
    return OpenSafe(m_showMessages != 0);
}

CStructRec* CRecGeneric::FirstRecord() {
    if (!OpenAll() || (m_set.IsBOF() && m_set.IsEOF())) {
        return nullptr;
    }
    m_set.MoveFirst();
    return CurrentRecord();
}

CStructRec* CRecGeneric::NextRecord() {
    if (!IsOpen() || m_set.IsEOF()) {
        return nullptr;
    }
    m_set.MoveNext();
    return CurrentRecord();
}

CStructRec* CRecGeneric::CurrentRecord() {
    if (!IsOpen() || m_set.IsEOF() || m_set.IsBOF() || !m_bound) {
        return nullptr;
    }
    ReadBound();
    return m_bound;
}

bool CRecGeneric::LoadAll(XMapStructRec& map) {
    BuildSelect();
    for (CStructRec* row = FirstRecord(); row; row = NextRecord()) {
        const int key = row->Key();
        // The first row of a key wins; later duplicates are skipped before a copy is made.
        if (map.Find(key)) {
            continue;
        }
        // The bound record is reused for the next row, so the map needs a copy of its own.
        std::unique_ptr<CStructRec> copy = NewRecord();
        CopyRecord(*copy, *row);
        map.AddIfAbsent(key, copy.release());
    }
    // FirstRecord gives null both for an empty table and for a failed opening; this tells them
    // apart, and must be read before CloseSafe.
    const bool opened = IsOpen();
    CloseSafe();
    return opened;
}

void CRecGeneric::CopyRecord(CStructRec& destination, const CStructRec& source) const {
    destination.CopyFrom(source);
}

void CRecGeneric::SetBoundRecord(CStructRec* record) {
    if (record) {
        m_bound = record;
    }
}

void CRecGeneric::SetFieldDescription(const CFieldRec* fields) {
    if (fields) {
        m_fields = fields;
    }
}

bool CRecGeneric::WriteRecord(const CStructRec* record) {
    if (!record || record->m_valid == 0 || !m_bound || !m_fields) {
        return false;
    }
    if (m_select.empty()) {
        BuildSelect();
    }
    if (!OpenByKey(record->Key(), m_fields->GetKeyName())) {
        return false;
    }
    // The table decides between insert and edit: no row with this key means a new one, whichever
    // pending map the record came from.
    const bool adding = m_set.IsBOF() && m_set.IsEOF();
    if (adding) {
        m_set.AddNew();
    } else {
        m_set.MoveFirst();
        if (!m_set.Edit()) {
            return false;
        }
    }
    // The values travel from the record to the bound record, and WriteBound passes them to the row
    // that AddNew or Edit prepared.
    CopyRecord(*m_bound, *record);
    WriteBound();
    return UpdateCurrent(m_showMessages != 0, adding);
}

bool CRecGeneric::DeleteRecord(const CStructRec* record) {
    if (!record || !m_fields) {
        return false;
    }
    if (m_select.empty()) {
        BuildSelect();
    }
    if (!OpenByKey(record->Key(), m_fields->GetKeyName()) || (m_set.IsBOF() && m_set.IsEOF())) {
        return true;
    }
    bool ok = true;
    m_set.MoveFirst();
    // There is no MoveNext here: the loop relies on DeleteCurrent to advance the set. A failure is
    // remembered while the remaining rows of the key are still tried.
    while (!m_set.IsEOF()) {
        if (!DeleteCurrent(m_showMessages != 0)) {
            ok = false;
        }
    }
    return ok;
}

} // namespace NS_Db060203
