// The data export dialog driven as a user drives it, offscreen: controls by id, the UI
// services' fake answering the save chooser and the questions, the validation timer fired
// through the timer hook, and the files it writes read back.

#include "dialogs/ui/CDlg_ExportData.h"

#include "../ExportTestFiles.h"

#include "controls/CXListCtrl.h"
#include "platform/FileIo.h"
#include "platform/SystemLocale.h"
#include "platform/gdi/WindowTimers.h"
#include "profile/CProfile.h"
#include "support/FakeUiServices.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Dlg = CDlg_ExportData;
using exporttest::COpenedTest;
using exporttest::SplitCrLf;

namespace {

// Opens the dialog on a test file written from a fixture and works it through ids, paths, list
// selections and the validation timer. The profile belongs to the fixture and not to the dialog,
// so choices stored by one dialog can be seen after it closes or be met by the next one.
class ExportDialogTest : public ::testing::Test {
protected:
    Dlg& Open(const testsupport::TlxFixture& fixture, int localeId = platform::kLocaleIdEnglishUs) {
        // This replaces the test that an earlier dialog still refers to, so a test that opens
        // twice resets the dialog first.
        opened = std::make_unique<COpenedTest>(fixture);
        dialog = std::make_unique<Dlg>(opened->Test(), &profile, &prefs, nullptr);
        // Set before the dialog is shown, because the locale decides which separator is preset
        // when the profile holds none.
        dialog->SetSystemLocaleId(localeId);
        dialog->show();
        // The mouse clicks need a window that is really on screen. EXPECT is used because ASSERT
        // returns without a value and cannot stand in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // Gives null for an unknown id or a control of another type; the helpers below do not check
    // for it.
    template <typename W = QWidget> [[nodiscard]] W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    [[nodiscard]] CXListCtrl* List(int id) const { return Item<CXListCtrl>(id); }
    // On the button's left part, where a radio button draws its indicator.
    void Click(int id) {
        QAbstractButton* button = Item<QAbstractButton>(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    [[nodiscard]] std::string Path() const {
        return Item<QLineEdit>(Dlg::kPathEdit)->text().toStdString();
    }
    // Sets the text in one go without key events, so any path can be tried, also one that ends in
    // a slash.
    void SetPath(const std::string& path) {
        Item<QLineEdit>(Dlg::kPathEdit)->setText(QString::fromStdString(path));
    }
    // State and mask both name only the selected bit, so the other state of a row is left alone
    // and rows are added to the selection one after another.
    void Select(int listId, std::initializer_list<int> rows) {
        for (const int row : rows) {
            (void)List(listId)->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    // Runs the check at once instead of waiting for the timer, and fails if the timer is not set.
    // The same check enables or disables the save buttons, so their state is read after this call.
    [[nodiscard]] std::string Validate() {
        EXPECT_TRUE(platform::FireTimerForTests(dialog.get(), Dlg::kValidationTimer));
        return Item<QLabel>(Dlg::kValidationText)->text().toStdString();
    }
    // Reads the numbers stored with the entries, because the shown texts are padded with blanks.
    [[nodiscard]] std::vector<int> Rates() const {
        std::vector<int> rates;
        const auto* combo = Item<QComboBox>(Dlg::kRateList);
        for (int i = 0; i < combo->count(); ++i) {
            rates.push_back(combo->itemData(i).toInt());
        }
        return rates;
    }
    [[nodiscard]] std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : ui.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    // Declared first and therefore destroyed last, after the dialog that asks it.
    testsupport::FakeUiServices ui;
    CProfile profile{nullptr, nullptr};
    CUnitPreferences prefs;
    // Stands before the dialog so that it is destroyed after it; the dialog works on the test held
    // here.
    std::unique_ptr<COpenedTest> opened;
    std::unique_ptr<Dlg> dialog;
};

// All samples have the same raw value, as the tests that use it look at rates and row counts only.
// The number of samples must fit the rate: 13 at 10 Hz and 65 at 50 Hz both last 1.3 s.
testsupport::FixtureChannel ChannelAt(const char* name, std::uint16_t rateCode, std::size_t n) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.rateCode = rateCode;
    c.raw.assign(n, 7);
    return c;
}

// Channels of 10, 50 and 100 Hz over the same 1.3 s.
testsupport::TlxFixture ThreeRates() {
    // The new channels go behind the two of the export fixture, so Slow is row 2 of the channel
    // list and Mid is row 3.
    testsupport::TlxFixture f = exporttest::ExportFixture();
    f.channels.push_back(ChannelAt("Slow", 2, 13));
    f.channels.push_back(ChannelAt("Mid", 4, 65));
    // Called once the channels are complete, so that the derived fields take them into account.
    testsupport::FillDerivedFields(f);
    for (testsupport::FixtureLap& lap : f.laps) {
        lap.official = lap.duration;
    }
    return f;
}

} // namespace

TEST_F(ExportDialogTest, OpensWithTheTestsChannelsLapsAndPath) {
    Open(exporttest::ExportFixture());
    EXPECT_EQ(dialog->GetDialogId(), 163);
    const CXListCtrl* channels = List(Dlg::kChannelList);
    ASSERT_EQ(channels->GetItemCount(), 2);
    EXPECT_EQ(channels->GetItemText(0, 0).toStdString(), "Speed");
    EXPECT_EQ(channels->GetItemText(0, 1).toStdString(), "km/h");
    // The literal is cut before the C because C is a hex digit and would otherwise be read as part
    // of the escape. The two bytes are the degree sign in UTF-8.
    EXPECT_EQ(channels->GetItemText(1, 1).toStdString(), "\xC2\xB0"
                                                         "C");
    EXPECT_EQ(channels->GetItemText(1, 2).toStdString(), "100 Hz");
    const CXListCtrl* laps = List(Dlg::kLapList);
    ASSERT_EQ(laps->GetItemCount(), 3);
    // The lap numbers are padded to three places, and row 1 holds lap 2.
    EXPECT_EQ(laps->GetItemText(1, 0).toStdString(), "  2");
    EXPECT_EQ(laps->GetItemText(1, 1).toStdString(), "00.00.250");
    EXPECT_TRUE(channels->GetClickTogglesSelection());
    EXPECT_TRUE(laps->GetHighlightSelection());
    // With a distance table every abscissa is offered and both are written.
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kDistance)->isEnabled());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kDistanceTime)->isChecked());
    EXPECT_EQ(Path(), opened->File("Run3.xls"));
    // Only the name without its extension is selected, so typing replaces it and keeps the folder
    // and the extension.
    EXPECT_EQ(Item<QLineEdit>(Dlg::kPathEdit)->selectedText().toStdString(), "Run3");
    EXPECT_TRUE(Item<QPushButton>(IDOK)->isDefault());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kFormatExcel)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kSeparatorDot)->isChecked());
    EXPECT_TRUE(platform::IsTimerSet(dialog.get(), Dlg::kValidationTimer));
}

