/*
 * Keeps one test in memory: the header's counts, the tables of channels, laps and runs sized by
 * them, and two shared blocks that hold the raw and the float samples of the channels. A channel
 * reaches its samples through an offset table and the sample count in its record, so counts,
 * offsets and blocks have to change together. Because the header and the tables can disagree, the
 * searches are bounded by both. AllocateTables sizes the tables from the header, FixCountsAndSizes
 * then brings counts and sizes in line with the records, and ChannelTablesChanged passes later
 * changes on to the lists built over the tables.
 */
#include "data/CTLX.h"

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SampleRates.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXRunList.h"
#include "data/CTLXTrattoList.h"
#include "data/RateTiming.h"
#include "data/TlxFormat.h"
#include "platform/AllocationFailure.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Sizes and durations are summed in 64 bits and held against this limit before they are narrowed
// for the header's 32-bit fields.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

using data::FrequencyOf;
using data::PeriodOf;

template <class T, class A> void Release(std::vector<T, A>& v) {
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<T, A>().swap(v);
}

// Sensor functions and positions of the calculated kinds 1-5 and of the GPS kinds 0-7.
constexpr std::int32_t kCalcFunctionPosition[5][2] = {{19, 0}, {70, 0}, {71, 0}, {2, 11}, {19, 0}};
constexpr std::int32_t kGpsFunctionPosition[8][2] = {{19, 0}, {0, 0},  {1, 11},  {2, 11},
                                                     {72, 0}, {73, 0}, {47, 11}, {74, 0}};

// The category that makes a channel count as a speed: the searches, the choice of the reference
// and the ramp filter test go by it, not by the sensor code.
constexpr std::int16_t kSpeedCategory = 3;

// The raw block's size: at least two bytes per acquired sample from version 500 on, else what
// the stored length leaves after the fixed parts; false when that is less than nothing.
bool RawDataSizeOf(const TlxFileHeader& header, std::uint64_t acquiredSamples, int laps,
                   int channels, std::uint64_t& raw) {
    raw = header.GetRawDataSize();
    if (header.GetVersion() >= 500) {
        raw = std::max(raw, 2 * acquiredSamples);
        return true;
    }
    // Signed, so that a stored length too short for its counts shows as a negative number instead
    // of wrapping round. With a stored length of 10000, 2 laps and 5 channels, 10000 - 268 - 3340
    // - 510 leaves 5882 bytes.
    const std::int64_t expected =
        static_cast<std::int64_t>(header.GetStoredLength()) - 134LL * laps - 668LL * channels - 510;
    if (expected < 0) {
        return false;
    }
    raw = static_cast<std::uint64_t>(expected);
    return true;
}

// The summed frequencies of the acquired channels (acquiredHz) and of the calculated ones
// (calculatedHz). The calculated channels are spanned over the acquired ones by their
// frequencies: false when the acquired ones sum to 0 Hz, or one of them is of 0 Hz while there
// are calculated channels.
bool SumChannelRates(const std::vector<TlxChannelRecord>& records, int acquired, int channels,
                     std::uint64_t& acquiredHz, std::uint64_t& calculatedHz) {
    acquiredHz = 0;
    calculatedHz = 0;
    bool zeroHzAcquired = false;
    // The records must cover all the channels counted; FixCountsAndSizes checks that before it
    // calls. The acquired channels come first in the table, so the index alone tells the two kinds
    // apart.
    for (int n = 0; n < channels; ++n) {
        const std::uint64_t hz = FrequencyOf(records[static_cast<std::size_t>(n)].GetRateCode());
        if (n < acquired) {
            acquiredHz += hz;
            zeroHzAcquired = zeroHzAcquired || hz == 0;
        } else {
            calculatedHz += hz;
        }
    }
    return acquiredHz != 0 && !(channels > acquired && zeroHzAcquired);
}

} // namespace

CTLX::CTLX(CVehicleTypeSetting* vehicleType, IProfile* profile, CUnitsManager* unitsManager,
           CMatematica* math, std::int32_t slotNumber)
    : CFileTLX(vehicleType), m_unitsManager(unitsManager), m_math(math), m_slotNumber(slotNumber),
      m_profile(profile) {
    m_extension.SetGpsValue(0);
    m_extension.SetFunctionsAssigned(0);
    m_extension.ClearEntries();
}

CTLX::~CTLX() {
    // The collections point into the tables: they go first.
    m_segmentList.reset();
    m_runList.reset();
    m_lapList.reset();
    m_channelList.reset();
    FreeData();
    FreeMapSectorTables();
    FreeMarkerSplitTables();
    FreeLapProfile();
}

// --- Names and paths -------------------------------------------------------------------------

std::string CTLX::GetTestName() const {
    return m_testInfo.GetTestName();
}

std::string CTLX::GetTestNameMax39() const {
    // Cut by characters, not bytes: the name came from the field's Windows-1252 text.
    const std::string name = GetTestName();
    std::size_t i = 0;
    // Here i is a byte position and chars a character count, so the result may be longer than 39
    // bytes. A name of exactly 39 characters ends the loop and comes back whole.
    for (int chars = 0; i < name.size(); ++chars) {
        if (chars == 39) {
            return name.substr(0, i); // a 40th character follows
        }
        (void)platform::DecodeUtf8(name, i); // only the position it moves to matters
    }
    return name;
}

