// The computation of a map from one lap: heading increments per 100 ms step from the lateral
// acceleration or the yaw rate, a path integrated from the speed, closed, split into straights
// and corners, resampled one distance unit apart and normalised. Every value is a 32-bit float
// in the order the steps name (the build has no FMA contraction), so a map is the same on every
// machine.

#include "trackmap/CVEKGestioneMappa.h"

#include "data/CTLX.h"
#include "data/TlxTables.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

// Approximately pi doubled; BuildMapFromLap uses it as the turn of a loop that closes once.
constexpr float kTwoPi = 6.2831855F;
constexpr float kPi = 3.14159265F;
constexpr float kStepS = 0.1F;
// Floor for the mean speed of a step. HeadingFromLateralAcc divides by that speed, so a standing
// car must not give zero.
constexpr float kMinSpeed = 0.001F;
// Radians per 0.1 s step, about 18 degrees. It caps what a sensor spike or a near-zero speed can
// add to the heading.
constexpr float kMaxIncrement = 0.314F;
constexpr float kGravity = 9.8065F;
// Steps a change of curvature must last after the step that starts it; at 0.1 s a step this is
// half a second.
constexpr std::int16_t kHysteresisSteps = 5;
// At 10 Hz a step holds exactly one sample. Anything slower would make the integer samples per
// step 0, which is later a divisor.
constexpr int kMinChannelHz = 10;

// A channel must lie within both the reported count and the record table. A negative number fails
// too, so callers can pass one for a channel they do not have.
bool IsMapChannel(const CTLX& test, int n) {
    return n >= 0 && n < test.GetChannelCount() &&
           static_cast<std::size_t>(n) < test.GetChannelRecords().size();
}

// The sampling frequency of a channel; 0 for a missing one.
int MapChannelHz(const CTLX& test, int n) {
    if (!IsMapChannel(test, n) || static_cast<std::size_t>(n) >= test.GetTimingTable().size()) {
        return 0;
    }
    return test.GetTimingTable()[static_cast<std::size_t>(n)].frequencyHz;
}

// The channel's samples from the lap's start: their address and how many there are.
std::size_t MapChannelSamplesFrom(const CTLX& test, int n, int lap, const float*& first) {
    first = test.GetChannelSampleAddress(n, lap, 0);
    // The zero count makes the step count in TakeLapChannels zero, so the lap is turned down
    // before the null address is read.
    if (first == nullptr) {
        return 0;
    }
    const std::span<const float> all = test.GetChannelSamples(n);
    // Counts up to the end of the whole channel, not of the lap; TakeLapChannels therefore also
    // limits the steps by the lap's duration.
    return static_cast<std::size_t>(all.data() + all.size() - first);
}

float ClampIncrement(float h) {
    if (h >= kMaxIncrement) {
        return kMaxIncrement;
    }
    if (h <= -kMaxIncrement) {
        return -kMaxIncrement;
    }
    return h;
}

// Cuts toward zero. Path distances are positive, so this agrees with the std::floor that sizes the
// resampled arrays in BuildMapFromLap.
std::int32_t TruncDistance(float d) {
    return static_cast<std::int32_t>(d);
}

} // namespace

// The mean speed of each step in turn, k counting the speed samples from the lap's start: the
// scaled samples (as the test scales them) summed and divided by their count, at least 0.001.
class CVEKGestioneMappa::SpeedSteps {
public:
    SpeedSteps(const float* samples, int perStep, float scale)
        : m_samples(samples), m_perStep(perStep), m_scale(scale) {}
    // Each call consumes one step's samples, so a loop must call it exactly once per step and in
    // step order. A second pass over the lap needs a new object from MeanSpeeds.
    float Next() {
        float sum = 0.0F;
        for (int j = 0; j < m_perStep; ++j) {
            // Scaling each sample before adding, rather than the finished sum, fixes the rounding;
            // changing the order could alter the last bits of a map.
            sum += m_samples[m_k + static_cast<std::size_t>(j)] * m_scale;
        }
        m_k += static_cast<std::size_t>(m_perStep);
        const float v = sum / static_cast<float>(m_perStep);
        return v <= kMinSpeed ? kMinSpeed : v;
    }

private:
    const float* m_samples;
    int m_perStep;
    float m_scale;
    std::size_t m_k = 0;
};

