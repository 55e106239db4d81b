#pragma once
// One run of a test: the consecutive laps that share one run number, its time range, its own
// segment list and elapsed-time predictor, and the three derived channels it computes over its
// range from the test's shaft-speed channel (sensor code 77, rpm) with the run's gearing. The
// run list of the test owns its runs; a run borrows the test and its run record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class CETPrediction;
class CTLX;
class CTLXTrattoList;
class CVehicleTypeSetting;
class TlxRunRecord;

class CTLXRun {
public:
    // Drag-racing defaults: a target field (i32) that holds 0 takes 10 times its source field.
    static constexpr std::array<std::size_t, 12> kDragTargetOffsets = {
        1293, 1297, 1301, 1305, 1309, 1313, 1317, 1321, 1325, 1329, 1333, 1337};
    static constexpr std::array<std::size_t, 12> kDragSourceOffsets = {
        507, 511, 515, 519, 523, 527, 531, 547, 1281, 553, 1285, 1289};
    // Gearing used when the run record leaves it at 0.
    static constexpr std::int32_t kDefaultTeethSmall = 18;
    static constexpr std::int32_t kDefaultTeethLarge = 80;
    static constexpr std::int32_t kDefaultWheelMm = 1524;
    // Sensor code of the shaft-speed channel the derived channels come from.
    static constexpr std::int16_t kShaftSpeedCode = 77;

    // The record is one of the test's run records (changes are made in place and saved with the
    // test; std::invalid_argument for any other record); the run keeps its place in the table,
    // not its address. Creates the predictor (which writes the default elapsed-time table when
    // missing) and the segment list; for vehicle type 4 applies the drag defaults.
    CTLXRun(CTLX& test, CVehicleTypeSetting* vehicleType, TlxRunRecord& runRecord);
    ~CTLXRun();
    CTLXRun(const CTLXRun&) = delete;
    CTLXRun& operator=(const CTLXRun&) = delete;

    void RebuildSegmentChannels();

    // Fill this run's range of the float samples of derived channel `channel` (kinds 5, 1 and
    // 4). False, samples untouched, when the channel is not one of the test, when no acquired
    // channel has sensor code 77, when that channel has no samples, or when the derived
    // channel has no sample period. The range is limited to both channels' samples.
    [[nodiscard]] bool ComputeScaledChannel(int channel);
    [[nodiscard]] bool ComputeShaftSpeedChannel(int channel);
    [[nodiscard]] bool ComputeShaftAccelerationChannel(int channel);

    // Each target field that holds 0 receives 10 x its source field, limited to 32 bits.
    static void ApplyDragDefaults(TlxRunRecord& record);

    CTLX& GetTest() const { return *m_test; }
    TlxRunRecord& GetRunRecord() const;
    std::size_t GetRunRecordIndex() const { return m_recordIndex; }
    std::uint16_t GetFirstLap() const { return m_firstLap; }
    std::uint16_t GetLastLap() const { return m_lastLap; }
    std::uint16_t GetLapCount() const { return m_lapCount; }
    std::uint32_t GetStartMs() const { return m_startMs; }
    std::uint32_t GetDurationMs() const { return m_durationMs; }
    CTLXTrattoList& GetSegmentList() const { return *m_segments; }
    CETPrediction& GetPredictor() const { return *m_predictor; }

private:
    // The samples of the derived channel and its source over this run's range.
    struct SRange;
    bool PrepareRange(int channel, SRange& range) const;
    void FindLapRange();

    CTLX* m_test;
    std::size_t m_recordIndex;
    std::uint16_t m_firstLap = 0;
    std::uint16_t m_lastLap = 0;
    std::uint16_t m_lapCount = 0;
    std::uint32_t m_startMs = 0;
    std::uint32_t m_durationMs = 0;
    std::unique_ptr<CTLXTrattoList> m_segments;
    std::unique_ptr<CETPrediction> m_predictor;
};
