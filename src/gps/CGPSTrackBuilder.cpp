/*
 * Carries GPS fixes from the raw run to smoothed samples, one list feeding the next: the run's
 * records are filtered into acceptedRecords, rotated into localRecords, and resampled into
 * samples, with speedList filled beside them. BuildTrack fixes the order, since each step reads
 * what an earlier one left in the track. Resampling and smoothing share one scheme, a window of 3D
 * fixes that slides along with the current time and is fitted there. Where no fit is possible, the
 * last good position and velocity are held.
 */
#include "gps/CGPSTrackBuilder.h"

#include "gps/CPolyFitter.h"
#include "gps/Geodesy.h"
#include "gps/GpsFitWindow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kMaxFixDistanceM = 10000000.0;
constexpr double kMaxFitSpanMs = 10000.0;
constexpr double kPlainIntervalMs = 250.0;

const SGpsFitSettings kDefaultSettings;

// Tells the share of a step's samples passed at every 1 % of them: one comparison a sample.
class CSampleTicker {
public:
    // The callback is kept by reference and must outlive the ticker. Without one, m_next is the
    // largest size, so Passed never calls it. With 1000 samples the step is 10 and sample 10
    // reports 0.01; under 100 samples the step is held at 1.
    CSampleTicker(const std::function<void(double)>& report, std::size_t count)
        : m_report(report), m_count(count), m_step(std::max<std::size_t>(count / 100, 1)),
          m_next(report ? m_step : std::numeric_limits<std::size_t>::max()) {}

    void Passed(std::size_t i) {
        if (i >= m_next) {
            m_next = i + m_step;
            m_report(static_cast<double>(i) / static_cast<double>(m_count));
        }
    }

private:
    const std::function<void(double)>& m_report;
    std::size_t m_count;
    std::size_t m_step;
    std::size_t m_next;
};

SGpsTime GpsTimeOf(const SNavSolData& r) {
    return {static_cast<std::uint16_t>(r.gpsWeek), r.iTOW};
}

SXYZ PositionOf(const SNavSolData& r) {
    return {r.ecefX, r.ecefY, r.ecefZ};
}

SXYZ VelocityOf(const SNavSolData& r) {
    return {r.ecefVX, r.ecefVY, r.ecefVZ};
}

// The fields a resampled sample takes from its record whatever its position.
SGpsSample SampleFields(const SNavSolData& r) {
    SGpsSample s;
    s.timeMs = r.timeMs;
    s.gpsWeek = static_cast<std::uint16_t>(r.gpsWeek);
    s.iTOW = r.iTOW;
    s.gpsFix = r.gpsFix;
    s.navFlags = r.navFlags;
    s.numSV = r.numSV;
    s.auxRatio = r.auxRatio;
    // Only the low 16 bits are kept, so -1 is stored as 65535.
    s.fTOWLow = static_cast<std::uint16_t>(static_cast<std::uint32_t>(r.fTOW) & 0xFFFFU);
    s.posAcc = r.posAcc;
    s.speedAcc = r.speedAcc;
    return s;
}

void SetMotion(SGpsSample& s, const SXYZ& pos, const SXYZ& vel) {
    s.posEast = pos.x;
    s.posNorth = pos.y;
    s.posUp = pos.z;
    s.velEast = vel.x;
    s.velNorth = vel.y;
    s.velUp = vel.z;
}

gps::SFitEntry EntryOf(double t, const SXYZ& pos, double posAcc, const SXYZ& vel, double speedAcc) {
    gps::SFitEntry e;
    e.t = t;
    e.pos = pos;
    e.posAcc = posAcc;
    e.vel = vel;
    e.speedAcc = speedAcc;
    return e;
}

// Counts the window's neighbours of time t and keeps the window at `half` of them on either side:
// extends with the entries the cursor passes (entryAt answers false for those that do not
// join), then trims the oldest.
template <typename EntryAt>
void AdvanceWindow(gps::CFitWindow& window, std::size_t& cursor, std::size_t n, double t, int half,
                   EntryAt&& entryAt, int& before, int& after) {
    window.Count(t, before, after);
    gps::SFitEntry e;
    // cursor is the last index already offered to the window. Where one side has too few entries
    // the other makes up for it: with half 2 and nothing before t, the loop reads on until four
    // entries follow t or the data ends.
    while (cursor + 1 < n && (after < half || before + after < 2 * half)) {
        ++cursor;
        if (entryAt(cursor, e)) {
            window.Push(e);
            ++after;
        }
    }
    // Old entries go only while the total stays sufficient. At the end of the data, with half 2
    // and nothing after t, four entries remain before it.
    while (before > half && before + after > 2 * half) {
        window.PopFront();
        --before;
    }
}

