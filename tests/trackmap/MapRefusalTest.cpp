// What the map computer refuses, and how it says so: the refusals with their messages (through
// a sink, or only recorded without one), the silent ones, channels that end before the lap,
// the length limits, running out of memory at every allocation, and the map algorithm kept in
// the profile.

#include "trackmap/CVEKGestioneMappa.h"

#include "profile/CProfile.h"
#include "support/AllocationFault.h"
#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::LeftArc;
using testsupport::StraightPiece;
using testsupport::TrackShapeOptions;

// The baseline every case departs from: a circle of 50 m radius, 2 x pi x 50 = 314.16 m round,
// driven at 20 m/s, so a lap takes 15.708 s. Three laps give the valid indexes 0 to 2 and leave
// lap 1 with a whole lap on either side.
TrackShapeOptions Circle() {
    TrackShapeOptions o;
    o.pieces = {LeftArc(50, 360)};
    o.laps = 3;
    return o;
}

// Make has to run before Build, because Build takes both the test and the channel indexes from
// what the last Make left in the fixture.
class MapRefusal : public ::testing::Test {
protected:
    // The new test is opened before the assignment destroys the previous one, so both exist for a
    // moment; the numbered file names of ShapeFiles keep them apart.
    void Make(const TrackShapeOptions& options) {
        shape = testsupport::MakeTrackShapeTest(options);
        test = files.Open(shape);
    }
    // Returns the computer's own result, 1 for a map and 0 for a refusal.
    int Build(CVEKGestioneMappa& map, std::int16_t lap = 1) {
        return map.BuildMapFromLap(test.get(), lap, shape.speedChannel, shape.lateralChannel,
                                   shape.yawChannel);
    }

    // The declaration order matters: members are destroyed in reverse, so the test goes first,
    // while the units manager it was given a pointer to and the directory holding its file still
    // exist.
    maptest::ShapeFiles files;
    testsupport::TrackShapeTest shape;
    std::unique_ptr<CTLX> test;
};

TEST_F(MapRefusal, EachRefusalIsShownOnceOrRecordedAloneAndSilentOnesSayNothing) {
    // An empty message marks a silent refusal: the build still returns 0, but nothing may be shown
    // or recorded.
    struct Case {
        const char* what;
        TrackShapeOptions options;
        int algorithm;
        std::int16_t lap;
        std::optional<CVEKGestioneMappa::SMapMessage> message;
    };
    // This message has no key and no table, only its text, unlike the length refusals, which carry
    // both.
    const CVEKGestioneMappa::SMapMessage slowSpeed{
        "", "", "Speed channel cannot be used to create map", "", platform::MessageIcon::Warning};
    const CVEKGestioneMappa::SMapMessage tooShort{
        "MSG_LAP_LESS_10M", "MSG_TABLE",
        "Lap length is less than 33 feet (10 meters). Impossible to compute track map.", "",
        platform::MessageIcon::Warning};
    std::vector<Case> cases;
    // Changes a fresh copy of the circle that otherwise builds, so the refusal can come only from
    // the property the case names.
    auto with = [](auto change) {
        TrackShapeOptions o = Circle();
        change(o);
        return o;
    };
    // 5 Hz is refused for each channel, but only the speed channel's refusal has a message. 10 Hz
    // is accepted, as the longest-lap test shows.
    cases.push_back({"speed at 5 Hz", with([](auto& o) { o.speedHz = 5; }), 1, 1, slowSpeed});
    // The computation advances in steps of 0.1 s, so 99 ms does not hold one whole step. This ends
    // silently and not with the too-short message, which needs a distance to judge.
    cases.push_back({"a lap of 99 ms", with([](auto& o) {
                         o.fixedLapMs = 99;
                         o.laps = 2;
                     }),
                     1, 0, std::nullopt});
    // 200 steps at the 0.001 floor: 0.02 m.
    cases.push_back({"a standing lap", with([](auto& o) {
                         o.speedKmh = [](double) { return 0.0; };
                         o.fixedLapMs = 20000;
                     }),
                     1, 1, tooShort});
    cases.push_back(
        {"lateral at 5 Hz", with([](auto& o) { o.lateralHz = 5; }), 1, 1, std::nullopt});
    // The lateral algorithm does not use the yaw channel, yet one that is present at too low a
    // rate still refuses the lap. Leaving it out altogether is accepted, as the next test shows.
    cases.push_back(
        {"the other turn channel at 5 Hz", with([](auto& o) { o.yawHz = 5; }), 1, 1, std::nullopt});
    cases.push_back({"no lateral channel for the lateral algorithm",
                     with([](auto& o) { o.lateralHz = 0; }), 1, 1, std::nullopt});
    cases.push_back({"no yaw channel for the yaw algorithm", with([](auto& o) { o.yawHz = 0; }), 0,
                     1, std::nullopt});
    // Three laps are numbered 0 to 2, so 3 is the first index past the end.
    cases.push_back({"a lap outside the test", Circle(), 1, 3, std::nullopt});
    cases.push_back({"a negative lap", Circle(), 1, -1, std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.options);
        // The message must be recorded whether or not a sink is set. A new computer for each pass
        // keeps one pass's message from satisfying the other.
        for (const bool sink : {true, false}) {
            SCOPED_TRACE(sink ? "with a sink" : "without a sink");
            CVEKGestioneMappa map(nullptr, nullptr, 0);
            maptest::DefaultFactors(map);
            map.SetMapAlgorithm(c.algorithm);
            std::vector<platform::UserMessage> shown;
            if (sink) {
                map.SetMessageSink([&](const platform::UserMessage& m) { shown.push_back(m); });
            }
            EXPECT_EQ(Build(map, c.lap), 0);
            EXPECT_EQ(map.GetPointCount(), 0U);
            EXPECT_FALSE(map.IsValid());
            // Has to be an ASSERT: the code below dereferences the recorded message once the case
            // is known to expect one.
            ASSERT_EQ(map.GetLastMessage().has_value(), c.message.has_value());
            if (!c.message) {
                EXPECT_TRUE(shown.empty());
                continue;
            }
            const CVEKGestioneMappa::SMapMessage& last = *map.GetLastMessage();
            EXPECT_EQ(last.key, c.message->key);
            EXPECT_EQ(last.table, c.message->table);
            EXPECT_EQ(last.text, c.message->text);
            EXPECT_EQ(last.argument, "");
            EXPECT_EQ(last.icon, platform::MessageIcon::Warning);
            ASSERT_EQ(shown.size(), sink ? 1U : 0U);
            if (sink) {
                EXPECT_EQ(shown[0].key, c.message->key);
                EXPECT_EQ(shown[0].table, c.message->table);
                EXPECT_EQ(shown[0].text, c.message->text);
                EXPECT_EQ(shown[0].icon, platform::MessageIcon::Warning);
                EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
            }
        }
    }
}