CVEKGestioneMappa::SpeedSteps CVEKGestioneMappa::MeanSpeeds() const {
    return SpeedSteps(m_speedSamples, m_speedSamplesPerStep, m_speedScale);
}

// Unlike SpeedSteps this keeps no position: with 5 samples per step, step 3 averages samples 15 to
// 19. The algorithm must still be the one TakeLapChannels used when it set turnSamples.
float CVEKGestioneMappa::MeanTurn(std::size_t step) const {
    const int perStep =
        m_mapAlgorithm == kAlgorithmLateral ? m_lateralSamplesPerStep : m_yawSamplesPerStep;
    const float* s = m_build.turnSamples + step * static_cast<std::size_t>(perStep);
    float sum = 0.0F;
    for (int j = 0; j < perStep; ++j) {
        sum += s[j];
    }
    return sum / static_cast<float>(perStep);
}

int CVEKGestioneMappa::BuildMapFromLap(const CTLX* test, std::int16_t lap, int speedChannel,
                                       int lateralChannel, int yawChannel) {
    m_lastMessage.reset();
    // These checks come before ResetBuildState, so a call without a usable speed channel leaves
    // the points of the previous map in place.
    if (test == nullptr || !IsMapChannel(*test, speedChannel)) {
        return 0;
    }
    ResetBuildState();
    if (!TakeLapChannels(*test, lap, speedChannel, lateralChannel, yawChannel)) {
        return 0;
    }
    // A simple loop turns through one full circle, while the two halves of a figure eight turn in
    // opposite directions and cancel. CloseTrajectory reads this target.
    m_build.targetHeading = m_mapShape == MapShape::FigureEight ? 0.0F : kTwoPi;
    (void)(m_mapAlgorithm == kAlgorithmLateral ? CalibrateLateralAcc() : CalibrateGyro());
    IntegratePath();

    const float d = m_build.totalDistance;
    // The length is known once IntegratePath has run, and both limits are tested before the
    // resampled arrays are sized from it.
    if (d > kMaxLapLength) {
        return RefuseComputation(
            "MSG_LAP_MORE_60KM",
            "Lap length is more than 40.t miles. Impossible to compute track map.", true);
    }
    if (d < kMinLapLength) {
        return RefuseComputation("MSG_LAP_LESS_10M",
                                 "Lap length is less than 33 feet (10 meters). Impossible to "
                                 "compute track map.",
                                 true);
    }
    // One point per whole distance unit plus the closing point: a length of 1234.7 gives 1235
    // slots, 1234 for distances 1 to 1234 and the last for the return to the start.
    const auto count = static_cast<std::size_t>(std::floor(d)) + 1;
    try {
        m_build.resampled.assign(count, SMapPoint{});
        m_build.resampledPairs.assign(count, SSpeedTurn{});
    } catch (const std::bad_alloc&) {
        return RefuseComputation("MSGAPP_INSUFF_MEM",
                                 "Insufficient memory to continue the operation", false);
    }
    // This has to precede SplitIntoSegments, because closing rescales the heading increments that
    // the split compares with its threshold. An open shape is split on the increments as
    // AddHeading left them.
    if (m_mapShape != MapShape::OpenShaped) {
        CloseTrajectory();
    }
    SplitIntoSegments();
    // A segment count at the table's capacity ends the computation without a message, and the step
    // pairs are kept.
    if (m_build.segmentCount >= kMaxSegments) {
        FreeWorkArrays(false);
        return 0;
    }
    ResamplePathByDistance();
    FillSegmentRecord(m_record);
    return StoreComputedMap(*test, lap, count);
}

