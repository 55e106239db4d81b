// The function and position dialog: the request's codes preselected, the chosen ones answered
// on OK, nothing on Cancel; the call through the UI services in use.

#include "platform/ui/SensorFunctionDialog.h"

#include "support/FakeUiServices.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QListWidget* List(const CDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}

void SelectCode(QListWidget* list, int code) {
    for (int r = 0; r < list->count(); ++r) {
        if (list->item(r)->data(Qt::UserRole).toInt() == code) {
            list->setCurrentRow(r);
            return;
        }
    }
    ADD_FAILURE() << "no row of code " << code;
}

TEST(SensorFunctionDialog, OkAnswersTheSelectedCodesAndCancelNothing) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        platform::sensors::SSelectFunctionRequest request;
        request.currentFunction = 5;
        request.currentPosition = 2;
        CSensorFunctionDialog dialog(request, "Math channelsSelect Function-Position", nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Math channelsSelect Function-Position");
        QListWidget* functions = List(dialog, CSensorFunctionDialog::kFunctionList);
        QListWidget* positions = List(dialog, CSensorFunctionDialog::kPositionList);
        EXPECT_EQ(functions->currentItem()->text(), "Engine speed");
        EXPECT_EQ(positions->currentItem()->text(), "Rear");
        SelectCode(functions, 19);
        SelectCode(positions, 3);
        QTest::mouseClick(dialog.GetDlgItem(ok ? IDOK : IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), ok ? IDOK : IDCANCEL);
        EXPECT_EQ(request.chosenFunction, ok ? 19 : 0);
        EXPECT_EQ(request.chosenPosition, ok ? 3 : 0);
    }
}

TEST(SensorFunctionDialog, TheCallGoesThroughTheServicesInUse) {
    testsupport::FakeUiServices ui;
    ui.functionAnswers = {testsupport::FakeUiServices::SFunctionAnswer{22, 11}};
    platform::sensors::SSelectFunctionRequest request;
    EXPECT_EQ(_DLL_Dlg_SelectFunction(nullptr, request, "Title"), 1);
    EXPECT_EQ(request.chosenFunction, 22);
    EXPECT_EQ(request.chosenPosition, 11);
    EXPECT_EQ(_DLL_Dlg_SelectFunction(nullptr, request, "Title"), 0);
    ASSERT_EQ(ui.functionRequests.size(), 2U);
    EXPECT_EQ(ui.functionRequests[0].title, "Title");
}

} // namespace
