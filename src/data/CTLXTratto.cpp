/*
 * Keeps one stretch of a test as a time range and the matching distance range, and maps cursor
 * fractions, chart positions and zoom fractions to times of the test. The shared plot state picks
 * between four mappings: time or distance as the base, with snap on, where the stretch itself
 * fills the plot, or off, where zoom fractions cut a part out of a common span. A change of range
 * sets one pair, derives the other from it, and then has BuildTraguardi find the laps touched, the
 * names and the split lines. Cursor moves go on to the stretch's own channel copies. Requests for
 * spectra and histograms mark the peaks as pending, and the first read settles them.
 */
#include "data/CTLXTratto.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/LapTimeText.h"
#include "data/PlotState.h"
#include "platform/NumberText.h"
#include "platform/SoftAssert.h"

#include "channels/CFFT.h"
#include "channels/CIstogramma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// Held in 64 bits so that sums and differences of times can be compared with it before they are
// narrowed.
constexpr std::int64_t kTimeMax = std::numeric_limits<std::uint32_t>::max();
// One pan step moves the window by a twentieth of its width.
constexpr float kPanShare = 0.05F;

const data::SPlotState& State() {
    return data::PlotState();
}

// Decides what zooming means. With snap on the zoom changes the start and length of the stretch
// itself; with snap off the stretch stays as it is and m_zoomStart and m_zoomEnd select a part of
// the common span.
bool SnapOn() {
    return State().SnapMode != 0;
}

bool DistanceMode() {
    return State().PlotBase == data::PlotBase::Distance;
}

double CommonTime() {
    return State().CommonTimeSpan;
}

// May be zero, so code that divides by it or passes it to StretchFactor has to test it first.
double CommonDistance() {
    return State().CommonDistance;
}

// x truncated toward zero to 64 bits; not-a-number gives 0, values beyond 64 bits the limit.
std::int64_t Trunc(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    // The largest 64-bit integer has no exact double and rounds up to 2^63, whose conversion back
    // is undefined. A limit a little below that keeps the cast at the end within range.
    constexpr double kLimit = 9.2e18;
    if (x >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

// A time worked out in 64 bits, limited to the 32-bit times of a test: a negative sum becomes 0
// rather than a start near the end of 32 bits.
std::uint32_t ToTime(std::int64_t t) {
    // For example -500 becomes 0 and 5000000000 becomes 4294967295, where a plain cast would wrap
    // both to unrelated times.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(t, 0, kTimeMax));
}

// x / y, 0 where y is 0 (or the quotient is not a finite number).
double Ratio(double x, double y) {
    if (y == 0.0) {
        return 0.0;
    }
    const double q = x / y;
    // A tiny divisor can still overflow the quotient to infinity, and a not-a-number operand
    // passes the test for zero, so the result is checked as well.
    return std::isfinite(q) ? q : 0.0;
}

float Clamp01(float c) {
    // Written as a negated comparison so that a not-a-number, which fails every ordered
    // comparison, ends up at 0 instead of passing through.
    if (!(c > 0.0F)) {
        return 0.0F;
    }
    if (!(c < 1.0F)) {
        return 1.0F;
    }
    return c;
}

std::string LapTimeText(std::uint32_t ms) {
    std::string text;
    FormatLapTime(text, ms);
    return text;
}

} // namespace

// The first lap's distance entry and record values; zero when the lap is not in the tables.
struct CTLXTratto::SFirstLap {
    std::uint32_t start = 0; // S0
    std::uint32_t duration = 0;
    double startDistance = 0.0;   // D0
    double length = 0.0;          // L
    std::int64_t end = 0;         // E = S0 + duration
    std::uint32_t officialMs = 0; // lap record's official lap time
    std::uint32_t recordedMs = 0; // lap record's duration
};

// --- Construction and lifetime ------------------------------------------------------------------

CTLXTratto::CTLXTratto(CTLX& test, std::uint32_t start, std::uint32_t duration, float cursor,
                       float zoomStart, float zoomEnd, bool rebuild)
    : m_test(&test), m_id(AllocateId()), m_cursor(Clamp01(cursor)), m_zoomStart(zoomStart),
      m_zoomEnd(zoomEnd) {
    // The duration is limited first, so that the start can then be moved back without going below
    // 0. With a total of 100000, a start of 80000 and a duration of 30000, the sum 110000 is too
    // long and the start becomes 70000. The sum is taken in 64 bits because two 32-bit times can
    // wrap.
    const std::uint32_t z = test.GetTotalTime();
    m_duration = std::min(duration, z);
    m_start = static_cast<std::uint64_t>(start) + m_duration > z ? z - m_duration : start;
    UpdateDistancesFromTimes();
    RebuildChannels(rebuild);
}

CTLXTratto::CTLXTratto(ByDistance, CTLX& test, float startDistance, float length, float cursor,
                       float zoomStart, float zoomEnd, bool rebuild)
    : m_test(&test), m_id(AllocateId()), m_cursor(Clamp01(cursor)), m_zoomStart(zoomStart),
      m_zoomEnd(zoomEnd) {
    // The upper bound is held at 0 or above because std::clamp requires its bounds in order. The
    // start is then pulled back in the same way as in the constructor by time, and the times are
    // derived from the result.
    const float z = test.GetTotalDistance();
    m_length = std::clamp(length, 0.0F, std::max(z, 0.0F));
    m_startDistance = std::max(startDistance, 0.0F);
    if (m_startDistance + m_length > z) {
        m_startDistance = std::max(z - m_length, 0.0F);
    }
    UpdateTimesFromDistances();
    RebuildChannels(rebuild);
}

CTLXTratto::~CTLXTratto() {
    // The copies were created with this id, so they are destroyed while it is still held;
    // releasing it first would let it be handed out again while they exist.
    m_channels.clear();
    data::ReleaseSegmentId(m_id);
}

int CTLXTratto::AllocateId() {
    return data::AllocateSegmentId();
}

// These settings are shared by all segments, not kept per object. A change takes effect the next
// time BuildTraguardi runs with its flag set, which is when the peaks are requested.
void CTLXTratto::SetSpectrumPeaksWanted(std::uint8_t wanted) {
    data::SegmentSettings().spectrumPeaksWanted = wanted;
}

void CTLXTratto::SetHistogramPeaksWanted(std::uint8_t wanted) {
    data::SegmentSettings().histogramPeaksWanted = wanted;
}

void CTLXTratto::SetHistogramMode(int mode) {
    data::SegmentSettings().histogramMode = mode;
}

void CTLXTratto::RebuildChannels(bool rebuild) {
    // Peaks still waiting for their first read come from the copies that recorded them, unless
    // the build below records new ones.
    const ChannelCopies old = std::move(m_channels);
    // Both flags are taken down before the build, so that finding one raised afterwards means that
    // BuildTraguardi made a new request. The old copies live until the end of this method, long
    // enough to be read below.
    const bool spectrumWaiting = std::exchange(m_spectrumPeakPending, false);
    const bool histogramWaiting = std::exchange(m_histogramPeaksPending, false);
    m_channels.clear();
    // The count in the header and the table of records can disagree, so the smaller one bounds the
    // loop. A negative count is turned into 0 for the reserve and leaves the loop without a pass.
    const int count =
        std::min(m_test->GetChannelCount(), static_cast<int>(m_test->GetChannelRecords().size()));
    m_channels.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n) {
        m_channels.push_back(std::make_unique<CTLXMisura>(*m_test, n, m_id));
    }
    BuildTraguardi(rebuild);
    if (spectrumWaiting && !m_spectrumPeakPending) {
        // The settle method returns at once unless its flag is up, so the flag is raised again
        // just for this read from the old copies.
        m_spectrumPeakPending = true;
        SettleSpectrumPeak(old);
    }
    if (histogramWaiting && !m_histogramPeaksPending) {
        m_histogramPeaksPending = true;
        SettleHistogramPeaks(old);
    }
}

