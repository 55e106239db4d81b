/*
 * Turns short lap lists into test files on disk and shows them in a lap-times view. MakeTest
 * writes a file and opens it as a CTLX, LoadTest hands the result to the recording document and
 * tells the views, and OpenView builds the view in a frame inside the main frame. Cell and Row
 * read the list of the view OpenView stored last, so OpenView has to run before them.
 */
#include "LapTimesFixture.h"

#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "support/TlxFixture.h"

#include <QApplication>

#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace lapstest {

std::vector<SLap> FourLaps() {
    return {{80000, {25000, 50000}},
            {81000, {24000, 50500}},
            {90000, {30000}, false},
            {83000, {26000}}};
}

LapTimesHarness::LapTimesHarness() {
    doc = std::make_unique<testsupport::RecordingViewDocument>(h.app.GetProfile());
    mainFrame = std::make_unique<testsupport::RecordingMainFrame>();
    mainFrame->resize(1300, 900);
    mainFrame->show();
}

LapTimesHarness::~LapTimesHarness() {
    // The views leave the document before it goes.
    mainFrame.reset();
    doc.reset();
}

std::unique_ptr<CTLX> LapTimesHarness::MakeTest(const std::string& name,
                                                const std::vector<SLap>& laps) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = name + ".tlx";
    f.header.dateText = "12-05-2024 10:30:00";
    f.info.testName = name;
    f.info.track = "Monza";
    f.info.driver = "Rossi";
    f.info.vehicle = "F3";
    std::uint32_t total = 0;
    // Numbers run on through the whole list, whatever run a lap belongs to, so a lap's number is
    // its index plus 1.
    std::int16_t number = 1;
    for (const SLap& lap : laps) {
        testsupport::FixtureLap l;
        l.run = lap.run;
        l.number = number++;
        l.duration = lap.ms;
        l.enabled = lap.enabled ? 1 : 0;
        // Marks beyond the fixture's split slots are dropped; slots without a mark keep their
        // default.
        for (std::size_t k = 0; k < lap.marks.size() && k < l.splits.size(); ++k) {
            l.splits[k] = lap.marks[k];
        }
        f.laps.push_back(l);
        total += lap.ms;
    }
    testsupport::FixtureChannel channel;
    channel.name = "Speed";
    channel.sensorCode = 1;
    channel.category = 3;
    channel.rateCode = 5; // 100 Hz
    // One sample per 10 ms over all laps plus one at the end: the four laps last 334000 ms and
    // give 33401 samples, all equal.
    channel.raw.assign(static_cast<std::size_t>(total / 10 + 1), 36);
    f.channels.push_back(std::move(channel));
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    // The best lap recorded in the test: the fastest enabled lap.
    std::int16_t best = 0;
    // Starts above any lap time, and the strict comparison keeps the earlier of two equal laps.
    // For FourLaps this ends at lap 1 with 80000.
    std::uint32_t bestMs = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        if (laps[i].enabled && laps[i].ms < bestMs) {
            bestMs = laps[i].ms;
            best = static_cast<std::int16_t>(i + 1);
        }
    }
    // Set after FillDerivedFields, so these values are the ones written. With no enabled lap, best
    // stays 0 and all three fields are 0.
    f.extension.bestOfficialLap = best;
    f.extension.bestOfficialRun = best > 0 ? laps[static_cast<std::size_t>(best - 1)].run : 0;
    f.extension.bestOfficialMs = best > 0 ? bestMs : 0;
    const std::string folder = h.folder.Path() + "/DATA";
    std::filesystem::create_directories(folder);
    // The counter keeps two tests of the same name in separate files. It is already raised when
    // the CTLX below receives it: file 0 goes with 1.
    const std::string path = folder + "/" + name + "-" + std::to_string(m_files++) + ".tlx";
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    auto test = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                       h.app.GetUnitsManager(), h.app.GetMathEngine(), m_files);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()) == 0) {
        throw std::runtime_error("the test did not open: " + std::to_string(error));
    }
    return test;
}

CTLX* LapTimesHarness::LoadTest(const std::string& name, const std::vector<SLap>& laps) {
    CTLX* test = doc->AddTest(MakeTest(name, laps));
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QApplication::processEvents();
    return test;
}

CView_SplitFisici& LapTimesHarness::OpenView(int width, int height, CDocument* over) {
    // Deleting the old frame clears the QPointer, and a first call deletes null. References
    // returned by earlier calls are not to be used after this.
    delete frame;
    window = h.app.GetProfile()->OpenWindow(6);
    frame = new testsupport::TestFrame(window);
    CCreateContext context;
    context.m_pCurrentDoc = over != nullptr ? over : doc.get();
    context.m_pNewViewClass = CView_SplitFisici::RuntimeClass();
    auto* made = dynamic_cast<CView_SplitFisici*>(
        CView_SplitFisici::RuntimeClass()->CreateView(frame, &context));
    if (made == nullptr) {
        throw std::runtime_error("the view refused its creation");
    }
    frame->setWidget(made);
    mainFrame->Mdi()->addSubWindow(frame);
    frame->show();
    QApplication::processEvents();
    // The size asked for is the view's, so the frame gets the difference between the two on top.
    // That difference is only meaningful once the frame is shown and its events are processed.
    frame->resize(QSize(width, height) + (frame->size() - made->size()));
    QApplication::processEvents();
    made->OnInitialUpdate();
    QApplication::processEvents();
    view = made;
    return *made;
}

std::string LapTimesHarness::Cell(int row, int column) const {
    return view->GetList()->GetDisplayText(row, column).toStdString();
}

std::vector<std::string> LapTimesHarness::Row(int row) const {
    std::vector<std::string> texts;
    for (int c = 0; c < view->GetList()->GetColumnCount(); ++c) {
        texts.push_back(Cell(row, c));
    }
    return texts;
}

} // namespace lapstest
