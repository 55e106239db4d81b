// The general setup dialog over its three pages: what OK, Exit, Reset Defaults and tab changes
// read and write, the units shown, the text limits and the team logo's file chooser.

#include "app/ui/CDlg_SW.h"

#include "RecordingProfile.h"
#include "app/ui/CDlg_SW_Comportamento.h"
#include "app/ui/CDlg_SW_TeamInfo.h"
#include "app/ui/CDlg_SW_Veicolo_e_Unimis.h"
#include "channels/CUnitPreferences.h"
#include "controls/CStaticPicture.h"
#include "controls/CXTabCtrl.h"
#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/WindowFont.h"
#include "support/FakeUiServices.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::RecordingProfile;
using Units = CDlg_SW_Veicolo_e_Unimis;
using Behaviour = CDlg_SW_Comportamento;
using Team = CDlg_SW_TeamInfo;

// What the application holds for the run: the owners and the three pages.
struct SWorld {
    // The prepare function runs before the three pages exist, because the pages are handed the
    // preferences or the profile in their constructors. It may therefore set values in
    // preferences, profile and ui, but units, behaviour and team are still null while it runs.
    explicit SWorld(const std::function<void(SWorld&)>& prepare = {}) {
        if (prepare) {
            prepare(*this);
        }
        units = std::make_unique<Units>(preferences);
        behaviour = std::make_unique<Behaviour>(profile);
        team = std::make_unique<Team>(profile);
    }
    // The order fixes the tab indexes used throughout these tests: 0 for the units, 1 for the
    // behaviour, 2 for the team. The pointers stay owned by SWorld, so the same pages can serve a
    // later run.
    std::vector<CDialogBasePreferences*> Pages() const {
        return {units.get(), behaviour.get(), team.get()};
    }
    // Runs the dialog as the preferences command does; act runs once it is shown.
    int Run(const std::function<void(CDlg_SW&)>& act, int tabChangeFlag = 0) {
        // The dialog is local to one run while the pages live in SWorld, so calling Run twice on
        // one world tests a reopening with the pages' kept values.
        CDlg_SW dialog(Pages(), tabChangeFlag, "", 0);
        // DoModal blocks in its own event loop, so whatever drives the dialog has to be started
        // beforehand and fire from inside that loop. The timer has no parent and disposes of
        // itself below.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, &dialog, act] {
            // A tick that comes before the dialog is modal and on screen does nothing, and the
            // next one tries again 5 ms later.
            if (QApplication::activeModalWidget() == &dialog && dialog.isVisible()) {
                // Stopping comes before act, since act can process events itself and another tick
                // would run it a second time. The deletion is only deferred, so the lambda and its
                // copy of act stay alive while they run.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                // When act leaves the dialog open, either on purpose or because an ASSERT returned
                // early, this ends it so that DoModal returns. The value 99 differs from IDOK and
                // IDCANCEL, so a scenario that expects one of those fails instead of hanging.
                if (dialog.isVisible()) {
                    dialog.EndDialog(99);
                }
            }
        });
        timer->start();
        return dialog.DoModal();
    }

    // Members are destroyed in reverse order, so the pages declared last go before the preferences
    // and the profile they were built with. Keep the pages below both.
    testsupport::FakeUiServices ui;
    CUnitPreferences preferences;
    RecordingProfile profile;
    std::unique_ptr<Units> units;
    std::unique_ptr<Behaviour> behaviour;
    std::unique_ptr<Team> team;
};