// Clears what the previous computation left, including the points and the record's point count. A
// failure after this call therefore leaves no old points behind.
void CVEKGestioneMappa::ResetBuildState() {
    // The pair arrays and their bounds outlive a computation: the dialog's preview reads them.
    FreeWorkArrays(false);
    m_build.totalHeading = m_build.correction = m_build.totalDistance = 0.0F;
    m_build.closedHeading = 0.0F;
    m_build.x = m_build.y = m_build.vx = m_build.vy = 0.0F;
    m_build.hysteresis = 0;
    m_build.segmentCount = 0;
    m_build.segments = {};
    m_build.turnSamples = nullptr;
    m_points.clear();
    m_points.shrink_to_fit();
    m_record.SetPointCount(0);
}

// Checks the lap and channels, then sets the samples per step, the sample addresses and the step
// count that the later passes rely on. The addresses point into the test's own samples, so the
// test must stay alive and unchanged while the map is computed.
bool CVEKGestioneMappa::TakeLapChannels(const CTLX& test, std::int16_t lap, int speedChannel,
                                        int lateralChannel, int yawChannel) {
    std::uint32_t lapStart = 0;
    if (!test.GetLapStartTime(lap, lapStart)) {
        return false;
    }
    const int speedHz = MapChannelHz(test, speedChannel);
    if (speedHz < kMinChannelHz) {
        Report("", "", "Speed channel cannot be used to create map", {});
        return false;
    }
    const int lateralHz = MapChannelHz(test, lateralChannel);
    const int yawHz = MapChannelHz(test, yawChannel);
    // Both turn channels are checked, even the one the algorithm will not use. A missing channel
    // passes here, but a present one that is too slow refuses the lap.
    if ((IsMapChannel(test, lateralChannel) && lateralHz < kMinChannelHz) ||
        (IsMapChannel(test, yawChannel) && yawHz < kMinChannelHz)) {
        return false;
    }
    // A step lasts a tenth of a second, so a 50 Hz channel gives 5 samples per step.
    m_speedSamplesPerStep = speedHz / 10;
    m_lateralSamplesPerStep = lateralHz / 10;
    m_yawSamplesPerStep = yawHz / 10;
    const bool lateral = m_mapAlgorithm == kAlgorithmLateral;
    const int turnChannel = lateral ? lateralChannel : yawChannel;
    const int turnPerStep = lateral ? m_lateralSamplesPerStep : m_yawSamplesPerStep;
    // Only the channel the chosen algorithm reads is required. Together with the frequency check
    // above, this makes turnPerStep at least 1 before it is used as a divisor.
    if (!IsMapChannel(test, turnChannel)) {
        return false;
    }
    m_speedChannel = speedChannel;
    m_lapIndex = lap;
    m_test = &test;
    m_speedScale = test.GetSpeedFactor();

    // Only the whole steps both channels still hold from the lap's start are read.
    const std::size_t speedHeld = MapChannelSamplesFrom(test, speedChannel, lap, m_speedSamples);
    const std::size_t turnHeld = MapChannelSamplesFrom(test, turnChannel, lap, m_build.turnSamples);
    std::size_t n = test.GetLapRecords()[static_cast<std::size_t>(lap)].GetDurationMs() / 100U;
    // The shortest supply wins: a lap of 92350 ms offers 923 steps, but 4600 speed samples at 5
    // per step allow only 920, so 920 are used.
    n = std::min({n, speedHeld / static_cast<std::size_t>(m_speedSamplesPerStep),
                  turnHeld / static_cast<std::size_t>(turnPerStep)});
    // Later code reads stepPairs[0] and takes the last step as m_steps - 1, so at least one step
    // is a precondition for everything that follows.
    if (n == 0) {
        return false;
    }
    m_steps = n;
    try {
        m_build.increments.assign(n, 0.0F);
        m_build.path.assign(n, SPathPoint{});
        m_build.stepPairs.assign(n, SSpeedTurn{});
    } catch (const std::bad_alloc&) {
        FreeWorkArrays(true);
        return false;
    }
    return true;
}

