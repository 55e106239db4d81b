// The raw-value characteristics of the sensor codes. One loop per code, chosen before the loop;
// no allocation. Rounding to single precision happens exactly where the characteristics say.

#include "channels/CUnitsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr float kVoltsPerCount = 0.001220703125f; // 5 V over 4096 counts
constexpr double kMillivoltsPerCount = 1.220703125;
constexpr float kMphPerKmh = 0.6213712f;
constexpr float kPsiPerBar = 14.5039f;
constexpr float kMarker = -666.0f; // c2 of parameters changed by the user

const SCurvePoint kCurve5[] = {{0, 0},      {132, 40},   {268, 80},    {403, 120},   {667, 200},
                               {1000, 300}, {1343, 400}, {1691, 500},  {2040, 600},  {2386, 700},
                               {2726, 800}, {3058, 900}, {3381, 1000}, {4001, 1200}, {4293, 1300}};
const SCurvePoint kCurve81[] = {{2071, 12}, {1716, 21}, {1392, 31}, {1103, 41},
                                {848, 51},  {655, 61},  {511, 70},  {389, 80},
                                {338, 85},  {289, 91},  {263, 95},  {241, 100}};
const SCurvePoint kCurve82[] = {{2200, 14}, {1952, 20}, {1730, 25}, {1513, 30}, {1147, 40},
                                {999, 45},  {856, 50},  {742, 55},  {634, 60},  {548, 65},
                                {471, 70},  {409, 75},  {353, 80},  {309, 85},  {268, 90}};
const SCurvePoint kCurve88[] = {{1320, 14}, {1171, 20}, {1038, 25}, {908, 30}, {688, 40},
                                {599, 45},  {513, 50},  {445, 55},  {380, 60}, {329, 65},
                                {282, 70},  {245, 75},  {212, 80},  {185, 85}, {161, 90}};
const SCurvePoint kCurve83[] = {{2634, 0},  {2195, 10}, {1767, 20}, {1568, 25}, {1383, 30},
                                {1062, 40}, {806, 50},  {608, 60},  {460, 70},  {350, 80}};
const SCurvePoint kCurve84[] = {{1148, 0},  {1673, 20}, {2122, 40},
                                {2572, 60}, {2959, 80}, {3321, 100}};
const SCurvePoint kCurve85[] = {{3136, 0},  {2989, 10}, {2817, 20}, {2579, 30},
                                {2285, 40}, {1990, 50}, {1695, 60}, {1399, 70},
                                {1154, 80}, {927, 90},  {747, 100}, {675, 104}};
const SCurvePoint kCurve87[] = {{1911, 544}, {4058, 1039}};
const SCurvePoint kCurve94[] = {{647, -70}, {3891, 70}};
const SCurvePoint kCurve97[] = {{724, -70}, {3620, 70}};

template <std::size_t N> constexpr int Segments(const SCurvePoint (&)[N]) {
    return static_cast<int>(N) - 1;
}

inline bool IsInvalid(uint16_t u) {
    return u >= 0x8000 && u <= 0xCFFF;
}
inline int32_t Signed(uint16_t u) {
    return static_cast<int16_t>(u);
}

// What a characteristic reads: the samples, the channel's five parameters c0..c4, its gain
// and offset, and the preference flags.
struct SConversion {
    const uint16_t* raw;
    float* out;
    int count;
    const float* c;
    float g;
    float o;
    int imperial;
    int fahrenheit;
    int psi;
};

// Whether samples in the invalid range give 0 or are converted like any other.
enum class Invalid { Zero, Converted };

// value = O + gain * x(r, u).
template <typename X> void Linear(const SConversion& k, Invalid invalid, float gain, X x) {
    const uint16_t* raw = k.raw;
    float* out = k.out;
    const float offset = k.o;
    if (invalid == Invalid::Zero) {
        for (int i = 0; i < k.count; ++i) {
            const uint16_t u = raw[i];
            out[i] = IsInvalid(u) ? 0.0f : offset + gain * x(Signed(u), u);
        }
    } else {
        for (int i = 0; i < k.count; ++i) {
            const uint16_t u = raw[i];
            out[i] = offset + gain * x(Signed(u), u);
        }
    }
}