// Pending peaks are read out before the copies go. Settling after the clear would go through an
// empty list and give a peak of 0.
void CTLXTratto::DeleteChannels() {
    SettleSpectrumPeak(m_channels);
    SettleHistogramPeaks(m_channels);
    m_channels.clear();
}

CTLXMisura* CTLXTratto::GetMisura(int n) const {
    const int count = m_test->GetChannelCount();
    if (count <= 0) {
        return nullptr;
    }
    // Numbers past the end wrap round: with 12 channels, 14 gives channel 2. A negative number
    // keeps its sign in the remainder and is caught by the check below, as is an index left over
    // after DeleteChannels has emptied the list.
    const int i = n % count;
    ANALYSIS_ASSERT(i >= 0 && static_cast<std::size_t>(i) < m_channels.size(), return nullptr);
    return m_channels[static_cast<std::size_t>(i)].get();
}

// --- Lookups ------------------------------------------------------------------------------------

CTLXTratto::SFirstLap CTLXTratto::FirstLap() const {
    SFirstLap f;
    const std::vector<LapDistanceEntry>& entries = m_test->GetLapDistanceTable();
    const std::vector<TlxLapRecord>& laps = m_test->GetLapRecords();
    // Stays negative while no lap has been found, in which case the callers work with a lap of
    // zero start and length.
    if (m_firstLap < 0) {
        return f;
    }
    const auto i = static_cast<std::size_t>(m_firstLap);
    // The two tables are tested one by one, since they may differ in length; a table that is too
    // short leaves its own fields at zero.
    if (i < entries.size()) {
        f.start = entries[i].startMs;
        f.duration = entries[i].durationMs;
        f.startDistance = entries[i].startDistance;
        f.length = entries[i].length;
        f.end = static_cast<std::int64_t>(f.start) + f.duration;
    }
    if (i < laps.size()) {
        f.officialMs = laps[i].GetOfficialMs();
        f.recordedMs = laps[i].GetDurationMs();
    }
    return f;
}

double CTLXTratto::StretchFactor(double r) const {
    // L / R, in this form; R is checked by the callers.
    return (FirstLap().length - r) / r + 1.0;
}

std::uint32_t CTLXTratto::TimeAtDistance(double d) const {
    // Distances before the start of the test have no time of their own.
    if (!(d > 0.0)) {
        d = 0.0;
    }
    return m_test->GetTimeAtDistance(static_cast<float>(d));
}

double CTLXTratto::DistanceAtTime(std::int64_t t) const {
    return m_test->GetDistanceAtTime(ToTime(t));
}

std::uint32_t CTLXTratto::GetTestTotalTime() const {
    return m_test->GetTotalTime();
}

float CTLXTratto::GetTestTotalDistance() const {
    return m_test->GetTotalDistance();
}

// --- Range --------------------------------------------------------------------------------------

void CTLXTratto::UpdateDistancesFromTimes() {
    m_startDistance = m_test->GetDistanceAtTime(m_start);
    const std::int64_t end = static_cast<std::int64_t>(m_start) + m_duration;
    m_length = static_cast<float>(DistanceAtTime(end) - m_startDistance);
}

void CTLXTratto::UpdateTimesFromDistances() {
    m_start = TimeAtDistance(m_startDistance);
    const std::uint32_t end =
        TimeAtDistance(static_cast<double>(m_startDistance) + static_cast<double>(m_length));
    // Both ends are rounded to times by the lookup, and the end may not lie after the start. The
    // test gives 0 then, where the unsigned subtraction would wrap to a huge duration.
    m_duration = end > m_start ? end - m_start : 0U;
}

// Keeps the start where it is unless the stretch would run past the end of the test, and then
// moves it back just far enough. Callers that also change the start set m_start first, because the
// end is checked against it here.
void CTLXTratto::SetDuration(std::uint32_t duration) {
    const std::uint32_t z = GetTestTotalTime();
    const std::uint32_t d = std::min(duration, z);
    if (static_cast<std::uint64_t>(m_start) + d > z) {
        m_start = z - d;
    }
    m_duration = d;
    UpdateDistancesFromTimes();
    BuildTraguardi(true);
}

// The counterpart of SetDuration for distances: here length and start distance lead and the times
// follow. A caller that moves the start sets m_startDistance beforehand.
void CTLXTratto::SetLength(float length) {
    const float z = GetTestTotalDistance();
    const float l = std::clamp(length, 0.0F, std::max(z, 0.0F));
    if (m_startDistance + l > z) {
        m_startDistance = std::max(z - l, 0.0F);
    }
    m_length = l;
    UpdateTimesFromDistances();
    BuildTraguardi(true);
}

bool CTLXTratto::SetLap(int lap, bool rebuild) {
    const std::vector<LapDistanceEntry>& entries = m_test->GetLapDistanceTable();
    // A lap of -1 stands for the first lap; other negative numbers fail the check below.
    const int i = lap == -1 ? 0 : lap;
    ANALYSIS_ASSERT(i >= 0 && static_cast<std::size_t>(i) < entries.size(), return false);
    m_start = entries[static_cast<std::size_t>(i)].startMs;
    m_duration = entries[static_cast<std::size_t>(i)].durationMs;
    UpdateDistancesFromTimes();
    BuildTraguardi(rebuild);
    // The fraction does not change, but it now falls on another time, so the channel copies have
    // to be given the new cursor time.
    SetCursorFraction(m_cursor);
    return true;
}

// This method and MoveStartToDistance hand over to each other, and the plot base decides which one
// does the work. Since each goes on in its own mode, the call is passed on once at most. The
// duration is kept, and the start is limited so that the stretch still ends within the test.
void CTLXTratto::MoveStartToTime(std::uint32_t time) {
    if (DistanceMode()) {
        MoveStartToDistance(m_test->GetDistanceAtTime(time));
        return;
    }
    const std::uint32_t z = GetTestTotalTime();
    // The difference is formed only when the test is longer than the stretch, as the unsigned
    // subtraction would otherwise wrap.
    m_start = std::min(time, z > m_duration ? z - m_duration : 0U);
    UpdateDistancesFromTimes();
    BuildTraguardi(true);
    SetCursorFraction(m_cursor);
}

void CTLXTratto::MoveStartToDistance(float distance) {
    if (!DistanceMode()) {
        MoveStartToTime(TimeAtDistance(distance));
        return;
    }
    const float room = GetTestTotalDistance() - m_length;
    // The lower limit is applied last, so it wins when rounding leaves a slightly negative room.
    m_startDistance = std::max(std::min(distance, room), 0.0F);
    UpdateTimesFromDistances();
    BuildTraguardi(true);
    SetCursorFraction(m_cursor);
}

// --- Cursor -------------------------------------------------------------------------------------

void CTLXTratto::LimitCursor(float c) {
    m_cursor = Clamp01(c);
}

