#pragma once
// Segments for the calculators' tests, as the views hand them over: a test filled from a hand
// description or opened from a generated session file, a plot state, the test's segment list
// and one segment over a time range, with the segment's channel copies found by name.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "support/HandBuiltTest.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDBSensori;
class CTLXMisura;
class CTLXTratto;

namespace vehicletest {

// A channel of the hand description; sensor code 1000 shows the record's own unit text.
[[nodiscard]] testsupport::HandChannel Channel(const std::string& name, std::vector<float> samples,
                                               std::uint16_t rateCode = 5);
// A test of one lap of that duration holding the channels.
[[nodiscard]] testsupport::HandTest OneLap(std::vector<testsupport::HandChannel> channels,
                                           std::uint32_t durationMs);

// One loaded test and its segments. Snap on with the time axis unless the test sets the plot
// state otherwise before adding a segment.
class CLoadedTest {
public:
    CLoadedTest();
    ~CLoadedTest();
    CLoadedTest(const CLoadedTest&) = delete;
    CLoadedTest& operator=(const CLoadedTest&) = delete;

    // Filled from the description; units, when given, are written into the channel records
    // (one per channel, "" keeps the record's).
    [[nodiscard]] bool Fill(const testsupport::HandTest& spec,
                            const std::vector<std::string>& units = {});
    // The generated car session, written as a version-600 file and opened through the sensors
    // database.
    [[nodiscard]] bool OpenCarSession();

    CTLXTratto& AddSegment(std::uint32_t startMs, std::uint32_t durationMs, float zoomStart = 0.0F,
                           float zoomEnd = 1.0F);
    // The segment's copy of the channel of that name; null when the test has none.
    [[nodiscard]] static CTLXMisura* Channel(CTLXTratto& segment, const std::string& name);

    data::SPlotState& PlotState() { return m_plotState.State(); }
    CTLX& Test() { return *m_test; }

private:
    data::ScopedPlotState m_plotState; // first made, last ended: segments read it to their end
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_segments;
};

// The test's own value lookup of a channel at first + i x period, i < n.
[[nodiscard]] std::vector<float> ValuesOnTimeBase(const CTLXMisura& channel, std::uint32_t first,
                                                  std::uint16_t period, std::uint32_t n);
// The n raw samples of a channel from sample index first / period.
[[nodiscard]] std::vector<float> RawSamples(const CTLXMisura& channel, std::uint32_t first,
                                            std::uint16_t period, std::uint32_t n);

// The first flying lap of the generated car session: start and duration in ms.
struct SLapSpan {
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 0;
};
[[nodiscard]] SLapSpan FirstFlyingLap();

} // namespace vehicletest