// What the resampling carries from fix to fix.
struct SResample {
    const std::vector<SNavSolData>& records;
    CGPSTrackData& track;
    std::vector<double>& speeds;
    const SGpsFitSettings& settings;
    SGpsTime t0;
    gps::CFitWindow window;
    SXYZ goodPos; // the last good sample's position and velocity
    SXYZ goodVel;
    bool haveGood = false;

    // Milliseconds since t0, which has to be set before the first call; small relative times also
    // spare the fits the week arithmetic.
    [[nodiscard]] double Rel(std::size_t i) const {
        return GpsTimeDiffMs(GpsTimeOf(records[i]), t0);
    }
    // Samples, colours and speeds grow together, so one index serves all three; DeriveSampleValues
    // relies on this when it reads speedList by sample index.
    void Emit(const SGpsSample& s) {
        track.samples.push_back(s);
        track.colours.push_back(kDefaultGpsColour);
        speeds.push_back(
            std::sqrt(s.velEast * s.velEast + s.velNorth * s.velNorth + s.velUp * s.velUp));
    }
};

// Gives one unfitted sample for the record, without upsampling. A record that is not 3D repeats
// the last good motion, which exists by then because the loop in Resample starts at a 3D fix.
void EmitPlain(SResample& c, std::size_t r) {
    const SNavSolData& rec = c.records[r];
    SGpsSample s = SampleFields(rec);
    if (rec.gpsFix == 3) {
        c.goodPos = PositionOf(rec);
        c.goodVel = VelocityOf(rec);
        c.haveGood = true;
    }
    SetMotion(s, c.goodPos, c.goodVel);
    c.Emit(s);
}

// The GPS and clock intervals to cut: to the next record, else from the previous one, else
// 250 ms.
void FitIntervals(const SResample& c, std::size_t r, int before, int after, double& gpsMs,
                  double& clockMs) {
    gpsMs = kPlainIntervalMs;
    clockMs = kPlainIntervalMs;
    std::size_t a = r;
    std::size_t b = r;
    // The counts are of 3D entries in the window, but the interval runs to the adjacent record,
    // whatever its gpsFix.
    if (after > 0 && r + 1 < c.records.size()) {
        b = r + 1;
    } else if (before > 0 && r > 0) {
        a = r - 1;
    } else {
        return;
    }
    gpsMs = GpsTimeDiffMs(GpsTimeOf(c.records[b]), GpsTimeOf(c.records[a]));
    clockMs = static_cast<double>(c.records[b].timeMs) - static_cast<double>(c.records[a].timeMs);
}

// Emits upsampleSteps + 1 samples around the record's time, taking position and velocity from the
// fit and all other fields from the record.
void EmitFitted(SResample& c, std::size_t r, double tr, int before, int after) {
    const SNavSolData& rec = c.records[r];
    double gpsInterval = 0.0;
    double clockInterval = 0.0;
    FitIntervals(c, r, before, after, gpsInterval, clockInterval);
    const int steps = c.settings.upsampleSteps;
    const double parts = steps + 1.0;
    const double gpsStep = gpsInterval / parts;
    const double clockStep = clockInterval / parts;
    const std::uint16_t orders[3] = {c.settings.fitOrderEast, c.settings.fitOrderNorth,
                                     c.settings.fitOrderUp};
    // The parts lie around the fix, with the odd one after it: 1 step gives k = 0 and 1, 2 steps
    // give -1 to 1, 3 steps give -1 to 2. With 1 step and 100 ms between fixes, the samples stand
    // at 0 and +50 ms.
    for (int k = -(steps / 2); k <= steps / 2 + steps % 2; ++k) {
        SGpsSample s = SampleFields(rec);
        const double time = std::trunc(static_cast<double>(rec.timeMs) + k * clockStep);
        // A part before the fix can fall below zero at the start of the clock. Both ends are
        // clamped first, because converting a double outside the 32-bit range is undefined.
        s.timeMs = time <= 0.0 ? 0U : static_cast<std::uint32_t>(std::min(time, 4294967295.0));
        SGpsTime gpsTime = GpsTimeOf(rec);
        // GPS time advances by its own step, as the receiver clock's interval between the same two
        // records may differ.
        AddToGpsTime(gpsTime, k * gpsStep);
        s.gpsWeek = gpsTime.week;
        s.iTOW = gpsTime.timeOfWeekMs;
        SXYZ pos;
        SXYZ vel;
        // A failed fit, or one that is not finite, holds the last good sample as a fix that is
        // not 3D does, instead of jumping to the origin; before any, the fix's own values.
        if (rec.gpsFix == 3 && c.window.FitAt(tr, orders, k * gpsStep, pos, vel)) {
            c.goodPos = pos;
            c.goodVel = vel;
            c.haveGood = true;
        } else if (rec.gpsFix == 3 && !c.haveGood) {
            c.goodPos = PositionOf(rec);
            c.goodVel = VelocityOf(rec);
            c.haveGood = true;
        }
        SetMotion(s, c.goodPos, c.goodVel);
        c.Emit(s);
    }
}