// Turns a cursor fraction into a time of the test under the four mappings. In time mode with snap
// off, a start of 60000, a common span of 90000, a zoom from 0.5 to 0.75 and a cursor at 0.5 give
// 60000 + 45000 + 11250 = 116250.
std::uint32_t CTLXTratto::CursorTimeAt(double c) const {
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    if (SnapOn()) {
        if (!DistanceMode()) {
            return ToTime(static_cast<std::int64_t>(m_start) + Trunc(m_duration * c));
        }
        return TimeAtDistance(m_startDistance + c * m_length);
    }
    if (!DistanceMode()) {
        const double t = CommonTime();
        return ToTime(static_cast<std::int64_t>(m_start) + Trunc(t * zs) +
                      Trunc((ze - zs) * t * c));
    }
    const double r = CommonDistance();
    if (r > 0.0) {
        // Positions along the common distance are scaled to this lap's own length. With a lap of
        // 5200 and a common distance of 5000 the factor is 1.04, so 1250 along the common axis is
        // 1300 into the stretch.
        return TimeAtDistance(m_startDistance + StretchFactor(r) * (r * zs + (ze - zs) * r * c));
    }
    return TimeAtDistance(0.0);
}

std::uint32_t CTLXTratto::GetCursorTime() const {
    return CursorTimeAt(m_cursor);
}

void CTLXTratto::SetCursorTimes() {
    // One time is worked out for the whole stretch and given to each channel copy, so that the
    // copies agree. The animation flag is raised by StoreCursorReference, so elapsed time counts
    // only while it is set.
    const std::uint32_t t = GetCursorTime();
    // Before the reference point no time has elapsed since it.
    const std::uint32_t elapsed =
        State().CursorAnimationFlag != 0 && t > m_referenceTime ? t - m_referenceTime : 0U;
    for (const auto& channel : m_channels) {
        (void)channel->SetCursorTime(t, elapsed);
    }
}

// The usual way to move the cursor: limit the fraction first, then send the time it stands for to
// the channels. LimitCursor alone would leave the copies at the old time.
void CTLXTratto::SetCursorFraction(float c) {
    LimitCursor(c);
    SetCursorTimes();
}

void CTLXTratto::StepCursorForward(float step) {
    SetCursorFraction(m_cursor + step);
}

void CTLXTratto::StepCursorBack(float step) {
    SetCursorFraction(m_cursor - step);
}

// Places the cursor at a distance p measured from the start of the first lap, by reversing the
// mapping in use. In distance mode with snap on, a lap starting at 1000, a stretch from 1500 with
// length 2000 and p = 1500 give (2500 - 1500) / 2000 = 0.5. An empty range gives 0 through Ratio,
// and positions outside the range end at 0 or 1 when the fraction is limited.
void CTLXTratto::SetCursorPosition(float p) {
    const SFirstLap f = FirstLap();
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    double c = 0.0;
    if (SnapOn()) {
        if (!DistanceMode()) {
            c = Ratio(static_cast<double>(TimeAtDistance(f.startDistance + p)) - m_start,
                      m_duration);
        } else {
            c = Ratio(f.startDistance + p - m_startDistance, m_length);
        }
    } else if (!DistanceMode()) {
        const double t = CommonTime();
        c = Ratio(static_cast<double>(TimeAtDistance(f.startDistance + p)) - m_start - zs * t,
                  t * (ze - zs));
    } else {
        const double r = CommonDistance();
        // Here p is taken as a position along the common distance, so no lap start is added and no
        // stretch factor applied.
        c = Ratio(p - zs * r, r * (ze - zs));
    }
    SetCursorFraction(static_cast<float>(c));
}

// The reverse of CursorTimeAt. The result is not limited to 0 to 1: with snap on in time mode, a
// start of 60000 and a duration of 20000, the time 50000 gives -0.5, which tells the caller that
// it lies left of the plot.
float CTLXTratto::TimeToCursorFraction(std::uint32_t time) const {
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    double c = 0.0;
    if (SnapOn()) {
        if (!DistanceMode()) {
            // The time is converted to double before the subtraction; in unsigned arithmetic a
            // time before the start would wrap.
            c = Ratio(static_cast<double>(time) - m_start, m_duration);
        } else {
            c = Ratio(static_cast<double>(m_test->GetDistanceAtTime(time)) - m_startDistance,
                      m_length);
        }
    } else if (!DistanceMode()) {
        const double t = CommonTime();
        c = Ratio(static_cast<double>(time) - m_start - zs * t, t * (ze - zs));
    } else {
        const double r = CommonDistance();
        if (r > 0.0) {
            // A first lap of no length (no distance table) stretches nothing.
            const double along =
                Ratio(static_cast<double>(m_test->GetDistanceAtTime(time)) - m_startDistance,
                      StretchFactor(r));
            // The distance has been brought back to the common axis by the stretch factor, and is
            // now set against the zoomed part of that axis.
            c = Ratio(along - r * zs, r * (ze - zs));
        }
    }
    return static_cast<float>(c);
}

void CTLXTratto::InterpolateAtCursor(int& out, int a, int b) const {
    // The difference is formed in double because b - a can overflow an int when the two have
    // opposite signs.
    const std::int64_t v =
        static_cast<std::int64_t>(a) + Trunc((static_cast<double>(b) - a) * m_cursor + 0.5);
    // std::clamp needs its bounds in order, and a may be larger than b, hence the minimum and
    // maximum.
    out = static_cast<int>(std::clamp<std::int64_t>(v, std::min(a, b), std::max(a, b)));
}

// Freezes the present cursor as the zero point for the elapsed time and distance readouts. The
// reference time is stored before the channels are asked for their values, so that time, distance
// and channel values belong to the same point.
void CTLXTratto::StoreCursorReference() {
    m_referenceFraction = m_cursor;
    m_referenceTime = GetCursorTime();
    m_referenceDistance = GetCursorDistanceInLap();
    for (const auto& channel : m_channels) {
        channel->StoreReferenceValue(m_referenceTime);
    }
    // Raised in the shared plot state, so other segments also start to pass elapsed times to their
    // channels.
    data::PlotState().CursorAnimationFlag = 1;
}

// Signed seconds from the reference: with a reference at 62000, a cursor at 60500 reads -1.5. This
// differs from the elapsed time sent to the channels, which stops at 0.
float CTLXTratto::GetCursorTimeSeconds() const {
    return static_cast<float>(
        (static_cast<double>(GetCursorTime()) - static_cast<double>(m_referenceTime)) / 1000.0);
}

float CTLXTratto::GetCursorDistanceFromOrigin() const {
    return GetCursorDistanceInLap() - m_referenceDistance;
}

// With snap on and split lines present, the zero is the first split line, so times before it are
// negative: a duration of 100000, a first line at 0.25 and a cursor at 0.75 give 50 seconds.
// Without split lines the zero is the start of the first lap. With snap off the time counts from
// the start of the stretch.
float CTLXTratto::GetCursorTimeInLap() const {
    const SFirstLap f = FirstLap();
    const double c = m_cursor;
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    double ms = 0.0;
    if (SnapOn()) {
        const bool lines = !m_traguardi.empty();
        // The first line exists only when a lap ends within the stretch, so the list is tested
        // before its front is read.
        const double first = lines ? m_traguardi.front().timeFraction : 0.0;
        if (!DistanceMode()) {
            ms = lines ? m_duration * c - m_duration * first
                       : (m_start + m_duration * c) - static_cast<double>(f.start);
        } else {
            const double t = TimeAtDistance(c * m_length + m_startDistance);
            ms = lines
                     ? t - static_cast<double>(TimeAtDistance(m_startDistance)) - m_duration * first
                     : t - static_cast<double>(f.start);
        }
    } else if (!DistanceMode()) {
        const double t = CommonTime();
        // Follows the common axis, not the times of the test, so the value is not cut off at the
        // end of the recording as GetCursorTime is.
        ms = (ze - zs) * t * c + zs * t;
    } else if (CommonDistance() > 0.0) {
        ms = static_cast<double>(GetCursorTime()) - m_start;
    }
    return static_cast<float>(ms / 1000.0);
}

