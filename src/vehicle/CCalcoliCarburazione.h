#pragma once
// The carburation data of one shown segment: engine speed, lambda, exhaust gas temperature,
// throttle position and gear on the engine-speed channel's time base, and nine histograms (30
// bins, 30 rows) that bin them by engine speed and by lambda. Made, filled and computed by the
// carburation view, one per segment, and read by the carburation window; the channels and the
// segment are borrowed from the test model and must outlive it.

#include "platform/ColorRef.h"
#include "vehicle/VehicleSeries.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CIstogramma;
class CTLXMisura;
class CTLXTratto;

class CCalcoliCarburazione {
public:
    static constexpr int kBins = 30;
    static constexpr int kRows = 30;

    // The unit texts of the five channels, shared by every carburation calculator of the run:
    // each Compute that gets past its channel check writes all five (empty for a channel the
    // test lacks), so the last one computed decides what the window labels its axes with.
    struct SUnitTexts {
        std::string rpm;
        std::string lambda;
        std::string egt;
        std::string tps;
        std::string gear;
    };
    [[nodiscard]] static const SUnitTexts& GetUnitTexts();
    // Back to five empty texts, for tests that need a known start.
    static void ResetUnitTexts();

    // Every number 0, every reference null, the nine histograms made, show points 1, show line 0.
    CCalcoliCarburazione();
    ~CCalcoliCarburazione();
    CCalcoliCarburazione(const CCalcoliCarburazione&) = delete;
    CCalcoliCarburazione& operator=(const CCalcoliCarburazione&) = delete;

    // Frees the series, then makes the five of count zeros; false (no series, count 0) for a
    // count of 7 or less or when memory runs out.
    [[nodiscard]] bool Allocate(std::uint32_t count);
    // The series and histograms of the segment's visible part. Needs the engine-speed channel
    // and at least one of lambda and EGT; a flagged channel that is missing stays 0. A failed
    // precondition leaves no series (count 0).
    void Compute(CTLXMisura* rpm, CTLXMisura* lambda, CTLXMisura* egt, CTLXMisura* tps,
                 CTLXMisura* gear, CTLXTratto* segment);

    // One of the calculator's series at an absolute time (ms), linear between samples.
    [[nodiscard]] float ValueAtTime(std::span<const float> series, std::uint32_t time) const;
    // The series at a time mapped between p0 and p1 over its range by ScaleValueToPixel's rule:
    // false, pixel untouched, without series.
    [[nodiscard]] bool RpmToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool LambdaToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool EgtToPixel(std::uint32_t time, int p0, int p1, int& pixel) const;
    [[nodiscard]] bool HasSeries() const { return m_count != 0; }

    // --- Fields, set by the view before Compute and read by the window -------------------------
    CTLXMisura* m_rpmChannel = nullptr;
    CTLXMisura* m_lambdaChannel = nullptr;
    CTLXMisura* m_egtChannel = nullptr;
    CTLXMisura* m_tpsChannel = nullptr;
    CTLXMisura* m_gearChannel = nullptr;
    CTLXTratto* m_segment = nullptr;
    vehicle::Series m_rpm;
    vehicle::Series m_lambda;
    vehicle::Series m_egt;
    vehicle::Series m_tps;
    vehicle::Series m_gear;
    std::uint32_t m_count = 0;
    std::uint16_t m_period = 0;          // ms, of the engine-speed channel
    std::uint16_t m_frequency = 0;       // Hz, of the engine-speed channel
    std::uint32_t m_firstSampleTime = 0; // absolute ms, a multiple of the period
    vehicle::SValueRange m_rpmRange;
    vehicle::SValueRange m_lambdaRange;
    vehicle::SValueRange m_egtRange;
    vehicle::SValueRange m_tpsRange;
    vehicle::SValueRange m_gearRange;
    std::string m_title; // engine-speed channel name, " - " and each further channel used
    COLORREF m_rpmColour = 0;
    COLORREF m_lambdaColour = 0;
    COLORREF m_egtColour = 0;
    COLORREF m_tpsColour = 0;
    COLORREF m_gearColour = 0;
    std::unique_ptr<CIstogramma> m_rpmHistogram;
    std::unique_ptr<CIstogramma> m_lambdaByRpm;
    std::unique_ptr<CIstogramma> m_egtByRpm;
    std::unique_ptr<CIstogramma> m_tpsByRpm;
    std::unique_ptr<CIstogramma> m_gearByRpm;
    std::unique_ptr<CIstogramma> m_lambdaHistogram;
    std::unique_ptr<CIstogramma> m_egtByLambda;
    std::unique_ptr<CIstogramma> m_tpsByLambda;
    std::unique_ptr<CIstogramma> m_gearByLambda;
    std::int32_t m_useLambda = 0;
    std::int32_t m_useEgt = 0;
    std::int32_t m_useTps = 0;
    std::int32_t m_useGear = 0;
    float m_minimumRpmRate = 0.0F; // rpm/s, carried for the window
    float m_maximumRpmRate = 0.0F; // rpm/s
    std::int32_t m_showPoints = 1;
    std::int32_t m_showLine = 0;

private:
    void FreeAll();
    void StoreUnitTexts() const;
    // The channel's values on the time base and its name in the title, when flagged and present.
    void SampleIfUsed(std::int32_t use, const CTLXMisura* channel, vehicle::Series& series);
    void FillHistograms();
    [[nodiscard]] bool MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                 std::uint32_t time, int p0, int p1, int& pixel) const;
};
