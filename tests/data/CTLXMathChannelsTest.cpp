// Math and calculated channels entering and leaving a test's channel table: what the new record
// holds, sample counts and sizes, the speed reference, the definitions of the working set at
// load and the calculated channels of the logger models, with the table rules checked after
// every change.

#include "ChannelOpsFiles.h"
#include "TlxInvariants.h"

#include "data/RawFieldText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using chtest::Bench;
using chtest::Definition;
using chtest::OpsFixture;
using tlxtest::TestInvariantsHold;

namespace {

// Returns a copy, because operations that resize the float block build the channels again in a new
// one, and the tests compare values from before and after such a change.
std::vector<float> Samples(const CTLX& t, int n) {
    const std::span<const float> s = t.GetChannelSamples(n);
    return {s.begin(), s.end()};
}

// Reads the 256-byte formula field at offset 140 straight from the record's bytes, so the check
// also covers where the text is stored.
std::string Formula(const CTLX& t, int n) {
    return data::RawFieldText(t.GetChannelRecords()[static_cast<std::size_t>(n)].Data() + 140, 256);
}

// The reference points into the channel table. Fetch it again after a call that adds or removes
// channels, as the tests do.
const TlxChannelRecord& Record(const CTLX& t, int n) {
    return t.GetChannelRecords()[static_cast<std::size_t>(n)];
}

// Everything a channel operation may change, to tell "unchanged" apart.
struct Snapshot {
    // Tables are copied in the initialiser list; the floats are gathered channel by channel
    // afterwards, as they are reached through the test and not as one table.
    explicit Snapshot(const CTLX& t)
        : header(t.GetHeader()), extension(t.GetExtension()), records(t.GetChannelRecords()),
          extras(t.GetChannelExtras()), raw(t.GetRawBlock()) {
        for (int n = 0; n < t.GetChannelCount(); ++n) {
            floats.push_back(Samples(t, n));
        }
    }
    // Compares member by member and by value. A NaN sample would make a snapshot differ from
    // itself, so this works only with ordinary numbers in the channels.
    bool operator==(const Snapshot&) const = default;
    TlxFileHeader header;
    TlxHeaderExtension extension;
    std::vector<TlxChannelRecord> records;
    std::vector<TlxChannelExtra> extras;
    RawBlock raw;
    std::vector<std::vector<float>> floats;
};

} // namespace

