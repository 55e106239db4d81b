#pragma once
// Histogram of one channel, or of two channels sample by sample: per bin the count, the share of
// all samples, the time spent and the share a normal distribution of the same mean and standard
// deviation would give; the groups below and above the range; optional classes with integer
// edges. Every channel owns one; the histogram, engine and suspension views own further ones.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CIstogramma {
public:
    // With binCapacity >= 2 the per-bin arrays exist; with rowCapacity >= 2 as well, one
    // sub-histogram of rowCapacity bins per bin and one each for the samples below and above
    // the range make it a two-channel histogram.
    CIstogramma(int binCapacity, int rowCapacity);

    // One-channel histogram of count values over [min(low, high), max(low, high)) in bins equal
    // bins. sampleTime is the time one sample stands for (the channels pass their period in ms).
    // Samples that are not a number are counted nowhere (nor in the sample count). Does nothing
    // unless 2 <= bins <= the bin capacity.
    void Compute(const float* values, int count, int sampleTime, int bins, float low, float high,
                 bool smooth);

    // Two-channel histogram: x binned as Compute does, and for every x bin (and the groups below
    // and above) holding at least two samples a histogram of their y values with yBins bins over
    // the y range. A bin or group with fewer than two samples has its sub-histogram emptied.
    // Both ranges are put in order and written back. Does nothing unless 2 <= xBins <= the bin
    // capacity and 2 <= yBins <= the row capacity.
    void Compute2D(const float* xValues, const float* yValues, int count, int sampleTime, int xBins,
                   int yBins, float& xLow, float& xHigh, float& yLow, float& yHigh, bool smooth);

    // Indexed readers: 0 without the arrays or for an index outside the bins.
    [[nodiscard]] float GetBinPercent(int i) const;
    [[nodiscard]] float GetBinTime(int i) const;
    [[nodiscard]] float GetBinLowEdge(int i) const;
    [[nodiscard]] float GetBinLow(int i) const { return GetBinLowEdge(i); }
    [[nodiscard]] float GetBinNormalPercent(int i) const;
    [[nodiscard]] int GetBinCount(int i) const;

    float GetBelowPercent() const { return m_belowPercent; }
    float GetAbovePercent() const { return m_abovePercent; }
    float GetBelowTime() const { return m_belowTime; }
    float GetAboveTime() const { return m_aboveTime; }
    int GetBelowCount() const { return m_belowCount; }
    int GetAboveCount() const { return m_aboveCount; }
    // Largest over the bins and the below and above groups.
    float GetMaxPercent() const { return m_maxPercent; }
    float GetMaxTime() const { return m_maxTime; }
    float GetMaxCount() const { return m_maxCount; }
    // Largest over the bins alone (one-channel histograms only).
    float GetMaxBinPercent() const { return m_maxBinPercent; }
    float GetMaxBinTime() const { return m_maxBinTime; }
    float GetMaxBinCount() const { return m_maxBinCount; }
    // Of the samples inside the range; 0 when fewer than two lie there.
    float GetMean() const { return m_mean; }
    float GetStandardDeviation() const { return m_standardDeviation; }
    // Smallest and largest sample seen (1e30 and -1e30 after a computation without samples).
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    int GetSampleCount() const { return m_sampleCount; }
    int GetInsideCount() const { return m_insideCount; }
    float GetLow() const { return m_low; }
    float GetHigh() const { return m_high; }
    int GetBinCapacity() const { return m_binCapacity; }
    int GetRowCapacity() const { return m_rowCapacity; }
    bool IsTwoDimensional() const { return m_twoDimensional; }

    // The largest second-channel value of bin i's samples; 0 for a one-channel histogram and for
    // a bin with fewer than two samples.
    [[nodiscard]] float GetRowMax(int i) const;
    // The sub-histograms of a two-channel histogram (null otherwise or outside the bins).
    [[nodiscard]] const CIstogramma* GetBinHistogram(int i) const;
    [[nodiscard]] const CIstogramma* GetBelowHistogram() const;
    [[nodiscard]] const CIstogramma* GetAboveHistogram() const;

    // Classes with integer edges (rising): class 0 below the first edge, class k from edge k - 1
    // up to edge k, class C at or above the last edge; each gets the percentage of the samples
    // inside the range at the next Compute. Replaces any earlier classes.
    void SetClasses(int edgeCount, const int32_t* edges);
    void SetZoneThresholds(int edgeCount, const int32_t* edges) { SetClasses(edgeCount, edges); }
    void FreeClasses();
    [[nodiscard]] bool HasClasses() const;
    [[nodiscard]] bool HasZones() const { return HasClasses(); }
    // False without classes or for i outside 0 .. C.
    [[nodiscard]] bool GetClassPercent(int i, float& value) const;
    // text = format applied to class i's percentage, followed by "%"; false (text untouched)
    // when the class does not exist. format is a printf format with one floating conversion;
    // any other gives "%.1f".
    [[nodiscard]] bool FormatClassPercent(int i, std::string& text, const char* format) const;

    // The tooltip of a bin, built into out and returned (see FormatBinTooltip).
    static std::string& FormatClassTip(std::string& out, float lowEdge, float highEdge,
                                       std::string_view channelUnit, float value,
                                       std::string_view valueUnit);