TEST_F(ExportDialogTest, WithoutADistanceTableOnlyTimeIsOffered) {
    testsupport::TlxFixture f = exporttest::ExportFixture();
    // The reference in the header and the sensor code of the channel are both taken away, since
    // the table must have no speed to start from.
    f.header.speedReference = -1;
    f.channels[0].sensorCode = 0; // no speed channel to build the table from
    Open(f);
    // Confirms that the fixture really has no table; otherwise the checks on the buttons would say
    // nothing.
    ASSERT_FALSE(opened->Test().HasDistanceTable());
    EXPECT_FALSE(Item<QRadioButton>(Dlg::kDistance)->isEnabled());
    EXPECT_FALSE(Item<QRadioButton>(Dlg::kDistanceTime)->isEnabled());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kTime)->isEnabled());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kTime)->isChecked());
}

TEST_F(ExportDialogTest, RatesFollowTheChannelSelection) {
    Open(ThreeRates());
    EXPECT_TRUE(Rates().empty());
    EXPECT_FALSE(Item<QComboBox>(Dlg::kRateList)->isEnabled());
    // Slow alone is selected, so the rates begin at its 10 Hz. With all channels selected they
    // begin at 100, the rate of the fastest.
    Select(Dlg::kChannelList, {2});
    EXPECT_EQ(Rates(), (std::vector<int>{10, 8, 5, 4, 2, 1}));
    // One row is already selected here, and the press still completes the selection instead of
    // clearing it. Only the second press, with all rows selected, empties it.
    Click(Dlg::kAllChannels); // the first press selects all
    EXPECT_EQ(Rates(), (std::vector<int>{100, 50, 20, 10, 8, 5, 4, 2, 1}));
    EXPECT_EQ(Item<QComboBox>(Dlg::kRateList)->currentIndex(), 0);
    EXPECT_EQ(Item<QComboBox>(Dlg::kRateList)->itemText(1).toStdString(), " 50");
    EXPECT_TRUE(Item<QComboBox>(Dlg::kRateList)->isEnabled());
    Click(Dlg::kAllChannels);
    EXPECT_EQ(List(Dlg::kChannelList)->GetSelectedCount(), 0);
    EXPECT_TRUE(Rates().empty());
}

