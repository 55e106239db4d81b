// Segments of the realistic kart session opened from its file, checked against the simulation:
// every cursor, position, readout, window, zoom and pan operation in the four combinations of
// snap and plot base on its flying laps, names with run numbers, and the time base of a lap at
// equal distance steps against the simulated motion. Its distance table comes from the GPS speed
// (10 Hz), so distances agree with the simulation to within a sample of that channel.

#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/PlotState.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

using testsupport::Session;
using testsupport::SimulatedSession;
using testsupport::TruthLap;

namespace {

// The simulation and what was encoded from it, kept together because the helpers below need both:
// distances come from sim, while lap times and the total duration come from session.truth.
struct Kart {
    std::shared_ptr<const SimulatedSession> sim;
    Session session;
};

// Simulates and encodes the session on the first call and hands the same constant object to every
// later one, so the file written by the suite and the expected values in the tests come from a
// single simulation.
const Kart& KartSession() {
    static const Kart k = [] {
        Kart out;
        testsupport::SessionOptions o;
        o.vehicle = testsupport::SessionVehicle::Kart;
        // The encoder reads this same simulation on the next line. Simulating a second time for
        // the truth would make the agreement depend on two runs giving identical motion.
        out.sim = testsupport::SimulateSession(o);
        out.session = testsupport::EncodeSession(*out.sim, 600);
        return out;
    }();
    return k;
}

// The time (ms) at which the simulated car has driven d metres, by bisection.
double TruthTimeAtDistance(double d) {
    const SimulatedSession& sim = *KartSession().sim;
    // The bracket is in seconds and spans the whole session, so a distance before its start ends
    // at 0 and one beyond its end at the full duration. The search relies on the driven distance
    // never decreasing with time.
    double lo = 0.0;
    double hi = KartSession().session.truth.durationMs / 1000.0;
    // Sixty halvings shrink the bracket by a factor of 2 to the 60th, down to the resolution of a
    // double, so the search adds no error that the tolerances below would have to cover.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (testsupport::SimulatedDistanceAt(sim, mid) < d ? lo : hi) = mid;
    }
    // The midpoint in seconds times 1000 is 500 times the sum of the ends: a bracket closed on
    // 12.5 s gives 500 * 25 = 12500 ms.
    return 500.0 * (lo + hi);
}

// Takes milliseconds, as the lap tables hold them, and converts to the seconds the simulation
// works in. The result counts from the session's start, so callers subtract the distance at the
// lap's start to get a distance into the lap.
double TruthDistanceAt(double ms) {
    return testsupport::SimulatedDistanceAt(*KartSession().sim, ms / 1000.0);
}

// One sample of the speed-reference channel (10 Hz GPS speed).
constexpr double kSampleMs = 100.0;

// One combination of the two settings that decide how a segment measures its range; name only
// labels failures.
struct Mode {
    int snap;
    data::PlotBase base;
    const char* name;
};
// The order matters: Row.mode is an index into this table, so 0 and 1 are snap on and 2 and 3 snap
// off, with the distance base at the odd indices. Reordering the entries would silently pair the
// rows with the wrong expectations.
constexpr Mode kModes[] = {
    {1, data::PlotBase::Time, "snap on, time"},
    {1, data::PlotBase::Distance, "snap on, distance"},
    {0, data::PlotBase::Time, "snap off, time"},
    {0, data::PlotBase::Distance, "snap off, distance"},
};