void Fill(const SConversion& k, float value) {
    for (int i = 0; i < k.count; ++i) {
        k.out[i] = value;
    }
}

inline float Fahrenheit(float x, int flag) {
    return flag ? x * 1.8f + 32.0f : x;
}
inline float Psi(float x, int flag) {
    return flag ? x * kPsiPerBar : x;
}

// A 4th-degree polynomial of V, with V and each power rounded to single before use.
inline float PolyV(float v, double k0, double k1, double k2, double k3, double k4) {
    const float v2 = v * v;
    const float v3 = v2 * v;
    const float v4 = v3 * v;
    return static_cast<float>(k0 + k1 * v + k2 * v2 + k3 * v3 + k4 * v4);
}

inline float Volts(int32_t r) {
    return static_cast<float>(r) * kVoltsPerCount;
}

// A line through (c0, c1) and (c2, c3) of the raw value times unitsPerCount.
void TwoPointLine(const SConversion& k, float unitsPerCount) {
    const float* c = k.c;
    if (c[2] == c[0]) {
        Fill(k, k.o);
        return;
    }
    const float s = (c[3] - c[1]) / (c[2] - c[0]);
    const float e = c[1] - c[0] * s;
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return e + s * (static_cast<float>(r) * unitsPerCount); });
}

// The ten gear levels packed two per parameter: low half, then high half of c0, c1, ...
void GearLevels(const float* c, int32_t levels[10]) {
    for (int i = 0; i < 5; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &c[i], sizeof bits);
        levels[2 * i] = static_cast<int32_t>(bits & 0xFFFF);
        levels[2 * i + 1] = static_cast<int32_t>(bits >> 16);
    }
}

// Index of the nearest level (ties to the lower index), only distances below 10000; -1 if none.
inline int NearestLevel(const int32_t levels[10], int32_t r, int32_t& distance) {
    int best = -1;
    int32_t bestDistance = 10000;
    for (int k = 0; k < 10; ++k) {
        const int32_t d = std::abs(levels[k] - r);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    distance = bestDistance;
    return best;
}

inline float Segment(const SCurvePoint& a, const SCurvePoint& b, float x) {
    if (a.x == b.x) {
        return 0.0f;
    }
    return static_cast<float>(a.y) + static_cast<float>(b.y - a.y) * (x - static_cast<float>(a.x)) /
                                         static_cast<float>(b.x - a.x);
}

// --- The characteristics, one per sensor code or family of codes ---------------------------

// Code 0: unsigned counts; a changed pulse setting rescales by the ratio of its table entries.
void Rpm(const SConversion& k) {
    static const float t[7] = {1, 2, 3, 4, 6, 0.5f, 5};
    const float* c = k.c;
    float ratio = 1.0f;
    if (c[2] == kMarker && c[3] >= 0.0f && c[3] < 7.0f && c[0] > -1.0f && c[0] < 7.0f) {
        ratio = t[static_cast<int>(c[0])] / t[static_cast<int>(c[3])];
    }
    Linear(k, Invalid::Zero, k.g * ratio,
           [](int32_t, uint16_t u) { return static_cast<float>(u); });
}

// Codes 1, 93: tenths of km/h; a changed wheel setting rescales.
void WheelSpeed(const SConversion& k) {
    const float* c = k.c;
    float ratio = 1.0f;
    // k = 1 also when c0 is 0, rather than an infinite factor.
    if (c[4] > 0.0f && c[3] > 0.0f && c[2] == kMarker && c[0] != 0.0f) {
        ratio = (c[1] / c[4]) * (c[3] / c[0]);
    }
    const float mph = k.imperial ? kMphPerKmh : 1.0f;
    Linear(k, Invalid::Zero, k.g * ratio,
           [=](int32_t, uint16_t u) { return static_cast<float>(u) / 10.0f * mph; });
}

// Code 5: a temperature difference from table 5, symmetric about 0.
void TemperatureDifference(const SConversion& k) {
    const int segments = Segments(kCurve5);
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        const float s = r >= 0 ? 1.0f : -1.0f;
        const float t =
            s * CUnitsManager::InterpolateRising(kCurve5, segments, static_cast<float>(r) * s);
        return fahrenheit ? t * 9.0f / 5.0f : t; // a difference: no +32
    });
}

