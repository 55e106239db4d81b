// The track report's flags and point colours for one shown segment.

#include "trackmap/reports/CCalcoliTrackReport.h"

#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "platform/NumberText.h"
#include "platform/PrintfFormat.h"
#include "profile/ICanale3D.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// Keeps the flags and point colours of one lap in step with what the report asks for. Calculate
// first stores the test, lap, point count and length per point that the later steps read, then
// drops flags no longer asked for, refreshes the reference values, adds flags for new requests and
// finally colours the points. Flags are matched to requests by their whole key, so a request that
// still has flags keeps them instead of being computed again. Lap distances are divided by the
// length per point to become map point positions, which flags and segment colours share.
constexpr int kDefaultDecimals = 2;
constexpr int kMaxDecimals = 20;

} // namespace

// "%.*f" in the "C" locale.
std::string CCalcoliTrackReport::FormatWithDecimals(float value, int decimals) {
    // A negative precision would count as left out and print six decimals, so it is raised to 0.
    // The upper limit affects only the text: a flag still stores the decimals it was given.
    return platform::FormatC("%.*f", std::clamp(decimals, 0, kMaxDecimals),
                             static_cast<double>(value));
}

// The decimals the channel's value format shows: its precision, 0 for an integer conversion,
// 2 (the formatting's own default) without a usable format.
int CCalcoliTrackReport::ChannelDecimals(const CTLX& test, int channel) {
    const std::optional<platform::SNumberFormat> format =
        platform::ParseNumberFormat(test.GetChannelValueFormat(channel));
    if (!format || format->m_conversion == 0) {
        return kDefaultDecimals;
    }
    if (std::string_view("diuxX").find(format->m_conversion) != std::string_view::npos) {
        return 0;
    }
    const std::size_t dot = format->m_spec.find('.');
    if (dot == std::string::npos) {
        // A printf conversion without a precision shows six decimals.
        return 6;
    }
    // Reading stops at the conversion letter: "%.1f" gives 1, and "%.f" gives 0 as it does in
    // printf.
    return std::atoi(format->m_spec.c_str() + dot + 1);
}

// --- Records -------------------------------------------------------------------------------------

int CCalcoliTrackReport::SCalcoli::IsEqual(const SCalcoli& other) const {
    // Colours and the show-reference byte count too, so recolouring a request makes its old flags
    // stale and has them built anew.
    return channel == other.channel && kind == other.kind && valueColour == other.valueColour &&
                   referenceColour == other.referenceColour && showReference == other.showReference
               ? 1
               : 0;
}

void CCalcoliTrackReport::SChiaveBandierina::Init(std::int32_t channelIndex, std::int32_t valueKind,
                                                  std::int32_t firstColour,
                                                  std::int32_t otherColour, std::uint8_t second) {
    channel = channelIndex;
    kind = valueKind;
    colour = firstColour;
    secondColour = otherColour;
    withSecondValue = second;
}

int CCalcoliTrackReport::SChiaveBandierina::IsEqual(const SChiaveBandierina& other) const {
    return channel == other.channel && kind == other.kind && colour == other.colour &&
                   secondColour == other.secondColour && withSecondValue == other.withSecondValue
               ? 1
               : 0;
}

CCalcoliTrackReport::SBandierina::SBandierina(const SCalcoli& keyIn, float valueIn, int decimalsIn,
                                              float referenceValueIn, int referenceDecimalsIn,
                                              int positionIn, int mapSegmentIn)
    : key(keyIn), value(valueIn), decimals(decimalsIn), position(positionIn),
      valueText(FormatWithDecimals(valueIn, decimalsIn)), referenceValue(referenceValueIn),
      referenceDecimals(referenceDecimalsIn), mapSegment(mapSegmentIn) {
    // Without the reference shown, the text stays empty at construction; the value is stored all
    // the same.
    if (key.showReference != 0) {
        referenceText = FormatWithDecimals(referenceValueIn, referenceDecimalsIn);
    }
}

bool CCalcoliTrackReport::SLegendaMisura::IsSameRow(const SLegendaMisura& other) const {
    // Suffix and colour are left out, so two rows that differ only in these count as the same.
    return name == other.name && valueText == other.valueText && segment == other.segment;
}

// --- The rebuild ---------------------------------------------------------------------------------

