/*
 * Turns a channel's sensor code and unit field into a unit text, a number format and converted
 * samples, and turns display values back into raw samples. For samples, a coded unit field with a
 * sensor row takes its gain and offset from the database lookup; other channels are converted by
 * sensor code and the user's preferences. Texts and formats fall back on a built-in table in a
 * similar way. The way back works from the sensor code, the channel parameters and the
 * preferences, and can change the code, category and parameters. A null database or null
 * preferences given to Init leaves the built-in tables and metric defaults.
 */
#include "channels/CUnitsManager.h"

#include "channels/CDBSensori.h"
#include "channels/CRSConvUnitaBase.h"
#include "channels/CRSSensori.h"
#include "channels/CRSStringheUnita.h"
#include "channels/CRSUnitaVisualizzate.h"
#include "channels/CUnitPreferences.h"
#include "channels/SampleRates.h"
#include "channels/UnitDescriptor.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

enum class UnitKind { Fixed, Speed, Temperature, Pressure, Own };
enum class FormatKind { Fixed, Pressure1, Pressure2 };

// What the built-in table says about a sensor code. text is null unless the unit is Fixed, and
// format is null for the two pressure kinds, so a caller must look at the kind before using either
// pointer.
struct BuiltInUnit {
    UnitKind unit;
    const char* text; // for Fixed
    FormatKind formatKind;
    const char* format; // for Fixed
    int decimals;
};

// Codes that share a unit and precision are grouped, and an unlisted code gets its own unit field
// with two decimals. Code 45, for example, gives the preferred temperature unit and "%.0f".
BuiltInUnit BuiltInFor(int16_t code) {
    switch (code) {
    case 0:
    case 77:
        return {UnitKind::Fixed, "rpm", FormatKind::Fixed, "%.0f", 0};
    case 1:
    case 38:
    case 93:
        return {UnitKind::Speed, nullptr, FormatKind::Fixed, "%.1f", 1};
    case 5:
    case 45:
    case 55:
    case 59:
    case 60:
    case 61:
    case 75:
    case 81:
    case 82:
    case 83:
    case 85:
    case 88:
    case 91:
    case 92:
    case 95:
    case 96:
        return {UnitKind::Temperature, nullptr, FormatKind::Fixed, "%.0f", 0};
    case 10:
    case 11:
    case 78:
    case 79:
    case 198:
    case 405:
        return {UnitKind::Fixed, "g", FormatKind::Fixed, "%.3f", 3};
    case 42:
        return {UnitKind::Fixed, "\xC2\xB0/sec", FormatKind::Fixed, "%.1f", 1};
    case 52:
    case 53:
    case 84:
    case 89:
        return {UnitKind::Pressure, nullptr, FormatKind::Pressure2, nullptr, 1};
    case 87:
    case 94:
    case 97:
        return {UnitKind::Pressure, nullptr, FormatKind::Pressure1, nullptr, 3};
    case 67:
        return {UnitKind::Fixed, "#", FormatKind::Fixed, "%.1f", 1};
    case 90:
    case 99:
        return {UnitKind::Fixed, "#", FormatKind::Fixed, "%.0f", 0};
    case 104:
        return {UnitKind::Fixed, "#", FormatKind::Fixed, "%.2f", 2};
    case 68:
        return {UnitKind::Fixed, "V", FormatKind::Fixed, "%.2f", 2};
    case 76:
        return {UnitKind::Fixed, "V", FormatKind::Fixed, "%.1f", 1};
    case 19:
    case 20:
        return {UnitKind::Own, nullptr, FormatKind::Fixed, "%.0f", 0};
    case -1:
    case 18:
    case 70:
    case 73:
        return {UnitKind::Own, nullptr, FormatKind::Fixed, "%.1f", 1};
    case 17:
    case 72:
    case 500:
        return {UnitKind::Own, nullptr, FormatKind::Fixed, "%.3f", 3};
    default:
        return {UnitKind::Own, nullptr, FormatKind::Fixed, "%.2f", 2};
    }
}

// The unit field as text: at most 10 bytes, up to a NUL, Windows-1252 to UTF-8.
std::string FieldText(std::string_view unit) {
    // The view may be shorter than the field, so its own size also limits the read.
    const std::size_t n = std::min(unit.size(), kUnitFieldSize);
    return platform::FixedFieldToUtf8(unit.data(), n);
}

} // namespace