// Codes 7, 500: (r - c0) over the counts per unit of the calibration.
void CalibratedLine(const SConversion& k) {
    const float* c = k.c;
    const float d = c[1] != 0.0f ? (c[2] - c[0]) / c[1] : c[2] - c[0];
    if (d == 0.0f) {
        Fill(k, k.o);
        return;
    }
    const float c0 = c[0];
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) / d; });
}

// Code 8: a line of its own on each side of c0.
void TwoSidedLine(const SConversion& k) {
    const float c0 = k.c[0], c1 = k.c[1], c2 = k.c[2], c3 = k.c[3], c4 = k.c[4];
    Linear(k, Invalid::Zero, k.g, [=](int32_t ri, uint16_t) {
        const float r = static_cast<float>(ri);
        const bool sameSide = (r < c0 && c3 <= c0) || (r >= c0 && c3 >= c0);
        if (sameSide) {
            const float den = c3 - c0;
            return den == 0.0f ? 0.0f : (r - c0) / den * c4;
        }
        const float den = c1 - c0;
        return den == 0.0f ? 0.0f : (r - c0) / den * c2;
    });
}

// Codes 10, 78, 198: an accelerometer of 437 counts per g around c0.
void Acceleration(const SConversion& k) {
    const float c0 = k.c[0];
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) / 437.0f; });
}

// Codes 11, 79: an accelerometer of 431 counts per g, mounted the other way round.
void ReversedAcceleration(const SConversion& k) {
    const float c0 = k.c[0];
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return -(static_cast<float>(r) - c0) / 431.0f; });
}

// Code 12: lambda from the sensor's millivolts, three ranges.
void Lambda(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g, [](int32_t r, uint16_t) {
        // Whole millivolts, so that exactly 120 and 740 mV are reachable.
        const double m = std::nearbyint(static_cast<double>(r) * kMillivoltsPerCount);
        const double m2 = m * m;
        if (m < 120.0) {
            return static_cast<float>(1.39803 - 0.00850618 * m + 4.44224e-5 * m2);
        }
        if (m < 740.0) {
            return static_cast<float>(0.000150707 * m + 0.990601 - 2.59702e-7 * m2);
        }
        return static_cast<float>(0.0124237 * m - 3.36867 - 8.88982e-6 * m2);
    });
}

// Codes 17, 72 and their ten and hundred times wider ranges (18, 73 and 46, 74).
void TwoPointLineVolts(const SConversion& k) {
    TwoPointLine(k, kVoltsPerCount);
}
void TwoPointLineTenfold(const SConversion& k) {
    TwoPointLine(k, 0.01220703125f);
}
void TwoPointLineHundredfold(const SConversion& k) {
    TwoPointLine(k, 0.1220703125f);
}

// Codes 19, 20, 70: the signed raw value times c0, every sample converted.
void ScaledCounts(const SConversion& k) {
    const float c0 = k.c[0];
    Linear(k, Invalid::Converted, k.g,
           [=](int32_t r, uint16_t) { return static_cast<float>(r) * c0; });
}

