/*
 * Checks how track map files are loaded, refused, written and normalised, and how points are
 * turned. The file tests put a map into the TRACKS folder of a temporary program folder, run a
 * load or write, and compare the return value, the object's state and the messages caught by a
 * sink. Return values are 1 for success and 0 for failure. The point tests need no files and work
 * on a record and a point list, where the bounds in the record must be computed before a rotation
 * uses them.
 */
#include "trackmap/CVEKGestioneMappa.h"

#include "support/AllocationFault.h"
#include "support/TempProgramFolder.h"
#include "platform/FileIo.h"
#include "support/TrackMapFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::MapFile;

// Each test gets its own folder and message list. A map joins the list only after Watch, so checks
// on messages say nothing about a map that was not watched.
class TrackMap : public ::testing::Test {
protected:
    std::string Write(const std::string& fileName, const MapFile& map) {
        std::filesystem::create_directories(m_folder.Path() + "/TRACKS");
        const std::string path = m_folder.Path() + "/TRACKS/" + fileName;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it. Writing the same name again replaces the content.
        std::ofstream(path, std::ios::binary) << map.Bytes();
        return path;
    }
    void Watch(CVEKGestioneMappa& map) {
        // The sink captures the fixture, so a watched map must not outlive the test body.
        map.SetMessageSink([this](const platform::UserMessage& m) { messages.push_back(m.text); });
    }

    testsupport::TempProgramFolder m_folder;
    std::vector<std::string> messages;
};

MapFile Square() {
    MapFile f;
    f.points = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 0}};
    // The count is a field apart from the list, which lets tests declare more or fewer points than
    // the file holds. The six points form a closed outline whose last point repeats the first. A
    // segment is given as start, end and kind, so {2, 4, 1} is a Corner1 from point 2 to point 4.
    f.pointCount = static_cast<std::uint32_t>(f.points.size());
    f.segments = {{0, 2, 0}, {2, 4, 1}};
    return f;
}

} // namespace

TEST_F(TrackMap, AMapFileLoadsItsRecordPointsAndSegments) {
    (void)Write("Demo.mp", Square());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
    EXPECT_TRUE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 6U);
    EXPECT_FLOAT_EQ(map.GetPoints()[3].x, 2.0F);
    EXPECT_FLOAT_EQ(map.GetPoints()[3].y, 1.0F);
    const CVEKGestioneMappa::SCircuitoFile& r = map.GetRecord();
    EXPECT_EQ(r.GetName(), "Demo.mp");
    EXPECT_EQ(r.GetTestName(), "Practice");
    EXPECT_EQ(r.GetLapLabel(), "lap 3 1'02.500");
    EXPECT_FLOAT_EQ(r.GetMinX(), -12.5F);
    EXPECT_FLOAT_EQ(r.GetMaxY(), 150.0F);
    EXPECT_FLOAT_EQ(r.GetWidth(), 10000.0F);
    EXPECT_FLOAT_EQ(r.GetHeight(), 5000.0F);
    EXPECT_EQ(r.bytes[0], 0xA0);
    ASSERT_EQ(map.GetSegments().size(), 2U);
    EXPECT_EQ(map.GetSegments()[1].start, 2);
    EXPECT_EQ(map.GetSegments()[1].end, 4);
    EXPECT_EQ(map.GetSegmentKind(1), CVEKGestioneMappa::SegmentKind::Corner1);
    // Only indices 0 and 1 exist here; an index past the end answers Straight and is no error.
    EXPECT_EQ(map.GetSegmentKind(7), CVEKGestioneMappa::SegmentKind::Straight);
    EXPECT_TRUE(messages.empty());

    map.ClearMap();
    EXPECT_FALSE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 0U);
    EXPECT_EQ(map.GetRecord().GetPointCount(), 0U);
    // Clearing drops the points and the record but keeps the name, which is held apart from the
    // record.
    EXPECT_EQ(map.GetMapName(), "Demo.mp");
    EXPECT_EQ(map.GetMapBaseName(), "Demo");
}

