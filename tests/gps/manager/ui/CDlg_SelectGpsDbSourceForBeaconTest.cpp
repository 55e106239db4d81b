/*
 * Tests the dialog that picks a GPS track as beacon source, from listing and sorting to the finish
 * line point it returns. The fixture fills the shared track cache with four tracks and sets the
 * nation and type lists in the global manager, and the dialog reads both when it opens. The tests
 * then click cells and buttons and compare the track keys stored in the grid rows, which stay
 * readable whatever the order. Preview surfaces come from a factory passed to Open, so a test can
 * supply an offscreen one or none.
 */
#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"

#include "base/CGestioneLingue.h"
#include "controls/CVEKGridCtrl.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/ui/CDlgFilter.h"
#include "gps/manager/ui/CGridStringa.h"
#include "platform/ColorRef.h"
#include "platform/IniFile.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/FakeUiServices.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::CellCentre;
using gridtest::Click;

// A plain row of test data. The key is what Keys() and GetSelectedKey() report later, and the week
// drives the order of the date column.
struct SGpsBeaconTrack {
    int key;
    const char* name;
    const char* type;
    const char* nation;
    int week;
};

// Owns the cache contents, the manager state and the dialog of one test. Both the cache and the
// manager are global, so SetUp and TearDown clear them on either side.
class DlgGpsBeacon : public ::testing::Test {
public:
    void SetUp() override {
        DestroyGPSManagerGlobal();
        CGestione_MpkData_Base::DeleteMpkDataCache();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_program.Path();
        context.iniFileName = "QZ2Analysis.ini";
        SetGPSManagerContext(std::move(context));
        m_owner.resize(1000, 800);
        m_owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
        CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
        ASSERT_NE(cache, nullptr);
        // Whatever the cache holds after its creation is removed, so the four tracks below are the
        // whole list and their rows follow the keys 1 to 4.
        cache->DeleteAllRecords();
        const SGpsBeaconTrack tracks[] = {
            {1, "Monza", "Kart", "Italy", 1500},
            {2, "jerez", "Moto", "Spain", 1400},
            {3, "Imola", "Moto", "Italy", 1600},
            {4, "Magny 'Cours'", "Kart", "France", 1450},
        };
        for (const SGpsBeaconTrack& t : tracks) {
            NS_Db060203::CStructRecGPS_MPKTab row;
            row.key = t.key;
            row.name = t.name;
            row.config = t.type;
            row.nation = t.nation;
            row.gpsWeekNr = t.week;
            auto record = std::make_unique<CGPS_MpkData>(row);
            if (t.key == 1) {
                // Lines of index 1 and 0 in that key order.
                for (const auto& [key, index, x] :
                     {std::tuple{10, 1, 111}, std::tuple{11, 0, 222}}) {
                    // The line of index 1 has the lower key and is added first. Taking the first
                    // line instead of the one with index 0 would thus give 111 and not 222.
                    NS_Db060203::CStructRecGPS_LapSplitLinesTab line;
                    line.key = key;
                    line.trackKey = 1;
                    line.lineIndex = index;
                    line.posX = x;
                    line.posY = x + 1;
                    line.posZ = x + 2;
                    record->AddLine(std::make_unique<CGPS_LapSplitLinesData>(line));
                }
            }
            cache->AddRecord(std::move(record));
        }
        CGPSManagerGlobal* manager = GetGPSManagerGlobal();
        manager->SetAllNations({"Italy", "Spain", "France"});
        manager->SetAllTrackTypes({"Kart", "Moto"});
        // The starting state selects every nation and type, so the four tracks are listed although
        // the selection applies.
        manager->SetSelectedNations({"Italy", "Spain", "France"});
        manager->SetSelectedTrackTypes({"Kart", "Moto"});
        // Off means that the selection limits the list. Switched on, the list shows all tracks
        // whatever is selected.
        manager->SetFilterOn(false);
    }
    void TearDown() override {
        // The dialog is destroyed before the cache and the manager it works on.
        m_dialog.reset();
        CGestione_MpkData_Base::DeleteMpkDataCache();
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }
    // Static, so that its address can serve as the default factory. The parent widget it is handed
    // is not needed offscreen.
    static std::unique_ptr<IGLSurfaceHost> OffscreenHost(QWidget*) {
        return std::make_unique<CGLOffscreenHost>(64, 64);
    }
    // The preview draws offscreen by default: the offscreen platform has no on-screen GL
    // windows.
    CDlg_SelectGpsDbSourceForBeacon&
    Open(GpsMapHostFactory hosts = &OffscreenHost,
         CDlg_SelectGpsDbSourceForBeacon::TrackCacheSource cacheSource = nullptr) {
        // The new dialog is built before the assignment destroys the previous one, so tests that
        // call Open in a loop have two of them for a moment.
        m_dialog = std::make_unique<CDlg_SelectGpsDbSourceForBeacon>(&m_owner, std::move(hosts),
                                                                     cacheSource);
        EXPECT_TRUE(m_dialog->CreateChild(CDlg_SelectGpsDbSourceForBeacon::kTemplateId, &m_owner,
                                          nullptr, 1));
        m_dialog->show();
        return *m_dialog;
    }
    void ClickCell(int row, int col) {
        CVEKGridCtrl& grid = *m_dialog->GetGrid();
        Click(grid, CellCentre(grid, row, col));
        // Lets events posted by the click run, so that the caller reads the state after the
        // selection or sort has settled.
        QApplication::processEvents();
    }
    std::vector<int> Keys() const {
        std::vector<int> keys;
        CVEKGridCtrl& grid = *m_dialog->GetGrid();
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            // The item data of column 0 carries the track key and moves with its row, so the
            // result is the displayed order from row 1 down.
            keys.push_back(static_cast<int>(grid.GetItemData(row, 0)));
        }
        return keys;
    }
    QPushButton* Button(int id) const {
        return m_dialog->findChild<QPushButton*>(QString::number(id));
    }

    testsupport::TempDir m_program;
    testsupport::FakeUiServices m_ui;
    QWidget m_owner;
    // Declared after its owner window, so it is destroyed before the Qt parent that would
    // otherwise delete it as a child.
    std::unique_ptr<CDlg_SelectGpsDbSourceForBeacon> m_dialog;
};

