// Settings pages: a page outlives its window, its window lives inside its parent, controls are
// found inside the page only, and Enter and Escape typed in a page neither close the dialog
// around it nor press its default button.

#include "settings/ui/CDialogBasePreferences.h"

#include "platform/ui/CDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kNameEdit = 3001;

// A page over one stored text, logging the operations the tests drive.
class CNamePage : public CDialogBasePreferences {
public:
    CNamePage() : CDialogBasePreferences(900, "Name") {}
    void LoadValues() override {
        log.push_back("load");
        // The edit exists only while the page has a window. Without one this finds nothing and the
        // page keeps its text.
        if (auto* edit = Item<QLineEdit>(kNameEdit)) {
            edit->setText(QString::fromStdString(name));
        }
    }
    void StoreValues() override {
        log.push_back("store");
        if (auto* edit = Item<QLineEdit>(kNameEdit)) {
            const std::string now = edit->text().toStdString();
            // Only a changed text marks the page as modified; storing "first" over "first" leaves
            // the flag alone.
            if (now != name) {
                name = now;
                SetModified(1);
            }
        }
    }
    void ResetDefaults() override { log.push_back("defaults"); }
    bool ReadSettings() override { return true; }
    bool WriteSettings() override { return true; }

    // Kept in the page and not in the edit, so it survives the window and fills the next one.
    std::string name = "first";
    std::vector<std::string> log;

protected:
    void BuildControls(QWidget* window) override {
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(CDialog::WithId(new QLineEdit(window), kNameEdit));
    }
};

// A dialog with a default OK button holding one page window.
class CHostDialog : public CDialog {
public:
    // The page window is made inside this constructor, so the page has loaded its values before
    // the dialog is ever shown. The page is only borrowed and must outlive the dialog.
    explicit CHostDialog(CNamePage& page) : CDialog(800, nullptr) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page.CreatePageWindow(this));
        page.GetPageWindow()->show();
        auto* ok = WithId(new QPushButton("OK", this), IDOK);
        // A default button is what Enter would normally press in a dialog, so okPresses reveals a
        // key that got out of the page.
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            ++okPresses;
            OnOK();
        });
    }
    int okPresses = 0;
};

// Runs action once the dialog is the active modal one. DoModal blocks its caller, so this must be
// called first, and the action has to end the dialog or DoModal will not return.
void WhenShown(QDialog* dialog, std::function<void()> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, action] {
        if (QApplication::activeModalWidget() == dialog && dialog->isVisible()) {
            // Stopped before the action runs, so events handled inside it cannot start it a second
            // time. deleteLater is used because the timer is still emitting its own signal.
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start();
}

TEST(CSettingsPage, WindowIsBuiltOnDemandAndGoesWithItsParent) {
    CNamePage page;
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(page.GetDlgItem(kNameEdit), nullptr);
    EXPECT_EQ(page.CreatePageWindow(nullptr), nullptr);
    // A QPointer becomes null when its widget is deleted, so the check after the block does not
    // touch a dead object.
    QPointer<QWidget> window;
    {
        auto parent = std::make_unique<QWidget>();
        window = page.CreatePageWindow(parent.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), parent.get());
        EXPECT_EQ(window->objectName(), "900");
        // Creating the window loads the values by itself, exactly once.
        EXPECT_EQ(page.log, std::vector<std::string>{"load"});
        EXPECT_EQ(page.Item<QLineEdit>(kNameEdit)->text(), "first");
    }
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(page.GetDlgItem(kNameEdit), nullptr);
    page.LoadValues(); // no window: touches nothing
}

TEST(CSettingsPage, ControlsAreFoundInsideThePageWindowOnly) {
    CNamePage page;
    CHostDialog dialog(page);
    EXPECT_NE(dialog.GetDlgItem(IDOK), nullptr);
    EXPECT_EQ(page.GetDlgItem(IDOK), nullptr);
    // Both lookups must give the same widget: the dialog sees into the page, but the page does not
    // see the dialog's OK button.
    EXPECT_EQ(page.GetDlgItem(kNameEdit), dialog.GetDlgItem(kNameEdit));
}

TEST(CSettingsPage, KeepsItsValuesAfterItsDialogAndShowsThemInTheNext) {
    CNamePage page;
    {
        CHostDialog dialog(page);
        WhenShown(&dialog, [&] {
            page.Item<QLineEdit>(kNameEdit)->setText("Scuderia");
            // Stored by hand before the dialog ends, since until then the new text is only in the
            // edit.
            page.StoreValues();
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(page.GetModified(), 1);
    }
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(page.name, "Scuderia");
    // Constructing the second dialog is enough to build and load a new page window; it need not be
    // shown.
    CHostDialog second(page);
    EXPECT_EQ(page.GetModified(), 0); // cleared at every opening
    EXPECT_EQ(page.Item<QLineEdit>(kNameEdit)->text(), "Scuderia");
}

TEST(CSettingsPage, EnterAndEscapeInAPageLeaveTheDialogOpenAndItsDefaultButtonUnpressed) {
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
    for (Qt::Key key : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        CNamePage page;
        CHostDialog dialog(page);
        bool stillOpen = false;
        WhenShown(&dialog, [&] {
            QWidget* edit = page.GetDlgItem(kNameEdit);
            edit->setFocus();
            QTest::keyClick(edit, key);
            QTest::keyClick(edit, key);
            // Read before EndDialog, which closes the dialog in any case.
            stillOpen = dialog.isVisible();
            // 5 is neither IDOK nor IDCANCEL, so when DoModal returns 5 it was this call that
            // ended the dialog and not one of the keys.
            dialog.EndDialog(5);
        });
        EXPECT_EQ(dialog.DoModal(), 5);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(dialog.okPresses, 0);
    }
}

} // namespace
