/*
 * Checks how unit preferences turn three flags (imperial, Fahrenheit, PSI) into factors, labels,
 * formats and codes that other code reads as plain fields. A setter call rewrites the fields of
 * its own column and ORs 1 into an optional change mask when the flag really changes.
 * FormatDistance then prints a number with the format held in the object. Floats are compared
 * exactly, so expected reciprocals are written as the same single-precision divisions.
 */
#include "channels/CUnitPreferences.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(CUnitPreferences, ConstructionIsMetricCelsiusBar) {
    CUnitPreferences p;
    EXPECT_EQ(p.m_imperial, 0);
    EXPECT_EQ(p.m_fahrenheit, 0);
    EXPECT_EQ(p.m_psi, 0);
    EXPECT_EQ(p.m_speedFactor, 3.6f);
    EXPECT_EQ(p.m_lengthUnitsPerMetre, 1.0f);
    EXPECT_EQ(p.m_msPerSpeedUnit, 1.0f / 3.6f);
    EXPECT_EQ(p.m_speedUnit, "km/h");
    // The literal is split because C is a hex digit: written together, the escape would run on
    // into it.
    EXPECT_EQ(p.m_temperatureUnit, "\xC2\xB0"
                                   "C");
    EXPECT_EQ(p.m_pressureUnit, "bar");
    EXPECT_EQ(p.m_lengthUnitBracketed, "[m]");
    EXPECT_EQ(p.m_smallLengthUnitBracketed, "[mm]");
    EXPECT_EQ(p.m_temperatureUnitCode, 100);
    EXPECT_EQ(p.m_speedUnitCode, 201);
    EXPECT_EQ(p.m_lengthSpeedFactor, 3.6f);
    EXPECT_EQ(p.m_mmPerInch, 25.4f); // until the first SetImperial
    // The flag is already 0 here, yet the call must still rewrite the column: m_mmPerInch goes
    // from 25.4 to 1.
    p.SetImperial(0);
    EXPECT_EQ(p.m_mmPerInch, 1.0f);
}

TEST(CUnitPreferences, EachFlagSwitchesItsColumn) {
    CUnitPreferences p;
    p.SetImperial(1);
    EXPECT_EQ(p.m_speedFactor, 2.2369363f);
    EXPECT_EQ(p.m_metresPerLengthUnit, 0.3048f);
    EXPECT_EQ(p.m_lengthUnitsPerMetre, 1.0f / 0.3048f);
    EXPECT_EQ(p.m_msPerSpeedUnit, 1.0f / 2.2369363f);
    EXPECT_EQ(p.m_mileFactor, 1.609344f);
    EXPECT_EQ(p.m_kgPerMassUnit, 0.45359239f);
    EXPECT_EQ(p.m_m2PerAreaUnit, 0.09290304f);
    EXPECT_EQ(p.m_speedUnit, "mph");
    EXPECT_EQ(p.m_massUnit, "lb");
    EXPECT_EQ(p.m_areaUnit, "feet^2");
    EXPECT_EQ(p.m_lengthUnit, "feet");
    EXPECT_EQ(p.m_smallLengthUnitBracketed, "[inches]");
    EXPECT_EQ(p.m_distanceFormat, "%.0f");
    EXPECT_EQ(p.m_smallLengthFormat, "%.2f");
    EXPECT_EQ(p.m_speedUnitCode, 203);
    EXPECT_EQ(p.m_feetPerMetre, 3.28083992f);
    EXPECT_EQ(p.m_mmPerInch, 25.4f);
    // Feet per second to mph: 3600 / 5280 = 0.6818.
    EXPECT_EQ(p.m_lengthSpeedFactor, 0.681818187f);
    // Temperature and pressure stay as they were.
    EXPECT_EQ(p.m_temperatureUnit, "\xC2\xB0"
                                   "C");
    EXPECT_EQ(p.m_pressureUnit, "bar");

    // Switching back must recompute the reciprocals too, not just the direct factors.
    p.SetImperial(0);
    EXPECT_EQ(p.m_lengthUnitsPerMetre, 1.0f);
    EXPECT_EQ(p.m_msPerSpeedUnit, 1.0f / 3.6f);

    p.SetFahrenheit(1);
    EXPECT_EQ(p.m_temperatureFactor, 1.8f);
    EXPECT_EQ(p.m_temperatureOffset, 32.0f);
    EXPECT_EQ(p.m_temperatureUnit, "\xC2\xB0"
                                   "F");
    EXPECT_EQ(p.m_temperatureUnitCode, 102);
    EXPECT_EQ(p.m_speedUnit, "km/h");

    p.SetPsi(1);
    EXPECT_EQ(p.m_pressureFactor, 14.5039f);
    EXPECT_EQ(p.m_pressureUnit, "PSI");
    EXPECT_EQ(p.m_pressureFormat1, "%.2f");
    EXPECT_EQ(p.m_pressureFormat2, "%.0f");
    p.SetPsi(0);
    EXPECT_EQ(p.m_pressureFormat1, "%.3f");
    EXPECT_EQ(p.m_pressureFormat2, "%.1f");
}

