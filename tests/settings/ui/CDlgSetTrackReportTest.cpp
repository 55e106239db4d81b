// The track report's settings dialog driven through its controls over a real profile, its
// measures and the report window's settings, with the workspace document and a view that
// records the hints; the map-creation dialog is the recording host's. Also its empty per-test
// page.

#include "settings/ui/CDlgSetTrackReport.h"

#include "controls/CStaticPicture.h"
#include "data/CTLX.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/CProfile.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "settings/ui/CDlg_SetTrackReport_TLX.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/FakeUiServices.h"
#include "support/LanguageFiles.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TrackDlg = CDlgSetTrackReport;
using testsupport::SReceivedHint;

// A measure of the profile: name, key function, thresholds in the unit of the test's channel.
struct SMeasureSpec {
    // Decimals and the span from minValue to maxValue decide whether the dialog offers the state
    // change box for a measure; RPM with 0 decimals and a span of 8 is the one that qualifies.
    const char* name;
    int function;
    float minValue;
    float maxValue;
    int decimals;
    const char* unit;
};

// RPM, Throttle and Battery are channels of the loaded test (units "rpm", "%", "V"); the other
// two carry the sensor functions the dialog leaves out.
constexpr SMeasureSpec kTrackMeasures[] = {
    {"RPM", 4, 0.0F, 8.0F, 0, "rpm"},     {"Lap", 97, 0.0F, 1.0F, 0, "#"},
    {"Throttle", 30, 0.0F, 5.0F, 1, "%"}, {"Beacon", 95, 0.0F, 1.0F, 0, "#"},
    {"Battery", 68, 0.0F, 16.0F, 0, "V"},
};

