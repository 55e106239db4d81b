/*
 * Exercises a three-column check-list grid, from column layout to clicks and row colours, with an
 * ini file in a scratch program folder as its memory. The fixture installs a GPS manager context
 * for that folder and hosts the grid in a parent that hands click notifications back to
 * OnCheckClick. Make brings up a grid of one kind with whatever widths its file holds, and
 * destroying the grid writes the widths back. The ini cache is flushed around both steps, so a
 * file has to be prepared before Make and inspected after Destroy.
 */
#include "gps/manager/ui/CGridStringa.h"

#include "gps/manager/CGPSManagerGlobal.h"
#include "platform/IniFile.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using gridtest::CellCentre;
using gridtest::Click;

// Twice the weight total of 20 + 20 + 100, so one weight unit is 2 pixels and the columns come out
// near 40, 40 and 200.
constexpr int kClientWidth = 280;

// A grid of one kind inside a parent that forwards its clicks, as the filter dialog does, over
// a program folder of its own.
class GridStringa : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager global and the ini cache are process-wide and may still hold state from an
        // earlier test, so both go before the new context is installed.
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_program.Path();
        context.iniFileName = "QZ2Analysis.ini";
        SetGPSManagerContext(std::move(context));
        m_parent.answer = [this](int row, int col, int code) -> LRESULT {
            // Destroy clears m_grid, so a notification without a live grid is ignored. A click
            // that is not reported leaves m_toggled at the value the test set beforehand.
            if (code == GVN_NM_CLICK && m_grid != nullptr) {
                m_toggled = m_grid->OnCheckClick(row, col);
            }
            return 0;
        };
    }
    void TearDown() override {
        // The grid goes first, because its destruction writes the widths into the program folder
        // that the context names.
        Destroy();
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
    }
    void Make(int kind) {
        Destroy();
        platform::IniFlushCache();
        m_parent.resize(kClientWidth + 40, 300);
        m_grid = new CGridStringa(kind, &m_parent);
        // Scroll bars would take width from the viewport. With them off and the frame added on
        // both sides, exactly kClientWidth pixels remain for the columns.
        m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grid->setGeometry(0, 0, kClientWidth + 2 * m_grid->frameWidth(), 240);
        m_grid->show();
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
        m_grid->SetupColumns();
    }
    void Fill() {
        // Row 0 is the header. The rows are filled in order because each call adds the next row,
        // while a row number beyond that is ignored.
        m_grid->SetRow(1, "Italia", "Italy", true, true);
        m_grid->SetRow(2, "Spagna", "Spain", false, true);
        m_grid->SetRow(3, "Francia", "France", true, true);
    }
    void Destroy() {
        delete m_grid;
        m_grid = nullptr;
        // Pushes the widths written by the destructor out to the file, where the tests read them
        // or replace them.
        platform::IniFlushCache();
    }
    std::string Memory(const char* name) const { return m_program.File(name); }

    testsupport::TempDir m_program;
    gridtest::NotifyParent m_parent;
    CGridStringa* m_grid = nullptr;
    bool m_toggled = false;
};

TEST_F(GridStringa, WithoutAMemoryTheThreeColumnsShareTheWidthAsTwentyTwentyAndAHundred) {
    Make(CGridStringa::kNations);
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_EQ(m_grid->GetCellText(0, 1), "N");
    EXPECT_EQ(m_grid->GetCellText(0, 2), "Sel.");
    EXPECT_EQ(m_grid->GetCellText(0, 3), "Name");
    EXPECT_EQ(m_grid->GetColumnWidth(0), 0);
    const double unit = kClientWidth / 140.0;
    EXPECT_NEAR(m_grid->GetColumnWidth(1), 20 * unit, 2.0);
    EXPECT_NEAR(m_grid->GetColumnWidth(2), 20 * unit, 2.0);
    EXPECT_NEAR(m_grid->GetColumnWidth(3), 100 * unit, 2.0);
}

TEST_F(GridStringa, TheMemoryHidesTheColumnsTheUserRemoved) {
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        bool number, check, name;
    };
    // Only a plain 0 hides a column. An absent COL_002 takes over the state of COL_001, hidden
    // after 0 and shown after 30, while negative or non-numeric widths count as shown.
    const Case cases[] = {
        {"no file", nullptr, true, true, true},
        {"empty file", "", true, true, true},
        {"COL_002 0", "[GMDColInfo]\nCOL_001=40\nCOL_002=0\nCOL_003=200\n", true, false, true},
        {"COL_002 missing follows COL_001", "[GMDColInfo]\nCOL_001=0\nCOL_003=200\n", false, false,
         true},
        {"COL_002 missing after a width", "[GMDColInfo]\nCOL_001=30\nCOL_003=0\n", true, true,
         false},
        {"not numbers", "[GMDColInfo]\nCOL_001=wide\nCOL_002=x\nCOL_003=?\n", true, true, true},
        {"negative widths", "[GMDColInfo]\nCOL_001=-5\nCOL_002=-1\nCOL_003=-9\n", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Destroy();
        std::filesystem::remove(Memory("GMDFNations.ini"));
        if (c.text != nullptr) {
            // These bytes bypass the ini cache; the flush at the start of Make is what lets the
            // grid see them.
            testsupport::WriteBytes(Memory("GMDFNations.ini"), c.text);
        }
        Make(CGridStringa::kNations);
        EXPECT_EQ(m_grid->GetColumnWidth(1) > 0, c.number);
        EXPECT_EQ(m_grid->GetColumnWidth(2) > 0, c.check);
        EXPECT_EQ(m_grid->GetColumnWidth(3) > 0, c.name);
        // Shown columns take their weights' share, whatever width was remembered.
        if (c.number && c.check) {
            EXPECT_EQ(m_grid->GetColumnWidth(1), m_grid->GetColumnWidth(2));
        }
        // Remembered hidden and restored before the next case writes its own file.
        Destroy();
    }
}

