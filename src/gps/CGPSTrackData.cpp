#include "gps/CGPSTrackData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kBoxStart = 5000.0;

std::uint32_t ClampToTime(std::int64_t v) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::uint32_t>::max()));
}

void MovePosition(SGpsSample& s, double fx, double fy, double fz) {
    s.posEast -= fx;
    s.posNorth -= fy;
    s.posUp -= fz;
}

} // namespace

CGPSTrackData::CGPSTrackData(std::uint16_t trackCode)
    : code(trackCode), boundingBox{-kBoxStart, kBoxStart,  -kBoxStart,
                                   kBoxStart,  -kBoxStart, kBoxStart} {}

CGPSTrackData::~CGPSTrackData() = default;

void CGPSTrackData::SetHeader(const SGpsTrackHeader& newHeader) {
    header = newHeader;
    origin.Set(header.originX, header.originY, header.originZ);
    referencePoint = origin;
}

void CGPSTrackData::SetHeaderFromRun(const SRawRunHeader& runHeader) {
    header.version = runHeader.version;
    header.sampleCount = runHeader.recordCount;
}

void CGPSTrackData::SetOrigin(double x, double y, double z) {
    origin.Set(x, y, z);
    header.originX = x;
    header.originY = y;
    header.originZ = z;
}

void CGPSTrackData::SetFirstFix(double x, double y, double z) {
    firstFix.Set(x, y, z);
}

void CGPSTrackData::SetBoundingBox(double eMin, double eMax, double nMin, double nMax, double uMin,
                                   double uMax) {
    boundingBox = {eMin, eMax, nMin, nMax, uMin, uMax};
}

void CGPSTrackData::UpdateSamplePeriod() {
    if (samples.empty()) {
        header.sampleCount = 0;
        return;
    }
    const std::size_t n = samples.size();
    header.sampleCount = static_cast<std::uint32_t>(n);
    const double period = static_cast<double>(samples.back().timeMs) / static_cast<double>(n) + 0.5;
    samplePeriodMs = static_cast<std::uint16_t>(static_cast<std::uint32_t>(period));
    if (samplePeriodMs == 0) {
        samplePeriodMs = 1;
    }
}

std::uint32_t CGPSTrackData::WalkForward(std::uint32_t c, std::uint32_t t) const {
    const auto n = static_cast<std::uint32_t>(samples.size());
    std::uint32_t k = c;
    do {
        k = c;
        c = k + 1;
        if (c >= n) {
            return n - 1;
        }
    } while (samples[c].timeMs < t);
    // A tie goes to the later sample.
    return (t - samples[k].timeMs) < (samples[c].timeMs - t) ? k : c;
}

std::uint32_t CGPSTrackData::WalkBack(std::uint32_t c, std::uint32_t t) const {
    if (c == 0) {
        c = 1;
    }
    std::uint32_t k = c;
    do {
        k = c;
        c = k - 1;
        if (c < 1) {
            return 0; // sample 0 is not examined
        }
    } while (t < samples[c].timeMs);
    // A tie goes to the earlier sample.
    return (samples[k].timeMs - t) < (t - samples[c].timeMs) ? k : c;
}

std::uint32_t CGPSTrackData::FindSampleIndex(std::uint32_t t) const {
    const std::size_t n = samples.size();
    if (n == 0) {
        return 0;
    }
    const std::uint64_t period = samplePeriodMs == 0 ? 1 : samplePeriodMs;
    std::uint64_t estimate = (std::uint64_t{t} + period / 2) / period;
    if (estimate >= n) {
        estimate = n - 1;
    }
    const auto c = static_cast<std::uint32_t>(estimate);
    const std::uint32_t tc = samples[c].timeMs;
    std::uint32_t result = c;
    if (tc < t) {
        result = WalkForward(c, t);
    } else if (tc > t) {
        result = WalkBack(c, t);
    }
    return std::min<std::uint32_t>(result, static_cast<std::uint32_t>(n - 1));
}

