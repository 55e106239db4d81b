// The engine pages as a user meets them: the channels of the test, the vehicle values in the
// user's units and entered through the "..." dialogs, the transmission offered by vehicle, the
// reset values by vehicle, the per-test file, and the general page's rules and full scales.

#include "settings/ui/CDlg_SetMotore_Gen.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"

#include "AnalysisPageFixture.h"
#include "controls/CXEdit.h"
#include "dialogs/ui/CDlg_InsertFloat.h"
#include "profile/ISalvaDatiMotore.h"
#include "support/FakeUiServices.h"
#include "support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using Page = CDlg_SetMotore_TLX;
using Number = CDlg_SetMotore_TLX::Number;
using Flag = CDlg_SetMotore_TLX::Flag;
using Channel = CDlg_SetMotore_TLX::Channel;

// Looks for a label under the id first and for a line edit second. An id that is neither gives
// "(none)", so a comparison fails with a readable value and no null pointer is followed.
std::string Text(const CSettingsPage& page, int id) {
    if (auto* label = page.Item<QLabel>(id)) {
        return label->text().toStdString();
    }
    if (auto* edit = page.Item<QLineEdit>(id)) {
        return edit->text().toStdString();
    }
    return "(none)";
}

// Sends real key events, so the text passes through whatever input handling the edit has.
// Selecting everything and pressing Backspace first makes the keys replace the old text; an empty
// text therefore leaves the edit empty. The ASSERT needs a void function and ends this helper
// only, so the calling test goes on after a failure.
void TypeInto(QWidget* edit, const char* text) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// What a "..." dialog showed, and what it was answered.
struct SEntrySeen {
    std::string title;
    // The text of edit 1225 as the dialog offered it, read before any answer is typed.
    std::string value;
    // The text of edit 1226, read for every dialog, but compared only by the ratio test.
    std::string secondValue;
    // The three suggestions are kept as the dialog's own text, so a test can compare their exact
    // format, such as "80.000000" or "8 : 50".
    std::string minimum;
    std::string def;
    std::string maximum;
    bool ratio = false;
};

// Fixture with a profile window, its engine settings and a test whose channels overlap the
// window's measures only in part. Tests set the vehicle, the units and the stored settings first
// and then call MakePage, because the page takes its values while it is being made. A CPageDialog
// around the page then gives access to its controls.
class EnginePage : public settingstest::AnalysisPage {
protected:
    EnginePage() {
        // Five measures are opened here, and the test below shares four of them. "Water" exists
        // only in the window and "Other" only in the test, which lets the combo test tell an
        // intersection from either list.
        m_window = OpenWindow(8, {{"RPM", 5, 1},
                                  {"Speed", 19, 0},
                                  {"LonAcc", 2, 0},
                                  {"Throttle", 36, 0},
                                  {"Water", 7, 0}});
        m_settings = m_window->GetSettingsMotore();
        // The test carries no "Water" but a channel the profile has no measure of.
        MakeTest({{"RPM", 5, 1},
                  {"Speed", 19, 0},
                  {"LonAcc", 2, 0},
                  {"Throttle", 36, 0},
                  {"Other", 0, 0}});
    }
    // SetTest names the per-test file, and the page's numbers, flags and choices can be read as
    // soon as this returns, without any dialog. A later change to the settings does not show in a
    // page already made, so tests make a new one.
    std::unique_ptr<Page> MakePage() {
        auto page = std::make_unique<Page>(Profile(), m_window, m_settings, "Settings", m_owner);
        page->SetTest(&m_test->test, SettingsPath("Engine"));
        return page;
    }
    // Clicks the "..." button; the dialog is answered by answer (none: Cancel).
    SEntrySeen RunEntry(Page& page, int button, std::optional<std::string> answer,
                        const char* secondAnswer = nullptr) {
        SEntrySeen seen;
        // The handler is registered before the click because the click opens a modal dialog and
        // comes back only once that dialog is closed. Capturing by reference works for the same
        // reason: seen and the answers outlive the handler's run.
        testsupport::WhenModal<CDlg_InsertFloat>([&](CDlg_InsertFloat& dialog) {
            seen.title = dialog.windowTitle().toStdString();
            seen.value = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1225))->text().toStdString();
            seen.secondValue =
                qobject_cast<QLineEdit*>(dialog.GetDlgItem(1226))->text().toStdString();
            // The suggestions are read before anything is typed, so they belong to the dialog as
            // it opened.
            seen.minimum = dialog.GetMinimumText();
            seen.def = dialog.GetDefaultText();
            seen.maximum = dialog.GetMaximumText();
            seen.ratio = dialog.IsRatioMode();
            // No answer and an empty answer differ: std::nullopt cancels, while an empty string
            // would clear the edit and press OK.
            if (!answer) {
                // Returns straight after ending the dialog, so nothing is typed into a dialog that
                // has already been answered.
                dialog.EndDialog(IDCANCEL);
                return;
            }
            TypeInto(dialog.GetDlgItem(1225), answer->c_str());
            // Only a ratio has a second number; for a single value the second edit is left as it
            // was.
            if (secondAnswer != nullptr) {
                TypeInto(dialog.GetDlgItem(1226), secondAnswer);
            }
            // Pressing the real OK button sends the typed text through the dialog's own reading
            // and checking, which calling EndDialog directly would not show.
            QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        });
        // By the time this returns the handler has filled seen and the page has taken or refused
        // the answer.
        Click(page, button);
        return seen;
    }

    IFinestra* m_window = nullptr;
    ISalvaDatiMotore* m_settings = nullptr;
};

