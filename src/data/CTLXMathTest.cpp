/*
 * Answers questions about one test by reading its tables on demand, with nothing cached between
 * calls. Where a table is indexed here, the row or lap is checked against the declared count and
 * the length of the table behind it, and a bad one gives 0 or an empty text. Computed samples go
 * back through a pointer into the test's own buffer.
 */
#include "data/CTLXMathTest.h"

#include "data/CTLX.h"
#include "data/RawFieldText.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

// The declared count and the table length can differ, so both bound the row: with a count of 40
// and 32 records, row 35 is refused.
bool IsRow(const CTLX& t, int row) {
    return row >= 0 && row < t.GetChannelCount() &&
           static_cast<std::size_t>(row) < t.GetChannelRecords().size();
}

} // namespace

int CTLXMathTest::GetChannelCount() const {
    return std::clamp(m_test.GetChannelCount(), 0,
                      static_cast<int>(m_test.GetChannelRecords().size()));
}

std::string CTLXMathTest::GetChannelName(int row) const {
    if (!IsRow(m_test, row)) {
        return {};
    }
    const TlxChannelRecord& r = m_test.GetChannelRecords()[static_cast<std::size_t>(row)];
    return data::RawFieldText(r.Data(), TlxChannelRecord::kNameWidth);
}

int32_t CTLXMathTest::GetChannelSensorFunction(int row) const {
    const auto& extras = m_test.GetChannelExtras();
    // The extras are a table of their own, so their length is checked besides the row.
    if (!IsRow(m_test, row) || static_cast<std::size_t>(row) >= extras.size()) {
        return 0;
    }
    return extras[static_cast<std::size_t>(row)].GetSensorFunction();
}

std::string CTLXMathTest::GetChannelFormula(int row) const {
    if (!IsRow(m_test, row)) {
        return {};
    }
    const TlxChannelRecord& r = m_test.GetChannelRecords()[static_cast<std::size_t>(row)];
    // The formula text starts 140 bytes into the record.
    return data::RawFieldText(r.Data() + 140, TlxChannelRecord::kFormulaWidth);
}

uint32_t CTLXMathTest::GetChannelSampleCount(int row) const {
    // The member is a reference, so this const method does not make the test const; as_const picks
    // the read-only overload.
    return static_cast<uint32_t>(std::as_const(m_test).GetChannelSamples(row).size());
}

int32_t CTLXMathTest::GetChannelPeriodMs(int row) const {
    const auto& timing = m_test.GetTimingTable();
    if (!IsRow(m_test, row) || static_cast<std::size_t>(row) >= timing.size()) {
        return 0;
    }
    return timing[static_cast<std::size_t>(row)].periodMs;
}

int32_t CTLXMathTest::GetChannelFrequencyHz(int row) const {
    const auto& timing = m_test.GetTimingTable();
    if (!IsRow(m_test, row) || static_cast<std::size_t>(row) >= timing.size()) {
        return 0;
    }
    return timing[static_cast<std::size_t>(row)].frequencyHz;
}

int CTLXMathTest::GetLapCount() const {
    return std::clamp<int>(m_test.GetHeader().GetLapCount(), 0,
                           static_cast<int>(m_test.GetLapRecords().size()));
}

uint32_t CTLXMathTest::GetLapStartMs(int lap) const {
    return lap >= 0 && lap < GetLapCount()
               ? m_test.GetLapRecords()[static_cast<std::size_t>(lap)].GetStartMs()
               : 0U;
}

uint32_t CTLXMathTest::GetLapDurationMs(int lap) const {
    return lap >= 0 && lap < GetLapCount()
               ? m_test.GetLapRecords()[static_cast<std::size_t>(lap)].GetDurationMs()
               : 0U;
}

void CTLXMathTest::ResampleChannel(int row, uint32_t first, int32_t periodMs, float* out,
                                   uint32_t count) const {
    if (out == nullptr) {
        return;
    }
    const std::span<float> values(out, count);
    // Cast to unsigned, a period of -1 would become 4294967295, so such periods give zeros
    // instead.
    if (periodMs <= 0) {
        std::fill(values.begin(), values.end(), 0.0F);
        return;
    }
    m_test.ResampleChannel(row, first, static_cast<std::uint32_t>(periodMs), values);
}

float* CTLXMathTest::GetChannelSamples(int row) {
    const std::span<float> s = m_test.GetChannelSamples(row);
    // An empty span may still carry a pointer, so emptiness is reported as nullptr.
    return s.empty() ? nullptr : s.data();
}