// Copies the points, labels the record and marks the map valid as the last act, so m_valid is not
// set by a computation that fails here. Work arrays are released only after the copy, which reads
// them.
int CVEKGestioneMappa::StoreComputedMap(const CTLX& test, std::int16_t lap, std::size_t count) {
    std::string testName;
    std::string lapLabel;
    bool copied = false;
    try {
        copied = CopyRecordPoints(count);
        testName = test.GetTestName();
        lapLabel = test.GetLapShortLabel(lap);
    } catch (const std::bad_alloc&) {
        copied = false;
    }
    if (!copied) {
        return RefuseComputation("MSGAPP_INSUFF_MEM",
                                 "Insufficient memory to continue the operation", false);
    }
    // Works on the copied points, after CopyRecordPoints has given the record its point count.
    NormalizeMapPoints(m_record, m_points);
    // Cut to the fields' widths: a label of 20 characters or more fills its field unterminated.
    m_record.SetTestName(testName);
    m_record.SetLapLabel(lapLabel);
    FreeWorkArrays(false);
    m_valid = true;
    return 1;
}

// Common exit for refusals that show a message. It returns 0 so that callers can pass the result
// straight on; stepPairs tells whether the speed and turn pairs are dropped as well.
int CVEKGestioneMappa::RefuseComputation(const char* key, const char* text, bool stepPairs) {
    FreeWorkArrays(stepPairs);
    m_points.clear();
    m_points.shrink_to_fit();
    Report(key, "MSG_TABLE", text, {});
    return 0;
}

// Empties the step arrays and sets the step count to 0, so loops over the steps do nothing
// afterwards. The resampled pairs and their bounds are left alone, and the step pairs go only on
// request.
void CVEKGestioneMappa::FreeWorkArrays(bool stepPairs) {
    m_build.increments = {};
    m_build.path = {};
    m_build.resampled = {};
    if (stepPairs) {
        m_build.stepPairs = {};
    }
    m_steps = 0;
}

bool CVEKGestioneMappa::CalibrateLateralAcc() {
    HeadingFromLateralAcc((-5.0F + 5.0F) * 0.5F);
    return true;
}

bool CVEKGestioneMappa::CalibrateGyro() {
    HeadingFromGyro((-90.0F + 90.0F) * 0.5F);
    return true;
}

// The order matters: clamp, then bias, then dead band. With ShapeFactor 1.5 the bias is 0.01, so a
// clamped 0.314 is stored as 0.324, above the clamp. With ThresholdFactor 0.5 results smaller than
// 0.0157 become 0, which keeps straights straight. The pair keeps the turn value as measured,
// before any of this.
void CVEKGestioneMappa::AddHeading(std::size_t step, float h, float v, float turn) {
    h = ClampIncrement(h);
    h = h + (ShapeFactor - 1.0F) * 0.02F;
    if (ThresholdFactor * 0.0314F > std::fabs(h)) {
        h = 0.0F;
    }
    m_build.increments[step] = h;
    m_build.totalHeading += h;
    m_build.stepPairs[step] = {v, turn};
}

void CVEKGestioneMappa::HeadingFromLateralAcc(float offset) {
    m_build.totalHeading = 0.0F;
    SpeedSteps speeds = MeanSpeeds();
    for (std::size_t i = 0; i < m_steps; ++i) {
        const float v = speeds.Next();
        const float a = (MeanTurn(i) + offset) * kGravity;
        // Heading rate is lateral acceleration over speed. A mean of 1 g at 20 m/s gives 9.8065 /
        // 20 * 0.1, about 0.049 radians in the step.
        AddHeading(i, a / v * kStepS, v, a);
    }
}

void CVEKGestioneMappa::HeadingFromGyro(float offset) {
    m_build.totalHeading = 0.0F;
    SpeedSteps speeds = MeanSpeeds();
    for (std::size_t i = 0; i < m_steps; ++i) {
        // Turns degrees per second into radians per second: 30 becomes about 0.524, or 0.052
        // radians for the step.
        const float r = (MeanTurn(i) + offset) * kPi / 180.0F;
        const float v = speeds.Next();
        AddHeading(i, r * kStepS, v, r);
    }
}