// The distance counterpart of GetCursorTimeInLap, with the same choice of zero.
// StoreCursorReference keeps its result, and GetCursorDistanceFromOrigin subtracts that, so both
// must be read with the same snap mode and plot base to be comparable.
float CTLXTratto::GetCursorDistanceInLap() const {
    const SFirstLap f = FirstLap();
    const double c = m_cursor;
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    double d = 0.0;
    if (SnapOn()) {
        const bool lines = !m_traguardi.empty();
        const double first = lines ? m_traguardi.front().distanceFraction : 0.0;
        if (!DistanceMode()) {
            const double at =
                DistanceAtTime(static_cast<std::int64_t>(m_start) + Trunc(c * m_duration));
            // The fraction is turned into a time and that into a distance, since equal steps of
            // time do not cover equal distances. The line's share of the length is then
            // subtracted.
            d = lines ? at - DistanceAtTime(m_start) - first * m_length : at - f.startDistance;
        } else {
            d = lines ? c * m_length - m_length * first
                      : c * m_length + m_startDistance - f.startDistance;
        }
    } else if (!DistanceMode()) {
        d = DistanceAtTime(GetCursorTime()) - DistanceAtTime(m_start);
    } else {
        const double r = CommonDistance();
        d = (ze - zs) * r * c + zs * r;
    }
    return static_cast<float>(d);
}

// Unlike GetCursorDistanceInLap this ignores the split lines: outside the common distance axis it
// works out the absolute distance in the test and subtracts the start of the first lap once at the
// end.
float CTLXTratto::GetCursorDistanceFromLapStart() const {
    const SFirstLap f = FirstLap();
    const double c = m_cursor;
    double d = 0.0;
    if (SnapOn()) {
        d = DistanceMode()
                ? c * m_length + m_startDistance
                : DistanceAtTime(static_cast<std::int64_t>(m_start) + Trunc(c * m_duration));
    } else if (!DistanceMode()) {
        d = DistanceAtTime(GetCursorTime());
    } else {
        // Already measured from the lap start along the common distance.
        const double r = CommonDistance();
        return static_cast<float>((static_cast<double>(m_zoomEnd) - m_zoomStart) * r * c +
                                  m_zoomStart * r);
    }
    return static_cast<float>(d - f.startDistance);
}

// --- Positions on the chart ----------------------------------------------------------------------

std::uint32_t CTLXTratto::ReadoutLimit() const {
    // With snap on the plot can cover several laps, so the whole test may be read out. With snap
    // off it shows one lap, and the limit is where that lap ends.
    if (SnapOn()) {
        return GetTestTotalTime();
    }
    return ToTime(FirstLap().end);
}

// Maps a position between left and right to a time. The time is filled in even when the result is
// false, which means a plot without width or a time beyond the limit. With snap on in time mode,
// left 100, right 900, position 300, start 60000 and duration 40000 give 60000 + 200 * 40000 / 800
// = 70000.
bool CTLXTratto::PositionToTime(std::uint32_t& time, int left, int right, int position) const {
    if (left == right) {
        time = DistanceMode() ? TimeAtDistance(m_startDistance) : m_start;
        return false;
    }
    // The share is multiplied in before the division by the width.
    const double num = static_cast<double>(position) - left;
    const double den = static_cast<double>(right) - left;
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    if (SnapOn()) {
        time = !DistanceMode()
                   ? ToTime(static_cast<std::int64_t>(m_start) + Trunc(num * m_duration / den))
                   : TimeAtDistance(m_startDistance + num * m_length / den);
    } else if (!DistanceMode()) {
        const double t = CommonTime();
        time = ToTime(static_cast<std::int64_t>(m_start) + Trunc(t * zs) +
                      Trunc((ze - zs) * t * num / den));
    } else {
        const double r = CommonDistance();
        time = r > 0.0 ? TimeAtDistance(m_startDistance +
                                        StretchFactor(r) * (r * zs + (ze - zs) * r * num / den))
                       : TimeAtDistance(0.0);
    }
    // The upper end alone is tested; positions before the start of the test have already been
    // brought to 0.
    return time <= ReadoutLimit();
}

bool CTLXTratto::StepToTime(std::uint32_t& time, int count, int step) const {
    if (count == 0) {
        time = DistanceMode() ? TimeAtDistance(m_startDistance) : m_start;
        return false;
    }
    // Treats the steps as positions on a plot that runs from 0 to count, so step 0 is its left
    // edge and step count its right edge.
    return PositionToTime(time, 0, count, step);
}

std::uint32_t CTLXTratto::GetWindowStartTime() const {
    const std::int64_t zoomed =
        static_cast<std::int64_t>(m_start) + Trunc(static_cast<double>(m_duration) * m_zoomStart);
    if (SnapOn()) {
        const std::uint32_t t = DistanceMode() ? TimeAtDistance(m_startDistance) : m_start;
        // A start beyond the end of the test falls back on the time worked out from start,
        // duration and zoom.
        return t > GetTestTotalTime() ? ToTime(zoomed) : t;
    }
    const double r = CommonDistance();
    if (DistanceMode() && r > 0.0) {
        const std::uint32_t t =
            TimeAtDistance(m_startDistance + StretchFactor(r) * r * m_zoomStart);
        // The axis can reach past the lap when it is zoomed, so the start stops at the end of the
        // lap. The lap end is a 64-bit sum, but the smaller value is at most t and fits 32 bits.
        return static_cast<std::uint32_t>(std::min<std::int64_t>(t, FirstLap().end));
    }
    return ToTime(zoomed);
}

// Gives the part of the test that spectra and histograms are computed over. With snap on this is
// the whole stretch, since the zoom has already changed the stretch itself.
void CTLXTratto::GetVisibleWindow(std::uint32_t& start, std::uint32_t& length) const {
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    if (SnapOn()) {
        start = m_start;
        length = m_duration;
        return;
    }
    if (!DistanceMode()) {
        const double t = CommonTime();
        start = ToTime(static_cast<std::int64_t>(m_start) + Trunc(t * zs));
        // The common span can be longer than this stretch, so the length is held to its duration:
        // a span of 95000 at full zoom over a stretch of 90000 gives 90000. A negative width gives
        // 0.
        length = static_cast<std::uint32_t>(
            std::min<std::int64_t>(m_duration, std::max<std::int64_t>(Trunc(t * (ze - zs)), 0)));
        return;
    }
    const double r = CommonDistance();
    if (!(r > 0.0)) {
        start = 0;
        length = 0;
        return;
    }
    const std::int64_t e = FirstLap().end;
    const double k = StretchFactor(r);
    // Both edges are limited to the end of the first lap before the length is formed; a window
    // wholly beyond it therefore has length 0.
    const std::int64_t a = std::min<std::int64_t>(TimeAtDistance(m_startDistance + k * r * zs), e);
    const std::int64_t b = std::min<std::int64_t>(TimeAtDistance(m_startDistance + k * r * ze), e);
    start = ToTime(a);
    length = ToTime(b - a);
}

// --- Zoom and pan --------------------------------------------------------------------------------