TEST_F(TrackMap, TheBaseNameDropsWhatFollowsTheLastDot) {
    // Only the last dot counts, so "a.b.mp" keeps "a.b". A name without a dot is returned whole,
    // and ".mp" leaves nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.mp", "a"}, {"a", "a"}, {"a.b.mp", "a.b"}, {"", ""}, {".mp", ""}};
    for (const auto& [name, base] : cases) {
        SCOPED_TRACE(name);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        Watch(map);
        map.SetMapName(name);
        EXPECT_EQ(map.GetMapName(), name);
        EXPECT_EQ(map.GetMapBaseName(), base);
    }
}

TEST_F(TrackMap, AMissingFileOrANameOutsideTheTracksFolderGivesZeroSilently) {
    (void)Write("Demo.mp", Square());
    std::filesystem::create_directories(m_folder.Path() + "/TRACKS/folder.mp");
    // "../TRACKS/Demo.mp" leads to a file that does exist, so its refusal comes from the form of
    // the name and not from a missing file. "folder.mp" is a plain name, but a directory.
    for (const std::string name : {"Other.mp", "../TRACKS/Demo.mp", "sub/Demo.mp", "folder.mp"}) {
        SCOPED_TRACE(name);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        Watch(map);
        EXPECT_EQ(map.LoadMap(name), 0);
        EXPECT_FALSE(map.IsValid());
        // The requested name is kept although nothing was loaded.
        EXPECT_EQ(map.GetMapName(), name);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrackMap, HeadersWithoutPointsOrWithTooManyAreRefusedForMemory) {
    const std::string insufficient = "Insufficient memory to perform the operation. Try to close "
                                     "some other running Windows applications";
    struct Case {
        const char* what;
        MapFile file;
    };
    MapFile none = Square();
    none.pointCount = 0;
    MapFile huge = Square();
    // One above the limit, the smallest count that must be refused for its size. The file still
    // holds only six points, so the count alone decides.
    huge.pointCount = CVEKGestioneMappa::kMaxPoints + 1;
    MapFile headerOnly = Square();
    headerOnly.cutAt = 100; // the record ends before the count is whole
    headerOnly.pointCount = 0x01010101;
    for (const Case& c :
         {Case{"no points", none}, Case{"too many", huge}, Case{"cut header", headerOnly}}) {
        SCOPED_TRACE(c.what);
        // The list belongs to the fixture and lives through the loop; without clearing it, the
        // second case would see two messages where exactly one is expected.
        messages.clear();
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        Watch(map);
        (void)Write("Demo.mp", c.file);
        EXPECT_EQ(map.LoadMap("Demo.mp"), 0);
        EXPECT_FALSE(map.IsValid());
        EXPECT_EQ(map.GetPointCount(), 0U);
        EXPECT_EQ(messages, (std::vector<std::string>{insufficient}));
    }
}

TEST_F(TrackMap, AnAllocationFailureForThePointsIsRefusedForMemory) {
    (void)Write("Demo.mp", Square());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    std::uint64_t allocations = 0;
    {
        // The first load runs without a failure to learn how many allocations it makes. If it
        // makes n, the second load of the same file is told to fail at allocation n, so the test
        // needs no fixed number.
        const testsupport::ScopedAllocationFault counting;
        ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
        allocations = counting.Count();
    }
    // The points are the last block a load asks for.
    {
        const testsupport::ScopedAllocationFault fault(allocations);
        EXPECT_EQ(map.LoadMap("Demo.mp"), 0);
        // Shows that the failure came from the injected fault; without this check a load that
        // returned 0 for another reason would pass.
        EXPECT_TRUE(fault.Fired());
    }
    // The first load had succeeded, so this also proves that a failed reload does not leave the
    // earlier map in place.
    EXPECT_FALSE(map.IsValid());
    ASSERT_EQ(messages.size(), 1U);
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(messages[0].rfind("Insufficient memory", 0), 0U);
}

TEST_F(TrackMap, AFileShorterThanItsPointsLoadsTheRestAsZero) {
    MapFile f = Square();
    // Ten points are declared and six are stored, so indices 6 to 9 have no bytes in the file. The
    // load still succeeds, and point 3 shows that the stored part is intact.
    f.pointCount = 10;
    const std::string path = Write("Short.mp", f);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    ASSERT_EQ(map.ReadMapFile(path), 1);
    ASSERT_EQ(map.GetPointCount(), 10U);
    EXPECT_FLOAT_EQ(map.GetPoints()[3].x, 2.0F);
    for (std::size_t i = 6; i < 10; ++i) {
        EXPECT_EQ(map.GetPoints()[i].x, 0.0F);
        EXPECT_EQ(map.GetPoints()[i].y, 0.0F);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrackMap, ReadingAFolderReportsNothingAndKeepsNoMap) {
    (void)Write("Demo.mp", Square());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
    // ReadMapFile takes a full path, so it can be pointed at the TRACKS directory itself. The
    // result is 0 and, unlike a read error on a file, no message is sent.
    EXPECT_EQ(map.ReadMapFile(m_folder.Path() + "/TRACKS"), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrackMap, AReadErrorNamesTheFileAndKeepsNoMap) {
    const std::string path = Write("Demo.mp", Square());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
    // The hook is set on the class and affects other maps too. It is therefore removed straight
    // after the load, and the result is stored first and checked later.
    CVEKGestioneMappa::SetReadFaultHookForTests([](const std::string&) { return true; });
    const int result = map.LoadMap("Demo.mp");
    CVEKGestioneMappa::SetReadFaultHookForTests(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 0U);
    // The message carries the full path, not the short name given to LoadMap.
    EXPECT_EQ(messages, (std::vector<std::string>{"Error creating map file " + path}));
}

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy the raw bytes, whitespace and zeros included. A file that
    // cannot be opened gives an empty string, so callers compare sizes or content.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small computed-looking map held by the object: a 3 x 2 rectangle's outline.
void HoldRectangle(CVEKGestioneMappa& map) {
    // Four corners and the first one again make five points, the 5 in the file sizes expected
    // below. Normalising scales the longer side, 3, to 10000, so the height 2 becomes about
    // 6666.667.
    map.SetPoints({{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}});
    CVEKGestioneMappa::SCircuitoFile& r = map.EditRecord();
    r.SetName("Rectangle.mp");
    r.SetSegmentCount(2);
    r.SetSegment(0, {0, 2, 0});
    r.SetSegment(1, {2, 3, 1});
    r.SetTestName("Practice");
    r.SetLapLabel("lap 2");
    map.NormalizeMapPoints();
}

} // namespace

TEST_F(TrackMap, AWrittenMapReadsBackAsTheSameRecordAndPoints) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    HoldRectangle(map);
    // A value other than zero is needed here, or the check that the writer puts out zeros at this
    // offset would prove nothing.
    map.EditRecord().SetUnused720(0x12345678);
    std::filesystem::create_directories(m_folder.Path() + "/TRACKS");
    const std::string path = m_folder.Path() + "/TRACKS/Rectangle.mp";
    ASSERT_EQ(map.WriteMapFile(path), 1);
    const std::string bytes = ReadAll(path);
    // The record takes 746 bytes and each point 8, so five points give 786.
    ASSERT_EQ(bytes.size(), 746U + 8U * 5U);
    // Offset 720 has no meaning: written as 0.
    EXPECT_EQ(bytes.substr(720, 4), std::string(4, '\0'));

    CVEKGestioneMappa back(nullptr, nullptr, 0);
    Watch(back);
    ASSERT_EQ(back.LoadMap("Rectangle.mp"), 1);
    CVEKGestioneMappa::SCircuitoFile expected = map.GetRecord();
    // The written zero is the one permitted difference; with it set in the copy, the whole records
    // can be compared at once.
    expected.SetUnused720(0);
    EXPECT_EQ(back.GetRecord(), expected);
    ASSERT_EQ(back.GetPointCount(), 5U);
    // The coordinates are compared exactly, because a write and a read must not change a single
    // bit of them.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(back.GetPoints()[i].x, map.GetPoints()[i].x);
        EXPECT_EQ(back.GetPoints()[i].y, map.GetPoints()[i].y);
    }
    EXPECT_EQ(back.GetRecord().GetWidth(), 10000.0F);
    EXPECT_NEAR(back.GetRecord().GetHeight(), 6666.667F, 0.01F);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrackMap, ReservedBytesAndAFullLapLabelSurviveAReadAndAWrite) {
    MapFile f = Square();
    // The label fills its field, offsets 700 to 719, to the last byte, so a reader that relied on
    // a terminator would run into the bytes at 720.
    f.lapLabel = "L12 - 01.02.345 best"; // 20 characters, no terminator
    ASSERT_EQ(f.lapLabel.size(), 20U);
    const std::string path = Write("Demo.mp", f);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    ASSERT_EQ(map.ReadMapFile(path), 1);
    EXPECT_EQ(map.GetRecord().GetLapLabel(), f.lapLabel);
    const std::string again = m_folder.Path() + "/TRACKS/Again.mp";
    ASSERT_EQ(map.WriteMapFile(again), 1);
    const std::string original = ReadAll(path);
    const std::string written = ReadAll(again);
    ASSERT_EQ(written.size(), original.size());
    // The comparison leaves out bytes 720 to 723, which the writer sets to zero whatever the
    // source file had.
    EXPECT_EQ(written.substr(0, 720), original.substr(0, 720));
    EXPECT_EQ(written.substr(724), original.substr(724));
    EXPECT_EQ(static_cast<unsigned char>(written[0]), 0xA0);
}

