/*
 * Checks the path from raw 16-bit samples to displayed values, labels and formats, and the way
 * back to raw. The first tests need no database: they call the static converters directly, or a
 * manager initialised with a null database, and compare with formulas written out again in double
 * precision. The UnitsWithSeed tests build and open a sensor database first, so that a unit
 * descriptor, the sensor's row and the live preferences together decide the result. Across the
 * tests the same edges return: raw values in an invalid range, zero divisors, thresholds hit
 * exactly, and values that do not fit into 16 bits.
 */
#include "channels/CUnitsManager.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/UnitDescriptor.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the string byte by byte so that zero bytes stay inside it; a C string literal would end
// at the first one.
std::string Field(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// Two levels per parameter: low half, high half of each float's bits.
void PackLevels(const int (&levels)[10], float params[5]) {
    // Levels 0 and 100, for example, become the bit pattern 0x00640000 of params[0].
    for (int i = 0; i < 5; ++i) {
        const uint32_t bits =
            static_cast<uint32_t>(levels[2 * i]) | (static_cast<uint32_t>(levels[2 * i + 1]) << 16);
        // Copies the bits unchanged; a numeric conversion to float would destroy the two packed
        // halves.
        std::memcpy(&params[i], &bits, sizeof bits);
    }
}

// Converts the whole vector in one call, so a converter that remembers its previous output sees
// the samples in order. The output is prefilled with -12345 to expose a sample that was never
// written.
std::vector<float> BySensorCode(int16_t code, const std::vector<uint16_t>& raw,
                                std::vector<float> params = {0, 0, 0, 0, 0}, int imperial = 0,
                                int fahrenheit = 0, int psi = 0, float gain = 1, float offset = 0) {
    std::vector<float> out(raw.size(), -12345.0f);
    CUnitsManager::ConvertBySensorCode(code, raw.data(), out.data(), params.data(),
                                       static_cast<int>(raw.size()), imperial, fahrenheit, psi,
                                       gain, offset);
    return out;
}

struct Sample {
    uint16_t raw;
    double expected;
};

// Runs the samples through one conversion and compares them one by one. Braces {} for params pass
// an empty vector, so those expectations rest on built-in constants alone.
void ExpectSamples(int16_t code, const std::vector<Sample>& samples, std::vector<float> params,
                   int imperial = 0, int fahrenheit = 0, int psi = 0, float gain = 1,
                   float offset = 0) {
    std::vector<uint16_t> raw;
    for (const Sample& s : samples) {
        raw.push_back(s.raw);
    }
    const auto out = BySensorCode(code, raw, params, imperial, fahrenheit, psi, gain, offset);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE("code " + std::to_string(code) + " raw " + std::to_string(samples[i].raw));
        const double e = samples[i].expected;
        // The relative part allows for single-precision output: about 0.13 at 65535, while near
        // zero the fixed 1e-4 decides.
        EXPECT_NEAR(out[i], e, 1e-4 + 2e-6 * std::fabs(e));
    }
}

// Counts to volts, 4096 counts being 5 V: V(2048) = 2.5.
double V(int r) {
    return r * 5.0 / 4096.0;
}
double F(double c) {
    return c * 9.0 / 5.0 + 32.0;
}

} // namespace