void CTLXTratto::ZoomToFractions(float a, float b, bool absolute) {
    a = std::clamp(std::isnan(a) ? 0.0F : a, 0.0F, 1.0F);
    b = std::clamp(std::isnan(b) ? 0.0F : b, 0.0F, 1.0F);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (SnapOn()) {
        // With snap on the cut is made in the stretch itself, so the zoom fractions go back to the
        // full width; otherwise the cut would count twice after snap is turned off.
        m_zoomStart = 0.0F;
        m_zoomEnd = 1.0F;
        if (DistanceMode()) {
            const float start = m_startDistance + m_length * lo;
            const float end = m_startDistance + m_length * hi;
            // Both ends are worked out from the old start before it is overwritten, and the new
            // start is in place before SetLength checks the end against it.
            m_startDistance = start;
            SetLength(end - start);
        } else {
            // Both offsets use the old duration. A start of 60000, a duration of 40000 and the
            // fractions 0.25 and 0.75 give offsets 10000 and 30000, so the new start is 70000 and
            // the new duration 20000.
            const std::int64_t i = Trunc(static_cast<double>(lo) * m_duration);
            const std::int64_t j = Trunc(static_cast<double>(m_duration) * hi);
            m_start = ToTime(static_cast<std::int64_t>(m_start) + i);
            SetDuration(ToTime(j - i));
        }
        return;
    }
    if (absolute) {
        m_zoomStart = lo;
        m_zoomEnd = hi;
    } else {
        const float w = m_zoomEnd - m_zoomStart;
        const float old = m_zoomStart;
        m_zoomStart = old + w * lo;
        m_zoomEnd = old + w * hi;
    }
    BuildTraguardi(true);
}

// Halves the window about the cursor: the new start is chosen so that the cursor keeps both its
// fraction and the point under it. With snap on, a start of 60000, a duration of 40000 and a
// cursor at 0.25, the cursor time is 70000; the new duration 20000 puts the start at 65000, and
// 65000 + 5000 is 70000 again.
void CTLXTratto::ZoomIn() {
    const float c = m_cursor;
    if (!SnapOn()) {
        const float w = m_zoomEnd - m_zoomStart;
        // The floor keeps the window from shrinking to no width, which later divisions by ze - zs
        // would turn into a fraction of 0.
        const float n = std::max(w * 0.5F, 0.001F);
        const float s = m_zoomStart + w * c - c * n;
        ZoomToFractions(s, s + n, true);
    } else if (!DistanceMode()) {
        std::uint32_t n = m_duration / 2;
        // No stretch is made shorter than one second. One that is already shorter is widened to
        // that, as far as the test allows.
        if (n <= 1000) {
            n = 1000;
        }
        m_start =
            ToTime(static_cast<std::int64_t>(m_start) + Trunc(static_cast<double>(m_duration) * c) -
                   Trunc(static_cast<double>(n) * c));
        SetDuration(n);
    } else {
        const float n = std::max(m_length * 0.5F, 10.0F);
        m_startDistance = std::max(m_startDistance + m_length * c - c * n, 0.0F);
        SetLength(n);
    }
    // The new window may round the cursor to a slightly different time, so the channels are given
    // the time that now belongs to the fraction.
    SetCursorFraction(c);
}

// Doubles the window about the cursor, up to the full span, and shifts it back inside when it
// sticks out. A zoom from 0.7 to 1.0 with the cursor at 0 becomes 0.6 wide; starting at 0.7 it
// would end at 1.3, so it starts at 0.4.
void CTLXTratto::ZoomOut() {
    const float c = m_cursor;
    if (!SnapOn()) {
        const float w = m_zoomEnd - m_zoomStart;
        const float n = std::min(2.0F * w, 1.0F);
        float s = m_zoomStart + w * c - c * n;
        if (s + n > 1.0F) {
            s = 1.0F - n;
        }
        if (s < 0.0F) {
            s = 0.0F;
        }
        ZoomToFractions(s, s + n, true);
    } else if (!DistanceMode()) {
        const std::uint32_t z = GetTestTotalTime();
        const std::uint32_t n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(2ULL * m_duration, z));
        const std::int64_t p =
            static_cast<std::int64_t>(m_start) + Trunc(static_cast<double>(m_duration) * c);
        const std::int64_t q = Trunc(static_cast<double>(n) * c);
        std::int64_t start = q > p ? 0 : p - q;
        // The new duration is at most the total, so the corrected start cannot become negative.
        if (start + n > z) {
            start = static_cast<std::int64_t>(z) - n;
        }
        m_start = ToTime(start);
        SetDuration(n);
    } else {
        const float z = GetTestTotalDistance();
        const float n = std::min(2.0F * m_length, z);
        float s = m_startDistance + c * m_length - c * n;
        if (s + n > z) {
            s = z - n;
        }
        if (s < 0.0F) {
            s = 0.0F;
        }
        m_startDistance = s;
        SetLength(n);
    }
    SetCursorFraction(c);
}

bool CTLXTratto::IsZoomed() const {
    // Zoomed means different things in the two modes. With snap off it is anything but the full
    // zoom of exactly 0 to 1; with snap on it is a stretch shorter than half the test, as a
    // stretch has no full view of its own.
    if (!SnapOn()) {
        return !(m_zoomStart == 0.0F && m_zoomEnd == 1.0F);
    }
    if (DistanceMode()) {
        return m_length < GetTestTotalDistance() * 0.5F;
    }
    return m_duration < GetTestTotalTime() / 2;
}

void CTLXTratto::PanStep(int direction) {
    if (!SnapOn()) {
        if (IsZoomed()) {
            const float w = m_zoomEnd - m_zoomStart;
            // The step is cut to the room left on that side, so the window keeps its width at the
            // edge: from 0.59 to 0.99 a step would be 0.02, but 0.01 is left and is used. A
            // direction of 0 counts as backwards here.
            const float shift = direction <= 0 ? std::max(-m_zoomStart, -kPanShare * w)
                                               : std::min(1.0F - m_zoomEnd, kPanShare * w);
            m_zoomStart += shift;
            m_zoomEnd += shift;
            return;
        }
        // A view that shows the whole lap has no room to move, so the step goes to the
        // neighbouring lap. At the first and last lap, and for a direction of 0, nothing happens.
        const int laps = static_cast<int>(m_test->GetLapDistanceTable().size());
        if (direction < 0 && m_firstLap > 0) {
            SetLap(m_firstLap - 1, true);
        } else if (direction > 0 && m_firstLap < laps - 1) {
            SetLap(m_firstLap + 1, true);
        }
        return;
    }
    if (DistanceMode()) {
        if (direction <= 0) {
            m_startDistance += std::max(-m_startDistance, -kPanShare * m_length);
        } else {
            const float step = kPanShare * m_length;
            const float room = GetTestTotalDistance() - m_startDistance - m_length;
            m_startDistance += room > step ? step : room;
            m_startDistance = std::max(m_startDistance, 0.0F);
        }
        return;
    }
    const std::int64_t total = GetTestTotalTime();
    if (direction <= 0) {
        // The step is negative and the start is added in 64 bits, so the larger of the step and
        // minus the start stops at 0.
        const std::int64_t step = Trunc(static_cast<double>(m_duration) * -kPanShare);
        m_start =
            ToTime(m_start + std::max<std::int64_t>(-static_cast<std::int64_t>(m_start), step));
    } else {
        const std::int64_t step = Trunc(static_cast<double>(m_duration) * kPanShare);
        // When less than a full step is left, the stretch is put against the end of the test with
        // its duration unchanged.
        m_start = step < total - m_start - m_duration ? ToTime(m_start + step)
                                                      : ToTime(total - m_duration);
    }
}

