/*
 * Puts a small analysis view into a recording main window, so that tests can read back what the
 * view base asked of either. The harness makes the document and the window first; OpenView then
 * builds a layout window, a frame and a view over that document, and LoadTest sends a hint through
 * the document after the load. Calls on the main window go to its own list, while the views of one
 * harness append to one shared log, which keeps their calls in order across views.
 */
#include "support/charts/ViewBaseFixture.h"

#include "app/CAnalyzerDoc.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "settings/ui/ITestPagesHost.h"

#include <QApplication>
#include <QPushButton>

namespace testsupport {

RecordingMainFrame::RecordingMainFrame() : m_mdi(new QMdiArea(this)) {
    setCentralWidget(m_mdi);
    resize(900, 700);
}

void RecordingMainFrame::EnableBarToggle(bool enable) {
    barToggle = enable;
    calls.push_back(std::string("EnableBarToggle ") + (enable ? "1" : "0"));
}

void RecordingMainFrame::SetViewToolbar(charts::ViewToolbar set, bool active) {
    calls.push_back("SetViewToolbar " + std::to_string(static_cast<int>(set)) + " " +
                    (active ? "1" : "0"));
}

void RecordingMainFrame::ShowManagementBar(bool show) {
    managementBar = show;
    calls.push_back(std::string("ShowManagementBar ") + (show ? "1" : "0"));
}

bool RecordingMainFrame::WasManagementBarVisible() const {
    // The query is recorded too, which is why the list is mutable: this method is const.
    calls.emplace_back("WasManagementBarVisible");
    return managementBarWasVisible;
}

bool RecordingMainFrame::GetCommandTooltip(unsigned id, std::string& text) const {
    text = "tooltip " + std::to_string(id);
    return true;
}

void TestFrame::Activate() {
    // A sub-window has no MDI area until it is added to one; before that, activation does nothing
    // and IsActive answers false.
    if (mdiArea() != nullptr) {
        mdiArea()->setActiveSubWindow(this);
    }
}

bool TestFrame::IsActive() const {
    return mdiArea() != nullptr && mdiArea()->activeSubWindow() == this;
}

CTestView::CTestView(std::string name, std::vector<std::string>& log, bool offersCompare,
                     int printEnabled, IProfile* profile)
    : CViewBase(offersCompare, printEnabled, profile), m_name(std::move(name)), m_log(log) {}

int CTestView::OnCreate(CCreateContext* context) {
    // The button kind is chosen here, so bitmapId has to be set before the view is created.
    return bitmapId != 0 ? CreateWithBitmapButton(context, bitmapId) : CViewBase::OnCreate(context);
}

void CTestView::AddTestPages(const std::vector<ITestPagesHost*>& hosts) {
    for (ITestPagesHost* host : hosts) {
        pagesAddedFor.push_back(host->GetTest());
    }
}

void CTestView::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {
    Log("AddGeneralPages");
}

std::unique_ptr<CViewBase::SProve> CTestView::CreateTestRecord(CTLX* test) {
    // Lets a test play a view that declines a test: the base then gets a null record.
    if (refuseRecords) {
        return nullptr;
    }
    auto record = std::make_unique<SRecord>();
    record->test = test;
    return record;
}

void CTestView::LayoutChildren() {
    // The button keeps its width at the right edge and the tabs get the rest. With a button of 80
    // in a view 50 wide, the clamps give tabs of width 0 and a button at x 0 instead of negative
    // values.
    const int button = GetSettingsButtonWidth();
    if (GetTabControl() != nullptr) {
        GetTabControl()->setGeometry(0, 0, std::max(0, width() - button), GetTabHeight());
    }
    if (GetSettingsButton() != nullptr) {
        GetSettingsButton()->setGeometry(std::max(0, width() - button), 0, button, GetTabHeight());
    }
}

void CTestView::ApplySettingsToTest(int code, SProve& record) {
    // The downcast holds because CreateTestRecord makes every record of this view as an SRecord.
    applied.push_back(std::to_string(code) + " " +
                      static_cast<SRecord&>(record).test->GetTestName());
}

void CTestView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    Log(activate ? "activate" : "deactivate");
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

void CTestView::PrintBody(CDC& dc, const CRect& body) {
    printedBody = body;
    printDpi = dc.GetDeviceCaps(LOGPIXELSX);
    printArea = CSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    printOffset = CPoint(dc.GetDeviceCaps(PHYSICALOFFSETX), dc.GetDeviceCaps(PHYSICALOFFSETY));
}

ViewBaseHarness::ViewBaseHarness() : mainFrame(std::make_unique<RecordingMainFrame>()) {
    doc = &h.MakeDocument();
    mainFrame->show();
}

ViewBaseHarness::~ViewBaseHarness() {
    // The views leave the document before it goes.
    mainFrame.reset();
    h.DestroyDocument();
}

CTestView& ViewBaseHarness::OpenView(const std::string& name, bool offersCompare, int printEnabled,
                                     int layoutWindowType) {
    IProfile* profile = h.app.GetProfile();
    IFinestra* window = profile->OpenWindow(layoutWindowType);
    auto* frame = new TestFrame(window);
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    auto* view =
        new CTestView(name, log, offersCompare, printEnabled, CViewBase::ProfileOf(&context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, &context)) {
        throw std::runtime_error("the test view refused its creation");
    }
    view->SetLayoutWindow(window);
    frame->setWidget(view);
    // Adding the frame hands it to the MDI area, and the frame holds the view, so the returned
    // reference lasts only as long as that frame.
    mainFrame->Mdi()->addSubWindow(frame);
    frame->resize(600, 400);
    frame->show();
    view->OnInitialUpdate();
    // Delivers the pending layout and paint events, so the caller starts with a settled view.
    QApplication::processEvents();
    return *view;
}

TestFrame* ViewBaseHarness::FrameOf(const CTestView& view) const {
    return dynamic_cast<TestFrame*>(view.GetAnalysisFrame());
}

CTLX* ViewBaseHarness::LoadTest(const std::string& name) {
    // The counter rises before use, giving run1.tlx, then run2.tlx, so loading the same name twice
    // still uses separate files.
    CTLX* test = h.LoadTest(name, "run" + std::to_string(++m_files) + ".tlx");
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    return test;
}

std::vector<std::string> TabTexts(const CViewBase& view) {
    std::vector<std::string> texts;
    const CXTabCtrl* tabs = view.GetTabControl();
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        (void)tabs->GetItem(i, &item);
        std::string text = item.pszText;
        // Only trailing blanks go: "A b  " becomes "A b", and a text of blanks alone becomes
        // empty.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        texts.push_back(text);
    }
    return texts;
}

} // namespace testsupport
