#pragma once
// The track-map computer: at most one map in memory, its record and points, computed from one
// lap's speed and turn channels or read from the map files of the program's TRACKS folder.
// Messages for the user go to a sink its owner sets; without one they are only recorded.
//
// Map file (.mp), packed little-endian: the 746-byte record SCircuitoFile, then N points of
// 8 bytes (f32 x, f32 y). Nothing follows the points; no signature or checksum.
//   0 40 bytes reserved (kept as read)       40 char[40] map name (not terminated when full)
//  80 u32 reserved   84 u32 reserved   88 u16 reserved
//  90 u32 point count N
//  94 f32 min x   98 f32 max x   102 f32 min y   106 f32 max y
// 110 f32 scaled width W             114 f32 scaled height H
// 118 u16 segment count S (at most 90)
// 120 90 x 6 bytes: u16 start point index, u16 end point index, u16 kind (0 straight, 1 and 2
//     the corners of the two turning directions); unused entries zero
// 660 char[40] test name   700 char[20] lap label (both not terminated when full)
// 720 u32 no meaning (ignored on reading, written as 0)   724 22 bytes reserved
// The three texts are Windows-1252 in the record and UTF-8 at the accessors.

#include "platform/FileIo.h"
#include "platform/FixedRecord.h"
#include "platform/Rect.h"
#include "platform/UserMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CTLX;
class CTLXTratto;
class CUnitPreferences;
class IProfile;
struct STrackMapData;

class CVEKGestioneMappa {
public:
    static constexpr std::size_t kRecordSize = 746;
    static constexpr std::size_t kPointSize = 8;
    static constexpr std::size_t kMaxSegments = 90;
    // A larger count is refused before anything is allocated (a real map has a few thousand).
    static constexpr std::uint32_t kMaxPoints = 4'000'000;
    // The longest lap a map is computed from, in the speed channel's distance units.
    static constexpr float kMaxLapLength = 65530.0F;
    static constexpr float kMinLapLength = 10.0F;
    // The longer side of a normalised map.
    static constexpr float kMapSpan = 10000.0F;

    enum class SegmentKind : std::uint16_t { Straight = 0, Corner1 = 1, Corner2 = 2 };
    // How the computed path is closed: on itself (total heading +-2 pi), as a figure eight
    // (total heading 0), or not at all.
    enum class MapShape : std::int16_t { Closed = 1, FigureEight = 2, OpenShaped = 3 };
    // The map algorithm (the profile's "AlgoritmoMappa"): 1 heading from the lateral
    // acceleration, any other value from the yaw rate.
    static constexpr int kAlgorithmLateral = 1;

    struct SMapPoint {
        float x = 0.0F;
        float y = 0.0F;
    };
    struct SMapSegment {
        std::uint16_t start = 0;
        std::uint16_t end = 0;
        std::uint16_t kind = 0;
    };
    // A map segment as the split-time graph lists it.
    using TRATTOMAPPA = SMapSegment;