// Stores the pointers themselves, so both objects must outlive their use here. The methods below
// test them for null, and either may be missing.
void CUnitsManager::Init(CDBSensori* sensorsDb, CUnitPreferences* preferences) {
    m_db = sensorsDb;
    m_prefs = preferences;
}

int* CUnitsManager::GetFahrenheitFlag() const {
    // This points into the preferences. Writing through it changes the flag alone; the temperature
    // factor, offset and texts follow when SetFahrenheit runs.
    return m_prefs ? &m_prefs->m_fahrenheit : nullptr;
}

int* CUnitsManager::GetPsiFlag() const {
    return m_prefs ? &m_prefs->m_psi : nullptr;
}

// Goes in two steps, from displayed unit code to base unit and from base unit to text. The text is
// cleared first, so it stays empty when the database, a recordset or the row is missing.
void CUnitsManager::GetDisplayedUnitText(std::string& text, int displayedUnitCode) const {
    text.clear();
    if (!m_db || !m_db->GetUnitaVisualizzate() || !m_db->GetStringheUnita()) {
        return;
    }
    CRSUnitaVisualizzate::UNI_VIS_DB unit;
    unit.code = displayedUnitCode;
    if (m_db->GetUnitaVisualizzate()->Get(&unit, CXRecordset::kGetByKey) != 1) {
        return;
    }
    m_db->GetStringheUnita()->GetText(text, unit.baseUnit);
}

// Tries the sensor row first, then the built-in table, and last the field itself. The row counts
// when the unit field is coded; a plain text field goes straight to the table.
void CUnitsManager::GetUnitText(std::string& text, std::string_view unit,
                                int16_t sensorCode) const {
    int unitCode = -1, decimals = 1, baseUnit = -1;
    const bool coded = ParseUnitDescriptor(unit, unitCode, decimals, baseUnit);
    bool hasRow = false;
    if (coded && m_db && m_db->GetSensori()) {
        CRSSensori::SENSORE_DB row;
        row.code = sensorCode;
        if (m_db->GetSensori()->Get(&row, CXRecordset::kGetByKey) == 1) {
            hasRow = true;
            int shown = unitCode;
            // For base units 20 and 30 the user's choice overrides the unit code in the field:
            // with Fahrenheit set, base 20 shows code 102 instead of the channel's own.
            if (row.baseUnit == 20 && m_prefs) {
                shown = m_prefs->m_temperatureUnitCode;
            } else if (row.baseUnit == 30 && m_prefs) {
                shown = m_prefs->m_speedUnitCode;
            }
            GetDisplayedUnitText(text, shown);
            return;
        }
    }
    const BuiltInUnit b = BuiltInFor(sensorCode);
    switch (b.unit) {
    case UnitKind::Fixed:
        text = b.text;
        return;
    case UnitKind::Speed:
        text = m_prefs ? m_prefs->m_speedUnit : "km/h";
        return;
    case UnitKind::Temperature:
        text = m_prefs ? m_prefs->m_temperatureUnit
                       : "\xC2\xB0"
                         "C";
        return;
    case UnitKind::Pressure:
        text = m_prefs ? m_prefs->m_pressureUnit : "bar";
        return;
    case UnitKind::Own:
        break;
    }
    if (coded && !hasRow) {
        // A coded unit without its sensor row: the displayed unit's text, never the raw
        // control bytes of the field.
        GetDisplayedUnitText(text, unitCode);
        return;
    }
    text = FieldText(unit);
}

void CUnitsManager::GetValueFormat(std::string& format, std::string_view unit,
                                   int16_t sensorCode) const {
    int unitCode = -1, decimals = 1, baseUnit = -1;
    // A coded field decides the format even without a sensor row: 2 decimals give "%.2f".
    if (ParseUnitDescriptor(unit, unitCode, decimals, baseUnit)) {
        format = "%." + std::to_string(decimals) + "f";
        return;
    }
    const BuiltInUnit b = BuiltInFor(sensorCode);
    switch (b.formatKind) {
    case FormatKind::Fixed:
        format = b.format;
        return;
    case FormatKind::Pressure1:
        format = m_prefs ? m_prefs->m_pressureFormat1 : "%.3f";
        return;
    case FormatKind::Pressure2:
        format = m_prefs ? m_prefs->m_pressureFormat2 : "%.1f";
        return;
    }
}

