#pragma once
// The document's 3D scene: turns the shown laps of tests with GPS data into scene objects and
// keeps them in step with the document. Per shown lap one entry with a GPS range over the lap's
// visible part, drawn as a trajectory and a cursor cross in the display context's lap list and
// listed in the legend; per loaded test one whole-track trajectory in the corner overview. It
// colours the tracks from the window's 3D channel and exports a test's track as KML or GPX.
// Nothing is owned but the entry list; the tracks own their ranges.

#include "gps/SGpsResult.h"
#include "view3d/IGLSceneDataSource.h"

#include <cstdint>
#include <string>
#include <vector>

class CGLDisplayContext;
class CGLGUIContext_Analysis;
class CGPSTrackData;
class CGPSTrackDataMng;
class CGPSTrackRange;
class CTLXTratto;
class ICanale3D;
class IProfile;
class IScene3DDocument;

class CGLAnalysisDataMng final : public IGLSceneDataSource {
public:
    static constexpr double kDefaultHeightScale = 6.0;
    static constexpr double kCursorHalfLength = 20.0;
    static constexpr double kCursorSecondValue = 4.0;

    struct SceneLapEntry {
        CGPSTrackData* track = nullptr;  // not owned
        CGPSTrackRange* range = nullptr; // owned by the track
        std::uint16_t testId = 0;
        std::int32_t lapIndex = 0;     // the segment's id: the key of its colours and range
        CTLXTratto* segment = nullptr; // not owned
    };

    // Nothing is owned; the scene makes itself the legend's data manager.
    CGLAnalysisDataMng(IScene3DDocument* document, CGLGUIContext_Analysis* legend,
                       CGLDisplayContext* displayContext, IProfile* profile);
    // Empties the entry list (the lists of the display context and the legend are the
    // document's to clear).
    ~CGLAnalysisDataMng() override;
    CGLAnalysisDataMng(const CGLAnalysisDataMng&) = delete;
    CGLAnalysisDataMng& operator=(const CGLAnalysisDataMng&) = delete;

    // Asks the test's track for a range over the segment's visible part and adds its entry,
    // objects and legend line; false (nothing added) without a track or a range.
    bool AddLap(int testId, CTLXTratto* segment);
    // Releases the entry's range and rebuilds every lap object and the legend (also when no
    // entry matched); true when an entry was removed.
    bool RemoveLap(int testId, int segmentId);
    // Removes the test's entries and rebuilds everything without its track, also while the
    // document still lists the test; the track stays in the GPS data until a test with the same
    // id replaces it.
    void RemoveTest(int testId);
    // The whole-track trajectories of the tests the document holds.
    void RebuildScene();
    // Re-ranges every entry to its segment's visible part, then the cursors; nothing without
    // entries.
    void UpdateLapRanges(bool refreshLegend);
    // Every range's current sample moves to its segment's cursor; the legend texts follow.
    void UpdateCursors();
    void ApplyLapColours();
    void RefreshLegendColour(CTLXTratto* segment);
    // Stores the option, tells the GPS data and re-ranges the laps.
    void SetRunsAligned(bool aligned);
    [[nodiscard]] std::uint8_t GetRunsAligned() const { return m_runsAligned; }
    // Per-sample colours of every track from the record, with the values of the layout's 3D
    // channel; nothing without a record.
    void ApplyColourChannel(const ICanale3D* record);
    // The segment of the first entry holding the range, or null.
    [[nodiscard]] CTLXTratto* FindSegmentOfRange(const CGPSTrackRange* range) const;
    // The document's text of the 3D channel value; empty when not available.
    void FormatChannelValue(std::string& text, int testId, std::uint32_t timeMs) const;
    // The test's whole track; nothing is thrown.
    [[nodiscard]] SGpsResult ExportTestToKml(const std::string& path, int testId);
    // startSeconds: the test's start in seconds since the epoch.
    [[nodiscard]] SGpsResult ExportTestToGpx(const std::string& path, int testId,
                                             std::int64_t startSeconds, bool onePointPerSecond);

    // IGLSceneDataSource.
    [[nodiscard]] bool GetCurtain() const override { return m_curtain; }
    // Flips the flag on the scene and on every lap trajectory.
    void ToggleCurtain() override;
    [[nodiscard]] std::string GetTrackNameText() const override { return {}; }
    void GetCursorPointTexts(std::string& first, std::string& second,
                             std::string& third) const override;

    [[nodiscard]] const std::vector<SceneLapEntry>& GetLapEntries() const { return m_laps; }
    [[nodiscard]] double GetHeightScale() const { return m_heightScale; }

private:
    [[nodiscard]] CGPSTrackDataMng* Gps() const;
    [[nodiscard]] double GroundLevel() const;
    [[nodiscard]] std::uint32_t LapColour(const CTLXTratto* segment) const;
    void CreateLapObjects(CGPSTrackRange* range, CTLXTratto* segment);
    // Of the tests the document holds, but the one leaving (none by default).
    void BuildTestTrajectories(int leavingTestId = -1);
    void RecreateLapObjects();
    void ClearLapObjects();
    void ReRange(const SceneLapEntry& entry);
    void ComputeSampleColours(const ICanale3D& record, CGPSTrackData& track, int testId);

    std::uint8_t m_runsAligned = 1;
    IScene3DDocument* m_document;
    CGLGUIContext_Analysis* m_legend;
    CGLDisplayContext* m_displayContext;
    IProfile* m_profile;
    std::vector<SceneLapEntry> m_laps;
    double m_heightScale = kDefaultHeightScale;
    bool m_curtain = false;
    std::vector<std::uint32_t> m_scratchTimes;
    std::vector<float> m_scratchValues;
};