    // The map record, byte for byte as stored.
    class SCircuitoFile : public platform::FixedRecord<kRecordSize> {
    public:
        [[nodiscard]] std::string GetReservedBytes() const { return RawBytes<0, 40>(); }
        void SetReservedBytes(std::string_view raw) { SetRawBytes<0, 40>(raw); }
        [[nodiscard]] std::string GetName() const { return Text<40, 40>(); }
        void SetName(std::string_view utf8) { SetText<40, 40, false>(utf8); }
        [[nodiscard]] std::uint32_t GetReserved80() const { return Field<80, std::uint32_t>(); }
        void SetReserved80(std::uint32_t v) { SetField<80>(v); }
        [[nodiscard]] std::uint32_t GetReserved84() const { return Field<84, std::uint32_t>(); }
        void SetReserved84(std::uint32_t v) { SetField<84>(v); }
        [[nodiscard]] std::uint16_t GetReserved88() const { return Field<88, std::uint16_t>(); }
        void SetReserved88(std::uint16_t v) { SetField<88>(v); }
        [[nodiscard]] std::uint32_t GetPointCount() const { return Field<90, std::uint32_t>(); }
        void SetPointCount(std::uint32_t v) { SetField<90>(v); }
        [[nodiscard]] float GetMinX() const { return Field<94, float>(); }
        void SetMinX(float v) { SetField<94>(v); }
        [[nodiscard]] float GetMaxX() const { return Field<98, float>(); }
        void SetMaxX(float v) { SetField<98>(v); }
        [[nodiscard]] float GetMinY() const { return Field<102, float>(); }
        void SetMinY(float v) { SetField<102>(v); }
        [[nodiscard]] float GetMaxY() const { return Field<106, float>(); }
        void SetMaxY(float v) { SetField<106>(v); }
        [[nodiscard]] float GetWidth() const { return Field<110, float>(); }
        void SetWidth(float v) { SetField<110>(v); }
        [[nodiscard]] float GetHeight() const { return Field<114, float>(); }
        void SetHeight(float v) { SetField<114>(v); }
        // As stored: readers go through CVEKGestioneMappa::GetSegments, which stops at 90.
        [[nodiscard]] std::uint16_t GetSegmentCount() const { return Field<118, std::uint16_t>(); }
        void SetSegmentCount(std::uint16_t v) { SetField<118>(v); }
        // Entry i of the 90 (zero / ignored beyond them).
        [[nodiscard]] SMapSegment GetSegment(std::size_t i) const {
            return {Element<120, 6, kMaxSegments, std::uint16_t>(i),
                    Element<122, 6, kMaxSegments, std::uint16_t>(i),
                    Element<124, 6, kMaxSegments, std::uint16_t>(i)};
        }
        void SetSegment(std::size_t i, const SMapSegment& s) {
            SetElement<120, 6, kMaxSegments>(i, s.start);
            SetElement<122, 6, kMaxSegments>(i, s.end);
            SetElement<124, 6, kMaxSegments>(i, s.kind);
        }
        void ClearSegments() { ClearBytes<118, 542>(); }
        [[nodiscard]] std::string GetTestName() const { return Text<660, 40>(); }
        void SetTestName(std::string_view utf8) { SetText<660, 40, false>(utf8); }
        [[nodiscard]] std::string GetLapLabel() const { return Text<700, 20>(); }
        void SetLapLabel(std::string_view utf8) { SetText<700, 20, false>(utf8); }
        [[nodiscard]] std::uint32_t GetUnused720() const { return Field<720, std::uint32_t>(); }
        void SetUnused720(std::uint32_t v) { SetField<720>(v); }
    };

    // A step's or a resampled point's (mean speed, turn value): the turn value is the lateral
    // acceleration in m/s^2 or the yaw rate in rad/s.
    struct SSpeedTurn {
        float speed = 0.0F;
        float turn = 0.0F;
    };
    // Extremes of the resampled pairs over every computation of the object (never reset).
    struct SPairBounds {
        float minSpeed = 1e20F;
        float maxSpeed = -1e20F;
        float minTurn = 1e20F;
        float maxTurn = -1e20F;
    };
    struct SPathPoint {
        float x = 0.0F;
        float y = 0.0F;
        float d = 0.0F; // cumulative distance at the end of the step
    };
    // A segment while the path is split: step indexes until FillSegmentRecord turns them into
    // point indexes.
    struct SStepSegment {
        std::int32_t start = 0;
        std::int32_t end = 0;
        SegmentKind kind = SegmentKind::Straight;
    };

    // The computation's state between calls. The step arrays and the resampled points live
    // only during a computation; the two pair arrays survive it (the creation dialog draws
    // them as its channel preview), the pair bounds live as long as the object.
    struct MapBuildState {
        std::vector<float> increments;     // heading increment per 100 ms step, radians
        std::vector<SPathPoint> path;      // per step
        std::vector<SSpeedTurn> stepPairs; // per step
        std::vector<SMapPoint> resampled;  // floor(D) + 1 points one distance unit apart
        std::vector<SSpeedTurn> resampledPairs;
        SPairBounds pairBounds;
        float totalHeading = 0.0F;  // T
        float correction = 0.0F;    // k
        float closedHeading = 0.0F; // the sum of the increments once closed
        float totalDistance = 0.0F;
        float x = 0.0F;
        float y = 0.0F;
        float vx = 0.0F;
        float vy = 0.0F;
        std::int16_t hysteresis = 0;
        float targetHeading = 0.0F;
        std::uint16_t segmentCount = 0;
        std::array<SStepSegment, kMaxSegments> segments{};
        // The chosen turn channel's samples from the lap's start (not owned).
        const float* turnSamples = nullptr;
    };

