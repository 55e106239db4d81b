/*
 * Checks the binary sheet files that CMiniExcel builds, comparing them with byte strings written
 * out by hand. A test fills cells through GetCell and then either takes the bytes from BuildFile
 * or lets SaveToFile put them on disk. Every expected file is the opening record, the number
 * records, the text records and the closing record, in that order. The later tests cover what
 * happens around the format: growth of rows and cells, text conversion, indexes that do not fit
 * and saves that fail.
 */
#include "base/CMiniExcel.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The length has to be passed, because the literal holds zero bytes and a plain C-string
// constructor would stop after the first byte. Each record starts with a two-byte type and a
// two-byte payload length, low byte first; here 4 payload bytes follow.
const std::string kBof("\x09\x00\x04\x00\x02\x00\x10\x00", 8);
const std::string kEof("\x0A\x00\x00\x00", 4);

// Takes ints so that values above 0x7F, such as 0xF8, can be listed without a narrowing error; the
// cast keeps the low eight bits.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// EXPECT_TRUE does not stop the test, so after a failed build the caller still compares whatever
// bytes came back.
std::string Build(CMiniExcel& sheet) {
    std::string bytes;
    EXPECT_TRUE(sheet.BuildFile(bytes));
    return bytes;
}

TEST(CMiniExcel, WritesTheRecordsByteForByte) {
    {
        SCOPED_TRACE("empty sheet");
        CMiniExcel sheet;
        EXPECT_EQ(Build(sheet), kBof + kEof);
    }
    {
        SCOPED_TRACE("1.5 at (0, 0)");
        CMiniExcel sheet;
        sheet.GetCell(0, 0).SetNumber(1.5);
        // The payload is 0x0F = 15 bytes: two for the row, two for the column, three zeros and an
        // eight-byte double. 1.5 is 0x3FF8000000000000, stored low byte first, so F8 3F comes
        // last.
        EXPECT_EQ(Build(sheet), kBof +
                                    Bytes({0x03, 0x00, 0x0F, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}) +
                                    kEof);
    }
    {
        SCOPED_TRACE("ab at (2, 1)");
        CMiniExcel sheet;
        sheet.GetCell(2, 1).SetText("ab");
        // For a text the payload is 8 fixed bytes plus the characters, here 8 + 2 = 0x0A. The
        // eighth fixed byte is the character count.
        EXPECT_EQ(Build(sheet), kBof +
                                    Bytes({0x04, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x01, 0x00, 0, 0, 0,
                                           0x02, 0x61, 0x62}) +
                                    kEof);
    }
    {
        SCOPED_TRACE("numbers before texts");
        CMiniExcel sheet;
        // The cells are set in an order unlike the expected one: the text goes in first but is
        // written last, and the number in row 5 is set before the one in row 1 but written after
        // it.
        sheet.GetCell(0, 0).SetText("t");
        sheet.GetCell(5, 3).SetNumber(-2.0);
        sheet.GetCell(1, 0).SetNumber(0.0);
        EXPECT_EQ(Build(sheet),
                  kBof +
                      Bytes({0x03, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0}) +
                      Bytes({0x03, 0x00, 0x0F, 0x00, 0x05, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0x00, 0xC0}) +
                      Bytes({0x04, 0x00, 0x09, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x01, 't'}) + kEof);
    }
}

TEST(CMiniExcel, GetCellGrowsRowsAndCells) {
    CMiniExcel sheet;
    CMiniExcel::ExcelCell& cell = sheet.GetCell(3, 2);
    EXPECT_EQ(cell.GetKind(), CMiniExcel::ExcelCell::kEmpty);
    // Touching row 3 creates rows 0 to 3, but only the touched row gets cells: columns 0 to 2,
    // hence three.
    EXPECT_EQ(sheet.GetRowCount(), 4u);
    EXPECT_EQ(sheet.GetCellCount(0), 0u);
    EXPECT_EQ(sheet.GetCellCount(2), 0u);
    EXPECT_EQ(sheet.GetCellCount(3), 3u);
    EXPECT_EQ(Build(sheet), kBof + kEof); // empty cells write nothing
    // A lower row index leaves the row count alone and adds cells to that row only.
    sheet.GetCell(1, 0);
    EXPECT_EQ(sheet.GetRowCount(), 4u);
    EXPECT_EQ(sheet.GetCellCount(1), 1u);
}