TEST_F(EnginePage, ANewKartPageShowsTheWheelInMillimetresAndKeepsMetresThroughApplies) {
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    EXPECT_EQ(Text(*page, Page::kCircumferenceLabel), "Wheel circ. [mm]");
    EXPECT_EQ(Text(*page, Page::kCircumferenceValue), "830");
    EXPECT_EQ(Text(*page, Page::kRatioValue), "10 : 90");
    EXPECT_EQ(Text(*page, Page::kThresholdEdit), "90.000");

    // Two Applies in a row, then a "..." entry confirmed as offered, then a third Apply.
    ASSERT_TRUE(page->StoreValues());
    // The second Apply starts from what the first one left in the page, so a conversion done in
    // place would show up here.
    ASSERT_TRUE(page->StoreValues());
    EXPECT_FLOAT_EQ(m_settings->GetTrasmCirc(0, 0), 0.83F);
    // Typing back the offered 830 must come out as 830 / 1000 = 0.83, the same value as before the
    // entry.
    const SEntrySeen seen = RunEntry(*page, Page::kCircumferenceButton, "830");
    EXPECT_EQ(seen.value, "830");
    EXPECT_EQ(seen.title, "Wheel circ. [mm]");
    ASSERT_TRUE(page->StoreValues());
    // Compared with a few units of float rounding allowed, since the value has been through a
    // multiplication and a division by 1000.
    EXPECT_FLOAT_EQ(page->GetNumber(Number::TrasmCirc), 0.83F);
    EXPECT_FLOAT_EQ(m_settings->GetTrasmCirc(0, 0), 0.83F);
    const std::string file = testsupport::ReadBytes(SettingsPath("Engine"));
    // The file holds metres with six decimals, whatever unit the page shows. On failure the whole
    // file is printed.
    EXPECT_NE(file.find("<TrasmCirc>0.830000</TrasmCirc>"), std::string::npos) << file;

    // A new circumference is entered in millimetres and kept in metres.
    (void)RunEntry(*page, Page::kCircumferenceButton, "900");
    EXPECT_EQ(Text(*page, Page::kCircumferenceValue), "900");
    // 900 / 1000 = 0.9, while the label keeps showing the number as typed.
    EXPECT_FLOAT_EQ(page->GetNumber(Number::TrasmCirc), 0.9F);
}

// The units change what is shown and typed, never what is stored: the page and the settings stay
// in kilograms.
TEST_F(EnginePage, ImperialUnitsOfferAndTakeTheMassInPounds) {
    // Has to come before MakePage, so that the page is built with the imperial labels and values.
    SetImperial(true);
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    EXPECT_EQ(Text(*page, Page::kMassLabel), "Mass [lb]");
    EXPECT_EQ(Text(*page, Page::kSurfaceLabel), "Front surf. [feet^2]");
    EXPECT_EQ(Text(*page, Page::kCircumferenceLabel), "Wheel circ. [inches]");

    // 331 lb * 0.45359239 is about 150.139 kg, which is the figure expected both in the page and
    // in the settings below.
    const SEntrySeen seen = RunEntry(*page, Page::kMassButton, "331");
    // The mass dialog has a title of its own, longer than the page's label, but both must name the
    // same unit.
    EXPECT_EQ(seen.title, "Insert vehicle + driver mass [lb]");
    EXPECT_NEAR(std::stod(seen.value), 330.69, 0.005); // 150 kg / 0.45359239 kg per lb
    EXPECT_NEAR(page->GetNumber(Number::VehicleMass), 150.14, 0.005);
    EXPECT_EQ(Text(*page, Page::kMassValue), "331");
    ASSERT_TRUE(page->StoreValues());
    // The settings receive the new mass only through StoreValues; the entry itself changed the
    // page.
    EXPECT_NEAR(m_settings->GetVehicleMass(0, 0), 150.14, 0.005);
}

