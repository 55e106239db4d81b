// Math-channel set files (.amc, INI format) and the built-in set of CMatematica.

#include "channels/CMatematica.h"

#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

using platform::FormatC;

namespace {

// Section that identifies the file. Import reads its Version before it looks at any record.
constexpr const char* kMain = "Main";

// Numbering starts at 0, so the first channel is in "Math Channel 0". ReadSet and WriteSet both
// build section names here and in ConstantSection, which keeps the two sides in step.
std::string ChannelSection(std::size_t n) {
    return FormatC("Math Channel %zu", n);
}
std::string ConstantSection(std::size_t n) {
    return FormatC("Math Constant %zu", n);
}

// A private-profile integer: the key's leading number, 0 when it has none, the default when
// the key is missing.
int32_t ReadInt(const std::string& path, const std::string& section, const char* key,
                int32_t defaultValue) {
    std::string text;
    if (!platform::IniReadValue(path, section, key, text)) {
        return defaultValue;
    }
    int32_t v = 0;
    // The default stands in only for a missing key. With a default of 1, a missing key gives 1,
    // but a key that is present and holds no number gives 0.
    return platform::ScanInt(text, v) ? v : 0;
}

// A key read as text with a default and scanned as a float; 0 when it does not scan.
float ReadFloat(const std::string& path, const std::string& section, const char* key,
                const char* defaultText) {
    float v = 0.0f;
    // The default takes the same path through the scan as text from the file. For Span, a missing
    // key scans "100.0" and gives 100, while a key holding "abc" gives 0.
    return channels::ScanFloat(platform::IniReadString(path, section, key, defaultText), v) ? v
                                                                                            : 0.0f;
}

// A text key into a fixed-width field, cut to the field's width less its terminator.
void ReadField(const std::string& path, const std::string& section, const char* key, char* field,
               std::size_t width) {
    // A missing key reads as empty text. For a Name, that is what ends the list in ReadSet.
    platform::Utf8ToFixedField(platform::IniReadString(path, section, key, ""), field, width);
}

// A fixed-width field as the text of a key: one line, so CR and LF are dropped.
std::string FieldValue(const char* field, std::size_t width) {
    std::string text = platform::FixedFieldToUtf8(field, width);
    // An INI value ends with its line, so a break kept inside a formula would cut it short when
    // read back. "a\r\nb" is stored as "ab".
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// Appends to both lists without clearing them, so callers empty them first. Records are found by
// counting up from 0 until a section yields no name; no stored count is used.
void ReadSet(const std::string& path, std::vector<SCanaleMath>& channels,
             std::vector<SCostanteMath>& constants) {
    // A name its field keeps nothing of (a zero byte first) ends the list as a missing name
    // does: written back, the set would end there and lose every record after it.
    for (std::size_t n = 0;; ++n) {
        const std::string s = ChannelSection(n);
        // A fresh zeroed record on each pass, so nothing carries over from the channel before.
        SCanaleMath c = SCanaleMath::Zeroed();
        ReadField(path, s, "Name", c.m_name, sizeof c.m_name);
        // The first gap ends the list: with sections 0, 1 and 3 present, two channels are read and
        // section 3 is never reached.
        if (c.m_name[0] == '\0') {
            break;
        }
        ReadField(path, s, "Unit", c.m_unit, sizeof c.m_unit);
        c.m_channelClass = static_cast<int16_t>(ReadInt(path, s, "Cat. Sensor", 0));
        c.m_zeroScale = ReadFloat(path, s, "Zero", "0.0");
        c.m_fullScale = ReadFloat(path, s, "Span", "100.0");
        // A missing Frequency gives rate code 1, whereas the channels of the built-in set carry 2.
        c.m_rateCode = static_cast<int16_t>(ReadInt(path, s, "Frequency", 1));
        c.m_filter = static_cast<int16_t>(ReadInt(path, s, "Filter", 0));
        ReadField(path, s, "Formula", c.m_formula, sizeof c.m_formula);
        c.m_insert = ReadInt(path, s, "Insert", 0);
        c.m_overwrite = ReadInt(path, s, "Correct", 0);
        c.m_speedReference = ReadInt(path, s, "SpdRef", 0);
        c.m_makerFlag = ReadInt(path, s, "VEK", 0);
        c.m_sensorFunction = ReadInt(path, s, "Funzione", 0);
        c.m_sensorPosition = ReadInt(path, s, "Posizione", 0);
        channels.push_back(c);
    }
    // Constants have their own count from 0 and their own section names, so where the channel list
    // ended has no effect on them.
    for (std::size_t n = 0;; ++n) {
        const std::string s = ConstantSection(n);
        SCostanteMath k;
        ReadField(path, s, "Name", k.m_name, sizeof k.m_name);
        if (k.m_name[0] == '\0') {
            break;
        }
        k.m_value = ReadFloat(path, s, "Value", "0.0");
        constants.push_back(k);
    }
}

// Writes a whole set as a new file in one atomic replacement, so no section of an older, longer
// set survives and a failed write leaves the old file intact.
bool WriteSet(const std::string& path, const std::vector<SCanaleMath>& channels,
              const std::vector<SCostanteMath>& constants,
              platform::WriteFailure* failure = nullptr) {
    // An empty path is refused before anything is built, and is reported as ENOENT when the caller
    // passed a place for the failure.
    if (path.empty()) {
        if (failure != nullptr) {
            *failure = {path, ENOENT};
        }
        return false;
    }
    platform::IniDocument doc;
    auto put = [&doc](const std::string& section, const char* key, const std::string& value) {
        doc.Set(section, key, value);
    };
    put(kMain, "File", "VEK Math channels file");
    // Must stay at 1 or above, because ImportMathChannelsFile refuses a lower version.
    put(kMain, "Version", "1");
    // The section number is the position in the vector, so the file has no gaps that would stop
    // ReadSet early. Removing a channel from the list renumbers those after it on the next write.
    for (std::size_t n = 0; n < channels.size(); ++n) {
        const SCanaleMath& c = channels[n];
        const std::string s = ChannelSection(n);
        put(s, "Name", FieldValue(c.m_name, sizeof c.m_name));
        put(s, "Unit", FieldValue(c.m_unit, sizeof c.m_unit));
        put(s, "Cat. Sensor", FormatC("%d", c.m_channelClass));
        // Scales keep two decimals: a zero scale of 0.126 is written as "0.13" and comes back as
        // 0.13. Constants below keep six, which conversion factors such as 0.277778 need.
        put(s, "Zero", FormatC("%.2f", static_cast<double>(c.m_zeroScale)));
        put(s, "Span", FormatC("%.2f", static_cast<double>(c.m_fullScale)));
        put(s, "Frequency", FormatC("%d", c.m_rateCode));
        put(s, "Filter", FormatC("%d", c.m_filter));
        put(s, "Formula", FieldValue(c.m_formula, sizeof c.m_formula));
        put(s, "Insert", FormatC("%d", c.m_insert));
        put(s, "Correct", FormatC("%d", c.m_overwrite));
        put(s, "SpdRef", FormatC("%d", c.m_speedReference));
        put(s, "VEK", FormatC("%d", c.m_makerFlag));
        put(s, "Funzione", FormatC("%d", c.m_sensorFunction));
        put(s, "Posizione", FormatC("%d", c.m_sensorPosition));
    }
    for (std::size_t n = 0; n < constants.size(); ++n) {
        const SCostanteMath& k = constants[n];
        const std::string s = ConstantSection(n);
        put(s, "Name", FieldValue(k.m_name, sizeof k.m_name));
        put(s, "Value", FormatC("%f", static_cast<double>(k.m_value)));
    }
    return doc.Save(path, failure);
}

// Clears the whole field, then copies at most width - 1 bytes, so the last byte stays zero as
// terminator. "WHEELBASE" in a field of 8 would become "WHEELBA". The width must be at least 1,
// since width - 1 would wrap round at 0.
void SetName(char* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    std::memcpy(field, text, std::min(std::strlen(text), width - 1));
}

} // namespace

// With a program folder "/opt/app" or "/opt/app/", the name "x.amc" gives
// "/opt/app/MATHCHANNELS/x.amc". An empty name gives the folder itself, which InitSetFiles uses to
// create it. An empty program folder gives a relative path.
std::string CMatematica::GetMathFilePath(std::string_view name) const {
    std::string path = m_programFolder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += "MATHCHANNELS";
    if (!name.empty()) {
        path += '/';
        path += name;
    }
    return path;
}

// Replaces the lists in memory with the working set. Unlike an import it checks no version and
// reports no result: if no first name is found, the lists are simply left empty.
void CMatematica::ReadMathChannelsFile() {
    m_mathChannels.clear();
    m_constants.clear();
    ReadSet(GetMathFilePath(kWorkingSetName), m_mathChannels, m_constants);
}

// An empty path selects the working set here, before WriteSet, which would refuse it.
bool CMatematica::WriteMathChannelsFile(const std::string& path,
                                        platform::WriteFailure* failure) const {
    return WriteSet(path.empty() ? GetMathFilePath(kWorkingSetName) : path, m_mathChannels,
                    m_constants, failure);
}

// Fills the caller's lists and leaves the object's own set untouched. The caller's lists are
// cleared first, so a refused file leaves them empty.
bool CMatematica::ImportMathChannelsFile(const std::string& path,
                                         std::vector<SCanaleMath>& channels,
                                         std::vector<SCostanteMath>& constants) const {
    channels.clear();
    constants.clear();
    int32_t version = 0;
    // A missing Version reads as "0" and is refused, as is one that does not scan. Higher versions
    // such as 2 are accepted and read in the same way.
    if (!platform::ScanInt(platform::IniReadString(path, kMain, "Version", "0"), version) ||
        version < 1) {
        return false;
    }
    ReadSet(path, channels, constants);
    return true;
}

// Writes the caller's lists, not the object's own. An empty path fails here instead of falling
// back to the working set.
bool CMatematica::ExportMathChannelsFile(const std::string& path,
                                         const std::vector<SCanaleMath>& channels,
                                         const std::vector<SCostanteMath>& constants) const {
    return WriteSet(path, channels, constants);
}

// Rewrites the default set file on every call, but creates the working set only when it is absent,
// so an edited one survives. The built-in set is left in memory, so ReadMathChannelsFile has to
// run afterwards to load the working set.
bool CMatematica::InitSetFiles() {
    std::error_code ec;
    // This overload reports through ec instead of throwing. The code is not examined; the result
    // returned comes from the writes below.
    std::filesystem::create_directories(GetMathFilePath(""), ec);
    BuildDefaultSet();
    bool ok = WriteMathChannelsFile(GetDefaultSetPath());
    const std::string working = GetMathFilePath(kWorkingSetName);
    if (!std::filesystem::exists(working, ec)) {
        // The working set starts as the built-in set: a copy of the file just written.
        std::string bytes;
        if (ok && platform::ReadWholeFile(GetDefaultSetPath(), bytes)) {
            ok = platform::WriteFileAtomic(working, bytes);
        } else {
            BuildDefaultSet();
            // The write stands left of && so that it is tried even when the default set file could
            // not be written. An earlier failure still makes the result false.
            ok = WriteMathChannelsFile(working) && ok;
        }
    }
    return ok;
}

// Replaces both lists in memory with the tables below and writes no file; InitSetFiles does the
// saving.
void CMatematica::BuildDefaultSet() {
    struct SConstantDef {
        const char* name;
        float value;
    };
    // The channel formulas below refer to these constants by name, so renaming one means changing
    // the formulas that use it.
    static constexpr SConstantDef kConstants[] = {
        {"KM2MI", 0.621371f},     {"MI2KM", 1.60934f},  {"KMH2MS", 0.277778f},
        {"MPH2FTS", 1.46667f},    {"MI2FT", 5280.0f},   {"DEG2RAD", 0.017453f},
        {"KW2CV", 1.35962f},      {"KW2HP", 1.34102f},  {"BAR2KPA", 100.0f},
        {"ZEROKELVIN", -273.16f}, {"ACCGRAV", 9.8065f}, {"PI", 3.14159f},
        {"DOUBLEPI", 6.28318f},   {"MASS", 480.0f},     {"WHEELBASE", 2.81f},
        {"GEARFACTOR", 5.0f},     {"Cx", 0.5f},         {"FRONTSURF", 0.9f},
        {"FTPERSEC", 32.2f},
    };
    struct SChannelDef {
        const char* name;
        const char* unit;
        int16_t channelClass;
        float zero;
        float full;
        int32_t function;
        int32_t position;
        const char* formula;
    };
    // Formulas may use other channels: VEK_Wheelpower names VEK_Aeropower, so the two must be
    // renamed together. As an example, VEK_Aeropower at a Speed #1 of 100 takes 100 * 0.277778 =
    // 27.78 m/s, and 0.5 * 1.23 * 0.9 * 0.5 * 27.78^3 / 1000 gives about 5.93 kW.
    static constexpr SChannelDef kChannels[] = {
        {"VEK_Max_Speed", "", 3, 0, 250, 19, 0, "max(Speed #1,Speed #2)"},
        {"VEK_Linear_Acc_1", "g", 1, -2, 2, 2, 11, "deriv(Speed #1 * KMH2MS) / 9.806"},
        {"VEK_Linear_Acc_2", "g", 1, -2, 2, 2, 11, "deriv(Speed #1 * MI2KM * KMH2MS) / 9.806"},
        {"VEK_Slip_Factor", "", 1, -1, 20, 70, 0, "slip(Engine, Speed #1)"},
        {"VEK_G_sum", "", 1, -3, 3, 75, 0, "sqrt((AccLat^2)+(AccLong^2))"},
        {"VEK_Gear", "", 1, 0, 6, 22, 0, "gear(Engine, Speed #1, 1, 6)"},
        {"VEK_Aeropower", "kW", 1, 0, 100, 0, 0,
         "(0.5 * 1.23 * FRONTSURF * Cx * (Speed #1 * KMH2MS)^3)/1000"},
        {"VEK_Wheelpower", "kW", 1, 0, 100, 58, 0,
         "VEK_Aeropower + (MASS * (Speed #1 * KMH2MS) * (Linear Acc. * ACCGRAV)) / 1000"},
        {"VEK_Kus", "", 1, 0, 10, 76, 0,
         "ACCGRAV*(((Steer*DEG2RAD)/(Lateral acc.*ACCGRAV))-(WHEELBASE/((Speed #1*KMH2MS)^2)))"},
        {"VEK_DistanceMeters", "m", 1, 0, 6000, 77, 0, "lap_integ(Speed #1 * KMH2MS)"},
        {"VEK_DistanceFeet", "ft", 1, 0, 6000, 77, 0, "lap_integ(Speed #1 * MPH2FTS)"},
        {"VEK_Time", "s", 1, 0, 150, 78, 0, "time()"},
    };

    m_constants.clear();
    for (const SConstantDef& d : kConstants) {
        SCostanteMath k;
        SetName(k.m_name, sizeof k.m_name, d.name);
        k.m_value = d.value;
        m_constants.push_back(k);
    }
    m_mathChannels.clear();
    // Table order becomes file order: VEK_Max_Speed is saved as "Math Channel 0" and VEK_Time as
    // "Math Channel 11".
    for (const SChannelDef& d : kChannels) {
        SCanaleMath c;
        SetName(c.m_name, sizeof c.m_name, d.name);
        SetName(c.m_unit, sizeof c.m_unit, d.unit);
        // The maker flag and the rate code are the same for every built-in channel, so they are
        // set here and have no column in the table.
        c.m_makerFlag = 1;
        c.m_channelClass = d.channelClass;
        c.m_rateCode = 2;
        c.m_zeroScale = d.zero;
        c.m_fullScale = d.full;
        SetName(c.m_formula, sizeof c.m_formula, d.formula);
        c.m_sensorFunction = d.function;
        c.m_sensorPosition = d.position;
        m_mathChannels.push_back(c);
    }
}
