/*
 * Runs the program's report mode: CrashReportMain takes the dump path from the command line, turns
 * the dump into a CXExceptionHandler, files its texts under the number kept in the INI file and
 * then removes the dump. Failures on the way are printed to standard error and do not end the run,
 * so the user is still told and the exit code is still 3. The program folder is resolved before
 * anything is filed, because the INI file and the report both live in it.
 */
#include "app/CrashReport.h"

#include "app/FaultHandler.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

constexpr const char* kEol = "\r\n";

std::string LineEnds(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kEol;
    }
    return text;
}

// execve keeps the signal mask: a fault in report mode must end the process, not hang it.
void UnblockFaultSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) {
        sigaddset(&set, signal);
        // An ignored signal stays ignored across execve, so the disposition is reset along with
        // the mask.
        std::signal(signal, SIG_DFL);
    }
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::string DumpPathOf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kCrashReportOption) == 0) {
            // The option as last argument gives an empty path, just like no option, and
            // CrashReportMain then returns -1.
            return i + 1 < argc ? argv[i + 1] : std::string();
        }
    }
    return {};
}

CXExceptionHandler ExceptionOfDump(const SFaultDump& dump, bool read) {
    // A dump that could not be read gets code 0, the same as a signal that is no fault, and is
    // still reported.
    CXExceptionHandler exception(
        read ? CXExceptionHandler::CodeOfSignal(dump.signal, dump.signalCode, dump.stackGuard) : 0,
        dump.instructionAddress, dump.accessAddress, dump.write);
    exception.ReturnAddresses() = dump.returnAddresses;
    exception.SetMappings(dump.maps);
    return exception;
}

// Only a dump that the fault handler wrote into the program folder is removed: the path comes
// from the command line, and any other file stays where it is.
void RemoveDump(const std::string& dumpPath, bool read) {
    const std::filesystem::path path(dumpPath);
    const std::string name = path.filename().string();
    std::error_code error;
    // A bare file name has an empty parent path, so "." stands in for it. On an error the
    // comparison gives false and the dump stays.
    const bool inProgramFolder = std::filesystem::equivalent(
        path.parent_path().empty() ? "." : path.parent_path(), platform::ProgramFolder(), error);
    if (read && inProgramFolder && name.starts_with(".fault-") && name.ends_with(".dump")) {
        ::unlink(dumpPath.c_str());
    }
}

} // namespace

bool ReadErrorNumber(const std::string& iniPath, int& number) {
    const std::string text =
        platform::IniReadString(iniPath, kBugTraceSection, kErrorNumberKey, "0");
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // On overflow from_chars leaves value untouched, so the sign decides: twenty nines give
        // 10000, the same digits after a minus give 0.
        value = text.starts_with('-') ? 0 : kMaxErrorNumber;
    } else if (error != std::errc()) {
        value = 0;
    }
    // Text after the digits is ignored: "12abc" gives 12. Values outside the range move to its
    // nearer end, so "20000" gives 10000.
    number = static_cast<int>(std::clamp<long long>(value, 0, kMaxErrorNumber));
    return true;
}

bool WriteErrorNumber(const std::string& iniPath, int number) {
    // The count wraps: after report 10000 the caller passes 10001, 0 is stored, and the next
    // report is 000000 again.
    return platform::IniWriteString(iniPath, kBugTraceSection, kErrorNumberKey,
                                    std::to_string(number > kMaxErrorNumber ? 0 : number));
}

std::string ComposeCrashReport(const SReportIdentity& identity, const std::string& exceptionText,
                               const std::string& systemInfo, const std::string& moduleList) {
    // Nothing is put between name and version, so a blank there has to come from one of the two
    // strings.
    return identity.appName + identity.versionText + LineEnds(5) + exceptionText + LineEnds(7) +
           systemInfo + LineEnds(2) + moduleList + LineEnds(1);
}

std::string WriteCrashReport(const std::string& folder, const SReportIdentity& identity,
                             const std::string& reportText) {
    const std::string iniPath = folder + "/" + identity.iniFileName;
    int number = 0;
    (void)ReadErrorNumber(iniPath, number);
    char name[32];
    std::snprintf(name, sizeof name, "%06d", number);
    const std::string path = folder + "/" + name + identity.bugTraceSuffix;
    const bool written = platform::WriteFileAtomic(path, reportText, true);
    if (!WriteErrorNumber(iniPath, number + 1)) {
        std::fprintf(stderr, "qz2analysis: cannot count the bug-trace report in %s\n",
                     iniPath.c_str());
    }
    return written ? path : std::string();
}

std::string FileCrashReport(const std::string& folder, const SReportIdentity& identity,
                            const CXExceptionHandler& exception) {
    std::string exceptionText;
    std::string systemInfo;
    std::string moduleList;
    exception.FormatExceptionText(exceptionText);
    exception.FormatSystemInfo(systemInfo);
    exception.FormatModuleList(moduleList);
    return WriteCrashReport(folder, identity,
                            ComposeCrashReport(identity, exceptionText, systemInfo, moduleList));
}

std::string TerminationMessage(const std::string& appName) {
    return "An internal error occurred:\n" + appName + " will be terminated!";
}

int CrashReportMain(int argc, char** argv, const SReportIdentity& identity,
                    const std::function<void(const std::string&)>& tellUser) {
    // Called before the option is looked for, so an ordinary run, which leaves with -1 just below,
    // has made this call too.
    SetReportModeEntryPresent();
    const std::string dumpPath = DumpPathOf(argc, argv);
    if (dumpPath.empty()) {
        return -1;
    }
    UnblockFaultSignals();
    std::string error;
    if (!platform::ResolveProgramFolder(argc, argv, error)) {
        std::fprintf(stderr, "qz2analysis: %s\n", error.c_str());
    }
    SFaultDump dump;
    const bool read = ReadFaultDump(dumpPath, dump);
    if (FileCrashReport(platform::ProgramFolder(), identity, ExceptionOfDump(dump, read)).empty()) {
        std::fprintf(stderr, "qz2analysis: the bug-trace report could not be written\n");
    }
    RemoveDump(dumpPath, read);
    const std::string message = TerminationMessage(identity.appName);
    // Only the variable's presence counts; an empty value selects standard error as well.
    if (std::getenv(kCrashMessageToStderr) != nullptr || !tellUser) {
        std::fprintf(stderr, "%s\n", message.c_str());
    } else {
        tellUser(message);
    }
    return 3;
}

} // namespace app
