// Channel objects: texts and accessors, old unit descriptors, values at a time and at the
// cursor, spectrum and histogram windows, the channel settings with their parameter labels, and
// the channel list.

#include "data/CTLXMisura.h"

#include "channels/CDBSensori.h"
#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLXMisuraList.h"
#include "profile/CProfile.h"
#include "profile/IMisura.h"
#include "support/SensorsDb.h"
#include "support/SoftAssertRecorder.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using testsupport::FixtureChannel;
using testsupport::TlxFixture;

namespace {

// Sets just the fields the tests vary; whatever else a FixtureChannel holds keeps its default
// unless the test changes it afterwards. The rate is a code, not a frequency: the tests below read
// code 2 as one sample every 100 ms and code 5 as one every 10 ms, so a time window has to be
// converted with the right one before it is compared with sample indices.
FixtureChannel Channel(const std::string& name, std::int16_t code, const std::string& unit,
                       std::vector<std::uint16_t> raw, std::uint16_t rate = 5) {
    FixtureChannel ch;
    ch.name = name;
    ch.sensorCode = code;
    ch.unit = unit;
    ch.rateCode = rate;
    ch.raw = std::move(raw);
    return ch;
}

// Wraps the channels in the smallest test the loader is given here: version 600, one lap of 1000
// ms and one run. FillDerivedFields is called last, when channels, laps and runs are in place, so
// a field that it should take into account has to be set before this helper is called or inside it
// above that call.
TlxFixture Channels(std::vector<FixtureChannel> channels) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "channels.tlx";
    f.info.testName = "Channels";
    f.channels = std::move(channels);
    f.laps.resize(1);
    f.laps[0].duration = 1000;
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// A test with a units manager over the unit preferences (and optionally the seeded sensors
// database, for coded unit descriptors).
struct Loaded {
    // The units manager is initialised before the fixture is loaded and the channel list built, so
    // the channel objects find their units and formats ready. Without the database it gets a null
    // pointer, which is enough for units written as plain text. The checks are EXPECT ones because
    // gtest's fatal assertions return from the function and cannot be used in a constructor.
    explicit Loaded(const TlxFixture& f, IProfile* profile = nullptr, bool database = false)
        : test(nullptr, profile, &units, nullptr, 1) {
        if (database) {
            testsupport::BuildSensorsDatabase(dir.Path());
            std::string error;
            EXPECT_TRUE(db.Open(dir.Path(), error)) << error;
            units.Init(&db, &prefs);
        } else {
            units.Init(nullptr, &prefs);
        }
        EXPECT_TRUE(datatest::LoadFixture(test, f));
        test.RebuildChannelList();
    }
    // Looks the channel up in the current list at every call. Tests that rebuild the list call
    // this again afterwards instead of keeping the earlier reference. The index must be one the
    // list holds.
    CTLXMisura& At(int n) {
        CTLXMisura* misura = test.GetChannelList()->GetAt(n);
        EXPECT_NE(misura, nullptr);
        return *misura;
    }

    // The declaration order matters. Members are built from top to bottom and destroyed in
    // reverse, so the test goes first, then the units manager it points to, then the preferences
    // and the database the manager was given, and last the directory holding the database files.
    testsupport::TempDir dir;
    CDBSensori db;
    CUnitPreferences prefs;
    CUnitsManager units;
    CTLX test;
};

// Sample i is i * step, so an expected value can be worked out from its index: Ramp(50, 10) runs
// 0, 10, 20 up to 490. The cast would wrap above 65535, which the sizes used here stay far below.
std::vector<std::uint16_t> Ramp(std::size_t n, std::uint16_t step = 1) {
    std::vector<std::uint16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<std::uint16_t>(i * step);
    }
    return v;
}

} // namespace

// Two channels are compared: an acquired one with samples and a calculated one with none, which
// carries a formula instead. Range, gain and offset get distinct values, so a getter that reads a
// neighbouring field shows up at once.
TEST(CTLXMisura, TextsAndAccessorsFromTheRecordAndTheUnitsManager) {
    FixtureChannel speed = Channel("Speed", 1, "km/h", Ramp(100), 2);
    speed.rangeLow = -5.0F;
    speed.rangeHigh = 250.0F;
    speed.gain = 1.5F;
    speed.offset = -2.0F;
    FixtureChannel math = Channel("Double", 999, "volt", {}, 5);
    math.source = 0;
    math.derived = true;
    math.origin = 0xFF;
    math.formula = "Speed*2";
    Loaded t(Channels({speed, math}));
    // These go straight into the timing table after Loaded has already built the channel list. The
    // stored minimum, average and maximum checked further down must therefore come from the table
    // as it is now, not from a copy taken when the channel object was made.
    t.test.GetTimingTable()[0].minimum = 1.0F;
    t.test.GetTimingTable()[0].average = 2.0F;
    t.test.GetTimingTable()[0].maximum = 3.0F;
    CTLXMisura& c = t.At(0);
    EXPECT_EQ(c.GetChannelIndex(), 0);
    EXPECT_EQ(c.GetOwnerId(), 0);
    EXPECT_EQ(c.GetName(), "Speed");
    EXPECT_EQ(c.GetUnitText(), "km/h");
    EXPECT_EQ(c.GetValueFormat(), "%.1f");
    EXPECT_EQ(c.GetLabel(), "Speed [km/h]");
    EXPECT_EQ(c.GetUnitClass(), 1);
    EXPECT_EQ(t.test.GetTimingTable()[0].unitClass, 1);
    // The raw text is the whole ten-byte field with its padding, not a C string. The expected
    // value needs the explicit length 10, since a string built from the literal alone would end at
    // the first zero byte after "km/h".
    EXPECT_EQ(c.GetRawUnitText(), std::string("km/h\0\0\0\0\0\0", 10));
    EXPECT_TRUE(c.IsPlainUnitText());
    EXPECT_EQ(c.GetSensorTypeCode(), 1);
    EXPECT_EQ(c.GetDefaultHistogramLow(), -5.0F);
    EXPECT_EQ(c.GetDefaultHistogramHigh(), 250.0F);
    EXPECT_EQ(c.GetStoredMinimum(), 1.0F);
    EXPECT_EQ(c.GetStoredAverage(), 2.0F);
    EXPECT_EQ(c.GetStoredMaximum(), 3.0F);
    // Rate code 2 gives a period of 100 ms, and the frequency is 1000 / 100 = 10 Hz.
    EXPECT_EQ(c.GetSamplePeriod(), 100);
    EXPECT_EQ(c.GetFrequency(), 10);
    EXPECT_EQ(c.GetSampleCount(), 100U);
    EXPECT_EQ(c.GetSamples().size(), 100U);
    EXPECT_EQ(c.GetGain(), 1.5F);
    EXPECT_EQ(c.GetOffset(), -2.0F);
    EXPECT_EQ(c.GetFormulaText(), "");
    EXPECT_EQ(t.At(1).GetFormulaText(), "Speed*2");
    EXPECT_EQ(t.At(1).GetLabel(), "Double [volt]");
    EXPECT_FALSE(c.HasFFT());
    EXPECT_FALSE(c.HasHistogram());
}