// The lookup goes through the dialog and also reaches controls on pages whose tab is not selected.
// The cast yields null both for an unknown id and for a control of another class, so W has to
// match the control's real type; the id is printed on failure.
template <typename W> W* Control(CDlg_SW& dialog, int id) {
    auto* w = qobject_cast<W*>(dialog.GetDlgItem(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// A programmatic click needs no visible button or mouse position, but Qt ignores it on a disabled
// button.
void Press(CDlg_SW& dialog, int id) {
    Control<QPushButton>(dialog, id)->click();
}

// Clicks the middle of the tab as a user would, so that the dialog's own handling of a tab change
// runs. With a tab from 10 to 90, the click lands at x = 50. The final check confirms that the
// change was accepted.
void SelectTab(CDlg_SW& dialog, int index) {
    CRect r;
    ASSERT_TRUE(dialog.GetTabControl()->GetItemRect(index, &r));
    QTest::mouseClick(dialog.GetTabControl(), Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_EQ(dialog.GetTabControl()->GetCurSel(), index);
}

std::string TabText(CXTabCtrl* tabs, int index) {
    TCITEM item;
    // The mask states which fields GetItem is to fill; without it the text would not be requested.
    item.mask = TCIF_TEXT;
    EXPECT_TRUE(tabs->GetItem(index, &item));
    return item.pszText;
}

TEST(CDlg_SW, ShowsThePagesAsTabsInOrderWithTheirButtons) {
    SWorld world;
    world.Run([&](CDlg_SW& dialog) {
        EXPECT_EQ(dialog.objectName(), "207");
        EXPECT_EQ(dialog.windowTitle(), "General software setup");
        CXTabCtrl* tabs = dialog.GetTabControl();
        EXPECT_EQ(tabs->objectName(), "1811");
        ASSERT_EQ(tabs->GetItemCount(), 3);
        EXPECT_EQ(TabText(tabs, 0), "Vehicle Type and Measure Units");
        EXPECT_EQ(TabText(tabs, 1), "TLX management");
        EXPECT_EQ(TabText(tabs, 2), "Team information");
        EXPECT_TRUE(world.units->GetPageWindow()->isVisible());
        EXPECT_FALSE(world.team->GetPageWindow()->isVisible());
        // These controls exist but must not show. The units page is the visible one here, so the
        // metric radio has to be hidden itself and not just sit on a covered page.
        EXPECT_FALSE(dialog.GetDlgItem(CDlg_SW::kExtraTextEdit)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(Units::kMetricRadio)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(Behaviour::kFiltersCheck)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(Behaviour::kLoadAllNewCheck)->isVisible());
        EXPECT_EQ(Control<QPushButton>(dialog, IDOK)->text(), "Apply and &Exit");
        EXPECT_TRUE(Control<QPushButton>(dialog, IDOK)->isDefault());
        EXPECT_EQ(Control<QPushButton>(dialog, IDCANCEL)->text(), "E&xit");
        EXPECT_EQ(Control<QPushButton>(dialog, CDlg_SW::kResetDefaultsButton)->text(),
                  "Reset &Defaults");
    });
    // The windows went with the dialog; the pages stay.
    EXPECT_FALSE(world.units->HasWindow());
    EXPECT_FALSE(world.behaviour->HasWindow());
    EXPECT_FALSE(world.team->HasWindow());
}

// One run of the dialog in four phases: prepare works on the world before the pages are built, act
// drives the shown dialog, result is what DoModal must return, and check looks at the world after
// the dialog is gone. Both prepare and check may be left empty, but act is called unconditionally.
struct SScenario {
    const char* name;
    std::function<void(SWorld&)> prepare;
    std::function<void(SWorld&, CDlg_SW&)> act;
    int result;
    std::function<void(SWorld&)> check;
};

TEST(CDlg_SW, SetupScenarios) {
    // One character more than the name field takes. It is declared ahead of the table because a
    // scenario captures it by reference.
    const std::string fiftyOne(51, 'n');
    const SScenario scenarios[] = {
        {"Exit writes nothing",
         {},
         [](SWorld&, CDlg_SW& d) {
             // Every page is changed without selecting its tab, so that Exit has something to
             // discard on each of them.
             Control<QComboBox>(d, Units::kSpeedCombo)->setCurrentIndex(1);
             Control<QCheckBox>(d, Behaviour::kMultiViewCheck)->setChecked(true);
             Control<QRadioButton>(d, Behaviour::kAllRadio)->setChecked(true);
             Control<QLineEdit>(d, Team::kNameEdit)->setText("Scuderia");
             Press(d, IDCANCEL);
         },
         IDCANCEL,
         [](SWorld& w) {
             // The recorder is asked for setter calls, so even writing back an equal value would
             // fail here. The pages' own values are checked too, since Exit must not move the
             // controls into them.
             EXPECT_TRUE(w.profile.Calls("Set").empty());
             EXPECT_EQ(w.preferences.m_imperial, 0);
             EXPECT_EQ(w.units->GetSpeedSelection(), 0);
             EXPECT_EQ(w.team->GetTeamName(), "");
         }},
        {"metric speed with PSI shows km/h and psi on the first opening",
         [](SWorld& w) {
             // Speed and pressure are set independently: imperial 0 gives km/h and Celsius, while
             // psi 1 still selects psi for the pressure.
             w.preferences.SetImperial(0);
             w.preferences.SetPsi(1);
         },
         [](SWorld&, CDlg_SW& d) {
             EXPECT_EQ(Control<QComboBox>(d, Units::kSpeedCombo)->currentText(), "km/h");
             EXPECT_EQ(Control<QComboBox>(d, Units::kTemperatureCombo)->currentText(),
                       QString::fromUtf8("\u00B0C"));
             EXPECT_EQ(Control<QComboBox>(d, Units::kPressureCombo)->currentText(), "psi");
             Press(d, IDCANCEL);
         },
         IDCANCEL,
         {}},
        {"Reset Defaults on the units page ends at the stored selections",
         [](SWorld& w) {
             // Both stored values are 1, so a reset to metric would show up as km/h. The expected
             // mph and psi prove that the stored selections win.
             w.preferences.SetImperial(1);
             w.preferences.SetPsi(1);
         },
         [](SWorld&, CDlg_SW& d) {
             Press(d, CDlg_SW::kResetDefaultsButton);
             EXPECT_EQ(Control<QComboBox>(d, Units::kSpeedCombo)->currentText(), "mph");
             EXPECT_EQ(Control<QComboBox>(d, Units::kTemperatureCombo)->currentIndex(), 0);
             EXPECT_EQ(Control<QComboBox>(d, Units::kPressureCombo)->currentText(), "psi");
             Press(d, IDOK);
         },
         IDOK,
         [](SWorld& w) {
             EXPECT_EQ(w.preferences.m_imperial, 1);
             EXPECT_EQ(w.preferences.m_fahrenheit, 0);
             EXPECT_EQ(w.preferences.m_psi, 1);
         }},
        {"an unchanged behaviour page writes nothing to the profile",
         {},
         [](SWorld&, CDlg_SW& d) { Press(d, IDOK); },
         IDOK,
         [](SWorld& w) { EXPECT_TRUE(w.profile.Calls("Set").empty()); }},
        {"the 51st character of the team name is refused",
         {},
         [&fiftyOne](SWorld&, CDlg_SW& d) {
             // Keys are typed on the shown page, one by one, to take the same route as a user. Of
             // the 51 keys the last is dropped, which leaves 50 to be stored by OK.
             SelectTab(d, 2);
             QTest::keyClicks(Control<QLineEdit>(d, Team::kNameEdit),
                              QString::fromStdString(fiftyOne));
             EXPECT_EQ(Control<QLineEdit>(d, Team::kNameEdit)->text().size(), 50);
             Press(d, IDOK);
         },
         IDOK,
         [](SWorld& w) {
             // Only the name was typed, yet the page writes logo, information and name together,
             // in this order.
             EXPECT_EQ(w.profile.GetTeamName(), std::string(50, 'n'));
             EXPECT_EQ(w.profile.Calls("SetTeam"),
                       (std::vector<std::string>{"SetTeamLogo", "SetTeamInfo", "SetTeamName"}));
         }},
        {"the 251st character of the information is refused",
         {},
         [](SWorld&, CDlg_SW& d) {
             SelectTab(d, 2);
             // QPlainTextEdit has no maximum length property, unlike QLineEdit, so this limit
             // needs its own check: 251 keys are sent and 250 characters remain.
             auto* info = Control<QPlainTextEdit>(d, Team::kInfoEdit);
             info->setFocus();
             QTest::keyClicks(info, QString(251, QLatin1Char('i')));
             EXPECT_EQ(info->toPlainText().size(), 250);
             Press(d, IDOK);
         },
         IDOK,
         [](SWorld& w) { EXPECT_EQ(w.profile.GetTeamInfo(), std::string(250, 'i')); }},
    };
    for (const SScenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SWorld world(s.prepare);
        // Drops what was recorded while the world was prepared and its pages were built, so that
        // the checks count only the calls made by the dialog run.
        world.profile.calls.clear();
        EXPECT_EQ(world.Run([&](CDlg_SW& d) { s.act(world, d); }), s.result);
        if (s.check) {
            s.check(world);
        }
    }
}

TEST(CDlg_SW, TabChangesReadAndWritePagesOnlyWhenAsked) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        SWorld world;
        world.profile.calls.clear();
        world.Run(
            [&](CDlg_SW& d) {
                // Each change is made before the click that leaves its page, because leaving the
                // page is the moment under test.
                Control<QComboBox>(d, Units::kSpeedCombo)->setCurrentIndex(1);
                SelectTab(d, 1);
                Control<QRadioButton>(d, Behaviour::kAdvancedRadio)->setChecked(true);
                SelectTab(d, 2);
                // The flag doubles as the expected value. With 1, the pages have taken over speed
                // index 1 and the advanced mode, whose value is 1; with 0, they still hold their
                // initial 0.
                EXPECT_EQ(world.units->GetSpeedSelection(), flag);
                EXPECT_EQ(static_cast<int>(world.behaviour->GetSettingsMode()), flag);
                // With the flag set, the mode reaches the profile during the tab changes, before
                // any OK. The later Exit does not take it back.
                EXPECT_EQ(world.profile.Calls("Set"),
                          flag == 0 ? std::vector<std::string>{}
                                    : std::vector<std::string>{"SetShowSettingModality"});
                Press(d, IDCANCEL);
            },
            flag);
        // The units page is different: even after a tab change has read its combo box, the
        // preferences stay at 0, because the dialog is left through Exit.
        EXPECT_EQ(world.preferences.m_imperial, 0);
    }
}

TEST(CDlg_SW, ApplyWritesTheUnitsPageAndTheChangedPagesOnly) {
    SWorld world;
    world.profile.calls.clear();
    // Changed behind the page's back (the pressure is not read again at opening): the page
    // writes what it holds all the same.
    world.preferences.SetPsi(1);
    world.Run([&](CDlg_SW& d) {
        Control<QLineEdit>(d, Team::kNameEdit)->setText("Scuderia");
        Press(d, IDOK);
    });
    // The page took psi 0 when it was built, so OK replaces the 1 set above with 0.
    EXPECT_EQ(world.preferences.m_psi, 0);
    // The behaviour page was not touched and must not appear in the list. Vectors are compared, so
    // the order of the calls counts as well.
    EXPECT_EQ(world.profile.Calls("Set"),
              (std::vector<std::string>{"SetTeamLogo", "SetTeamInfo", "SetTeamName"}));
    EXPECT_EQ(world.profile.GetTeamName(), "Scuderia");

    // A second opening with a changed behaviour page writes its six values and the mode.
    world.profile.calls.clear();
    world.Run([&](CDlg_SW& d) {
        EXPECT_EQ(Control<QLineEdit>(d, Team::kNameEdit)->text(), "Scuderia");
        Control<QCheckBox>(d, Behaviour::kMultiViewCheck)->setChecked(true);
        Press(d, IDOK);
    });
    // One changed check box makes the page write its whole set. The team page shows the stored
    // name but is unchanged this time, so no SetTeam call may appear.
    EXPECT_EQ(world.profile.Calls("Set"),
              (std::vector<std::string>{
                  "SetMultiView", "SetDisableNotMarker", "SetEnableFilters",
                  "SetShowMainMeasuresListGroupedByTLX", "SetLoadAllNewTlxDoubleClicked",
                  "SetOpenTlxOnlyWithMeasureView", "SetShowSettingModality"}));
    EXPECT_EQ(world.profile.GetMultiView(), 1);
}

TEST(CDlg_SW, BehaviourPageKeepsTheFilterOnAndResetsToItsDefaults) {
    // The seeds are the opposite of the defaults, so the reset has to change them visibly: multi
    // view goes from 1 to 0, grouping from 0 to 1 and the mode from 2 to 0.
    SWorld world([](SWorld& w) {
        w.profile.SetEnableFilters(0);
        w.profile.SetMultiView(1);
        w.profile.SetShowMainMeasuresListGroupedByTLX(0);
        w.profile.SetShowSettingModality(2);
    });
    // Already true before the dialog opens: the page holds 1 although the profile was given 0.
    EXPECT_EQ(world.behaviour->GetValue(Behaviour::kEnableFilters), 1);
    world.Run([&](CDlg_SW& d) {
        SelectTab(d, 1);
        // Mode 2 corresponds to the All radio; after the reset, mode 0 is shown by the Basic one.
        EXPECT_TRUE(Control<QRadioButton>(d, Behaviour::kAllRadio)->isChecked());
        Press(d, CDlg_SW::kResetDefaultsButton);
        const std::pair<int, bool> expected[] = {
            {Behaviour::kMultiViewCheck, false},  {Behaviour::kDisableNotMarkerCheck, false},
            {Behaviour::kFiltersCheck, true},     {Behaviour::kGroupedByTestCheck, true},
            {Behaviour::kLoadAllNewCheck, false}, {Behaviour::kOpenOnlyMeasureCheck, true},
        };
        for (const auto& [id, on] : expected) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Control<QCheckBox>(d, id)->isChecked(), on);
        }
        EXPECT_TRUE(Control<QRadioButton>(d, Behaviour::kBasicRadio)->isChecked());
        Press(d, IDOK);
    });
    // The profile held 0 until OK, so saving also carries the page's forced 1 into the stored
    // setting.
    EXPECT_EQ(world.profile.GetEnableFilters(), 1);
    EXPECT_EQ(world.profile.GetMultiView(), 0);
    EXPECT_EQ(world.profile.GetShowMainMeasuresListGroupedByTLX(), 1);
    EXPECT_EQ(world.profile.GetShowSettingModality(), 0);
}