// Five buttons cover six numbers, since the ratio button edits both the pinion and the crown.
TEST_F(EnginePage, CancelOnAnEntryChangesNothing) {
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    for (const int button : {Page::kMassButton, Page::kCxButton, Page::kSurfaceButton,
                             Page::kRatioButton, Page::kCircumferenceButton}) {
        // Adds the button's id to a failure message, as the same call runs for each of them.
        SCOPED_TRACE(button);
        (void)RunEntry(*page, button, std::nullopt);
    }
    // Exact comparison is deliberate for all six: a cancelled entry must not even send the value
    // through the unit conversion and back, which could change its last bits.
    EXPECT_EQ(page->GetNumber(Number::VehicleMass), 150.0F);
    EXPECT_EQ(page->GetNumber(Number::VehicleCx), 0.62F);
    EXPECT_EQ(page->GetNumber(Number::VehicleFrontS), 0.82F);
    EXPECT_EQ(page->GetNumber(Number::TrasmFr1), 10.0F);
    EXPECT_EQ(page->GetNumber(Number::TrasmFr2), 90.0F);
    EXPECT_EQ(page->GetNumber(Number::TrasmCirc), 0.83F);
}

// Both edits of the dialog are used here: the first number goes to TrasmFr1 and the second to
// TrasmFr2. 11 and 87 differ from the offered 10 and 90, so a swap or a number left behind is
// noticed.
TEST_F(EnginePage, TheRatioIsEnteredAsTwoNumbers) {
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    const SEntrySeen seen = RunEntry(*page, Page::kRatioButton, "11", "87");
    EXPECT_TRUE(seen.ratio);
    EXPECT_EQ(seen.title, "Insert pinion : crown teeth number");
    EXPECT_EQ(seen.value, "10");
    EXPECT_EQ(seen.secondValue, "90");
    EXPECT_EQ(page->GetNumber(Number::TrasmFr1), 11.0F);
    EXPECT_EQ(page->GetNumber(Number::TrasmFr2), 87.0F);
    EXPECT_EQ(Text(*page, Page::kRatioValue), "11 : 87");
}

// The minimum, default and maximum depend on the vehicle's type and sometimes on its variant. Type
// 1, for example, offers a default mass of 500 for variant 0 and 1000 for variant 1, and falls
// back to the kart's 150 for variant 2.
TEST_F(EnginePage, TheSuggestionsFollowTheVehicleAndTheUnits) {
    struct SCase {
        int type;
        int variant;
        bool imperial;
        int button;
        // Held as text because a ratio row has two numbers in each suggestion. The circumference
        // rows are in millimetres, the unit of the dialog.
        const char* minimum;
        const char* def;
        const char* maximum;
    };
    const SCase cases[] = {
        {0, 0, false, Page::kMassButton, "80.000000", "150.000000", "500.000000"},
        {1, 0, false, Page::kMassButton, "300.000000", "500.000000", "1500.000000"},
        {1, 1, false, Page::kMassButton, "600.000000", "1000.000000", "3500.000000"},
        {2, 0, false, Page::kMassButton, "100.000000", "210.000000", "500.000000"},
        {3, 0, false, Page::kMassButton, "1.000000", "1.000000", "1.000000"},
        // Drag and other car variants take the kart's.
        {4, 0, false, Page::kMassButton, "80.000000", "150.000000", "500.000000"},
        {1, 2, false, Page::kMassButton, "80.000000", "150.000000", "500.000000"},
        {0, 1, false, Page::kCxButton, "0.500000", "0.620000", "1.500000"},
        {1, 0, false, Page::kCxButton, "0.200000", "0.270000", "2.000000"},
        {1, 1, false, Page::kSurfaceButton, "1.400000", "1.950000", "3.000000"},
        {2, 0, false, Page::kSurfaceButton, "0.500000", "0.900000", "2.000000"},
        {0, 0, false, Page::kRatioButton, "8 : 50", "10 : 90", "20 : 100"},
        {2, 0, false, Page::kRatioButton, "1 : 1", "1 : 1", "1 : 1"},
        {0, 0, false, Page::kCircumferenceButton, "500.000000", "830.000000", "1500.000000"},
        {1, 0, false, Page::kCircumferenceButton, "500.000000", "1700.000000", "3000.000000"},
        {1, 1, false, Page::kCircumferenceButton, "500.000000", "1650.000000", "3000.000000"},
        {2, 0, false, Page::kCircumferenceButton, "500.000000", "1850.000000", "3000.000000"},
        {3, 0, false, Page::kCircumferenceButton, "1000.000000", "1000.000000", "1000.000000"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.variant) + " " +
                     std::to_string(c.button) + (c.imperial ? " imperial" : ""));
        // Vehicle and units are set before the page is made, and each row gets a page of its own,
        // so no row sees the suggestions of the one before.
        SetVehicle(c.type, c.variant);
        SetImperial(c.imperial);
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        // Cancelled, because only what the dialog offers is of interest here.
        const SEntrySeen seen = RunEntry(*page, c.button, std::nullopt);
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(seen.minimum, c.minimum);
        EXPECT_EQ(seen.def, c.def);
        EXPECT_EQ(seen.maximum, c.maximum);
    }
}

