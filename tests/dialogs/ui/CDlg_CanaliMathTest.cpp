// The math-channel editor driven as a user drives it: controls by id, the questions and the
// function dialog answered by the fakes, tests of the document harness saved to its folder and
// read back from disk.

#include "dialogs/ui/CDlg_CanaliMath.h"

#include "app/core/CommandIds.h"
#include "controls/CXEdit.h"
#include "dialogs/ui/CDlg_ChangeMeasureName.h"
#include "platform/FileIo.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "CanaliMathFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

using namespace mathdialog;

// Runs the rename dialog alone, with a new dialog for each case so that no typed text carries
// over. The clean-up is checked on what the edit shows after real key presses, and the name check
// on whether OK is enabled and can close the dialog.
TEST_F(MathDialog, NameDialogCleansWhatIsTypedAndAcceptsOnlyFreeNames) {
    struct Case {
        const char* typed;
        std::vector<std::string> taken;
        const char* shown;
        bool okEnabled;
    };
    // "12ab/c" loses its leading digits and then the slash, leaving "abc"; "007" loses everything,
    // and an empty name keeps OK off. The two "Speed" cases show that taken names are compared
    // with regard to case: "speed" passes beside "Speed".
    const Case cases[] = {
        {"12ab/c", {}, "abc", true},
        {"a-b+c%", {}, "abc", true},
        {"007", {}, "", false},
        {"speed", {"Speed"}, "speed", true},
        {"Speed", {"Speed"}, "Speed", false},
        {"x", {}, "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDlg_ChangeMeasureName dialog("Old", c.taken, nullptr);
        dialog.show();
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDlg_ChangeMeasureName::kNameEdit));
        auto* ok = dialog.GetDlgItem(IDOK);
        EXPECT_EQ(edit->text(), "Old");
        // The old name must open fully selected, so that the first key replaces it. Otherwise "x"
        // would be added to "Old" instead of standing alone.
        EXPECT_EQ(edit->selectedText(), "Old");
        // An unchanged name cannot be confirmed, even when the list of taken names is empty.
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        EXPECT_EQ(ok->isEnabled(), c.okEnabled);
        // The click is sent in the refused cases too: a disabled button ignores it, so the result
        // must then differ from IDOK.
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result() == IDOK, c.okEnabled);
        if (c.okEnabled) {
            EXPECT_EQ(dialog.GetName(), c.shown);
        }
    }
}

// General holds tab 0 and the loaded tests follow from tab 1, yet the dialog starts on tab 1 when
// a test is open. The channel list shows the current tab, while GetTab(0) reaches General's
// records without switching to it.
TEST_F(MathDialog, OpensOnTheFirstTestWithGeneralAsTabZero) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("M1", "RPM + 1")});
    SetGeneral({Definition("G1", "1"), Definition("G2", "2")});
    const auto d = Open(Mode::Tests);
    EXPECT_EQ(d->objectName(), "287");
    EXPECT_EQ(d->GetTabStrip()->GetItemCount(), 2);
    EXPECT_EQ(d->GetTabStrip()->GetCurSel(), 1);
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList), std::vector<std::string>{"M1"});
    EXPECT_EQ(Names(d->GetTab(0).channels), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(Item<QLineEdit>(*d, CDlg_CanaliMath::kUnit)->maxLength(), 8);
    EXPECT_EQ(Item<QLineEdit>(*d, CDlg_CanaliMath::kName)->maxLength(), 18);
    // The name field only displays the name, even with a channel in the list; a new name goes in
    // through the Rename button and its dialog.
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kName)->isEnabled());
    // Paste and Empty Buffer depend on the buffer having content, and it starts empty.
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kPaste)->isEnabled());
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kEmptyBuffer)->isEnabled());
    // On a test tab the set-file flags are hidden.
    EXPECT_TRUE(d->GetDlgItem(CDlg_CanaliMath::kAutoInsert)->isHidden());
    EXPECT_TRUE(d->GetDlgItem(CDlg_CanaliMath::kOverwrite)->isHidden());
    // The formula's names: the test's channels, then the list's.
    std::vector<std::string> expected;
    // The expected names are built from the loaded test in record order, because the formula list
    // must keep that order. Channels with sensor function 95 or 97 are left out of it.
    for (int n = 0; n < test->GetChannelCount(); ++n) {
        const int32_t f = test->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorFunction();
        if (f != 95 && f != 97) {
            expected.push_back(test->GetChannelRecords()[static_cast<std::size_t>(n)].GetName());
        }
    }
    expected.push_back("M1");
    EXPECT_EQ(IdentifierNames(), expected);
}

