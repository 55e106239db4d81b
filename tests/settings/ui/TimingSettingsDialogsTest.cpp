// The lap-times and split-times settings dialogs over real settings objects and a real document:
// one table of (control id in each dialog, key, default, another value) drives both. Opening
// shows what is stored, any change enables both Apply buttons, Apply stores every value and
// tells the views once, refused numbers come back, a reset shows the defaults and stores
// nothing, Exit stores nothing.

#include "settings/ui/CDlg_SetSplitFisici.h"
#include "settings/ui/CDlg_SetSplitMappa.h"

#include "controls/CWndChooseColor.h"
#include "controls/CXEdit.h"
#include "profile/CSalvaDatiSplitFisici.h"
#include "profile/CSalvaDatiSplitMappa.h"
#include "support/FakeUiServices.h"
#include "support/ProfileSettingsMarkup.h"
#include "support/app/DocumentHarness.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using settingstest::Element;
using settingstest::Inside;
using settingstest::Saved;

// Tells ExpectShown how to read a control back. Check and Radio share one branch there, since both
// are read through QAbstractButton.
enum class Control { Edit, Check, Radio, Swatch };

// A key with its control in each dialog (0: the dialog has none); a radio's id is the one of
// value 1. Values as the settings file writes them.
struct SField {
    // The two dialogs reuse numbers for different controls: 1225 is the font height in the
    // lap-times dialog but the rows per page in the split-times one. Go through IdOf rather than
    // using an id directly.
    int lapId;
    int splitId;
    const char* key;
    Control control;
    const char* byDefault;
    // Differs from the default in every row, so a test can tell a stored value from an untouched
    // one. For a check or radio it is also what a single click on the default gives.
    const char* other;
};

// The row order matters: Elements joins the rows in this order, and the tests compare the result
// with the whole saved text. A new key has to stand where the settings objects write it.
constexpr SField kFields[] = {
    {1671, 1225, "RowsAPage", Control::Edit, "50", "7"},
    {1672, 1226, "ColumnsAPage", Control::Edit, "13", "21"},
    {1225, 1227, "FontHeight", Control::Edit, "32", "28"},
    {1674, 1666, "Logic", Control::Radio, "0", "1"},
    {0, 1668, "NumGraf", Control::Radio, "0", "1"},
    {1704, 1689, "BestLapBold", Control::Check, "1", "0"},
    {1706, 1691, "BestSplitBold", Control::Check, "1", "0"},
    {1703, 1688, "BestLapColor", Control::Swatch, "000000FF", "00010203"},
    {1705, 1690, "BestSplitColor", Control::Swatch, "00FF0000", "00040506"},
    {1707, 1692, "BestDoneColor", Control::Swatch, "0000FFFF", "00070809"},
    {1708, 1693, "StatColor", Control::Swatch, "00005000", "000A0B0C"},
    {1713, 1694, "IstoBackgroundColor", Control::Swatch, "00CFCFCF", "000D0E0F"},
    {1715, 1696, "IstoForegroundPositiveColor", Control::Swatch, "000000C8", "00101112"},
    {1714, 1695, "IstoForegroundNegativeColor", Control::Swatch, "0000C800", "00131415"},
    {1716, 1697, "IstoStatColor", Control::Swatch, "00CFCFCF", "00161718"},
};

// The key must be one of the table's, since the search result is dereferenced as it is. The
// comparison is by content because one side is a std::string.
const SField& Field(const std::string& key) {
    return *std::find_if(std::begin(kFields), std::end(kFields),
                         [&key](const SField& f) { return f.key == key; });
}

enum class Kind { LapTimes, SplitTimes };

// Becomes the last part of each test's name, so the two results must differ and hold only
// characters that GoogleTest accepts in names.
std::string KindName(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::LapTimes ? "LapTimes" : "SplitTimes";
}

// The value of one element as the object saves it; "" when it saves none.
std::string StoredValue(ISalvaDati& settings, const std::string& key) {
    const std::string text = Saved(settings);
    // The brackets make the match exact: "<StatColor>" is not found inside "<IstoStatColor>",
    // though the bare key would be.
    const std::string open = "<" + key + ">";
    const std::size_t start = text.find(open);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t from = start + open.size();
    // For "<FontHeight>-4</FontHeight>" at the start of the text, from is 12 and the closing tag
    // is found at 14, so two characters, "-4", are returned.
    return text.substr(from, text.find("</" + key + ">", from) - from);
}