private:
    void ResetToEmpty();
    // The counts of the binning pass (valid samples, those below and above [lo, hi), the sum of
    // those inside, the extremes), then the mean and standard deviation of the n values inside.
    void StoreSummary(const float* values, std::size_t n, double lo, double hi, int valid,
                      int below, int above, double sum, float smallest, float largest);
    // Percentages, times, edges, normal percentages and the largest fields of the x bins and
    // groups; bins also raise the bins-alone fields when withBinMaxima.
    void FinishBins(int bins, float lo, float hi, bool withBinMaxima, bool smooth);
    // The x pass of Compute2D: each sample's group (-1 nowhere, 0 below, bin + 1, xBins + 1
    // above), the bins' counts and the summary; start[g + 1] counts group g's samples.
    void GroupByX(const float* xValues, const float* yValues, std::size_t n, int xBins, double lo,
                  double hi, std::vector<int32_t>& group, std::vector<std::size_t>& start);
    // The y histogram of every group, from the y values sorted by group.
    void ComputeGroupRows(const float* yValues, std::size_t n, const std::vector<int32_t>& group,
                          std::vector<std::size_t>& start, std::vector<float>& sortedY,
                          int sampleTime, int yBins, float yLow, float yHigh, bool smooth);

    bool m_allocated = false;
    bool m_twoDimensional = false;
    float m_low = 0;
    float m_high = 0;
    int m_binCapacity = 0;
    int m_rowCapacity = 0;
    int m_bins = 0; // bins of the last computation
    float m_maxCount = 0;
    float m_maxTime = 0;
    float m_maxPercent = 0;
    float m_maxBinCount = 0;
    float m_maxBinTime = 0;
    float m_maxBinPercent = 0;
    int m_sampleCount = 0;
    int m_insideCount = 0;
    int m_belowCount = 0;
    int m_aboveCount = 0;
    float m_belowTime = 0;
    float m_aboveTime = 0;
    float m_belowPercent = 0;
    float m_abovePercent = 0;
    float m_mean = 0;
    float m_standardDeviation = 0;
    float m_minValue = 0;
    float m_maxValue = 0;
    int m_sampleTime = 0;
    std::vector<float> m_edges;
    std::vector<int32_t> m_counts;
    std::vector<float> m_times;
    std::vector<float> m_percents;
    std::vector<float> m_normalPercents;
    // Two-channel only: [0] below, [1 .. capacity] the bins, [capacity + 1] above.
    std::vector<CIstogramma> m_rows;
    bool m_hasClasses = false;
    std::vector<int32_t> m_classEdges;
    std::vector<float> m_classValues; // edge count + 1
};

// Share of a normal distribution (mean, standard deviation s) in an interval of a tenth of s at x,
// read from the printed standard normal table (69 rows, -3.4 to 3.4) with linear interpolation and
// linear tails out to 10 s; 0 beyond, and 0 when z = (x - mean) / s is not a number.
[[nodiscard]] float NormalIntervalFraction(float x, float mean, float standardDeviation);

// One decimal, rounded half up on the second, no trailing ".0": 12.34 -> "12.3", 12.35 -> "12.4",
// 12.96 -> "13", 12.04 -> "12"; negative values get "-" before their absolute value.
[[nodiscard]] std::string FormatOneDecimal(float value);

// out = value and its unit, three blanks, low edge, " _ ", high edge, a blank and the channel
// unit; the numbers by FormatOneDecimal.
void FormatBinTooltip(std::string& out, float lowEdge, float highEdge, std::string_view channelUnit,
                      float value, std::string_view valueUnit);

// The joining step of FormatBinTooltip alone, for callers that format their own numbers:
// out = valueText + valueUnit + "   " + lowText + " _ " + highText + " " + channelUnit.
void JoinBinTooltipText(std::string& out, std::string_view valueText, std::string_view valueUnit,
                        std::string_view lowText, std::string_view highText,
                        std::string_view channelUnit);

// Same as JoinBinTooltipText (the damper-speed histograms' name for it).
void FormatHistogramClassText(std::string& out, std::string_view percentText,
                              std::string_view percentUnit, std::string_view lowText,
                              std::string_view highText, std::string_view unit);
