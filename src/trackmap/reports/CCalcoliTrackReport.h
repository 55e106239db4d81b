#pragma once
// The track report's computing for one shown segment (one lap of a test): the flags of the
// chosen channels (minimum, maximum or each change of value in every map segment, with the
// reference channel's value there) and the colour of every map point. The view keeps one per
// shown segment; the drawing window reads the flags and the colours. Nothing here draws.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTLX;
class CTLXGiro;
class CTLXTratto;
class CUnitPreferences;
class CVEKGestioneMappa;
class ICanale3D;

// What a report object asks for (stored in the records and tested by the drawing, which accepts
// 200 to 203; 203 is never produced).
enum class TrackReportKind : std::int32_t {
    Minimum = 200,
    Maximum = 201,
    Changes = 202,
    Reserved = 203,
};

class CCalcoliTrackReport {
public:
    // Distances are map points apart; the most changes and distinct values a map segment may
    // hold for change flags.
    static constexpr int kMaxChanges = 100;
    static constexpr int kMaxDistinctValues = 10;
    static constexpr float kFeetPerMetre = 3.2808399F;
    // The colour of every point while colouring by channel without a valid channel: red.
    static constexpr COLORREF kNoChannelColour = 255;
    // The reference value before any map segment gave one.
    static constexpr float kNoReferenceValue = -1000.0F;

    // One request for flags of one kind for one channel.
    struct SCalcoli {
        std::int32_t channel = 0; // index in the test's channel list
        TrackReportKind kind = TrackReportKind::Minimum;
        COLORREF valueColour = 0;
        COLORREF referenceColour = 0;
        std::uint8_t showReference = 0;

        // 1 when the five fields are equal, else 0.
        [[nodiscard]] int IsEqual(const SCalcoli& other) const;
    };

    // The key of a flag as a plain record of five fields; nothing else uses it.
    struct SChiaveBandierina {
        std::int32_t channel = 0;
        std::int32_t kind = 0; // 200, 201 or 202
        std::int32_t colour = 0;
        std::int32_t secondColour = 0;
        std::uint8_t withSecondValue = 0;

        void Init(std::int32_t channelIndex, std::int32_t valueKind, std::int32_t firstColour,
                  std::int32_t otherColour, std::uint8_t second);
        // 1 when all five fields are equal, else 0.
        [[nodiscard]] int IsEqual(const SChiaveBandierina& other) const;
    };

    // One flag; owned by the calculator that made it.
    struct SBandierina {
        SBandierina(const SCalcoli& key, float value, int decimals, float referenceValue,
                    int referenceDecimals, int position, int mapSegment);

        SCalcoli key;
        float value = 0.0F;
        int decimals = 0;
        int position = 0; // map point index, 0 .. point count
        std::string valueText;
        float referenceValue = 0.0F;
        int referenceDecimals = 0;
        std::string referenceText; // empty while the key's show-reference flag is 0
        int mapSegment = 0;
    };

    // One row of the view's legend: a report channel (no suffix), the reference ("  REF") or
    // the colouring channel ("  3D") with its value at the segment's cursor.
    struct SLegendaMisura {
        std::string name;
        std::string valueText;
        std::string suffix;
        COLORREF colour = 0;
        CTLXTratto* segment = nullptr; // not owned

        // Name, value text and segment equal.
        [[nodiscard]] bool IsSameRow(const SLegendaMisura& other) const;
    };

    // The colours of the three kinds of map segment.
    struct SKindColours {
        COLORREF straight = 0;
        COLORREF corner1 = 0;
        COLORREF corner2 = 0;
    };

    // The decimals a channel's value format shows (2 without a usable format), and a value
    // written "%.*f" with them whatever the user's locale.
    [[nodiscard]] static int ChannelDecimals(const CTLX& test, int channel);
    [[nodiscard]] static std::string FormatWithDecimals(float value, int decimals);

    CCalcoliTrackReport() = default;
    CCalcoliTrackReport(const CCalcoliTrackReport&) = delete;
    CCalcoliTrackReport& operator=(const CCalcoliTrackReport&) = delete;

    // The rebuild for segment: stale flags dropped, reference values recomputed when the
    // reference changed, flags added for new report objects, point colours. units may be none
    // (metres); bands may be none (no colouring by channel then). Both channel indexes must be
    // channels of the test. A test without laps or channels computes nothing; a negative point
    // count leaves no colours and adds no flags.
    void Calculate(const CUnitPreferences* units, CTLX* test, ICanale3D* bands, int pointCount,
                   CTLXTratto* segment, const std::vector<const SCalcoli*>& objects, int channel3D,
                   int referenceChannel, bool referenceChanged, bool colourByChannel,
                   const CVEKGestioneMappa* map, const SKindColours& colours);

    // --- What the window and the view read --------------------------------------------------
    [[nodiscard]] CTLXGiro* GetLap() const { return m_lap; }
    [[nodiscard]] CTLXTratto* GetSegment() const { return m_segment; }
    [[nodiscard]] CTLX* GetTest() const { return m_test; }
    // Point-count colours, empty before the first calculation or with a negative point count.
    [[nodiscard]] const std::vector<COLORREF>& GetPointColours() const { return m_colours; }
    [[nodiscard]] const std::vector<std::unique_ptr<SBandierina>>& GetFlags() const {
        return m_flags;
    }
    [[nodiscard]] float GetLengthPerPoint() const { return m_lengthPerPoint; }
    [[nodiscard]] int GetPointCount() const { return m_pointCount; }
    [[nodiscard]] int GetLapIndex() const { return m_lapIndex; }

    // --- The steps, callable on their own -------------------------------------------------
    void RemoveStaleFlags(const std::vector<const SCalcoli*>& objects);
    void RecomputeReferenceValues(int referenceChannel);
    void AddFlagsForKey(const SCalcoli& object, int segmentCount, int referenceChannel);
    void ComputePointColours(int channel3D, bool colourByChannel, int segmentCount,
                             const CVEKGestioneMappa* map, const SKindColours& colours);

private:
    [[nodiscard]] bool HasFlagsFor(const SCalcoli& object) const;
    [[nodiscard]] float SegmentEnd(int i) const;
    // p = start + distance / length per point; past the points back to start; then limited.
    [[nodiscard]] int PositionOf(float start, float distance) const;
    void AddExtremeFlags(const SCalcoli& object, int segmentCount, int referenceChannel);
    void AddChangeFlags(const SCalcoli& object, int segmentCount, int referenceChannel);
    void Append(const SCalcoli& key, float value, float reference, int position, int mapSegment);

    std::vector<std::unique_ptr<SBandierina>> m_flags;
    CTLX* m_test = nullptr;
    CTLXGiro* m_lap = nullptr;
    int m_lapIndex = -1;
    CTLXTratto* m_segment = nullptr;
    float m_lengthPerPoint = 1.0F;
    ICanale3D* m_bands = nullptr;
    int m_pointCount = 0;
    std::vector<COLORREF> m_colours;
    // The decimals of the flag channel and of the reference channel of the running call.
    int m_decimals = 0;
    int m_referenceDecimals = 0;
};