TEST(CUnitPreferences, MaskGetsOneOnlyWhenAFlagChanges) {
    CUnitPreferences p;
    struct Step {
        // A member pointer carries no default argument, so the loop has to pass the mask
        // explicitly.
        void (CUnitPreferences::*set)(int, int*);
        int flag;
        int maskAfter;
    };
    // The steps share one object, so their order matters. Flag 7 after 1 is no change, since both
    // count as set.
    const Step steps[] = {
        {&CUnitPreferences::SetImperial, 1, 1},   {&CUnitPreferences::SetImperial, 1, 0},
        {&CUnitPreferences::SetImperial, 7, 0},   {&CUnitPreferences::SetImperial, 0, 1},
        {&CUnitPreferences::SetFahrenheit, 0, 0}, {&CUnitPreferences::SetFahrenheit, 1, 1},
        {&CUnitPreferences::SetPsi, 1, 1},        {&CUnitPreferences::SetPsi, 1, 0},
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        // Setters never clear the mask, so a leftover 1 would hide a wrong result.
        int mask = 0;
        (p.*s.set)(s.flag, &mask);
        EXPECT_EQ(mask, s.maskAfter);
    }
    int mask = 4;
    p.SetPsi(0, &mask);
    EXPECT_EQ(mask, 5); // ORed, other bits kept
    p.SetPsi(1);        // without a mask
    EXPECT_EQ(p.m_psi, 1);
}

TEST(CUnitPreferences, FormatDistanceUsesTheLengthUnitsDecimals) {
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a decimal comma must not leak in
    CUnitPreferences p;
    std::string text;
    p.FormatDistance(text, 2.46f);
    EXPECT_EQ(text, "2.5");
    p.SetImperial(1);
    p.FormatDistance(text, 2.46f);
    EXPECT_EQ(text, "2");
    // The locale is process-wide and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CUnitPreferences, AnUnsafeDistanceFormatGivesTheUnitSystemsOwn) {
    struct SCase {
        const char* format;
        int imperial;
        const char* expected;
    };
    const SCase cases[] = {
        {"%s", 0, "2.5"},          {"%n", 0, "2.5"}, {"%d", 1, "2"},
        {"%f%f", 1, "2"},          {"", 0, "2.5"},   {"%.3f m", 0, "2.460 m"}, // a safe one is used
        {"%.2f ft", 1, "2.46 ft"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        CUnitPreferences p;
        p.SetImperial(c.imperial);
        // Must follow SetImperial, which writes m_distanceFormat itself and would replace the
        // format under test.
        p.m_distanceFormat = c.format;
        std::string text;
        p.FormatDistance(text, 2.46f);
        EXPECT_EQ(text, c.expected);
    }
}