// Everything hangs on one harness document and one open report window. Flags on a measure are kept
// per window, so the tests read them with the same window the dialog was given.
class TrackReportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        profile = h.app.GetProfile();
        for (const SMeasureSpec& m : kTrackMeasures) {
            profile->AddMeasure(m.name, SChiaveBase{m.function, -1}, m.minValue, m.maxValue,
                                m.decimals, false, 0.0F, false, 0.0F, m.unit, false);
            // Kept in table order with Lap and Beacon included, so the dialog has something to
            // leave out. The measures belong to the profile.
            measures.push_back(profile->FindMeasure(m.name));
        }
        window = profile->OpenWindow(9);
        ASSERT_NE(window, nullptr);
        settings = window->GetSettingsTrackReport();
        ASSERT_NE(settings, nullptr);
        doc->AddView(&view);
    }
    // The dialog goes first because it refers to the document, the window and the profile. The
    // view is a member and outlives the document, so it is taken out before the document is
    // destroyed.
    void TearDown() override {
        dialog.reset();
        doc->RemoveView(&view);
        h.DestroyDocument();
    }

    IMisura* Measure(const std::string& name) const { return profile->FindMeasure(name); }
    // For the state change box this has to come before Open, as a dialog opened without a test
    // keeps it disabled.
    CTLX* LoadTest() { return h.LoadTest("Practice", "practice.tlx"); }

    // The returned reference is good until the next Open or the end of the test, since the fixture
    // holds a single dialog.
    TrackDlg& Open(std::vector<IMisura*> list) {
        // When a dialog is already open, the new one is built completely before the assignment
        // destroys the old one.
        dialog = std::make_unique<TrackDlg>(std::move(list), *profile, *window, *doc,
                                            doc->GetMapManager(), nullptr);
        dialog->show();
        QApplication::processEvents();
        // Hints sent while opening are dropped, so Hints() starts with what the test itself does.
        log.clear();
        return *dialog;
    }
    TrackDlg& Open() { return Open(measures); }
    // Controls carry their id as object name. A control of another type gives null, which Rows
    // uses to tell a list from a combo box.
    template <typename W> W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    QCheckBox* Check(int id) const { return Item<QCheckBox>(id); }
    // click() has no effect on a disabled button and toggles a check box, so a test must first
    // bring the box into a state where it can be used.
    void Click(int id) const { Item<QAbstractButton>(id)->click(); }
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so it is sent by hand for handlers that wait for it.
    void Choose(int id, int index) const {
        QComboBox* combo = Item<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Rows count only the listed measures: 0 is RPM, 1 Throttle, 2 Battery, because Lap and Beacon
    // are not there.
    void SelectRow(int row) const {
        Item<QListWidget>(TrackDlg::kMeasuresList)->setCurrentRow(row);
    }
    // Tries the id as a list, then as a combo box; an id that is neither gives no rows, which a
    // comparison with the expected names reveals.
    std::vector<std::string> Rows(int id) const {
        std::vector<std::string> rows;
        if (auto* list = Item<QListWidget>(id)) {
            for (int i = 0; i < list->count(); ++i) {
                rows.push_back(list->item(i)->text().toStdString());
            }
        } else if (auto* combo = Item<QComboBox>(id)) {
            for (int i = 0; i < combo->count(); ++i) {
                rows.push_back(combo->itemText(i).toStdString());
            }
        }
        return rows;
    }
    // The hints the view received, in order.
    std::vector<int> Hints() const {
        // Plain numbers, so that expected sequences can be written as short lists.
        std::vector<int> hints;
        for (const SReceivedHint& r : log) {
            hints.push_back(static_cast<int>(r.hint));
        }
        return hints;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    std::vector<IMisura*> measures;
    IFinestra* window = nullptr;
    ISalvaDatiTrackReport* settings = nullptr;
    // Must stay above view, which is constructed with a reference to it.
    std::vector<SReceivedHint> log;
    testsupport::RecordingView view{"report", log};
    // Empty until Open. TearDown resets it explicitly, ahead of the document.
    std::unique_ptr<TrackDlg> dialog;
};

// Hint 7 comes before each of the dialog's hints, by the document's hint rules.
const std::vector<int> kAppliedHints = {7, 26, 7, 20};

TEST_F(TrackReportDialog, ListsLeaveOutLapAndBeaconMeasuresAndSelectTheChosenOnes) {
    settings->SetMisuraRif(Measure("Throttle"));
    settings->Set3DChannel(Measure("Battery"));
    // RPM is row 0 and so the measure shown on opening; its flag should appear in the check box
    // without any selection.
    Measure("RPM")->SetWantMax(window, true);
    Open();
    const std::vector<std::string> expected = {"RPM", "Throttle", "Battery"};
    for (const int id :
         {TrackDlg::kMeasuresList, TrackDlg::kReferenceCombo, TrackDlg::kColourCombo}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Rows(id), expected);
    }
    EXPECT_EQ(Item<QListWidget>(TrackDlg::kMeasuresList)->currentRow(), 0);
    EXPECT_EQ(Item<QComboBox>(TrackDlg::kReferenceCombo)->currentText(), "Throttle");
    EXPECT_EQ(Item<QComboBox>(TrackDlg::kColourCombo)->currentText(), "Battery");
    EXPECT_FALSE(Check(TrackDlg::kShowMinCheck)->isChecked());
    EXPECT_TRUE(Check(TrackDlg::kShowMaxCheck)->isChecked());
    // Available because the maximum is already on for RPM; one statistic is enough.
    EXPECT_TRUE(Check(TrackDlg::kShowAssociatedCheck)->isEnabled());
    // Filling the controls from the settings must not look like a change by the user.
    EXPECT_FALSE(dialog->IsDirty());
}

