/*
 * Reads and writes the runs table through a fixed mapping between column positions and the fields
 * of a run. A query takes its keys from the row passed in, has the base select and move, and
 * copies the record back into that row only when one was reached. Updates and insertions go the
 * other way: the base finds or numbers the record and then calls back to have the fields filled
 * in. The two copying methods and the position constants must therefore stay in step.
 */
#include "testdb/CRSDbRun.h"

#include "testdb/TestDbTables.h"

namespace odbc = platform::odbc;
using odbc::RecordMove;
using namespace testdb;

namespace {

// The restriction parser gets these as the columns a filter text may name; names, notes and
// measured values are not among them.
constexpr std::string_view kCodeColumns[] = {"CODICE_RUN", "CODICE_PROVA", "CODICE_TIPO_RUN"};

// Positions of the 18 values from CODICE_TIPO_RUN to DEW_POINT.
enum : int {
    // The numbering runs on from kRunFirstValue, so the order here has to be the column order of
    // the table description. A name inserted in the middle shifts the ones after it.
    kRunType = kRunFirstValue,
    kDriveNumber,
    kDrivenNumber,
    kWheelCirc,
    kWheelPulseNumber,
    kDateTime,
    kVehicleWeight,
    kLightCondition,
    kWeatherCondition,
    kWindDirection,
    kWindSpeed,
    kTempAir,
    kHumidity,
    kPressure,
    kCorrectedAir,
    kCorrectedAltitude,
    kRatioAirDensity,
    kDewPoint,
};
// With 18 names, kDewPoint is kRunFirstValue + 17 and the next position must be kRunWeatherNote. A
// missing or extra name stops the build; two swapped names do not.
static_assert(kDewPoint + 1 == kRunWeatherNote);

} // namespace

CRSDbRun::CRSDbRun(odbc::OdbcConnection* connection) : CXRS(connection, RunsTable()) {}

// The request names are shared with other tables and mean something else here: ByName selects by
// test code, ByMapOrCode by run code, ByTrack by test code and run number.
int CRSDbRun::Query(SRunRow* row, int request, const char* filter) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    auto column = [&](int index) { return Table().columns[static_cast<std::size_t>(index)].name; };
    SSelection selection;
    RecordMove move = RecordMove::First;
    switch (static_cast<XRSRequest>(request)) {
    case XRSRequest::Restriction:
        if (!Restriction(filter, kCodeColumns, selection)) {
            return ToInt(XRSResult::Refused);
        }
        break;
    case XRSRequest::ByName:
        selection = Equal(column(kRunTestCode), int64_t{row->testCode});
        break;
    case XRSRequest::ByMapOrCode:
        selection = Equal(column(kRunCode), int64_t{row->runCode});
        break;
    case XRSRequest::ByTrack:
        selection.reopen = true;
        selection.filter = column(kRunTestCode) + " = ? AND " + column(kRunNumber) + " = ?";
        // For run 3 of test 12 the values are 12 and 3, in the order of the question marks.
        selection.values = {int64_t{row->testCode}, int64_t{row->runNumber}};
        break;
    default:
        // Requests such as ByVehicle, which have no case for runs, also come here and are refused
        // before an open set is touched.
        if (!WalkRequest(static_cast<XRSRequest>(request), selection, move)) {
            return ToInt(XRSResult::Refused);
        }
        break;
    }
    const int result = Select(std::move(selection), move);
    if (result == ToInt(XRSResult::Done)) {
        ReadRow(*row);
    }
    return result;
}

