/*
 * Runs the real Qt dialogs behind QtUiServices and checks both what they show and what they
 * return. Each dialog call blocks until its dialog closes, so a test first arms WhenShown with an
 * action that inspects the dialog, fills it in and closes it. The action copies what it sees into
 * locals of the test, which are compared after the blocking call has returned. Cancelled dialogs
 * are covered as well: they give No, an empty string, an empty optional or false, depending on the
 * call.
 */
#include "platform/ui/QtUiServices.h"

#include "platform/ui/PrinterTargets.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Runs action on the modal dialog of type T as soon as it is shown.
template <typename T> void WhenShown(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The lambda holds its own copy of the action, because the parameter is gone by the time the
    // timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // With no modal widget up yet, or one of another type, the cast gives null and the next
        // tick 5 ms later tries again.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, since the action may process events and a further
            // tick would run it twice.
            timer->stop();
            // Deferred because this code runs inside the timer's own signal; deleting the timer
            // here would destroy the running lambda.
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

TEST(QtUiServices, MessageBoxShowsTextIconAndButtonsAndGivesTheAnswer) {
    platform::QtUiServices ui;
    struct Case {
        MessageIcon icon;
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        QMessageBox::Icon qtIcon;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageIcon::Question, MessageButtons::YesNo, QMessageBox::Yes, QMessageBox::Question,
         MessageAnswer::Yes},
        {MessageIcon::Question, MessageButtons::YesNo, QMessageBox::No, QMessageBox::Question,
         MessageAnswer::No},
        {MessageIcon::Warning, MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Warning,
         MessageAnswer::Ok},
        {MessageIcon::Information, MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Information,
         MessageAnswer::Ok},
    };
    // Every case opens a box of its own, so WhenShown is armed afresh in each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.press));
        QString seenText;
        QString seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons seenButtons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = box->standardButtons();
            // The click closes the box and so lets the blocked ShowMessage return.
            box->button(c.press)->click();
        });
        EXPECT_EQ(ui.ShowMessage(nullptr, "Create folder '/t/x'?", "Download", c.icon, c.buttons),
                  c.answer);
        EXPECT_EQ(seenText, "Create folder '/t/x'?");
        EXPECT_EQ(seenTitle, "Download");
        EXPECT_EQ(seenIcon, c.qtIcon);
        // Compares the whole set of buttons, so an extra button fails as well as a missing one.
        EXPECT_EQ(seenButtons, c.buttons == MessageButtons::YesNo
                                   ? (QMessageBox::Yes | QMessageBox::No)
                                   : QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// Both kinds of question show the same Yes and No buttons and differ only in the default one:
// Enter gives Yes for YesNo and No for YesNoKeeping.
TEST(QtUiServices, EnterGivesTheDefaultAnswerWhichKeepsTheUsersWorkWhereTheQuestionSaysSo) {
    platform::QtUiServices ui;
    const struct {
        MessageButtons buttons;
        MessageAnswer onEnter;
    } cases[] = {
        {MessageButtons::YesNo, MessageAnswer::Yes},
        {MessageButtons::YesNoKeeping, MessageAnswer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        QMessageBox::StandardButtons seenButtons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            seenButtons = box->standardButtons();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, which is why the event can
            // live on the stack.
            QApplication::sendEvent(box, &enter);
        });
        EXPECT_EQ(ui.ShowMessage(nullptr, "Close anyway and lose them?", "", MessageIcon::Question,
                                 c.buttons),
                  c.onEnter);
        EXPECT_EQ(seenButtons, QMessageBox::Yes | QMessageBox::No);
    }
}

TEST(QtUiServices, ClosingAYesNoBoxAnswersNo) {
    platform::QtUiServices ui;
    QString title;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        // Rejecting ends the box without a button having been clicked, and the answer must then be
        // the one that agrees to nothing.
        box->reject();
    });
    EXPECT_EQ(ui.ShowMessage(nullptr, "?", "", MessageIcon::Question, MessageButtons::YesNo),
              MessageAnswer::No);
    // The caption passed was empty, so the title falls back to the application's name.
    EXPECT_EQ(title, QApplication::applicationName());
}

// A short text does not make the box narrower than its caption and the title bar's buttons.
TEST(QtUiServices, AMessageBoxIsWideEnoughForItsCaption) {
    platform::QtUiServices ui;
    // The empty caption is a case too: the title is then the application's name, and the box has
    // to be wide enough for that.
    for (const char* caption : {"", "QZ2Analysis - Beacon shift of the test"}) {
        SCOPED_TRACE(caption);
        int width = 0;
        int captionWidth = 0;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            // Measures the title the box really carries, in the box's own font, rather than the
            // caption passed in.
            captionWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->button(QMessageBox::Ok)->click();
        });
        (void)ui.ShowMessage(nullptr, "?", caption, MessageIcon::Warning, MessageButtons::Ok);
        // A title of no width would make the next check pass for almost every box.
        ASSERT_GT(captionWidth, 0);
        // The 100 pixels on top of the text are the room kept for the title bar's buttons.
        EXPECT_GE(width, captionWidth + 100);
    }
}