// Gives the list's size when there is no 3D fix, which callers must test before indexing. The
// comparison is with exactly 3, while FilterRecords lets any value above 2 through.
std::size_t FirstFix3(const std::vector<SNavSolData>& records) {
    std::size_t i = 0;
    while (i < records.size() && records[i].gpsFix != 3) {
        ++i;
    }
    return i;
}

std::size_t FirstFix3(const std::vector<SGpsSample>& samples) {
    std::size_t i = 0;
    while (i < samples.size() && samples[i].gpsFix != 3) {
        ++i;
    }
    return i;
}

SGpsTime GpsTimeOf(const SGpsSample& s) {
    return {s.gpsWeek, s.iTOW};
}

} // namespace

CGPSTrackBuilder::CGPSTrackBuilder(const CGPSRawData* run, CGPSTrackData* track,
                                   const SGpsFitSettings* settings, const SXYZ& referencePoint)
    : m_run(run), m_track(track), m_settings(settings), m_referencePoint(referencePoint) {}

// Null settings select the defaults, which live as long as the program, so the reference stays
// valid.
const SGpsFitSettings& CGPSTrackBuilder::Settings() const {
    return m_settings != nullptr ? *m_settings : kDefaultSettings;
}

void CGPSTrackBuilder::BuildTrack(double& altitudeOffset, float minSpeed, int averagedHeading,
                                  const Progress& progress) {
    if (m_run == nullptr || m_track == nullptr) {
        return;
    }
    int step = 0;
    // Must be called kBuildSteps times in all. A step added or moved also changes the
    // kLastStepReading constants, which tell callers when the run's and the track's record lists
    // may be freed.
    const auto done = [&] {
        if (progress) {
            progress(++step, kBuildSteps);
        }
    };
    m_track->SetHeaderFromRun(m_run->header);
    done();
    FilterRecords();
    done();
    ToLocalFrame(altitudeOffset);
    done();
    Resample();
    done();
    Smooth();
    done();
    CorrectAltitudeDrift();
    done();
    ApplyHeightGrid();
    done();
    // The height grid has just replaced altitudes one sample at a time, so positions and vertical
    // velocity are fitted again before slopes and accelerations are derived from them.
    Smooth();
    done();
    DeriveSampleValues(minSpeed, averagedHeading);
    done();
    m_track->RebuildFullRange();
    done();
    m_track->UpdateSamplePeriod();
    done();
}

