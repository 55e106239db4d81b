// The simulator telemetry import of the tests browser.

#include "BrowserCommandsFixture.h"

#include "profile/IProfile.h"
#include "support/NktWriter.h"

#include <QCheckBox>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The rate field of 10 is the same for each channel, so channels given equally many samples cover
// the same time. The samples are taken by value and moved on, which lets callers pass a braced
// list.
testsupport::NktChannel Channel(const std::string& name, std::vector<float> samples) {
    testsupport::NktChannel c;
    c.name = name;
    c.rateField = 10;
    c.samples = std::move(samples);
    return c;
}

// Three laps at 10 Hz with a speed channel, by Al in a Formula at Monza.
testsupport::NktFile Dump() {
    // Both channels hold eight samples. The LAP values 1, 2 and 3 are what the import later counts
    // as three laps. LAP stays the first channel, because the failure cases below reach it as
    // channels[0] and keep it alone with resize(1).
    testsupport::NktFile file;
    file.driver = "Al";
    file.car = "Formula";
    file.track = "Monza";
    file.channels = {Channel("LAP", {1, 1, 1, 2, 2, 3, 3, 3}),
                     Channel("SPEED", {10, 20, 30, 40, 50, 60, 70, 80})};
    return file;
}

class NetKarTest : public browsertest::BrowserCommandsTest {
protected:
    NetKarTest() : BrowserCommandsTest(browsertest::BrowserDocument::Fake) {}
    // Vehicle 5 exists so that a criterion can name it. The dump's car is "Formula", so a test
    // made from the dump does not belong to this vehicle.
    std::vector<std::string> ExtraSql() const override {
        return {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (5, 'GT')"};
    }
    // Creates the missing folders first, since the path decides what a case checks: "net/" against
    // "fixed/", or a quote in a folder name. Returns the full path, ready to be queued as a
    // chooser answer.
    std::string WriteDump(const std::string& relative, const testsupport::NktFile& file = Dump()) {
        const std::string path = sources.File(relative);
        fs::create_directories(fs::path(path).parent_path());
        testsupport::WriteBytes(path, testsupport::WriteNkt(file));
        return path;
    }
    IProfile& Profile() { return *harness.app.GetProfile(); }
};

TEST_F(NetKarTest, TheChoosersAndTheRememberedFolder) {
    MakeView();
    Profile().SetFolderNetKarFiles("/start");
    view->OnImportNetKar(); // cancelled at once
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    // Taken as a copy because the next import appends to the same vector, which may move its
    // elements.
    const platform::SFileChooserRequest open = ui.fileRequests[0];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.filter, "NetKar Telemetry (*.nkt)|*.nkt||");
    EXPECT_EQ(open.initialName, "telemetry_dump.nkt");
    EXPECT_EQ(open.initialFolder, "/start");
    EXPECT_EQ(open.title, "Open NKT file");
    // A cancelled chooser leaves the remembered folder as it was.
    EXPECT_EQ(Profile().GetFolderNetKarFiles(), "/start");