void CCalcoliTrackReport::Calculate(const CUnitPreferences* units, CTLX* test, ICanale3D* bands,
                                    int pointCount, CTLXTratto* segment,
                                    const std::vector<const SCalcoli*>& objects, int channel3D,
                                    int referenceChannel, bool referenceChanged,
                                    bool colourByChannel, const CVEKGestioneMappa* map,
                                    const SKindColours& colours) {
    m_test = test;
    m_segment = segment;
    m_bands = bands;
    m_pointCount = pointCount;
    // Lap distances are divided by this, so it must stay above 0; with 2 units per metre, distance
    // 100 becomes point 50.
    m_lengthPerPoint = units != nullptr && units->m_lengthUnitsPerMetre > 0.0F
                           ? units->m_lengthUnitsPerMetre
                           : 1.0F;
    // Cleared before the checks below, so that a calculation that stops early leaves no colours or
    // lap of the former one. The flags are not touched on that path.
    m_colours.clear();
    m_lap = nullptr;
    // A test without laps or channels has nothing to flag or colour.
    if (test == nullptr || segment == nullptr || test->GetLapList() == nullptr ||
        test->GetLapList()->GetCount() == 0 || !test->HasChannels()) {
        return;
    }
    m_lapIndex = segment->GetFirstLap();
    m_lap = test->GetLapList()->GetAtWrapped(m_lapIndex);
    const int segmentCount =
        map != nullptr ? static_cast<int>(map->GetRecord().GetSegmentCount()) : 0;
    if (pointCount < 0) {
        return;
    }
    m_colours.assign(static_cast<std::size_t>(pointCount), 0);
    // Stale flags go first, so that no reference value is looked up for a flag about to be
    // dropped. New flags are added after the refresh because they read the current reference
    // channel anyway.
    RemoveStaleFlags(objects);
    if (referenceChanged) {
        RecomputeReferenceValues(referenceChannel);
    }
    for (const SCalcoli* object : objects) {
        // Of two equal requests the second finds the flags of the first and adds none. A request
        // that produced no flags is tried again at the next calculation.
        if (object != nullptr && !HasFlagsFor(*object)) {
            AddFlagsForKey(*object, segmentCount, referenceChannel);
        }
    }
    ComputePointColours(channel3D, colourByChannel, segmentCount, map, colours);
}

bool CCalcoliTrackReport::HasFlagsFor(const SCalcoli& object) const {
    return std::any_of(m_flags.begin(), m_flags.end(),
                       [&](const auto& flag) { return flag->key.IsEqual(object) != 0; });
}

void CCalcoliTrackReport::RemoveStaleFlags(const std::vector<const SCalcoli*>& objects) {
    // The flags are destroyed here, so pointers taken from GetFlags must not be kept across a
    // calculation. Null requests match nothing, and an empty list removes every flag.
    std::erase_if(m_flags, [&](const std::unique_ptr<SBandierina>& flag) {
        return std::none_of(objects.begin(), objects.end(), [&](const SCalcoli* object) {
            return object != nullptr && flag->key.IsEqual(*object) != 0;
        });
    });
}

void CCalcoliTrackReport::RecomputeReferenceValues(int referenceChannel) {
    if (m_lap == nullptr) {
        return;
    }
    for (const std::unique_ptr<SBandierina>& flag : m_flags) {
        float value = 0.0F;
        // Starts from the stored value, so a lookup that leaves it unwritten keeps the old
        // reference.
        float reference = flag->referenceValue;
        float timeS = 0.0F;
        float distance = 0.0F;
        if (flag->key.kind == TrackReportKind::Minimum) {
            (void)m_lap->GetMapSectorMinimum(flag->mapSegment, flag->key.channel, referenceChannel,
                                             value, reference, timeS, distance, true);
        } else if (flag->key.kind == TrackReportKind::Maximum) {
            (void)m_lap->GetMapSectorMaximum(flag->mapSegment, flag->key.channel, referenceChannel,
                                             value, reference, timeS, distance, true);
        }
        flag->referenceValue = reference;
        // Rewritten even while the reference is not shown, so that showing it needs no rebuild.
        flag->referenceText = FormatWithDecimals(reference, flag->referenceDecimals);
    }
}

float CCalcoliTrackReport::SegmentEnd(int i) const {
    // Stays 0 if the lookup writes nothing. The lap is not checked here: callers must have made
    // sure that there is one.
    float end = 0.0F;
    (void)m_lap->GetMapSplitDistance(i, false, end);
    return end / m_lengthPerPoint;
}

