// The colour-band dialog driven as a user drives it, offscreen: controls by id, the band list's
// colour dialog answered by the UI services' fake, the hints recorded by the document's fake
// and the channel's model read back after Apply.

#include "dialogs/ui/CDlg_ColorChannel.h"

#include "ChannelDialogFixture.h"

#include "panels/CXListCtrlLegenda3D.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "profile/ICanale3D.h"
#include "profile/ISalvaDati.h"
#include "support/FakeUiServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Dlg = CDlg_ColorChannel;

namespace {

// The hue scale between low (blue) and high (red) by the HSV rule, each component truncated.
COLORREF Hue(double value, double low, double high) {
    double hue = 0.0;
    // With low equal to high, a value at that limit fails this test and passes the next one, so it
    // comes out red and the division by high - low is not reached.
    if (value < low) {
        hue = 240.0;
    } else if (value >= high) {
        hue = 0.0;
    } else {
        // Falls in a straight line from 240 to 0: the value 5 on a scale of 0 to 100 gives 240 -
        // 12 = 228.
        hue = 240.0 - (value - low) * 240.0 / (high - low);
    }
    // The circle is cut into sectors of 60 degrees and f is the way through the sector: hue 228 is
    // 3.8 sectors, so sector 3 with f 0.8.
    const int sector = static_cast<int>(std::floor(hue / 60.0));
    const double f = hue / 60.0 - sector;
    // One row per sector as red, green, blue. In a row one component is full, one is zero and one
    // moves with f, so sector 3 at f 0.8 gives 0, 0.2, 1, a blue with a little green.
    const double table[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                                {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
    // The hues made above run from 0 to 240, so the sector is 0 to 4; the cap keeps the index
    // inside the six rows.
    const double* c = table[std::min(sector, 5)];
    const auto byte = [](double x) { return static_cast<int>(x * 255.0); };
    return RGB(byte(c[0]), byte(c[1]), byte(c[2]));
}

// The model works in single precision: a component truncated on the other side of a whole
// number differs by one.
bool Near(COLORREF a, COLORREF b) {
    // Taking the components as int lets the difference go below zero before abs, where unsigned
    // arithmetic would wrap.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

// A channel's bands as the model keeps them.
struct SBands {
    // The defaults agree with one another: five bands of width 10 from 0 end at 50. A test names
    // only the fields that matter to it.
    bool continuous = false;
    int count = 5;
    int decimals = 2;
    int mode = 0; // 0 min and width, 1 min and max
    float min = 0.0F;
    // Reaches the model only in mode 1; in mode 0 SetBands leaves it out and the model's maximum
    // follows from minimum, count and width.
    float max = 50.0F;
    // Reaches the model only in mode 0; in mode 1 the width follows from the two limits.
    float width = 10.0F;
    bool lower = true;
    bool greater = true;
};

// Gives the tests two channels, direct access to their models and helpers that work the dialog's
// controls by id. A test fills the model with SetBands, calls Open, works the controls and then
// compares the dialog or the model. SetBands goes before Open, because the dialog shows the bands
// it finds when it loads the channel.
class ColourChannelTest : public dialogtest::ChannelDialogFixture {
protected:
    // The measures are made before the windows are opened. Rpm comes first in the channel list and
    // Water second, which the test that selects row 1 relies on.
    ColourChannelTest() {
        rpm = Measure("Rpm");
        water = Measure("Water");
        OpenWindows();
    }

    // Goes straight to the model for the gps window, past the dialog, so a test can tell what is
    // stored from what is only shown. The measure must have a model for that window, as the
    // pointer is dereferenced unchecked.
    ICanale3D& Model(IMisura* measure) { return *measure->GetCanale3D(gps); }
    // Brings the model to a known state whatever it held before, so a test may call it again for
    // the same measure, as the loop over the band entries does.
    void SetBands(IMisura* measure, const SBands& b) {
        ICanale3D& m = Model(measure);
        // The values go in while the model is in band mode, and the caller's own choice of mode is
        // set last.
        m.SetContinuous(false);
        m.SetBandMode(b.mode);
        (void)m.SetDecimals(b.decimals);
        (void)m.SetBandCount(b.count);
        (void)m.SetBandMin(b.min);
        // Only the limit that belongs to the mode is written. For instance mode 1 with 0 to 100
        // and four bands leaves the model to work out the width of 25.
        if (b.mode == 1) {
            (void)m.SetBandMax(b.max);
        } else {
            (void)m.SetBandWidth(b.width);
        }
        m.SetUseLower(b.lower);
        m.SetUseGreater(b.greater);
        m.SetContinuous(b.continuous);
    }
    // Opens the dialog on the given channel by way of the settings, since the constructor takes no
    // channel of its own. A null channel is allowed and makes the dialog choose one itself.
    Dlg& Open(IMisura* colourChannel) {
        gps->GetSettings()->Set3DChannel(colourChannel);
        std::vector<IMisura*> measures;
        profile.GetWindowMeasures(gps, measures, false);
        // The new dialog is built before the assignment destroys the old one, so in a test that
        // opens it in a loop both exist for a moment.
        dialog = std::make_unique<Dlg>(doc, gps, gps->GetSettings(), measures, nullptr);
        Show(*dialog);
        return *dialog;
    }
    // The controls carry their numeric id as object name. The result is null when no child has
    // both that name and the type W, and the helpers below use it unchecked, so id and type must
    // match and Open must have run.
    template <typename W = QWidget> [[nodiscard]] W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    [[nodiscard]] CXListCtrlLegenda3D& Bands() const {
        return *Item<CXListCtrlLegenda3D>(Dlg::kBandList);
    }
    // Collects the texts from the top row down, which puts the highest band first and the lowest
    // last.
    [[nodiscard]] std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (int r = 0; r < Bands().GetItemCount(); ++r) {
            labels.push_back(Bands().GetRow(r)->text);
        }
        return labels;
    }
    void ClickId(int id) { Click(Item<QAbstractButton>(id)); }
    // Picks the entry by its data and not by its position. A value that is not in the list gives
    // index -1, which clears the choice, and choosing the current entry again signals no change.
    void Choose(int listId, int data) {
        auto* list = Item<QComboBox>(listId);
        list->setCurrentIndex(list->findData(data));
        dialogtest::Settle();
    }
    void Type(int id, const char* text) {
        auto* edit = Item<QLineEdit>(id);
        edit->setFocus();
        // With the old text selected the first accepted key replaces it; without this the new text
        // would be added to the old.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        dialogtest::Settle();
    }
    [[nodiscard]] std::string Text(int id) const {
        return Item<QLineEdit>(id)->text().toStdString();
    }
    [[nodiscard]] bool Enabled(int id) const { return Item(id)->isEnabled(); }
    // The row counts from the top, so with five bands row 4 is band 0. The click opens the colour
    // dialog, so the test sets ui.colourAnswer beforehand.
    void ClickSwatch(int row) {
        listtest::Click(Bands(),
                        listtest::CellCentre(Bands(), row, CXListCtrlLegenda3D::kSwatchColumn));
        dialogtest::Settle();
    }

    // Declared before the dialog and therefore destroyed after it, so the fake is there for the
    // dialog's whole life.
    testsupport::FakeUiServices ui;
    IMisura* rpm = nullptr;
    IMisura* water = nullptr;
    // Null until Open. As a member of the derived class it is destroyed before the base fixture's
    // document and profile, which it was built on.
    std::unique_ptr<Dlg> dialog;
};

} // namespace

// BandLabel is static, so the texts are checked without a dialog or a model. The lower flag
// changes only the lowest band and the greater flag only the highest; band 2 of five keeps its
// range text with both flags set.
TEST(CDlg_ColorChannelLabels, LowerGreaterAndRangeTexts) {
    struct Case {
        int band;
        bool lower;
        bool greater;
        const char* label;
    };
    const Case cases[] = {{0, true, true, "< 10.00"},
                          {0, false, true, "0.00 -/- 10.00"},
                          {4, true, true, "> 40.00"},
                          {4, true, false, "40.00 -/- 50.00"},
                          {2, true, true, "20.00 -/- 30.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Bands of width 10 from 0: band 4 runs from 40 to 50.
        const auto low = static_cast<float>(10 * c.band);
        EXPECT_EQ(Dlg::BandLabel(c.band, 5, 2, low, low + 10.0F, c.lower, c.greater), c.label);
    }
}

// The expected labels and colours are read from the model itself, so the test holds the dialog to
// what the model would show and not to a second set of constants.
TEST_F(ColourChannelTest, OpensOnTheSettingsChannelWithTheModelsBandsHighestFirst) {
    SetBands(water, SBands{});
    Open(water);
    EXPECT_EQ(dialog->GetDialogId(), 430);
    EXPECT_EQ(dialog->GetColourChannel(), water);
    EXPECT_EQ(Item<QListWidget>(Dlg::kChannelList)->currentItem()->text().toStdString(), "Water");
    EXPECT_TRUE(Item<QAbstractButton>(Dlg::kBands)->isChecked());
    EXPECT_TRUE(Item<QAbstractButton>(Dlg::kSpecifyWidth)->isChecked());
    EXPECT_EQ(Item<QComboBox>(Dlg::kBandCountList)->currentText().toStdString(), "5");
    EXPECT_EQ(Text(Dlg::kMinEdit), "0.00");
    EXPECT_EQ(Text(Dlg::kWidthEdit), "10.00");
    // No maximum was written to the model in this mode; 50 is 0 + 5 × 10.
    EXPECT_EQ(Text(Dlg::kMaxEdit), "50.00");
    ASSERT_EQ(Bands().GetItemCount(), 5);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        // The list runs against the band numbers: row 0 shows band 4 and row 4 shows band 0.
        const int band = 4 - r;
        EXPECT_EQ(Bands().GetRow(r)->bandIndex, band);
        EXPECT_EQ(Bands().GetRow(r)->text, Model(water).GetBandLabel(band));
        EXPECT_EQ(Bands().GetRow(r)->colour, Model(water).GetBandColour(band));
    }
    // Loading is not an edit: nothing to apply or reject, the channel may be changed.
    EXPECT_FALSE(dialog->IsModified());
    for (const int id : {Dlg::kApply, IDOK, Dlg::kReject, Dlg::kRecompute}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(Dlg::kChannelList));
    // Bands given by minimum and width: only the width field is open, the maximum follows.
    EXPECT_TRUE(Enabled(Dlg::kWidthEdit));
    EXPECT_FALSE(Enabled(Dlg::kMaxEdit));
}

TEST_F(ColourChannelTest, RebuiltBandsReadTopToBottomWithTheChosenDecimals) {
    // The model starts without decimals, so the two decimals expected below can only come from the
    // choice made in the dialog.
    SetBands(rpm, SBands{.decimals = 0});
    Open(rpm);
    Choose(Dlg::kDecimalsList, 2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"> 40.00", "30.00 -/- 40.00", "20.00 -/- 30.00",
                                                  "10.00 -/- 20.00", "< 10.00"}));
    EXPECT_TRUE(dialog->IsModified());
    // A pending edit locks the channel list, since loading another channel would replace the bands
    // being edited.
    EXPECT_FALSE(Enabled(Dlg::kChannelList));
    // Unticking a show check relabels the end bands from their limits.
    ClickId(Dlg::kShowLower);
    // Only the lowest band loses its sign and shows its limits; the highest has its own check and
    // stays as it was.
    EXPECT_EQ(Labels().back(), "0.00 -/- 10.00");
    EXPECT_EQ(Labels().front(), "> 40.00");
}

