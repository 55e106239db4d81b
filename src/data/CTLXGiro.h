#pragma once
// One lap of a test: its label texts, the split slots of its recorded split marks, its timing
// at the map split lines of the test's track map, and statistics of a channel over a split or
// a map sector. It reads the lap's rows of the test by lap index; the texts and map splits are
// fixed when built and renewed through the lap list. User-interface thread only.

#include "data/CTLX.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTLXGiro {
public:
    static constexpr int kSplitSlots = 11;

    // One split slot: the stretch between two split marks of the lap (the last slot runs from
    // the last mark to the official lap time).
    struct SSplitSlot {
        std::string name;                   // "split 1"
        std::string label;                  // lap label, " - ", name
        std::string cumulativeTimeText;     // mark from the lap start
        std::string splitTimeText;          // duration
        std::string cumulativeDistanceText; // from the lap start
        std::string splitLengthText;
        std::string testNameLabel; // test name text, " :  ", name
        std::uint32_t startMs = 0; // absolute
        std::uint32_t durationMs = 0;
        float cumulativeDistance = 0.0F;
        float splitLength = 0.0F;
    };

    // The lap's timing at one map split line of the test (times in ms from the lap start).
    struct SSplitMappa {
        std::string name; // "split 1"
        std::string label;
        std::string endTimeText;
        std::string sectorTimeText;
        std::string mapLabelWithName; // test's map label, " :  ", name
        std::int32_t startMs = 0;
        std::int32_t durationMs = 0;
        std::int32_t endMs = 0;
    };

    // Builds the texts and the map splits. lap must be a lap of the test.
    CTLXGiro(CTLX& test, int lap, std::int32_t value);

    int GetIndex() const { return m_index; }
    std::int32_t GetValue() const { return m_value; }
    CTLX& GetTest() const { return *m_test; }
    // The lap's rows (the lap index is checked by the list that made the lap).
    const TlxLapRecord& GetLapRecord() const;
    const TlxLapExtra& GetLapExtra() const;

    bool IsEnabled() const;
    // Lap and run number are those of the best lap by official lap time.
    bool IsBestLap() const;
    // Slot n exists (n <= 10) and has a duration.
    bool HasSplit(int n) const;
    int GetSplitsInUse() const { return m_splitsInUse; }
    const SSplitSlot& GetSlot(int n) const { return m_slots[static_cast<std::size_t>(n)]; }

    // Slot texts: above 10 an empty text and the neutral value named.
    std::string GetSplitName(int n, float& value) const; // value n, -1 above 10
    std::string GetSplitNameText(int n) const;
    // splitOnly: the slot's duration; else the record's split mark n (cumulative); 0 above 10.
    std::string GetSplitTime(int n, bool splitOnly, float& value) const;
    std::string GetSplitTimeText(int n, bool splitOnly) const;
    // splitOnly: the split length; else the cumulative distance; -1 above 10.
    std::string GetSplitDistance(int n, bool splitOnly, float& value) const;

    // Statistics of a channel over slot n (false above 10 or when the test refuses). The base of
    // times and distances is the window start with fromWindow or for slot 0, else the lap start.
    bool GetSplitMinimum(int n, int channel, float& value, float& timeS, float& distance,
                         float& otherValue, bool fromWindow) const;
    bool GetSplitMaximum(int n, int channel, float& value, float& timeS, float& distance,
                         float& otherValue, bool fromWindow) const;
    bool GetSplitAverage(int n, int channel, float& out) const;
    bool GetSplitRange(int n, int channel, float& out) const;
    bool GetSplitIntegral(int n, int channel, float& out) const;
    bool GetSplitAbsIntegral(int n, int channel, float& out) const;

    // Lap texts.
    std::string GetLapLengthText(float& length) const; // and the lap's length
    std::string GetLapLabel(float& index) const;       // and the lap index
    std::string GetLapTimeTextAndValue(std::uint32_t& officialMs) const;
    const std::string& GetLapTimeText() const { return m_lapTimeText; }
    const std::string& GetLabelWithTime() const { return m_labelWithTime; }
    const std::string& GetShortLabel() const { return m_shortNumber; }
    const std::string& GetShortLabelWithTime() const { return m_shortNumberWithTime; }
    const std::string& GetFullLabel() const { return m_fullLabel; }
    const std::string& GetTestLabel() const { return m_testLabel; }
    const std::string& GetTestNameText() const { return m_testNameText; }
    const std::string& GetPaddedLabel() const { return m_paddedNumberWithTime; }
    const std::string& GetStartTimeText() const { return m_startTimeText; }
    const std::string& GetLabelWithStart() const { return m_labelWithStart; }
    const std::string& GetMapLabelText() const { return m_mapLabelText; }

    // Map splits (n indexes the test's map split lines): an empty text and 0 without an entry.
    const std::vector<SSplitMappa>& GetMapSplits() const { return m_mapSplits; }
    std::string GetMapSplitName(int n, float& value) const;
    std::string GetMapSplitNameText(int n) const;
    // sectorOnly: the sector time; else the end time from the lap start.
    std::string GetMapSplitTime(int n, bool sectorOnly, float& value) const;
    // From the test's map split line n: lengthOnly its length, else its end distance.
    std::string GetMapSplitDistance(int n, bool lengthOnly, float& value) const;

    // Absolute start and end (ms) of map sector n in this lap; false without such a line.
    bool GetMapSectorWindow(int n, std::uint32_t& startMs, std::uint32_t& endMs) const;
    // Statistics over the sector window; with a reference track length, distances are scaled to
    // it. False when the window does not exist or the test refuses.
    bool GetMapSectorMinimum(int n, int channel, int other, float& value, float& otherValue,
                             float& timeS, float& distance, bool fromWindow) const;
    bool GetMapSectorMaximum(int n, int channel, int other, float& value, float& otherValue,
                             float& timeS, float& distance, bool fromWindow) const;
    bool GetMapSectorAverage(int n, int channel, float& out) const;
    bool GetMapSectorRange(int n, int channel, float& out) const;
    bool GetMapSectorIntegral(int n, int channel, float& out) const;
    bool GetMapSectorAbsIntegral(int n, int channel, float& out) const;
    bool GetMapSectorPeaks(int n, int channel, int other, int maxValues, int maxDistinct,
                           std::vector<CTLX::Valore>& list, std::vector<CTLX::Valore>& otherList,
                           bool fromWindow) const;

    // A segment of the test's segment list belongs to this lap. The test has no segment list
    // yet: false and -1.
    bool HasSegment() const;
    bool FindSegmentId(int& id) const;

    // The lap's texts, then its split slots.
    void BuildTexts();
    void BuildLapTexts();
    void BuildSplitSlots();
    // Slot w's name, times and distances: it starts previousMs into the lap and lasts
    // durationMs; its distances run from the lap's start and from previousMs up to endMs.
    void FillSplitSlot(int w, std::uint32_t previousMs, std::uint32_t durationMs,
                       std::uint64_t endMs, std::string cumulativeTimeText);
    void BuildMapSplits();
    void FreeMapSplits();

