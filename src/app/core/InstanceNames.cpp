#include "app/core/InstanceNames.h"

#include "platform/gdi/RegisteredMessages.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

std::string FileNamePart(std::string_view text, std::size_t limit) {
    std::string part(text.substr(0, limit));
    for (char& c : part) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    return part;
}

bool IsOwnPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

const std::array<std::string_view, kIdentitySlotCount>& IdentityNames() {
    static const std::array<std::string_view, kIdentitySlotCount> names{
        gdi::kMsgIdentitySlot0, gdi::kMsgIdentitySlot1, gdi::kMsgIdentitySlot2,
        gdi::kMsgIdentitySlot3, std::string_view(),     std::string_view()};
    return names;
}

int IdentitySlotOfName(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    const auto& names = IdentityNames();
    for (int slot = 0; slot < kIdentitySlotCount; ++slot) {
        if (names[static_cast<std::size_t>(slot)] == name) {
            return slot;
        }
    }
    return -1;
}

std::string ShortDigest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

std::string PerUserInstanceName(std::string_view base, std::string_view host,
                                std::string_view login, std::string_view programFolder) {
    std::string name(base);
    if (!login.empty()) {
        name += '-';
        name += FileNamePart(host, kUserNamePartLimit);
        name += '-';
        name += FileNamePart(login, kUserNamePartLimit);
    }
    name += '-';
    name += ShortDigest(programFolder);
    return name;
}

std::string CurrentHostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        return {};
    }
    return host;
}

std::string CurrentLoginName() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
        found->pw_name == nullptr) {
        return {};
    }
    return found->pw_name;
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime != nullptr && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        return runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp != nullptr && *tmp == '/') ? tmp : "/tmp";
    folder += "/qz2analysis-";
    folder += std::to_string(::geteuid());
    ::mkdir(folder.c_str(), 0700);
    // Someone else's folder of that name must not receive our lock and socket.
    return IsOwnPrivateFolder(folder) ? folder : std::string();
}

std::string LocalSocketPath(std::string_view folder, std::string_view name) {
    std::string path = std::string(folder) + "/" + std::string(name);
    if (path.size() <= kLocalSocketPathLimit) {
        return path;
    }
    std::string digest(1, '-');
    digest += ShortDigest(name);
    const std::size_t head = std::string(folder).size() + 1;
    const std::size_t keep = kLocalSocketPathLimit > head + digest.size()
                                 ? kLocalSocketPathLimit - head - digest.size()
                                 : 0;
    return std::string(folder) + "/" + std::string(name.substr(0, keep)) + digest;
}

std::string LoggerSetupSocketName(std::string_view login) {
    std::string name(gdi::kMsgOtherInstanceQuery);
    if (!login.empty()) {
        name += '-';
        name += FileNamePart(login, kUserNamePartLimit);
    }
    return name;
}

std::string FileFromCommandLine(const std::vector<std::string>& arguments) {
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.empty() || (!optionsEnded && argument.front() == '-')) {
            continue;
        }
        return argument;
    }
    return {};
}

} // namespace app
