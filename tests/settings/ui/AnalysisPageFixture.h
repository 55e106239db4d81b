#pragma once
// The analysis pages over a real document: its profile with a layout window of the view's type
// and that window's settings, the application's vehicle and units, a test made by the fixture
// writer with chosen channels, and a dialog that holds one page window as the settings dialog
// does.

#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
#include "platform/ui/CDialog.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ChannelTestFixture.h"
#include "settings/SettingsPath.h"
#include "settings/ui/CSettingsPage.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace settingstest {

// The view's side of the pages: the document, and what the pages asked of it.
class DocumentOwner : public ISettingsPageOwner {
public:
    explicit DocumentOwner(ISettingsDocument& document) : m_document(document) {}
    void SetReopenAfterSettings(bool) override {}
    void ApplySettingsToAllTests(int) override {}
    ISettingsDocument* GetDocument() const override { return &m_document; }

private:
    ISettingsDocument& m_document;
};

// A dialog holding one page window, as the settings dialog holds its pages.
class CPageDialog : public CDialog {
public:
    explicit CPageDialog(CSettingsPage& page) : CDialog(800, nullptr) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page.CreatePageWindow(this));
        page.GetPageWindow()->show();
        show();
    }
};

class AnalysisPage : public testing::Test {
protected:
    AnalysisPage() : m_document(m_harness.MakeDocument()), m_owner(m_document) { SetVehicle(0, 0); }

    // The layout window of the type (8 engine, 17 carburation, 18 G-G), with a measure of each
    // name (function and position from the pair) shown in it.
    IFinestra* OpenWindow(int type, const std::vector<SChannelSpec>& measures) {
        IProfile& profile = Profile();
        IFinestra* window = profile.OpenWindow(type);
        for (const SChannelSpec& m : measures) {
            profile.AddMeasure(m.name, {m.function, m.position}, 0.0F, 100.0F, 1, false, 0.0F,
                               false, 0.0F, "u", false);
        }
        return window;
    }
    // The test the pages are given, at <temp>/Run 3.tlx.
    CTLX* MakeTest(const std::vector<SChannelSpec>& channels) {
        m_test = OpenChannelTest(channels, m_dir.File("Run 3.tlx"));
        return &m_test->test;
    }
    [[nodiscard]] std::string SettingsPath(const char* key) const {
        std::string path;
        return settings::MakeSettingsPath(path, key, m_dir.File("Run 3.tlx"));
    }
    void SetVehicle(int type, int variant) {
        CVehicleTypeSetting& vehicle = *m_harness.app.GetVehicleTypeSetting();
        vehicle.SetType(type);
        (void)vehicle.SetVariant(variant);
    }
    void SetImperial(bool imperial) {
        m_harness.app.GetUnitPreferences()->SetImperial(imperial ? 1 : 0);
    }
    [[nodiscard]] IProfile& Profile() { return *m_harness.app.GetProfile(); }
    [[nodiscard]] IMisura* Measure(const std::string& name) { return Profile().FindMeasure(name); }

    static void Click(CSettingsPage& page, int id) {
        QWidget* control = page.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        // A check box takes clicks on its box and text only: on the box.
        if (qobject_cast<QCheckBox*>(control) != nullptr) {
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
        } else {
            QTest::mouseClick(control, Qt::LeftButton);
        }
    }
    [[nodiscard]] static std::vector<std::string> ComboItems(const CSettingsPage& page, int id) {
        std::vector<std::string> items;
        const auto* combo = page.Item<QComboBox>(id);
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
            items.push_back(combo->itemText(i).toStdString());
        }
        return items;
    }
    [[nodiscard]] static std::string ComboText(const CSettingsPage& page, int id) {
        return page.Item<QComboBox>(id)->currentText().toStdString();
    }
    [[nodiscard]] static bool Hidden(const CSettingsPage& page, int id) {
        QWidget* control = page.GetDlgItem(id);
        return control != nullptr && control->isHidden();
    }

    testsupport::DocumentHarness m_harness;
    CAnalyzerDoc& m_document;
    DocumentOwner m_owner;
    testsupport::TempDir m_dir;
    std::unique_ptr<SChannelTest> m_test;
};

} // namespace settingstest
