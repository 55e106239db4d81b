/*
 * Presents one channel of a test: its texts, its values over time, its spectrum and histogram, and
 * its conversion settings. Samples and records stay in the test; the object keeps a channel index
 * and looks up the table entries again at each use. Setters that affect the conversion write the
 * entry, mark the test modified and then rebuild the samples. A requested spectrum or histogram is
 * only recorded, and is computed when its object is asked for or before a direct computation.
 * Cursor differences use the reference value stored beforehand.
 */
#include "data/CTLXMisura.h"

#include "base/FormatValue.h"
#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "platform/NumberText.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

namespace {

// A unit field led by a tab holds a digit-coded descriptor; one led by a vertical tab holds the
// packed form that RewriteOldUnitDescriptor converts.
constexpr char kTab = '\t';
constexpr char kVt = '\v';
// Stored in the parameter at index 2 to mark a changed channel. It is written and compared as the
// same float constant, so the exact comparison holds.
constexpr float kChanged = TlxChannelRecord::kParamsModified;

// The coded speed units that a unit name selects.
struct SSpeedUnit {
    const char* name;
    const char* descriptor;
};
// Each descriptor is a tab and five digits, the form that the unit field of the record takes.
constexpr std::array<SSpeedUnit, 5> kSpeedUnits = {{
    {"min/km", "\t02071"},
    {"km/h", "\t02011"},
    {"mph", "\t02021"},
    {"m/s", "\t02041"},
    {"m/min", "\t02081"},
}};

// Folds only the ASCII letters, whatever the locale: "KM/H" equals "km/h", while bytes above 127
// must match exactly. The length check comes first, so b can be indexed with the positions of a.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

template <std::size_t N> bool IsOneOf(std::int16_t code, const std::int16_t (&codes)[N]) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// These lists decide both the labels in GetParamLabel and what the setters accept. SetParam2 and
// SetParam4 spell out lists of their own that repeat the wheel and two-point codes, so a code
// added here must be added there too.
constexpr std::int16_t kWheelCodes[] = {1, 93, 111};
constexpr std::int16_t kTwoPointCodes[] = {17, 18, 46, 72, 73, 74};
constexpr std::int16_t kFactorCodes[] = {19, 20, 70};
constexpr std::int16_t kZeroOnlyCodes[] = {11, 42, 10, 78, 79, 405};
constexpr std::int16_t kCurveCodes[] = {86, 98};

CTLXMisura::SParamLabel Label(float value, const char* label, const char* key, bool editable,
                              bool list = false) {
    CTLXMisura::SParamLabel p;
    p.value = value;
    p.label = label;
    p.key = key;
    p.editable = editable;
    p.list = list;
    return p;
}

// The stored value is still passed on with the label, but the parameter is not editable.
CTLXMisura::SParamLabel NotUsed(float value, bool list = false) {
    return Label(value, "Parameter not used.", "MSG_PARNOTUSED", false, list);
}

// Copies the bit pattern rather than converting the number; memcpy does this without breaking the
// aliasing rules.
std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The parameters of the engine-speed sensor (code 0), lists of choices: a changed channel
// (parameter 3 at kChanged) shows the new pulse count it keeps in parameter 4, and the old one.
CTLXMisura::SParamLabel RpmParamLabel(int index, const float (&p)[5], bool changed) {
    const float own = p[index];
    switch (index) {
    case 0:
        // Changing the pulses leaves the old count at index 0 and puts the new one at index 3.
        // With 1 changed to 2, index 0 shows 2 and index 3 shows 1.
        return Label(changed ? p[3] : p[0], "Number of pulses per engine revolution",
                     "MSG_MULTFACT", false, true);
    case 1:
        return Label(own, "Max RPM value", "MSG_MAXPRM", false, true);
    case 2:
        // A changed channel shows 1 here rather than the raw marker value.
        return Label(changed ? 1.0F : p[2], "Modified value", "MSG_MODIFVAL", false, true);
    case 3:
        return changed ? Label(p[0], "Old value for RPM pulses", "MSG_OLDRPM", false, true)
                       : NotUsed(own, true);
    default:
        return NotUsed(own, true);
    }
}

// The parameters of the wheel-speed sensors: the circumference in the small length unit (w mm
// each), the magnets per revolution, and of a changed channel the old values.
CTLXMisura::SParamLabel WheelParamLabel(int index, const float (&p)[5], bool changed, float w,
                                        bool imperial) {
    const float own = p[index];
    switch (index) {
    case 0:
        // Circumferences are stored in mm, so dividing by w gives the shown unit: 1595 mm with w
        // at 25.4 shows about 62.8. SmallLengthFactor never returns 0, so the division holds.
        return imperial ? Label((changed ? p[3] : p[0]) / w,
                                "Wheel circumference (inches):", "MSGAPP_WCIRC_IN", true)
                        : Label((changed ? p[3] : p[0]) / w,
                                "Wheel circumference (mm):", "MSGAPP_WCIRC_MM", true);
    case 1:
        // A changed channel keeps its new circumference at index 3 and its new magnet count at
        // index 4, while indices 0 and 1 still hold the old pair.
        return Label(changed ? p[4] : p[1], "Number of magnets (or teeth) per revolution",
                     "MSG_NUMMAGNETS", true);
    case 2:
        return Label(changed ? 1.0F : p[2], "Modified value", "MSG_MODIFVAL", false);
    case 3:
        return changed ? Label(p[0] / w, "Old value for wheel circumference", "MSG_OLDCIRC", false)
                       : NotUsed(own);
    default:
        return changed ? Label(p[1], "Old value for magnets number", "MSG_OLDWHEELPULSE", false)
                       : NotUsed(own);
    }
}

// The parameters of the shaft-speed sensor (code 77): pulses per revolution and, of a changed
// channel, the old count.
CTLXMisura::SParamLabel ShaftParamLabel(int index, const float (&p)[5], bool changed) {
    const float own = p[index];
    switch (index) {
    case 1:
        // The shaft sensor uses the same slots as the wheel sensors, the new count at index 4 and
        // the old at index 1, but it has no circumference to show.
        return Label(changed ? p[4] : p[1],
                     "Number of pulses per shaft revolution:", "MSG_PULSESHAFT", true);
    case 2:
        return Label(changed ? 1.0F : p[2], "Modified value", "MSG_MODIFVAL", false);
    case 4:
        return changed ? Label(p[1], "Old value for shaft pulses", "MSG_OLDSHAFT", false)
                       : NotUsed(own);
    default:
        return NotUsed(own);
    }
}

// One parameter of a sensor family whose rows show the parameter's own value; a row without a
// label is "Parameter not used.".
struct SParamRow {
    // A null label is what marks the row as not used; GetParamLabel tests it before it uses the
    // key.
    const char* label = nullptr;
    const char* key = nullptr;
    bool editable = false;
};

// Parameters 1 .. 5 of the sensor codes of a family.
struct SParamFamily {
    // The span only refers to its codes, so the arrays behind it need static storage.
    std::span<const std::int16_t> codes;
    SParamRow rows[5];
};

constexpr SParamRow kNotUsedRow{};
constexpr SParamRow kAdcZeroRow{"ADC zero value", "MSG_ADCZEROVALUE", false};
constexpr SParamRow kAdcTopRow{"ADC top value", "MSG_ADCTOPVALUE", false};
constexpr SParamRow kTopValueRow{"Top value", "ID_MSGAPP_TOPVALUE", true};
constexpr SParamRow kFactorRow{"Multiply factor", "ID_MSGAPP_MULTIPLYFACTOR", true};

// A family with a single code still needs an array, because the span must have something to point
// at.
constexpr std::int16_t kTopCodes[] = {7};
constexpr std::int16_t kTopBottomCodes[] = {8};
constexpr std::int16_t kPotentiometerCodes[] = {30};
constexpr std::int16_t kPressureCodes[] = {38};
constexpr std::int16_t kMinMaxCodes[] = {999};

// The rows stand in parameter order, index 0 first. A row marked editable has a setter that
// accepts the family's codes: for code 8 these are SetParam3 for the bottom value and SetParam5
// for the top value. No code is in two families, so the order of the families does not matter.
constexpr SParamFamily kParamFamilies[] = {
    {kTopCodes, {kAdcZeroRow, kTopValueRow, kNotUsedRow, kAdcTopRow, kNotUsedRow}},
    {kTopBottomCodes,
     {kAdcZeroRow,
      {"ADC bottom value", "MSG_ADCBOTTOMVALUE", false},
      {"Bottom value", "ID_MSGAPP_BOTTOMVALUE", true},
      kAdcTopRow,
      kTopValueRow}},
    {kZeroOnlyCodes, {kAdcZeroRow, kNotUsedRow, kNotUsedRow, kNotUsedRow, kNotUsedRow}},
    {kPotentiometerCodes,
     {kAdcZeroRow,
      {"Total potentiometer travel", "ID_MSGAPP_TOTALPOTENTIOMETERTRAVEL", true},
      {"SENSOR total travel counts", "MSG_SENSORTOTALTRAVEL", false},
      kNotUsedRow,
      kNotUsedRow}},
    {kPressureCodes,
     {kAdcZeroRow,
      {"Top value pressure sensor [bar]", "ID_MSGAPP_TOPVALUEPRESSURESENSOR", true},
      {"SENSOR top value", "MSG_SENSORTOPVALUE", false},
      kFactorRow,
      kNotUsedRow}},
    {kTwoPointCodes,
     {{"X (0)", "ID_MSGAPP_X0", true},
      {"Y (0)", "ID_MSGAPP_Y0", true},
      {"X (1)", "ID_MSGAPP_X1", true},
      {"Y (1)", "ID_MSGAPP_Y1", true},
      kNotUsedRow}},
    {kFactorCodes, {kFactorRow, kNotUsedRow, kNotUsedRow, kNotUsedRow, kNotUsedRow}},
    {kCurveCodes,
     {{"0th curve coefficient", "MSG_CURVE0", false},
      {"1st curve coefficient", "MSG_CURVE1", false},
      {"2nd curve coefficient", "MSG_CURVE2", false},
      {"3rd curve coefficient", "MSG_CURVE3", false},
      {"4th curve coefficient", "MSG_CURVE4", false}}},
    {kMinMaxCodes,
     {{"Minimum value", "MSG_MINIMUM", false},
      {"Maximum value", "MSG_MAXIMUM", false},
      kNotUsedRow,
      kNotUsedRow,
      kNotUsedRow}},
};

} // namespace