std::string CTLX::GetFolderNameAndTestName() const {
    // Shown to the user: the system's separator.
    return m_folderName + "/" + GetTestName();
}

void CTLX::SetFilePath(std::string_view path) {
    // The comparison has to come before the parts of the old path are overwritten below.
    if (path != GetFullPath()) {
        m_fileIdentity = {}; // another file: what the old one was tells nothing of it
    }
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) {
        m_fileName = std::string(path);
        m_folderPath.clear();
        m_folderName.clear();
        return;
    }
    // Both kinds of slash split the path. "/a/b/c.tlx" gives the file name "c.tlx", the folder
    // path "/a/b/" with its closing slash, and the folder name "b". For "/c.tlx" the folder path
    // is "/" and the folder name is empty.
    m_fileName = std::string(path.substr(cut + 1));
    m_folderPath = std::string(path.substr(0, cut + 1));
    const std::string_view folder = path.substr(0, cut);
    const std::size_t up = folder.find_last_of("/\\");
    m_folderName = std::string(up == std::string_view::npos ? folder : folder.substr(up + 1));
}

// The header has to be filled before this runs. IsLoggerCode41, and through it PickSpeedReference,
// reads the id text stored here and not the header, so a changed header needs another call.
void CTLX::BuildFirmwareTexts() {
    m_firmwareText = m_header.FormatFirmwareText();
    m_loggerIdText = m_header.FormatLoggerIdText();
    m_firmwareTextsSet = 1;
}

bool CTLX::IsLoggerCode41() const {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test. An empty text gives false.
    return m_loggerIdText.rfind("41", 0) == 0;
}

std::uint32_t CTLX::GetLoggerIdNumber() const {
    return m_header.GetVersion() >= 452 ? m_header.GetLoggerIdNumber() : 0U;
}

void CTLX::ParseTestDate(int& year, int& month, int& day, int& hour, int& minute,
                         int& second) const {
    // "%d-%d-%d %d:%d:%d": what is not read stays 0.
    const std::string text = m_header.GetDateText();
    // Held in 64 bits so that adding the century to a scanned 32-bit number cannot overflow.
    std::int64_t v[6] = {0, 0, 0, 0, 0, 0};
    const char separators[5] = {'-', '-', ' ', ':', ':'};
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            const char sep = separators[i - 1];
            if (sep == ' ') {
                // Any run of blanks, even none, is accepted between date and time, as scanf treats
                // a space in its format.
                while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
                    ++pos;
                }
            } else {
                if (pos >= text.size() || text[pos] != sep) {
                    break;
                }
                ++pos;
            }
        }
        std::int32_t value = 0;
        std::size_t used = 0;
        if (!platform::ScanInt(std::string_view(text).substr(pos), value, &used)) {
            break;
        }
        v[i] = value;
        pos += used;
    }
    // The text runs day, month, year: "03-07-15 14:05:09" gives 3 July 2015. A year number from 90
    // up belongs to the 1900s, so 95 is 1995 and 89 is 2089. A text that cannot be read at all
    // ends as year 2000, month 0 and day 0, so callers have to expect zeros.
    const std::int64_t y = v[2] >= 90 ? v[2] + 1900 : v[2] + 2000;
    year = static_cast<int>(std::clamp<std::int64_t>(y, 1900, 2100));
    month = static_cast<int>(std::clamp<std::int64_t>(v[1], 0, 12));
    day = static_cast<int>(std::clamp<std::int64_t>(v[0], 0, 31));
    hour = static_cast<int>(std::clamp<std::int64_t>(v[3], 0, 24));
    minute = static_cast<int>(std::clamp<std::int64_t>(v[4], 0, 60));
    second = static_cast<int>(std::clamp<std::int64_t>(v[5], 0, 60));
}

CTLX::STestDateTime CTLX::GetTestTime() const {
    STestDateTime t;
    ParseTestDate(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return t;
}

std::string CTLX::GetChannelUnitText(int n) const {
    std::string text;
    // Without a units manager, or for a number that is no channel, the text stays empty.
    if (IsChannel(n) && m_unitsManager != nullptr) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
        m_unitsManager->GetUnitText(text, r.GetUnitField(), r.GetSensorCode());
    }
    return text;
}

std::string CTLX::GetChannelValueFormat(int n) const {
    std::string format;
    if (IsChannel(n) && m_unitsManager != nullptr) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
        m_unitsManager->GetValueFormat(format, r.GetUnitField(), r.GetSensorCode());
    }
    return format;
}

std::string CTLX::FormatDistanceText(float value) const {
    const CUnitPreferences* prefs =
        m_unitsManager != nullptr ? m_unitsManager->GetPreferences() : nullptr;
    // With no preferences to choose a unit, the number is shown as it is with one decimal and no
    // unit text.
    if (prefs == nullptr) {
        return platform::FormatC("%.1f", static_cast<double>(value));
    }
    std::string text;
    prefs->FormatDistance(text, value);
    return text;
}

// --- Small accessors ---------------------------------------------------------------------------

