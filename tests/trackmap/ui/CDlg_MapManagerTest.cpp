// The map manager over a temporary TRACKS folder: the list and its preview, a file that does not
// read, deleting the map the document holds, modifying a map, mailing it, opening the folder, and
// exporting and importing map files.

#include "trackmap/ui/CDlg_MapManager.h"

#include "controls/CXListCtrl.h"
#include "platform/DriveType.h"
#include "platform/Shell.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/listview/ListViewTypes.h"
#include "support/FakeMailTransport.h"
#include "support/FakeShell.h"
#include "support/FakeUiServices.h"
#include "support/ModalDialogDriver.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"
#include "trackmap/ui/CDlg_CreazioneMappa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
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
    // The hook is shared by the whole process, so it is taken out here, even after a failed test,
    // before the next test asks for a drive type.
    void TearDown() override { platform::SetDriveTypeHookForTests({}); }
    [[nodiscard]] std::string Tracks() const { return folder.Path() + "/TRACKS"; }
    // A square of 40 points from the lap and test named.
    void WriteMap(const std::string& file, const std::string& lap, const std::string& test) {
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        std::vector<CVEKGestioneMappa::SMapPoint> points;
        for (int i = 0; i < 40; ++i) {
            // Ten points a side, ten units apart, on a square of side 100. Point 13 has side 1 and
            // t = 30, giving (100, 30); point 27 has side 2 and t = 70, giving (30, 100). t stops
            // at 90, so each corner appears once.
            const int side = i / 10;
            const float t = static_cast<float>(i % 10) * 10.0F;
            points.push_back(side == 0   ? CVEKGestioneMappa::SMapPoint{t, 0}
                             : side == 1 ? CVEKGestioneMappa::SMapPoint{100, t}
                             : side == 2 ? CVEKGestioneMappa::SMapPoint{100 - t, 100}
                                         : CVEKGestioneMappa::SMapPoint{0, 100 - t});
        }
        map.SetPoints(points);
        map.NormalizeMapPoints();
        map.EditRecord().SetName(file);
        map.EditRecord().SetLapLabel(lap);
        map.EditRecord().SetTestName(test);
        map.EditRecord().SetSegmentCount(1);
        // One straight part covers the map up to its last index, 39.
        map.EditRecord().SetSegment(0, {0, 39, 0});
        ASSERT_EQ(map.WriteMapFile(Tracks() + "/" + file), 1);
    }
    Mgr& Open() {
        // The callbacks capture the fixture and read its fields when they are called, so a test
        // can set tests or current and the manager sees the new value. Loads and unloads are
        // recorded for the tests to check, and loadMap returns 1 for success.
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
        // A second Open in the same test replaces the earlier manager; the new one is built before
        // the old one is destroyed.
        dialog = std::make_unique<Mgr>(document, nullptr, nullptr);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // Fires the manager's own timer by hand, so no test waits for it. Tests that look at the
    // buttons or the preview call it after Open.
    void Tick() { ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Mgr::kTimer)); }
    [[nodiscard]] bool Enabled(int id) const { return dialog->GetDlgItem(id)->isEnabled(); }
    void Click(int id) {
        // Buttons are found by their number, which is their Qt object name.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
    // Runs the user-interface thread's events until the mail hand-over has come back.
    void WaitForMail() {
        QElapsedTimer clock;
        clock.start();
        // The mail result comes back through this thread's events, so they must keep running while
        // the test waits. After ten seconds the loop gives up and the test fails instead of
        // hanging.
        while (dialog->IsMailPending() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(dialog->IsMailPending());
    }
    [[nodiscard]] std::string Description() const {
        return dialog->findChild<QPlainTextEdit*>(QString::number(Mgr::kDescription))
            ->toPlainText()
            .toStdString();
    }

    testsupport::TempProgramFolder folder;
    testsupport::FakeUiServices ui;
    // Stands for any place outside TRACKS: the target of exports and the source of imports.
    testsupport::TempDir elsewhere;
    // How many tests the document reports as open; with 0 a double click on a map loads nothing.
    int tests = 1;
    std::vector<std::string> loaded;
    std::string current;
    int unloads = 0;
    // Declared last and so destroyed first, while the fields used by its callbacks still exist.
    std::unique_ptr<Mgr> dialog;
};

} // namespace

