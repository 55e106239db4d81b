/*
 * Writes a square ring map and a one-lap recording that fits it, then opens the recording and sets
 * its content in memory. Each channel is a function of the lap distance, evaluated at every
 * sample, so a value can be checked against a place on the map. The minima, maxima, distance table
 * and laps are brought into line before the map splits and the segment are added.
 */
#include "TrackReportFixture.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/TrackMapFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace trackreporttest {

namespace {
constexpr std::uint32_t kLapMs = 20000;
constexpr std::size_t kSamples = 2001; // 100 Hz over the lap and its end
constexpr float kSpeed = 20.0F;        // m/s
int s_files = 0;

float DefaultSwitch(float metres) {
    return metres < 50.0F ? 0.0F : metres < 70.0F ? 1.0F : metres < 90.0F ? 0.0F : 1.0F;
}
} // namespace

// Rises to 150 m and falls after it, so a value can occur twice: 100 m and 200 m both give 100,
// and 400 m gives -100.
float XAt(float metres) {
    return 150.0F - std::abs(metres - 150.0F);
}

void WriteRingMap(const std::string& programFolder) {
    testsupport::MapFile map;
    map.name = "Ring.mp";
    map.pointCount = kPointCount;
    // A square of side 100, one metre a point, clockwise on screen from the top-left corner.
    for (int k = 0; k < kPointCount; ++k) {
        // The last point, k = 400, wraps to 0 and closes the ring on its first corner; k = 250
        // gives t = 50 on the bottom side, at (50, 100).
        const int s = k % 400;
        const float t = static_cast<float>(s % 100);
        const std::pair<float, float> p = s < 100   ? std::pair{t, 0.0F}
                                          : s < 200 ? std::pair{100.0F, t}
                                          : s < 300 ? std::pair{100.0F - t, 100.0F}
                                                    : std::pair{0.0F, 100.0F - t};
        map.points.push_back(p);
    }
    map.width = 100.0F;
    map.height = 100.0F;
    // These bounds must agree with the lengths 100, 200 and 100 that MakeTrackTest hands to
    // SetMapSplits.
    map.segments = {{0, 100, 0}, {100, 300, 1}, {300, 400, 2}};
    std::filesystem::create_directories(programFolder + "/TRACKS");
    testsupport::WriteBytes(programFolder + "/TRACKS/Ring.mp", map.Bytes());
}

std::unique_ptr<CTLX> MakeTrackTest(const std::string& folder, IProfile* profile,
                                    CUnitsManager* units, const STrackTestOptions& options) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "Ring.tlx";
    f.header.dateText = "12-05-2024 10:30:00";
    f.info.testName = "Ring";
    testsupport::FixtureLap lap;
    lap.run = 1;
    lap.number = 1;
    lap.duration = kLapMs;
    lap.enabled = 1;
    f.laps.push_back(lap);
    std::vector<std::pair<std::string, std::function<float(float)>>> channels = {
        {"X", &XAt},
        {"S", options.switchAt ? options.switchAt : std::function<float(float)>(&DefaultSwitch)}};
    // Extras follow X and S, so the first is channel 2; the sample loop below relies on this order
    // matching the file.
    channels.insert(channels.end(), options.extra.begin(), options.extra.end());
    for (const auto& [name, value] : channels) {
        testsupport::FixtureChannel c;
        c.name = name;
        c.sensorCode = 1;
        c.function = 5;
        c.rateCode = 5;
        c.raw.assign(kSamples, 0);
        f.channels.push_back(std::move(c));
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Ring" + std::to_string(s_files++) + ".tlx";
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    auto test = std::make_unique<CTLX>(nullptr, profile, units, nullptr,
                                       options.id >= 0 ? options.id : s_files);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, nullptr) == 0) {
        throw std::runtime_error("the test did not open: " + std::to_string(error));
    }
    const float unit = options.feet ? kFeet : 1.0F;
    for (std::size_t n = 0; n < channels.size(); ++n) {
        std::span<float> s = test->GetChannelSamples(static_cast<int>(n));
        if (s.size() < kSamples) {
            throw std::runtime_error("the channel has too few samples");
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            // The functions take metres also when the test is in feet: sample 1000 is 20 * 10 =
            // 200 m either way, and unit scales just the distances and splits.
            s[i] = channels[n].second(kSpeed * static_cast<float>(i) / 100.0F);
        }
        TlxChannelTiming& t = test->GetTimingTable()[n];
        t.minimum = *std::min_element(s.begin(), s.end());
        t.maximum = *std::max_element(s.begin(), s.end());
    }
    // 2 m (in the test's unit) every 100 ms.
    std::vector<float>& distances = test->EditDistanceTable();
    distances.resize(kSamples / 10 + 1);
    for (std::size_t i = 0; i < distances.size(); ++i) {
        distances[i] = 2.0F * static_cast<float>(i) * unit;
    }
    test->RebuildLapDistances(true);
    test->RebuildLapList();
    if (options.mapSplits) {
        const std::vector<float> lengths = {100.0F * unit, 200.0F * unit, 100.0F * unit};
        test->SetMapSplits("Ring", 400.0F * unit, lengths);
    }
    if (options.segment && test->GetSegmentList() != nullptr) {
        (void)test->GetSegmentList()->Add(0, kLapMs, 0.5F, 0.0F, 1.0F, true);
    }
    return test;
}

} // namespace trackreporttest