// Code 30: (r - c0) times c1 / c2, the factor formed with the gain first.
void RatioAroundZero(const SConversion& k) {
    const float* c = k.c;
    if (c[2] == 0.0f) {
        Fill(k, k.o);
        return;
    }
    const float factor = c[1] / c[2] * k.g;
    const float c0 = c[0];
    Linear(k, Invalid::Zero, factor,
           [=](int32_t r, uint16_t) { return static_cast<float>(r) - c0; });
}

// Code 38: airspeed from a differential pressure, nothing below 15 km/h (mph).
void Airspeed(const SConversion& k) {
    const float* c = k.c;
    if (c[2] == c[0]) {
        Fill(k, k.o);
        return;
    }
    const float mph = k.imperial ? kMphPerKmh : 1.0f;
    const float f = c[3] * 50.4f * k.g * mph;
    const float minimum = 15.0f * k.g * mph;
    const float c0 = c[0], c1 = c[1], span = c[2] - c[0];
    Linear(k, Invalid::Zero, 1.0f, [=](int32_t r, uint16_t) {
        float q = (static_cast<float>(r) - c0) * c1 / span;
        if (q < 0.0f) {
            q = 0.0f;
        }
        const float v = f * std::sqrt(q);
        return v < minimum ? 0.0f : v;
    });
}

// Code 42: a gyroscope of 28.083 mV per degree per second around c0.
void YawRate(const SConversion& k) {
    const float c0 = k.c[0];
    const float perCount = static_cast<float>(0.001220703125 / 0.028083);
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) * perCount; });
}

// Code 45: a digital temperature of 1/8 degree per count.
void DigitalTemperature(const SConversion& k) {
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Fahrenheit((static_cast<float>(r) - 2173.0f) * 0.125f - 10.0f, fahrenheit);
    });
}

// Codes 52, 53, 89: pressure sensors, polynomials of the volts.
void Pressure52(const SConversion& k) {
    const int psi = k.psi;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Psi(PolyV(Volts(r), -0.3501648, 1.4955662, -0.3378383, 0.1146052, -0.0105788), psi);
    });
}
void Pressure53(const SConversion& k) {
    const int psi = k.psi;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Psi(PolyV(Volts(r), -0.399594, 1.46812, 0.544192, -0.150724, 0.020045), psi);
    });
}
void Pressure89(const SConversion& k) {
    const int psi = k.psi;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Psi(PolyV(Volts(r), -0.1193169, 0.48277232, -0.0135828, 0.00542116, 0.0), psi);
    });
}

// Codes 55, 59, 60, 61: temperature sensors, polynomials of the volts.
void TemperaturePolynomial(const SConversion& k, double k0, double k1, double k2, double k3,
                           double k4) {
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Fahrenheit(PolyV(Volts(r), k0, k1, k2, k3, k4), fahrenheit);
    });
}
void Temperature55(const SConversion& k) {
    TemperaturePolynomial(k, 125.782, -58.3649, 8.83473, -0.104499, 0.0);
}
void Temperature59(const SConversion& k) {
    TemperaturePolynomial(k, 154.0259, -104.2671, 46.17218, -9.889624, 0.7854);
}
void Temperature60(const SConversion& k) {
    TemperaturePolynomial(k, 184.6464, -139.0944, 68.66177, -15.35789, 1.223773);
}
void Temperature61(const SConversion& k) {
    TemperaturePolynomial(k, 217.5816, -173.7124, 100.0006, -25.64879, 2.284663);
}

// Code 58: a cubic of the volts on each side of 3 V.
void TwoRangeCubic(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g, [](int32_t r, uint16_t) {
        const double v = static_cast<double>(r) * 0.001220703125;
        if (v <= 3.0) {
            return static_cast<float>(14.9779 * v - 4.94241 - 5.41755 * v * v +
                                      0.864796 * v * v * v);
        }
        return static_cast<float>(66.1258 - 29.3889 * v - 0.393661 * v * v + 1.48777 * v * v * v);
    });
}

// Code 67: unsigned counts.
void UnsignedCounts(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g, [](int32_t, uint16_t u) { return static_cast<float>(u); });
}