TEST(UnitDescriptor, TextAndPackedForms) {
    struct Case {
        std::string unit;
        bool ok;
        int code, decimals, base;
    };
    // The text form is a tab, four digits of unit code, one digit of decimals and an optional
    // three-digit base unit: 0201, 1, 032. The packed form is byte 11, then a little-endian word
    // with the code in its low 12 bits and the decimals in the top four: 0x20C9 gives 201 and 2.
    // Its base unit is in byte 9, and bytes beyond a short field read as 0.
    const Case cases[] = {
        {"\t02071", true, 207, 1, -1},
        {"\t02011032", true, 201, 1, 32},
        {"\t0201x", false, 201, 1, -1},
        {"\tab121", false, -1, 1, -1},
        {"\t0201", false, 201, 1, -1},
        {"\t02012ab", true, 201, 2, -1},
        {Field({11, 0xC9, 0x20, 0, 0, 0, 0, 0, 0, 0}), true, 201, 2, 0},
        {Field({11, 0xCF, 0x30, 'x', 'x', 'x', 'x', 'x', 'x', 32}), true, 207, 3, 32},
        {Field({11}), true, 0, 0, 0},
        {"km/h", false, -1, 1, -1},
        {"", false, -1, 1, -1},
        // Never past the 10-byte field: the base unit's digits stop at byte 9.
        {"\t0201103299999", true, 201, 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Starting from 5 shows that a failed parse also writes its outputs: whatever could not be
        // read becomes -1, 1 and -1.
        int code = 5, decimals = 5, base = 5;
        EXPECT_EQ(ParseUnitDescriptor(c.unit, code, decimals, base), c.ok);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_EQ(base, c.base);
        // Looks at the first byte alone, so a malformed field such as a tab followed by ab121
        // still counts as a descriptor.
        EXPECT_EQ(IsUnitDescriptor(c.unit), !c.unit.empty() && (c.unit[0] == 9 || c.unit[0] == 11));
    }
}

TEST(CUnitsManager, BuiltInUnitsBySensorCode) {
    CUnitPreferences prefs;
    CUnitsManager units;
    // With a null database the manager falls back on units built in by sensor code. It keeps using
    // the given preferences object, so the setters called further down take effect without another
    // Init.
    units.Init(nullptr, &prefs);
    struct Case {
        int16_t code;
        std::string unit;
        const char* text;
        const char* format;
        int decimals;
    };
    // The unit x shows that a code with a built-in unit ignores the channel's own text. For the
    // other codes that text is the label: it ends at a zero byte or after ten bytes, and the
    // single byte 0xB0 becomes the two-byte UTF-8 degree sign.
    const Case metric[] = {
        {0, "x", "rpm", "%.0f", 0},
        {1, "x", "km/h", "%.1f", 1},
        {5, "x",
         "\xC2\xB0"
         "C",
         "%.0f", 0},
        {405, "x", "g", "%.3f", 3},
        {42, "x", "\xC2\xB0/sec", "%.1f", 1},
        {52, "x", "bar", "%.1f", 1},
        {87, "x", "bar", "%.3f", 3},
        {104, "x", "#", "%.2f", 2},
        {68, "x", "V", "%.2f", 2},
        {500, "mm", "mm", "%.3f", 3},
        {19, "Hz", "Hz", "%.0f", 0},
        {-1, "l", "l", "%.1f", 1},
        {12345, Field({'1', '0', 0xB0, 'C', 0, 'z'}),
         "10\xC2\xB0"
         "C",
         "%.2f", 2},
        {12345, "\tab12", "\tab12", "%.2f", 2}, // not coded: the text as it stands
        {12345, "0123456789ABC", "0123456789", "%.2f", 2},
    };
    for (const Case& c : metric) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.unit);
        std::string text, format;
        units.GetUnitText(text, c.unit, c.code);
        units.GetValueFormat(format, c.unit, c.code);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(units.GetDecimals(c.unit, c.code), c.decimals);
        EXPECT_EQ(units.GetUnitClass(c.unit, c.code), c.decimals);
    }
    prefs.SetImperial(1);
    prefs.SetFahrenheit(1);
    prefs.SetPsi(1);
    std::string text, format;
    units.GetUnitText(text, "", 93);
    EXPECT_EQ(text, "mph");
    units.GetUnitText(text, "", 96);
    EXPECT_EQ(text, "\xC2\xB0"
                    "F");
    units.GetUnitText(text, "", 52);
    units.GetValueFormat(format, "", 52);
    EXPECT_EQ(text, "PSI");
    EXPECT_EQ(format, "%.0f");
    // The decimals count stays at the bar value of 1 although the PSI format just read prints
    // none: the format follows the preference, this count does not.
    EXPECT_EQ(units.GetDecimals("", 52), 1);
    units.GetValueFormat(format, "", 94);
    EXPECT_EQ(format, "%.2f");
    // Compares addresses: the caller gets a pointer to the live flag inside prefs, not a copy.
    EXPECT_EQ(units.GetFahrenheitFlag(), &prefs.m_fahrenheit);
    EXPECT_EQ(*units.GetPsiFlag(), 1);
}

TEST(CUnitsManager, InvalidRangeBorders) {
    const std::vector<float> c = {2048, 0, 0, 0, 0};
    // Raw 0x8000 to 0xCFFF is invalid and gives 0; from 0xD000 on the sample is negative, 0xD000
    // being 53248 - 65536 = -12288. Both borders are tested on either side.
    ExpectSamples(10,
                  {{0x8000, 0},
                   {0xCFFF, 0},
                   {0x7FFF, (32767 - 2048) / 437.0},
                   {0xD000, (-12288 - 2048) / 437.0},
                   {2048, 0}},
                  c);
    // Unsigned readings without an invalid range.
    ExpectSamples(12345, {{0xD000, 53248}, {0x8000, 32768}, {0xFFFF, 65535}}, c);
    ExpectSamples(-1, {{0xD000, 53248}}, c);
    // A mixed case: 0x8000 is rejected as invalid, yet 0xD000 is read as unsigned 53248.
    ExpectSamples(67, {{0xD000, 53248}, {0x8000, 0}}, c);
    // Code 999 spreads the full range 0 to 65535 between c0 and c1, so 0xFFFF lands on 20.
    ExpectSamples(999, {{0x8000, 10 + 32768 * 10.0 / 65535}, {0xFFFF, 20}}, {10, 20, 0, 0, 0});
    // Here the whole upper half is signed and nothing is invalid: 0x8000 gives -32768 * 0.5 =
    // -16384.
    ExpectSamples(70, {{0x8000, -32768 * 0.5}, {100, 50}}, {0.5f, 0, 0, 0, 0});
}