TEST_F(TrackReportDialog, ShowMaxThenAnotherMeasureAppliesTheFirstAtOnce) {
    Measure("Throttle")->SetWantMin(window, true);
    Open();
    Click(TrackDlg::kShowMaxCheck);
    EXPECT_TRUE(dialog->IsDirty());
    EXPECT_FALSE(Measure("RPM")->GetWantMax(window)); // nothing before Apply
    // Leaving RPM with a pending change applies it before the new row is shown.
    SelectRow(1);
    EXPECT_TRUE(Measure("RPM")->GetWantMax(window));
    // The change belongs to the row being left, so it must not end up on the one being entered.
    EXPECT_FALSE(Measure("Throttle")->GetWantMax(window));
    EXPECT_EQ(Hints(), kAppliedHints);
    EXPECT_FALSE(dialog->IsDirty());
    // The second measure's own flags are shown.
    EXPECT_TRUE(Check(TrackDlg::kShowMinCheck)->isChecked());
    EXPECT_FALSE(Check(TrackDlg::kShowMaxCheck)->isChecked());

    // Without a change, moving on applies nothing.
    log.clear();
    // The row change alone does not make the dialog dirty, so there is nothing to apply and no
    // hint.
    SelectRow(2);
    EXPECT_TRUE(Hints().empty());
}

TEST_F(TrackReportDialog, StateChangeOnlyForWholeNumbersWithinARangeOfTen) {
    struct SCase {
        int row;
        bool enabled;
        const char* why;
    };
    // RPM spans 8 and has no decimals, so it passes. Throttle spans only 5 but fails on its one
    // decimal, and Battery has no decimals but spans 16, more than ten.
    const SCase cases[] = {
        {0, true, "RPM: no decimals, range 8"},
        {1, false, "Throttle: one decimal"},
        {2, false, "Battery: range 16"},
    };
    {
        // First round without a loaded test: even RPM, which meets both conditions, must stay
        // disabled.
        Open();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.why);
            SelectRow(c.row);
            EXPECT_FALSE(Check(TrackDlg::kShowStateChangeCheck)->isEnabled()) << "no loaded test";
        }
    }
    ASSERT_NE(LoadTest(), nullptr);
    // Opened anew, as the first dialog was made before there was a test.
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.why);
        SelectRow(c.row);
        EXPECT_EQ(Check(TrackDlg::kShowStateChangeCheck)->isEnabled(), c.enabled);
    }
}

TEST_F(TrackReportDialog, AssociatedMeasureOnlyWithOneOfTheThreeStatistics) {
    // Without a test the state change box would be disabled and the click on it in the loop would
    // do nothing.
    ASSERT_NE(LoadTest(), nullptr);
    Open();
    QCheckBox* associated = Check(TrackDlg::kShowAssociatedCheck);
    EXPECT_FALSE(associated->isEnabled());
    for (const int id :
         {TrackDlg::kShowMinCheck, TrackDlg::kShowMaxCheck, TrackDlg::kShowStateChangeCheck}) {
        SCOPED_TRACE(id);
        // On and off again for each box, so each is tried alone and the next one starts from none
        // checked.
        Click(id);
        EXPECT_TRUE(associated->isEnabled());
        Click(id);
        EXPECT_FALSE(associated->isEnabled());
    }
}

TEST_F(TrackReportDialog, ApplyWritesSettingsAndFlagsAndExitKeepsThem) {
    Open();
    // This click has to come before the next, because the associated measure box is disabled until
    // a statistic is on.
    Click(TrackDlg::kShowMinCheck);
    Click(TrackDlg::kShowAssociatedCheck);
    // Row 2 of the combo is Battery and row 1 below is Throttle, by the shortened list without Lap
    // and Beacon.
    Choose(TrackDlg::kReferenceCombo, 2);
    Choose(TrackDlg::kColourCombo, 1);
    Click(TrackDlg::kSegmentsRadio);
    Click(TrackDlg::kMeasuresBarCheck);
    Click(TrackDlg::kApplyButton);
    EXPECT_EQ(Hints(), kAppliedHints);
    EXPECT_FALSE(dialog->IsDirty());

    log.clear();
    // The first Apply cleared the dirty state, so a second one must not send the hints again.
    Click(TrackDlg::kApplyButton); // nothing changed since
    EXPECT_TRUE(Hints().empty());
    // Leaving by cancel takes back nothing that Apply has already written.
    Click(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);

    EXPECT_TRUE(Measure("RPM")->GetWantMin(window));
    EXPECT_TRUE(Measure("RPM")->GetMostraRif(window));
    EXPECT_EQ(settings->GetMisuraRif(), Measure("Battery"));
    EXPECT_EQ(settings->Get3DChannel(), Measure("Throttle"));
    // Segments only switches the colouring by measure off; the chosen colour measure, Throttle, is
    // stored all the same.
    EXPECT_FALSE(settings->IsColourChannelUsed());
    EXPECT_EQ(settings->GetCmdCheckBoxSelection(), 0);
}