// Opens the encoded session anew for each test, while the sensors database and the written file
// are made once for the suite. A test calls Apply or sets the plot state itself, then creates a
// list and its segments, because the state has to be in place when a segment is made.
class SegmentSession : public ::testing::Test {
protected:
    // The database is built in its directory before it is opened there. The session file is
    // written last, so a database that fails to open ends the setup before any file is produced.
    static void SetUpTestSuite() {
        s_dbDir = new testsupport::TempDir();
        testsupport::BuildSensorsDatabase(s_dbDir->Path());
        s_db = new CDBSensori();
        std::string error;
        ASSERT_TRUE(s_db->Open(s_dbDir->Path(), error)) << error;
        s_files = new testsupport::TempDir();
        s_path = new std::string(s_files->File("kart.tlx"));
        // The session goes through a real file, so the tests read what CTLX::Open decodes and not
        // the fixture's own structures.
        testsupport::SaveTlx(testsupport::WriteTlx(KartSession().session.fixture), *s_path);
    }
    // Released in the reverse order of creation: the database object goes before the directory its
    // files are in. Deleting a pointer the setup never reached is harmless, since they start as
    // null.
    static void TearDownTestSuite() {
        delete s_path;
        delete s_files;
        delete s_db;
        delete s_dbDir;
    }
    void SetUp() override {
        // The units manager is initialised before the test object receives its address and before
        // the file is opened.
        m_units.Init(s_db, &m_prefs);
        m_test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 1);
        // Open reports success by returning 1; error starts at -1 and is printed only when the
        // assertion fails.
        int error = -1;
        ASSERT_EQ(m_test->Open(*s_path, 1, 0, 0, error), 1) << error;
        // Two flying laps of the first run, the first of them the shortest: they set the common
        // axis of the snap-off modes.
        const std::vector<TruthLap>& laps = KartSession().session.truth.laps;
        // The last lap of the session is left out by i + 1 < laps.size(), so a flying lap always
        // has a successor. The rows and names that use Truth(a + 1) depend on that.
        for (std::size_t i = 0; i + 1 < laps.size() && m_flying.size() < 2; ++i) {
            if (laps[i].flying && laps[i].run == 1) {
                m_flying.push_back(static_cast<int>(i));
            }
        }
        // Tests index m_flying[0] and m_flying[1] without looking at its size, so a session with
        // fewer suitable laps has to stop here.
        ASSERT_EQ(m_flying.size(), 2U);
    }
    // The test object ends here, after the lists, which are locals of the test bodies, and before
    // the suite deletes the database its units manager was initialised with.
    void TearDown() override { m_test.reset(); }
    // Lap values as the opened file gives them, lengths included, which come from the measured
    // speed. Truth takes the same index for the simulated lap, so the two lists have to run in
    // step.
    const LapDistanceEntry& Entry(int lap) const { return m_test->GetLapDistanceTable()[lap]; }
    const TruthLap& Truth(int lap) const {
        return KartSession().session.truth.laps[static_cast<std::size_t>(lap)];
    }
    // The plot state as the document sets it for the two laps shown.
    void Apply(const Mode& m) {
        // Both common spans are cleared first, so the snap-on modes see zero and a snap-off mode
        // sees only the span of its own base, with nothing left from the mode applied before.
        data::SPlotState& s = data::PlotState();
        s.SnapMode = m.snap;
        s.PlotBase = m.base;
        s.CommonTimeSpan = 0.0F;
        s.CommonDistance = 0.0F;
        if (m.snap == 0 && m.base == data::PlotBase::Time) {
            // In time the common axis is the longer of the two laps: 50000 and 51000 ms give
            // 51000. The shorter lap then ends before the axis does.
            s.CommonTimeSpan = static_cast<float>(
                std::max(Entry(m_flying[0]).durationMs, Entry(m_flying[1]).durationMs));
        } else if (m.snap == 0) {
            // In distance the common axis is the mean of the two measured lengths, not the longer
            // one: 1000 m and 1004 m give 1002 m.
            s.CommonDistance = (Entry(m_flying[0]).length + Entry(m_flying[1]).length) / 2.0F;
        }
        s.LoadedRunCount = static_cast<int>(m_test->GetRunRecords().size());
    }
    // Creates the segment from the start and extent of the lap in the current plot base, so Apply
    // has to come first. The reference points to a segment made through the list, and callers use
    // it only while that list lives.
    CTLXTratto& ShowLap(CTLXTrattoList& list, int lap, float cursor, float zs, float ze) {
        return data::PlotState().PlotBase == data::PlotBase::Distance
                   ? *list.AddByDistance(Entry(lap).startDistance, Entry(lap).length, cursor, zs,
                                         ze, true)
                   : *list.Add(Entry(lap).startMs, Entry(lap).durationMs, cursor, zs, ze, true);
    }

    // Raw static pointers, so that the suite functions decide when these objects begin and end and
    // the tests can share them.
    static testsupport::TempDir* s_dbDir;
    static CDBSensori* s_db;
    static testsupport::TempDir* s_files;
    static std::string* s_path;
    // Installed first and ended last: the segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    // Declaration order counts here: the units manager is given the address of the preferences,
    // and the test object that of the units manager, so destruction in reverse order removes each
    // user before what it uses.
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    std::unique_ptr<CTLX> m_test;
    std::vector<int> m_flying;
};

testsupport::TempDir* SegmentSession::s_dbDir = nullptr;
CDBSensori* SegmentSession::s_db = nullptr;
testsupport::TempDir* SegmentSession::s_files = nullptr;
std::string* SegmentSession::s_path = nullptr;

// In the distance base the 500 values are the seconds since the lap's start at equal steps of
// distance; in the time base they are all exactly zero.
TEST_F(SegmentSession, TheTimeBaseIsTheSimulatedLapTimeAtEqualDistances) {
    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.name);
        Apply(m);
        CTLXTrattoList list(*m_test, nullptr);
        const int lap = m_flying[1];
        CTLXTratto& s = ShowLap(list, lap, 0.0F, 0.0F, 1.0F);
        const std::span<const float> base = s.BuildTimeBase(500);
        ASSERT_EQ(base.size(), 500U);
        if (m.base == data::PlotBase::Time) {
            for (const float v : base) {
                ASSERT_EQ(v, 0.0F);
            }
            continue;
        }
        // The lap's own simulated length divides the steps in both distance modes, also with snap
        // off, where the common axis is the mean of two laps. Value i belongs to i / 500 of that
        // length, so the last one lies one step short of the finish.
        const double start = Truth(lap).startMs;
        const double d0 = TruthDistanceAt(start);
        const double length = TruthDistanceAt(start + Truth(lap).durationMs) - d0;
        double worst = 0.0;
        for (std::size_t i = 0; i < base.size(); ++i) {
            const double truth = TruthTimeAtDistance(d0 + length * static_cast<double>(i) / 500.0);
            // Only the largest deviation is kept, so a failure reports one figure and not up to
            // 500. The base is in seconds and the truth in milliseconds, hence the factor of 1000.
            worst = std::max(worst, std::fabs(base[i] * 1000.0 - (truth - start)));
        }
        EXPECT_LE(worst, kSampleMs);
    }
}