TEST_F(MapManager, AnEmptyFolderListsNothingAndDisablesTheSelectionButtons) {
    tests = 0;
    Open();
    // The tick gives the manager its chance to enable the buttons; with nothing listed they have
    // to stay off.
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
    // The extension in capitals shows that .MP is taken as a map too, while notes.txt below is
    // left out. It is written second and listed first, so the order comes from the names.
    WriteMap("Imola.MP", "Lap 2", "Saturday");
    WriteMap("zolder.mp", "Lap 1", "Sunday");
    std::ofstream(Tracks() + "/notes.txt") << "not a map";
    Open();
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"Imola", "monza", "zolder"}));
    Tick();
    EXPECT_TRUE(dialog->IsPreviewing());
    // The first map in the list is selected without a click. The lap's label is put in as stored,
    // which is why "lap" appears twice.
    EXPECT_EQ(Description(), "This map has been computed from the lap Lap 2 of the test Saturday");
    for (const int id : {Mgr::kDelete, Mgr::kModify, Mgr::kExport, Mgr::kLoad}) {
        EXPECT_TRUE(Enabled(id));
    }
    // Loading closes the manager.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(Mgr::kLoad)), Qt::LeftButton);
    // The document gets the file name as it is on disk, with its own extension, and not the short
    // name in the list.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Imola.MP"}));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MapManager, AFileThatDoesNotReadIsReportedOnce) {
    // Five bytes are too few for a map record, so reading must fail.
    std::ofstream(Tracks() + "/broken.mp") << "short";
    Open();
    Tick();
    // The second tick finds the same file still selected; a report on each tick would make two
    // messages.
    Tick();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Error opening file broken.mp");
    EXPECT_FALSE(dialog->IsPreviewing());
}

TEST_F(MapManager, DeletingTheMapInUseUnloadsIt) {
    WriteMap("a.mp", "1", "t");
    WriteMap("b.mp", "1", "t");
    // Set before the manager opens, so that the first map in the list is the one the document
    // holds.
    current = "a.mp";
    Open();
    Tick();
    dialog->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(Tracks() + "/a.mp"));
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"b"}));
    // The selection has passed to b with no further tick, so the next OnDelete works on it
    // straight away.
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
    // The answer that the file dialog will give when the manager asks for a target.
    ui.fileAnswers = {{target}};
    dialog->OnExport();
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    // A request that is not for opening is a save dialog. It has to ask before overwriting and
    // refuse read-only targets, and it suggests the map's own file name.
    EXPECT_FALSE(ui.fileRequests[0].open);
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(ui.fileRequests[0].refuseReadOnly);
    EXPECT_EQ(ui.fileRequests[0].initialName, "a.mp");
    EXPECT_EQ(std::filesystem::file_size(target), std::filesystem::file_size(Tracks() + "/a.mp"));

    // Makes every path look like a CD drive. The refusal must come before the copy starts, so no
    // file may appear at the target.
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
    // Copying an existing map gives an import file that reads correctly.
    std::filesystem::copy_file(Tracks() + "/a.mp", other);
    ui.fileAnswers = {{other}};
    dialog->OnImport();
    // The new map is listed as soon as the import returns, without a tick.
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
    // The file outside now holds nine bytes, so an overwrite would show in the size of the map in
    // TRACKS.
    EXPECT_EQ(std::filesystem::file_size(Tracks() + "/new.mp"),
              std::filesystem::file_size(Tracks() + "/a.mp"));

    // From TRACKS itself: only the list is filled again.
    ui.messages.clear();
    // Written without the manager's knowledge, so it gets into the list only if the list is filled
    // again.
    WriteMap("b.mp", "1", "t");
    ui.fileAnswers = {{Tracks() + "/a.mp"}};
    // The chosen file exists in TRACKS, being the very file there. Treating it as a name clash
    // would bring up the refusal message, so the empty message list shows that its folder is
    // recognised.
    dialog->OnImport();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"a", "b", "new"}));
}

