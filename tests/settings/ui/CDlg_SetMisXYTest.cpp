// The X-Y view's "X/Y plot setup": the X channel chosen from the dialog's copy of the view's
// measures (no "Speed", no measure of sensor function 97), the drawing kind enabling its own size
// list, sizes and cursor tags shown by their display rules; Apply stores in one go and tells the
// views once; Reset resets the sizes and goes back to the stored X channel.

#include "settings/ui/CDlg_SetMisXY.h"

#include "profile/CSalvaDatiMisXY.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/PlotDialogFixture.h"

#include <QListWidget>

#include <optional>

namespace {

using Xy = CDlg_SetMisXY;

// A real settings object whose cursor-tag getter may answer a value its setter refuses.
class CXYWithStrayTags : public CSalvaDatiMisXY {
public:
    using CSalvaDatiMisXY::CSalvaDatiMisXY;
    // Lets the dialog open on a tag the setter would refuse; when no stray value is set, the
    // stored tag is returned.
    int GetCursorType() override { return stray ? *stray : CSalvaDatiMisXY::GetCursorType(); }
    std::optional<int> stray;
};

// Gives each test its own settings object and a measure list that includes two entries the dialog
// must leave out.
class SetMisXY : public testsupport::PlotDialogTest {
protected:
    // Speed is left out of the channel list by name and Beacon by its function, 97. The rest keep
    // their order, so row 0 is Rpm, row 1 Throttle and row 2 Gear in the tests below.
    SetMisXY() {
        for (const auto& [name, function] :
             {std::pair{"Speed", 1}, std::pair{"Rpm", 2}, std::pair{"Beacon", 97},
              std::pair{"Throttle", 3}, std::pair{"Gear", 4}}) {
            h.app.GetProfile()->AddMeasure(name, {function, 0}, 0.0F, 100.0F, 1, false, 0.0F, false,
                                           0.0F, "", false);
            measures.push_back(Measure(name));
        }
    }
    // Looks the measure up in the profile each time; the tests compare the pointers, so the dialog
    // must hand back the profile's own measures and not copies.
    [[nodiscard]] IMisura* Measure(const char* name) const {
        return h.app.GetProfile()->FindMeasure(name);
    }
    static QListWidget* Channels(const Xy& d) { return Item<QListWidget>(d, Xy::kChannelList); }
    static QStringList ChannelTexts(const Xy& d) {
        QStringList texts;
        for (int row = 0; row < Channels(d)->count(); ++row) {
            texts.append(Channels(d)->item(row)->text());
        }
        return texts;
    }
    // The click goes to the viewport because the items are drawn there and visualItemRect gives
    // its position in viewport coordinates. A real click is used, as setting the row in code would
    // not show that the user picked it.
    static void ClickChannel(const Xy& d, int row) {
        QListWidget* list = Channels(d);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QApplication::processEvents();
    }
    // Reads the X channel from the settings, not from the dialog, so it changes only after an
    // Apply. An unset channel gives "none".
    [[nodiscard]] std::string StoredX() {
        IMisura* x = settings.GetXMeasure();
        return x != nullptr ? x->GetName() : "none";
    }

