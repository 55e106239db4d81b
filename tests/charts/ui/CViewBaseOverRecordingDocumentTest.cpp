// The analysis-view base over the recording document: the tabs and records follow the tests it
// holds, the close glyph, the previews and the activation reach it through the views' interface.

#include "charts/ui/CViewBase.h"

#include "support/charts/ViewBaseFixture.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"
#include "support/panels/PanelTests.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace viewbaseoverrecordingdocumenttest {

using testsupport::CTestView;
using testsupport::RecordingMainFrame;
using testsupport::RecordingViewDocument;
using testsupport::TabTexts;
using testsupport::TestFrame;

// Runs a view built on CViewBase over a document that logs the calls made to it, so a test can
// check both what the view shows and what it asks of its document. AddTest fills the document with
// generated tests, and OpenView then builds a view over it in an MDI frame, up to its initial
// update. The tests act on the view through window messages or direct calls and compare its state
// or the logged calls. The call log is cleared right before an action, so that calls from loading
// and opening don't mix with those under test.
class ViewBaseOverRecordingDocument : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<RecordingViewDocument>(h.app.GetProfile());
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->show();
    }
    void TearDown() override {
        // The views leave the document before it goes.
        mainFrame.reset();
        doc.reset();
    }

    CTLX* AddTest(const std::string& name) {
        testsupport::SPanelTestSpec spec;
        spec.testName = name;
        spec.lapsMs = {60000};
        // The test count is read before the new test is added, so it serves as a zero-based index:
        // 0 for the first test, 1 for the second.
        return doc->AddTest(testsupport::MakePanelTest(h.app, h.folder.Path() + "/DATA",
                                                       doc->GetTestCount(), name + ".tlx", spec));
    }

    CTestView& OpenView(const std::string& name) {
        IFinestra* window = h.app.GetProfile()->OpenWindow(4);
        auto* frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        auto* view = new CTestView(name, log, true, 1, CViewBase::ProfileOf(&context));
        // A fatal gtest assertion needs a function returning void, and this one returns a
        // reference, so a refused creation is thrown and gtest reports it as a failure of the
        // running test.
        if (!view->Create(frame, AFX_IDW_PANE_FIRST, &context)) {
            throw std::runtime_error("the test view refused its creation");
        }
        view->SetLayoutWindow(window);
        frame->setWidget(view);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->resize(600, 400);
        frame->show();
        // The initial update is called by hand, after the view has its layout window and a visible
        // frame. Tests added before the view was opened get their tabs and records without a
        // further load.
        view->OnInitialUpdate();
        QApplication::processEvents();
        return *view;
    }

    testsupport::DocumentHarness h;
    std::unique_ptr<RecordingViewDocument> doc;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    std::vector<std::string> log;
};

TEST_F(ViewBaseOverRecordingDocument, TabsAndRecordsFollowTheDocumentsTests) {
    CTLX* alpha = AddTest("Alpha");
    CTLX* beta = AddTest("Beta");
    CTestView& view = OpenView("view");
    EXPECT_EQ(view.GetViewDocument(), static_cast<IAnalysisViewDocument*>(doc.get()));
    // The profile comes from the document a view is made over; none without one.
    CCreateContext context;
    context.m_pCurrentDoc = doc.get();
    EXPECT_EQ(CViewBase::ProfileOf(&context), h.app.GetProfile());
    EXPECT_EQ(CViewBase::ProfileOf(nullptr), nullptr);
    EXPECT_EQ(TabTexts(view), (std::vector<std::string>{"Test compare", "Alpha", "Beta"}));
    // Index 2 is the second test, because the compare tab takes index 0; the records have no such
    // offset, so two tests give three tabs but two records.
    EXPECT_EQ(view.GetTabControl()->GetCurSel(), 2);
    EXPECT_EQ(view.GetSelectedTabTest(), beta);
    EXPECT_EQ(view.GetRecordCount(), 2U);
    EXPECT_NE(view.GetTestRecord(alpha), nullptr);
    EXPECT_NE(view.GetTestRecord(beta), nullptr);
    // The recording document has no settings side: the settings pages see none.
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST_F(ViewBaseOverRecordingDocument, TheCloseGlyphAsksTheDocumentToUnloadTheSelectedTest) {
    (void)AddTest("Alpha");
    (void)AddTest("Beta");
    CTestView& view = OpenView("view");
    doc->calls.clear();
    (void)SendMessage(&view, CXTabCtrl::CloseTabMessage(), 2, 0);
    // Opening the view left the last tab selected, so the message about tab 2 names Beta and
    // leaves Alpha alone.
    EXPECT_EQ(doc->CallsOf("UnloadTest"), (std::vector<std::string>{"UnloadTest Beta"}));
    // On the compare tab nothing is unloaded.
    (void)view.GetTabControl()->SetCurSel(0);
    doc->calls.clear();
    (void)SendMessage(&view, CXTabCtrl::CloseTabMessage(), 0, 0);
    EXPECT_TRUE(doc->CallsOf("UnloadTest").empty());
}

TEST_F(ViewBaseOverRecordingDocument, PreviewsCountInTheDocumentAndActivationTellsTheViews) {
    (void)AddTest("Alpha");
    CTestView& view = OpenView("view");
    doc->calls.clear();
    view.OnFilePrintPreview();
    QApplication::processEvents();
    EXPECT_EQ(doc->GetPrintPreviewCount(), 1);
    view.CloseOpenPrintPreviews();
    QApplication::processEvents();
    EXPECT_EQ(doc->GetPrintPreviewCount(), 0);
    // The view passes the new total, not a step up or down: one preview opened and closed logs 1
    // and then 0.
    EXPECT_EQ(doc->CallsOf("SetPrintPreviewCount"),
              (std::vector<std::string>{"SetPrintPreviewCount 1", "SetPrintPreviewCount 0"}));

    doc->calls.clear();
    view.OnActivateView(true, &view, nullptr);
    EXPECT_EQ(doc->CallsOf("SendViewHint"),
              (std::vector<std::string>{
                  "SendViewHint " + std::to_string(static_cast<int>(ViewHint::ViewActivated))}));
    doc->calls.clear();
    // The leaving view sends no hint, so a switch from one view to another reaches the document as
    // one ViewActivated, from the view that arrives.
    view.OnActivateView(false, nullptr, &view);
    EXPECT_TRUE(doc->CallsOf("SendViewHint").empty());
}

} // namespace viewbaseoverrecordingdocumenttest