TEST_F(ColourChannelTest, TheRangeGivesTheWidthOrTheMaximumByTheBandEntry) {
    struct Case {
        const char* name;
        // Has the meaning of SBands::mode and must fit rangeField, because the dialog opens only
        // one of the maximum and width fields for typing.
        int mode;
        int rangeField; // the field typed besides the minimum
        const char* minText;
        const char* rangeText;
        // The field that stays closed for this mode; its text is compared after Recompute.
        int derivedField;
        const char* derived;
    };
    const Case cases[] = {
        {"min and max", 1, Dlg::kMaxEdit, "0", "100", Dlg::kWidthEdit, "25.00"},
        {"min and width", 0, Dlg::kWidthEdit, "5", "2.5", Dlg::kMaxEdit, "15.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting range is consistent in itself, 1 + 4 × 2 = 9, but differs from the typed
        // numbers, so a field that was not recomputed would show.
        SetBands(rpm, SBands{.count = 4, .mode = c.mode, .min = 1.0F, .max = 9.0F, .width = 2.0F});
        Open(rpm);
        Type(Dlg::kMinEdit, c.minText);
        Type(c.rangeField, c.rangeText);
        EXPECT_TRUE(Enabled(Dlg::kRecompute));
        EXPECT_TRUE(dialog->IsModified());
        ClickId(Dlg::kRecompute);
        EXPECT_EQ(Text(c.derivedField), c.derived);
        // The rows take their limits from the new range; the lowest is the last row.
        EXPECT_EQ(Bands().GetRow(3)->bandMin, std::stof(c.minText));
    }
}

// The texts are ones that a user passes through while typing a number. Recompute must then fall
// back to the stored minimum of 5, which gives the maximum 5 + 5 × 10 = 55.
TEST_F(ColourChannelTest, ARangeTextThatIsNoNumberKeepsThePreviousValue) {
    SetBands(rpm, SBands{.min = 5.0F, .width = 10.0F});
    Open(rpm);
    for (const char* text : {"-", ".", ""}) {
        SCOPED_TRACE(text);
        Type(Dlg::kMinEdit, text);
        // An empty string sends no keys, so Type would leave the old number standing; the field
        // has to be cleared directly.
        if (std::string(text).empty()) {
            Item<QLineEdit>(Dlg::kMinEdit)->clear();
            dialogtest::Settle();
        }
        ClickId(Dlg::kRecompute);
        EXPECT_EQ(Text(Dlg::kMinEdit), "5.00");
        EXPECT_EQ(Text(Dlg::kMaxEdit), "55.00");
    }
}

// The refusal happens key by key and not when the text is complete: in 1x5 the x is dropped and
// the 5 still follows the 1. The e is refused too, so a number cannot be entered in exponent form.
TEST_F(ColourChannelTest, LettersInARangeFieldAreRefusedAsTypedAndTheOtherFieldsStay) {
    SetBands(rpm, SBands{.min = 5.0F, .width = 10.0F});
    Open(rpm);
    const std::pair<const char*, const char*> cases[] = {{"1x5", "15"}, {"7q.5e", "7.5"}};
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        // Taken before the typing to show that the keys alone do not touch the width; Recompute is
        // not pressed in this test.
        const std::string width = Text(Dlg::kWidthEdit);
        Type(Dlg::kMinEdit, typed);
        EXPECT_EQ(Text(Dlg::kMinEdit), shown);
        EXPECT_EQ(Text(Dlg::kWidthEdit), width);
    }
}