// Remembers the start in the quantity that the present mode pans. PanByDrag reads the same field
// by the same tests, so this has to run at the start of a drag, and snap and plot base have to
// stay the same until it ends.
void CTLXTratto::StoreDragOrigin() {
    if (!SnapOn()) {
        m_dragOriginPosition = m_zoomStart;
    } else if (DistanceMode()) {
        m_dragOriginPosition = m_startDistance;
    } else {
        m_dragOriginTime = m_start;
    }
}

// Works from the stored origin and the whole way dragged, not from the last position, so that
// rounding does not add up over many mouse moves. Dragging to the right shows earlier data, hence
// the subtraction.
void CTLXTratto::PanByDrag(int originX, int currentX, const CRect& rectangle) {
    const double dx = static_cast<double>(currentX) - originX;
    const double width = static_cast<double>(rectangle.right) - rectangle.left;
    // A plot without width cannot be dragged.
    if (width != 0.0) {
        if (SnapOn() && DistanceMode()) {
            double s = std::min(m_dragOriginPosition - dx * m_length / width,
                                static_cast<double>(GetTestTotalDistance()) - m_length);
            if (!(s > 0.0)) {
                s = 0.0;
            }
            MoveStartToDistance(static_cast<float>(s));
        } else if (SnapOn()) {
            // A drag of 80 on a plot 800 wide over a duration of 40000 is 4000, so an origin of
            // 60000 moves to 56000.
            const std::int64_t m = Trunc(dx * m_duration / width);
            const std::int64_t room = static_cast<std::int64_t>(GetTestTotalTime()) -
                                      static_cast<std::int64_t>(m_duration);
            std::int64_t s = static_cast<std::int64_t>(m_dragOriginTime) - m;
            s = std::min(std::max<std::int64_t>(s, 0), std::max<std::int64_t>(room, 0));
            MoveStartToTime(ToTime(s));
        } else {
            const double w = static_cast<double>(m_zoomEnd) - m_zoomStart;
            // The right edge may reach 1 at most, so the start may reach 1 minus the width; the
            // window slides without changing its size.
            double s = std::min(m_dragOriginPosition - dx * w / width, 1.0 - w);
            if (!(s > 0.0)) {
                s = 0.0;
            }
            ZoomToFractions(static_cast<float>(s), static_cast<float>(s + w), true);
        }
    }
    // Needed for the zoom branch, where ZoomToFractions does not send the new cursor time to the
    // channels.
    SetCursorFraction(m_cursor);
}

// --- Windows and time base ----------------------------------------------------------------------

std::uint32_t CTLXTratto::GetVisibleDuration() const {
    return ToTime(Trunc((static_cast<double>(m_zoomEnd) - m_zoomStart) * m_duration));
}

// Finds the samples needed to draw the window: first receives the time of the first sample, period
// the channel's sample period, and the result is the number of samples. It is 0 for a channel that
// is missing or has no period. The minimum length matters only in time mode with snap off.
std::uint32_t CTLXTratto::GetSampleWindow(int channel, std::uint32_t& first, std::uint16_t& period,
                                          std::uint32_t minimumLength) const {
    const CTLXMisura* misura = GetMisura(channel);
    period = misura != nullptr ? misura->GetSamplePeriod() : 0;
    const std::uint32_t windowStart = GetWindowStartTime();
    if (period == 0) {
        first = windowStart;
        return 0;
    }
    // Rounded down to a whole sample: a window from 60007 with a period of 10 starts at 60000, so
    // that the curve reaches the left edge.
    first = windowStart / period * period;
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    std::int64_t n = 0;
    if (SnapOn()) {
        if (!DistanceMode()) {
            n = m_duration;
        } else {
            const std::uint32_t end =
                std::min(TimeAtDistance(static_cast<double>(m_startDistance) + m_length),
                         GetTestTotalTime());
            n = static_cast<std::int64_t>(end) - first;
        }
    } else if (!DistanceMode()) {
        n = Trunc((ze - zs) * CommonTime());
        if (n >= static_cast<std::int64_t>(minimumLength)) {
            // Rounding the first sample down moves the run back by up to one period; two more
            // periods make it still cover the right edge.
            n += 2 * period;
        } else {
            // A window shorter than the minimum takes in more of the lap. With a common span and
            // duration of 40000, a zoom from 0.1 to 0.2 is 4000 long; a minimum of 5000 raises the
            // end to 0.2 * 5000 / 4000 = 0.25, and (0.25 - 0.1) * 40000 gives 6000.
            std::int64_t m = minimumLength;
            if (ze < 1.0) {
                // A window of no length is widened to the whole rest of the lap.
                const double share =
                    n > 0 ? std::min(ze * minimumLength / static_cast<double>(n), 1.0) : 1.0;
                m = Trunc((share - zs) * m_duration);
            }
            n = std::min<std::int64_t>(m, m_duration) + 2 * period;
        }
    } else {
        const double r = CommonDistance();
        if (!(r > 0.0)) {
            // No common distance: no axis to draw against.
            return 0;
        }
        const double k = StretchFactor(r);
        n = static_cast<std::int64_t>(TimeAtDistance(m_startDistance + k * r * ze)) -
            static_cast<std::int64_t>(TimeAtDistance(m_startDistance + k * r * zs)) + 2 * period;
    }
    const std::int64_t count = std::max<std::int64_t>(n, 0) / period;
    // Samples from first to the end of the channel. With 6500 samples, a period of 10 and first at
    // 60000, index 6000 leaves 500. It goes negative when the window starts past the last sample,
    // and the clamp makes that 0. The channel is not null here, because a missing one has period
    // 0.
    const std::int64_t held = static_cast<std::int64_t>(misura->GetSampleCount()) -
                              static_cast<std::int64_t>(first / period);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::min(count, held), 0, kTimeMax));
}

// Gives n points spread evenly over the visible distance, each with its time in seconds from the
// start of the stretch; in time mode they are zeros. The result is a view of m_timeBase, so the
// next call overwrites or invalidates it.
std::span<const float> CTLXTratto::BuildTimeBase(std::uint32_t n) {
    m_timeBase.assign(n, 0.0F);
    if (!DistanceMode() || n == 0) {
        return m_timeBase;
    }
    const double start = m_start;
    if (SnapOn()) {
        for (std::uint32_t i = 0; i < n; ++i) {
            // The step is the length divided by n, so the last point lies one step before the end
            // of the stretch.
            const double d = m_startDistance + static_cast<double>(m_length) * i / n;
            m_timeBase[i] = static_cast<float>((TimeAtDistance(d) - start) / 1000.0);
        }
        return m_timeBase;
    }
    const SFirstLap f = FirstLap();
    // Official time over the recorded duration: the lap's times in the official time base.
    const double q = f.recordedMs != 0 ? static_cast<double>(f.officialMs) / f.recordedMs : 1.0;
    const double r = CommonDistance();
    // At a common distance of 0 the factor is multiplied by 0 below, so its value does not matter
    // then and the points fall on the start distance.
    const double k = r > 0.0 ? StretchFactor(r) : f.length + 1.0;
    const double zs = m_zoomStart;
    const double ze = m_zoomEnd;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double d = k * (r * (ze - zs) * i / n + r * zs) + m_startDistance;
        m_timeBase[i] = static_cast<float>((TimeAtDistance(d) - start) * q / 1000.0);
    }
    return m_timeBase;
}