// The test is held by pointer and must outlive this object. The unit field has to be rewritten
// before the texts are built, because BuildTexts reads the descriptor from the record.
CTLXMisura::CTLXMisura(CTLX& test, int channel, int ownerId)
    : m_test(&test), m_channel(channel), m_ownerId(ownerId) {
    RewriteOldUnitDescriptor();
    BuildTexts();
}

// Defined here, where CFFT and CIstogramma are complete types, as destroying the pointers that own
// them requires.
CTLXMisura::~CTLXMisura() = default;

// Gives nullptr for a channel outside the table, which callers must test. The pointer is looked up
// for each use and not kept, so a table that reallocates leaves no stale one behind. Being const,
// the method still gives write access, which the setters rely on.
TlxChannelRecord* CTLXMisura::Record() const {
    auto& records = m_test->GetChannelRecords();
    return m_channel >= 0 && static_cast<std::size_t>(m_channel) < records.size()
               ? &records[static_cast<std::size_t>(m_channel)]
               : nullptr;
}

// The extras can be shorter than the record table, so a channel may have a record but no extra;
// this look-up checks its own length.
TlxChannelExtra* CTLXMisura::Extra() const {
    auto& extras = m_test->GetChannelExtras();
    return m_channel >= 0 && static_cast<std::size_t>(m_channel) < extras.size()
               ? &extras[static_cast<std::size_t>(m_channel)]
               : nullptr;
}

