// The file chooser of the Qt services, driven in Qt's own dialog: which files a filter offers
// (ignoring letter case), several files in the order chosen, what the request sets up, and the
// answers of Cancel, closing and a filter without file types; names refused for a missing
// folder or a read-only file, and a dialog that keeps its size.

#include "platform/ui/QtUiServices.h"

#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the action on the next modal window of type T; the watch, which ends by itself once it
// has acted.
template <class T> QPointer<QTimer> WhenModal(std::function<void(T*)> action) {
    // The timer has no parent and deletes itself after acting. The returned QPointer turns null at
    // that moment, so a caller may delete through it whether or not a window came.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast also selects the window: a watch for a message box ignores the file dialog
        // beneath it and tries again at the next tick, 5 ms later. With no modal window the cast
        // gives null as well.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action, because actions wait in nested event loops where a
            // running timer would fire again and start the action a second time. deleteLater()
            // keeps the timer alive while its own slot is still running.
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
    return timer;
}

// Call this before ChooseFiles, which returns only when the dialog has ended; the action then runs
// from inside the dialog's event loop and must end the dialog itself, or the test hangs.
void WhenShown(std::function<void(QFileDialog*)> action) {
    (void)WhenModal<QFileDialog>(std::move(action));
}

// Types the name into the dialog and presses Enter, as a user does; the text of the warning box
// that the dialog shows in answer (closed with its OK), empty without one.
std::string TypeAndEnter(QFileDialog* dialog, const QString& name) {
    // The name belongs to the line edit inside Qt's own dialog. A native dialog has no such child,
    // so the lookup would give null.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit == nullptr) {
        ADD_FAILURE() << "no file name edit";
        return {};
    }
    std::string warning;
    // Set up before Enter is sent: the warning box runs its own event loop inside that key click,
    // which does not return until something has closed the box.
    const QPointer<QTimer> watch = WhenModal<QMessageBox>([&warning](QMessageBox* box) {
        warning = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    // Back in the name box, as after closing a warning: Qt drops an earlier choice in the list
    // only while the box has the focus.
    dialog->activateWindow();
    edit->setFocus(Qt::MouseFocusReason);
    // Focus arrives through window system events, so it is waited for, up to a second, rather than
    // assumed.
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 1000));
    // The typed keys must replace what is there. On a second call after a refusal, "other.tlx"
    // would otherwise be added to the "a.tlx" still in the box.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    // A watch left running would later write into the local warning after this function has
    // returned, and would close a box meant for another watch. If it has already deleted itself,
    // the pointer is null and this does nothing.
    delete watch.data(); // no box came
    return warning;
}

// The file names the dialog's list shows, once its folder has been read.
std::vector<std::string> Offered(QFileDialog* dialog) {
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (view == nullptr || view->model() == nullptr) {
        ADD_FAILURE() << "no list in the file dialog";
        return {};
    }
    const QAbstractItemModel* model = view->model();
    // The folder is read in the background.
    (void)QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 3000);
    // The wait above ends with the first row, so this gives the remaining rows and the filter time
    // to settle. For an empty list the wait runs its full three seconds and the result is empty.
    QTest::qWait(50);
    std::vector<std::string> names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        names.push_back(model->index(row, 0, view->rootIndex()).data().toString().toStdString());
    }
    // Sorted by character code, so capitals come first: "B.TLX" stands before "a.tlx" in the
    // expected lists, whatever order the view uses.
    std::sort(names.begin(), names.end());
    return names;
}

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two .tlx names differ in letter case to test the filter, and c.txt is the file that
        // it must hide.
        for (const char* name : {"a.tlx", "B.TLX", "c.txt"}) {
            std::ofstream(dir.File(name)) << "x";
        }
    }
    platform::SFileChooserRequest Request() const {
        platform::SFileChooserRequest r;
        // A description and its pattern, separated by a bar and closed by two. They differ in
        // letter case so that a test can see which of them reaches the dialog.
        r.filter = "VEK - Zentor 2 (*.tlx)|*.TLX||";
        r.initialFolder = dir.Path();
        r.mustExist = true;
        return r;
    }
    testsupport::TempDir dir;
    platform::QtUiServices ui;
};

