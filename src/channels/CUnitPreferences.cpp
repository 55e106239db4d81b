/*
 * Derives factors, unit texts and formats from three flags: imperial, Fahrenheit and PSI. Each
 * setter stores its flag and then runs the matching Apply method, which rewrites the whole group
 * of dependent fields. Writing a flag directly leaves those fields as they were until the setter
 * is called.
 */
#include "channels/CUnitPreferences.h"

#include "platform/PrintfFormat.h"

namespace {
void Track(int oldFlag, int newFlag, int* mask) {
    if (mask && oldFlag != newFlag) {
        *mask |= 1;
    }
}
} // namespace

CUnitPreferences::CUnitPreferences() {
    // ApplyImperial would set this factor to 1 for metric, so the initial 25.4 is saved and put
    // back afterwards.
    const float mmPerInch = m_mmPerInch;
    ApplyImperial();
    ApplyFahrenheit();
    ApplyPsi();
    m_mmPerInch = mmPerInch;
}

void CUnitPreferences::ApplyImperial() {
    const bool imperial = m_imperial != 0;
    m_speedFactor = imperial ? 2.2369363f : 3.6f;
    m_metresPerLengthUnit = imperial ? 0.3048f : 1.0f;
    m_mileFactor = imperial ? 1.609344f : 1.0f;
    m_mmPerSmallLengthUnit = imperial ? 25.4f : 1.0f;
    m_kgPerMassUnit = imperial ? 0.45359239f : 1.0f;
    m_m2PerAreaUnit = imperial ? 0.09290304f : 1.0f;
    m_speedUnit = imperial ? "mph" : "km/h";
    m_massUnit = imperial ? "lb" : "kg";
    m_areaUnit = imperial ? "feet^2" : "m^2";
    m_lengthUnitBracketed = imperial ? "[feet]" : "[m]";
    m_lengthUnit = imperial ? "feet" : "m";
    m_smallLengthUnitBracketed = imperial ? "[inches]" : "[mm]";
    m_speedFormat = "%.1f";
    m_distanceFormat = imperial ? "%.0f" : "%.1f";
    m_smallLengthFormat = imperial ? "%.2f" : "%.0f";
    m_speedUnitCode = imperial ? 203 : 201;
    m_feetPerMetre = imperial ? 3.28083992f : 1.0f;
    m_metresPerFoot = imperial ? 0.3048f : 1.0f;
    m_mmPerInch = imperial ? 25.4f : 1.0f;
    // For feet this is 3600 / 5280: 22 feet per second times 0.681818 gives 15 mph.
    m_lengthSpeedFactor = imperial ? 0.681818187f : 3.6f;
    // The reciprocals come last because they need the factors set above; in imperial 1 / 0.3048 is
    // about 3.2808.
    m_lengthUnitsPerMetre = 1.0f / m_metresPerLengthUnit;
    m_msPerSpeedUnit = 1.0f / m_speedFactor;
}

void CUnitPreferences::ApplyFahrenheit() {
    const bool f = m_fahrenheit != 0;
    m_temperatureFactor = f ? 1.8f : 1.0f;
    m_temperatureOffset = f ? 32.0f : 0.0f;
    // The literal is split because C and F are hex digits: written in one piece, they would be
    // read as part of the \xB0 escape.
    m_temperatureUnit = f ? "\xC2\xB0"
                            "F"
                          : "\xC2\xB0"
                            "C";
    m_temperatureFormat = "%.0f";
    m_temperatureUnitCode = f ? 102 : 100;
}

void CUnitPreferences::ApplyPsi() {
    const bool psi = m_psi != 0;
    m_pressureFactor = psi ? 14.5039f : 1.0f;
    m_pressureUnit = psi ? "PSI" : "bar";
    m_pressureFormat1 = psi ? "%.2f" : "%.3f";
    m_pressureFormat2 = psi ? "%.0f" : "%.1f";
}

void CUnitPreferences::SetImperial(int flag, int* mask) {
    // Reduced to 0 or 1, so that going from 1 to 5 does not count as a change.
    const int value = flag != 0 ? 1 : 0;
    // The comparison needs the old flag, so it comes before the assignment.
    Track(m_imperial, value, mask);
    m_imperial = value;
    ApplyImperial();
}

void CUnitPreferences::SetFahrenheit(int flag, int* mask) {
    const int value = flag != 0 ? 1 : 0;
    Track(m_fahrenheit, value, mask);
    m_fahrenheit = value;
    ApplyFahrenheit();
}

void CUnitPreferences::SetPsi(int flag, int* mask) {
    const int value = flag != 0 ? 1 : 0;
    Track(m_psi, value, mask);
    m_psi = value;
    ApplyPsi();
}

void CUnitPreferences::FormatDistance(std::string& text, float value) const {
    // The format is a public member a settings reader may fill: checked before printf sees it.
    text = platform::FormatDouble(m_distanceFormat, static_cast<double>(value),
                                  m_imperial != 0 ? "%.0f" : "%.1f");
}