int CCalcoliTrackReport::PositionOf(float start, float distance) const {
    // start is in map points, distance in length units from there: start 40, distance 7 and 2
    // units per point give 43.5, stored as 43.
    float p = start + distance / m_lengthPerPoint;
    const auto points = static_cast<float>(m_pointCount);
    // Written as a negated comparison so that a NaN also falls back to start. With 100 points,
    // start 90 and 20 points further, 110 is too far and the flag goes to 90.
    if (!(p <= points)) {
        p = start;
    }
    // start may itself lie past the map. The result can equal the point count, which is one beyond
    // the last index of the point colours.
    p = std::clamp(p, 0.0F, points);
    return static_cast<int>(std::trunc(p));
}

void CCalcoliTrackReport::Append(const SCalcoli& key, float value, float reference, int position,
                                 int mapSegment) {
    // Uses the decimals of the running request, so AddFlagsForKey must have set them before.
    m_flags.push_back(std::make_unique<SBandierina>(key, value, m_decimals, reference,
                                                    m_referenceDecimals, position, mapSegment));
}

void CCalcoliTrackReport::AddFlagsForKey(const SCalcoli& object, int segmentCount,
                                         int referenceChannel) {
    // Existing flags are not looked for here: a second call with the same request adds them twice,
    // which Calculate avoids through HasFlagsFor. The reference channel's index is not checked
    // either.
    if (m_test == nullptr || m_lap == nullptr || m_pointCount < 0 || object.channel < 0 ||
        object.channel >= m_test->GetChannelCount()) {
        return;
    }
    // Looked up once per request, as every flag it adds shares both formats.
    m_decimals = ChannelDecimals(*m_test, object.channel);
    m_referenceDecimals = ChannelDecimals(*m_test, referenceChannel);
    if (object.kind == TrackReportKind::Minimum || object.kind == TrackReportKind::Maximum) {
        AddExtremeFlags(object, segmentCount, referenceChannel);
    } else if (object.kind == TrackReportKind::Changes) {
        AddChangeFlags(object, segmentCount, referenceChannel);
    }
}

void CCalcoliTrackReport::AddExtremeFlags(const SCalcoli& object, int segmentCount,
                                          int referenceChannel) {
    float start = 0.0F;
    // Declared outside the loop, so a segment whose lookup writes no reference carries on the one
    // before it, or -1000 if there was none yet.
    float reference = kNoReferenceValue;
    for (int i = 0; i < segmentCount; ++i) {
        const float end = SegmentEnd(i);
        float value = 0.0F;
        float timeS = 0.0F;
        float distance = 0.0F;
        const bool found =
            object.kind == TrackReportKind::Minimum
                ? m_lap->GetMapSectorMinimum(i, object.channel, referenceChannel, value, reference,
                                             timeS, distance, true)
                : m_lap->GetMapSectorMaximum(i, object.channel, referenceChannel, value, reference,
                                             timeS, distance, true);
        if (!found) {
            // No map splits in the lap.
            value = 1.0F;
            // The flag is still added, one length unit after the segment's start, so each map
            // segment gets exactly one flag.
            distance = 1.0F;
        }
        Append(object, value, reference, PositionOf(start, distance), i);
        // Segments follow each other without gaps: the end of one, in map points, is the start
        // from which the next flag is placed.
        start = end;
    }
}

