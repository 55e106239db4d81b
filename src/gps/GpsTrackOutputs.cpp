/*
 * Resamples a processed track into evenly spaced channel arrays and converts its local positions
 * into geographic points. MakeGpsChannels walks the output times and the samples side by side and
 * lets ValuesBetween blend the two neighbours. The KML and GPX lists share ForEachGeoPoint and
 * differ in what they copy from each sample. The channel walk needs samples in ascending timeMs.
 */
#include "gps/GpsTrackOutputs.h"

#include "gps/CGPSTrackData.h"
#include "gps/Geodesy.h"

#include <array>

namespace {

// The source field of each interpolated channel, in channel-kind order; satellites and altitude
// are made apart.
constexpr std::array<double SGpsSample::*, 8> kFields = {
    &SGpsSample::speed,  nullptr,
    &SGpsSample::latAcc, &SGpsSample::lonAcc,
    &SGpsSample::slope,  &SGpsSample::heading,
    &SGpsSample::gyro,   &SGpsSample::posUp,
};

constexpr auto kSatellites = static_cast<std::size_t>(GpsChannelKind::Satellites);
constexpr auto kAltitude = static_cast<std::size_t>(GpsChannelKind::Altitude);

// The value of every channel at time t from the samples p and q around it (p = q outside the
// track).
void ValuesBetween(const SGpsSample& p, const SGpsSample& q, double t, float altitudeOffset,
                   std::array<double, 8>& out) {
    // The weights are crosswise: for samples at 1000 and 1100 and t = 1025, a is 25 and b is 75,
    // so p counts 75/100 and q 25/100.
    double a = t - p.timeMs;
    double span = static_cast<double>(q.timeMs) - static_cast<double>(p.timeMs);
    double b = span - a;
    // Equal times, as when p and q are the same sample, would divide by zero. The weights 1 and 1
    // over 2 give the plain mean, which for one sample is its own value.
    if (span < 0.001) {
        span = 2.0;
        a = b = 1.0;
    }
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        if (kFields[k] != nullptr) {
            out[k] = (p.*kFields[k] * b + q.*kFields[k] * a) / span;
        }
    }
    // A satellite count is not blended but taken from the nearer sample; a tie goes to the earlier
    // one.
    out[kSatellites] = a <= b ? p.numSV : q.numSV;
    // The loop has just overwritten this slot with the blended posUp, so the offset does not build
    // up although the caller reuses the same array.
    out[kAltitude] += static_cast<double>(altitudeOffset);
}

struct SGeoPoint {
    double latitude = 0;
    double longitude = 0;
    double height = 0;
};

// Calls emit(sample, point) for every sample with a geodetic position.
template <typename Emit> void ForEachGeoPoint(const CGPSTrackData& track, Emit emit) {
    // The reference point supplies the latitude and longitude of the local frame. If it has no
    // geodetic position, nothing is emitted.
    double lat0 = 0, lon0 = 0, h0 = 0;
    if (track.samples.empty() || !EcefToGeodetic(track.referencePoint, lat0, lon0, h0)) {
        return;
    }
    for (const SGpsSample& s : track.samples) {
        SXYZ ecef;
        EnuToEcef(lat0, lon0, {s.posEast, s.posNorth, s.posUp}, ecef);
        // EnuToEcef only rotates, so the origin must be added to get from an offset to a position
        // on the earth.
        ecef.Add(track.referencePoint);
        SGeoPoint g;
        // The height is already above the geoid at the point.
        if (EcefToGeodetic(ecef, g.latitude, g.longitude, g.height)) {
            emit(s, g);
        }
    }
}

} // namespace

bool MakeGpsChannels(CGPSTrackData& track, const GpsSourceInfo& request, float altitudeOffset) {
    const std::vector<SGpsSample>& samples = track.samples;
    if (samples.empty() || request.rateHz == 0) {
        return false;
    }
    track.ClearChannelArrays();
    std::array<std::vector<float>*, 8> arrays{};
    for (int k = 0; k < kGpsChannelKindCount; ++k) {
        arrays[static_cast<std::size_t>(k)] = &track.channelArrays[k];
        arrays[static_cast<std::size_t>(k)]->resize(request.sampleCount);
    }
    const double period = 1000.0 / request.rateHz;
    std::size_t cursor = 0;
    std::array<double, 8> values{};
    for (std::uint32_t i = 0; i < request.sampleCount; ++i) {
        // Computed from i rather than summed up, so rounding does not accumulate; at 25 Hz the
        // steps are 40 ms.
        const double t = i * period;
        if (t <= samples.front().timeMs) {
            ValuesBetween(samples.front(), samples.front(), t, altitudeOffset, values);
        } else if (t >= samples.back().timeMs) {
            ValuesBetween(samples.back(), samples.back(), t, altitudeOffset, values);
        } else {
            // The cursor is kept between output values because t only grows, which makes this one
            // pass over the samples. It stops at the first sample later than t: with samples at 0,
            // 100 and 200 and t = 100 it stops at 200, and the pair is 100 and 200 with all weight
            // on the first.
            while (cursor + 1 < samples.size() && samples[cursor].timeMs <= t) {
                ++cursor;
            }
            const std::size_t before = cursor > 0 ? cursor - 1 : 0;
            ValuesBetween(samples[before], samples[cursor], t, altitudeOffset, values);
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            (*arrays[k])[i] = static_cast<float>(values[k]);
        }
    }
    return true;
}

void MakeKmlPoints(const CGPSTrackData& track, std::vector<KmlTrackPoint>& points) {
    points.reserve(points.size() + track.samples.size());
    ForEachGeoPoint(track, [&](const SGpsSample&, const SGeoPoint& g) {
        points.push_back({g.latitude, g.longitude, g.height});
    });
}

void MakeGpxPoints(const CGPSTrackData& track, std::vector<GpxTrackPoint>& points) {
    points.reserve(points.size() + track.samples.size());
    ForEachGeoPoint(track, [&](const SGpsSample& s, const SGeoPoint& g) {
        points.push_back({g.latitude, g.longitude, g.height, s.timeMs, s.gpsFix, s.numSV});
    });
}
