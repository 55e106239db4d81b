#include "support/CalcReadBack.h"

#include "platform/FileIo.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>

namespace testsupport {

std::ostream& operator<<(std::ostream& out, const SCalcCell& cell) {
    return out << (cell.number ? "" : "\"") << cell.text << (cell.number ? "" : "\"");
}

CalcSheet ParseCalcSheet(const std::string& bytes) {
    const SCalcCell empty{};
    CalcSheet sheet;
    std::vector<SCalcCell> row;
    SCalcCell cell;
    bool quoted = false;
    bool inQuotes = false;
    bool any = false;
    const auto endCell = [&] {
        cell.number = !quoted && !cell.text.empty();
        if (cell.number) {
            std::replace(cell.text.begin(), cell.text.end(), ',', '.');
        }
        row.push_back(cell);
        cell = {};
        quoted = false;
    };
    const auto endRow = [&] {
        while (!row.empty() && row.back() == empty) {
            row.pop_back();
        }
        sheet.push_back(row);
        row.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                cell.text += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cell.text += c;
            }
        } else if (c == '"') {
            inQuotes = quoted = any = true;
        } else if (c == ';') {
            endCell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            endCell();
            endRow();
        } else {
            cell.text += c;
            any = true;
        }
    }
    if (any && (!row.empty() || !cell.text.empty())) {
        endCell();
        endRow();
    }
    return sheet;
}

SCalcReadBack ReadWithCalc(const std::string& file, const std::string& importOptions,
                           const std::string& scratch) {
    const std::string out = scratch + "/out";
    std::filesystem::create_directories(out);
    std::vector<std::string> argv = {"soffice",
                                     "-env:UserInstallation=file://" + scratch + "/profile",
                                     "--headless", "--norestore"};
    if (!importOptions.empty()) {
        argv.push_back("--infilter=Text - txt - csv (StarCalc):" + importOptions);
    }
    argv.insert(argv.end(),
                {"--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,true,false,true",
                 "--outdir", out, file});
    const platform::ProcessResult r = platform::RunProcess(argv, 180000, true);
    SCalcReadBack result;
    result.started = r.started;
    result.exitCode = r.exitCode;
    result.output = r.output;
    std::string bytes;
    const std::string converted = out + "/" + std::filesystem::path(file).stem().string() + ".csv";
    if (platform::ReadWholeFile(converted, bytes)) {
        result.sheet = ParseCalcSheet(bytes);
    }
    return result;
}

} // namespace testsupport