// Runs on the default kart and divides its metric suggestions by the size of the imperial unit.
// For the wheel, 500, 830 and 1500 mm become about 19.685, 32.677 and 59.055 inches.
TEST_F(EnginePage, TheImperialSuggestionsAreTheMetricOnesInTheUsersUnits) {
    struct SCase {
        int button;
        double minimum;
        double def;
        double maximum;
    };
    // kg / 0.45359239 per lb, m² / 0.09290304 per square foot, mm / 25.4 per inch.
    const SCase cases[] = {
        {Page::kMassButton, 80 / 0.45359239, 150 / 0.45359239, 500 / 0.45359239},
        {Page::kSurfaceButton, 0.5 / 0.09290304, 0.82 / 0.09290304, 2 / 0.09290304},
        {Page::kCircumferenceButton, 500 / 25.4, 830 / 25.4, 1500 / 25.4},
    };
    // One call serves every row, as the units stay the same through the loop.
    SetImperial(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        const SEntrySeen seen = RunEntry(*page, c.button, std::nullopt);
        // Float arithmetic: six significant digits hold.
        EXPECT_NEAR(std::stod(seen.minimum), c.minimum, c.minimum * 1e-6);
        // The tolerance is relative, so the same precision is asked of a mass in the hundreds and
        // of a surface below ten.
        EXPECT_NEAR(std::stod(seen.def), c.def, c.def * 1e-6);
        EXPECT_NEAR(std::stod(seen.maximum), c.maximum, c.maximum * 1e-6);
        // The expected value is the suggested default because a new kart page starts from the same
        // numbers. Six significant digits can be off by 5 parts in a million: 150 kg is 330.69338
        // lb and is offered as "330.693".
        EXPECT_NEAR(std::stod(seen.value), c.def, c.def * 5e-6); // a new page's, "%.6g"
    }
}