TEST(CUnitsManager, LinearFamilies) {
    ExpectSamples(0, {{3000, 3000}, {0xC000, 0}}, {0, 0, 0, 0, 0});
    // Pulses changed by the user: t[c0] / t[c3] = 2 / 1.
    ExpectSamples(0, {{3000, 6000 * 1.5 + 10}}, {1, 0, -666, 0, 0}, 0, 0, 0, 1.5f, 10);
    ExpectSamples(1, {{1234, 123.4}}, {0, 0, 0, 0, 0});
    ExpectSamples(93, {{1234, 123.4 * 0.6213712}}, {0, 0, 0, 0, 0}, 1);
    // The correction is (c1 / c4) * (c3 / c0) = 0.5 * 0.6, so 100 becomes 30.
    ExpectSamples(1, {{1000, 100.0 * (2.0 / 4.0) * (3.0 / 5.0)}}, {5, 2, -666, 3, 4});
    ExpectSamples(1, {{1000, 100.0}}, {0, 2, -666, 3, 4}); // c0 = 0: factor 1
    // Counts per unit come from two calibration points: (1100 - 100) / 2 = 500, so raw 1000 gives
    // 900 / 500 = 1.8.
    ExpectSamples(7, {{1000, (1000 - 100) / ((1100 - 100) / 2.0)}}, {100, 2, 1100, 0, 0});
    ExpectSamples(500, {{1000, (1000 - 100) / 1000.0}}, {100, 0, 1100, 0, 0});
    // With c2 equal to c0 the value counts as 0 and the offset still applies. The invalid sample
    // 0x9000 gives the offset as well.
    ExpectSamples(7, {{1000, 3}, {0x9000, 3}}, {100, 2, 100, 0, 0}, 0, 0, 0, 1, 3); // d = 0
    // Two slopes meet at c0 = 2000: raw 3000 reaches c4 = 50 and raw 1000 reaches c2 = 40, both
    // positive.
    ExpectSamples(8, {{3000, (3000 - 2000) / 1000.0 * 50}, {1000, (1000 - 2000) / -1000.0 * 40}},
                  {2000, 1000, 40, 3000, 50});
    ExpectSamples(8, {{3000, 0}, {2000, 0}}, {2000, 1000, 40, 2000, 50}); // c3 = c0
    ExpectSamples(11, {{1000, -(1000 - 2048) / 431.0}}, {2048, 0, 0, 0, 0});
    // A line through two voltage points: 2.5 V lies halfway between 0.5 V and 4.5 V, so the result
    // is 50, halfway between 10 and 90.
    ExpectSamples(17, {{2048, 10 + (V(2048) - 0.5) * (90 - 10) / (4.5 - 0.5)}},
                  {0.5f, 10, 4.5f, 90, 0});
    ExpectSamples(17, {{2048, 7}, {0xA000, 7}}, {1, 10, 1, 90, 0}, 0, 0, 0, 1, 7);
    ExpectSamples(46, {{200, 0 + (200 * 0.1220703125 - 0) * (100 - 0) / (500 - 0)}},
                  {0, 0, 500, 100, 0});
    ExpectSamples(30, {{1100, (1100 - 100) * 3.0 / 4.0 * 2}}, {100, 3, 4, 0, 0}, 0, 0, 0, 2, 0);
    ExpectSamples(30, {{1100, 5}, {0x8000, 5}}, {100, 3, 0, 0, 0}, 0, 0, 0, 2, 5);
    ExpectSamples(42, {{2000, (2000 - 1000) * 0.001220703125 / 0.028083}}, {1000, 0, 0, 0, 0});
    ExpectSamples(68, {{4096, 22.5}}, {});
    ExpectSamples(76, {{2048, 6.125}}, {});
    ExpectSamples(77, {{500, 500 * 3.0 / 4.0}, {600, 600 * 3.0 / 4.0}}, {0, 3, -666, 0, 4});
    ExpectSamples(77, {{500, 0}}, {0, 3, -666, 0, 0});
    // The polynomial's variable is in millivolts: raw 100 is 100 * 5000 / 4096 = 122.07.
    ExpectSamples(86, {{100, 1 + 2 * 122.0703125 + 0.5 * 122.0703125 * 122.0703125}},
                  {1, 2, 0.5f, 0, 0});
}