TEST(QtUiServices, FolderBrowserGivesTheFolderOrNothing) {
    testsupport::TempDir dir;
    // The folder has to exist before the dialog can select and accept it.
    std::filesystem::create_directories(dir.File("Tests"));
    platform::QtUiServices ui;
    QString title;
    bool foldersOnly = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory &&
                      dialog->testOption(QFileDialog::ShowDirsOnly);
        dialog->setDirectory(QString::fromStdString(dir.Path()));
        dialog->selectFile(QString::fromStdString(dir.File("Tests")));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
        // virtual, it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ui.BrowseForFolder(nullptr, "Select folder"), dir.File("Tests"));
    EXPECT_EQ(title, "Select folder");
    EXPECT_TRUE(foldersOnly);

    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(ui.BrowseForFolder(nullptr, "Select folder"), "");
}

TEST(QtUiServices, ColourDialogStartsAtTheColourAndGivesTheChoice) {
    platform::QtUiServices ui;
    QColor initial;
    WhenShown<QColorDialog>([&](QColorDialog* dialog) {
        // Read before the new colour is set, so it is the colour the dialog opened with. In
        // 0x00332211 the lowest byte is red, which makes it red 0x11, green 0x22, blue 0x33.
        initial = dialog->currentColor();
        // The way back uses the same byte order: red 0x10, green 0x20, blue 0x30 become
        // 0x00302010.
        dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
        dialog->accept();
    });
    // 0x00BBGGRR
    EXPECT_EQ(ui.ChooseColour(nullptr, 0x00332211u), std::optional<uint32_t>(0x00302010u));
    EXPECT_EQ(initial, QColor(0x11, 0x22, 0x33));

    WhenShown<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // A cancel gives no value at all rather than the starting colour, so the caller can tell it
    // from a choice of white.
    EXPECT_EQ(ui.ChooseColour(nullptr, 0x00FFFFFFu), std::nullopt);
}

} // namespace

namespace {

TEST(QtUiServices, CredentialsPromptGivesWhatWasTypedOrNothing) {
    platform::QtUiServices ui;
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // QDialog matches dialogs of every derived class, so the prompt's own class need not be
        // known here.
        WhenShown<QDialog>([&](QDialog* dialog) {
            auto* user = dialog->findChild<QLineEdit*>("user");
            auto* password = dialog->findChild<QLineEdit*>("password");
            ASSERT_NE(user, nullptr);
            ASSERT_NE(password, nullptr);
            echo = password->echoMode();
            user->setText("anna");
            password->setText("S3cret");
            // The same text is typed in both rounds, so the empty answer after Cancel shows that
            // typed input is dropped.
            accept ? dialog->accept() : dialog->reject();
        });
        const auto answer = ui.AskCredentials(nullptr, "http File Download", "Log in to h");
        EXPECT_EQ(echo, QLineEdit::Password);
        // Stops the test on a mismatch, before the optional is read below.
        ASSERT_EQ(answer.has_value(), accept);
        if (accept) {
            EXPECT_EQ(answer->user, "anna");
            EXPECT_EQ(answer->password, "S3cret");
        }
    }
}

} // namespace

namespace {

TEST(QtUiServices, PrintDialogListsTheSystemsPrintersAndPrintingToPdf) {
    platform::QtUiServices ui;
    QPrinter printer(QPrinter::HighResolution);
    std::vector<std::string> listed;
    WhenShown<QPrintDialog>([&listed](QPrintDialog* dialog) {
        // If the list is not found, nothing is collected and the comparison after the call fails.
        if (const auto* printers = dialog->findChild<QComboBox*>("printers")) {
            for (int i = 0; i < printers->count(); ++i) {
                listed.push_back(printers->itemText(i).toStdString());
            }
        }
        dialog->reject();
    });
    EXPECT_FALSE(ui.RunPrintDialog(nullptr, printer, {1, 3}));
    // The order counts: the system's printers as SystemPrinterNames gives them, then the PDF entry
    // last. With no printers installed the PDF entry stands alone.
    std::vector<std::string> expected = platform::SystemPrinterNames();
    expected.push_back("Print to File (PDF)");
    EXPECT_EQ(listed, expected);
}

TEST(QtUiServices, PrintDialogSetsTheChosenFileAndPagesOnThePrinter) {
    testsupport::TempDir folder;
    const std::string path = folder.File("chosen.pdf");
    platform::QtUiServices ui;
    QPrinter printer(QPrinter::HighResolution);
    // The printer starts with another file name, so finding chosen.pdf afterwards proves that the
    // dialog's choice replaced it.
    platform::SetPdfTarget(printer, folder.File("first.pdf"));
    bool rangeOffered = false;
    WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* file = dialog->findChild<QLineEdit*>("filename");
        auto* range = dialog->findChild<QAbstractButton*>("printRange");
        auto* from = dialog->findChild<QSpinBox*>("from");
        auto* to = dialog->findChild<QSpinBox*>("to");
        if (file == nullptr || range == nullptr || from == nullptr || to == nullptr) {
            // Closing the dialog when a control is missing lets the blocked call return, and the
            // test fails at its ASSERT_TRUE instead of hanging.
            dialog->reject();
            return;
        }
        // The upper limit of 3 comes from the page range {1, 3} passed to RunPrintDialog.
        rangeOffered = range->isEnabled() && to->maximum() == 3;
        file->setText(QString::fromStdString(path));
        range->click();
        // Both values differ from a plain "all pages" result in at least the first page: 2 to 3
        // out of 1 to 3.
        from->setValue(2);
        to->setValue(3);
        dialog->accept();
    });
    ASSERT_TRUE(ui.RunPrintDialog(nullptr, printer, {1, 3}));
    EXPECT_TRUE(rangeOffered);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName().toStdString(), path);
    EXPECT_EQ(printer.fromPage(), 2);
    EXPECT_EQ(printer.toPage(), 3);
}

} // namespace
