// A view on the analysis base in a frame the main frame opened: the frame's initial update
// reaches the base, the main frame's command route asks the active view first, and the view's
// settings road switches the main frame's bar toggle.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CMainFrame.h"
#include "charts/ui/CViewBase.h"
#include "charts/ui/ViewDialogFactory.h"
#include "platform/ui/CCreateContext.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The smallest concrete view: it records the base's calls.
class CBaseView : public CViewBase {
public:
    explicit CBaseView(IProfile* profile) : CViewBase(true, 1, profile) {}
    void AddTestPages(const std::vector<ITestPagesHost*>&) override {}
    void AddGeneralPages(std::vector<CDialogBasePreferences*>&) override {}
    std::unique_ptr<SProve> CreateTestRecord(CTLX*) override { return nullptr; }
    void CreateGeneralSettings() override { calls.emplace_back("CreateGeneralSettings"); }
    void LayoutChildren() override {}
    void Recompute(int) override {}
    void ReopenWindow() override {}
    void ApplySettingsToTest(int, SProve&) override {}
    std::vector<std::string> calls;
};

QWidget* MakeBaseView(QWidget* frame, CCreateContext* context) {
    auto* view = new CBaseView(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kBaseGraphView{"CView_MisTimeDist", &MakeBaseView};

class AnalysisViewRoute : public testsupport::AnalyzerAppTest {
protected:
    AnalysisViewRoute() { platform::RegisterRuntimeClass(&kBaseGraphView); }
    ~AnalysisViewRoute() override { platform::ClearRuntimeClassesForTests(); }
};

TEST_F(AnalysisViewRoute, TheActiveAnalysisViewAnswersItsCommandsThroughTheMainFrame) {
    auto application = Start();
    CMainFrame& mainFrame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = mainFrame.GetRouter();
    doc->GetWindowKindSlot(WindowKind::MeasuresGraph).available = 1;
    ASSERT_TRUE(router.Execute(cmd::kChannelsGraph));
    QApplication::processEvents();
    QMdiSubWindow* frame = mainFrame.GetMdiArea()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CBaseView*>(frame->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"CreateGeneralSettings"}))
        << "the frame's initial update";

    EXPECT_TRUE(router.Update(cmd::kPrintPreview).enabled);
    ASSERT_TRUE(router.Execute(cmd::kPrintPreview));
    QApplication::processEvents();
    EXPECT_EQ(doc->GetPrintPreviewCount(), 1);
    view->CloseOpenPrintPreviews();
    EXPECT_EQ(doc->GetPrintPreviewCount(), 0);

    // The settings road finds the main frame as its own and blocks the bar toggle around the
    // dialog.
    charts::ScopedViewDialogFactory factory;
    std::vector<bool> toggleDuringDialog;
    factory.Get().SetSettingsDialogRunner([&](const charts::SSettingsDialogRun&) {
        toggleDuringDialog.push_back(mainFrame.IsBarToggleEnabled());
        return 1;
    });
    ASSERT_TRUE(router.Execute(cmd::kSettings));
    EXPECT_EQ(toggleDuringDialog, (std::vector<bool>{false}));
    EXPECT_TRUE(mainFrame.IsBarToggleEnabled());
    (void)application->ExitInstance();
}

} // namespace