bool CTLX::GetLapCountIfLoaded(int& count) const {
    if (m_samplesLoaded == 1) {
        count = m_header.GetLapCount();
        return true;
    }
    // The count is overwritten on failure too, so a caller's earlier value does not survive.
    count = -1;
    return false;
}

std::span<float> CTLX::GetChannelSamples(int n) {
    // Whoever takes the samples to write may change them: the summary is built again when next
    // asked for.
    if (n >= 0 && static_cast<std::size_t>(n) < m_sampleSummaries.size()) {
        m_sampleSummaries[static_cast<std::size_t>(n)].reset();
    }
    return SamplesOf(n);
}

std::span<float> CTLX::SamplesOf(int n) const {
    if (!IsChannel(n) || static_cast<std::size_t>(n) >= m_floatOffsets.size()) {
        return {};
    }
    // Offsets count floats from the start of the shared block, not bytes.
    const std::size_t off = m_floatOffsets[static_cast<std::size_t>(n)];
    if (off >= m_floatBlock.size()) {
        return {};
    }
    // The record's count is cut to what the block still holds, so the span cannot run past its
    // end. With a block of 1000 floats, an offset of 900 and a count of 200, the span has 100
    // samples.
    const std::size_t count = std::min<std::size_t>(
        m_channels[static_cast<std::size_t>(n)].GetSampleCount(), m_floatBlock.size() - off);
    // The cast lets the writable and the read-only GetChannelSamples share this one body; the
    // read-only one narrows the result to const again.
    return {const_cast<float*>(m_floatBlock.data()) + off, count};
}

std::span<const float> CTLX::GetChannelSamples(int n) const {
    return SamplesOf(n);
}

// Summaries are built on first request and cached, so this const method does change the cache. The
// pointer stays the object's own and lasts until the channel's summary is dropped or built again.
const data::CSampleSummary* CTLX::GetSampleSummary(int n) const {
    const std::span<const float> samples = SamplesOf(n);
    if (samples.empty()) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(n);
    if (i >= m_sampleSummaries.size()) {
        // Growing the vector moves the owning pointers, not the summaries, so pointers handed out
        // for other channels stay valid.
        m_sampleSummaries.resize(i + 1);
    }
    std::unique_ptr<data::CSampleSummary>& summary = m_sampleSummaries[i];
    // A cached summary is used again only if it was made for the samples the channel has now;
    // otherwise its replacement destroys it.
    if (summary == nullptr || !summary->IsFor(samples)) {
        summary = std::make_unique<data::CSampleSummary>(samples);
    }
    return summary.get();
}

void CTLX::DropSampleSummaries() {
    m_sampleSummaries.clear();
}

std::span<std::uint16_t> CTLX::GetChannelRawSamples(int n) {
    // Calculated channels have no raw samples: the limit is the acquired count, and the raw offset
    // table is no longer than that.
    if (n < 0 || n >= AcquiredInTable() || static_cast<std::size_t>(n) >= m_rawOffsets.size()) {
        return {};
    }
    const std::size_t off = m_rawOffsets[static_cast<std::size_t>(n)];
    if (off >= m_rawBlock.size()) {
        return {};
    }
    // Offset and count are in 16-bit words. As with the floats, the count is cut at the end of the
    // block.
    const std::size_t count = std::min<std::size_t>(
        m_channels[static_cast<std::size_t>(n)].GetSampleCount(), m_rawBlock.size() - off);
    return {m_rawBlock.data() + off, count};
}

bool CTLX::IsUnitChanged(int n) const {
    return IsChannel(n) && static_cast<std::size_t>(n) < m_channelExtras.size() &&
           m_channelExtras[static_cast<std::size_t>(n)].GetUnitChanged() == 1;
}

void CTLX::SetUnitChanged(int n) {
    if (IsChannel(n) && static_cast<std::size_t>(n) < m_channelExtras.size()) {
        m_channelExtras[static_cast<std::size_t>(n)].SetUnitChanged(1);
        m_modified = 1;
    }
}

bool CTLX::IsRampFilteredChannel(int n) const {
    return IsChannel(n) && m_channels[static_cast<std::size_t>(n)].GetCategory() == kSpeedCategory;
}

// --- Searches ----------------------------------------------------------------------------------

int CTLX::AcquiredInTable() const {
    // The header's counts may be negative or larger than the table, so the smallest of the three
    // wins. With 12 acquired and 20 channels in the header but 8 records in the table, the answer
    // is 8.
    const int acquired = std::max<int>(m_header.GetAcquiredCount(), 0);
    return std::min({acquired, std::max(GetChannelCount(), 0), TableChannels()});
}

// The search begins after start: pass -1 for the first match and the last result for the next. If
// channels 2 and 5 match, the results are 2, then 5, then -1. A caller has to stop at -1, since
// handing it back starts the search over.
template <class Pred> std::int16_t CTLX::FindNext(int start, Pred pred) const {
    const int count = std::min(GetChannelCount(), TableChannels());
    // The index is 64 bits wide so that start + 1 cannot overflow at the largest int; a start
    // below -1 begins at channel 0.
    for (std::int64_t i = std::max<std::int64_t>(std::int64_t{start} + 1, 0); i < count; ++i) {
        if (pred(m_channels[static_cast<std::size_t>(i)])) {
            return static_cast<std::int16_t>(i);
        }
    }
    return -1;
}