// Index 99 is past the last channel and -1 is before the first; both are refused silently, as is a
// null test. One computer takes all the calls, so the last check covers every one of them.
TEST_F(MapRefusal, AChannelOutsideTheTestIsAMissingOne) {
    Make(Circle());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapAlgorithm(1);
    EXPECT_EQ(map.BuildMapFromLap(test.get(), 1, 99, shape.lateralChannel, shape.yawChannel), 0);
    EXPECT_EQ(map.BuildMapFromLap(test.get(), 1, -1, shape.lateralChannel, shape.yawChannel), 0);
    EXPECT_EQ(map.BuildMapFromLap(test.get(), 1, shape.speedChannel, 99, shape.yawChannel), 0);
    EXPECT_EQ(map.BuildMapFromLap(nullptr, 1, shape.speedChannel, 0, 0), 0);
    // The yaw channel missing does not matter to the lateral algorithm.
    EXPECT_EQ(map.BuildMapFromLap(test.get(), 1, shape.speedChannel, shape.lateralChannel, -1), 1);
    EXPECT_FALSE(map.GetLastMessage().has_value());
}

// Lap 1 starts at 15.708 s, in the sample of 15.70 s. A channel that ends at 20 s holds 430
// samples from there, 43 whole steps: the map is computed over those (86 m), never reading past
// the channel.
TEST_F(MapRefusal, AChannelThatEndsEarlyLimitsTheStepsToItsSamples) {
    struct Case {
        const char* what;
        TrackShapeOptions options;
        int algorithm;
    };
    TrackShapeOptions speed = Circle();
    speed.speedEndsS = 20.0;
    TrackShapeOptions lateral = Circle();
    lateral.lateralEndsS = 20.0;
    TrackShapeOptions yaw = Circle();
    yaw.yawEndsS = 20.0;
    // Each shortened channel is paired with the algorithm that reads it: 1 for lateral, 0 for yaw.
    // Speed is needed by both.
    for (const Case& c :
         {Case{"speed", speed, 1}, Case{"lateral", lateral, 1}, Case{"yaw", yaw, 0}}) {
        SCOPED_TRACE(c.what);
        Make(c.options);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapAlgorithm(c.algorithm);
        // The 86 m computed are only part of the 314 m circle, so the shape is set to open in
        // place of the default, closed.
        map.SetMapShape(CVEKGestioneMappa::MapShape::OpenShaped);
        ASSERT_EQ(Build(map), 1);
        EXPECT_EQ(map.GetStepPairs().size(), 43U);
        // 43 steps of 2 m are 86 m, and a point at each metre from 0 to 86 makes 87.
        EXPECT_EQ(map.GetPointCount(), 87U);
    }
    // A channel that ends before the lap begins gives no steps at all.
    TrackShapeOptions gone = Circle();
    // The lap begins at 15.7 s, more than five seconds after the last lateral sample.
    gone.lateralEndsS = 10.0;
    Make(gone);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapAlgorithm(1);
    EXPECT_EQ(Build(map), 0);
    EXPECT_FALSE(map.GetLastMessage().has_value());
}