TEST_F(ColourChannelTest, SmoothModeShowsTenBandsAndDisablesEveryBandControl) {
    SetBands(rpm, SBands{.continuous = true});
    Open(rpm);
    EXPECT_TRUE(Item<QAbstractButton>(Dlg::kSmooth)->isChecked());
    // The model was given five bands, yet the list reads 10: the count shown in smooth mode does
    // not come from the band count that SetBands wrote.
    EXPECT_EQ(Item<QComboBox>(Dlg::kBandCountList)->currentText().toStdString(), "10");
    for (const int id : {Dlg::kBandCountLabel, Dlg::kBandCountList, Dlg::kShowGreater,
                         Dlg::kShowLower, Dlg::kDefaultColours, Dlg::kBandList, Dlg::kSpecifyWidth,
                         Dlg::kSpecifyMax, Dlg::kMaxLabel, Dlg::kMaxEdit, Dlg::kMinLabel,
                         Dlg::kMinEdit, Dlg::kWidthLabel, Dlg::kWidthEdit}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // The columns are hidden by a width of 0, so the way back to bands has to set the width again,
    // as checked below.
    EXPECT_EQ(Bands().GetColumnWidth(CXListCtrlLegenda3D::kTextColumn), 0);
    EXPECT_EQ(Bands().GetColumnWidth(CXListCtrlLegenda3D::kSwatchColumn), 0);

    // Back to bands: the controls open, the columns show and the rows are rebuilt.
    ClickId(Dlg::kBands);
    EXPECT_TRUE(Enabled(Dlg::kBandList));
    EXPECT_TRUE(Enabled(Dlg::kDefaultColours));
    EXPECT_EQ(Bands().GetColumnWidth(CXListCtrlLegenda3D::kTextColumn),
              CXListCtrlLegenda3D::kTextWidth);
    EXPECT_TRUE(dialog->IsModified());
}

// A band takes the colour at its middle. Of ten bands over 0 to 100, band 0 is coloured for 5 and
// band 9 for 95, hues 228 and 12.
TEST_F(ColourChannelTest, DefaultColoursFollowTheHueScaleOverTheBandsRange) {
    SetBands(rpm, SBands{.count = 10, .mode = 1, .min = 0.0F, .max = 100.0F});
    // Colours the user had chosen before.
    for (int band = 0; band < 10; ++band) {
        (void)Model(rpm).SetBandColour(band, RGB(1, 2, 3));
    }
    Open(rpm);
    ClickId(Dlg::kDefaultColours);
    // Near lets a component be off by one, so the set checks separately that no two bands end up
    // with the same colour.
    std::set<COLORREF> distinct;
    for (int band = 0; band < 10; ++band) {
        SCOPED_TRACE(band);
        const COLORREF colour = Bands().GetRow(9 - band)->colour;
        EXPECT_TRUE(Near(colour, Hue(10.0 * band + 5.0, 0.0, 100.0))) << std::hex << colour;
        distinct.insert(colour);
    }
    EXPECT_EQ(distinct.size(), 10U);
    // The two ends are also checked without the Hue helper, so a scale turned round in both places
    // would still be noticed.
    const COLORREF lowest = Bands().GetRow(9)->colour;
    const COLORREF highest = Bands().GetRow(0)->colour;
    EXPECT_GT(GetBValue(lowest), GetRValue(lowest));
    EXPECT_GT(GetRValue(highest), GetBValue(highest));
    EXPECT_TRUE(dialog->IsModified());
}

// A width of 0 puts all three bands at 5. The labels then follow the position of the band alone,
// and the colour scale must not divide by its empty range.
TEST_F(ColourChannelTest, EqualBandLimitsStillGiveLabelsColoursAndAreStored) {
    SetBands(rpm, SBands{.count = 3, .min = 5.0F, .width = 1.0F});
    Open(rpm);
    Type(Dlg::kWidthEdit, "0");
    ClickId(Dlg::kRecompute);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"> 5.00", "5.00 -/- 5.00", "< 5.00"}));
    ClickId(Dlg::kDefaultColours);
    for (int r = 0; r < 3; ++r) {
        // A value at the upper limit counts as high, so the colour is pure red. Its components are
        // whole, so an exact comparison is enough here.
        EXPECT_EQ(Bands().GetRow(r)->colour, Hue(5.0, 5.0, 5.0)) << r;
    }
    ClickId(Dlg::kApply);
    EXPECT_EQ(Model(rpm).GetBandMin(), 5.0F);
    EXPECT_EQ(Model(rpm).GetBandWidth(), 0.0F);
    EXPECT_EQ(Model(rpm).GetBandMax(), 5.0F);
    EXPECT_EQ(Model(rpm).GetBandLow(1), Model(rpm).GetBandHigh(1));
}