// Covers both insertion points. With no row selected the new channel goes to the front, giving New
// Channel, A, B; with row 1 selected it goes to row 2, between A and B.
TEST_F(MathDialog, InsertPlacesANewChannelAfterTheSelectedOne) {
    SetGeneral({Definition("A", "1"), Definition("B", "2")});
    const auto d = Open(Mode::GeneralOnly);
    // Clears the selection the dialog makes when it opens; with "A" still selected, the first
    // insertion would land after it instead of at the front.
    SelectRows(*d, {});
    Click(*d, CDlg_CanaliMath::kInsert);
    SelectRows(*d, {1}); // "A" now second
    Click(*d, CDlg_CanaliMath::kInsert);
    // Both new channels carry the same name: insertion does not make names unique, unlike Rename,
    // which refuses a taken one.
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList),
              (std::vector<std::string>{"New Channel", "A", "New Channel", "B"}));
    // The new row becomes the one selected row, so the fields checked below show the new channel's
    // defaults and not those of "A".
    EXPECT_EQ(d->GetSelectedIndex(), 2);
    EXPECT_EQ(Item<QListWidget>(*d, CDlg_CanaliMath::kChannelList)->selectedItems().size(), 1);
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kName), "New Channel");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kUnit), "Unit");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kZeroScale), "-1");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFullScale), "0");
    EXPECT_EQ(Item<QComboBox>(*d, CDlg_CanaliMath::kRate)->currentText(), "10");
    EXPECT_TRUE(d->GetDlgItem(CDlg_CanaliMath::kUnit)->isEnabled());
}

// The edit fields belong to exactly one channel. With two rows selected the index is -1, the
// fields are blanked and disabled, and the buttons that work on one channel open no dialog.
TEST_F(MathDialog, SeveralSelectedChannelsLeaveNothingToEdit) {
    SetGeneral({Definition("A", "RPM"), Definition("B", "2")});
    const auto d = Open(Mode::GeneralOnly);
    int nameDialogs = 0;
    // Replaces the running of the name dialog, so an unwanted opening is counted instead of
    // leaving the test waiting for input.
    d->SetNameDialogRunner([&](CDlg_ChangeMeasureName&) {
        ++nameDialogs;
        return IDCANCEL;
    });
    SelectRows(*d, {0, 1});
    EXPECT_EQ(d->GetSelectedIndex(), -1);
    for (const int id : {CDlg_CanaliMath::kName, CDlg_CanaliMath::kUnit, CDlg_CanaliMath::kFormula,
                         CDlg_CanaliMath::kZeroScale, CDlg_CanaliMath::kFullScale}) {
        SCOPED_TRACE(id);
        // The two scale fields may show "0" where the text fields are empty, so either counts as
        // blank.
        EXPECT_TRUE(TextOf(*d, id).isEmpty() || TextOf(*d, id) == "0");
        EXPECT_FALSE(d->GetDlgItem(id)->isEnabled());
    }
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kSpeedChannel)->isEnabled());
    Click(*d, CDlg_CanaliMath::kRename);
    Click(*d, CDlg_CanaliMath::kModifyFunction);
    EXPECT_EQ(nameDialogs, 0);
    EXPECT_TRUE(ui.functionRequests.empty());
}

// At most one channel of a tab is the speed reference. Marking A and then B must clear A, while
// General's G, marked earlier on another tab, keeps its mark.
TEST_F(MathDialog, ASpeedReferenceClearsTheOthersOfItsTabOnly) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("A", "RPM"), Definition("B", "RPM * 2")});
    SetGeneral({Definition("G", "1")});
    const auto d = Open(Mode::Tests);
    // General's channel is a speed reference; so is the test's A.
    ClickTab(*d, 0);
    // Speed Channel is clicked before Speed Reference because the reference box has to be enabled
    // first, as the loop below checks for the test's channels.
    Click(*d, CDlg_CanaliMath::kSpeedChannel);
    Click(*d, CDlg_CanaliMath::kSpeedReference);
    ClickTab(*d, 1);
    for (const int row : {0, 1}) {
        SelectRows(*d, {row});
        Click(*d, CDlg_CanaliMath::kSpeedChannel);
        EXPECT_TRUE(d->GetDlgItem(CDlg_CanaliMath::kSpeedReference)->isEnabled());
        Click(*d, CDlg_CanaliMath::kSpeedReference);
    }
    // Row 0 was marked in the first pass of the loop, so the 0 here comes from marking row 1 in
    // the second pass.
    EXPECT_EQ(d->GetChannelRecords()[0].m_speedReference, 0);
    EXPECT_EQ(d->GetChannelRecords()[1].m_speedReference, 1);
    EXPECT_EQ(d->GetChannelRecords()[1].m_channelClass, 3);
    EXPECT_EQ(d->GetTab(0).channels[0].m_speedReference, 1);
}

