#pragma once
// Channel-report fixtures: tests of 60-s laps at 20 m/s written by the fixture writer and opened,
// with exact samples ("RPM" = 5000 + 100 k + 50 t in lap k, t s from the lap start; "Temp" =
// 70 + k), recorded split marks at 20 s and 40 s, and a profile window of kind 10.

#include "data/PlotState.h"
#include "profile/CProfile.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

class CTLX;
class IFinestra;
class IMisura;

namespace chanreptest {

class ReportFixture {
public:
    ReportFixture();
    ~ReportFixture();

    // A test of one run with one 60-s lap per flag (the flag: the lap is enabled); every enabled
    // lap gets a shown segment unless `segments` is false.
    CTLX* AddTest(const std::string& name, const std::vector<bool>& enabled, bool segments = true);
    // A measure of the window, after the earlier ones.
    IMisura* AddMeasure(const std::string& name);

    data::ScopedPlotState plotState;
    testsupport::TempDir folder;
    CProfile profile{nullptr, nullptr};
    IFinestra* window = nullptr;
    std::vector<std::unique_ptr<CTLX>> tests;

private:
    int m_measures = 0;
};

} // namespace chanreptest
