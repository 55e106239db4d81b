// Processor faults in a real process: the test program faults after its start-up, re-executes
// itself in report mode, files the numbered bug-trace report, counts it and exits with 3.

#include "ChildProcess.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class CrashHandler : public ::testing::Test {
protected:
    // Runs the probe to its fault and gives its output.
    std::string Fault(const char* kind, int& exitCode) {
        qputenv("QZ2_CRASH_MESSAGE_TO_STDERR", "1");
        apptest::Child probe(
            apptest::TestProgram("xwinapp_probe"),
            {"--program-folder", QString::fromStdString(folder.Path()), QString("--fault=") + kind},
            runtime.Path(), {}, true);
        exitCode = probe.WaitForExit(60000);
        qunsetenv("QZ2_CRASH_MESSAGE_TO_STDERR");
        return probe.Output();
    }

    std::string ErrorNumber() {
        platform::IniFlushCache();
        return platform::IniReadString(folder.File("QZ2Analysis.ini"), "Bug_Trace", "ErrorNumber",
                                       "");
    }

    testsupport::TempDir folder;
    testsupport::TempDir runtime;
};

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(CrashHandler, WriteToAddress0x10IsFiledAsReportSevenAndCounted) {
    const std::string ini = folder.File("QZ2Analysis.ini");
    ASSERT_TRUE(platform::IniWriteString(ini, "Bug_Trace", "ErrorNumber", "7"));
    int exitCode = -1;
    const std::string output = Fault("write", exitCode);
    EXPECT_EQ(exitCode, 3) << output;
    EXPECT_NE(output.find("An internal error occurred:\nQZ2Analysis will be terminated!"),
              std::string::npos)
        << output;
    platform::IniFlushCache();
    EXPECT_EQ(platform::IniReadString(ini, "Bug_Trace", "ErrorNumber", ""), "8");
    // The report and nothing else of the fault (the dump is gone).
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::vector<std::string>{"000007_Error.loe", "QZ2Analysis.ini", "UserSettings"}));
    const std::string report = testsupport::ReadBytes(folder.File("000007_Error.loe"));
    EXPECT_EQ(report.rfind("QZ2Analysis  -  3.41.00\r\n\r\n\r\n\r\n\r\nException "
                           "EXCEPTION_ACCESS_VIOLATION",
                           0),
              0u)
        << report;
    const std::size_t end = report.find("\r\n\r\n\r\n\r\n\r\n\r\n\r\nError occurred at ");
    ASSERT_NE(end, std::string::npos) << report;
    const std::string exception = report.substr(0, end);
    EXPECT_NE(exception.find("(0xc0000005)"), std::string::npos);
    EXPECT_TRUE(exception.ends_with("trying to write address 0x00000010.")) << exception;
    EXPECT_NE(report.find("Module 1\r\n" + apptest::TestProgram("xwinapp_probe") + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(report.ends_with("\r\n\r\n\r\n"));
}

TEST_F(CrashHandler, FaultsAreNamedByTheirExceptionCode) {
    struct Case {
        const char* fault;
        const char* text;
    };
    const Case cases[] = {
        {"divide", "Exception EXCEPTION_INT_DIVIDE_BY_ZERO: The thread tried to divide an integer "
                   "value by an integer divisor of zero. (0xc0000094) at address 0x"},
        {"stack", "Exception EXCEPTION_STACK_OVERFLOW: The thread used up its stack. (0xc00000fd) "
                  "at address 0x"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        int exitCode = -1;
        const std::string output = Fault(c.fault, exitCode);
        EXPECT_EQ(exitCode, 3) << output;
        char name[32];
        std::snprintf(name, sizeof name, "%06d_Error.loe", number++);
        const std::string report = testsupport::ReadBytes(folder.File(name));
        EXPECT_NE(report.find(c.text), std::string::npos) << report;
        platform::IniFlushCache();
        EXPECT_EQ(
            platform::IniReadString(folder.File("QZ2Analysis.ini"), "Bug_Trace", "ErrorNumber", ""),
            std::to_string(number));
    }
}

TEST_F(CrashHandler, ExceptionInAButtonIsShownAndTheProgramGoesOn) {
    apptest::Child probe(
        apptest::TestProgram("xwinapp_probe"),
        {"--program-folder", QString::fromStdString(folder.Path()), "--throw-in-button"},
        runtime.Path());
    EXPECT_EQ(probe.WaitForExit(60000), 0) << probe.Output();
    const std::string output = probe.Output();
    const std::size_t shown = output.find("\nmessage: x (icon 3)\n");
    EXPECT_NE(shown, std::string::npos) << output;
    EXPECT_GT(output.find("\nclicked again\n"), shown) << output;
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"UserSettings"}));
}