// The buffer belongs to the dialog and not to a tab, so it outlives a tab change. Names decide
// what is a duplicate, both when adding to the buffer and when pasting from it.
TEST_F(MathDialog, PasteBufferCarriesChannelsBetweenTabsWithoutDuplicates) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("B", "RPM")});
    SetGeneral({Definition("A", "1"), Definition("B", "2")});
    const auto d = Open(Mode::Tests);
    ClickTab(*d, 0);
    SelectRows(*d, {0, 1});
    Click(*d, CDlg_CanaliMath::kAddToBuffer);
    SelectRows(*d, {0});
    Click(*d, CDlg_CanaliMath::kAddToBuffer); // "A" is there already
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kBuffer), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(d->GetDlgItem(CDlg_CanaliMath::kPaste)->isEnabled());
    // Pasting into General, whose names all exist, adds nothing.
    Click(*d, CDlg_CanaliMath::kPaste);
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList), (std::vector<std::string>{"A", "B"}));
    ClickTab(*d, 1);
    Click(*d, CDlg_CanaliMath::kPaste);
    // The test already has a "B", so of the buffered A and B only A is added, after the existing
    // row.
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList), (std::vector<std::string>{"B", "A"}));
    // A skipped duplicate must not overwrite the channel it collides with: General's B has the
    // formula "2", and the test's B must still read "RPM".
    EXPECT_EQ(dialogs::RecordFormula(d->GetChannelRecords()[0]), "RPM"); // the test's own B
    // Pasting leaves the buffer filled, so the same channels can be pasted into further tabs.
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kBuffer), (std::vector<std::string>{"A", "B"}));
    Click(*d, CDlg_CanaliMath::kEmptyBuffer);
    EXPECT_TRUE(ListTexts(*d, CDlg_CanaliMath::kBuffer).empty());
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kPaste)->isEnabled());
    EXPECT_FALSE(d->GetDlgItem(CDlg_CanaliMath::kEmptyBuffer)->isEnabled());
}

// A single selected channel is named in the question, several get a general one. A No leaves the
// list whole; a Yes removes the rows from the list control and from the records alike.
TEST_F(MathDialog, DeleteAsksFirstAndRemovesExactlyTheSelected) {
    SetGeneral({Definition("A", "1"), Definition("B", "2"), Definition("C", "3"),
                Definition("D", "4"), Definition("E", "5")});
    const auto d = Open(Mode::GeneralOnly);
    SelectRows(*d, {1});
    ui.answers = {platform::MessageAnswer::No};
    Click(*d, CDlg_CanaliMath::kDelete);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Do you really want to delete this math channel:   B ?");
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].buttons,
              platform::MessageButtons::YesNoKeeping); // Enter keeps the set
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList).size(), 5U);

    // Rows with gaps between them show whether indexes shift during removal. If row 0 went first
    // and row 2 was then taken from what is left, D would be deleted instead of C.
    SelectRows(*d, {0, 2, 4});
    ui.answers = {platform::MessageAnswer::Yes};
    Click(*d, CDlg_CanaliMath::kDelete);
    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[1].text, "Do you want to delete selected math channels?");
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(Names(d->GetChannelRecords()), (std::vector<std::string>{"B", "D"}));
    // After a deletion the first remaining channel is selected, so the edit fields have a record
    // to show.
    EXPECT_EQ(d->GetSelectedIndex(), 0);
}