    const std::string dump = WriteDump("fixed/sim/telemetry_dump.nkt");
    // One answer is queued for two choosers: the open chooser takes it and the save chooser finds
    // none. With the request of the first import that makes three in all.
    ui.fileAnswers.push_back({dump}); // and the save chooser is cancelled
    view->OnImportNetKar();
    ASSERT_EQ(ui.fileRequests.size(), 3u);
    EXPECT_EQ(Profile().GetFolderNetKarFiles(), sources.File("fixed/sim"));
    const platform::SFileChooserRequest& save = ui.fileRequests[2];
    EXPECT_FALSE(save.open);
    EXPECT_TRUE(save.overwritePrompt); // it asks before a file is replaced
    EXPECT_EQ(save.filter, "VEK tlx file (*.tlx)|*.tlx||");
    EXPECT_EQ(save.title, "Save TLX file");
    EXPECT_EQ(save.initialFolder, sources.File("fixed/sim") + "/");
    // Driver, car and track each take five characters and an underscore. "Al" is padded to
    // "Al___", "Formula" is cut to "Formu" and "Monza" fits, which gives 3 x 6 = 18 characters.
    EXPECT_EQ(save.initialName.substr(0, 18), "Al____Formu_Monza_");
    // Then the time as yymmdd_hhmmss and the extension.
    ASSERT_EQ(save.initialName.size(), 18u + 13u + 4u);
    // Six date digits follow the 18 characters of the prefix, so the separator sits at 18 + 6 =
    // 24. The extension starts at 18 + 13 = 31.
    EXPECT_EQ(save.initialName[24], '_');
    EXPECT_EQ(save.initialName.substr(31), ".tlx");
    // The one entry in the folder is the dump itself, so cancelling the save chooser left no
    // partial target behind.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(sources.File("fixed/sim")), fs::directory_iterator()),
        1); // nothing written
    EXPECT_TRUE(ui.messages.empty());
}

// The first two cases are refused on the path of the dump, before a target is asked for. The third
// gets as far as the save chooser and is refused because the chosen target is already registered.
TEST_F(NetKarTest, RefusalsComeBeforeAnyConversion) {
    MakeView();
    const std::string registered = Register("fixed/done.tlx", "Done");
    const std::string registeredBytes = testsupport::ReadBytes(registered);
    const struct {
        std::string dump;
        std::vector<std::string> saveAnswer; // empty: no save chooser expected
        std::string message;
    } cases[] = {
        {"net/telemetry_dump.nkt", {}, "Imported file must be on a fixed drive."},
        {"fixed/it's/telemetry_dump.nkt", {}, "Imported file name cannot include the character: '"},
        {"fixed/sim/telemetry_dump.nkt", {registered}, browsertest::kAlreadyThere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump);
        // Messages and requests are cleared for each case, so the counts below belong to one
        // import only.
        ui.messages.clear();
        ui.fileRequests.clear();
        const std::string dump = WriteDump(c.dump);
        ui.fileAnswers.push_back({dump});
        // An answer is queued only where a save chooser is expected. One left unused would
        // otherwise be handed to the open chooser of the next case.
        if (!c.saveAnswer.empty()) {
            ui.fileAnswers.push_back(c.saveAnswer);
        }
        view->OnImportNetKar();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(ui.fileRequests.size(), c.saveAnswer.empty() ? 1u : 2u);
        // The folder of the dump is remembered even though the import was refused.
        EXPECT_EQ(Profile().GetFolderNetKarFiles(), fs::path(dump).parent_path().string());
    }
    // The refused target was an existing file, so its bytes must be the same as before the loop.
    EXPECT_EQ(testsupport::ReadBytes(registered), registeredBytes);
    EXPECT_EQ(answerer.Answered(), 1); // only the registration of done.tlx
    EXPECT_EQ(Rows("SELECT NOME_FILE FROM TAB_PROVE"),
              (std::vector<std::vector<std::string>>{{"done.tlx"}}));
}