TEST(CUnitsManager, TemperatureAndPressureFamilies) {
    ExpectSamples(
        5, {{static_cast<uint16_t>(-132), -40.049}, {132, 40.049}, {200, 60.049}, {0, 0.049}}, {});
    ExpectSamples(5, {{static_cast<uint16_t>(-132), -72.0882}}, {}, 0, 1); // no +32
    // The sensor value is 80 * 0.125 - 10 = 0 degrees Celsius, so the expected result is 32.
    ExpectSamples(45, {{2253, F((2253 - 2173) * 0.125 - 10)}}, {}, 0, 1);
    ExpectSamples(75, {{540, (1040 - 540) / 4.9152 + 25}}, {});
    ExpectSamples(91, {{120, F(120)}}, {}, 0, 1);
    ExpectSamples(92, {{1205, 120.5}}, {});
    // Falling curve 81: between (1103, 41) and (848, 51), and beyond both ends.
    ExpectSamples(81,
                  {{1000, 41 + 10.0 * (1000 - 1103) / (848 - 1103) + 0.049},
                   {3000, 12 + 9.0 * (3000 - 2071) / (1716 - 2071) + 0.049},
                   {100, 95 + 5.0 * (100 - 263) / (241 - 263) + 0.049}},
                  {});
    // The 0.049 is added to the table value before the Fahrenheit conversion, so it is scaled with
    // it: 0.049 * 1.8 + 32.
    ExpectSamples(83, {{2634, F(0.049)}}, {}, 0, 1);
    // The table value 20 is in tenths: 2.0049 bar, then times 14.5039 for PSI.
    ExpectSamples(84, {{1673, (20 + 0.049) / 10 * 14.5039}}, {}, 0, 0, 1);
    ExpectSamples(87, {{1911, (544 + 0.049) / 1000}}, {});
    ExpectSamples(94, {{647, (-70 + 0.049) * 0.001}, {3891, (70 + 0.049) * 0.001}}, {});
    ExpectSamples(97, {{3620, (70 + 0.049) * 0.001 * 14.5039}}, {}, 0, 0, 1);
    // Reference curve in volts giving bar; the PSI factor is applied to its result.
    auto p52 = [](double v) {
        return 1.4955662 * v - 0.3501648 - 0.3378383 * v * v + 0.1146052 * v * v * v -
               0.0105788 * v * v * v * v;
    };
    ExpectSamples(52, {{2000, p52(V(2000))}}, {});
    ExpectSamples(52, {{2000, p52(V(2000)) * 14.5039}}, {}, 0, 0, 1);
    auto p59 = [](double v) {
        return 154.0259 - 104.2671 * v + 46.17218 * v * v - 9.889624 * v * v * v +
               0.7854 * v * v * v * v;
    };
    ExpectSamples(59, {{1500, F(p59(V(1500)))}}, {}, 0, 1);
    // Code 58 uses a different cubic at 1.22 V than at 3.66 V, so one sample is taken on each.
    ExpectSamples(58,
                  {{1000, 14.9779 * V(1000) - 4.94241 - 5.41755 * V(1000) * V(1000) +
                              0.864796 * std::pow(V(1000), 3)},
                   {3000, 66.1258 - 29.3889 * V(3000) - 0.393661 * V(3000) * V(3000) +
                              1.48777 * std::pow(V(3000), 3)}},
                  {});
}

TEST(CUnitsManager, LambdaAndAirspeedEdges) {
    // Code 12 in whole millivolts: raw 98 is 119.6 mV (120, middle formula), 97 is 118.4 mV.
    auto lower = [](double m) { return 1.39803 - 0.00850618 * m + 4.44224e-5 * m * m; };
    auto middle = [](double m) { return 0.000150707 * m + 0.990601 - 2.59702e-7 * m * m; };
    auto upper = [](double m) { return 0.0124237 * m - 3.36867 - 8.88982e-6 * m * m; };
    // Rounding to whole millivolts comes before the choice of formula: raw 605 is 738.5 mV, taken
    // as 739, and raw 606 is 739.7 mV, taken as 740, where the upper formula starts.
    ExpectSamples(12, {{97, lower(118)}, {98, middle(120)}, {605, middle(739)}, {606, upper(740)}},
                  {});
    // Airspeed: v = c3 * 50.4 * G * sqrt((r - c0) * c1 / (c2 - c0)); below 15 G it is 0.
    const std::vector<float> c = {0, 1, 1000, 1, 0};
    // Raw 88 gives 50.4 * sqrt(0.088) = 14.95 before the gain, below 15, so only the offset 5 is
    // left; raw 89 gives 15.04 and passes. Raw 0xFFF0 also ends at the offset.
    ExpectSamples(38, {{88, 5}, {89, 5 + 2 * 50.4 * std::sqrt(0.089)}, {0xFFF0, 5}}, c, 0, 0, 0, 2,
                  5);
    ExpectSamples(38, {{1000, 50.4 * 0.6213712}}, c, 1);
    // With c2 equal to c0 the division is skipped and the offset is returned.
    ExpectSamples(38, {{1000, 4}, {0x9000, 4}}, {7, 1, 7, 1, 0}, 0, 0, 0, 1, 4);
}