// The names refused come from two places: the other math channels of the tab and the acquired
// channels of the test. After OK the new name must show in the list, the record and the formula
// identifiers, at the same position.
TEST_F(MathDialog, RenameRefusesTakenNamesAndRenamesTheItemInPlace) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("A", "RPM"), Definition("B", "RPM")});
    SetGeneral({Definition("G", "1")});
    const auto d = Open(Mode::Tests);
    SelectRows(*d, {1});
    std::vector<std::string> okStates;
    // The runner gets the very dialog that Rename has set up, so the taken names in it are the
    // editor's own. Returning its result tells the editor whether to apply the name.
    d->SetNameDialogRunner([&](CDlg_ChangeMeasureName& name) {
        name.show();
        auto* edit = qobject_cast<QLineEdit*>(name.GetDlgItem(CDlg_ChangeMeasureName::kNameEdit));
        for (const char* typed : {"A", "RPM", "Faster"}) {
            // Without selecting all, the second attempt would be added to the first and give
            // "ARPM", which is not a taken name.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            okStates.push_back(name.GetDlgItem(IDOK)->isEnabled() ? "on" : "off");
        }
        QTest::mouseClick(name.GetDlgItem(IDOK), Qt::LeftButton);
        return name.result();
    });
    Click(*d, CDlg_CanaliMath::kRename);
    // "A" is another record, "RPM" an acquired channel of the test.
    EXPECT_EQ(okStates, (std::vector<std::string>{"off", "off", "on"}));
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList),
              (std::vector<std::string>{"A", "Faster"}));
    EXPECT_EQ(dialogs::RecordName(d->GetChannelRecords()[1]), "Faster");
    // The tab's math channels close the identifier list, so its last two entries mirror the
    // channel list. A remaining "B" would offer formulas a name that no channel has any more.
    const std::vector<std::string> ids = IdentifierNames();
    EXPECT_EQ(std::vector<std::string>(ids.end() - 2, ids.end()),
              (std::vector<std::string>{"A", "Faster"}));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "B"), 0);
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kIdentifierList), ids);
}

// Leaving a tab must keep its edits, and entering one must reload both the channel list and the
// identifiers. Tab 1 is a.tlx and tab 2 is b.tlx, in the order they were loaded.
TEST_F(MathDialog, AnEditSurvivesAVisitToAnotherTab) {
    StoreMathChannels(*LoadSession("a.tlx"), {Definition("A", "RPM")});
    StoreMathChannels(*LoadSession("b.tlx"), {Definition("B", "RPM")});
    SetGeneral({Definition("G", "1")});
    const auto d = Open(Mode::Tests);
    Enter(*d, CDlg_CanaliMath::kUnit, "km/h");
    Enter(*d, CDlg_CanaliMath::kFormula, "RPM / 2");
    ClickTab(*d, 2);
    EXPECT_EQ(ListTexts(*d, CDlg_CanaliMath::kChannelList), std::vector<std::string>{"B"});
    EXPECT_EQ(IdentifierNames().back(), "B");
    ClickTab(*d, 1);
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kUnit), "km/h");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFormula), "RPM / 2");
    ClickTab(*d, 0);
    // General belongs to no test, so its formulas are offered its own channels and no acquired
    // ones such as RPM.
    EXPECT_EQ(IdentifierNames(), std::vector<std::string>{"G"});
}

// The scale rules run at two moments: when a field is left, and again on OK for text that was set
// without leaving the field.
TEST_F(MathDialog, ScaleFieldsFollowTheirRulesWhenLeft) {
    SetGeneral({Definition("A", "1")});
    const auto d = Open(Mode::GeneralOnly);
    Enter(*d, CDlg_CanaliMath::kZeroScale, "-10");
    Enter(*d, CDlg_CanaliMath::kFullScale, "-20");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFullScale), "-10.1");
    EXPECT_FLOAT_EQ(d->GetChannelRecords()[0].m_fullScale, -10.1F);
    Enter(*d, CDlg_CanaliMath::kFullScale, "2000000");
    // Two million is cut to the limit of one million, which the field shows in exponent form.
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFullScale), "1e+06");
    // A text that does not read keeps the record's value.
    Enter(*d, CDlg_CanaliMath::kZeroScale, "-");
    EXPECT_FLOAT_EQ(d->GetChannelRecords()[0].m_zeroScale, -10.0F);
    // OK: the full-scale rule before the zero-scale rule.
    auto* zero = Item<CXEdit>(*d, CDlg_CanaliMath::kZeroScale);
    auto* full = Item<CXEdit>(*d, CDlg_CanaliMath::kFullScale);
    // setText changes the fields without the leave step that Enter goes through, so the pair 50
    // and 10 is still unchecked when OK is clicked.
    zero->setText("50");
    full->setText("10");
    Click(*d, IDOK);
    std::vector<SCanaleMath> set;
    math->GetMathChannels(set);
    ASSERT_EQ(set.size(), 1U);
    // The full scale of 10 lies below the zero scale of 50 and becomes 50 * 1.01 = 50.5. The zero
    // scale is checked next, already fits and stays at 50; checked first, it would have been
    // compared with the 10.
    EXPECT_FLOAT_EQ(set[0].m_fullScale, 50.5F);
    EXPECT_FLOAT_EQ(set[0].m_zeroScale, 50.0F);
}