TEST_F(TrackMap, TextsAreWindows1252InTheFileAndUtf8InMemory) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    HoldRectangle(map);
    CVEKGestioneMappa::SCircuitoFile& r = map.EditRecord();
    r.SetName("Circuito \xC3\xA9 90\xC2\xB0.mp");
    r.SetTestName("Prova \xC3\xA9");
    r.SetLapLabel("Giro 3 \xC2\xB0");
    // Each cut to its width at a character boundary, without a terminator when full.
    r.SetTestName(std::string(39, 'a') + "\xC3\xA9\xC3\xA9");
    std::filesystem::create_directories(m_folder.Path() + "/TRACKS");
    const std::string path = m_folder.Path() + "/TRACKS/Accents.mp";
    ASSERT_EQ(map.WriteMapFile(path), 1);
    const std::string bytes = ReadAll(path);
    // The name has 17 characters in the file encoding, and the 18th byte checked is its
    // terminator. As UTF-8 it would take 19 bytes, two for each of the two non-ASCII characters.
    EXPECT_EQ(bytes.substr(40, 18), std::string("Circuito \xE9 90\xB0.mp") + '\0');
    EXPECT_EQ(bytes.substr(660, 40), std::string(39, 'a') + "\xE9");
    EXPECT_EQ(bytes.substr(700, 9), std::string("Giro 3 \xB0") + '\0');

    CVEKGestioneMappa back(nullptr, nullptr, 0);
    ASSERT_EQ(back.ReadMapFile(path), 1);
    EXPECT_EQ(back.GetRecord().GetName(), "Circuito \xC3\xA9 90\xC2\xB0.mp");
    EXPECT_EQ(back.GetRecord().GetTestName(), std::string(39, 'a') + "\xC3\xA9");
    EXPECT_EQ(back.GetRecord().GetLapLabel(), "Giro 3 \xC2\xB0");
}