TEST(CTLXMathChannels, AppendedChannelHoldsTheDefinitionAndSpansTheLongestChannel) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    ASSERT_TRUE(TestInvariantsHold(*t));
    // Cleared so that the 1 checked further down can only come from the append.
    t->SetModified(0);
    const std::uint32_t floatSize = t->GetHeader().GetFloatDataSize();
    const std::uint32_t storedLength = t->GetHeader().GetStoredLength();

    // The last two arguments are the rate code and the category: code 2 stands for 10 Hz and code
    // 5 for 100 Hz, as the timing checks in these tests show.
    SCanaleMath d = Definition("RPMx2", "RPM * 2", 2, 1);
    // Nine characters and the closing zero make the 10 bytes. A string copy would stop at the zero
    // in the middle, hence memcpy here and a length given in the comparison.
    std::memcpy(d.m_unit, "\tAB\0CD\x01xy", 10); // a coded unit keeps every byte
    std::memcpy(d.m_secondText, "second", 6);
    d.m_filter = 0x403; // three low-pass passes, switched off
    d.m_extraValue = 0x1234567;
    d.m_sensorFunction = 44;
    d.m_sensorPosition = 2;
    // The flag chooses between a math and a calculated source, and the last argument becomes the
    // derived kind, 0 for a plain math channel.
    ASSERT_TRUE(t->AppendMathChannel(d, false, 0));
    ASSERT_TRUE(TestInvariantsHold(*t));

    // 10 Hz over 6,500 samples at 100 Hz: 650 samples, 2,600 more bytes of floats.
    ASSERT_EQ(t->GetChannelCount(), 4);
    EXPECT_EQ(t->GetHeader().GetDerivedCount(), 1);
    const TlxChannelRecord& r = Record(*t, 3);
    EXPECT_EQ(r.GetSampleCount(), 650U);
    EXPECT_EQ(t->GetHeader().GetFloatDataSize(), floatSize + 2600);
    // Each channel adds 1056 bytes to the stored length whatever its rate, and removing one gives
    // the same amount back. The samples are counted separately, in the float size.
    EXPECT_EQ(t->GetHeader().GetStoredLength(), storedLength + 1056);
    EXPECT_EQ(t->GetModified(), 1);

    EXPECT_EQ(r.GetName(), "RPMx2");
    EXPECT_EQ(r.GetUnitField(), std::string("\tAB\0CD\x01xy", 10));
    EXPECT_EQ(Formula(*t, 3), "RPM * 2");
    EXPECT_EQ(r.GetSecondText(), "second");
    EXPECT_EQ(r.GetWord652(), 0x1234567U);
    EXPECT_EQ(r.GetFilterWord(), 0x403);
    EXPECT_EQ(r.GetCategory(), 1);
    EXPECT_EQ(r.GetRateCode(), 2);
    EXPECT_EQ(r.GetRangeLow(), -5.0F);
    EXPECT_EQ(r.GetRangeHigh(), 250.0F);
    EXPECT_EQ(r.GetWord30(), 1U);
    EXPECT_EQ(r.GetWord34(), 1U);
    EXPECT_EQ(r.GetSource(), TlxChannelRecord::kSourceMath);
    EXPECT_EQ(r.GetWord42(), 0U);
    EXPECT_EQ(r.GetSensorCode(), 71);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(r.GetParam(k), 0.0F);
    }
    // Gain 1 and offset 0 leave the computed values as they are.
    EXPECT_EQ(r.GetGain(), 1.0F);
    EXPECT_EQ(r.GetOffset(), 0.0F);
    EXPECT_EQ(r.GetDerivedMarker(), 1U);
    EXPECT_EQ(r.GetGpsKind(), 0);
    EXPECT_EQ(r.GetOrigin(), 0xFF);
    EXPECT_EQ(r.GetDerivedKind(), 0);
    EXPECT_EQ(r.GetTimingValid(), 0U);
    EXPECT_EQ(t->GetChannelExtras()[3].GetSensorFunction(), 44);
    EXPECT_EQ(t->GetChannelExtras()[3].GetSensorPosition(), 2);
    EXPECT_EQ(t->GetExtension().GetFunctionsAssigned(), 1);
    EXPECT_EQ(t->GetTimingTable()[3].periodMs, 100);
    EXPECT_EQ(t->GetTimingTable()[3].frequencyHz, 10);

    // The engine computed it: RPM read every 100 ms, doubled.
    std::vector<float> expected;
    const std::vector<float> rpm = Samples(*t, 0);
    for (std::size_t i = 0; i < 650; ++i) {
        // The new channel has one sample for ten of RPM: sample 65 belongs to RPM sample 650, and
        // the last, 649, reads 6490, still inside the 6500.
        expected.push_back(rpm[10 * i] * 2.0F);
    }
    // Exact comparison is possible because doubling a float loses no digits.
    EXPECT_EQ(Samples(*t, 3), expected);

    // A calculated channel of kind 2 has source 2; the function and position stay 0 when the
    // definition gives none.
    SCanaleMath c = Definition("Ratio", "RPM / Shaft", 5, 1);
    ASSERT_TRUE(t->AppendMathChannel(c, true, 2));
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_EQ(Record(*t, 4).GetSource(), TlxChannelRecord::kSourceCalculated);
    EXPECT_EQ(Record(*t, 4).GetDerivedKind(), 2);
    EXPECT_EQ(Record(*t, 4).GetSampleCount(), 6500U);
    EXPECT_EQ(t->GetChannelExtras()[4].GetSensorFunction(), 0);
    // The first channel was built again with the others and did not change.
    EXPECT_EQ(Samples(*t, 3), expected);
}

