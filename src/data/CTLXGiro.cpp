/*
 * Turns one lap's row in the test's tables into display texts and time windows, and runs channel
 * statistics over those windows. Building has a fixed order: lap texts, then split slots, then map
 * splits, because the later steps join strings stored by the first. The getters hand out the
 * stored texts, while several of the numbers beside them are read again from the test. A statistic
 * reduces a split slot or a map sector to an absolute start and a length in milliseconds and
 * passes these to the test. The test is held by plain pointer, so it must outlive the lap.
 */
#include "data/CTLXGiro.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/LapTimeText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const char* const kLap = "lap";
const char* const kRun = "run";
const char* const kSplit = "split";
const char* const kSlash = "/";
const char* const kDash = " - ";
const char* const kJoin = " :  ";

std::string SplitName(int number) {
    return platform::FormatC("%s %d", kSplit, number);
}

std::string Empty() {
    return {};
}

// Limits a 64-bit time to the unsigned 32-bit range before narrowing: -5 becomes 0, and a sum past
// 4294967295 stays at that value instead of wrapping to a small time.
std::uint32_t ClampToU32(std::int64_t v) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

CTLXGiro::CTLXGiro(CTLX& test, int lap, std::int32_t value)
    : m_index(lap), m_test(&test), m_value(value) {
    // BuildMapSplits joins m_labelWithTime, which BuildTexts sets, so these two calls cannot be
    // swapped.
    BuildTexts();
    BuildMapSplits();
}

// The index is not checked here. CTLXGiroList keeps it below the size of both row tables when it
// makes the lap, so the lap objects have to be made anew if those tables get shorter.
const TlxLapRecord& CTLXGiro::GetLapRecord() const {
    return m_test->GetLapRecords()[static_cast<std::size_t>(m_index)];
}

const TlxLapExtra& CTLXGiro::GetLapExtra() const {
    return m_test->GetLapExtras()[static_cast<std::size_t>(m_index)];
}

bool CTLXGiro::IsEnabled() const {
    return GetLapRecord().GetEnabled() != 0;
}

bool CTLXGiro::IsBestLap() const {
    const TlxLapRecord& r = GetLapRecord();
    const TlxHeaderExtension& x = m_test->GetExtension();
    return r.GetLapNumber() == x.GetBestOfficialLapNumber() &&
           r.GetRunNumber() == x.GetBestOfficialRun();
}

// A slot counts by its duration, so one whose mark did not advance past the previous mark is
// reported as absent even though GetSplitsInUse includes it.
bool CTLXGiro::HasSplit(int n) const {
    return n >= 0 && n < kSplitSlots && m_slots[static_cast<std::size_t>(n)].durationMs != 0;
}

// --- Texts -------------------------------------------------------------------------------------

void CTLXGiro::BuildTexts() {
    // Slot labels are joined from m_label and m_testNameText, and the last slot takes
    // m_lapTimeText, so the lap texts must be renewed first.
    BuildLapTexts();
    BuildSplitSlots();
}

