/*
 * Checks that constructing a CETPrediction puts the built-in table at ETpred/Default.etp in its
 * folder, and that it does so only when nothing stands at that path. The text is compared whole,
 * then parsed to check that its columns rise and agree with one another. The constructor does all
 * the writing and reports no failure, so the tests look at the disk afterwards. It does not fill
 * the object's own tables.
 */
#include "channels/CETPrediction.h"

#include "platform/NumberText.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
// A final newline adds no empty entry, so the count of 213 means 213 rows, numbered 0 to 212.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(CETPrediction, WritesTheBuiltInTableWhenMissing) {
    testsupport::TempDir dir;
    CETPrediction holder(dir.Path());
    const std::string path = dir.File("ETpred/Default.etp");
    const std::string text = testsupport::ReadBytes(path);
    EXPECT_EQ(text, CETPrediction::DefaultTableText());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 213u);
    const std::pair<int, const char*> telling[] = {
        {0, "0\t58.750\t23.604\t0.000"},      {1, "1\t60.536\t24.025\t0.017"},
        {22, "22\t100.986\t28.949\t0.212"},   {44, "44\t150.381\t32.876\t0.368"},
        {110, "110\t329.472\t41.284\t0.703"}, {164, "164\t498.747\t45.805\t0.882"},
        {211, "211\t658.475\t48.669\t0.996"}, {212, "212\t661.963\t48.768\t1.000"},
    };
    for (const auto& [line, expected] : telling) {
        EXPECT_EQ(lines[line], expected);
    }

    // Every column rises from line to line; the last is the speed normalised.
    double previous[4] = {-1, -1, -1, -1};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::istringstream in(lines[i]);
        double v[4];
        std::string field;
        for (double& x : v) {
            ASSERT_TRUE(std::getline(in, field, '\t'));
            ASSERT_TRUE(platform::ParseDouble(field, x));
        }
        EXPECT_EQ(v[0], static_cast<double>(i));
        for (int c = 0; c < 4; ++c) {
            EXPECT_GT(v[c], previous[c]) << "column " << c;
        }
        // The column is printed with three decimals, so it may be off by half a unit of the third.
        // Row 1 gives (24.025 - 23.604) / 25.164 = 0.01673, printed as 0.017.
        EXPECT_NEAR(v[3], (v[2] - 23.604) / (48.768 - 23.604), 0.0005 + 1e-9);
        std::copy(v, v + 4, previous);
    }
    EXPECT_TRUE(holder.m_table.empty());
    EXPECT_EQ(holder.m_tableCount, 0);
}

TEST(CETPrediction, AnExistingFileOrAFolderIsLeftAlone) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.File("ETpred"));
    // The content is no valid table, yet it stays: only the file's presence counts.
    testsupport::WriteBytes(dir.File("ETpred/Default.etp"), "mine");
    CETPrediction first(dir.Path());
    EXPECT_EQ(testsupport::ReadBytes(dir.File("ETpred/Default.etp")), "mine");

    testsupport::TempDir other;
    // A directory that is not empty cannot be replaced by a file, so the write is bound to fail.
    std::filesystem::create_directories(other.File("ETpred/Default.etp/inside"));
    CETPrediction second(other.Path()); // the write fails silently
    EXPECT_TRUE(std::filesystem::is_directory(other.File("ETpred/Default.etp/inside")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.File("ETpred")),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind

    // A regular file where ETpred should be: nothing to do, nothing reported.
    testsupport::TempDir third;
    testsupport::WriteBytes(third.File("ETpred"), "x");
    CETPrediction holder(third.Path());
    EXPECT_EQ(testsupport::ReadBytes(third.File("ETpred")), "x");
}

TEST(CETPrediction, ProgramFolderPathsAndFreeing) {
    // This comes before the holder, whose default constructor writes to the program folder at
    // once.
    testsupport::TempProgramFolder folder;
    CETPrediction holder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("ETpred/Default.etp")));
    EXPECT_EQ(CETPrediction::MakeTablePath("Run 3"), folder.File("ETpred/Run 3.etp"));
    // Each count is a field apart from its vector, so freeing has to reset both.
    holder.m_table.resize(4);
    holder.m_tableCount = 4;
    holder.m_samples.resize(2);
    holder.m_sampleCount = 2;
    holder.m_prediction.resize(2);
    holder.FreeTables();
    EXPECT_TRUE(holder.m_table.empty());
    EXPECT_EQ(holder.m_tableCount, 0);
    EXPECT_EQ(holder.m_sampleCount, 0);
    EXPECT_TRUE(holder.m_prediction.empty());
}