// Saves the same selection in two formats. The text file follows the chosen 20 Hz, while the MoTeC
// file keeps the full 100 Hz.
TEST_F(ExportDialogTest, ALowerRateThinsTheTextFormatsButNotTheCsv) {
    Open(ThreeRates());
    Click(Dlg::kAllChannels);
    Select(Dlg::kLapList, {0});
    // The rates begin with 100, 50 and 20, so index 2 is 20 Hz, a row every 50 ms.
    Item<QComboBox>(Dlg::kRateList)->setCurrentIndex(2); // 20 Hz
    Click(Dlg::kTime);
    Click(Dlg::kSave);
    EXPECT_TRUE(Messages().empty());
    const std::vector<std::string> xls =
        SplitCrLf(testsupport::ReadBytes(opened->File("Run3.xls")));
    ASSERT_GE(xls.size(), 3U);
    EXPECT_EQ(xls[2].substr(0, 8), "\t\t0.050\t");
    // A lap of 1000 ms at 50 ms gives 20 rows, which makes 26 lines in all.
    EXPECT_EQ(xls.size(), 1 + 1000 / 50 + 2 + 3U); // header, 20 rows, lap table

    Click(Dlg::kFormatMotec);
    EXPECT_EQ(Path(), opened->File("Run3.csv"));
    Click(Dlg::kSave);
    const std::vector<std::string> csv =
        SplitCrLf(testsupport::ReadBytes(opened->File("Run3.csv")));
    ASSERT_GE(csv.size(), 20U);
    EXPECT_EQ(csv[0], "\"Format\",\"MoTeC CSV File\"");
    // The header names 100 and the rows below go from 0.000 to 0.010, a step of 10 ms, although 20
    // Hz is still chosen.
    EXPECT_EQ(csv[8], "\"Sample Rate\",\"100\"");
    EXPECT_EQ(csv[17].substr(0, 8), "\"0.000\",");
    EXPECT_EQ(csv[18].substr(0, 8), "\"0.010\",");
    EXPECT_TRUE(dialog->isVisible()); // "Save" leaves the dialog open
    // The value is still the one of a fresh profile: saving alone does not store the format, only
    // leaving through save and exit does.
    EXPECT_EQ(profile.GetExcelCompatibility(), -1);
}

TEST_F(ExportDialogTest, FormatButtonsSetTheExtension) {
    Open(exporttest::ExportFixture());
    Click(Dlg::kFormatCsv);
    EXPECT_EQ(Path(), opened->File("Run3.csv"));
    Click(Dlg::kFormatText);
    EXPECT_EQ(Path(), opened->File("Run3.txt"));
    Click(Dlg::kFormatExcel);
    EXPECT_EQ(Path(), opened->File("Run3.xls"));
    // The save applies the extension too, whatever the edit holds.
    Click(Dlg::kFormatText);
    // The extension no longer fits the chosen format. The format wins: the file is written as
    // Run3.txt and the edit is corrected to match.
    SetPath(opened->File("Run3.dat"));
    Click(Dlg::kAllChannels);
    Click(Dlg::kAllLaps);
    Click(Dlg::kSave);
    EXPECT_TRUE(std::filesystem::exists(opened->File("Run3.txt")));
    EXPECT_EQ(Path(), opened->File("Run3.txt"));
}