TEST_F(ColourChannelTest, ApplyWritesEveryEditToTheModelAndSendsHint19Once) {
    // Starts in smooth mode with other values than those chosen below, so the checks after Apply
    // cannot pass on what was already stored.
    SetBands(rpm, SBands{.continuous = true, .count = 4});
    gps->GetSettings()->Set3DChannel(water);
    Open(rpm);
    // Must come first, because smooth mode keeps the other band controls disabled.
    ClickId(Dlg::kBands);
    Choose(Dlg::kBandCountList, 6);
    Choose(Dlg::kDecimalsList, 3);
    // Opens the maximum field, which has to happen before 70 is typed into it.
    ClickId(Dlg::kSpecifyMax);
    Type(Dlg::kMinEdit, "10");
    Type(Dlg::kMaxEdit, "70");
    ClickId(Dlg::kRecompute);
    // A new colour for the second band from the top (band 4).
    ui.colourAnswer = RGB(12, 34, 56);
    // Of six bands row 1 is band 4. Its lower limit is 10 + 4 × 10 = 50, with the width of (70 -
    // 10) / 6 = 10.
    ClickSwatch(1);
    // Editing alone must not tell the views anything; the hint belongs to Apply.
    ASSERT_TRUE(doc.hints.empty());

    ClickId(Dlg::kApply);
    const ICanale3D& m = Model(rpm);
    EXPECT_FALSE(m.IsContinuous());
    EXPECT_EQ(m.GetBandCount(), 6);
    EXPECT_EQ(m.GetDecimals(), 3);
    EXPECT_EQ(m.GetBandMode(), 1);
    EXPECT_EQ(m.GetBandMin(), 10.0F);
    EXPECT_EQ(m.GetBandMax(), 70.0F);
    EXPECT_EQ(m.GetBandWidth(), 10.0F);
    EXPECT_EQ(m.GetBandColour(4), RGB(12, 34, 56));
    EXPECT_EQ(m.GetBandLow(4), 50.0F);
    EXPECT_EQ(gps->GetSettings()->Get3DChannel(), rpm);
    // Comparing the whole list also fails on a second hint.
    EXPECT_EQ(doc.hints, std::vector<ViewHint>{ViewHint::SettingsApplied});
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_FALSE(Enabled(Dlg::kApply));
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(Dlg::kChannelList));
}