void CTLXGiro::BuildLapTexts() {
    const TlxLapRecord& r = GetLapRecord();
    const auto& laps = m_test->GetLapRecords();
    // The first lap decides how runs are shown: if its run number is 0, each run is shown one
    // higher, so run 2 reads as 3; otherwise run 2 stays 2.
    const int run = r.GetRunNumber() + (laps.front().GetRunNumber() == 0 ? 1 : 0);
    const int lap = r.GetLapNumber() + (r.GetLapNumber() == 0 ? 1 : 0);
    const std::string time = LapTimeToString(r.GetOfficialMs());
    const auto& distances = m_test->GetLapDistanceTable();
    // The distance table may hold fewer entries than there are lap records; a lap without an entry
    // gets length 0.
    const float length = static_cast<std::size_t>(m_index) < distances.size()
                             ? distances[static_cast<std::size_t>(m_index)].length
                             : 0.0F;

    m_lengthText = m_test->FormatDistanceText(length);
    // The plain assignment restarts this text, so the suffix appended below for several runs does
    // not pile up when the texts are rebuilt.
    m_testNameText = m_test->GetTestName();
    // With at most one run record the run is left out: lap 7 gives "lap 7" and the short form "7".
    // With more, lap 7 of run 2 gives "run 2 / lap 7" and "2 / 7". The padded forms use width 3 so
    // that numbers line up in a column.
    if (m_test->GetRunRecords().size() <= 1) {
        m_label = platform::FormatC("%s %d", kLap, lap);
        m_shortNumber = platform::FormatC("%d", lap);
        m_shortNumberWithTime = m_shortNumber + kDash + time;
        m_paddedNumberWithTime = platform::FormatC("% 3d", lap) + kDash + time;
    } else {
        m_testNameText += kJoin;
        m_testNameText += kRun;
        m_label = platform::FormatC("%s %d %s %s %d", kRun, run, kSlash, kLap, lap);
        m_shortNumber = platform::FormatC("%d %s %d", run, kSlash, lap);
        m_shortNumberWithTime = m_shortNumber + kDash + time;
        m_paddedNumberWithTime = platform::FormatC("% 3d %s % 3d", run, kSlash, lap) + kDash + time;
    }
    // Unlike m_label, this text names the run even when the test has a single one.
    m_fullLabel = platform::FormatC("%s %d %s %s %d", kRun, run, kSlash, kLap, lap);
    m_lapTimeText = time;
    m_labelWithTime = m_label + kDash + time;
    m_testLabel = m_testNameText + kJoin + m_labelWithTime;
    m_startTimeText = LapTimeToString(r.GetStartMs());
    m_labelWithStart = m_label + kDash + m_startTimeText;
}

void CTLXGiro::BuildSplitSlots() {
    // Split slots from the cumulative marks, then the last leg up to the official lap time.
    const TlxLapRecord& r = GetLapRecord();
    // Clearing all slots first keeps old ones from surviving a rebuild that finds fewer marks, and
    // FillSplitSlot counts upwards from the zero set here.
    m_slots = {};
    m_splitsInUse = 0;
    const std::uint32_t start = r.GetStartMs();
    std::uint32_t previous = 0;
    int w = 0;
    // Marks are cumulative from the lap start, so each slot lasts the difference to the mark
    // before. Marks 30000 and 62000 with an official time of 95000 give slots of 30000, 32000 and
    // 33000 ms, and three slots in use.
    for (; w < static_cast<int>(TlxLapRecord::kSplitCount); ++w) {
        const std::uint32_t mark = r.GetSplitMark(static_cast<std::size_t>(w));
        // A zero mark ends the list; marks stored after it are not looked at.
        if (mark == 0) {
            break;
        }
        // A mark smaller than the one before gives duration 0, because the unsigned subtraction
        // would otherwise wrap to a huge time.
        FillSplitSlot(w, previous, mark >= previous ? mark - previous : 0U,
                      std::uint64_t{start} + mark, LapTimeToString(mark));
        previous = mark;
    }
    // Without any mark there are no slots at all, rather than one slot covering the whole lap.
    if (w > 0) {
        // A mark beyond the official lap time leaves no last leg rather than a wrapped one.
        const std::uint32_t official = r.GetOfficialMs();
        // The duration is taken from the official lap time, while the distances run up to the lap
        // start plus the record's own duration.
        FillSplitSlot(w, previous, official > previous ? official - previous : 0U,
                      std::uint64_t{start} + r.GetDurationMs(), m_lapTimeText);
    }
}

