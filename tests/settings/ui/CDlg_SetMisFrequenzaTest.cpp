// The frequency view's "Set Measure Plot": line width and cursor tags shown by their display
// rules, stored by Apply (cursor tags first) with one hint, reset to "1" and "None".

#include "settings/ui/CDlg_SetMisFrequenza.h"

#include "profile/CSalvaDatiMisFrequenza.h"
#include "settings/ui/PlotDialogFixture.h"

#include <optional>

namespace {

using Fq = CDlg_SetMisFrequenza;

// A real settings object whose cursor-tag getter may answer a value its setter refuses.
class CFrequencyWithStrayTags : public CSalvaDatiMisFrequenza {
public:
    using CSalvaDatiMisFrequenza::CSalvaDatiMisFrequenza;
    // Answers the stray value while one is set, otherwise the value really stored. Setting one
    // lets a test open the dialog on a tag such as 7 that could not be stored through the setter.
    int GetCursorType() override {
        return stray ? *stray : CSalvaDatiMisFrequenza::GetCursorType();
    }
    // Empty by default, so tests that never set it work with the plain stored tag.
    std::optional<int> stray;
};

class SetMisFrequenza : public testsupport::PlotDialogTest {
protected:
    CFrequencyWithStrayTags settings{Profile()};
};

TEST_F(SetMisFrequenza, OpensOnTheStoredValuesAndResetsToOneAndNone) {
    struct Case {
        int lineWidth, cursorTags;
        const char* shownWidth;
        const char* shownTags;
    };
    // Widths 4 and 12 are not in the list and both show as 3, so an unknown width falls back to
    // one fixed item and not to the nearest end. Tag 7 is unknown and shows as "None".
    const Case cases[] = {
        {1, 0, "1", "None"}, {3, 1, "3", "Small"}, {4, 2, "3", "Large"},
        {9, 3, "9", "Full"}, {12, 7, "3", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineWidth);
        settings.SetLineWidth(c.lineWidth);
        // Put in through the override and before the dialog is built, as the dialog reads the
        // settings when it opens.
        settings.stray = c.cursorTags;
        Fq d(doc, settings);
        Open(d);
        EXPECT_EQ(d.windowTitle(), "Set Measure Plot");
        EXPECT_EQ(Shown(d, Fq::kLineWidthList), c.shownWidth);
        EXPECT_EQ(Shown(d, Fq::kCursorTagsList), c.shownTags);
        EXPECT_FALSE(ApplyEnabled(d));

        Click(d, Fq::kResetDefaultsButton);
        EXPECT_EQ(Shown(d, Fq::kLineWidthList), "1");
        EXPECT_EQ(Shown(d, Fq::kCursorTagsList), "None");
        EXPECT_TRUE(ApplyEnabled(d));
        // Reset changes only the lists: the stored width, even an unlisted 12, stays and no hint
        // is sent until Apply.
        EXPECT_EQ(settings.GetLineWidth(), c.lineWidth);
        EXPECT_EQ(SettingsHints(), 0);
    }
}

TEST_F(SetMisFrequenza, ApplyStoresTheListsAndShowsWhatWasKept) {
    struct Case {
        int storedWidth, pickWidth, pickTags;
        int width, tags;
    };
    // Picks are row numbers, not widths, and -1 leaves a list alone. Row 5 is width 9 and row 3 is
    // width 5. In the third case only the tags are picked, yet the stored width 4 becomes 3,
    // because Apply stores what the list shows.
    const Case cases[] = {
        {1, 5, -1, 9, 0},
        {1, -1, 2, 1, 2},
        {4, -1, 3, 3, 3},
        {2, 3, 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedWidth * 100 + c.pickWidth * 10 + c.pickTags);
        // The hints gather across the loop, so they are cleared to let each case expect exactly
        // one.
        hints.clear();
        settings.SetLineWidth(c.storedWidth);
        settings.SetCursorType(0);
        Fq d(doc, settings);
        Open(d);
        if (c.pickWidth >= 0) {
            Pick(d, Fq::kLineWidthList, c.pickWidth);
        }
        if (c.pickTags >= 0) {
            Pick(d, Fq::kCursorTagsList, c.pickTags);
        }
        ASSERT_TRUE(ApplyEnabled(d));
        Click(d, Fq::kApplyButton);
        EXPECT_EQ(settings.GetLineWidth(), c.width);
        EXPECT_EQ(settings.GetCursorType(), c.tags);
        EXPECT_EQ(Shown(d, Fq::kLineWidthList), std::to_string(c.width));
        EXPECT_EQ(SettingsHints(), 1);
        EXPECT_TRUE(SettingsHintsHaveNoSender());
        EXPECT_FALSE(ApplyEnabled(d));
    }
}

TEST_F(SetMisFrequenza, ExitStoresNothingAndKeepsWhatWasApplied) {
    settings.SetLineWidth(1);
    {
        Fq d(doc, settings);
        Open(d);
        // Row 2 stands for width 3, so a value stored by mistake would differ from the 1 set
        // above.
        Pick(d, Fq::kLineWidthList, 2);
        Click(d, IDCANCEL);
        EXPECT_EQ(d.result(), IDCANCEL);
        EXPECT_EQ(settings.GetLineWidth(), 1);
        EXPECT_EQ(SettingsHints(), 0);
    }
    Fq d(doc, settings);
    Open(d);
    Pick(d, Fq::kLineWidthList, 2);
    Click(d, Fq::kApplyButton);
    // Reset after Apply puts the list back to "1", but leaving with Cancel drops that. The applied
    // 3 stays and no second hint is sent.
    Click(d, Fq::kResetDefaultsButton);
    Click(d, IDCANCEL);
    EXPECT_EQ(settings.GetLineWidth(), 3);
    EXPECT_EQ(SettingsHints(), 1);
}

} // namespace