TEST(CUnitsManager, GearByNearestLevel) {
    float c[5];
    PackLevels({0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, c);
    std::vector<float> params(c, c + 5);
    // Raw 250 is equally far from levels 200 and 300, and the lower index wins. Raw 4097 gives 10
    // although 900, index 9, is the nearest level.
    ExpectSamples(90, {{4097, 10}, {0, 0}, {250, 2}, {251, 3}, {20000, 10}, {880, 9}, {40, 0}},
                  params);
    // The gear number passes through gain and offset like other values: 2 * 2 + 1 = 5.
    ExpectSamples(90, {{250, 2 * 2 + 1}}, params, 0, 0, 0, 2, 1);
    PackLevels({60000, 60000, 60000, 60000, 60000, 60000, 60000, 60000, 60000, 60000}, c);
    ExpectSamples(90, {{100, 0}}, std::vector<float>(c, c + 5)); // no level within 10000
}

TEST(CUnitsManager, GearWithHold) {
    float c[5];
    PackLevels({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}, c);
    std::vector<float> params(c, c + 5);
    // Quarter gaps are 250: farther than that from the nearest level repeats the last output.
    const std::vector<uint16_t> raw = {2000, 2300, 2600, 2800, 0xFFFF, 2800, 9000, 10400, 30000};
    // Raw 2300 is 300 away from level 2000 and 2600 is 400 away from 3000, so both repeat gear 1;
    // 2800 is within 250 of 3000 and gives 2. The last two samples hold gear 8 in the same way.
    const double expected[] = {1, 1, 1, 2, 0, 2, 8, 8, 8};
    for (int16_t code : {int16_t{99}, int16_t{104}}) {
        const auto out = BySensorCode(code, raw, params, 0, 0, 0, 2, 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            SCOPED_TRACE(std::to_string(code) + " sample " + std::to_string(i));
            // Sample 0xFFFF is a plain 0, without the offset 1 that gear 0 would get.
            EXPECT_FLOAT_EQ(out[i], raw[i] == 0xFFFF ? 0.0 : expected[i] * 2 + 1);
        }
    }
}

TEST(CUnitsManager, PolynomialThresholdsAndInversion) {
    const std::vector<uint16_t> raw = {0, 40, 50, 100, 0x8000, 0xCFFF, 0x7FFF, 0xD000};
    std::vector<float> out(raw.size());
    // With the other coefficients at 0 the polynomial P is simply a1 * raw, which keeps the
    // thresholds easy to follow. Each run overwrites the shared out vector.
    auto run = [&](float a1, float gain, float offset, int inversion, int enabled, int upper,
                   float threshold) {
        CUnitsManager::ConvertPolynomial(raw.data(), out.data(), static_cast<int>(raw.size()), 0,
                                         a1, 0, 0, 0, gain, offset, inversion, enabled, upper,
                                         threshold);
    };
    run(0.01f, 2, 1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(out[3], 1 + 2 * 1.0f);
    // Invalid samples are 0 here even with an offset of 1, unlike code 7 in ConvertBySensorCode,
    // which returns the offset.
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[5], 0.0f);
    EXPECT_FLOAT_EQ(out[6], 1 + 2 * 327.67f);
    EXPECT_FLOAT_EQ(out[7], 1 + 2 * -122.88f);
    // Lower threshold 0.5 with inversion (sensor 338): P <= 0.5 gives 0.
    run(0.01f, 0.06f, 0, 1, 1, 0, 0.5f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    // Raw 50 gives P = 0.5, exactly the threshold, and is still cut off. P is compared before the
    // gain 0.06 is applied.
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NEAR(out[3], 1 / 0.06, 1e-4);
    // Upper threshold 2.5 (sensor 335).
    run(0.05f, 1, 0, 0, 1, 1, 2.5f);
    // P is 0.05 * 40 = 2, below the limit. Raw 50 reaches exactly 2.5 and is cut off, so an upper
    // threshold excludes equality too.
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
    // Inversion with a gain not above 0, or a flag other than 1: every sample 0.
    for (auto [gain, flag] : {std::pair{0.0f, 1}, std::pair{-1.0f, 1}, std::pair{1.0f, 2}}) {
        // The offset of 5 must not show up either: the results are compared with exactly 0.
        run(0.01f, gain, 5, flag, 0, 0, 0);
        for (float v : out) {
            EXPECT_EQ(v, 0.0f);
        }
    }
    // Without a threshold a zero denominator gives 0, not infinity.
    run(0.01f, 1, 0, 1, 0, 0, 0);
    EXPECT_EQ(out[0], 0.0f);
    // Powers are rounded to single precision: a pure r^4 term.
    const uint16_t r[] = {30000};
    float v = 0;
    // The expected value is 30000 to the fourth power, 8.1e17, rounded once to float.
    CUnitsManager::ConvertPolynomial(r, &v, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(v, static_cast<float>(8.1e17));
}

TEST(CUnitsManager, InterpolationEnds) {
    const SCurvePoint rising[] = {{0, 0}, {100, 10}, {200, 30}};
    // The count argument is the index of the last point, 2 for three points. Below the table the
    // first segment is extended: 10 per 100 counts gives -5 at -50, and 0.049 is added afterwards.
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateRising(rising, 2, -50), -5 + 0.049f);
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateRising(rising, 2, 100), 10.049f);
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateRising(rising, 2, 300), 50.049f);
    // A falling table lists its raw values in descending order, which is why it has a function of
    // its own.
    const SCurvePoint falling[] = {{200, 0}, {100, 10}, {0, 30}};
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateFalling(falling, 2, 300), -10 + 0.049f);
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateFalling(falling, 2, 100), 10.049f);
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateFalling(falling, 2, -100), 50.049f);
    const SCurvePoint flat[] = {{5, 0}, {5, 10}};
    // Two points with the same raw value would divide by zero; the first point's value is returned
    // instead.
    EXPECT_FLOAT_EQ(CUnitsManager::InterpolateRising(flat, 1, 7), 0.049f);
    // A count of 32 has to be refused before the points are read, because this array holds three.
    EXPECT_EQ(CUnitsManager::InterpolateRising(rising, 32, 7), 0.0f);
    EXPECT_EQ(CUnitsManager::InterpolateRising(rising, 0, 7), 0.0f);
}

