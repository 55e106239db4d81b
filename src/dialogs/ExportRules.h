#pragma once
// The data export dialog's rules as plain functions: the file extension of each format, the
// rates a channel choice offers, the validation text, the save chooser's filter rows and the
// starting values taken from the test and the profile.

#include "dialogs/SExportRequest.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CTLX;

namespace dialogs {

inline constexpr const char* kExportTable = "IDD_DIALOG_EXPORT_DATA";
inline constexpr const char* kAppMessages = "APP_MESSAGES";

// "xls" (format 0), "csv" (1 to 3) or "txt" (4).
[[nodiscard]] const char* FormatExtension(ExportFormat format);
// The path without its last three characters, whatever they were (all of a shorter path),
// followed by the format's extension.
[[nodiscard]] std::string WithFormatExtension(std::string_view path, ExportFormat format);
// The test's folder and file name with the Excel extension.
[[nodiscard]] std::string InitialExportPath(const CTLX& test);

// The rate (Hz) and period (ms) of channel n as the test's tables keep them; 0 and 0 outside
// the channels.
struct SChannelRate {
    int rateHz = 0;
    std::uint32_t periodMs = 0;
};
[[nodiscard]] SChannelRate ChannelRate(const CTLX& test, int n);
// The highest rate among the channels and the period of the first channel that has it; 0 and 0
// without channels.
[[nodiscard]] SChannelRate HighestRate(const CTLX& test, std::span<const int> channels);
// What the rate list offers for a highest rate: the rate itself, then every rate of 1000, 500,
// 200, 100, 50, 20, 10, 8, 5, 4, 2, 1 below it; nothing for 0.
[[nodiscard]] std::vector<int> RateChoices(int highestRateHz);
// The rate and step the text formats write with the rate list's choice: the highest rate and its
// channel's period for the first item (index 0) or no choice (-1), else the chosen rate and
// 1000 / rate ms.
[[nodiscard]] SChannelRate RateOfChoice(const SChannelRate& highest,
                                        const std::vector<int>& choices, int chosenIndex);

// The folder (up to and with the last "/" or "\") and the name after it.
void SplitExportPath(std::string_view path, std::string& folder, std::string& name);
// The missing items, each text followed by a tab but the last: a name or a valid folder, a lap,
// a channel. Empty when the export can go ahead.
[[nodiscard]] std::string ExportValidationText(std::string_view path, bool anyLap, bool anyChannel);
// A request the writers can write: a test, channels and laps inside it, a path and a step.
[[nodiscard]] bool IsExportRequestComplete(const SExportRequest& request);

// One row of the save chooser's filter.
struct SChooserFilter {
    const char* text;
    const char* pattern;
    const char* defaultExtension;
};
[[nodiscard]] SChooserFilter ChooserFilter(ExportFormat format);

// The stored format, Excel while it is negative (never written) or unknown.
[[nodiscard]] ExportFormat StoredFormat(int stored);
// The stored separator; while it is negative, the comma for a German or Italian locale id.
[[nodiscard]] DecimalSeparator StoredSeparator(int stored, int systemLocaleId);

} // namespace dialogs