// Needs the increments from AddHeading. It leaves the heading total that the closing pass corrects
// and the distance in each path point, which later passes read but do not change.
void CVEKGestioneMappa::IntegratePath() {
    MapBuildState& b = m_build;
    b.x = b.y = b.totalHeading = b.totalDistance = 0.0F;
    SpeedSteps speeds = MeanSpeeds();
    for (std::size_t i = 0; i < m_steps; ++i) {
        const float v = speeds.Next();
        b.totalDistance = b.totalDistance + kStepS * v;
        // The heading turns before the step is taken, and the point is stored after it, so path[0]
        // already lies one step away from the origin.
        b.totalHeading = b.totalHeading + b.increments[i];
        b.vx = std::cos(b.totalHeading) * v;
        b.vy = std::sin(b.totalHeading) * v;
        b.x = b.x + b.vx / 3.6F * kStepS;
        b.y = b.y + b.vy / 3.6F * kStepS;
        b.path[i] = {b.x, b.y, b.totalDistance};
    }
}

// The heading is corrected first, since that moves the end point; CloseLoopError then removes the
// gap that remains between that end and the origin.
void CVEKGestioneMappa::CloseTrajectory() {
    IntegrateWithHeadingCorrection();
    CloseLoopError();
}

void CVEKGestioneMappa::IntegrateWithHeadingCorrection() {
    MapBuildState& b = m_build;
    const float t = b.totalHeading;
    const float e = t > 0.0F ? t - b.targetHeading : t + b.targetHeading;
    if (m_mapShape == MapShape::FigureEight) {
        b.correction = e / kTwoPi;
    } else {
        // For a loop this scales each increment by the same ratio. A total of 6.0 against 6.2832
        // gives e = -0.2832 and a correction of -0.0472, so increments grow by 4.72 percent and
        // add up to the target. The test for zero avoids a division by zero.
        b.correction = t == 0.0F ? e : e / t;
    }
    b.x = b.y = 0.0F;
    float theta = 0.0F;
    SpeedSteps speeds = MeanSpeeds();
    for (std::size_t i = 0; i < m_steps; ++i) {
        float& h = b.increments[i];
        // Overwrites the increments, so running this pass twice on one lap would apply the
        // correction twice.
        h = h - h * b.correction;
        theta = theta + h;
        const float v = speeds.Next();
        b.vx = std::cos(theta) * v;
        b.vy = std::sin(theta) * v;
        b.x = b.x + b.vx * kStepS;
        b.y = b.y + b.vy * kStepS;
        b.path[i].x = b.x;
        b.path[i].y = b.y;
    }
    b.closedHeading = theta;
}

// Spreads the closing gap in proportion to distance travelled. If the path ends at (12, -6) after
// 1200 units, the point at 600 moves by (-6, 3) and the last one lands on the origin, apart from
// rounding. Needs x and y still holding the end point.
void CVEKGestioneMappa::CloseLoopError() {
    MapBuildState& b = m_build;
    const float kx = -b.x / b.totalDistance;
    const float ky = -b.y / b.totalDistance;
    for (SPathPoint& p : b.path) {
        p.x = p.x + p.d * kx;
        p.y = p.y + p.d * ky;
    }
}

void CVEKGestioneMappa::ResamplePathByDistance() {
    MapBuildState& b = m_build;
    const std::size_t last = b.resampled.size() - 1; // the slot of the closing point
    SMapPoint anchor;
    float anchorD = 0.0F;
    SSpeedTurn anchorPair = b.stepPairs[0];
    std::size_t j = 0;
    std::int32_t whole = 0;
    for (std::size_t i = 0; i < m_steps; ++i) {
        const SPathPoint& p = b.path[i];
        const SSpeedTurn& pair = b.stepPairs[i];
        // How many whole distance units this step newly crosses. A slow step may cross none; the
        // anchor then stays where it was, and the next interpolation spans all the steps since.
        const auto w = static_cast<std::int16_t>(TruncDistance(p.d) - whole);
        if (w <= 0) {
            continue;
        }
        for (std::int16_t e = 0; e < w; ++e) {
            whole += 1;
            if (j >= last) {
                continue;
            }
            // From an anchor at 3.4 to a point at 5.9, units 4 and 5 fall at t = 0.24 and t =
            // 0.64. Speed and turn use the same t as the position.
            const float t = (static_cast<float>(whole) - anchorD) / (p.d - anchorD);
            b.resampled[j] = {anchor.x + t * (p.x - anchor.x), anchor.y + t * (p.y - anchor.y)};
            const SSpeedTurn q = {anchorPair.speed + t * (pair.speed - anchorPair.speed),
                                  anchorPair.turn + t * (pair.turn - anchorPair.turn)};
            b.resampledPairs[j] = q;
            b.pairBounds.minSpeed = std::min(b.pairBounds.minSpeed, q.speed);
            b.pairBounds.maxSpeed = std::max(b.pairBounds.maxSpeed, q.speed);
            b.pairBounds.minTurn = std::min(b.pairBounds.minTurn, q.turn);
            b.pairBounds.maxTurn = std::max(b.pairBounds.maxTurn, q.turn);
            ++j;
        }
        anchor = {p.x, p.y};
        anchorD = p.d;
        anchorPair = pair;
    }
    // The map closes on its first point.
    b.resampled[j] = b.resampled[0];
    b.resampledPairs[j] = b.resampledPairs[j > 0 ? j - 1 : 0];
}