// Reset works in two parts. The correction values, the throttle threshold, the rate limits, the
// flag and the channel go back to fixed values for each vehicle in the table, while the eight
// vehicle numbers change only where the vehicle has values of its own.
TEST_F(EnginePage, ResetGivesTheVehiclesValuesAndOtherVehiclesKeepTheirs) {
    struct SCase {
        int type;
        int variant;
        // mass, Cx, surface, f0, f2, pinion, crown, circumference; none: kept
        std::optional<std::array<float, 8>> values;
    };
    // Both kart variants share one set, the two type 1 variants differ in mass, Cx, surface and
    // circumference, and everything other than a kart resets its ratio to 1 : 1.
    const SCase cases[] = {
        {0, 0, std::array<float, 8>{150, 0.62F, 0.82F, 0.01F, 0.00005F, 10, 90, 0.83F}},
        {0, 1, std::array<float, 8>{150, 0.62F, 0.82F, 0.01F, 0.00005F, 10, 90, 0.83F}},
        {1, 0, std::array<float, 8>{500, 0.27F, 1.6F, 0.01F, 0.00000648F, 1, 1, 1.7F}},
        {1, 1, std::array<float, 8>{1000, 0.35F, 1.95F, 0.01F, 0.00000648F, 1, 1, 1.65F}},
        {2, 0, std::array<float, 8>{210, 0.45F, 0.9F, 0.01F, 0.000005F, 1, 1, 1.85F}},
        {3, 0, std::nullopt},
        {4, 0, std::nullopt},
        {1, 2, std::nullopt},
    };
    // The order must match the arrays above, since the check at the end pairs the two by index.
    const Number vehicleNumbers[] = {Number::VehicleMass, Number::VehicleCx, Number::VehicleFrontS,
                                     Number::TyreF0,      Number::TyreF2,    Number::TrasmFr1,
                                     Number::TrasmFr2,    Number::TrasmCirc};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.variant));
        SetVehicle(c.type, c.variant);
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        // Relies on Number running from 0 up to Count without gaps. No reset value equals 7, so a
        // 7 found after the reset proves that the number was left alone.
        for (int i = 0; i < static_cast<int>(Number::Count); ++i) {
            page->SetNumber(static_cast<Number>(i), 7.0F);
        }
        // The flag and the combo are moved away from their reset state too; otherwise the checks
        // below would pass without any reset.
        page->SetFlag(Flag::UseSpeed, true);
        page->Item<QComboBox>(Page::kSpeedCombo)->setCurrentIndex(2);
        Click(*page, CSettingsPage::kResetDefaultButton);
        // The seven numbers from here on are expected for each row, including the vehicles that
        // have no values of their own.
        EXPECT_EQ(page->GetNumber(Number::CorrTemp), 298.0F);
        EXPECT_EQ(page->GetNumber(Number::CorrHumid), 0.0F);
        EXPECT_EQ(page->GetNumber(Number::CorrPress), 990.0F);
        EXPECT_EQ(page->GetNumber(Number::CorrAltit), 0.0F);
        EXPECT_EQ(page->GetNumber(Number::ThrottleThreshold), 90.0F);
        EXPECT_EQ(page->GetNumber(Number::MinRpmRate), -1000.0F);
        EXPECT_EQ(page->GetNumber(Number::MaxRpmRate), 1000.0F);
        EXPECT_FALSE(page->GetFlag(Flag::UseSpeed));
        EXPECT_FALSE(page->Item<QCheckBox>(Page::kSpeedCheck)->isChecked());
        // Reset goes back to the first entry of the list, not to the "Speed" that a new page would
        // choose.
        EXPECT_EQ(ComboText(*page, Page::kSpeedCombo), "RPM");
        for (int i = 0; i < 8; ++i) {
            // A row without values expects the marker 7 in all eight places.
            EXPECT_EQ(page->GetNumber(vehicleNumbers[i]), c.values ? (*c.values)[i] : 7.0F) << i;
        }
    }
}

// Each combo offers only what the window measures and the test also carries. "Water" lacks a
// channel and "Other" lacks a measure, so four names are left.
TEST_F(EnginePage, TheCombosListTheWindowsMeasuresThatAreChannelsOfTheTest) {
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    const std::vector<std::string> listed{"RPM", "Speed", "LonAcc", "Throttle"};
    for (const int combo :
         {Page::kRpmCombo, Page::kSpeedCombo, Page::kAccelerationCombo, Page::kThrottleCombo}) {
        // Whole lists are compared, so the order counts as well; other tests select entries by
        // index and depend on it.
        EXPECT_EQ(ComboItems(*page, combo), listed) << combo;
    }
    // The settings' channels chosen by their keys.
    EXPECT_EQ(ComboText(*page, Page::kRpmCombo), "RPM");
    EXPECT_EQ(ComboText(*page, Page::kSpeedCombo), "Speed");
    EXPECT_EQ(ComboText(*page, Page::kAccelerationCombo), "LonAcc");
    EXPECT_EQ(ComboText(*page, Page::kThrottleCombo), "Throttle");
    // The boxes off: their combos disabled.
    EXPECT_FALSE(page->GetDlgItem(Page::kSpeedCombo)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(Page::kThresholdEdit)->isEnabled());
    // One box governs three controls here: the combo, the threshold's label and its edit.
    Click(*page, Page::kThrottleCheck);
    for (const int id : {Page::kThrottleCombo, Page::kThresholdLabel, Page::kThresholdEdit}) {
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    }
    Click(*page, Page::kAccelerationCheck);
    EXPECT_TRUE(page->GetDlgItem(Page::kAccelerationCombo)->isEnabled());
    // Kept and stored, not offered.
    for (const int id : {1889, 1890, 1893, 1850, 1866, 1870, 1875, 1848, Page::kMinRateEdit,
                         Page::kMaxRateLabel}) {
        EXPECT_TRUE(Hidden(*page, id)) << id;
    }
}

