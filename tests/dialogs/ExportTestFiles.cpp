/*
 * Builds small tests in memory, writes them to a temporary folder and opens them as CTLX, so that
 * export tests work on a file that was really read. The two fixture functions share one builder
 * and differ in sample count and lap durations. COpenedTest takes a fixture through writing and
 * opening, then hands out export requests that point at the opened test. The remaining helpers
 * list a folder and compare exported bytes line by line.
 */
#include "ExportTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace exporttest {

namespace {

testsupport::FixtureChannel Channel(const std::string& name, std::int16_t sensorCode,
                                    std::vector<std::uint16_t> raw) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.sensorCode = sensorCode;
    c.rateCode = 5; // 100 Hz
    c.raw = std::move(raw);
    return c;
}

testsupport::TlxFixture Fixture(std::size_t samples, const std::vector<std::uint32_t>& durations) {
    std::vector<std::uint16_t> speed(samples, 36);
    std::vector<std::uint16_t> ramp(samples);
    // The sample index is the raw value, so an exported value tells which sample it came from. The
    // cast holds up to 65535 samples; the longest fixture here has 6010.
    for (std::size_t k = 0; k < samples; ++k) {
        ramp[k] = static_cast<std::uint16_t>(k); // sample k stands at 10 k ms
    }
    testsupport::TlxFixture f;
    f.header.fileName = "Run3.tlx";
    f.header.dateText = "9-3-8 14:05:07";
    f.header.speedReference = 0;
    f.info.vehicle = "Kart";
    f.info.track = "Monza";
    f.info.driver = "Rossi";
    f.info.notes = "Dry";
    f.channels.push_back(Channel("Speed", 1, std::move(speed)));
    f.channels.push_back(Channel("Ramp", 92, std::move(ramp)));
    for (std::size_t i = 0; i < durations.size(); ++i) {
        testsupport::FixtureLap lap;
        lap.duration = durations[i];
        lap.number = static_cast<std::int16_t>(i + 1);
        lap.run = 1;
        f.laps.push_back(lap);
    }
    testsupport::FixtureRun run;
    run.number = 1;
    f.runs.push_back(run);
    // Runs once channels, laps and runs are all in place. The official times are set after it, so
    // the value left in them is the lap's own duration.
    testsupport::FillDerivedFields(f);
    for (testsupport::FixtureLap& lap : f.laps) {
        lap.official = lap.duration;
    }
    return f;
}

} // namespace

testsupport::TlxFixture ExportFixture() {
    return Fixture(130, {1000, 250, 0}); // 1.3 s at 100 Hz, past the last lap's end
}

// 6010 samples at 100 Hz last 60.1 s, so the samples run 100 ms past the end of the 60000 ms lap.
testsupport::TlxFixture LongFixture() {
    return Fixture(6010, {60000});
}

// The preferences are set before the units manager is initialised with them, and the manager
// before the test gets its address. m_test is declared last in the class, so it is destroyed
// first, while the units it points to still exist.
COpenedTest::COpenedTest(const testsupport::TlxFixture& fixture, bool imperial,
                         const std::string& name) {
    m_prefs.SetImperial(imperial ? 1 : 0);
    m_units.Init(nullptr, &m_prefs);
    const std::string path = m_folder.File(name);
    testsupport::SaveTlx(testsupport::WriteTlx(fixture), path);
    m_test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 1);
    int error = 0;
    if (m_test->Open(path, 1, 0, 1, error) != 1) {
        // A constructor has no result to check, so a failed open throws; otherwise the caller
        // would go on with a test that holds no data.
        throw std::runtime_error("the export fixture does not open: " + std::to_string(error));
    }
}

// The request borrows the test pointer, so it must not outlive this object. The length unit is
// copied at the time of the call; later preference changes do not reach it. Lap indexes 0 to 2 fit
// ExportFixture, whereas LongFixture has only lap 0.
dialogs::SExportRequest COpenedTest::Request(const std::string& name,
                                             dialogs::ExportFormat format) {
    dialogs::SExportRequest r;
    r.test = m_test.get();
    r.channels = {0, 1};
    r.laps = {0, 1, 2};
    r.abscissa = dialogs::ExportAbscissa::Time;
    r.stepMs = 100;
    r.sampleRateHz = 10;
    r.path = m_folder.File(name);
    r.format = format;
    r.lengthUnitBracketed = m_prefs.m_lengthUnitBracketed;
    r.metresPerLengthUnit = m_prefs.m_metresPerLengthUnit;
    return r;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no specified order, so they are sorted to be
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// "a\r\nb" and "a\r\nb\r\n" both give two lines, because a closing CR LF opens no empty line.
// Empty lines in between are kept, a lone LF stays inside its line, and empty input gives no
// lines.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ExpectLines(const std::vector<std::string>& expected, const std::string& bytes) {
    const std::vector<std::string> lines = SplitCrLf(bytes);
    // The size check leaves this function on a mismatch, which keeps the loop from indexing past
    // the shorter list. The calling test carries on.
    ASSERT_EQ(lines.size(), expected.size()) << bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
}

} // namespace exporttest