// Reads the text as hexadecimal without a prefix: "00010203" gives 0x00010203, which is 66051.
COLORREF ColourOf(const char* text) {
    return static_cast<COLORREF>(std::stoul(text, nullptr, 16));
}

// Each test runs once per Kind. Only one of m_lap and m_split is created, so shared code reaches
// the settings through Settings() and the control ids through IdOf().
class TimingDialog : public testing::TestWithParam<Kind> {
protected:
    TimingDialog() : m_document(m_harness.MakeDocument()) {
        m_document.AddView(&m_view);
        if (Lap()) {
            m_lap = std::make_unique<CSalvaDatiSplitFisici>();
        } else {
            m_split = std::make_unique<CSalvaDatiSplitMappa>();
        }
    }
    // Runs before any member is destroyed. m_view goes before m_harness, so the view has to be
    // taken off the document while both still exist.
    ~TimingDialog() override { m_document.RemoveView(&m_view); }

    [[nodiscard]] bool Lap() const { return GetParam() == Kind::LapTimes; }
    [[nodiscard]] ISalvaDati& Settings() const {
        // The casts give both arms of the conditional the same type; only the object made for this
        // Kind is dereferenced.
        return Lap() ? static_cast<ISalvaDati&>(*m_lap) : static_cast<ISalvaDati&>(*m_split);
    }
    [[nodiscard]] int IdOf(const SField& field) const {
        return Lap() ? field.lapId : field.splitId;
    }
    // The fields this dialog has, with the value each should show.
    template <typename Pick> [[nodiscard]] std::string Elements(Pick pick) const {
        std::string out;
        for (const SField& f : kFields) {
            // Leaves "NumGraf" out for the lap times, whose id for it is 0, so the expected text
            // has no such element either.
            if (IdOf(f) != 0) {
                out += Element(f.key, pick(f));
            }
        }
        return out;
    }
    void StoreOthers() {
        // Loads straight into the settings object, so call it before Open: a dialog that is
        // already open is not refreshed here.
        Settings().Load(*Inside(Elements([](const SField& f) { return f.other; })));
    }

    // Each call replaces the previous dialog but keeps the settings object, so whatever an earlier
    // dialog applied is what the next one starts from. Pointers to the old dialog's controls are
    // invalid afterwards.
    CTimingSettingsDialog& Open() {
        if (Lap()) {
            m_dialog = std::make_unique<CDlg_SetSplitFisici>(m_document, *m_lap, nullptr);
        } else {
            m_dialog = std::make_unique<CDlg_SetSplitMappa>(m_document, *m_split, nullptr);
        }
        m_dialog->show();
        // Hint counts start from zero at every Open, so SettingsHints covers only the current
        // dialog.
        m_hints.clear();
        return *m_dialog;
    }
    template <typename W> [[nodiscard]] W* Item(int id) const {
        // Gives null when the dialog has no such control or it is of another class, which is why
        // ExpectShown asserts on the pointer before using it.
        return qobject_cast<W*>(m_dialog->GetDlgItem(id));
    }
    template <typename W> [[nodiscard]] W* Item(const char* key) const {
        return Item<W>(IdOf(Field(key)));
    }
    // Checks and radios on their indicator: their widgets can be wider than what they hit.
    void Click(int id) const {
        QWidget* item = m_dialog->GetDlgItem(id);
        // A failed assertion leaves only this helper; the test is marked as failed but goes on
        // with its next statement.
        ASSERT_NE(item, nullptr) << id;
        const bool indicator = qobject_cast<QCheckBox*>(item) != nullptr ||
                               qobject_cast<QRadioButton*>(item) != nullptr;
        QTest::mouseClick(item, Qt::LeftButton, {},
                          indicator ? QPoint(6, item->height() / 2) : item->rect().center());
    }
    void ClickSwatch(const char* key, COLORREF answer) {
        // Must be set before the click, because the colour is asked for and answered while the
        // click is being handled.
        m_ui.colourAnswer = answer;
        auto* swatch = Item<CWndChooseColor>(key);
        ASSERT_NE(swatch, nullptr) << key;
        QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
    }
    void Type(const char* key, const char* text) const {
        CXEdit* edit = Item<CXEdit>(key);
        // Emptying the edit first means an empty text leaves it blank, which the refused-number
        // cases rely on. The rest arrives as single key presses, so the edit's own input filter
        // and length limit take part.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    [[nodiscard]] bool ApplyEnabled() const {
        const bool apply = m_dialog->GetDlgItem(CTimingSettingsDialog::kApplyButton)->isEnabled();
        // Checks on every call that Apply and "Apply and Exit" are in the same state, so the one
        // result returned speaks for both.
        EXPECT_EQ(m_dialog->GetDlgItem(IDOK)->isEnabled(), apply);
        return apply;
    }
    [[nodiscard]] int SettingsHints() const {
        // Counts only hints sent without a sender and with the payload's first alternative. A
        // SettingsApplied hint in another form would not be counted, and the tests expecting one
        // would fail.
        return static_cast<int>(std::count_if(m_hints.begin(), m_hints.end(), [](const auto& h) {
            return h.hint == ViewHint::SettingsApplied && h.sender == nullptr &&
                   h.payload.index() == 0;
        }));
    }