TEST_F(GridStringa, DestructionWritesTheWidthsAndTheKindsKeepSeparateFiles) {
    Make(CGridStringa::kTrackTypes);
    // Taken while the grid is alive, since Destroy deletes it.
    const int widths[] = {m_grid->GetColumnWidth(1), m_grid->GetColumnWidth(2),
                          m_grid->GetColumnWidth(3)};
    Destroy();
    EXPECT_FALSE(std::filesystem::exists(Memory("GMDFNations.ini")));
    const std::string path = Memory("GMDFTrackTypes.ini");
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(platform::IniReadString(path, "GMDColInfo", "COL_00" + std::to_string(col), ""),
                  std::to_string(widths[col - 1]));
    }
    // A hidden column stays hidden at the next opening of that kind only.
    testsupport::WriteBytes(path, "[GMDColInfo]\nCOL_001=10\nCOL_002=0\nCOL_003=90\n");
    Make(CGridStringa::kTrackTypes);
    EXPECT_EQ(m_grid->GetColumnWidth(2), 0);
    Destroy();
    EXPECT_EQ(platform::IniReadString(path, "GMDColInfo", "COL_002", ""), "0");
    Make(CGridStringa::kNations);
    EXPECT_GT(m_grid->GetColumnWidth(2), 0);
}

TEST_F(GridStringa, OnlyAClickOnTheCheckOfADataRowTogglesIt) {
    Make(CGridStringa::kNations);
    Fill();
    ASSERT_EQ(m_grid->GetRowCount(), 4);
    EXPECT_EQ(m_grid->GetCellText(2, 1), "2");
    std::string text;
    m_grid->GetRowName(1, text);
    EXPECT_EQ(text, "Italy");
    m_grid->GetRowDisplayText(1, text);
    EXPECT_EQ(text, "Italia");
    struct Case {
        int row;
        int col;
        bool toggles;
    };
    for (const Case& c : {Case{0, 2, false}, Case{2, 1, false}, Case{2, 3, false}, Case{2, 2, true},
                          Case{1, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        // The last two clicks turn row 2 on and then row 1 off, so the grid's last click is Italy
        // with check 0.
        const int before = m_grid->GetCellCheck(c.row, 2);
        m_toggled = false;
        Click(*m_grid, CellCentre(*m_grid, c.row, c.col));
        EXPECT_EQ(m_toggled, c.toggles);
        EXPECT_EQ(m_grid->GetCellCheck(c.row, 2) != before, c.toggles);
    }
    EXPECT_EQ(m_grid->GetLastName(), "Italy");
    EXPECT_EQ(m_grid->GetLastDisplayText(), "Italia");
    EXPECT_EQ(m_grid->GetLastChecked(), 0);
    EXPECT_EQ(m_grid->GetCellCheck(2, 2), 1);
    // A row that does not exist is left alone.
    m_grid->SetRow(9, "x", "x", true, false);
    EXPECT_EQ(m_grid->GetRowCount(), 4);
}

TEST_F(GridStringa, RowsAreDrawnInTheColoursOfTheirCheckAndFocus) {
    Make(CGridStringa::kNations);
    Fill();
    m_grid->OnFocusChange(-1, 2);
    QImage image = m_grid->grab().toImage();
    // GetCellRect counts from the top of the header row, whereas the viewport begins below it, so
    // the header height is taken off.
    const QPoint origin = m_grid->viewport()->mapTo(m_grid, QPoint(0, 0)) -
                          QPoint(0, m_grid->horizontalHeader()->height());
    const auto colourAt = [&](int row) {
        CRect r;
        EXPECT_TRUE(m_grid->GetCellRect(row, 3, &r));
        return image.pixelColor(origin + QPoint(r.right - 3, r.top + 2));
    };
    EXPECT_EQ(colourAt(1), QColor(207, 207, 255)) << "checked";
    EXPECT_EQ(colourAt(2), QColor(255, 200, 90)) << "focused, unchecked";
    EXPECT_EQ(colourAt(3), QColor(207, 207, 255)) << "checked";
    m_grid->OnFocusChange(2, 3);
    // colourAt reads image by reference, so a new grab is needed to see the moved focus.
    image = m_grid->grab().toImage();
    EXPECT_EQ(colourAt(2), QColor(255, 255, 255)) << "unchecked";
    EXPECT_EQ(colourAt(3), QColor(255, 255, 0)) << "focused, checked";
}

} // namespace
