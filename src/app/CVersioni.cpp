#include "app/CVersioni.h"

#include "app/core/AppConstants.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

std::uint32_t LoadU32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value =
            (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

void StoreU32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// At most the layout's size: whatever follows it is never looked at.
bool ReadHead(const std::string& path, std::string& bytes) {
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    bytes.assign(CVersioni::kFileSize, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

} // namespace

CVersioni::CVersioni()
    : CVersioni(platform::ExecutableFolder() + "/" + std::string(app::kVersionFileName)) {}

CVersioni::CVersioni(std::string path) : m_path(std::move(path)) {}

bool CVersioni::ReadNumbers(const std::string& bytes, std::size_t& offset) {
    int32_t* const targets[12] = {&m_major, &m_minor, &m_build, nullptr, nullptr, nullptr,
                                  nullptr,  nullptr,  nullptr,  nullptr, nullptr, nullptr};
    for (int i = 0; i < 12; ++i, offset += 4) {
        if (offset + 4 > bytes.size()) {
            return false;
        }
        const auto value = static_cast<int32_t>(LoadU32(bytes, offset));
        if (targets[i] != nullptr) {
            *targets[i] = value;
            continue;
        }
        CVersione& component = m_components[static_cast<std::size_t>((i - 3) / 3)];
        switch ((i - 3) % 3) {
        case 0:
            component.SetA(value);
            break;
        case 1:
            component.SetB(value);
            break;
        default:
            component.SetC(value);
            break;
        }
    }
    return true;
}

bool CVersioni::Read() {
    std::string bytes;
    if (!ReadHead(m_path, bytes) || bytes.size() < 4 || LoadU32(bytes, 0) != kOpeningMagic) {
        return false;
    }
    std::size_t offset = 4;
    if (!ReadNumbers(bytes, offset) || offset + 4 > bytes.size() ||
        LoadU32(bytes, offset) != Checksum()) {
        return false;
    }
    offset += 4;
    for (CVersione& component : m_components) {
        if (offset + CVersione::kTextBytes > bytes.size()) {
            return false;
        }
        component.SetTextBytes(bytes.data() + offset);
        offset += CVersione::kTextBytes;
    }
    return offset + 4 <= bytes.size() && LoadU32(bytes, offset) == kClosingMagic;
}

void CVersioni::GetVersion(int32_t& major, int32_t& minor, int32_t& build) const {
    major = m_major;
    minor = m_minor;
    build = m_build;
}

std::string CVersioni::GetVersionText() const {
    char text[48];
    std::snprintf(text, sizeof text, "%d.%02d.%02d", m_major, m_minor, m_build);
    return text;
}

std::uint32_t CVersioni::Checksum() const {
    std::uint32_t sum = static_cast<std::uint32_t>(m_major) + static_cast<std::uint32_t>(m_minor) +
                        static_cast<std::uint32_t>(m_build);
    for (const CVersione& component : m_components) {
        sum += static_cast<std::uint32_t>(component.GetA()) +
               static_cast<std::uint32_t>(component.GetB()) +
               static_cast<std::uint32_t>(component.GetC());
    }
    return sum;
}

std::string CVersioni::Serialise() const {
    std::string bytes;
    bytes.reserve(kFileSize);
    StoreU32(bytes, kOpeningMagic);
    for (const int32_t value : {m_major, m_minor, m_build}) {
        StoreU32(bytes, static_cast<std::uint32_t>(value));
    }
    for (const CVersione& component : m_components) {
        for (const int32_t value : {component.GetA(), component.GetB(), component.GetC()}) {
            StoreU32(bytes, static_cast<std::uint32_t>(value));
        }
    }
    StoreU32(bytes, Checksum());
    for (const CVersione& component : m_components) {
        bytes.append(component.TextBytes().data(), CVersione::kTextBytes);
    }
    StoreU32(bytes, kClosingMagic);
    return bytes;
}

bool CVersioni::Write() {
    return platform::WriteFileAtomic(m_path, Serialise());
}

std::unique_ptr<IVersioni> CreateVersionInfo() {
    try {
        return std::make_unique<CVersioni>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
