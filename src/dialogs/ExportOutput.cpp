#include "dialogs/ExportOutput.h"

#include <charconv>
#include <cstring>

namespace dialogs {

namespace {

// Slack past a piece for one number: "%f" of the largest double has 309 digits before the point.
constexpr std::size_t kNumberRoom = 352;
constexpr std::size_t kCapacity = CExportOutput::kPieceSize + kNumberRoom;

} // namespace

CExportOutput::CExportOutput() : m_buffer(std::make_unique<char[]>(kCapacity)) {}

CExportOutput::~CExportOutput() = default;

bool CExportOutput::Open(const std::string& path) {
    m_used = 0;
    // An export killed half-way left its temporary file (of whatever name it had then) in this
    // folder: it goes before this one needs the room.
    const std::size_t slash = path.find_last_of('/');
    (void)platform::RemoveStaleTemporaryFiles(slash == std::string::npos ? "."
                                              : slash == 0               ? "/"
                                                                         : path.substr(0, slash));
    m_failed = !m_writer.Open(path);
    return !m_failed;
}

void CExportOutput::Flush() {
    if (m_used > 0 && !m_failed) {
        m_failed = !m_writer.Write(m_buffer.get(), m_used);
    }
    m_used = 0;
}

char* CExportOutput::Room(std::size_t n) {
    if (m_used + n > kCapacity || m_used >= kPieceSize) {
        Flush();
    }
    return m_buffer.get() + m_used;
}

void CExportOutput::Append(std::string_view bytes) {
    if (bytes.size() > kPieceSize) {
        // A text longer than a piece (a channel name has no length limit) goes on its own.
        Flush();
        if (!m_failed) {
            m_failed = !m_writer.Write(bytes);
        }
        return;
    }
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void CExportOutput::Append(char byte) {
    *Room(1) = byte;
    ++m_used;
}

void CExportOutput::AppendInt(std::int64_t value) {
    char* at = Room(24);
    const std::to_chars_result r = std::to_chars(at, at + 24, value);
    m_used += static_cast<std::size_t>(r.ptr - at);
}

void CExportOutput::AppendFixed(double value, int precision, bool comma) {
    char* at = Room(kNumberRoom);
    // to_chars with a precision gives printf's "%.*f" text in the C locale, "nan" and "inf"
    // included.
    const std::to_chars_result r =
        std::to_chars(at, at + kNumberRoom, value, std::chars_format::fixed, precision);
    if (comma) {
        for (char* c = at; c < r.ptr; ++c) {
            if (*c == '.') {
                *c = ',';
                break;
            }
        }
    }
    m_used += static_cast<std::size_t>(r.ptr - at);
}

void CExportOutput::AppendMilliseconds(std::uint64_t ms, bool comma) {
    char* at = Room(32);
    char* end = std::to_chars(at, at + 24, ms / 1000).ptr;
    const auto fraction = static_cast<unsigned>(ms % 1000);
    end[0] = comma ? ',' : '.';
    end[1] = static_cast<char>('0' + fraction / 100);
    end[2] = static_cast<char>('0' + fraction / 10 % 10);
    end[3] = static_cast<char>('0' + fraction % 10);
    m_used += static_cast<std::size_t>(end + 4 - at);
}

bool CExportOutput::Commit() {
    Flush();
    if (m_failed) {
        m_writer.Abort();
        return false;
    }
    return m_writer.Commit();
}

} // namespace dialogs
