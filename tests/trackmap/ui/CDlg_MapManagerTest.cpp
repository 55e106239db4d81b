// The map manager over a temporary TRACKS folder: the list and its preview, a file that does not
// read, deleting the map the document holds, and exporting and importing map files.

#include "trackmap/ui/CDlg_MapManager.h"

#include "platform/DriveType.h"
#include "platform/gdi/WindowTimers.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Mgr = CDlg_MapManager;

class MapManager : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(Tracks()); }
    void TearDown() override { platform::SetDriveTypeHookForTests({}); }
    [[nodiscard]] std::string Tracks() const { return folder.Path() + "/TRACKS"; }
    // A square of 40 points from the lap and test named.
    void WriteMap(const std::string& file, const std::string& lap, const std::string& test) {
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        std::vector<CVEKGestioneMappa::SMapPoint> points;
        for (int i = 0; i < 40; ++i) {
            const int side = i / 10;
            const float t = static_cast<float>(i % 10) * 10.0F;
            points.push_back(side == 0   ? CVEKGestioneMappa::SMapPoint{t, 0}
                             : side == 1 ? CVEKGestioneMappa::SMapPoint{100, t}
                             : side == 2 ? CVEKGestioneMappa::SMapPoint{100 - t, 100}
                                         : CVEKGestioneMappa::SMapPoint{0, 100 - t});
        }
        map.SetPoints(points);
        map.NormalizeMapPoints();
        map.EditRecord().SetLapLabel(lap);
        map.EditRecord().SetTestName(test);
        map.EditRecord().SetSegmentCount(1);
        map.EditRecord().SetSegment(0, {0, 39, 0});
        ASSERT_EQ(map.WriteMapFile(Tracks() + "/" + file), 1);
    }
    Mgr& Open() {
        SMapManagerDocument document;
        document.testCount = [this] { return tests; };
        document.loadMap = [this](const std::string& name) {
            loaded.push_back(name);
            current = name;
            return 1;
        };
        document.unloadMap = [this] {
            ++unloads;
            current.clear();
        };
        document.currentMapName = [this] { return current; };
        dialog = std::make_unique<Mgr>(document, nullptr, nullptr);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    void Tick() { ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Mgr::kTimer)); }
    [[nodiscard]] bool Enabled(int id) const { return dialog->GetDlgItem(id)->isEnabled(); }
    [[nodiscard]] std::string Description() const {
        return dialog->findChild<QPlainTextEdit*>(QString::number(Mgr::kDescription))
            ->toPlainText()
            .toStdString();
    }

    testsupport::TempProgramFolder folder;
    testsupport::FakeUiServices ui;
    testsupport::TempDir elsewhere;
    int tests = 1;
    std::vector<std::string> loaded;
    std::string current;
    int unloads = 0;
    std::unique_ptr<Mgr> dialog;
};

} // namespace

TEST_F(MapManager, AnEmptyFolderListsNothingAndDisablesTheSelectionButtons) {
    tests = 0;
    Open();
    Tick();
    EXPECT_TRUE(dialog->ListedMaps().empty());
    for (const int id : {Mgr::kDelete, Mgr::kModify, Mgr::kExport, Mgr::kLoad}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
    EXPECT_FALSE(dialog->IsPreviewing());
    EXPECT_EQ(Description(), "");
}

TEST_F(MapManager, MapsAreListedByNameAndPreviewedWithTheirSource) {
    WriteMap("monza.mp", "Lap 4", "Friday");
    WriteMap("Imola.MP", "Lap 2", "Saturday");
    WriteMap("zolder.mp", "Lap 1", "Sunday");
    std::ofstream(Tracks() + "/notes.txt") << "not a map";
    Open();
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"Imola", "monza", "zolder"}));
    Tick();
    EXPECT_TRUE(dialog->IsPreviewing());
    EXPECT_EQ(Description(), "This map has been computed from the lap Lap 2 of the test Saturday");
    for (const int id : {Mgr::kDelete, Mgr::kModify, Mgr::kExport, Mgr::kLoad}) {
        EXPECT_TRUE(Enabled(id));
    }
    // Loading closes the manager.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(Mgr::kLoad)), Qt::LeftButton);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Imola.MP"}));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MapManager, AFileThatDoesNotReadIsReportedOnce) {
    std::ofstream(Tracks() + "/broken.mp") << "short";
    Open();
    Tick();
    Tick();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Error opening file broken.mp");
    EXPECT_FALSE(dialog->IsPreviewing());
}

TEST_F(MapManager, DeletingTheMapInUseUnloadsIt) {
    WriteMap("a.mp", "1", "t");
    WriteMap("b.mp", "1", "t");
    current = "a.mp";
    Open();
    Tick();
    dialog->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(Tracks() + "/a.mp"));
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(dialog->IsPreviewing());
    dialog->OnDelete();
    EXPECT_EQ(unloads, 1); // b was not the document's map
    EXPECT_TRUE(dialog->ListedMaps().empty());
}

TEST_F(MapManager, ExportCopiesOrRefusesTheMedia) {
    WriteMap("a.mp", "1", "t");
    Open();
    Tick();
    const std::string target = elsewhere.File("copy.mp");
    ui.fileAnswers = {{target}};
    dialog->OnExport();
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_FALSE(ui.fileRequests[0].open);
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(ui.fileRequests[0].refuseReadOnly);
    EXPECT_EQ(ui.fileRequests[0].initialName, "a.mp");
    EXPECT_EQ(std::filesystem::file_size(target), std::filesystem::file_size(Tracks() + "/a.mp"));

    platform::SetDriveTypeHookForTests(
        [](const std::string&) { return platform::DriveType::CdRom; });
    ui.fileAnswers = {{elsewhere.File("cd.mp")}};
    dialog->OnExport();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Impossible to save on this media.");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("cd.mp")));
}

TEST_F(MapManager, ImportCopiesFromElsewhereButNeverOverAMapOfTheSameName) {
    WriteMap("a.mp", "1", "t");
    Open();
    const std::string other = elsewhere.File("new.mp");
    std::filesystem::copy_file(Tracks() + "/a.mp", other);
    ui.fileAnswers = {{other}};
    dialog->OnImport();
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"a", "new"}));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_TRUE(ui.fileRequests[0].mustExist);
    EXPECT_TRUE(ui.fileRequests[0].pathMustExist);
    EXPECT_TRUE(ui.fileRequests[0].hideReadOnly);
    EXPECT_EQ(ui.fileRequests[0].initialFolder, Tracks());

    // The same name again: refused, the map in TRACKS untouched.
    std::ofstream(other, std::ios::trunc) << "different";
    ui.fileAnswers = {{other}};
    dialog->OnImport();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "File already exists in VEK track folder, please rename it and try again.");
    EXPECT_EQ(std::filesystem::file_size(Tracks() + "/new.mp"),
              std::filesystem::file_size(Tracks() + "/a.mp"));

    // From TRACKS itself: only the list is filled again.
    ui.messages.clear();
    WriteMap("b.mp", "1", "t");
    ui.fileAnswers = {{Tracks() + "/a.mp"}};
    dialog->OnImport();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"a", "b", "new"}));
}