TlxChannelTiming* CTLXMisura::Timing() const {
    auto& timing = m_test->GetTimingTable();
    return m_channel >= 0 && static_cast<std::size_t>(m_channel) < timing.size()
               ? &timing[static_cast<std::size_t>(m_channel)]
               : nullptr;
}

// Converts a packed unit field to the tab-led digit form, in the record itself. Records with
// origin 0, fields not led by a vertical tab and sensor codes without a case below keep their
// bytes.
void CTLXMisura::RewriteOldUnitDescriptor() {
    TlxChannelRecord* r = Record();
    if (r == nullptr || r->GetOrigin() == 0 || r->Data()[20] != static_cast<std::uint8_t>(kVt)) {
        return;
    }
    char* unit = reinterpret_cast<char*>(r->Data() + 20);
    const char* text = nullptr;
    switch (r->GetSensorCode()) {
    case 3001:
        text = "\t02011";
        break;
    case 3003:
    case 3004:
        text = "\t04052";
        break;
    case 3005:
        text = "\t06012";
        break;
    case 3006:
        text = "\t06011";
        break;
    case 3007:
        text = "\t11011";
        break;
    case 600: {
        // The packed word is little-endian in bytes 1 and 2, and must be read before the digits
        // overwrite them. The casts to unsigned bytes keep a signed char from spreading its sign
        // into the upper bits. Bytes 0x20 0x53 give 0x5320: the low twelve bits, 0x320, become
        // "0800" and the top four bits become '5'.
        const auto w = static_cast<std::uint16_t>(static_cast<std::uint8_t>(unit[1]) |
                                                  (static_cast<std::uint8_t>(unit[2]) << 8));
        if ((w & 0x0FFF) == 0x320) {
            std::memcpy(unit + 1, "0800", 4);
        }
        switch (w >> 12) {
        case 0:
            unit[5] = '0';
            break;
        case 3:
            unit[5] = '3';
            break;
        case 5:
            unit[5] = '5';
            break;
        default:
            break;
        }
        break;
    }
    default:
        return; // still in the packed form
    }
    if (text != nullptr) {
        // Copies the tab and the five digits without the terminator; the memset below supplies the
        // zeros.
        std::memcpy(unit, text, 6);
    }
    // Sensor code 600 edits its digits in place and has no text to copy, so the leading byte is
    // switched to a tab here for both paths.
    unit[0] = kTab;
    // Clears bytes 6 to 9, the rest of the ten-byte field, so that nothing of the packed form
    // trails the digits.
    std::memset(unit + 6, 0, 4);
}

// Sets the fallbacks first: without a record or a units manager the unit text and format stay
// empty and the unit class stays 2. The label is joined last, when both parts are known, as in
// "Speed [km/h]".
void CTLXMisura::BuildTexts() {
    const TlxChannelRecord* r = Record();
    m_name = r != nullptr ? r->GetName() : std::string();
    m_unitText.clear();
    m_valueFormat.clear();
    m_unitClass = 2;
    const CUnitsManager* units = m_test->GetUnitsManager();
    if (r != nullptr && units != nullptr) {
        const std::string unit = r->GetUnitField();
        units->GetUnitText(m_unitText, unit, r->GetSensorCode());
        units->GetValueFormat(m_valueFormat, unit, r->GetSensorCode());
        m_unitClass = units->GetUnitClass(unit, r->GetSensorCode());
        if (TlxChannelTiming* t = Timing()) {
            // The class is copied to the timing entry too, so the test's own table agrees with
            // this object.
            t->unitClass = m_unitClass;
        }
    }
    m_label = m_name + " [" + m_unitText + "]";
}

// Setters call this last, after the new setting is in the table, so that the samples are built
// with it.
void CTLXMisura::Rebuild() {
    // A conversion that fails leaves the channel's samples 0, which the views show as such.
    (void)m_test->BuildChannelSamples(m_channel, false);
}

// --- Values ------------------------------------------------------------------------------------

std::span<const float> CTLXMisura::GetSamples() const {
    // The test is held by pointer, so it is not const here even in a const method; as_const
    // selects the read-only overload.
    return std::as_const(*m_test).GetChannelSamples(m_channel);
}