TEST_F(TrackReportDialog, ApplyAndExitAppliesThenSendsTheAttributesHintOnceMore) {
    Open();
    Click(TrackDlg::kShowMaxCheck);
    Click(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    // The first four are the usual ones of an apply, the last two are hint 26 once more with its
    // leading 7.
    EXPECT_EQ(Hints(), (std::vector<int>{7, 26, 7, 20, 7, 26}));
    EXPECT_TRUE(Measure("RPM")->GetWantMax(window));
}

TEST_F(TrackReportDialog, BandsShowTheirCountAndApplyToTheColourMeasure) {
    settings->Set3DChannel(Measure("RPM"));
    settings->SetUsaMisuraPerColore(true);
    // The bands belong to the measure for this one window, so it is the object the dialog must
    // change.
    ICanale3D* bands = Measure("RPM")->GetCanale3D(window);
    ASSERT_NE(bands, nullptr);
    bands->SetContinuous(false);
    (void)bands->SetBandCount(4);
    Open();
    QComboBox* count = Item<QComboBox>(TrackDlg::kBandCountCombo);
    EXPECT_EQ(count->currentText(), "4");
    EXPECT_EQ(Rows(TrackDlg::kBandCountCombo).front(), "3");
    EXPECT_EQ(Rows(TrackDlg::kBandCountCombo).back(), "10");
    EXPECT_TRUE(Item<QRadioButton>(TrackDlg::kBandsRadio)->isChecked());
    EXPECT_TRUE(count->isEnabled());

    // Looked up by text, because the rows start at 3 and the row number is therefore not the
    // count.
    Choose(TrackDlg::kBandCountCombo, count->findText("6"));
    Click(TrackDlg::kApplyButton);
    EXPECT_FALSE(bands->IsContinuous());
    EXPECT_EQ(bands->GetBandCount(), 6);

    // Smooth colouring has no bands to count, so the combo is disabled at once, while the measure
    // changes only with Apply.
    Click(TrackDlg::kSmoothRadio);
    EXPECT_FALSE(count->isEnabled());
    Click(TrackDlg::kApplyButton);
    EXPECT_TRUE(bands->IsContinuous());

    // Segments colouring leaves the band modes unavailable.
    Click(TrackDlg::kSegmentsRadio);
    // Smooth and bands both describe colouring by a measure, which segments replace.
    EXPECT_FALSE(Item<QRadioButton>(TrackDlg::kSmoothRadio)->isEnabled());
}

// A profile without active measures gives the report no colour measure.
TEST_F(TrackReportDialog, WithoutAColourMeasureTheBandsAreUnavailable) {
    // A profile of its own, as the fixture's already has measures. This is also why the dialog is
    // made here and not through Open.
    CProfile empty(nullptr, nullptr);
    IFinestra* bare = empty.OpenWindow(9);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetSettingsTrackReport()->Get3DChannel(), nullptr);
    dialog = std::make_unique<TrackDlg>(std::vector<IMisura*>{}, empty, *bare, *doc,
                                        doc->GetMapManager(), nullptr);
    dialog->show();
    QApplication::processEvents();
    for (const int id : {TrackDlg::kSmoothRadio, TrackDlg::kBandsRadio, TrackDlg::kBandCountCombo,
                         TrackDlg::kBandCountLabel}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Item<QWidget>(id)->isEnabled());
    }
    // -1 is Qt's index for a combo box without a selected row.
    EXPECT_EQ(Item<QComboBox>(TrackDlg::kColourCombo)->currentIndex(), -1);
    Click(TrackDlg::kSegmentsRadio);
    // Apply has to cope with the null colour measure: it stores the segments choice and leaves the
    // measure null.
    Click(TrackDlg::kApplyButton);
    EXPECT_FALSE(bare->GetSettingsTrackReport()->IsColourChannelUsed());
    EXPECT_EQ(bare->GetSettingsTrackReport()->Get3DChannel(), nullptr);
    // The window and the profile are local and go at the end of this test, before TearDown, so the
    // dialog that refers to them must go first.
    dialog.reset();
}