private:
    std::uint32_t Base(int n, bool fromWindow) const;
    // Distance scaled from the lap's measured length to the reference track length.
    float ScaleToTrack(float distance) const;
    bool SlotWindow(int n, std::uint32_t& start, std::uint32_t& length) const;
    // The map sector window as start and length (0 when it ends before it starts).
    bool MapSectorSpan(int n, std::uint32_t& start, std::uint32_t& length) const;

    using WindowOf = bool (CTLXGiro::*)(int, std::uint32_t&, std::uint32_t&) const;
    using StatOf = bool (CTLX::*)(int, std::uint32_t, std::uint32_t, float&) const;
    using ExtremeOf = bool (CTLX::*)(int, int, std::uint32_t, std::uint32_t, float&, float&, float&,
                                     float&, std::uint32_t) const;
    // A statistic of a channel over the window of a split slot or a map sector.
    bool WindowStat(WindowOf window, StatOf stat, int n, int channel, float& out) const;
    // The minimum or maximum over a map sector, its distance scaled to the track.
    bool MapSectorExtreme(ExtremeOf extreme, int n, int channel, int other, float& value,
                          float& otherValue, float& timeS, float& distance, bool fromWindow) const;

    int m_index;
    CTLX* m_test;
    std::int32_t m_value;
    // The thirteen texts.
    std::string m_lengthText;
    std::string m_label;
    std::string m_shortNumber;
    std::string m_fullLabel;
    std::string m_lapTimeText;
    std::string m_labelWithTime;
    std::string m_shortNumberWithTime;
    std::string m_testLabel; // test name with label and time
    std::string m_testNameText;
    std::string m_paddedNumberWithTime;
    std::string m_startTimeText;
    std::string m_labelWithStart;
    std::string m_mapLabelText;
    std::vector<SSplitMappa> m_mapSplits;
    int m_splitsInUse = 0;
    std::array<SSplitSlot, kSplitSlots> m_slots;
};
