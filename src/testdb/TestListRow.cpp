/*
 * Turns one test row into the texts the test list shows. FormatTestListRow fills a fixed array by
 * column number: codes become names through the lookups, the date goes through the caller's
 * writer, and the local helpers shorten the name and flatten the comment. No state is kept between
 * calls.
 */
#include "testdb/TestListRow.h"

#include "data/LapTimeText.h"

namespace testdb {

namespace {

// A code the table lacks gives an empty cell, not an error.
std::string NameOf(const CodeNames& names, int32_t code) {
    const auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

// Only a CR LF pair becomes a space: "a\r\nb" gives "a b", while a lone CR or LF is copied
// unchanged.
std::string OneLine(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first count characters of a UTF-8 text (a character is never cut in two).
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so they are not counted and the cut
        // falls before a lead byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == count) {
                return text.substr(0, i);
            }
            ++chars;
        }
    }
    return text;
}

} // namespace

std::array<std::string, kTestListColumns> FormatTestListRow(const STestRow& row,
                                                            const STestListLookups& lookups,
                                                            const DateWriter& writeDate) {
    std::array<std::string, kTestListColumns> texts;
    texts[0] = FirstCharacters(row.testName, kTestNameShownChars);
    texts[1] = writeDate ? writeDate(row.fileTime) : std::string();
    texts[2] = std::to_string(row.lapCount);
    // bestLap packs run * 1000000 + lap: 2000005 shows lap 5 here and run 2 in the next column.
    texts[3] = std::to_string(row.bestLap % 1000000);
    const int32_t run = row.bestLap / 1000000;
    texts[4] = std::to_string(run > 0 ? run : 0);
    texts[5] = LapTimeToString(static_cast<uint32_t>(row.bestTime));
    texts[6] = NameOf(lookups.drivers, row.driverCode);
    // The names may be fewer than kTestTypeCount, so the code is checked against both before it is
    // used as an index.
    const bool knownType =
        row.testTypeCode >= 0 && row.testTypeCode < kTestTypeCount &&
        static_cast<std::size_t>(row.testTypeCode) < lookups.testTypeNames.size();
    texts[7] = knownType ? lookups.testTypeNames[static_cast<std::size_t>(row.testTypeCode)]
                         : std::string();
    texts[8] = NameOf(lookups.vehicles, row.vehicleCode);
    texts[9] = NameOf(lookups.championships, row.championshipCode);
    texts[10] = NameOf(lookups.tracks, row.trackCode);
    texts[11] = OneLine(row.comment);
    texts[12] = row.folder;
    texts[13] = row.fileName;
    return texts;
}

} // namespace testdb