    // Whether the control shows the value, as text, check, radio or swatch colour.
    void ExpectShown(const SField& field, const char* value) const {
        SCOPED_TRACE(field.key);
        const int id = IdOf(field);
        switch (field.control) {
        case Control::Edit:
            ASSERT_NE(Item<CXEdit>(id), nullptr);
            EXPECT_EQ(Item<CXEdit>(id)->text().toStdString(), value);
            break;
        case Control::Check:
        case Control::Radio:
            ASSERT_NE(Item<QAbstractButton>(id), nullptr);
            // Only "1" means checked. For a radio this works because the table holds the id of the
            // button that stands for 1.
            EXPECT_EQ(Item<QAbstractButton>(id)->isChecked(), std::string(value) == "1");
            break;
        case Control::Swatch:
            ASSERT_NE(Item<CWndChooseColor>(id), nullptr);
            EXPECT_EQ(Item<CWndChooseColor>(id)->GetColour(0), ColourOf(value));
            EXPECT_EQ(Item<CWndChooseColor>(id)->GetRowCount(), 1u);
            break;
        }
    }
    void ExpectAllShown(bool defaults) const {
        for (const SField& f : kFields) {
            if (IdOf(f) != 0) {
                ExpectShown(f, defaults ? f.byDefault : f.other);
            }
        }
    }

    // Declared first, so the fake services exist before the document and the dialogs and outlive
    // them.
    testsupport::FakeUiServices m_ui;
    testsupport::DocumentHarness m_harness;
    // Bound to the document made by m_harness in the constructor's initializer list, so it has to
    // stay declared after the harness.
    CAnalyzerDoc& m_document;
    std::vector<testsupport::SReceivedHint> m_hints;
    testsupport::RecordingView m_view{"view", m_hints};
    std::unique_ptr<CSalvaDatiSplitFisici> m_lap;
    std::unique_ptr<CSalvaDatiSplitMappa> m_split;
    // Declared last and so destroyed first, while the document and the settings object it was
    // built on are still alive.
    std::unique_ptr<CTimingSettingsDialog> m_dialog;
};

INSTANTIATE_TEST_SUITE_P(TimingDialogs, TimingDialog,
                         testing::Values(Kind::LapTimes, Kind::SplitTimes), KindName);

TEST_P(TimingDialog, OpensWithTheStoredValuesAndApplyDisabled) {
    StoreOthers();
    CTimingSettingsDialog& dialog = Open();
    EXPECT_EQ(dialog.objectName().toInt(), Lap() ? 376 : 375);
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    ExpectAllShown(false);
    EXPECT_FALSE(ApplyEnabled());
    // The other radio of each pair shows the other value.
    EXPECT_FALSE(Item<QRadioButton>(Lap() ? 1673 : 1665)->isChecked());
    for (const char* key : {"RowsAPage", "ColumnsAPage", "FontHeight"}) {
        EXPECT_EQ(Item<CXEdit>(key)->GetKind(), CXEdit::kUnsignedInteger);
        EXPECT_EQ(Item<CXEdit>(key)->GetMaximumLength(), 3);
    }

    // The digit filter does not touch a stored number: a negative font height stays.
    Settings().Load(*Inside(Element("FontHeight", "-4")));
    Open();
    EXPECT_EQ(Item<CXEdit>("FontHeight")->text(), "-4");
    // The change is made on another control, so Apply becomes available without the font height
    // being touched. Apply stores every value, so "-4" has to survive the trip through its edit.
    Click(IdOf(Field("Logic")));
    Click(CTimingSettingsDialog::kApplyButton);
    EXPECT_EQ(StoredValue(Settings(), "FontHeight"), "-4");
}