TEST_F(TrackReportDialog, AnEmptyListChangesOnlyTheWindowSettings) {
    settings->SetShowLegend(true);
    // The profile still has its measures; only the list given to the dialog is empty, so no row is
    // selected.
    Open({});
    EXPECT_EQ(Item<QListWidget>(TrackDlg::kMeasuresList)->count(), 0);
    for (const int id : {TrackDlg::kShowMinCheck, TrackDlg::kShowMaxCheck,
                         TrackDlg::kShowStateChangeCheck, TrackDlg::kShowAssociatedCheck}) {
        EXPECT_FALSE(Check(id)->isChecked());
    }
    // With no row there is no measure to receive this flag, and Apply must get past that.
    Click(TrackDlg::kShowMinCheck);
    Click(TrackDlg::kLegendCheck);
    Click(TrackDlg::kApplyButton);
    EXPECT_FALSE(settings->GetShowLegend());
    // Looks at all five, so a flag put on a measure that the dialog was not given would show.
    for (IMisura* m : measures) {
        EXPECT_FALSE(m->GetWantMin(window)) << m->GetName();
    }
}

TEST_F(TrackReportDialog, AHiddenLegendStaysHiddenWhenReopened) {
    Open();
    // The legend is on unless turned off, otherwise the next click would show it and prove
    // nothing.
    ASSERT_TRUE(Check(TrackDlg::kLegendCheck)->isChecked());
    Click(TrackDlg::kLegendCheck);
    Click(IDOK);
    EXPECT_FALSE(settings->GetShowLegend());
    Open();
    EXPECT_FALSE(Check(TrackDlg::kLegendCheck)->isChecked());
    // An unrelated change makes OK write the settings again, which must not bring the legend back.
    Click(TrackDlg::kShowMaxCheck);
    Click(IDOK);
    EXPECT_FALSE(settings->GetShowLegend());
}

TEST_F(TrackReportDialog, MeasuresBarOptionTwoHidesItsCheckBox) {
    for (const int option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        settings->SetCmdCheckBoxSelection(option);
        Open();
        EXPECT_EQ(Check(TrackDlg::kMeasuresBarCheck)->isVisible(), option != 2);
        // The flag stays with RPM between rounds, so the click sets, clears and sets it. Each is a
        // change, and OK therefore has something to apply.
        Click(TrackDlg::kShowMinCheck);
        Click(IDOK);
        // With option 2 the box is hidden and cannot tell the value, so the stored 2 must survive
        // and not be replaced by the box's 0 or 1.
        EXPECT_EQ(settings->GetCmdCheckBoxSelection(), option);
    }
}

