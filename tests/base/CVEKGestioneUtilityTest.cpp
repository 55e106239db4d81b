#include "base/CVEKGestioneUtility.h"

#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using U = CVEKGestioneUtility;
using testsupport::TempDir;
using testsupport::TempProgramFolder;
using testsupport::WriteBytes;

TEST(CVEKGestioneUtility, PathBuildersFollowTheirEmptyNameRules) {
    TempProgramFolder program;
    const std::string p = program.Path();
    struct Case {
        const char* what;
        std::function<std::string()> build;
        std::string expected;
    };
    const Case cases[] = {
        {"GetExeFolder", [] { return U::GetExeFolder(); }, p},
        {"MakeExeFolderPath empty", [] { return U::MakeExeFolderPath(""); }, p + "/"},
        {"MakeExeFolderPath", [] { return U::MakeExeFolderPath("vek.tlx"); }, p + "/vek.tlx"},
        {"MakeExeSubPath empty", [] { return U::MakeExeSubPath(""); }, p},
        {"MakeExeSubPath", [] { return U::MakeExeSubPath("a.ini"); }, p + "/a.ini"},
        {"MakeHelpPath empty", [] { return U::MakeHelpPath(""); }, p + "/HELP"},
        {"MakeHelpPath", [] { return U::MakeHelpPath("m.pdf"); }, p + "/HELP/m.pdf"},
        {"GetDataFolder", [] { return U::GetDataFolder(); }, p + "/DATA"},
        {"GetDataSubfolder empty", [] { return U::GetDataSubfolder(""); }, p + "/DATA"},
        {"GetDataSubfolder", [] { return U::GetDataSubfolder("Examples"); },
         p + "/DATA/Examples"},
        {"MakeDataPath", [] { return U::MakeDataPath("Export", "laps.csv"); },
         p + "/DATA/Export/laps.csv"},
        {"MakeTracksPath empty", [] { return U::MakeTracksPath(""); }, p + "/TRACKS"},
        {"MakeTracksPath", [] { return U::MakeTracksPath("Mugello.mp"); },
         p + "/TRACKS/Mugello.mp"},
        {"MakeProfilesPath empty", [] { return U::MakeProfilesPath(""); }, p + "/PROFILES"},
        {"MakeProfilesPath", [] { return U::MakeProfilesPath("Analysis.xml"); },
         p + "/PROFILES/Analysis.xml"},
        {"GetDatabaseFolder", [] { return U::GetDatabaseFolder(); }, p + "/DATABASE"},
        // Windows-style names stored in files are joined natively.
        {"backslash name", [] { return U::MakeExeFolderPath("\\DATA"); }, p + "//DATA"},
        {"backslash sub", [] { return U::MakeDataPath("a\\b", "c.txt"); },
         p + "/DATA/a/b/c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.build(), c.expected);
    }
}

TEST(CVEKGestioneUtility, PathBuildersCreateTheirFoldersOnly) {
    TempProgramFolder program;
    const std::string p = program.Path();
    (void)U::MakeHelpPath("m.pdf");
    (void)U::MakeExeFolderPath("x");
    EXPECT_TRUE(fs::is_empty(p)) << "HELP and plain paths are not created";

    (void)U::MakeTracksPath("t.mp");
    (void)U::MakeProfilesPath("");
    (void)U::GetDatabaseFolder();
    (void)U::MakeDataPath("Export", "laps.csv");
    (void)U::GetDataSubfolder("Examples/2024");
    for (const char* folder : {"TRACKS", "PROFILES", "DATABASE", "DATA/Export",
                               "DATA/Examples/2024"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::is_directory(p + "/" + folder));
    }
    EXPECT_FALSE(fs::exists(p + "/TRACKS/t.mp"));
    EXPECT_FALSE(fs::exists(p + "/DATA/Export/laps.csv"));
    EXPECT_FALSE(fs::exists(p + "/HELP"));
}

TEST(CVEKGestioneUtility, PathBuilderReturnsPathWhenFolderCannotBeMade) {
    TempProgramFolder program;
    WriteBytes(program.File("TRACKS"), "a file in the way");
    EXPECT_EQ(U::MakeTracksPath("t.mp"), program.Path() + "/TRACKS/t.mp");
    EXPECT_TRUE(fs::is_regular_file(program.File("TRACKS")));
}

TEST(CVEKGestioneUtility, FileAndFolderTests) {
    TempDir dir;
    fs::create_directories(dir.File("folder"));
    WriteBytes(dir.File("file.tlx"), "x");
    struct Case {
        std::string path;
        bool file;
        bool folder;
    };
    const Case cases[] = {
        {dir.File("folder"), false, true},
        {dir.File("folder") + "/", false, true},
        {dir.File("folder") + "\\", false, true},
        {dir.File("file.tlx"), true, false},
        {dir.File("file.tlx") + "/", false, false},
        {dir.File("missing"), false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(U::FileExists(c.path), c.file);
        EXPECT_EQ(U::FolderExists(c.path), c.folder);
    }
}

TEST(CVEKGestioneUtility, CreateFolderTreeMakesEveryLevel) {
    TempDir dir;
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a\\x\\y\\")));
    EXPECT_TRUE(fs::is_directory(dir.File("a/x/y")));
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a/b/c")));  // all there already
}

TEST(CVEKGestioneUtility, CreateFolderTreeStopsAtFirstFailure) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "regular file where a folder should be");
    EXPECT_FALSE(U::CreateFolderTree(dir.File("made/blocker2/../../blocker/x/y")));
    EXPECT_TRUE(fs::is_directory(dir.File("made/blocker2")));  // levels before the failure
    EXPECT_FALSE(U::CreateFolderTree(dir.File("blocker/x/y")));
    EXPECT_FALSE(U::CreateFolderTree("C:\\Tests\\Run1"));
    EXPECT_FALSE(fs::exists("C:"));
}

TEST(CVEKGestioneUtility, ComputeByteSum) {
    uint32_t sum = 12345;
    const unsigned char two[] = {0xFF, 0x01};
    U::ComputeByteSum(two, 2, sum);
    EXPECT_EQ(sum, 256u);
    U::ComputeByteSum(two, 0, sum);
    EXPECT_EQ(sum, 0u);

    // 17 000 000 bytes of 0xFF: 4 335 000 000, which wraps to 4 335 000 000 - 2^32.
    const std::vector<unsigned char> big(17'000'000, 0xFF);
    U::ComputeByteSum(big.data(), big.size(), sum);
    EXPECT_EQ(sum, 4'335'000'000u - 4'294'967'296u);
}

TEST(CVEKGestioneUtility, ComputeByteSumMatchesPlainSumAtEveryOffsetAndLength) {
    std::mt19937 rng(7);
    std::vector<unsigned char> bytes(400);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(rng());
    }
    for (std::size_t offset = 0; offset < 17; ++offset) {
        for (std::size_t length = 0; offset + length <= bytes.size(); length += 7) {
            const uint32_t expected = std::accumulate(
                bytes.begin() + static_cast<long>(offset),
                bytes.begin() + static_cast<long>(offset + length), 0u);
            uint32_t sum = 0;
            U::ComputeByteSum(bytes.data() + offset, length, sum);
            ASSERT_EQ(sum, expected) << "offset " << offset << " length " << length;
        }
    }
}

} // namespace
