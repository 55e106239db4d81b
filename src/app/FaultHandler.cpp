/*
 * Turns a processor fault into a dump file and a restart of the same program in report mode.
 * InstallFaultHandler builds the paths, arguments and stack limit in static storage during normal
 * running, publishes them through s_prepared and only then registers OnFault, which uses them
 * without a null check. On a fault, OnFault has WriteDump store the header and memory map, then
 * replaces the process through execve. ReadFaultDump decodes that file at the same byte offsets,
 * so writer and reader must change together. SetReportModeEntryPresent has to run before
 * InstallFaultHandler, which otherwise installs nothing.
 */
#include "app/FaultHandler.h"

#include "platform/FileIo.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace app {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr std::size_t kAltStackSize = 256 * 1024;
// How far below the stack's low end an access still counts as running off the stack, since a large
// frame can step well past the boundary.
constexpr uint64_t kGuardReach = 1024 * 1024;

// Prepared before any fault: the handler allocates nothing.
struct SPrepared {
    std::string dumpPath;
    std::string programPath;
    std::vector<std::string> arguments;
    // Points into the strings of arguments, so a change to those means rebuilding this list.
    std::vector<char*> argv;
    uint64_t stackLow = 0;
};

bool s_entryPresent = false;
SPrepared* s_prepared = nullptr;
volatile sig_atomic_t s_inHandler = 0;

void PutU32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void PutU64(unsigned char* at, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint32_t GetU32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

uint64_t GetU64(const std::string& bytes, std::size_t at) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Reads memory that may be unmapped without faulting.
bool ReadOwnMemory(uint64_t address, void* out, std::size_t size) {
    struct iovec local {
        out, size
    };
    struct iovec remote {
        reinterpret_cast<void*>(address), size
    };
    // The kernel reports an unmapped address as an error or a short count instead of raising a
    // signal, so only a full read counts as success.
    return ::syscall(SYS_process_vm_readv, ::getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<long>(size);
}

// Follows the saved frame pointers: 0 where the chain ends or cannot be read.
void WalkFrames(uint64_t frame, uint64_t* addresses, int count) {
    for (int i = 0; i < count; ++i) {
        uint64_t pair[2] = {0, 0};
        // pair[0] is the caller's saved frame pointer and pair[1] the return address. On a stop,
        // frame is not advanced, so the remaining entries fail the same test and become 0 too.
        if (frame == 0 || !ReadOwnMemory(frame, pair, sizeof pair) || pair[0] == 0) {
            addresses[i] = 0;
            continue;
        }
        addresses[i] = pair[1];
        frame = pair[0];
    }
}

void WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) {
            return;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void CopyMaps(int fd) {
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(maps, buffer, sizeof buffer)) > 0;) {
        WriteAll(fd, buffer, static_cast<std::size_t>(n));
    }
    ::close(maps);
}

void WriteDump(int signal, siginfo_t* info, void* context) {
    unsigned char header[SFaultDump::kHeaderSize] = {};
    const auto* uc = static_cast<const ucontext_t*>(context);
    const uint64_t access = reinterpret_cast<uint64_t>(info->si_addr);
    // Without the x86-64 registers, the accessed address stands in for the instruction and the
    // frame chain stays empty.
    uint64_t instruction = access;
    uint64_t frame = 0;
    bool write = false;
#if defined(__x86_64__)
    instruction = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
    frame = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RBP]);
    // Bit 1 of the x86 page-fault error code is set when the access was a write.
    write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
    const uint64_t low = s_prepared->stackLow;
    // Adding the reach to access, rather than subtracting it from low, avoids wrapping below zero.
    // With low at 0x10000000, accesses from 0x0FF00000 to 0x10000FFF count as the guard.
    const bool guard =
        signal == SIGSEGV && low != 0 && access < low + 4096 && access + kGuardReach >= low;
    PutU32(header, SFaultDump::kMagic);
    PutU32(header + 4, static_cast<uint32_t>(signal));
    PutU32(header + 8, static_cast<uint32_t>(info->si_code));
    PutU32(header + 12, (write ? 1u : 0u) | (guard ? 2u : 0u));
    PutU64(header + 16, instruction);
    PutU64(header + 24, access);
    uint64_t addresses[32] = {};
    WalkFrames(frame, addresses, 32);
    // 32 addresses of 8 bytes, starting at offset 32, end at 288, which is exactly kHeaderSize.
    for (int i = 0; i < 32; ++i) {
        PutU64(header + 32 + 8 * i, addresses[i]);
    }
    const int fd =
        ::open(s_prepared->dumpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    WriteAll(fd, header, sizeof header);
    CopyMaps(fd);
    ::close(fd);
}

