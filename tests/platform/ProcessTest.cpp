#include "platform/Process.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// An argument a shell would split, expand or run.
const std::string kHostile = "a b \"q\" 'r'; & $(touch pwned) `touch pwned2` \n* | > x";

TEST(Process, FindExecutable) {
    TempDir dir;
    WriteBytes(dir.File("data.txt"), "not a program");
    const std::string sh = platform::FindExecutable("sh");
    EXPECT_TRUE(sh == "/usr/bin/sh" || sh == "/bin/sh") << sh;
    EXPECT_EQ(platform::FindExecutable("/bin/sh"), "/bin/sh");
    EXPECT_EQ(platform::FindExecutable("no-such-program-qz2"), "");
    EXPECT_EQ(platform::FindExecutable(dir.File("data.txt")), "") << "not executable";
    EXPECT_EQ(platform::FindExecutable(dir.Path()), "") << "a folder";
    EXPECT_EQ(platform::FindExecutable(""), "");
}

TEST(Process, ArgumentsArriveExactlyAndOutputIsCaptured) {
    TempDir dir;
    const platform::ProcessResult r =
        platform::RunProcess({"printf", "[%s]", kHostile, "", "-n"}, 5000, true);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "[" + kHostile + "][][-n]");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Process, ExitCodesMissingProgramsAndTimeouts) {
    EXPECT_EQ(platform::RunProcess({"sh", "-c", "exit 4"}, 5000, false).exitCode, 4);
    EXPECT_EQ(platform::RunProcess({"sh", "-c", "kill -9 $$"}, 5000, false).exitCode, 128 + 9);

    const platform::ProcessResult missing =
        platform::RunProcess({"no-such-program-qz2"}, 1000, true);
    EXPECT_FALSE(missing.started);

    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessResult slow =
        platform::RunProcess({"sh", "-c", "sleep 30 & sleep 30"}, 200, true);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(Process, StartDetachedDoesNotWaitAndPassesArgumentsExactly) {
    TempDir dir;
    const std::string script = dir.File("record.sh");
    WriteBytes(script,
               "#!/bin/sh\nsleep 2\nprintf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"\n");
    ::chmod(script.c_str(), 0755);
    const std::string record = dir.File("record");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::StartDetached({script, kHostile, record}));
    // The script sleeps for 2 s: a start that waited for it cannot come back in 1.5 s, even on a
    // loaded machine where starting a process alone takes a few hundred ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    for (int i = 0; i < 800 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadBytes(record), kHostile);

    EXPECT_FALSE(platform::StartDetached({dir.File("missing.sh")}));
    WriteBytes(dir.File("bad.sh"), "not a program");
    ::chmod(dir.File("bad.sh").c_str(), 0755);
    EXPECT_FALSE(platform::StartDetached({dir.File("bad.sh")})) << "exec fails: no #! line";
    EXPECT_FALSE(platform::StartDetached({}));
}

TEST(Process, StartDetachedRunsInTheGivenFolderAndFailsWhenItCannotBeEntered) {
    TempDir dir;
    const std::string script = dir.File("where.sh");
    WriteBytes(script, "#!/bin/sh\npwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    const std::string record = dir.File("where");
    std::filesystem::create_directories(dir.File("work folder"));
    EXPECT_TRUE(platform::StartDetached({script, record}, dir.File("work folder")));
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadBytes(record),
              std::filesystem::canonical(dir.File("work folder")).string() + "\n");
    // A regular file where the folder should be.
    WriteBytes(dir.File("plain"), "x");
    EXPECT_FALSE(platform::StartDetached({script, record}, dir.File("plain")));
}

} // namespace
