// The views' settings dialog as start-up registers it: the factory makes the per-test host and
// runs the tabbed dialog over the document, modally, with the view's pages.

#include "app/ui/ProgramParts.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "platform/ui/CCreateContext.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "support/app/DocumentHarness.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ViewDialogs, StartUpRegistersTheXYViewByTheNameOfItsWindowKind) {
    app::RegisterViewClasses();
    EXPECT_EQ(platform::FindRuntimeClass("CView_MisXY"), CView_MisXY::RuntimeClass());
}

TEST(ViewDialogs, StartUpRegistersTheTabbedSettingsDialogAndItsHost) {
    const charts::ScopedViewDialogFactory scope;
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
    run.hosts = {host.get()};
    int tabs = -1;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&tabs, timer] {
        auto* dialog = qobject_cast<CDlg_Set*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        tabs = dialog->GetTestTabs()->GetItemCount();
        QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    timer->start();
    EXPECT_EQ(charts::ViewDialogFactory().RunSettingsDialog(run), IDCANCEL);
    EXPECT_EQ(tabs, 1);
}

} // namespace
