// The bug-trace report: exception codes and texts of the fault signals, the error number, the
// report file and its layout, the machine lines, the module list of a maps text and dumps that
// were cut short.

#include "app/CXExceptionHandler.h"
#include "app/CrashReport.h"
#include "app/FaultHandler.h"

#include "platform/IniFile.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

TEST(CXExceptionHandler, SignalsMapToTheirExceptionCodes) {
    struct Case {
        int signal, code;
        bool guard;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005u}, {SIGSEGV, SEGV_ACCERR, true, 0xC00000FDu},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094u},   {SIGFPE, FPE_INTOVF, false, 0xC0000095u},
        {SIGFPE, FPE_FLTDIV, false, 0xC000008Eu},   {SIGFPE, FPE_FLTOVF, false, 0xC0000091u},
        {SIGFPE, FPE_FLTUND, false, 0xC0000093u},   {SIGFPE, FPE_FLTRES, false, 0xC000008Fu},
        {SIGFPE, FPE_FLTINV, false, 0xC0000090u},   {SIGILL, ILL_ILLOPC, false, 0xC000001Du},
        {SIGILL, ILL_PRVOPC, false, 0xC0000096u},   {SIGBUS, BUS_ADRERR, false, 0xC0000006u},
        {SIGTRAP, TRAP_BRKPT, false, 0x80000003u},  {SIGABRT, 0, false, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + "/" + std::to_string(c.code));
        EXPECT_EQ(CXExceptionHandler::CodeOfSignal(c.signal, c.code, c.guard), c.expected);
    }
}