TEST_F(DlgGpsBeacon, ListsTheTracksOfTheSelectedNationsAndTypesWhileFiltering) {
    struct Case {
        const char* what;
        bool filterOn;
        GpsStringList nations;
        GpsStringList types;
        std::vector<int> keys;
    };
    // Italy alone leaves Monza and Imola, keys 1 and 3. Adding the limit to Kart drops Imola,
    // which is a Moto track.
    const Case cases[] = {
        {"every nation and type, ignoring case",
         false,
         {"italy", "Spain", "France"},
         {"kart", "Moto"},
         {1, 2, 3, 4}},
        {"Italy only", false, {"Italy"}, {"Kart", "Moto"}, {1, 3}},
        {"Italian karts", false, {"Italy"}, {"Kart"}, {1}},
        {"the switch on lists all", true, {"Italy"}, {"Kart"}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGPSManagerGlobal* manager = GetGPSManagerGlobal();
        manager->SetFilterOn(c.filterOn);
        manager->SetSelectedNations(c.nations);
        manager->SetSelectedTrackTypes(c.types);
        Open();
        EXPECT_EQ(Keys(), c.keys);
        // The dialog has just opened and no track is chosen, so there is nothing to confirm yet.
        EXPECT_FALSE(Button(CDlg_SelectGpsDbSourceForBeacon::kOk)->isEnabled());
    }
    EXPECT_EQ(m_dialog->windowTitle(), "Select Source for Beacon by GPS Track database");
    EXPECT_TRUE(Button(CDlg_SelectGpsDbSourceForBeacon::kSelectCriteria)->isVisible());
    // The dialog of the last case is still open and lists the four tracks, so row 4 is the one
    // with the quotes in its name.
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    EXPECT_EQ(grid.GetItemText(0, 2), "Track Type");
    EXPECT_EQ(grid.GetItemText(4, 1), "Magny 'Cours'");
    EXPECT_EQ(grid.GetItemText(4, 2), "Kart");
    // The date text depends on how it is formatted, so the test asks just that there is one.
    EXPECT_FALSE(grid.GetItemText(4, 3).isEmpty());
}

TEST_F(DlgGpsBeacon, SortsByAHeaderClickKeepingTheChosenTrack) {
    Open();
    ClickCell(3, 1); // Imola
    // Ignoring case, the names run Imola, jerez, Magny, Monza. A case-sensitive order would put
    // jerez last, giving 3, 4, 1, 2.
    const std::vector<std::vector<int>> orders = {
        {3, 2, 4, 1}, // track name ignoring case
        {1, 4, 2, 3}, // reversed
    };
    for (const auto& order : orders) {
        ClickCell(0, 1);
        EXPECT_EQ(Keys(), order);
        // Imola moves from row 3 to row 1 and then to row 4, so the choice has to follow the track
        // and not the row number.
        EXPECT_EQ(m_dialog->GetSelectedKey(), 3);
    }
    ClickCell(0, 3); // the stored nation text
    // France comes first, then the two Italian tracks with 1 before 3, then Spain.
    EXPECT_EQ(Keys(), (std::vector<int>{4, 1, 3, 2}));
    ClickCell(0, 4); // the date
    // By week: 1400 is track 2, 1450 is track 4, 1500 is track 1 and 1600 is track 3.
    EXPECT_EQ(Keys(), (std::vector<int>{2, 4, 1, 3}));
    // The sort column is kept in the manager, so it is available beyond the life of this dialog.
    EXPECT_EQ(GetGPSManagerGlobal()->GetGridSort().trackColumn, 4);
}

TEST_F(DlgGpsBeacon, TheFinishLineIsTheChosenTracksLineOfIndexZero) {
    Open();
    std::string name;
    SXYZ point;
    EXPECT_FALSE(m_dialog->GetFinishLinePoint(name, point)) << "nothing chosen";
    ClickCell(2, 1); // jerez: no lines
    EXPECT_FALSE(m_dialog->GetFinishLinePoint(name, point));
    ClickCell(1, 1); // Monza
    Button(CDlg_SelectGpsDbSourceForBeacon::kOk)->click();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The choice can still be queried after OK has closed the dialog. Monza's line of index 0 was
    // stored with x = 222, and y and z follow as 223 and 224.
    ASSERT_TRUE(m_dialog->GetFinishLinePoint(name, point));
    EXPECT_EQ(name, "Monza");
    EXPECT_EQ(point.x, 222);
    EXPECT_EQ(point.y, 223);
    EXPECT_EQ(point.z, 224);
}

TEST_F(DlgGpsBeacon, SelectCriteriaRunsTheFilterDialogAndRefills) {
    Open();
    // Performs one visit to the filter dialog. The click on the criteria button does not return
    // until that dialog closes, so the work inside it is queued first and runs from its event
    // loop.
    auto run = [this](const std::function<void(CDlgFilter&)>& act) {
        QTimer::singleShot(0, m_dialog.get(), [this, act] {
            // Looked up when the timer fires, because the filter dialog does not exist before the
            // button is clicked.
            auto* filter = m_dialog->findChild<CDlgFilter*>();
            ASSERT_NE(filter, nullptr);
            act(*filter);
            filter->findChild<QPushButton*>(QString::number(CDlgFilter::kOk))->click();
        });
        Button(CDlg_SelectGpsDbSourceForBeacon::kSelectCriteria)->click();
        QApplication::processEvents();
    };
    run([](CDlgFilter& filter) {
        CGridStringa& nations = *filter.GetGrid(0);
        Click(nations, CellCentre(nations, 1, CGridStringa::kCheckColumn)); // Italy off
    });
    // Without Italy, keys 1 and 3 disappear and Spain's 2 and France's 4 remain. The new selection
    // must also have reached the manager.
    EXPECT_EQ(Keys(), (std::vector<int>{2, 4}));
    EXPECT_EQ(GetGPSManagerGlobal()->GetSelectedNations(), (GpsStringList{"Spain", "France"}));
    run([](CDlgFilter& filter) {
        filter.findChild<QCheckBox*>(QString::number(CDlgFilter::kShowAll))->click();
    });
    // Ticking show-all sets the manager's filter switch, and with it on the list is complete
    // again, Italy included.
    EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(GetGPSManagerGlobal()->GetFilterOn());
}

TEST_F(DlgGpsBeacon, WithoutTheTrackCacheItSaysSoAndCancels) {
    // The cache source returns null to stand for a cache that could not be obtained. The written
    // return type makes the lambda yield the class pointer instead of nullptr_t.
    Open(&OffscreenHost, []() -> CGestione_MpkData_Base* { return nullptr; });
    // The message has already been raised while Open created the dialog, before any click.
    ASSERT_EQ(m_ui.messages.size(), 1U);
    EXPECT_EQ(m_ui.messages[0].text, "The map with MPK data has not been inizialized");
    EXPECT_EQ(m_ui.messages[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    // At most the header row may be there.
    EXPECT_LE(m_dialog->GetGrid()->GetRowCount(), 1) << "no track listed";
    EXPECT_FALSE(Button(CDlg_SelectGpsDbSourceForBeacon::kOk)->isEnabled());
    std::string name;
    SXYZ point;
    EXPECT_FALSE(m_dialog->GetFinishLinePoint(name, point));
}

TEST_F(DlgGpsBeacon, APreviewThatCannotShowTheTrackSaysWhy) {
    struct Case {
        const char* what;
        GpsMapHostFactory hosts;
        const char* message;
    };
    // Two causes with their own texts: the first has a drawing surface but nothing to draw, the
    // second gets a null surface from the factory.
    const Case cases[] = {
        {"no shape or track file", &OffscreenHost,
         "No track file found\nImpossible to show the track preview"},
        {"no drawing surface for the view",
         [](QWidget*) -> std::unique_ptr<IGLSurfaceHost> { return nullptr; },
         "ATTENTION:\nSystem Error!\nImpossible to show the track preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.hosts);
        // Choosing a row is what triggers the preview, so the message is looked for after this
        // click.
        ClickCell(2, 1); // jerez: nothing stored beside it
        auto* message = m_dialog->findChild<QLabel*>(
            QString::number(CDlg_SelectGpsDbSourceForBeacon::kPreviewMessage));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text().toStdString(), c.message);
        // The reason appears in the label inside the dialog, not in a message box, and OK stays
        // enabled because a track can be chosen without its preview.
        EXPECT_TRUE(m_ui.messages.empty());
        EXPECT_TRUE(Button(CDlg_SelectGpsDbSourceForBeacon::kOk)->isEnabled());
    }
}

TEST_F(DlgGpsBeacon, ArrowKeysMoveTheChoiceAndADoubleClickPressesOk) {
    Open();
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    ClickCell(1, 1);
    ASSERT_EQ(m_dialog->GetSelectedKey(), 1);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selectedKey;
    };
    // Rows follow the keys here, so Down leads from 1 to 2 to 3. Shift with Down leaves the choice
    // at 3, and the last Up stays at 1 because the header above it cannot be chosen.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 2},    {Qt::Key_Down, Qt::NoModifier, 3},
        {Qt::Key_Down, Qt::ShiftModifier, 3}, {Qt::Key_Up, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 1},      {Qt::Key_Up, Qt::NoModifier, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "key " << s.key << " to " << s.selectedKey);
        QTest::keyClick(&grid, s.key, s.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(m_dialog->GetSelectedKey(), s.selectedKey);
        const int row = m_dialog->GetSelectedRow();
        EXPECT_EQ(grid.GetItemBkColour(row, 1), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(grid.GetItemFgColour(row, 1), RGB(255, 255, 255));
        // The previous row must lose the highlight colour, so that exactly one row shows it after
        // each step.
        for (int other = 1; other < grid.GetRowCount(); ++other) {
            if (other != row) {
                EXPECT_NE(grid.GetItemBkColour(other, 1), GetSysColor(COLOR_HIGHLIGHT)) << other;
            }
        }
        EXPECT_EQ(m_dialog->result(), 0) << "a key only chooses";
    }
    const CPoint at = CellCentre(grid, 4, 2);
    // The grid may hand its cells to an inner widget, so the double click is sent to the widget
    // that lies under the point, in that widget's coordinates.
    auto [widget, local] = gridtest::Target(grid, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, local);
    QApplication::processEvents();
    // One double click on row 4 both moves the choice there from row 1 and accepts the dialog.
    EXPECT_EQ(m_dialog->GetSelectedKey(), 4);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    std::string name;
    SXYZ point;
    EXPECT_FALSE(m_dialog->GetFinishLinePoint(name, point)) << "Magny 'Cours' has no lines";
}

} // namespace
