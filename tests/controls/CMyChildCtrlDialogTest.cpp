/*
 * Checks a child dialog whose object outlives its window, using a subclass that builds one edit in
 * code and counts its refreshes. Constructing the object makes no window; CreateChild,
 * ShowRefreshed or DoModal does, and closing destroys the window and its controls while the
 * object's data stays. The last constructor argument decides whether the contents are refreshed
 * during initialisation. The tests follow this cycle through showing, closing and showing again,
 * and also cover the keys, the owner's callback, the data exchange and messages to other windows.
 */
#include "controls/CMyChildCtrlDialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A child dialog with one edit built in code, counting its refreshes.
class CountingDialog : public CMyChildCtrlDialog {
public:
    using CMyChildCtrlDialog::CMyChildCtrlDialog;

    // The running count is written into the edit, so its text tells which refresh filled it. The
    // count also rises when the refresh is set to fail.
    bool RefreshContents() override {
        ++refreshes;
        if (edit != nullptr) {
            edit->setText(QString::number(refreshes));
        }
        return refreshSucceeds;
    }
    // The flags belong to the base class and are reached through this subclass. Until they are
    // set, the tests expect Enter and Escape to do nothing.
    void AllowEnterAndEscape() {
        m_enterAllowed = 1;
        m_escapeAllowed = 1;
    }
    // True copies from the edit to value, false the other way. Without an edit there is nothing to
    // exchange, and that counts as success.
    bool DoDataExchange(bool save) override {
        if (edit == nullptr) {
            return true;
        }
        if (save) {
            value = edit->text();
        } else {
            edit->setText(value);
        }
        return true;
    }

    int refreshes = 0;
    bool refreshSucceeds = true;
    bool initResult = true;
    QString value;
    // The window owns the edit. The QPointer turns null when the edit is destroyed, which lets the
    // tests see that closing removed the controls.
    QPointer<QLineEdit> edit;

protected:
    void BuildControls() override {
        edit = new QLineEdit(this);
        edit->setObjectName("1001");
        edit->setGeometry(4, 4, 100, 20);
    }
    bool OnInitDialog() override {
        // Keeps the base class's answer, since CreateChild returns true even when the refresh
        // during initialisation fails.
        initResult = CMyChildCtrlDialog::OnInitDialog();
        return initResult;
    }
};

class ChildDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner.resize(300, 200);
        m_owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    }
    QWidget m_owner;
};

TEST_F(ChildDialog, ShowRefreshedRefreshesOncePerShowing) {
    CountingDialog dialog(200, &m_owner, nullptr, 0);
    EXPECT_FALSE(dialog.IsWindowCreated());
    ASSERT_TRUE(dialog.CreateChild(200, &m_owner, nullptr, 0));
    EXPECT_EQ(dialog.parentWidget(), &m_owner);
    EXPECT_FALSE(dialog.isWindow());
    EXPECT_FALSE(dialog.isVisible());

    EXPECT_TRUE(dialog.ShowRefreshed());
    // The dialog is already showing, so the second call returns false and does not refresh again.
    EXPECT_FALSE(dialog.ShowRefreshed());
    EXPECT_EQ(dialog.refreshes, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.edit->text(), "1");

    EXPECT_TRUE(dialog.Close());
    EXPECT_FALSE(dialog.IsWindowCreated());
    EXPECT_TRUE(dialog.edit.isNull());
    // The object outlives its window: showing again builds and refreshes it again.
    EXPECT_TRUE(dialog.ShowRefreshed());
    EXPECT_EQ(dialog.refreshes, 2);
    ASSERT_FALSE(dialog.edit.isNull());
    EXPECT_EQ(dialog.edit->text(), "2");
}

TEST_F(ChildDialog, RefreshAtInitialisationAndItsFailure) {
    CountingDialog good(201, &m_owner, nullptr, 1);
    ASSERT_TRUE(good.CreateChild(201, &m_owner, nullptr, 1));
    EXPECT_EQ(good.refreshes, 1);
    EXPECT_TRUE(good.initResult);
    EXPECT_TRUE(good.isVisible());
    // With the last argument 1, creation has already refreshed and shown the dialog, which leaves
    // this call nothing to do.
    EXPECT_FALSE(good.ShowRefreshed());

    CountingDialog bad(202, &m_owner, nullptr, 1);
    bad.refreshSucceeds = false;
    ASSERT_TRUE(bad.CreateChild(202, &m_owner, nullptr, 1));
    EXPECT_FALSE(bad.initResult);
    // The -1 is a marker: it must survive the call on a dialog that is already showing. After
    // Close the next call shows and refreshes again, and only then is the failure reported as 1.
    int failed = -1;
    EXPECT_FALSE(bad.ShowRefreshedResult(failed));
    EXPECT_EQ(failed, -1);
    ASSERT_TRUE(bad.Close());
    EXPECT_TRUE(bad.ShowRefreshedResult(failed));
    EXPECT_EQ(failed, 1);
}

