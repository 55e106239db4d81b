#pragma once
// Files read back by LibreOffice's spreadsheet: a worksheet, or a text file through the text
// import filter, converted headless to semicolon-separated UTF-8 with every text cell quoted,
// each conversion in a user profile of its own; and that output split into cells.

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// One cell of the output: quoted cells hold text, bare ones numbers (read with a decimal point
// whichever separator the output used); an empty cell is empty text.
struct SCalcCell {
    std::string text;
    bool number = false;
    bool operator==(const SCalcCell&) const = default;
};
using CalcSheet = std::vector<std::vector<SCalcCell>>;

// A text cell in double quotes, a number bare (for test messages).
std::ostream& operator<<(std::ostream& out, const SCalcCell& cell);

// The output split into rows of cells; the empty cells that pad a row to the sheet's width are
// left out.
[[nodiscard]] CalcSheet ParseCalcSheet(const std::string& bytes);

struct SCalcReadBack {
    bool started = false; // soffice (libreoffice-calc-nogui) was found
    int exitCode = -1;
    std::string output;
    CalcSheet sheet;
};

// Converts file in scratch (created when missing). importOptions: the text filter's options
// ("9,34,1,1": tab, double quote, Windows-1252, from line 1); empty opens the file by its type.
[[nodiscard]] SCalcReadBack ReadWithCalc(const std::string& file, const std::string& importOptions,
                                         const std::string& scratch);

} // namespace testsupport