// The fixture has RPM, Shaft and WheelSpd at 0, 1 and 2, so the appended channel is 3. The three
// cases end on three different references, which tells taking the request, falling back and
// leaving things alone apart.
TEST(CTLXMathChannels, SpeedReferenceOnAppending) {
    struct Case {
        const char* what;
        std::int32_t spdRef;
        std::int16_t category;
        int reference;
    };
    const Case cases[] = {
        {"a speed channel asking for it", 1, 3, 3},
        {"another channel asking for it takes the first speed channel", 1, 1, 1},
        {"a speed channel not asking for it", 0, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        testsupport::TlxFixture f = OpsFixture();
        f.channels[1].category = 3; // Shaft is the first speed channel, WheelSpd the reference
        auto t = bench.Open(f);
        ASSERT_TRUE(t);
        // The starting point has to be 2: otherwise the third case could not show that the
        // reference was kept.
        ASSERT_EQ(t->GetSpeedReferenceChannel(), 2);
        SCanaleMath d = Definition("Fast", "WheelSpd * 1.1", 2, c.category);
        d.m_speedReference = c.spdRef;
        ASSERT_TRUE(t->AppendMathChannel(d, false, 0));
        EXPECT_EQ(t->GetSpeedReferenceChannel(), c.reference);
        EXPECT_TRUE(TestInvariantsHold(*t));
    }
}

// The cases run in turn on one test and build on each other: the kept channel still has its old
// formula when the third case overwrites it, and the new name in the fourth goes to index 4
// because nothing was added before it.
TEST(CTLXMathChannels, AppliesDefinitionsByNameIgnoringCase) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->AppendMathChannel(Definition("Speed", "WheelSpd * 2"), false, 0));
    ASSERT_EQ(t->GetChannelCount(), 4);

    struct Case {
        const char* what;
        std::int32_t insert;
        std::int32_t overwrite;
        const char* name;
        // The result is -1 only for a definition not meant for insertion. Keeping an existing
        // channel also gives 0, so index and count are needed to see whether anything was changed.
        int result;
        int index;
        int count;
        bool changes;
    };
    const Case cases[] = {
        {"not to be inserted", 0, 1, "speed", -1, -1, 0, false},
        {"same name in another case, kept", 1, 0, "speed", 0, -1, 0, false},
        {"same name in another case, overwritten", 1, 1, "speed", 0, 3, 1, true},
        {"a new name", 1, 0, "Other", 0, 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCanaleMath d = Definition(c.name, "WheelSpd * 3");
        d.m_insert = c.insert;
        d.m_overwrite = c.overwrite;
        const Snapshot before(*t);
        // Preset to a value no case expects, so an output that is left unset fails the check.
        int index = 99;
        int count = 99;
        EXPECT_EQ(t->ApplyMathDefinition(d, index, count), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(count, c.count);
        // Works in both directions: a case that should change nothing must leave an equal
        // snapshot, and one that should change something must not.
        EXPECT_EQ(Snapshot(*t) == before, !c.changes);
        EXPECT_TRUE(TestInvariantsHold(*t));
        if (c.changes) {
            // The overwritten channel takes the definition's spelling as well, so Speed becomes
            // speed.
            EXPECT_EQ(Record(*t, c.index).GetName(), c.name);
            EXPECT_EQ(Formula(*t, c.index), "WheelSpd * 3");
        }
    }
}

TEST(CTLXMathChannels, UpdatesAChannelInPlaceAndAtANewRate) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->AppendMathChannel(Definition("A", "RPM + 1", 2), false, 0));
    // A sits at index 3 and B at 4, after the three acquired channels.
    ASSERT_TRUE(t->AppendMathChannel(Definition("B", "A * 2", 2), false, 0));
    const std::vector<float> rpm = Samples(*t, 0);
    const std::vector<float> speed = Samples(*t, 2);
    const std::uint32_t floatSize = t->GetHeader().GetFloatDataSize();
    // Parameters and the area after them are cleared by an update; the derived kind becomes 0.
    TlxChannelRecord& a = t->GetChannelRecords()[3];
    // Stale values are planted here so that the zeros checked after the update prove it cleared
    // them.
    a.SetParam(2, -666.0F);
    a.SetDerivedKind(2);

    // Same rate: fields copied, samples computed from the new formula; B follows A.
    SCanaleMath d = Definition("A2", "RPM - 1", 2, 1);
    d.m_sensorFunction = 5;
    EXPECT_EQ(t->UpdateMathChannel(d, 3), 1);
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_EQ(Record(*t, 3).GetName(), "A2");
    EXPECT_EQ(Record(*t, 3).GetParam(2), 0.0F);
    EXPECT_EQ(Record(*t, 3).GetDerivedKind(), 0);
    EXPECT_EQ(t->GetChannelExtras()[3].GetSensorFunction(), 5);
    // Both indices mean the same moment, 700 ms: sample 7 at 10 Hz and sample 70 at 100 Hz.
    EXPECT_EQ(Samples(*t, 3)[7], rpm[70] - 1.0F);
    // At the same rate the sample count stays 650, so the float block must not grow.
    EXPECT_EQ(t->GetHeader().GetFloatDataSize(), floatSize);

    // 100 Hz instead of 10 Hz: 6,500 samples, 5,850 x 4 more bytes, the acquired channels built
    // again in the new float block with the same values.
    d = Definition("A2", "RPM - 1", 5, 1);
    EXPECT_EQ(t->UpdateMathChannel(d, 3), 1);
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_EQ(Record(*t, 3).GetSampleCount(), 6500U);
    // The count goes from 650 to 6500, which is 5850 more floats of 4 bytes each.
    EXPECT_EQ(t->GetHeader().GetFloatDataSize(), floatSize + 4 * 5850);
    EXPECT_EQ(t->GetTimingTable()[3].frequencyHz, 100);
    EXPECT_EQ(Samples(*t, 0), rpm);
    EXPECT_EQ(Samples(*t, 2), speed);
    // At 100 Hz the channel runs in step with RPM, so the same index is used on both sides.
    EXPECT_EQ(Samples(*t, 3)[70], rpm[70] - 1.0F);

    // An index past the channels appends; negative and acquired channels are left alone.
    const Snapshot before(*t);
    EXPECT_EQ(t->UpdateMathChannel(d, -1), 0);
    EXPECT_EQ(t->UpdateMathChannel(d, 1), 0);
    EXPECT_TRUE(Snapshot(*t) == before);
    // Appending returns 0 too, like the refusals above, so the return value alone does not say
    // whether the table changed; the channel count does.
    EXPECT_EQ(t->UpdateMathChannel(Definition("C", "RPM"), 99), 0);
    EXPECT_EQ(t->GetChannelCount(), 6);
    EXPECT_TRUE(TestInvariantsHold(*t));
}