// The dialog hands back numeric codes; the record stores them and the two name fields show the
// matching texts.
TEST_F(MathDialog, ModifyFunctionStoresTheChosenCodesByName) {
    SetGeneral({Definition("A", "1")});
    const auto d = Open(Mode::GeneralOnly);
    // Answers are used in order. The empty one stands for a cancelled function dialog, which must
    // leave the record at function 0; the second delivers function 19 with position 3.
    ui.functionAnswers = {std::nullopt, FakeUiServices::SFunctionAnswer{19, 3}};
    Click(*d, CDlg_CanaliMath::kModifyFunction);
    EXPECT_EQ(d->GetChannelRecords()[0].m_sensorFunction, 0);
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFunctionName), "None");
    Click(*d, CDlg_CanaliMath::kModifyFunction);
    ASSERT_EQ(ui.functionRequests.size(), 2U);
    EXPECT_EQ(ui.functionRequests[0].title, "Math channelsSelect Function-Position");
    EXPECT_EQ(ui.functionRequests[0].request.conversionKind, 0xFFFF);
    EXPECT_EQ(ui.functionRequests[0].request.currentFunction, 0);
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kFunctionName), "Speed");
    EXPECT_EQ(TextOf(*d, CDlg_CanaliMath::kPositionName), "Front right");
    EXPECT_EQ(d->GetChannelRecords()[0].m_sensorFunction, 19);
    EXPECT_EQ(d->GetChannelRecords()[0].m_sensorPosition, 3);
}

// A test with its own math channel is loaded on purpose: in this mode OK must replace the engine's
// set and still leave that test's file identical byte for byte.
TEST_F(MathDialog, GeneralOnlyOkReplacesTheEngineSetAndTouchesNoTest) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("M", "RPM")});
    SetGeneral({Definition("A", "1")});
    const std::string path = test->GetFullPath();
    const std::string before = testsupport::ReadFileBytes(path);
    const auto d = Open(Mode::GeneralOnly);
    ClickTab(*d, 0);
    Click(*d, CDlg_CanaliMath::kInsert); // after "A", selected as the tab opened
    Click(*d, IDOK);
    EXPECT_EQ(d->result(), IDOK);
    std::vector<SCanaleMath> set;
    math->GetMathChannels(set);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"A", "New Channel"}));
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

// Changes are made on a test tab and on General before cancelling, so each of the places OK would
// write to is checked: the engine's set, the test file and the profile's measures in use.
TEST_F(MathDialog, CancelAppliesNothing) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("M", "RPM")});
    SetGeneral({Definition("A", "1")});
    const std::string before = testsupport::ReadFileBytes(test->GetFullPath());
    // Taken as a copy, not a reference, so that it still holds the state before the dialog when it
    // is compared at the end.
    const std::vector<IMisura*> active = doc->GetProfile()->GetActiveMeasures();
    const auto d = Open(Mode::Tests);
    Enter(*d, CDlg_CanaliMath::kFormula, "RPM / 3");
    ClickTab(*d, 0);
    Click(*d, CDlg_CanaliMath::kInsert);
    Click(*d, IDCANCEL);
    std::vector<SCanaleMath> set;
    math->GetMathChannels(set);
    EXPECT_EQ(Names(set), std::vector<std::string>{"A"});
    EXPECT_EQ(testsupport::ReadFileBytes(test->GetFullPath()), before);
    EXPECT_EQ(doc->GetProfile()->GetActiveMeasures(), active);
}