TEST_F(TrackMap, ASegmentCountAboveNinetyReadsAsNinetyEntries) {
    MapFile f = Square();
    f.segments.assign(200, {0, 1, 1});
    const std::string path = Write("Many.mp", f);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    ASSERT_EQ(map.ReadMapFile(path), 1);
    // The record reports the count as stored, 200, while the list stops at 90. Code that walks the
    // segments must take its limit from the list, not from this count.
    EXPECT_EQ(map.GetRecord().GetSegmentCount(), 200);
    EXPECT_EQ(map.GetSegments().size(), 90U);
    EXPECT_EQ(map.GetSegmentKind(89), CVEKGestioneMappa::SegmentKind::Corner1);
    // All stored entries have kind 1, so Straight can only be the answer for an index outside the
    // list.
    EXPECT_EQ(map.GetSegmentKind(90), CVEKGestioneMappa::SegmentKind::Straight);
}

TEST_F(TrackMap, AFailedWriteLeavesTheOldFileByteForByteAndKeepsItsReason) {
    const std::string old = Write("Demo.mp", Square());
    const std::string before = ReadAll(old);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    HoldRectangle(map);
    {
        // The fault hits the rename stage, and the old file must still be complete at that point.
        // The inner block ends the fault, so the later writes run normally.
        const platform::ScopedWriteStageFault fault(
            [](const std::string&, platform::WriteStage stage) {
                return stage == platform::WriteStage::Rename;
            });
        EXPECT_EQ(map.WriteMapFile(old), 0);
    }
    EXPECT_EQ(ReadAll(old), before);
    EXPECT_TRUE(map.GetWriteFailure().Failed());
    EXPECT_EQ(map.GetWriteFailure().path, old);
    // The stored failure is enough to build a text naming the file, which leaves the caller to
    // report it. The map itself sends no message for a failed write, as the check on messages
    // below confirms.
    EXPECT_NE(platform::WithWriteFailure("Error writing file", map.GetWriteFailure()).find(old),
              std::string::npos);

    // A regular file where the folder should be.
    const std::string blocker = m_folder.Path() + "/TRACKS/Blocker";
    std::ofstream(blocker) << "not a folder";
    EXPECT_EQ(map.WriteMapFile(blocker + "/Demo.mp"), 0);
    EXPECT_TRUE(map.GetWriteFailure().Failed());
    EXPECT_EQ(ReadAll(blocker), "not a folder");
    // The folder missing.
    EXPECT_EQ(map.WriteMapFile(m_folder.Path() + "/NOWHERE/Demo.mp"), 0);
    EXPECT_TRUE(map.GetWriteFailure().Failed());
    EXPECT_TRUE(messages.empty());

    ASSERT_EQ(map.WriteMapFile(old), 1);
    // A successful write clears the earlier failure, so the state always describes the latest
    // attempt.
    EXPECT_FALSE(map.GetWriteFailure().Failed());
    EXPECT_EQ(ReadAll(old).size(), 746U + 8U * 5U);
}