TEST_P(TimingDialog, EveryKindOfChangeEnablesBothApplyButtons) {
    // The controls are looked up when a change runs, not when the table is built, because the loop
    // opens a new dialog for each entry.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"rows typed", [this] { QTest::keyClick(Item<CXEdit>("RowsAPage"), Qt::Key_4); }},
        {"columns typed", [this] { QTest::keyClick(Item<CXEdit>("ColumnsAPage"), Qt::Key_1); }},
        {"font height typed", [this] { Type("FontHeight", "9"); }},
        {"radio", [this] { Click(IdOf(Field("Logic"))); }},
        {"check", [this] { Click(IdOf(Field("BestSplitBold"))); }},
        {"swatch", [this] { ClickSwatch("BestDoneColor", 0x00112233); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Open();
        ASSERT_FALSE(ApplyEnabled());
        c.change();
        EXPECT_TRUE(ApplyEnabled());
    }
    // The colour dialog opened on the swatch's colour, and the swatch took the answer.
    EXPECT_EQ(m_ui.colourInitials, std::vector<uint32_t>{0x0000FFFF});
    EXPECT_EQ(Item<CWndChooseColor>("BestDoneColor")->GetColour(0), 0x00112233u);
    EXPECT_EQ(SettingsHints(), 0);
}

TEST_P(TimingDialog, ApplyStoresEveryValueTellsTheViewsOnceAndDisablesApply) {
    Open();
    for (const char* key : {"RowsAPage", "ColumnsAPage", "FontHeight"}) {
        Type(key, Field(key).other);
    }
    Click(IdOf(Field("Logic")));
    if (!Lap()) {
        Click(IdOf(Field("NumGraf")));
    }
    // One click turns the default 1 into the other value 0. This holds because the dialog was
    // opened on a fresh settings object.
    Click(IdOf(Field("BestLapBold")));
    Click(IdOf(Field("BestSplitBold")));
    for (const SField& f : kFields) {
        if (f.control == Control::Swatch) {
            ClickSwatch(f.key, ColourOf(f.other));
        }
    }
    Click(CTimingSettingsDialog::kApplyButton);
    // Comparing the whole text also catches a missing, extra or misplaced element, not just a
    // wrong value.
    EXPECT_EQ(Saved(Settings()), Elements([](const SField& f) { return f.other; }));
    EXPECT_EQ(SettingsHints(), 1);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_P(TimingDialog, OnlyTheSplitTimesChooseNumericalOrGraphical) {
    CTimingSettingsDialog& dialog = Open();
    if (Lap()) {
        // Neither the choice nor its key, before or after Apply.
        EXPECT_EQ(dialog.GetDlgItem(1667), nullptr);
        EXPECT_EQ(dialog.GetDlgItem(1668), nullptr);
        // Some change is needed first, as Apply is disabled in a newly opened dialog.
        Click(IdOf(Field("Logic")));
        Click(CTimingSettingsDialog::kApplyButton);
        EXPECT_EQ(Saved(Settings()).find("NumGraf"), std::string::npos);
        return;
    }
    EXPECT_TRUE(Item<QRadioButton>(1667)->isChecked());
    Click(1668);
    EXPECT_FALSE(Item<QRadioButton>(1667)->isChecked());
    // The two radio pairs are apart: "Logic" is still "Differences".
    EXPECT_TRUE(Item<QRadioButton>(1665)->isChecked());
    Click(CTimingSettingsDialog::kApplyButton);
    EXPECT_EQ(m_split->GetNumGraf(), 1);
    EXPECT_EQ(StoredValue(Settings(), "NumGraf"), "1");
    EXPECT_EQ(StoredValue(Settings(), "Logic"), "0");
}

TEST_P(TimingDialog, ARefusedNumberShowsAndStoresTheLastValue) {
    const struct {
        const char* key;
        const char* text;
        const char* shown; // and stored
    } cases[] = {
        {"RowsAPage", "", "45"},
        {"RowsAPage", "0", "45"},
        {"RowsAPage", "000", "45"},
        {"ColumnsAPage", "", "45"},
        {"ColumnsAPage", "0", "45"},
        {"FontHeight", "", "45"},
        // A font height of 0 is a number like any other.
        {"FontHeight", "0", "0"},
    };
    // Starts from 7, 21 and 28, so that the 45 typed below differs from the value the dialog
    // opened with. For the rows, "0" must then bring back 45 and not 7.
    StoreOthers();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " '" + c.text + "'");
        Open();
        // The last value is the one last accepted, not the one the dialog opened with.
        Type(c.key, "45");
        Click(CTimingSettingsDialog::kApplyButton);
        Type(c.key, c.text);
        Click(CTimingSettingsDialog::kApplyButton);
        EXPECT_EQ(Item<CXEdit>(c.key)->text().toStdString(), c.shown);
        EXPECT_EQ(StoredValue(Settings(), c.key), c.shown);
        // One hint per Apply: the second one tells the views too, even when its number was
        // refused.
        EXPECT_EQ(SettingsHints(), 2);
        EXPECT_FALSE(ApplyEnabled());
        // Puts the starting values back, so a 45 stored by this case cannot make the next one
        // pass.
        Settings().Load(*Inside(Elements([](const SField& f) { return f.other; })));
    }
}

