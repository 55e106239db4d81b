#pragma once
// What the data export writes: one test's chosen channels of its chosen laps, the abscissa, the
// row step and rate, the file and the format's own choices. Filled by the export dialog, read
// by the two writers.

#include <cstdint>
#include <string>
#include <vector>

class CTLX;

namespace dialogs {

// The stored numbers of the profile's "ExcelCompatibility" and of the format radio buttons.
enum class ExportFormat : int { Excel = 0, LapSim = 1, Motec = 2, Csv = 3, Text = 4 };
// The stored numbers of "ExcelSeparaFrazionari": the decimal separator of the text formats.
enum class DecimalSeparator : int { Dot = 0, Comma = 1 };
// The columns before the channels, in the order of the dialog's "Versus:" buttons.
enum class ExportAbscissa : int { Distance = 0, Time = 1, DistanceAndTime = 2 };

[[nodiscard]] inline bool HasTime(ExportAbscissa a) {
    return a != ExportAbscissa::Distance;
}
[[nodiscard]] inline bool HasDistance(ExportAbscissa a) {
    return a != ExportAbscissa::Time;
}
[[nodiscard]] inline bool IsCsvFormat(ExportFormat f) {
    return f == ExportFormat::LapSim || f == ExportFormat::Motec || f == ExportFormat::Csv;
}

struct SExportRequest {
    const CTLX* test = nullptr; // not owned
    std::vector<int> channels;  // channel indices, in list order
    std::vector<int> laps;      // lap indices, in list order
    ExportAbscissa abscissa = ExportAbscissa::Time;
    std::uint32_t stepMs = 0; // between two rows; 0 is refused
    int sampleRateHz = 0;     // written in the CSV header
    std::string path;
    DecimalSeparator separator = DecimalSeparator::Dot; // text formats only
    ExportFormat format = ExportFormat::Excel;
    // The user's length unit (the test's distances are in it): the text format's header label
    // and the factor the CSV's kilometres are computed with.
    std::string lengthUnitBracketed = "[m]";
    double metresPerLengthUnit = 1.0;
};

// How a writer ended.
enum class ExportResult : int {
    Written = 0,
    Refused = 1, // the request lacks a test, a channel, a lap, a path or a step
    Failed = 2,  // the file could not be created or written; the old one is untouched
};

} // namespace dialogs
