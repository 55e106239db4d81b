// The histogram view's "Histogram parameters": type, bins and bar values shown as stored; the
// bins edit refuses what is no number and cuts what is above 50 at once, raises what is below 3
// when it is left and on Apply; Apply stores, hands the bin count to the document and tells the
// views once; the hidden flags are written back as read.

#include "settings/ui/CDlg_SetMisIstogramma.h"

#include "controls/CXEdit.h"
#include "data/PlotState.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "settings/ui/PlotDialogFixture.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

using Hg = CDlg_SetMisIstogramma;

class SetMisIstogramma : public testsupport::PlotDialogTest {
protected:
    // Sets the three values a user can see and change in the dialog; the hidden flags are set by
    // the tests that need them.
    void Store(int tipoBase, int bins, bool barValues) {
        settings.SetTipoBase(tipoBase);
        settings.SetNIntervalli(bins);
        settings.SetShowLeftSideBarValues(barValues);
    }
    static CXEdit* Bins(const Hg& d) { return Item<CXEdit>(d, Hg::kBinsEdit); }
    // Typed over the whole text, as a user replaces it.
    static void Type(const Hg& d, const QString& text) {
        // The edit needs the focus to take keys, and selecting all makes the first accepted key
        // replace the old text. Events are processed afterwards so that any queued reaction has
        // run before the checks.
        CXEdit* edit = Bins(d);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
    }
    // The focus goes elsewhere.
    static void Leave(const Hg& d) {
        // The event is sent straight to the edit, so leaving it does not depend on a real focus
        // change in a test window. This is what triggers the raise to 3.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Bins(d), &out);
        QApplication::processEvents();
    }
    static std::string BinsText(const Hg& d) { return Bins(d)->text().toStdString(); }

    CSalvaDatiMisIstogramma settings{Profile()};
};

TEST_F(SetMisIstogramma, OpensOnTheStoredValuesWithTheHiddenParts) {
    struct Case {
        int tipoBase, bins;
        bool barValues, outOfScale, overlap, allRightClick;
    };
    // The bin counts include both ends of the allowed range, 3 and 50, and each hidden flag
    // appears both set and clear, so a fixed value would fail.
    const Case cases[] = {
        {0, 10, false, false, true, false},
        {1, 3, true, true, false, true},
        {0, 50, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bins);
        Store(c.tipoBase, c.bins, c.barValues);
        settings.SetShowOutOfScale(c.outOfScale);
        settings.SetShowOverlapBarchart(c.overlap);
        settings.SetAllRightClickOptions(c.allRightClick);
        Hg d(doc, settings);
        Open(d);
        EXPECT_EQ(d.windowTitle(), "Histogram parameters");
        EXPECT_EQ(Checked(d, Hg::kTimeRadio), c.tipoBase == 0);
        EXPECT_EQ(Checked(d, Hg::kPercentualRadio), c.tipoBase == 1);
        EXPECT_EQ(BinsText(d), std::to_string(c.bins));
        EXPECT_EQ(Checked(d, Hg::kBarValuesCheck), c.barValues);
        EXPECT_EQ(Checked(d, Hg::kOutOfScaleCheck), c.outOfScale);
        EXPECT_EQ(Checked(d, Hg::kOverlapCheck), c.overlap);
        EXPECT_EQ(Checked(d, Hg::kAllRightClickCheck), c.allRightClick);
        // Hidden controls still exist and carry the stored flags, which is how Apply can write
        // them back unchanged.
        for (const int hidden : {Hg::kOutOfScaleCheck, Hg::kOverlapCheck, Hg::kAllRightClickCheck,
                                 Hg::kResetDefaultsButton}) {
            EXPECT_TRUE(d.GetDlgItem(hidden)->isHidden()) << hidden;
        }
        EXPECT_EQ(Bins(d)->GetKind(), CXEdit::kUnsignedInteger);
        // Two characters are enough for 50, but still allow 51 to 99, so the upper limit needs its
        // own check.
        EXPECT_EQ(Bins(d)->GetMaximumLength(), 2);
        EXPECT_FALSE(ApplyEnabled(d));
    }
}

TEST_F(SetMisIstogramma, TheBinsEditCutsAtOnceAndRaisesWhenLeft) {
    struct Case {
        const char* text;
        bool typed; // else put in as it stands, past the edit's filter
        const char* shown;
        bool applyEnabled;
        const char* shownWhenLeft;
        int bins; // what Apply would store, once left
    };
    // Stored: 10.
    const Case cases[] = {
        {"abc", true, "", false, "", 10},    {"abc", false, "abc", false, "abc", 10},
        {"75", true, "50", true, "50", 50},  {"120", false, "50", true, "50", 50},
        {"120", true, "12", true, "12", 12}, {"0", true, "0", true, "3", 3},
        {"2", true, "2", true, "3", 3},      {"25", true, "25", true, "25", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.typed ? " typed" : " set"));
        Store(0, 10, false);
        Hg d(doc, settings);
        Open(d);
        if (c.typed) {
            Type(d, QString::fromLatin1(c.text));
        } else {
            Bins(d)->SetTextFiltered(QString::fromLatin1(c.text), false);
        }
        EXPECT_EQ(BinsText(d), c.shown);
        EXPECT_EQ(ApplyEnabled(d), c.applyEnabled);
        // Leaving may change the text, as from "2" to "3", but must not change whether Apply is
        // enabled.
        Leave(d);
        EXPECT_EQ(BinsText(d), c.shownWhenLeft);
        EXPECT_EQ(ApplyEnabled(d), c.applyEnabled);
        // With no number in the edit, GetBins keeps giving the stored 10. The line below shows
        // that neither typing nor leaving stores anything.
        EXPECT_EQ(d.GetBins(), c.bins);
        EXPECT_EQ(settings.GetNIntervalli(), 10);
    }
}