TEST_F(TrackReportDialog, PicturesComeFromTheProgramFolder) {
    Open();
    const std::string folder = platform::ProgramFolder() + "/QZIMG/";
    const std::pair<int, const char*> pictures[] = {{TrackDlg::kTrackPicture, "TrackReport.gif"},
                                                    {TrackDlg::kFirstIconPicture, "icona_1.gif"},
                                                    {TrackDlg::kSecondIconPicture, "icona_2.gif"},
                                                    {TrackDlg::kLegendPicture, "Legenda.gif"}};
    for (const auto& [id, file] : pictures) {
        SCOPED_TRACE(file);
        auto* picture = Item<CStaticPicture>(id);
        ASSERT_NE(picture, nullptr);
        // Only the path is compared, so the picture files need not exist for this test.
        EXPECT_EQ(picture->GetPicturePath(), folder + file);
    }
    // The sizes are fixed by the dialog and do not depend on a picture having been read.
    EXPECT_EQ(Item<QWidget>(TrackDlg::kTrackPicture)->size(), QSize(171, 148));
    EXPECT_EQ(Item<QWidget>(TrackDlg::kLegendPicture)->size(), QSize(210, 81));
}

TEST_F(TrackReportDialog, APictureShowsItsFileAndAMissingOneNothing) {
    // The reader goes by the content, so a PNG under the picture's name will do.
    std::filesystem::create_directories(h.folder.Path() + "/QZIMG");
    QImage red(13, 13, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The format is named explicitly, because Qt would otherwise go by the .gif suffix, a format
    // it reads but does not write.
    ASSERT_TRUE(red.save(QString::fromStdString(h.folder.Path() + "/QZIMG/icona_2.gif"), "PNG"));
    // The file must be in place by now, since the dialog takes its pictures from the program
    // folder when opened.
    Open();
    const QImage shown = Item<QWidget>(TrackDlg::kSecondIconPicture)->grab().toImage();
    // (6, 6) is the middle of the 13 by 13 picture.
    EXPECT_EQ(shown.pixelColor(6, 6), QColor(Qt::red));
    const QImage missing = Item<QWidget>(TrackDlg::kFirstIconPicture)->grab().toImage();
    EXPECT_NE(missing.pixelColor(6, 6), QColor(Qt::red));
    // Middle and corner alike means plain background, with no sign put in place of the missing
    // picture.
    EXPECT_EQ(missing.pixelColor(6, 6), missing.pixelColor(0, 0));
}

TEST(TrackReportMapName, MapSuffixIsAddedOnlyWhenMissing) {
    // "imola.mp.old" stays as it is, so the suffix counts wherever it stands in the name and not
    // only at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"a.mp", "a.mp"}, {"a", "a.mp"}, {"imola.mp.old", "imola.mp.old"}, {"", ".mp"}};
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TrackDlg::MapFileName(name), file);
    }
}

TEST_F(TrackReportDialog, ModifyMapOfAMissingFileOnlySaysSo) {
    // Catches the dialog's messages as text, so no message box waits for an answer.
    testsupport::FakeUiServices ui;
    doc->GetMapManager().SetMapName("nowhere");
    Open();
    Click(TrackDlg::kModifyMapButton);
    ASSERT_EQ(ui.messages.size(), 1U);
    // The map was named without a suffix, yet the message gives the full path with ".mp", the file
    // that was really looked for.
    EXPECT_EQ(ui.messages[0].text,
              "file " + h.folder.Path() + "/TRACKS/nowhere.mp does not exists");
    // The missing file ends the command before the map dialog is asked for.
    EXPECT_TRUE(h.host.modifyMapRuns.empty());
    EXPECT_TRUE(Hints().empty());
}

TEST_F(TrackReportDialog, TheMissingMapMessageComesInTheUsersLanguage) {
    // Language state and the ini cache are shared by the whole process. Both are cleared so that
    // the file written next is read and not an earlier one.
    lang::ResetForTests();
    platform::IniFlushCache();
    // The text is found under the dialog's own table, and %s takes the path of the map.
    testsupport::WriteLanguageFile(
        h.folder.Path(), "it.lng", 1, "Italiano", "ITA",
        {{TrackDlg::kTable, {{"MSG_MAP_FILE_MISSING", "il file %s non esiste"}}}});
    lang::SetLanguageFolder(h.folder.Path());
    lang::SetCurrentLanguage(1);
    // Folder and current language have to be set before the tables are loaded, and the dialog is
    // opened only after that.
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    testsupport::FakeUiServices ui;
    doc->GetMapManager().SetMapName("a.mp");
    Open();
    Click(TrackDlg::kModifyMapButton);
    // Put back before the checks, because a failed ASSERT leaves the test at once and would pass
    // the Italian texts on to later tests.
    lang::ResetForTests();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "il file " + h.folder.Path() + "/TRACKS/a.mp non esiste");
    EXPECT_TRUE(h.host.modifyMapRuns.empty());
}

