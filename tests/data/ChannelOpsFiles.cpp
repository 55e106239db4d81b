/*
 * Builds small test files and math-channel definitions, and opens those files against a units
 * manager and math engine owned by a bench. A fixture is assembled in memory, written to the
 * bench's temporary folder and loaded back through CTLX, so tests work on a test that was really
 * read from disk. The working set of definitions is replaced in the engine and in its file
 * together. An opened test is given the addresses of the bench's units and math engine, so the
 * bench should outlive it.
 */
#include "ChannelOpsFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace chtest {

namespace {

testsupport::FixtureChannel Channel(const std::string& name, std::int16_t code,
                                    std::uint16_t category, std::uint16_t base,
                                    std::uint16_t step) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.unit = "u";
    c.sensorCode = code;
    c.category = category;
    c.rateCode = 5; // 100 Hz
    // 6500 samples at 10 ms are 65 s, the sum of the two laps. The remainder keeps values within
    // base to base + 996: with step 13, k = 77 gives 1001 % 997 = 4.
    for (std::size_t k = 0; k < 6500; ++k) {
        c.raw.push_back(static_cast<std::uint16_t>(base + (k * step) % 997));
    }
    return c;
}

} // namespace

testsupport::TlxFixture OpsFixture(std::uint16_t version) {
    testsupport::TlxFixture f;
    f.header.version = version;
    f.header.fileName = "ops.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.loggerKind = 2;
    f.header.loggerIdFirst = 0x22;
    f.header.loggerIdSecond = 0x10;
    f.header.loggerIdThird = 0x05;
    f.info.testName = "Channel operations";
    f.channels.push_back(Channel("RPM", 0, 4, 3000, 13));
    f.channels.push_back(Channel("Shaft", 77, 7, 1500, 7));
    f.channels.push_back(Channel("WheelSpd", 1, 3, 200, 3));
    // Zero-based index of "WheelSpd", so the order of the channels above matters.
    f.header.speedReference = 2;
    const std::uint32_t durations[2] = {30000, 35000};
    for (int i = 0; i < 2; ++i) {
        testsupport::FixtureLap lap;
        lap.duration = durations[i];
        lap.number = static_cast<std::int16_t>(i + 1);
        lap.run = 1;
        f.laps.push_back(lap);
    }
    if (version >= 600) {
        testsupport::FixtureRun run;
        run.number = 1;
        run.teethA = 76;
        run.teethB = 12;
        run.wheelCircumferenceMm = 1100.5F;
        run.createdS = 1750000000;
        f.runs.push_back(run);
    }
    if (version == 500 || version == 550) {
        f.download = std::string(3000, '\x5A');
    }
    // Called last, when channels, laps and runs are all in place.
    testsupport::FillDerivedFields(f);
    return f;
}

SCanaleMath Definition(const std::string& name, const std::string& formula, std::int16_t rateCode,
                       std::int16_t category) {
    SCanaleMath d = SCanaleMath::Zeroed();
    // At most size - 1 bytes are copied into the zeroed field, so a text that is too long is cut
    // and still ends in a zero byte.
    std::memcpy(d.m_name, name.data(), std::min(name.size(), sizeof d.m_name - 1));
    std::memcpy(d.m_unit, "unit", 4);
    std::memcpy(d.m_formula, formula.data(), std::min(formula.size(), sizeof d.m_formula - 1));
    d.m_insert = 1;
    d.m_rateCode = rateCode;
    d.m_channelClass = category;
    d.m_zeroScale = -5.0F;
    d.m_fullScale = 250.0F;
    return d;
}

Bench::Bench() : m_math(std::make_unique<CMatematica>(&m_units.prefs, m_program.Path())) {
    // No definition of the built-in set is inserted into tests; start from an empty set anyway.
    UseWorkingSet({});
}

std::unique_ptr<CTLX> Bench::Open(const testsupport::TlxFixture& fixture, const std::string& name) {
    const std::string path = m_files.File(name);
    testsupport::SaveTlx(testsupport::WriteTlx(fixture), path);
    return OpenPath(path);
}

std::unique_ptr<CTLX> Bench::OpenPath(const std::string& path) {
    auto test = std::make_unique<CTLX>(nullptr, nullptr, &m_units.units, m_math.get(), 1);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error) != 1) {
        // Records the failure without stopping the test, so callers must check for null before
        // using the result.
        ADD_FAILURE() << "opening " << path << " failed with code " << error;
        return nullptr;
    }
    return test;
}

void Bench::UseWorkingSet(const std::vector<SCanaleMath>& definitions) {
    m_math->SetMathChannels(definitions);
    // A fatal assertion leaves only this function; the calling test continues.
    ASSERT_TRUE(m_math->WriteMathChannelsFile());
}

} // namespace chtest