// Codes 68, 76: volts of a 22.5 V and a 12.25 V input.
void Volts22(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g,
           [](int32_t r, uint16_t) { return static_cast<float>(r) * 22.5f / 4096.0f; });
}
void Volts12(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g,
           [](int32_t r, uint16_t) { return static_cast<float>(r) * 12.25f / 4096.0f; });
}

// Code 75: a temperature falling 4.9152 counts per degree from 25 degrees at 1040.
void FallingTemperatureLine(const SConversion& k) {
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Fahrenheit((1040.0f - static_cast<float>(r)) / 4.9152f + 25.0f, fahrenheit);
    });
}

// Code 77: signed counts; a changed setting rescales by c1 / c4.
void RpmSigned(const SConversion& k) {
    float ratio = 1.0f;
    if (k.c[2] == kMarker) {
        ratio = k.c[4] == 0.0f ? 0.0f : k.c[1] / k.c[4];
    }
    Linear(k, Invalid::Zero, k.g * ratio,
           [](int32_t r, uint16_t) { return static_cast<float>(r); });
}

// Codes 81, 82, 83, 85, 88: temperature sensors given by a falling table.
template <const auto& Table> void TemperatureTable(const SConversion& k) {
    const int segments = Segments(Table);
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Fahrenheit(CUnitsManager::InterpolateFalling(Table, segments, static_cast<float>(r)),
                          fahrenheit);
    });
}

// Code 84: a pressure sensor given by a rising table, in tenths of a bar.
void Pressure84(const SConversion& k) {
    const int psi = k.psi;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Psi(
            CUnitsManager::InterpolateRising(kCurve84, Segments(kCurve84), static_cast<float>(r)) /
                10.0f,
            psi);
    });
}

// Codes 86, 98, 405, 1000: the channel's own polynomial c0..c4 of the millivolts.
void MillivoltPolynomial(const SConversion& k) {
    const double c0 = k.c[0], c1 = k.c[1], c2 = k.c[2], c3 = k.c[3], c4 = k.c[4];
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        const float mv = static_cast<float>(static_cast<double>(r) * kMillivoltsPerCount);
        const float mv2 = mv * mv;
        const float mv3 = mv2 * mv;
        const float mv4 = mv3 * mv;
        return static_cast<float>(c0 + c1 * mv + c2 * mv2 + c3 * mv3 + c4 * mv4);
    });
}

// Code 87: a pressure given by a rising table, in thousandths.
void Pressure87(const SConversion& k) {
    Linear(k, Invalid::Zero, k.g, [](int32_t r, uint16_t) {
        return CUnitsManager::InterpolateRising(kCurve87, Segments(kCurve87),
                                                static_cast<float>(r)) /
               1000.0f;
    });
}

// Code 90: the index of the nearest gear level.
void GearNearest(const SConversion& k) {
    int32_t levels[10];
    GearLevels(k.c, levels);
    for (int i = 0; i < k.count; ++i) {
        const int32_t r = Signed(k.raw[i]);
        float gear = 0.0f;
        if (r == 0) {
            gear = 0.0f;
        } else if (r > 4096) {
            gear = 10.0f;
        } else {
            int32_t distance = 0;
            const int n = NearestLevel(levels, r, distance);
            gear = n < 0 ? 0.0f : static_cast<float>(n);
        }
        k.out[i] = k.o + k.g * gear;
    }
}

// Codes 91 and 92, 95, 96: temperatures in degrees and in tenths of a degree.
void TemperatureDegrees(const SConversion& k) {
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g,
           [=](int32_t r, uint16_t) { return Fahrenheit(static_cast<float>(r), fahrenheit); });
}
void TemperatureTenths(const SConversion& k) {
    const int fahrenheit = k.fahrenheit;
    Linear(k, Invalid::Zero, k.g, [=](int32_t r, uint16_t) {
        return Fahrenheit(static_cast<float>(r) / 10.0f, fahrenheit);
    });
}

