#pragma once
// Turns a channel's raw logger samples into values in the user's units, and answers the unit
// text, printf format and decimals of a channel, from its unit field (possibly a coded
// descriptor, see UnitDescriptor.h) and its sensor code. Coded descriptors are answered from
// the sensors database; everything else from built-in tables by sensor code.
// Holds no state but two pointers it does not own; user-interface thread only, but for
// ConvertChannel, which several threads may call at once (opening a test converts its channels
// in parallel).

#include <cstdint>
#include <string>
#include <string_view>

class CDBSensori;
class CUnitPreferences;

// One point of a built-in sensor curve: x in raw counts, y in the curve's unit.
struct SCurvePoint {
    int16_t x;
    int16_t y;
};

class CUnitsManager {
public:
    // Both must outlive the manager; the database may be closed or null (no rows then).
    void Init(CDBSensori* sensorsDb, CUnitPreferences* preferences);

    // unit: the channel's unit field as stored (Windows-1252, at most 10 bytes are read).
    // Texts returned are UTF-8.
    void GetUnitText(std::string& text, std::string_view unit, int16_t sensorCode) const;
    void GetValueFormat(std::string& format, std::string_view unit, int16_t sensorCode) const;
    [[nodiscard]] int GetDecimals(std::string_view unit, int16_t sensorCode) const;
    [[nodiscard]] int GetUnitClass(std::string_view unit, int16_t sensorCode) const {
        return GetDecimals(unit, sensorCode);
    }
    // The base-unit text of a displayed unit; empty when either row is missing.
    void GetDisplayedUnitText(std::string& text, int displayedUnitCode) const;
    // The unit preferences given to Init (null before), for callers that format with them.
    CUnitPreferences* GetPreferences() const { return m_prefs; }
    // The preferences' flags, for callers that pass them on to ConvertBySensorCode.
    int* GetFahrenheitFlag() const;
    int* GetPsiFlag() const;

    // Raw samples of one channel into values (count of each); params are the channel's five
    // conversion parameters c0..c4. Always true.
    bool ConvertChannel(int16_t sensorCode, const float params[5], std::string_view unit,
                        const uint16_t* raw, int count, float* values) const;
    // The built-in characteristic of a sensor code, then value = offset + gain * x.
    static void ConvertBySensorCode(int16_t sensorCode, const uint16_t* raw, float* values,
                                    const float params[5], int count, int imperial, int fahrenheit,
                                    int psi, float gain, float offset);
    // value = offset + gain * P(raw) with P = A0 + A1 r + ... + A4 r^4, or its reciprocal
    // with inversion; with a threshold, samples whose P is not below (upper) / above (lower)
    // it give 0.
    static void ConvertPolynomial(const uint16_t* raw, float* values, int count, float a0, float a1,
                                  float a2, float a3, float a4, float gain, float offset,
                                  int inversion, int thresholdEnabled, int thresholdUpper,
                                  float threshold);
    // Values back to raw samples, for the oldest test files: may rewrite the sensor code and
    // the parameters (the channel then converts with code 70), and gives the channel category.
    // Raw results saturate to -32768..65535 (stored as 16 bits); NaN gives 0.
    void ConvertValuesToRaw(int16_t& sensorCode, int16_t& category, const float* values,
                            uint16_t* raw, float params[5], int count) const;

    // Piecewise-linear curve of `segments` segments (segments + 1 points, at most 31), x rising
    // or falling; beyond either end the end segment is extended. 0.049 is added to the result.
    [[nodiscard]] static float InterpolateRising(const SCurvePoint* points, int segments, float x);
    [[nodiscard]] static float InterpolateFalling(const SCurvePoint* points, int segments, float x);

private:
    CDBSensori* m_db = nullptr;
    CUnitPreferences* m_prefs = nullptr;
};
