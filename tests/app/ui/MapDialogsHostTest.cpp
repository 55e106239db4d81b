// The main frame runs the map-creation dialog for the document: new mode answers the created
// map's name, modify mode the saved one, Cancel none, with the bar toggle blocked meanwhile.

#include "trackmap/ui/CDlg_CreazioneMappa.h"

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "platform/gdi/WindowTimers.h"
#include "support/ModalDialogDriver.h"
#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"
#include "trackmap/ui/CDlg_MapManager.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testsupport::AnalyzerAppTest;

TEST_F(AnalyzerAppTest, TheMainFrameRunsTheMapCreationDialogInBothModes) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    maptest::ShapeFiles files;
    testsupport::TrackShapeOptions o;
    o.pieces = {testsupport::StraightPiece(200), testsupport::LeftArc(50, 180),
                testsupport::StraightPiece(200), testsupport::LeftArc(50, 180)};
    auto test = files.Open(testsupport::MakeTrackShapeTest(o));
    const MapCreationColours colours{RGB(255, 255, 255), RGB(0, 170, 0), RGB(210, 0, 0),
                                     RGB(0, 0, 210), RGB(0, 0, 0)};

    struct Seen {
        bool toggleBlocked = false;
        bool newMode = false;
        bool nameEnabled = true;
    } seen;
    const auto answer = [&](const char* name, int button) {
        testsupport::WhenModal<CDlg_CreazioneMappa>(
            [&seen, &frame, name, button](CDlg_CreazioneMappa& dialog) {
                seen.toggleBlocked = !frame.IsBarToggleEnabled();
                seen.newMode = dialog.IsNewMode();
                auto* box =
                    dialog.findChild<QLineEdit*>(QString::number(CDlg_CreazioneMappa::kNameEdit));
                seen.nameEnabled = box->isEnabled();
                if (name != nullptr) {
                    box->setText(QString::fromUtf8(name));
                }
                (void)platform::FireTimerForTests(&dialog, CDlg_CreazioneMappa::kTimer);
                QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(button)),
                                  Qt::LeftButton);
            });
    };
    const auto create = [&] {
        return doc->RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.CreateMap(test.get(), 0, std::string(), colours);
        });
    };

    answer("Ring", IDCANCEL);
    EXPECT_FALSE(create().has_value());
    EXPECT_TRUE(seen.toggleBlocked);
    EXPECT_TRUE(seen.newMode);

    answer("Ring", IDOK);
    EXPECT_EQ(create(), std::optional<std::string>("Ring.mp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() + "/TRACKS/Ring.mp"));
    EXPECT_TRUE(frame.IsBarToggleEnabled());

    seen = {};
    answer(nullptr, IDOK);
    EXPECT_EQ(doc->RunWithBarToggleBlocked(
                  [&](IDocumentDialogs& dialogs) { return dialogs.ModifyMap("Ring.mp", colours); }),
              std::optional<std::string>("Ring.mp"));
    EXPECT_TRUE(seen.toggleBlocked);
    EXPECT_FALSE(seen.newMode);
    EXPECT_FALSE(seen.nameEnabled);

    // The manager lists the saved map and closes on Exit, the toggle blocked meanwhile.
    std::vector<std::string> listed;
    seen = {};
    testsupport::WhenModal<CDlg_MapManager>([&](CDlg_MapManager& manager) {
        seen.toggleBlocked = !frame.IsBarToggleEnabled();
        listed = manager.ListedMaps();
        QTest::mouseClick(manager.findChild<QPushButton*>(QString::number(IDCANCEL)),
                          Qt::LeftButton);
    });
    doc->RunMapManager();
    EXPECT_TRUE(seen.toggleBlocked);
    EXPECT_EQ(listed, std::vector<std::string>{"Ring"});
    EXPECT_TRUE(frame.IsBarToggleEnabled());
    (void)application->ExitInstance();
}