TEST(CDlg_SW, TeamLogoGoesThroughTheFileChooser) {
    struct SCase {
        const char* name;
        // Answers queued for the fake file chooser, each one a list of chosen paths. An empty
        // queue stands for a cancelled chooser, after which the old logo and the unmodified state
        // must remain.
        std::vector<std::vector<std::string>> answers;
        std::string logo;
        int modified;
    };
    const SCase cases[] = {
        {"chosen", {{"/data/team/logo.jpg"}}, "/data/team/logo.jpg", 1},
        {"cancelled", {}, "/old/logo.bmp", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SWorld world([](SWorld& w) { w.profile.SetTeamLogo("/old/logo.bmp"); });
        for (const auto& a : c.answers) {
            world.ui.fileAnswers.push_back(a);
        }
        // The checks sit inside act because the picture control goes away with the dialog. Nothing
        // closes it here, so Run does.
        world.Run([&](CDlg_SW& d) {
            SelectTab(d, 2);
            Press(d, Team::kChooseLogoButton);
            EXPECT_EQ(world.team->GetLogoPath(), c.logo);
            EXPECT_EQ(Control<CStaticPicture>(d, Team::kLogoPicture)->GetPicturePath(), c.logo);
            EXPECT_EQ(world.team->GetModified(), c.modified);
        });
        // One press asks exactly once. The assertion also guards the access to element 0 below.
        ASSERT_EQ(world.ui.fileRequests.size(), 1u);
        const platform::SFileChooserRequest& r = world.ui.fileRequests[0];
        EXPECT_TRUE(r.open);
        // The filter is a list of label and pattern pairs separated by bars, closed by a double
        // bar.
        EXPECT_EQ(r.filter, "JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||");
        EXPECT_EQ(r.initialName, "*.jpg");
        EXPECT_TRUE(r.mustExist);
        EXPECT_FALSE(r.multiSelect);
    }
}

TEST(CDlg_SW, TeamPageDefaultsAndNoLogo) {
    SWorld world([](SWorld& w) {
        w.profile.SetTeamLogo("/old/logo.bmp");
        w.profile.SetTeamName("Old");
    });
    world.Run([&](CDlg_SW& d) {
        SelectTab(d, 2);
        Press(d, Team::kNoLogoButton);
        EXPECT_EQ(world.team->GetLogoPath(), "");
        EXPECT_EQ(Control<CStaticPicture>(d, Team::kLogoPicture)->GetPicturePath(), "");
        // The reset fills in the two prompt texts but leaves the logo as it is: the path emptied
        // just before is still empty when OK stores it.
        Press(d, CDlg_SW::kResetDefaultsButton);
        EXPECT_EQ(Control<QLineEdit>(d, Team::kNameEdit)->text(),
                  "To insert your name here use menu File->preferences.");
        EXPECT_EQ(Control<QPlainTextEdit>(d, Team::kInfoEdit)->toPlainText(),
                  "To insert information here use menu File->preferences.");
        Press(d, IDOK);
    });
    EXPECT_EQ(world.profile.GetTeamLogo(), "");
    EXPECT_EQ(world.profile.GetTeamName(), "To insert your name here use menu File->preferences.");
}

} // namespace