// One operation in one combination: what the segment answers against what the simulation says.
struct Row {
    // actual may change the segment it is given, since each row gets its own; expected uses the
    // simulation and constants only and never looks at the segment.
    int mode; // index into kModes
    const char* what;
    std::function<double(CTLXTratto&)> actual;
    std::function<double()> expected;
    double tolerance;
};

// Runs a table of operations, each on a new segment of the first flying lap with the cursor at
// 0.3. Time-base expectations are computed in whole milliseconds and mostly held exactly;
// distance-base ones go through the simulated motion and are allowed the error of the 10 Hz speed
// reference.
TEST_F(SegmentSession, EveryOperationInEveryCombinationAgreesWithTheSimulation) {
    const int a = m_flying[0];
    const int b = m_flying[1];
    // Lap times must match to the millisecond before the rows run, because many of them have a
    // tolerance of zero and build on this start and duration.
    ASSERT_EQ(Entry(a).startMs, Truth(a).startMs);
    ASSERT_EQ(Entry(a).durationMs, Truth(a).durationMs);
    // S, U and E are the start, duration and end of lap a in milliseconds. T is the common time
    // span that Apply sets in mode 2.
    const double S = Truth(a).startMs;
    const double U = Truth(a).durationMs;
    const double E = S + U;
    const double T = std::max(U, static_cast<double>(Truth(b).durationMs));
    // D0 is the distance driven up to the start of lap a, and L and Lb are the simulated lengths
    // of laps a and b in metres.
    const double D0 = TruthDistanceAt(S);
    const double L = TruthDistanceAt(E) - D0;
    const double Lb =
        TruthDistanceAt(Truth(b).startMs + Truth(b).durationMs) - TruthDistanceAt(Truth(b).startMs);
    // The simulated counterpart of the common distance that Apply sets in mode 3 from the measured
    // lengths.
    const double R = (L + Lb) / 2.0;
    // Zooming out with snap on can widen the segment up to this, the duration of the whole
    // session.
    const double total = KartSession().session.truth.durationMs;
    // The simulated time at a share of lap a's length, and the simulated distance into lap a.
    auto atShare = [&](double f) { return TruthTimeAtDistance(D0 + f * L); };
    auto into = [&](double ms) { return TruthDistanceAt(ms) - D0; };
    // Segment times are whole milliseconds, so the expectations cut each product where the segment
    // does. With T = 50001 the zoom start is trunc(12500.25) = 12500 and the cursor's part
    // trunc(7500.15) = 7500; cutting only the sum can differ by one.
    auto trunc = [](double x) { return std::trunc(x); };
    // Distances agree within what the car covers in one sample of the speed reference.
    const double dTol = 40.0 * kSampleMs / 1000.0;
    // The cursor's share of the visible window. With snap on that is 0.3 of the lap; with snap off
    // the window is 0.25 to 0.75, so it stands at 0.25 + 0.5 * 0.3 = 0.40 of the axis.
    const double c = 0.3;
    const double t04 = trunc(S + 0.4 * U); // a time 40 % into the lap
    auto time = [](CTLXTratto& s) { return static_cast<double>(s.GetCursorTime()); };
    // The lambdas hold the locals above by reference, so the table must not outlive this test
    // body. Most operations have one row per mode, in the order 0 to 3.
    const std::vector<Row> rows = {
        // The cursor time at 0.3 (snap off: zoomed to 0.25 .. 0.75).
        {0, "cursor time", time, [&] { return S + trunc(U * c); }, 0.0},
        {1, "cursor time", time, [&] { return atShare(c); }, kSampleMs},
        {2, "cursor time", time, [&] { return S + trunc(T * 0.25) + trunc(0.5 * T * c); }, 0.0},
        {3, "cursor time", time, [&] { return atShare(0.25 + 0.5 * c); }, kSampleMs},
        // The cursor fraction of a time 40 % into the lap.
        {0, "fraction of a time",
         [&](CTLXTratto& s) { return s.TimeToCursorFraction(static_cast<std::uint32_t>(t04)); },
         [&] { return (t04 - S) / U; }, 1e-6},
        {1, "fraction of a time",
         [&](CTLXTratto& s) { return s.TimeToCursorFraction(static_cast<std::uint32_t>(t04)); },
         [&] { return into(t04) / L; }, dTol / L},
        {2, "fraction of a time",
         [&](CTLXTratto& s) { return s.TimeToCursorFraction(static_cast<std::uint32_t>(t04)); },
         [&] { return (t04 - S - 0.25 * T) / (0.5 * T); }, 1e-6},
        {3, "fraction of a time",
         [&](CTLXTratto& s) { return s.TimeToCursorFraction(static_cast<std::uint32_t>(t04)); },
         [&] { return (into(t04) / L - 0.25) / 0.5; }, 2.0 * dTol / L},
        // The cursor put at 60 % of the lap's measured length.
        {0, "cursor at a lap distance",
         [&](CTLXTratto& s) {
             // The distance has to be turned into a time through the measured table, which is why
             // the result may be off by one sample of the speed reference as a share of the lap's
             // duration.
             s.SetCursorPosition(0.6F * Entry(a).length);
             return s.GetCursor();
         },
         [&] { return (atShare(0.6) - S) / U; }, kSampleMs / U},
        {1, "cursor at a lap distance",
         [&](CTLXTratto& s) {
             // Position and axis both use the measured length here, so it cancels out and 0.6
             // comes back almost exactly, whatever the error of the speed channel.
             s.SetCursorPosition(0.6F * Entry(a).length);
             return s.GetCursor();
         },
         [&] { return 0.6; }, 1e-5},
        {2, "cursor at a lap distance",
         [&](CTLXTratto& s) {
             // The window is half the axis, so an error in time counts twice as a fraction of it;
             // the tolerance is doubled accordingly.
             s.SetCursorPosition(0.6F * Entry(a).length);
             return s.GetCursor();
         },
         [&] { return (atShare(0.6) - S - 0.25 * T) / (0.5 * T); }, 2.0 * kSampleMs / T},
        {3, "cursor at a lap distance",
         [&](CTLXTratto& s) {
             // The position is a share of this lap's length while the window is a share of the
             // mean of two laps, so 0.6 does not map to a fixed fraction and the expectation needs
             // both L and R.
             s.SetCursorPosition(0.6F * Entry(a).length);
             return s.GetCursor();
         },
         [&] { return (0.6 * L - 0.25 * R) / (0.5 * R); }, 4.0 * dTol / R},
        // Readouts at the cursor. With snap on the lap's own finish line is at the segment's end:
        // they measure from it.
        {0, "time in lap", [](CTLXTratto& s) { return s.GetCursorTimeInLap(); },
         [&] { return (trunc(U * c) - U) / 1000.0; }, 1e-3},
        {1, "time in lap", [](CTLXTratto& s) { return s.GetCursorTimeInLap(); },
         [&] { return (atShare(c) - S - U) / 1000.0; }, kSampleMs / 1000.0},
        {2, "time in lap", [](CTLXTratto& s) { return s.GetCursorTimeInLap(); },
         [&] { return (0.5 * T * c + 0.25 * T) / 1000.0; }, 1e-3},
        {3, "time in lap", [](CTLXTratto& s) { return s.GetCursorTimeInLap(); },
         [&] { return (atShare(0.25 + 0.5 * c) - S) / 1000.0; }, kSampleMs / 1000.0},
        {0, "distance in lap", [](CTLXTratto& s) { return s.GetCursorDistanceInLap(); },
         [&] { return into(S + trunc(U * c)) - L; }, dTol},
        {1, "distance in lap", [](CTLXTratto& s) { return s.GetCursorDistanceInLap(); },
         [&] { return c * L - L; }, dTol},
        {2, "distance in lap", [](CTLXTratto& s) { return s.GetCursorDistanceInLap(); },
         [&] { return into(S + trunc(T * 0.25) + trunc(0.5 * T * c)); }, dTol},
        {3, "distance in lap", [](CTLXTratto& s) { return s.GetCursorDistanceInLap(); },
         [&] { return (0.5 * c + 0.25) * R; }, dTol},
        {0, "distance from the lap start",
         [](CTLXTratto& s) { return s.GetCursorDistanceFromLapStart(); },
         [&] { return into(S + trunc(U * c)); }, dTol},
        {1, "distance from the lap start",
         [](CTLXTratto& s) { return s.GetCursorDistanceFromLapStart(); }, [&] { return c * L; },
         dTol},
        {2, "distance from the lap start",
         [](CTLXTratto& s) { return s.GetCursorDistanceFromLapStart(); },
         [&] { return into(S + trunc(T * 0.25) + trunc(0.5 * T * c)); }, dTol},
        {3, "distance from the lap start",
         [](CTLXTratto& s) { return s.GetCursorDistanceFromLapStart(); },
         [&] { return (0.5 * c + 0.25) * R; }, dTol},
        // A chart position 300 of 0 .. 1000 is the cursor at 0.3; 1500 is past the limit with
        // snap off (the lap's end), and within the test with snap on.
        {0, "position",
         [](CTLXTratto& s) {
             // The position is taken between the edges 0 and 1000, and the time comes back through
             // the first argument. The return value tells whether the position is acceptable,
             // which the rows on positions past the plot check.
             std::uint32_t t = 0;
             (void)s.PositionToTime(t, 0, 1000, 300);
             return static_cast<double>(t);
         },
         [&] { return S + trunc(U * c); }, 0.0},
        {1, "position",
         [](CTLXTratto& s) {
             std::uint32_t t = 0;
             (void)s.PositionToTime(t, 0, 1000, 300);
             return static_cast<double>(t);
         },
         [&] { return atShare(c); }, kSampleMs},
        {2, "position",
         [](CTLXTratto& s) {
             std::uint32_t t = 0;
             (void)s.PositionToTime(t, 0, 1000, 300);
             return static_cast<double>(t);
         },
         [&] { return S + trunc(T * 0.25) + trunc(0.5 * T * c); }, 1.0},
        {3, "position",
         [](CTLXTratto& s) {
             std::uint32_t t = 0;
             (void)s.PositionToTime(t, 0, 1000, 300);
             return static_cast<double>(t);
         },
         [&] { return atShare(0.25 + 0.5 * c); }, kSampleMs},
        {0, "position past the plot",
         [](CTLXTratto& s) {
             // With snap on, 1500 lies half a window beyond the segment's end, a moment the
             // session still contains, so it is accepted.
             std::uint32_t t = 0;
             return s.PositionToTime(t, 0, 1000, 1500) ? 1.0 : 0.0;
         },
         [] { return 1.0; }, 0.0},
        {1, "position past the plot",
         [](CTLXTratto& s) {
             std::uint32_t t = 0;
             return s.PositionToTime(t, 0, 1000, 1500) ? 1.0 : 0.0;
         },
         [] { return 1.0; }, 0.0},
        {2, "position past the plot",
         [](CTLXTratto& s) {
             // With snap off, 2000 is two window widths from the zoom start: 0.25 + 2 * 0.5 = 1.25
             // of the common axis, past the end of the lap, so it is refused.
             std::uint32_t t = 0;
             return s.PositionToTime(t, 0, 1000, 2000) ? 1.0 : 0.0;
         },
         [] { return 0.0; }, 0.0},
        {3, "position past the plot",
         [](CTLXTratto& s) {
             std::uint32_t t = 0;
             return s.PositionToTime(t, 0, 1000, 2000) ? 1.0 : 0.0;
         },
         [] { return 0.0; }, 0.0},
        // Windows.
        {0, "window start",
         [](CTLXTratto& s) { return static_cast<double>(s.GetWindowStartTime()); },
         [&] { return S; }, 0.0},
        {1, "window start",
         [](CTLXTratto& s) { return static_cast<double>(s.GetWindowStartTime()); },
         [&] { return S; }, kSampleMs},
        {2, "window start",
         [](CTLXTratto& s) { return static_cast<double>(s.GetWindowStartTime()); },
         [&] { return S + trunc(U * 0.25); }, 0.0},
        {3, "window start",
         [](CTLXTratto& s) { return static_cast<double>(s.GetWindowStartTime()); },
         [&] { return atShare(0.25); }, kSampleMs},
        {0, "visible length",
         [](CTLXTratto& s) {
             // The window's start is returned as well but not compared here; the rows above check
             // it through GetWindowStartTime.
             std::uint32_t w0 = 0;
             std::uint32_t wl = 0;
             s.GetVisibleWindow(w0, wl);
             return static_cast<double>(wl);
         },
         [&] { return U; }, 0.0},
        {1, "visible length",
         [](CTLXTratto& s) {
             // Both ends of the window come from distances, so each can be off by one sample and
             // the length by two.
             std::uint32_t w0 = 0;
             std::uint32_t wl = 0;
             s.GetVisibleWindow(w0, wl);
             return static_cast<double>(wl);
         },
         [&] { return U; }, 2.0 * kSampleMs},
        {2, "visible length",
         [](CTLXTratto& s) {
             // Half the common span, but never more than the lap itself, which would matter only
             // if the other lap took over twice as long.
             std::uint32_t w0 = 0;
             std::uint32_t wl = 0;
             s.GetVisibleWindow(w0, wl);
             return static_cast<double>(wl);
         },
         [&] { return std::min(U, trunc(0.5 * T)); }, 0.0},
        {3, "visible length",
         [](CTLXTratto& s) {
             std::uint32_t w0 = 0;
             std::uint32_t wl = 0;
             s.GetVisibleWindow(w0, wl);
             return static_cast<double>(wl);
         },
         [&] { return atShare(0.75) - atShare(0.25); }, 2.0 * kSampleMs},
        // Samples of the 100 Hz engine speed to draw (at least 1 s).
        {0, "samples to draw",
         [&](CTLXTratto& s) {
             // At 100 Hz a sample covers 10 ms, so a lap of U milliseconds has U / 10 samples. The
             // two output arguments are required by the call and not checked.
             std::uint32_t f = 0;
             std::uint16_t p = 0;
             return static_cast<double>(
                 s.GetSampleWindow(m_test->FindChannelByName("RPM"), f, p, 1000));
         },
         [&] { return U / 10.0; }, 1.0},
        {1, "samples to draw",
         [&](CTLXTratto& s) {
             // An error of two speed samples, 200 ms, amounts to 20 samples of this channel.
             std::uint32_t f = 0;
             std::uint16_t p = 0;
             return static_cast<double>(
                 s.GetSampleWindow(m_test->FindChannelByName("RPM"), f, p, 1000));
         },
         [&] { return U / 10.0; }, 2.0 * kSampleMs / 10.0},
        {2, "samples to draw",
         [&](CTLXTratto& s) {
             // With snap off the count covers 20 ms more than the window, two samples of this
             // channel: T = 50000 gives (25000 + 20) / 10 = 2502.
             std::uint32_t f = 0;
             std::uint16_t p = 0;
             return static_cast<double>(
                 s.GetSampleWindow(m_test->FindChannelByName("RPM"), f, p, 1000));
         },
         [&] { return trunc((trunc(0.5 * T) + 20.0) / 10.0); }, 0.0},
        {3, "samples to draw",
         [&](CTLXTratto& s) {
             std::uint32_t f = 0;
             std::uint16_t p = 0;
             return static_cast<double>(
                 s.GetSampleWindow(m_test->FindChannelByName("RPM"), f, p, 1000));
         },
         [&] { return (atShare(0.75) - atShare(0.25) + 20.0) / 10.0; }, 2.0 * kSampleMs / 10.0},
        // Zoom in around the cursor: the start (snap on) or the zoom start (snap off), and the
        // cursor stays where it was.
        {0, "zoom in",
         [](CTLXTratto& s) {
             // The duration halves and the start moves so that the cursor keeps its time and its
             // fraction. With U = 50000 the cursor is 15000 ms in; the new window of 25000 ms has
             // 7500 ms before it, so the start moves forward by 7500.
             s.ZoomIn();
             return static_cast<double>(s.GetStart());
         },
         [&] { return S + trunc(U * c) - trunc(trunc(U / 2) * c); }, 0.0},
        {1, "zoom in",
         [](CTLXTratto& s) {
             // The same rule in distance: half of the 0.3 before the cursor is kept, so the
             // segment starts at 0.15 of the lap.
             s.ZoomIn();
             return static_cast<double>(s.GetStart());
         },
         [&] { return atShare(c - 0.5 * c); }, kSampleMs},
        {2, "zoom in",
         [](CTLXTratto& s) {
             // Snap off narrows the zoom and leaves the segment alone. The cursor is at 0.40 of
             // the axis and the new width is 0.25, so the zoom starts at 0.40 - 0.3 * 0.25 =
             // 0.325.
             s.ZoomIn();
             return static_cast<double>(s.GetZoomStart());
         },
         [&] { return 0.25 + 0.5 * c - 0.25 * c; }, 1e-6},
        {3, "zoom in",
         [](CTLXTratto& s) {
             // The other edge of the same zoom, 0.325 + 0.25 = 0.575; together the two rows fix
             // both start and width.
             s.ZoomIn();
             return static_cast<double>(s.GetZoomEnd());
         },
         [&] { return 0.25 + 0.5 * c - 0.25 * c + 0.25; }, 1e-6},
        {0, "zoom in keeps the cursor",
         [](CTLXTratto& s) {
             // Kept as a double so that the difference below can be negative: a cursor that slips
             // back by 1 ms gives -1.
             const double t = s.GetCursorTime();
             s.ZoomIn();
             return s.GetCursorTime() - t;
         },
         [] { return 0.0; }, 1.0},
        {1, "zoom in keeps the cursor",
         [](CTLXTratto& s) {
             const double t = s.GetCursorTime();
             s.ZoomIn();
             return s.GetCursorTime() - t;
         },
         [] { return 0.0; }, 2.0},
        {2, "zoom in keeps the cursor",
         [](CTLXTratto& s) {
             const double t = s.GetCursorTime();
             s.ZoomIn();
             return s.GetCursorTime() - t;
         },
         [] { return 0.0; }, 2.0},
        {3, "zoom in keeps the cursor",
         [](CTLXTratto& s) {
             const double t = s.GetCursorTime();
             s.ZoomIn();
             return s.GetCursorTime() - t;
         },
         [] { return 0.0; }, 2.0},
        // Zoom out: twice the window around the cursor, as far as the test allows.
        {0, "zoom out",
         [](CTLXTratto& s) {
             // The duration doubles unless the session is shorter than that, in which case it
             // becomes the whole session.
             s.ZoomOut();
             return static_cast<double>(s.GetDuration());
         },
         [&] { return std::min(2.0 * U, total); }, 0.0},
        {1, "zoom out",
         [](CTLXTratto& s) {
             // The cursor stays 0.3 into a window twice as long, so 0.6 of a lap lies before it
             // and the segment begins 0.3 of a lap before the lap's own start.
             s.ZoomOut();
             return static_cast<double>(s.GetStart());
         },
         [&] { return TruthTimeAtDistance(D0 + c * L - c * 2.0 * L); }, kSampleMs},
        {2, "zoom out",
         [](CTLXTratto& s) {
             // Doubling a width of 0.5 reaches the whole axis, the widest zoom there is, so the
             // result is exactly 1.
             s.ZoomOut();
             return s.GetZoomEnd() - s.GetZoomStart();
         },
         [] { return 1.0; }, 0.0},
        {3, "zoom out",
         [](CTLXTratto& s) {
             // A window of width 1 kept around the cursor at 0.40 would run from 0.10 to 1.10; it
             // has to fit the axis, so it starts at 0.
             s.ZoomOut();
             return static_cast<double>(s.GetZoomStart());
         },
         [] { return 0.0; }, 0.0},
        {0, "zoomed", [](CTLXTratto& s) { return s.IsZoomed() ? 1.0 : 0.0; }, [] { return 1.0; },
         0.0},
        {1, "zoomed", [](CTLXTratto& s) { return s.IsZoomed() ? 1.0 : 0.0; }, [] { return 1.0; },
         0.0},
        {2, "zoomed", [](CTLXTratto& s) { return s.IsZoomed() ? 1.0 : 0.0; }, [] { return 1.0; },
         0.0},
        {3, "zoomed",
         [](CTLXTratto& s) {
             // The zoom is opened to the whole axis first, since the segment was created at 0.25
             // to 0.75. The snap-on rows expect a zoomed segment even though they show 0 to 1.
             s.ZoomToFractions(0.0F, 1.0F, true);
             return s.IsZoomed() ? 1.0 : 0.0;
         },
         [] { return 0.0; }, 0.0},
        // One pan step forward.
        {0, "pan step",
         [](CTLXTratto& s) {
             // A step is a twentieth of the window: 2500 ms for a lap of 50000 ms.
             s.PanStep(1);
             return static_cast<double>(s.GetStart());
         },
         [&] { return S + trunc(U * 0.05F); }, 0.0},
        {1, "pan step",
         [](CTLXTratto& s) {
             s.PanStep(1);
             // The pan in this mode is a move in distance; the times are brought up to date from
             // the distances before the start time is read.
             s.UpdateTimesFromDistances();
             return static_cast<double>(s.GetStart());
         },
         [&] { return atShare(0.05); }, kSampleMs},
        {2, "pan step",
         [](CTLXTratto& s) {
             // A twentieth of the visible half is 0.025 of the axis, so the zoom start goes from
             // 0.25 to 0.275.
             s.PanStep(1);
             return static_cast<double>(s.GetZoomStart());
         },
         [] { return 0.25 + 0.05 * 0.5; }, 1e-6},
        {3, "pan step to the next lap",
         [](CTLXTratto& s) {
             // With the whole axis in view there is no room to move the zoom, so the step takes
             // the segment to the next lap. Its start is a lap table time and therefore exact.
             s.ZoomToFractions(0.0F, 1.0F, true);
             s.PanStep(1);
             return static_cast<double>(s.GetStart());
         },
         [&] { return static_cast<double>(Truth(a + 1).startMs); }, 0.0},
        // A drag of 100 of 1000 pixels to the right: a tenth of the window back.
        {0, "drag",
         [](CTLXTratto& s) {
             // The drag is measured from the state stored here, so this call has to come before
             // PanByDrag. Pulling the plot to the right shows earlier data, hence the smaller
             // start.
             s.StoreDragOrigin();
             s.PanByDrag(0, 100, CRect(0, 0, 1000, 400));
             return static_cast<double>(s.GetStart());
         },
         [&] { return S - trunc(100.0 * U / 1000.0); }, 0.0},
        {1, "drag",
         [](CTLXTratto& s) {
             s.StoreDragOrigin();
             s.PanByDrag(0, 100, CRect(0, 0, 1000, 400));
             return static_cast<double>(s.GetStart());
         },
         [&] { return TruthTimeAtDistance(D0 - 0.1 * L); }, kSampleMs},
        {2, "drag",
         [](CTLXTratto& s) {
             // A tenth of the visible half is 0.05 of the axis; the zoom moves from 0.25 to 0.20
             // and the segment's own start is not involved.
             s.StoreDragOrigin();
             s.PanByDrag(0, 100, CRect(0, 0, 1000, 400));
             return static_cast<double>(s.GetZoomStart());
         },
         [] { return 0.25 - 0.05; }, 1e-6},
        {3, "drag",
         [](CTLXTratto& s) {
             // The end moves by the same 0.05 as the start, so the drag keeps the width of the
             // zoom.
             s.StoreDragOrigin();
             s.PanByDrag(0, 100, CRect(0, 0, 1000, 400));
             return static_cast<double>(s.GetZoomEnd());
         },
         [] { return 0.75 - 0.05; }, 1e-6},
    };
    for (const Row& r : rows) {
        const Mode& m = kModes[r.mode];
        SCOPED_TRACE(std::string(m.name) + ": " + r.what);
        // The plot state has to be set before the list and its segment exist. Both are made anew
        // for each row, so a zoom or pan does not carry over into the next one.
        Apply(m);
        CTLXTrattoList list(*m_test, nullptr);
        const bool snap = m.snap != 0;
        CTLXTratto& s =
            ShowLap(list, a, static_cast<float>(c), snap ? 0.0F : 0.25F, snap ? 1.0F : 0.75F);
        // Puts the cursor at 0.3 of the visible window again after creation, the position all the
        // expectations start from.
        s.SetCursorFraction(static_cast<float>(c));
        EXPECT_NEAR(r.actual(s), r.expected(), r.tolerance);
    }
}