std::int16_t CTLX::FindNextChannelType42or3007(int start) const {
    return FindNext(start, [](const TlxChannelRecord& r) {
        return r.GetSensorCode() == 42 || r.GetSensorCode() == 3007;
    });
}

std::int16_t CTLX::FindNextChannelType10or405or3003(int start) const {
    return FindNext(start, [](const TlxChannelRecord& r) {
        const std::int16_t c = r.GetSensorCode();
        return c == 10 || c == 405 || c == 3003;
    });
}

std::int16_t CTLX::FindNextChannelType198(int start) const {
    return FindNext(start, [](const TlxChannelRecord& r) { return r.GetSensorCode() == 198; });
}

std::int16_t CTLX::FindNextChannelType43(int start) const {
    return FindNext(start, [](const TlxChannelRecord& r) { return r.GetSensorCode() == 43; });
}

std::int16_t CTLX::FindNextChannelType44(int start) const {
    return FindNext(start, [](const TlxChannelRecord& r) { return r.GetSensorCode() == 44; });
}

std::int16_t CTLX::FindNextSpeedCapableChannel(int start) const {
    return FindNext(start,
                    [](const TlxChannelRecord& r) { return r.GetCategory() == kSpeedCategory; });
}

int CTLX::FirstSpeedCapable() const {
    return FindNextSpeedCapableChannel(-1);
}

int CTLX::FindChannelByName(std::string_view name) const {
    const int count = std::min(GetChannelCount(), TableChannels());
    for (int i = 0; i < count; ++i) {
        // The comparison is exact, and of several channels with the same name the first is found.
        if (m_channels[static_cast<std::size_t>(i)].GetName() == name) {
            return i;
        }
    }
    return -1;
}

bool CTLX::IsNameOrFunctionUsed(std::string_view name, std::int32_t function, int count,
                                std::span<const TlxChannelRecord> records,
                                std::span<const TlxChannelExtra> extras) {
    // A negative count is taken as 0 and one too large is cut to the records given. The lookup
    // goes by the tables passed in, not by the object's own.
    const std::size_t n =
        count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), records.size()) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (records[i].GetName() == name) {
            return true;
        }
        // Extras may be fewer than records; a record without one is compared by name alone.
        if (i < extras.size() && extras[i].GetSensorFunction() == function) {
            return true;
        }
    }
    return false;
}

int CTLX::FindColdJunctionChannel() const {
    const int acquired = AcquiredInTable();
    for (int i = 0; i < acquired; ++i) {
        const std::int16_t c = m_channels[static_cast<std::size_t>(i)].GetSensorCode();
        if (c == 45 || c == 75) {
            return i;
        }
    }
    return -1;
}

int CTLX::GetSpeedReferenceOrFirstSpeedCapable() const {
    const int ref = GetSpeedReferenceChannel();
    // A stored reference counts only while its channel exists and is still of the speed category.
    // Otherwise the first speed channel takes its place, which may be -1.
    if (IsChannel(ref) &&
        m_channels[static_cast<std::size_t>(ref)].GetCategory() == kSpeedCategory) {
        return ref;
    }
    return FirstSpeedCapable();
}

bool CTLX::IsGpsSpeedExtra(const TlxChannelExtra& extra) {
    return extra.GetSensorFunction() == 95 && extra.GetSensorPosition() == 0;
}

bool CTLX::IsPaceUnitChannel(int n, int code) const {
    return code == 97 && IsChannel(n) &&
           m_channels[static_cast<std::size_t>(n)].GetUnitText() == "\t02071";
}

namespace {

// HasTwoAccelerationChannels and SwapAccelerationChannelTypes share this test, so whenever the
// first answers true the second finds a pair to swap.
bool IsAccelerationCode(std::int16_t c) {
    return c == 10 || c == 78 || c == 79;
}

} // namespace

bool CTLX::HasTwoAccelerationChannels() const {
    const int count = std::min(GetChannelCount(), TableChannels());
    int found = 0;
    for (int i = 0; i < count && found < 2; ++i) {
        found +=
            IsAccelerationCode(m_channels[static_cast<std::size_t>(i)].GetSensorCode()) ? 1 : 0;
    }
    return found >= 2;
}

// Exchanges the sensor codes of the first two acceleration channels and nothing else; their names
// and samples stay where they are. Codes 78 and 79 on channels 4 and 6 become 79 and 78. A third
// such channel is left alone, and with fewer than two the test is not marked as modified.
void CTLX::SwapAccelerationChannelTypes() {
    const int count = std::min(GetChannelCount(), TableChannels());
    int first = -1;
    for (int i = 0; i < count; ++i) {
        TlxChannelRecord& r = m_channels[static_cast<std::size_t>(i)];
        if (!IsAccelerationCode(r.GetSensorCode())) {
            continue;
        }
        if (first < 0) {
            first = i;
            continue;
        }
        TlxChannelRecord& a = m_channels[static_cast<std::size_t>(first)];
        const std::int16_t code = a.GetSensorCode();
        a.SetSensorCode(r.GetSensorCode());
        r.SetSensorCode(code);
        m_modified = 1;
        return;
    }
}

