// The page base's table walker: values shown in and taken from their controls, loaded from and
// stored into a settings object (per vehicle where its accessors take one), reset row by row,
// and the "changed" answer, on a small page over a fake settings object.

#include "settings/ui/CDialogBasePreferences.h"

#include "platform/ui/CDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>

namespace {

// The ids tie three places together: a table row carries one, BuildControls puts the same one on
// the control, and the window's accessors look the control up by it. Change one place without the
// others and a row loses its control.
constexpr int kShownCheck = 4001;
constexpr int kLimitEdit = 4002;
constexpr int kUnitCombo = 4003;

// Settings with one plain flag, one item and one number kept per vehicle type and variant.
class CFakeSettings {
public:
    bool GetShown() { return shown; }
    void SetShown(bool on) { shown = on; }
    int GetUnit() { return unit; }
    void SetUnit(int value) { unit = value; }
    // operator[] inserts 0.0F for a pair that is not in the map yet, so reading the limit of an
    // unset vehicle gives 0 and adds an entry. The getter cannot be const for that reason.
    float GetLimit(int type, int variant) { return limits[{type, variant}]; }
    // Hands the stored value back where the other setters return nothing, so the number row also
    // covers a setter with a result.
    float SetLimit(int type, int variant, float value) {
        limits[{type, variant}] = value;
        return value;
    }

    bool shown = false;
    int unit = 0;
    std::map<std::pair<int, int>, float> limits;
};

using FakeSettings = CFakeSettings;
// The limit has no reset of its own: the page's rules give it.
constexpr settings::SPageField<FakeSettings> kTableRows[] = {
    settings::ResetToDefault(
        settings::FlagField<&FakeSettings::GetShown, &FakeSettings::SetShown>(kShownCheck), 1.0F),
    settings::WithDefault(
        settings::NumberField<&FakeSettings::GetLimit, &FakeSettings::SetLimit>(kLimitEdit), 7.5F),
    settings::ResetToDefault(
        settings::ItemField<&FakeSettings::GetUnit, &FakeSettings::SetUnit>(kUnitCombo), 2.0F),
};

// A page whose overrides pass the same rows and the same values array to the base's walker. Load
// and Store stand in for reading and writing a settings object, so ReadSettings and WriteSettings
// have nothing to do but report success.
class CTablePage : public CDialogBasePreferences {
public:
    // The array's own initialiser runs before this body, so the defaults 1, 7.5 and 2 are written
    // over zeroed slots, and they are there before a window is made.
    CTablePage() : CDialogBasePreferences(901, "Table") { DefaultFields(kTableRows, values); }
    void LoadValues() override { ShowFields(kTableRows, values); }
    void StoreValues() override { TakeFields(kTableRows, values); }
    void ResetDefaults() override { ResetFields(kTableRows, values); }
    bool ReadSettings() override { return true; }
    bool WriteSettings() override { return true; }

    void Load(FakeSettings* settings, settings::SVehicle vehicle) {
        LoadFields(kTableRows, values, settings, vehicle);
    }
    void Store(FakeSettings* settings, settings::SVehicle vehicle) const {
        StoreFields(kTableRows, values, settings, vehicle);
    }
    [[nodiscard]] bool Changed() const { return FieldsChanged(kTableRows, values); }

    // One slot per row, found by the row's position: 0 is the flag, 1 the limit, 2 the unit. The
    // flag and the item are kept in whole, the limit in number. Reordering the rows moves the
    // slots the tests index.
    std::array<settings::SPageValue, std::size(kTableRows)> values{};

protected:
    void BuildControls(QWidget* window) override {
        auto* layout = new QVBoxLayout(window);
        // The controls get the window as their parent, so Qt deletes them with it and nothing here
        // frees them.
        layout->addWidget(CDialog::WithId(new QCheckBox(window), kShownCheck));
        layout->addWidget(CDialog::WithId(new QLineEdit(window), kLimitEdit));
        auto* combo = CDialog::WithId(new QComboBox(window), kUnitCombo);
        // Three entries are needed because the unit's default is index 2, the last of them.
        combo->addItems({"a", "b", "c"});
        layout->addWidget(combo);
    }
};

// The parent widget is declared before the page, so it is built first and destroyed last. The
// accessors dereference the found control without a check, so an id must belong to a control of
// the asked type.
struct TablePageWindow {
    QWidget parent;
    CTablePage page;
    TablePageWindow() { page.CreatePageWindow(&parent); }
    QCheckBox& Shown() { return *page.Item<QCheckBox>(kShownCheck); }
    QLineEdit& Limit() { return *page.Item<QLineEdit>(kLimitEdit); }
    QComboBox& Unit() { return *page.Item<QComboBox>(kUnitCombo); }
};

} // namespace

