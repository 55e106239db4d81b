/*
 * Exchanges the nine columns of a split line with the members of the bound row. Columns are
 * addressed by position, so kLineColumns, the two type tables below and the index numbers in
 * ReadBound and WriteBound must keep one order. A change to the columns has to be made in all of
 * them.
 */
#include "gps/manager/db/GpsLapSplitLinesTab.h"

#include "gps/manager/db/GpsManagerConstants.h"
#include "gps/manager/db/GpsTableExchange.h"

namespace NS_Db060203 {

namespace {

using platform::odbc::ColumnType;

// These types go into the column description, while kLineExchange decides how values are really
// transferred. The two differ on purpose of use: the last three columns are Int32 here and Double
// there.
constexpr FieldTypeCode kLineTypes[] = {
    FieldTypeCode::Int32, FieldTypeCode::Int32, FieldTypeCode::Int32,
    FieldTypeCode::Int32, FieldTypeCode::Int32, FieldTypeCode::Int32,
    FieldTypeCode::Int32, FieldTypeCode::Int32, FieldTypeCode::Int32,
};
// Compares only the number of entries; a wrong order would still compile.
static_assert(std::size(kLineTypes) == gps::manager::kLineColumns.size());

constexpr ColumnType kLineExchange[] = {
    ColumnType::Int32,  ColumnType::Int32,  ColumnType::Int32,
    ColumnType::Int32,  ColumnType::Int32,  ColumnType::Int32,
    ColumnType::Double, ColumnType::Double, ColumnType::Double,
};
static_assert(std::size(kLineExchange) == gps::manager::kLineColumns.size());

} // namespace

void CStructRecGPS_LapSplitLinesTab::CopyFrom(const CStructRec& other) {
    // The pointer form of dynamic_cast gives null for another row type, which leaves this row
    // unchanged. The assignment also takes over m_valid from the base class.
    if (const auto* line = dynamic_cast<const CStructRecGPS_LapSplitLinesTab*>(&other)) {
        *this = *line;
    }
}

CFieldRecGPS_LapSplitLinesTab::CFieldRecGPS_LapSplitLinesTab()
    : CFieldRec(static_cast<int>(gps::manager::kLineColumns.size()),
                gps::manager::kLineColumns.data(), kLineTypes) {}

// m_row and m_description are constructed after the base class, so the base constructor may keep
// their addresses but must not read through them.
CRecGPS_LapSplitLinesTab::CRecGPS_LapSplitLinesTab(CDatabase_RQB& database)
    : CRecGeneric(
          database,
          ExchangeDescription(gps::manager::kLinesTable, gps::manager::kLineColumns, kLineExchange),
          "CRecGPS_LapSplitLinesTab", &m_row, &m_description) {}

std::unique_ptr<CStructRec> CRecGPS_LapSplitLinesTab::NewRecord() const {
    return std::make_unique<CStructRecGPS_LapSplitLinesTab>();
}

void CRecGPS_LapSplitLinesTab::ReadBound() {
    // The cast is unchecked, so m_bound must point to a row of this table's type.
    auto& r = static_cast<CStructRecGPS_LapSplitLinesTab&>(*m_bound);
    r.key = m_set.Int32(0);
    r.trackKey = m_set.Int32(1);
    r.lineIndex = m_set.Int32(2);
    r.posX = m_set.Int32(3);
    r.posY = m_set.Int32(4);
    r.posZ = m_set.Int32(5);
    r.posXLlh = m_set.Double(6);
    r.posYLlh = m_set.Double(7);
    r.posZLlh = m_set.Double(8);
}

void CRecGPS_LapSplitLinesTab::WriteBound() {
    const auto& r = static_cast<const CStructRecGPS_LapSplitLinesTab&>(*m_bound);
    // The key is written like the other columns, so it must be set in the row beforehand.
    m_set.SetInt32(0, r.key);
    m_set.SetInt32(1, r.trackKey);
    m_set.SetInt32(2, r.lineIndex);
    m_set.SetInt32(3, r.posX);
    m_set.SetInt32(4, r.posY);
    m_set.SetInt32(5, r.posZ);
    m_set.SetDouble(6, r.posXLlh);
    m_set.SetDouble(7, r.posYLlh);
    m_set.SetDouble(8, r.posZLlh);
}

// Deletes through the concrete row type, so the object must have been created with new as that
// type. Clearing the pointer keeps the pair from referring to freed memory.
void XMapStructRecGPS_LapSplitLinesTab::DeleteItemObject(Pair& pair) {
    delete static_cast<CStructRecGPS_LapSplitLinesTab*>(pair.object);
    pair.object = nullptr;
}

} // namespace NS_Db060203