bool CTLX::IsSpeedChannelMoving(int n) const {
    if (!IsChannel(n) || m_channels[static_cast<std::size_t>(n)].GetCategory() != kSpeedCategory) {
        return false;
    }
    const int ref = GetSpeedReferenceChannel();
    const float f = m_speedFactor;
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones; the factor is a divisor below.
    if (!IsChannel(ref) || !(f > 0.0F)) {
        return false;
    }
    const std::uint32_t refHz =
        FrequencyOf(m_channels[static_cast<std::size_t>(ref)].GetRateCode());
    if (refHz == 0) {
        return false;
    }
    // Each sample adds at least 0.001 once the factor is applied, so negative readings cannot
    // cancel out real movement.
    const float floorValue = 0.001F / f;
    double sum = 0.0;
    for (const float s : GetChannelSamples(n)) {
        sum += std::max(s, floorValue);
    }
    // The sum of the scaled samples divided by the samples per second acts as a distance. With a
    // factor of 1 and a reference of 10 Hz, 600 samples of 2 give 1200 / 10 = 120, which passes
    // the limit of 100.
    return f * sum / refHz > 100.0;
}

bool CTLX::GetCalcChannelFunctionPosition(int kind, std::int32_t& function,
                                          std::int32_t& position) {
    if (kind < 1 || kind > 5) {
        function = 0;
        position = 0;
        return false;
    }
    // These kinds count from 1, hence the shift by one; the GPS kinds below count from 0 and index
    // their table directly.
    function = kCalcFunctionPosition[kind - 1][0];
    position = kCalcFunctionPosition[kind - 1][1];
    return true;
}

bool CTLX::GetGpsChannelFunctionPosition(int kind, std::int32_t& function, std::int32_t& position) {
    if (kind < 0 || kind > 7) {
        function = 0;
        position = 0;
        return false;
    }
    function = kGpsFunctionPosition[kind][0];
    position = kGpsFunctionPosition[kind][1];
    return true;
}

// --- Durations ---------------------------------------------------------------------------------

std::uint64_t CTLX::GetLongestChannelDuration() const {
    std::uint64_t longest = 0;
    const int acquired = AcquiredInTable();
    for (int i = 0; i < acquired; ++i) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(i)];
        // Widened before multiplying, because a 32-bit count times a period may exceed 32 bits.
        // FixCountsAndSizes stores the same kind of product as the header's duration.
        longest = std::max(longest, std::uint64_t{r.GetSampleCount()} * PeriodOf(r.GetRateCode()));
    }
    return longest;
}

// Tells how many samples a channel of this frequency needs to span the longest acquired channel.
// At 20 Hz, 1000 samples taken at 100 Hz need 200 and 55 samples taken at 10 Hz need 110, so the
// answer is 200.
std::uint32_t CTLX::GetSampleCountForRate(int frequency) const {
    if (frequency <= 0) {
        return 0;
    }
    double best = 0.0;
    const int acquired = AcquiredInTable();
    for (int i = 0; i < acquired; ++i) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(i)];
        const std::uint32_t hz = FrequencyOf(r.GetRateCode());
        if (hz == 0) {
            continue; // no fixed rate: it cannot be spanned
        }
        best = std::max(best, static_cast<double>(frequency) * r.GetSampleCount() / hz);
    }
    // Rounds to the nearest whole sample: 333 samples at 100 Hz spanned at 20 Hz make 66.6, hence
    // 67. The limit below is needed because converting a double outside the range of the 32-bit
    // type is undefined.
    const double rounded = std::floor(best + 0.5);
    return rounded >= static_cast<double>(kU32Max) ? static_cast<std::uint32_t>(kU32Max)
                                                   : static_cast<std::uint32_t>(rounded);
}

void CTLX::GetDurationInfo(SDurationInfo& info) const {
    info.kind = 10;
    std::uint64_t longest = 0;
    const int acquired = AcquiredInTable();
    for (int i = 0; i < acquired; ++i) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(i)];
        const std::uint32_t hz = FrequencyOf(r.GetRateCode());
        // A channel without a fixed rate is passed over, which also keeps the division from
        // hitting zero.
        if (hz != 0) {
            // Whole tenths of a second, rounded down: 1234 samples at 100 Hz give 123.
            longest = std::max(longest, std::uint64_t{r.GetSampleCount()} * 10 / hz);
        }
    }
    info.longestTenths = static_cast<std::uint32_t>(std::min(longest, kU32Max));
    info.extensionValue = static_cast<std::int32_t>(GetExtensionValue());
}

// --- Table maintenance -------------------------------------------------------------------------

