// The synthetic session: the same bytes every time, and a plausible vehicle on its circuit.

#include "support/SessionGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

using namespace testsupport;

namespace {

// Each byte is xored in and the result multiplied modulo 2^64 through unsigned wrap-around. The
// starting value, the multiplier and the order of the two steps all feed the digest expected in
// the first test.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte of 0x80 or more would sign-extend into
        // the upper 56 bits and the digest would depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Returns the first channel of that name, or nullptr, which the kart test uses to prove a channel
// absent. The pointer leads into f.channels, so it must not outlive that vector or a change to it.
const FixtureChannel* Find(const TlxFixture& f, const std::string& name) {
    for (const FixtureChannel& ch : f.channels) {
        if (ch.name == name) {
            return &ch;
        }
    }
    return nullptr;
}

// Sampling periods of the rate codes used by the session.
double PeriodS(std::uint16_t rate) {
    // The rate code is the index and must lie in 0 to 12. The periods are not in order: code 5 is
    // 10 ms, returned as 0.01 s, while code 10 is 32 s.
    const double ms[13] = {1000, 500, 100, 50, 20, 10, 5, 2, 1, 200, 32000, 250, 125};
    return ms[rate] / 1000.0;
}

struct Sessions {
    std::shared_ptr<const SimulatedSession> car;
    std::shared_ptr<const SimulatedSession> kart;
};

// The static local runs both simulations on the first call and hands out the same const sessions
// afterwards, so the tests can encode one simulation into many versions without repeating it.
const Sessions& Shared() {
    static const Sessions s = [] {
        Sessions out;
        SessionOptions car;
        car.vehicle = SessionVehicle::Car;
        out.car = SimulateSession(car);
        SessionOptions kart;
        kart.vehicle = SessionVehicle::Kart;
        out.kart = SimulateSession(kart);
        return out;
    }();
    return s;
}

} // namespace

TEST(SessionGenerator, SameBytesEveryTimeWithAFixedDigest) {
    const std::string once = WriteTlx(EncodeSession(*Shared().car, 600).fixture).bytes;
    // Simulates afresh from default options, so equality shows that a second run repeats the first
    // and that generating in one step matches simulating a car and then encoding it.
    const std::string again = WriteTlx(GenerateSession(SessionOptions{}, 600).fixture).bytes;
    EXPECT_EQ(once, again);
    // A change here means every fixture built from the session changed.
    EXPECT_EQ(Fnv1a(once), 0x307597164f83eb35ULL) << std::hex << Fnv1a(once);
    SessionOptions kart;
    kart.vehicle = SessionVehicle::Kart;
    const std::string seedA = WriteTlx(GenerateSession(kart, 451).fixture).bytes;
    // Another seed must change the contents of the file but not its length.
    kart.seed += 1;
    const std::string seedB = WriteTlx(GenerateSession(kart, 451).fixture).bytes;
    EXPECT_EQ(seedA.size(), seedB.size());
    EXPECT_NE(seedA, seedB);
}

