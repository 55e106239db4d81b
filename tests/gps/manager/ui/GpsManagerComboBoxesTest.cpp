/*
 * Checks the helpers that fill combo boxes with plain or translated entries and select an entry by
 * its text. Filling appends and drops empty strings, and selection ignores case, beyond ASCII too.
 */
#include "gps/manager/ui/GpsManagerComboBoxes.h"

#include "base/CGestioneLingue.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

TEST(GpsManagerComboBoxes, EntriesAreAppendedAfterThoseThereAndEmptyOnesSkipped) {
    QComboBox box;
    box.addItem("Kept");
    FillComboBox(box, {"Kart", "", "Moto"});
    EXPECT_EQ(Items(box), (QStringList{"Kept", "Kart", "Moto"}));
}

TEST(GpsManagerComboBoxes, NationsShowTheirNamesInTheUsersLanguage) {
    testsupport::TempDir languages;
    testsupport::WriteLanguageFile(languages.Path(), "ita.lng", 1, "Italiano", "ITA",
                                   {{"TAB_NAZIONI", {{"Germany", "Germania"}}}});
    // Language tables are process-wide, so they are reset before the scratch folder is set and
    // again at the end.
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
    lang::SetLanguageFolder(languages.Path());
    lang::SetCurrentLanguage(1);
    QComboBox box;
    // Germany has a translation in the table; the second name has none and is shown unchanged.
    FillComboBoxWithNations(box, {"Germany", "", "\xC3\x96sterreich"});
    EXPECT_EQ(Items(box), (QStringList{"Germania", QString::fromUtf8("\xC3\x96sterreich")}));
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
}

TEST(GpsManagerComboBoxes, TheFirstEntryEqualIgnoringCaseIsSelectedAndNoneWithoutAMatch) {
    QComboBox box;
    SelectComboEntry(box, "x");
    EXPECT_EQ(box.currentIndex(), -1);
    FillComboBox(box, {"Italy", "\xC3\x96sterreich", "ITALY"});
    struct Case {
        const char* text;
        int index;
    };
    for (const Case& c :
         {Case{"italy", 0}, Case{"\xC3\xB6STERREICH", 1}, Case{"Ital", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.text);
        // Starting at index 2 proves both outcomes: "italy" has to move to the first match at 0
        // although 2 matches as well, and a text without a match has to clear the selection.
        box.setCurrentIndex(2);
        SelectComboEntry(box, c.text);
        EXPECT_EQ(box.currentIndex(), c.index);
    }
}

} // namespace
