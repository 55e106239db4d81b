// The modal dialog base: its answers for OK, Escape, the close box and EndDialog, the single
// initialisation, controls by id, the language fill and the initial size.

#include "platform/ui/CDialog.h"

#include "platform/gdi/CDC.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/WidgetHandle.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Ids apart from IDOK and IDCANCEL, which are 1 and 2 in Win32, so each lookup by id finds one
// control.
constexpr int kEditId = 1000;
constexpr int kEndSevenId = 1001;

class CSampleDialog : public CDialog {
public:
    // The controls are created here and found later only through the ids WithId gives them. Each
    // button is wired to a different way out: OnOK, OnCancel, or EndDialog directly.
    explicit CSampleDialog(QWidget* parent = nullptr) : CDialog(123, parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(WithId(new QLineEdit(this), kEditId));
        auto* seven = WithId(new QPushButton("Seven", this), kEndSevenId);
        // Qt makes a push button inside a QDialog auto-default unless told otherwise, and such a
        // button takes over Enter when it has the focus. With this off here and on Cancel, Enter
        // stays with OK.
        seven->setAutoDefault(false);
        auto* ok = WithId(new QPushButton("OK", this), IDOK);
        ok->setDefault(true);
        auto* cancel = WithId(new QPushButton("Cancel", this), IDCANCEL);
        cancel->setAutoDefault(false);
        layout->addWidget(seven);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
        // EndDialog skips OnOK and OnCancel, so this path leaves both counters at 0 and answers
        // with the number itself.
        connect(seven, &QPushButton::clicked, this, [this] { EndDialog(7); });
    }
    int inits = 0;
    int oks = 0;
    int cancels = 0;

protected:
    // The overrides count and then forward to CDialog, so the tests observe the base behaviour and
    // not a replacement of it. Leaving out a forward in OnOK or OnCancel would keep the modal loop
    // running.
    bool OnInitDialog() override {
        ++inits;
        return CDialog::OnInitDialog();
    }
    void OnOK() override {
        ++oks;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
};

// Runs action on the dialog once it is the modal window.
void WhenShown(QDialog* dialog, std::function<void()> action) {
    // DoModal blocks its caller, so the action has to be armed beforehand and is polled for from
    // inside the modal event loop. The timer has no parent and deletes itself after the one run;
    // if the dialog never becomes the modal window, it keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, action] {
        if (QApplication::activeModalWidget() == dialog && dialog->isVisible()) {
            // Stopping comes before the action so that an action which processes events cannot be
            // started twice. deleteLater rather than delete, because the lambda being executed
            // belongs to the timer's connection.
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start();
}

// Every way of closing is checked for both the answer of DoModal and the handler it went through.
// A result of IDCANCEL alone would not prove that OnCancel was called.
TEST(CDialog, DoModalAnswersByHowTheDialogWasClosed) {
    struct SCase {
        const char* what;
        std::function<void(CSampleDialog&)> close;
        int result;
        int oks;
        int cancels;
    };
    const SCase cases[] = {
        {"OK button",
         [](CSampleDialog& d) { static_cast<QPushButton*>(d.GetDlgItem(IDOK))->click(); }, IDOK, 1,
         0},
        {"Enter in the edit presses the default button",
         [](CSampleDialog& d) { QTest::keyClick(d.GetDlgItem(kEditId), Qt::Key_Return); }, IDOK, 1,
         0},
        {"Escape", [](CSampleDialog& d) { QTest::keyClick(d.GetDlgItem(kEditId), Qt::Key_Escape); },
         IDCANCEL, 0, 1},
        {"close box", [](CSampleDialog& d) { d.close(); }, IDCANCEL, 0, 1},
        {"Cancel button",
         [](CSampleDialog& d) { static_cast<QPushButton*>(d.GetDlgItem(IDCANCEL))->click(); },
         IDCANCEL, 0, 1},
        {"EndDialog(7)",
         [](CSampleDialog& d) { static_cast<QPushButton*>(d.GetDlgItem(kEndSevenId))->click(); }, 7,
         0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case starts the counters at 0. The lambda may capture it and the
        // case by reference because it runs inside DoModal, before either goes out of scope.
        CSampleDialog dialog;
        WhenShown(&dialog, [&] {
            // The edit gets the focus so that the key cases start from a control which is not
            // itself a button.
            dialog.GetDlgItem(kEditId)->setFocus();
            c.close(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.oks, c.oks);
        EXPECT_EQ(dialog.cancels, c.cancels);
    }
}

// Construction alone does not initialise, the first modal run does so before the window is
// visible, and a second run of the same object does not repeat it.
TEST(CDialog, InitialisesOnceBeforeTheFirstShow) {
    CSampleDialog dialog;
    EXPECT_EQ(dialog.inits, 0);
    // Starts at a value no count can have, so the check below also fails if the action never ran.
    int initsWhenShown = -1;
    WhenShown(&dialog, [&] {
        initsWhenShown = dialog.inits;
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(initsWhenShown, 1);
    // The second run ends with another answer, which shows that the result of the first one is not
    // kept.
    WhenShown(&dialog, [&] { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.inits, 1);
}

TEST(CDialog, FindsEnablesAndShowsControlsById) {
    CSampleDialog dialog;
    ASSERT_NE(dialog.GetDlgItem(kEditId), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(dialog.GetDlgItem(kEditId)), nullptr);
    // An unknown id gives a null pointer here, and false from EnableDlgItem and ShowDlgItem below.
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
    EXPECT_TRUE(dialog.EnableDlgItem(kEditId, false));
    EXPECT_FALSE(dialog.GetDlgItem(kEditId)->isEnabled());
    // A child widget counts as visible only while its window is shown, so the dialog must be shown
    // before the visibility checks mean anything.
    dialog.show();
    EXPECT_TRUE(dialog.ShowDlgItem(kEndSevenId, false));
    EXPECT_FALSE(dialog.GetDlgItem(kEndSevenId)->isVisible());
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isVisible());
    EXPECT_FALSE(dialog.EnableDlgItem(4242, true));
    EXPECT_FALSE(dialog.ShowDlgItem(4242, true));
    // The resource number given to the constructor becomes the object name as text. The language
    // fill passes the same text as its dialog key.
    EXPECT_EQ(dialog.objectName(), "123");
}

// Keeps the key and table as strings of its own, so the records do not depend on how long the
// filler's char pointers stay valid.
struct SFillCall {
    QWidget* window = nullptr;
    std::string dialogKey;
    std::string table;
};
// The filler lambda captures nothing and records here instead. The list outlives a test, so it is
// cleared before use.
std::vector<SFillCall> s_fills;

TEST(CDialog, FillsItsTextsFromItsLanguageTableOnce) {
    s_fills.clear();
    lang::SetDialogFiller(
        [](platform::WindowHandle window, const char* key, const char* table, int) {
            s_fills.push_back({platform::WidgetOf(window), key, table});
            return 0;
        });
    CSampleDialog dialog;
    // The table name has to be set before the first show, since that is when the texts are filled.
    dialog.SetLanguageTable("IDD_SAMPLE");
    dialog.show();
    dialog.hide();
    // The second show must not fill again, otherwise there would be two records.
    dialog.show();
    // The filler is global, so it is removed before the ASSERT, which could leave the test early
    // and let later dialogs report to it.
    lang::SetDialogFiller(nullptr);
    ASSERT_EQ(s_fills.size(), 1u);
    EXPECT_EQ(s_fills[0].window, &dialog);
    EXPECT_EQ(s_fills[0].dialogKey, "123");
    EXPECT_EQ(s_fills[0].table, "IDD_SAMPLE");
}

// A dialog unit is a quarter of the font's base width and an eighth of its base height. With base
// units of 6 x 13, 400 x 300 units become 600 x 488 pixels, the height being rounded up from
// 487.5.
TEST(CDialog, OpensAtLeastAsLargeAsItsResourceInDialogUnits) {
    CFont font;
    // The size is given in tenths of a point, so 80 is an 8-point font.
    ASSERT_TRUE(font.CreatePointFont(80, "MS Shell Dlg"));
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font);
    const CSize units = platform::DialogBaseUnits(measure);
    CSampleDialog dialog;
    dialog.SetResourceSize(400, 300);
    dialog.show();
    // At least, not exactly: the layout may need more room than the resource size asks for.
    EXPECT_GE(dialog.width(), platform::MulDiv(400, units.cx, 4));
    EXPECT_GE(dialog.height(), platform::MulDiv(300, units.cy, 8));
    EXPECT_GT(dialog.width(), 400); // dialog units are larger than pixels with any dialog font
}

} // namespace
