#pragma once
// What the measures list's and the legends' tests share: the panel fixture with a time/distance,
// a GPS and a track-report window in the current layout and a second layout beside it, measures
// made in the profile, and tests of named channels showing chosen laps.

#include "PanelFixture.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "profile/CFinestra.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <string>
#include <vector>

namespace paneltest {

// The unit the channels of the panel tests take.
inline constexpr const char* kUnit = "rpm";

class MeasuresFixture : public PanelFixture {
protected:
    MeasuresFixture() {
        layout = Profile().GetCurrentLayout();
        graph = Profile().OpenWindow(1);
        gps = Profile().OpenWindow(5);
        report = Profile().OpenWindow(9);
        // A second layout that the lists must not read.
        other = Profile().CreateLayout(nullptr);
        Profile().SetCurrentLayout(layout);
        layout->SetCurrentWindow(graph);
        Profile().SetShowMainMeasuresListGroupedByTLX(0);
    }

    // A measure of the profile, shown in the time/distance window without own scales.
    IMisura* Measure(const std::string& name, const std::string& unit = kUnit, int decimals = 1,
                     float minValue = 0.0F, float maxValue = 100.0F) {
        Profile().AddMeasure(name, SChiaveBase{0, -1}, minValue, maxValue, decimals, false, 0.0F,
                             false, 0.0F, unit, false);
        IMisura* measure = Profile().FindMeasure(name);
        measure->SetShown(graph, true);
        measure->SetOwnScaleOverlapped(graph, false);
        measure->SetOwnScaleMixed(graph, false);
        return measure;
    }

    // A test of four laps with the channels, showing the laps.
    CTLX* Shown(const std::string& name, const std::vector<std::string>& channels,
                const std::vector<int>& laps, std::uint8_t loggerIdFirst = 0,
                const std::vector<int>& functions = {}) {
        testsupport::SPanelTestSpec spec;
        spec.testName = name;
        spec.loggerIdFirst = loggerIdFirst;
        for (int lap = 0; lap < 4; ++lap) {
            spec.lapsMs.push_back(60000 + 1000 * lap);
        }
        for (std::size_t c = 0; c < channels.size(); ++c) {
            testsupport::SPanelChannel channel;
            channel.name = channels[c];
            channel.unit = "V";
            channel.function = c < functions.size() ? functions[c] : 0;
            channel.firstRaw = static_cast<std::uint16_t>(100 * c);
            spec.channels.push_back(channel);
        }
        CTLX* test = AddTest(spec);
        doc.carryOut = true;
        for (const int lap : laps) {
            EXPECT_NE(doc.ShowLap(test, lap, Notify::No), nullptr);
        }
        doc.carryOut = false;
        doc.calls.clear();
        return test;
    }

    void SetArrangement(int arrangement) {
        int value = arrangement;
        (void)graph->SetArrangement(value);
    }
    CFinestra& OwnGraph() { return static_cast<CFinestra&>(*graph); }
    static CTLXTratto* SegmentOf(CTLX* test, int index) {
        return test->GetSegmentList()->GetAt(index);
    }

    ILayout* layout = nullptr;
    ILayout* other = nullptr;
    IFinestra* graph = nullptr;
    IFinestra* gps = nullptr;
    IFinestra* report = nullptr;
};

} // namespace paneltest
