// The test information dialog offscreen: its caption, and the lines of the test as tree items
// with their image, drawn from the tree's image list.

#include "dialogs/ui/CDlg_TLXInfo.h"

#include "data/CTLX.h"
#include "dialogs/TestInfoLines.h"
#include "platform/ui/CTreeCtrl.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

// Two laps of 60 s, each in its own run, are covered by 1200 samples at 10 Hz. The expected lines
// come from the line builder itself, so the test checks that the dialog shows them complete and in
// order.
TEST(CDlg_TLXInfo, ShowsOneTreeItemPerLineWithTheTestInTheCaption) {
    testsupport::HandTest t;
    t.testName = "Morning";
    testsupport::HandChannel speed;
    speed.name = "Speed";
    speed.category = 3;
    speed.rateCode = 2;
    speed.samples.assign(1200, 10.0F);
    t.channels = {speed};
    t.laps = {{60000, 1, 2}, {60000, 2, 3}};
    t.runs = {{2}, {3}};
    t.speedReference = 0;
    t.distanceTable.resize(1202);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        // At 10 m/s each sample of 0.1 s adds 1, which gives the total of 1200.0 expected at the
        // end.
        t.distanceTable[k] = static_cast<float>(k);
    }
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, t));
    test.SetFilePath("/data/Lonato/morning.tlx");
    test.GetHeader().SetDateText("9-3-8 14:05:07");

    CDlg_TLXInfo dialog(test, "ft", nullptr);
    // Read before the dialog is shown, because showing it appends the folder and test name to this
    // caption.
    const std::string caption = dialog.windowTitle().toStdString();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle().toStdString(), caption + ": " + test.GetFolderNameAndTestName());
    // The folder and the test name as the system writes a path.
    EXPECT_EQ(dialog.windowTitle().toStdString(), caption + ": Lonato/" + test.GetTestName());

    dialogs::STestInfoTexts texts;
    // Returns the text it is asked for unchanged and ignores the other arguments, so the expected
    // lines are the untranslated ones.
    texts.lookup = [](std::string_view text, std::string_view, std::string_view) {
        return std::string(text);
    };
    // Must be the unit passed to the dialog, or the lines with lengths would differ.
    texts.lengthUnit = "ft";
    const std::vector<std::string> lines = dialogs::BuildTestInfoLines(test, texts);
    CTreeCtrl* tree = dialog.findChild<CTreeCtrl*>(QString::number(CDlg_TLXInfo::kTree));
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> shown;
    // Walks the top level alone, so lines placed as children of another item would be missed and
    // the comparison below would fail.
    for (HTREEITEM item = tree->GetRootItem(); item != TVI_NONE;
         item = tree->GetNextSiblingItem(item)) {
        shown.push_back(tree->GetItemText(item).toStdString());
        EXPECT_EQ(tree->GetItemImage(item), 0);
    }
    EXPECT_EQ(shown, lines);
    // A line fixed by hand, since the comparison above would also hold if the builder produced a
    // wrong total.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Total distance in test:  1200.0 ft"),
              shown.end());
}