bool CTLX::AllocateTables(bool rawBlock, bool floatBlock, std::uint64_t fileSize) {
    // Everything old goes first, and each later failure leaves the tables empty, so a false answer
    // never leaves a half-sized set behind.
    FreeTables();
    const int channels = m_header.GetChannelCount();
    const int laps = m_header.GetLapCount();
    const int acquired = m_header.GetAcquiredCount();
    const int derived = m_header.GetDerivedCount();
    // Negative counts must be stopped here: cast to an unsigned size further down they would
    // become enormous.
    if (channels < 0 || laps < 0 || acquired < 0 || derived < 0 || acquired > channels ||
        derived > channels) {
        return false;
    }
    const std::uint16_t version = m_header.GetVersion();
    // Run and Cc counts are taken from the extension from version 600 on; for older versions those
    // tables stay empty.
    const std::uint64_t runs = version >= 600 ? m_extension.GetRunCount() : 0U;
    const std::uint64_t cc = version >= 600 ? m_extension.GetCcCount() : 0U;
    // The least each record takes in this version's layout (below 500 the 98-byte records of
    // the oldest files).
    std::uint64_t records = 0;
    if (version >= 600) {
        records = data::kFixed600 + data::kChannel600 * channels + data::kLap600 * laps +
                  data::kRun600 * runs + data::kCc600 * cc;
    } else if (version == 500 || version == 550) {
        records = data::RecordsSize500(static_cast<std::uint64_t>(channels),
                                       static_cast<std::uint64_t>(laps));
    } else {
        records = data::kPlainRecordsOffset + TlxOldChannelRecord::kSize * channels +
                  TlxLapRecord::kSize * laps;
    }
    // Counts whose records could not fit in the file are refused before any memory is asked for,
    // so a damaged header cannot cause a huge allocation.
    if (records > fileSize) {
        return false;
    }
    const std::uint64_t rawSize = m_header.GetRawDataSize();
    const std::uint64_t floatSize = m_header.GetFloatDataSize();
    if (rawBlock && rawSize > RawBlockLimit(fileSize)) {
        return false;
    }
    if (floatBlock && floatSize > kFloatBlockLimitFactor * fileSize) {
        return false;
    }
    try {
        const auto nc = static_cast<std::size_t>(channels);
        const auto nl = static_cast<std::size_t>(laps);
        m_channels.assign(nc, TlxChannelRecord{});
        m_channelExtras.assign(nc, TlxChannelExtra{});
        m_laps.assign(nl, TlxLapRecord{});
        m_lapExtras.assign(nl, TlxLapExtra{});
        m_runs.assign(static_cast<std::size_t>(runs), TlxRunRecord{});
        m_ccRecords.assign(static_cast<std::size_t>(cc), TlxCcRecord{});
        m_rawOffsets.assign(static_cast<std::size_t>(acquired), 0);
        m_floatOffsets.assign(nc, 0);
        m_timing.assign(nc, TlxChannelTiming{});
        m_lapDistances.assign(nl, LapDistanceEntry{});
        m_runStats.assign(static_cast<std::size_t>(runs), RunStats{});
        m_lapSteps.assign(nl, 0);
        // The blocks were given back above: their new memory comes zeroed, with no pass over it.
        if (rawBlock) {
            // The header gives sizes in bytes while the vectors count elements: 2 bytes for a raw
            // sample, 4 for a float. The division drops a remainder, so 1001 raw bytes make 500
            // samples.
            m_rawBlock.resize(static_cast<std::size_t>(rawSize / 2));
        }
        if (floatBlock) {
            m_floatBlock.resize(static_cast<std::size_t>(floatSize / 4));
        }
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        FreeTables();
        return false;
    } catch (const std::length_error&) {
        // A size beyond what a vector can hold at all; unlike a lack of memory it is not noted as
        // an allocation failure.
        FreeTables();
        return false;
    }
    return true;
}

std::uint64_t CTLX::RawBlockLimit(std::uint64_t fileSize) const {
    // Versions 500 and 550 store the samples of their logger channels in their own way (a
    // download, two blocks); GPS channels saved into them carry sample counts but no samples.
    const std::uint16_t version = m_header.GetVersion();
    return version == 500 || version == 550 ? kFloatBlockLimitFactor * fileSize : fileSize;
}

void CTLX::FreeTables() {
    // The summaries describe samples in the float block, so they go before it. The header keeps
    // its counts, which is why the searches also look at the table's size.
    DropSampleSummaries();
    Release(m_channels);
    Release(m_channelExtras);
    Release(m_laps);
    Release(m_lapExtras);
    Release(m_runs);
    Release(m_ccRecords);
    Release(m_rawBlock);
    Release(m_rawOffsets);
    Release(m_floatBlock);
    Release(m_floatOffsets);
    Release(m_timing);
    Release(m_lapDistances);
    Release(m_runStats);
    Release(m_lapSteps);
}

void CTLX::FreeData() {
    FreeTables();
    // The flag alone is reset; the two texts keep their last content. Map sectors, marker splits
    // and the lap profile are left too, since each has its own method to free it.
    m_firmwareTextsSet = 0;
    m_samplesLoaded = 0;
    Release(m_distanceTable);
    m_distanceIndex.Clear();
}

void CTLX::FreeMapSectorTables() {
    m_mapSectors.Free();
}

void CTLX::FreeMarkerSplitTables() {
    m_markerSplits.Free();
}

void CTLX::FreeLapProfile() {
    Release(m_lapProfile);
}

// Computes the offsets anew from the sample counts and moves no samples itself. It holds for
// blocks packed in channel order without gaps: counts of 100, 50 and 200 give the offsets 0, 100
// and 150.
void CTLX::RepointSampleBuffers(bool raw, bool floats) {
    if (floats) {
        DropSampleSummaries(); // the channels' samples moved
    }
    std::size_t index = 0;
    const int count = std::min(GetChannelCount(), TableChannels());
    for (int n = 0; n < count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // The raw offset table ends with the acquired channels, so later ones are passed over. One
        // running index serves both tables because each counts in samples.
        if (raw && i < m_rawOffsets.size()) {
            m_rawOffsets[i] = index;
        }
        if (floats && i < m_floatOffsets.size()) {
            m_floatOffsets[i] = index;
        }
        index += m_channels[i].GetSampleCount();
    }
}

