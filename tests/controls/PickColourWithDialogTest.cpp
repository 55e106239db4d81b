// Choosing one colour through the colour dialog of the UI services.

#include "controls/PickColourWithDialog.h"
#include "platform/ui/MainWindow.h"

#include "support/FakeUiServices.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Remembers the owner the dialog was given.
class COwnerRecordingUi : public testsupport::FakeUiServices {
public:
    // Notes the owner before passing the call to the base fake, so a cancelled dialog leaves an
    // entry just as a confirmed one does.
    std::optional<uint32_t> ChooseColour(QWidget* owner, uint32_t initial) override {
        owners.push_back(owner);
        return FakeUiServices::ChooseColour(owner, initial);
    }
    std::vector<QWidget*> owners;
};

} // namespace

TEST(PickColourWithDialog, CancelGivesTheInitialColourAndConfirmTheChosenOne) {
    COwnerRecordingUi ui;
    QWidget frame;
    platform::SetMainWindow(&frame);
    // No colour answer has been set yet, so this pick is the cancelled one.
    EXPECT_EQ(PickColourWithDialog(RGB(10, 20, 30)), RGB(10, 20, 30));
    ui.colourAnswer = RGB(200, 100, 0);
    EXPECT_EQ(PickColourWithDialog(RGB(10, 20, 30)), RGB(200, 100, 0));
    EXPECT_EQ(ui.colourInitials, (std::vector<uint32_t>{RGB(10, 20, 30), RGB(10, 20, 30)}));
    EXPECT_EQ(ui.owners, (std::vector<QWidget*>{&frame, &frame}));
    // Done while frame still exists: it is a local, and the registered pointer would otherwise
    // outlive it.
    platform::SetMainWindow(nullptr);
}
