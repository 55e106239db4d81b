// The lap-time dialog driven as a user drives it, with key presses and clicks offscreen, and the
// document running the main frame's dialog.

#include "app/ui/CDlg_TempoGiro.h"

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "controls/CXEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Dlg = CDlg_TempoGiro;
using testsupport::AnalyzerAppTest;

class TempoGiroTest : public ::testing::Test {
protected:
    Dlg& Open(int maximumMs) {
        dialog = std::make_unique<Dlg>(maximumMs, nullptr, true, 0);
        dialog->SetGermanOrItalianLocale(false);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    [[nodiscard]] CXEdit* Edit(int id) const {
        return dialog->findChild<CXEdit*>(QString::number(id));
    }
    [[nodiscard]] std::string Text(int id) const { return Edit(id)->text().toStdString(); }
    [[nodiscard]] QPushButton* Ok() const {
        return dialog->findChild<QPushButton*>(QString::number(IDOK));
    }
    // Clicks into the edit and types there.
    void Type(int id, const QString& keys) {
        Edit(id)->setFocus();
        QTest::keyClicks(Edit(id), keys);
    }
    void Clear(int id) {
        Edit(id)->setFocus();
        Edit(id)->selectAll();
        QTest::keyClick(Edit(id), Qt::Key_Backspace);
    }
    void Leave(int id) { QTest::keyClick(Edit(id), Qt::Key_Tab); }
    // Space on the focused check box, as a user without the mouse switches it.
    void ClickOnlySeconds() {
        auto* box = dialog->findChild<QCheckBox*>(QString::number(Dlg::kOnlySecondsCheck));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }

    std::unique_ptr<Dlg> dialog;
};

} // namespace

TEST_F(TempoGiroTest, ControlsCarryTheirIdsAndTexts) {
    Open(0);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Insert lap time");
    EXPECT_EQ(dialog->GetDialogId(), 248);
    EXPECT_EQ(dialog->findChild<QCheckBox*>(QString::number(Dlg::kOnlySecondsCheck))->text(),
              QStringLiteral("Use Only Seconds"));
    const struct {
        int id;
        const char* text;
    } labels[] = {{Dlg::kFirstSeparator, ":"},
                  {Dlg::kSecondSeparator, ":"},
                  {Dlg::kMinutesLabel, "min"},
                  {Dlg::kSecondsLabel, "sec"},
                  {Dlg::kMillisecondsLabel, "msec"}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.id);
        EXPECT_EQ(dialog->findChild<QLabel*>(QString::number(l.id))->text().toStdString(), l.text);
    }
    const struct {
        int id;
        int kind;
        int length;
    } edits[] = {{Dlg::kMinutesEdit, CXEdit::kUnsignedInteger, 10},
                 {Dlg::kSecondsEdit, CXEdit::kUnsignedInteger, 2},
                 {Dlg::kMillisecondsEdit, CXEdit::kUnsignedInteger, 3},
                 {Dlg::kSecondsValueEdit, CXEdit::kDecimal, 12}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(Edit(e.id)->GetKind(), e.kind);
        EXPECT_EQ(Edit(e.id)->GetMaximumLength(), e.length);
    }
    // The three edits show, the seconds edit does not; OK waits for a time.
    EXPECT_TRUE(Edit(Dlg::kMinutesEdit)->isVisible());
    EXPECT_FALSE(Edit(Dlg::kSecondsValueEdit)->isVisible());
    EXPECT_TRUE(Edit(Dlg::kMinutesEdit)->hasFocus());
    EXPECT_FALSE(Ok()->isEnabled());
}

