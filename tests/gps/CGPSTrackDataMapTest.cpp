// The track map: replaced tracks kept until released, and the origins and areas that decide
// which tracks share a place.

#include "gps/CGPSTrackDataMap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A point on the earth's surface near Monza, ECEF metres; offsets are added along x.
const SXYZ kPlace{4412000.0, 722000.0, 4537000.0};

SXYZ Along(double metres) {
    return {kPlace.x + metres, kPlace.y, kPlace.z};
}

std::unique_ptr<CGPSTrackData> TrackAt(std::uint16_t code, const SXYZ& origin) {
    auto t = std::make_unique<CGPSTrackData>(code);
    t->SetOrigin(origin.x, origin.y, origin.z);
    t->referencePoint = origin;
    t->areaBox.areaOrigin = origin;
    t->areaBox.areaMin = {-10, -20, -1};
    t->areaBox.areaMax = {10, 20, 1};
    return t;
}

TEST(CGPSTrackDataMap, InsertRetiresTheReplacedTrackUntilReleased) {
    CGPSTrackDataMap map;
    CGPSTrackData* first = map.Insert(7, TrackAt(7, kPlace));
    first->AddSample(SGpsSample{});
    first->RebuildFullRange();
    const CGPSTrackRange* range = first->fullRange.get();
    CGPSTrackData* second = map.Insert(7, TrackAt(7, Along(5)));
    EXPECT_EQ(map.Find(7), second);
    EXPECT_EQ(map.tracks.size(), 1U);
    // The scene may still draw the old ranges: the old track is alive and readable.
    EXPECT_EQ(map.RetiredTrackCount(), 1U);
    EXPECT_EQ(first->samples.size(), 1U);
    EXPECT_EQ(range->trackCode, 7);
    map.ReleaseRetiredTracks();
    EXPECT_EQ(map.RetiredTrackCount(), 0U);
    EXPECT_EQ(map.Find(7), second);

    map.Insert(7, TrackAt(7, kPlace)); // retired again, released by the destructor
    map.Remove(7);
    EXPECT_EQ(map.Find(7), nullptr);
    map.Remove(8); // nothing stored: nothing happens
    EXPECT_EQ(map.RetiredTrackCount(), 1U);
}

TEST(CGPSTrackDataMap, FindNearbyOriginTakesTheLastOriginBetweenAMillimetreAndTheLimit) {
    struct Case {
        const char* what;
        std::vector<double> listed; // metres along x from the place
        bool found;
        double expected;
    };
    const Case cases[] = {
        {"the same point", {0.0005}, false, 0},
        {"1,200 m", {1200}, true, 1200},
        {"4,999 m", {4999}, true, 4999},
        {"5,001 m", {5001}, false, 0},
        {"two nearby: the last wins", {300, 5001, 2000, 0.0}, true, 2000},
        {"nothing listed", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGPSTrackDataMap map;
        for (double d : c.listed) {
            map.origins.push_back(Along(d));
        }
        const SXYZ untouched{1, 2, 3};
        SXYZ out = untouched;
        map.FindNearbyOrigin(kPlace, out);
        const SXYZ expected = c.found ? Along(c.expected) : untouched;
        EXPECT_EQ(out.x, expected.x);
        EXPECT_EQ(out.y, expected.y);
        EXPECT_EQ(out.z, expected.z);

        // The areas answer the same way, comparing their area origins and copying whole boxes.
        CGPSTrackDataMap areas;
        for (double d : c.listed) {
            SGpsAreaBox box;
            box.areaOrigin = Along(d);
            box.areaMin = {d, 0, 0};
            areas.areas.push_back(box);
        }
        SGpsAreaBox query;
        query.areaOrigin = kPlace;
        SGpsAreaBox found;
        found.areaMin = {-1, -1, -1};
        areas.FindNearbyArea(query, found);
        EXPECT_EQ(found.areaMin.x, c.found ? c.expected : -1.0);
        EXPECT_EQ(found.areaOrigin.x, c.found ? Along(c.expected).x : 0.0);
    }
}

TEST(CGPSTrackDataMap, AddOriginAndAddAreaListOnePlaceOnce) {
    CGPSTrackDataMap map;
    map.Insert(1, TrackAt(1, kPlace));
    map.Insert(2, TrackAt(2, Along(1200)));
    map.Insert(3, TrackAt(3, Along(7000)));
    for (std::uint16_t code : {1, 2, 3, 1, 9}) {
        map.AddOrigin(code);
        map.AddArea(code);
    }
    // Track 2 lies near track 1's place, track 3 does not; code 9 has no track.
    ASSERT_EQ(map.origins.size(), 2U);
    EXPECT_EQ(map.origins[0].x, kPlace.x);
    EXPECT_EQ(map.origins[1].x, Along(7000).x);
    ASSERT_EQ(map.areas.size(), 2U);
    EXPECT_EQ(map.areas[0].areaOrigin.x, kPlace.x);
    EXPECT_EQ(map.areas[1].areaOrigin.x, Along(7000).x);
    EXPECT_EQ(map.areas[1].areaMax.y, 20.0);
}

} // namespace
