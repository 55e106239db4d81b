// GPS channels entering and leaving a test: the records and raw samples of each kind, the mode
// rules, the speed reference, arrays the track data could not fill, the save made at once and
// the removal that gives back the test as it was.

#include "ChannelOpsFiles.h"
#include "TlxInvariants.h"

#include "data/GpsSourceInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using chtest::Bench;
using chtest::Definition;
using chtest::OpsFixture;
using tlxtest::TestInvariantsHold;

namespace {

// It closes two arrays of the encoding test, where it has to come out as raw sample 0, because
// converting a NaN to an integer has no defined result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Returns a copy, because adding or removing channels gives the test new sample blocks and a span
// into the old ones must not be read after that. A result taken before such a call can so be
// compared with one taken after it.
std::vector<float> Samples(const CTLX& t, int n) {
    const std::span<const float> s = t.GetChannelSamples(n);
    return {s.begin(), s.end()};
}

// Copies for the same reason as Samples. Raw words are integers, so the tests compare them exactly
// and need no tolerance for decoding.
std::vector<std::uint16_t> Raw(CTLX& t, int n) {
    const std::span<const std::uint16_t> s = t.GetChannelRawSamples(n);
    return {s.begin(), s.end()};
}

// The index is not checked, so n has to lie between 0 and GetChannelCount() - 1. The reference
// leads into the test's own records: read it at once and take a new one after a call that adds or
// removes channels.
const TlxChannelRecord& Record(const CTLX& t, int n) {
    return t.GetChannelRecords()[static_cast<std::size_t>(n)];
}

std::vector<std::string> Names(const CTLX& t) {
    std::vector<std::string> names;
    for (int n = 0; n < t.GetChannelCount(); ++n) {
        names.push_back(Record(t, n).GetName());
    }
    return names;
}

// Full arrays of M values for every kind: a ramp per kind inside every clamp.
GpsChannelArrays FullArrays(std::uint32_t m) {
    GpsChannelArrays a;
    for (int kind = 0; kind < 8; ++kind) {
        // The subscript creates the entry of the kind, so the result holds keys 0 to 7 even when m
        // is 0 and the vectors stay empty.
        std::vector<float>& v = a[kind];
        for (std::uint32_t k = 0; k < m; ++k) {
            // Values run from 0 to 1.75 in steps of 0.25, which a float holds exactly. The shift
            // by 3 * kind starts each kind at another point of the ramp: at k = 0, kind 1 gives
            // 0.75 and kind 2 gives 1.5, so no two kinds hold the same array.
            v.push_back(0.25F * static_cast<float>((k + 3 * kind) % 8));
        }
    }
    return a;
}

// The m given here has to fit the arrays: a kind whose array is shorter than sampleCount is not
// added. The defaults mean one sample every 100 ms and an extension value that the encoding test
// finds again as GetGpsValue.
GpsSourceInfo Source(std::uint32_t m, std::uint16_t hz = 10, std::uint32_t value = 77) {
    GpsSourceInfo s;
    s.rateHz = hz;
    s.sampleCount = m;
    s.extensionValue = value;
    return s;
}

// Everything the GPS channels touch, so that "as before" can be told.
struct Snapshot {
    // Copies each part by value, so the snapshot keeps its state while the test changes. The
    // modified flag is not read here; tests that depend on it ask GetModified themselves.
    explicit Snapshot(CTLX& t)
        : header(t.GetHeader()), extension(t.GetExtension()), records(t.GetChannelRecords()),
          extras(t.GetChannelExtras()), raw(t.GetRawBlock()), distance(t.GetDistanceTable()) {
        for (int n = 0; n < t.GetChannelCount(); ++n) {
            floats.push_back(Samples(t, n));
            const TlxChannelTiming& ti = t.GetTimingTable()[static_cast<std::size_t>(n)];
            timing.push_back({static_cast<float>(ti.periodMs), static_cast<float>(ti.frequencyHz),
                              ti.minimum, ti.average, ti.maximum,
                              static_cast<float>(ti.unitClass)});
        }
    }
    // Compares member by member, with no tolerance for floats. A NaN is unequal to itself, so a
    // test with NaN among its floats would differ from its own snapshot; compare only tests with
    // finite samples.
    bool operator==(const Snapshot&) const = default;
    TlxFileHeader header;
    TlxHeaderExtension extension;
    std::vector<TlxChannelRecord> records;
    std::vector<TlxChannelExtra> extras;
    RawBlock raw;
    std::vector<float> distance;
    std::vector<std::vector<float>> floats;
    std::vector<std::vector<float>> timing;
};

} // namespace

