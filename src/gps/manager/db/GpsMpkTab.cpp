/*
 * Exchanges the 28 columns of a track with the bound row and works out a track's calendar time
 * from its GPS week. Columns are addressed by position, so kTrackColumns, both type tables and the
 * index numbers in ReadBound and WriteBound must keep one order. Several members are wider than
 * their columns, which makes reading a widening and writing a narrowing step.
 */
#include "gps/manager/db/GpsMpkTab.h"

#include "gps/manager/db/GpsManagerConstants.h"
#include "gps/manager/db/GpsTableExchange.h"
#include "gps/Geodesy.h"
#include "platform/odbc/OdbcTableRecordset.h"

namespace NS_Db060203 {

namespace {

using T = FieldTypeCode;
using platform::odbc::ColumnType;

// Types for the column description, not for the transfer. Columns 22 to 25 are all Floating here,
// while kTrackExchange moves column 22 as Float32 and the other three as Double.
constexpr FieldTypeCode kTrackTypes[] = {
    T::Int32, T::Int32,    T::Int32,    T::Int32,    T::Int32,    T::Int16, T::Int16,
    T::Int16, T::Int16,    T::Int32,    T::Text,     T::Text,     T::Int32, T::Int32,
    T::Int32, T::Int32,    T::Text,     T::Text,     T::Text,     T::Int32, T::Int32,
    T::Text,  T::Floating, T::Floating, T::Floating, T::Floating, T::Text,  T::Text,
};
// Checks the number of entries only, not that each type stands at its column's position.
static_assert(std::size(kTrackTypes) == gps::manager::kTrackColumns.size());

// How each column is exchanged: the lap counts are declared LONG but exchanged as 16-bit.
constexpr ColumnType kTrackExchange[] = {
    ColumnType::Int32,  ColumnType::Int32,  ColumnType::Int32,   ColumnType::Int32,
    ColumnType::Int32,  ColumnType::Int16,  ColumnType::Int16,   ColumnType::Int16,
    ColumnType::Int16,  ColumnType::Int32,  ColumnType::Text,    ColumnType::Text,
    ColumnType::Int32,  ColumnType::Int32,  ColumnType::Int32,   ColumnType::Int32,
    ColumnType::Text,   ColumnType::Text,   ColumnType::Text,    ColumnType::Int16,
    ColumnType::Int16,  ColumnType::Text,   ColumnType::Float32, ColumnType::Double,
    ColumnType::Double, ColumnType::Double, ColumnType::Text,    ColumnType::Text,
};
static_assert(std::size(kTrackExchange) == gps::manager::kTrackColumns.size());

} // namespace

int64_t CStructRecGPS_MPKTab::GetTime() const {
    // Dividing by 1000.0 keeps the fraction: 302400500 ms become 302400.5 s.
    const double secondsOfWeek = gpsMsInWeek / 1000.0;
    int16_t year = 1970;
    int16_t month = 1;
    int16_t day = 1;
    int16_t hour = 0;
    int16_t minute = 0;
    double seconds = 0.0;
    // The cast keeps the low 16 bits, so a week held as -1 is passed on as 65535.
    GpsTimeToDate(static_cast<uint16_t>(gpsWeekNr), secondsOfWeek, year, month, day, hour, minute,
                  seconds);
    // The remainder of a negative number is negative or zero in C++, so the range is added before
    // the second remainder: for -1 and 12 that is (-1 + 12) % 12 = 11.
    const auto wrap = [](int value, int range) { return ((value % range) + range) % range; };
    platform::odbc::OdbcTimestamp time;
    time.year = year;
    // Months count from 1, so they are shifted to 0..11 for the wrap and back: 13 becomes 1. Zero
    // is handled apart, since the wrap alone would turn it into 12.
    time.month = month == 0 ? 1 : wrap(month - 1, 12) + 1;
    // Same scheme with 31 days: 32 becomes 1, and 0 becomes 1 instead of 31. The length of the
    // actual month is not considered.
    time.day = day == 0 ? 1 : wrap(day - 1, 31) + 1;
    time.hour = wrap(hour, 24);
    time.minute = wrap(minute, 60);
    // The fraction is cut off, so 59.9 gives 59. A value of 60 gives 0 without carrying into the
    // minute, and a negative one gives 0.
    time.second = seconds < 0.0 ? 0 : static_cast<int>(static_cast<int64_t>(seconds) % 60);
    return platform::odbc::LocalTimeFromTimestamp(time);
}

void CStructRecGPS_MPKTab::CopyFrom(const CStructRec& other) {
    // A row of another type yields null and changes nothing. For a matching row, m_valid is copied
    // along with the columns.
    if (const auto* track = dynamic_cast<const CStructRecGPS_MPKTab*>(&other)) {
        *this = *track;
    }
}

CFieldRecGPS_MPKTab::CFieldRecGPS_MPKTab()
    : CFieldRec(static_cast<int>(gps::manager::kTrackColumns.size()),
                gps::manager::kTrackColumns.data(), kTrackTypes) {}

// The base constructor receives the addresses of members that are not constructed yet, so it may
// store them but not use what they point to.
CRecGPS_MPKTab::CRecGPS_MPKTab(CDatabase_RQB& database)
    : CRecGeneric(database,
                  ExchangeDescription(gps::manager::kTracksTable, gps::manager::kTrackColumns,
                                      kTrackExchange),
                  "CRecGPS_MPKTab", &m_row, &m_description) {}

std::unique_ptr<CStructRec> CRecGPS_MPKTab::NewRecord() const {
    return std::make_unique<CStructRecGPS_MPKTab>();
}

void CRecGPS_MPKTab::ReadBound() {
    // Relies on m_bound being a track row; the cast does not check it.
    auto& r = static_cast<CStructRecGPS_MPKTab&>(*m_bound);
    const auto& s = m_set;
    r.key = s.Int32(0);
    r.id = s.Int32(1);
    r.vekId = s.Int32(2);
    r.flags = s.Int32(3);
    r.gpsMsInWeek = s.Int32(4);
    r.gpsWeekNr = s.Int16(5);
    r.gpsLapLines = s.Int16(6);
    r.gpsCentralina = s.Int16(7);
    r.gpsIdLogger = s.Int16(8);
    r.firmVersion = s.Int32(9);
    r.name = s.Text(10);
    r.variant = s.Text(11);
    r.metres = s.Int32(12);
    r.refX = s.Int32(13);
    r.refY = s.Int32(14);
    r.refZ = s.Int32(15);
    r.town = s.Text(16);
    r.file = s.Text(17);
    r.trackFile = s.Text(18);
    // The two lap counts are fetched with the 16-bit accessor because kTrackExchange lists columns
    // 19 and 20 as Int16, although the description calls them Int32.
    r.chosenLap = s.Int16(19);
    r.lapCount = s.Int16(20);
    r.kmlFileName = s.Text(21);
    r.rotationAngle = s.Float32(22);
    r.refXLlh = s.Double(23);
    r.refYLlh = s.Double(24);
    r.refZLlh = s.Double(25);
    r.nation = s.Text(26);
    r.config = s.Text(27);
}

// The counterpart of ReadBound: each index must name the same member in both, or a row would come
// back with its values exchanged.
void CRecGPS_MPKTab::WriteBound() {
    const auto& r = static_cast<const CStructRecGPS_MPKTab&>(*m_bound);
    auto& s = m_set;
    s.SetInt32(0, r.key);
    s.SetInt32(1, r.id);
    s.SetInt32(2, r.vekId);
    s.SetInt32(3, r.flags);
    s.SetInt32(4, r.gpsMsInWeek);
    // The member has 32 bits and the column 16, so values must lie within -32768..32767 to survive
    // the write; 70000 would be stored as 4464. The same holds for the other members cast to
    // int16_t below.
    s.SetInt16(5, static_cast<int16_t>(r.gpsWeekNr));
    s.SetInt16(6, static_cast<int16_t>(r.gpsLapLines));
    s.SetInt16(7, static_cast<int16_t>(r.gpsCentralina));
    s.SetInt16(8, static_cast<int16_t>(r.gpsIdLogger));
    s.SetInt32(9, r.firmVersion);
    SetTextOrNull(s, 10, r.name);
    SetTextOrNull(s, 11, r.variant);
    s.SetInt32(12, r.metres);
    s.SetInt32(13, r.refX);
    s.SetInt32(14, r.refY);
    s.SetInt32(15, r.refZ);
    SetTextOrNull(s, 16, r.town);
    SetTextOrNull(s, 17, r.file);
    SetTextOrNull(s, 18, r.trackFile);
    s.SetInt16(19, static_cast<int16_t>(r.chosenLap));
    s.SetInt16(20, static_cast<int16_t>(r.lapCount));
    SetTextOrNull(s, 21, r.kmlFileName);
    s.SetFloat32(22, r.rotationAngle);
    s.SetDouble(23, r.refXLlh);
    s.SetDouble(24, r.refYLlh);
    s.SetDouble(25, r.refZLlh);
    SetTextOrNull(s, 26, r.nation);
    SetTextOrNull(s, 27, r.config);
}

void XMapStructRecGPS_MPKTab::DeleteItemObject(Pair& pair) {
    // The object must have been created with new as a track row. Deleting a null pointer does
    // nothing, so a pair already emptied can be passed again.
    delete static_cast<CStructRecGPS_MPKTab*>(pair.object);
    pair.object = nullptr;
}

} // namespace NS_Db060203