// Three channels are reduced to one, which is also renamed and given a new formula, so the stored
// records must shrink and change together. The result is checked in the profile, in the reopened
// file and in the calculated samples.
TEST_F(MathDialog, OkRewritesTheTestsMathChannelsByPositionAndSavesIt) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("M1", "RPM + 1"), Definition("M2", "RPM + 2"),
                              Definition("M3", "RPM + 3")});
    const std::string path = test->GetFullPath();
    IProfile* profile = doc->GetProfile();
    // Makes sure the old measure is known at the start; otherwise its absence after OK would prove
    // nothing.
    ASSERT_NE(profile->FindMeasure("M2"), nullptr);
    const auto d = Open(Mode::Tests);
    SelectRows(*d, {1});
    ui.answers = {platform::MessageAnswer::Yes};
    Click(*d, CDlg_CanaliMath::kDelete);
    // Row 1 again, but now another channel: once M2 is gone, M3 has moved up into its place. M1 is
    // left for the rename.
    SelectRows(*d, {1});
    Click(*d, CDlg_CanaliMath::kDelete);
    d->SetNameDialogRunner([](CDlg_ChangeMeasureName& name) {
        name.show();
        // No selectAll is needed here, as the dialog opens with the old name selected and the keys
        // replace it.
        QTest::keyClicks(name.GetDlgItem(CDlg_ChangeMeasureName::kNameEdit), "Revs");
        QTest::mouseClick(name.GetDlgItem(IDOK), Qt::LeftButton);
        return name.result();
    });
    SelectRows(*d, {0});
    Click(*d, CDlg_CanaliMath::kRename);
    Enter(*d, CDlg_CanaliMath::kFormula, "RPM / 100");
    Click(*d, IDOK);
    ASSERT_EQ(d->result(), IDOK);

    // The profile: the new measure in use, the three old names released.
    const std::vector<IMisura*>& active = profile->GetActiveMeasures();
    const auto inUse = [&](const char* name) {
        // A name the profile does not find gives a null pointer, which then counts as not in use
        // like a measure that is merely inactive.
        return std::find(active.begin(), active.end(), profile->FindMeasure(name)) != active.end();
    };
    EXPECT_TRUE(inUse("Revs"));
    EXPECT_FALSE(inUse("M1"));
    EXPECT_FALSE(inUse("M2"));
    EXPECT_FALSE(inUse("M3"));
    EXPECT_TRUE(inUse("RPM"));

    // The file on disk, opened afresh.
    CTLX reopened(h.app.GetVehicleTypeSetting(), nullptr, h.app.GetUnitsManager(), math, 0);
    int error = 0;
    ASSERT_EQ(reopened.Open(path, 1, 0, 0, error), 1) << error;
    const std::vector<int> stored = dialogs::MathChannelIndexes(reopened);
    ASSERT_EQ(stored.size(), 1U);
    const TlxChannelRecord& record = reopened.GetChannelRecords()[stored[0]];
    EXPECT_EQ(record.GetName(), "Revs");
    EXPECT_EQ(record.GetFormula(), "RPM / 100");
    const int rpm = reopened.FindChannelByName("RPM");
    ASSERT_GE(rpm, 0);
    const std::span<const float> revs = reopened.GetChannelSamples(stored[0]);
    const std::span<const float> source = reopened.GetChannelSamples(rpm);
    // With no samples the loop below would not run once, and the test would pass without comparing
    // anything.
    ASSERT_FALSE(revs.empty());
    // The math channel runs at 10 Hz, RPM at 100 Hz: sample i is RPM's sample 10 i over 100.
    for (std::size_t i = 0; i < revs.size() && 10 * i < source.size(); i += 37) {
        SCOPED_TRACE(i);
        // The tolerance is 0.1 % of the value plus a small fixed part that keeps it above zero
        // where RPM is 0. At 6000 RPM the expected 60 may be off by about 0.06.
        EXPECT_NEAR(revs[i], source[10 * i] / 100.0F,
                    1e-3F * std::abs(source[10 * i] / 100.0F) + 1e-4F);
    }
}

