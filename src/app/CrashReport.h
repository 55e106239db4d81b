#pragma once
// The bug-trace report: its number in the INI file ([Bug_Trace] ErrorNumber, 0 to 10000), the
// report file "%06d" + suffix in the program folder, and the report mode of the program that a
// fault re-executes.

#include "app/CXExceptionHandler.h"

#include <functional>
#include <string>

namespace app {

inline constexpr std::string_view kBugTraceSection = "Bug_Trace";
inline constexpr std::string_view kErrorNumberKey = "ErrorNumber";
inline constexpr int kMaxErrorNumber = 10000;
// Set (to anything): report mode writes its closing message to standard error instead of
// showing it (tests).
inline constexpr const char* kCrashMessageToStderr = "QZ2_CRASH_MESSAGE_TO_STDERR";

// The stored number limited to 0..10000 (missing or not a number: 0). Always true.
bool ReadErrorNumber(const std::string& iniPath, int& number);
// "%d" of the number, or 0 when it is above 10000.
[[nodiscard]] bool WriteErrorNumber(const std::string& iniPath, int number);

// The values of the application that the report names.
struct SReportIdentity {
    std::string appName;
    std::string versionText;
    std::string bugTraceSuffix;
    std::string iniFileName;
};

// Name and version, five line ends, the exception, seven line ends, the system information,
// two line ends, the module list, one line end.
[[nodiscard]] std::string ComposeCrashReport(const SReportIdentity& identity,
                                             const std::string& exceptionText,
                                             const std::string& systemInfo,
                                             const std::string& moduleList);

// Files the report under the current error number in folder and counts it (also when the file
// cannot be written). The report file's path, empty when it could not be written.
std::string WriteCrashReport(const std::string& folder, const SReportIdentity& identity,
                             const std::string& reportText);

// The exception's report (its text, this machine, its modules) filed as WriteCrashReport does.
std::string FileCrashReport(const std::string& folder, const SReportIdentity& identity,
                            const CXExceptionHandler& exception);

// The first call of main: -1 when the command line is no report command. Otherwise the program
// is in report mode: it files the report of the dump it was given, tells the user (through
// tellUser, or on standard error when kCrashMessageToStderr is set) and gives the exit code 3.
[[nodiscard]] int CrashReportMain(int argc, char** argv, const SReportIdentity& identity,
                                  const std::function<void(const std::string&)>& tellUser);

// "An internal error occurred:\n" + the application name + " will be terminated!".
[[nodiscard]] std::string TerminationMessage(const std::string& appName);

} // namespace app