const data::CSampleSummary* CTLXMisura::GetSampleSummary() const {
    return std::as_const(*m_test).GetSampleSummary(m_channel);
}

// This is the count the record states. Code here that indexes samples goes by the length of the
// span from GetSamples instead.
std::uint32_t CTLXMisura::GetSampleCount() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetSampleCount() : 0U;
}

namespace {

// Linear between the samples around t; n >= 2 and p > 0.
float ValueBetweenSamples(std::span<const float> s, std::uint32_t p, std::uint32_t t) {
    // With fewer than two samples n - 2 would wrap round, and a period of 0 would divide by zero;
    // both callers rule these out first. For samples 10, 20, 40 at 100 ms, t = 150 gives i = 1 and
    // a remainder of 50, so the result is 20 + 50 * 20 / 100 = 30.
    const std::size_t n = s.size();
    const std::size_t i = t / p;
    const float a = s[std::min(i, n - 2)];
    const float b = s[std::min(i + 1, n - 1)];
    return a + static_cast<float>(t % p) * (b - a) / static_cast<float>(p);
}

} // namespace

// A channel with one sample or none, or without a period, has nothing to interpolate and gives 0.
float CTLXMisura::GetValueAtTime(std::uint32_t t) const {
    const std::span<const float> s = GetSamples();
    const std::uint32_t p = GetSamplePeriod();
    if (s.size() <= 1 || p == 0) {
        return 0.0F;
    }
    return ValueBetweenSamples(s, p, t);
}

// Does the work of GetValueAtTime for many times, but fetches the samples and the period once. The
// result has one value for each time, in the same order, even when the channel gives only zeros.
void CTLXMisura::GetValuesAtTimes(std::span<const std::uint32_t> times,
                                  std::vector<float>& values) const {
    values.resize(times.size());
    const std::span<const float> s = GetSamples();
    const std::uint32_t p = GetSamplePeriod();
    if (s.size() <= 1 || p == 0) {
        std::fill(values.begin(), values.end(), 0.0F);
        return;
    }
    for (std::size_t k = 0; k < times.size(); ++k) {
        values[k] = ValueBetweenSamples(s, p, times[k]);
    }
}

void CTLXMisura::StoreReferenceValue(std::uint32_t t) {
    m_reference = GetValueAtTime(t);
}

// Moves the cursor and derives the change since the value kept by StoreReferenceValue, which
// therefore has to be called first. A difference of 5 over 250 ms is 5 / 0.25 = 20 per second. The
// elapsed time is returned as it came in.
std::uint32_t CTLXMisura::SetCursorTime(std::uint32_t t, std::uint32_t elapsedMs) {
    m_current = GetValueAtTime(t);
    if (m_unitText == "min/km") {
        m_current = DecimalToSexagesimal(m_current, 1);
    }
    // Moving the cursor only marks the text; the formatting waits until GetValueText is called.
    m_valueTextStale = true;
    m_difference = m_current - m_reference;
    // Without a reference point there is no time base: no change.
    m_changePerSecond =
        elapsedMs != 0 ? m_difference / (static_cast<float>(elapsedMs) / 1000.0F) : 0.0F;
    return elapsedMs;
}

// Formats at the first call after a cursor move and returns the kept text after that. Though
// const, it updates the cached text, and the reference returned shows later updates.
const std::string& CTLXMisura::GetValueText() const {
    if (m_valueTextStale) {
        // The format may come from the sensors database: checked, "%.2f" when empty or unsafe.
        m_valueText = base::FormatValue(m_valueFormat, static_cast<double>(m_current));
        m_valueTextStale = false;
    }
    return m_valueText;
}

void CTLXMisura::SetSpectrumReadout(float value) {
    m_readout = value;
    m_readoutText = platform::FormatC("%.2f", static_cast<double>(value));
}

// The empty text tells "no readout" from a readout of 0, which would be "0.00".
void CTLXMisura::ClearSpectrumReadout() {
    m_readout = 0.0F;
    m_readoutText.clear();
}

// Turns a time window into a view of the samples, rounding start and length down to whole periods.
// At 20 ms, a start of 50 and a length of 100 give first = 2 and count = 5. A length below one
// period gives an empty view.
std::span<const float> CTLXMisura::Window(std::uint32_t startMs, std::uint32_t lengthMs) const {
    const std::span<const float> s = GetSamples();
    const std::uint32_t p = GetSamplePeriod();
    if (p == 0) {
        return {};
    }
    const std::size_t first = startMs / p;
    if (first >= s.size()) {
        return {};
    }
    // The start was checked against the size above, so the subtraction cannot wrap; a window that
    // runs past the end is cut there.
    const std::size_t count = std::min<std::size_t>(lengthMs / p, s.size() - first);
    return s.subspan(first, count);
}

// Creates the object at first use and does not settle a pending window. The settling code itself
// goes through here, while outside callers get the object from GetFFT, which settles first.
CFFT& CTLXMisura::FFTObject() {
    if (!m_fft) {
        m_fft = std::make_unique<CFFT>();
    }
    return *m_fft;
}

CIstogramma& CTLXMisura::HistogramObject() {
    if (!m_histogram) {
        m_histogram = std::make_unique<CIstogramma>(kHistogramBins, kHistogramRows);
    }
    return *m_histogram;
}

