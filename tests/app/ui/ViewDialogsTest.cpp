// The views' settings dialogs as start-up registers them: the factory makes the per-test host and
// runs the tabbed dialog over the document, modally, with the view's pages; the channel plot
// views' own dialogs run modally with no parent.

#include "app/ui/ProgramParts.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "platform/ui/CCreateContext.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "profile/CSalvaDatiMisXY.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "support/app/DocumentHarness.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks what start-up registration leaves in the runtime class registry and the view dialog
// factory by using both as the program would. The dialog tests open a ScopedViewDialogFactory,
// register the dialogs, then run real modal ones over a document from the harness. A modal run
// blocks its caller, so a polling timer is started first; its callback fires inside the dialog's
// event loop, records what the test needs and clicks Cancel. The run then returns IDCANCEL and the
// recorded values are compared.
TEST(ViewDialogs, StartUpRegistersTheXYViewByTheNameOfItsWindowKind) {
    app::RegisterViewClasses();
    EXPECT_EQ(platform::FindRuntimeClass("CView_MisXY"), CView_MisXY::RuntimeClass());
    // The registry is process-wide: later tests of the same process start without the views.
    platform::ClearRuntimeClassesForTests();
}

TEST(ViewDialogs, StartUpRegistersTheTabbedSettingsDialogAndItsHost) {
    const charts::ScopedViewDialogFactory scope;
    // No host before the registration: the one found below can then only come from
    // RegisterViewDialogs.
    EXPECT_EQ(charts::ViewDialogFactory().MakeTestPagesHost(), nullptr);
    app::RegisterViewDialogs();

    testsupport::DocumentHarness harness;
    CAnalyzerDoc& document = harness.MakeDocument();
    CTLX* test = harness.LoadTest("Alpha", "Alpha.tlx");
    std::unique_ptr<ITestPagesHost> host = charts::ViewDialogFactory().MakeTestPagesHost();
    ASSERT_NE(dynamic_cast<CDlg_Set__SetTLX*>(host.get()), nullptr);
    host->SetTest(test);

    charts::SSettingsDialogRun run;
    run.document = &document;
    // One host goes in, hence the single tab expected at the end. The run gets a raw pointer,
    // while the unique_ptr above keeps the ownership.
    run.hosts = {host.get()};
    // No tab count can be -1, so the final check also fails when the callback never reached the
    // dialog.
    int tabs = -1;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&tabs, timer] {
        auto* dialog = qobject_cast<CDlg_Set*>(QApplication::activeModalWidget());
        // A tick can come before the dialog is up; returning leaves the timer running, and the
        // next tick looks again.
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        // The callback runs from this timer's own signal, so the deletion waits for the event loop
        // instead of destroying the sender in mid-call.
        timer->deleteLater();
        tabs = dialog->GetTestTabs()->GetItemCount();
        QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    timer->start();
    EXPECT_EQ(charts::ViewDialogFactory().RunSettingsDialog(run), IDCANCEL);
    EXPECT_EQ(tabs, 1);
}

// What the modal dialog of one run was: its class, caption and parent, closed with Exit.
struct SSeenDialog {
    std::string kind;
    std::string caption;
    // Starts as true so that a run whose dialog was never seen fails the no-parent check.
    bool hasParent = true;
};

// The timer is armed before run(), which returns only when the dialog has closed. The callback
// fills the local by reference meanwhile, and the run's own answer leaves through the second
// parameter.
SSeenDialog RunAndExit(const std::function<std::optional<int>()>& run, std::optional<int>& result) {
    SSeenDialog seen;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&seen, timer] {
        auto* dialog = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        // The meta-object names the dialog's real class, although the pointer is only a CDialog.
        seen.kind = dialog->metaObject()->className();
        seen.caption = dialog->windowTitle().toStdString();
        seen.hasParent = dialog->parentWidget() != nullptr;
        // The click comes last, because it ends the dialog that the lines above read.
        QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    timer->start();
    result = run();
    return seen;
}

TEST(ViewDialogs, StartUpRegistersThePlotViewsOwnSettingsDialogs) {
    const charts::ScopedViewDialogFactory scope;
    app::RegisterViewDialogs();
    testsupport::DocumentHarness harness;
    CAnalyzerDoc& document = harness.MakeDocument();
    auto* profile = dynamic_cast<CProfile*>(harness.app.GetProfile());
    CSalvaDatiMisTimeDist timeDist(profile);
    CSalvaDatiMisFrequenza frequency(profile);
    CSalvaDatiMisIstogramma histogram(profile);
    CSalvaDatiMisXY xy(profile);
    std::vector<IMisura*> measures;
    const charts::CViewDialogFactory& factory = charts::ViewDialogFactory();
    EXPECT_TRUE(factory.HasTimeDistDialog());

    struct Case {
        std::function<std::optional<int>()> run;
        const char* kind;
        const char* caption;
    };
    const Case cases[] = {
        {[&] { return factory.RunTimeDistDialog(document, timeDist); }, "CDlg_SetTD",
         "Set Measure Plot"},
        {[&] { return factory.RunFrequencyDialog(document, frequency); }, "CDlg_SetMisFrequenza",
         "Set Measure Plot"},
        {[&] { return factory.RunHistogramDialog(document, histogram); }, "CDlg_SetMisIstogramma",
         "Histogram parameters"},
        {[&] { return factory.RunXYDialog(document, xy, measures); }, "CDlg_SetMisXY",
         "X/Y plot setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::optional<int> result;
        const SSeenDialog seen = RunAndExit(c.run, result);
        // An empty optional differs from every value, so a factory without this dialog fails here
        // too.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_FALSE(seen.hasParent);
    }
}

} // namespace