TEST(CTLXGpsChannels, EncodesEveryKindIntoItsRecordAndRawSamples) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    // The derived channel takes index 3 now, right behind the three logger channels. The eight GPS
    // channels then go in at 3 to 10 and push it to 11.
    ASSERT_TRUE(t->AppendMathChannel(Definition("Twice", "RPM * 2"), false, 0));
    const std::vector<float> twice = Samples(*t, 3);
    std::vector<std::vector<std::uint16_t>> loggerRaw;
    std::vector<std::vector<float>> loggerFloats;
    // These copies have to be made before the add, as they are what the moved logger samples are
    // compared with.
    for (int n = 0; n < 3; ++n) {
        loggerRaw.push_back(Raw(*t, n));
        loggerFloats.push_back(Samples(*t, n));
    }
    const std::uint32_t rawSize = t->GetHeader().GetRawDataSize();
    const std::uint32_t floatSize = t->GetHeader().GetFloatDataSize();

    // Five values per kind; raw sample k comes from value k + 1, the last raw sample is 0.
    GpsChannelArrays a;
    // Speed is clamped to 880 and stored as value * 36: 1000 gives 31680 and 10 gives 360, while
    // -5 is clamped to 0 and NaN gives 0. The fifth raw sample has no following value to take.
    a[0] = {0.0F, 1000.0F, 10.0F, -5.0F, kNaN};
    a[1] = {3.0F, 25.0F, 7.9F, -1.0F, 12.0F};
    // Lateral acceleration is clamped to 100 either way and stored as (value + 100) * 160: 0 gives
    // 16000, -150 gives 0, 1.5 gives 16240 and 100 gives 32000. The leading 9 would give 17440, so
    // a raw sample k taken from value k would show at once.
    a[2] = {9.0F, 0.0F, -150.0F, 1.5F, 100.0F};
    a[3] = {9.0F, -0.25F, 250.0F, 0.25F, -0.5F};
    // Slope is clamped to pi / 2 either way and stored as (value + pi / 2) * 10000: 2 gives 31415,
    // -2 gives 0, and 0.5 gives 20707.96, cut to 20707.
    a[4] = {9.0F, 0.0F, 2.0F, -2.0F, 0.5F};
    // Heading has twice the span of the slope and half its scale, (value + pi) * 5000, so 4 is
    // clamped to pi and gives the same 31415.
    a[5] = {9.0F, 4.0F, -4.0F, 0.0F, 1.0F};
    a[6] = {9.0F, 7.0F, -7.0F, 0.0F, 0.0F};
    // Here only the raw word is limited: 123.7 is cut to 123, -5 gives 0 and 70000 gives 65535.
    a[7] = {1.0F, 123.7F, -5.0F, 70000.0F, kNaN};
    // Cleared first, so that the 1 read further down can only come from AddGpsChannels.
    t->SetModified(0);
    ASSERT_TRUE(t->AddGpsChannels(Source(5), a, GpsChannelMode::All));
    ASSERT_TRUE(TestInvariantsHold(*t));

    struct Expect {
        const char* name;
        const char* unit;
        std::int32_t function;
        std::int32_t position;
        // The range written to the record is not the clamp: speed is clamped at 880, but its range
        // ends at 320.
        float low;
        float high;
        std::int16_t code;
        std::int16_t category;
        std::vector<std::uint16_t> raw;
    };
    // By hand: clamp, add the offset, scale, truncate (pi = 3.1415927).
    const Expect expect[8] = {
        {"GPS_Speed", "02011", 19, 0, 0, 320, 3001, 3, {31680, 360, 0, 0, 0}},
        {"GPS_Nsat", "08000", 0, 0, 0, 16, 600, 0, {20, 7, 0, 12, 0}},
        {"GPS_LatAcc", "04052", 1, 11, -2.5F, 2.5F, 3003, 0, {16000, 0, 16240, 32000, 0}},
        {"GPS_LonAcc", "04052", 2, 11, -2.5F, 2.5F, 3004, 0, {15960, 32000, 16040, 15920, 0}},
        {"GPS_Slope", "06012", 72, 0, -20, 20, 3005, 0, {15707, 31415, 0, 20707, 0}},
        {"GPS_Heading", "06011", 73, 0, -180, 180, 3006, 0, {31415, 0, 15707, 20707, 0}},
        {"GPS_Gyro", "11011", 47, 11, -90, 90, 3007, 0, {31415, 0, 15707, 15707, 0}},
        {"Altitude", "09030", 74, 0, 0, 500, 600, 0, {123, 0, 65535, 0, 0}},
    };
    ASSERT_EQ(t->GetChannelCount(), 12);
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(expect[kind].name);
        const int n = 3 + kind;
        const Expect& e = expect[kind];
        const TlxChannelRecord& r = Record(*t, n);
        EXPECT_EQ(r.GetName(), e.name);
        // The field is ten bytes long: a tab, five digits and four zero bytes. The zero bytes are
        // compared too, so leftovers behind the digits would fail.
        EXPECT_EQ(r.GetUnitField(), std::string("\t") + e.unit + std::string(4, '\0'));
        EXPECT_EQ(t->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorFunction(),
                  e.function);
        EXPECT_EQ(t->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorPosition(),
                  e.position);
        EXPECT_EQ(r.GetRangeLow(), e.low);
        EXPECT_EQ(r.GetRangeHigh(), e.high);
        EXPECT_EQ(r.GetSensorCode(), e.code);
        EXPECT_EQ(r.GetCategory(), e.category);
        EXPECT_EQ(r.GetSource(), TlxChannelRecord::kSourceGps);
        EXPECT_EQ(r.GetOrigin(), 0xFD);
        EXPECT_EQ(r.GetGpsKind(), kind);
        EXPECT_EQ(r.GetDerivedMarker(), 1U);
        EXPECT_EQ(r.GetTimingValid(), 0U);
        EXPECT_EQ(r.GetWord30(), 1U);
        EXPECT_EQ(r.GetWord34(), 1U);
        EXPECT_EQ(r.GetFilterWord(), 0);
        EXPECT_EQ(r.GetGain(), 1.0F);
        EXPECT_EQ(r.GetOffset(), 0.0F);
        // Rate code 2 belongs to the 10 Hz of the source, which also gives the period of 100 ms
        // checked below.
        EXPECT_EQ(r.GetRateCode(), 2);
        EXPECT_EQ(r.GetSampleCount(), 5U);
        EXPECT_EQ(t->GetTimingTable()[static_cast<std::size_t>(n)].periodMs, 100);
        EXPECT_EQ(Raw(*t, n), e.raw);
    }
    // The track's values were clamped in place; the altitude keeps its own.
    EXPECT_EQ(a[0][1], 880.0F);
    EXPECT_EQ(a[0][3], 0.0F);
    EXPECT_EQ(a[1][1], 20.0F);
    EXPECT_EQ(a[2][2], -100.0F);
    EXPECT_EQ(a[4][2], 3.1415927F / 2.0F);
    EXPECT_EQ(a[7][2], -5.0F);
    EXPECT_EQ(a[7][3], 70000.0F);

    // Three logger channels and eight GPS channels. The derived channel is not counted here,
    // although GetChannelCount includes it and gives 12.
    EXPECT_EQ(t->GetHeader().GetAcquiredCount(), 11);
    // Eight kinds of five samples make 40 new samples, each taking 2 bytes in the raw block and 4
    // bytes in the float block.
    EXPECT_EQ(t->GetHeader().GetRawDataSize(), rawSize + 2 * 40);
    EXPECT_EQ(t->GetHeader().GetFloatDataSize(), floatSize + 4 * 40);
    EXPECT_EQ(t->GetExtension().GetGpsChannelCount(), 8);
    EXPECT_EQ(t->GetExtension().GetGpsValue(), 77U);
    EXPECT_EQ(t->GetModified(), 1);
    // The logger channels moved into the new blocks with their samples.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Raw(*t, n), loggerRaw[static_cast<std::size_t>(n)]) << n;
        EXPECT_EQ(Samples(*t, n), loggerFloats[static_cast<std::size_t>(n)]) << n;
    }
    // The derived channel follows the GPS ones, built again the same.
    EXPECT_EQ(Record(*t, 11).GetName(), "Twice");
    EXPECT_EQ(Samples(*t, 11), twice);
    // Not a "41" logger: GPS speed becomes the speed reference.
    EXPECT_EQ(t->GetSpeedReferenceChannel(), 3);
}