std::uint32_t CGPSTrackData::FindFirstIndexAtOrAfter(std::uint32_t t) const {
    std::uint32_t i = FindSampleIndex(t);
    const std::size_t n = samples.size();
    while (n > 0 && i + std::size_t{1} < n && samples[i].timeMs < t) {
        ++i;
    }
    return i;
}

std::uint32_t CGPSTrackData::FindLastIndexAtOrBefore(std::uint32_t t) const {
    std::uint32_t i = FindSampleIndex(t);
    while (!samples.empty() && i > 0 && samples[i].timeMs > t) {
        --i;
    }
    return i;
}

void CGPSTrackData::GetSampleAtTime(std::uint32_t t, SGpsSample& out) const {
    if (samples.empty()) {
        return;
    }
    const std::uint32_t c = FindSampleIndex(t);
    SGpsSample a = samples[c];
    SGpsSample b = a;
    if (a.timeMs > t) {
        if (c >= 1) {
            a = samples[c - 1];
        }
    } else if (a.timeMs < t && c + std::size_t{1} < samples.size()) {
        b = samples[c + 1];
    }
    InterpolateSample(t, a, b, out);
}

void CGPSTrackData::InterpolateSample(double t, const SGpsSample& a, const SGpsSample& b,
                                      SGpsSample& out) {
    const auto span = static_cast<double>(static_cast<std::uint32_t>(b.timeMs - a.timeMs));
    const double d = t - static_cast<double>(a.timeMs);
    double wa = 0.5;
    double wb = 0.5;
    if (span >= 0.001) {
        wa = (span - d) / span;
        wb = d / span;
    }
    const SGpsSample sa = a;
    const SGpsSample sb = b;
    out = sa;
    const double time = std::trunc(sb.timeMs * wb + sa.timeMs * wa);
    out.timeMs = ClampToTime(
        std::isfinite(time) ? static_cast<std::int64_t>(std::clamp(time, -1.0, 4294967296.0)) : 0);
    const auto lerp = [&](double SGpsSample::*field) {
        out.*field = wa * (sa.*field) + wb * (sb.*field);
    };
    for (double SGpsSample::*field :
         {&SGpsSample::posEast, &SGpsSample::posNorth, &SGpsSample::posUp, &SGpsSample::velEast,
          &SGpsSample::velNorth, &SGpsSample::velUp, &SGpsSample::speed, &SGpsSample::slope,
          &SGpsSample::distance, &SGpsSample::latAcc, &SGpsSample::lonAcc, &SGpsSample::heading,
          &SGpsSample::gyro}) {
        lerp(field);
    }
}

bool CGPSTrackData::FindCrossingPair(std::uint32_t fromMs, std::uint32_t toMs,
                                     const SGpsCrossingLine& line, std::size_t& before,
                                     std::size_t& after) const {
    const std::size_t n = samples.size();
    const std::size_t i = std::size_t{FindSampleIndex(fromMs)} + 8;
    const std::size_t end = std::min(std::size_t{FindSampleIndex(toMs)} + 64, n);
    const double radius = line.direction.Length() * 0.25;
    bool haveBefore = false;
    for (std::size_t s = i; s < end; ++s) {
        const SXYZ rel = SamplePosition(samples[s]).Minus(line.point);
        if (!(radius > rel.Length())) {
            continue;
        }
        if (rel.Dot(line.direction) < 0.0) {
            before = s;
            haveBefore = true;
        } else if (haveBefore) {
            after = s;
            return true;
        }
    }
    return false;
}

void CGPSTrackData::FindLineCrossing(std::uint32_t fromMs, std::uint32_t toMs,
                                     const SGpsCrossingLine& line, SGpsSample& out) const {
    std::size_t before = 0;
    std::size_t after = 0;
    if (samples.empty() || !FindCrossingPair(fromMs, toMs, line, before, after)) {
        return;
    }
    const SGpsSample& sb = samples[before];
    const SGpsSample& sa = samples[after];
    double lo = sb.timeMs;
    const std::uint32_t gap = sa.timeMs - sb.timeMs;
    double hi = lo + std::max<std::uint32_t>(1, gap);
    SGpsSample probe;
    do {
        const double t = lo + (hi - lo) / 2;
        InterpolateSample(t, sb, sa, probe);
        const double h = SamplePosition(probe).Minus(line.point).Dot(line.direction);
        if (h == 0.0) {
            break;
        }
        if (h > 0.0) {
            hi = t;
        } else {
            lo = t;
        }
    } while (hi - lo > 0.5);
    out = probe;
}