TEST(PageFields, ANewPageStartsWithTheDefaultsAndShowsThem) {
    TablePageWindow w;
    EXPECT_EQ(w.page.values[0].whole, 1);
    EXPECT_FLOAT_EQ(w.page.values[1].number, 7.5F);
    EXPECT_EQ(w.page.values[2].whole, 2);
    EXPECT_TRUE(w.Shown().isChecked());
    // A number row that sets no decimals of its own shows three.
    EXPECT_EQ(w.Limit().text(), QStringLiteral("7.500"));
    EXPECT_EQ(w.Unit().currentIndex(), 2);
    // Right after creation the controls already show the values, so comparing the two finds no
    // difference.
    EXPECT_FALSE(w.page.Changed());
}

TEST(PageFields, TakenControlsKeepANumberWhoseTextIsNotOne) {
    const struct {
        const char* text;
        // The value expected afterwards. For "abc" and the empty text it is 7.5, the default the
        // page started with, because the refused text leaves the number alone.
        float taken;
    } cases[] = {{"12.25", 12.25F}, {"-3", -3.0F}, {"abc", 7.5F}, {"", 7.5F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TablePageWindow w;
        // The box and the list are moved off their defaults of 1 and 2, so the zeros expected
        // below show that a refused number does not stop the other rows from being taken.
        w.Shown().setChecked(false);
        w.Unit().setCurrentIndex(0);
        w.Limit().setText(QString::fromUtf8(c.text));
        w.page.StoreValues();
        EXPECT_EQ(w.page.values[0].whole, 0);
        EXPECT_FLOAT_EQ(w.page.values[1].number, c.taken);
        EXPECT_EQ(w.page.values[2].whole, 0);
    }
}

TEST(PageFields, LoadAndStoreReachTheValueOfThePagesVehicle) {
    CFakeSettings settings;
    settings.shown = false;
    settings.unit = 1;
    // Two vehicles with different limits: reading with the wrong type or variant would give 40 or
    // 0 instead of 90.
    settings.limits[{1, 0}] = 40.0F;
    settings.limits[{2, 3}] = 90.0F;
    // No window is created here: loading and storing work on the values array alone.
    CTablePage page;
    page.Load(&settings, {2, 3});
    EXPECT_EQ(page.values[0].whole, 0);
    EXPECT_EQ(page.values[2].whole, 1);
    EXPECT_FLOAT_EQ(page.values[1].number, 90.0F);

    page.values[1].number = 95.0F;
    page.values[0].whole = 1;
    page.Store(&settings, {2, 3});
    EXPECT_TRUE(settings.shown);
    // The inner parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_FLOAT_EQ((settings.limits[{2, 3}]), 95.0F);
    EXPECT_FLOAT_EQ((settings.limits[{1, 0}]), 40.0F);

    // Without settings nothing is read or written.
    page.Load(nullptr, {1, 0});
    page.Store(nullptr, {1, 0});
    // Still the 95 set above, not the 40 kept for vehicle {1, 0}.
    EXPECT_FLOAT_EQ(page.values[1].number, 95.0F);
}

TEST(PageFields, AResetGivesOnlyTheMarkedRowsTheirDefaults) {
    TablePageWindow w;
    w.page.values = {};
    w.page.values[1].number = 3.0F;
    // Puts the zeroed values into the controls first, so the checked box and index 2 expected
    // below can come only from the reset and not from the window's creation.
    w.page.LoadValues();
    w.page.ResetDefaults();
    EXPECT_EQ(w.page.values[0].whole, 1);
    EXPECT_EQ(w.page.values[2].whole, 2);
    // The limit's row has a default but is not wrapped in ResetToDefault, so its 3 survives in the
    // value and in the edit.
    EXPECT_FLOAT_EQ(w.page.values[1].number, 3.0F);
    EXPECT_TRUE(w.Shown().isChecked());
    EXPECT_EQ(w.Unit().currentIndex(), 2);
    EXPECT_EQ(w.Limit().text(), QStringLiteral("3.000"));
}

TEST(PageFields, ChangedWhenAControlShowsAnotherValue) {
    const struct {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*edit)(TablePageWindow&);
        bool changed;
    } cases[] = {
        {"box", [](TablePageWindow& w) { w.Shown().setChecked(false); }, true},
        {"item", [](TablePageWindow& w) { w.Unit().setCurrentIndex(1); }, true},
        {"number", [](TablePageWindow& w) { w.Limit().setText("7.25"); }, true},
        {"same number", [](TablePageWindow& w) { w.Limit().setText("7.5"); }, false},
        {"not a number", [](TablePageWindow& w) { w.Limit().setText("x"); }, false},
    };
    // The comparison is by number and not by text: "7.5" differs from the shown "7.500" but counts
    // as unchanged, while "7.25" counts as changed. A text that is no number also counts as
    // unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TablePageWindow w;
        c.edit(w);
        EXPECT_EQ(w.page.Changed(), c.changed);
    }
    // Without a window there are no controls to differ from the values, so the answer is false.
    CTablePage windowless;
    EXPECT_FALSE(windowless.Changed());
}