// The complaints come in a fixed order, path, lap, channel, parted by tabs, and one disappears as
// soon as its cause is gone. The buttons are free only when the text is empty.
TEST_F(ExportDialogTest, ValidationNamesWhatIsMissingAndHoldsTheSaveButtons) {
    Open(exporttest::ExportFixture());
    const std::string lap = "Select at least one lap.";
    const std::string channel = "Select at least one channel.";
    EXPECT_EQ(Validate(), lap + "\t" + channel);
    EXPECT_FALSE(Item<QPushButton>(Dlg::kSave)->isEnabled());
    EXPECT_FALSE(Item<QPushButton>(IDOK)->isEnabled());
    // The folder named missing does not exist, which is a fault of the path and not of the file
    // name.
    SetPath(opened->File("missing/out.xls"));
    EXPECT_EQ(Validate(), "Specify a valid path for your output file.\t" + lap + "\t" + channel);
    // Here the folder exists but nothing follows the slash, so the check asks for a name instead
    // of a path.
    SetPath(opened->Folder() + "/");
    Select(Dlg::kLapList, {1});
    EXPECT_EQ(Validate(), "Enter a name for your output file.\t" + channel);
    SetPath(opened->File("out.xls"));
    Select(Dlg::kChannelList, {0});
    EXPECT_EQ(Validate(), "");
    EXPECT_TRUE(Item<QPushButton>(Dlg::kSave)->isEnabled());
    EXPECT_TRUE(Item<QPushButton>(IDOK)->isEnabled());
    // The timer runs on after each check.
    EXPECT_TRUE(platform::IsTimerSet(dialog.get(), Dlg::kValidationTimer));
}

TEST_F(ExportDialogTest, SaveAndExitClosesAfterANoAndStoresTheChoices) {
    Open(exporttest::ExportFixture());
    // A file of that name has to exist beforehand, or no question would be asked.
    testsupport::WriteBytes(opened->File("Run3.csv"), "old");
    Click(Dlg::kAllChannels);
    Click(Dlg::kAllLaps);
    Click(Dlg::kFormatCsv);
    Click(Dlg::kSeparatorComma);
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    ui.answers.push_back(platform::MessageAnswer::No);
    Click(IDOK);
    ASSERT_EQ(Messages(),
              (std::vector<std::string>{"File " + opened->File("Run3.csv") +
                                        " already exist, do you want to overwrite it ?"}));
    // Enter keeps the old export.
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNoKeeping);
    // The no skips the writing only; the dialog still closes with OK and stores the choices.
    EXPECT_EQ(testsupport::ReadBytes(opened->File("Run3.csv")), "old");
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_FALSE(dialog->isVisible());
    // 3 stands for the CSV format and the 1 below for the comma; a fresh profile has -1 for both.
    EXPECT_EQ(profile.GetExcelCompatibility(), 3);
    EXPECT_EQ(profile.GetExcelSeparaFrazionari(), 1);
    EXPECT_FALSE(platform::IsTimerSet(dialog.get(), Dlg::kValidationTimer));
}

TEST_F(ExportDialogTest, CancelStoresNothing) {
    Open(exporttest::ExportFixture());
    Click(Dlg::kFormatText);
    Click(Dlg::kSeparatorComma);
    Click(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(profile.GetExcelCompatibility(), -1);
    EXPECT_EQ(profile.GetExcelSeparaFrazionari(), -1);
    // The folder holds the same two files that belong to the opened test, so nothing was exported.
    EXPECT_EQ(exporttest::FilesIn(opened->Folder()),
              (std::vector<std::string>{"Run3.bak", "Run3.tlx"}));
}

// The first dialog meets a profile without a stored separator, so the German locale gives the
// comma. The second finds a stored 0 for the dot, which goes before the locale.
TEST_F(ExportDialogTest, StoredChoicesAndTheLocalePresetTheButtons) {
    Open(exporttest::ExportFixture(), platform::LocaleIdFromPosixName("de_DE.UTF-8"));
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kSeparatorComma)->isChecked());
    // Must go before the second Open, which first replaces the test that this dialog still uses.
    dialog.reset();
    profile.SetExcelSeparaFrazionari(0);
    // The stored format 2 presets the MoTeC button, and the path takes its csv extension from it.
    profile.SetExcelCompatibility(2);
    Open(exporttest::ExportFixture(), platform::LocaleIdFromPosixName("de_DE.UTF-8"));
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kSeparatorDot)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kFormatMotec)->isChecked());
    EXPECT_EQ(Path(), opened->File("Run3.csv"));
}