TEST_F(NetKarTest, ADumpBecomesARegisteredTestNamedAfterItsFile) {
    MakeView();
    const std::string dump = WriteDump("fixed/sim/telemetry_dump.nkt");
    const std::string target = sources.File("fixed/sim/Monza run.tlx");
    ui.fileAnswers.push_back({dump});
    ui.fileAnswers.push_back({target});
    std::string proposedName;
    // The callback runs while the properties dialog is open, which is the only time its name field
    // can be read. The field is found by its control number, used as the object name.
    AnswerOk([&](QDialog& dialog) {
        proposedName = dialog.findChild<QLineEdit*>(QString::number(CDlg_Properties::kNameEdit))
                           ->text()
                           .toStdString();
    });
    view->OnImportNetKar();
    // The streamed text is evaluated only when the check fails, so Messages()[0] is not reached
    // with an empty list.
    EXPECT_TRUE(ui.messages.empty()) << Messages()[0];
    // The proposed name is the chosen target without its extension, not the name of the dump.
    EXPECT_EQ(proposedName, "Monza run");
    // The inner joins return the row only if its driver and track codes exist in their tables, so
    // this also checks that "Al" and "Monza" are stored there. The lap count 3 comes from the LAP
    // channel.
    EXPECT_EQ(Rows("SELECT NOME_PROVA, NOME_FILE, PATH_FILE, IS_IMPORTATO, NUMERO_GIRI_PROVA, "
                   "P.NOME_PILOTA, T.NOME_PISTA FROM TAB_PROVE "
                   "JOIN TAB_PILOTI P USING (CODICE_PILOTA) JOIN TAB_PISTE T USING (CODICE_PISTA)"),
              (std::vector<std::vector<std::string>>{{"Monza run", "Monza run.tlx",
                                                      sources.File("fixed/sim") + "/", "1", "3",
                                                      "Al", "Monza"}}));
    EXPECT_EQ(Reopen(target)->GetTestInfo().GetTestName(), "Monza run");
    EXPECT_EQ(view->GetTestList()->GetItemText(0, 0).toStdString(), "Monza run");
}

TEST_F(NetKarTest, ANewTestHiddenByTheCriteriaSwitchesThemOff) {
    // The criterion admits vehicle 5 only, and the imported test has another car. It would be
    // missing from the list unless the import turned the criteria off. Both settings go in before
    // MakeView, so the view starts with its box ticked.
    Profile().SetCriteriVehicle({5});
    Profile().SetUsaCriteriSelezione(1);
    MakeView();
    auto* useCriteria =
        view->findChild<QCheckBox*>(QString::number(static_cast<int>(BrowserControl::UseCriteria)));
    ASSERT_TRUE(useCriteria->isChecked());
    ui.fileAnswers.push_back({WriteDump("fixed/sim/telemetry_dump.nkt")});
    ui.fileAnswers.push_back({sources.File("fixed/sim/formula.tlx")});
    AnswerOk();
    view->OnImportNetKar();
    // The box, the stored setting and the list must agree: unticking the box alone would bring the
    // criteria back with the next view.
    EXPECT_FALSE(useCriteria->isChecked());
    EXPECT_EQ(Profile().GetUsaCriteriSelezione(), 0);
    EXPECT_EQ(view->GetTestList()->GetItemCount(), 1);
}

TEST_F(NetKarTest, AFailedConversionShowsTheConvertersError) {
    MakeView();
    // Each case breaks one minimum. The first keeps LAP as the only channel; the second leaves
    // both channels but cuts LAP to a single sample while SPEED keeps eight.
    testsupport::NktFile lapOnly = Dump();
    lapOnly.channels.resize(1);
    testsupport::NktFile oneSample = Dump();
    oneSample.channels[0].samples = {1};
    const struct {
        const char* name;
        testsupport::NktFile file;
        std::string message;
    } cases[] = {
        {"lap-only", lapOnly, "Measure number is lower than 2."},
        {"one-sample", oneSample, "Samples number is lower than 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        const std::string dump =
            WriteDump(std::string("fixed/") + c.name + "/telemetry_dump.nkt", c.file);
        ui.fileAnswers.push_back({dump});
        // Both choosers are answered, so the import gets past the path checks and the message
        // comes from the conversion.
        ui.fileAnswers.push_back({fs::path(dump).parent_path().string() + "/out.tlx"});
        view->OnImportNetKar();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
    }
    // No dialog was answered and no row was added, so a failed conversion ends before the
    // registration.
    EXPECT_EQ(answerer.Answered(), 0);
    EXPECT_TRUE(Rows("SELECT NOME_FILE FROM TAB_PROVE").empty());
}

} // namespace
