#pragma once
// Shared set-up of the opening and saving tests: a units manager over default unit
// preferences, small fixtures of every version, and test files written into a folder.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tlxtest {

// Conversions by sensor code only (no sensors database).
struct Units {
    Units() { units.Init(nullptr, &prefs); }
    CUnitPreferences prefs;
    CUnitsManager units;
};

// A small test: RPM (code 0, 100 Hz), wheel speed (code 1, 100 Hz, the speed reference), a
// water temperature (code 92, 10 Hz); three laps of one run. Version 550 keeps two 10 Hz
// channels; old versions carry float samples. Derived fields filled, so that a round trip
// gives the same bytes.
testsupport::TlxFixture SmallFixture(std::uint16_t version);

// A folder with test files and a test object over the units.
class Folder {
public:
    std::string Write(const std::string& name, const testsupport::TlxImage& image);
    std::string Write(const std::string& name, const std::string& bytes);
    const testsupport::TempDir& Dir() const { return m_dir; }
    std::unique_ptr<CTLX> NewTest() {
        return std::make_unique<CTLX>(nullptr, nullptr, &m_units.units, nullptr, 1);
    }
    Units& GetUnits() { return m_units; }

private:
    testsupport::TempDir m_dir;
    Units m_units;
};

// Opens fully (loadSamples 1); the error code goes to error.
int OpenFull(CTLX& test, const std::string& path, int& error);

} // namespace tlxtest
