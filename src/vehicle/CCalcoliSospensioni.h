#pragma once
// The suspension data of one wheel over one shown segment: travel, velocity, damper, spring and
// total force series on the channel's time base, the velocity histogram with its speed zones and
// the travel's spectrum. Made, filled and computed by the suspension views, one per wheel and
// segment, and read by the suspension windows; channel and segment are borrowed and must
// outlive it.

#include "profile/ISalvaDatiSospensioni.h"
#include "vehicle/VehicleSeries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CFFT;
class CIstogramma;
class CTLXMisura;
class CTLXTratto;

class CCalcoliSospensioni {
public:
    using Curve = ISalvaDatiSospensioni::LinkRatioTable;

    // The damper's speed zones in the order of the coefficient slots.
    enum class Zone { HighPositive = 0, LowPositive = 1, LowNegative = 2, HighNegative = 3 };
    // force = gain x speed + offset inside one zone.
    struct SDamperCoefficients {
        float gain = 0.0F;
        float offset = 0.0F;
    };

    // The update hints (numbers of the document's ViewHint) after which computed series stay.
    static constexpr int kHintCursorMoved = 1;
    static constexpr int kHintVisibleRangeChanged = 4;
    static constexpr int kHistogramClasses = 31;

    CCalcoliSospensioni();
    ~CCalcoliSospensioni();
    CCalcoliSospensioni(const CCalcoliSospensioni&) = delete;
    CCalcoliSospensioni& operator=(const CCalcoliSospensioni&) = delete;

    // The histogram's zone edges: trunc(negative transition), 0, trunc(positive transition).
    void SetHistogramThresholds();
    // Stores channel, segment and wheel, then recomputes every series when NeedsRecompute(hint).
    // noOrientation 1 (advanced mode) derives the velocity as it stands; 0 orients it from the
    // test's reference speed. longestSpanMs widens a shorter segment's window (ms). A window of
    // no samples, or memory that cannot be had, leaves no series (count 0).
    void Compute(CTLXMisura* channel, CTLXTratto* segment, int noOrientation, int wheelCode,
                 std::uint32_t longestSpanMs, int hint);
    [[nodiscard]] bool NeedsRecompute(int hint) const;
    // Wheel codes 0 (bike front), 2 and 3 (car front wheels).
    [[nodiscard]] bool IsFrontWheel() const;

    // A series at an absolute time (ms), linear between its samples; the first sample before the
    // window, pastEnd set (and the value between the last two samples) past its last sample.
    // 0 without samples.
    [[nodiscard]] float ValueAtTime(std::span<const float> series, std::uint32_t time,
                                    bool& pastEnd) const;
    // The velocity at a time in ms; -1 is the segment's cursor time.
    [[nodiscard]] float VelocityAtTime(std::int64_t time) const;
    // The channel's cursor value text and the velocity at the cursor as "%.2f".
    void UpdateCursorTexts();