TEST(CUnitsManager, BadParametersDoNotCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<uint16_t> raw = {0, 1, 0x7FFF, 0x8000, 0xD000, 0xFFFF};
    // Sweeps known and unknown codes with NaN, infinite and zero parameters. The output values are
    // not checked, since the test is about finishing the loop.
    for (int code = -2; code <= 1001; ++code) {
        for (const std::vector<float>& p :
             {std::vector<float>{nan, nan, nan, nan, nan}, std::vector<float>{inf, -inf, inf, 0, 0},
              std::vector<float>{0, 0, -666, 0, 0}}) {
            (void)BySensorCode(static_cast<int16_t>(code), raw, p, 1, 1, 1, nan, inf);
        }
    }
    SUCCEED();
}

namespace {

class UnitsWithSeed : public ::testing::Test {
protected:
    // The order is fixed: the database files must exist before Open, and Init needs the opened
    // database. A failed Open ends the test before its body runs.
    void SetUp() override {
        testsupport::BuildSensorsDatabase(m_dir.Path());
        std::string error;
        ASSERT_TRUE(m_db.Open(m_dir.Path(), error)) << error;
        m_units.Init(&m_db, &m_prefs);
    }
    // Goes through ConvertChannel, so the database row and the preferences take part, unlike in
    // BySensorCode. A refused conversion is reported here.
    std::vector<float> Convert(int16_t code, const std::string& unit, std::vector<uint16_t> raw,
                               std::vector<float> params = {0, 0, 0, 0, 0}) {
        std::vector<float> out(raw.size(), -1.0f);
        EXPECT_TRUE(m_units.ConvertChannel(code, params.data(), unit, raw.data(),
                                           static_cast<int>(raw.size()), out.data()));
        return out;
    }
    std::string Text(int16_t code, const std::string& unit) {
        std::string text;
        m_units.GetUnitText(text, unit, code);
        return text;
    }

    // Declared first and so destroyed last: the directory object outlives the database opened
    // inside it.
    testsupport::TempDir m_dir;
    CDBSensori m_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
};

} // namespace

TEST_F(UnitsWithSeed, GpsChannelsDecodeThroughTheSeed) {
    const std::string speed = "\t02011";
    auto out = Convert(3001, speed, {360});
    EXPECT_NEAR(out[0], 36.0, 1e-4);
    EXPECT_EQ(Text(3001, speed), "km/h");
    // The descriptor still names unit 201, but value and label both move to mph, so a caller need
    // not rewrite the channel.
    m_prefs.SetImperial(1);
    out = Convert(3001, speed, {360});
    EXPECT_NEAR(out[0], 36.0 / 1.609344, 1e-4);
    EXPECT_NEAR(out[0], 22.37, 0.005);
    EXPECT_EQ(Text(3001, speed), "mph");

    // Raw 16000 is the zero point of this acceleration channel; 1569 counts above it are about 1
    // g.
    out = Convert(3003, "\t04052", {16000, 16000 + 1569});
    EXPECT_NEAR(out[0], 0.0, 1e-4);
    EXPECT_NEAR(out[1], 1569 * 6.373226e-4, 1e-3); // about 1 g
    EXPECT_EQ(Text(3003, "\t04052"), "g");
    out = Convert(3005, "\t06012", {9000});
    EXPECT_NEAR(out[0], 9000 * 0.0057295780 - 90, 1e-3);
    EXPECT_EQ(Text(3005, "\t06012"), "\xC2\xB0");
    // 15708 counts are almost exactly the zero point: 15708 * 0.0229183118 is about 360, so the
    // result is close to 0.
    out = Convert(3007, "\t11011", {15708});
    EXPECT_NEAR(out[0], 15708 * 0.0229183118 - 360, 2e-3);
    EXPECT_EQ(Text(3007, "\t11011"), "\xC2\xB0/sec");
    out = Convert(600, "\t08000", {9, static_cast<uint16_t>(-20)});
    EXPECT_EQ(out[0], 9.0f);
    EXPECT_EQ(out[1], -20.0f); // negative altitudes survive
}