TEST(CMiniExcel, TextsAreWindows1252AndCutTo255Bytes) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {std::string(300, 'x'), std::string(255, 'x')},
        {"\xC3\xA8\xC2\xB0\xE2\x82\xAC", "\xE8\xB0\x80"}, // e-grave, degree, euro
        {"\xE6\x97\xA5", "?"},                            // no Windows-1252 byte
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMiniExcel sheet;
        sheet.GetCell(0, 0).SetText(c.text);
        const std::string file = Build(sheet);
        // Cutting off the opening and closing records leaves the single text record. An empty text
        // still produces one, 12 bytes long, unlike a cell that was never set.
        const std::string label = file.substr(kBof.size(), file.size() - kBof.size() - kEof.size());
        ASSERT_EQ(label.size(), 4 + 8 + c.bytes.size());
        // Both length bytes matter: 255 characters give 8 + 255 = 263 = 0x0107, stored as 07 01.
        // The casts to unsigned char keep bytes above 0x7F from turning negative.
        EXPECT_EQ(static_cast<unsigned char>(label[2]) |
                      (static_cast<unsigned char>(label[3]) << 8),
                  static_cast<int>(8 + c.bytes.size()));
        EXPECT_EQ(static_cast<unsigned char>(label[11]), c.bytes.size());
        EXPECT_EQ(label.substr(12), c.bytes);
    }
    // 300 two-byte characters: 255 of them fit, one byte each in the file.
    std::string accents;
    // Makes 600 bytes of UTF-8. The limit applies after conversion; cutting the input at 255 bytes
    // would leave only 127 whole characters.
    for (int i = 0; i < 300; ++i) {
        accents += "\xC3\xA8";
    }
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetText(accents);
    const std::string file = Build(sheet);
    EXPECT_EQ(file.substr(kBof.size() + 12, 255), std::string(255, '\xE8'));
}

TEST(CMiniExcel, AChangeOfKindWritesTheLastOne) {
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetNumber(1.0);
    sheet.GetCell(0, 0).SetText("a");
    sheet.GetCell(0, 1).SetText("zz");
    sheet.GetCell(0, 1).SetNumber(0.5);
    EXPECT_EQ(sheet.GetCell(0, 1).GetText(), "zz"); // kept, not written
    // Only the kind set last decides the record: (0, 1) appears as the number 0.5 and (0, 0) as
    // the text, with no trace of the earlier 1.0 or "zz".
    EXPECT_EQ(
        Build(sheet),
        kBof + Bytes({0x03, 0x00, 0x0F, 0x00, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}) +
            Bytes({0x04, 0x00, 0x09, 0x00, 0, 0, 0, 0, 0, 0, 0, 1, 'a'}) + kEof);
}

TEST(CMiniExcel, CellsCopyTheirTextByValue) {
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetText("first");
    // A real copy and not a reference, so neither the new text nor the move of the row's cells may
    // change it.
    CMiniExcel::ExcelCell copy = sheet.GetCell(0, 0);
    sheet.GetCell(0, 0).SetText("second");
    sheet.GetCell(0, 5); // the row grows and moves its cells
    EXPECT_EQ(copy.GetText(), "first");
    EXPECT_EQ(sheet.GetCell(0, 0).GetText(), "second");
}

TEST(CMiniExcel, IndexesBeyondTheFormatAreRefused) {
    TempDir dir;
    {
        CMiniExcel sheet;
        // 65535 is the largest index that fits the two-byte row and column fields, which then read
        // FF FF each.
        sheet.GetCell(65535, 65535).SetNumber(1.0);
        std::string bytes;
        ASSERT_TRUE(sheet.BuildFile(bytes));
        EXPECT_EQ(bytes.substr(kBof.size(), 8),
                  Bytes({0x03, 0x00, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    }
    const std::pair<int, int> bad[] = {{65536, 0}, {0, 65536}, {-1, 0}, {0, -1}};
    for (const auto& [row, column] : bad) {
        SCOPED_TRACE(row);
        SCOPED_TRACE(column);
        CMiniExcel sheet;
        sheet.GetCell(0, 0).SetNumber(2.0);
        // GetCell still returns a cell that can be written to for a bad index, but the sheet does
        // not grow. The mistake shows up only at the save, which refuses the whole sheet,
        // including the valid 2.0, and creates no file.
        sheet.GetCell(row, column).SetNumber(1.0);
        EXPECT_EQ(sheet.GetRowCount(), 1u);
        EXPECT_FALSE(sheet.SaveToFile(dir.File("bad.xls").c_str()));
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.xls")));
    }
}

TEST(CMiniExcel, AFailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("sheet.xls");
    WriteBytes(path, "old sheet");
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetNumber(1.5);
    // The predicate accepts every path, so the write fails whichever file name the save uses. The
    // old content must survive, and Restore has to run before the save further down that is
    // expected to succeed.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(sheet.SaveToFile(path.c_str()));
    writeFault.Restore();
    EXPECT_EQ(ReadBytes(path), "old sheet");
    WriteBytes(dir.File("plain"), "x");
    // "plain" is a regular file, so nothing can be created beneath it as if it were a folder.
    EXPECT_FALSE(sheet.SaveToFile((dir.File("plain") + "/sheet.xls").c_str()));
    EXPECT_FALSE(sheet.SaveToFile(nullptr));

    ASSERT_TRUE(sheet.SaveToFile(path.c_str()));
    std::string expected;
    ASSERT_TRUE(sheet.BuildFile(expected));
    EXPECT_EQ(ReadBytes(path), expected);
    // 12 bytes for the opening and closing records, 19 for one number: a 4-byte header and 15
    // bytes of payload.
    EXPECT_EQ(expected.size(), 12u + 19u);
}

} // namespace
