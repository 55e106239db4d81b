/*
 * Keeps one track map in memory, reads and writes it as a file, and scales or rotates its points.
 * LoadMap checks the name and passes the path to ReadMapFile, which drops the old map, reads the
 * record, sizes the points by its count and sets the valid flag last. The static point operations
 * work on any record and its points; rotation takes its centre from the record's bounds, so these
 * must be up to date first. Read failures that have a message go through Report, while a failed
 * write only keeps its reason.
 */
#include "trackmap/CVEKGestioneMappa.h"

#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IProfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <type_traits>
#include <unistd.h>

namespace {

// One hook serves all objects of the process; being a local static, it is built on first use.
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
    // A single read may deliver fewer bytes than asked, so the loop runs until the buffer is full
    // or the file ends. A file that ends early is no error: with 746 bytes wanted and 100 present
    // the answer is 100.
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        // A signal interrupted the call before any data came; the same read is tried again.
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
    // A zero byte is refused because the path is later passed as a C string, which would end there
    // and name another file. "a.mp" passes, "../a.mp" does not.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

void CVEKGestioneMappa::SetReadFaultHookForTests(ReadFaultHook hook) {
    ReadFault() = std::move(hook);
}

static_assert(sizeof(CVEKGestioneMappa::SMapPoint) == CVEKGestioneMappa::kPointSize &&
                  std::is_trivially_copyable_v<CVEKGestioneMappa::SMapPoint>,
              "points are read and written in place");

CVEKGestioneMappa::CVEKGestioneMappa(CUnitPreferences* unitPreferences, IProfile* profile,
                                     int reserved)
    : m_unitPreferences(unitPreferences), m_profile(profile) {
    (void)reserved;
    InitFromSource();
}

// This form leaves the unit preferences null; the other one leaves the test null.
CVEKGestioneMappa::CVEKGestioneMappa(IProfile* profile, const CTLX* test)
    : m_test(test), m_profile(profile) {
    InitFromSource();
}

CVEKGestioneMappa::~CVEKGestioneMappa() = default;

void CVEKGestioneMappa::InitFromSource() {
    m_mapAlgorithm = m_profile != nullptr ? m_profile->GetAlgoritmoMappa() : 0;
}

int CVEKGestioneMappa::QuerySource() {
    if (m_profile == nullptr) {
        return m_mapAlgorithm;
    }
    // Written first and then read back, so the caller sees the value the profile really holds; the
    // member keeps its own.
    m_profile->SetAlgoritmoMappa(m_mapAlgorithm);
    return m_profile->GetAlgoritmoMappa();
}

void CVEKGestioneMappa::SetMapName(const std::string& name) {
    m_mapName = name;
    // Only the last dot counts: "ring.v2.mp" gives "ring.v2", and ".mp" gives an empty base name.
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
    m_lastMessage.reset();
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    // The map read before is still whole here, as clearing starts only once the file is open.
    if (fd < 0) {
        return 0;
    }
    ClearMap();
    // A file shorter than the record must not mix with the map read before.
    m_record.Clear();
    const std::int64_t header = ReadFully(fd, path, m_record.Data(), kRecordSize);
    // Only -1 counts as a read error; a header cut short is judged by its point count alone.
    const std::uint32_t count = header < 0 ? 0 : m_record.GetPointCount();
    // The count comes from the file and decides the allocation below, so it is limited first:
    // 4,000,000 points take 32,000,000 bytes.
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

// Closes the descriptor itself, so a caller must return at once and not close it again.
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
    // Clearing alone keeps the capacity; this asks for the memory to be given back.
    m_points.shrink_to_fit();
    m_record.SetPointCount(0);
    m_valid = false;
}

int CVEKGestioneMappa::WriteMapFile(const SCircuitoFile& record, std::span<const SMapPoint> points,
                                    const std::string& path) {
    m_writeFailure = {};
    // Works on a copy, so the caller's record stays as it is. The count is taken from the points,
    // which keeps header and body in agreement whatever the record said.
    SCircuitoFile header = record;
    header.SetPointCount(static_cast<std::uint32_t>(points.size()));
    header.SetUnused720(0);
    // The chain below stops at the first step that fails, so Commit is reached only after both the
    // record and the points were written.
    platform::AtomicFileWriter writer;
    // A map is the user's work: flushed to the disk before it replaces the old one.
    const bool written = writer.Open(path) && writer.Write(header.Data(), kRecordSize) &&
                         writer.Write(points.data(), points.size() * kPointSize) &&
                         writer.Commit(true);
    if (!written) {
        m_writeFailure = writer.Failure();
        // A step can fail without the writer naming a reason; a general I/O error for the path
        // then stands in, so a result of 0 comes with a failure set.
        if (!m_writeFailure.Failed()) {
            m_writeFailure = {path, EIO};
        }
        writer.Abort();
        return 0;
    }
    return 1;
}

// Only the count follows the new points. Bounds, size and segments in the record still describe
// the old ones until the caller renews them.
void CVEKGestioneMappa::SetPoints(std::vector<SMapPoint> points) {
    m_points = std::move(points);
    m_record.SetPointCount(static_cast<std::uint32_t>(m_points.size()));
}

void CVEKGestioneMappa::ComputeMapBounds(SCircuitoFile& record, std::span<const SMapPoint> points) {
    if (points.empty()) {
        return;
    }
    // From the first point, so that points wholly beyond any fixed start still give their own.
    float minX = points.front().x;
    float maxX = minX;
    float minY = points.front().y;
    float maxY = minY;
    for (const SMapPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    record.SetMinX(minX);
    record.SetMaxX(maxX);
    record.SetMinY(minY);
    record.SetMaxY(maxY);
}

void CVEKGestioneMappa::NormalizeMapPoints(SCircuitoFile& record, std::span<SMapPoint> points) {
    if (points.empty()) {
        return;
    }
    // The record keeps these bounds of the unscaled points even after the scaling below, so
    // ComputeMapBounds must run again before RotateMapPoints can find the centre of the scaled
    // map.
    ComputeMapBounds(record, points);
    const float minX = record.GetMinX();
    const float minY = record.GetMinY();
    const float dx = record.GetMaxX() - minX;
    const float dy = record.GetMaxY() - minY;
    float width = 0.0F;
    float height = 0.0F;
    // Extents of 200 by 50 give a width of 10000 and a height of 50 * 10000 / 200 = 2500. Equal
    // extents take the second branch and give 10000 twice. With both at 0 neither branch runs,
    // which avoids a division by zero.
    if (dy < dx) {
        width = kMapSpan;
        height = dy * kMapSpan / dx;
    } else if (dy > 0.0F) {
        height = kMapSpan;
        width = dx * kMapSpan / dy;
    }
    record.SetWidth(width);
    record.SetHeight(height);
    // An axis without extent has nothing to scale: it lies at 0.
    const float sx = dx > 0.0F ? width / dx : 0.0F;
    // In the example both factors are 50 (10000 / 200 and 2500 / 50), so the map keeps its
    // proportions.
    const float sy = dy > 0.0F ? height / dy : 0.0F;
    for (SMapPoint& p : points) {
        p.x = sx * (p.x - minX);
        p.y = sy * (p.y - minY);
    }
}

void CVEKGestioneMappa::RotateMapPoints(const SCircuitoFile& record, std::span<SMapPoint> points,
                                        float angle) {
    if (angle == 0.0F) {
        return;
    }
    // The bounds are only read here; after the rotation they no longer fit the points.
    const double cx = record.GetMinX() + (record.GetMaxX() - record.GetMinX()) * 0.5;
    const double cy = record.GetMinY() + (record.GetMaxY() - record.GetMinY()) * 0.5;
    for (SMapPoint& p : points) {
        const double ox = p.x - cx;
        const double oy = p.y - cy;
        const double r = std::sqrt(ox * ox + oy * oy);
        // A point on the centre has no direction and would divide by zero below; it stays where it
        // is.
        if (r == 0.0) {
            continue;
        }
        // Rounding can push the quotient just past 1, where acos gives no number, hence the clamp.
        double a = std::acos(std::clamp(ox / r, -1.0, 1.0));
        // acos covers only 0 to pi, the half above the centre, so points below need the sign
        // turned. A point 2 below the centre gets -pi/2; rotated by pi/2 it ends 2 to the right.
        if (p.y < cy) {
            a = -a;
        }
        p.x = static_cast<float>(cx + r * std::cos(angle + a));
        p.y = static_cast<float>(cy + r * std::sin(angle + a));
    }
}

std::vector<CVEKGestioneMappa::SMapSegment> CVEKGestioneMappa::GetSegments() const {
    // The stored count is 16 bits from the file and may exceed the 90 entries the record has room
    // for.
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
    // The stored number is cast as it is, so a file may yield a value that none of the enumerators
    // names.
    return static_cast<SegmentKind>(m_record.GetSegment(i).kind);
}

void CVEKGestioneMappa::Report(const char* key, const char* table, const char* text,
                               const std::string& argument) {
    // Recorded before the sink is looked at, so GetLastMessage works without one. The text is kept
    // with its "%s" and the argument beside it.
    m_lastMessage = SMapMessage{key, table, text, argument, platform::MessageIcon::Warning};
    m_textBuffer = *key != '\0' ? lang::Text(text, table, key) : std::string(text);
    if (!m_sink) {
        return;
    }
    platform::UserMessage message;
    message.icon = platform::MessageIcon::Warning;
    message.buttons = platform::MessageButtons::Ok;
    if (argument.empty()) {
        // Translated where it is shown.
        message.key = key;
        message.table = table;
        message.text = text;
    } else {
        // Translated here, so that the argument goes into the user's text.
        message.text = m_textBuffer;
        // Only the first "%s" is replaced; a translation without one is shown without the
        // argument.
        if (const std::size_t at = message.text.find("%s"); at != std::string::npos) {
            message.text.replace(at, 2, argument);
        }
    }
    m_sink(message);
}