namespace {

// A button's position in this array is the index its choice is stored as, so the order matters.
constexpr int kChoicePageSides[] = {4101, 4102, 4103};
constexpr int kChoicePageGain = 4104;
constexpr int kChoicePageScale = 4105;

// Settings with a choice of three sides (a bike has the first two), a gain and a scale.
class CChoiceSettings {
public:
    int GetSide() { return side; }
    void SetSide(int value) { side = value; }
    float GetGain() { return gain; }
    void SetGain(float value) { gain = value; }
    int GetScale() { return scale; }
    void SetScale(int value) { scale = value; }

    int side = 0;
    float gain = 0.0F;
    int scale = 0;
};

using ChoiceSettings = CChoiceSettings;
// The 1 given to RadioField is the index an out-of-range choice settles on, and the 2 given to
// ForBike is how many choices a bike has. A stored 3 loads as 1 for type 1, and a stored 2 loads
// as 1 for type 2.
constexpr settings::SPageField<ChoiceSettings> kChoiceRows[] = {
    settings::ForBike(settings::RadioField<&ChoiceSettings::GetSide, &ChoiceSettings::SetSide>(
                          kChoicePageSides, 1),
                      2),
    settings::WithDecimals(
        settings::NumberField<&ChoiceSettings::GetGain, &ChoiceSettings::SetGain>(kChoicePageGain),
        2),
    settings::UnknownShowsFirst(
        settings::ItemField<&ChoiceSettings::GetScale, &ChoiceSettings::SetScale>(
            kChoicePageScale)),
};

class CChoicePage : public CDialogBasePreferences {
public:
    CChoicePage() : CDialogBasePreferences(902, "Choices") { DefaultFields(kChoiceRows, values); }
    void LoadValues() override { ShowFields(kChoiceRows, values); }
    void StoreValues() override { TakeFields(kChoiceRows, values); }
    void ResetDefaults() override { ResetFields(kChoiceRows, values); }
    bool ReadSettings() override { return true; }
    bool WriteSettings() override { return true; }

    void Load(ChoiceSettings& settings, settings::SVehicle vehicle) {
        LoadFields(kChoiceRows, values, &settings, vehicle);
    }
    // Passes no vehicle: none of these settings' accessors takes one.
    void Store(ChoiceSettings& settings) const { StoreFields(kChoiceRows, values, &settings); }
    [[nodiscard]] bool Changed() const { return FieldsChanged(kChoiceRows, values); }