    CXYWithStrayTags settings{Profile()};
    // Plain pointers to the profile's measures, in the order they were added; this list is what
    // the dialog receives.
    std::vector<IMisura*> measures;
};

TEST_F(SetMisXY, ListsTheAxisChannelsAndSelectsTheStoredOne) {
    settings.SetXMeasure(Measure("Throttle"));
    Xy d(doc, settings, measures);
    Open(d);
    EXPECT_EQ(d.windowTitle(), "X/Y plot setup");
    EXPECT_EQ(ChannelTexts(d), (QStringList{"Rpm", "Throttle", "Gear"}));
    // Throttle is the fourth measure added but the second one listed, so the row has to be found
    // in the filtered list.
    EXPECT_EQ(Channels(d)->currentRow(), 1);
    EXPECT_EQ(d.GetXChannel(), Measure("Throttle"));
    EXPECT_FALSE(ApplyEnabled(d));
    // The dialog keeps its own copy of the list.
    measures.clear();
    Click(d, Xy::kResetDefaultsButton);
    EXPECT_EQ(ChannelTexts(d), (QStringList{"Rpm", "Throttle", "Gear"}));
}

TEST_F(SetMisXY, AStoredSpeedStaysUntilTheUserPicksAChannel) {
    settings.SetXMeasure(Measure("Speed"));
    Xy d(doc, settings, measures);
    Open(d);
    EXPECT_EQ(Channels(d)->currentRow(), 0);
    EXPECT_EQ(d.GetXChannel(), Measure("Speed"));
    // A change elsewhere makes Apply available without touching the channel, to show that Apply
    // does not store the highlighted Rpm.
    Pick(d, Xy::kCursorTagsList, 3);
    Click(d, Xy::kApplyButton);
    EXPECT_EQ(StoredX(), "Speed");
    EXPECT_EQ(settings.GetCursorType(), 3);

    ClickChannel(d, 2);
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, Xy::kApplyButton);
    EXPECT_EQ(StoredX(), "Gear");
    // One hint for each of the two Apply clicks.
    EXPECT_EQ(SettingsHints(), 2);
    EXPECT_TRUE(SettingsHintsHaveNoSender());
}

TEST_F(SetMisXY, AClickOnTheHighlightedFirstChannelPicksIt) {
    settings.SetXMeasure(Measure("Speed"));
    Xy d(doc, settings, measures);
    Open(d);
    // Row 0 is already current, so the click does not change the row. A dialog that listened only
    // for row changes would miss this pick and keep Speed.
    ClickChannel(d, 0);
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, IDOK);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(StoredX(), "Rpm");
}

TEST_F(SetMisXY, OpensOnTheStoredKindSizesAndTagsByTheDisplayRules) {
    struct Case {
        int drawType, lineWidth, dotSize, circleSize, cursorTags;
        int checkedRadio;
        const char* line;
        const char* dots;
        const char* circles;
        const char* tags;
    };
    // Values past a list go to its nearest end: line width 0 shows 1 and 12 shows 9, dot size 1
    // shows 2 and 30 shows 20, circle size 25 shows 20 and -4 shows 2. An unknown tag, 7, shows
    // "None".
    const Case cases[] = {
        {0, 3, 3, 10, 1, Xy::kLinesRadio, "3", "3", "10", "Small"},
        {1, 0, 1, 25, 7, Xy::kDotsRadio, "1", "2", "20", "None"},
        {2, 12, 20, 2, 3, Xy::kCirclesRadio, "9", "20", "2", "Full"},
        {1, 9, 30, -4, 0, Xy::kDotsRadio, "9", "20", "2", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawType * 1000 + c.lineWidth * 100 + c.dotSize);
        settings.SetDrawType(c.drawType);
        settings.SetLineWidth(c.lineWidth);
        settings.SetDotSize(c.dotSize);
        settings.SetCircleSize(c.circleSize);
        // Set before the dialog is built, so that it opens on this tag; in the other cases the
        // override answers a tag that could also have been stored.
        settings.stray = c.cursorTags;
        Xy d(doc, settings, measures);
        Open(d);
        EXPECT_TRUE(Checked(d, c.checkedRadio));
        EXPECT_EQ(Shown(d, Xy::kLineWidthList), c.line);
        EXPECT_EQ(Shown(d, Xy::kDotSizeList), c.dots);
        EXPECT_EQ(Shown(d, Xy::kCircleSizeList), c.circles);
        EXPECT_EQ(Shown(d, Xy::kCursorTagsList), c.tags);
        // Exactly one size list is enabled, the one of the checked kind, while the other two still
        // show their values.
        EXPECT_EQ(Enabled(d, Xy::kLineWidthList), c.checkedRadio == Xy::kLinesRadio);
        EXPECT_EQ(Enabled(d, Xy::kDotSizeList), c.checkedRadio == Xy::kDotsRadio);
        EXPECT_EQ(Enabled(d, Xy::kCircleSizeList), c.checkedRadio == Xy::kCirclesRadio);

        // Apply stores what is shown: the nearest end of each list.
        settings.stray.reset();
        Pick(d, Xy::kCursorTagsList, 2);
        Click(d, Xy::kApplyButton);
        // The size lists were not touched, yet out-of-range values are replaced: a stored line
        // width of 12 becomes 9 along with the tag.
        EXPECT_EQ(std::to_string(settings.GetLineWidth()), c.line);
        EXPECT_EQ(std::to_string(settings.GetDotSize()), c.dots);
        EXPECT_EQ(std::to_string(settings.GetCircleSize()), c.circles);
        EXPECT_EQ(settings.GetDrawType(), c.drawType);
    }
}