    // A message as the computer showed it: its language key and table (both empty for the
    // untranslated text), the default text and the argument put in for "%s".
    struct SMapMessage {
        std::string key;
        std::string table;
        std::string text;
        std::string argument;
        platform::MessageIcon icon = platform::MessageIcon::Warning;
    };

    // One drawn lap of the track report: the shown segment whose lap it draws (not owned) and
    // its integer points.
    struct SCircuitoPunti {
        static constexpr std::size_t kListBlockSize = 10;
        CTLXTratto* segment = nullptr;
        std::vector<CPoint> points;
    };
    // One map segment of the track report's drawing; copied member by member.
    struct SCircuitoTratto {
        std::string name;
        CPoint tickEnd1;
        CPoint tickEnd2;
        CPoint start;
        CPoint direction;
        // 1 when the direction point was found after the start point.
        std::uint8_t directionFound = 0;
    };

    // The scale a map of W x H is fitted with into a rectangle of width x height (device
    // units), and the offsets that centre it.
    struct SMapScale {
        float sx = 0.0F;
        float sy = 0.0F;
        int ox = 0;
        int oy = 0;
    };
    // Below this the map is too small to draw: the fitting gives no points.
    static constexpr float kSmallestScale = 1e-6F;
    // The scale choice of both fittings: the scale of the longer side, the other raised when
    // below half of it, shrunk by a tenth while the map plus margin (2ce of the track report,
    // 0 here) does not fit. None when the rectangle has no room or the scale falls below
    // kSmallestScale.
    [[nodiscard]] static std::optional<SMapScale>
    ChooseMapScale(float mapWidth, float mapHeight, int width, int height, float margin);
    // A map point in the rectangle: y grows toward the rectangle's bottom whichever way the
    // device's y axis runs (top < bottom or top > bottom).
    [[nodiscard]] static CPoint FitMapPoint(const SMapScale& scale, const SMapPoint& point, int top,
                                            int bottom, int left);

    // Fits the map into the rectangle: the points and, per record segment, its marks. No points
    // when the map does not fit (see ChooseMapScale). Nothing when the map is not valid.
    void ScaleMapToRect(int top, int bottom, int left, int right, STrackMapData* data) const;
    // The record segment's start and end clamped to the points (0 .. N - 1); false without
    // points.
    [[nodiscard]] static bool ClampSegment(const SMapSegment& segment, std::size_t pointCount,
                                           std::size_t& start, std::size_t& end);
    // The creation dialog's channel preview: the resampled speeds (list 1) and turn values
    // (list 2) across the rectangle, each between its bounds from bottom to top (a channel that
    // does not vary lies on the bottom). Both empty unless the map is valid and the resampled
    // pairs exist.
    void GetTrajectoryCurves(int top, int bottom, int left, int right, std::vector<CPoint>& list1,
                             std::vector<CPoint>& list2) const;

    using MessageSink = std::function<void(const platform::UserMessage& message)>;

    // None of the pointers is owned; each may be null. The document's form keeps the unit
    // preferences for the dialogs' length factor; both read the map algorithm from the
    // profile.
    CVEKGestioneMappa(CUnitPreferences* unitPreferences, IProfile* profile, int reserved);
    CVEKGestioneMappa(IProfile* profile, const CTLX* test);
    virtual ~CVEKGestioneMappa();
    CVEKGestioneMappa(const CVEKGestioneMappa&) = delete;
    CVEKGestioneMappa& operator=(const CVEKGestioneMappa&) = delete;

    void SetMessageSink(MessageSink sink) { m_sink = std::move(sink); }
    // The last message the computer showed; cleared when a computation or a read begins.
    [[nodiscard]] const std::optional<SMapMessage>& GetLastMessage() const { return m_lastMessage; }

    // Test seam: while set, every read from a file for whose path the hook answers true fails
    // as an I/O error would. None: reads as they come.
    using ReadFaultHook = std::function<bool(const std::string& path)>;
    static void SetReadFaultHookForTests(ReadFaultHook hook);

