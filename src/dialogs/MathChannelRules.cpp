/*
 * Converts between a test's channel tables and the SCanaleMath records of the math-channel editor,
 * and holds the editor's rules for scales and names. ReadTestMathChannels turns stored channels
 * into a list of records, and ApplyListToTest writes such a list back by position. Both take their
 * channels from MathChannelIndexes, which relies on AcquiredCount to find where the acquired
 * channels end. ReplaceIdentifiers shows a test and a list to the formula engine.
 */
#include "dialogs/MathChannelRules.h"

#include "channels/CMatematica.h"
#include "channels/IMathTest.h"
#include "data/CTLX.h"
#include "data/RawFieldText.h"
#include "platform/TextEncoding.h"
#include "profile/IProfile.h"

#include <algorithm>
#include <cstring>

namespace dialogs {

namespace {

constexpr std::string_view kForbiddenNameCharacters = "\\*/,;':?!^><+-%&|\"";
constexpr std::size_t kFormulaBytes = 254;

float LimitScale(float v) {
    return std::clamp(v, -kScaleLimit, kScaleLimit);
}

// A field's text as UTF-8, and UTF-8 stored as at most width - 1 bytes, zero-padded.
std::string FieldText(const char* field, std::size_t width) {
    return platform::Cp1252ToUtf8(data::RawFieldText(field, width));
}
void SetFieldText(char* field, std::size_t width, std::size_t maxBytes, std::string_view utf8) {
    std::string bytes = platform::Utf8ToCp1252(utf8);
    // Cut after the conversion: a Windows-1252 character is one byte, so the cut cannot split one
    // as it could in UTF-8. The min keeps a short text from being lengthened with zeros.
    bytes.resize(std::min(bytes.size(), maxBytes));
    data::SetRawFieldText(field, width, bytes);
}

// The engine's view of a test's channel table: names as the records hold them and functions.
class TestIdentifierTable final : public IMathChannelTable {
public:
    // The count may be lower than the number of records, which hides the later channels from the
    // engine. The test is held by reference and must outlive the table.
    TestIdentifierTable(const CTLX& test, int count) : m_test(test), m_count(count) {}
    int GetChannelCount() const override { return m_count; }
    std::string GetChannelName(int row) const override {
        const TlxChannelRecord& r = m_test.GetChannelRecords()[static_cast<std::size_t>(row)];
        return data::RawFieldText(r.Data(), TlxChannelRecord::kNameWidth);
    }
    int32_t GetChannelSensorFunction(int row) const override {
        const auto& extras = m_test.GetChannelExtras();
        const auto i = static_cast<std::size_t>(row);
        return i < extras.size() ? extras[i].GetSensorFunction() : 0;
    }

private:
    const CTLX& m_test;
    int m_count;
};

int AcquiredCount(const CTLX& test) {
    const int records = static_cast<int>(test.GetChannelRecords().size());
    // The header's count is held within the records and the channel count, so loops up to it stay
    // inside the record table: a header that says 40 with 30 records and 30 channels gives 30.
    return std::clamp(static_cast<int>(test.GetHeader().GetAcquiredCount()), 0,
                      std::min(records, test.GetChannelCount()));
}

std::string ChannelName(const CTLX& test, int n) {
    return platform::Cp1252ToUtf8(
        data::RawFieldText(test.GetChannelRecords()[static_cast<std::size_t>(n)].Data(),
                           TlxChannelRecord::kNameWidth));
}

void ReleaseChannelMeasure(IProfile* profile, const CTLX& test, int n) {
    if (profile != nullptr) {
        profile->ReleaseMeasure(ChannelName(test, n));
    }
}

} // namespace

float ClampZeroScale(float zero, float full) {
    zero = LimitScale(zero);
    full = LimitScale(full);
    // A zero of 50 against a full of 10 gives 9.9. Against a full of 0 the product is 0 again, not
    // below full, so -1 is used. A full of -10 gives -9.9, which is still above it.
    if (zero >= full) {
        zero = full * 0.99F;
        if (zero == 0.0F) {
            zero = -1.0F;
        }
    }
    return zero;
}

float ClampFullScale(float zero, float full) {
    zero = LimitScale(zero);
    full = LimitScale(full);
    // A full of 50 against a zero of 100 gives 101, and 0 against 0 gives 1. A zero of -100 gives
    // -101, which is still below it.
    if (full <= zero) {
        full = zero * 1.01F;
        if (full == 0.0F) {
            full = 1.0F;
        }
    }
    return full;
}

std::string CleanMeasureName(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    // Single bytes of UTF-8 can be tested here since the forbidden characters are all ASCII, which
    // never occurs inside a longer character.
    for (const char c : text) {
        if (kForbiddenNameCharacters.find(c) == std::string_view::npos) {
            cleaned.push_back(c);
        }
    }
    // Digits go after the forbidden characters, as removing those can bring digits to the start:
    // "-12+RPM" becomes "12RPM", then "RPM". A text of digits alone ends up empty, which
    // IsMeasureNameAccepted refuses.
    const std::size_t firstNonDigit = cleaned.find_first_not_of("0123456789");
    return firstNonDigit == std::string::npos ? std::string() : cleaned.substr(firstNonDigit);
}

bool IsMeasureNameAccepted(std::string_view name, const std::vector<std::string>& taken) {
    return !name.empty() && std::find(taken.begin(), taken.end(), name) == taken.end();
}

std::string RecordName(const SCanaleMath& record) {
    return FieldText(record.m_name, sizeof record.m_name);
}
std::string RecordUnit(const SCanaleMath& record) {
    return FieldText(record.m_unit, sizeof record.m_unit);
}
std::string RecordFormula(const SCanaleMath& record) {
    return FieldText(record.m_formula, sizeof record.m_formula);
}
void SetRecordName(SCanaleMath& record, std::string_view name) {
    SetFieldText(record.m_name, sizeof record.m_name, sizeof record.m_name - 1, name);
}
void SetRecordUnit(SCanaleMath& record, std::string_view unit) {
    SetFieldText(record.m_unit, sizeof record.m_unit, sizeof record.m_unit - 1, unit);
}
void SetRecordFormula(SCanaleMath& record, std::string_view formula) {
    SetFieldText(record.m_formula, sizeof record.m_formula, kFormulaBytes, formula);
}

std::vector<int> MathChannelIndexes(const CTLX& test) {
    std::vector<int> indexes;
    const auto& records = test.GetChannelRecords();
    const int count = std::min(test.GetChannelCount(), static_cast<int>(records.size()));
    // Starting past the acquired channels keeps out any of them that carry the math source too.
    // The indexes come out rising, which ApplyListToTest needs when it removes from the end.
    for (int n = AcquiredCount(test); n < count; ++n) {
        if (records[static_cast<std::size_t>(n)].GetSource() == TlxChannelRecord::kSourceMath) {
            indexes.push_back(n);
        }
    }
    return indexes;
}

SCanaleMath RecordFromTestChannel(const CTLX& test, int n) {
    SCanaleMath record = SCanaleMath::Zeroed();
    const auto i = static_cast<std::size_t>(n);
    if (n < 0 || i >= test.GetChannelRecords().size()) {
        return record;
    }
    const TlxChannelRecord& r = test.GetChannelRecords()[i];
    // One byte less than the field, so that the last byte stays 0 from Zeroed and ends the name.
    std::memcpy(record.m_name, r.Data(), sizeof record.m_name - 1);
    // The unit field is taken whole: a coded descriptor carries bytes after a zero.
    const std::string unit = r.GetUnitField();
    std::memcpy(record.m_unit, unit.data(), std::min(unit.size(), sizeof record.m_unit));
    record.m_filter = static_cast<int16_t>(r.GetFilterWord());
    record.m_channelClass = r.GetCategory();
    record.m_rateCode = static_cast<int16_t>(r.GetRateCode());
    record.m_zeroScale = r.GetRangeLow();
    record.m_fullScale = r.GetRangeHigh();
    data::SetRawFieldText(record.m_formula, sizeof record.m_formula,
                          data::RawFieldText(r.Data() + 140, TlxChannelRecord::kFormulaWidth));
    data::SetRawFieldText(record.m_secondText, sizeof record.m_secondText,
                          data::RawFieldText(r.Data() + 396, sizeof record.m_secondText));
    record.m_extraValue = static_cast<int32_t>(r.GetWord652());
    // The extras may be fewer than the records; function and position then stay 0.
    if (i < test.GetChannelExtras().size()) {
        record.m_sensorFunction = test.GetChannelExtras()[i].GetSensorFunction();
        record.m_sensorPosition = test.GetChannelExtras()[i].GetSensorPosition();
    }
    record.m_speedReference = n == test.GetSpeedReferenceChannel() ? 1 : 0;
    return record;
}

std::vector<SCanaleMath> ReadTestMathChannels(const CTLX& test) {
    std::vector<SCanaleMath> list;
    for (const int n : MathChannelIndexes(test)) {
        list.push_back(RecordFromTestChannel(test, n));
    }
    return list;
}

std::vector<std::string> AcquiredChannelNames(const CTLX& test) {
    std::vector<std::string> names;
    for (int n = 0; n < AcquiredCount(test); ++n) {
        names.push_back(ChannelName(test, n));
    }
    return names;
}

void ReplaceIdentifiers(CMatematica& math, const CTLX* test, const std::vector<SCanaleMath>* list,
                        TestIdentifiers channels) {
    math.ClearIdentifiers();
    if (test == nullptr) {
        math.SetIdentifiers(nullptr, list);
        return;
    }
    const int all =
        std::clamp(test->GetChannelCount(), 0, static_cast<int>(test->GetChannelRecords().size()));
    // The table is a local and gone when this function returns, so its pointer is of use only
    // during SetIdentifiers.
    const TestIdentifierTable table(
        *test, channels == TestIdentifiers::AcquiredOnly ? AcquiredCount(*test) : all);
    math.SetIdentifiers(&table, list);
}

int AppendMissingByName(std::vector<SCanaleMath>& target, const std::vector<SCanaleMath>& from) {
    int added = 0;
    for (const SCanaleMath& record : from) {
        const std::string name = data::RawFieldText(record.m_name, sizeof record.m_name);
        // The search covers the records added so far, so a name that occurs twice in the source
        // list is added once. Names are compared as raw field text, without conversion.
        const bool present = std::any_of(target.begin(), target.end(), [&](const SCanaleMath& t) {
            return data::RawFieldText(t.m_name, sizeof t.m_name) == name;
        });
        if (!present) {
            target.push_back(record);
            ++added;
        }
    }
    return added;
}

void ClearOtherSpeedReferences(std::vector<SCanaleMath>& list, std::size_t keep) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != keep) {
            list[i].m_speedReference = 0;
        }
    }
}

