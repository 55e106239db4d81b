// The plot settings dialogs take their captions and control texts from their own language
// tables and the cursor-tag and scale-mode texts from "APP_MESSAGES".

#include "settings/ui/CDlg_SetMisFrequenza.h"
#include "settings/ui/CDlg_SetMisIstogramma.h"
#include "settings/ui/CDlg_SetMisXY.h"
#include "settings/ui/CDlg_SetTD.h"

#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/CSalvaDatiMisXY.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "settings/ui/PlotDialogFixture.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <memory>

namespace {

// Runs the plot dialogs under a small Italian language file written for the test. The file holds
// few keys on purpose of comparison: a text it lacks shows what the dialogs fall back on.
class PlotDialogTexts : public testsupport::PlotDialogTest {
protected:
    // The order matters: the old language state is dropped first, then the file is written, then
    // its folder and language number are chosen, and only then are the texts initialised.
    PlotDialogTexts() {
        lang::ResetForTests();
        platform::IniFlushCache();
        lang::InstallWidgetFiller();
        testsupport::WriteLanguageFile(
            dir.Path(), "it.lng", 1, "Italiano", "ITA",
            {{"IDD_SET_MISTIMEDIST", {{"CAPTION", "Grafico TD"}, {"2041", "Etichette"}}},
             {"IDD_SET_MISFREQUENZA", {{"CAPTION", "Grafico F"}, {"2114", "Applica"}}},
             {"IDD_SET_MISISTOGRAMMA", {{"CAPTION", "Istogramma"}, {"2219", "Percentuale"}}},
             {"IDD_SET_MISXY", {{"CAPTION", "Grafico XY"}, {"1378", "Punti"}}},
             {"APP_MESSAGES",
              {{"ID_MSGAPP_NONE", "Nessuno"},
               {"ID_MSGAPP_SMALL", "Piccolo"},
               {"ID_MSGAPP_LARGE", "Grande"},
               {"ID_MSGAPP_FULL", "Pieno"},
               {"ID_MSGAPP_999992", "per il primo"}}}});
        lang::SetLanguageFolder(dir.Path());
        lang::SetCurrentLanguage(1);
        // A result of 0 would mean that the texts were not set up.
        EXPECT_NE(__LANG_Init_ALL(2), 0);
    }
    // The language state is reached through free functions and outlives the fixture, so it is
    // reset for the tests that follow. The folder is removed after this body has run.
    ~PlotDialogTexts() override { lang::ResetForTests(); }

    testsupport::TempDir dir;
};

TEST_F(PlotDialogTexts, CaptionsAndControlTextsComeFromTheDialogsTables) {
    // Declared before the dialogs built on them, so these settings objects are destroyed after the
    // dialogs.
    CSalvaDatiMisTimeDist timeDist(Profile());
    CSalvaDatiMisFrequenza frequency(Profile());
    CSalvaDatiMisIstogramma histogram(Profile());
    CSalvaDatiMisXY xy(Profile());
    struct Case {
        std::unique_ptr<CDialog> dialog;
        const char* caption;
        int id;
        const char* text;
    };
    Case cases[] = {
        {std::make_unique<CDlg_SetTD>(doc, timeDist), "Grafico TD", CDlg_SetTD::kChannelsTagsCheck,
         "Etichette"},
        {std::make_unique<CDlg_SetMisFrequenza>(doc, frequency), "Grafico F",
         CPlotSettingsDialog::kApplyButton, "Applica"},
        {std::make_unique<CDlg_SetMisIstogramma>(doc, histogram), "Istogramma",
         CDlg_SetMisIstogramma::kPercentualRadio, "Percentuale"},
        {std::make_unique<CDlg_SetMisXY>(doc, xy, std::vector<IMisura*>{}), "Grafico XY",
         CDlg_SetMisXY::kDotsRadio, "Punti"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Open(*c.dialog);
        EXPECT_EQ(c.dialog->windowTitle(), c.caption);
        EXPECT_EQ(Item<QAbstractButton>(*c.dialog, c.id)->text(), c.text);
        // A dialog without this list is skipped; Item would report the missing control as a
        // failure.
        if (auto* tags = qobject_cast<QComboBox*>(c.dialog->GetDlgItem(1265))) {
            EXPECT_EQ(tags->itemText(0), "Nessuno");
            EXPECT_EQ(tags->itemText(3), "Pieno");
        }
    }
    auto* scale = Item<QComboBox>(*cases[0].dialog, CDlg_SetTD::kScaleList);
    EXPECT_EQ(scale->itemText(1), "per il primo");
    // The language file has no entry for this text, so the built-in English one stays.
    EXPECT_EQ(scale->itemText(2), "for Last");
}

} // namespace