TEST(MapPoints, RotationTurnsThePointsAboutTheCentreOfTheBounds) {
    CVEKGestioneMappa::SCircuitoFile r;
    const std::vector<CVEKGestioneMappa::SMapPoint> start = {
        {0, 0}, {4000, 0}, {4000, 1000}, {1000, 3000}, {2500, 1500}};
    std::vector<CVEKGestioneMappa::SMapPoint> p = start;
    // The bounds run from 0 to 4000 and 0 to 3000. They are taken once, and both rotations below
    // use the same centre from the record.
    CVEKGestioneMappa::ComputeMapBounds(r, p);
    CVEKGestioneMappa::RotateMapPoints(r, p, 0.0F);
    // An angle of zero must return the very same floats, hence the exact comparison; the half turn
    // below allows for rounding.
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].x, start[i].x);
        EXPECT_EQ(p[i].y, start[i].y);
    }
    // The bounds' centre (2000, 1500): p becomes 2c - p; the point at the centre stays.
    CVEKGestioneMappa::RotateMapPoints(r, p, static_cast<float>(std::acos(-1.0)));
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        // For example (4000, 1000) goes to (0, 2000), and (2500, 1500) goes to (1500, 1500).
        EXPECT_NEAR(p[i].x, 4000 - start[i].x, 0.01);
        EXPECT_NEAR(p[i].y, 3000 - start[i].y, 0.01);
    }
}

