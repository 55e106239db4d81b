// The machine and module parts of the bug-trace report (declared in CXExceptionHandler.h).

#include "app/CXExceptionHandler.h"

#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace app {

namespace {

// Indexed by tm_wday, which counts from Sunday as 0.
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Results longer than 1199 characters are cut, so text of unknown length, such as a module's path,
// is appended outside it. Strings are passed as C strings.
std::string Printf(const char* format, auto... values) {
    char text[1200];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Caps at 2147483647, so that a large figure cannot turn negative under "%d".
int ToInt(uint64_t value) {
    return static_cast<int>(std::min<uint64_t>(value, 0x7FFFFFFF));
}

// A "key: value kB" figure of /proc/meminfo, in bytes.
uint64_t MemInfoBytes(const std::string& meminfo, std::string_view key) {
    // The colon keeps a key from matching a longer one that begins with it.
    const std::size_t at = meminfo.find(std::string(key) + ":");
    if (at == std::string::npos) {
        return 0;
    }
    std::size_t p = at + key.size() + 1;
    while (p < meminfo.size() && meminfo[p] == ' ') {
        ++p;
    }
    uint64_t kib = 0;
    (void)std::from_chars(meminfo.data() + p, meminfo.data() + meminfo.size(), kib);
    // The file's kB are units of 1024 bytes: 2048 kB gives 2097152.
    return kib * 1024;
}

// One line of a maps text. The range runs from start up to, but not including, end; path is empty
// for a mapping without a file.
struct SMapping {
    uint64_t start = 0;
    uint64_t end = 0;
    bool executable = false;
    std::string path;
};

bool ParseMapsLine(std::string_view line, SMapping& m) {
    const char* first = line.data();
    const char* last = line.data() + line.size();
    auto r = std::from_chars(first, last, m.start, 16);
    if (r.ec != std::errc() || r.ptr == last || *r.ptr != '-') {
        return false;
    }
    r = std::from_chars(r.ptr + 1, last, m.end, 16);
    // Refusing a reversed range keeps the unsigned end - start from wrapping where sizes are
    // worked out.
    if (r.ec != std::errc() || m.end < m.start) {
        return false;
    }
    const std::string_view rest(r.ptr, static_cast<std::size_t>(last - r.ptr));
    // rest begins with the blank after the end address, so in " r-xp" index 3 is the execute flag.
    m.executable = rest.size() > 3 && rest[3] == 'x';
    // The path runs from the first slash to the end of the line, blanks included. Names such as
    // [heap] have no slash and leave it empty. The " (deleted)" that the kernel adds for a removed
    // file stays in the path, so opening it fails and ElfState gives -1.
    const std::size_t slash = rest.find('/');
    m.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    return true;
}

std::vector<SMapping> ParseMaps(std::string_view maps) {
    std::vector<SMapping> mappings;
    while (!maps.empty()) {
        const std::size_t end = maps.find('\n');
        SMapping m;
        // A line that does not parse is skipped and the lines after it are still read.
        if (ParseMapsLine(maps.substr(0, end), m)) {
            mappings.push_back(std::move(m));
        }
        // With no line end left, npos + 1 would be 0 and the loop would never finish, so the whole
        // remainder is dropped instead.
        maps.remove_prefix(end == std::string_view::npos ? maps.size() : end + 1);
    }
    return mappings;
}

// base starts at the highest value and end at 0, so the first mapping folded in with min and max
// sets both.
struct SModule {
    uint64_t base = ~uint64_t{0};
    uint64_t end = 0;
    bool executable = false;
};

// 1: an ELF file, 0: a readable file that is none, -1: unreadable.
int ElfState(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // A short or failed read counts as a file that is no ELF file, not as unreadable.
    return n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' ? 1 : 0;
}

std::string FileLines(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return Printf("File Size:  %-10d  File Time:  %s", 0, "");
    }
    // An odd second is lowered to the even one before it: 10:15:07 is shown as 10:15:06.
    std::time_t time = st.st_mtime - (st.st_mtime % 2);
    std::tm local{};
    localtime_r(&time, &local);
    const std::string when =
        Printf("%d/%d/%d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
               local.tm_hour, local.tm_min, local.tm_sec);
    return Printf("File Size:  %-10d  File Time:  %s", ToInt(static_cast<uint64_t>(st.st_size)),
                  when.c_str());
}

std::string ModuleText(int number, const std::string& path, const SModule& module) {
    struct stat st {};
    const bool readable = ::stat(path.c_str(), &st) == 0;
    std::string text = Printf("Module %d\r\n", number) + path + "\r\n";
    // Only the low 32 bits are printed, so a base of 0x7f1234560000 appears as 0x34560000.
    text += Printf("Image Base: 0x%08x  Image Size: 0x%08x\r\n",
                   static_cast<uint32_t>(module.base & 0xFFFFFFFFu),
                   static_cast<uint32_t>((module.end - module.base) & 0xFFFFFFFFu));
    // The time stamp is the file's modification time in seconds, or 0 when stat fails.
    text += Printf("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u,
                   readable ? static_cast<uint32_t>(st.st_mtime & 0xFFFFFFFF) : 0u);
    text += FileLines(path) + "\r\n";
    text += "Version Information:\r\n";
    text += "   Company:    \r\n   Product:    \r\n   FileDesc:   \r\n";
    text += "   FileVer:    0.0.0.0\r\n   ProdVer:    0.0.0.0\r\n\r\n";
    return text;
}

} // namespace

