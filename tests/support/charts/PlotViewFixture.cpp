/*
 * Prepares what a plot view test needs: a view living in a sized frame, and test files with
 * regular laps. A file is written from a fixture, opened as a CTLX and can then be given a
 * straight-line distance table, in that order. The view is made through its run-time class, shown,
 * sized and only then given its initial update.
 */
#include "support/charts/PlotViewFixture.h"

#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "support/TlxFixture.h"

#include <QApplication>

#include <filesystem>

namespace testsupport {

CViewBase& OpenViewInFrame(RecordingMainFrame& mainFrame, TestFrame*& frame, IFinestra* window,
                           CDocument* document, const CRuntimeClass* runtimeClass, int width,
                           int height, bool settle) {
    frame = new TestFrame(window);
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = runtimeClass;
    auto* made = dynamic_cast<CViewBase*>(runtimeClass->CreateView(frame, &context));
    if (made == nullptr) {
        throw std::runtime_error("the view refused its creation");
    }
    frame->setWidget(made);
    mainFrame.Mdi()->addSubWindow(frame);
    frame->show();
    if (settle) {
        QApplication::processEvents();
    }
    // The view fills the frame's client area.
    frame->resize(QSize(width, height) + (frame->size() - made->size()));
    if (settle) {
        QApplication::processEvents();
    }
    // Comes after the sizing, so the view's first update starts from the requested size.
    made->OnInitialUpdate();
    return *made;
}

std::string WriteLapsTestFile(const DocumentHarness& h, const std::string& name,
                              const std::vector<SFixtureChannelSpec>& channels, int laps, int lapMs,
                              const std::string& fileStem) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = name + ".tlx";
    f.info.testName = name;
    for (int lap = 1; lap <= laps; ++lap) {
        FixtureLap l;
        l.run = 1;
        l.number = static_cast<std::int16_t>(lap);
        l.duration = static_cast<std::uint32_t>(lapMs);
        f.laps.push_back(l);
    }
    for (const SFixtureChannelSpec& c : channels) {
        FixtureChannel channel;
        channel.name = c.name;
        channel.sensorCode = 1;
        channel.category = 3;
        channel.rateCode = c.rateCode;
        // Two laps of 60000 ms at a 10 ms period give 12001 samples, the last one closing the
        // final interval. The product is computed in int, so laps * lapMs must fit in one.
        channel.raw.assign(static_cast<std::size_t>(laps * lapMs / c.periodMs + 1), 36);
        f.channels.push_back(std::move(channel));
    }
    f.runs.resize(1);
    FillDerivedFields(f);
    const std::string folder = h.folder.Path() + "/DATA";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + (fileStem.empty() ? name : fileStem) + ".tlx";
    SaveTlx(WriteTlx(f), path);
    return path;
}

std::string WriteLapsTestFile(const DocumentHarness& h, const std::string& name,
                              const std::vector<std::string>& channels, int laps, int lapMs,
                              const std::string& fileStem) {
    std::vector<SFixtureChannelSpec> specs;
    for (const std::string& channel : channels) {
        specs.push_back({channel, 5, 10});
    }
    return WriteLapsTestFile(h, name, specs, laps, lapMs, fileStem);
}

std::unique_ptr<CTLX> OpenTestFile(DocumentHarness& h, const std::string& path, int id) {
    auto test = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                       h.app.GetUnitsManager(), h.app.GetMathEngine(), id);
    // Starts at -1 so that the message has a defined number even if Open sets none.
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()) == 0) {
        throw std::runtime_error("the test did not open: " + std::to_string(error));
    }
    return test;
}

void SetEvenDistances(CTLX& test, int spanMs) {
    std::vector<float>& table = test.EditDistanceTable();
    // A span of 1000 ms gives 12 entries, 0 to 110 m: entry 10 stands at the end of the span and
    // entry 11 lies one step past it.
    table.resize(static_cast<std::size_t>(spanMs / 100 + 2));
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = 10.0F * static_cast<float>(k);
    }
    // Must follow the filling, because the lap distances are taken from the table.
    test.RebuildLapDistances(true);
}

} // namespace testsupport