TEST_F(UnitsWithSeed, DescriptorsAgainstTheSensorTable) {
    // Packed word 0x20C9: displayed unit 201, 2 decimals.
    const std::string packed = Field({11, 0xC9, 0x20, 0, 0, 0, 0, 0, 0, 0});
    std::string format;
    // The two decimals of the descriptor win over the one decimal built in for code 1.
    m_units.GetValueFormat(format, packed, 1);
    EXPECT_EQ(format, "%.2f");
    EXPECT_EQ(m_units.GetDecimals(packed, 1), 2);
    EXPECT_EQ(Text(1, packed), "km/h");

    // A base-20 sensor follows the temperature preference whatever unit the descriptor names.
    EXPECT_EQ(Text(5, "\t02010"), "\xC2\xB0"
                                  "C");
    m_prefs.SetFahrenheit(1);
    EXPECT_EQ(Text(5, "\t02010"), "\xC2\xB0"
                                  "F");
    // Unit 100 is named, yet the result is Fahrenheit, matching the label: 40.049 * 1.8 + 32 =
    // 104.09.
    const auto t = Convert(5, "\t01000", {132});
    EXPECT_NEAR(t[0], 40.049 * 1.8 + 32, 1e-3);

    // Other base units: the descriptor's displayed unit and its conversion row.
    EXPECT_EQ(Text(338, "\t02071"), "min/km");
    auto pace = Convert(338, "\t02071", {100, 40, 0x8000});
    // At 1 m/s a kilometre takes 1000 s, which is 16.67 minutes.
    EXPECT_NEAR(pace[0], 1 / (0.06 * 1.0), 1e-4); // 1 m/s
    EXPECT_EQ(pace[1], 0.0f);                     // 0.4 m/s is not above 0.5
    EXPECT_EQ(pace[2], 0.0f);
    // The same sensor shown in m/s is not inverted, so raw 250 is simply 2.5.
    auto ms = Convert(338, "\t02041", {250});
    EXPECT_NEAR(ms[0], 2.5, 1e-5);
    auto volts = Convert(335, "\t07012", {1000, 2048});
    EXPECT_NEAR(volts[0], 1000 * 0.001220703125, 1e-6);
    EXPECT_EQ(volts[1], 0.0f); // 2.5 V is not below the upper threshold
    auto mv = Convert(335, "\t07020", {1000});
    EXPECT_NEAR(mv[0], 1220.703125, 1e-2);
    EXPECT_EQ(Text(335, "\t07020"), "mV");

    // A descriptor's base unit overrides the sensor's: 32 (m/s) into km/h through 32 -> 30.
    auto over = Convert(3001, "\t02011032", {100});
    // Raw 100 is 10.0 by this sensor's own scale; the factor 3.6 appears because the descriptor
    // declares that number to be m/s.
    EXPECT_NEAR(over[0], 3.6 * 10.0, 1e-4);
}

TEST_F(UnitsWithSeed, CodedUnitsWithoutASensorRow) {
    // Sensor 17 has no row: converted by code with the preferences, labelled with the
    // descriptor's displayed unit, never with its control bytes.
    const std::vector<float> c = {0.5f, 0, 4.5f, 100, 0};
    const auto out = Convert(17, "\t05011", {2048}, c);
    EXPECT_NEAR(out[0], (V(2048) - 0.5) * 25, 1e-3);
    EXPECT_EQ(Text(17, "\t05011"), "bar");
    // A displayed unit that is not found gives an empty label rather than the descriptor's raw
    // text.
    EXPECT_EQ(Text(17, "\t99991"), "");
    EXPECT_EQ(Text(17, Field({11, 0xC9, 0x20})), "km/h");
    // A displayed unit of the database does not follow the preferences.
    m_prefs.SetPsi(1);
    EXPECT_EQ(Text(2001, "\t05011"), "bar");
    const auto psi = Convert(52, "\t05021", {2000}); // 52 has a row: base 50 -> 51
    EXPECT_NEAR(psi[0],
                (1.4955662 * V(2000) - 0.3501648 - 0.3378383 * V(2000) * V(2000) +
                 0.1146052 * std::pow(V(2000), 3) - 0.0105788 * std::pow(V(2000), 4)) *
                    14.5039,
                1e-3);
    // Plain units convert by code with the preferences.
    const auto plain = Convert(52, "bar", {2000});
    // The two routes must agree: the database's bar to PSI row and the PSI preference applied to a
    // plain unit.
    EXPECT_NEAR(plain[0], psi[0], 1e-3);
}

