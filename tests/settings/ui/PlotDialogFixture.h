#pragma once
// The plot settings dialogs over a real document with a recording view: settings objects of the
// harness profile, the dialog shown offscreen and driven through its controls by id.

#include "app/CAnalyzerDoc.h"
#include "platform/ui/CDialog.h"
#include "profile/CProfile.h"
#include "support/app/DocumentHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class PlotDialogTest : public ::testing::Test {
protected:
    PlotDialogTest() : doc(h.MakeDocument()) { doc.AddView(&view); }
    ~PlotDialogTest() override { doc.RemoveView(&view); }

    [[nodiscard]] CProfile* Profile() const { return dynamic_cast<CProfile*>(h.app.GetProfile()); }

    // The hints 19 the view received (the document sends 7 before each), and whether every one
    // came from no sender.
    [[nodiscard]] int SettingsHints() const {
        return static_cast<int>(std::count_if(hints.begin(), hints.end(), [](const auto& r) {
            return r.hint == ViewHint::SettingsApplied;
        }));
    }
    [[nodiscard]] bool SettingsHintsHaveNoSender() const {
        return std::all_of(hints.begin(), hints.end(), [](const SReceivedHint& r) {
            return r.hint != ViewHint::SettingsApplied || r.sender == nullptr;
        });
    }

    static void Open(CDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
    }
    template <typename W> static W* Item(const CDialog& dialog, int id) {
        auto* item = qobject_cast<W*>(dialog.GetDlgItem(id));
        EXPECT_NE(item, nullptr) << "no control " << id;
        return item;
    }
    // Push buttons by the mouse; checks and radio buttons by Space, which hits them wherever
    // their text ends.
    static void Click(const CDialog& dialog, int id) {
        QAbstractButton* button = Item<QAbstractButton>(dialog, id);
        if (qobject_cast<QPushButton*>(button) != nullptr) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keyClick(button, Qt::Key_Space);
        }
        QApplication::processEvents();
    }
    // Picks the entry at index with the keyboard, as a user does.
    static void Pick(const CDialog& dialog, int id, int index) {
        auto* list = Item<QComboBox>(dialog, id);
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        ASSERT_EQ(list->currentIndex(), index);
    }
    [[nodiscard]] static std::string Shown(const CDialog& dialog, int id) {
        return Item<QComboBox>(dialog, id)->currentText().toStdString();
    }
    [[nodiscard]] static bool Checked(const CDialog& dialog, int id) {
        return Item<QAbstractButton>(dialog, id)->isChecked();
    }
    [[nodiscard]] static bool Enabled(const CDialog& dialog, int id) {
        return dialog.GetDlgItem(id) != nullptr && dialog.GetDlgItem(id)->isEnabled();
    }
    // "&Apply" and "Apply and &Exit" go together; an odd pair is reported.
    [[nodiscard]] static bool ApplyEnabled(const CDialog& dialog) {
        const bool apply = Enabled(dialog, 2114);
        EXPECT_EQ(apply, Enabled(dialog, IDOK));
        return apply;
    }

    DocumentHarness h;
    CAnalyzerDoc& doc;
    std::vector<SReceivedHint> hints;
    RecordingView view{"view", hints};
};

} // namespace testsupport