// --- Lengths, names and statistics ---------------------------------------------------------------

float CTLXTratto::GetDurationSeconds() const {
    // A whole lap shows its official time, which can differ from the recorded duration. As soon as
    // it is zoomed or snap is on, the duration of the stretch is given.
    if (!SnapOn() && m_zoomStart == 0.0F && m_zoomEnd == 1.0F) {
        return static_cast<float>(FirstLap().officialMs / 1000.0);
    }
    return static_cast<float>(m_duration / 1000.0);
}

// The text follows the same rule as GetDurationSeconds, but the returned number is the duration of
// the stretch in both cases; for a whole lap the two can differ.
float CTLXTratto::FormatDuration(std::string& text) const {
    const bool wholeLap = !SnapOn() && m_zoomStart == 0.0F && m_zoomEnd == 1.0F;
    FormatLapTime(text, wholeLap ? FirstLap().officialMs : m_duration);
    return static_cast<float>(m_duration / 1000.0);
}

float CTLXTratto::GetDisplayLength() const {
    if (!SnapOn() && m_zoomStart == 0.0F && m_zoomEnd == 1.0F) {
        return static_cast<float>(FirstLap().length);
    }
    return m_length;
}

std::int64_t CTLXTratto::GetStartTimeInLap() const {
    // Signed, because a stretch can begin before its first lap does.
    return static_cast<std::int64_t>(m_start) - FirstLap().start;
}

float CTLXTratto::GetStartDistanceInLap() const {
    return static_cast<float>(m_startDistance - FirstLap().startDistance);
}

std::string CTLXTratto::GetTestName() const {
    return m_test->GetTestName();
}

int CTLXTratto::GetTraguardoNumber(int n) const {
    // Having no split lines is a normal state and gives 0 quietly; an index outside a filled list
    // is a caller's mistake and goes to the assertion.
    if (m_traguardi.empty()) {
        return 0;
    }
    ANALYSIS_ASSERT(n >= 0 && static_cast<std::size_t>(n) < m_traguardi.size(), return 0);
    return m_traguardi[static_cast<std::size_t>(n)].number;
}

std::string CTLXTratto::GetTraguardoName(int n) const {
    if (m_traguardi.empty()) {
        return {};
    }
    ANALYSIS_ASSERT(n >= 0 && static_cast<std::size_t>(n) < m_traguardi.size(), return {});
    return m_traguardi[static_cast<std::size_t>(n)].name;
}

float CTLXTratto::GetTraguardoPosition(int n) const {
    if (m_traguardi.empty()) {
        return 0.0F;
    }
    ANALYSIS_ASSERT(n >= 0 && static_cast<std::size_t>(n) < m_traguardi.size(), return 0.0F);
    const TRAGUARDO& line = m_traguardi[static_cast<std::size_t>(n)];
    // Both fractions are stored when the lines are built, so a change of plot base needs no
    // rebuild to place them.
    return DistanceMode() ? line.distanceFraction : line.timeFraction;
}

// This and the following statistics cover the whole stretch by its times, whatever the zoom
// fractions are. In distance mode they depend on the times having been derived from the distances
// first.
bool CTLXTratto::GetChannelAverage(int channel, float& out) const {
    return m_test->GetChannelAverage(channel, m_start, m_duration, out);
}

bool CTLXTratto::GetChannelRange(int channel, float& out) const {
    return m_test->GetChannelRange(channel, m_start, m_duration, out);
}

bool CTLXTratto::GetChannelIntegral(int channel, float& out) const {
    return m_test->GetChannelIntegral(channel, m_start, m_duration, out);
}

bool CTLXTratto::GetChannelAbsIntegral(int channel, float& out) const {
    return m_test->GetChannelAbsIntegral(channel, m_start, m_duration, out);
}

bool CTLXTratto::GetChannelMinimum(int channel, float& value, float& distance, float& other) const {
    float timeS = 0.0F;
    return m_test->GetChannelMinimum(channel, -1, m_start, m_duration, value, other, timeS,
                                     distance, 0);
}

bool CTLXTratto::GetChannelMaximum(int channel, float& value, float& distance, float& other) const {
    float timeS = 0.0F;
    return m_test->GetChannelMaximum(channel, -1, m_start, m_duration, value, other, timeS,
                                     distance, 0);
}

// --- Names and split lines ----------------------------------------------------------------------

void CTLXTratto::BuildTraguardi(bool flag) {
    const std::vector<TlxLapRecord>& laps = m_test->GetLapRecords();
    const std::vector<LapDistanceEntry>& entries = m_test->GetLapDistanceTable();
    const std::vector<TlxRunRecord>& runs = m_test->GetRunRecords();
    // The lap records and the distance table are read with the same index, so the shorter one sets
    // the count.
    const int lapCount = static_cast<int>(std::min(laps.size(), entries.size()));
    if (lapCount == 0 || runs.empty()) {
        return;
    }
    const bool distance = DistanceMode();
    // The lap that holds a point is the one before the first lap that starts after it.
    auto startOf = [&](int i) {
        return distance ? static_cast<double>(entries[static_cast<std::size_t>(i)].startDistance)
                        : static_cast<double>(entries[static_cast<std::size_t>(i)].startMs);
    };
    const double segmentStart = distance ? static_cast<double>(m_startDistance) : m_start;
    const double segmentEnd = distance ? static_cast<double>(m_startDistance) + m_length
                                       : static_cast<double>(m_start) + m_duration;
    // Both start at the last lap, which is right when no later lap start ends the search. With
    // laps starting at 0, 60000 and 120000, a stretch from 60000 to 120000 gives lap index 1 for
    // both, and one from 50000 to 130000 gives 0 and 2.
    m_firstLap = lapCount - 1;
    m_lastLap = lapCount - 1;
    for (int i = 1; i < lapCount; ++i) {
        if (startOf(i) > segmentStart) {
            m_firstLap = i - 1;
            break;
        }
    }
    // A lap that starts where the segment ends is not part of it (a segment of one whole lap
    // is named after that lap alone).
    for (int i = m_firstLap + 1; i < lapCount; ++i) {
        if (startOf(i) >= segmentEnd) {
            m_lastLap = i - 1;
            break;
        }
    }
    auto runIndexOf = [&](int lap) {
        const auto number =
            static_cast<std::uint16_t>(laps[static_cast<std::size_t>(lap)].GetRunNumber());
        // Stays -1 when no run record has the lap's number, which BuildNames tests for. If several
        // records share a number, the last one is taken.
        int found = -1;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].GetRunNumber() == number) {
                found = static_cast<int>(r);
            }
        }
        return found;
    };
    m_firstRun = runIndexOf(m_firstLap);
    m_lastRun = runIndexOf(m_lastLap);
    m_lapTimeText = LapTimeText(laps[static_cast<std::size_t>(m_firstLap)].GetOfficialMs());
    BuildNames();
    BuildSplitLines();
    if (flag) {
        const data::SSegmentSettings& settings = data::SegmentSettings();
        if (settings.spectrumPeaksWanted != 0) {
            RequestSpectra();
        }
        if (settings.histogramPeaksWanted != 0) {
            RequestHistograms();
        }
    }
}