CFFT& CTLXMisura::GetFFT() {
    SettleSpectrum();
    return FFTObject();
}

CIstogramma& CTLXMisura::GetHistogram() {
    SettleHistogram();
    return HistogramObject();
}

// Foretells the rate a transform of this window would report, without running it; 0 means that it
// would be refused. A period of 10 ms gives 100 samples per second.
float CTLXMisura::TransformRate(std::span<const float> window) const {
    // CFFT::ComputeSpectrum's own refusals: fewer than 4 samples, a period it cannot take.
    const std::uint32_t p = GetSamplePeriod();
    // The transform takes its period as a signed 16-bit number, hence the limit of 0x7FFF.
    if (window.size() < 4 || p == 0 || p > 0x7FFF) {
        return 0.0F;
    }
    return 1000.0F / static_cast<float>(p);
}

void CTLXMisura::TransformWindow(std::uint32_t startMs, std::uint32_t lengthMs) {
    CFFT& fft = FFTObject();
    const std::span<const float> w = Window(startMs, lengthMs);
    const std::uint32_t p = GetSamplePeriod();
    // Window gives an empty view for a period of 0, so that case needs no test of its own here. A
    // window that fails the test leaves the earlier spectrum in place.
    if (!w.empty() && p <= 0x7FFF) {
        fft.ComputeSpectrum(w.data(), static_cast<int>(std::min<std::size_t>(w.size(), 0x7FFFFFFF)),
                            static_cast<std::int16_t>(p));
    }
}

// Transforms the recorded window, if there is one, from the samples as they are now and not as
// they were when it was requested.
void CTLXMisura::SettleSpectrum() {
    if (m_pendingSpectrum) {
        // Copied out because the reset destroys the stored window. Clearing it before the
        // transform makes sure that one request is computed once.
        const SSpectrumWindow window = *m_pendingSpectrum;
        m_pendingSpectrum.reset();
        TransformWindow(window.startMs, window.lengthMs);
    }
}

float CTLXMisura::ComputeSpectrum(std::uint32_t startMs, std::uint32_t lengthMs) {
    // A window recorded before goes first, so that a window this call cannot transform leaves
    // the spectrum that one gives.
    SettleSpectrum();
    TransformWindow(startMs, lengthMs);
    return *FFTObject().GetSampleRate();
}

// Records the window instead of transforming it, and returns the rate at once. Use this when the
// rate is needed now and the spectrum perhaps later; GetFFT does the computation.
float CTLXMisura::RequestSpectrum(std::uint32_t startMs, std::uint32_t lengthMs) {
    (void)FFTObject();
    const float rate = TransformRate(Window(startMs, lengthMs));
    // A usable window replaces the one recorded before, whose spectrum would be overwritten
    // anyway. An unusable one changes nothing, so the rate returned is still that of the earlier
    // window or spectrum.
    if (rate > 0.0F) {
        m_pendingSpectrum = SSpectrumWindow{startMs, lengthMs, rate};
    }
    return GetSpectrumRate();
}

// The pending window comes first, because its spectrum is the one the next GetFFT call will give;
// only then does the last computed one count.
float CTLXMisura::GetSpectrumRate() const {
    if (m_pendingSpectrum) {
        return m_pendingSpectrum->rate;
    }
    return m_fft != nullptr ? *m_fft->GetSampleRate() : 0.0F;
}

// Picks the bounds in rising priority: the record's range, the profile's measure for the channel
// name, then the caller's own values. With a low of 10 given, no high, and a measure from 0 to
// 200, the bounds are 10 to 200.
bool CTLXMisura::HistogramBounds(const float* low, const float* high, float& lo, float& hi) {
    const TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return false;
    }
    lo = r->GetRangeLow();
    hi = r->GetRangeHigh();
    IProfile* profile = m_test->GetProfile();
    // One missing bound is enough to consult the profile, and a profile without a measure of this
    // name then makes the call fail even if the other bound was given. Without a profile the
    // record's range stands.
    if (low == nullptr || high == nullptr) {
        if (profile != nullptr) {
            m_measure = profile->FindMeasure(m_name);
            if (m_measure == nullptr) {
                return false;
            }
            lo = m_measure->GetMinValue(m_unitText);
            hi = m_measure->GetMaxValue(m_unitText);
        }
    }
    if (low != nullptr) {
        lo = *low;
    }
    if (high != nullptr) {
        hi = *high;
    }
    return true;
}

// An empty window leaves the histogram with its previous contents.
void CTLXMisura::ComputeHistogramOf(const SHistogramInputs& inputs) {
    const std::span<const float> w = Window(inputs.startMs, inputs.lengthMs);
    if (w.empty()) {
        return;
    }
    HistogramObject().Compute(
        w.data(), static_cast<int>(std::min<std::size_t>(w.size(), 0x7FFFFFFF)),
        static_cast<int>(GetSamplePeriod()), inputs.bins, inputs.low, inputs.high, false);
}

void CTLXMisura::SettleHistogram() {
    if (m_pendingHistogram) {
        const SHistogramInputs inputs = *m_pendingHistogram;
        m_pendingHistogram.reset();
        ComputeHistogramOf(inputs);
    }
}