// Goes from a fraction to a time, back to a fraction and to a time again, and compares the times.
// Comparing fractions would not do, because the first step drops the part of a millisecond.
TEST_F(SegmentSession, CursorTimeAndFractionAreInversesWithinAMillisecond) {
    for (const Mode& m : kModes) {
        Apply(m);
        CTLXTrattoList list(*m_test, nullptr);
        for (const int lap : m_flying) {
            // The whole axis and two partial zooms, one near each end. Only the first pair names
            // its type; the others are converted to it.
            for (const auto& [zs, ze] : {std::pair{0.0F, 1.0F}, {0.1F, 0.35F}, {0.6F, 0.95F}}) {
                SCOPED_TRACE(std::string(m.name) + ", lap " + std::to_string(lap) + ", zoom " +
                             std::to_string(zs));
                CTLXTratto& s = ShowLap(list, lap, 0.0F, zs, ze);
                // Twenty-one positions from 0 to 1 in steps of 0.05, both edges of the window
                // included.
                for (int k = 0; k <= 20; ++k) {
                    const float c = static_cast<float>(k) / 20.0F;
                    s.SetCursorFraction(c);
                    const std::uint32_t t = s.GetCursorTime();
                    s.SetCursorFraction(s.TimeToCursorFraction(t));
                    // Subtracting as doubles keeps a time 1 ms earlier at -1; in unsigned
                    // arithmetic it would wrap to a huge value and fail.
                    EXPECT_LE(std::fabs(static_cast<double>(s.GetCursorTime()) - t), 1.0) << c;
                }
            }
        }
    }
}

