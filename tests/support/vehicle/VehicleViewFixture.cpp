/*
 * Makes tests whose samples are computed from channel descriptions, puts them into a recording
 * document and opens views over it. LoadTest is the usual way in: it gets a test from MakeTest,
 * adds laps as segments, hands the test to the document, gives the profile its measures and then
 * sends the hint. OpenViewOf opens a layout window in the same profile and hangs a frame for it in
 * the main frame. The plot state set by the constructor is shared by everything the harness loads
 * or opens.
 */
#include "support/vehicle/VehicleViewFixture.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/TlxFixture.h"
#include "support/charts/PlotViewFixture.h"

#include <filesystem>

namespace vehicleuitest {

VehicleViewHarness::VehicleViewHarness() {
    doc = std::make_unique<testsupport::RecordingViewDocument>(h.app.GetProfile());
    // Laps side by side on a time axis, as a user looks at them most.
    data::PlotState().SnapMode = 1;
    data::PlotState().PlotBase = data::PlotBase::Time;
    data::PlotState().LoadedRunCount = 1;
    mainFrame = std::make_unique<testsupport::RecordingMainFrame>();
    mainFrame->resize(1300, 900);
    mainFrame->show();
}

VehicleViewHarness::~VehicleViewHarness() {
    // The views leave the document before it goes.
    mainFrame.reset();
    doc.reset();
}

std::unique_ptr<CTLX> VehicleViewHarness::MakeTest(const std::string& name,
                                                   const std::vector<SChannelSpec>& channels,
                                                   int laps, std::uint32_t lapMs) {
    std::vector<std::string> names;
    for (const SChannelSpec& c : channels) {
        names.push_back(c.name);
    }
    // The counter keeps file stems apart when a name is used twice: "a" gives "a-0", then "a-1".
    // It has already moved on when it is passed to OpenTestFile, so the first test gets 1 there.
    const std::string stem = name + "-" + std::to_string(m_files++);
    std::unique_ptr<CTLX> test = testsupport::OpenTestFile(
        h, testsupport::WriteLapsTestFile(h, name, names, laps, static_cast<int>(lapMs), stem),
        m_files);
    for (const SChannelSpec& c : channels) {
        // The span refers to the test's own samples, so the loop overwrites what was read from the
        // file. Sample 250 gets the value at 2.5 seconds.
        const std::span<float> samples = test->GetChannelSamples(test->FindChannelByName(c.name));
        for (std::size_t k = 0; k < samples.size(); ++k) {
            samples[k] = c.value(static_cast<double>(k) / 100.0);
        }
    }
    return test;
}

void VehicleViewHarness::AddMeasures(const std::vector<SChannelSpec>& channels,
                                     const CTLXTratto& segment) {
    IProfile* profile = h.app.GetProfile();
    for (const SChannelSpec& c : channels) {
        profile->AddMeasure(c.name, {0, 0}, c.low, c.high, 1, false, 0.0F, false, 0.0F, "", false);
        IMisura* measure = profile->FindMeasure(c.name);
        const CTLXMisura* channel = segment.GetMisura(segment.GetTest().FindChannelByName(c.name));
        // A channel the segment does not have gives the empty unit text, and the limits are then
        // set for that unit.
        const std::string unit = channel != nullptr ? channel->GetUnitText() : std::string();
        (void)measure->SetMinValue(unit, c.low);
        (void)measure->SetMaxValue(unit, c.high);
    }
}

CTLX* VehicleViewHarness::LoadTest(const std::string& name,
                                   const std::vector<SChannelSpec>& channels, int laps,
                                   std::uint32_t lapMs, int shownLaps) {
    std::unique_ptr<CTLX> test = MakeTest(name, channels, laps, lapMs);
    for (int lap = 0; lap < shownLaps; ++lap) {
        (void)test->GetSegmentList()->Add(static_cast<std::uint32_t>(lap) * lapMs, lapMs, 0.0F,
                                          0.0F, 1.0F, true);
    }
    CTLX* added = doc->AddTest(std::move(test));
    CTLXTrattoList& segments = *added->GetSegmentList();
    // Without a shown lap the measures take the scales of a segment made for the purpose.
    CTLXTrattoList scratch(*added, nullptr);
    // The scratch list lives until the function returns, so the reference stays valid through
    // AddMeasures, and its segment does not join the test's own list.
    const CTLXTratto& segment = segments.GetCount() > 0
                                    ? *segments.GetAt(0)
                                    : *scratch.Add(0, lapMs, 0.0F, 0.0F, 1.0F, true);
    // The measures come before the hint, so a view that handles the hint can already find them in
    // the profile.
    AddMeasures(channels, segment);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, added);
    QApplication::processEvents();
    return added;
}

IMisura* VehicleViewHarness::Measure(const std::string& name) const {
    return h.app.GetProfile()->FindMeasure(name);
}

CViewBase& VehicleViewHarness::OpenViewOf(const CRuntimeClass* runtimeClass, int windowType,
                                          int width, int height, CDocument* over) {
    // Only one frame is kept at a time. The QPointer is null before the first call and after the
    // frame was destroyed elsewhere, and deleting null does nothing.
    delete frame;
    window = h.app.GetProfile()->OpenWindow(windowType);
    testsupport::TestFrame* opened = nullptr;
    CViewBase& made =
        testsupport::OpenViewInFrame(*mainFrame, opened, window, over != nullptr ? over : doc.get(),
                                     runtimeClass, width, height);
    frame = opened;
    QApplication::processEvents();
    return made;
}

// Repacks Qt's 0xAARRGGBB into COLORREF's 0x00BBGGRR and drops alpha: opaque red 0xFFFF0000
// becomes 0x0000FF. The point must lie inside the image.
COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

} // namespace vehicleuitest