TEST(CXExceptionHandler, ExceptionTextNamesCodeAndAddresses) {
    struct Case {
        uint32_t code;
        uint64_t at, access;
        bool write;
        const char* text;
    };
    const Case cases[] = {
        {0xC0000005u, 0x401000, 0x10, true,
         "Exception EXCEPTION_ACCESS_VIOLATION: The thread tried to read from or write to a "
         "virtual address for which it does not have the appropriate access. (0xc0000005) at "
         "address 0x00401000 trying to write address 0x00000010."},
        {0xC0000005u, 0x7F1234567890ull, 0x123456789ull, false,
         "Exception EXCEPTION_ACCESS_VIOLATION: The thread tried to read from or write to a "
         "virtual address for which it does not have the appropriate access. (0xc0000005) at "
         "address 0x34567890 trying to read address 0x23456789."},
        {0xC0000094u, 0xABC, 0, false,
         "Exception EXCEPTION_INT_DIVIDE_BY_ZERO: The thread tried to divide an integer value by "
         "an integer divisor of zero. (0xc0000094) at address 0x00000abc."},
        {0xC00000FDu, 0x1, 0, false,
         "Exception EXCEPTION_STACK_OVERFLOW: The thread used up its stack. (0xc00000fd) at "
         "address 0x00000001."},
        {0x80000003u, 0x2, 0, false,
         "Exception EXCEPTION_BREAKPOINT: A breakpoint was encountered. (0x80000003) at address "
         "0x00000002."},
        {0x80000001u, 0x3, 0, false,
         "Exception EXCEPTION_GUARD_PAGE (0x80000001) at address 0x00000003."},
        {0u, 0x401000, 0, false, "Unknown exception."},
        {0xE06D7363u, 0x401000, 0, false, "Unknown exception."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        CXExceptionHandler(c.code, c.at, c.access, c.write).FormatExceptionText(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(CXExceptionHandler, ErrorMessageNeedsRoomForTheWholeText) {
    const CXExceptionHandler unknown(0, 0, 0, false);
    char buffer[64] = "stale";
    unsigned helpId = 99;
    EXPECT_TRUE(unknown.GetErrorMessage(buffer, sizeof buffer, &helpId));
    EXPECT_STREQ(buffer, "Unknown exception.");
    EXPECT_EQ(helpId, 0u);
    // 18 characters need 19 bytes.
    EXPECT_FALSE(unknown.GetErrorMessage(buffer, 18, &helpId));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(unknown.GetErrorMessage(buffer, 19, nullptr));
}

TEST(CXExceptionHandler, ReportErrorShowsTheExceptionTextAndGivesTheAnswer) {
    const CXExceptionHandler fault(CXExceptionHandler::kIntDivideByZero, 0x401000, 0, false);
    std::vector<platform::UserMessage> shown;
    const auto show = [&shown](const platform::UserMessage& message) {
        shown.push_back(message);
        return platform::MessageAnswer::No;
    };
    EXPECT_EQ(fault.ReportError(show), platform::MessageAnswer::No);
    EXPECT_EQ(
        fault.ReportError(show, platform::MessageButtons::YesNo, platform::MessageIcon::Warning),
        platform::MessageAnswer::No);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Exception EXCEPTION_INT_DIVIDE_BY_ZERO: The thread tried to divide "
                             "an integer value by an integer divisor of zero. (0xc0000094) at "
                             "address 0x00401000.");
    EXPECT_TRUE(shown[0].key.empty());
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(shown[1].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(fault.ReportError({}), platform::MessageAnswer::Ok);
}

TEST(CrashReport, ErrorNumberIsLimitedAndWrapsAfterTenThousand) {
    testsupport::TempDir dir;
    const std::string ini = dir.File("QZ2Analysis.ini");
    struct Case {
        const char* stored;
        int read;
    };
    const Case cases[] = {{nullptr, 0},
                          {"7", 7},
                          {"10000", 10000},
                          {"12000", 10000},
                          {"-3", 0},
                          {"abc", 0},
                          {"99999999999999999999", 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "missing" : c.stored);
        std::filesystem::remove(ini);
        platform::IniFlushCache();
        if (c.stored != nullptr) {
            ASSERT_TRUE(platform::IniWriteString(ini, "Bug_Trace", "ErrorNumber", c.stored));
        }
        int number = -1;
        EXPECT_TRUE(app::ReadErrorNumber(ini, number));
        EXPECT_EQ(number, c.read);
    }
    ASSERT_TRUE(app::WriteErrorNumber(ini, 10001));
    EXPECT_EQ(platform::IniReadString(ini, "Bug_Trace", "ErrorNumber", ""), "0");
    ASSERT_TRUE(app::WriteErrorNumber(ini, 10000));
    EXPECT_EQ(platform::IniReadString(ini, "Bug_Trace", "ErrorNumber", ""), "10000");
}

TEST(CrashReport, ReportIsFiledUnderItsNumberAndCounted) {
    testsupport::TempDir dir;
    const app::SReportIdentity identity{"QZ2Analysis", "  -  3.41.00", "_Error.loe",
                                        "QZ2Analysis.ini"};
    const std::string ini = dir.File("QZ2Analysis.ini");
    ASSERT_TRUE(platform::IniWriteString(ini, "Bug_Trace", "ErrorNumber", "10000"));
    testsupport::WriteBytes(dir.File("010000_Error.loe"), "an older report");
    EXPECT_EQ(app::WriteCrashReport(dir.Path(), identity, "report"), dir.File("010000_Error.loe"));
    EXPECT_EQ(testsupport::ReadBytes(dir.File("010000_Error.loe")), "report");
    EXPECT_EQ(platform::IniReadString(ini, "Bug_Trace", "ErrorNumber", ""), "0");

    // A report that cannot be written is still counted.
    std::filesystem::create_directory(dir.File("000000_Error.loe"));
    EXPECT_EQ(app::WriteCrashReport(dir.Path(), identity, "report"), "");
    EXPECT_EQ(platform::IniReadString(ini, "Bug_Trace", "ErrorNumber", ""), "1");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("000000_Error.loe")));
}

TEST(CrashReport, LayoutSeparatesThePartsWithLineEnds) {
    const app::SReportIdentity identity{"QZ2Analysis", "  -  3.41.00", "_Error.loe",
                                        "QZ2Analysis.ini"};
    EXPECT_EQ(app::ComposeCrashReport(identity, "E", "S\r\n", "M"),
              "QZ2Analysis  -  "
              "3.41.00\r\n\r\n\r\n\r\n\r\nE\r\n\r\n\r\n\r\n\r\n\r\n\r\nS\r\n\r\n\r\nM\r\n");
    EXPECT_EQ(app::TerminationMessage("QZ2Analysis"),
              "An internal error occurred:\nQZ2Analysis will be terminated!");
}

TEST(CrashReport, MegabytesAreRoundedUp) {
    struct Case {
        uint64_t bytes, megabytes;
    };
    const Case cases[] = {{0, 0},       {1, 1},       {1048575, 1},
                          {1048576, 1}, {1048577, 2}, {uint64_t{1} << 47, 134217728}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(app::MegaBytesRoundedUp(c.bytes), c.megabytes);
    }
}

TEST(CrashReport, SystemInfoLines) {
    testsupport::ScopedEnvironment environment;
    environment.Set("TZ", "UTC");
    ::tzset();
    app::SSystemFigures f;
    f.now = 1700000000; // Tuesday, November 14, 2023 22:13:20 UTC
    f.programPath = "/opt/qz2/qz2analysis";
    f.login = "anna";
    f.kernelMajor = 6;
    f.kernelMinor = 1;
    f.kernelPatch = 0x10005;
    f.processors = 4;
    f.processorType = 8664;
    f.physicalBytes = 8ull << 30;
    f.physicalFreeBytes = 2ull << 30;
    f.swapBytes = 1;
    f.swapFreeBytes = 0;
    f.addressSpaceBytes = 1048576;
    f.addressSpaceFreeBytes = 1048577;
    EXPECT_EQ(app::FormatSystemInfo(f),
              "Error occurred at Tuesday, November 14, 2023 [22:13:20]\r\n"
              "/opt/qz2/qz2analysis, run by anna.\r\n"
              "Operating system:  unknown Windows version (6.1.5).\r\n"
              "4 processor(s), type 8664.\r\n"
              "75% memory in use.\r\n"
              "8192 MBytes physical memory.\r\n"
              "2048 MBytes physical memory free.\r\n"
              "1 MBytes paging file.\r\n"
              "0 MBytes paging file free.\r\n"
              "1 MBytes user address space.\r\n"
              "2 MBytes user address space free.\r\n");
    f.programPath.clear();
    f.login.clear();
    EXPECT_NE(app::FormatSystemInfo(f).find("\r\nUnknown, run by Unknown.\r\n"), std::string::npos);
    environment.Unset("TZ");
    ::tzset();
}

TEST(CrashReport, ModuleListHoldsTheMappedElfFilesByAddress) {
    testsupport::ScopedEnvironment environment;
    environment.Set("TZ", "UTC");
    ::tzset();
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("prog"), std::string("\x7F"
                                                          "ELF",
                                                          4) +
                                                  std::string(96, '\0'));
    testsupport::WriteBytes(dir.File("libz.so"), std::string("\x7F"
                                                             "ELF",
                                                             4) +
                                                     "xx");
    testsupport::WriteBytes(dir.File("font.ttf"), "not an executable");
    struct utimbuf times {
        1700000001, 1700000001
    }; // two-second precision: 22:13:20
    ASSERT_EQ(::utime(dir.File("prog").c_str(), &times), 0);
    const std::string maps =
        "7f0000000000-7f0000001000 r-xp 00000000 08:01 12 " + dir.File("libz.so") + "\n" +
        "55aa10001000-55aa10003000 r-xp 00001000 08:01 11 " + dir.File("prog") + "\n" +
        "55aa10000000-55aa10001000 r--p 00000000 08:01 11 " + dir.File("prog") + "\n" +
        "7f0000002000-7f0000003000 r--p 00000000 08:01 13 " + dir.File("font.ttf") + "\n" +
        "7f0000004000-7f0000005000 r-xp 00000000 08:01 14 " + dir.File("gone.so") + " (deleted)\n" +
        "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 [stack]\n" + "garbage line\n";
    const std::string list = app::FormatModuleList(maps);
    const std::string first = "Module 1\r\n" + dir.File("prog") +
                              "\r\n"
                              "Image Base: 0x10000000  Image Size: 0x00003000\r\n"
                              "Checksum:   0x00000000  Time Stamp: 0x6553f101\r\n"
                              "File Size:  100         File Time:  11/14/2023 22:13:20\r\n"
                              "Version Information:\r\n"
                              "   Company:    \r\n"
                              "   Product:    \r\n"
                              "   FileDesc:   \r\n"
                              "   FileVer:    0.0.0.0\r\n"
                              "   ProdVer:    0.0.0.0\r\n"
                              "\r\n";
    EXPECT_EQ(list.substr(0, first.size()), first);
    EXPECT_NE(list.find("Module 2\r\n" + dir.File("libz.so") + "\r\n"), std::string::npos);
    // Gone from the disk but holding code: listed without size and time.
    EXPECT_NE(list.find("Module 3\r\n" + dir.File("gone.so") + " (deleted)\r\n"),
              std::string::npos);
    EXPECT_NE(list.find("File Size:  0           File Time:  \r\n"), std::string::npos);
    EXPECT_EQ(list.find("font.ttf"), std::string::npos);
    EXPECT_EQ(list.find("Module 4"), std::string::npos);
    EXPECT_EQ(app::MappedBytes(maps), 0x1000u * 4 + 0x2000u + 0x21000u);
    environment.Unset("TZ");
    ::tzset();
}

TEST(FaultDump, CutShortDumpKeepsWhatItHolds) {
    testsupport::TempDir dir;
    std::string header(app::SFaultDump::kHeaderSize, '\0');
    const auto put32 = [&header](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            header[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    put32(0, app::SFaultDump::kMagic);
    put32(4, SIGSEGV);
    put32(8, SEGV_MAPERR);
    put32(12, 1);
    put32(16, 0x401000);
    put32(24, 0x10);
    testsupport::WriteBytes(dir.File("whole"), header + "55aa0000-55aa1000 r-xp 0 0:0 1 /x\n");
    app::SFaultDump whole;
    ASSERT_TRUE(app::ReadFaultDump(dir.File("whole"), whole));
    EXPECT_EQ(whole.signal, SIGSEGV);
    EXPECT_TRUE(whole.write);
    EXPECT_FALSE(whole.stackGuard);
    EXPECT_EQ(whole.instructionAddress, 0x401000u);
    EXPECT_EQ(whole.accessAddress, 0x10u);
    EXPECT_EQ(whole.maps, "55aa0000-55aa1000 r-xp 0 0:0 1 /x\n");

    testsupport::WriteBytes(dir.File("short"), header.substr(0, 10));
    app::SFaultDump cut;
    ASSERT_TRUE(app::ReadFaultDump(dir.File("short"), cut));
    EXPECT_EQ(cut.signal, SIGSEGV);
    EXPECT_EQ(cut.signalCode, SEGV_MAPERR & 0xFFFF);
    EXPECT_EQ(cut.instructionAddress, 0u);
    EXPECT_TRUE(cut.maps.empty());

    testsupport::WriteBytes(dir.File("other"), "not a dump at all");
    app::SFaultDump other;
    EXPECT_FALSE(app::ReadFaultDump(dir.File("other"), other));
    EXPECT_FALSE(app::ReadFaultDump(dir.File("missing"), other));
}

TEST(FaultDump, HandlerIsInstalledOnlyWhereTheReportEntryRuns) {
    testsupport::TempDir dir;
    EXPECT_FALSE(app::InstallFaultHandler(dir.Path()));
}
