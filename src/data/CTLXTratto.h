#pragma once
// One segment that the analysis windows show: a stretch of a test (a lap, part of one after
// zooming, or several laps) with its own copies of the test's channels, its cursor, zoom and
// range, its names and split lines, and the axis mapping that follows the document's plot state
// (data/PlotState.h), read on every call. Owned by a segment list (CTLXTrattoList); borrows its
// test. User-interface thread only.

#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTLX;
class CTLXMisura;

class CTLXTratto {
public:
    // One split line: the finish line of a lap that ends inside the segment.
    struct TRAGUARDO {
        float timeFraction = 0.0F;     // of the segment's duration
        float distanceFraction = 0.0F; // of the segment's length
        int number = 0;                // lap number of the lap ending here
        std::string name;              // that lap's official lap time text
    };

    // Selects the constructor by distance.
    struct ByDistance {};

    // By time: start and duration in ms from the start of the test, limited to the test.
    CTLXTratto(CTLX& test, std::uint32_t start, std::uint32_t duration, float cursor,
               float zoomStart, float zoomEnd, bool rebuild);
    // By distance, in the test's distance unit along its distance table.
    CTLXTratto(ByDistance, CTLX& test, float startDistance, float length, float cursor,
               float zoomStart, float zoomEnd, bool rebuild);
    ~CTLXTratto();
    CTLXTratto(const CTLXTratto&) = delete;
    CTLXTratto& operator=(const CTLXTratto&) = delete;

    // --- Module-wide settings and ids ------------------------------------------------------------
    // The smallest id >= 0 that no live segment has; it is taken at once.
    static int AllocateId();
    static void SetSpectrumPeaksWanted(std::uint8_t wanted);
    static void SetHistogramPeaksWanted(std::uint8_t wanted);
    static void SetHistogramMode(int mode);

    // --- Channels --------------------------------------------------------------------------------
    // New copies of every channel of the test, then BuildTraguardi(rebuild).
    void RebuildChannels(bool rebuild);
    void DeleteChannels();
    // The copy of channel n modulo the test's channel count; null when the test has no channels,
    // and (with a soft assert) when that index has no copy (a negative n, copies not built).
    CTLXMisura* GetMisura(int n) const;
    int GetChannelCopyCount() const { return static_cast<int>(m_channels.size()); }

    // --- Range -----------------------------------------------------------------------------------
    void UpdateDistancesFromTimes();
    void UpdateTimesFromDistances();
    // The setters keep the range inside the test and recompute the other pair.
    void SetDuration(std::uint32_t duration);
    void SetLength(float length);
    // The lap's start and duration (lap -1: the first lap); keeps the zoom. False (and a soft
    // assert) for a lap outside the test, which leaves the segment as it was.
    bool SetLap(int lap, bool rebuild);
    void MoveStartToTime(std::uint32_t time);
    void MoveStartToDistance(float distance);

    // --- Cursor ----------------------------------------------------------------------------------
    // Clamped to 0..1; every channel copy takes the value at the cursor time.
    void SetCursorFraction(float c);
    // Absolute time (ms) of the cursor.
    std::uint32_t GetCursorTime() const;
    void StepCursorForward(float step);
    void StepCursorBack(float step);
    // p: a distance from the start of the first lap, in both plot bases.
    void SetCursorPosition(float p);
    // The cursor fraction of an absolute time; not clamped (0 where the axis has no extent).
    float TimeToCursorFraction(std::uint32_t time) const;
    // out = a + the cursor's share of b - a, rounded and limited to a .. b.
    void InterpolateAtCursor(int& out, int a, int b) const;
    // Stores the cursor as the reference point and starts the cursor animation.
    void StoreCursorReference();
    // Seconds since the reference time (negative before it).
    float GetCursorTimeSeconds() const;
    float GetCursorDistanceFromOrigin() const;
    float GetCursorTimeInLap() const; // seconds
    float GetCursorDistanceInLap() const;
    float GetCursorDistanceFromLapStart() const;