int CUnitsManager::GetDecimals(std::string_view unit, int16_t sensorCode) const {
    int unitCode = -1, decimals = 1, baseUnit = -1;
    if (ParseUnitDescriptor(unit, unitCode, decimals, baseUnit)) {
        return decimals;
    }
    return BuiltInFor(sensorCode).decimals;
}

namespace {

// What the sensors database adds to a coded channel's conversion.
struct SDatabaseConversion {
    bool found = false; // a sensor row for the code and a coded unit
    CRSSensori::SENSORE_DB row;
    // Gain 1, offset 0 and no inversion stay in force when no conversion between the units is
    // found.
    float gain = 1.0f;
    float offset = 0.0f;
    int inversion = 0;
};

// The recordsets keep their position and rows between queries: channels converted on several
// threads at once (opening a test) take turns at the database, and only there.
std::mutex s_databaseLookups;

// Collects everything a conversion needs from the recordsets into a value, so that the caller can
// go on without them. It takes no lock itself; the caller must hold s_databaseLookups. Without a
// sensor row or a coded unit it returns with found still false.
SDatabaseConversion LookUpDatabaseConversion(const CDBSensori& db, const CUnitPreferences* prefs,
                                             int16_t sensorCode, std::string_view unit) {
    SDatabaseConversion c;
    c.row.code = sensorCode;
    const bool hasRow =
        db.GetSensori() && db.GetSensori()->Get(&c.row, CXRecordset::kGetByKey) == 1;
    int unitCode = -1, decimals = 1, descriptorBase = -1;
    const bool coded = ParseUnitDescriptor(unit, unitCode, decimals, descriptorBase);
    if (!coded || !hasRow) {
        return c;
    }
    c.found = true;
    // A base unit named in the field goes before the sensor row's; zero or a negative number means
    // the field names none.
    const int base = descriptorBase > 0 ? descriptorBase : c.row.baseUnit;
    if (base == 20) {
        c.gain = prefs ? prefs->m_temperatureFactor : 1.0f;
        c.offset = prefs ? prefs->m_temperatureOffset : 0.0f;
    } else if (base == 30) {
        // In imperial this is 1 / 1.609344, about 0.6214, so 100 km/h corresponds to 62.14 mph.
        c.gain = 1.0f / (prefs ? prefs->m_mileFactor : 1.0f);
    } else if (db.GetUnitaVisualizzate() && db.GetConvUnitaBase()) {
        CRSUnitaVisualizzate::UNI_VIS_DB shown;
        shown.code = unitCode;
        // The displayed unit's row supplies the target base unit. The source must fit eight bits
        // before it is cast, or a larger number would wrap round to a different unit.
        if (db.GetUnitaVisualizzate()->Get(&shown, CXRecordset::kGetByKey) == 1 && base >= 0 &&
            base <= 255) {
            CRSConvUnitaBase::CONV_UNITA_BASE_DB conv;
            conv.in = static_cast<uint8_t>(base);
            conv.out = shown.baseUnit;
            if (db.GetConvUnitaBase()->Get(&conv, CXRecordset::kGetByKey) == 1) {
                c.gain = conv.a1;
                c.offset = conv.a0;
                c.inversion = conv.inversion;
            }
        }
    }
    return c;
}

} // namespace