// Names use the lap numbers, joined by a dash when a snap-on segment spans two laps, and put the
// run number in front once more than one run counts as loaded.
TEST_F(SegmentSession, NamesCarryRunNumbersWhenSeveralRunsAreLoaded) {
    const int a = m_flying[0];
    const TruthLap& t = Truth(a);
    const TruthLap& next = Truth(a + 1);
    struct Case {
        int snap, runs;
        std::uint32_t duration; // of the segment from the start of lap a
        std::string shortName;
        std::string longName;
    };
    // The numbers come from the laps themselves, as a lap's number need not equal its index in the
    // list.
    const std::string l1 = std::to_string(t.number);
    const std::string l2 = std::to_string(next.number);
    // The third case covers two laps with snap off and still expects the first one alone in its
    // name; the fourth has the same range with snap on and expects both.
    const Case cases[] = {
        {1, 1, t.durationMs, l1, "lap " + l1},
        {1, 1, t.durationMs + next.durationMs, l1 + "-" + l2, "lap " + l1 + "-" + l2},
        {0, 2, t.durationMs + next.durationMs, "1/" + l1, "run 1/lap " + l1},
        {1, 2, t.durationMs + next.durationMs, "1/" + l1 + "-" + l2, "run 1/lap " + l1 + "-" + l2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longName);
        data::PlotState().SnapMode = c.snap;
        data::PlotState().PlotBase = data::PlotBase::Time;
        // Set by hand and not taken from the file, so the same session can be named as if one run
        // or two were loaded.
        data::PlotState().LoadedRunCount = c.runs;
        CTLXTrattoList list(*m_test, nullptr);
        const CTLXTratto& s = *list.Add(t.startMs, c.duration, 0.0F, 0.0F, 1.0F, true);
        EXPECT_EQ(s.GetShortName(), c.shortName);
        EXPECT_EQ(s.GetLongName(), c.longName);
        EXPECT_EQ(s.GetShortLabel(), c.shortName + " " + s.GetLapTimeText());
    }
    // The last lap of the first run and the first of the second.
    const std::vector<TruthLap>& laps = KartSession().session.truth.laps;
    std::size_t last = 0;
    // Stops on the last lap before the run number changes: runs 1, 1, 1, 2 give last = 2. The loop
    // relies on the session having a lap of a later run after those of the first.
    while (laps[last + 1].run == 1) {
        ++last;
    }
    data::PlotState().SnapMode = 1;
    data::PlotState().LoadedRunCount = 2;
    CTLXTrattoList list(*m_test, nullptr);
    // The range covers exactly these two laps, which makes the segment begin in one run and end in
    // the other. The name then carries a run number on both sides of the dash.
    const CTLXTratto& across =
        *list.Add(laps[last].startMs, laps[last].durationMs + laps[last + 1].durationMs, 0.0F, 0.0F,
                  1.0F, true);
    EXPECT_EQ(across.GetShortName(), "1/" + std::to_string(laps[last].number) + "-2/" +
                                         std::to_string(laps[last + 1].number));
    // One finish line per lap, at the lap's end; the start of the first lap is not among them. The
    // size is asserted because both entries are indexed next.
    ASSERT_EQ(across.GetTraguardi().size(), 2U);
    EXPECT_EQ(across.GetTraguardi()[1].timeFraction, 1.0F);
    // The first line stands where the first lap ends: 50000 and 60000 ms would put it at 50000 /
    // 110000, about 0.4545. The cast keeps this from being an integer division, which would give
    // 0.
    EXPECT_NEAR(across.GetTraguardi()[0].timeFraction,
                static_cast<double>(laps[last].durationMs) /
                    (laps[last].durationMs + laps[last + 1].durationMs),
                1e-6);
}

} // namespace