    // --- Positions on the chart ------------------------------------------------------------------
    // True while the time is not past the limit (snap on: the test's total time; snap off: the
    // end of the first lap).
    bool PositionToTime(std::uint32_t& time, int left, int right, int position) const;
    bool StepToTime(std::uint32_t& time, int count, int step) const;
    // The last time those two answer true for.
    std::uint32_t GetPositionTimeLimit() const { return ReadoutLimit(); }
    std::uint32_t GetWindowStartTime() const;

    // --- Zoom and pan ----------------------------------------------------------------------------
    void ZoomToFractions(float a, float b, bool absolute);
    void ZoomIn();
    void ZoomOut();
    bool IsZoomed() const;
    // Moves by 5% of the visible window (snap off and not zoomed: to the next or previous lap).
    // With snap on only the start (time mode) or the start distance (distance mode) changes; the
    // caller recomputes the other pair and the split lines.
    void PanStep(int direction);
    void StoreDragOrigin();
    void PanByDrag(int originX, int currentX, const CRect& rectangle);

    // --- Windows and time base ------------------------------------------------------------------
    std::uint32_t GetVisibleDuration() const;
    // The visible part as a time window (start, length in ms), as the peaks use it.
    void GetVisibleWindow(std::uint32_t& start, std::uint32_t& length) const;
    // The samples of a channel to draw: the first sample's time (a multiple of the period) and
    // the period go out; returns their count, at most what the channel holds from there.
    std::uint32_t GetSampleWindow(int channel, std::uint32_t& first, std::uint16_t& period,
                                  std::uint32_t minimumLength) const;
    // n times in seconds from the segment start at n equal distance steps (all 0 in time mode).
    std::span<const float> BuildTimeBase(std::uint32_t n);
    std::span<const float> GetTimeBase() const { return m_timeBase; }

    // --- Lengths, names and statistics -----------------------------------------------------------
    float GetDurationSeconds() const;
    // The text of the official lap time (a whole lap shown with snap off) or of the duration;
    // returns duration / 1000 in every case.
    float FormatDuration(std::string& text) const;
    float GetDisplayLength() const;
    std::int64_t GetStartTimeInLap() const;
    float GetStartDistanceInLap() const;
    std::uint32_t GetTestTotalTime() const;
    float GetTestTotalDistance() const;
    const std::string& GetShortName() const { return m_shortName; }
    const std::string& GetShortLabel() const { return m_shortLabel; }
    const std::string& GetLongName() const { return m_longName; }
    const std::string& GetLongLabel() const { return m_longLabel; }
    const std::string& GetLapTimeText() const { return m_lapTimeText; }
    std::string GetTestName() const;
    // Split line n: 0, "" and 0 without split lines, and (with a soft assert) for an n outside
    // them.
    int GetTraguardoNumber(int n) const;
    std::string GetTraguardoName(int n) const;
    float GetTraguardoPosition(int n) const;
    const std::vector<TRAGUARDO>& GetTraguardi() const { return m_traguardi; }
    // The test's statistics of a channel over the segment's time range, whatever the zoom.
    bool GetChannelAverage(int channel, float& out) const;
    bool GetChannelRange(int channel, float& out) const;
    bool GetChannelIntegral(int channel, float& out) const;
    bool GetChannelAbsIntegral(int channel, float& out) const;
    bool GetChannelMinimum(int channel, float& value, float& distance, float& other) const;
    bool GetChannelMaximum(int channel, float& value, float& distance, float& other) const;

    // Names, run indices and split lines; with flag, the spectra and histograms wanted, recorded
    // to be computed when first read (RequestSpectra, RequestHistograms).
    void BuildTraguardi(bool flag);
    // Every channel copy records the visible window for its spectrum (histogram with the
    // module's histogram mode); nothing is computed until a channel's spectrum (histogram) or
    // the segment's peak is read, and the values read are those the computation would have
    // given now.
    void RequestSpectra();
    void RequestHistograms();
    // The same, computed at once.
    void ComputeSpectrumPeak();
    void ComputeHistogramPeaks();
    // The highest sample rate the channel copies' spectra have or will have once read (a
    // spectrum's frequency span is half its rate), without any transform.
    [[nodiscard]] float GetSpectrumRate() const;

