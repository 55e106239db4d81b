#pragma once
// The document's 3D scene, kept as its book of shown laps: one entry per shown lap of a test
// whose GPS track has samples, in the order the laps were shown. The drawing operations record
// that they ran, while recording is on; the scene objects come with the 3D view.

#include <cstdint>
#include <string>
#include <vector>

class CGLDisplayContext;
class CGLGUIContext_Analysis;
class CTLXTratto;
class IProfile;
class IScene3DDocument;

class CGLAnalysisDataMng {
public:
    struct SceneLapEntry {
        std::uint16_t testId = 0;
        std::int32_t lapIndex = 0;
        CTLXTratto* segment = nullptr; // not owned
    };

    // Nothing is owned; the scene makes itself the legend's data manager.
    CGLAnalysisDataMng(const IScene3DDocument* document, CGLGUIContext_Analysis* legend,
                       CGLDisplayContext* displayContext, IProfile* profile);
    // Empties the entry list.
    ~CGLAnalysisDataMng();
    CGLAnalysisDataMng(const CGLAnalysisDataMng&) = delete;
    CGLAnalysisDataMng& operator=(const CGLAnalysisDataMng&) = delete;

    // Adds {test id, the segment's lap, segment} when the document's GPS track of the id holds
    // samples; true when added.
    bool AddLap(int testId, CTLXTratto* segment);
    // Removes the entries of that test and lap; true when one was there.
    bool RemoveLap(int testId, int lapIndex);
    // Removes the test's entries; its GPS track stays in the GPS data.
    void RemoveTest(int testId);
    void RebuildScene();
    void UpdateLapRanges(bool refreshLegend);
    void UpdateCursors();
    void ApplyLapColours();
    void RefreshLegendColour(CTLXTratto* segment);
    // Stores the option, tells the display context and re-ranges the laps.
    void SetRunsAligned(bool aligned);
    [[nodiscard]] std::uint8_t GetRunsAligned() const { return m_runsAligned; }

    [[nodiscard]] const std::vector<SceneLapEntry>& GetLapEntries() const { return m_laps; }
    // The operations that would redraw, in call order ("RebuildScene", "UpdateLapRanges 0", ...),
    // since recording was turned on. Off by default: the cursor updates every move, and a log kept
    // for the whole run would only grow.
    [[nodiscard]] const std::vector<std::string>& GetCallLog() const { return m_calls; }
    // Turning recording off also empties the log.
    void SetCallLogRecording(bool on);
    [[nodiscard]] bool IsCallLogRecording() const { return m_recording; }

private:
    void Record(const char* call);

    std::uint8_t m_runsAligned = 1;
    const IScene3DDocument* m_document;
    CGLGUIContext_Analysis* m_legend;
    CGLDisplayContext* m_displayContext;
    IProfile* m_profile;
    std::vector<SceneLapEntry> m_laps;
    bool m_recording = false;
    std::vector<std::string> m_calls;
};