TEST(CTLXMathChannels, RemovesDerivedChannelsOnly) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->AppendMathChannel(Definition("A", "RPM + 1", 2), false, 0));
    ASSERT_TRUE(t->AppendMathChannel(Definition("B", "Shaft * 2", 5), false, 0));
    // A, B and C are at 3, 4 and 5. C depends on both others, so removing A breaks its formula
    // while B, built from Shaft alone, stays whole.
    ASSERT_TRUE(t->AppendMathChannel(Definition("C", "B + A", 2), false, 0));
    const std::vector<float> b = Samples(*t, 4);
    const std::uint32_t floatSize = t->GetHeader().GetFloatDataSize();
    const std::uint32_t storedLength = t->GetHeader().GetStoredLength();

    const Snapshot before(*t);
    // Covers a negative index, the first and last acquired channels, the first index past the six
    // channels and one far beyond.
    for (const int n : {-1, 0, 2, 6, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(t->RemoveChannel(n), -1);
    }
    EXPECT_TRUE(Snapshot(*t) == before);

    t->SetModified(0);
    EXPECT_EQ(t->RemoveChannel(3), 0);
    ASSERT_TRUE(TestInvariantsHold(*t));
    ASSERT_EQ(t->GetChannelCount(), 5);
    EXPECT_EQ(t->GetHeader().GetDerivedCount(), 2);
    // Only the 650 samples of A leave the float block. B, at 100 Hz, would have taken 6500 with
    // it.
    EXPECT_EQ(t->GetHeader().GetFloatDataSize(), floatSize - 4 * 650);
    EXPECT_EQ(t->GetHeader().GetStoredLength(), storedLength - 1056);
    EXPECT_EQ(t->GetModified(), 1);
    EXPECT_EQ(Record(*t, 3).GetName(), "B");
    EXPECT_EQ(Samples(*t, 3), b); // moved down and built again
    // C names A, which is gone: its formula no longer compiles and its samples are 0.
    for (const float v : Samples(*t, 4)) {
        // Asserted, not expected, so a failure stops at the first bad sample and does not repeat
        // for hundreds of them.
        ASSERT_EQ(v, 0.0F);
    }
}