TEST(SessionGenerator, CarSessionIsPlausible) {
    const Session s = EncodeSession(*Shared().car, 600);
    const SessionTruth& t = s.truth;
    EXPECT_GE(t.durationMs, 25U * 60 * 1000);
    EXPECT_LE(t.durationMs, 40U * 60 * 1000);
    EXPECT_GT(t.sampleCount, 4'000'000U);

    // Laps tile the session; flying laps take a plausible time for 2.6 km.
    std::uint32_t at = 0;
    int flying = 0;
    for (const TruthLap& lap : t.laps) {
        SCOPED_TRACE(lap.what);
        // Each lap must start at the sum of the durations before it, so a gap or overlap of a
        // single millisecond fails.
        EXPECT_EQ(lap.startMs, at);
        at += lap.durationMs;
        if (lap.flying) {
            ++flying;
            EXPECT_GT(lap.durationMs, 60'000U);
            EXPECT_LT(lap.durationMs, 95'000U);
            EXPECT_NEAR(lap.lengthM, t.trackLengthM, 1.0);
            ASSERT_EQ(lap.splitMs.size(), 2U);
            EXPECT_LT(lap.splitMs[0], lap.splitMs[1]);
            EXPECT_LT(lap.splitMs[1], lap.durationMs);
        }
    }
    EXPECT_EQ(at, t.durationMs);
    EXPECT_GE(flying, 15);
    EXPECT_TRUE(t.laps[t.bestLapIndex].flying);
    // One lap each: out, missed beacon (two laps long), spurious beacon.
    std::map<std::string, int> kinds;
    for (const TruthLap& lap : t.laps) {
        ++kinds[lap.what];
    }
    EXPECT_EQ(kinds["out"], 3);
    EXPECT_EQ(kinds["missed beacon"], 1);
    EXPECT_EQ(kinds["spurious beacon"], 1);
    for (const TruthLap& lap : t.laps) {
        if (lap.what == "missed beacon") {
            // Two laps run together give twice the length and two splits each, so indices 0 and 1
            // belong to the first lap, 2 and 3 to the second.
            EXPECT_NEAR(lap.lengthM, 2 * t.trackLengthM, 1.0);
            EXPECT_EQ(lap.splitMs.size(), 4U);
            // The missed beacon lies between the two laps' splits.
            EXPECT_GT(lap.missedBeaconMs, lap.splitMs[1]);
            EXPECT_LT(lap.missedBeaconMs, lap.splitMs[2]);
        } else {
            EXPECT_EQ(lap.missedBeaconMs, 0U);
        }
    }

    // The wheel speed integrates to the track length over every flying lap (within 1 %).
    const FixtureChannel* speed = Find(s.fixture, "WheelSpd");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->sensorCode, 1);
    EXPECT_EQ(speed->category, 3);
    EXPECT_EQ(t.speedReference, 1);
    const double dt = PeriodS(speed->rateCode);
    for (const TruthLap& lap : t.laps) {
        if (!lap.flying) {
            continue;
        }
        // Lap times become sample indices: with a 10 ms period a start at 90 000 ms is sample
        // 9000. The range is half-open, so a sample on a lap boundary counts for one lap only.
        const std::size_t k0 = static_cast<std::size_t>(lap.startMs / 1000.0 / dt);
        const std::size_t k1 =
            static_cast<std::size_t>((lap.startMs + lap.durationMs) / 1000.0 / dt);
        double m = 0.0;
        for (std::size_t k = k0; k < k1; ++k) {
            // A count of 900 is 90 km/h or 25 m/s, which adds 0.25 m over a 10 ms period.
            m += speed->raw[k] / 10.0 / 3.6 * dt; // raw counts are 0.1 km/h
        }
        EXPECT_NEAR(m, t.trackLengthM, 0.01 * t.trackLengthM);
    }

    // Engine speed over wheel speed is the gear's ratio whenever a gear is engaged.
    const FixtureChannel* rpm = Find(s.fixture, "RPM");
    const FixtureChannel* gear = Find(s.fixture, "Gear");
    ASSERT_NE(rpm, nullptr);
    ASSERT_NE(gear, nullptr);
    ASSERT_EQ(t.rpmPerKmh.size(), 6U);
    int checked = 0;
    // Engine speed and wheel speed share the index k, while gear has one sample for five of
    // theirs. A step of 7 thins the work and still visits all five positions within a gear sample.
    for (std::size_t k = 0; k < rpm->raw.size(); k += 7) {
        const double kmh = speed->raw[k] / 10.0;
        // Rounds to the nearest multiple of 400 counts and subtracts one: 400 gives 0 and 1200
        // gives 2. Below 200 counts the unsigned subtraction wraps to a huge number, which the g >
        // 6 test below discards.
        const std::size_t g = (k / 5 < gear->raw.size()) ? (gear->raw[k / 5] + 200U) / 400U - 1 : 0;
        if (kmh < 30.0 || g == 0 || g > 6) {
            continue;
        }
        // Skip samples where the gear changes around this instant.
        const std::size_t gk = k / 5;
        // The first and last gear samples lack a neighbour to compare with, so they are skipped
        // before the indices could leave the vector.
        if (gk == 0 || gk + 1 >= gear->raw.size() ||
            (gear->raw[gk - 1] + 200U) / 400U != (gear->raw[gk + 1] + 200U) / 400U) {
            continue;
        }
        EXPECT_NEAR(rpm->raw[k] / kmh, t.rpmPerKmh[g - 1], 0.02 * t.rpmPerKmh[g - 1]);
        ++checked;
    }
    // Without a minimum count the loop would also pass if the filters had skipped every sample.
    EXPECT_GT(checked, 10000);

    // Extremes of a few channels.
    std::map<std::string, TruthChannel> ext;
    for (const TruthChannel& c : t.channels) {
        ext[c.name] = c;
    }
    EXPECT_GT(ext["WheelSpd"].maximum, 170.0);
    EXPECT_LT(ext["WheelSpd"].maximum, 250.0);
    EXPECT_GT(ext["LatAcc"].maximum, 1.3); // with the spikes
    EXPECT_GT(ext["Brake"].maximum, 50.0);
    EXPECT_GT(ext["WaterTemp"].maximum, 80.0);
    EXPECT_LT(ext["WaterTemp"].maximum, 110.0);
    EXPECT_GT(ext["EGT"].maximum, 750.0);
    EXPECT_EQ(ext["Gear"].maximum, 6.0);
    ASSERT_EQ(t.centreline.size(), 2600U);
}

TEST(SessionGenerator, KartDrivesThroughItsClutchAndGearing) {
    const Session s = EncodeSession(*Shared().kart, 600);
    const SessionTruth& t = s.truth;
    ASSERT_EQ(s.fixture.runs.size(), 2U);
    EXPECT_EQ(s.fixture.runs[0].teethA, 12U);
    EXPECT_EQ(s.fixture.runs[0].teethB, 78U);
    EXPECT_EQ(s.fixture.runs[0].wheelCircumferenceMm, 880.0F);
    EXPECT_EQ(s.fixture.loggerModel, 48U);
    EXPECT_EQ(Find(s.fixture, "WheelSpd"), nullptr);
    EXPECT_EQ(Find(s.fixture, "Speed"), nullptr);
    const FixtureChannel* shaft = Find(s.fixture, "Shaft");
    const FixtureChannel* gps = Find(s.fixture, "GPS_Speed");
    ASSERT_NE(shaft, nullptr);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(shaft->sensorCode, 77);
    // The shaft speed through the gearing of the run record gives the GPS speed.
    int checked = 0;
    for (std::size_t k = 0; k < gps->raw.size(); k += 3) {
        // Dividing by 36 joins the 0.1 km/h step and the 3.6 of km/h to m/s: 720 counts are 20
        // m/s.
        const double gpsMs = gps->raw[k] / 36.0;
        if (gpsMs < 10.0) {
            continue;
        }
        // The shaft has ten samples for each GPS sample. 60000 turns minutes into seconds and
        // millimetres into metres, and 12 / 78 is the tooth ratio: 6000 rpm gives 100 x 12 / 78 x
        // 0.88, about 13.5 m/s.
        const double shaftMs = shaft->raw[10 * k] / 60000.0 * 12 * 880.0 / 78;
        EXPECT_NEAR(shaftMs, gpsMs, 0.02 * gpsMs + 0.2);
        ++checked;
    }
    EXPECT_GT(checked, 3000);
    for (const TruthLap& lap : t.laps) {
        if (lap.flying) {
            EXPECT_GT(lap.durationMs, 70'000U);
            EXPECT_LT(lap.durationMs, 130'000U);
        }
    }
    // The GPS loses its satellites once.
    const FixtureChannel* nsat = Find(s.fixture, "GPS_Nsat");
    ASSERT_NE(nsat, nullptr);
    // The count is exact, so a longer, shorter or second dropout to 3 satellites fails.
    EXPECT_EQ(std::count(nsat->raw.begin(), nsat->raw.end(), 3), 80);
}

TEST(SessionGenerator, EveryVersionWithinItsLimits) {
    struct Case {
        const SimulatedSession* sim;
        std::uint16_t version;
    };
    // Plain pointers are enough here, since the static in Shared() keeps both sessions alive.
    const SimulatedSession* kart = Shared().kart.get();
    const SimulatedSession* car = Shared().car.get();
    const Case cases[] = {{kart, 100}, {kart, 200}, {kart, 320}, {kart, 400},
                          {kart, 450}, {kart, 451}, {kart, 500}, {kart, 550},
                          {kart, 600}, {car, 320},  {car, 550}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.sim == car ? "car" : "kart");
        // Version 550 serves as the reference: encoding the same simulation for another version
        // must leave the number of laps and their durations unchanged.
        const Session base = EncodeSession(*c.sim, 550);
        const Session s = EncodeSession(*c.sim, c.version);
        const TlxImage img = WriteTlx(s.fixture);
        EXPECT_EQ(ReadLeU32(img.bytes, HeaderOffset(img) + 84), img.bytes.size());
        ASSERT_EQ(s.truth.laps.size(), base.truth.laps.size());
        for (std::size_t i = 0; i < base.truth.laps.size(); ++i) {
            EXPECT_EQ(s.truth.laps[i].durationMs, base.truth.laps[i].durationMs);
        }
        bool anyGps = false;
        for (const FixtureChannel& ch : s.fixture.channels) {
            anyGps = anyGps || ch.source == 4;
        }
        EXPECT_EQ(anyGps, c.version == 600);
        if (c.version == 550) {
            ASSERT_EQ(s.fixture.channels.size(), 2U);
            for (const FixtureChannel& ch : s.fixture.channels) {
                EXPECT_LT(ch.raw.size(), 32768U);
            }
        }
        if (c.version == 500) {
            EXPECT_FALSE(s.fixture.download.empty());
            EXPECT_EQ(img.sampleOffset % 65536, 0U);
        }
        if (c.version <= 320) {
            // Floats on whole raw steps: values x 10 (speed) or x 4096 / 5 (code 17) are counts.
            for (const FixtureChannel& ch : s.fixture.channels) {
                EXPECT_GE(ch.rateCode, 1);
                EXPECT_LE(ch.rateCode, 6);
                // The comparison is exact, so the duration must be a whole multiple of the period
                // of every channel: 60 000 ms at code 1, 500 ms, would be 120 values.
                EXPECT_EQ(static_cast<double>(ch.values.size()),
                          s.truth.durationMs / (PeriodS(ch.rateCode) * 1000.0));
                for (std::size_t k = 0; k < ch.values.size(); k += 97) {
                    const double x = ch.values[k];
                    double counts = x;
                    if (ch.sensorCode == 1) {
                        counts = x * 10;
                    } else if (ch.sensorCode == 17) {
                        // 4096 counts span 5 units, so a value of 2.5 is count 2048. The next
                        // three codes differ only in their span.
                        counts = x * 4096 / 5;
                    } else if (ch.sensorCode == 18) {
                        counts = x * 4096 / 50;
                    } else if (ch.sensorCode == 46) {
                        counts = x * 4096 / 500;
                    } else if (ch.sensorCode == 68) {
                        counts = x * 4096 / 22.5;
                    }
                    // Truncating and rounding differ when a value lies just short of a whole
                    // count: 11.9996 would truncate to 11 but round to 12, and a reader that
                    // truncates would lose a count.
                    ASSERT_EQ(std::trunc(counts), std::round(counts)) << ch.name << " " << x;
                    ASSERT_GE(counts, -12288.0);
                }
            }
            // Up to version 320 the laps are numbered straight through in a single run, so the
            // last number equals the lap count.
            EXPECT_EQ(s.fixture.laps.back().number,
                      static_cast<std::int16_t>(base.truth.laps.size()));
            EXPECT_EQ(s.fixture.laps.back().run, 1);
        } else {
            // From version 500 on, the last lap carries the number of the last run; versions 400
            // to 451 keep everything in run 1.
            EXPECT_EQ(s.fixture.laps.back().run, c.version >= 500 ? (c.sim == car ? 3 : 2) : 1);
        }
    }
}
