#pragma once
// Processor faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) end the program with a bug-trace
// report. The handler runs on its own stack, writes a raw dump with async-signal-safe calls only
// and re-executes the program in report mode, which formats and files the report.
//
// Dump layout (little-endian, written in one piece before the maps):
//    0 u32 magic 0x504D4451 ("QDMP")    4 i32 signal     8 i32 si_code
//   12 u32 flags: 1 the fault wrote, 2 the fault hit the stack's guard
//   16 u64 instruction address          24 u64 accessed address (si_addr)
//   32 u64[32] return addresses (0 where the frame chain ends)
//  288 the text of /proc/self/maps, to the end of the file

#include <array>
#include <cstdint>
#include <string>

namespace app {

inline constexpr const char* kCrashReportOption = "--crash-report";

struct SFaultDump {
    static constexpr uint32_t kMagic = 0x504D4451u;
    static constexpr std::size_t kHeaderSize = 288;
    int signal = 0;
    int signalCode = 0;
    bool write = false;
    bool stackGuard = false;
    uint64_t instructionAddress = 0;
    uint64_t accessAddress = 0;
    std::array<uint64_t, 32> returnAddresses{};
    std::string maps;
};

// Reads a dump; a dump cut short keeps what it holds (the rest stays 0 or empty). False when
// the file cannot be read or is no dump.
[[nodiscard]] bool ReadFaultDump(const std::string& path, SFaultDump& dump);

// Installs the fault handlers for the life of the process, with everything they need prepared:
// the dump path in programFolder, this program's path and the report command line. Only a
// program whose main runs the report-mode entry (CrashReportMain) installs them; elsewhere this
// does nothing and answers false.
bool InstallFaultHandler(const std::string& programFolder);

// Marks this program as one whose main runs the report-mode entry (CrashReportMain does it).
void SetReportModeEntryPresent();

} // namespace app
