// The "tlxtopen_" hand-over files: their names, their content, that an existing one is kept and
// that collecting them empties the folder, unreadable ones included.

#include "app/core/HandOverFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(HandOverFiles, NameReplacesSeparatorsColonsAndFullStops) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Data\\a.tlx", "tlxtopen_C__Data_a_tlx.txt"},
        {"D:\\x.y\\t.tlx", "tlxtopen_D__x_y_t_tlx.txt"},
        {"/x/u/r1.tlx", "tlxtopen__x_u_r1_tlx.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(app::HandOverFileName(c.path), c.name);
    }
}

TEST(HandOverFiles, OverlongNameKeepsItsStartAndStaysApart) {
    const std::string folder = "/data/" + std::string(300, 'f');
    const std::string first = folder + "/a.tlx";
    const std::string second = folder + "/b.tlx";
    const std::string name = app::HandOverFileName(first);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.rfind("tlxtopen__data_ffff", 0), 0u);
    EXPECT_TRUE(name.ends_with(".txt"));
    EXPECT_NE(name, app::HandOverFileName(second));

    testsupport::TempDir dir;
    ASSERT_TRUE(app::QueueFileForRunningInstance(dir.Path(), first));
    EXPECT_EQ(testsupport::ReadBytes(dir.File(name)), first);
}

TEST(HandOverFiles, QueuedFileHoldsThePathAloneAndIsNeverOverwritten) {
    testsupport::TempDir dir;
    const std::string path = "/x/u/r1.tlx";
    ASSERT_TRUE(app::QueueFileForRunningInstance(dir.Path(), path));
    const std::string file = dir.File("tlxtopen__x_u_r1_tlx.txt");
    EXPECT_EQ(testsupport::ReadBytes(file), path);
    // The temporary file is gone: the folder holds the hand-over file alone.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"tlxtopen__x_u_r1_tlx.txt"});

    testsupport::WriteBytes(file, "kept");
    EXPECT_TRUE(app::QueueFileForRunningInstance(dir.Path(), path));
    EXPECT_EQ(testsupport::ReadBytes(file), "kept");
}

TEST(HandOverFiles, QueueIntoAFolderThatIsAFileFails) {
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("plain"), "x");
    EXPECT_FALSE(app::QueueFileForRunningInstance(dir.File("plain"), "/x/a.tlx"));
}

TEST(HandOverFiles, TakeCollectsFirstLinesAndDeletesEveryFile) {
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("tlxtopen_a.txt"), "/tests/a.tlx");
    testsupport::WriteBytes(dir.File("tlxtopen_b.txt"), "/tests/b.tlx\r\nsecond line\n");
    ASSERT_EQ(::symlink(dir.File("missing").c_str(), dir.File("tlxtopen_c.txt").c_str()), 0);
    testsupport::WriteBytes(dir.File("other.txt"), "stays");
    testsupport::WriteBytes(dir.File("tlxtopen_d.tmp"), "stays");

    std::vector<std::string> files{"earlier"};
    EXPECT_EQ(app::TakeQueuedFiles(dir.Path(), files, false), 2);
    EXPECT_EQ(files, (std::vector<std::string>{"earlier", "/tests/a.tlx", "/tests/b.tlx"}));
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"other.txt", "tlxtopen_d.tmp"}));

    ASSERT_TRUE(app::QueueFileForRunningInstance(dir.Path(), "/tests/e.tlx"));
    EXPECT_EQ(app::TakeQueuedFiles(dir.Path(), files, true), 1);
    EXPECT_EQ(files, std::vector<std::string>{"/tests/e.tlx"});
    EXPECT_EQ(app::TakeQueuedFiles(dir.Path(), files, true), 0);
    EXPECT_TRUE(files.empty());
}
