// The time/distance view's "Set Measure Plot": opens on the stored values by its display rules,
// Apply stores through the setters and tells the views once, Reset puts the defaults into the
// controls only, Exit stores nothing.

#include "settings/ui/CDlg_SetTD.h"

#include "profile/CSalvaDatiMisTimeDist.h"
#include "settings/ui/PlotDialogFixture.h"

#include <QComboBox>

#include <optional>

namespace {

using Td = CDlg_SetTD;

// A real settings object whose cursor-tag getter may answer a value its setter refuses.
class CTimeDistWithStrayTags : public CSalvaDatiMisTimeDist {
public:
    using CSalvaDatiMisTimeDist::CSalvaDatiMisTimeDist;
    // Answers stray while it holds a value and the stored value otherwise. The setter is not
    // overridden, so a test that leaves stray empty reads back what Apply really stored.
    int GetTIPOCURSORE() override {
        return stray ? *stray : CSalvaDatiMisTimeDist::GetTIPOCURSORE();
    }
    // Starts empty. Once filled it hides whatever is stored, so only the opening test fills it; in
    // the Apply tests it would mask the result.
    std::optional<int> stray;
};

// Every test gets its own fixture and settings object, but the cases looped or blocked inside one
// test share them. That is why the loops below set each stored value again instead of relying on
// defaults.
class SetTD : public testsupport::PlotDialogTest {
protected:
    CTimeDistWithStrayTags settings{Profile()};
};

TEST_F(SetTD, OpensOnTheStoredValuesWithApplyDisabled) {
    struct Case {
        int lineWidth, cursorTags;
        bool channelsTags, timeCompare, rateWithDelta;
        const char* shownWidth;
        const char* shownTags;
    };
    // Widths 1, 2, 5, 7 and 9 are list entries and show as they are, while 4 and 0 are not in the
    // list and both show as "3". Tags 0 to 3 show by position; 7 and -1 lie outside the list and
    // show as "None".
    const Case cases[] = {
        {1, 0, true, false, true, "1", "None"},  {2, 1, false, true, false, "2", "Small"},
        {4, 2, true, true, true, "3", "Large"},  {5, 3, false, false, false, "5", "Full"},
        {7, 7, true, false, false, "7", "None"}, {9, -1, false, true, true, "9", "None"},
        {0, 3, true, true, false, "3", "Full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineWidth);
        settings.SetSpessoreLinea(c.lineWidth);
        // Planted in the getter instead of being stored, so that 7 and -1 reach the dialog
        // unchanged.
        settings.stray = c.cursorTags;
        settings.SetShowChannelsTags(c.channelsTags);
        settings.SetShowTimeCompare(c.timeCompare);
        settings.SetShowRateWithDelta(c.rateWithDelta);
        // Stored as 2 so that it differs from the index 1 expected below; a list that followed the
        // stored value would fail the check.
        settings.SetShowScaleAutomatically(2);
        // Built after the setters and anew for each case, so the dialog reads this case's values
        // whether it does so in its constructor or on opening.
        Td d(doc, settings);
        Open(d);
        EXPECT_EQ(d.windowTitle(), "Set Measure Plot");
        EXPECT_EQ(d.parentWidget(), nullptr);
        EXPECT_EQ(Shown(d, Td::kLineWidthList), c.shownWidth);
        EXPECT_EQ(Shown(d, Td::kCursorTagsList), c.shownTags);
        EXPECT_EQ(Checked(d, Td::kChannelsTagsCheck), c.channelsTags);
        EXPECT_EQ(Checked(d, Td::kTimeCompareCheck), c.timeCompare);
        EXPECT_EQ(Checked(d, Td::kRateWithDeltaCheck), c.rateWithDelta);
        // The hidden scale list starts on "for First" whatever is stored.
        EXPECT_EQ(Item<QComboBox>(d, Td::kScaleList)->currentIndex(), 1);
        // isHidden reports the widget's own hidden state, so this cannot pass merely because a
        // parent is not on screen.
        EXPECT_TRUE(d.GetDlgItem(Td::kScaleList)->isHidden());
        EXPECT_TRUE(d.GetDlgItem(Td::kScaleLabel)->isHidden());
        EXPECT_FALSE(ApplyEnabled(d));
    }
}

TEST_F(SetTD, ListsHoldTheWidthsAndTheCursorTags) {
    Td d(doc, settings);
    Open(d);
    const auto items = [&](int id) {
        QStringList texts;
        auto* list = Item<QComboBox>(d, id);
        for (int i = 0; i < list->count(); ++i) {
            texts.append(list->itemText(i));
        }
        return texts;
    };
    // The order counts as much as the texts, because the other tests pick by index: 0 is width 1,
    // 3 is width 5, 4 is width 7 and 5 is width 9.
    EXPECT_EQ(items(Td::kLineWidthList), (QStringList{"1", "2", "3", "5", "7", "9"}));
    EXPECT_EQ(items(Td::kCursorTagsList), (QStringList{"None", "Small", "Large", "Full"}));
    EXPECT_EQ(items(Td::kScaleList), (QStringList{"NOT used", "for First", "for Last"}));
}

TEST_F(SetTD, ApplyStoresWhatTheControlsShowAndTellsTheViewsOnce) {
    struct Case {
        int storedWidth;
        int pickWidth; // list index, -1: left as shown
        int pickTags;
        int clickCheck; // -1: none
        int width, tags;
        bool channelsTags, timeCompare, rateWithDelta;
    };
    // Stored: tags 2, checks on, on, off.
    const Case cases[] = {
        {2, 3, -1, -1, 5, 2, true, true, false},
        {2, -1, 0, Td::kRateWithDeltaCheck, 2, 0, true, true, true},
        {4, -1, -1, Td::kChannelsTagsCheck, 3, 2, false, true, false},
        {9, 0, 3, Td::kTimeCompareCheck, 1, 3, true, false, false},
    };
    // Each row makes at least one change, since Apply is disabled on opening. The third row leaves
    // the width alone: stored 4 is shown as 3, only a check box is clicked, and Apply still writes
    // the 3 on display.
    for (const Case& c : cases) {
        // Gives each row its own label: 229, 190, 389 and 903.
        SCOPED_TRACE(c.storedWidth * 100 + c.pickWidth * 10 + c.pickTags);
        // The hints belong to the fixture and pile up over the rows; without this the second row
        // would count the first row's hint too.
        hints.clear();
        settings.SetSpessoreLinea(c.storedWidth);
        settings.SetTIPOCURSORE(2);
        settings.SetShowChannelsTags(true);
        settings.SetShowTimeCompare(true);
        settings.SetShowRateWithDelta(false);
        settings.SetShowScaleAutomatically(0);
        Td d(doc, settings);
        Open(d);
        if (c.pickWidth >= 0) {
            Pick(d, Td::kLineWidthList, c.pickWidth);
        }
        if (c.pickTags >= 0) {
            Pick(d, Td::kCursorTagsList, c.pickTags);
        }
        if (c.clickCheck >= 0) {
            Click(d, c.clickCheck);
        }
        // An assertion, because a click on a disabled button does nothing and every check below
        // would then fail for that one reason.
        ASSERT_TRUE(ApplyEnabled(d));
        EXPECT_EQ(SettingsHints(), 0);
        Click(d, Td::kApplyButton);
        EXPECT_EQ(settings.GetSpessoreLinea(), c.width);
        EXPECT_EQ(settings.GetTIPOCURSORE(), c.tags);
        EXPECT_EQ(settings.GetShowChannelsTags(), c.channelsTags);
        EXPECT_EQ(settings.GetShowTimeCompare(), c.timeCompare);
        EXPECT_EQ(settings.GetShowRateWithDelta(), c.rateWithDelta);
        // The hidden list is stored as well: it opened on index 1, and that replaces the 0 set
        // above although nobody touched it.
        EXPECT_EQ(settings.GetShowScaleAutomatically(), 1);
        EXPECT_EQ(Shown(d, Td::kLineWidthList), std::to_string(c.width));
        EXPECT_EQ(SettingsHints(), 1);
        EXPECT_TRUE(SettingsHintsHaveNoSender());
        EXPECT_FALSE(ApplyEnabled(d));
        EXPECT_TRUE(d.isVisible());
    }
}

TEST_F(SetTD, ResetPutsTheDefaultsIntoTheControlsOnly) {
    // The default of the hidden scale list is not fixed but follows the stored TipoBase: 0 selects
    // index 0 and 1 selects index 1.
    for (const int tipoBase : {0, 1}) {
        SCOPED_TRACE(tipoBase);
        hints.clear();
        // The five values behind the visible controls all differ from their defaults, for example
        // 9 against 2 and tags 0 against 2, so a control that Reset passed over would show up.
        settings.SetSpessoreLinea(9);
        settings.SetTIPOCURSORE(0);
        settings.SetShowChannelsTags(false);
        settings.SetShowTimeCompare(false);
        settings.SetShowRateWithDelta(true);
        settings.SetTipoBase(tipoBase);
        settings.SetShowScaleAutomatically(2);
        Td d(doc, settings);
        Open(d);
        Click(d, Td::kResetDefaultsButton);
        EXPECT_EQ(Shown(d, Td::kLineWidthList), "2");
        EXPECT_EQ(Shown(d, Td::kCursorTagsList), "Large");
        EXPECT_TRUE(Checked(d, Td::kChannelsTagsCheck));
        EXPECT_TRUE(Checked(d, Td::kTimeCompareCheck));
        EXPECT_FALSE(Checked(d, Td::kRateWithDeltaCheck));
        EXPECT_EQ(Item<QComboBox>(d, Td::kScaleList)->currentIndex(), tipoBase);
        EXPECT_TRUE(ApplyEnabled(d));
        // Read between the two clicks, while the controls already show the defaults and the
        // settings must still hold 9 and 2.
        EXPECT_EQ(settings.GetSpessoreLinea(), 9);
        EXPECT_EQ(settings.GetShowScaleAutomatically(), 2);

        Click(d, Td::kApplyButton);
        EXPECT_EQ(settings.GetSpessoreLinea(), 2);
        EXPECT_EQ(settings.GetTIPOCURSORE(), 2);
        EXPECT_TRUE(settings.GetShowChannelsTags());
        EXPECT_FALSE(settings.GetShowRateWithDelta());
        EXPECT_EQ(settings.GetShowScaleAutomatically(), tipoBase);
        // Counted over both clicks, so the one hint is Apply's and Reset sent none.
        EXPECT_EQ(SettingsHints(), 1);
    }
}

TEST_F(SetTD, ExitStoresNothingAndApplyAndExitEndsWithOk) {
    // The three blocks share the settings and the hints, so their expectations build on each
    // other: the stored width goes 2, 7, 5 and the hint count 0, 1, 2.
    settings.SetSpessoreLinea(2);
    {
        Td d(doc, settings);
        Open(d);
        // Index 5 is width 9, so the stored 2 would change if Exit stored the selection.
        Pick(d, Td::kLineWidthList, 5);
        Click(d, IDCANCEL);
        EXPECT_EQ(d.result(), IDCANCEL);
        EXPECT_EQ(settings.GetSpessoreLinea(), 2);
        EXPECT_EQ(SettingsHints(), 0);
    }
    {
        Td d(doc, settings);
        Open(d);
        Pick(d, Td::kLineWidthList, 4);
        Click(d, Td::kApplyButton);
        // Picked after Apply: index 0 is width 1, which Exit drops, leaving the applied 7 from
        // index 4.
        Pick(d, Td::kLineWidthList, 0);
        Click(d, IDCANCEL);
        EXPECT_EQ(settings.GetSpessoreLinea(), 7);
        EXPECT_EQ(SettingsHints(), 1);
    }
    {
        Td d(doc, settings);
        Open(d);
        Pick(d, Td::kLineWidthList, 3);
        // No Apply click comes first; this button itself stores width 5 from index 3, sends the
        // hint and closes the dialog.
        Click(d, IDOK);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), IDOK);
        EXPECT_EQ(settings.GetSpessoreLinea(), 5);
        EXPECT_EQ(SettingsHints(), 2);
    }
}

} // namespace