// Returned in 64 bits, so whoever stores it in the header has to limit it first, as
// DropCalculatedChannels does. Negative header counts are taken as 0.
std::uint64_t CTLX::ComputeStoredLength() const {
    data::STlxLengthInput in;
    in.version = m_header.GetVersion();
    in.channels = static_cast<std::uint64_t>(std::max<int>(m_header.GetChannelCount(), 0));
    in.laps = static_cast<std::uint64_t>(std::max<int>(m_header.GetLapCount(), 0));
    in.runs = m_extension.GetRunCount();
    in.ccRecords = m_extension.GetCcCount();
    in.rawDataSize = m_header.GetRawDataSize();
    in.loggerDataSize = m_loggerDataSize;
    return data::StoredLength(in);
}

bool CTLX::FixCountsAndSizes(std::uint64_t fileSize) {
    const int channels = m_header.GetChannelCount();
    const int acquired = m_header.GetAcquiredCount();
    const int laps = m_header.GetLapCount();
    if (channels < 0 || acquired < 0 || laps < 0 || acquired > channels) {
        return false;
    }
    // The derived count is not trusted as stored: it is whatever the acquired channels leave of
    // the total, 5 for 20 channels with 15 acquired.
    m_header.SetDerivedCount(static_cast<std::int16_t>(channels - acquired));
    // With no records to go by, correcting the derived count is all that can be done, and that
    // counts as success.
    if (channels == 0 || m_channels.empty()) {
        return true;
    }
    if (TableChannels() < channels) {
        return false; // the records read do not cover the count
    }
    // Reads the record at every call, so the totals further down see the counts that are set for
    // the calculated channels in between.
    auto count = [&](int n) {
        return std::uint64_t{m_channels[static_cast<std::size_t>(n)].GetSampleCount()};
    };
    auto hz = [&](int n) {
        return FrequencyOf(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    };

    std::uint64_t acquiredSamples = 0;
    for (int n = 0; n < acquired; ++n) {
        acquiredSamples += count(n);
    }
    std::uint64_t raw = 0;
    // The block must hold 2 bytes for each acquired sample and still stay within the limit drawn
    // from the file's size.
    if (!RawDataSizeOf(m_header, acquiredSamples, laps, channels, raw) ||
        raw > RawBlockLimit(fileSize) || 2 * acquiredSamples > raw) {
        return false;
    }
    // From here on the header is being changed, so a false answer further down can leave it partly
    // updated.
    m_header.SetRawDataSize(static_cast<std::uint32_t>(raw));
    if (acquired == 0) {
        return true;
    }
    std::uint64_t a = 0;
    std::uint64_t c = 0;
    if (!SumChannelRates(m_channels, acquired, channels, a, c)) {
        return false;
    }
    const std::uint64_t limit = std::min(kFloatBlockLimitFactor * fileSize, kU32Max);
    // Scales the raw size by the share of all channel rates to the acquired ones, then doubles it
    // because a float takes 4 bytes and a raw sample 2. With 300 Hz acquired, 100 Hz calculated
    // and 60000 raw bytes, the result is 400 / 300 * 60000 * 2 = 160000.
    const double scaled =
        static_cast<double>(a + c) / static_cast<double>(a) * static_cast<double>(raw) * 2.0;
    // Compared as a double, before the conversion to an integer, since a value out of range could
    // not be converted properly.
    if (scaled > static_cast<double>(limit)) {
        return false;
    }
    // A larger size already in the header is kept; this step can raise it but not lower it.
    std::uint64_t floatSize =
        std::max<std::uint64_t>(m_header.GetFloatDataSize(), static_cast<std::uint64_t>(scaled));
    // Calculated channels get counts that span the longest acquired one, and one of 0 Hz gets no
    // samples. The acquired counts are the sole source, so the order within this loop does not
    // matter.
    for (int n = acquired; n < channels; ++n) {
        m_channels[static_cast<std::size_t>(n)].SetSampleCount(
            GetSampleCountForRate(static_cast<int>(hz(n))));
    }
    std::uint64_t longest = 0;
    std::uint64_t total = 0;
    for (int n = 0; n < channels; ++n) {
        longest = std::max(
            longest, count(n) * PeriodOf(m_channels[static_cast<std::size_t>(n)].GetRateCode()));
        total += count(n);
    }
    // Rounding each count, or acquired channels of unequal length, can make the true total exceed
    // the estimate, so the size is raised to 4 bytes for every sample counted.
    floatSize = std::max(floatSize, 4 * total);
    if (longest > kU32Max || floatSize > limit) {
        return false;
    }
    m_header.SetDurationMs(static_cast<std::uint32_t>(longest));
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(floatSize));
    return true;
}