// A round trip through the file: the first page stores its choices, the settings are then changed
// to contradict them, and a second page must still come up with the first page's choices.
TEST_F(EnginePage, AStoredSpeedChannelComesBackFromTheFileWithTheTransmissionHidden) {
    {
        // The inner scope closes the dialog and destroys the page before the second one is made,
        // so only the file can carry the values over.
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        Click(*page, Page::kSpeedCheck);
        Click(*page, Page::kThrottleCheck);
        // Index 3 is the last of the four listed names, chosen because it differs from the "Speed"
        // selected by default.
        page->Item<QComboBox>(Page::kSpeedCombo)->setCurrentIndex(3); // "Throttle"
        TypeInto(page->GetDlgItem(Page::kThresholdEdit), "abc");
        // Unreadable text does not make the Apply fail: it still returns true and only that number
        // keeps its last value.
        ASSERT_TRUE(page->StoreValues());
        EXPECT_EQ(page->GetNumber(Number::ThrottleThreshold), 90.0F); // not a number: kept
        TypeInto(page->GetDlgItem(Page::kThresholdEdit), "75.5");
        ASSERT_TRUE(page->StoreValues());
    }
    // The settings say otherwise now: the file holds the test's values.
    (void)m_settings->SetUse_SPD(0, 0, false);
    (void)m_settings->SetSPD_channel(0, 0, Measure("Speed"));
    // Read through the page before any dialog exists, which shows that loading does not depend on
    // the controls.
    const auto again = MakePage();
    EXPECT_TRUE(again->GetFlag(Flag::UseSpeed));
    EXPECT_EQ(again->GetChoice(Channel::Speed).measure, Measure("Throttle"));
    // Stops the test here if no channel was found, as the next line follows the pointer.
    ASSERT_NE(again->GetChoice(Channel::Speed).channel, nullptr);
    EXPECT_EQ(again->GetChoice(Channel::Speed).channel->GetName(), "Throttle");
    // 75.5 has an exact float form, so it survives the text in the file without rounding and can
    // be compared exactly.
    EXPECT_EQ(again->GetNumber(Number::ThrottleThreshold), 75.5F);
    settingstest::CPageDialog dialog(*again);
    EXPECT_TRUE(again->Item<QCheckBox>(Page::kSpeedCheck)->isChecked());
    EXPECT_EQ(ComboText(*again, Page::kSpeedCombo), "Throttle");
    // The vehicle is still a kart without gears, so it is the restored speed channel that hides
    // the group.
    EXPECT_TRUE(Hidden(*again, Page::kTransmissionGroup));
}

// Opening the page and clicking the speed box follow different rules. A kart with gears opens with
// the transmission hidden even when no speed channel is used, yet clearing the box shows it; cars
// and bikes do not get it either way.
TEST_F(EnginePage, TheTransmissionIsOfferedToKartsWithoutASpeedChannel) {
    struct SCase {
        const char* what;
        int type;
        int variant;
        bool useSpeed;
        // Expected state right after opening, before any click.
        bool shownAtOpening;
        // Expected state after the speed box has been cleared by a click, whatever it was at the
        // start.
        bool shownWhenUnchecked;
    };
    const SCase cases[] = {
        {"kart without gears", 0, 0, false, true, true},
        {"kart without gears, speed channel", 0, 0, true, false, true},
        {"kart with gears", 0, 1, false, false, true},
        {"kart with gears, speed channel", 0, 1, true, false, true},
        {"formula car", 1, 0, false, false, false},
        {"bike", 2, 0, false, false, false},
    };
    const int transmission[] = {1879, 1880, 1881, 1883, 1884, 1851, 1852};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetVehicle(c.type, c.variant);
        (void)m_settings->SetUse_SPD(c.type, c.variant, c.useSpeed);
        // The file would take precedence over the settings just made, so it is removed before the
        // page loads. A missing file is no error for remove.
        std::filesystem::remove(SettingsPath("Engine"));
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        for (const int id : transmission) {
            EXPECT_EQ(Hidden(*page, id), !c.shownAtOpening) << id;
        }
        // Rows that open with the box clear need one click to check it, which must hide the group;
        // the click after this block then clears it again. Rows that open with the box checked
        // need only that second click.
        if (!c.useSpeed) {
            Click(*page, Page::kSpeedCheck);
            EXPECT_TRUE(Hidden(*page, Page::kTransmissionGroup));
        }
        Click(*page, Page::kSpeedCheck);
        for (const int id : transmission) {
            EXPECT_EQ(Hidden(*page, id), !c.shownWhenUnchecked) << id;
        }
    }
}