// Opens a segment at the step. When the table is full it adds nothing, so the count cannot run
// past the array.
void CVEKGestioneMappa::PushSegmentBoundary(std::int32_t step) {
    MapBuildState& b = m_build;
    if (b.segmentCount < kMaxSegments) {
        b.segments[b.segmentCount].start = step;
        ++b.segmentCount;
    }
    b.hysteresis = kHysteresisSteps;
}

namespace {

enum class CornerState { Straight, Candidate, Plus, LeavingPlus, Minus, LeavingMinus };

// A state that is still leaving a corner counts as that corner, and a candidate still counts as
// straight, because neither change has been confirmed yet.
CVEKGestioneMappa::SegmentKind KindOfState(CornerState s) {
    switch (s) {
    case CornerState::Plus:
    case CornerState::LeavingPlus:
        return CVEKGestioneMappa::SegmentKind::Corner1;
    case CornerState::Minus:
    case CornerState::LeavingMinus:
        return CVEKGestioneMappa::SegmentKind::Corner2;
    default:
        return CVEKGestioneMappa::SegmentKind::Straight;
    }
}

} // namespace

void CVEKGestioneMappa::SplitIntoSegments() {
    MapBuildState& b = m_build;
    const float t = CornerFactor * 0.02F;
    b.segmentCount = 0;
    // The first segment must exist before the loop, since change closes the entry at segmentCount
    // - 1.
    PushSegmentBoundary(0);
    CornerState state = CornerState::Straight;
    // A change counts once it has held for the step that starts it and five more; the boundary
    // goes where it began.
    const auto change = [&](std::size_t i, CornerState ending, CornerState next) {
        // A change seen first at step 40 is confirmed at step 45, so the boundary goes back to 40.
        // That step both ends the old segment and starts the new one.
        const auto at = static_cast<std::int32_t>(i) - kHysteresisSteps;
        b.segments[b.segmentCount - 1U].end = at;
        b.segments[b.segmentCount - 1U].kind = KindOfState(ending);
        PushSegmentBoundary(at);
        state = next;
    };
    for (std::size_t i = 1; i < m_steps; ++i) {
        const float h = b.increments[i];
        switch (state) {
        case CornerState::Straight:
            if (h < -t || h > t) {
                state = CornerState::Candidate;
                b.hysteresis = kHysteresisSteps;
            }
            break;
        case CornerState::Candidate:
            if (h >= -t && h <= t) {
                state = CornerState::Straight;
            } else if (--b.hysteresis == 0) {
                // Leaving the band on either side keeps the countdown going; the sign at the
                // confirming step decides which corner it becomes.
                change(i, state, h < -t ? CornerState::Minus : CornerState::Plus);
            }
            break;
        case CornerState::Plus:
            if (h < t) {
                state = CornerState::LeavingPlus;
                b.hysteresis = kHysteresisSteps;
            }
            break;
        case CornerState::LeavingPlus:
            if (h >= t) {
                state = CornerState::Plus;
            } else if (--b.hysteresis == 0) {
                // A corner may pass straight into the opposite one: if the confirming step lies
                // beyond the other threshold, no straight is put between them.
                change(i, state, h < -t ? CornerState::Minus : CornerState::Straight);
            }
            break;
        case CornerState::Minus:
            if (h > -t) {
                state = CornerState::LeavingMinus;
                b.hysteresis = kHysteresisSteps;
            }
            break;
        case CornerState::LeavingMinus:
            if (h <= -t) {
                state = CornerState::Minus;
            } else if (--b.hysteresis == 0) {
                change(i, state, h > t ? CornerState::Plus : CornerState::Straight);
            }
            break;
        }
    }
    SStepSegment& current = b.segments[b.segmentCount - 1U];
    // The last segment has no confirmed change to close it, so it is ended at the final step with
    // whatever state the loop stopped in.
    current.end = m_steps < 2 ? 0 : static_cast<std::int32_t>(m_steps) - 1;
    current.kind = KindOfState(state);
    MergeShortSegments();
}

