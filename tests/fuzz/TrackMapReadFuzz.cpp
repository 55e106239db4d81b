// Any bytes as a track-map file (.mp) in the TRACKS folder: the map manager keeps a valid map
// of as many points as its record counts (the points the file lacks are zero) and at most 90
// segments, or no map at all with one message; never a crash or a read out of bounds.

#include "fuzz/FuzzFolder.h"
#include "platform/ProgramFolder.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Trap(bool fault) {
    if (fault) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool folderSet = [] {
        (void)platform::SetProgramFolder(fuzz::TheFolder().Path());
        return true;
    }();
    (void)folderSet;
    (void)fuzz::TheFolder().Write("TRACKS/fuzz.mp", data, size);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    int messages = 0;
    map.SetMessageSink([&messages](const platform::UserMessage&) { ++messages; });
    const int result = map.LoadMap("fuzz.mp");
    Trap(map.GetMapName() != "fuzz.mp" || map.GetMapBaseName() != "fuzz");
    if (result != 1) {
        Trap(result != 0 || map.IsValid() || map.GetPointCount() != 0 || messages != 1);
        return 0;
    }
    const CVEKGestioneMappa::SCircuitoFile& record = map.GetRecord();
    const std::uint32_t count = record.GetPointCount();
    Trap(!map.IsValid() || messages != 0 || count == 0 || count > CVEKGestioneMappa::kMaxPoints ||
         map.GetPointCount() != count);
    // The record and the points as stored, as far as the file holds them, zero beyond.
    constexpr std::size_t kRecord = CVEKGestioneMappa::kRecordSize;
    const std::size_t header = size < kRecord ? size : kRecord;
    Trap(header > 0 && std::memcmp(record.bytes.data(), data, header) != 0);
    for (std::size_t i = header; i < kRecord; ++i) {
        Trap(record.bytes[i] != 0);
    }
    const auto* points = reinterpret_cast<const std::uint8_t*>(map.GetPoints().data());
    const std::size_t checked =
        std::size_t{count < 64 ? count : 64} * CVEKGestioneMappa::kPointSize;
    for (std::size_t i = 0; i < checked; ++i) {
        Trap(points[i] != (kRecord + i < size ? data[kRecord + i] : 0));
    }
    const auto segments = map.GetSegments();
    Trap(segments.size() > CVEKGestioneMappa::kMaxSegments);
    for (std::size_t i = 0; i <= CVEKGestioneMappa::kMaxSegments; ++i) {
        const auto kind = map.GetSegmentKind(i);
        Trap(i < segments.size() ? static_cast<std::uint16_t>(kind) != segments[i].kind
                                 : kind != CVEKGestioneMappa::SegmentKind::Straight);
    }
    volatile std::size_t sink =
        record.GetName().size() + record.GetTestName().size() + record.GetLapLabel().size();
    (void)sink;
    return 0;
}