// Codes 94, 97: pressures given by a rising table in millibar.
template <const auto& Table> void PressureTable(const SConversion& k) {
    const int segments = Segments(Table);
    const float scale = k.psi ? 0.001f * kPsiPerBar : 0.001f;
    Linear(k, Invalid::Zero, k.g, [&](int32_t r, uint16_t) {
        return CUnitsManager::InterpolateRising(Table, segments, static_cast<float>(r)) * scale;
    });
}

// Codes 99, 104: the nearest gear level, held while a sample lies too far from it (more than a
// quarter of the gap to the next level on its side).
void GearWithHold(const SConversion& k) {
    int32_t levels[10];
    GearLevels(k.c, levels);
    float previous = 0.0f;
    int32_t upper = 10000;
    int32_t lower = 10000;
    for (int i = 0; i < k.count; ++i) {
        const int32_t r = Signed(k.raw[i]);
        if (r < 0) {
            k.out[i] = 0.0f;
            continue;
        }
        int32_t distance = 0;
        const int n = NearestLevel(levels, r, distance);
        if (n < 0) {
            k.out[i] = previous;
            continue;
        }
        const int32_t level = levels[n];
        bool hold = false;
        if (r > level) {
            if (n < 9) {
                upper = (levels[n + 1] - level) / 4;
            }
            hold = upper > 0 && distance > upper;
        } else {
            if (n > 0) {
                lower = (level - levels[n - 1]) / 4;
            }
            hold = lower > 0 && distance > lower;
        }
        if (!hold) {
            previous = static_cast<float>(n) * k.g + k.o;
        }
        k.out[i] = previous;
    }
}

// Code 999: the full unsigned range spread from c0 to c1, every sample converted.
void FullScaleSpan(const SConversion& k) {
    const float c0 = k.c[0], span = k.c[1] - k.c[0];
    Linear(k, Invalid::Converted, k.g,
           [=](int32_t, uint16_t u) { return c0 + static_cast<float>(u) * span / 65535.0f; });
}

// Every other code: unsigned counts, every sample converted.
void UncheckedCounts(const SConversion& k) {
    Linear(k, Invalid::Converted, k.g, [](int32_t, uint16_t u) { return static_cast<float>(u); });
}

struct SCharacteristic {
    int16_t code;
    void (*convert)(const SConversion&);
};

const SCharacteristic kCharacteristics[] = {
    {0, Rpm},
    {1, WheelSpeed},
    {93, WheelSpeed},
    {5, TemperatureDifference},
    {7, CalibratedLine},
    {500, CalibratedLine},
    {8, TwoSidedLine},
    {10, Acceleration},
    {78, Acceleration},
    {198, Acceleration},
    {11, ReversedAcceleration},
    {79, ReversedAcceleration},
    {12, Lambda},
    {17, TwoPointLineVolts},
    {72, TwoPointLineVolts},
    {18, TwoPointLineTenfold},
    {73, TwoPointLineTenfold},
    {46, TwoPointLineHundredfold},
    {74, TwoPointLineHundredfold},
    {19, ScaledCounts},
    {20, ScaledCounts},
    {70, ScaledCounts},
    {30, RatioAroundZero},
    {38, Airspeed},
    {42, YawRate},
    {45, DigitalTemperature},
    {52, Pressure52},
    {53, Pressure53},
    {55, Temperature55},
    {58, TwoRangeCubic},
    {59, Temperature59},
    {60, Temperature60},
    {61, Temperature61},
    {67, UnsignedCounts},
    {68, Volts22},
    {75, FallingTemperatureLine},
    {76, Volts12},
    {77, RpmSigned},
    {81, TemperatureTable<kCurve81>},
    {82, TemperatureTable<kCurve82>},
    {83, TemperatureTable<kCurve83>},
    {85, TemperatureTable<kCurve85>},
    {88, TemperatureTable<kCurve88>},
    {84, Pressure84},
    {86, MillivoltPolynomial},
    {98, MillivoltPolynomial},
    {405, MillivoltPolynomial},
    {1000, MillivoltPolynomial},
    {87, Pressure87},
    {89, Pressure89},
    {90, GearNearest},
    {91, TemperatureDegrees},
    {92, TemperatureTenths},
    {95, TemperatureTenths},
    {96, TemperatureTenths},
    {94, PressureTable<kCurve94>},
    {97, PressureTable<kCurve97>},
    {99, GearWithHold},
    {104, GearWithHold},
    {999, FullScaleSpan},
};

} // namespace

