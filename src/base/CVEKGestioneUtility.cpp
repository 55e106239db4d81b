#include "base/CVEKGestioneUtility.h"

#include "platform/ProgramFolder.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Windows-style separators in stored names become native ones.
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool IsDrive(const std::string& level) {
    return level.size() == 2 && level[1] == ':' &&
           ((level[0] >= 'A' && level[0] <= 'Z') || (level[0] >= 'a' && level[0] <= 'z'));
}

// One plain create when missing; a failure is the caller's to ignore.
// A drive letter never names a folder here, even when a folder of that name exists.
bool EnsureFolder(const std::string& folder) {
    if (IsDrive(folder)) {
        return false;
    }
    return CVEKGestioneUtility::FolderExists(folder) || ::mkdir(folder.c_str(), 0777) == 0;
}

// Makes base/sub level by level; base must exist.
void EnsureSubfolders(const std::string& base, const std::string& sub) {
    std::string path = base;
    std::size_t start = 0;
    while (start <= sub.size()) {
        std::size_t end = sub.find('/', start);
        if (end == std::string::npos) {
            end = sub.size();
        }
        if (end > start) {
            path.push_back('/');
            path.append(sub, start, end - start);
            if (!EnsureFolder(path)) {
                return;
            }
        }
        start = end + 1;
    }
}

std::string ProgramSubfolder(const char* folder, const std::string& name, bool create) {
    const std::string path = CVEKGestioneUtility::GetExeFolder() + folder;
    if (create) {
        EnsureFolder(path);
    }
    return name.empty() ? path : path + "/" + Native(name);
}

} // namespace

CVEKGestioneUtility::~CVEKGestioneUtility() = default;

std::string CVEKGestioneUtility::GetExeFolder() {
    return platform::ProgramFolder();
}

std::string CVEKGestioneUtility::MakeExeFolderPath(const std::string& name) {
    return GetExeFolder() + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeExeSubPath(const std::string& name) {
    return name.empty() ? GetExeFolder() : GetExeFolder() + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeHelpPath(const std::string& name) {
    return ProgramSubfolder(kHelpFolder, name, false);
}

std::string CVEKGestioneUtility::GetDataFolder() {
    return ProgramSubfolder(kDataFolder, "", true);
}

std::string CVEKGestioneUtility::GetDataSubfolder(const std::string& sub) {
    const std::string data = GetDataFolder();
    if (sub.empty()) {
        return data;
    }
    const std::string native = Native(sub);
    EnsureSubfolders(data, native);
    return data + "/" + native;
}

std::string CVEKGestioneUtility::MakeDataPath(const std::string& sub, const std::string& name) {
    const std::string data = GetDataFolder();
    const std::string native = Native(sub);
    EnsureSubfolders(data, native);
    return data + "/" + native + "/" + Native(name);
}

std::string CVEKGestioneUtility::MakeTracksPath(const std::string& name) {
    return ProgramSubfolder(kTracksFolder, name, true);
}

std::string CVEKGestioneUtility::MakeProfilesPath(const std::string& name) {
    return ProgramSubfolder(kProfilesFolder, name, true);
}

std::string CVEKGestioneUtility::GetDatabaseFolder() {
    return ProgramSubfolder(kDatabaseFolder, "", true);
}

bool CVEKGestioneUtility::FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CVEKGestioneUtility::FolderExists(const std::string& path) {
    std::string native = Native(path);
    if (native.size() > 1 && native.back() == '/') {
        native.pop_back();
    }
    if (native.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CVEKGestioneUtility::CreateFolderTree(const std::string& path) {
    const std::string native = Native(path);
    std::size_t sep = native.find('/');
    while (sep != std::string::npos) {
        // An empty level (the root, or a doubled separator) needs nothing.
        if (sep > 0 && native[sep - 1] != '/' && !EnsureFolder(native.substr(0, sep))) {
            return false;
        }
        sep = native.find('/', sep + 1);
    }
    return native.empty() || EnsureFolder(native);
}

void CVEKGestioneUtility::ComputeByteSum(const void* data, std::size_t length, uint32_t& sum) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t total = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // psadbw adds 8 bytes into a 64-bit lane at once; the lanes cannot overflow, and the low
    // 32 bits of the total are the wrapped 32-bit sum.
    const __m128i zero = _mm_setzero_si128();
    __m128i acc0 = zero;
    __m128i acc1 = zero;
    for (; i + 64 <= length; i += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
        const __m128i a = _mm_sad_epu8(_mm_loadu_si128(p), zero);
        const __m128i b = _mm_sad_epu8(_mm_loadu_si128(p + 1), zero);
        const __m128i c = _mm_sad_epu8(_mm_loadu_si128(p + 2), zero);
        const __m128i d = _mm_sad_epu8(_mm_loadu_si128(p + 3), zero);
        acc0 = _mm_add_epi64(acc0, _mm_add_epi64(a, b));
        acc1 = _mm_add_epi64(acc1, _mm_add_epi64(c, d));
    }
    for (; i + 16 <= length; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(bytes + i);
        acc0 = _mm_add_epi64(acc0, _mm_sad_epu8(_mm_loadu_si128(p), zero));
    }
    const __m128i acc = _mm_add_epi64(acc0, acc1);
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    total = lanes[0] + lanes[1];
#endif
    for (; i < length; ++i) {
        total += bytes[i];
    }
    sum = static_cast<uint32_t>(total);
}