// Converts count raw samples into values, by the sensor row's polynomial or by the characteristic
// of the sensor code. Every path returns true, including the one taken when the database has no
// row.
bool CUnitsManager::ConvertChannel(int16_t sensorCode, const float params[5], std::string_view unit,
                                   const uint16_t* raw, int count, float* values) const {
    const int imperial = m_prefs ? m_prefs->m_imperial : 0;
    const int fahrenheit = m_prefs ? m_prefs->m_fahrenheit : 0;
    const int psi = m_prefs ? m_prefs->m_psi : 0;

    SDatabaseConversion db;
    if (m_db) {
        // The lock covers the lookup alone. Its result is copied into db, so the conversion of the
        // samples below runs in parallel on several threads.
        const std::lock_guard<std::mutex> lock(s_databaseLookups);
        db = LookUpDatabaseConversion(*m_db, m_prefs, sensorCode, unit);
    }
    if (!db.found) {
        // Without a sensor row a coded unit converts like a plain one, so that the values
        // agree with the unit text of the built-in tables.
        ConvertBySensorCode(sensorCode, raw, values, params, count, imperial, fahrenheit, psi, 1.0f,
                            0.0f);
        return true;
    }
    const CRSSensori::SENSORE_DB& row = db.row;
    const float gain = db.gain;
    const float offset = db.offset;
    const int inversion = db.inversion;
    if (row.functionOrCurve == 1) {
        int enabled = 0, upper = 0;
        float threshold = 0.0f;
        // Two codes use the threshold arguments. Code 335 does so regardless of the inversion,
        // code 338 when the unit conversion has the inversion set; other codes pass enabled as 0.
        if (row.code == 335) {
            enabled = 1;
            upper = 1;
            threshold = 2.5f;
        } else if (row.code == 338 && inversion) {
            enabled = 1;
            upper = 0;
            threshold = 0.5f;
        }
        ConvertPolynomial(raw, values, count, row.a0, row.a1, row.a2, row.a3, row.a4, gain, offset,
                          inversion, enabled, upper, threshold);
        return true;
    }
    // The three unit flags are passed as 0 because gain and offset already carry the unit
    // conversion; passing the preferences too would ask for it a second time.
    ConvertBySensorCode(static_cast<int16_t>(row.code), raw, values, params, count, 0, 0, 0, gain,
                        offset);
    return true;
}

namespace {

// Truncated toward zero into the 16 bits of a raw sample: saturated to -32768..65535 (the
// signed and the unsigned readings), NaN as 0.
uint16_t ToRaw(double v) {
    // Tested first because clamp lets NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    v = std::clamp(v, -32768.0, 65535.0);
    // Going through int32_t keeps the bits of negative values: -1.7 becomes -1 and is stored as
    // 65535, while 70000 is clamped to 65535, the same bits.
    return static_cast<uint16_t>(static_cast<int32_t>(std::trunc(v)));
}

// The oldest files' codes read as today's: 54 as 82, 56 as 84.
int16_t CurrentSensorCode(int16_t code) {
    return code == 54 ? int16_t{82} : code == 56 ? int16_t{84} : code;
}

// The scale of the codes whose values go back as a plain scaled channel (code 70), else 0.
double Code70Scale(int16_t code) {
    // The scale is the value of one raw step: with 0.1, a value of 12.5 is stored as 125. Zero can
    // mark a code without a scale because no listed scale is zero.
    switch (code) {
    case 5:
    case 14:
    case 57:
        return 0.1;
    case 7:
    case 30:
    case 55:
    case 59:
    case 60:
    case 61:
        return 0.01;
    case 12:
    case 52:
    case 53:
    case 58:
        return 0.001;
    default:
        return 0.0;
    }
}

// The inverse of the codes that read volts of a 5, 50, 500 and 22.5 V range; false for others.
template <typename Each> bool InverseVolts(int16_t code, Each each) {
    // The full range spans 4096 steps, so on the 5 V range 2.5 V gives 2048. each is called for a
    // listed code alone, and false means that raw has not been written.
    switch (code) {
    case 17:
        each([](double v) { return v * 4096.0 / 5.0; });
        return true;
    case 18:
        each([](double v) { return v * 4096.0 / 50.0; });
        return true;
    case 46:
        each([](double v) { return v * 4096.0 / 500.0; });
        return true;
    case 68:
        each([](double v) { return v * 4096.0 / 22.5; });
        return true;
    default:
        return false;
    }
}

// The unit factors the inverse characteristics undo.
struct SDisplayFactors {
    double mmPerInch = 25.4;
    double pressureFactor = 1.0;
    double mileFactor = 1.0;
    double temperatureFactor = 1.0;
    double temperatureOffset = 0.0;
};

// Runs each over the code's own inverse characteristic; false for a code that has none.
template <typename Each>
bool InverseCharacteristic(int16_t code, const float* params, const SDisplayFactors& f, Each each) {
    // The parameters are copied to doubles up front, and the lambdas capture these copies rather
    // than the caller's array.
    const double c0 = params[0], c1 = params[1], c2 = params[2], c3 = params[3], c4 = params[4];
    switch (code) {
    case 0:
        each([](double v) { return v; });
        return true;
    case 1:
        each([](double v) { return v * 10.0; });
        return true;
    case 8:
        // Two straight lines meet at c0, one for each sign. With c0 = 100, c3 = 300 and c4 = 50, a
        // b of 25 gives 100 + 25 * 200 / 50 = 200. A zero span gives 0 instead of a division by
        // zero.
        each([=, mmPerInch = f.mmPerInch](double v) {
            const double b = v * mmPerInch;
            if (b >= 0) {
                return c4 == 0 ? 0.0 : c0 + b * (c3 - c0) / c4;
            }
            return c2 == 0 ? 0.0 : c0 + b * (c1 - c0) / c2;
        });
        return true;
    case 9:
        each([=, pressureFactor = f.pressureFactor](double v) {
            return c0 + c2 * (pressureFactor * v) / c1;
        });
        return true;
    case 10:
    case 78:
    case 198:
        // c0 is the raw reading at 0 g: with c0 = 2048, 1 g gives 2485. Codes 11 and 79 run the
        // other way, and there 1 g gives 1617.
        each([=](double v) { return c0 + v * 437.0; });
        return true;
    case 11:
    case 79:
        each([=](double v) { return c0 - v * 431.0; });
        return true;
    case 38:
        each([=, mileFactor = f.mileFactor](double v) {
            const double q = (v / mileFactor) / (c3 * 50.4);
            return c0 + q * q * (c1 - c0) / c2;
        });
        return true;
    case 42:
        // The divisor is 5 / 4096, the volts of one raw step, so one degree per second is about 23
        // steps above c0.
        each([=](double v) { return c0 + v * 0.028083 / 0.001220703125; });
        return true;
    case 45:
        each([=, factor = f.temperatureFactor, offset = f.temperatureOffset](double v) {
            // Back to Celsius first, then to kelvin at 100 K per volt: 212 F becomes 100 C, 3.7315
            // V and, on 4096 steps for 5 V, raw 3056.
            const double t = (v - offset) / factor;
            return ((t + 273.15) / 100.0) * 4096.0 / 5.0;
        });
        return true;
    case 999:
        // Equal ends would divide by zero, so all samples become 0. Otherwise c0 to c1 is spread
        // over 0 to 65535: with ends 0 and 10, a value of 5 gives 32767.
        if (c0 == c1) {
            each([](double) { return 0.0; });
        } else {
            each([=](double v) { return (v - c0) * 65535.0 / (c1 - c0); });
        }
        return true;
    default:
        return InverseVolts(code, each);
    }
}

} // namespace