TEST_F(SetMisXY, EachKindEnablesOnlyItsSizeList) {
    // The order matters: the dialog opens on lines, so starting with dots makes each click a real
    // change of kind.
    const std::pair<int, int> kinds[] = {
        {Xy::kDotsRadio, Xy::kDotSizeList},
        {Xy::kCirclesRadio, Xy::kCircleSizeList},
        {Xy::kLinesRadio, Xy::kLineWidthList},
    };
    settings.SetDrawType(0);
    Xy d(doc, settings, measures);
    Open(d);
    int drawType = 1;
    for (const auto& [radio, list] : kinds) {
        SCOPED_TRACE(radio);
        Click(d, radio);
        EXPECT_TRUE(ApplyEnabled(d));
        for (const int sizes : {Xy::kLineWidthList, Xy::kDotSizeList, Xy::kCircleSizeList}) {
            EXPECT_EQ(Enabled(d, sizes), sizes == list) << sizes;
        }
        Click(d, Xy::kApplyButton);
        EXPECT_EQ(settings.GetDrawType(), drawType);
        // Follows the order of the pairs: dots 1, circles 2, then (2 + 1) % 3 = 0 for lines.
        drawType = (drawType + 1) % 3;
    }
}

TEST_F(SetMisXY, ApplyStoresEveryPick) {
    settings.SetXMeasure(Measure("Rpm"));
    Xy d(doc, settings, measures);
    Open(d);
    ClickChannel(d, 1);
    // Each kind is chosen before its size is picked, because only the list of the checked kind is
    // enabled. Dots come last, so the stored kind is 1, while the sizes picked for the other kinds
    // are kept.
    Click(d, Xy::kCirclesRadio);
    Pick(d, Xy::kCircleSizeList, 5);
    Click(d, Xy::kLinesRadio);
    Pick(d, Xy::kLineWidthList, 6);
    Click(d, Xy::kDotsRadio);
    Pick(d, Xy::kDotSizeList, 10);
    Pick(d, Xy::kCursorTagsList, 0);
    Click(d, Xy::kApplyButton);
    EXPECT_EQ(StoredX(), "Throttle");
    EXPECT_EQ(settings.GetDrawType(), 1);
    // The picks were rows: circle sizes start at 2, so row 5 is 7; line widths start at 1, so row
    // 6 is 7; dot sizes start at 2, so row 10 is 12.
    EXPECT_EQ(settings.GetCircleSize(), 7);
    EXPECT_EQ(settings.GetLineWidth(), 7);
    EXPECT_EQ(settings.GetDotSize(), 12);
    EXPECT_EQ(settings.GetCursorType(), 0);
    EXPECT_EQ(SettingsHints(), 1);
}