TEST_P(TimingDialog, ChangingOnlyTheHistoStatisticsSwatchStoresOnlyItsColour) {
    Open();
    ClickSwatch("IstoStatColor", 0x00123456);
    Click(CTimingSettingsDialog::kApplyButton);
    EXPECT_EQ(Saved(Settings()), Elements([](const SField& f) {
                  return std::string(f.key) == "IstoStatColor" ? "00123456" : f.byDefault;
              }));
    // The two statistics colours have similar keys but separate controls; changing one must leave
    // the other at its default.
    EXPECT_EQ(StoredValue(Settings(), "StatColor"), "00005000");
    EXPECT_EQ(SettingsHints(), 1);
}

TEST_P(TimingDialog, ResetShowsTheDefaultsAndStoresNothingUntilApply) {
    // With other values stored, the defaults shown after the reset can only come from the reset
    // itself.
    StoreOthers();
    const std::string before = Saved(Settings());
    Open();
    Click(CTimingSettingsDialog::kResetButton);
    ExpectAllShown(true);
    EXPECT_TRUE(ApplyEnabled());
    // The reset has changed the controls only; the stored text must stay the same both here and
    // after leaving by Exit.
    EXPECT_EQ(Saved(Settings()), before);
    Click(IDCANCEL);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), IDCANCEL);
    EXPECT_EQ(Saved(Settings()), before);
    EXPECT_EQ(SettingsHints(), 0);

    // Reset, then Apply and Exit: every default stored, "NumGraf" too.
    Open();
    Click(CTimingSettingsDialog::kResetButton);
    Click(IDOK);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), IDOK);
    EXPECT_EQ(Saved(Settings()), Elements([](const SField& f) { return f.byDefault; }));
    // Counts the second dialog alone, as Open cleared the hints. Apply and Exit tells the views
    // once, just as Apply does.
    EXPECT_EQ(SettingsHints(), 1);
}

TEST_P(TimingDialog, ExitStoresNothing) {
    StoreOthers();
    const std::string before = Saved(Settings());
    Open();
    // Changes one edit, one check and one swatch, each away from its stored value, so that a kind
    // of control written straight to the settings would show up in the comparison below.
    Type("RowsAPage", "99");
    Click(IdOf(Field("BestLapBold")));
    ClickSwatch("StatColor", 0x00ABCDEF);
    Click(IDCANCEL);
    EXPECT_EQ(m_dialog->result(), IDCANCEL);
    EXPECT_EQ(Saved(Settings()), before);
    EXPECT_EQ(SettingsHints(), 0);
}

} // namespace
