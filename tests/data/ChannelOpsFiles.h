#pragma once
// Set-up of the channel-table tests: a small test file with an engine-speed, a shaft-speed and a
// wheel-speed channel, opened from a folder with a units manager and a math engine of its own,
// and math-channel definitions made field by field.

#include "TlxTestFiles.h"

#include "channels/CMatematica.h"
#include "channels/SCanaleMath.h"

#include <cstdint>
#include <memory>
#include <string>

namespace chtest {

// Version 600 (or another): "RPM" (sensor code 0), "Shaft" (77), "WheelSpd" (1, speed, the
// speed reference), 65 s at 100 Hz each; laps of 30 and 35 s in one run whose record has teeth
// 76 and 12 and a wheel circumference of 1100.5 mm.
testsupport::TlxFixture OpsFixture(std::uint16_t version = 600);

// A math-channel definition with every byte set as given and the rest zero.
SCanaleMath Definition(const std::string& name, const std::string& formula,
                       std::int16_t rateCode = 2, std::int16_t category = 1);

class Bench {
public:
    Bench();
    CMatematica& Math() { return *m_math; }
    tlxtest::Units& Units() { return m_units; }
    std::string Path(const std::string& name) const { return m_files.File(name); }
    // Writes the fixture and opens it fully; null (with a test failure) when that fails.
    std::unique_ptr<CTLX> Open(const testsupport::TlxFixture& fixture,
                               const std::string& name = "ops.tlx");
    std::unique_ptr<CTLX> OpenPath(const std::string& path);
    // Makes the definitions the working set, on disk too (opening reloads it).
    void UseWorkingSet(const std::vector<SCanaleMath>& definitions);

private:
    testsupport::TempDir m_program;
    testsupport::TempDir m_files;
    tlxtest::Units m_units;
    std::unique_ptr<CMatematica> m_math;
};

} // namespace chtest
