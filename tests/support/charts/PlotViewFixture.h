#pragma once
// What the tests of the plot views share: a view of a run-time class in a new frame of the
// recording main frame, test files of laps with channels made by code, opened with the document
// harness's parts, and a gtest fixture over the document harness's document with one layout
// window of the view's type.

#include "app/CAnalyzerDoc.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLX.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/ViewBaseFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CDocument;
class CTLXTratto;
class IFinestra;
class IProfile;
struct CRuntimeClass;

namespace testsupport {

// The view of the class in a new frame (frame) for the layout window, over the document, in the
// main frame's MDI area: shown, its client area width x height, initial update done. settle: the
// events of the showing and of the resizing run before the next step; the events of the initial
// update stay queued for the caller. Throws when the view refuses its creation.
CViewBase& OpenViewInFrame(RecordingMainFrame& mainFrame, TestFrame*& frame, IFinestra* window,
                           CDocument* document, const CRuntimeClass* runtimeClass, int width,
                           int height, bool settle = true);

template <typename View>
View& OpenViewInFrame(RecordingMainFrame& mainFrame, TestFrame*& frame, IFinestra* window,
                      CDocument* document, int width, int height, bool settle = true) {
    auto* view = dynamic_cast<View*>(&OpenViewInFrame(mainFrame, frame, window, document,
                                                      View::RuntimeClass(), width, height, settle));
    if (view == nullptr) {
        throw std::runtime_error("not the view asked for");
    }
    return *view;
}

// A channel of a fixture test file: its name, rate code and sample period.
struct SFixtureChannelSpec {
    std::string name;
    std::uint16_t rateCode = 5; // 100 Hz
    int periodMs = 10;
};

// A test file of the test name with laps laps of lapMs each and the channels (every raw sample
// 36), written as DATA/<fileStem>.tlx (the name without a stem) in the harness's program folder;
// answers its path.
std::string WriteLapsTestFile(const DocumentHarness& h, const std::string& name,
                              const std::vector<SFixtureChannelSpec>& channels, int laps, int lapMs,
                              const std::string& fileStem = {});
// The same with 100 Hz channels of the names.
std::string WriteLapsTestFile(const DocumentHarness& h, const std::string& name,
                              const std::vector<std::string>& channels, int laps, int lapMs,
                              const std::string& fileStem = {});
// The file opened with the harness application's parts under the test id; throws when it does
// not open.
std::unique_ptr<CTLX> OpenTestFile(DocumentHarness& h, const std::string& path, int id);
// A distance table of 10 m per 100 ms over the span, and the laps' distances from it.
void SetEvenDistances(CTLX& test, int spanMs);

// The gtest fixture of a plot view's tests: the document of the harness, the profile, a layout
// window of the type and the recording main frame, 1200 x 900 and shown.
template <typename View> class PlotViewTest : public ::testing::Test {
public:
    explicit PlotViewTest(int windowType) : m_windowType(windowType) {}

    void SetUp() override {
        doc = &h.MakeDocument();
        profile = h.app.GetProfile();
        window = profile->OpenWindow(m_windowType);
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(1200, 900);
        mainFrame->show();
    }
    void TearDown() override {
        mainFrame.reset();
        h.DestroyDocument();
    }

    // The view in a new frame for the window, its client area width x height.
    // settle false: the events stay queued, so the view has not painted when this returns.
    View& OpenView(int width = 800, int height = 500, bool settle = true) {
        view = &OpenViewInFrame<View>(*mainFrame, frame, window, doc, width, height, settle);
        if (settle) {
            QApplication::processEvents();
        }
        return *view;
    }
    // The lap of the test shown as a segment, without hints; throws when it does not show.
    CTLXTratto* Show(CTLX* test, int lap) {
        CTLXTratto* segment = doc->ShowLap(test, lap, Notify::No);
        if (segment == nullptr) {
            throw std::runtime_error("the lap did not show");
        }
        return segment;
    }
    // The strip button of the id.
    XButton_RQB& Button(int id) { return *view->GetButton(id); }
    // The "Test compare" tab, which shows every test.
    void SelectCompareTab() {
        (void)view->GetTabControl()->SetCurSel(0);
        view->OnTabSelChange();
    }
    // The file of the test opened under the document's next free id.
    std::unique_ptr<CTLX> OpenTest(const std::string& path) {
        return OpenTestFile(h, path, doc->GetFreeTestId());
    }

    DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    IFinestra* window = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    TestFrame* frame = nullptr;
    View* view = nullptr;

private:
    int m_windowType;
};

} // namespace testsupport