// One failed save must not stop the rest of OK. a.tlx is refused, while b.tlx and General's set,
// both edited as well, still have to be stored.
TEST_F(MathDialog, ATestThatCannotBeSavedIsReportedAndTheOthersStillApplied) {
    CTLX* a = LoadSession("a.tlx");
    StoreMathChannels(*a, {Definition("A", "RPM")});
    CTLX* b = LoadSession("b.tlx");
    StoreMathChannels(*b, {Definition("B", "RPM")});
    const std::string aBefore = testsupport::ReadFileBytes(a->GetFullPath());
    // Loading the tests may already have produced messages, so only the increase is checked later.
    const std::size_t messagesBefore = h.host.messages.size();
    const auto d = Open(Mode::Tests);
    Enter(*d, CDlg_CanaliMath::kFormula, "RPM / 4");
    ClickTab(*d, 2);
    Enter(*d, CDlg_CanaliMath::kFormula, "RPM / 5");
    ClickTab(*d, 0);
    Click(*d, CDlg_CanaliMath::kInsert);
    {
        // The write failure hits paths containing "a.tlx" and lasts until the end of this block,
        // so it covers the saving done by OK but not the reading that follows.
        const platform::ScopedWriteFault fault(
            [](const std::string& path) { return path.find("a.tlx") != std::string::npos; });
        Click(*d, IDOK);
    }
    EXPECT_EQ(h.host.messages.size(), messagesBefore + 1);
    // A failed save must leave the old file complete, neither cut short nor partly rewritten.
    EXPECT_EQ(testsupport::ReadFileBytes(a->GetFullPath()), aBefore);
    std::vector<SCanaleMath> set;
    math->GetMathChannels(set);
    EXPECT_EQ(Names(set), std::vector<std::string>{"New Channel"});
    // (Opening a test reads the working set file into the engine again.)
    CTLX reopened(h.app.GetVehicleTypeSetting(), nullptr, h.app.GetUnitsManager(), math, 0);
    int error = 0;
    ASSERT_EQ(reopened.Open(b->GetFullPath(), 1, 0, 0, error), 1) << error;
    const std::vector<int> stored = dialogs::MathChannelIndexes(reopened);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(reopened.GetChannelRecords()[stored[0]].GetFormula(), "RPM / 5");
}

// OK rewrites a test's math channels, but calculated channels are a separate kind with their own
// source value and must come through untouched. The dialog is confirmed without an edit, so a
// difference can only come from that rewriting.
TEST_F(MathDialog, CalculatedChannelsOfALoggerModelStayAsTheyWere) {
    CTLX* test = LoadSession("kart.tlx", 48);
    struct SSnapshot {
        std::uint32_t source;
        std::int16_t kind;
        std::string formula;
        std::vector<float> samples;
    };
    const auto snapshot = [](const CTLX& t) {
        // Keyed by name, so a channel that has merely moved to another index still compares equal.
        std::map<std::string, SSnapshot> calculated;
        for (int n = 0; n < t.GetChannelCount(); ++n) {
            const TlxChannelRecord& r = t.GetChannelRecords()[static_cast<std::size_t>(n)];
            if (r.GetSource() == TlxChannelRecord::kSourceCalculated) {
                const std::span<const float> s = t.GetChannelSamples(n);
                calculated[r.GetName()] = {r.GetSource(), r.GetDerivedKind(), r.GetFormula(),
                                           std::vector<float>(s.begin(), s.end())};
            }
        }
        return calculated;
    };
    const std::map<std::string, SSnapshot> before = snapshot(*test);
    // If the loaded test had no calculated channels, the comparison below would pass without
    // checking one.
    ASSERT_FALSE(before.empty());
    const auto d = Open(Mode::Tests);
    Click(*d, IDOK);
    CTLX reopened(h.app.GetVehicleTypeSetting(), nullptr, h.app.GetUnitsManager(), math, 0);
    int error = 0;
    ASSERT_EQ(reopened.Open(test->GetFullPath(), 1, 0, 0, error), 1) << error;
    // Looks at the test still open in memory and at the copy read from disk, as either could be
    // wrong alone.
    for (const auto* t : {static_cast<const CTLX*>(test), static_cast<const CTLX*>(&reopened)}) {
        const std::map<std::string, SSnapshot> after = snapshot(*t);
        // Equal sizes rule out additional channels; a missing name would make at() below throw.
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [name, was] : before) {
            SCOPED_TRACE(name);
            const SSnapshot& now = after.at(name);
            EXPECT_EQ(now.kind, was.kind);
            EXPECT_EQ(now.formula, was.formula);
            EXPECT_EQ(now.samples, was.samples);
        }
    }
}