TEST(CTLXGpsChannels, ModesChooseTheKinds) {
    struct Case {
        const char* what;
        GpsChannelMode mode;
        // Given to channel 2 of the fixture. The name "Speed" or the function 97 is enough on its
        // own to make it a pace channel, which keeps GPS speed out of mode 1 but not out of mode
        // 2.
        const char* paceName;
        std::int32_t paceFunction;
        int count;
        std::vector<std::string> added;
        // 0 means that no GPS speed is expected. The range check is then skipped, because index 3
        // holds GPS_Nsat.
        float speedHigh;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"mode 0, every kind", GpsChannelMode::All, "WheelSpd", 0, 8,
         {"GPS_Speed", "GPS_Nsat", "GPS_LatAcc", "GPS_LonAcc", "GPS_Slope", "GPS_Heading",
          "GPS_Gyro", "Altitude"}, 320},
        {"any other mode, every kind", static_cast<GpsChannelMode>(7), "WheelSpd", 0, 8,
         {"GPS_Speed", "GPS_Nsat", "GPS_LatAcc", "GPS_LonAcc", "GPS_Slope", "GPS_Heading",
          "GPS_Gyro", "Altitude"}, 320},
        {"mode 1", GpsChannelMode::SpeedAndSatellites, "WheelSpd", 0, 2,
         {"GPS_Speed", "GPS_Nsat"}, 50},
        {"mode 1 with a channel named Speed", GpsChannelMode::SpeedAndSatellites, "Speed", 0, 1,
         {"GPS_Nsat"}, 0},
        {"mode 1 with a pace channel", GpsChannelMode::SpeedAndSatellites, "WheelSpd", 97, 1,
         {"GPS_Nsat"}, 0},
        {"mode 2", GpsChannelMode::SpeedSatellitesSlopeAltitude, "WheelSpd", 0, 4,
         {"GPS_Speed", "GPS_Nsat", "GPS_Slope", "Altitude"}, 80},
        {"mode 2 with a pace channel", GpsChannelMode::SpeedSatellitesSlopeAltitude, "Speed", 0, 4,
         {"GPS_Speed", "GPS_Nsat", "GPS_Slope", "Altitude"}, 80},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        testsupport::TlxFixture f = OpsFixture();
        f.channels[2].name = c.paceName;
        f.channels[2].function = c.paceFunction;
        auto t = bench.Open(f);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->HasPaceSpeedChannel(),
                  std::string(c.paceName) == "Speed" || c.paceFunction == 97);
        EXPECT_EQ(t->GetGpsChannelCountForMode(c.mode), c.count);
        int included = 0;
        // Runs one number past each end of the kinds 0 to 7. If -1 or 8 were accepted, the sum
        // would no longer agree with the count of the mode.
        for (int kind = -1; kind <= 8; ++kind) {
            included += t->IsGpsKindIncluded(kind, c.mode) ? 1 : 0;
        }
        EXPECT_EQ(included, c.count);

        GpsChannelArrays a = FullArrays(650);
        ASSERT_TRUE(t->AddGpsChannels(Source(650), a, c.mode));
        ASSERT_TRUE(TestInvariantsHold(*t));
        std::vector<std::string> names = Names(*t);
        // Drops the three logger channels. The vectors are compared in order, so the added kinds
        // also have to follow each other by number.
        names.erase(names.begin(), names.begin() + 3);
        EXPECT_EQ(names, c.added);
        if (c.speedHigh > 0) {
            EXPECT_EQ(Record(*t, 3).GetRangeHigh(), c.speedHigh);
        }
    }
}