// SA_NODEFER lets a fault inside WriteDump enter here again; the flag then skips the dump and goes
// straight to execve. That call returns only on failure, which leaves _exit to end the process.
void OnFault(int signal, siginfo_t* info, void* context) {
    // A second fault while the dump is written: report what it holds.
    if (s_inHandler == 0) {
        s_inHandler = 1;
        WriteDump(signal, info, context);
    }
    ::execve(s_prepared->programPath.c_str(), s_prepared->argv.data(), environ);
    ::_exit(3);
}

uint64_t StackLow() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* address = nullptr;
    std::size_t size = 0;
    const bool ok = ::pthread_attr_getstack(&attributes, &address, &size) == 0;
    ::pthread_attr_destroy(&attributes);
    return ok ? reinterpret_cast<uint64_t>(address) : 0;
}

bool InstallSignals() {
    // Static, because the kernel keeps using this memory after the function returns.
    static std::vector<char> altStack(kAltStackSize);
    stack_t stack{};
    stack.ss_sp = altStack.data();
    stack.ss_size = altStack.size();
    if (::sigaltstack(&stack, nullptr) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    // SA_ONSTACK is needed when the normal stack is exhausted. SA_NODEFER with the empty mask also
    // leaves the signal unblocked in the report program, since execve passes the signal mask on.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (const int signal : kFaultSignals) {
        // The call stands before "&& ok" so that one failure does not keep the remaining signals
        // from being tried.
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    }
    return ok;
}

} // namespace

void SetReportModeEntryPresent() {
    s_entryPresent = true;
}

bool InstallFaultHandler(const std::string& programFolder) {
    if (!s_entryPresent) {
        return false;
    }
    static SPrepared prepared;
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return false;
    }
    prepared.programPath.assign(self, static_cast<std::size_t>(n));
    prepared.dumpPath = programFolder + "/.fault-" + std::to_string(::getpid()) + ".dump";
    prepared.arguments = {prepared.programPath, kCrashReportOption, prepared.dumpPath,
                          "--program-folder", programFolder};
    prepared.argv.clear();
    for (std::string& argument : prepared.arguments) {
        prepared.argv.push_back(argument.data());
    }
    prepared.argv.push_back(nullptr);
    prepared.stackLow = StackLow();
    // The walker's first run happens here, where a fault of its own would be harmless.
    uint64_t warmUp[4] = {};
    WalkFrames(reinterpret_cast<uint64_t>(__builtin_frame_address(0)), warmUp, 4);
    s_prepared = &prepared;
    return InstallSignals();
}

bool ReadFaultDump(const std::string& path, SFaultDump& dump) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes) || bytes.size() < 4 ||
        GetU32(bytes, 0) != SFaultDump::kMagic) {
        return false;
    }
    // Padding with zeros lets the fixed offsets below be read without bounds checks: a dump cut at
    // 96 bytes yields eight return addresses and 24 zeros.
    const std::string padded =
        bytes.size() < SFaultDump::kHeaderSize
            ? bytes + std::string(SFaultDump::kHeaderSize - bytes.size(), '\0')
            : bytes.substr(0, SFaultDump::kHeaderSize);
    dump.signal = static_cast<int>(GetU32(padded, 4));
    dump.signalCode = static_cast<int>(GetU32(padded, 8));
    const uint32_t flags = GetU32(padded, 12);
    dump.write = (flags & 1u) != 0;
    dump.stackGuard = (flags & 2u) != 0;
    dump.instructionAddress = GetU64(padded, 16);
    dump.accessAddress = GetU64(padded, 24);
    for (std::size_t i = 0; i < dump.returnAddresses.size(); ++i) {
        dump.returnAddresses[i] = GetU64(padded, 32 + 8 * i);
    }
    dump.maps = bytes.size() > SFaultDump::kHeaderSize ? bytes.substr(SFaultDump::kHeaderSize)
                                                       : std::string();
    return true;
}

} // namespace app