void CUnitsManager::ConvertValuesToRaw(int16_t& sensorCode, int16_t& category, const float* values,
                                       uint16_t* raw, float params[5], int count) const {
    // The old code is replaced before anything else, so the category and the inverse below are
    // both chosen by the new one.
    sensorCode = CurrentSensorCode(sensorCode);
    if (!FindSensorChannelCategory(sensorCode, category)) {
        (void)FindSensorChannelCategory(70, category); // code 70 always has a row
    }

    SDisplayFactors factors;
    // Without preferences the defaults of SDisplayFactors apply: 25.4 for mmPerInch and otherwise
    // factors of 1 with no offset.
    if (m_prefs) {
        factors = {m_prefs->m_mmPerInch, m_prefs->m_pressureFactor, m_prefs->m_mileFactor,
                   m_prefs->m_temperatureFactor, m_prefs->m_temperatureOffset};
    }
    // Applies one inverse to all samples and stores the results through ToRaw; a count of zero or
    // less writes nothing.
    auto each = [&](auto f) {
        for (int i = 0; i < count; ++i) {
            raw[i] = ToRaw(f(static_cast<double>(values[i])));
        }
    };
    // The channel becomes a plain scaled one (code 70) with c0 the scale.
    auto rescaled = [&](double scale, bool toCode70) {
        each([=](double v) { return v / scale; });
        if (toCode70) {
            sensorCode = 70;
            category = 1;
        }
        // The old parameters belonged to the previous characteristic, so the scale takes the first
        // place and the rest are cleared.
        params[0] = static_cast<float>(scale);
        params[1] = params[2] = params[3] = params[4] = 0.0f;
    };

    // The scaled codes are tried first. A code with its own inverse keeps its code and parameters,
    // since reading the samples back needs the same ones.
    if (const double scale = Code70Scale(sensorCode); scale != 0.0) {
        rescaled(scale, true);
    } else if (!InverseCharacteristic(sensorCode, params, factors, each)) {
        // A code with neither a scale nor an inverse is stored in steps of 0.01, so 2.5 becomes
        // 250. Its code and category stay as they are; the parameters are replaced by the scale.
        rescaled(0.01, false);
    }
}