void CVEKGestioneMappa::MergeShortSegments() {
    MapBuildState& b = m_build;
    // One hundredth of the lap's steps: with 950 steps a segment spanning 8 is absorbed by the one
    // before it, and one spanning 9 stays. The first segment is kept whatever its length.
    const auto shortest = static_cast<std::int32_t>(m_steps / 100U);
    std::array<SStepSegment, kMaxSegments> kept{};
    std::size_t count = 0;
    kept[count++] = b.segments[0];
    for (std::size_t i = 1; i < b.segmentCount; ++i) {
        const SStepSegment& s = b.segments[i];
        if (s.end >= s.start && s.end - s.start >= shortest) {
            kept[count++] = s;
        } else {
            kept[count - 1].end = s.end;
            kept[count - 1].kind = s.kind;
        }
    }
    std::array<SStepSegment, kMaxSegments> joined{};
    std::size_t joinedCount = 0;
    joined[joinedCount++] = kept[0];
    for (std::size_t i = 1; i < count; ++i) {
        // Absorbing short segments can bring two of the same kind together, so neighbours that
        // match are joined into one.
        if (kept[i].kind == joined[joinedCount - 1].kind) {
            joined[joinedCount - 1].end = kept[i].end;
        } else {
            joined[joinedCount++] = kept[i];
        }
    }
    b.segments = joined;
    b.segmentCount = static_cast<std::uint16_t>(joinedCount);
}

// Converts the segment bounds from step numbers to whole distances, in place, so it must run once
// per split and while the path and step count still exist.
void CVEKGestioneMappa::FillSegmentRecord(SCircuitoFile& record) {
    MapBuildState& b = m_build;
    const auto lastStep = static_cast<std::int32_t>(m_steps) - 1;
    const auto pointAt = [&](std::int32_t step) {
        return TruncDistance(b.path[static_cast<std::size_t>(std::clamp(step, 0, lastStep))].d);
    };
    record.ClearSegments();
    record.SetSegmentCount(b.segmentCount);
    for (std::size_t i = 0; i < b.segmentCount; ++i) {
        SStepSegment& s = b.segments[i];
        if (i > 0) {
            s.start = pointAt(s.start);
        }
        if (i + 1 < b.segmentCount) {
            s.end = pointAt(s.end);
        } else {
            const std::int32_t whole = pointAt(lastStep);
            // The final end is one less than the whole length, the index of the last point before
            // the closing one: a length of 1234.7 gives 1233.
            s.end = whole > 0 ? whole - 1 : s.start;
        }
        // The record takes 16-bit values, so a distance above 65535 would wrap; keep this in mind
        // when changing kMaxLapLength.
        record.SetSegment(i,
                          {static_cast<std::uint16_t>(s.start), static_cast<std::uint16_t>(s.end),
                           static_cast<std::uint16_t>(s.kind)});
    }
}

bool CVEKGestioneMappa::CopyRecordPoints(std::size_t count) {
    // A size that differs from the expected count is reported to StoreComputedMap as a failed
    // copy, before the record or the points are touched.
    if (m_build.resampled.size() != count) {
        return false;
    }
    try {
        m_points.assign(m_build.resampled.begin(), m_build.resampled.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_record.SetPointCount(static_cast<std::uint32_t>(count));
    return true;
}