TEST(MapPoints, AWideMapTurnedAQuarterAndNormalisedIsTallFromZero) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    map.SetPoints({{-50, 10}, {350, 10}, {350, 110}, {100, 160}, {-50, 110}, {-50, 10}});
    map.NormalizeMapPoints();
    // The points span 400 by 150. The longer side sets a scale of 25 for both axes, which gives
    // 10000 by 3750 and keeps the proportions.
    EXPECT_EQ(map.GetRecord().GetWidth(), 10000.0F);
    EXPECT_EQ(map.GetRecord().GetHeight(), 3750.0F);
    // The bounds before scaling are kept; the turn goes about the points' own centre.
    EXPECT_EQ(map.GetRecord().GetMinX(), -50.0F);
    // After normalising, the record still holds the old bounds with their centre at (150, 85).
    // Computing them again moves the centre to (5000, 1875), where the scaled points really lie.
    map.ComputeMapBounds();
    map.RotateMapPoints(static_cast<float>(std::acos(-1.0) / 2));
    map.NormalizeMapPoints();
    const CVEKGestioneMappa::SCircuitoFile& r = map.GetRecord();
    EXPECT_EQ(r.GetHeight(), 10000.0F);
    // The width has a tolerance because the quarter turn is rounded to float; the height is exact
    // because the longer side is scaled to 10000.
    EXPECT_NEAR(r.GetWidth(), 3750.0F, 0.5F);
    // The start values lie far outside the range 0 to 10000, so the first point replaces them.
    float minX = 1e9F;
    float maxX = -1e9F;
    float maxY = -1e9F;
    for (const CVEKGestioneMappa::SMapPoint& p : map.GetPoints()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minX, 0.0F);
    EXPECT_EQ(maxX, r.GetWidth());
    EXPECT_EQ(maxY, 10000.0F);
}

TEST(MapPoints, NormalisingWithoutExtentGivesZeroAndWithoutPointsNothing) {
    struct Case {
        const char* what;
        std::vector<CVEKGestioneMappa::SMapPoint> points;
        float width, height;
        std::vector<CVEKGestioneMappa::SMapPoint> expected;
    };
    // The flat case is 4 wide, so the scale is 2500 and x = 7 becomes (7 - 5) * 2500 = 5000. The
    // far one spans 100 by 50 and is scaled by 100. With both extents zero there is no side to
    // scale by, and the points all go to the origin.
    const Case cases[] = {
        {"flat", {{5, 7}, {9, 7}, {7, 7}}, 10000, 0, {{0, 0}, {10000, 0}, {5000, 0}}},
        {"upright", {{3, -1}, {3, 1}}, 0, 10000, {{0, 0}, {0, 10000}}},
        {"one place", {{3, 3}, {3, 3}}, 0, 0, {{0, 0}, {0, 0}}},
        // Beyond +-10000: the bounds are the points' own.
        {"far away", {{20000, -30000}, {20100, -29950}}, 10000, 5000, {{0, 0}, {10000, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVEKGestioneMappa::SCircuitoFile r;
        std::vector<CVEKGestioneMappa::SMapPoint> p = c.points;
        CVEKGestioneMappa::NormalizeMapPoints(r, p);
        EXPECT_EQ(r.GetWidth(), c.width);
        EXPECT_EQ(r.GetHeight(), c.height);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].x, c.expected[i].x);
            EXPECT_EQ(p[i].y, c.expected[i].y);
        }
    }
    CVEKGestioneMappa::SCircuitoFile r;
    // Recognisable values are put in first, so that the comparison shows an empty point list
    // leaves the record alone and does not reset it to zero.
    r.SetMinX(-3.0F);
    r.SetWidth(77.0F);
    const CVEKGestioneMappa::SCircuitoFile before = r;
    std::vector<CVEKGestioneMappa::SMapPoint> none;
    CVEKGestioneMappa::NormalizeMapPoints(r, none);
    EXPECT_EQ(r, before);
}