void CTLX::DropCalculatedChannels() {
    // The calculated channels follow the acquired ones, so cutting the tables at this number
    // removes exactly them.
    const int acquired = std::clamp<int>(m_header.GetAcquiredCount(), 0,
                                         std::max<int>(m_header.GetChannelCount(), 0));
    m_header.SetChannelCount(static_cast<std::int16_t>(acquired));
    m_header.SetDerivedCount(0);
    // Just the acquired samples remain, and each grows from 2 bytes to 4: 60000 raw bytes need
    // 120000 as floats.
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(2ULL * m_header.GetRawDataSize(), kU32Max)));
    const auto keep = static_cast<std::size_t>(acquired);
    // Cuts but never lengthens, because a table may already be shorter than the acquired count.
    // The sample blocks are not touched, so the remaining offsets still apply.
    auto shrink = [keep](auto& v) {
        if (v.size() > keep) {
            v.resize(keep);
        }
    };
    shrink(m_channels);
    shrink(m_channelExtras);
    shrink(m_timing);
    shrink(m_floatOffsets);
    // The reference was one of the channels just dropped. The tables are already cut, so the
    // search finds acquired channels alone and gives -1 if none is a speed.
    if (GetSpeedReferenceChannel() >= acquired) {
        m_header.SetSpeedReference(static_cast<std::int16_t>(FirstSpeedCapable()));
        (void)BuildDistanceTable(); // without a usable reference the test has no distances
    }
    // The length is worked out from the header, so this has to follow the change of its counts.
    m_header.SetStoredLength(static_cast<std::uint32_t>(std::min(ComputeStoredLength(), kU32Max)));
    m_modified = 1;
    ChannelTablesChanged();
}

// Chooses the speed reference; keep leaves a fitting one in place. Logger code 41 wants the first
// GPS speed and, failing that, takes the last speed channel; other loggers take the first. With
// speeds on channels 1, 4 and 6 and GPS on 4, code 41 gives 4, or 6 without the GPS one, and
// others give 1. False means there is no speed channel. The distance table is not rebuilt here.
bool CTLX::PickSpeedReference(bool keep) {
    const int ref = GetSpeedReferenceChannel();
    const bool refIsSpeed =
        IsChannel(ref) && m_channels[static_cast<std::size_t>(ref)].GetCategory() == kSpeedCategory;
    const int count = std::min(GetChannelCount(), TableChannels());
    if (IsLoggerCode41()) {
        const bool refIsGps = refIsSpeed &&
                              static_cast<std::size_t>(ref) < m_channelExtras.size() &&
                              IsGpsSpeedExtra(m_channelExtras[static_cast<std::size_t>(ref)]);
        // For this logger a kept reference has to be the GPS speed; any other speed channel is
        // chosen anew even with keep set.
        if (!(keep && refIsGps)) {
            int last = -1;
            int chosen = -1;
            for (int i = 0; i < count && chosen < 0; ++i) {
                if (m_channels[static_cast<std::size_t>(i)].GetCategory() != kSpeedCategory) {
                    continue;
                }
                last = i;
                if (static_cast<std::size_t>(i) < m_channelExtras.size() &&
                    IsGpsSpeedExtra(m_channelExtras[static_cast<std::size_t>(i)])) {
                    chosen = i;
                }
            }
            m_header.SetSpeedReference(static_cast<std::int16_t>(chosen >= 0 ? chosen : last));
        }
    } else if (!(keep && refIsSpeed)) {
        m_header.SetSpeedReference(static_cast<std::int16_t>(FirstSpeedCapable()));
    }
    return GetSpeedReferenceChannel() >= 0;
}

bool CTLX::SetSpeedReferenceChannel(int n) {
    const int previous = GetSpeedReferenceChannel();
    // Nothing is rebuilt for the channel already in use, so this call cannot serve to refresh the
    // distances.
    if (n == previous) {
        return true;
    }
    if (!IsChannel(n) || m_channels[static_cast<std::size_t>(n)].GetCategory() != kSpeedCategory) {
        return false;
    }
    // The reference is stored before the table is built, so that the build works from the new
    // channel.
    m_header.SetSpeedReference(static_cast<std::int16_t>(n));
    if (BuildDistanceTable()) {
        m_modified = 1;
        return true;
    }
    // The failed attempt may have disturbed the distances, so the old reference is put back and
    // its table built again. The result then tells whether that rebuild worked.
    m_header.SetSpeedReference(static_cast<std::int16_t>(previous));
    return BuildDistanceTable();
}

// To be called after channels are added, removed or reordered, once the header and the tables
// agree again, because the lists rebuilt here read both. A list that has not been created yet is
// passed over.
void CTLX::ChannelTablesChanged() {
    DropSampleSummaries();
    // The channel objects read the tables by index: the list is built anew.
    if (m_channelList) {
        RebuildChannelList();
    }
    if (m_lapList) {
        m_lapList->NotifyChannelsChanged(0);
    }
    // So do the segments' channel copies, those of the runs' segments too.
    if (m_segmentList) {
        m_segmentList->RebuildAllChannels();
    }
    if (m_runList) {
        m_runList->RebuildSegmentChannels();
    }
    // The hook comes last, so whoever listens finds the lists of this object already up to date.
    if (m_hooks.channelTablesChanged) {
        m_hooks.channelTablesChanged(*this);
    }
}
