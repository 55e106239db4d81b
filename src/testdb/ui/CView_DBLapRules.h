#pragma once
// What the tests browser's lap page shows and offers, as plain functions of the laps and the
// selection: the lap images, the lap causes, the run and lap numbers, the entries the lap
// context menu keeps and the buttons timer 12 enables. The view applies them.

#include "app/core/CommandIds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testdb {

// The image of a lap row (the lap bitmap's image index).
enum class LapImage : int {
    None = 0,
    EnabledShown = 1,
    EnabledHidden = 2,
    DisabledShown = 3,
    DisabledHidden = 4,
};

[[nodiscard]] LapImage LapImageFor(bool enabled, bool shown);

// The text of a lap kind: language key and default text, all in the table "MSG_TABLE".
struct SLapCause {
    const char* key;
    const char* text;
};
inline constexpr const char* kLapCauseTable = "MSG_TABLE";

// Every kind without a text of its own gives "(Generic lap)".
[[nodiscard]] SLapCause LapCauseFor(std::uint8_t kind);

// The lap and run number of a lap record, as stored.
struct SLapNumber {
    std::int16_t lap = 0;
    std::uint16_t run = 0;
};

// Column 1 of the lap list: "%d" of the lap (one run) or "%d/%d" of run and lap, each with its
// offset so that numbering starts at 1, the lap offset taken again at every new run.
struct SLapNumbering {
    bool singleRun = true;
    std::vector<std::string> texts; // one per record
};
[[nodiscard]] SLapNumbering NumberLaps(const std::vector<SLapNumber>& laps);

// Commands of the lap context menu, in menu order.
enum class LapMenuCommand : int {
    OpenTlxFile = cmd::kLoadTest,
    LoadMap = cmd::kLoadMap,
    UnloadTest = cmd::kUnloadCollectedTests,
    Enable = cmd::kEnableLap,
    Disable = cmd::kDisableLap,
    SetAsReference = cmd::kSetAsReference,
    ShowLap = cmd::kShowLap,
    HideLap = cmd::kHideLap,
    MergeWithNext = cmd::kMergeWithNextLap,
    InsertLap = cmd::kInsertLap,
    ShowRelatedFile = cmd::kShowRelatedFile,
    ShowBestLap = cmd::kShowBestLap,
    ShowAllLaps = cmd::kShowAllLaps,
};

// The selected laps of the lap list.
struct SLapSelection {
    int selected = 0;     // n: selected rows
    int shown = 0;        // S: of them with a shown segment
    int notShown = 0;     // H: of them without one
    int disabled = 0;     // D: of them disabled
    int testSegments = 0; // G: shown segments of the test
    // The clicked row (the menu), else the one selected row.
    LapImage image = LapImage::None;
    bool lastRow = false;  // that row is the list's last row
    bool lastLap = false;  // its lap is the test's last lap
    bool gpsValid = false; // the test has valid GPS data
};

// The entries the lap menu keeps, in menu order; every other entry is removed.
[[nodiscard]] std::vector<LapMenuCommand> LapMenuEntriesFor(const SLapSelection& selection);

// The captions of the two toggling buttons: 1499 enables or disables, 1502 hides or shows.
enum class EnableButtonMode : int { Enable = 0, Disable = 1 };
enum class HideButtonMode : int { Hide = 0, Show = 1 };

// What timer 12 does to the lap page's buttons. A mode that is not set is left as it was.
struct SLapButtons {
    bool manageLapSplit = false;
    bool insertLap = false;
    bool mergeLap = false;
    bool enableButton = false;
    bool hideButton = false;
    std::optional<EnableButtonMode> enableMode;
    std::optional<HideButtonMode> hideMode;
    bool operator==(const SLapButtons&) const = default;
};

[[nodiscard]] SLapButtons LapButtonsFor(const SLapSelection& selection);

} // namespace testdb