    // --- The map algorithm and its profile -----------------------------------------------------
    // Reads the map algorithm from the profile (0 without one).
    void InitFromSource();
    // Writes the map algorithm to the profile; the profile's value afterwards (the algorithm
    // itself without a profile).
    [[nodiscard]] int QuerySource();
    [[nodiscard]] int GetMapAlgorithm() const { return m_mapAlgorithm; }
    void SetMapAlgorithm(int algorithm) { m_mapAlgorithm = algorithm; }
    [[nodiscard]] MapShape GetMapShape() const { return m_mapShape; }
    void SetMapShape(MapShape shape) { m_mapShape = shape; }
    [[nodiscard]] CUnitPreferences* GetUnitPreferences() const { return m_unitPreferences; }
    [[nodiscard]] IProfile* GetProfile() const { return m_profile; }

    // --- Computation ---------------------------------------------------------------------------
    // Computes the map of one lap into the record: 1 on success (the map is valid), 0 on
    // failure with the record's points freed. Channels outside the test are missing ones. The
    // speed channel below 10 Hz, a lap shorter than 10 or longer than 65530 distance units and
    // a failed allocation show a message; everything else fails silently. Only whole 100 ms
    // steps for which both the speed and the chosen turn channel hold samples are read.
    [[nodiscard]] int BuildMapFromLap(const CTLX* test, std::int16_t lap, int speedChannel,
                                      int lateralChannel, int yawChannel);
    [[nodiscard]] const MapBuildState& GetBuildState() const { return m_build; }
    [[nodiscard]] const std::vector<SSpeedTurn>& GetStepPairs() const { return m_build.stepPairs; }
    [[nodiscard]] const std::vector<SSpeedTurn>& GetResampledPairs() const {
        return m_build.resampledPairs;
    }
    [[nodiscard]] const SPairBounds& GetPairBounds() const { return m_build.pairBounds; }
    [[nodiscard]] const CTLX* GetTest() const { return m_test; }
    [[nodiscard]] int GetLapIndex() const { return m_lapIndex; }
    [[nodiscard]] int GetSpeedChannel() const { return m_speedChannel; }

    // --- Point operations (on any record and its points, or on the object's own) ---------------
    // Rotates every point by angle (radians, counter-clockwise) about the centre of the
    // record's bounds as they stand; nothing for angle 0.
    static void RotateMapPoints(const SCircuitoFile& record, std::span<SMapPoint> points,
                                float angle);
    void RotateMapPoints(float angle) { RotateMapPoints(m_record, m_points, angle); }
    // The bounds of the points into the record (unchanged without points).
    static void ComputeMapBounds(SCircuitoFile& record, std::span<const SMapPoint> points);
    void ComputeMapBounds() { ComputeMapBounds(m_record, m_points); }
    // Recomputes the bounds and scales the points to 0..W, 0..H with the longer side 10000;
    // an axis without extent becomes 0 (and its size 0). Nothing without points.
    static void NormalizeMapPoints(SCircuitoFile& record, std::span<SMapPoint> points);
    void NormalizeMapPoints() { NormalizeMapPoints(m_record, m_points); }

    // --- Files ---------------------------------------------------------------------------------
    // Stores the name and, as base name, the part before the last "." (the whole name without).
    void SetMapName(const std::string& name);
    // Reads <program folder>/TRACKS/<name>: 1 when the map was read; 0 without a message when
    // there is no such file (also for a name that is no plain file name), else ReadMapFile's
    // answer. The names stay set whatever the result.
    [[nodiscard]] int LoadMap(const std::string& name);
    // 1 on success (the map is valid); 0 on failure with the map cleared: a file that cannot be
    // opened says nothing, no points or too many the insufficient-memory text, a read error
    // "Error creating map file %s". A file shorter than its points leaves the rest (0, 0).
    [[nodiscard]] int ReadMapFile(const std::string& path);
    // Writes the record (its point count set to the points', offset 720 as 0) and the points
    // atomically, flushed to the disk: 1 on success; 0 on any failure, the file at path left as
    // it was and the reason kept (GetWriteFailure). Shows no message.
    [[nodiscard]] int WriteMapFile(const SCircuitoFile& record, std::span<const SMapPoint> points,
                                   const std::string& path);
    [[nodiscard]] int WriteMapFile(const std::string& path) {
        return WriteMapFile(m_record, m_points, path);
    }
    [[nodiscard]] const platform::WriteFailure& GetWriteFailure() const { return m_writeFailure; }
    // Frees the points and clears the valid flag; the names stay.
    void ClearMap();