// All stored sizes differ from the defaults and the stored channel is not the first row, so each
// part of the reset can be seen.
TEST_F(SetMisXY, ResetKeepsKindAndTagsAndGoesBackToTheStoredChannel) {
    settings.SetXMeasure(Measure("Throttle"));
    settings.SetDrawType(0);
    settings.SetCursorType(3);
    settings.SetLineWidth(8);
    settings.SetDotSize(15);
    settings.SetCircleSize(16);
    Xy d(doc, settings, measures);
    Open(d);
    // Kind and channel are both changed without Apply. Reset must then treat them differently: the
    // dots stay checked, while the channel goes back to the stored one.
    Click(d, Xy::kDotsRadio);
    ClickChannel(d, 0);
    EXPECT_EQ(d.GetXChannel(), Measure("Rpm"));
    Click(d, Xy::kResetDefaultsButton);
    EXPECT_TRUE(Checked(d, Xy::kDotsRadio));
    EXPECT_TRUE(Enabled(d, Xy::kDotSizeList));
    EXPECT_FALSE(Enabled(d, Xy::kLineWidthList));
    EXPECT_EQ(Shown(d, Xy::kCursorTagsList), "Full");
    EXPECT_EQ(Shown(d, Xy::kCircleSizeList), "2");
    EXPECT_EQ(Shown(d, Xy::kLineWidthList), "3");
    EXPECT_EQ(Shown(d, Xy::kDotSizeList), "3");
    EXPECT_EQ(Channels(d)->currentRow(), 1);
    EXPECT_EQ(d.GetXChannel(), Measure("Throttle"));
    // The kind and the sizes still differ from what is stored, so there is something to apply; the
    // stored line width stays 8 until then.
    EXPECT_TRUE(ApplyEnabled(d));
    EXPECT_EQ(settings.GetLineWidth(), 8);

    Click(d, Xy::kApplyButton);
    // Apply after Reset writes the default sizes together with the kept kind and tags, and the
    // channel it stores is the one that was there already.
    EXPECT_EQ(StoredX(), "Throttle");
    EXPECT_EQ(settings.GetDrawType(), 1);
    EXPECT_EQ(settings.GetCursorType(), 3);
    EXPECT_EQ(settings.GetCircleSize(), 2);
    EXPECT_EQ(settings.GetLineWidth(), 3);
    EXPECT_EQ(settings.GetDotSize(), 3);
}

TEST_F(SetMisXY, AnEmptyMeasureListKeepsTheStoredChannel) {
    settings.SetXMeasure(Measure("Gear"));
    // With no measures to list there is no row to select, so the stored channel has to be kept
    // apart from the list.
    Xy d(doc, settings, {});
    Open(d);
    EXPECT_EQ(Channels(d)->count(), 0);
    Pick(d, Xy::kCursorTagsList, 2);
    // OK stores the tag and closes; the missing selection must not clear the X channel.
    Click(d, IDOK);
    EXPECT_EQ(StoredX(), "Gear");
    EXPECT_EQ(settings.GetCursorType(), 2);
}

TEST_F(SetMisXY, ExitStoresNothingAndKeepsWhatWasApplied) {
    settings.SetXMeasure(Measure("Rpm"));
    settings.SetDrawType(1);
    settings.SetDotSize(3);
    {
        Xy d(doc, settings, measures);
        Open(d);
        // The channel and the dot size are both changed before Cancel, and neither may reach the
        // settings.
        ClickChannel(d, 2);
        Pick(d, Xy::kDotSizeList, 8);
        Click(d, IDCANCEL);
        EXPECT_EQ(d.result(), IDCANCEL);
        EXPECT_EQ(StoredX(), "Rpm");
        EXPECT_EQ(settings.GetDotSize(), 3);
        EXPECT_EQ(SettingsHints(), 0);
    }
    Xy d(doc, settings, measures);
    Open(d);
    ClickChannel(d, 2);
    Click(d, Xy::kApplyButton);
    // Picked after Apply and dropped by Cancel, so Gear stays and not Throttle. The one hint comes
    // from the Apply above.
    ClickChannel(d, 1);
    Click(d, IDCANCEL);
    EXPECT_EQ(StoredX(), "Gear");
    EXPECT_EQ(SettingsHints(), 1);
}

} // namespace