TEST(CTLXGpsChannels, RemovingGivesBackTheTestAsItWas) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->AppendMathChannel(Definition("Twice", "RPM * 2"), false, 0));
    // This formula names a channel that does not exist yet, and the append still has to succeed.
    // The channel sits at 4 now and at 12 once the GPS channels are in.
    ASSERT_TRUE(t->AppendMathChannel(Definition("Fast", "GPS_Speed * 2", 2, 1), false, 0));
    const Snapshot before(*t);

    GpsChannelArrays a = FullArrays(650);
    ASSERT_TRUE(t->AddGpsChannels(Source(650), a, GpsChannelMode::All));
    ASSERT_TRUE(TestInvariantsHold(*t));
    // A math channel over a GPS channel is computed once the GPS channels are there.
    const std::vector<float> fast = Samples(*t, 12);
    const std::vector<float> gpsSpeed = Samples(*t, 3);
    // Sample 100 comes from value 101, which is 0.25 * (101 % 8) = 1.25. Without this check two
    // channels full of zeros would pass the comparison below.
    EXPECT_NE(gpsSpeed[100], 0.0F);
    EXPECT_EQ(fast[100], gpsSpeed[100] * 2.0F);

    t->SetModified(0);
    t->RemoveGpsChannels();
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_EQ(t->GetModified(), 1);
    // The extension is part of the comparison, so the GPS count and value must be back as well,
    // and the math channel over GPS_Speed must hold what it held without its source.
    EXPECT_TRUE(Snapshot(*t) == before);

    // Twice without removing: sixteen GPS channels, and then they do not match the count the
    // test keeps, so removing leaves them.
    ASSERT_TRUE(t->AddGpsChannels(Source(650), a, GpsChannelMode::All));
    ASSERT_TRUE(t->AddGpsChannels(Source(650), a, GpsChannelMode::All));
    EXPECT_EQ(t->GetChannelCount(), 5 + 16);
    EXPECT_EQ(t->GetExtension().GetGpsChannelCount(), 8);
    const Snapshot twice(*t);
    t->RemoveGpsChannels();
    EXPECT_TRUE(Snapshot(*t) == twice);
}