int ApplyListToTest(CTLX& test, const std::vector<SCanaleMath>& list, IProfile* profile,
                    const RegisterChannelMeasure& registerMeasure, const SaveTest& save) {
    // Taken before any change and used throughout. With channels 12, 13 and 14 stored, a list of
    // two records updates 12 and 13 and removes 14; a list of four updates all three and appends
    // one. A call thus appends or removes, never both.
    const std::vector<int> stored = MathChannelIndexes(test);
    const std::size_t updated = std::min(stored.size(), list.size());
    for (std::size_t i = 0; i < updated; ++i) {
        // The release reads the old name from the test, so it must come before the update that can
        // replace it.
        ReleaseChannelMeasure(profile, test, stored[i]);
        (void)test.UpdateMathChannel(list[i], stored[i]);
        registerMeasure(test, stored[i]);
    }
    for (std::size_t i = updated; i < list.size(); ++i) {
        // A new channel is registered as the last one of the test, and only when the append
        // worked.
        if (test.AppendMathChannel(list[i], false, 0)) {
            registerMeasure(test, test.GetChannelCount() - 1);
        }
    }
    // From the last one back, so that the indexes still to remove keep their channels.
    for (std::size_t i = stored.size(); i > updated; --i) {
        ReleaseChannelMeasure(profile, test, stored[i - 1]);
        (void)test.RemoveChannel(stored[i - 1]);
    }
    return save(test);
}

} // namespace dialogs