TEST_F(TrackReportDialog, ModifyMapRunsTheDialogWithTheLayoutColoursAndReloadsOnOk) {
    testsupport::FakeUiServices ui;
    testsupport::WriteTrackMap(h.folder.Path(), "imola.mp");
    // Without a loaded test the document keeps no map.
    ASSERT_NE(LoadTest(), nullptr);
    ILayout* layout = profile->GetCurrentLayout();
    ASSERT_NE(layout, nullptr);
    // Five different values, so two colours handed over in the wrong order would be noticed.
    layout->SetColoreMappaSfondoV(0x010101);
    layout->SetColoreMappaDrittoV(0x020202);
    layout->SetColoreMappaCurva1V(0x030303);
    layout->SetColoreMappaCurva2V(0x040404);
    layout->SetColoreBeaconV(0x050505);
    doc->GetMapManager().SetMapName("imola");
    Open();
    EXPECT_EQ(Item<QLabel>(TrackDlg::kMapNameStatic)->text(), "imola");

    Click(TrackDlg::kModifyMapButton); // cancelled
    ASSERT_EQ(h.host.modifyMapRuns.size(), 1U);
    // The dialog is given the file name with its suffix, although the map is called "imola".
    EXPECT_EQ(h.host.modifyMapRuns[0].mapFileName, "imola.mp");
    EXPECT_EQ(h.host.modifyMapRuns[0].colours,
              (MapCreationColours{0x010101, 0x020202, 0x030303, 0x040404, 0x050505}));
    EXPECT_NE(std::find(h.host.calls.begin(), h.host.calls.end(),
                        "ModifyMap 'imola.mp' (toggle blocked)"),
              h.host.calls.end());
    // A cancelled run must not load the map, even though its file exists.
    EXPECT_FALSE(doc->GetMapManager().IsValid());
    EXPECT_TRUE(Hints().empty());

    // From here on the host answers as if the user had saved under this name.
    h.host.modifyMapAnswer = "imola.mp";
    Click(TrackDlg::kModifyMapButton);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(doc->GetMapManager().IsValid());
    // The name is now the one the map dialog returned, suffix included.
    EXPECT_EQ(doc->GetMapManager().GetMapName(), "imola.mp");
    // The hint about the map comes once, for the second run only, after the 7 that precedes it.
    EXPECT_EQ(Hints(), (std::vector<int>{7, static_cast<int>(ViewHint::TrackMapChanged)}));
}

class TrackPageOwner : public ISettingsPageOwner {
public:
    void SetReopenAfterSettings(bool) override {}
    void ApplySettingsToAllTests(int) override {}
    ISettingsDocument* GetDocument() const override { return nullptr; }
};

TEST_F(TrackReportDialog, PerTestPageNeverWritesItsFile) {
    CTLX* test = LoadTest();
    ASSERT_NE(test, nullptr);
    TrackPageOwner owner;
    CDlg_SetTrackReport_TLX page(*profile, settings, "Practice", owner);
    const std::string path = h.folder.Path() + "/DATA/practice.TrRep";
    page.SetTest(test, path);
    // Storing reports success although nothing is written; the page has no values of its own to
    // keep.
    EXPECT_TRUE(page.StoreValues());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Declared after the page, so it and the page window inside it are destroyed before the page.
    QWidget parent;
    QWidget* window = page.CreatePageWindow(&parent);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->findChildren<QWidget*>().isEmpty());
    // Tried again with a window, since a page could store differently once it has one.
    EXPECT_TRUE(page.StoreValues());
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