    std::array<settings::SPageValue, std::size(kChoiceRows)> values{};

protected:
    void BuildControls(QWidget* window) override {
        auto* layout = new QVBoxLayout(window);
        // The buttons share one parent, so Qt makes them exclusive: checking one unchecks the one
        // checked before.
        for (const int id : kChoicePageSides) {
            layout->addWidget(CDialog::WithId(new QRadioButton(window), id));
        }
        layout->addWidget(CDialog::WithId(new QLineEdit(window), kChoicePageGain));
        auto* combo = CDialog::WithId(new QComboBox(window), kChoicePageScale);
        combo->addItems({"x1", "x10"});
        layout->addWidget(combo);
    }
};

struct ChoicePageWindow {
    QWidget parent;
    CChoicePage page;
    ChoicePageWindow() { page.CreatePageWindow(&parent); }
    // The index must be 0 to 2; it is not checked.
    QRadioButton& Side(int i) { return *page.Item<QRadioButton>(kChoicePageSides[i]); }
    QLineEdit& Gain() { return *page.Item<QLineEdit>(kChoicePageGain); }
    QComboBox& Scale() { return *page.Item<QComboBox>(kChoicePageScale); }
};

} // namespace

TEST(PageFields, ARadioGroupShowsTakesAndSettlesItsIndexForTheVehicle) {
    const struct {
        int stored;
        int type;
        int loaded;
    } cases[] = {{0, 1, 0}, {2, 1, 2}, {3, 1, 1}, {-1, 1, 1}, {2, 2, 1}, {1, 2, 1}, {0, 2, 0}};
    // Type 1 has three sides, so 2 loads as it is while 3 and -1 become 1. Type 2 has two, so 2
    // becomes 1 as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " type " + std::to_string(c.type));
        ChoiceSettings stored;
        stored.side = c.stored;
        ChoicePageWindow w;
        w.page.Load(stored, {c.type, 0});
        EXPECT_EQ(w.page.values[0].whole, c.loaded);
        w.page.LoadValues();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.Side(i).isChecked(), i == c.loaded) << i;
        }
        EXPECT_FALSE(w.page.Changed());
        // Another button: changed, taken and stored.
        const int other = (c.loaded + 1) % 3;
        // The index one further on, with 2 wrapping to 0, is a different button whatever was
        // loaded.
        w.Side(other).setChecked(true);
        EXPECT_TRUE(w.page.Changed());
        w.page.StoreValues();
        w.page.Store(stored);
        // The choice goes back as it was taken: with type 2 and 1 loaded, button 2 is stored as 2.
        // Settling on a valid side belongs to loading.
        EXPECT_EQ(stored.side, other);
    }
    // None checked keeps the value and shows no change; the row is not marked to reset.
    ChoicePageWindow w;
    for (int i = 0; i < 3; ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity
        // has to go first.
        w.Side(i).setAutoExclusive(false);
        w.Side(i).setChecked(false);
    }
    w.page.values[0].whole = 2;
    EXPECT_FALSE(w.page.Changed());
    w.page.StoreValues();
    EXPECT_EQ(w.page.values[0].whole, 2);
    w.page.ResetDefaults();
    EXPECT_EQ(w.page.values[0].whole, 2);
}

TEST(PageFields, ANumberShowsItsRowsDecimalsAndAnUnknownItemShowsAsTheFirst) {
    const struct {
        int scale;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ChoicePageWindow w;
        // The nearest float lies just above 2.345, so two decimals round it up to 2.35.
        w.page.values[1].number = 2.345F;
        w.page.values[2].whole = c.scale;
        w.page.LoadValues();
        EXPECT_EQ(w.Gain().text(), QStringLiteral("2.35"));
        EXPECT_EQ(w.Scale().currentIndex(), c.shown);
        w.page.StoreValues();
        // Showing and taking is not neutral: an unknown 2 or -1 shows as the first item and comes
        // back as 0, and the gain comes back as the rounded 2.35.
        EXPECT_EQ(w.page.values[2].whole, c.shown);
        EXPECT_FLOAT_EQ(w.page.values[1].number, 2.35F);
    }
}