// Values are looked up one at a time: the file's if it has one, otherwise those of the current
// vehicle in the settings.
TEST_F(EnginePage, WithoutAFileTheValuesOfTheCurrentVehicleAreTaken) {
    // Vehicle 1/1 gets values that differ from the defaults, and the kart gets a mass of 99, so
    // reading the wrong vehicle cannot go unnoticed.
    SetVehicle(1, 1);
    (void)m_settings->SetVehicleMass(1, 1, 1234.0F);
    (void)m_settings->SetTrasmCirc(1, 1, 1.9F);
    (void)m_settings->SetUse_THR(1, 1, true);
    (void)m_settings->SetVehicleMass(0, 0, 99.0F);
    const auto page = MakePage();
    EXPECT_EQ(page->GetNumber(Number::VehicleMass), 1234.0F);
    EXPECT_TRUE(page->GetFlag(Flag::UseThrottle));
    settingstest::CPageDialog dialog(*page);
    // 1.9 m is shown as 1900 mm.
    EXPECT_EQ(Text(*page, Page::kCircumferenceValue), "1900");

    // A file of another vehicle is read as it is; what it lacks comes from this vehicle.
    testsupport::WriteBytes(SettingsPath("Engine"),
                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Status>\r\n"
                            "\t<VehicleMass>150.000000</VehicleMass>\r\n</Status>\r\n");
    // Loads again into the same page, now that a file with a single value exists.
    page->LoadValues();
    // The file's 150 wins over the 1234 in the settings, even though the current vehicle is not
    // the one it came from.
    EXPECT_EQ(page->GetNumber(Number::VehicleMass), 150.0F);
    EXPECT_FLOAT_EQ(page->GetNumber(Number::TrasmCirc), 1.9F);
    EXPECT_TRUE(page->GetFlag(Flag::UseThrottle));
}

// --- General page ------------------------------------------------------------------------------

using Gen = CDlg_SetMotore_Gen;

// Adds a known starting state for the general page: four shown boxes on, points on and line off.
// The base constructor has already run, so m_settings is set when this one uses it.
class EngineGeneralPage : public EnginePage {
protected:
    EngineGeneralPage() {
        m_settings->SetShow_timebased(true);
        m_settings->SetShow_power(true);
        m_settings->SetShow_torque(true);
        m_settings->SetShow_table(true);
        m_settings->SetShowCurvaPunti(true);
        m_settings->SetShowCurvaLinea(false);
    }
    // Built on the settings alone, with no test and no per-test file, so what this page stores is
    // read back from m_settings.
    std::unique_ptr<Gen> MakeGeneral() {
        return std::make_unique<Gen>(Profile(), m_settings, "Engine Analysis Settings",
                                     m_harness.app.GetVehicleTypeSetting());
    }
    // The id must belong to a check box; the pointer is used without a check.
    static bool Checked(const Gen& page, int id) { return page.Item<QCheckBox>(id)->isChecked(); }
};

// At least one of the four boxes must stay checked. Clicking all of them in turn clears the first
// three, and the click on the fourth has no lasting effect.
TEST_F(EngineGeneralPage, TheLastShownBoxCannotBeCleared) {
    const auto page = MakeGeneral();
    settingstest::CPageDialog dialog(*page);
    const int boxes[] = {Gen::kTimeBasedCheck, Gen::kPowerCheck, Gen::kTorqueCheck,
                         Gen::kTableCheck};
    for (const int id : boxes) {
        Click(*page, id);
    }
    // Stops before the last box, which is the one that must have refused.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Checked(*page, boxes[i])) << boxes[i];
    }
    EXPECT_TRUE(Checked(*page, Gen::kTableCheck));
    page->StoreValues();
    EXPECT_FALSE(m_settings->GetShow_power());
    EXPECT_TRUE(m_settings->GetShow_table());
    EXPECT_TRUE(page->IsShown(Gen::Shown::Table));
}