TEST(CTLXGpsChannels, SpeedReferenceByTheLoggerRule) {
    struct Case {
        const char* what;
        bool logger41;
        bool loggerGpsSpeed; // Shaft is made a speed channel marked as the logger's GPS speed
        bool derivedReference;
        bool pace; // WheelSpd is a pace channel, so mode 1 adds no GPS speed
        GpsChannelMode mode;
        // Both expectations are channel indexes: 3 is GPS_Speed, 2 is WheelSpd and 1 is Shaft. The
        // derived reference moves from 4 to 12 and back, as eight channels are put in before it.
        int withGps;
        int afterRemoval;
    };
    const Case cases[] = {
        {"another logger: GPS speed", false, false, false, false, GpsChannelMode::All, 3, 2},
        {"another logger, no GPS speed added: kept", false, false, false, true,
         GpsChannelMode::SpeedAndSatellites, 2, 2},
        {"another logger, a derived reference stays with its channel", false, false, true, false,
         GpsChannelMode::All, 12, 4},
        {"a 41 logger with a GPS speed of its own", true, true, false, false, GpsChannelMode::All,
         1, 1},
        {"a 41 logger without one: the last speed channel", true, false, false, false,
         GpsChannelMode::All, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        testsupport::TlxFixture f = OpsFixture();
        // On such a logger its own GPS speed wins, and without one the last speed channel does.
        // That is GPS_Speed while the GPS channels are there and WheelSpd after they are removed.
        if (c.logger41) {
            f.header.loggerIdFirst = 0x41;
        }
        if (c.loggerGpsSpeed) {
            f.channels[1].category = 3;
            f.channels[1].function = 95;
        }
        if (c.pace) {
            f.channels[2].function = 97;
        }
        auto t = bench.Open(f);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->AppendMathChannel(Definition("Twice", "RPM * 2"), false, 0));
        if (c.derivedReference) {
            SCanaleMath d = Definition("Fast", "WheelSpd * 2", 2, 3);
            // The mark belongs to the derived channel, so the reference has to follow that channel
            // when its index changes.
            d.m_speedReference = 1;
            ASSERT_TRUE(t->AppendMathChannel(d, false, 0));
            ASSERT_EQ(t->GetSpeedReferenceChannel(), 4);
        }
        GpsChannelArrays a = FullArrays(650);
        ASSERT_TRUE(t->AddGpsChannels(Source(650), a, c.mode));
        EXPECT_EQ(t->GetSpeedReferenceChannel(), c.withGps);
        EXPECT_TRUE(t->HasDistanceTable());
        ASSERT_TRUE(TestInvariantsHold(*t));
        t->RemoveGpsChannels();
        EXPECT_EQ(t->GetSpeedReferenceChannel(), c.afterRemoval);
        EXPECT_TRUE(TestInvariantsHold(*t));
    }
}

