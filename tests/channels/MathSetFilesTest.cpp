/*
 * Checks how the engine keeps its math channels and constants in ini-style .AMC files below
 * MATHCHANNELS. Building a CMatematica on a temporary folder writes the default set, and the
 * working set if there is none yet. Setting, writing and reading then go through the engine's own
 * lists and the working set, while import and export take a path and the caller's vectors. Tests
 * look at raw bytes as well as parsed records, so a mistake shared by writer and reader still
 * shows. A file meant to affect the start must be in place before the engine is built.
 */
#include "channels/CMatematica.h"

#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Only the name and formula are set; the other fields keep the constructor's values, among them
// the unit text "unit". strcpy checks no length, so both texts must fit their fields together with
// the ending zero.
SCanaleMath Channel(const char* name, const char* formula) {
    SCanaleMath c;
    std::strcpy(c.m_name, name);
    std::strcpy(c.m_formula, formula);
    return c;
}

SCostanteMath Constant(const char* name, float value) {
    SCostanteMath k;
    std::strcpy(k.m_name, name);
    k.m_value = value;
    return k;
}

// rfind with position 0 can match only at the start, so "Math Channel" counts "Math Channel 0",
// "Math Channel 1" and so on, but not "Math Constant 0".
int CountSections(const std::string& path, const std::string& prefix) {
    const std::vector<std::string> names = platform::IniSectionNames(path);
    return static_cast<int>(std::count_if(
        names.begin(), names.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// GoogleTest builds a new fixture for each test, so no set files carry over from one test to the
// next. Engines are locals of the test body and are gone before m_dir is destroyed.
class MathSetFiles : public ::testing::Test {
protected:
    std::string MathFolder() const { return m_dir.File("MATHCHANNELS"); }
    std::string WorkingSet() const { return MathFolder() + "/VEK_QZMATH_2.AMC"; }
    std::string DefaultSet() const { return MathFolder() + "/VEK_QZMATH_DEF.AMC"; }

    TempDir m_dir;
};

} // namespace

TEST_F(MathSetFiles, FirstStartWritesTheBuiltInSetTwice) {
    CMatematica engine(nullptr, m_dir.Path());
    EXPECT_TRUE(engine.SetFilesReady());
    // An empty file name gives the folder itself, without a trailing slash.
    EXPECT_EQ(engine.GetMathFilePath(""), MathFolder());
    EXPECT_EQ(engine.GetDefaultSetPath(), DefaultSet());
    EXPECT_EQ(ReadBytes(WorkingSet()), ReadBytes(DefaultSet()));

    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    engine.GetMathChannels(channels);
    engine.GetConstants(constants);
    // The sizes are asserted, not just expected, because the checks below index up to channels[11]
    // and constants[18].
    ASSERT_EQ(channels.size(), 12u);
    ASSERT_EQ(constants.size(), 19u);
    EXPECT_STREQ(channels[0].m_name, "VEK_Max_Speed");
    EXPECT_STREQ(channels[0].m_unit, "");
    // Several keys in the file are named unlike their fields: this one is stored as "Cat. Sensor",
    // m_sensorFunction as "Funzione", m_makerFlag as "VEK" and m_rateCode as "Frequency".
    EXPECT_EQ(channels[0].m_channelClass, 3);
    EXPECT_EQ(channels[0].m_sensorFunction, 19);
    EXPECT_EQ(channels[0].m_makerFlag, 1);
    EXPECT_EQ(channels[0].m_rateCode, 2);
    EXPECT_FLOAT_EQ(channels[0].m_fullScale, 250.0f);
    EXPECT_STREQ(channels[1].m_formula, "deriv(Speed #1 * KMH2MS) / 9.806");
    EXPECT_EQ(channels[1].m_sensorPosition, 11);
    EXPECT_FLOAT_EQ(channels[1].m_zeroScale, -2.0f);
    EXPECT_STREQ(channels[11].m_name, "VEK_Time");
    EXPECT_STREQ(channels[11].m_formula, "time()");
    EXPECT_STREQ(constants[9].m_name, "ZEROKELVIN");
    EXPECT_FLOAT_EQ(constants[9].m_value, -273.16f);
    EXPECT_STREQ(constants[18].m_name, "FTPERSEC");

    // A result of 0 means the file starts with exactly this text, which fixes the key order, the
    // CRLF line ends and the two decimals of Zero and Span.
    const std::string text = ReadBytes(DefaultSet());
    EXPECT_EQ(text.rfind("[Main]\r\nFile=VEK Math channels file\r\nVersion=1\r\n"
                         "[Math Channel 0]\r\nName=VEK_Max_Speed\r\nUnit=\r\nCat. Sensor=3\r\n"
                         "Zero=0.00\r\nSpan=250.00\r\nFrequency=2\r\nFilter=0\r\n"
                         "Formula=max(Speed #1,Speed #2)\r\nInsert=0\r\nCorrect=0\r\nSpdRef=0\r\n"
                         "VEK=1\r\nFunzione=19\r\nPosizione=0\r\n[Math Channel 1]\r\n",
                         0),
              0u);
    // Constants are written with six decimals, enough to show that the float nearest to -273.16 is
    // really about -273.160004.
    EXPECT_NE(text.find("[Math Constant 9]\r\nName=ZEROKELVIN\r\nValue=-273.160004\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("[Math Constant 0]\r\nName=KM2MI\r\nValue=0.621371\r\n"),
              std::string::npos);
}

TEST_F(MathSetFiles, DefaultSetIsRewrittenAtEveryStartAndWorkingSetKept) {
    { CMatematica first(nullptr, m_dir.Path()); }
    // Taken while the file is still as the first engine wrote it, to compare with what the second
    // start puts back.
    const std::string builtIn = ReadBytes(DefaultSet());
    WriteBytes(DefaultSet(), "[Main]\r\nVersion=1\r\n[Math Channel 0]\r\nName=Edited\r\n");
    WriteBytes(WorkingSet(), "[Math Channel 0]\r\nName=Mine\r\nFormula=a*2\r\n"
                             "[Math Constant 0]\r\nName=K\r\nValue=2.5\r\n");
    // Both files were just changed without the ini functions, which may still hold the contents
    // from the first start. The cache is dropped so that the second engine reads the new bytes.
    platform::IniFlushCache();
    CMatematica engine(nullptr, m_dir.Path());
    EXPECT_EQ(ReadBytes(DefaultSet()), builtIn);
    // A working set without [Main] is read as it is.
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    engine.GetMathChannels(channels);
    engine.GetConstants(constants);
    // One channel and one constant, not 12 and 19: the working set is used alone and is not merged
    // with the built-in one.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_STREQ(channels[0].m_name, "Mine");
    EXPECT_STREQ(channels[0].m_formula, "a*2");
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_FLOAT_EQ(constants[0].m_value, 2.5f);
}

TEST_F(MathSetFiles, WrittenSetReadsBackFieldByField) {
    CMatematica engine(nullptr, m_dir.Path());
    SCanaleMath c = Channel("Brake bias", "Front/(Front+Rear)*100");
    // The literal is split because C is also a hex digit: "\xB0C" would be read as a single escape
    // too large for a char.
    std::strcpy(c.m_unit, "\xB0"
                          "C"); // one Windows-1252 byte for the degree sign
    c.m_insert = 1;
    c.m_overwrite = 1;
    c.m_speedReference = 1;
    c.m_makerFlag = 0;
    c.m_filter = 4;
    c.m_channelClass = 3;
    c.m_rateCode = 5;
    c.m_zeroScale = -1.25f;
    // Chosen to be rounded: two decimals turn 1.237 into 1.24 in the file, and 1.24f is what comes
    // back. The -1.25 above loses nothing.
    c.m_fullScale = 1.237f;
    c.m_sensorFunction = 58;
    c.m_sensorPosition = -3;
    c.m_reserved = 9;                     // not stored
    std::strcpy(c.m_secondText, "notes"); // not stored
    c.m_extraValue = 77;                  // not stored
    engine.SetMathChannels({c, Channel("Second", "1")});
    engine.SetConstants({Constant("ZEROKELVIN", -273.16f), Constant("Half", 0.5f)});
    ASSERT_TRUE(engine.WriteMathChannelsFile());

    const std::string text = ReadBytes(WorkingSet());
    EXPECT_NE(text.find("Unit=\xB0"
                        "C\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Zero=-1.25\r\nSpan=1.24\r\n"), std::string::npos);
    EXPECT_NE(text.find("Value=-273.160004\r\n"), std::string::npos);

    // Both lists are emptied first, so whatever is found after the read must have come from the
    // file.
    engine.SetMathChannels({});
    engine.SetConstants({});
    engine.ReadMathChannelsFile();
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    engine.CopyMathChannels(channels);
    engine.CopyConstants(constants);
    ASSERT_EQ(channels.size(), 2u);
    const SCanaleMath& r = channels[0];
    EXPECT_STREQ(r.m_name, "Brake bias");
    EXPECT_STREQ(r.m_unit, "\xB0"
                           "C");
    EXPECT_STREQ(r.m_formula, "Front/(Front+Rear)*100");
    EXPECT_EQ(r.m_insert, 1);
    EXPECT_EQ(r.m_overwrite, 1);
    EXPECT_EQ(r.m_speedReference, 1);
    EXPECT_EQ(r.m_makerFlag, 0);
    EXPECT_EQ(r.m_filter, 4);
    EXPECT_EQ(r.m_channelClass, 3);
    EXPECT_EQ(r.m_rateCode, 5);
    EXPECT_EQ(r.m_zeroScale, -1.25f);
    EXPECT_EQ(r.m_fullScale, 1.24f);
    EXPECT_EQ(r.m_sensorFunction, 58);
    EXPECT_EQ(r.m_sensorPosition, -3);
    // The three fields that are not stored come back zero or empty, not as the 9, "notes" and 77
    // set before writing.
    EXPECT_EQ(r.m_reserved, 0);
    EXPECT_STREQ(r.m_secondText, "");
    EXPECT_EQ(r.m_extraValue, 0);
    EXPECT_STREQ(channels[1].m_name, "Second");
    // Set by the constructor, then written and read like any other text; the reader itself does
    // not supply "unit".
    EXPECT_STREQ(channels[1].m_unit, "unit");
    ASSERT_EQ(constants.size(), 2u);
    // Exact equality holds because neighbouring floats near 273 lie about 0.00003 apart, so six
    // decimals lead back to the same value.
    EXPECT_EQ(constants[0].m_value, -273.16f);
    EXPECT_STREQ(constants[1].m_name, "Half");
    EXPECT_EQ(constants[1].m_value, 0.5f);
}

TEST_F(MathSetFiles, NumbersIgnoreTheUserLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    CMatematica engine(nullptr, m_dir.Path());
    SCanaleMath c = Channel("Ratio", "a/b");
    // German uses a decimal comma: number formatting that followed the locale would write 8,25,
    // and scanning 8.25 would stop after the 8.
    c.m_zeroScale = 8.25f;
    engine.SetMathChannels({c});
    engine.SetConstants({Constant("K", 1.5f)});
    const std::string path = m_dir.File("export.amc");
    const bool written = engine.ExportMathChannelsFile(path, {c}, {Constant("K", 1.5f)});
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    const bool read = engine.ImportMathChannelsFile(path, channels, constants);
    // The locale belongs to the whole process and a failed ASSERT leaves the test at once, so it
    // is put back before the first check.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(written);
    ASSERT_TRUE(read);
    EXPECT_NE(ReadBytes(path).find("Zero=8.25\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes(path).find("Value=1.500000\r\n"), std::string::npos);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].m_zeroScale, 8.25f);
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(constants[0].m_value, 1.5f);
}

TEST_F(MathSetFiles, ReaderFollowsPrivateProfileRules) {
    CMatematica engine(nullptr, m_dir.Path());
    const std::string path = m_dir.File("hand.amc");
    // The text mixes what the reader must accept: bare LF line ends, other letter case in section
    // and key names, blanks around names and values, an unknown key, and numbers followed by
    // letters.
    WriteBytes(path, "[main]\nversion = 1\n"
                     "[Math Channel 0]\nName=  First  \nZero=abc\nCat. Sensor=3xyz\nInsert=1junk\n"
                     "Unknown=7\nFormula=a+1\n"
                     "[MATH CHANNEL 1]\nNAME=Second\nfrequency=\nSpan=12.5\n"
                     "[Math Channel 3]\nName=After a gap\n"
                     "[Math Constant 0]\nName=K0\nValue=1.5x\n"
                     "[Math Constant 1]\nName=\nValue=3\n"
                     "[Math Constant 2]\nName=K2\nValue=2\n");
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    ASSERT_TRUE(engine.ImportMathChannelsFile(path, channels, constants));
    ASSERT_EQ(channels.size(), 2u); // the gap after channel 1 ends the list
    EXPECT_STREQ(channels[0].m_name, "First");
    EXPECT_EQ(channels[0].m_zeroScale, 0.0f);   // does not scan
    EXPECT_EQ(channels[0].m_fullScale, 100.0f); // missing: "100.0"
    EXPECT_EQ(channels[0].m_rateCode, 1);       // missing: 1
    EXPECT_EQ(channels[0].m_channelClass, 3);   // leading digits
    EXPECT_EQ(channels[0].m_insert, 1);
    EXPECT_STREQ(channels[0].m_unit, ""); // a fresh record is zeroed, not "unit"
    EXPECT_STREQ(channels[0].m_formula, "a+1");
    EXPECT_STREQ(channels[1].m_name, "Second");
    EXPECT_EQ(channels[1].m_rateCode, 0); // present but empty
    EXPECT_EQ(channels[1].m_fullScale, 12.5f);
    // K2 is complete but comes after the nameless record, so it is not reached.
    ASSERT_EQ(constants.size(), 1u); // an empty name ends the constants
    // The number is taken up to the first character that does not fit, so "1.5x" gives 1.5.
    EXPECT_EQ(constants[0].m_value, 1.5f);
}

TEST_F(MathSetFiles, ANameItsFieldKeepsNothingOfEndsTheList) {
    // A zero byte first: the value is not empty, but the fixed-width field holds no text, and a
    // set written back with a nameless record would end there.
    CMatematica engine(nullptr, m_dir.Path());
    const std::string path = m_dir.File("zero.amc");
    using namespace std::string_literals;
    // The s suffix at the end keeps the whole length of the literal; as a plain C string it would
    // end at the first zero byte, inside the section of channel 1.
    WriteBytes(path, "[Main]\nVersion=1\n"
                     "[Math Channel 0]\nName=First\nFormula=1\n"
                     "[Math Channel 1]\nName=\0hidden\nFormula=2\n"
                     "[Math Channel 2]\nName=Third\nFormula=3\n"
                     "[Math Constant 0]\nName=\0K\nValue=1\n"
                     "[Math Constant 1]\nName=K1\nValue=2\n"s);
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    ASSERT_TRUE(engine.ImportMathChannelsFile(path, channels, constants));
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_STREQ(channels[0].m_name, "First");
    EXPECT_TRUE(constants.empty());

    // Writing the result and reading it again must give the same counts, which holds only if no
    // nameless record got into the lists.
    const std::string again = m_dir.File("again.amc");
    ASSERT_TRUE(engine.ExportMathChannelsFile(again, channels, constants));
    std::vector<SCanaleMath> readChannels;
    std::vector<SCostanteMath> readConstants;
    ASSERT_TRUE(engine.ImportMathChannelsFile(again, readChannels, readConstants));
    EXPECT_EQ(readChannels.size(), channels.size());
    EXPECT_EQ(readConstants.size(), constants.size());
}

// A version that is absent or is not a number is refused just like 0 or a negative one. Higher
// versions are accepted, as the case with 2 shows.
TEST_F(MathSetFiles, ImportNeedsVersionOneOrMore) {
    CMatematica engine(nullptr, m_dir.Path());
    const char* const body = "[Math Channel 0]\r\nName=X\r\n[Math Constant 0]\r\nName=K\r\n";
    struct Case {
        const char* main;
        bool ok;
    };
    const Case cases[] = {
        {"", false},
        {"[Main]\r\nFile=VEK Math channels file\r\n", false},
        {"[Main]\r\nVersion=0\r\n", false},
        {"[Main]\r\nVersion=-4\r\n", false},
        {"[Main]\r\nVersion=new\r\n", false},
        {"[Main]\r\nVersion=1\r\n", true},
        {"[Main]\r\nVersion=2\r\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        // Each case gets a file name of its own, so no case can be answered with the contents of
        // an earlier one.
        const std::string path = m_dir.File("import" + std::to_string(n++) + ".amc");
        WriteBytes(path, std::string(c.main) + body);
        // The vectors start with 3 and 2 records to show that import replaces their contents when
        // it succeeds and empties them when it refuses the file.
        std::vector<SCanaleMath> channels(3);
        std::vector<SCostanteMath> constants(2);
        EXPECT_EQ(engine.ImportMathChannelsFile(path, channels, constants), c.ok);
        EXPECT_EQ(channels.size(), c.ok ? 1u : 0u);
        EXPECT_EQ(constants.size(), c.ok ? 1u : 0u);
    }
    std::vector<SCanaleMath> channels(1);
    std::vector<SCostanteMath> constants(1);
    EXPECT_FALSE(engine.ImportMathChannelsFile(m_dir.File("missing.amc"), channels, constants));
    EXPECT_TRUE(channels.empty());
    EXPECT_TRUE(constants.empty());
}

TEST_F(MathSetFiles, OverlongTextsAreCutToTheirFields) {
    CMatematica engine(nullptr, m_dir.Path());
    const std::string path = m_dir.File("long.amc");
    // Every text is longer than its field keeps: 30 against 19 characters for the name, 15 against
    // 9, 300 against 255 and 40 against 32. The record must still be read, with its texts cut.
    const std::string name(30, 'N');
    const std::string unit(15, 'U');
    const std::string formula(300, '1');
    const std::string constant(40, 'K');
    WriteBytes(path, "[Main]\nVersion=1\n[Math Channel 0]\nName=" + name + "\nUnit=" + unit +
                         "\nFormula=" + formula + "\n[Math Constant 0]\nName=" + constant +
                         "\nValue=1\n");
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    ASSERT_TRUE(engine.ImportMathChannelsFile(path, channels, constants));
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(std::string(channels[0].m_name), name.substr(0, 19));
    EXPECT_EQ(std::string(channels[0].m_unit), unit.substr(0, 9));
    EXPECT_EQ(std::string(channels[0].m_formula), formula.substr(0, 255));
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(std::string(constants[0].m_name), constant.substr(0, 32));
}

TEST_F(MathSetFiles, WritingReplacesTheWholeFile) {
    CMatematica engine(nullptr, m_dir.Path());
    const std::string path = m_dir.File("set.amc");
    std::vector<SCanaleMath> five;
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::string(1, 'C').append(std::to_string(i));
        five.push_back(Channel(name.c_str(), "1"));
    }
    ASSERT_TRUE(engine.ExportMathChannelsFile(path, five, {Constant("A", 1), Constant("B", 2)}));
    EXPECT_EQ(CountSections(path, "Math Channel"), 5);
    // Updating the old file in place would leave sections 3 and 4 behind, and since the numbering
    // would have no gap, a reader would take them as part of the new set.
    five.resize(3);
    ASSERT_TRUE(engine.ExportMathChannelsFile(path, five, {}));
    EXPECT_EQ(CountSections(path, "Math Channel"), 3);
    EXPECT_EQ(CountSections(path, "Math Constant"), 0);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Line breaks cannot enter a value.
    ASSERT_TRUE(engine.ExportMathChannelsFile(path, {Channel("Two\r\nLines", "a\r\n+b\n")}, {}));
    const std::string text = ReadBytes(path);
    // The breaks are removed without putting a space in their place. Written as they are, they
    // would split the value and leave "Lines" on a line of its own.
    EXPECT_NE(text.find("Name=TwoLines\r\n"), std::string::npos);
    EXPECT_NE(text.find("Formula=a+b\r\n"), std::string::npos);
}

TEST_F(MathSetFiles, FailedWriteKeepsTheOldFile) {
    CMatematica engine(nullptr, m_dir.Path());
    const std::string before = ReadBytes(WorkingSet());
    engine.SetMathChannels({Channel("Lost", "1")});
    // The handler returns true for whatever path it is given, so every write it is asked about
    // fails until Restore.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    const bool written = engine.WriteMathChannelsFile();
    // Restored before the checks so that the fault covers just the one write under test.
    writeFault.Restore();
    EXPECT_FALSE(written);
    // The engine's list already holds "Lost", yet the file must be unchanged byte for byte: a
    // failed write may not leave a half-written set.
    EXPECT_EQ(ReadBytes(WorkingSet()), before);
    EXPECT_FALSE(std::filesystem::exists(WorkingSet() + ".tmp"));
    // A folder where the file should be cannot be replaced either.
    std::filesystem::create_directory(m_dir.File("taken.amc"));
    EXPECT_FALSE(engine.ExportMathChannelsFile(m_dir.File("taken.amc"), {}, {}));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("taken.amc")));
}

TEST_F(MathSetFiles, BlockedFolderLeavesTheEngineEmptyButWorking) {
    // A plain file takes the folder's name before the engine starts, so the folder cannot be
    // created and neither set can be written.
    WriteBytes(MathFolder(), "not a folder");
    CMatematica engine(nullptr, m_dir.Path());
    EXPECT_FALSE(engine.SetFilesReady());
    // Starts with one record so that the empty result shows the call cleared the vector.
    std::vector<SCanaleMath> channels(1);
    engine.GetMathChannels(channels);
    EXPECT_TRUE(channels.empty());
    EXPECT_FALSE(engine.WriteMathChannelsFile());
    EXPECT_EQ(ReadBytes(MathFolder()), "not a folder");
}

TEST(MathEngineFolder, EngineOfTheRunUsesTheProgramFolder) {
    TempDir dir;
    // The program folder is shared by the whole process; the call returns the earlier one so that
    // it can be put back below.
    const std::string previous = platform::SetProgramFolder(dir.Path());
    std::string path;
    {
        // Without a folder argument the engine takes the program folder, so the temporary one has
        // to be set before this line. The inner block ends the engine before the earlier folder
        // returns.
        CMatematica engine(nullptr);
        path = engine.GetMathFilePath("x.amc");
    }
    platform::SetProgramFolder(previous);
    EXPECT_EQ(path, dir.Path() + "/MATHCHANNELS/x.amc");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("MATHCHANNELS/VEK_QZMATH_DEF.AMC")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("MATHCHANNELS/VEK_QZMATH_2.AMC")));
}
