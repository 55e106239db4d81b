/*
 * Turns the export dialog's choices and a test's tables into the values an export runs with. Rates
 * go through a chain: ChannelRate feeds HighestRate, its rate gives the list of RateChoices, and
 * RateOfChoice turns the picked index back into a rate and step. ExportValidationText names what
 * is still missing, while IsExportRequestComplete is the check CExportTextWriter makes before it
 * writes. The functions keep no state between calls.
 */
#include "dialogs/ExportRules.h"

#include "base/CVEKGestioneUtility.h"
#include "data/CTLX.h"
#include "data/RateTiming.h"
#include "platform/lang/LanguageLibrary.h"

#include <algorithm>

namespace dialogs {

namespace {

// In falling order, which RateChoices keeps. Each value divides 1000 evenly, so 1000 / rate in
// RateOfChoice is exact, for example 125 ms for 8 Hz; a 3 would give a step cut to 333 ms.
constexpr int kRateTable[] = {1000, 500, 200, 100, 50, 20, 10, 8, 5, 4, 2, 1};

} // namespace

const char* FormatExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Excel:
        return "xls";
    case ExportFormat::Text:
        return "txt";
    default:
        return "csv";
    }
}

std::string WithFormatExtension(std::string_view path, ExportFormat format) {
    // The dot is among the characters kept: "run.txt" becomes "run.csv" for the Csv format.
    std::string result(path.substr(0, path.size() > 3 ? path.size() - 3 : 0));
    result += FormatExtension(format);
    return result;
}

std::string InitialExportPath(const CTLX& test) {
    return test.GetFolderPath() + WithFormatExtension(test.GetFileName(), ExportFormat::Excel);
}

SChannelRate ChannelRate(const CTLX& test, int n) {
    if (n < 0 || n >= test.GetChannelCount()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(n);
    const std::vector<TlxChannelTiming>& timing = test.GetTimingTable();
    // The timing table goes first; a channel past its end takes its rate from the code in its
    // record.
    if (index < timing.size()) {
        return {timing[index].frequencyHz, timing[index].periodMs};
    }
    const std::vector<TlxChannelRecord>& records = test.GetChannelRecords();
    if (index >= records.size()) {
        return {};
    }
    const std::uint16_t code = records[index].GetRateCode();
    return {static_cast<int>(data::FrequencyOf(code)), data::PeriodOf(code)};
}

SChannelRate HighestRate(const CTLX& test, std::span<const int> channels) {
    SChannelRate highest;
    for (const int n : channels) {
        const SChannelRate rate = ChannelRate(test, n);
        if (rate.rateHz > highest.rateHz) {
            highest = rate;
        }
    }
    return highest;
}

std::vector<int> RateChoices(int highestRateHz) {
    std::vector<int> choices;
    if (highestRateHz <= 0) {
        return choices;
    }
    choices.push_back(highestRateHz);
    for (const int rate : kRateTable) {
        // Strictly below, so that a highest rate found in the table is not listed twice: 20 gives
        // 20, 10, 8, 5, 4, 2, 1, and 25 gives 25, then 20 and the rest.
        if (rate < highestRateHz) {
            choices.push_back(rate);
        }
    }
    return choices;
}

SChannelRate RateOfChoice(const SChannelRate& highest, const std::vector<int>& choices,
                          int chosenIndex) {
    // Index 0 is the highest rate itself, so its stored period is kept instead of being worked out
    // again; an index past the list is treated the same way.
    if (chosenIndex <= 0 || static_cast<std::size_t>(chosenIndex) >= choices.size()) {
        return highest;
    }
    const int rate = choices[static_cast<std::size_t>(chosenIndex)];
    return {rate, static_cast<std::uint32_t>(1000 / rate)};
}

void SplitExportPath(std::string_view path, std::string& folder, std::string& name) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) {
        folder.clear();
        name = std::string(path);
        return;
    }
    folder = std::string(path.substr(0, cut + 1));
    name = std::string(path.substr(cut + 1));
}

std::string ExportValidationText(std::string_view path, bool anyLap, bool anyChannel) {
    std::string folder;
    std::string name;
    SplitExportPath(path, folder, name);
    std::string text;
    // An empty name is reported only when the folder exists, so at most one of these two texts
    // appears. They and the lap text bring their tab even when nothing follows; the channel text
    // has none.
    if (!CVEKGestioneUtility::FolderExists(folder)) {
        text += lang::Text("Specify a valid path for your output file.", kExportTable,
                           "MSG_SPEC_VALID");
        text += '\t';
    } else if (name.empty()) {
        text += lang::Text("Enter a name for your output file.", kExportTable, "MSG_ENTER_NAME");
        text += '\t';
    }
    if (!anyLap) {
        text += lang::Text("Select at least one lap.", kExportTable, "MSG_SEL_LAP");
        text += '\t';
    }
    if (!anyChannel) {
        text += lang::Text("Select at least one channel.", kExportTable, "MSG_SEL_CHAN");
    }
    return text;
}

bool IsExportRequestComplete(const SExportRequest& request) {
    // The null test comes first because the later checks read through the pointer. A step of 0 is
    // refused since CExportTextWriter divides by it.
    if (request.test == nullptr || request.channels.empty() || request.laps.empty() ||
        request.path.empty() || request.stepMs == 0) {
        return false;
    }
    const int channelCount = request.test->GetChannelCount();
    const auto lapCount = static_cast<int>(request.test->GetLapRecords().size());
    const auto outside = [](int count) { return [count](int i) { return i < 0 || i >= count; }; };
    return std::none_of(request.channels.begin(), request.channels.end(), outside(channelCount)) &&
           std::none_of(request.laps.begin(), request.laps.end(), outside(lapCount));
}

SChooserFilter ChooserFilter(ExportFormat format) {
    switch (format) {
    case ExportFormat::LapSim:
        return {"VEK - LapSIM file (*.csv)", "*.csv", "csv"};
    case ExportFormat::Motec:
        return {"VEK - MoTeC file (*.csv)", "*.csv", "csv"};
    case ExportFormat::Csv:
        return {"VEK - CSV file (*.csv)", "*.csv", "csv"};
    case ExportFormat::Text:
        return {"VEK - Text file (*.txt)", "*.txt", "txt"};
    default:
        return {"VEK - Excel file (*.xls)", "*.xls", "xls"};
    }
}

ExportFormat StoredFormat(int stored) {
    // Checked before the cast, with Text as the highest known value; a format added after it needs
    // this bound moved.
    return stored >= 0 && stored <= static_cast<int>(ExportFormat::Text)
               ? static_cast<ExportFormat>(stored)
               : ExportFormat::Excel;
}

DecimalSeparator StoredSeparator(int stored, int systemLocaleId) {
    // The locale counts only for a negative value; otherwise 1 is the comma and the rest the dot.
    if (stored < 0) {
        return CVEKGestioneUtility::IsGermanOrItalianLocale(systemLocaleId)
                   ? DecimalSeparator::Comma
                   : DecimalSeparator::Dot;
    }
    return stored == 1 ? DecimalSeparator::Comma : DecimalSeparator::Dot;
}

} // namespace dialogs
