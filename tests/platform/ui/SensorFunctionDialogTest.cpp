// The function and position dialog: the request's codes preselected, the chosen ones answered
// on OK, nothing on Cancel; the call through the UI services in use.

#include "platform/ui/SensorFunctionDialog.h"

#include "support/FakeUiServices.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives null when the control is absent or is not a list widget, so the ids used must be those of
// lists.
QListWidget* List(const CDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}

// Finds the row by the code stored under Qt::UserRole, so the tests depend neither on the order of
// the rows nor on their texts. An unknown code is recorded as a failure and leaves the selection
// as it was.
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
        // Codes 5 and 2 must come up as the current rows "Engine speed" and "Rear".
        request.currentFunction = 5;
        request.currentPosition = 2;
        CSensorFunctionDialog dialog(request, "Math channelsSelect Function-Position", nullptr);
        // Opened with show(), which returns at once, so the test can drive the dialog directly
        // without a timer.
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Math channelsSelect Function-Position");
        QListWidget* functions = List(dialog, CSensorFunctionDialog::kFunctionList);
        QListWidget* positions = List(dialog, CSensorFunctionDialog::kPositionList);
        EXPECT_EQ(functions->currentItem()->text(), "Engine speed");
        EXPECT_EQ(positions->currentItem()->text(), "Rear");
        // The selection is changed in the Cancel round too, which shows that choosing a row alone
        // does not write to the request.
        SelectCode(functions, 19);
        SelectCode(positions, 3);
        QTest::mouseClick(dialog.GetDlgItem(ok ? IDOK : IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), ok ? IDOK : IDCANCEL);
        // After Cancel the chosen codes still hold the 0 they started with.
        EXPECT_EQ(request.chosenFunction, ok ? 19 : 0);
        EXPECT_EQ(request.chosenPosition, ok ? 3 : 0);
    }
}

TEST(SensorFunctionDialog, TheCallGoesThroughTheServicesInUse) {
    testsupport::FakeUiServices ui;
    // Only one answer is queued: the first call takes it and returns 1, the second finds none and
    // returns 0 like a cancel. Both calls are recorded.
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

namespace {

TEST(SensorFunctionDialog, TheSensorDialogOffersWhatTheSensorAllows) {
    testsupport::FakeUiServices ui;
    // The first call is answered with function 6, the second is cancelled by the empty optional.
    ui.sensorDialogAnswers = {testsupport::FakeUiServices::SFunctionAnswer{6, 0}, std::nullopt};
    platform::sensors::SSelectFunctionRequest request;
    request.currentFunction = 100;
    Sensors_Need_Data potentiometer;
    potentiometer.conversionKind = 17;
    request.decodedSensors.push_back(potentiometer);
    EXPECT_EQ(_DLL_Dlg_Sensors(nullptr, request, "Sensor", 1, 0), 1);
    EXPECT_EQ(request.chosenFunction, 6);
    EXPECT_EQ(_DLL_Dlg_Sensors(nullptr, request, "Sensor", 1, 0), 0);
    EXPECT_EQ(request.chosenFunction, 6) << "a cancel changes nothing";
    ASSERT_EQ(ui.sensorDialogRequests.size(), 2U);
    EXPECT_EQ(ui.sensorDialogRequests[0].request.title, "Sensor");
    // The request's current function 100 leads the list, followed by what conversion kind 17
    // allows, with 17 itself among it.
    EXPECT_EQ(ui.sensorDialogRequests[0].functions, (std::vector<int32_t>{100, 17, 6, 14}));
    // currentPosition was never set on this request, and 0 is the one position offered.
    EXPECT_EQ(ui.sensorDialogRequests[0].positions, (std::vector<int32_t>{0}));
    // A sensor only the database knows keeps its own codes; no sensor at all asks nothing.
    platform::sensors::SSelectFunctionRequest other;
    other.currentFunction = 9;
    other.currentPosition = 3;
    Sensors_Need_Data unknown;
    // Kind 555 adds no codes, so the lists shrink to the request's current function 9 and position
    // 3.
    unknown.conversionKind = 555;
    other.decodedSensors.push_back(unknown);
    (void)_DLL_Dlg_Sensors(nullptr, other, "Sensor", 1, 0);
    ASSERT_EQ(ui.sensorDialogRequests.size(), 3U);
    EXPECT_EQ(ui.sensorDialogRequests[2].functions, (std::vector<int32_t>{9}));
    EXPECT_EQ(ui.sensorDialogRequests[2].positions, (std::vector<int32_t>{3}));
    platform::sensors::SSelectFunctionRequest none;
    EXPECT_EQ(_DLL_Dlg_Sensors(nullptr, none, "Sensor", 1, 0), 0);
    // The count is still 3: without a decoded sensor the call returns 0 before the services are
    // asked.
    EXPECT_EQ(ui.sensorDialogRequests.size(), 3U);
}

TEST(SensorFunctionDialog, TheRestrictedDialogListsOnlyTheCodesGiven) {
    platform::sensors::SSelectFunctionRequest request;
    request.currentFunction = 6;
    // The two lists replace the full choice of functions and positions.
    CSensorFunctionDialog dialog(request, "Sensor", {100, 17, 6, 14}, {0}, nullptr);
    QListWidget* functions = List(dialog, CSensorFunctionDialog::kFunctionList);
    QListWidget* positions = List(dialog, CSensorFunctionDialog::kPositionList);
    ASSERT_EQ(functions->count(), 4);
    // The current function is preselected by its code, although 6 stands third in the list given.
    EXPECT_EQ(functions->currentItem()->data(Qt::UserRole).toInt(), 6);
    EXPECT_EQ(positions->count(), 1);
    SelectCode(functions, 14);
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(request.chosenFunction, 14);
    // The position was never touched, so OK answers the single one on offer.
    EXPECT_EQ(request.chosenPosition, 0);
}

} // namespace