float CUnitsManager::InterpolateRising(const SCurvePoint* p, int segments, float x) {
    if (segments < 1 || segments > 31) {
        return 0.0f;
    }
    int s = 0;
    if (x < static_cast<float>(p[0].x)) {
        s = 0;
    } else if (x >= static_cast<float>(p[segments].x)) {
        s = segments - 1;
    } else {
        while (s < segments - 1 && !(static_cast<float>(p[s + 1].x) > x)) {
            ++s;
        }
    }
    return Segment(p[s], p[s + 1], x) + 0.049f;
}

float CUnitsManager::InterpolateFalling(const SCurvePoint* p, int segments, float x) {
    if (segments < 1 || segments > 31) {
        return 0.0f;
    }
    int s = 0;
    if (x > static_cast<float>(p[0].x)) {
        s = 0;
    } else if (x <= static_cast<float>(p[segments].x)) {
        s = segments - 1;
    } else {
        while (s < segments - 1 && !(static_cast<float>(p[s + 1].x) < x)) {
            ++s;
        }
    }
    return Segment(p[s], p[s + 1], x) + 0.049f;
}

void CUnitsManager::ConvertPolynomial(const uint16_t* raw, float* out, int count, float a0,
                                      float a1, float a2, float a3, float a4, float gain,
                                      float offset, int inversion, int thresholdEnabled,
                                      int thresholdUpper, float threshold) {
    if (inversion != 0 && (inversion != 1 || !(gain > 0.0f))) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint16_t u = raw[i];
        if (IsInvalid(u)) {
            out[i] = 0.0f;
            continue;
        }
        const int64_t r = Signed(u);
        // Each power is exact in 64 bits and rounded once to single precision.
        const float d = static_cast<float>(r);
        const float d2 = static_cast<float>(r * r);
        const float d3 = static_cast<float>(r * r * r);
        const float d4 = static_cast<float>(r * r * r * r);
        const float p = static_cast<float>(
            static_cast<double>(a0) + static_cast<double>(a1) * d + static_cast<double>(a2) * d2 +
            static_cast<double>(a3) * d3 + static_cast<double>(a4) * d4);
        if (thresholdEnabled && (thresholdUpper ? !(p < threshold) : !(p > threshold))) {
            out[i] = 0.0f;
            continue;
        }
        const float v = offset + gain * p;
        if (inversion == 0) {
            out[i] = v;
        } else { // a zero denominator (standing still, for a pace) gives 0, not infinity
            out[i] = v == 0.0f ? 0.0f : 1.0f / v;
        }
    }
}

void CUnitsManager::ConvertBySensorCode(int16_t sensorCode, const uint16_t* raw, float* out,
                                        const float* params, int count, int imperial,
                                        int fahrenheit, int psi, float gain, float offset) {
    if (count <= 0) {
        return;
    }
    static const float kZero[5] = {0, 0, 0, 0, 0};
    const SConversion k{raw,      out,        count, params ? params : kZero, gain, offset,
                        imperial, fahrenheit, psi};
    const auto* found =
        std::find_if(std::begin(kCharacteristics), std::end(kCharacteristics),
                     [sensorCode](const SCharacteristic& e) { return e.code == sensorCode; });
    (found != std::end(kCharacteristics) ? found->convert : UncheckedCounts)(k);
}