    // --- What the neighbours read --------------------------------------------------------------
    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] const std::string& GetMapName() const { return m_mapName; }
    [[nodiscard]] const std::string& GetMapBaseName() const { return m_mapBaseName; }
    [[nodiscard]] std::uint32_t GetPointCount() const {
        return static_cast<std::uint32_t>(m_points.size());
    }
    [[nodiscard]] const std::vector<SMapPoint>& GetPoints() const { return m_points; }
    [[nodiscard]] const SCircuitoFile& GetRecord() const { return m_record; }
    // For the dialogs that name, mirror or rotate a map before they save it.
    [[nodiscard]] SCircuitoFile& EditRecord() { return m_record; }
    // Replaces the points (the record's count follows).
    void SetPoints(std::vector<SMapPoint> points);
    // The record's segments, at most 90.
    [[nodiscard]] std::vector<SMapSegment> GetSegments() const;
    // The kind of segment i; Straight outside the record's segments.
    [[nodiscard]] SegmentKind GetSegmentKind(std::size_t i) const;

    // The tuning factors of the creation dialog (slider position / 100), set before every
    // computation: corner threshold CornerFactor x 0.02 rad per step, heading bias
    // (ShapeFactor - 1) x 0.02 rad per step, dead band ThresholdFactor x 0.0314 rad.
    float CornerFactor = 0.0F;
    float ShapeFactor = 1.0F;
    float ThresholdFactor = 0.0F;

protected:
    // The steps of BuildMapFromLap, in the order it calls them.
    // Each computes the heading increments once with the mid-point of its offset range (-5..5 g,
    // -90..90 in the yaw channel's unit) and always succeeds.
    [[nodiscard]] bool CalibrateLateralAcc();
    [[nodiscard]] bool CalibrateGyro();
    void HeadingFromLateralAcc(float offset);
    void HeadingFromGyro(float offset);
    void IntegratePath();
    void CloseTrajectory();
    void IntegrateWithHeadingCorrection();
    void CloseLoopError();
    void SplitIntoSegments();
    void PushSegmentBoundary(std::int32_t step);
    void MergeShortSegments();
    void ResamplePathByDistance();
    void FillSegmentRecord(SCircuitoFile& record);
    [[nodiscard]] bool CopyRecordPoints(std::size_t count);

private:
    // The mean speed of the steps in order, restarted by each routine.
    class SpeedSteps;
    [[nodiscard]] SpeedSteps MeanSpeeds() const;
    [[nodiscard]] float MeanTurn(std::size_t step) const;
    void AddHeading(std::size_t step, float h, float v, float turn);
    void ResetBuildState();
    // The channels' rates and samples for the lap and the step arrays: false to give up.
    [[nodiscard]] bool TakeLapChannels(const CTLX& test, std::int16_t lap, int speedChannel,
                                       int lateralChannel, int yawChannel);
    // The resampled points into the record with the test's texts, normalised: BuildMapFromLap's
    // answer.
    [[nodiscard]] int StoreComputedMap(const CTLX& test, std::int16_t lap, std::size_t count);
    void FreeWorkArrays(bool stepPairs);
    [[nodiscard]] int RefuseComputation(const char* key, const char* text, bool stepPairs);
    void Report(const char* key, const char* table, const char* text, const std::string& argument);
    [[nodiscard]] int RefuseForMemory(int fd);

    std::string m_textBuffer; // the last message text looked up
    SCircuitoFile m_record;
    std::vector<SMapPoint> m_points;
    MapBuildState m_build;
    int m_yawSamplesPerStep = 0;
    int m_lateralSamplesPerStep = 0;
    int m_speedSamplesPerStep = 0;
    int m_speedChannel = 0;
    int m_lapIndex = -1;
    const CTLX* m_test = nullptr;
    std::size_t m_steps = 0; // n of the computation under way
    const float* m_speedSamples = nullptr;
    float m_speedScale = 1.0F;
    MapShape m_mapShape = MapShape::Closed;
    int m_mapAlgorithm = 0;
    bool m_valid = false;
    CUnitPreferences* m_unitPreferences = nullptr;
    IProfile* m_profile = nullptr;
    std::string m_mapName;
    std::string m_mapBaseName;
    MessageSink m_sink;
    std::optional<SMapMessage> m_lastMessage;
    platform::WriteFailure m_writeFailure;
};