// w indexes the array unchecked and must stay below kSplitSlots. Each call also raises
// m_splitsInUse, so filling a slot again without the reset in BuildSplitSlots would count it
// twice.
void CTLXGiro::FillSplitSlot(int w, std::uint32_t previousMs, std::uint32_t durationMs,
                             std::uint64_t endMs, std::string cumulativeTimeText) {
    const std::uint32_t start = GetLapRecord().GetStartMs();
    const auto at = [&](std::uint64_t t) {
        // Callers add in 64 bits and the sum is clamped here, so a lap near the top of the 32-bit
        // range asks for the latest time and not for a wrapped, early one.
        return m_test->GetDistanceAtTime(ClampToU32(static_cast<std::int64_t>(t)));
    };
    SSplitSlot& s = m_slots[static_cast<std::size_t>(w)];
    s.name = SplitName(w + 1);
    s.label = m_label + kDash + s.name;
    s.testNameLabel = m_testNameText + kJoin + s.name;
    s.startMs = ClampToU32(std::int64_t{start} + previousMs);
    s.durationMs = durationMs;
    const float endDistance = at(endMs);
    // Both lengths are differences between the test's distances at two times. For a slot from
    // 30000 to 62000 ms, the cumulative one covers 0 to 62000 of the lap and the split length only
    // 30000 to 62000.
    s.cumulativeDistance = endDistance - at(start);
    s.splitLength = endDistance - at(std::uint64_t{start} + previousMs);
    s.cumulativeTimeText = std::move(cumulativeTimeText);
    s.splitTimeText = LapTimeToString(s.durationMs);
    s.cumulativeDistanceText = m_test->FormatDistanceText(s.cumulativeDistance);
    s.splitLengthText = m_test->FormatDistanceText(s.splitLength);
    ++m_splitsInUse;
}

// The number is read from the distance table at the call, but the text dates from the last
// BuildTexts, so the two agree only if the texts were rebuilt after a change to the table.
std::string CTLXGiro::GetLapLengthText(float& length) const {
    const auto& distances = m_test->GetLapDistanceTable();
    length = static_cast<std::size_t>(m_index) < distances.size()
                 ? distances[static_cast<std::size_t>(m_index)].length
                 : 0.0F;
    return m_lengthText;
}

std::string CTLXGiro::GetLapLabel(float& index) const {
    index = static_cast<float>(m_index);
    return m_label;
}

std::string CTLXGiro::GetLapTimeTextAndValue(std::uint32_t& officialMs) const {
    officialMs = GetLapRecord().GetOfficialMs();
    return m_lapTimeText;
}

// --- Split slots -------------------------------------------------------------------------------

std::string CTLXGiro::GetSplitName(int n, float& value) const {
    if (n < 0 || n >= kSplitSlots) {
        // The failure value is -1 here because 0 is the index of a real slot.
        value = -1.0F;
        return Empty();
    }
    value = static_cast<float>(n);
    return m_slots[static_cast<std::size_t>(n)].name;
}

std::string CTLXGiro::GetSplitNameText(int n) const {
    float v = 0.0F;
    return GetSplitName(n, v);
}

std::string CTLXGiro::GetSplitTime(int n, bool splitOnly, float& value) const {
    if (n < 0 || n >= kSplitSlots) {
        value = 0.0F;
        return Empty();
    }
    const SSplitSlot& s = m_slots[static_cast<std::size_t>(n)];
    if (splitOnly) {
        value = static_cast<float>(s.durationMs);
        return s.splitTimeText;
    }
    value = static_cast<float>(GetLapRecord().GetSplitMark(static_cast<std::size_t>(n)));
    return s.cumulativeTimeText;
}

std::string CTLXGiro::GetSplitTimeText(int n, bool splitOnly) const {
    float v = 0.0F;
    return GetSplitTime(n, splitOnly, v);
}

std::string CTLXGiro::GetSplitDistance(int n, bool splitOnly, float& value) const {
    if (n < 0 || n >= kSplitSlots) {
        value = -1.0F;
        return Empty();
    }
    const SSplitSlot& s = m_slots[static_cast<std::size_t>(n)];
    if (splitOnly) {
        value = s.splitLength;
        return s.splitLengthText;
    }
    value = s.cumulativeDistance;
    return s.cumulativeDistanceText;
}

// Gives the origin passed to the test's searches: 0 asks for the window's own start, otherwise it
// is the absolute lap start. Slot 0 opens at the lap start, so fromWindow makes no difference
// there. The map sectors use this rule too.
std::uint32_t CTLXGiro::Base(int n, bool fromWindow) const {
    return fromWindow || n == 0 ? 0U : GetLapRecord().GetStartMs();
}

