#pragma once
// The track-map computer: at most one map in memory, its record and points, read from the map
// files of the program's TRACKS folder. Messages for the user go to a sink its owner sets;
// without one they are dropped.
//
// Map file (.mp), packed little-endian: the 746-byte record SCircuitoFile, then N points of
// 8 bytes (f32 x, f32 y). Nothing follows the points; no signature or checksum.
//   0 40 bytes reserved (kept as read)       40 char[40] map name (not terminated when full)
//  80 u32 reserved   84 u32 reserved   88 u16 reserved
//  90 u32 point count N
//  94 f32 min x   98 f32 max x   102 f32 min y   106 f32 max y
// 110 f32 scaled width W             114 f32 scaled height H
// 118 u16 segment count S (at most 90)
// 120 90 x 6 bytes: u16 start point index, u16 end point index, u16 kind (0 straight, 1 and 2
//     the corners of the two turning directions); unused entries zero
// 660 char[40] test name   700 char[20] lap label (not terminated when full)
// 720 u32 no meaning (ignored on reading)   724 22 bytes reserved

#include "platform/FixedRecord.h"
#include "platform/UserMessage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CUnitPreferences;
class IProfile;

class CVEKGestioneMappa {
public:
    static constexpr std::size_t kRecordSize = 746;
    static constexpr std::size_t kPointSize = 8;
    static constexpr std::size_t kMaxSegments = 90;
    // A larger count is refused before anything is allocated (a real map has a few thousand).
    static constexpr std::uint32_t kMaxPoints = 4'000'000;

    enum class SegmentKind : std::uint16_t { Straight = 0, Corner1 = 1, Corner2 = 2 };

    struct SMapPoint {
        float x = 0.0F;
        float y = 0.0F;
    };
    struct SMapSegment {
        std::uint16_t start = 0;
        std::uint16_t end = 0;
        std::uint16_t kind = 0;
    };

    // The map record, byte for byte as stored. Its texts are answered as stored, unconverted.
    class SCircuitoFile : public platform::FixedRecord<kRecordSize> {
    public:
        [[nodiscard]] std::string GetName() const { return RawText<40, 40>(); }
        [[nodiscard]] std::uint32_t GetPointCount() const { return Field<90, std::uint32_t>(); }
        [[nodiscard]] float GetMinX() const { return Field<94, float>(); }
        [[nodiscard]] float GetMaxX() const { return Field<98, float>(); }
        [[nodiscard]] float GetMinY() const { return Field<102, float>(); }
        [[nodiscard]] float GetMaxY() const { return Field<106, float>(); }
        [[nodiscard]] float GetWidth() const { return Field<110, float>(); }
        [[nodiscard]] float GetHeight() const { return Field<114, float>(); }
        [[nodiscard]] std::uint16_t GetSegmentCount() const { return Field<118, std::uint16_t>(); }
        // Entry i of the 90 (zero beyond them).
        [[nodiscard]] SMapSegment GetSegment(std::size_t i) const {
            return {Element<120, 6, kMaxSegments, std::uint16_t>(i),
                    Element<122, 6, kMaxSegments, std::uint16_t>(i),
                    Element<124, 6, kMaxSegments, std::uint16_t>(i)};
        }
        [[nodiscard]] std::string GetTestName() const { return RawText<660, 40>(); }
        [[nodiscard]] std::string GetLapLabel() const { return RawText<700, 20>(); }
    };

    using MessageSink = std::function<void(const platform::UserMessage& message)>;

    // None of the pointers is owned; each may be null.
    CVEKGestioneMappa(CUnitPreferences* unitPreferences, IProfile* profile, int reserved);
    ~CVEKGestioneMappa();
    CVEKGestioneMappa(const CVEKGestioneMappa&) = delete;
    CVEKGestioneMappa& operator=(const CVEKGestioneMappa&) = delete;

    void SetMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    // Test seam: while set, every read from a file for whose path the hook answers true fails
    // as an I/O error would. None: reads as they come.
    using ReadFaultHook = std::function<bool(const std::string& path)>;
    static void SetReadFaultHookForTests(ReadFaultHook hook);

    // Stores the name and, as base name, the part before the last "." (the whole name without).
    void SetMapName(const std::string& name);
    // Reads <program folder>/TRACKS/<name>: 1 when the map was read; 0 without a message when
    // there is no such file (also for a name that is no plain file name), else ReadMapFile's
    // answer. The names stay set whatever the result.
    [[nodiscard]] int LoadMap(const std::string& name);
    // 1 on success (the map is valid); 0 on failure with the map cleared: a file that cannot be
    // opened says nothing, no points or too many the insufficient-memory text, a read error
    // "Error creating map file %s". A file shorter than its points leaves the rest (0, 0).
    [[nodiscard]] int ReadMapFile(const std::string& path);
    // Frees the points and clears the valid flag; the names stay.
    void ClearMap();

    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] const std::string& GetMapName() const { return m_mapName; }
    [[nodiscard]] const std::string& GetMapBaseName() const { return m_mapBaseName; }
    [[nodiscard]] std::uint32_t GetPointCount() const {
        return static_cast<std::uint32_t>(m_points.size());
    }
    [[nodiscard]] const std::vector<SMapPoint>& GetPoints() const { return m_points; }
    [[nodiscard]] const SCircuitoFile& GetRecord() const { return m_record; }
    // The record's segments, at most 90.
    [[nodiscard]] std::vector<SMapSegment> GetSegments() const;
    // The kind of segment i; Straight outside the record's segments.
    [[nodiscard]] SegmentKind GetSegmentKind(std::size_t i) const;

private:
    void Report(const char* key, const char* table, const char* text, const std::string& path);
    [[nodiscard]] int RefuseForMemory(int fd);

    // Kept as the owner hands them over; reading a map needs neither.
    [[maybe_unused]] CUnitPreferences* m_unitPreferences;
    [[maybe_unused]] IProfile* m_profile;
    SCircuitoFile m_record;
    std::vector<SMapPoint> m_points;
    bool m_valid = false;
    std::string m_mapName;
    std::string m_mapBaseName;
    MessageSink m_sink;
};