// Rebuilds acceptedRecords from the run and sets the origin and the first fix, both still in
// earth-centred coordinates; ToLocalFrame needs all three.
void CGPSTrackBuilder::FilterRecords() {
    if (m_run == nullptr || m_track == nullptr) {
        return;
    }
    std::vector<SNavSolData>& accepted = m_track->acceptedRecords;
    accepted.clear();
    for (const SNavSolData& r : m_run->records) {
        const SXYZ p = PositionOf(r);
        // A position of exactly zero in all three coordinates is the earth's centre, so it cannot
        // be a real fix.
        if (r.gpsFix <= 2 || r.numSV <= 3 || (p.x == 0.0 && p.y == 0.0 && p.z == 0.0)) {
            continue;
        }
        // Accepted times strictly increase: of two records with the same timeMs the first is kept,
        // and one that steps back is dropped.
        if (!accepted.empty() && r.timeMs <= accepted.back().timeMs) {
            continue;
        }
        // Written as a negated comparison so that a NaN distance is rejected too.
        if (!(p.Minus(m_referencePoint).Length() <= kMaxFixDistanceM)) {
            continue;
        }
        accepted.push_back(r);
    }
    const SXYZ& o = m_referencePoint;
    m_track->SetOrigin(o.x, o.y, o.z);
    m_track->referencePoint = o;
    SXYZ first;
    // The second accepted record is preferred as the first fix; the first one serves only when it
    // is alone, and with none the first fix is zero.
    if (accepted.size() >= 2) {
        first = PositionOf(accepted[1]);
    } else if (accepted.size() == 1) {
        first = PositionOf(accepted[0]);
    }
    m_track->SetFirstFix(first.x, first.y, first.z);
}

// Expresses the accepted records in the east-north-up frame at the origin. The first fix is
// converted in place, so FilterRecords has to set it afresh before each call; localRecords is
// rebuilt from acceptedRecords and has no such limit.
void CGPSTrackBuilder::ToLocalFrame(double& altitudeOffset) {
    if (m_track == nullptr) {
        return;
    }
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    (void)EcefToGeodetic(m_track->origin, lat, lon, height);
    // Already above the geoid: reduced once, not twice.
    altitudeOffset = height;
    // With no accepted record there is no first fix to convert: it stays zero.
    if (!m_track->acceptedRecords.empty()) {
        SXYZ first;
        (void)EcefToEnu(lat, lon, m_track->firstFix.Minus(m_track->origin), first);
        m_track->SetFirstFix(first.x, first.y, first.z);
    }
    std::vector<SNavSolData>& local = m_track->localRecords;
    local.clear();
    local.reserve(m_track->acceptedRecords.size());
    for (const SNavSolData& r : m_track->acceptedRecords) {
        // The copy keeps times, accuracies and flags. Its ecef fields hold east, north and up from
        // here on, which is how Resample reads them.
        SNavSolData l = r;
        SXYZ pos;
        // A velocity is a direction, so it is only rotated; the origin is subtracted from
        // positions alone.
        SXYZ vel;
        (void)EcefToEnu(lat, lon, PositionOf(r).Minus(m_track->origin), pos);
        (void)EcefToEnu(lat, lon, VelocityOf(r), vel);
        l.ecefX = pos.x;
        l.ecefY = pos.y;
        l.ecefZ = pos.z;
        l.ecefVX = vel.x;
        l.ecefVY = vel.y;
        l.ecefVZ = vel.z;
        local.push_back(l);
    }
}

// Turns localRecords into samples in three stretches of work: records before the first 3D fix are
// parked, then the window is seeded with that fix, then each later record is emitted either fitted
// or plain.
void CGPSTrackBuilder::Resample() {
    if (m_track == nullptr) {
        return;
    }
    const std::vector<SNavSolData>& records = m_track->localRecords;
    m_track->samples.clear();
    m_track->colours.clear();
    speedList.clear();
    const SGpsFitSettings& settings = Settings();
    // An upper bound, since a record gives at most upsampleSteps + 1 samples and a plain or parked
    // one gives a single sample.
    m_track->samples.reserve(records.size() * (settings.upsampleSteps + std::size_t{1}));
    const std::size_t first = FirstFix3(records);
    SResample c{records, *m_track, speedList, settings, {}, {}, {}, {}, false};
    for (std::size_t i = 0; i < first; ++i) {
        // Before the first 3D fix: parked at the first fix, standing still.
        SGpsSample s = SampleFields(records[i]);
        SetMotion(s, m_track->firstFix, SXYZ{});
        c.Emit(s);
    }
    if (first == records.size()) {
        return;
    }
    // Has to precede the first entryAt, which measures its times from t0.
    c.t0 = GpsTimeOf(records[first]);
    // Fills e even when it answers false, so the caller must look at the answer; for the seed
    // below it is known to be true.
    const auto entryAt = [&](std::size_t i, gps::SFitEntry& e) {
        const SNavSolData& r = records[i];
        e = EntryOf(c.Rel(i), PositionOf(r), r.posAcc, VelocityOf(r), r.speedAcc);
        return r.gpsFix == 3;
    };
    gps::SFitEntry e;
    (void)entryAt(first, e);
    c.window.Push(e);
    std::size_t cursor = first;
    const int half = settings.windowHalfWidth;
    CSampleTicker ticker(m_sampleProgress, records.size());
    for (std::size_t r = first; r < records.size(); ++r) {
        ticker.Passed(r);
        const double tr = c.Rel(r);
        int before = 0;
        int after = 0;
        AdvanceWindow(c.window, cursor, records.size(), tr, half, entryAt, before, after);
        const double span = c.window.Span();
        // A window without extent cannot carry a fit, and one of 10 s or more bridges a gap too
        // long for one curve. With a span of 12000 ms the fix is emitted once, as it stands.
        if (span > 0.0 && span < kMaxFitSpanMs) {
            EmitFitted(c, r, tr, before, after);
        } else {
            EmitPlain(c, r);
        }
    }
}

