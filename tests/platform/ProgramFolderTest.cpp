#include "platform/ProgramFolder.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScopedEnvironment;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Restores whatever program folder the test binary had.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = platform::SetProgramFolder(""); }
    void TearDown() override { platform::SetProgramFolder(m_previous); }

    // argv as main receives it.
    struct Args {
        explicit Args(std::vector<std::string> a) : texts(std::move(a)) {
            for (std::string& t : texts) {
                ptrs.push_back(t.data());
            }
            ptrs.push_back(nullptr);
            argc = static_cast<int>(texts.size());
        }
        std::vector<std::string> Remaining() const {
            return std::vector<std::string>(ptrs.begin(), ptrs.begin() + argc);
        }
        std::vector<std::string> texts;
        std::vector<char*> ptrs;
        int argc = 0;
    };

    std::string m_previous;
};

TEST_F(ProgramFolderTest, CommandLineOptionWinsAndIsRemovedFromArguments) {
    TempDir dir;
    ScopedEnvironment env;
    env.Set(platform::kProgramFolderEnvironment, dir.File("fromEnv"));
    const std::string wanted = dir.File("fromOption/nested");
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"qz2analysis", "--program-folder", wanted, "test.tlx"}},
        {{"qz2analysis", "--program-folder=" + wanted, "test.tlx"}},
        {{"qz2analysis", "test.tlx", "--program-folder", wanted + "/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        Args args(c.args);
        std::string error;
        ASSERT_TRUE(platform::ResolveProgramFolder(args.argc, args.ptrs.data(), error)) << error;
        EXPECT_EQ(platform::ProgramFolder(), wanted);
        EXPECT_TRUE(fs::is_directory(wanted));
        EXPECT_EQ(args.Remaining(), (std::vector<std::string>{"qz2analysis", "test.tlx"}));
        EXPECT_EQ(args.ptrs[static_cast<std::size_t>(args.argc)], nullptr);
    }
    EXPECT_FALSE(fs::exists(dir.File("fromEnv")));
}

TEST_F(ProgramFolderTest, EnvironmentThenPerUserDataFolder) {
    TempDir dir;
    ScopedEnvironment env;
    env.Set(platform::kProgramFolderEnvironment, dir.File("env"));
    env.Set("XDG_DATA_HOME", dir.File("data"));
    Args args({"qz2analysis"});
    std::string error;
    ASSERT_TRUE(platform::ResolveProgramFolder(args.argc, args.ptrs.data(), error));
    EXPECT_EQ(platform::ProgramFolder(), dir.File("env"));

    env.Unset(platform::kProgramFolderEnvironment);
    ASSERT_TRUE(platform::ResolveProgramFolder(args.argc, args.ptrs.data(), error));
    EXPECT_EQ(platform::ProgramFolder(), dir.File("data") + "/QZ2Analysis");
    EXPECT_TRUE(fs::is_directory(dir.File("data") + "/QZ2Analysis"));

    // Unresolved: the first use resolves from the environment.
    env.Set(platform::kProgramFolderEnvironment, dir.File("lazy"));
    platform::SetProgramFolder("");
    EXPECT_EQ(platform::ProgramFolder(), dir.File("lazy"));
}

TEST_F(ProgramFolderTest, DefaultFolderFollowsXdgRules) {
    ScopedEnvironment env;
    env.Set("HOME", "/home/someone");
    env.Set("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(platform::DefaultProgramFolder(), "/srv/data/QZ2Analysis");
    env.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(platform::DefaultProgramFolder(), "/home/someone/.local/share/QZ2Analysis");
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(platform::DefaultProgramFolder(), "/home/someone/.local/share/QZ2Analysis");
}

TEST_F(ProgramFolderTest, BadOverrideIsAnError) {
    TempDir dir;
    WriteBytes(dir.File("file"), "x");
    const std::vector<std::vector<std::string>> cases = {
        {"qz2analysis", "--program-folder"},
        {"qz2analysis", "--program-folder="},
        {"qz2analysis", "--program-folder", dir.File("file") + "/sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back());
        Args args(c);
        std::string error;
        EXPECT_FALSE(platform::ResolveProgramFolder(args.argc, args.ptrs.data(), error));
        EXPECT_NE(error.find("program"), std::string::npos) << error;
    }
}

TEST(DeliveredFiles, CopiedWhenMissingAndNeverReplaced) {
    testsupport::TempProgramFolder program;
    TempDir delivered;
    platform::SetDeliveredFolder(delivered.Path());
    fs::create_directories(delivered.File("DATABASE/sub"));
    WriteBytes(delivered.File("DATABASE/sensors.db"), "delivered");
    WriteBytes(delivered.File("DATABASE/sub/units.txt"), "units");
    WriteBytes(delivered.File("Default.amc"), "math");
    fs::create_directories(program.File("DATABASE"));
    WriteBytes(program.File("DATABASE/sensors.db"), "user's own");

    EXPECT_TRUE(platform::CopyDeliveredIfMissing("DATABASE"));
    EXPECT_TRUE(platform::CopyDeliveredIfMissing("Default.amc"));
    EXPECT_EQ(ReadBytes(program.File("DATABASE/sensors.db")), "user's own");
    EXPECT_EQ(ReadBytes(program.File("DATABASE/sub/units.txt")), "units");
    EXPECT_EQ(ReadBytes(program.File("Default.amc")), "math");

    EXPECT_FALSE(platform::CopyDeliveredIfMissing("missing.txt"));
    EXPECT_FALSE(platform::CopyDeliveredIfMissing("../outside"));
    EXPECT_FALSE(platform::CopyDeliveredIfMissing("/etc/hostname"));
    platform::SetDeliveredFolder(platform::ExecutableFolder());
}

TEST(DeliveredFiles, ExecutableFolderHoldsTheTestBinary) {
    EXPECT_TRUE(fs::exists(platform::ExecutableFolder() + "/test_platform"));
}

} // namespace