// Only an index outside the array fails. A slot that was not filled still returns true, with start
// 0 and length 0, and the answer is then left to the test.
bool CTLXGiro::SlotWindow(int n, std::uint32_t& start, std::uint32_t& length) const {
    if (n < 0 || n >= kSplitSlots) {
        return false;
    }
    start = m_slots[static_cast<std::size_t>(n)].startMs;
    length = m_slots[static_cast<std::size_t>(n)].durationMs;
    return true;
}

bool CTLXGiro::GetSplitMinimum(int n, int channel, float& value, float& timeS, float& distance,
                               float& otherValue, bool fromWindow) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // The test takes otherValue ahead of timeS and distance, unlike this method's own parameters.
    // All of them are float references, so a mixed-up order would still compile.
    return SlotWindow(n, start, length) &&
           m_test->GetChannelMinimum(channel, -1, start, length, value, otherValue, timeS, distance,
                                     Base(n, fromWindow));
}

bool CTLXGiro::GetSplitMaximum(int n, int channel, float& value, float& timeS, float& distance,
                               float& otherValue, bool fromWindow) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    return SlotWindow(n, start, length) &&
           m_test->GetChannelMaximum(channel, -1, start, length, value, otherValue, timeS, distance,
                                     Base(n, fromWindow));
}

bool CTLXGiro::GetSplitAverage(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::SlotWindow, &CTLX::GetChannelAverage, n, channel, out);
}

bool CTLXGiro::GetSplitRange(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::SlotWindow, &CTLX::GetChannelRange, n, channel, out);
}

bool CTLXGiro::GetSplitIntegral(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::SlotWindow, &CTLX::GetChannelIntegral, n, channel, out);
}

bool CTLXGiro::GetSplitAbsIntegral(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::SlotWindow, &CTLX::GetChannelAbsIntegral, n, channel, out);
}

// --- Map splits --------------------------------------------------------------------------------

void CTLXGiro::FreeMapSplits() {
    // Swapping with an empty temporary gives the memory back at once, whereas clear() would keep
    // the capacity.
    std::vector<SSplitMappa>().swap(m_mapSplits);
}

void CTLXGiro::BuildMapSplits() {
    // This label copies m_labelWithTime as it is now, so after BuildTexts it stays old until this
    // method runs again.
    m_mapLabelText = m_test->GetMapLabel() + kJoin + m_labelWithTime;
    FreeMapSplits();
    const TlxLapRecord& r = GetLapRecord();
    const bool oneRun = m_test->GetRunRecords().size() <= 1;
    const std::vector<CTLX::SSplitMappa>& lines = m_test->GetMapSplits();
    m_mapSplits.reserve(lines.size());
    int a = 1;
    for (const CTLX::SSplitMappa& line : lines) {
        SSplitMappa m;
        m.name = SplitName(a);
        m.label =
            oneRun ? platform::FormatC("%s %d %s %s %d", kLap, r.GetLapNumber(), kSlash, kSplit, a)
                   : platform::FormatC("%s %d %s %s %d %s %s %d", kRun, r.GetRunNumber(), kSlash,
                                       kLap, r.GetLapNumber(), kSlash, kSplit, a);
        // Start and end come from the distances of the line's two ends in this lap. If a line
        // starting at 1000 with length 500 is reached at 20000 ms and left at 31000 ms, the entry
        // holds start 20000, duration 11000 and end 31000.
        const std::int32_t e = m_test->GetTimeAtLapDistance(line.startDistance, m_index);
        const std::int32_t f =
            m_test->GetTimeAtLapDistance(line.startDistance + line.length, m_index);
        m.startMs = e;
        m.durationMs = f - e;
        m.endMs = f;
        // The stored times keep their sign, but the text function gets an unsigned value, so a
        // negative time is shown as 0 instead of as a huge one.
        m.endTimeText = LapTimeToString(static_cast<std::uint32_t>(std::max(f, 0)));
        m.sectorTimeText = LapTimeToString(static_cast<std::uint32_t>(std::max(f - e, 0)));
        m.mapLabelWithName = m_test->GetMapLabel() + kJoin + m.name;
        m_mapSplits.push_back(std::move(m));
        ++a;
    }
}