// Refits the motion of each sample from the first 3D one on; times, accuracies and speedList stay
// as Resample left them.
void CGPSTrackBuilder::Smooth() {
    if (m_track == nullptr) {
        return;
    }
    std::vector<SGpsSample>& samples = m_track->samples;
    const std::size_t first = FirstFix3(samples);
    if (first == samples.size()) {
        return;
    }
    // Every fit of the pass uses the values as they were before it, and reads them in place:
    // the window takes a sample only when the pass is still before it (the cursor runs ahead
    // of i until the window has entries after t, and those lie after i), and the pass writes
    // only the motion of sample i, once the window has moved. No copy of the samples is made.
    const std::vector<SGpsSample>& original = samples;
    const SGpsTime t0 = GpsTimeOf(original[first]);
    const auto rel = [&](std::size_t i) { return GpsTimeDiffMs(GpsTimeOf(original[i]), t0); };
    const auto entryAt = [&](std::size_t i, gps::SFitEntry& e) {
        const SGpsSample& s = original[i];
        e = EntryOf(rel(i), {s.posEast, s.posNorth, s.posUp}, s.posAcc,
                    {s.velEast, s.velNorth, s.velUp}, s.speedAcc);
        return s.gpsFix == 3;
    };
    const SGpsFitSettings& settings = Settings();
    const std::uint16_t orders[3] = {settings.fitOrderEast, settings.fitOrderNorth,
                                     settings.fitOrderUp};
    gps::CFitWindow window;
    gps::SFitEntry e;
    (void)entryAt(first, e);
    window.Push(e);
    std::size_t cursor = first;
    SXYZ goodPos;
    SXYZ goodVel;
    bool haveGood = false;
    CSampleTicker ticker(m_sampleProgress, samples.size());
    for (std::size_t i = first; i < samples.size(); ++i) {
        ticker.Passed(i);
        const double t = rel(i);
        int before = 0;
        int after = 0;
        // Twice the half-width used for fixes: with W = 2 the window holds up to four neighbours
        // on each side. At the default single upsampling step, where samples are twice as dense,
        // that covers about the same time.
        AdvanceWindow(window, cursor, samples.size(), t, 2 * settings.windowHalfWidth, entryAt,
                      before, after);
        const double span = window.Span();
        // Such a sample keeps its motion and does not become the last good one. The negated form
        // catches a NaN span as well.
        if (!(span > 0.0 && span < kMaxFitSpanMs)) {
            continue;
        }
        SXYZ pos;
        SXYZ vel;
        SGpsSample& s = samples[i];
        if (s.gpsFix == 3 && window.FitAt(t, orders, 0.0, pos, vel)) {
            goodPos = pos;
            goodVel = vel;
            haveGood = true;
        } else if (s.gpsFix == 3 && !haveGood) {
            // A failed first fit keeps the sample as it is rather than moving it to the origin.
            goodPos.Set(s.posEast, s.posNorth, s.posUp);
            goodVel.Set(s.velEast, s.velNorth, s.velUp);
            haveGood = true;
        }
        // Reached with the new fit, the sample's own values, or the last good motion when the fit
        // fails later on or the sample is not 3D.
        SetMotion(s, goodPos, goodVel);
    }
}