// A descriptor starting with a vertical tab is the packed form, one starting with a tab the text
// form. The rewrite depends on three things together: a packed field, an origin of 0xFD or 0xFF,
// and a sensor code from a known set. The last three cases each break one of these conditions and
// expect the field unchanged.
TEST(CTLXMisura, OldPackedUnitDescriptorsOfCalculatedChannelsAreRewritten) {
    struct Case {
        const char* what;
        std::uint8_t origin;
        std::int16_t code;
        std::string unit;
        std::string expected;
    };
    const std::string vt = "\v";
    // For code 600 the expected fields show that bytes are replaced in place. The first byte
    // becomes a tab, the next four become "0800" if the unit is 800 and otherwise stay, the sixth
    // becomes the decimals digit, and the last four are zeroed. With decimals that are not handled
    // the sixth byte keeps what the packed field had there, which is why "\t0800w" ends in the w
    // of "zzwxyz".
    const Case cases[] = {
        {"GPS speed", 0xFD, 3001, vt + "\x11\x12xyzabc", std::string("\t02011\0\0\0\0", 10)},
        {"acceleration", 0xFF, 3003, vt + "abcdefghi", std::string("\t04052\0\0\0\0", 10)},
        {"acceleration 3004", 0xFF, 3004, vt + "abcdefghi", std::string("\t04052\0\0\0\0", 10)},
        {"slope", 0xFF, 3005, vt + "abcdefghi", std::string("\t06012\0\0\0\0", 10)},
        {"heading", 0xFF, 3006, vt + "abcdefghi", std::string("\t06011\0\0\0\0", 10)},
        {"gyro", 0xFF, 3007, vt + "abcdefghi", std::string("\t11011\0\0\0\0", 10)},
        {"code 600 of unit 800, 3 decimals", 0xFF, 600, vt + "\x20\x33zzwxyz",
         std::string("\t08003\0\0\0\0", 10)},
        {"code 600 of another unit, 5 decimals", 0xFF, 600, vt + "\x23\x51zzwxyz",
         std::string("\t\x23\x51zz5\0\0\0\0", 10)},
        {"code 600 with other decimals", 0xFF, 600, vt + "\x20\x73zzwxyz",
         std::string("\t0800w\0\0\0\0", 10)},
        {"another code stays packed", 0xFF, 999, vt + "abcdefghi", vt + "abcdefghi"},
        {"an acquired channel stays packed", 0, 3001, vt + "abcdefghi", vt + "abcdefghi"},
        {"a text descriptor is left", 0xFF, 3001, "\t02021", std::string("\t02021\0\0\0\0", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureChannel ch = Channel("GPS", c.code, "", {1, 2, 3});
        ch.origin = c.origin;
        TlxFixture f = Channels({ch});
        Loaded t(f);
        // The fixture writer keeps the unit text short: the whole field is set here.
        TlxChannelRecord& r = t.test.GetChannelRecords()[0];
        std::memcpy(r.Data() + 20, c.unit.data(), 10);
        // Loaded built the list while the record still had an empty unit. It is built again so
        // that the channel object meets the descriptor just written into the record.
        t.test.RebuildChannelList();
        EXPECT_EQ(std::string(t.At(0).GetRawUnitText()), c.expected);
        // Plain means just that the field does not start with a tab, so a descriptor left in the
        // packed form counts as plain text too.
        EXPECT_EQ(t.At(0).IsPlainUnitText(), c.expected[0] != '\t');
    }
}

// Both lookups divide the time by the sample period and interpolate between two neighbouring
// samples, so they need at least two samples and a period above 0. The second channel has a single
// sample to cover the first of these conditions.
TEST(CTLXMisura, ValueAtTimeIsLinearBetweenSamples) {
    Loaded t(Channels(
        {Channel("Four", 999, "volt", {0, 10, 20, 40}, 2), Channel("One", 999, "volt", {7}, 2)}));
    const CTLXMisura& c = t.At(0);
    // Samples are 100 ms apart. Time 250 lies half way between 20 and 40 and gives 30. Time 300
    // already falls on the last sample, so the pair 20 and 40 is used again with fraction 0 and
    // gives 20, not 40. Time 1099 leaves a remainder of 99 ms: 20 + 0.99 * 20 = 39.8.
    const std::pair<std::uint32_t, float> cases[] = {
        {0, 0.0F},
        {50, 5.0F},
        {150, 15.0F},
        {250, 30.0F},
        // From the last sample on, the last pair with the fraction of the period.
        {300, 20.0F},
        {350, 30.0F},
        {1000, 20.0F},
        {1099, 39.8F},
    };
    std::vector<std::uint32_t> times;
    for (const auto& [time, value] : cases) {
        SCOPED_TRACE(time);
        EXPECT_NEAR(c.GetValueAtTime(time), value, 1e-4);
        times.push_back(time);
    }
    // The batch lookup gives the same bits at every time, and replaces what the vector held.
    std::vector<float> values{1.0F, 2.0F};
    c.GetValuesAtTimes(times, values);
    ASSERT_EQ(values.size(), times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        SCOPED_TRACE(times[k]);
        // Exact equality, unlike the tolerance used above: the batch version has to do the same
        // float arithmetic in the same order as the single lookup. Hoisting a division or changing
        // the rounding in just one of them would break this.
        EXPECT_EQ(values[k], c.GetValueAtTime(times[k]));
    }
    // One sample, or no period: 0 at every time.
    EXPECT_EQ(t.At(1).GetValueAtTime(0), 0.0F);
    EXPECT_EQ(t.At(1).GetValueAtTime(100), 0.0F);
    t.At(1).GetValuesAtTimes(times, values);
    EXPECT_EQ(values, std::vector<float>(times.size(), 0.0F));
    // The period is cleared in the timing table without rebuilding the list, and the same channel
    // object must notice it. A zero period would otherwise be a divisor.
    t.test.GetTimingTable()[0].periodMs = 0;
    EXPECT_EQ(c.GetValueAtTime(150), 0.0F);
    c.GetValuesAtTimes(times, values);
    EXPECT_EQ(values, std::vector<float>(times.size(), 0.0F));
}

// The reference is 10, the value at 100 ms, and the cursor value is 30, so the difference is 20.
// The second argument of SetCursorTime is the time between reference and cursor in milliseconds,
// and the call returns it. The rate uses that argument and not the distance between the two times
// passed in: 20 over 2000 ms is 10 per second, while 150 ms would give about 133.
TEST(CTLXMisura, CursorReferenceAndChangePerSecond) {
    Loaded t(Channels({Channel("Speed", 1, "km/h", {0, 10, 20, 40}, 2)}));
    CTLXMisura& c = t.At(0);
    c.StoreReferenceValue(100);
    EXPECT_EQ(c.GetReferenceValue(), 10.0F);
    EXPECT_EQ(c.SetCursorTime(250, 2000), 2000U);
    EXPECT_EQ(c.GetCurrentValue(), 30.0F);
    EXPECT_EQ(c.GetValueText(), "30.0");
    EXPECT_EQ(c.GetDifference(), 20.0F);
    EXPECT_EQ(c.GetChangePerSecondRef(), 10.0F);
    // Without a reference point there is no change per second.
    c.SetCursorTime(300, 0);
    // The span of 0 stands for a missing reference and also has to be caught before the division,
    // so the result is 0 and not infinity.
    EXPECT_EQ(c.GetChangePerSecondRef(), 0.0F);
    c.SetSpectrumReadout(-12.345F);
    // Two decimals, rounded and not cut: the float nearest to -12.345 lies slightly further from
    // zero, so it prints as -12.35.
    EXPECT_EQ(c.GetSpectrumReadoutText(), "-12.35");
    c.ClearSpectrumReadout();
    EXPECT_EQ(c.GetSpectrumReadout(), 0.0F);
    // A cleared readout gives an empty text, not "0.00", even though its value reads 0.
    EXPECT_EQ(c.GetSpectrumReadoutText(), "");
}

TEST(CTLXMisura, PaceChannelsShowMinutesAndSeconds) {
    // A sensor whose database row shows the descriptor's own unit.
    FixtureChannel pace = Channel("Pace", 338, "\t02071", {5, 6}, 2);
    // The descriptor is in coded form, so the sensors database is needed here to turn it into a
    // unit name.
    Loaded t(Channels({pace}), nullptr, true);
    CTLXMisura& c = t.At(0);
    // The test stops here if the descriptor does not resolve to min/km, because the minutes and
    // seconds expected below depend on that unit.
    ASSERT_EQ(c.GetUnitText(), "min/km");
    // 5.5 minutes per km is 5 minutes 30 seconds: 5.3.
    c.SetCursorTime(50, 0);
    EXPECT_NEAR(c.GetCurrentValue(), 5.3F, 1e-5);
    EXPECT_EQ(c.GetValueText(), "5.3");
}

// The format comes from the preferences, so it may be any text. A format with one integer or one
// floating conversion is used, with any text around it. The others in the table, such as a string
// conversion, two conversions or a lone percent sign, do not match a single number, which printf
// leaves undefined, and the value is shown with two decimals instead.
TEST(CTLXMisura, TheValueTextFollowsTheUnitFormatOrTwoDecimals) {
    // Code 52 shows pressures with the preferences' second pressure format; the fixture's raw
    // values are the samples, 100 ms apart, so the cursor at 50 ms reads 7.5.
    Loaded t(Channels({Channel("Oil", 52, "bar", {7, 8}, 2)}));
    struct SCase {
        const char* format;
        const char* expected;
    };
    const SCase cases[] = {
        {"%s", "7.50"},      {"%n", "7.50"},
        {"%f%f", "7.50"},    {"%", "7.50"},
        {"%x", "7.50"},      {"%d", "7"}, // an integer format truncates
        {"%i bar", "7 bar"}, {"%.3f bar", "7.500 bar"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        t.prefs.m_pressureFormat2 = c.format;
        // The preference is changed after the channel was made, so the list is rebuilt for the
        // channel to take up the new format. The reference is fetched afterwards for the same
        // reason.
        t.test.RebuildChannelList();
        CTLXMisura& channel = t.At(0);
        // The format getter hands back the preference as it stands, even when it cannot be used.
        // The fallback to two decimals happens later, when GetValueText builds the text.
        ASSERT_EQ(channel.GetValueFormat(), c.format);
        channel.SetCursorTime(50, 0);
        ASSERT_EQ(channel.GetCurrentValue(), 7.5F);
        EXPECT_EQ(channel.GetValueText(), c.expected);
    }
}

TEST(CTLXMisura, SpectrumOfAWindow) {
    std::vector<std::uint16_t> wave(512);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        // The offset of 1000 keeps the wave between 500 and 1500, so the unsigned raw values
        // cannot go below zero.
        wave[i] = static_cast<std::uint16_t>(1000 + std::lround(500 * std::sin(i * 0.3)));
    }
    Loaded t(Channels({Channel("Wave", 999, "volt", wave, 5)}));
    CTLXMisura& c = t.At(0);
    EXPECT_FALSE(c.HasFFT());
    // 100 Hz; 200 samples from the 50th.
    EXPECT_FLOAT_EQ(c.ComputeSpectrum(500, 2000), 100.0F);
    ASSERT_TRUE(c.HasFFT());
    CFFT reference;
    const std::span<const float> s = c.GetSamples();
    reference.ComputeSpectrum(s.data() + 50, 200, 10);
    ASSERT_EQ(c.GetFFT().GetBinCount(), reference.GetBinCount());
    for (std::uint32_t i = 0; i < reference.GetBinCount(); ++i) {
        // The bins are compared exactly, as both sides run the same CFFT code on the same samples.
        // A difference would mean the window was cut at another sample or another period was
        // passed.
        EXPECT_EQ(c.GetFFT().GetPower()[i], reference.GetPower()[i]) << i;
    }
    // A window that reaches past the end takes what is there; one past the samples computes
    // nothing.
    EXPECT_FLOAT_EQ(c.ComputeSpectrum(4000, 100000), 100.0F);
    CFFT tail;
    tail.ComputeSpectrum(s.data() + 400, 112, 10);
    EXPECT_EQ(c.GetFFT().GetBinCount(), tail.GetBinCount());
    // The powers are copied because the next call could overwrite them in place. That call starts
    // at sample 600, beyond the 512 there are, and must leave the earlier spectrum as it was.
    const std::vector<float> before(c.GetFFT().GetPower().begin(), c.GetFFT().GetPower().end());
    c.ComputeSpectrum(6000, 1000);
    EXPECT_EQ(std::vector<float>(c.GetFFT().GetPower().begin(), c.GetFFT().GetPower().end()),
              before);
}

// The bounds are looked up in order. A bound passed by the caller wins. A missing one comes from
// the profile's measure of the same name, or from the channel record if there is no profile at
// all. A profile that lacks the measure does not fall back to the record: unless both bounds are
// given, nothing is computed and the call returns false.
TEST(CTLXMisura, HistogramBoundsFromArgumentsProfileOrRecord) {
    FixtureChannel ch = Channel("Temp", 999, "volt", Ramp(100), 5);
    ch.rangeLow = 0.0F;
    ch.rangeHigh = 200.0F;
    const TlxFixture f = Channels({ch});

    struct Case {
        const char* what;
        bool profile;
        bool measure;
        bool giveLow;
        bool giveHigh;
        bool computed;
        float low;
        float high;
    };
    const Case cases[] = {
        {"no profile: the record's range", false, false, false, false, true, 0.0F, 200.0F},
        {"the profile's measure", true, true, false, false, true, 10.0F, 50.0F},
        {"the profile without a measure", true, false, false, false, false, 0, 0},
        {"bounds given", true, false, true, true, true, 20.0F, 40.0F},
        {"one bound given, the other from the measure", true, true, true, false, true, 20.0F,
         50.0F},
        {"one bound given, no measure", true, false, false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the Loaded object that receives its address, so it is still alive when
        // the test using it is destroyed. Each case gets a new profile, so a measure added in one
        // cannot serve the next.
        CProfile profile(nullptr, nullptr);
        if (c.measure) {
            profile.AddMeasure("Temp", SChiaveBase{0, 0}, 10.0F, 50.0F, 2, false, 0.0F, false, 0.0F,
                               "volt", false);
        }
        Loaded t(f, c.profile ? &profile : nullptr);
        CTLXMisura& m = t.At(0);
        // Both bounds always have a value, but the call passes a null pointer for one that the
        // case does not give. Null is what asks for the lookup.
        const float low = 20.0F;
        const float high = 40.0F;
        float peakTime = 0.0F;
        float peakPercent = 0.0F;
        // 0.5 s from 0.2 s: samples 20 .. 69.
        EXPECT_EQ(m.ComputeHistogram(200, 500, 10, c.giveLow ? &low : nullptr,
                                     c.giveHigh ? &high : nullptr, peakTime, peakPercent),
                  c.computed);
        if (!c.computed) {
            // A call that computes nothing also leaves the caller's peaks alone.
            EXPECT_EQ(peakTime, 0.0F);
            continue;
        }
        CIstogramma reference(CTLXMisura::kHistogramBins, CTLXMisura::kHistogramRows);
        // The reference repeats the expected cut by hand: 200 ms is sample 20 and 500 ms is 50
        // samples at 10 ms each.
        reference.Compute(m.GetSamples().data() + 20, 50, 10, 10, c.low, c.high, false);
        EXPECT_EQ(m.GetHistogram().GetLow(), c.low);
        EXPECT_EQ(m.GetHistogram().GetHigh(), c.high);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(m.GetHistogram().GetBinCount(i), reference.GetBinCount(i)) << i;
        }
        // The peaks started at 0, so raising them gives exactly this histogram's own maxima. The
        // second call below starts from 1e9 and sees no change. Passing the same two variables
        // through several calls therefore collects the largest peak of them all.
        EXPECT_EQ(peakTime, reference.GetMaxTime());
        EXPECT_EQ(peakPercent, reference.GetMaxPercent());
        if (c.measure && !c.giveLow) {
            EXPECT_EQ(m.GetProfileMeasure(), profile.FindMeasure("Temp"));
            // Bounds 10 and 50 come from the record of the channel's own unit: another unit
            // would have given a new record's 0 and 111.
        }
        // The peaks are only ever raised.
        float bigTime = 1e9F;
        float bigPercent = 1e9F;
        EXPECT_TRUE(m.ComputeHistogram(200, 500, 10, &low, &high, bigTime, bigPercent));
        EXPECT_EQ(bigTime, 1e9F);
        EXPECT_EQ(bigPercent, 1e9F);
        // A window past the samples computes nothing.
        EXPECT_FALSE(m.ComputeHistogram(5000, 500, 10, &low, &high, bigTime, bigPercent));
    }
}

// The setters return the value actually stored, which may differ from the one given. Each group
// compares that result with the record or the extra data behind it. Most groups also check that
// the test is marked modified, and the flag is cleared before the gain and name groups so that an
// earlier setter cannot make those pass.
TEST(CTLXMisura, SettingsWriteTheRecordAndMarkTheTestModified) {
    FixtureChannel ch = Channel("Throttle", 999, "volt", Ramp(50, 10), 5);
    ch.params = {0.0F, 65535.0F, 0.0F, 0.0F, 0.0F}; // the value is the raw count
    ch.filterWord = 0x400 | 3;
    ch.function = 0x1234;
    ch.position = 0x0107;
    Loaded t(Channels({ch}));
    CTLXMisura& c = t.At(0);
    TlxChannelRecord& r = t.test.GetChannelRecords()[0];
    TlxChannelExtra& e = t.test.GetChannelExtras()[0];

    // Functions read 0 until the test has functions assigned.
    EXPECT_EQ(c.GetSensorFunction(), 0);
    EXPECT_EQ(c.GetSensorPosition(), 0);
    // Only the low byte is kept, so 0x1F5 becomes 0xF5. The call also marks the functions as
    // assigned, and from then on the position stored in the fixture becomes visible too: 0x0107
    // reads as 0x07 although no position has been set yet.
    EXPECT_EQ(c.SetSensorFunction(0x1F5), 0xF5);
    EXPECT_EQ(e.GetSensorFunction(), 0xF5);
    EXPECT_EQ(t.test.GetExtension().GetFunctionsAssigned(), 1);
    EXPECT_EQ(t.test.GetModified(), 1);
    EXPECT_EQ(c.GetSensorFunction(), 0xF5);
    EXPECT_EQ(c.GetSensorPosition(), 0x07);
    EXPECT_EQ(c.SetSensorPosition(12), 12);
    EXPECT_EQ(e.GetSensorPosition(), 12);

    // The code is five bits in two's complement, so the range is -16 to 15. 17 is binary 10001
    // with the sign bit set and reads as 17 - 32 = -15, and 16 reads as -16. Larger input wraps
    // and is not clamped. The code shares its word with other bits, hence the fixture's extra
    // 0x400.
    const std::pair<int, int> codes[] = {{17, -15}, {-1, -1}, {5, 5}, {16, -16}, {15, 15}};
    for (const auto& [given, result] : codes) {
        SCOPED_TRACE(given);
        EXPECT_EQ(c.SetSignedCode5(given), result);
        EXPECT_EQ(r.GetFilterWord() & 0x1F, static_cast<unsigned>(given) & 0x1F);
        EXPECT_EQ(r.GetFilterWord() & 0x400, 0x400); // the other bits stay
        EXPECT_EQ(c.GetFilterCode(), result);
    }

    EXPECT_FALSE(c.IsSignInverted());
    EXPECT_TRUE(c.SetSignInverted(1));
    EXPECT_EQ(e.GetInvertFlag(), 1);
    EXPECT_FALSE(c.SetSignInverted(2)); // only 1 inverts
    EXPECT_EQ(e.GetInvertFlag(), 0);

    // GetSamples returns a view, so the values are copied out before the gain changes. Comparing
    // two views would compare the recalculated samples with themselves.
    const std::vector<float> before(c.GetSamples().begin(), c.GetSamples().end());
    t.test.SetModified(0);
    EXPECT_EQ(c.SetGain(2.0F), 2.0F);
    EXPECT_EQ(r.GetGain(), 2.0F);
    EXPECT_EQ(t.test.GetModified(), 1);
    EXPECT_NE(std::vector<float>(c.GetSamples().begin(), c.GetSamples().end()), before);
    EXPECT_EQ(c.SetOffset(-3.5F), -3.5F);
    EXPECT_EQ(r.GetOffset(), -3.5F);

    t.test.SetModified(0);
    // The 25 characters are cut to 19, and the result, the record and the label must all show the
    // shortened name.
    EXPECT_EQ(c.SetName("A name of twenty-five chr"), "A name of twenty-fi");
    EXPECT_EQ(r.GetName(), "A name of twenty-fi");
    EXPECT_EQ(c.GetLabel(), "A name of twenty-fi [volt]");
    EXPECT_EQ(t.test.GetModified(), 1);
}

// Names match without regard to case, and the answer is the unit text in its usual spelling. A
// match writes the coded descriptor over the whole ten-byte field: six characters and four zero
// bytes, so nothing of a longer earlier unit remains.
TEST(CTLXMisura, SpeedUnitsByName) {
    Loaded t(Channels({Channel("Speed", 338, "m/s", {1, 2}, 2)}), nullptr, true);
    CTLXMisura& c = t.At(0);
    TlxChannelRecord& r = t.test.GetChannelRecords()[0];
    struct Case {
        const char* name;
        const char* descriptor;
        const char* text;
    };
    const Case cases[] = {
        {"KM/H", "\t02011", "km/h"}, {"min/KM", "\t02071", "min/km"}, {"Mph", "\t02021", "mph"},
        {"m/s", "\t02041", "m/s"},   {"M/MIN", "\t02081", "m/min"},
    };
    for (const Case& u : cases) {
        SCOPED_TRACE(u.name);
        t.test.SetModified(0);
        // Both flags are cleared before each case, so that they can be seen to be set by this call
        // and not by the previous one.
        t.test.GetChannelExtras()[0].SetUnitChanged(0);
        EXPECT_EQ(c.SetUnitByName(u.name), u.text);
        EXPECT_EQ(r.GetUnitField(), std::string(u.descriptor) + std::string(4, '\0'));
        EXPECT_TRUE(t.test.IsUnitChanged(0));
        EXPECT_EQ(t.test.GetModified(), 1);
        EXPECT_FALSE(c.IsPlainUnitText());
    }
    t.test.SetModified(0);
    t.test.GetChannelExtras()[0].SetUnitChanged(0);
    // The loop left the channel at m/min. An unknown name must change neither the field nor the
    // flags, and the result is the unit still in force, so a caller cannot tell a miss from the
    // returned text alone.
    const std::string field = r.GetUnitField();
    EXPECT_EQ(c.SetUnitByName("kph"), "m/min");
    EXPECT_EQ(r.GetUnitField(), field);
    EXPECT_FALSE(t.test.IsUnitChanged(0));
    EXPECT_EQ(t.test.GetModified(), 0);
}

namespace {

// What GetParamLabel should give for one parameter, apart from its number. The key identifies the
// message and the text is its English wording. The two flags have to match as well, which is why
// unused parameters need two constants: for code 0 even an unused row has the list flag set.
struct LabelRow {
    const char* text;
    const char* key;
    bool editable;
    bool list;
};

constexpr LabelRow kNotUsed = {"Parameter not used.", "MSG_PARNOTUSED", false, false};
constexpr LabelRow kNotUsedList = {"Parameter not used.", "MSG_PARNOTUSED", false, true};
constexpr LabelRow kAdcZero = {"ADC zero value", "MSG_ADCZEROVALUE", false, false};
constexpr LabelRow kModified = {"Modified value", "MSG_MODIFVAL", false, false};

} // namespace

// Every code in a group must give the same five rows, in the order of parameters 1 to 5. Adding a
// sensor code to the label logic means adding it to the group it shares, or giving it a row of its
// own.
TEST(CTLXMisura, ParameterLabelsForEverySensorCodeRow) {
    struct Case {
        std::vector<std::int16_t> codes;
        LabelRow rows[5];
    };
    const Case cases[] = {
        {{7},
         {kAdcZero,
          {"Top value", "ID_MSGAPP_TOPVALUE", true, false},
          kNotUsed,
          {"ADC top value", "MSG_ADCTOPVALUE", false, false},
          kNotUsed}},
        {{8},
         {kAdcZero,
          {"ADC bottom value", "MSG_ADCBOTTOMVALUE", false, false},
          {"Bottom value", "ID_MSGAPP_BOTTOMVALUE", true, false},
          {"ADC top value", "MSG_ADCTOPVALUE", false, false},
          {"Top value", "ID_MSGAPP_TOPVALUE", true, false}}},
        {{11, 42, 10, 78, 79, 405}, {kAdcZero, kNotUsed, kNotUsed, kNotUsed, kNotUsed}},
        {{30},
         {kAdcZero,
          {"Total potentiometer travel", "ID_MSGAPP_TOTALPOTENTIOMETERTRAVEL", true, false},
          {"SENSOR total travel counts", "MSG_SENSORTOTALTRAVEL", false, false},
          kNotUsed,
          kNotUsed}},
        {{38},
         {kAdcZero,
          {"Top value pressure sensor [bar]", "ID_MSGAPP_TOPVALUEPRESSURESENSOR", true, false},
          {"SENSOR top value", "MSG_SENSORTOPVALUE", false, false},
          {"Multiply factor", "ID_MSGAPP_MULTIPLYFACTOR", true, false},
          kNotUsed}},
        {{17, 18, 46, 72, 73, 74},
         {{"X (0)", "ID_MSGAPP_X0", true, false},
          {"Y (0)", "ID_MSGAPP_Y0", true, false},
          {"X (1)", "ID_MSGAPP_X1", true, false},
          {"Y (1)", "ID_MSGAPP_Y1", true, false},
          kNotUsed}},
        {{19, 20, 70},
         {{"Multiply factor", "ID_MSGAPP_MULTIPLYFACTOR", true, false},
          kNotUsed,
          kNotUsed,
          kNotUsed,
          kNotUsed}},
        {{86, 98},
         {{"0th curve coefficient", "MSG_CURVE0", false, false},
          {"1st curve coefficient", "MSG_CURVE1", false, false},
          {"2nd curve coefficient", "MSG_CURVE2", false, false},
          {"3rd curve coefficient", "MSG_CURVE3", false, false},
          {"4th curve coefficient", "MSG_CURVE4", false, false}}},
        {{999},
         {{"Minimum value", "MSG_MINIMUM", false, false},
          {"Maximum value", "MSG_MAXIMUM", false, false},
          kNotUsed,
          kNotUsed,
          kNotUsed}},
        {{2, 45, 3001}, {kNotUsed, kNotUsed, kNotUsed, kNotUsed, kNotUsed}},
        // Unchanged pulse and wheel settings.
        {{0},
         {{"Number of pulses per engine revolution", "MSG_MULTFACT", false, true},
          {"Max RPM value", "MSG_MAXPRM", false, true},
          {"Modified value", "MSG_MODIFVAL", false, true},
          kNotUsedList,
          kNotUsedList}},
        {{1, 93, 111},
         {{"Wheel circumference (mm):", "MSGAPP_WCIRC_MM", true, false},
          {"Number of magnets (or teeth) per revolution", "MSG_NUMMAGNETS", true, false},
          kModified,
          kNotUsed,
          kNotUsed}},
        {{77},
         {kNotUsed,
          {"Number of pulses per shaft revolution:", "MSG_PULSESHAFT", true, false},
          kModified,
          kNotUsed,
          kNotUsed}},
    };
    // Five different values, so a label that takes its value from the wrong parameter fails. The
    // third is not -666, which keeps the pulse and wheel codes in their unchanged state. The
    // stored value is expected even for rows labelled as not used.
    const float params[5] = {1.5F, 2.5F, 3.5F, 4.5F, 5.5F};
    for (const Case& c : cases) {
        for (const std::int16_t code : c.codes) {
            SCOPED_TRACE(code);
            FixtureChannel ch = Channel("P", code, "", {1, 2});
            std::copy(std::begin(params), std::end(params), ch.params.begin());
            Loaded t(Channels({ch}));
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(i + 1);
                const CTLXMisura::SParamLabel l = t.At(0).GetParamLabel(i);
                EXPECT_EQ(l.label, c.rows[i].text);
                EXPECT_EQ(l.key, c.rows[i].key);
                EXPECT_EQ(l.editable, c.rows[i].editable);
                EXPECT_EQ(l.list, c.rows[i].list);
                EXPECT_FALSE(l.second);
                EXPECT_EQ(l.value, params[i]);
            }
        }
    }
}

// A third parameter of -666 marks the setting as changed, and the label then shows 1 in its place.
// The first two rows switch to the new values while the old ones move to the rows below. For code
// 1, row 1 shows P4 = 2540, row 2 shows P5 = 6, row 4 shows P1 = 2000 and row 5 shows P2 = 4. Code
// 0 has just the pulse count to swap, so P2 and P5 stay in their own rows.
TEST(CTLXMisura, ParameterLabelsOfChangedPulseAndWheelSettings) {
    struct Case {
        std::int16_t code;
        bool imperial;
        LabelRow rows[5];
        float values[5];
    };
    // P1 = 2000 (old circumference, mm), P2 = 4 (old pulses), P3 = -666, P4 = 2540, P5 = 6.
    const Case cases[] = {
        {0,
         false,
         {{"Number of pulses per engine revolution", "MSG_MULTFACT", false, true},
          {"Max RPM value", "MSG_MAXPRM", false, true},
          {"Modified value", "MSG_MODIFVAL", false, true},
          {"Old value for RPM pulses", "MSG_OLDRPM", false, true},
          kNotUsedList},
         {2540, 4, 1, 2000, 6}},
        {1,
         false,
         {{"Wheel circumference (mm):", "MSGAPP_WCIRC_MM", true, false},
          {"Number of magnets (or teeth) per revolution", "MSG_NUMMAGNETS", true, false},
          kModified,
          {"Old value for wheel circumference", "MSG_OLDCIRC", false, false},
          {"Old value for magnets number", "MSG_OLDWHEELPULSE", false, false}},
         {2540, 6, 1, 2000, 4}},
        {111,
         true,
         {{"Wheel circumference (inches):", "MSGAPP_WCIRC_IN", true, false},
          {"Number of magnets (or teeth) per revolution", "MSG_NUMMAGNETS", true, false},
          kModified,
          {"Old value for wheel circumference", "MSG_OLDCIRC", false, false},
          {"Old value for magnets number", "MSG_OLDWHEELPULSE", false, false}},
         {100, 6, 1, 2000 / 25.4F, 4}},
        {77,
         false,
         {kNotUsed,
          {"Number of pulses per shaft revolution:", "MSG_PULSESHAFT", true, false},
          kModified,
          kNotUsed,
          {"Old value for shaft pulses", "MSG_OLDSHAFT", false, false}},
         {2000, 6, 1, 2540, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FixtureChannel ch = Channel("P", c.code, "", {1, 2});
        ch.params = {2000.0F, 4.0F, -666.0F, 2540.0F, 6.0F};
        Loaded t(Channels({ch}));
        // Set after loading and without a rebuild, so the labels have to read the preference when
        // they are asked. In inches the stored 2540 mm shows as 2540 / 25.4 = 100, and the old
        // value is converted in the same way.
        t.prefs.SetImperial(c.imperial ? 1 : 0);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i + 1);
            const CTLXMisura::SParamLabel l = t.At(0).GetParamLabel(i);
            EXPECT_EQ(l.label, c.rows[i].text);
            EXPECT_EQ(l.key, c.rows[i].key);
            EXPECT_EQ(l.editable, c.rows[i].editable);
            EXPECT_EQ(l.list, c.rows[i].list);
            EXPECT_NEAR(l.value, c.values[i], 1e-3);
        }
    }

    // Code 90: each parameter's 32 bits are two points of a break-point table.
    FixtureChannel table = Channel("Table", 90, "", {1, 2});
    const std::uint32_t words[5] = {0x00020001U, 0x0004FFFFU, 0, 0x12345678U, 0x80000000U};
    for (int i = 0; i < 5; ++i) {
        // The bits are copied, not converted, since a numeric conversion to float would change
        // them. The low half is the first point and the high half the second: 0x12345678 gives
        // 0x5678 = 22136 and then 0x1234 = 4660. Parameter i therefore holds points 2i and 2i + 1.
        std::memcpy(&table.params[static_cast<std::size_t>(i)], &words[i], 4);
    }
    Loaded t(Channels({table}));
    const char* const texts[5] = {"[0] 1 - [1] 2", "[2] 65535 - [3] 4", "[4] 0 - [5] 0",
                                  "[6] 22136 - [7] 4660", "[8] 0 - [9] 32768"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const CTLXMisura::SParamLabel l = t.At(0).GetParamLabel(i);
        EXPECT_EQ(l.label, texts[i]);
        EXPECT_EQ(l.key, "");
        EXPECT_EQ(l.value, 0.0F);
        EXPECT_FALSE(l.editable || l.list || l.second);
    }
    // The numbered getters count from 1 and the indexed one from 0, so GetParamLabel5 matches
    // index 4.
    EXPECT_EQ(t.At(0).GetParamLabel1().label, texts[0]);
    EXPECT_EQ(t.At(0).GetParamLabel5().label, texts[4]);
}

// For the pulse and wheel codes a setter keeps the old values in parameters 1 and 2, writes the
// new ones to 4 and 5 and sets parameter 3 to -666. Changing just one of a pair copies the other
// across: 1900 for code 1 gives 1900 in parameter 4 and the old 4 in parameter 5. Typing the old
// pulse count again clears the mark. Limits are applied on the way: 3.7 magnets become 3, and a
// negative top value becomes 0.
TEST(CTLXMisura, ParameterSettersByCode) {
    // Each case: code, setter (1 .. 5), value typed, parameters after, result, rebuilt.
    struct Case {
        const char* what;
        std::int16_t code;
        int setter;
        float x;
        std::array<float, 5> after;
        bool result;
        bool modified;
        // The parameters before the call. Being last and having a default, it is left out by every
        // case except the one that needs a setting already changed.
        std::array<float, 5> before = {2000, 4, 0, 7, 8};
    };
    // clang-format off
    const Case cases[] = {
        {"pulses: a new count", 0, 1, 3, {2000, 4, -666, 3, 8}, true, true},
        {"pulses: the old count again", 0, 1, 4, {4, 4000, 0, 3, 8}, true, true,
         {4, 4000, -666, 3, 8}},
        {"pulses: out of the choices", 0, 1, 7, {2000, 4, 0, 7, 8}, true, true},
        {"wheel circumference", 1, 1, 1900, {2000, 4, -666, 1900, 4}, true, true},
        {"wheel circumference below 10", 93, 1, 5, {2000, 4, -666, 10, 4}, true, true},
        {"two points x0", 17, 1, 1.25F, {1.25F, 4, 0, 7, 8}, true, true},
        {"factor", 70, 1, 3, {3, 4, 0, 7, 8}, true, true},
        {"parameter 1 unused", 7, 1, 3, {2000, 4, 0, 7, 8}, true, false},
        {"magnets", 1, 2, 3.7F, {2000, 4, -666, 2000, 3}, true, true},
        {"shaft pulses below 1", 77, 2, 0.2F, {2000, 4, -666, 2000, 1}, true, true},
        {"top value", 7, 2, -5, {2000, 0, 0, 7, 8}, true, true},
        {"two points y0", 74, 2, 9, {2000, 9, 0, 7, 8}, true, true},
        {"parameter 2 unused", 19, 2, 9, {2000, 4, 0, 7, 8}, false, false},
        {"bottom value", 8, 3, 5, {2000, 4, 0, 7, 8}, true, true},
        {"bottom value negative", 8, 3, -5, {2000, 4, -5, 7, 8}, true, true},
        {"two points x1", 46, 3, 11, {2000, 4, 11, 7, 8}, true, true},
        {"parameter 3 of any code", 999, 3, 11, {2000, 4, 0, 7, 8}, true, true},
        {"multiply factor", 38, 4, 2.5F, {2000, 4, 0, 2.5F, 8}, true, true},
        {"parameter 4 unused", 1, 4, 2.5F, {2000, 4, 0, 7, 8}, false, false},
        {"top value of code 8", 8, 5, -2, {2000, 4, 0, 7, 0}, true, true},
        {"parameter 5 unused", 17, 5, 2, {2000, 4, 0, 7, 8}, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureChannel ch = Channel("P", c.code, "", {1, 2});
        ch.params = c.before;
        Loaded t(Channels({ch}));
        CTLXMisura& m = t.At(0);
        // SetParam1 returns nothing, so its cases keep this true and their expected result is true
        // as well. For the other setters false means that the code has no such parameter, and the
        // test then stays unmodified.
        bool result = true;
        switch (c.setter) {
        case 1:
            m.SetParam1(c.x);
            break;
        case 2:
            result = m.SetParam2(c.x);
            break;
        case 3:
            result = m.SetParam3(c.x);
            break;
        case 4:
            result = m.SetParam4(c.x);
            break;
        default:
            result = m.SetParam5(c.x);
            break;
        }
        EXPECT_EQ(result, c.result);
        // The modified flag does not prove that a parameter changed: a pulse count outside the
        // choices, or parameter 3 of code 999, leaves all five values alone and still marks the
        // test.
        EXPECT_EQ(t.test.GetModified(), c.modified ? 1 : 0);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(t.test.GetChannelRecords()[0].GetParam(i), c.after[i], 1e-4) << i;
        }
    }

    // A wheel circumference of 5 becomes 10 mm; in inches it is stored in mm.
    FixtureChannel wheel = Channel("Wheel", 1, "", {1, 2});
    wheel.params = {2000.0F, 4.0F, 0.0F, 0.0F, 0.0F};
    Loaded t(Channels({wheel}));
    t.At(0).SetParam1(5.0F);
    EXPECT_EQ(t.test.GetChannelRecords()[0].GetParam(3), 10.0F);
    EXPECT_EQ(t.At(0).GetParamLabel4().label, "Old value for wheel circumference");
    EXPECT_EQ(t.At(0).GetParamLabel4().value, 2000.0F);
    t.prefs.SetImperial(1);
    // With inches selected, the typed 20 is stored as 20 * 25.4 = 508 mm. The label divides again
    // and shows 20, so the record stays in millimetres whichever unit is displayed.
    t.At(0).SetParam1(20.0F);
    EXPECT_NEAR(t.test.GetChannelRecords()[0].GetParam(3), 508.0F, 1e-3);
    EXPECT_NEAR(t.At(0).GetParamLabel1().value, 20.0F, 1e-4);
    // Once changed, the old magnets count is not overwritten.
    EXPECT_EQ(t.test.GetChannelRecords()[0].GetParam(4), 4.0F);
}

// Two channels share a name and one lookup differs only in case, so the test covers which
// duplicate wins and what a miss returns. A caller of FindByName cannot take a non-null result as
// a match, since a miss on a list with channels still returns one of them.
TEST(CTLXMisuraList, OneObjectPerChannelInOrder) {
    Loaded t(Channels({Channel("RPM", 0, "rpm", {1, 2}), Channel("Speed", 1, "km/h", {1, 2}),
                       Channel("Speed", 999, "volt", {1, 2})}));
    CTLXMisuraList& list = *t.test.GetChannelList();
    ASSERT_EQ(list.GetCount(), 3);
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(list.GetAt(n), nullptr);
        EXPECT_EQ(list.GetAt(n)->GetChannelIndex(), n);
    }
    testsupport::SoftAssertRecorder asserts;
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    // One soft assertion for each index out of range, past the end and negative. Take also resets
    // the count, so the check at the end of the test counts afresh.
    EXPECT_EQ(asserts.Take(), 2);
    // The first of equal names; a miss gives the last channel visited.
    EXPECT_EQ(list.FindByName("Speed"), list.GetAt(1));
    EXPECT_EQ(list.FindByName("RPM"), list.GetAt(0));
    // The comparison is case sensitive. The search runs through all three channels without a match
    // and leaves the last one, index 2, as both the result and the last visited.
    EXPECT_EQ(list.FindByName("speed"), list.GetAt(2));
    EXPECT_EQ(list.GetLastVisited(), list.GetAt(2));

    // With no channels there is no last one visited, so a search gives null. It does so without a
    // soft assertion: the single one counted at the end comes from GetAt(0).
    CTLX empty(nullptr, nullptr, nullptr, nullptr, 0);
    CTLXMisuraList none(empty);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.FindByName("RPM"), nullptr);
    EXPECT_EQ(none.GetAt(0), nullptr);
    EXPECT_EQ(asserts.Take(), 1);
}