TEST_F(TempoGiroTest, TheMaximumDisablesFieldsAndLowersWhatExceedsIt) {
    {
        SCOPED_TRACE("45 000 ms: seconds lowered when the edit is left");
        Open(45000);
        EXPECT_FALSE(Edit(Dlg::kMinutesEdit)->isEnabled());
        EXPECT_TRUE(Edit(Dlg::kSecondsEdit)->isEnabled());
        Type(Dlg::kSecondsEdit, "50");
        EXPECT_EQ(dialog->GetSeconds(), 50); // typing alone does not lower
        Type(Dlg::kMillisecondsEdit, "0");
        EXPECT_EQ(dialog->GetSeconds(), 45);
        EXPECT_EQ(Text(Dlg::kSecondsEdit), "45");
        EXPECT_EQ(dialog->GetMilliseconds(), 0);
    }
    {
        SCOPED_TRACE("800 ms: milliseconds lowered at once");
        Open(800);
        EXPECT_FALSE(Edit(Dlg::kMinutesEdit)->isEnabled());
        EXPECT_FALSE(Edit(Dlg::kSecondsEdit)->isEnabled());
        Type(Dlg::kMillisecondsEdit, "900");
        EXPECT_EQ(Text(Dlg::kMillisecondsEdit), "800");
        EXPECT_EQ(dialog->GetMilliseconds(), 800);
    }
    {
        SCOPED_TRACE("90 000 ms: minutes, then seconds lowered");
        Open(90000);
        Type(Dlg::kMinutesEdit, "3");
        Type(Dlg::kSecondsEdit, "40");
        Type(Dlg::kMillisecondsEdit, "500");
        Leave(Dlg::kMillisecondsEdit);
        EXPECT_EQ(Text(Dlg::kMinutesEdit), "1");
        EXPECT_EQ(Text(Dlg::kSecondsEdit), "30");
        EXPECT_EQ(Text(Dlg::kMillisecondsEdit), "");
        EXPECT_EQ(dialog->GetMilliseconds(), 0);
    }
}