TEST_F(ColourChannelTest, ExitAndRejectLeaveTheModelAsItWas) {
    SetBands(rpm, SBands{});
    // Kept as text, so the comparison at the end covers the limits, decimals and flags that make
    // up the label.
    const std::string before = Model(rpm).GetBandLabel(4);
    Open(rpm);
    Choose(Dlg::kBandCountList, 8);
    Type(Dlg::kMinEdit, "30");
    // Reject loads the stored bands again and leaves the dialog open, so the test can go on to the
    // exit.
    ClickId(Dlg::kReject);
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(Text(Dlg::kMinEdit), "0.00");
    EXPECT_EQ(Bands().GetItemCount(), 5);

    // A new edit is made so that the exit has something to throw away.
    Choose(Dlg::kBandCountList, 8);
    ClickId(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(Model(rpm).GetBandCount(), 5);
    EXPECT_EQ(Model(rpm).GetBandMin(), 0.0F);
    EXPECT_EQ(Model(rpm).GetBandLabel(4), before);
    EXPECT_TRUE(doc.hints.empty());
}

TEST_F(ColourChannelTest, ApplyAndExitAppliesThenClosesWithOk) {
    SetBands(rpm, SBands{});
    Open(rpm);
    Choose(Dlg::kBandCountList, 7);
    // One click does both: the new count is in the model and the hint is sent by the time the
    // dialog has closed.
    ClickId(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(Model(rpm).GetBandCount(), 7);
    EXPECT_EQ(doc.hints, std::vector<ViewHint>{ViewHint::SettingsApplied});
}

// The list edits only colours, but Apply writes bands whose on and off flags live in the same
// model. Band 2 is switched off beforehand and must still be the only one off afterwards.
TEST_F(ColourChannelTest, AColourFromTheListMakesTheDialogModifiedAndOnOffFlagsStay) {
    SetBands(rpm, SBands{});
    (void)Model(rpm).SetBandUsed(2, false);
    Open(rpm);
    ui.colourAnswer = RGB(200, 0, 0);
    ClickSwatch(4);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_TRUE(Enabled(Dlg::kApply));
    ClickId(Dlg::kApply);
    EXPECT_EQ(Model(rpm).GetBandColour(0), RGB(200, 0, 0));
    for (int band = 0; band < 5; ++band) {
        EXPECT_EQ(Model(rpm).IsBandUsed(band), band != 2) << band;
    }
}

// The name is compared as a whole and without regard to case: Speed and SPEED are left out, while
// speedy, which only begins with it, stays.
TEST_F(ColourChannelTest, TheListLeavesOutSpeedAndTheExcludedFunctions) {
    Measure("Speed");
    Measure("SPEED");
    Measure("Lat", 95);
    Measure("Lon", 97);
    IMisura* speedy = Measure("speedy");
    // The constructor opened the windows before these measures existed, so they are opened once
    // more.
    OpenWindows();
    // Puts the four measures to be left out between Rpm and speedy, so the list has to skip them
    // in the middle and close the gap.
    std::vector<IMisura*> order{rpm};
    for (const char* name : {"Speed", "SPEED", "Lat", "Lon"}) {
        order.push_back(profile.FindMeasure(name));
    }
    order.push_back(speedy);
    order.push_back(water);
    profile.ApplyMeasureOrder(gps, order);
    Open(nullptr);
    const auto* list = Item<QListWidget>(Dlg::kChannelList);
    std::vector<std::string> names;
    for (int r = 0; r < list->count(); ++r) {
        names.push_back(list->item(r)->text().toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Rpm", "speedy", "Water"}));
    // Without a colour channel the first listed one is taken.
    EXPECT_EQ(dialog->GetColourChannel(), rpm);
    EXPECT_EQ(list->currentRow(), 0);
}

// Choosing another channel is no edit of its bands, so IsModified stays false. Apply and exit are
// enabled all the same, because the choice itself differs from the channel in the settings.
TEST_F(ColourChannelTest, AnotherChannelIsLoadedAndItsChoiceCanBeApplied) {
    SetBands(rpm, SBands{.count = 3});
    SetBands(water, SBands{.count = 6});
    Open(rpm);
    Item<QListWidget>(Dlg::kChannelList)->setCurrentRow(1);
    dialogtest::Settle();
    EXPECT_EQ(dialog->GetColourChannel(), water);
    EXPECT_EQ(Bands().GetItemCount(), 6);
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(Enabled(Dlg::kApply));
    EXPECT_TRUE(Enabled(IDOK));
    ClickId(Dlg::kApply);
    EXPECT_EQ(gps->GetSettings()->Get3DChannel(), water);
}

// A profile without measures: the window has none to offer.
class EmptyWindowColourTest : public dialogtest::ChannelDialogFixture {};

// With no channel there is no model behind the controls, so loading, choosing decimals and
// applying must all get by with a null channel.
TEST_F(EmptyWindowColourTest, AWindowWithoutMeasuresShowsAnEmptyListAndStoresNoChannel) {
    OpenWindows();
    CDlg_ColorChannel dialog(doc, gps, gps->GetSettings(), {}, nullptr);
    Show(dialog);
    // The dialog is a local here and is searched directly. The lookup gives a plain QWidget, so
    // the casts below hold only while the id belongs to a control of the named type.
    const auto item = [&dialog](int id) { return dialog.findChild<QWidget*>(QString::number(id)); };
    EXPECT_EQ(static_cast<QListWidget*>(item(Dlg::kChannelList))->count(), 0);
    EXPECT_EQ(static_cast<CXListCtrlLegenda3D*>(item(Dlg::kBandList))->GetItemCount(), 0);
    EXPECT_EQ(dialog.GetColourChannel(), nullptr);
    auto* decimals = static_cast<QComboBox*>(item(Dlg::kDecimalsList));
    // Makes a change before the exit, so the click below goes through applying with nothing to
    // apply it to.
    decimals->setCurrentIndex(decimals->findData(1));
    dialogtest::Settle();
    Click(static_cast<QAbstractButton*>(item(IDOK)));
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(gps->GetSettings()->Get3DChannel(), nullptr);
}
