#pragma once
// What the channel dialogs' tests share: a profile with a GPS and a time/distance window in its
// current layout, measures made in it with their sensor functions, a document that records the
// hints the dialogs send, and the dialog shown offscreen with its controls found by id.

#include "app/core/ViewHint.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "app/core/ISettingsDocument.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace dialogtest {

// Only the hints: the dialogs ask nothing else of the document.
class HintRecordingDocument : public ISettingsDocument {
public:
    int GetTestCount() const override { return 0; }
    CTLX* GetTest(int) const override { return nullptr; }
    void SendViewHint(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(hint);
    }
    IProfile* GetProfile() const override { return nullptr; }
    ViewMode GetSuspensionViewMode() const override { return ViewMode{}; }
    CVehicleTypeSetting* GetVehicleTypeSetting() const override { return nullptr; }
    CUnitPreferences* GetUnitPreferences() const override { return nullptr; }
    void ApplyHistogramMode(int) override {}

    std::vector<ViewHint> hints;
};

inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

class ChannelDialogFixture : public ::testing::Test {
protected:
    // A measure of the profile keyed to the sensor function (0: none).
    IMisura* Measure(const std::string& name, int function = 0) {
        profile.AddMeasure(name, SChiaveBase{function, function == 0 ? 0 : 1}, 0.0F, 100.0F, 2,
                           false, 0.0F, false, 0.0F, "V", false);
        return profile.FindMeasure(name);
    }
    // The windows, opened once the measures exist, each listing them in the order made.
    void OpenWindows() {
        gps = profile.OpenWindow(5);
        graph = profile.OpenWindow(1);
        for (IFinestra* w : {gps, graph}) {
            std::vector<IMisura*> measures;
            profile.GetWindowMeasures(w, measures, true);
        }
    }
    [[nodiscard]] std::vector<std::string> Names(IFinestra* window) {
        std::vector<IMisura*> measures;
        profile.GetWindowMeasures(window, measures, false);
        std::vector<std::string> names;
        for (const IMisura* m : measures) {
            names.push_back(m->GetName());
        }
        return names;
    }
    static void Show(QWidget& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Settle();
    }
    // On the button's left part, where a radio button or check box draws its indicator.
    static void Click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        Settle();
    }

    HintRecordingDocument doc;
    CProfile profile{nullptr, nullptr};
    IFinestra* gps = nullptr;
    IFinestra* graph = nullptr;
};

} // namespace dialogtest