// The folder is there while the choices are checked and is then replaced by a file of the same
// name. The check passes, and the failure only appears when the export file is created.
TEST_F(ExportDialogTest, AFileThatCannotBeCreatedIsReported) {
    Open(exporttest::ExportFixture());
    std::filesystem::create_directory(opened->File("sub"));
    SetPath(opened->File("sub/out.xls"));
    Click(Dlg::kAllChannels);
    Click(Dlg::kAllLaps);
    // Leaves the save button enabled for the click below, which comes after the folder is gone.
    EXPECT_EQ(Validate(), "");
    std::filesystem::remove(opened->File("sub"));
    testsupport::WriteBytes(opened->File("sub"), "a file where the folder was");
    Click(Dlg::kSave);
    // The file and the system's reason.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error creating file " + opened->File("sub/out.xls") +
                                        "\n" + opened->File("sub/out.xls") + ": Not a directory"}));
    EXPECT_EQ(ui.messages.at(0).icon, platform::MessageIcon::Warning);
    // The wait cursor was shown once and taken back, although the save failed.
    EXPECT_EQ(ui.waitCursorBegins, 1);
    EXPECT_EQ(ui.waitCursorDepth, 0);
}

TEST_F(ExportDialogTest, AFailedSaveAndExitStaysOpenWithTheUsersChoicesAndNamesTheReason) {
    Open(exporttest::ExportFixture());
    Click(Dlg::kFormatMotec);
    SetPath(opened->File("out.csv"));
    Click(Dlg::kAllChannels);
    Click(Dlg::kAllLaps);
    EXPECT_EQ(Validate(), "");
    // Kept in a variable because the fault below and the checks after it must name exactly the
    // path that the dialog uses.
    const std::string path = Path();
    ASSERT_EQ(path, opened->File("out.csv"));
    {
        // Makes writing fail for this one path as if the disk were full. The fault ends with the
        // block, so the second click can write normally.
        platform::ScopedWriteFault full([&](const std::string& p) { return p == path; });
        Click(IDOK);
    }
    ASSERT_EQ(Messages(), (std::vector<std::string>{"Error creating file " + path + "\n" + path +
                                                    ": No space left on device"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), IDOK);
    EXPECT_TRUE(Item<QRadioButton>(Dlg::kFormatMotec)->isChecked());
    EXPECT_EQ(Path(), path);
    // A failed export must not leave a partly written file behind under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(path));
    // With room on the disk the same choices save and close.
    ui.messages.clear();
    // Nothing is chosen again before this click, which shows that the failed attempt kept the
    // format, path and selections.
    Click(IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ExportDialogTest, AStepOfZeroIsRefused) {
    Open(exporttest::ExportFixture());
    // The periods are changed in the opened test after the dialog was built, so the save has to
    // look at the timing itself. A step of 0 ms would not move the time forward from row to row.
    for (TlxChannelTiming& timing : opened->Test().GetTimingTable()) {
        timing.periodMs = 0; // as a damaged file may give
    }
    Click(Dlg::kAllChannels);
    Click(Dlg::kAllLaps);
    Click(Dlg::kSave);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The selected data are not correct"}));
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(opened->File("Run3.xls")));
}

TEST_F(ExportDialogTest, BrowseAsksTheSaveChooserOfTheFormat) {
    Open(exporttest::ExportFixture());
    Click(Dlg::kFormatText);
    // One answer is queued for the first Browse. The second finds none, which stands for a
    // cancelled chooser.
    ui.fileAnswers.push_back({opened->File("chosen.txt")});
    Click(Dlg::kBrowse);
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    const platform::SFileChooserRequest& r = ui.fileRequests[0];
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.title, "Export test");
    // The description and the pattern are parted by a bar and the list ends with two; both parts
    // follow the chosen text format.
    EXPECT_EQ(r.filter, "VEK - Text file (*.txt)|*.txt||");
    EXPECT_EQ(r.defaultExtension, "txt");
    // The chooser starts in the folder of the opened test, with no name filled in.
    EXPECT_EQ(r.initialFolder, opened->Test().GetFolderPath());
    EXPECT_TRUE(r.initialName.empty());
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_TRUE(r.pathMustExist);
    EXPECT_TRUE(r.hideReadOnly);
    EXPECT_TRUE(r.refuseReadOnly);
    EXPECT_EQ(Path(), opened->File("chosen.txt"));
    // Cancelled: the path stays.
    Click(Dlg::kBrowse);
    EXPECT_EQ(Path(), opened->File("chosen.txt"));
}