// The two peaks are inputs as well as outputs: they are only ever raised, so several channels can
// share them to find a common maximum. The caller must set them to a starting value, and a false
// return leaves them untouched.
bool CTLXMisura::ComputeHistogram(std::uint32_t startMs, std::uint32_t lengthMs, int bins,
                                  const float* low, const float* high, float& peakTime,
                                  float& peakPercent) {
    SHistogramInputs inputs{startMs, lengthMs, bins, 0.0F, 0.0F};
    if (!HistogramBounds(low, high, inputs.low, inputs.high) || Window(startMs, lengthMs).empty()) {
        return false;
    }
    // As for the spectrum: what was recorded before goes first.
    SettleHistogram();
    ComputeHistogramOf(inputs);
    const CIstogramma& h = HistogramObject();
    // With 12 percent passed in, a channel peaking at 30 raises it to 30, and a next one peaking
    // at 8 leaves it there.
    peakTime = std::max(peakTime, h.GetMaxTime());
    peakPercent = std::max(peakPercent, h.GetMaxPercent());
    return true;
}

// The bounds are settled now and stored with the request, while the samples are read only when the
// histogram is computed. A later change of the profile's limits therefore does not affect a
// recorded request.
bool CTLXMisura::RequestHistogram(std::uint32_t startMs, std::uint32_t lengthMs, int bins) {
    SHistogramInputs inputs{startMs, lengthMs, bins, 0.0F, 0.0F};
    if (!HistogramBounds(nullptr, nullptr, inputs.low, inputs.high) ||
        Window(startMs, lengthMs).empty()) {
        return false;
    }
    // A class count the histogram refuses leaves it as it is, as the computation would.
    if (bins >= 2 && bins <= HistogramObject().GetBinCapacity()) {
        m_pendingHistogram = inputs;
    }
    return true;
}

// --- Accessors ---------------------------------------------------------------------------------

std::string_view CTLXMisura::GetRawUnitText() const {
    const TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return {};
    }
    // A view of the record's own bytes at the field's full width, padding included; it holds only
    // as long as the record stays where it is.
    return {reinterpret_cast<const char*>(r->Data() + 20), TlxChannelRecord::kUnitWidth};
}

// Only a leading tab counts as coded, so a field still in the packed form is reported as plain, as
// is a missing record.
bool CTLXMisura::IsPlainUnitText() const {
    const TlxChannelRecord* r = Record();
    return r == nullptr || r->Data()[20] != static_cast<std::uint8_t>(kTab);
}

// A missing record gives 0, which is also the code of the engine-speed sensor, so the result alone
// does not tell the two apart.
std::int16_t CTLXMisura::GetSensorTypeCode() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetSensorCode() : std::int16_t{0};
}

float CTLXMisura::GetDefaultHistogramLow() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetRangeLow() : 0.0F;
}

float CTLXMisura::GetDefaultHistogramHigh() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetRangeHigh() : 0.0F;
}

float CTLXMisura::GetStoredMinimum() const {
    const TlxChannelTiming* t = Timing();
    return t != nullptr ? t->minimum : 0.0F;
}

float CTLXMisura::GetStoredAverage() const {
    const TlxChannelTiming* t = Timing();
    return t != nullptr ? t->average : 0.0F;
}

float CTLXMisura::GetStoredMaximum() const {
    const TlxChannelTiming* t = Timing();
    return t != nullptr ? t->maximum : 0.0F;
}

// Without a timing entry the period is 0, which the value, window and spectrum methods take as "no
// time base" and answer with zeros or an empty view.
std::uint16_t CTLXMisura::GetSamplePeriod() const {
    const TlxChannelTiming* t = Timing();
    return t != nullptr ? t->periodMs : std::uint16_t{0};
}

std::uint16_t CTLXMisura::GetFrequency() const {
    const TlxChannelTiming* t = Timing();
    return t != nullptr ? t->frequencyHz : std::uint16_t{0};
}

// Only a row whose source is math gives its formula; for other rows the text is empty whatever the
// record holds.
std::string CTLXMisura::GetFormulaText() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr && r->GetSource() == TlxChannelRecord::kSourceMath ? r->GetFormula()
                                                                           : std::string();
}

// --- Settings ----------------------------------------------------------------------------------

int CTLXMisura::GetSensorFunction() const {
    const TlxChannelExtra* e = Extra();
    // The flag belongs to the whole test: while it is 0, the stored function is ignored and 0 is
    // returned.
    if (e == nullptr || m_test->GetExtension().GetFunctionsAssigned() == 0) {
        return 0;
    }
    return e->GetSensorFunction() & 0xFF;
}

int CTLXMisura::GetSensorPosition() const {
    const TlxChannelExtra* e = Extra();
    if (e == nullptr || m_test->GetExtension().GetFunctionsAssigned() == 0) {
        return 0;
    }
    return e->GetSensorPosition() & 0xFF;
}

// Keeps the low byte of the code, so 300 is stored as 44. The byte is returned even when the
// channel has no extra entry and nothing was stored.
int CTLXMisura::SetSensorFunction(int code) {
    TlxChannelExtra* e = Extra();
    const int byte = code & 0xFF;
    if (e != nullptr) {
        // Without this flag the getter would go on returning 0. Setting it also makes the stored
        // functions and positions of the test's other channels count.
        m_test->GetExtension().SetFunctionsAssigned(1);
        e->SetSensorFunction(byte);
        m_test->SetModified();
    }
    return byte;
}