namespace {

TEST(CDlg_SW, TextsComeFromTheTablesAndJapaneseGetsItsFont) {
    testsupport::TempDir dir;
    // Language texts and the ini cache are shared by the whole process, so both are emptied before
    // the new file is written and read.
    lang::ResetForTests();
    platform::IniFlushCache();
    lang::InstallWidgetFiller();
    // Control texts are keyed by the control's id in decimal, for example "1" for IDOK, while the
    // two MSG_ entries are texts that the team page uses at a reset.
    testsupport::WriteLanguageFile(
        dir.Path(), "ja.lng", lang::kJapaneseLanguageId, "Japanese", "JPN",
        {{"IDD_SW", {{"CAPTION", "Setup J"}, {"1", "Apply J"}, {"1252", "Defaults J"}}},
         {"IDD_SW_VEIC_E_UNIMIS", {{"1004", "Imperial J"}}},
         {"IDD_SW_COMPORTAMENTO", {{"2120", "Views J"}, {"2203", "All J"}}},
         {"IDD_SW_TEAM_INFO",
          {{"1251", "Choose J"}, {"MSG_INSERT_NAME", "Name J"}, {"MSG_INSERT_INFO", "Info J"}}}});
    lang::SetLanguageFolder(dir.Path());
    lang::SetCurrentLanguage(lang::kJapaneseLanguageId);
    // Loading comes after the folder and the language are chosen and before the world is built, so
    // that pages and dialog find the tables in place.
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    SWorld world;
    world.Run([&](CDlg_SW& d) {
        EXPECT_EQ(d.windowTitle(), "Setup J");
        const std::pair<int, const char*> texts[] = {
            {IDOK, "Apply J"},
            {CDlg_SW::kResetDefaultsButton, "Defaults J"},
            {Units::kImperialRadio, "Imperial J"},
            {Behaviour::kMultiViewCheck, "Views J"},
            {Behaviour::kAllRadio, "All J"},
            {Team::kChooseLogoButton, "Choose J"},
        };
        for (const auto& [id, text] : texts) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Control<QAbstractButton>(d, id)->text(), text);
        }
        // The cast gives all the elements one type, which a braced list in a range-for needs.
        // These are controls that show text in Japanese, so their font must carry the Shift-JIS
        // character set.
        for (QWidget* w : {static_cast<QWidget*>(d.GetTabControl()), d.GetDlgItem(Team::kNameEdit),
                           d.GetDlgItem(Team::kInfoEdit)}) {
            SCOPED_TRACE(w->objectName().toStdString());
            const CFont* font = platform::GetWindowFont(w);
            ASSERT_NE(font, nullptr);
            LOGFONT description;
            ASSERT_TRUE(font->GetLogFont(&description));
            EXPECT_EQ(description.lfCharSet, SHIFTJIS_CHARSET);
        }
        SelectTab(d, 2);
        Press(d, CDlg_SW::kResetDefaultsButton);
        // The same reset that gives the English prompts without a language file takes them from
        // the loaded table here.
        EXPECT_EQ(Control<QLineEdit>(d, Team::kNameEdit)->text(), "Name J");
        EXPECT_EQ(Control<QPlainTextEdit>(d, Team::kInfoEdit)->toPlainText(), "Info J");
        Press(d, IDCANCEL);
    });
    // The texts, the dialog filler and the font applier are global. They are removed so that later
    // tests in the same program see plain English dialogs.
    lang::ResetForTests();
    lang::SetDialogFiller(nullptr);
    CDialog::SetJapaneseFontApplier(nullptr);
}

} // namespace
