#pragma once
// The user's unit choices (metric or imperial lengths and speeds, Celsius or Fahrenheit, bar or
// PSI) with every factor, unit text and printf format that follows from them. Owned by the
// application for the whole run; its fields are read directly. Texts are UTF-8.

#include <cstdint>
#include <string>

class CUnitPreferences {
public:
    CUnitPreferences();

    // flag non-zero: imperial lengths, speeds, masses and areas. When mask is given and the
    // flag changes, 1 is ORed into it. Recomputes the two reciprocal fields.
    void SetImperial(int flag, int* mask = nullptr);
    // flag non-zero: Fahrenheit.
    void SetFahrenheit(int flag, int* mask = nullptr);
    // flag non-zero: PSI.
    void SetPsi(int flag, int* mask = nullptr);

    // The value with the distance format ("%.1f" metric, "%.0f" imperial), C locale. A distance
    // format that is not one floating conversion gives the unit system's own.
    void FormatDistance(std::string& text, float value) const;

    int m_imperial = 0;
    int m_fahrenheit = 0;
    int m_psi = 0;
    float m_speedFactor = 3.6f; // display speed per m/s
    float m_metresPerLengthUnit = 1.0f;
    float m_lengthUnitsPerMetre = 1.0f;   // 1 / m_metresPerLengthUnit
    float m_msPerSpeedUnit = 1.0f / 3.6f; // 1 / m_speedFactor
    float m_mileFactor = 1.0f;            // kilometres per mile unit
    float m_temperatureFactor = 1.0f;
    float m_temperatureOffset = 0.0f;
    float m_pressureFactor = 1.0f;
    float m_mmPerSmallLengthUnit = 1.0f;
    float m_kgPerMassUnit = 1.0f;
    float m_m2PerAreaUnit = 1.0f;
    std::string m_speedUnit;
    std::string m_temperatureUnit;
    std::string m_pressureUnit;
    std::string m_massUnit;
    std::string m_areaUnit;
    std::string m_lengthUnitBracketed;
    std::string m_lengthUnit;
    std::string m_smallLengthUnitBracketed;
    std::string m_speedFormat;
    std::string m_temperatureFormat;
    std::string m_pressureFormat1; // values to three decimals in bar
    std::string m_pressureFormat2; // values to one decimal in bar
    std::string m_distanceFormat;
    std::string m_smallLengthFormat;
    int m_temperatureUnitCode = 100; // displayed-unit codes of the sensors database
    int m_speedUnitCode = 201;
    float m_feetPerMetre = 1.0f;
    float m_metresPerFoot = 1.0f;
    float m_mmPerInch = 25.4f;        // 25.4 until the first SetImperial
    float m_lengthSpeedFactor = 3.6f; // display speed per length unit per second

private:
    void ApplyImperial();
    void ApplyFahrenheit();
    void ApplyPsi();
};