TEST_F(UnitsWithSeed, ValuesBackToRaw) {
    struct Case {
        int16_t code;
        std::vector<float> params;
        std::vector<uint16_t> raws;
    };
    const Case linear[] = {
        {0, {0, 0, 0, 0, 0}, {0, 1, 3000, 0xFFFF}},
        {1, {0, 0, 0, 0, 0}, {0, 1, 1234, 2501}},
        {10, {2048, 0, 0, 0, 0}, {0, 1000, 2048, 3000}},
        {11, {2048, 0, 0, 0, 0}, {0, 1000, 2048, 3000}},
        {17, {0, 0, 5, 5, 0}, {0, 100, 4095}},
        {42, {1000, 0, 0, 0, 0}, {0, 1000, 4000}},
        {999, {10, 20, 0, 0, 0}, {0, 100, 65535}},
    };
    for (const Case& c : linear) {
        SCOPED_TRACE(c.code);
        std::vector<float> values(c.raws.size());
        CUnitsManager::ConvertBySensorCode(c.code, c.raws.data(), values.data(), c.params.data(),
                                           static_cast<int>(c.raws.size()), 0, 0, 0, 1, 0);
        std::vector<uint16_t> back(c.raws.size());
        int16_t code = c.code, category = -1;
        std::vector<float> params = c.params;
        // Code, category and params are passed to be updated, so copies are used. For these linear
        // codes the code must come back unchanged.
        m_units.ConvertValuesToRaw(code, category, values.data(), back.data(), params.data(),
                                   static_cast<int>(back.size()));
        EXPECT_EQ(code, c.code);
        for (std::size_t i = 0; i < back.size(); ++i) { // truncation may lose one count
            EXPECT_LE(std::abs(int(back[i]) - int(c.raws[i])), 1) << i;
        }
    }

    // Rewritten channels: code 70 with c0 the scale, so that the forward conversion agrees.
    const float values[] = {25.5f, -3.5f};
    uint16_t raw[2];
    // Filled with 9 so that the rewritten scale 0.1 and the cleared 0 stand out.
    float params[5] = {9, 9, 9, 9, 9};
    int16_t code = 5, category = 0;
    m_units.ConvertValuesToRaw(code, category, values, raw, params, 2);
    EXPECT_EQ(code, 70);
    EXPECT_EQ(category, 1);
    EXPECT_EQ(params[0], 0.1f);
    EXPECT_EQ(params[1], 0.0f);
    EXPECT_EQ(raw[0], 255);
    // Negative results are stored as two's complement: -3.5 / 0.1 = -35, which code 70 reads back
    // as signed.
    EXPECT_EQ(raw[1], static_cast<uint16_t>(-35));

    code = 54; // becomes 82, then the default: v / 0.01, code kept
    m_units.ConvertValuesToRaw(code, category, values, raw, params, 2);
    EXPECT_EQ(code, 82);
    EXPECT_EQ(category, 1);
    EXPECT_EQ(params[0], 0.01f);
    EXPECT_EQ(raw[0], 2550);

    code = 1;
    m_units.ConvertValuesToRaw(code, category, values, raw, params, 1);
    EXPECT_EQ(category, 3);
    code = 12345; // no row: the category of code 70
    m_units.ConvertValuesToRaw(code, category, values, raw, params, 1);
    EXPECT_EQ(category, 1);

    // Out of range and NaN.
    const float extreme[] = {1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    uint16_t out[4];
    code = 0;
    m_units.ConvertValuesToRaw(code, category, extreme, out, params, 4);
    // Results saturate instead of wrapping: the upper limit is the unsigned 65535, the lower one
    // the signed -32768, stored as 0x8000. NaN becomes 0.
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 65535);
    // Equal end points give code 999 a span of 0, and the result is 0 instead of a division by
    // zero.
    float same[5] = {4, 4, 0, 0, 0};
    code = 999;
    m_units.ConvertValuesToRaw(code, category, values, out, same, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);

    // Code 8 uses the millimetres per inch of the preferences.
    float p8[5] = {1000, 0, 0, 2000, 100};
    const float mm[] = {2.0f};
    code = 8;
    // Needed even though the flag is already 0: a new preferences object holds 25.4 millimetres
    // per inch until the first SetImperial, and 1 afterwards. With 1, the value 2 becomes 1000 + 2
    // * 1000 / 100 = 1020.
    m_prefs.SetImperial(0);
    m_units.ConvertValuesToRaw(code, category, mm, out, p8, 1);
    EXPECT_EQ(out[0], 1000 + 2 * 1000 / 100);
}