TEST(CTLXGpsChannels, AddsOnlyWhatTheArraysAndTheSourceCanGive) {
    Bench bench;
    auto t = bench.Open(OpsFixture());
    ASSERT_TRUE(t);

    // Arrays shorter than M, a missing kind and kinds that do not exist add nothing of theirs.
    GpsChannelArrays a = FullArrays(650);
    // One value short of M is enough to leave the whole kind out; the channel is not filled up.
    // Kinds 0, 1, 3, 4, 6 and 7 remain.
    a[2].resize(649);
    a.erase(5);
    a[9] = std::vector<float>(650, 1.0F);
    a[-1] = std::vector<float>(650, 1.0F);
    ASSERT_TRUE(t->AddGpsChannels(Source(650), a, GpsChannelMode::All));
    ASSERT_TRUE(TestInvariantsHold(*t));
    std::vector<std::string> names = Names(*t);
    EXPECT_EQ(names, (std::vector<std::string>{"RPM", "Shaft", "WheelSpd", "GPS_Speed", "GPS_Nsat",
                                               "GPS_LonAcc", "GPS_Slope", "GPS_Gyro", "Altitude"}));
    // The stored count is that of the channels really added. RemoveGpsChannels compares it with
    // the GPS channels it finds, so a count of 8 here would block the removal below.
    EXPECT_EQ(t->GetExtension().GetGpsChannelCount(), 6);
    t->RemoveGpsChannels();
    EXPECT_EQ(t->GetChannelCount(), 3);

    // Nothing at all: the test stays as it was.
    const Snapshot before(*t);
    struct Case {
        const char* what;
        GpsSourceInfo source;
        GpsChannelArrays arrays;
        GpsChannelMode mode;
    };
    const std::vector<Case> cases = {
        {"every array too short", Source(651), FullArrays(650), GpsChannelMode::All},
        {"no array of the mode", Source(650), GpsChannelArrays{{2, std::vector<float>(650)}},
         GpsChannelMode::SpeedAndSatellites},
        {"no samples", Source(0), FullArrays(650), GpsChannelMode::All},
        {"a rate without a rate code", Source(650, 25), FullArrays(650), GpsChannelMode::All},
        {"rate 0", Source(650, 0), FullArrays(650), GpsChannelMode::All},
        {"a rate beyond any code", Source(650, 40000), FullArrays(650), GpsChannelMode::All},
    };
    // Each case is copied, because the table is const and AddGpsChannels clamps the arrays it is
    // given in place.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(t->AddGpsChannels(c.source, c.arrays, c.mode));
        EXPECT_TRUE(Snapshot(*t) == before);
    }
    // A count the channels do not match: nothing removed.
    t->GetExtension().SetGpsChannelCount(2);
    const Snapshot mismatched(*t);
    t->RemoveGpsChannels();
    EXPECT_TRUE(Snapshot(*t) == mismatched);

    // A test without samples takes no GPS channels.
    CTLX empty(nullptr, nullptr, nullptr, nullptr, 1);
    GpsChannelArrays full = FullArrays(10);
    EXPECT_FALSE(empty.AddGpsChannels(Source(10), full, GpsChannelMode::All));
    empty.RemoveGpsChannels();
    EXPECT_EQ(empty.GetChannelCount(), 0);
}

