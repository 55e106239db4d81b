#include "trackmap/CVEKGestioneMappa.h"

#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

CVEKGestioneMappa::ReadFaultHook& ReadFault() {
    static CVEKGestioneMappa::ReadFaultHook hook;
    return hook;
}

// Fills as much of buffer as the file holds: the bytes read, or -1 on a read error.
std::int64_t ReadFully(int fd, const std::string& path, void* buffer, std::size_t size) {
    if (ReadFault() && ReadFault()(path)) {
        return -1;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// A name that stays inside the TRACKS folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

void CVEKGestioneMappa::SetReadFaultHookForTests(ReadFaultHook hook) {
    ReadFault() = std::move(hook);
}

CVEKGestioneMappa::CVEKGestioneMappa(CUnitPreferences* unitPreferences, IProfile* profile,
                                     int reserved)
    : m_unitPreferences(unitPreferences), m_profile(profile) {
    (void)reserved;
}

CVEKGestioneMappa::~CVEKGestioneMappa() = default;

void CVEKGestioneMappa::SetMapName(const std::string& name) {
    m_mapName = name;
    const std::size_t dot = name.rfind('.');
    m_mapBaseName = dot == std::string::npos ? name : name.substr(0, dot);
}

int CVEKGestioneMappa::LoadMap(const std::string& name) {
    SetMapName(name);
    if (!IsPlainFileName(name)) {
        return 0;
    }
    const std::string path = platform::ProgramFolder() + "/TRACKS/" + name;
    if (::access(path.c_str(), F_OK) != 0) {
        return 0;
    }
    return ReadMapFile(path);
}

int CVEKGestioneMappa::ReadMapFile(const std::string& path) {
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return 0;
    }
    ClearMap();
    // A file shorter than the record must not mix with the map read before.
    m_record.Clear();
    const std::int64_t header = ReadFully(fd, path, m_record.Data(), kRecordSize);
    const std::uint32_t count = header < 0 ? 0 : m_record.GetPointCount();
    if (header >= 0 && (count == 0 || count > kMaxPoints)) {
        return RefuseForMemory(fd);
    }
    if (header >= 0) {
        try {
            m_points.assign(count, SMapPoint{});
        } catch (const std::bad_alloc&) {
            return RefuseForMemory(fd);
        }
    }
    const std::int64_t body =
        header < 0 ? -1 : ReadFully(fd, path, m_points.data(), std::size_t{count} * kPointSize);
    ::close(fd);
    if (body < 0) {
        ClearMap();
        Report("ID_MSGAPP_127", "APP_MESSAGES", "Error creating map file %s", path);
        return 0;
    }
    m_valid = true;
    return 1;
}

int CVEKGestioneMappa::RefuseForMemory(int fd) {
    ::close(fd);
    ClearMap();
    Report("MSGAPP_INSUFF_TRY", "MSG_TABLE",
           "Insufficient memory to perform the operation. Try to close some other running "
           "Windows applications",
           {});
    return 0;
}

void CVEKGestioneMappa::ClearMap() {
    m_points.clear();
    m_points.shrink_to_fit();
    m_valid = false;
}

std::vector<CVEKGestioneMappa::SMapSegment> CVEKGestioneMappa::GetSegments() const {
    const std::size_t n = std::min<std::size_t>(m_record.GetSegmentCount(), kMaxSegments);
    std::vector<SMapSegment> segments;
    segments.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        segments.push_back(m_record.GetSegment(i));
    }
    return segments;
}

CVEKGestioneMappa::SegmentKind CVEKGestioneMappa::GetSegmentKind(std::size_t i) const {
    if (i >= std::min<std::size_t>(m_record.GetSegmentCount(), kMaxSegments)) {
        return SegmentKind::Straight;
    }
    return static_cast<SegmentKind>(m_record.GetSegment(i).kind);
}

void CVEKGestioneMappa::Report(const char* key, const char* table, const char* text,
                               const std::string& path) {
    if (!m_sink) {
        return;
    }
    std::string shown = lang::Text(text, table, key);
    if (const std::size_t at = shown.find("%s"); at != std::string::npos) {
        shown.replace(at, 2, path);
    }
    platform::UserMessage message;
    message.text = std::move(shown);
    message.icon = platform::MessageIcon::Warning;
    m_sink(message);
}
