#pragma once
// The track-map tests' shared set-up: track-shape tests opened as the program opens them (a
// units manager over default unit preferences, no sensors database) and a map computer with
// the creation dialog's default factors.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "support/TempDir.h"
#include "support/TrackShape.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace maptest {

class ShapeFiles {
public:
    ShapeFiles() { m_units.Init(nullptr, &m_prefs); }
    std::unique_ptr<CTLX> Open(const testsupport::TrackShapeTest& shape) {
        const std::string path = m_dir.File("shape" + std::to_string(++m_files) + ".tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(shape.fixture), path);
        auto test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 1);
        int error = -1;
        EXPECT_EQ(test->Open(path, 1, 0, 0, error), 1) << error;
        return test;
    }

private:
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    testsupport::TempDir m_dir;
    int m_files = 0;
};

// The creation dialog's sliders at their defaults: corners 100, shape 100, threshold 10.
inline void DefaultFactors(CVEKGestioneMappa& map) {
    map.CornerFactor = 1.0F;
    map.ShapeFactor = 1.0F;
    map.ThresholdFactor = 0.1F;
}

} // namespace maptest