TEST(CTLXGpsChannels, SavesTheTestAtOnce) {
    Bench bench;
    auto t = bench.Open(OpsFixture(), "saved.tlx");
    ASSERT_TRUE(t);
    GpsChannelArrays a = FullArrays(650);
    ASSERT_TRUE(t->AddGpsChannels(Source(650), a, GpsChannelMode::All));
    // No save is called between the add and this second opening, so what is read here was written
    // by AddGpsChannels itself.
    auto again = bench.OpenPath(bench.Path("saved.tlx"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Names(*again), Names(*t));
    for (int n = 3; n < 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Raw(*again, n), Raw(*t, n));
        EXPECT_EQ(Samples(*again, n), Samples(*t, n));
    }
    EXPECT_EQ(again->GetExtension().GetGpsChannelCount(), 8);
    EXPECT_EQ(again->GetSpeedReferenceChannel(), 3);
    // Nothing else was left in the folder: the test and the copy opening made.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(bench.Path("saved.tlx")).parent_path())) {
        files.push_back(e.path().filename().string());
    }
    // A directory is listed in no defined order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"saved.bak", "saved.tlx"}));

    // When the write cannot be made the channels are still added and the test stays modified.
    auto other = bench.Open(OpsFixture(), "unsaved.tlx");
    ASSERT_TRUE(other);
    const std::filesystem::path folder =
        std::filesystem::path(bench.Path("unsaved.tlx")).parent_path();
    // Appending to the string gives a name beside the folder; joining paths with a slash would
    // give one inside it.
    const std::filesystem::path moved = folder.string() + ".moved";
    std::filesystem::rename(folder, moved);
    testsupport::WriteBytes(folder.string(), "a file where the folder was");
    // The result is kept and checked only after the folder is back in place. The file has to be
    // removed before the rename, as a directory cannot take the place of a plain file.
    const bool added = other->AddGpsChannels(Source(650), a, GpsChannelMode::All);
    std::filesystem::remove(folder);
    std::filesystem::rename(moved, folder);
    EXPECT_TRUE(added);
    EXPECT_EQ(other->GetModified(), 1);
    EXPECT_EQ(other->GetChannelCount(), 11);
}

TEST(CTLXGpsChannels, OlderLayoutsKeepNoForeignBytesInGpsChannels) {
    for (const std::uint16_t version : {451, 550, 600}) {
        SCOPED_TRACE(version);
        Bench bench;
        auto t = bench.Open(tlxtest::SmallFixture(version), "older.tlx");
        ASSERT_TRUE(t);
        const int logger = t->GetChannelCount();
        GpsChannelArrays a = FullArrays(300);
        ASSERT_TRUE(t->AddGpsChannels(Source(300), a, GpsChannelMode::All));
        ASSERT_TRUE(TestInvariantsHold(*t));
        auto again = bench.OpenPath(bench.Path("older.tlx"));
        ASSERT_TRUE(again);
        // This has to stop the test when it fails, because the loops below use indexes up to
        // logger + 7.
        ASSERT_EQ(again->GetChannelCount(), logger + 8);
        ASSERT_TRUE(TestInvariantsHold(*again));
        for (int n = logger; n < logger + 8; ++n) {
            SCOPED_TRACE(n);
            const std::vector<std::uint16_t> raw = Raw(*again, n);
            if (version == 550) {
                // The layout holds samples of its first two channels only.
                EXPECT_EQ(raw, std::vector<std::uint16_t>(300, 0));
            } else {
                EXPECT_EQ(raw, Raw(*t, n));
            }
        }
        for (int n = 0; n < logger; ++n) {
            EXPECT_EQ(Raw(*again, n), Raw(*t, n));
        }
        // The loader removes them before it adds them again, also where the layout keeps no
        // count of them (below version 500).
        again->RemoveGpsChannels();
        EXPECT_EQ(again->GetChannelCount(), logger);
        EXPECT_TRUE(TestInvariantsHold(*again));
    }
}