TEST_F(MapManager, TheListIsAReportOfFilesWithTheMapImage) {
    // Written in reverse order, so that a list in order of creation would fail the selection check
    // at the end.
    WriteMap("b.mp", "1", "t");
    WriteMap("a.mp", "1", "t");
    Open();
    CXListCtrl& list = *dialog->GetList();
    ASSERT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetColumnWidth(0), Mgr::kFileColumnWidth);
    for (const DWORD style : {LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES, LVS_EX_HEADERDRAGDROP}) {
        // Each style is tested by its own bit, so other styles may be set beside these three.
        EXPECT_NE(list.GetExtendedStyle() & style, 0U) << style;
    }
    const CImageList* images = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    // The image's index must lie within the list, so the count has to be larger than it.
    EXPECT_GT(images->GetImageCount(), Mgr::kMapFileImage);
    EXPECT_EQ(images->GetImageSize(), CSize(16, 16));
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.GetItemImage(i), Mgr::kMapFileImage);
    }
    // Starting at -1 makes the search include row 0.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0); // "a", the first by name
}

TEST_F(MapManager, ADoubleClickOnAMapLoadsItAndCloses) {
    WriteMap("a.mp", "1", "t");
    WriteMap("b.mp", "1", "t");
    Open();
    Tick();
    CXListCtrl& list = *dialog->GetList();
    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(1, &bounds, LVIR_BOUNDS));
    // Client coordinates start above the viewport, at the header.
    const QPoint origin = list.viewport()->pos() - list.contentsRect().topLeft();
    // The row's rectangle is in client coordinates, which include the header, but Qt sends mouse
    // events in viewport coordinates. With a header 20 high, a row centred at 45 has to be clicked
    // at 25. Thirty pixels from the left edge falls inside the row.
    const QPoint inside = QPoint(bounds.left + 30, (bounds.top + bounds.bottom) / 2) - origin;
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(loaded, (std::vector<std::string>{"b.mp"}));
    EXPECT_FALSE(dialog->isVisible());

    // Without open tests a double click loads nothing.
    loaded.clear();
    tests = 0;
    Open();
    // The same point can be used again because the new manager shows the same two files.
    QTest::mouseDClick(dialog->GetList()->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MapManager, ModifyRunsTheCreationDialogOnTheMapAndLoadsWhatItSaved) {
    WriteMap("a.mp", "Lap 3", "Friday");
    Open();
    Tick();
    // Keeps the map as it was on disk, for comparison after the dialog has written over the file.
    CVEKGestioneMappa before(nullptr, nullptr, 0);
    ASSERT_EQ(before.LoadMap("a.mp"), 1);

    // Cancelled: nothing is loaded, the file stays.
    testsupport::WhenModal<CDlg_CreazioneMappa>([](CDlg_CreazioneMappa& creation) {
        EXPECT_EQ(creation.GetMapName(), "a.mp");
        creation.reject();
    });
    // OnModify runs the creation dialog modally and returns when that has closed, so the handler
    // acting inside it has to be set up beforehand.
    dialog->OnModify();
    EXPECT_TRUE(loaded.empty());

    // Mirrored and saved: the file holds the mirrored map, which the document loads and the
    // preview shows.
    testsupport::WhenModal<CDlg_CreazioneMappa>([](CDlg_CreazioneMappa& creation) {
        const auto button = [&creation](int id) {
            return creation.findChild<QPushButton*>(QString::number(id));
        };
        QTest::mouseClick(button(CDlg_CreazioneMappa::kMirror), Qt::LeftButton);
        // OK is enabled by the creation dialog's timer, so the tick must come between mirroring
        // and the click.
        EXPECT_TRUE(platform::FireTimerForTests(&creation, CDlg_CreazioneMappa::kTimer));
        EXPECT_TRUE(button(IDOK)->isEnabled());
        QTest::mouseClick(button(IDOK), Qt::LeftButton);
        // Never left open when OK did not close it.
        if (creation.isVisible()) {
            // With the dialog still open OnModify would not return, and the test would hang
            // instead of failing.
            ADD_FAILURE() << "OK left the creation dialog open";
            creation.reject();
        }
    });
    dialog->OnModify();
    // A single entry: the cancelled round added nothing and the saved one loads the map once.
    EXPECT_EQ(loaded, (std::vector<std::string>{"a.mp"}));
    EXPECT_TRUE(dialog->IsPreviewing());
    EXPECT_EQ(Description(), "This map has been computed from the lap Lap 3 of the test Friday");
    CVEKGestioneMappa after(nullptr, nullptr, 0);
    ASSERT_EQ(after.LoadMap("a.mp"), 1);
    ASSERT_EQ(after.GetPoints().size(), before.GetPoints().size());
    // The bounds are taken from the original points themselves, so the mirror check does not lean
    // on bounds stored in the file.
    float lo = before.GetPoints()[0].x;
    float hi = lo;
    for (const auto& p : before.GetPoints()) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    for (std::size_t i = 0; i < before.GetPoints().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(after.GetPoints()[i].x, hi - before.GetPoints()[i].x + lo);
        EXPECT_FLOAT_EQ(after.GetPoints()[i].y, before.GetPoints()[i].y);
    }
}