// Runs the same command twice, first cancelled and then confirmed. Cancel must leave the set file
// and the views alone; OK writes the file, clears the identifiers and notifies the views.
TEST_F(MathDialog, CommandPreparesIdentifiersAndAfterOkWritesTheWorkingSet) {
    SetGeneral({Definition("A", "1")});
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView view{"view", hints};
    doc->AddView(&view);
    std::vector<std::string> identifiersSeen;
    bool confirm = false;
    // Stands in for the host that shows the dialog. It captures confirm by reference, so changing
    // the flag between the commands changes how the dialog is closed, and its return value tells
    // the document whether OK was chosen.
    h.host.onMathChannels = [&](IMathChannelsDocument& document, MathChannelsMode mode) {
        identifiersSeen = IdentifierNames();
        EXPECT_EQ(mode, MathChannelsMode::GeneralOnly);
        CDlg_CanaliMath dialog(mode, document, nullptr);
        dialog.show();
        Click(dialog, CDlg_CanaliMath::kInsert);
        Click(dialog, confirm ? IDOK : IDCANCEL);
        return dialog.result() == IDOK;
    };
    const std::string setPath = math->GetMathFilePath(CMatematica::kWorkingSetName);
    const std::string setBefore = testsupport::ReadFileBytes(setPath);
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    // The identifiers have to be ready before the dialog is constructed, which is why the callback
    // reads them first.
    EXPECT_EQ(identifiersSeen, std::vector<std::string>{"A"});
    EXPECT_NE(
        std::find(h.host.calls.begin(), h.host.calls.end(), "MathChannels 1 (toggle blocked)"),
        h.host.calls.end());
    // Cancel: nothing written, no hint, the identifiers stay.
    EXPECT_EQ(testsupport::ReadFileBytes(setPath), setBefore);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(math->GetIdentifiers().empty());

    confirm = true;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    const auto ini = ReadIni(setPath);
    EXPECT_EQ(ini.at("Math Channel 0").at("Name"), "A");
    EXPECT_EQ(ini.at("Math Channel 1").at("Name"), "New Channel");
    EXPECT_EQ(ini.at("Math Channel 1").at("Unit"), "Unit");
    // Sections are numbered from 0 in list order. Both runs inserted a channel, so a section 2
    // would mean that the cancelled insertion had survived into the second run.
    EXPECT_EQ(ini.count("Math Channel 2"), 0U);
    EXPECT_TRUE(math->GetIdentifiers().empty());
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back().hint, ViewHint::MathChannelsChanged);
    // The view is a local object, so the document has to let go of it before it is destroyed.
    doc->RemoveView(&view);
}

// The command runs before a test is loaded, so the dialog edits General alone. The marked channel
// must then appear by itself in a test opened afterwards, with its formula kept.
TEST_F(MathDialog, AGeneralChannelMarkedForInsertionReachesTestsOpenedLater) {
    h.host.onMathChannels = [&](IMathChannelsDocument& document, MathChannelsMode mode) {
        CDlg_CanaliMath dialog(mode, document, nullptr);
        dialog.show();
        Click(dialog, CDlg_CanaliMath::kInsert);
        Enter(dialog, CDlg_CanaliMath::kFormula, "RPM / 100");
        EXPECT_FALSE(dialog.GetDlgItem(CDlg_CanaliMath::kAutoInsert)->isHidden());
        // Overwrite only has a meaning for channels that are inserted automatically, so it stays
        // disabled until Auto Insert is ticked.
        EXPECT_FALSE(dialog.GetDlgItem(CDlg_CanaliMath::kOverwrite)->isEnabled());
        Click(dialog, CDlg_CanaliMath::kAutoInsert);
        EXPECT_TRUE(dialog.GetDlgItem(CDlg_CanaliMath::kOverwrite)->isEnabled());
        Click(dialog, IDOK);
        return dialog.result() == IDOK;
    };
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    CTLX* test = LoadSession("car.tlx");
    const int n = test->FindChannelByName("New Channel");
    ASSERT_GE(n, 0);
    EXPECT_EQ(test->GetChannelRecords()[static_cast<std::size_t>(n)].GetFormula(), "RPM / 100");
    // The inserted channel must be the test's one math channel, and not a second copy beside
    // another.
    EXPECT_EQ(dialogs::MathChannelIndexes(*test), std::vector<int>{n});
}

// With a test open, the command chooses the Tests mode and fills the identifiers from that test
// before the dialog appears. The callback just records them and returns false, as a cancelled
// dialog would.
TEST_F(MathDialog, CommandWithATestUsesItsChannelsAsIdentifiers) {
    CTLX* test = LoadSession("car.tlx");
    std::vector<std::string> seen;
    h.host.onMathChannels = [&](IMathChannelsDocument&, MathChannelsMode mode) {
        EXPECT_EQ(mode, MathChannelsMode::Tests);
        seen = IdentifierNames();
        return false;
    };
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), test->GetChannelRecords()[0].GetName());
    // The list may be shorter than the test's channel count, because some sensor functions are
    // left out of the identifiers.
    EXPECT_EQ(static_cast<int>(seen.size()) <= test->GetChannelCount(), true);
}

} // namespace
