#pragma once
// Opens a fixture description as a test (version-600 image in memory, standing for a file in a
// scratch folder that edits may write back to), with the raw values as float samples, and gives
// it a distance table of a chosen constant step, so that times and distances can be worked out
// by hand.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace datatest {

// A units manager over default (metric) preferences, for the whole test program.
inline CUnitsManager* Units() {
    static CUnitPreferences prefs;
    static CUnitsManager units = [] {
        CUnitsManager u;
        u.Init(nullptr, &prefs);
        return u;
    }();
    return &units;
}

inline const std::string& ScratchFolder() {
    static const testsupport::TempDir dir;
    return dir.Path();
}

inline bool LoadFixture(CTLX& t, const testsupport::TlxFixture& fixture) {
    const testsupport::TlxImage img = testsupport::WriteTlx(fixture);
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(img.bytes.data()), img.bytes.size());
    const std::string name = fixture.header.fileName.empty() ? "test.tlx" : fixture.header.fileName;
    int error = -1;
    return t.OpenFromMemory(bytes, ScratchFolder() + "/" + name, 1, 0, 1, error) == 1;
}

// Entry k = k x step for every 100 ms of the test plus two; the lap distances follow.
inline void SetLinearDistanceTable(CTLX& t, float step) {
    std::uint64_t end = 0;
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        end = std::max<std::uint64_t>(end, std::uint64_t{r.GetStartMs()} + r.GetDurationMs());
    }
    std::vector<float>& table = t.EditDistanceTable();
    table.resize(end / 100 + 2);
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = static_cast<float>(k) * step;
    }
    t.RebuildLapDistances(true);
}

} // namespace datatest