// programPath and login are not set here; while they stay empty, FormatSystemInfo prints "Unknown"
// for them.
SSystemFigures ReadSystemFigures(uint64_t usedAddressSpace) {
    SSystemFigures f;
    f.now = std::time(nullptr);
    std::string meminfo;
    (void)platform::ReadWholeFile("/proc/meminfo", meminfo);
    f.physicalBytes = MemInfoBytes(meminfo, "MemTotal");
    f.physicalFreeBytes = MemInfoBytes(meminfo, "MemAvailable");
    f.swapBytes = MemInfoBytes(meminfo, "SwapTotal");
    f.swapFreeBytes = MemInfoBytes(meminfo, "SwapFree");
    struct rlimit limit {};
    // Without a limit, the 47 bits of a user address space.
    f.addressSpaceBytes = (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
                              ? limit.rlim_cur
                              : (uint64_t{1} << 47);
    // The limit is this process's and the usage the faulting one's, so usage can exceed it; the
    // unsigned difference would then wrap, and 0 is given instead.
    f.addressSpaceFreeBytes =
        f.addressSpaceBytes > usedAddressSpace ? f.addressSpaceBytes - usedAddressSpace : 0;
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which is reported as one processor.
    f.processors = processors > 0 ? static_cast<int>(processors) : 1;
#if defined(__x86_64__)
    f.processorType = 8664;
#elif defined(__i386__)
    f.processorType = 586;
#endif
    struct utsname names {};
    if (::uname(&names) == 0) {
        // Reads the leading numbers only: "6.8.0-45-generic" gives 6, 8 and 0. Parts that are
        // absent stay 0.
        std::sscanf(names.release, "%u.%u.%u", &f.kernelMajor, &f.kernelMinor, &f.kernelPatch);
    }
    return f;
}

std::string FormatSystemInfo(const SSystemFigures& f) {
    std::tm local{};
    localtime_r(&f.now, &local);
    std::string text = Printf("Error occurred at %s, %s %d, %d [%02d:%02d:%02d]\r\n",
                              kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12], local.tm_mday,
                              local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    // The cuts keep the line inside Printf's buffer: 518 + 198 characters and the few fixed ones
    // stay well below 1200.
    const std::string path = f.programPath.empty() ? "Unknown" : f.programPath.substr(0, 518);
    const std::string login = f.login.empty() ? "Unknown" : f.login.substr(0, 198);
    text += Printf("%s, run by %s.\r\n", path.c_str(), login.c_str());
    text += Printf("Operating system:  %s (%u.%u.%u).\r\n", "unknown Windows version",
                   f.kernelMajor, f.kernelMinor, f.kernelPatch & 0xFFFFu);
    text += Printf("%d processor(s), type %d.\r\n", f.processors, f.processorType);
    const uint64_t used =
        f.physicalBytes > f.physicalFreeBytes ? f.physicalBytes - f.physicalFreeBytes : 0;
    // The percentage is rounded down: 5 of 16 units used gives 31. A total of 0, as when the key
    // was not found, would otherwise divide by zero.
    text += Printf("%d%% memory in use.\r\n",
                   f.physicalBytes == 0 ? 0 : ToInt(used * 100 / f.physicalBytes));
    const std::pair<const char*, uint64_t> lines[] = {
        {"%d MBytes physical memory.\r\n", f.physicalBytes},
        {"%d MBytes physical memory free.\r\n", f.physicalFreeBytes},
        {"%d MBytes paging file.\r\n", f.swapBytes},
        {"%d MBytes paging file free.\r\n", f.swapFreeBytes},
        {"%d MBytes user address space.\r\n", f.addressSpaceBytes},
        {"%d MBytes user address space free.\r\n", f.addressSpaceFreeBytes},
    };
    for (const auto& [format, bytes] : lines) {
        // Rounding up shows 1048577 bytes as 2 MBytes.
        text += Printf(format, ToInt(MegaBytesRoundedUp(bytes)));
    }
    return text;
}

uint64_t MappedBytes(std::string_view maps) {
    uint64_t bytes = 0;
    for (const SMapping& m : ParseMaps(maps)) {
        // Mappings without a file count too, since this measures address space in use and not the
        // size of modules.
        bytes += m.end - m.start;
    }
    return bytes;
}

// Folds the mappings into one module per path, drops those that do not qualify and numbers the
// rest from 1 by rising base. Gaps between a file's mappings count toward its image size.
std::string FormatModuleList(std::string_view maps) {
    std::map<std::string, SModule> byPath;
    for (const SMapping& m : ParseMaps(maps)) {
        if (m.path.empty()) {
            continue;
        }
        SModule& module = byPath[m.path];
        module.base = std::min(module.base, m.start);
        module.end = std::max(module.end, m.end);
        module.executable = module.executable || m.executable;
    }
    // A multimap, because two paths with the same base must both be listed; a map would drop the
    // second.
    std::multimap<uint64_t, std::string> byBase;
    for (const auto& [path, module] : byPath) {
        // A file that is gone is still listed when it held code.
        const int elf = ElfState(path);
        if (elf == 1 || (elf < 0 && module.executable)) {
            byBase.emplace(module.base, path);
        }
    }
    std::string text;
    int number = 0;
    for (const auto& [base, path] : byBase) {
        text += ModuleText(++number, path, byPath[path]);
    }
    return text;
}

} // namespace app