    // Each setter maps its series' range onto pixelBottom .. pixelTop, keeps the mapping and puts
    // the value at the time into pixel. False with pixel = pixelBottom when there are no
    // samples or the range is empty; false with pixel untouched when the series is missing.
    // Each mapper maps with the mapping last set (false, pixel untouched, without the series).
    // The pixel is clamped to the mapping's two ends; a value that is not a number gives the
    // bottom pixel.
    [[nodiscard]] bool SetPositionPixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                               int pixelTop, bool& pastEnd);
    [[nodiscard]] bool PositionToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const;
    [[nodiscard]] bool SetVelocityPixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                               int pixelTop, bool& pastEnd);
    [[nodiscard]] bool VelocityToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const;
    [[nodiscard]] bool SetDamperForcePixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                  int pixelTop, bool& pastEnd);
    [[nodiscard]] bool DamperForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const;
    [[nodiscard]] bool SetSpringForcePixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                  int pixelTop, bool& pastEnd);
    [[nodiscard]] bool SpringForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const;
    [[nodiscard]] bool SetTotalForcePixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                 int pixelTop, bool& pastEnd);
    [[nodiscard]] bool TotalForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const;

    // The series a trace draws.
    enum class TraceSeries { Position, Velocity, DamperForce, SpringForce, TotalForce };
    // Where a time falls on the samples: the sample at or before it and the ms past that one.
    struct SSampleSpot {
        std::uint32_t sample = 0;
        std::uint32_t remainder = 0;
    };
    // The spots of times (ms), worked out once for every series drawn at them.
    void LocateTimes(std::span<const std::uint32_t> times, std::vector<SSampleSpot>& spots) const;
    // A whole trace at once: the pixel of the series at each spot, the first as the series'
    // setter gives it (which sets the mapping onto pixelBottom .. pixelTop), the others as its
    // mapper does, up to the first that fails or lies past the last sample, which is not
    // stored. Gives how many pixels were stored in pixels (sized as spots, or larger).
    [[nodiscard]] std::size_t MapTrace(TraceSeries which, std::span<const SSampleSpot> spots,
                                       int pixelBottom, int pixelTop, std::span<int> pixels);
    // The mapping MapTrace keeps for the series, set alone: false (nothing kept) where its
    // setter refuses.
    [[nodiscard]] bool KeepTraceMapping(TraceSeries which, int pixelBottom, int pixelTop);
    [[nodiscard]] std::span<const float> SeriesOf(TraceSeries which) const;
    [[nodiscard]] vehicle::SValueRange RangeOf(TraceSeries which) const;
    // Changes whenever the series are made again or freed; unique across calculators, so a
    // drawing kept for one set of series is never taken for another.
    [[nodiscard]] std::uint64_t GetSeriesGeneration() const { return m_seriesGeneration; }

    // The curve's y at x, linear on the pair around x and extrapolated on the first and last
    // pair. 0 for a curve whose abscissas are neither rising nor falling, or all equal.
    [[nodiscard]] static float InterpolateCurve13(float x, const Curve& curve);

    [[nodiscard]] bool HasSeries() const { return m_count != 0; }
    [[nodiscard]] const CFFT& GetSpectrum() const { return *m_spectrum; }
    [[nodiscard]] const CIstogramma& GetHistogram() const { return *m_histogram; }

    // --- Fields, set by the view before Compute and read by the window -------------------------
    CTLXMisura* m_channel = nullptr;
    CTLXTratto* m_segment = nullptr;
    std::string m_cursorPositionText;
    std::string m_cursorVelocityText;
    std::int32_t m_wheelCode = 0;
    vehicle::Series m_position;    // channel units (mm)
    vehicle::Series m_velocity;    // units per second (mm/s); positive in bump unless rebound
    vehicle::Series m_damperForce; // in the units of the damper law
    vehicle::Series m_springForce;
    vehicle::Series m_totalForce;
    std::uint32_t m_count = 0;
    std::uint16_t m_period = 0;      // ms between samples
    std::uint32_t m_windowStart = 0; // absolute ms of sample 0, a multiple of the period
    vehicle::SValueRange m_positionRange{0.0F, 100.0F};
    vehicle::SValueRange m_velocityRange{-100.0F, 100.0F};
    vehicle::SValueRange m_damperForceRange{-1000.0F, 1000.0F};
    vehicle::SValueRange m_springForceRange{-1000.0F, 1000.0F};
    vehicle::SValueRange m_totalForceRange{-1000.0F, 1000.0F};
    float m_positiveTransition = 20.0F; // mm/s
    float m_negativeTransition = 20.0F; // mm/s, negative once the view sets it
    std::int32_t m_traceColour = 0;
    std::int32_t m_smoothHistogram = 0;
    // x the sensor value; y the wheel travel, the damper travel, the spring force.
    Curve m_wheelCurve{};
    Curve m_suspensionCurve{};
    Curve m_springCurve{};
    // Rebuilt by every Compute: sqrt(d sensor / d wheel) and d damper / d sensor.
    Curve m_rootRatio{};
    Curve m_slope{};
    // Indexed by Zone.
    std::array<SDamperCoefficients, 4> m_damperCoefficients{
        {{2.6F, 305.5F}, {11.3F, 42.2F}, {-15.3F, 42.2F}, {-3.9F, -71.4F}}};
    std::int32_t m_reboundPositive = 0;
    std::int32_t m_showDamperForces = 0;
    std::int32_t m_showSpringForces = 0;
    std::int32_t m_showTotalForces = 0;
    float m_pixelScale = 0.0F; // pixels per unit
    std::int32_t m_highestPixel = 0;
    std::int32_t m_lowestPixel = 0;
    std::int32_t m_originPixel = 0;
    bool m_needsRecompute = true;

private:
    [[nodiscard]] bool Allocate(std::uint32_t count);
    void FreeAll();
    void CopyPositions();
    void DeriveVelocity(bool orient);
    [[nodiscard]] float FirstVelocity() const;
    // The orientation's verdict: true to negate the derived series; false when it cannot tell.
    [[nodiscard]] bool OrientationNegates(bool& decided) const;
    void BuildTables();
    // 1 rising abscissas, -1 falling, 0 neither or all equal.
    [[nodiscard]] static int CurveOrder(const Curve& curve);
    [[nodiscard]] static float CurveAt(float x, const Curve& curve, int order);
    void ComputeForces();
    [[nodiscard]] bool SetMapping(std::span<const float> series, vehicle::SValueRange range,
                                  std::uint32_t time, int& pixel, int pixelBottom, int pixelTop,
                                  bool& pastEnd);
    [[nodiscard]] bool MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                 std::uint32_t time, int& pixel, bool& pastEnd) const;
    void KeepMapping(vehicle::SValueRange range, int pixelBottom, int pixelTop);

    std::uint64_t m_seriesGeneration = 0;
    std::unique_ptr<CFFT> m_spectrum;
    std::unique_ptr<CIstogramma> m_histogram;
};