void CCalcoliTrackReport::AddChangeFlags(const SCalcoli& object, int segmentCount,
                                         int referenceChannel) {
    float start = 0.0F;
    float last = 0.0F;     // t: the value the previous segment ended with
    float first = 0.0F;    // w: the value at the lap's start
    float firstRef = 0.0F; // a0
    float lastSeen = 0.0F; // B
    for (int i = 0; i < segmentCount; ++i) {
        const float end = SegmentEnd(i);
        std::vector<CTLX::Valore> changes;
        std::vector<CTLX::Valore> references;
        // A segment for which this returns false gets no change flags at all.
        if (!m_lap->GetMapSectorPeaks(i, object.channel, referenceChannel, kMaxChanges,
                                      kMaxDistinctValues, changes, references, true)) {
            continue;
        }
        // The other list runs beside the changes; a shorter one reads as no reference.
        references.resize(changes.size());
        std::uint32_t startMs = 0;
        std::uint32_t endMs = 0;
        float atStart = 0.0F;
        float atStartRef = 0.0F;
        float splitDistance = 0.0F;
        if (m_lap->GetMapSectorWindow(i, startMs, endMs)) {
            atStart = m_test->GetChannelValueAtTime(object.channel, startMs);
            atStartRef = m_test->GetChannelValueAtTime(referenceChannel, startMs);
            (void)m_lap->GetSplitDistance(i, true, splitDistance);
            // Kept until the last segment, where the lap's end is compared with its start.
            if (i == 0) {
                first = atStart;
                firstRef = atStartRef;
            }
        }
        // Taken before the two additions below, so it holds the last change found by the lookup
        // and not one added here.
        if (!changes.empty()) {
            lastSeen = changes.back().value;
        }
        // A change that falls on the border between two segments: if the last value was 3 and this
        // segment starts at 4, a flag of 4 is added. The first segment has none before it and is
        // left to the check at the lap's end.
        if (i > 0 && last != atStart) {
            changes.push_back({atStart, 0.0F, splitDistance});
            references.push_back({atStartRef, 0.0F, splitDistance});
        }
        // The lap is treated as closed: starting at 2 with 5 as the last change seen, the last
        // segment gets one more flag for the return to 2. With a single map segment this happens
        // in the same pass that stored the first value.
        if (i == segmentCount - 1 && first != lastSeen) {
            const float rest = static_cast<float>(m_pointCount) - start;
            // Each addition goes into both lists, since the loop below reads them with one index.
            changes.push_back({first, 0.0F, rest});
            references.push_back({firstRef, 0.0F, rest});
        }
        for (std::size_t k = 0; k < changes.size(); ++k) {
            Append(object, changes[k].value, references[k].value,
                   PositionOf(start, changes[k].distance), i);
        }
        if (!changes.empty()) {
            last = changes.back().value;
        }
        start = end;
    }
}

// --- Point colours -------------------------------------------------------------------------------

void CCalcoliTrackReport::ComputePointColours(int channel3D, bool colourByChannel, int segmentCount,
                                              const CVEKGestioneMappa* map,
                                              const SKindColours& colours) {
    const auto n = static_cast<int>(m_colours.size());
    // Calculate sets a lap only together with a test, so this check also covers the use of m_test
    // below.
    if (n == 0 || m_lap == nullptr) {
        return;
    }
    if (colourByChannel) {
        // Only a negative index counts as no channel here; the upper end is left to the caller.
        if (channel3D < 0 || m_bands == nullptr) {
            std::fill(m_colours.begin(), m_colours.end(), kNoChannelColour);
            return;
        }
        for (int k = 0; k < n; ++k) {
            // The reverse of the division used for positions: point 50 at 2 units per point is
            // read at lap distance 100.
            const float distance = static_cast<float>(k) * m_lengthPerPoint;
            const float value =
                m_test->GetChannelValueAtLapDistance(channel3D, m_lapIndex, distance);
            m_colours[static_cast<std::size_t>(k)] = m_bands->GetColourAt(value);
        }
        // Colouring by channel replaces the segment colours entirely; the two are not mixed.
        return;
    }
    float previous = 0.0F;
    COLORREF colour = colours.straight;
    for (int i = 0; i < segmentCount; ++i) {
        const float end = SegmentEnd(i);
        // Calculate passes no segments without a map, so the straight kind matters only when this
        // step is called on its own.
        const CVEKGestioneMappa::SegmentKind kind =
            map != nullptr ? map->GetSegmentKind(static_cast<std::size_t>(i))
                           : CVEKGestioneMappa::SegmentKind::Straight;
        colour = kind == CVEKGestioneMappa::SegmentKind::Corner1   ? colours.corner1
                 : kind == CVEKGestioneMappa::SegmentKind::Corner2 ? colours.corner2
                                                                   : colours.straight;
        if (i == 0) {
            // Point 0 takes the first segment's colour: no black piece at the start line.
            m_colours[0] = colour;
        }
        // Bounded: a lap distance that rounds past the map's end writes nothing beyond it.
        const int from = std::max(static_cast<int>(std::trunc(previous)) + 1, 0);
        // The point at a segment's truncated end still belongs to it: ends at 10.6 and 20.2 give
        // points 1 to 10 to the first segment and 11 to 20 to the second.
        const int to = std::min(static_cast<int>(std::trunc(end)), n - 1);
        for (int k = from; k <= to; ++k) {
            m_colours[static_cast<std::size_t>(k)] = colour;
        }
        // The end never moves back: after 20.2 a segment ending at 0 colours no points, and the
        // next one still begins at 21.
        previous = std::max(previous, end);
    }
    // Points past the last segment's end keep its colour.
    for (int k = std::max(static_cast<int>(std::trunc(previous)) + 1, 1); k < n; ++k) {
        m_colours[static_cast<std::size_t>(k)] = colour;
    }
}