TEST_F(SetMisIstogramma, ApplyStoresHandsTheBinsToTheDocumentAndTellsTheViewsOnce) {
    Store(0, 10, false);
    // The hidden flags are given mixed values that no click below touches, so Apply has to bring
    // each back as it was.
    settings.SetShowOutOfScale(true);
    settings.SetShowOverlapBarchart(false);
    settings.SetAllRightClickOptions(true);
    Hg d(doc, settings);
    Open(d);
    Type(d, "25");
    Click(d, Hg::kPercentualRadio);
    Click(d, Hg::kBarValuesCheck);
    ASSERT_TRUE(ApplyEnabled(d));
    Click(d, Hg::kApplyButton);
    EXPECT_EQ(settings.GetNIntervalli(), 25);
    EXPECT_EQ(settings.GetTipoBase(), 1);
    EXPECT_TRUE(settings.GetShowLeftSideBarValues());
    EXPECT_TRUE(settings.GetShowOutOfScale());
    EXPECT_FALSE(settings.GetShowOverlapBarchart());
    EXPECT_TRUE(settings.GetAllRightClickOptions());
    // The document's bin count is held apart from the view's settings, so both are checked after
    // each Apply.
    EXPECT_EQ(data::SegmentSettings().histogramMode, 25);
    EXPECT_EQ(SettingsHints(), 1);
    EXPECT_TRUE(SettingsHintsHaveNoSender());
    // Once stored, the dialog's values are the new starting point and Apply is disabled until the
    // next change.
    EXPECT_FALSE(ApplyEnabled(d));

    // Back to "Time", with a count below the fewest that was never left: Apply raises it.
    Click(d, Hg::kTimeRadio);
    Type(d, "2");
    // Called directly, with no focus-out sent to the edit first, so the raise from 2 to 3 is left
    // to the apply step.
    d.OnApplyAndExit();
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(settings.GetTipoBase(), 0);
    EXPECT_EQ(settings.GetNIntervalli(), 3);
    EXPECT_EQ(data::SegmentSettings().histogramMode, 3);
    // The count includes the first Apply, so this one added a single hint.
    EXPECT_EQ(SettingsHints(), 2);
}

TEST_F(SetMisIstogramma, AChoiceMadeWhileTheEditHoldsNoNumberWaitsForOne) {
    Store(0, 5, false);
    Hg d(doc, settings);
    Open(d);
    // The edit refuses letters, so typing them over the selected text leaves it empty and not at
    // 5.
    Type(d, "abc");
    Click(d, Hg::kPercentualRadio);
    EXPECT_FALSE(ApplyEnabled(d));
    // The button is disabled, so the handler is called directly: it must refuse by itself to store
    // the type without a count.
    d.OnApply();
    EXPECT_EQ(settings.GetTipoBase(), 0);
    EXPECT_EQ(SettingsHints(), 0);
    // The count typed back is the one stored: the type change is still to be applied.
    Type(d, "5");
    // The count equals the stored one again, so only the remembered type change can enable Apply
    // here.
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, IDOK);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(settings.GetTipoBase(), 1);
    EXPECT_EQ(SettingsHints(), 1);
}

TEST_F(SetMisIstogramma, ExitStoresNothingAndKeepsWhatWasApplied) {
    Store(0, 10, false);
    // This value is not part of the fixture's settings object and another test may have changed
    // it, so it is set to a known count before the Cancel check.
    data::SegmentSettings().histogramMode = 10;
    {
        Hg d(doc, settings);
        Open(d);
        Type(d, "30");
        Click(d, Hg::kBarValuesCheck);
        // Both the typed count and the ticked box are dropped: settings, document and views stay
        // as they were.
        Click(d, IDCANCEL);
        EXPECT_EQ(d.result(), IDCANCEL);
        EXPECT_EQ(settings.GetNIntervalli(), 10);
        EXPECT_FALSE(settings.GetShowLeftSideBarValues());
        EXPECT_EQ(data::SegmentSettings().histogramMode, 10);
        EXPECT_EQ(SettingsHints(), 0);
    }
    Hg d(doc, settings);
    Open(d);
    Type(d, "30");
    Click(d, Hg::kApplyButton);
    // A change after Apply is lost on Cancel, so 30 stays and not 40. The single hint covers both
    // dialogs of this test, as the cancelled one sent none.
    Type(d, "40");
    Click(d, IDCANCEL);
    EXPECT_EQ(settings.GetNIntervalli(), 30);
    EXPECT_EQ(SettingsHints(), 1);
}

} // namespace