TEST_F(FileChooserTest, FilterOffersFilesIgnoringLetterCase) {
    std::vector<std::string> offered;
    QStringList types;
    WhenShown([&](QFileDialog* dialog) {
        offered = Offered(dialog);
        types = dialog->nameFilters();
        dialog->reject();
    });
    EXPECT_TRUE(ui.ChooseFiles(nullptr, Request()).empty());
    EXPECT_EQ(offered, (std::vector<std::string>{"B.TLX", "a.tlx"})); // sorted
    // The pattern in the brackets is the capital one from the second part, so the description's
    // own "(*.tlx)" has been replaced rather than repeated.
    EXPECT_EQ(types, QStringList{"VEK - Zentor 2 (*.TLX)"});
}

TEST_F(FileChooserTest, SeveralChosenFilesComeBackInTheirOrder) {
    platform::SFileChooserRequest request = Request();
    request.multiSelect = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenShown([&](QFileDialog* dialog) {
        mode = dialog->fileMode();
        (void)Offered(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Qt's dialog reads several names from this box when each is in double quotes.
        name->setText(QStringLiteral("\"B.TLX\" \"a.tlx\""));
        // QFileDialog declares accept() as protected, while it is public in QDialog. The call is
        // virtual, so QFileDialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ui.ChooseFiles(nullptr, request),
              (std::vector<std::string>{dir.File("B.TLX"), dir.File("a.tlx")}));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
}

TEST_F(FileChooserTest, RequestSetsUpTheDialog) {
    struct SCase {
        const char* what;
        bool open;
        bool mustExist;
        bool overwritePrompt;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode mode;
        bool confirmOverwrite;
    };
    // mustExist decides the file mode when opening, and the save rows all expect AnyFile, since a
    // new name must be possible. overwritePrompt alone separates the two save rows.
    const SCase cases[] = {
        {"open, must exist", true, true, false, QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
         true},
        {"open, any name", true, false, false, QFileDialog::AcceptOpen, QFileDialog::AnyFile, true},
        {"save with prompt", false, false, true, QFileDialog::AcceptSave, QFileDialog::AnyFile,
         true},
        {"save without prompt", false, false, false, QFileDialog::AcceptSave, QFileDialog::AnyFile,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SFileChooserRequest request = Request();
        request.open = c.open;
        request.mustExist = c.mustExist;
        request.overwritePrompt = c.overwritePrompt;
        request.title = "Choose a test";
        request.initialName = "a.tlx";
        QString title;
        QString folder;
        QString typed;
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        // Directory here and true for native below are values that no case expects, so the checks
        // fail if the action never ran.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        bool confirm = false;
        bool native = true;
        WhenShown([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            accept = dialog->acceptMode();
            mode = dialog->fileMode();
            // The Qt option is a negative one and is turned round here, so that true means the
            // dialog asks before overwriting.
            confirm = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                typed = name->text();
            }
            dialog->reject();
        });
        EXPECT_TRUE(ui.ChooseFiles(nullptr, request).empty());
        EXPECT_EQ(title, "Choose a test");
        EXPECT_EQ(folder.toStdString(), dir.Path());
        EXPECT_EQ(typed, "a.tlx");
        EXPECT_EQ(accept, c.accept);
        EXPECT_EQ(mode, c.mode);
        // An open dialog overwrites nothing, so the value is compared for the save rows only.
        if (!c.open) {
            EXPECT_EQ(confirm, c.confirmOverwrite);
        }
        // The other tests find the name box and the list by object name, which works only in Qt's
        // own dialog.
        EXPECT_FALSE(native);
    }
}

TEST_F(FileChooserTest, BadFiltersGiveNoFileTypesAndClosingGivesNoPath) {
    // Empty, without bars, bars with nothing between them, and a pattern without a bar: none
    // yields a description and pattern pair, so the dialog must show c.txt too instead of an empty
    // list.
    for (const char* filter : {"", "no bars at all", "|||", "(*.tlx)"}) {
        SCOPED_TRACE(filter);
        platform::SFileChooserRequest request = Request();
        request.filter = filter;
        std::vector<std::string> offered;
        WhenShown([&](QFileDialog* dialog) {
            offered = Offered(dialog);
            // Closing the window must give the same empty result as the reject() used in the other
            // tests.
            dialog->close();
        });
        EXPECT_TRUE(ui.ChooseFiles(nullptr, request).empty());
        EXPECT_EQ(offered, (std::vector<std::string>{"B.TLX", "a.tlx", "c.txt"}));
    }
}

TEST_F(FileChooserTest, RefusedNamesAreSaidAndTheDialogStaysOpenForAnother) {
    std::filesystem::permissions(dir.File("a.tlx"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
    // The writable counterpart of a.tlx: an existing file that refuseReadOnly must let through.
    std::ofstream(dir.File("free.tlx")) << "x";
    struct SCase {
        const char* what;
        bool open;
        bool pathMustExist;
        bool refuseReadOnly;
        const char* typed;
        const char* warning; // empty: the typed name is returned
    };
    // Each refusal has a partner row with the flag off, where the same name is returned:
    // "missing/run.tlx" is refused with pathMustExist and accepted without it, and a.tlx likewise
    // with refuseReadOnly.
    const SCase cases[] = {
        {"save: a name in a missing folder", false, true, false, "missing/run.tlx",
         "The folder does not exist."},
        {"save: a missing folder allowed", false, false, false, "missing/run.tlx", ""},
        {"save: a read-only target", false, false, true, "a.tlx", "This file is read-only."},
        {"save: a read-only target allowed", false, true, false, "a.tlx", ""},
        {"save: a writable target", false, true, true, "free.tlx", ""},
        {"save: a new name in the folder", false, true, true, "new.tlx", ""},
        {"open: a read-only file", true, false, true, "a.tlx", "This file is read-only."},
        {"open: a name in a missing folder", true, true, false, "missing/a.tlx",
         "The folder does not exist."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SFileChooserRequest request = Request();
        request.open = c.open;
        // Otherwise Qt itself would refuse names that do not exist, such as other.tlx in the open
        // rows, and hide which check gave the answer.
        request.mustExist = false;
        request.pathMustExist = c.pathMustExist;
        request.refuseReadOnly = c.refuseReadOnly;
        request.title = "Export test";
        std::string warning;
        bool stayedOpen = false;
        WhenShown([&](QFileDialog* dialog) {
            warning = TypeAndEnter(dialog, QString::fromUtf8(c.typed));
            // Read straight after the first name: a refused name leaves the dialog visible, an
            // accepted one has closed it.
            stayedOpen = dialog->isVisible();
            if (stayedOpen) {
                // Another name is taken at once.
                EXPECT_EQ(TypeAndEnter(dialog, QStringLiteral("other.tlx")), "");
            }
            // Still visible means that the second name was refused too. Rejecting lets ChooseFiles
            // return, so the test fails instead of hanging.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        const std::vector<std::string> chosen = ui.ChooseFiles(nullptr, request);
        if (*c.warning != 0) {
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
            EXPECT_TRUE(stayedOpen);
            // Only the second name comes back; the refused one must leave no trace in the result.
            EXPECT_EQ(chosen, std::vector<std::string>{dir.File("other.tlx")});
        } else {
            EXPECT_EQ(warning, "");
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(chosen, std::vector<std::string>{dir.File(c.typed)});
        }
    }
}

TEST_F(FileChooserTest, OnlyAResizableDialogCanBeResized) {
    for (const bool resizable : {true, false}) {
        SCOPED_TRACE(resizable);
        platform::SFileChooserRequest request = Request();
        request.resizable = resizable;
        QSize before;
        QSize after;
        // Starts as the opposite of the expected value, so the check at the end fails if the
        // action never ran.
        bool grip = !resizable;
        WhenShown([&](QFileDialog* dialog) {
            before = dialog->size();
            grip = dialog->isSizeGripEnabled();
            // Qt keeps resize() within a widget's minimum and maximum size, so a dialog of fixed
            // size ignores the extra 200 by 150 pixels and after equals before.
            dialog->resize(before + QSize(200, 150));
            after = dialog->size();
            dialog->reject();
        });
        EXPECT_TRUE(ui.ChooseFiles(nullptr, request).empty());
        // A default QSize counts as empty. Without this check the fixed-size case would pass with
        // two unset, equal sizes.
        EXPECT_FALSE(before.isEmpty());
        EXPECT_EQ(after != before, resizable);
        EXPECT_EQ(grip, resizable);
    }
}

} // namespace