std::string CTLXGiro::GetMapSplitName(int n, float& value) const {
    if (n < 0 || static_cast<std::size_t>(n) >= m_mapSplits.size()) {
        // The first entry gives 0 as well, so only the empty text tells a missing entry from entry
        // 0.
        value = 0.0F;
        return Empty();
    }
    value = static_cast<float>(n);
    return m_mapSplits[static_cast<std::size_t>(n)].name;
}

std::string CTLXGiro::GetMapSplitNameText(int n) const {
    float v = 0.0F;
    return GetMapSplitName(n, v);
}

std::string CTLXGiro::GetMapSplitTime(int n, bool sectorOnly, float& value) const {
    if (n < 0 || static_cast<std::size_t>(n) >= m_mapSplits.size()) {
        value = 0.0F;
        return Empty();
    }
    const SSplitMappa& m = m_mapSplits[static_cast<std::size_t>(n)];
    if (sectorOnly) {
        value = static_cast<float>(m.durationMs);
        return m.sectorTimeText;
    }
    value = static_cast<float>(m.endMs);
    return m.endTimeText;
}

std::string CTLXGiro::GetMapSplitDistance(int n, bool lengthOnly, float& value) const {
    // Distances belong to the track map and not to the lap, so they come straight from the test's
    // lines; the index is checked against those lines and not against m_mapSplits.
    const std::vector<CTLX::SSplitMappa>& lines = m_test->GetMapSplits();
    if (n < 0 || static_cast<std::size_t>(n) >= lines.size()) {
        value = 0.0F;
        return Empty();
    }
    const CTLX::SSplitMappa& line = lines[static_cast<std::size_t>(n)];
    if (lengthOnly) {
        value = line.length;
        return line.lengthText;
    }
    value = line.endDistance;
    return line.endDistanceText;
}

// Works the times out afresh from the test's lines instead of using m_mapSplits, so the window
// follows the current map even before the map splits are rebuilt.
bool CTLXGiro::GetMapSectorWindow(int n, std::uint32_t& startMs, std::uint32_t& endMs) const {
    const std::vector<CTLX::SSplitMappa>& lines = m_test->GetMapSplits();
    if (n < 0 || static_cast<std::size_t>(n) >= lines.size()) {
        return false;
    }
    const CTLX::SSplitMappa& line = lines[static_cast<std::size_t>(n)];
    // The signed 64-bit type lets a negative time within the lap be added without wrapping;
    // ClampToU32 then limits the sum.
    const std::int64_t lapStart = GetLapRecord().GetStartMs();
    startMs = ClampToU32(lapStart + m_test->GetTimeAtLapDistance(line.startDistance, m_index));
    endMs = ClampToU32(lapStart +
                       m_test->GetTimeAtLapDistance(line.startDistance + line.length, m_index));
    return true;
}

bool CTLXGiro::MapSectorSpan(int n, std::uint32_t& start, std::uint32_t& length) const {
    std::uint32_t end = 0;
    if (!GetMapSectorWindow(n, start, end)) {
        return false;
    }
    // Taking the smaller of the two gives length 0 when the end lies before the start: start 5000
    // and end 4000 yield 4000 - 4000.
    length = end - std::min(start, end);
    return true;
}

// Joins a window finder (SlotWindow or MapSectorSpan) with one of the test's statistics, both
// given as member pointers. If the finder fails, the statistic is not called and out is left
// untouched.
bool CTLXGiro::WindowStat(WindowOf window, StatOf stat, int n, int channel, float& out) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    return (this->*window)(n, start, length) && (m_test->*stat)(channel, start, length, out);
}