void CGPSTrackData::DistributeOffset(std::uint32_t t, const SXYZ& v) {
    if (samples.empty()) {
        return;
    }
    std::int64_t k = FindSampleIndex(t);
    if (samples[static_cast<std::size_t>(k)].timeMs > t && k > 0) {
        --k;
    }
    // Before 5 s the window starts at time 0 instead of wrapping round.
    const std::int64_t i = FindSampleIndex(t >= 5000 ? t - 5000 : 0);
    const std::int64_t j = FindSampleIndex(ClampToTime(std::int64_t{t} + 5000));
    if (k - i < 1 || j - k < 1) {
        return;
    }
    for (std::int64_t m = i + 1; m < k; ++m) {
        const double num = static_cast<double>(m - i);
        const double den = static_cast<double>(k - i);
        MovePosition(samples[static_cast<std::size_t>(m)], v.x * num / den, v.y * num / den,
                     v.z * num / den);
    }
    MovePosition(samples[static_cast<std::size_t>(k)], v.x, v.y, v.z);
    const double steps = static_cast<double>(j - k);
    for (std::int64_t m = k + 1; m <= j; ++m) {
        const double back = static_cast<double>(m - k - 1);
        MovePosition(samples[static_cast<std::size_t>(m)], v.x - (v.x / steps) * back,
                     v.y - (v.y / steps) * back, v.z - (v.z / steps) * back);
    }
}