TEST_F(TempoGiroTest, TypedFieldsAreBoundedAndOkFollowsTheTotal) {
    Open(0);
    Type(Dlg::kMinutesEdit, "1");
    Type(Dlg::kSecondsEdit, "75");
    EXPECT_EQ(dialog->GetSeconds(), 60); // 60, not 59: 1 min 60 s is 2 min
    EXPECT_TRUE(Ok()->isEnabled());
    Clear(Dlg::kMinutesEdit);
    Clear(Dlg::kSecondsEdit);
    EXPECT_EQ(dialog->GetMinutes(), 0);
    EXPECT_EQ(dialog->GetSeconds(), 0);
    EXPECT_FALSE(Ok()->isEnabled());
    Type(Dlg::kMillisecondsEdit, "5");
    EXPECT_TRUE(Ok()->isEnabled());
    Type(Dlg::kSecondsEdit, "0");
    EXPECT_TRUE(Ok()->isEnabled());
    Clear(Dlg::kMillisecondsEdit);
    EXPECT_FALSE(Ok()->isEnabled());

    Type(Dlg::kMinutesEdit, "1");
    Type(Dlg::kSecondsEdit, "2");
    Type(Dlg::kMillisecondsEdit, "345");
    QTest::mouseClick(Ok(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(dialog->GetMinutes(), 1);
    EXPECT_EQ(dialog->GetSeconds(), 2);
    EXPECT_EQ(dialog->GetMilliseconds(), 345);
}

TEST_F(TempoGiroTest, SecondsModeConvertsBothWaysAndDropsTheMinus) {
    Open(0);
    Type(Dlg::kMinutesEdit, "1");
    Type(Dlg::kSecondsEdit, "23");
    Type(Dlg::kMillisecondsEdit, "45");
    ClickOnlySeconds();
    EXPECT_TRUE(Edit(Dlg::kSecondsValueEdit)->isVisible());
    EXPECT_FALSE(Edit(Dlg::kMinutesEdit)->isVisible());
    EXPECT_EQ(Text(Dlg::kSecondsValueEdit), "83.045");

    Clear(Dlg::kSecondsValueEdit);
    EXPECT_FALSE(Ok()->isEnabled());
    Type(Dlg::kSecondsValueEdit, "-0");
    EXPECT_EQ(Text(Dlg::kSecondsValueEdit), "0");
    EXPECT_FALSE(Ok()->isEnabled());
    Clear(Dlg::kSecondsValueEdit);
    Type(Dlg::kSecondsValueEdit, "-83.0455");
    EXPECT_EQ(Text(Dlg::kSecondsValueEdit), "83.0455");
    EXPECT_TRUE(Ok()->isEnabled());

    ClickOnlySeconds();
    EXPECT_EQ(Text(Dlg::kMinutesEdit), "1");
    EXPECT_EQ(Text(Dlg::kSecondsEdit), "23");
    EXPECT_EQ(Text(Dlg::kMillisecondsEdit), "46");
    EXPECT_TRUE(Edit(Dlg::kMinutesEdit)->isVisible());

    // OK in seconds mode answers the value split into the three fields.
    ClickOnlySeconds();
    Clear(Dlg::kSecondsValueEdit);
    Type(Dlg::kSecondsValueEdit, "62.345");
    QTest::mouseClick(Ok(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(dialog->GetMinutes(), 1);
    EXPECT_EQ(dialog->GetSeconds(), 2);
    EXPECT_EQ(dialog->GetMilliseconds(), 345);
}

TEST_F(TempoGiroTest, SecondsTextsFollowTheLocaleAndTheMaximum) {
    const struct {
        const char* name;
        bool comma;
        int maximumMs;
        const char* given;
        const char* shown;
        float value;
    } cases[] = {
        {"second point dropped", false, 0, "12.345.6", "12.3456", 12.3456F},
        {"second point dropped, comma locale", true, 0, "12.345.6", "12,3456", 12.3456F},
        {"above the maximum", false, 45000, "50.5", "45.000000", 45.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.maximumMs);
        dialog->SetGermanOrItalianLocale(c.comma);
        ClickOnlySeconds();
        // A paste: the whole text arrives at once.
        Edit(Dlg::kSecondsValueEdit)->setText(QString::fromUtf8(c.given));
        EXPECT_EQ(Text(Dlg::kSecondsValueEdit), c.shown);
        EXPECT_FLOAT_EQ(dialog->GetSecondsValue(), c.value);
    }
}

TEST_F(TempoGiroTest, CancelAnswersCancelled) {
    Open(0);
    Type(Dlg::kSecondsEdit, "5");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

TEST_F(AnalyzerAppTest, TheDocumentRunsTheMainFramesLapTimeDialogWithTheBarToggleBlocked) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(&doc->GetDialogs(), static_cast<IDocumentDialogs*>(&frame));
    const auto editLapTime = [doc] {
        return doc->RunWithBarToggleBlocked([](IDocumentDialogs& dialogs) {
            return dialogs.EditLapTime(SLapTimeParts{0, 0, 0, 50000});
        });
    };
    struct Seen {
        bool toggleBlocked = false;
        bool minutesEnabled = true;
    } seen;
    const auto answer = [&](bool ok) {
        QTimer::singleShot(0, [&seen, ok, &frame] {
            auto* dialog = qobject_cast<CDlg_TempoGiro*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.toggleBlocked = !frame.IsBarToggleEnabled();
            auto* minutes = dialog->findChild<CXEdit*>(QString::number(Dlg::kMinutesEdit));
            seen.minutesEnabled = minutes->isEnabled();
            auto* seconds = dialog->findChild<CXEdit*>(QString::number(Dlg::kSecondsEdit));
            seconds->setFocus();
            QTest::keyClicks(seconds, "42");
            QTest::mouseClick(
                dialog->findChild<QPushButton*>(QString::number(ok ? IDOK : IDCANCEL)),
                Qt::LeftButton);
        });
    };
    answer(true);
    const std::optional<SLapTimeParts> parts = editLapTime();
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->minutes, 0);
    EXPECT_EQ(parts->seconds, 42);
    EXPECT_EQ(parts->milliseconds, 0);
    EXPECT_TRUE(seen.toggleBlocked);
    EXPECT_FALSE(seen.minutesEnabled); // the maximum reached the dialog
    EXPECT_TRUE(frame.IsBarToggleEnabled());

    answer(false);
    EXPECT_FALSE(editLapTime().has_value());
    EXPECT_TRUE(frame.IsBarToggleEnabled());

    // A failure after the dialog, before the document's block ends, frees the toggle too.
    seen.toggleBlocked = false;
    answer(false);
    EXPECT_THROW(doc->RunWithBarToggleBlocked([](IDocumentDialogs& dialogs) -> int {
        (void)dialogs.EditLapTime(SLapTimeParts{0, 0, 0, 50000});
        throw std::runtime_error("after the dialog");
    }),
                 std::runtime_error);
    EXPECT_TRUE(seen.toggleBlocked);
    EXPECT_TRUE(frame.IsBarToggleEnabled());
    (void)application->ExitInstance();
}