TEST_F(CrashHandler, FaultObjectReachingTheEventLoopIsFiledAndEndsTheProgram) {
    ASSERT_TRUE(
        platform::IniWriteString(folder.File("QZ2Analysis.ini"), "Bug_Trace", "ErrorNumber", "4"));
    apptest::Child probe(
        apptest::TestProgram("xwinapp_probe"),
        {"--program-folder", QString::fromStdString(folder.Path()), "--throw-fault"},
        runtime.Path());
    EXPECT_EQ(probe.WaitForExit(60000), 3) << probe.Output();
    const std::string output = probe.Output();
    EXPECT_NE(output.find("\nmessage: An internal error occurred:\nQZ2Analysis will be "
                          "terminated! (icon 3)\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("clicked again"), std::string::npos) << output;
    EXPECT_EQ(ErrorNumber(), "5");
    const std::string report = testsupport::ReadBytes(folder.File("000004_Error.loe"));
    EXPECT_NE(report.find("(0xc0000005) at address 0x00401000 trying to write address "
                          "0x00000010.\r\n\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Module 1\r\n" + apptest::TestProgram("xwinapp_probe") + "\r\n"),
              std::string::npos)
        << report;
}

TEST_F(CrashHandler, FaultInReportModeEndsTheProcess) {
    qputenv("XWINAPP_PROBE_FAULT_IN_REPORT", "1");
    apptest::Child probe(
        apptest::TestProgram("xwinapp_probe"),
        {"--program-folder", QString::fromStdString(folder.Path()), "--fault=write"},
        runtime.Path());
    const int exitCode = probe.WaitForExit(60000);
    qunsetenv("XWINAPP_PROBE_FAULT_IN_REPORT");
    // Ended by the second fault itself: no second report program, no loop.
    EXPECT_NE(exitCode, -1) << probe.Output();
    EXPECT_TRUE(probe.Crashed()) << probe.Output();
    EXPECT_EQ(ErrorNumber(), "1");
    EXPECT_TRUE(std::filesystem::exists(folder.File("000000_Error.loe")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("000001_Error.loe")));
}

TEST_F(CrashHandler, ReportModeFilesWhatTheDumpHolds) {
    // The first 10 bytes of a dump: the magic, SIGSEGV and half of its code.
    const std::string cutShort = std::string("QDMP", 4) + std::string("\x0b\0\0\0\x01\0", 6);
    struct Case {
        const char* name;
        std::string bytes;
        const char* exception;
    };
    const Case cases[] = {
        {".fault-1.dump", cutShort, "at address 0x00000000 trying to read address 0x00000000."},
        {"notes.txt", "not a dump", "Unknown exception."},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteBytes(folder.File(c.name), c.bytes);
        qputenv("QZ2_CRASH_MESSAGE_TO_STDERR", "1");
        apptest::Child report(apptest::TestProgram("xwinapp_probe"),
                              {"--crash-report", QString::fromStdString(folder.File(c.name)),
                               "--program-folder", QString::fromStdString(folder.Path())},
                              runtime.Path(), {}, true);
        EXPECT_EQ(report.WaitForExit(60000), 3) << report.Output();
        qunsetenv("QZ2_CRASH_MESSAGE_TO_STDERR");
        char name[32];
        std::snprintf(name, sizeof name, "%06d_Error.loe", number++);
        const std::string text = testsupport::ReadBytes(folder.File(name));
        EXPECT_NE(
            text.find(std::string(c.exception) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\nError occurred at "),
            std::string::npos)
            << text;
        EXPECT_TRUE(text.ends_with("\r\n\r\n\r\n")) << text;
        EXPECT_EQ(ErrorNumber(), std::to_string(number));
    }
    // The dump is removed; a file that is none stays.
    EXPECT_FALSE(std::filesystem::exists(folder.File(".fault-1.dump")));
    EXPECT_EQ(testsupport::ReadBytes(folder.File("notes.txt")), "not a dump");
}