TEST_F(ChildDialog, EnterAndEscapeWaitUntilAllowed) {
    CountingDialog dialog(203, &m_owner, nullptr, 0);
    ASSERT_TRUE(dialog.CreateChild(203, &m_owner, nullptr, 0));
    ASSERT_TRUE(dialog.ShowRefreshed());
    dialog.edit->setText("typed");
    dialog.setResult(0);
    QTest::keyClick(dialog.edit.data(), Qt::Key_Return);
    QTest::keyClick(dialog.edit.data(), Qt::Key_Escape);
    // QDialog::Rejected is 0 as well, so the result alone could not reveal an Escape that got
    // through. The dialog still being visible does.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.value.isEmpty());

    dialog.AllowEnterAndEscape();
    QTest::keyClick(dialog.edit.data(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.value, "typed");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ChildDialog, NotifyOwnerAndDataExchange) {
    std::vector<std::pair<QWidget*, unsigned>> calls;
    CountingDialog silent(204, &m_owner, nullptr, 0);
    silent.NotifyOwner(7); // no callback: nothing happens
    EXPECT_FALSE(silent.GetCallback());

    CountingDialog dialog(
        205, &m_owner, [&](QWidget* owner, unsigned code) { calls.emplace_back(owner, code); }, 0);
    dialog.NotifyOwner(7);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, &m_owner);
    EXPECT_EQ(calls[0].second, 7u);

    // The callback is read back from the dialog and passed in again, so creating the window keeps
    // the one given to the constructor.
    ASSERT_TRUE(dialog.CreateChild(205, &m_owner, dialog.GetCallback(), 0));
    dialog.value = "from data";
    EXPECT_TRUE(dialog.ShowData());
    EXPECT_EQ(dialog.edit->text(), "from data");
    dialog.edit->setText("from control");
    EXPECT_TRUE(dialog.ReadData());
    EXPECT_EQ(dialog.value, "from control");
}

TEST_F(ChildDialog, SendToWindowReachesOnlyLiveWindows) {
    CountingDialog dialog(207, &m_owner, nullptr, 0);
    std::vector<WPARAM> received;
    auto* target = new QWidget(&m_owner);
    SetMessageHandler(target, WM_USER + 5, [&](const CWindowMessageEvent& m) -> LRESULT {
        received.push_back(m.wParam);
        return 17;
    });
    // The QPointer turns null when the target is deleted. The later sends then return 0 and never
    // reach the handler.
    QPointer<QWidget> held(target);
    EXPECT_EQ(dialog.SendToWindow(held, WM_USER + 5, 3, 0), 17);
    EXPECT_EQ(received, std::vector<WPARAM>{3});
    delete target;
    EXPECT_EQ(dialog.SendToWindow(held, WM_USER + 5, 4, 0), 0);
    EXPECT_EQ(dialog.SendToWindow(nullptr, WM_USER + 5, 5, 0), 0);
    EXPECT_EQ(received, std::vector<WPARAM>{3});
}

TEST_F(ChildDialog, ModalRunRefreshesAndEndsWithItsResult) {
    CountingDialog dialog(208, &m_owner, nullptr, 1);
    // Queued before DoModal because that call blocks. The lambda runs inside the modal loop, once
    // the window and its edit exist.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isModal());
        EXPECT_TRUE(dialog.isWindow());
        ASSERT_FALSE(dialog.edit.isNull());
        dialog.edit->setText("chosen");
        QTest::keyClick(dialog.edit.data(), Qt::Key_Escape); // not yet allowed
        EXPECT_TRUE(dialog.isVisible());
        dialog.AllowEnterAndEscape();
        QTest::keyClick(dialog.edit.data(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.refreshes, 1);
    EXPECT_EQ(dialog.value, "chosen");
    // The window is gone, the object and its data stay.
    EXPECT_FALSE(dialog.IsWindowCreated());
    EXPECT_FALSE(dialog.IsShown());
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    // A rejected run returns 2, the value of IDCANCEL, and not Qt's 0, just as the accepted one
    // returned 1 for IDOK.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.refreshes, 2);
}

TEST_F(ChildDialog, CloseBeforeCreationAndFixedAnswers) {
    CountingDialog dialog(206, &m_owner, nullptr, 0);
    EXPECT_TRUE(dialog.Close());
    EXPECT_EQ(dialog.SetUpControls(), 1);
    EXPECT_FALSE(dialog.DestroyWindow());
    ASSERT_TRUE(dialog.CreateChild(206, &m_owner, nullptr, 0));
    // A second window cannot be created while the first one exists.
    EXPECT_FALSE(dialog.CreateChild(206, &m_owner, nullptr, 0));
}

} // namespace
