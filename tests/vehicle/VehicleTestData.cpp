/*
 * Builds the tests and segments that calculator tests run on, by two routes: a hand description
 * filled straight into a CTLX, or one generated car session saved to disk and opened again. The
 * session, its file and the sensors database are function-local statics, made on first use and
 * shared by later callers. A CLoadedTest needs a successful Fill or OpenCarSession before
 * AddSegment, and the segment's channel copies then lead to the expected values.
 */
#include "VehicleTestData.h"

#include "channels/CDBSensori.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vehicletest {

namespace {

const testsupport::Session& GeneratedSession() {
    // One session serves both the written file and FirstFlyingLap, so the lap times taken from its
    // truth belong to the file that was opened.
    static const testsupport::Session car = [] {
        testsupport::SessionOptions o;
        o.vehicle = testsupport::SessionVehicle::Car;
        return testsupport::GenerateSession(o, 600);
    }();
    return car;
}

// The sensors database and the written session files, made once for the whole run.
struct SSharedFiles {
    // Members end in reverse order: db goes before the folder holding its files, so keep it
    // declared after dbDir.
    testsupport::TempDir dbDir;
    testsupport::TempDir files;
    CDBSensori db;
    bool open = false;
    std::string carPath;
    SSharedFiles() {
        testsupport::BuildSensorsDatabase(dbDir.Path());
        std::string error;
        // A failed open is recorded in the flag as well, because the constructor runs once and
        // later callers of OpenCarSession must still be told.
        open = db.Open(dbDir.Path(), error);
        EXPECT_TRUE(open) << error;
        carPath = files.File("car.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(GeneratedSession().fixture), carPath);
    }
};

SSharedFiles& SharedFiles() {
    static SSharedFiles files;
    return files;
}

} // namespace

testsupport::HandChannel Channel(const std::string& name, std::vector<float> samples,
                                 std::uint16_t rateCode) {
    testsupport::HandChannel c;
    c.name = name;
    c.rateCode = rateCode;
    c.samples = std::move(samples);
    c.sensorCode = 1000;
    return c;
}

testsupport::HandTest OneLap(std::vector<testsupport::HandChannel> channels,
                             std::uint32_t durationMs) {
    testsupport::HandTest t;
    t.testName = "Vehicle";
    t.channels = std::move(channels);
    t.laps = {{durationMs, 1, 1}};
    t.runs = {{1}};
    // 20 m/s: the laps' times and lengths come from the distance table.
    t.distanceTable.resize(durationMs / 100 + 2);
    // One entry per 100 ms, 2 m apart. A lap of 1000 ms gets 12 entries, 0 to 22 m, so the table
    // reaches one step past the lap's end.
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 2.0F * static_cast<float>(k);
    }
    return t;
}

CLoadedTest::CLoadedTest() {
    m_plotState.State().SnapMode = 1;
    m_plotState.State().PlotBase = data::PlotBase::Time;
    m_plotState.State().LoadedRunCount = 1;
}

CLoadedTest::~CLoadedTest() {
    // The segment list was built on a reference to the test, so it has to go first.
    m_segments.reset();
    m_test.reset();
}

bool CLoadedTest::Fill(const testsupport::HandTest& spec, const std::vector<std::string>& units) {
    // No sensors database on this route; OpenCarSession passes the shared one.
    m_units.Init(nullptr, &m_prefs);
    m_test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 0);
    if (!testsupport::FillTest(*m_test, spec)) {
        return false;
    }
    // Stops at the shorter of the two lists, so surplus units are ignored and channels without one
    // keep their record's text.
    for (std::size_t i = 0; i < units.size() && i < m_test->GetChannelRecords().size(); ++i) {
        if (!units[i].empty()) {
            m_test->GetChannelRecords()[i].SetUnitField(units[i]);
        }
    }
    m_test->RebuildLapDistances(true);
    m_segments = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
    return true;
}

bool CLoadedTest::OpenCarSession() {
    SSharedFiles& files = SharedFiles();
    if (!files.open) {
        return false;
    }
    m_units.Init(&files.db, &m_prefs);
    m_test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 1);
    int error = -1;
    if (m_test->Open(files.carPath, 1, 0, 0, error) != 1) {
        ADD_FAILURE() << "open error " << error;
        return false;
    }
    // Replaces the count of 1 set by the constructor with the number of runs in the opened file.
    m_plotState.State().LoadedRunCount = static_cast<int>(m_test->GetRunRecords().size());
    m_segments = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
    return true;
}

CTLXTratto& CLoadedTest::AddSegment(std::uint32_t startMs, std::uint32_t durationMs,
                                    float zoomStart, float zoomEnd) {
    // Dereferences the segment list, which exists only once Fill or OpenCarSession has succeeded.
    return *m_segments->Add(startMs, durationMs, 0.0F, zoomStart, zoomEnd, true);
}

CTLXMisura* CLoadedTest::Channel(CTLXTratto& segment, const std::string& name) {
    for (int i = 0; i < segment.GetChannelCopyCount(); ++i) {
        CTLXMisura* m = segment.GetMisura(i);
        // Empty slots are skipped, and with duplicate names the first copy wins.
        if (m != nullptr && m->GetName() == name) {
            return m;
        }
    }
    return nullptr;
}

std::vector<float> ValuesOnTimeBase(const CTLXMisura& channel, std::uint32_t first,
                                    std::uint16_t period, std::uint32_t n) {
    std::vector<float> out(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Asks the whole test by channel index, not the segment's copy, at absolute times: first
        // 1000 and period 10 give 1030 for i = 3.
        out[i] =
            channel.GetTest().GetChannelValueAtTime(channel.GetChannelIndex(), first + i * period);
    }
    return out;
}

std::vector<float> RawSamples(const CTLXMisura& channel, std::uint32_t first, std::uint16_t period,
                              std::uint32_t n) {
    const std::span<const float> s = channel.GetSamples();
    // The index is truncated and capped at the sample count, and period must not be 0. With 103
    // samples, first 1000, period 10 and n 5, start is 100 and held 3, so the last two values stay
    // 0. A start past the end gives all zeros.
    const std::size_t start = std::min<std::size_t>(first / period, s.size());
    const std::size_t held = std::min<std::size_t>(s.size() - start, n);
    std::vector<float> out(n, 0.0F);
    std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(start), held, out.begin());
    return out;
}

SLapSpan FirstFlyingLap() {
    for (const testsupport::TruthLap& lap : GeneratedSession().truth.laps) {
        if (lap.flying) {
            return {lap.startMs, lap.durationMs};
        }
    }
    // The calling test is marked failed but goes on, with a span of start 0 and duration 0.
    ADD_FAILURE() << "the session has no flying lap";
    return {};
}

} // namespace vehicletest
