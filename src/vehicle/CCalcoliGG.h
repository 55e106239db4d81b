#pragma once
// The G-G data of one shown segment: the inertial and GPS lateral and longitudinal
// accelerations on one time base, the total of each pair's magnitude and its sums per quadrant
// (the areas the G-G window prints). Made, filled and computed by the G-G view, one per
// segment, and read by the G-G window; the channels and the segment are borrowed from the test
// model and must outlive it.

#include "vehicle/VehicleSeries.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

class CTLXMisura;
class CTLXTratto;

class CCalcoliGG {
public:
    // The two pairs, as the quadrant sums interleave them.
    enum class Pair { Inertial = 0, Gps = 1 };

    CCalcoliGG() = default;
    ~CCalcoliGG() = default;
    CCalcoliGG(const CCalcoliGG&) = delete;
    CCalcoliGG& operator=(const CCalcoliGG&) = delete;

    // Frees the series, then makes the four of count zeros; false (no series, count 0) for a
    // count of 7 or less or when memory runs out.
    [[nodiscard]] bool Allocate(std::uint32_t count);
    // The series, totals and quadrant sums of the segment's visible part, on the time base of
    // the GPS lateral channel when use GPS is set, else of the inertial lateral one. Each flagged
    // pair needs both its channels; neither flag computes nothing. A failed precondition leaves
    // no series (count 0).
    void Compute(CTLXMisura* inertialLateral, CTLXMisura* inertialLongitudinal,
                 CTLXMisura* gpsLateral, CTLXMisura* gpsLongitudinal, CTLXTratto* segment);

    // The sum of a pair's magnitude over the samples of quadrant 1 .. 4 (0 outside). Inertial:
    // 1 lateral >= 0 and longitudinal >= 0, 2 lateral >= 0 and longitudinal < 0, 3 both < 0,
    // 4 lateral < 0 and longitudinal >= 0; GPS numbers quadrants 1 and 2 the other way round.
    [[nodiscard]] float GetQuadrantSum(Pair pair, int quadrant) const;

    // One of the calculator's series at an absolute time (ms), linear between samples.
    [[nodiscard]] float ValueAtTime(std::span<const float> series, std::uint32_t time) const;
    // The series at a time mapped between p0 and p1 over its range: false, pixel untouched,
    // without series.
    [[nodiscard]] bool InertialLateralToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool InertialLongitudinalToPixel(std::uint32_t time, int p0, int p1,
                                                   int& pixel) const;
    [[nodiscard]] bool GpsLateralToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool GpsLongitudinalToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool HasSeries() const { return m_count != 0; }

    // --- Fields, set by the view before Compute and read by the window -------------------------
    CTLXMisura* m_inertialLateralChannel = nullptr;
    CTLXMisura* m_inertialLongitudinalChannel = nullptr;
    CTLXMisura* m_gpsLateralChannel = nullptr;
    CTLXMisura* m_gpsLongitudinalChannel = nullptr;
    float m_inertialTotal = 0.0F;
    float m_gpsTotal = 0.0F;
    // Inertial and GPS interleaved for quadrants 1, 2, 3 and 4.
    std::array<float, 8> m_quadrantSums{};
    vehicle::Series m_inertialLateral;
    vehicle::Series m_inertialLongitudinal;
    vehicle::Series m_gpsLateral;
    vehicle::Series m_gpsLongitudinal;
    vehicle::SValueRange m_inertialLateralRange;
    vehicle::SValueRange m_inertialLongitudinalRange;
    vehicle::SValueRange m_gpsLateralRange;
    vehicle::SValueRange m_gpsLongitudinalRange;
    CTLXTratto* m_segment = nullptr;
    std::int32_t m_useGps = 0;
    std::int32_t m_useInertial = 0;
    // In the channel order above; empty for a channel the test lacks.
    std::array<std::string, 4> m_unitTexts;
    std::uint32_t m_count = 0;
    std::uint16_t m_period = 0;          // ms, of the reference channel
    std::uint16_t m_frequency = 0;       // Hz, of the reference channel
    std::uint32_t m_firstSampleTime = 0; // absolute ms, a multiple of the period

private:
    void FreeAll();
    void SumMagnitudes();
    [[nodiscard]] bool MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                 std::uint32_t time, int p0, int p1, int& pixel) const;
};