// A straight at 72 km/h with 10 Hz channels: each step adds exactly 2 m. 32765 steps are
// 65530 m, the longest lap; one more step is too long.
TEST_F(MapRefusal, TheLongestLapIsSixtyFiveThousandFiveHundredThirtyUnits) {
    struct Case {
        std::uint32_t lapMs;
        int result;
    };
    // One millisecond decides: 3276599 ms hold 32765 whole steps of 100 ms, while 3276600 ms hold
    // 32766, which would be 65532 m.
    for (const Case& c : {Case{3276599, 1}, Case{3276600, 0}}) {
        SCOPED_TRACE(c.lapMs);
        TrackShapeOptions o;
        // Longer than the 65532 m driven in the longer case, so the straight does not run out
        // before the lap does.
        o.pieces = {StraightPiece(70000)};
        o.fixedLapMs = c.lapMs;
        o.speedHz = 10;
        o.lateralHz = 10;
        o.yawHz = 0;
        Make(o);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapAlgorithm(1);
        map.SetMapShape(CVEKGestioneMappa::MapShape::OpenShaped);
        std::vector<platform::UserMessage> shown;
        map.SetMessageSink([&](const platform::UserMessage& m) { shown.push_back(m); });
        ASSERT_EQ(Build(map, 0), c.result);
        if (c.result == 1) {
            EXPECT_EQ(map.GetBuildState().totalDistance, 65530.0F);
            ASSERT_EQ(map.GetPointCount(), 65531U);
            // The last point repeats the first even on an open map, although the ends of this
            // straight are 65530 m apart.
            EXPECT_EQ(map.GetPoints().back().x, map.GetPoints().front().x);
            // A straight has no height: that axis is 0, not NaN.
            EXPECT_EQ(map.GetRecord().GetHeight(), 0.0F);
            EXPECT_EQ(map.GetPoints()[100].y, 0.0F);
            // The longer side of the map is scaled to 10000 units, here the whole length of the
            // straight.
            EXPECT_EQ(map.GetRecord().GetWidth(), 10000.0F);
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1U);
            EXPECT_EQ(shown[0].key, "MSG_LAP_MORE_60KM");
            EXPECT_EQ(shown[0].table, "MSG_TABLE");
            EXPECT_EQ(shown[0].text,
                      "Lap length is more than 40.t miles. Impossible to compute track map.");
            EXPECT_EQ(map.GetPointCount(), 0U);
        }
    }
}