// Names the laps covered, and the runs as well once two or more are loaded. A stretch from run 2
// lap 5 to run 3 lap 1 is 2/5-3/1 in short and run 2/lap 5-run 3/lap 1 in long form; within one
// run the run is written once, as in 2/5-7. With snap off the first lap alone is named.
void CTLXTratto::BuildNames() {
    const std::vector<TlxLapRecord>& laps = m_test->GetLapRecords();
    const std::vector<TlxRunRecord>& runs = m_test->GetRunRecords();
    const TlxLapRecord& first = laps[static_cast<std::size_t>(m_firstLap)];
    const TlxLapRecord& last = laps[static_cast<std::size_t>(m_lastLap)];
    const int l1 = first.GetLapNumber();
    const int l2 = last.GetLapNumber();
    // The run numbers of the run records; a lap whose number no record has prints its own.
    const int r1 = m_firstRun >= 0 ? runs[static_cast<std::size_t>(m_firstRun)].GetRunNumber()
                                   : first.GetRunNumber();
    const int r2 = m_lastRun >= 0 ? runs[static_cast<std::size_t>(m_lastRun)].GetRunNumber()
                                  : last.GetRunNumber();
    const bool snap = SnapOn();
    using platform::FormatC;
    if (State().LoadedRunCount < 2) {
        if (!snap || l1 == l2) {
            m_shortName = FormatC("%d", l1);
            m_longName = FormatC("%s %d", "lap", l1);
        } else {
            m_shortName = FormatC("%d-%d", l1, l2);
            m_longName = FormatC("%s %d-%d", "lap", l1, l2);
        }
    } else if (!snap || (r1 == r2 && l1 == l2)) {
        m_shortName = FormatC("%d/%d", r1, l1);
        m_longName = FormatC("%s %d/%s %d", "run", r1, "lap", l1);
    } else if (r1 == r2) {
        m_shortName = FormatC("%d/%d-%d", r1, l1, l2);
        m_longName = FormatC("%s %d/%s %d-%d", "run", r1, "lap", l1, l2);
    } else {
        m_shortName = FormatC("%d/%d-%d/%d", r1, l1, r2, l2);
        m_longName = FormatC("%s %d/%s %d-%s %d/%s %d", "run", r1, "lap", l1, "run", r2, "lap", l2);
    }
    // The time added is the official time of the first lap, even when the name covers several
    // laps, so m_lapTimeText has to be set before.
    m_shortLabel = m_shortName + " " + m_lapTimeText;
    m_longLabel = m_longName + " " + m_lapTimeText;
}

// Makes one line for each covered lap that ends within the stretch, at its end. With a start of
// 60000 and a duration of 80000, a lap ending at 100000 gets the time fraction 0.5. A lap ending
// exactly with the stretch gets a line at 1.
void CTLXTratto::BuildSplitLines() {
    const std::vector<TlxLapRecord>& laps = m_test->GetLapRecords();
    const std::vector<LapDistanceEntry>& entries = m_test->GetLapDistanceTable();
    m_traguardi.clear();
    // The laps are chosen by time in distance mode too, so the times of the stretch have to be up
    // to date by then.
    const std::int64_t segmentEnd = static_cast<std::int64_t>(m_start) + m_duration;
    for (int j = m_firstLap; j <= m_lastLap; ++j) {
        const TlxLapRecord& lap = laps[static_cast<std::size_t>(j)];
        const std::int64_t lapEnd =
            static_cast<std::int64_t>(lap.GetStartMs()) + lap.GetDurationMs();
        if (lapEnd > segmentEnd) {
            continue;
        }
        const LapDistanceEntry& e = entries[static_cast<std::size_t>(j)];
        TRAGUARDO line;
        // A segment of no duration or length (a test without a speed channel) puts its lines
        // at 0 rather than at infinity.
        line.timeFraction = static_cast<float>(
            Ratio(static_cast<double>(lapEnd) - m_start, static_cast<double>(m_duration)));
        line.distanceFraction = static_cast<float>(
            Ratio(static_cast<double>(e.startDistance) + e.length - m_startDistance, m_length));
        line.number = lap.GetLapNumber();
        line.name = LapTimeText(lap.GetOfficialMs());
        m_traguardi.push_back(std::move(line));
    }
}

// Asks each channel for a spectrum of the visible window and marks the common peak as open. It is
// worked out in SettleSpectrumPeak when it is first needed, so several changes of range in a row
// do not each pay for it.
void CTLXTratto::RequestSpectra() {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    GetVisibleWindow(start, length);
    for (const auto& channel : m_channels) {
        (void)channel->RequestSpectrum(start, length);
    }
    m_spectrumPeakPending = true;
}

void CTLXTratto::RequestHistograms() {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    GetVisibleWindow(start, length);
    const int mode = data::SegmentSettings().histogramMode;
    // The list belongs to the latest request and holds the channels that accepted it; the others
    // are left out of the peaks.
    m_histogramPeakChannels.clear();
    for (std::size_t n = 0; n < m_channels.size(); ++n) {
        if (m_channels[n]->RequestHistogram(start, length, mode)) {
            m_histogramPeakChannels.push_back(static_cast<int>(n));
        }
    }
    m_histogramPeaksPending = true;
}

void CTLXTratto::ComputeSpectrumPeak() {
    RequestSpectra();
    SettleSpectrumPeak(m_channels);
}

void CTLXTratto::ComputeHistogramPeaks() {
    RequestHistograms();
    SettleHistogramPeaks(m_channels);
}

// Takes the copies as an argument because the request may have been made on a set that
// RebuildChannels has since replaced. It is const so that the getters can call it; the flag and
// the peak act as a cache.
void CTLXTratto::SettleSpectrumPeak(const ChannelCopies& channels) const {
    if (!m_spectrumPeakPending) {
        return;
    }
    m_spectrumPeakPending = false;
    // Starts from 0, so without channels the peak is 0 and not the one of an earlier request.
    m_spectrumPeak = 0.0F;
    for (const auto& channel : channels) {
        m_spectrumPeak = std::max(m_spectrumPeak, *channel->GetFFT().GetMaxPower());
    }
}

void CTLXTratto::SettleHistogramPeaks(const ChannelCopies& channels) const {
    if (!m_histogramPeaksPending) {
        return;
    }
    m_histogramPeaksPending = false;
    float timePeak = 0.0F;
    float percentPeak = 0.0F;
    for (const int n : m_histogramPeakChannels) {
        // The indices were noted when the request was made, and the copies passed in may be fewer,
        // so each index is checked.
        if (static_cast<std::size_t>(n) < channels.size()) {
            const CIstogramma& h = channels[static_cast<std::size_t>(n)]->GetHistogram();
            timePeak = std::max(timePeak, h.GetMaxTime());
            percentPeak = std::max(percentPeak, h.GetMaxPercent());
        }
    }
    // The time peak is scaled down by 1000 and the percentage is kept as it is; GetHistogramPeakA
    // and GetHistogramPeakB return them.
    m_histogramPeakA = timePeak / 1000.0F;
    m_histogramPeakB = percentPeak;
}

float CTLXTratto::GetSpectrumPeak() const {
    SettleSpectrumPeak(m_channels);
    return m_spectrumPeak;
}

float CTLXTratto::GetHistogramPeakA() const {
    SettleHistogramPeaks(m_channels);
    return m_histogramPeakA;
}

float CTLXTratto::GetHistogramPeakB() const {
    SettleHistogramPeaks(m_channels);
    return m_histogramPeakB;
}

// The highest rate among the channels, so that an axis built on it has room for each of them; 0
// when there are no channels.
float CTLXTratto::GetSpectrumRate() const {
    float rate = 0.0F;
    for (const auto& channel : m_channels) {
        rate = std::max(rate, channel->GetSpectrumRate());
    }
    return rate;
}
