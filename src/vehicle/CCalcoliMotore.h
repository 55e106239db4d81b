#pragma once
// The engine power and torque of one shown segment: engine speed, speed, acceleration and
// throttle on the engine-speed channel's time base, the road-load power model, and two
// two-channel histograms (60 engine-speed bins x 60 rows) whose row maxima are the curves. Made,
// filled and computed by the engine view, one per segment, and read by the engine window; the
// channels and the segment are borrowed from the test model and must outlive it.

#include "platform/ColorRef.h"
#include "vehicle/EnginePowerModel.h"
#include "vehicle/VehicleSeries.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CIstogramma;
class CTLXMisura;
class CTLXTratto;

class CCalcoliMotore {
public:
    static constexpr int kBins = 60;
    static constexpr int kRows = 60;

    // Every number 0, every reference null, both histograms made, show points 1, show line 0.
    CCalcoliMotore();
    ~CCalcoliMotore();
    CCalcoliMotore(const CCalcoliMotore&) = delete;
    CCalcoliMotore& operator=(const CCalcoliMotore&) = delete;

    // Frees the series, then makes the six of count zeros; false (no series, count 0) for a
    // count of 7 or less or when memory runs out.
    [[nodiscard]] bool Allocate(std::uint32_t count);
    // The series, power, torque and histograms of the segment's visible part. Needs the engine
    // speed channel always and each other channel only when its use flag is set; the span is the
    // longest visible duration (ms) of the segments the view analyses, passed to the sample
    // window so that every calculator of one view covers the same time. A failed precondition
    // leaves no series (count 0).
    void Compute(CTLXMisura* rpm, CTLXMisura* speed, CTLXMisura* acceleration, CTLXMisura* throttle,
                 CTLXTratto* segment, std::uint32_t longestVisibleSpanMs);
    // The unit texts, and the power (torque) series scaled from kW (N m) to the chosen unit.
    void ApplyPowerUnit();
    void ApplyTorqueUnit();

    // One of the calculator's series at an absolute time (ms), linear between samples.
    [[nodiscard]] float ValueAtTime(std::span<const float> series, std::uint32_t time) const;
    // The series at a time mapped between p0 and p1 over its range (speed shown back in the
    // channel's unit, acceleration in g): false, pixel untouched, without series.
    [[nodiscard]] bool RpmToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool SpeedToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool AccelerationToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool ThrottleToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;

    // The curves: per engine-speed bin k (0 .. 59) the largest power (torque) of its samples, 0
    // for a bin of fewer than two; and the bin's lower edge.
    [[nodiscard]] float GetPowerCurve(int k) const;
    [[nodiscard]] float GetTorqueCurve(int k) const;
    [[nodiscard]] float GetBinLowEdge(int k) const;
    [[nodiscard]] const CIstogramma& GetPowerHistogram() const { return *m_powerHistogram; }
    [[nodiscard]] const CIstogramma& GetTorqueHistogram() const { return *m_torqueHistogram; }
    [[nodiscard]] bool HasSeries() const { return m_count != 0; }

    // --- Fields, set by the view before Compute and read by the window -------------------------
    std::int32_t m_powerUnit = 0;  // 0 kW, 1 CV, 2 HP; other: kW with an empty text
    std::int32_t m_torqueUnit = 0; // 0 Nm, 1 kgm, 2 lb*ft; other: N m with an empty text
    CTLXMisura* m_rpmChannel = nullptr;
    CTLXMisura* m_speedChannel = nullptr;
    CTLXMisura* m_accelerationChannel = nullptr; // in g
    CTLXMisura* m_throttleChannel = nullptr;
    CTLXTratto* m_segment = nullptr;
    vehicle::Series m_rpm;
    vehicle::Series m_speed;        // m/s
    vehicle::Series m_acceleration; // m/s^2
    vehicle::Series m_throttle;
    vehicle::Series m_power;  // in the power unit after Compute
    vehicle::Series m_torque; // in the torque unit after Compute
    std::uint32_t m_count = 0;
    std::uint16_t m_period = 0;          // ms, of the engine-speed channel
    std::uint16_t m_frequency = 0;       // Hz, of the engine-speed channel
    std::uint32_t m_firstSampleTime = 0; // absolute ms, a multiple of the period
    vehicle::SValueRange m_rpmRange;     // also the engine-speed span of the histograms
    vehicle::SValueRange m_speedRange;
    vehicle::SValueRange m_accelerationRange;
    vehicle::SValueRange m_throttleRange;
    float m_powerAxisMin = 0.0F;
    float m_powerAxisMax = 0.0F;
    float m_torqueAxisMin = 0.0F;
    float m_torqueAxisMax = 0.0F;
    std::string m_title; // engine-speed channel name, " - " and each channel used
    std::string m_rpmUnitText;
    std::string m_torqueUnitText;
    std::string m_powerUnitText;
    COLORREF m_rpmColour = 0;
    COLORREF m_speedColour = 0;
    COLORREF m_accelerationColour = 0;
    COLORREF m_throttleColour = 0;
    COLORREF m_powerColour = 0;
    COLORREF m_torqueColour = 0;
    std::unique_ptr<CIstogramma> m_powerHistogram;
    std::unique_ptr<CIstogramma> m_torqueHistogram;
    std::int32_t m_useSpeedChannel = 0;        // else speed from engine speed and transmission
    std::int32_t m_useAccelerationChannel = 0; // else derived from the speed
    std::int32_t m_useThrottleChannel = 0;     // power kept only at or above the threshold
    float m_temperature = 0.0F;                // K
    float m_humidity = 0.0F;                   // fraction of 1
    float m_pressure = 0.0F;                   // mbar
    float m_altitude = 0.0F;                   // m
    float m_ratioNumerator = 0.0F;
    float m_ratioDenominator = 0.0F;
    float m_wheelCircumference = 0.0F; // m
    float m_mass = 0.0F;               // kg, vehicle and driver
    float m_cx = 0.0F;
    float m_frontSurface = 0.0F; // m^2
    float m_f0 = 0.0F;
    float m_f2 = 0.0F;                // per (m/s)^2
    float m_speedUnitFactor = 0.0F;   // displayed speed unit to m/s
    float m_throttleThreshold = 0.0F; // below it power and torque are dropped
    std::int32_t m_showPoints = 1;
    std::int32_t m_showLine = 0;

private:
    void FreeAll();
    [[nodiscard]] bool TakeSampleWindow(std::uint32_t longestVisibleSpanMs);
    void BuildSpeed();
    void BuildAcceleration();
    void BuildThrottle();
    void RunPowerModel();
    void DropClosedThrottle();
    void FillHistograms();
    [[nodiscard]] bool MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                 float divisor, std::uint32_t time, int p0, int p1,
                                 int& pixel) const;
};
