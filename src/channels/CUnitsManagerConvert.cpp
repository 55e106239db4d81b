// The raw-value characteristics of the sensor codes. One loop per code, chosen before the loop;
// no allocation. Rounding to single precision happens exactly where the characteristics say.

#include "channels/CUnitsManager.h"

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

// value = O + G * x(r, u); samples in the invalid range give 0 when it applies.
template <typename X>
void Linear(const uint16_t* raw, float* out, int count, bool invalidRange, float gain, float offset,
            X x) {
    if (invalidRange) {
        for (int i = 0; i < count; ++i) {
            const uint16_t u = raw[i];
            out[i] = IsInvalid(u) ? 0.0f : offset + gain * x(Signed(u), u);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const uint16_t u = raw[i];
            out[i] = offset + gain * x(Signed(u), u);
        }
    }
}

void Fill(float* out, int count, float value) {
    for (int i = 0; i < count; ++i)
        out[i] = value;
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

// Codes 17/72 (and their 10x and 100x range variants): a line through (c0, c1) and (c2, c3).
void TwoPointLine(const uint16_t* raw, float* out, int count, const float* c, float gain,
                  float offset, float unitsPerCount) {
    if (c[2] == c[0]) {
        Fill(out, count, offset);
        return;
    }
    const float s = (c[3] - c[1]) / (c[2] - c[0]);
    const float e = c[1] - c[0] * s;
    Linear(raw, out, count, true, gain, offset,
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

void GearNearest(const uint16_t* raw, float* out, int count, const float* c, float gain,
                 float offset) {
    int32_t levels[10];
    GearLevels(c, levels);
    for (int i = 0; i < count; ++i) {
        const int32_t r = Signed(raw[i]);
        float gear = 0.0f;
        if (r == 0) {
            gear = 0.0f;
        } else if (r > 4096) {
            gear = 10.0f;
        } else {
            int32_t distance = 0;
            const int k = NearestLevel(levels, r, distance);
            gear = k < 0 ? 0.0f : static_cast<float>(k);
        }
        out[i] = offset + gain * gear;
    }
}

// A sample too far from its nearest level (more than a quarter of the gap to the next level
// on its side) repeats the previous output.
void GearWithHold(const uint16_t* raw, float* out, int count, const float* c, float gain,
                  float offset) {
    int32_t levels[10];
    GearLevels(c, levels);
    float previous = 0.0f;
    int32_t upper = 10000;
    int32_t lower = 10000;
    for (int i = 0; i < count; ++i) {
        const int32_t r = Signed(raw[i]);
        if (r < 0) {
            out[i] = 0.0f;
            continue;
        }
        int32_t distance = 0;
        const int k = NearestLevel(levels, r, distance);
        if (k < 0) {
            out[i] = previous;
            continue;
        }
        const int32_t level = levels[k];
        bool hold = false;
        if (r > level) {
            if (k < 9)
                upper = (levels[k + 1] - level) / 4;
            hold = upper > 0 && distance > upper;
        } else {
            if (k > 0)
                lower = (level - levels[k - 1]) / 4;
            hold = lower > 0 && distance > lower;
        }
        if (!hold)
            previous = static_cast<float>(k) * gain + offset;
        out[i] = previous;
    }
}

template <std::size_t N>
void Curve(const uint16_t* raw, float* out, int count, const SCurvePoint (&curve)[N], bool rising,
           float scale, float gain, float offset) {
    const int segments = Segments(curve);
    Linear(raw, out, count, true, gain, offset, [&](int32_t r, uint16_t) {
        const float x = static_cast<float>(r);
        const float y = rising ? CUnitsManager::InterpolateRising(curve, segments, x)
                               : CUnitsManager::InterpolateFalling(curve, segments, x);
        return y * scale;
    });
}

template <std::size_t N>
void CurveFahrenheit(const uint16_t* raw, float* out, int count, const SCurvePoint (&curve)[N],
                     int fahrenheit, float gain, float offset) {
    const int segments = Segments(curve);
    Linear(raw, out, count, true, gain, offset, [&](int32_t r, uint16_t) {
        return Fahrenheit(CUnitsManager::InterpolateFalling(curve, segments, static_cast<float>(r)),
                          fahrenheit);
    });
}

inline float Segment(const SCurvePoint& a, const SCurvePoint& b, float x) {
    if (a.x == b.x)
        return 0.0f;
    return static_cast<float>(a.y) + static_cast<float>(b.y - a.y) * (x - static_cast<float>(a.x)) /
                                         static_cast<float>(b.x - a.x);
}

} // namespace

float CUnitsManager::InterpolateRising(const SCurvePoint* p, int segments, float x) {
    if (segments < 1 || segments > 31)
        return 0.0f;
    int s = 0;
    if (x < static_cast<float>(p[0].x)) {
        s = 0;
    } else if (x >= static_cast<float>(p[segments].x)) {
        s = segments - 1;
    } else {
        while (s < segments - 1 && !(static_cast<float>(p[s + 1].x) > x))
            ++s;
    }
    return Segment(p[s], p[s + 1], x) + 0.049f;
}

float CUnitsManager::InterpolateFalling(const SCurvePoint* p, int segments, float x) {
    if (segments < 1 || segments > 31)
        return 0.0f;
    int s = 0;
    if (x > static_cast<float>(p[0].x)) {
        s = 0;
    } else if (x <= static_cast<float>(p[segments].x)) {
        s = segments - 1;
    } else {
        while (s < segments - 1 && !(static_cast<float>(p[s + 1].x) < x))
            ++s;
    }
    return Segment(p[s], p[s + 1], x) + 0.049f;
}

void CUnitsManager::ConvertPolynomial(const uint16_t* raw, float* out, int count, float a0,
                                      float a1, float a2, float a3, float a4, float gain,
                                      float offset, int inversion, int thresholdEnabled,
                                      int thresholdUpper, float threshold) {
    if (inversion != 0 && (inversion != 1 || !(gain > 0.0f))) {
        Fill(out, count, 0.0f);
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
        if (inversion == 0)
            out[i] = v;
        else // a zero denominator (standing still, for a pace) gives 0, not infinity
            out[i] = v == 0.0f ? 0.0f : 1.0f / v;
    }
}

void CUnitsManager::ConvertBySensorCode(int16_t sensorCode, const uint16_t* raw, float* out,
                                        const float* params, int count, int imperial,
                                        int fahrenheit, int psi, float gain, float offset) {
    if (count <= 0)
        return;
    static const float kZero[5] = {0, 0, 0, 0, 0};
    const float* c = params ? params : kZero;
    const float g = gain;
    const float o = offset;
    switch (sensorCode) {
    case 0: {
        static const float t[7] = {1, 2, 3, 4, 6, 0.5f, 5};
        float k = 1.0f;
        if (c[2] == kMarker && c[3] >= 0.0f && c[3] < 7.0f && c[0] > -1.0f && c[0] < 7.0f)
            k = t[static_cast<int>(c[0])] / t[static_cast<int>(c[3])];
        Linear(raw, out, count, true, g * k, o,
               [](int32_t, uint16_t u) { return static_cast<float>(u); });
        return;
    }
    case 1:
    case 93: {
        float k = 1.0f;
        // k = 1 also when c0 is 0, rather than an infinite factor.
        if (c[4] > 0.0f && c[3] > 0.0f && c[2] == kMarker && c[0] != 0.0f)
            k = (c[1] / c[4]) * (c[3] / c[0]);
        const float mph = imperial ? kMphPerKmh : 1.0f;
        Linear(raw, out, count, true, g * k, o,
               [=](int32_t, uint16_t u) { return static_cast<float>(u) / 10.0f * mph; });
        return;
    }
    case 5: {
        const int segments = Segments(kCurve5);
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            const float s = r >= 0 ? 1.0f : -1.0f;
            const float t = s * InterpolateRising(kCurve5, segments, static_cast<float>(r) * s);
            return fahrenheit ? t * 9.0f / 5.0f : t; // a difference: no +32
        });
        return;
    }
    case 7:
    case 500: {
        const float d = c[1] != 0.0f ? (c[2] - c[0]) / c[1] : c[2] - c[0];
        if (d == 0.0f) {
            Fill(out, count, o);
            return;
        }
        const float c0 = c[0];
        Linear(raw, out, count, true, g, o,
               [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) / d; });
        return;
    }
    case 8: {
        const float c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
        Linear(raw, out, count, true, g, o, [=](int32_t ri, uint16_t) {
            const float r = static_cast<float>(ri);
            const bool sameSide = (r < c0 && c3 <= c0) || (r >= c0 && c3 >= c0);
            if (sameSide) {
                const float den = c3 - c0;
                return den == 0.0f ? 0.0f : (r - c0) / den * c4;
            }
            const float den = c1 - c0;
            return den == 0.0f ? 0.0f : (r - c0) / den * c2;
        });
        return;
    }
    case 10:
    case 78:
    case 198: {
        const float c0 = c[0];
        Linear(raw, out, count, true, g, o,
               [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) / 437.0f; });
        return;
    }
    case 11:
    case 79: {
        const float c0 = c[0];
        Linear(raw, out, count, true, g, o,
               [=](int32_t r, uint16_t) { return -(static_cast<float>(r) - c0) / 431.0f; });
        return;
    }
    case 12:
        Linear(raw, out, count, true, g, o, [](int32_t r, uint16_t) {
            // Whole millivolts, so that exactly 120 and 740 mV are reachable.
            const double m = std::nearbyint(static_cast<double>(r) * kMillivoltsPerCount);
            const double m2 = m * m;
            if (m < 120.0)
                return static_cast<float>(1.39803 - 0.00850618 * m + 4.44224e-5 * m2);
            if (m < 740.0)
                return static_cast<float>(0.000150707 * m + 0.990601 - 2.59702e-7 * m2);
            return static_cast<float>(0.0124237 * m - 3.36867 - 8.88982e-6 * m2);
        });
        return;
    case 17:
    case 72:
        TwoPointLine(raw, out, count, c, g, o, kVoltsPerCount);
        return;
    case 18:
    case 73:
        TwoPointLine(raw, out, count, c, g, o, 0.01220703125f);
        return;
    case 46:
    case 74:
        TwoPointLine(raw, out, count, c, g, o, 0.1220703125f);
        return;
    case 19:
    case 20:
    case 70: {
        const float c0 = c[0];
        Linear(raw, out, count, false, g, o,
               [=](int32_t r, uint16_t) { return static_cast<float>(r) * c0; });
        return;
    }
    case 30: {
        if (c[2] == 0.0f) {
            Fill(out, count, o);
            return;
        }
        const float factor = c[1] / c[2] * g;
        const float c0 = c[0];
        Linear(raw, out, count, true, factor, o,
               [=](int32_t r, uint16_t) { return static_cast<float>(r) - c0; });
        return;
    }
    case 38: {
        if (c[2] == c[0]) {
            Fill(out, count, o);
            return;
        }
        const float mph = imperial ? kMphPerKmh : 1.0f;
        const float f = c[3] * 50.4f * g * mph;
        const float minimum = 15.0f * g * mph;
        const float c0 = c[0], c1 = c[1], span = c[2] - c[0];
        Linear(raw, out, count, true, 1.0f, o, [=](int32_t r, uint16_t) {
            float q = (static_cast<float>(r) - c0) * c1 / span;
            if (q < 0.0f)
                q = 0.0f;
            const float v = f * std::sqrt(q);
            return v < minimum ? 0.0f : v;
        });
        return;
    }
    case 42: {
        const float c0 = c[0];
        const float k = static_cast<float>(0.001220703125 / 0.028083);
        Linear(raw, out, count, true, g, o,
               [=](int32_t r, uint16_t) { return (static_cast<float>(r) - c0) * k; });
        return;
    }
    case 45:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit((static_cast<float>(r) - 2173.0f) * 0.125f - 10.0f, fahrenheit);
        });
        return;
    case 52:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Psi(PolyV(static_cast<float>(r) * kVoltsPerCount, -0.3501648, 1.4955662,
                             -0.3378383, 0.1146052, -0.0105788),
                       psi);
        });
        return;
    case 53:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Psi(PolyV(static_cast<float>(r) * kVoltsPerCount, -0.399594, 1.46812, 0.544192,
                             -0.150724, 0.020045),
                       psi);
        });
        return;
    case 55:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit(PolyV(static_cast<float>(r) * kVoltsPerCount, 125.782, -58.3649,
                                    8.83473, -0.104499, 0.0),
                              fahrenheit);
        });
        return;
    case 58:
        Linear(raw, out, count, true, g, o, [](int32_t r, uint16_t) {
            const double v = static_cast<double>(r) * 0.001220703125;
            if (v <= 3.0)
                return static_cast<float>(14.9779 * v - 4.94241 - 5.41755 * v * v +
                                          0.864796 * v * v * v);
            return static_cast<float>(66.1258 - 29.3889 * v - 0.393661 * v * v +
                                      1.48777 * v * v * v);
        });
        return;
    case 59:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit(PolyV(static_cast<float>(r) * kVoltsPerCount, 154.0259, -104.2671,
                                    46.17218, -9.889624, 0.7854),
                              fahrenheit);
        });
        return;
    case 60:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit(PolyV(static_cast<float>(r) * kVoltsPerCount, 184.6464, -139.0944,
                                    68.66177, -15.35789, 1.223773),
                              fahrenheit);
        });
        return;
    case 61:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit(PolyV(static_cast<float>(r) * kVoltsPerCount, 217.5816, -173.7124,
                                    100.0006, -25.64879, 2.284663),
                              fahrenheit);
        });
        return;
    case 67:
        Linear(raw, out, count, true, g, o,
               [](int32_t, uint16_t u) { return static_cast<float>(u); });
        return;
    case 68:
        Linear(raw, out, count, true, g, o,
               [](int32_t r, uint16_t) { return static_cast<float>(r) * 22.5f / 4096.0f; });
        return;
    case 75:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit((1040.0f - static_cast<float>(r)) / 4.9152f + 25.0f, fahrenheit);
        });
        return;
    case 76:
        Linear(raw, out, count, true, g, o,
               [](int32_t r, uint16_t) { return static_cast<float>(r) * 12.25f / 4096.0f; });
        return;
    case 77: {
        float k = 1.0f;
        if (c[2] == kMarker)
            k = c[4] == 0.0f ? 0.0f : c[1] / c[4];
        Linear(raw, out, count, true, g * k, o,
               [](int32_t r, uint16_t) { return static_cast<float>(r); });
        return;
    }
    case 81:
        CurveFahrenheit(raw, out, count, kCurve81, fahrenheit, g, o);
        return;
    case 82:
        CurveFahrenheit(raw, out, count, kCurve82, fahrenheit, g, o);
        return;
    case 83:
        CurveFahrenheit(raw, out, count, kCurve83, fahrenheit, g, o);
        return;
    case 85:
        CurveFahrenheit(raw, out, count, kCurve85, fahrenheit, g, o);
        return;
    case 88:
        CurveFahrenheit(raw, out, count, kCurve88, fahrenheit, g, o);
        return;
    case 84:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Psi(InterpolateRising(kCurve84, Segments(kCurve84), static_cast<float>(r)) /
                           10.0f,
                       psi);
        });
        return;
    case 86:
    case 98:
    case 405:
    case 1000: {
        const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            const float mv = static_cast<float>(static_cast<double>(r) * kMillivoltsPerCount);
            const float mv2 = mv * mv;
            const float mv3 = mv2 * mv;
            const float mv4 = mv3 * mv;
            return static_cast<float>(c0 + c1 * mv + c2 * mv2 + c3 * mv3 + c4 * mv4);
        });
        return;
    }
    case 87:
        Linear(raw, out, count, true, g, o, [](int32_t r, uint16_t) {
            return InterpolateRising(kCurve87, Segments(kCurve87), static_cast<float>(r)) / 1000.0f;
        });
        return;
    case 89:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Psi(PolyV(static_cast<float>(r) * kVoltsPerCount, -0.1193169, 0.48277232,
                             -0.0135828, 0.00542116, 0.0),
                       psi);
        });
        return;
    case 90:
        GearNearest(raw, out, count, c, g, o);
        return;
    case 91:
        Linear(raw, out, count, true, g, o,
               [=](int32_t r, uint16_t) { return Fahrenheit(static_cast<float>(r), fahrenheit); });
        return;
    case 92:
    case 95:
    case 96:
        Linear(raw, out, count, true, g, o, [=](int32_t r, uint16_t) {
            return Fahrenheit(static_cast<float>(r) / 10.0f, fahrenheit);
        });
        return;
    case 94:
        Curve(raw, out, count, kCurve94, true, psi ? 0.001f * kPsiPerBar : 0.001f, g, o);
        return;
    case 97:
        Curve(raw, out, count, kCurve97, true, psi ? 0.001f * kPsiPerBar : 0.001f, g, o);
        return;
    case 99:
    case 104:
        GearWithHold(raw, out, count, c, g, o);
        return;
    case 999: {
        const float c0 = c[0], span = c[1] - c[0];
        Linear(raw, out, count, false, g, o,
               [=](int32_t, uint16_t u) { return c0 + static_cast<float>(u) * span / 65535.0f; });
        return;
    }
    default:
        Linear(raw, out, count, false, g, o,
               [](int32_t, uint16_t u) { return static_cast<float>(u); });
        return;
    }
}