void CGPSTrackData::ComputeLapBoxes(const std::vector<std::uint32_t>& lapMarksMs) {
    if (lapMarksMs.size() < 2 || samples.empty()) {
        return;
    }
    SXYZ sumMin;
    SXYZ sumMax;
    int laps = 0;
    std::size_t i = FindSampleIndex(lapMarksMs.front());
    for (std::size_t m = 1; m < lapMarksMs.size(); ++m) {
        const std::size_t e = FindSampleIndex(lapMarksMs[m]);
        if (e > i) {
            SXYZ lo{1e10, 1e10, 1e10};
            SXYZ hi{-1e10, -1e10, -1e10};
            for (std::size_t s = i; s < e; ++s) {
                const SXYZ p = SamplePosition(samples[s]);
                lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            sumMin.Add(lo);
            sumMax.Add(hi);
            ++laps;
        }
        i = e;
    }
    if (laps == 0) {
        return; // no lap holds a sample: the box stays as it was
    }
    areaBox.areaMin.Set(sumMin.x / laps, sumMin.y / laps, sumMin.z / laps);
    areaBox.areaMax.Set(sumMax.x / laps, sumMax.y / laps, sumMax.z / laps);
    areaBox.areaOrigin = origin;
}

void CGPSTrackData::AppendRun(CGPSTrackData& run, std::int32_t timeOffsetMs) {
    if (run.colours.size() < run.samples.size()) {
        run.colours.resize(run.samples.size(), kDefaultGpsColour);
    }
    samples.reserve(samples.size() + run.samples.size());
    colours.reserve(colours.size() + run.samples.size());
    // The distance goes on across the runs: each run's own starts at 0.
    const double distanceBefore = samples.empty() ? 0.0 : samples.back().distance;
    for (std::size_t i = 0; i < run.samples.size(); ++i) {
        SGpsSample s = run.samples[i];
        s.timeMs += static_cast<std::uint32_t>(timeOffsetMs);
        s.distance += distanceBefore;
        samples.push_back(s);
        colours.push_back(run.colours[i]);
    }
    header.sampleCount += static_cast<std::uint32_t>(run.samples.size());
    for (std::size_t a = 0; a < boundingBox.size(); a += 2) {
        boundingBox[a] = std::min(boundingBox[a], run.boundingBox[a]);
        boundingBox[a + 1] = std::max(boundingBox[a + 1], run.boundingBox[a + 1]);
    }
}

void CGPSTrackData::MoveInRun(CGPSTrackData& run, std::int32_t timeOffsetMs) {
    if (!samples.empty() || !colours.empty()) {
        AppendRun(run, timeOffsetMs);
        return;
    }
    if (run.colours.size() < run.samples.size()) {
        run.colours.resize(run.samples.size(), kDefaultGpsColour);
    }
    // As AppendRun's first run: nothing before it, so the distance goes on from 0.
    constexpr double kDistanceBefore = 0.0;
    samples = std::move(run.samples);
    run.samples.clear();
    colours.assign(run.colours.begin(),
                   run.colours.begin() + static_cast<std::ptrdiff_t>(samples.size()));
    for (SGpsSample& s : samples) {
        s.timeMs += static_cast<std::uint32_t>(timeOffsetMs);
        s.distance += kDistanceBefore;
    }
    header.sampleCount += static_cast<std::uint32_t>(samples.size());
    for (std::size_t a = 0; a < boundingBox.size(); a += 2) {
        boundingBox[a] = std::min(boundingBox[a], run.boundingBox[a]);
        boundingBox[a + 1] = std::max(boundingBox[a + 1], run.boundingBox[a + 1]);
    }
}

std::unique_ptr<CGPSTrackRange> CGPSTrackData::CreateRange(std::uint32_t rangeKind,
                                                           std::uint32_t firstIndex,
                                                           std::int32_t sampleCount,
                                                           const SGpsSample& start,
                                                           const SGpsSample& end) {
    auto range = std::make_unique<CGPSTrackRange>(samples, colours, rangeKind);
    range->trackCode = code;
    range->SetRange(firstIndex, sampleCount);
    range->startSample = start;
    range->endSample = end;
    range->startPos = SamplePosition(start);
    return range;
}

void CGPSTrackData::RebuildFullRange() {
    fullRange.reset();
    if (samples.empty()) {
        return;
    }
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(samples.size(), std::numeric_limits<std::int32_t>::max()));
    fullRange = CreateRange(static_cast<std::uint32_t>(GpsRangeKind::FullTrack), 0, n,
                            samples.front(), samples.back());
}

CGPSTrackRange* CGPSTrackData::AddRange(const SGpsRangeRequest& request) {
    if (samples.empty()) {
        return nullptr;
    }
    const std::uint32_t start = ClampToTime(request.startMs);
    const std::uint32_t end = ClampToTime(std::int64_t{request.startMs} + request.lengthMs);
    SGpsSample a;
    SGpsSample b;
    GetSampleAtTime(start, a);
    const std::uint32_t i = FindFirstIndexAtOrAfter(start);
    GetSampleAtTime(end, b);
    const std::uint32_t j = FindLastIndexAtOrBefore(end);
    // The sample at j is not part of the range.
    const std::int32_t count = j > i ? static_cast<std::int32_t>(j - i) : 0;
    std::unique_ptr<CGPSTrackRange> range =
        CreateRange(static_cast<std::uint32_t>(GpsRangeKind::Requested), i, count, a, b);
    (void)range->SetCursorIndex(FindSampleIndex(ClampToTime(request.cursorMs)));
    CGPSTrackRange* result = range.get();
    auto [it, inserted] = ranges.try_emplace(request.key);
    if (!inserted && it->second) {
        m_replacedRanges.push_back(std::move(it->second));
    }
    it->second = std::move(range);
    return result;
}

void CGPSTrackData::RemoveRange(std::int32_t key) {
    ranges.erase(key);
}

void CGPSTrackData::RemoveRange(const CGPSTrackRange* range) {
    if (range == nullptr) {
        return;
    }
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        if (it->second.get() == range) {
            ranges.erase(it);
            return;
        }
    }
    std::erase_if(m_replacedRanges, [range](const auto& r) { return r.get() == range; });
}