// The reference is stored as an index, so two things can go wrong on removal: the channel it names
// disappears, or a channel before it goes and the same channel moves from 4 to 3.
TEST(CTLXMathChannels, RemovingTheSpeedReferenceTakesTheFirstSpeedChannel) {
    struct Case {
        const char* what;
        bool wheelIsSpeed;
        int remove;
        int reference;
    };
    const Case cases[] = {
        {"the reference itself, another speed channel left", true, 4, 2},
        {"the reference itself, no speed channel left", false, 4, -1},
        {"a channel before the reference", true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        testsupport::TlxFixture f = OpsFixture();
        if (!c.wheelIsSpeed) {
            f.channels[2].category = 1;
            f.channels[2].sensorCode = 30; // code 1 would make it a speed channel at load
            // The stored reference has to go together with the category; otherwise the file would
            // still name WheelSpd as its reference.
            f.header.speedReference = -1;
        }
        auto t = bench.Open(f);
        ASSERT_TRUE(t);
        // A is there only to take index 3, so that the third case has a derived channel to remove
        // ahead of the reference.
        ASSERT_TRUE(t->AppendMathChannel(Definition("A", "RPM + 1"), false, 0));
        SCanaleMath d = Definition("Fast", "WheelSpd * 1.5", 2, 3);
        d.m_speedReference = 1;
        ASSERT_TRUE(t->AppendMathChannel(d, false, 0));
        ASSERT_EQ(t->GetSpeedReferenceChannel(), 4);
        EXPECT_EQ(t->RemoveChannel(c.remove), 0);
        EXPECT_EQ(t->GetSpeedReferenceChannel(), c.reference);
        EXPECT_TRUE(TestInvariantsHold(*t));
        if (c.reference >= 0) {
            // Distances are derived from the reference channel, so whenever one remains the table
            // must exist after the removal.
            EXPECT_TRUE(t->HasDistanceTable());
        }
    }
}

TEST(CTLXMathChannels, RefusesWhatTheTableCannotHold) {
    // Without float or raw data nothing is appended.
    CTLX empty(nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_FALSE(empty.AppendMathChannel(Definition("A", "1"), false, 0));
    EXPECT_EQ(empty.GetChannelCount(), 0);

    // A table already at the largest channel count a test can name.
    CTLX t(nullptr, nullptr, nullptr, nullptr, 1);
    TlxFileHeader& h = t.GetHeader();
    h.SetVersion(600);
    // The count is a 16-bit signed field, so at 32767 one more channel could not be written to the
    // header.
    h.SetChannelCount(std::numeric_limits<std::int16_t>::max());
    h.SetAcquiredCount(1);
    // Acquired and derived counts add up to the channel count: 1 + 32766 = 32767.
    h.SetDerivedCount(static_cast<std::int16_t>(h.GetChannelCount() - 1));
    // Raw and float sizes are not zero, so the refusal below cannot be the one for missing data
    // tested above.
    h.SetRawDataSize(2);
    h.SetFloatDataSize(4);
    // The tables are sized from the header, so its counts must be set before this call.
    ASSERT_TRUE(t.AllocateTables(true, true, std::uint64_t{1} << 26));
    const int before = t.GetChannelCount();
    EXPECT_FALSE(t.AppendMathChannel(Definition("A", "1"), false, 0));
    EXPECT_EQ(t.GetChannelCount(), before);
    EXPECT_EQ(t.GetChannelRecords().size(), static_cast<std::size_t>(before));
}

TEST(CTLXMathChannels, CalculatedChannelsFromTheShaftAndEngineSpeed) {
    Bench bench;
    bench.Units().prefs.SetImperial(1); // mph: 2.2369363 display units per m/s
    testsupport::TlxFixture f = OpsFixture();
    f.channels[1].params = {1500.0F, 0.0F, 0.0F, 0.0F, 0.0F}; // both fixes apply
    auto t = bench.Open(f);
    ASSERT_TRUE(t);
    // RPM and Shaft are read before the channels are added and serve as the inputs when the
    // results are worked out by hand below.
    const std::vector<float> rpm = Samples(*t, 0);
    const std::vector<float> shaft = Samples(*t, 1);

    // The kinds are added in ascending order, which fixes their places: kind 1 goes to index 3 and
    // kind 5 to index 7.
    for (int kind = 1; kind <= 5; ++kind) {
        t->AddCalculatedChannel(static_cast<CalculatedChannelKind>(kind),
                                CalculatedChannelBuild::Now);
        ASSERT_TRUE(TestInvariantsHold(*t));
    }
    ASSERT_EQ(t->GetChannelCount(), 8);
    // One row per kind, in the order of adding. In the Speed formula a shaft at 6000 rpm gives
    // 6000 / 60000 * 12 * 1100 * 2.2369 / 76, about 38.85 mph: revolutions per millisecond times
    // millimetres are metres per second, before the unit factor.
    struct Expect {
        const char* name;
        const char* unit;
        std::int16_t category;
        float low;
        float high;
        const char* formula;
        std::int32_t function;
        std::int32_t position;
    };
    // Teeth 12 and 76 (smaller first), wheel 1100 mm (truncated), V = 2.2369 display units per
    // m/s; the first parameter of Shaft became 40 (it was above 1000).
    const Expect expect[5] = {
        {"Speed", "mph", 3, 0, 85, "(Shaft / 60000) * 12 * 1100 * 2.2369 / 76", 19, 0},
        {"CVT", "", 1, 0, 6, "RPM / Shaft", 70, 0},
        {"Drive", "%", 1, 0, 130, "(1 - ((RPM - Shaft) / RPM)) * 100", 71, 0},
        {"Linear", "g", 1, -1, 3, "(deriv((((Shaft / 60000) * 12) * 1100) / 76) * 0.1020)", 2, 11},
        {"SpeedCalc", "mph", 3, 0, 200, "Shaft / 40.0000", 19, 0},
    };
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        const int n = 2 + kind;
        const Expect& e = expect[kind - 1];
        const TlxChannelRecord& r = Record(*t, n);
        EXPECT_EQ(r.GetName(), e.name);
        EXPECT_EQ(r.GetUnitText(), e.unit);
        EXPECT_EQ(r.GetCategory(), e.category);
        EXPECT_EQ(r.GetRangeLow(), e.low);
        EXPECT_EQ(r.GetRangeHigh(), e.high);
        EXPECT_EQ(Formula(*t, n), e.formula);
        EXPECT_EQ(r.GetSource(), TlxChannelRecord::kSourceCalculated);
        EXPECT_EQ(r.GetDerivedKind(), kind);
        // Code 5 is the 100 Hz of RPM and Shaft, so their samples and the results can be compared
        // index by index.
        EXPECT_EQ(r.GetRateCode(), 5);
        EXPECT_EQ(r.GetFilterWord(), 0);
        EXPECT_EQ(t->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorFunction(),
                  e.function);
        EXPECT_EQ(t->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorPosition(),
                  e.position);
    }
    EXPECT_EQ(Record(*t, 1).GetParam(1), 4.0F);
    EXPECT_EQ(Record(*t, 1).GetParam(0), 40.0F);

    // CVT and Drive come from the math engine: the formulas worked sample by sample.
    const std::vector<float> cvt = Samples(*t, 4);
    const std::vector<float> drive = Samples(*t, 5);
    ASSERT_EQ(cvt.size(), rpm.size());
    // A step of 97 checks 68 of the 6500 samples, from the first to the very last, 67 * 97 = 6499.
    for (std::size_t k = 0; k < rpm.size(); k += 97) {
        SCOPED_TRACE(k);
        // Division by zero counts as 0 in the engine, so a standing shaft gives a ratio of 0 and
        // not infinity.
        const float ratio = shaft[k] == 0.0F ? 0.0F : rpm[k] / shaft[k];
        EXPECT_EQ(cvt[k], ratio);
        // With the engine at 5000 and the shaft at 4000 the slip is 0.2 and Drive reads 80
        // percent. At engine speed 0 the quotient is 0, which makes Drive 100.
        const float slip = rpm[k] == 0.0F ? 0.0F : (rpm[k] - shaft[k]) / rpm[k];
        EXPECT_FLOAT_EQ(drive[k], (1.0F - slip) * 100.0F);
    }
    // SpeedCalc, computed by the run: the shaft speed over its first parameter.
    const std::vector<float> scaled = Samples(*t, 7);
    ASSERT_EQ(scaled.size(), shaft.size());
    for (std::size_t k = 0; k < shaft.size(); k += 97) {
        // Shaft at 6000 reads 150 here, since the divisor is the 40 that replaced 1500 in the
        // parameter.
        EXPECT_FLOAT_EQ(scaled[k], shaft[k] / 40.0F) << k;
    }

    // Adding a kind again only gives the channel found by name (any case) the new formula.
    t->GetChannelRecords()[4].SetName("cvt");
    // The spoiled formula and the lower-case name show the two halves of the rule: the formula is
    // replaced, the name is left as found.
    t->GetChannelRecords()[4].SetFormula("old");
    t->AddCalculatedChannel(CalculatedChannelKind::Cvt, CalculatedChannelBuild::Later);
    EXPECT_EQ(t->GetChannelCount(), 8);
    EXPECT_EQ(Formula(*t, 4), "RPM / Shaft");
    EXPECT_EQ(Record(*t, 4).GetName(), "cvt");
}

// CVT and Drive need both speeds, the other three only the shaft. Hence no shaft speed means no
// channel at all, and no engine speed costs just those two.
TEST(CTLXMathChannels, CalculatedChannelsNeedTheirChannels) {
    struct Case {
        const char* what;
        bool shaft;
        bool engine;
        bool speedChannel;
        std::vector<std::string> added;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no shaft speed", false, true, false, {}},
        {"no engine speed", true, false, false, {"Speed", "Linear", "SpeedCalc"}},
        {"a channel named Speed already", true, true, true,
         {"CVT", "Drive", "Linear", "SpeedCalc"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        testsupport::TlxFixture f = OpsFixture();
        if (!c.shaft) {
            // With another sensor code the channel keeps its name and samples but is no longer
            // recognised as the shaft speed; the engine channel is treated the same way below.
            f.channels[1].sensorCode = 30;
        }
        if (!c.engine) {
            f.channels[0].sensorCode = 30;
        }
        if (c.speedChannel) {
            // The name belongs to an acquired channel here, and that is enough to keep a second
            // Speed from being added.
            f.channels[2].name = "Speed";
        }
        auto t = bench.Open(f);
        ASSERT_TRUE(t);
        // Starts at 0 and ends at 6 on purpose: both lie outside the five kinds, and the expected
        // names show that they add nothing.
        for (int kind = 0; kind <= 6; ++kind) {
            t->AddCalculatedChannel(static_cast<CalculatedChannelKind>(kind),
                                    CalculatedChannelBuild::Now);
        }
        std::vector<std::string> names;
        for (int n = 3; n < t->GetChannelCount(); ++n) {
            names.push_back(Record(*t, n).GetName());
        }
        EXPECT_EQ(names, c.added);
        EXPECT_TRUE(TestInvariantsHold(*t));
    }

    // Over a parameter of 0 the scaled speed reads 0, not infinity.
    {
        Bench zero;
        testsupport::TlxFixture f = OpsFixture();
        f.channels[1].params = {0.0F, 1.0F, 0.0F, 0.0F, 0.0F};
        auto t = zero.Open(f);
        ASSERT_TRUE(t);
        t->AddCalculatedChannel(CalculatedChannelKind::SpeedCalc, CalculatedChannelBuild::Now);
        ASSERT_EQ(t->GetChannelCount(), 4);
        // The zero is written into the formula as it stands; it is the evaluation that turns the
        // division into 0.
        EXPECT_EQ(Formula(*t, 3), "Shaft / 0.0000");
        EXPECT_EQ(Samples(*t, 3), std::vector<float>(6500, 0.0F));
    }

    // Without runs the gearing defaults are 18, 80 and 1524 mm.
    Bench bench;
    testsupport::TlxFixture f = OpsFixture(451);
    auto t = bench.Open(f);
    ASSERT_TRUE(t);
    t->AddCalculatedChannel(CalculatedChannelKind::Speed, CalculatedChannelBuild::Now);
    ASSERT_EQ(t->GetChannelCount(), 4);
    // The factor is 3.6 because this bench was not switched to imperial units. A shaft at 6000 rpm
    // would read 6000 / 60000 * 18 * 1524 * 3.6 / 80, about 123.44 km/h.
    EXPECT_EQ(Formula(*t, 3), "(Shaft / 60000) * 18 * 1524 * 3.6000 / 80");
    EXPECT_EQ(Record(*t, 3).GetUnitText(), "km/h");
    EXPECT_TRUE(TestInvariantsHold(*t));
}

TEST(CTLXMathChannels, OpeningAppliesTheWorkingSetAndTheLoggerModel) {
    Bench bench;
    SCanaleMath twice = Definition("Twice", "RPM * 2", 5, 1);
    SCanaleMath fast = Definition("FastRef", "WheelSpd * 1.5", 2, 3);
    fast.m_speedReference = 1;
    SCanaleMath skipped = Definition("Skipped", "RPM", 2, 1);
    skipped.m_insert = 0;
    // The set has to be in place before the first opening, because its definitions are applied
    // while a test is loaded.
    bench.UseWorkingSet({twice, fast, skipped});

    struct Case {
        std::uint32_t model;
        std::vector<std::string> calculated;
    };
    // The expected names are appended to those of the working set, so each row also fixes the
    // order: definitions first, then the channels of the logger model.
    const Case cases[] = {
        {48, {"Speed", "CVT", "Drive", "Linear"}},
        {60, {"Speed", "CVT", "Drive", "Linear"}},
        {18, {"SpeedCalc"}},
        {317, {"SpeedCalc"}},
        {100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        testsupport::TlxFixture f = OpsFixture();
        f.loggerModel = c.model;
        auto t = bench.Open(f, "model.tlx");
        ASSERT_TRUE(t);
        ASSERT_TRUE(TestInvariantsHold(*t));
        std::vector<std::string> names;
        // Starts after the three acquired channels. Skipped must not turn up in this list, as its
        // insert flag is 0.
        for (int n = 3; n < t->GetChannelCount(); ++n) {
            names.push_back(Record(*t, n).GetName());
        }
        std::vector<std::string> expected = {"Twice", "FastRef"};
        expected.insert(expected.end(), c.calculated.begin(), c.calculated.end());
        EXPECT_EQ(names, expected);
        const std::vector<float> rpm = Samples(*t, 0);
        // Twice runs at the rate of RPM, so the indices match directly.
        EXPECT_EQ(Samples(*t, 3)[123], rpm[123] * 2.0F);
        if (c.calculated.empty()) {
            // The speed channel of the set asked to be the reference.
            EXPECT_EQ(t->GetSpeedReferenceChannel(), 4);
        }
    }

    // The set is read again at every opening.
    bench.UseWorkingSet({Definition("Other", "Shaft + 1", 2, 1)});
    bench.Math().SetMathChannels({}); // what the engine held before is not what counts
    testsupport::TlxFixture f = OpsFixture();
    auto t = bench.Open(f, "again.tlx");
    ASSERT_TRUE(t);
    // Three acquired channels and Other: nothing of the earlier set is left over, and the
    // fixture's own logger model adds no channel.
    ASSERT_EQ(t->GetChannelCount(), 4);
    EXPECT_EQ(Record(*t, 3).GetName(), "Other");
}
