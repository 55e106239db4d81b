#include "testdb/ui/CView_DBLapRules.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <array>

namespace testdb {

namespace {

struct SCauseRow {
    std::uint8_t kind;
    SLapCause cause;
};

constexpr SLapCause kMarker{"MSGAPP_LAPMARKER2", "(Lap marker)"};
constexpr SLapCause kStop{"MSGAPP_VEHICLESTOP2", "(Vehicle stop)"};
constexpr SLapCause kLoggerOff{"MSGAPP_LOGGEROFF2", "(Logger off)"};
constexpr SLapCause kFirstLap{"MSGAPP_FIRSTLAP2", "(First lap)"};
constexpr SLapCause kSplit{"MSG_SPLIT33", "Split"};
constexpr SLapCause kInfrared{"MSGAPP_TQ8_LAPOTT", "(IR Lap marker)"};
constexpr SLapCause kMagnetic{"MSGAPP_TQ8_LAPMAGN", "(MAG Lap marker)"};
constexpr SLapCause kGeneric{"MSGAPP_GENERICLAP2", "(Generic lap)"};

constexpr std::array<SCauseRow, 31> kCauses{{
    {0, kMarker},
    {1, kMarker},
    {2, kStop},
    {3, kLoggerOff},
    {4, kLoggerOff},
    {5, {"MSGAPP_MEMORYFULL2", "(Memory full)"}},
    {6, {"MSGAPP_VEKUTILITYLAP2", "(VEK UTILITY GENERIC LAP)"}},
    {7, {"MSGAPP_VEKUTILITYENDACQ2", "(VEK UTILITY END ACQUISITION)"}},
    {8, kFirstLap},
    {9, {"MSGAPP_1MINUTECONTSAMPLLAP2", "(3 minutes 'continuous sampling')"}},
    {10, {"MSGAPP_PCCOMPUTEDLAP2", "(Computed during download)"}},
    {11, {"MSGAPP_ANALYSISCOMPUTEDLAP", "(Computed while opening)"}},
    {12, {"MSGAPP_SPLITCOMPUTEDLAP", "(Computed splitting a lap)"}},
    {13, {"MSGAPP_MERGECOMPUTEDLAP", "(Computed merging two laps)"}},
    {14, kSplit},
    {15, kSplit},
    {16, kSplit},
    {17, kInfrared},
    {18, kMagnetic},
    {32, {"MSG_LAP_GPS", "GPS Lap Time"}},
    {128, {"MSG_CHECKSUM", "CheckSum"}},
    {129, kInfrared},
    {130, kMagnetic},
    {131, kStop},
    {133, kFirstLap},
    {134, kFirstLap},
    {135, kStop},
    {137, kSplit},
    {138, kSplit},
    {139, kLoggerOff},
    {255, kGeneric},
}};

// The row's own numbers when one row decides (n = 1).
void SingleRowButtons(const SLapSelection& s, SLapButtons& b) {
    const bool enabled = s.image == LapImage::EnabledShown || s.image == LapImage::EnabledHidden;
    const bool shown = s.image == LapImage::EnabledShown || s.image == LapImage::DisabledShown;
    if (!enabled) {
        b.enableMode = EnableButtonMode::Enable;
        b.enableButton = true;
        return;
    }
    b.insertLap = true;
    b.mergeLap = !s.lastLap && !s.lastRow;
    b.enableMode = EnableButtonMode::Disable;
    b.enableButton = true;
    b.hideButton = true;
    if (shown) {
        b.hideMode = HideButtonMode::Hide;
        // The test's only shown lap stays shown and enabled.
        if (s.testSegments < 2) {
            b.hideButton = false;
            b.enableButton = false;
        }
    } else {
        b.hideMode = HideButtonMode::Show;
    }
}

void SeveralRowsButtons(const SLapSelection& s, SLapButtons& b) {
    if (s.disabled == s.selected) {
        b.enableMode = EnableButtonMode::Enable;
    }
    if (s.disabled == 0 && s.shown == s.selected) {
        b.hideMode = HideButtonMode::Hide;
        b.enableMode = EnableButtonMode::Disable;
    }
    if (s.disabled == 0 && s.shown == 0 && s.notShown == s.selected) {
        b.hideMode = HideButtonMode::Show;
        b.enableMode = EnableButtonMode::Disable;
    }
    b.hideButton = s.testSegments > s.shown;
    b.enableButton = s.testSegments > s.shown;
}

} // namespace

LapImage LapImageFor(bool enabled, bool shown) {
    if (enabled) {
        return shown ? LapImage::EnabledShown : LapImage::EnabledHidden;
    }
    return shown ? LapImage::DisabledShown : LapImage::DisabledHidden;
}

SLapCause LapCauseFor(std::uint8_t kind) {
    for (const SCauseRow& row : kCauses) {
        if (row.kind == kind) {
            return row.cause;
        }
    }
    return kGeneric;
}

SLapNumbering NumberLaps(const std::vector<SLapNumber>& laps) {
    SLapNumbering numbering;
    if (laps.empty()) {
        return numbering;
    }
    numbering.singleRun = laps.front().run == laps.back().run;
    const int runOffset = laps.front().run == 0 ? 1 : 0;
    const auto lapOffsetAt = [](const SLapNumber& first) {
        return first.lap <= 0 ? 1 - first.lap : 0;
    };
    int lapOffset = lapOffsetAt(laps.front());
    for (std::size_t i = 0; i < laps.size(); ++i) {
        if (i > 0 && laps[i].run != laps[i - 1].run) {
            lapOffset = lapOffsetAt(laps[i]);
        }
        const int lap = laps[i].lap + lapOffset;
        numbering.texts.push_back(numbering.singleRun
                                      ? platform::FormatC("%d", lap)
                                      : platform::FormatC("%d/%d", laps[i].run + runOffset, lap));
    }
    return numbering;
}

std::vector<LapMenuCommand> LapMenuEntriesFor(const SLapSelection& s) {
    using C = LapMenuCommand;
    std::vector<LapMenuCommand> kept;
    if (s.selected > 1) {
        if (s.disabled == s.selected) {
            kept = {C::Enable};
        } else if (s.disabled == 0 && s.shown == s.selected && s.shown < s.testSegments) {
            kept = {C::Disable, C::HideLap};
        } else if (s.disabled == 0 && s.shown == 0 && s.notShown == s.selected) {
            kept = {C::Disable, C::ShowLap};
        }
        return kept;
    }
    if (s.selected != 1) {
        return kept;
    }
    switch (s.image) {
    case LapImage::EnabledShown:
        if (s.testSegments >= 2) {
            kept = {C::Disable, C::HideLap, C::MergeWithNext, C::InsertLap};
        } else {
            kept = {C::MergeWithNext, C::InsertLap};
        }
        break;
    case LapImage::EnabledHidden:
        kept = {C::Disable, C::ShowLap, C::MergeWithNext, C::InsertLap};
        break;
    case LapImage::DisabledHidden:
        kept = {C::Enable};
        break;
    case LapImage::DisabledShown:
    case LapImage::None:
        break;
    }
    // The last lap has no next lap to merge with, wherever the sort put its row.
    if (s.lastRow || s.lastLap) {
        std::erase(kept, C::MergeWithNext);
    }
    return kept;
}

SLapButtons LapButtonsFor(const SLapSelection& s) {
    SLapButtons b;
    b.manageLapSplit = s.gpsValid;
    if (s.selected == 1) {
        SingleRowButtons(s, b);
    } else if (s.selected > 1) {
        SeveralRowsButtons(s, b);
    }
    return b;
}

} // namespace testdb