int CTLXMisura::SetSensorPosition(int code) {
    TlxChannelExtra* e = Extra();
    const int byte = code & 0xFF;
    if (e != nullptr) {
        m_test->GetExtension().SetFunctionsAssigned(1);
        e->SetSensorPosition(byte);
        m_test->SetModified();
    }
    return byte;
}

// Reads the low five bits of the filter word as a signed number from -16 to 15: 0x1F is 31, and 31
// - 32 gives -1.
int CTLXMisura::GetFilterCode() const {
    const TlxChannelRecord* r = Record();
    const int bits = r != nullptr ? (r->GetFilterWord() & 0x1F) : 0;
    return bits >= 16 ? bits - 32 : bits;
}

int CTLXMisura::SetSignedCode5(int code) {
    if (TlxChannelRecord* r = Record()) {
        // Replaces the low five bits and keeps the other bits of the word. A code of -3 is stored
        // as 0x1D and reads back as -3, but 20 is out of range and reads back as -12.
        const auto word = static_cast<std::uint16_t>((r->GetFilterWord() & ~0x1FU) |
                                                     (static_cast<unsigned>(code) & 0x1FU));
        r->SetFilterWord(word);
        m_test->SetModified();
        Rebuild();
    }
    return GetFilterCode();
}

bool CTLXMisura::IsSignInverted() const {
    const TlxChannelExtra* e = Extra();
    return e != nullptr && e->GetInvertFlag() != 0;
}

bool CTLXMisura::SetSignInverted(int flag) {
    if (TlxChannelExtra* e = Extra()) {
        // Only a flag of exactly 1 inverts the sign; other values, non-zero ones included, clear
        // the inversion.
        e->SetInvertFlag(flag == 1 ? 1 : 0);
        m_test->SetModified();
        Rebuild();
    }
    return IsSignInverted();
}

float CTLXMisura::GetGain() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetGain() : 0.0F;
}

float CTLXMisura::GetOffset() const {
    const TlxChannelRecord* r = Record();
    return r != nullptr ? r->GetOffset() : 0.0F;
}

// Returns what the record holds afterwards, which is 0 when the channel has no record. SetOffset
// works the same way.
float CTLXMisura::SetGain(float x) {
    if (TlxChannelRecord* r = Record()) {
        r->SetGain(x);
        m_test->SetModified();
        Rebuild();
    }
    return GetGain();
}

float CTLXMisura::SetOffset(float x) {
    if (TlxChannelRecord* r = Record()) {
        r->SetOffset(x);
        m_test->SetModified();
        Rebuild();
    }
    return GetOffset();
}

const std::string& CTLXMisura::SetName(std::string_view text) {
    if (TlxChannelRecord* r = Record()) {
        r->SetName(text); // keeps 19 characters and the terminator
        // Read back from the record rather than taken from the argument, so that name and label
        // show a long text as it was cut.
        m_name = r->GetName();
        m_label = m_name + " [" + m_unitText + "]";
        m_test->SetModified();
    }
    return m_name;
}

// Accepts only the speed units of the table, in any letter case; another name leaves the channel
// as it is. The text returned is the one now in force, so a caller can see whether the change
// took.
const std::string& CTLXMisura::SetUnitByName(std::string_view unitName) {
    TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return m_unitText;
    }
    for (const SSpeedUnit& u : kSpeedUnits) {
        if (!EqualsNoCase(unitName, u.name)) {
            continue;
        }
        r->SetUnitField(u.descriptor); // zero-padded to the tenth byte
        m_test->SetUnitChanged(m_channel);
        if (const CUnitsManager* units = m_test->GetUnitsManager()) {
            // The text comes from the units manager, read through the new descriptor, so it need
            // not repeat the caller's spelling. Without a manager the previous text stays.
            units->GetUnitText(m_unitText, r->GetUnitField(), r->GetSensorCode());
        }
        m_label = m_name + " [" + m_unitText + "]";
        m_test->SetModified();
        break;
    }
    return m_unitText;
}

// --- Conversion parameters ---------------------------------------------------------------------

float CTLXMisura::SmallLengthFactor() const {
    const CUnitsManager* units = m_test->GetUnitsManager();
    const CUnitPreferences* prefs = units != nullptr ? units->GetPreferences() : nullptr;
    // Falls back to 1, which means plain mm, when the preferences are missing or not positive. The
    // label code divides by this factor and SetParam1 multiplies by it, so both must take it from
    // here.
    return prefs != nullptr && prefs->m_mmPerSmallLengthUnit > 0.0F ? prefs->m_mmPerSmallLengthUnit
                                                                    : 1.0F;
}

bool CTLXMisura::ImperialLengths() const {
    const CUnitsManager* units = m_test->GetUnitsManager();
    const CUnitPreferences* prefs = units != nullptr ? units->GetPreferences() : nullptr;
    return prefs != nullptr && prefs->m_imperial != 0;
}

