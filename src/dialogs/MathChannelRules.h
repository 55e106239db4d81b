#pragma once
// What the math-channel editor decides without its widgets: the scale rules, the channel-name
// cleaner, the records of a test's stored math channels, the paste buffer's merges and how a
// confirmed list rewrites a test's math channels. Records carry Windows-1252 bytes as the
// engine and the tests do; names handed in and out here are UTF-8.

#include "channels/SCanaleMath.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CMatematica;
class CTLX;
class IProfile;

namespace dialogs {

inline constexpr float kScaleLimit = 1000000.0F;
inline constexpr int kMeasureNameTypedLength = 18;

// Both rules limit each value to -kScaleLimit..kScaleLimit first, then judge it against the
// other value as it stands: with negative values the full scale may stay below the zero scale.
// The zero scale: when not below full, full x 0.99, and -1 when that gives 0.
[[nodiscard]] float ClampZeroScale(float zero, float full);
// The full scale: when not above zero, zero x 1.01, and 1 when that gives 0.
[[nodiscard]] float ClampFullScale(float zero, float full);

// The channel-name dialog's cleaning: \ * / , ; ' : ? ! ^ > < + - % & | and the double quote
// removed, then every digit at the start.
[[nodiscard]] std::string CleanMeasureName(std::string_view text);
// A non-empty name that equals (exactly, letter case counting) none of the taken names.
[[nodiscard]] bool IsMeasureNameAccepted(std::string_view name,
                                         const std::vector<std::string>& taken);

// The record's name and unit as UTF-8, and set from UTF-8: the name cut to 19 bytes, the unit
// to 9, the formula to 254 (Windows-1252 bytes, never inside a character).
[[nodiscard]] std::string RecordName(const SCanaleMath& record);
[[nodiscard]] std::string RecordUnit(const SCanaleMath& record);
[[nodiscard]] std::string RecordFormula(const SCanaleMath& record);
void SetRecordName(SCanaleMath& record, std::string_view name);
void SetRecordUnit(SCanaleMath& record, std::string_view unit);
void SetRecordFormula(SCanaleMath& record, std::string_view formula);

// The math channels a test stores: its derived channels of source 0, in table order. The
// calculated channels (source 2) are computed per run and are left out of every list.
[[nodiscard]] std::vector<int> MathChannelIndexes(const CTLX& test);
// The record of channel n as the editor shows it: the definition fields of its channel record,
// function and position from its extra, SpdRef 1 for the speed-reference channel, Insert and
// Correct 0.
[[nodiscard]] SCanaleMath RecordFromTestChannel(const CTLX& test, int n);
[[nodiscard]] std::vector<SCanaleMath> ReadTestMathChannels(const CTLX& test);
// The names of the test's acquired channels (UTF-8), which a math channel may not take.
[[nodiscard]] std::vector<std::string> AcquiredChannelNames(const CTLX& test);

// Which of a test's channels become identifiers: every one, or the acquired ones only (the
// stored math channels then come from the list being edited).
enum class TestIdentifiers : int { AllChannels = 0, AcquiredOnly = 1 };
// Empties the engine's identifiers, then adds the test's channels (none: no test part) and the
// list's records (none: no list part).
void ReplaceIdentifiers(CMatematica& math, const CTLX* test, const std::vector<SCanaleMath>* list,
                        TestIdentifiers channels = TestIdentifiers::AllChannels);

// Paste buffer: appends copies of records whose names the target does not hold yet (exact
// comparison), in order; answers how many were added.
int AppendMissingByName(std::vector<SCanaleMath>& target, const std::vector<SCanaleMath>& from);
// Clears SpdRef on every record but keep.
void ClearOtherSpeedReferences(std::vector<SCanaleMath>& list, std::size_t keep);

// What rewriting a test needs of the document: the loader's registration of one channel as a
// profile measure, and the save that also rewrites the test's database row (1 when saved).
using RegisterChannelMeasure = std::function<void(const CTLX& test, int channel)>;
using SaveTest = std::function<int(CTLX& test)>;

// Brings the test's math channels in line with the list by position: the i-th record updates
// the i-th math channel, further records are appended, math channels past the list removed.
// The profile's measure of each channel's old name is released before, the measure of the new
// channel registered after; then the test is saved. Answers the save's result.
int ApplyListToTest(CTLX& test, const std::vector<SCanaleMath>& list, IProfile* profile,
                    const RegisterChannelMeasure& registerMeasure, const SaveTest& save);

} // namespace dialogs