// Units and curve style are common settings, while the two full scales are kept for each vehicle
// type and variant.
TEST_F(EngineGeneralPage, StoresUnitsCurveStyleAndTheFullScalesOfTheVehicle) {
    SetVehicle(2, 0);
    const auto page = MakeGeneral();
    settingstest::CPageDialog dialog(*page);
    EXPECT_EQ(ComboItems(*page, Gen::kPowerUnitCombo),
              (std::vector<std::string>{"kW", "CV", "HP"}));
    EXPECT_EQ(ComboItems(*page, Gen::kTorqueUnitCombo),
              (std::vector<std::string>{"Nm", "kgm", "lb*ft"}));
    // The index in the list is the number stored: 2 is "HP" for the power, and 1 is "kgm" for the
    // torque.
    page->Item<QComboBox>(Gen::kPowerUnitCombo)->setCurrentIndex(2);
    page->Item<QComboBox>(Gen::kTorqueUnitCombo)->setCurrentIndex(1);
    // Points start on and line off, so two clicks swap them and a mix-up of the two settings would
    // be seen.
    Click(*page, Gen::kPointsCheck);
    Click(*page, Gen::kLineCheck);
    TypeInto(page->GetDlgItem(Gen::kPowerMaxEdit), "123.5");
    TypeInto(page->GetDlgItem(Gen::kTorqueMaxEdit), "abc");
    // Read before StoreValues, so it is the value that the unreadable "abc" must leave in place.
    const float torqueBefore = m_settings->GetTor_fs(2, 0);
    page->StoreValues();
    EXPECT_EQ(m_settings->GetPWR_units(), 2);
    EXPECT_EQ(m_settings->GetTOR_units(), 1);
    EXPECT_FALSE(m_settings->GetShowCurvaPunti());
    EXPECT_TRUE(m_settings->GetShowCurvaLinea());
    EXPECT_EQ(m_settings->GetPwr_fs(2, 0), 123.5F);
    EXPECT_EQ(m_settings->GetTor_fs(2, 0), torqueBefore); // not a number: kept
    EXPECT_NE(m_settings->GetPwr_fs(0, 0), 123.5F);       // another vehicle's own
    EXPECT_EQ(page->GetPowerFullScale(), 123.5F);

    // A second page made from the same settings shows that the values were really stored; 123.5
    // comes back with three decimals.
    const auto again = MakeGeneral();
    settingstest::CPageDialog second(*again);
    EXPECT_EQ(Text(*again, Gen::kPowerMaxEdit), "123.500");
    EXPECT_EQ(ComboText(*again, Gen::kPowerUnitCombo), "HP");
    EXPECT_FALSE(Checked(*again, Gen::kPointsCheck));
    EXPECT_TRUE(Checked(*again, Gen::kLineCheck));
}

// Only the full scales depend on the vehicle. The units and the boxes reset in the same way for
// each row, also where the scales are kept.
TEST_F(EngineGeneralPage, ResetGivesTheFullScalesOfTheVehicle) {
    struct SCase {
        int type;
        int variant;
        // Power first, torque second, as the edits show them; without a pair the scales set before
        // the reset must remain.
        std::optional<std::pair<const char*, const char*>> scales;
    };
    const SCase cases[] = {
        {0, 0, std::pair{"35.000", "30.000"}},
        {0, 1, std::pair{"35.000", "30.000"}},
        {1, 0, std::pair{"250.000", "350.000"}},
        {1, 1, std::pair{"250.000", "450.000"}},
        {2, 1, std::pair{"200.000", "300.000"}},
        {3, 0, std::nullopt},
        {4, 2, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.variant));
        SetVehicle(c.type, c.variant);
        (void)m_settings->SetPwr_fs(c.type, c.variant, 77.0F);
        (void)m_settings->SetTor_fs(c.type, c.variant, 66.0F);
        // Unit 1 is "CV", so finding "kW" after the reset proves a change.
        m_settings->SetPWR_units(1);
        const auto page = MakeGeneral();
        settingstest::CPageDialog dialog(*page);
        // Clears one box, so that the reset has something to restore; the line box is already off
        // from the fixture.
        Click(*page, Gen::kTimeBasedCheck);
        Click(*page, CSettingsPage::kResetDefaultButton);
        // 77 and 66 are the scales stored just before, and appear in no reset pair.
        EXPECT_EQ(Text(*page, Gen::kPowerMaxEdit), c.scales ? c.scales->first : "77.000");
        EXPECT_EQ(Text(*page, Gen::kTorqueMaxEdit), c.scales ? c.scales->second : "66.000");
        EXPECT_EQ(ComboText(*page, Gen::kPowerUnitCombo), "kW");
        for (const int id : {Gen::kTimeBasedCheck, Gen::kPowerCheck, Gen::kTorqueCheck,
                             Gen::kTableCheck, Gen::kPointsCheck, Gen::kLineCheck}) {
            EXPECT_TRUE(Checked(*page, id)) << id;
        }
    }
}

} // namespace