// The index runs from 0, so parameter 1 of SetParam1 is index 0 here. Sensors whose labels depend
// on several parameters are handled first, and the rest are looked up in the family table.
CTLXMisura::SParamLabel CTLXMisura::GetParamLabel(int index) const {
    const TlxChannelRecord* r = Record();
    if (r == nullptr || index < 0 || index > 4) {
        return NotUsed(0.0F);
    }
    float p[5];
    for (std::size_t i = 0; i < 5; ++i) {
        p[i] = r->GetParam(i);
    }
    const std::int16_t code = r->GetSensorCode();
    const bool changed = p[2] == kChanged;
    const float own = p[index];
    if (code == 0) {
        return RpmParamLabel(index, p, changed);
    }
    if (IsOneOf(code, kWheelCodes)) {
        return WheelParamLabel(index, p, changed, SmallLengthFactor(), ImperialLengths());
    }
    if (code == 77) {
        return ShaftParamLabel(index, p, changed);
    }
    if (code == 90) {
        // Each parameter's 32 bits hold two 16-bit points of a break-point table.
        const std::uint32_t bits = Bits(own);
        SParamLabel l;
        // Bits 0x00640032 at index 1 hold 50 in the low half and 100 in the high half, and give
        // "[2] 50 - [3] 100".
        l.label = platform::FormatC("[%d] %u - [%d] %u", 2 * index, bits & 0xFFFFU, 2 * index + 1,
                                    bits >> 16);
        return l;
    }
    for (const SParamFamily& family : kParamFamilies) {
        if (std::find(family.codes.begin(), family.codes.end(), code) != family.codes.end()) {
            const SParamRow& row = family.rows[index];
            return row.label != nullptr ? Label(own, row.label, row.key, row.editable)
                                        : NotUsed(own);
        }
    }
    return NotUsed(own);
}

void CTLXMisura::SetParam1(float x) {
    TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return;
    }
    const std::int16_t code = r->GetSensorCode();
    if (code == 0) {
        // Pulses per revolution: only 0 to 6 are choices; the channel is rebuilt either way.
        if (x >= 0.0F && x <= 6.0F) {
            // Going back to the original count undoes the change: clearing the marker is enough,
            // because index 0 was never overwritten. Another count sets the marker and goes to
            // index 3.
            if (x == r->GetParam(0)) {
                r->SetParam(2, 0.0F);
            } else {
                r->SetParam(2, kChanged);
                r->SetParam(3, x);
            }
        }
    } else if (IsOneOf(code, kWheelCodes)) {
        // The lower limit applies in the shown unit, before the conversion: with a factor of 25.4,
        // a limit of 10 is stored as 254 mm.
        x = std::max(x, 10.0F);
        // Once the marker is set, the magnet count is read from index 4, so the first change has
        // to copy the present count there. A later change must not, or it would undo a count set
        // by SetParam2.
        if (r->GetParam(2) != kChanged) {
            r->SetParam(4, r->GetParam(1));
        }
        r->SetParam(2, kChanged);
        r->SetParam(3, SmallLengthFactor() * x);
    } else if (IsOneOf(code, kTwoPointCodes) || IsOneOf(code, kFactorCodes)) {
        r->SetParam(0, x);
    } else {
        // For other sensor codes the test is neither marked modified nor rebuilt.
        return;
    }
    m_test->SetModified();
    Rebuild();
}

bool CTLXMisura::SetParam2(float x) {
    TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return false;
    }
    const std::int16_t code = r->GetSensorCode();
    static constexpr std::int16_t kPulseCodes[] = {1, 77, 93, 111};
    static constexpr std::int16_t kPlainCodes[] = {7, 17, 18, 30, 38, 46, 72, 73, 74};
    if (IsOneOf(code, kPulseCodes)) {
        x = std::max(x, 1.0F);
        // The mirror of the copy in SetParam1: the first change fills index 3 with the present
        // circumference, since a changed channel reads both values from the new slots.
        if (r->GetParam(2) != kChanged) {
            r->SetParam(3, r->GetParam(0));
        }
        r->SetParam(2, kChanged);
        // The limit of 1 is applied before the fraction is cut, so 0.5 becomes 1 and 4.7 becomes
        // 4.
        r->SetParam(4, std::trunc(x));
    } else if (IsOneOf(code, kPlainCodes)) {
        r->SetParam(1, std::max(x, 0.0F));
    } else {
        return false;
    }
    m_test->SetModified();
    Rebuild();
    return true;
}

bool CTLXMisura::SetParam3(float x) {
    TlxChannelRecord* r = Record();
    if (r == nullptr) {
        return false;
    }
    const std::int16_t code = r->GetSensorCode();
    if (code == 8) {
        // The bottom value may not be above zero: 5 is stored as 0, while -1 is kept.
        r->SetParam(2, std::min(x, 0.0F));
    } else if (IsOneOf(code, kTwoPointCodes)) {
        // For these sensors index 2 is the X (1) coordinate and not the change marker, so it takes
        // the value as given.
        r->SetParam(2, x);
    }
    m_test->SetModified();
    Rebuild();
    return true;
}

bool CTLXMisura::SetParam4(float x) {
    TlxChannelRecord* r = Record();
    // The two-point codes, where this is Y (1), and 38, where it is the multiply factor.
    static constexpr std::int16_t kCodes[] = {17, 18, 38, 46, 72, 73, 74};
    if (r == nullptr || !IsOneOf(r->GetSensorCode(), kCodes)) {
        return false;
    }
    r->SetParam(3, x);
    m_test->SetModified();
    Rebuild();
    return true;
}

bool CTLXMisura::SetParam5(float x) {
    TlxChannelRecord* r = Record();
    if (r == nullptr || r->GetSensorCode() != 8) {
        return false;
    }
    // The top value is held at zero or above, the counterpart of the limit in SetParam3, so values
    // set through both keep zero within the range.
    r->SetParam(4, std::max(x, 0.0F));
    m_test->SetModified();
    Rebuild();
    return true;
}