    // --- Fields ----------------------------------------------------------------------------------
    CTLX& GetTest() const { return *m_test; }
    int GetId() const { return m_id; }
    std::uint32_t GetStart() const { return m_start; }
    std::uint32_t GetDuration() const { return m_duration; }
    float GetStartDistance() const { return m_startDistance; }
    float GetLength() const { return m_length; }
    float GetCursor() const { return m_cursor; }
    float GetZoomStart() const { return m_zoomStart; }
    float GetZoomEnd() const { return m_zoomEnd; }
    std::uint32_t GetReferenceTime() const { return m_referenceTime; }
    float GetReferenceDistance() const { return m_referenceDistance; }
    float GetReferenceFraction() const { return m_referenceFraction; }
    float GetDragOriginPosition() const { return m_dragOriginPosition; }
    std::uint32_t GetDragOriginTime() const { return m_dragOriginTime; }
    // The largest level (dB) over the channel copies' spectra; the largest time / 1000 and the
    // largest percentage over the histograms of the last request. Computed when first read.
    float GetSpectrumPeak() const;
    float GetHistogramPeakA() const;
    float GetHistogramPeakB() const;
    int GetFirstLap() const { return m_firstLap; }
    // Index of the run record of the first (last) lap; -1 when no run record has its number.
    int GetFirstRun() const { return m_firstRun; }
    int GetLastLap() const { return m_lastLap; }
    int GetLastRun() const { return m_lastRun; }

private:
    struct SFirstLap;
    SFirstLap FirstLap() const;
    double StretchFactor(double r) const;
    std::uint32_t CursorTimeAt(double c) const;
    std::uint32_t TimeAtDistance(double d) const;
    double DistanceAtTime(std::int64_t t) const;
    void LimitCursor(float c);
    void SetCursorTimes();
    void BuildNames();
    void BuildSplitLines();
    std::uint32_t ReadoutLimit() const;
    using ChannelCopies = std::vector<std::unique_ptr<CTLXMisura>>;
    // The peaks of what the copies recorded, when they wait for a first read.
    void SettleSpectrumPeak(const ChannelCopies& channels) const;
    void SettleHistogramPeaks(const ChannelCopies& channels) const;

    std::vector<TRAGUARDO> m_traguardi;
    std::string m_lapTimeText;
    std::string m_longName;
    std::string m_longLabel;
    std::string m_shortName;
    std::string m_shortLabel;
    CTLX* m_test;
    int m_id;
    float m_dragOriginPosition = 0.0F;
    std::uint32_t m_dragOriginTime = 0;
    std::uint32_t m_start = 0;
    float m_startDistance = 0.0F;
    std::uint32_t m_duration = 0;
    float m_length = 0.0F;
    std::uint32_t m_referenceTime = 0;
    float m_referenceDistance = 0.0F;
    float m_referenceFraction = 0.0F;
    float m_cursor = 0.0F;
    float m_zoomStart = 0.0F;
    float m_zoomEnd = 1.0F;
    // Settled on first read.
    mutable float m_spectrumPeak = 0.0F;
    mutable float m_histogramPeakA = 0.0F;
    mutable float m_histogramPeakB = 0.0F;
    mutable bool m_spectrumPeakPending = false;
    mutable bool m_histogramPeaksPending = false;
    // The copies whose histogram raises the peaks: those the last request computed for.
    std::vector<int> m_histogramPeakChannels;
    int m_firstLap = 0;
    int m_firstRun = 0;
    int m_lastLap = 0;
    int m_lastRun = 0;
    ChannelCopies m_channels;
    std::vector<float> m_timeBase;
};
