#include "trackmap/CVEKGestioneMappa.h"

#include "support/AllocationFault.h"
#include "support/TempProgramFolder.h"
#include "support/TrackMapFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::MapFile;

class TrackMap : public ::testing::Test {
protected:
    std::string Write(const std::string& fileName, const MapFile& map) {
        std::filesystem::create_directories(m_folder.Path() + "/TRACKS");
        const std::string path = m_folder.Path() + "/TRACKS/" + fileName;
        std::ofstream(path, std::ios::binary) << map.Bytes();
        return path;
    }
    void Watch(CVEKGestioneMappa& map) {
        map.SetMessageSink([this](const platform::UserMessage& m) { messages.push_back(m.text); });
    }

    testsupport::TempProgramFolder m_folder;
    std::vector<std::string> messages;
};

MapFile Square() {
    MapFile f;
    f.points = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 0}};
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
    EXPECT_EQ(map.GetSegmentKind(7), CVEKGestioneMappa::SegmentKind::Straight);
    EXPECT_TRUE(messages.empty());

    map.ClearMap();
    EXPECT_FALSE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 0U);
    EXPECT_EQ(map.GetMapName(), "Demo.mp");
    EXPECT_EQ(map.GetMapBaseName(), "Demo");
}

TEST_F(TrackMap, TheBaseNameDropsWhatFollowsTheLastDot) {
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
    for (const std::string name : {"Other.mp", "../TRACKS/Demo.mp", "sub/Demo.mp", "folder.mp"}) {
        SCOPED_TRACE(name);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        Watch(map);
        EXPECT_EQ(map.LoadMap(name), 0);
        EXPECT_FALSE(map.IsValid());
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
    huge.pointCount = CVEKGestioneMappa::kMaxPoints + 1;
    MapFile headerOnly = Square();
    headerOnly.cutAt = 100; // the record ends before the count is whole
    headerOnly.pointCount = 0x01010101;
    for (const Case& c :
         {Case{"no points", none}, Case{"too many", huge}, Case{"cut header", headerOnly}}) {
        SCOPED_TRACE(c.what);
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
        const testsupport::ScopedAllocationFault counting;
        ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
        allocations = counting.Count();
    }
    // The points are the last block a load asks for.
    {
        const testsupport::ScopedAllocationFault fault(allocations);
        EXPECT_EQ(map.LoadMap("Demo.mp"), 0);
        EXPECT_TRUE(fault.Fired());
    }
    EXPECT_FALSE(map.IsValid());
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].rfind("Insufficient memory", 0), 0U);
}

TEST_F(TrackMap, AFileShorterThanItsPointsLoadsTheRestAsZero) {
    MapFile f = Square();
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
    EXPECT_EQ(map.ReadMapFile(m_folder.Path() + "/TRACKS"), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrackMap, AReadErrorNamesTheFileAndKeepsNoMap) {
    const std::string path = Write("Demo.mp", Square());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Watch(map);
    ASSERT_EQ(map.LoadMap("Demo.mp"), 1);
    CVEKGestioneMappa::SetReadFaultHookForTests([](const std::string&) { return true; });
    const int result = map.LoadMap("Demo.mp");
    CVEKGestioneMappa::SetReadFaultHookForTests(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 0U);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error creating map file " + path}));
}