// Each address setting is tried twice: first with a working transport, which must get the file as
// an attachment and open no link, then with a failing one, which must lead to a mailto link
// instead.
TEST_F(MapManager, MailSendsTheMapToTheMailAddressOrFallsBackToTheLink) {
    WriteMap("a.mp", "1", "t");
    testsupport::FakeShell shell;
    // Registers a program for mailto links, so that the shell has something to open the fallback
    // link with.
    shell.programs[platform::kMailtoType] = "mail.desktop";
    const std::string path = Tracks() + "/a.mp";
    const std::string text = "File '" + path + "' is being sent.";
    struct Case {
        const char* what;
        const char* ini; // the program folder's QZ2Analysis.ini
        std::vector<std::string> to;
        const char* link; // how the fallback link starts
    };
    const Case cases[] = {
        {"the address set",
         "[Internet]\nMailAddress=maps@example.org\n",
         {"maps@example.org"},
         "mailto:maps@example.org?"},
        {"no address", "[Internet]\n", {}, "mailto:?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before Open, so that the setting is in place for the whole life of this row's
        // manager.
        testsupport::WriteBytes(folder.Path() + "/QZ2Analysis.ini", c.ini);
        Open();
        Tick();
        {
            // The inner block ends this transport before the failing one below is made, so the two
            // do not overlap.
            testsupport::FakeMailTransport mail;
            Click(Mgr::kMail);
            // The click just starts the sending; mail.sent may be read once the hand-over has come
            // back.
            WaitForMail();
            ASSERT_EQ(mail.sent.size(), 1U);
            EXPECT_EQ(mail.sent[0].to, c.to);
            EXPECT_EQ(mail.sent[0].subject, text);
            EXPECT_NE(mail.sent[0].body.find(text), std::string::npos) << mail.sent[0].body;
            EXPECT_EQ(mail.sent[0].attachments, std::vector<std::string>{path});
            EXPECT_TRUE(shell.opened.empty());
        }
        {
            // The mail program cannot take it: the link asks for the file to be attached.
            testsupport::FakeMailTransport mail;
            // Any value other than 0 stands for a refusal by the mail program.
            mail.sendError = 3;
            dialog->OnMail();
            WaitForMail();
            ASSERT_EQ(shell.opened.size(), 1U);
            const std::string& link = shell.opened[0];
            // A prefix test: with no address set, the question mark follows mailto: directly.
            // Spaces are written as %20 in a link, so the texts below are looked for in that form.
            EXPECT_EQ(link.rfind(c.link, 0), 0U) << link;
            EXPECT_NE(link.find("Please%20attach%20files"), std::string::npos) << link;
            EXPECT_NE(link.find("into%20this%20e-mail."), std::string::npos) << link;
            EXPECT_NE(link.find("a.mp"), std::string::npos) << link;
            // The shell outlives the rows of the table, so its list is emptied for the next one.
            shell.opened.clear();
        }
    }
    // Falling back to the link is not treated as an error, so no message appears in either row.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MapManager, OpenMapsFolderOpensTracksInTheShell) {
    testsupport::FakeShell shell;
    shell.programs[platform::kFolderType] = "files.desktop";
    Open();
    Click(Mgr::kOpenFolder);
    ASSERT_EQ(shell.opened.size(), 1U);
    // Both paths are resolved first, because a temporary folder may be reached through a symbolic
    // link and then be spelled in two ways.
    EXPECT_EQ(std::filesystem::weakly_canonical(shell.opened[0]),
              std::filesystem::weakly_canonical(Tracks()));
}

TEST_F(MapManager, ExportGoesOnlyToWritableMediaAndReportsAFailedCopy) {
    WriteMap("a.mp", "1", "t");
    Open();
    Tick();
    struct Case {
        platform::DriveType drive;
        bool copied;
    };
    for (const Case& c :
         {Case{platform::DriveType::Removable, true}, Case{platform::DriveType::Fixed, true},
          Case{platform::DriveType::Remote, true}, Case{platform::DriveType::InvalidRoot, true},
          Case{platform::DriveType::CdRom, false}, Case{platform::DriveType::RamDisk, false},
          Case{platform::DriveType::Unknown, false}}) {
        SCOPED_TRACE(static_cast<int>(c.drive));
        // The lambda refers to the loop variable, so it is good for this round only; the next
        // round replaces it, and the hook is removed after the loop.
        platform::SetDriveTypeHookForTests([&c](const std::string&) { return c.drive; });
        // A separate name for each drive type, so that a file from an earlier round cannot pass
        // for this round's copy.
        const std::string target =
            elsewhere.File("drive" + std::to_string(static_cast<int>(c.drive)) + ".mp");
        ui.messages.clear();
        ui.fileAnswers = {{target}};
        dialog->OnExport();
        EXPECT_EQ(std::filesystem::exists(target), c.copied);
        if (c.copied) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1U);
            EXPECT_EQ(ui.messages[0].text, "Impossible to save on this media.");
        }
    }
    platform::SetDriveTypeHookForTests({});

    // A target that is a folder: the copy fails, the system's reason is shown and the folder
    // stays as it was.
    std::filesystem::create_directories(elsewhere.File("taken.mp"));
    ui.messages.clear();
    // With the hook removed the media check sees the real drive, so the message comes from the
    // copy itself. Its wording is the system's, hence the check for any text.
    ui.fileAnswers = {{elsewhere.File("taken.mp")}};
    dialog->OnExport();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_FALSE(ui.messages[0].text.empty());
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_TRUE(std::filesystem::is_directory(elsewhere.File("taken.mp")));
}

TEST_F(MapManager, AFailedImportCopyIsReportedAndAddsNothing) {
    WriteMap("a.mp", "1", "t");
    Open();
    // The chosen file went away before the copy.
    ui.fileAnswers = {{elsewhere.File("gone.mp")}};
    dialog->OnImport();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_FALSE(ui.messages[0].text.empty());
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Information);
    // Neither the folder nor the list may show a trace of the failed import.
    EXPECT_FALSE(std::filesystem::exists(Tracks() + "/gone.mp"));
    EXPECT_EQ(dialog->ListedMaps(), (std::vector<std::string>{"a"}));
}
