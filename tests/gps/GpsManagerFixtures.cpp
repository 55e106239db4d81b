/*
 * Turns synthetic receiver paths into raw recording bytes and feeds them to a GPS data manager.
 * BuildInto does the whole chain: it synthesises a path, has RrkOf lay it out as one run, has
 * ParseInto load it, then builds the track. Failures are reported as non-fatal expectations, so
 * the calling test carries on and must not rely on a track being there.
 */
#include "GpsManagerFixtures.h"

#include "GpsTestTracks.h"
#include "gps/CVEKStreamBuffer.h"

#include <gtest/gtest.h>

namespace gpstest {

testsupport::GpsPathOptions CircleAt(double latDeg, double lonDeg, double durationS,
                                     std::uint32_t startClockMs) {
    testsupport::GpsPathOptions o;
    o.kind = testsupport::GpsPathKind::CircleRight;
    o.originLat = latDeg;
    o.originLon = lonDeg;
    // At this speed and radius a lap takes 2 * pi * 100 / 20, about 31.4 s.
    o.speed = 20;
    o.radius = 100;
    o.hz = 10;
    o.durationS = durationS;
    o.startClockMs = startClockMs;
    return o;
}

std::string RrkOf(const std::vector<std::vector<testsupport::RrkNavSol>>& runs) {
    std::vector<testsupport::RrkRun> out;
    for (const auto& records : runs) {
        testsupport::RrkRun run;
        run.records = records;
        out.push_back(run);
    }
    return testsupport::WriteRrk(out);
}

void ParseInto(CGPSTrackDataMng& manager, const std::string& rrkBytes) {
    const auto buffer = BufferOf(rrkBytes);
    const SGpsResult parsed = manager.ParseRrkBuffer(*buffer);
    EXPECT_TRUE(parsed.Succeeded()) << parsed.Text();
}

double BuildInto(CGPSTrackDataMng& manager, std::uint16_t code,
                 const testsupport::GpsPathOptions& path) {
    ParseInto(manager, RrkOf({testsupport::SynthesiseGps(path).records}));
    // Receives the built file and is dropped on return; callers work with the track kept in the
    // manager.
    CVEKStreamBuffer out;
    double offset = 0;
    const SGpsResult built = manager.BuildTrackToGpkBuffer(out, code, {0}, offset, 1, 10.0F, 2.0F);
    EXPECT_TRUE(built.Succeeded()) << built.Text();
    return offset;
}

std::string BytesOf(CVEKStreamBuffer& buffer) {
    if (buffer.GetSize() == 0) {
        return {}; // GetPointerAt would grow an empty buffer
    }
    const std::uint8_t* p = buffer.GetPointerAt(0);
    return p == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(p), buffer.GetSize());
}

} // namespace gpstest
