/*
 * Holds the helpers that turn a timing list into pages, export files, number texts and value bars.
 * A bar column goes through them in order: ColumnNumbers reads the numbers back from the cell
 * texts, BarScaleOf makes a scale of them, and SetValueBars writes text and bar into each row the
 * scale holds. The functions keep no state between calls.
 */
#include "trackmap/splits/ui/TimingViewParts.h"

#include "app/docui/CXFileDialog.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace splits {

int CountListPages(int rows, int columns, int rowsPerPage, int columnsPerPage) {
    const int perPageRows = std::max(1, rowsPerPage);
    const int perPageColumns = std::max(1, columnsPerPage);
    // Adding one less than the page size makes the integer division round up: 45 rows at 20 a page
    // give 64 / 20 = 3, and 7 columns at 5 give 2, so 6 pages in all.
    const int rowPages = std::max(1, (std::max(0, rows) + perPageRows - 1) / perPageRows);
    const int columnPages =
        std::max(1, (std::max(0, columns) + perPageColumns - 1) / perPageColumns);
    return rowPages * columnPages;
}

void AppendTestInfoCells(const CTLX& test, int column, std::vector<SXListExportCell>& cells) {
    const std::string texts[kInfoRows] = {
        test.GetTestName(),
        test.GetHeader().GetDateText(),
        test.GetTestInfo().GetTrack(),
        test.GetTestInfo().GetDriver(),
        test.GetTestInfo().GetVehicle(),
    };
    // The position in the array is the row in the export, so the order of the texts above matters.
    for (int row = 0; row < kInfoRows; ++row) {
        cells.push_back({row, column, QString::fromStdString(texts[row])});
    }
}

XListExportFormat ExportFormatOf(const std::string& path) {
    // Too short to end in ".txt"; size() - 4 would wrap around below.
    if (path.size() < 4) {
        return XListExportFormat::Excel;
    }
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".txt" ? XListExportFormat::Text : XListExportFormat::Excel;
}

std::string ChooseExportPath(const std::string& folder, QWidget* owner) {
    char buffer[256] = {};
    const std::string title = _LANG_String_Get(1, buffer, "Export test", "IDD_DIALOG_EXPORT_DATA",
                                               "MSG_EXCEL_EXPORT", 10);
    CXFileDialog dialog(false, {"VEK - Excel file", "VEK - Text file"}, {"xls", "txt"},
                        std::nullopt, folder, title, owner);
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    return dialog.GetPathName();
}

bool ExportList(CXListCtrl& list, std::span<const SXListExportCell> infoCells,
                const std::string& path, QWidget* owner) {
    const SXListExportResult result =
        list.ExportToFile(QString::fromStdString(path), infoCells, ExportFormatOf(path));
    if (result.written) {
        return true;
    }
    char buffer[256] = {};
    std::string text = _LANG_String_Get(1, buffer, "Error writing file %s", "MSG_TABLE",
                                        "MSGAPP_ERROR_WRITING", 10);
    // The text comes from a language file: only its first "%s" is filled, never printf'd.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    } else {
        // A translation without the placeholder still names the file.
        text += " " + path;
    }
    (void)platform::UiServices().ShowMessage(
        owner, platform::WithWriteFailure(text, result.failure), "", platform::MessageIcon::Stop,
        platform::MessageButtons::Ok);
    return false;
}

std::string FormatSeconds(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 3);
    // The text did not fit into 64 characters, which happens from about 1e60 on.
    if (error != std::errc()) {
        return "0.000";
    }
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer.data(), end);
}

std::string FormatSecondsWithUnit(double value) {
    return FormatSeconds(value) + " [s]";
}

double ReadCellNumber(const std::string& text) {
    std::size_t start = 0;
    // from_chars does not skip leading blanks itself.
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    double value = 0.0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    // from_chars also reads "inf" and "nan", which would spoil a scale; they count as 0 like a
    // text without a number.
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

// --- Value bars ----------------------------------------------------------------------------------

int SBarScale::Percent(double value) const {
    // Divides by the scale's height, so call it after Holds has accepted the value. On a scale
    // from 19 to 31 the value 20 gives 8 and 30 gives 91, cut towards zero.
    return static_cast<int>((value - bottom) * 100.0 / (top - bottom));
}

SBarScale BarScaleOf(std::span<const double> values) {
    // Starting values that the first positive number replaces. If there is none, they leave top
    // below bottom, and Holds then refuses every value.
    double maximum = -1.0;
    double minimum = 1.0e14;
    for (const double value : values) {
        if (value > 0.0) {
            maximum = std::max(maximum, value);
            minimum = std::min(minimum, value);
        }
    }
    double range = maximum - minimum;
    if (range == 0.0) {
        range = maximum * 0.1;
    }
    // Values 20 and 30 have the range 10, so the scale runs from 19 to 31 and the smallest still
    // shows a short bar.
    return {minimum - range * 0.1, maximum + range * 0.1};
}

std::vector<double> ColumnNumbers(const CXListCtrl& list, int column, int firstRow, int endRow) {
    std::vector<double> values;
    for (int row = firstRow; row < endRow; ++row) {
        // Values without a number are kept as 0, so that entry i stays the number of row firstRow
        // + i, as SetValueBars expects.
        values.push_back(ReadCellNumber(list.GetItemText(row, column).toStdString()));
    }
    return values;
}

bool IsBestSplitCell(const CXListCtrl& list, int row, int column, COLORREF bestSplitColour,
                     COLORREF positiveBarColour) {
    return list.GetCellTextColour(row, column) == bestSplitColour ||
           list.GetCellBarColour(row, column) == positiveBarColour;
}

void SetValueBars(CXListCtrl& list, int column, int firstRow, std::span<const double> values,
                  const SBarScale& scale, const std::function<BarColours(int row)>& coloursOf) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        if (!scale.Holds(value)) {
            continue;
        }
        const int row = firstRow + static_cast<int>(i);
        const auto [bar, back] = coloursOf(row);
        (void)list.SetProgress(row, column, true, QString::fromStdString(FormatSeconds(value)), bar,
                               back);
        (void)list.UpdateProgress(row, column, scale.Percent(value));
    }
}

} // namespace splits