// Every allocation of a computation failing in turn: never a map, never a crash; the arrays
// after the step arrays report the insufficient-memory text.
TEST_F(MapRefusal, RunningOutOfMemoryAnywhereGivesNoMap) {
    Make(Circle());
    std::uint64_t allocations = 0;
    {
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapAlgorithm(1);
        // Built without a number, the guard lets every allocation succeed and counts them. It
        // starts after the computer is set up, so only those of the build are counted, and the
        // count must be read before the scope closes.
        const testsupport::ScopedAllocationFault counting;
        ASSERT_EQ(Build(map), 1);
        allocations = counting.Count();
    }
    ASSERT_GE(allocations, 6U);
    int reported = 0;
    for (std::uint64_t k = 1; k <= allocations; ++k) {
        SCOPED_TRACE(k);
        // A new computer each time repeats the allocations of the counted run in the same order;
        // one that had already built could reuse its memory and shift the numbering.
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapAlgorithm(1);
        int result = -1;
        {
            const testsupport::ScopedAllocationFault fault(k);
            result = Build(map);
            // Shows that the k-th allocation was really reached, so the 0 below comes from the
            // failure and not from some other refusal.
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(map.GetPointCount(), 0U);
        EXPECT_FALSE(map.IsValid());
        // A missing message is accepted, because a failure in the step arrays is silent.
        if (map.GetLastMessage()) {
            EXPECT_EQ(map.GetLastMessage()->key, "MSGAPP_INSUFF_MEM");
            EXPECT_EQ(map.GetLastMessage()->text, "Insufficient memory to continue the operation");
            ++reported;
        }
    }
    // The two resampled arrays and the record's points.
    EXPECT_GE(reported, 3);
}

// After a failed build IsValid can still be true from an earlier success, so it does not tell
// whether there is a map to draw; the point count does.
TEST_F(MapRefusal, AFailedComputationKeepsTheValidFlagButNoPoints) {
    Make(Circle());
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapAlgorithm(1);
    ASSERT_EQ(Build(map), 1);
    // A copy, so the later comparison is with the state before the failed call. The 314.16 m lap
    // gives 315 pairs, one at each metre from 0 to 314.
    const std::vector<CVEKGestioneMappa::SSpeedTurn> pairs = map.GetResampledPairs();
    EXPECT_EQ(pairs.size(), 315U);
    EXPECT_EQ(Build(map, 7), 0);
    EXPECT_TRUE(map.IsValid());
    EXPECT_EQ(map.GetPointCount(), 0U);
    // The dialog's preview keeps the pairs of the last computation.
    EXPECT_EQ(map.GetResampledPairs().size(), pairs.size());
}

// The pair bounds start at +-1e20 once per object and only ever widen.
TEST_F(MapRefusal, ThePairBoundsWidenOverEveryComputationOfTheObject) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    EXPECT_EQ(map.GetPairBounds().minSpeed, 1e20F);
    EXPECT_EQ(map.GetPairBounds().maxTurn, -1e20F);
    maptest::DefaultFactors(map);
    map.SetMapAlgorithm(1);
    TrackShapeOptions fast = Circle();
    // 90 km/h is 25 m/s. The faster lap comes first, so the maximum of 25 must survive a second
    // lap that never exceeds 20.
    fast.speedKmh = [](double) { return 90.0; };
    Make(fast);
    ASSERT_EQ(Build(map), 1);
    EXPECT_NEAR(map.GetPairBounds().maxSpeed, 25.0, 0.01);
    Make(Circle());
    ASSERT_EQ(Build(map), 1);
    EXPECT_NEAR(map.GetPairBounds().minSpeed, 20.0, 0.01);
    EXPECT_NEAR(map.GetPairBounds().maxSpeed, 25.0, 0.01);
    // 25^2 / 50 = 12.5 m/s^2 from the first lap, 8 from the second.
    EXPECT_NEAR(map.GetPairBounds().maxTurn, 12.5, 0.05);
    EXPECT_LT(map.GetPairBounds().minTurn, 8.05);
}

// The two constructors take the profile in different positions, and both must read the algorithm
// from it.
TEST(MapAlgorithm, IsReadFromTheProfileOnceAndWrittenBackByQuerySource) {
    CProfile profile(nullptr, nullptr);
    profile.SetAlgoritmoMappa(1);
    CVEKGestioneMappa document(nullptr, &profile, 0);
    CVEKGestioneMappa dialog(&profile, nullptr);
    EXPECT_EQ(document.GetMapAlgorithm(), 1);
    EXPECT_EQ(dialog.GetMapAlgorithm(), 1);
    profile.SetAlgoritmoMappa(0);
    // The profile was changed after construction, but the computer keeps the value it read then.
    // QuerySource goes the other way: it returns the computer's own 1 and overwrites the profile's
    // 0 with it.
    EXPECT_EQ(dialog.GetMapAlgorithm(), 1);
    EXPECT_EQ(dialog.QuerySource(), 1);
    EXPECT_EQ(profile.GetAlgoritmoMappa(), 1);
    dialog.SetMapAlgorithm(0);
    EXPECT_EQ(dialog.QuerySource(), 0);
    EXPECT_EQ(profile.GetAlgoritmoMappa(), 0);

    // With no profile the algorithm starts at 0, and QuerySource just returns the current value.
    CVEKGestioneMappa alone(nullptr, nullptr, 0);
    EXPECT_EQ(alone.GetMapAlgorithm(), 0);
    alone.SetMapAlgorithm(1);
    EXPECT_EQ(alone.QuerySource(), 1);
}

TEST(MapAlgorithm, ANewComputerHoldsNoMapAndTheDefaultState) {
    CVEKGestioneMappa map(nullptr, nullptr);
    EXPECT_FALSE(map.IsValid());
    // -1 stands for no lap, since 0 is a real lap index.
    EXPECT_EQ(map.GetLapIndex(), -1);
    EXPECT_EQ(map.ShapeFactor, 1.0F);
    EXPECT_EQ(map.GetMapShape(), CVEKGestioneMappa::MapShape::Closed);
    EXPECT_EQ(map.GetMapName(), "");
    EXPECT_EQ(map.GetRecord(), CVEKGestioneMappa::SCircuitoFile{});
    // Pins the numeric values, so that reordering or inserting shapes in the enumeration fails
    // here.
    EXPECT_EQ(static_cast<int>(CVEKGestioneMappa::MapShape::FigureEight), 2);
    EXPECT_EQ(static_cast<int>(CVEKGestioneMappa::MapShape::OpenShaped), 3);
}

} // namespace