bool CTLXGiro::MapSectorExtreme(ExtremeOf extreme, int n, int channel, int other, float& value,
                                float& otherValue, float& timeS, float& distance,
                                bool fromWindow) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    if (!MapSectorSpan(n, start, length)) {
        return false;
    }
    const bool found = (m_test->*extreme)(channel, other, start, length, value, otherValue, timeS,
                                          distance, Base(n, fromWindow));
    // Only the distance is scaled; the time and both channel values stay as the test gave them.
    distance = ScaleToTrack(distance);
    return found;
}

// Maps a distance measured in this lap onto the reference track: with reference 5000 and a lap
// length of 5050, 1010 becomes 1000. Without a positive reference, a table entry or a positive lap
// length, the distance is returned unchanged, which also avoids dividing by zero.
float CTLXGiro::ScaleToTrack(float distance) const {
    const float reference = m_test->GetReferenceTrackLength();
    const auto& distances = m_test->GetLapDistanceTable();
    if (!(reference > 0.0F) || static_cast<std::size_t>(m_index) >= distances.size()) {
        return distance;
    }
    const float length = distances[static_cast<std::size_t>(m_index)].length;
    return length > 0.0F ? distance * reference / length : distance;
}

bool CTLXGiro::GetMapSectorMinimum(int n, int channel, int other, float& value, float& otherValue,
                                   float& timeS, float& distance, bool fromWindow) const {
    return MapSectorExtreme(&CTLX::GetChannelMinimum, n, channel, other, value, otherValue, timeS,
                            distance, fromWindow);
}

bool CTLXGiro::GetMapSectorMaximum(int n, int channel, int other, float& value, float& otherValue,
                                   float& timeS, float& distance, bool fromWindow) const {
    return MapSectorExtreme(&CTLX::GetChannelMaximum, n, channel, other, value, otherValue, timeS,
                            distance, fromWindow);
}

bool CTLXGiro::GetMapSectorAverage(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::MapSectorSpan, &CTLX::GetChannelAverage, n, channel, out);
}

bool CTLXGiro::GetMapSectorRange(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::MapSectorSpan, &CTLX::GetChannelRange, n, channel, out);
}

bool CTLXGiro::GetMapSectorIntegral(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::MapSectorSpan, &CTLX::GetChannelIntegral, n, channel, out);
}

bool CTLXGiro::GetMapSectorAbsIntegral(int n, int channel, float& out) const {
    return WindowStat(&CTLXGiro::MapSectorSpan, &CTLX::GetChannelAbsIntegral, n, channel, out);
}

bool CTLXGiro::GetMapSectorPeaks(int n, int channel, int other, int maxValues, int maxDistinct,
                                 std::vector<CTLX::Valore>& list,
                                 std::vector<CTLX::Valore>& otherList, bool fromWindow) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    if (!MapSectorSpan(n, start, length)) {
        return false;
    }
    m_test->CollectChannelChanges(channel, other, start, length, maxValues, maxDistinct, list,
                                  otherList, Base(n, fromWindow));
    // Entries of both lists are scaled in place, so the caller must pass two different vectors;
    // one vector given twice would be scaled twice.
    for (CTLX::Valore& v : list) {
        v.distance = ScaleToTrack(v.distance);
    }
    for (CTLX::Valore& v : otherList) {
        v.distance = ScaleToTrack(v.distance);
    }
    return true;
}

bool CTLXGiro::HasSegment() const {
    int id = -1;
    return FindSegmentId(id);
}

// Looks for the segment whose first lap is this lap's index; a lap that lies further inside a
// segment does not match. The first match in list order wins, and id is -1 whenever the result is
// false.
bool CTLXGiro::FindSegmentId(int& id) const {
    id = -1;
    const CTLXTrattoList* segments = m_test->GetSegmentList();
    if (segments == nullptr) {
        return false;
    }
    for (int i = 0; i < segments->GetCount(); ++i) {
        const CTLXTratto* s = segments->GetAt(i);
        if (s->GetFirstLap() == m_index) {
            id = s->GetId();
            return true;
        }
    }
    return false;
}