// Needs a current record, so it is called only after Select answers Done.
void CRSDbRun::ReadRow(SRunRow& row) const {
    row.runCode = m_set.Int32(kRunCode);
    row.testCode = m_set.Int32(kRunTestCode);
    row.runNumber = m_set.Int32(kRunNumber);
    row.runName = m_set.Text(kRunName);
    row.runNote = m_set.Text(kRunNote);
    row.runTypeCode = m_set.Int32(kRunType);
    row.driveNumber = m_set.Int32(kDriveNumber);
    row.drivenNumber = m_set.Int32(kDrivenNumber);
    row.wheelCirc = m_set.Float32(kWheelCirc);
    row.wheelPulseNumber = m_set.Int32(kWheelPulseNumber);
    row.dateTime = m_set.Time(kDateTime);
    row.vehicleWeight = m_set.Float32(kVehicleWeight);
    row.lightCondition = m_set.Int32(kLightCondition);
    row.weatherCondition = m_set.Int32(kWeatherCondition);
    row.windDirection = m_set.Int32(kWindDirection);
    row.windSpeed = m_set.Float32(kWindSpeed);
    row.tempAir = m_set.Float32(kTempAir);
    row.humidity = m_set.Float32(kHumidity);
    row.pressure = m_set.Float32(kPressure);
    row.correctedAir = m_set.Float32(kCorrectedAir);
    row.correctedAltitude = m_set.Float32(kCorrectedAltitude);
    row.ratioAirDensity = m_set.Float32(kRatioAirDensity);
    row.dewPoint = m_set.Float32(kDewPoint);
    row.weatherNote = m_set.Text(kRunWeatherNote);
    row.ballast = m_set.Float32(kRunBallast);
    row.tempAsphalt = m_set.Float32(kRunTempAsphalt);
    row.spareText026 = m_set.Text(kRunSpareText026);
    row.spareText027 = m_set.Text(kRunSpareText027);
    row.spareText028 = m_set.Text(kRunSpareText028);
}

// Leaves out the run code, which finds the record on update and is assigned by the base on
// insertion. A field written here but not read in ReadRow would lose its stored value in a query
// followed by an update.
void CRSDbRun::WriteFields(const SRunRow& row) {
    m_set.SetInt32(kRunTestCode, row.testCode);
    m_set.SetInt32(kRunNumber, row.runNumber);
    m_set.SetText(kRunName, row.runName);
    m_set.SetText(kRunNote, row.runNote);
    m_set.SetInt32(kRunType, row.runTypeCode);
    m_set.SetInt32(kDriveNumber, row.driveNumber);
    m_set.SetInt32(kDrivenNumber, row.drivenNumber);
    m_set.SetFloat32(kWheelCirc, row.wheelCirc);
    m_set.SetInt32(kWheelPulseNumber, row.wheelPulseNumber);
    m_set.SetTime(kDateTime, row.dateTime);
    m_set.SetFloat32(kVehicleWeight, row.vehicleWeight);
    m_set.SetInt32(kLightCondition, row.lightCondition);
    m_set.SetInt32(kWeatherCondition, row.weatherCondition);
    m_set.SetInt32(kWindDirection, row.windDirection);
    m_set.SetFloat32(kWindSpeed, row.windSpeed);
    m_set.SetFloat32(kTempAir, row.tempAir);
    m_set.SetFloat32(kHumidity, row.humidity);
    m_set.SetFloat32(kPressure, row.pressure);
    m_set.SetFloat32(kCorrectedAir, row.correctedAir);
    m_set.SetFloat32(kCorrectedAltitude, row.correctedAltitude);
    m_set.SetFloat32(kRatioAirDensity, row.ratioAirDensity);
    m_set.SetFloat32(kDewPoint, row.dewPoint);
    m_set.SetText(kRunWeatherNote, row.weatherNote);
    m_set.SetFloat32(kRunBallast, row.ballast);
    m_set.SetFloat32(kRunTempAsphalt, row.tempAsphalt);
    m_set.SetText(kRunSpareText026, row.spareText026);
    m_set.SetText(kRunSpareText027, row.spareText027);
    m_set.SetText(kRunSpareText028, row.spareText028);
}

int CRSDbRun::Update(SRunRow* row, int reopen) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    return UpdateByCode(kRunCode, row->runCode, reopen, [&] { WriteFields(*row); });
}

int CRSDbRun::Delete(const int32_t* code) {
    return DeleteByCode(kRunCode, code);
}

int CRSDbRun::Insert(SRunRow* row, int32_t* newCode) {
    // newCode is required here: a null one refuses the insertion before anything is stored.
    if (!row || !newCode || row->runName.empty()) {
        return ToInt(XRSResult::Refused);
    }
    int64_t code = -1;
    const int result = InsertWithNextCode(
        kRunCode, [&] { WriteFields(*row); }, &code);
    if (result == ToInt(XRSResult::Done)) {
        *newCode = static_cast<int32_t>(code);
    }
    return result;
}
