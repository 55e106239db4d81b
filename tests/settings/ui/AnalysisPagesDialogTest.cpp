// The engine, carburation and G-G pages in the tabbed settings dialog, built for every loaded
// test and the view as their views build them: Apply writes each test's file beside it and the
// window's settings, and the views hear hint 19 once.

#include "settings/ui/CDlg_Set.h"

#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/SettingsPath.h"
#include "settings/ui/CDlg_SetCarburazione_Gen.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"
#include "settings/ui/CDlg_SetGG_Gen.h"
#include "settings/ui/CDlg_SetGG_TLX.h"
#include "settings/ui/CDlg_SetMotore_Gen.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/app/DocumentHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view's side: builds the pages of its kind for every loaded test and its general page,
// then runs the dialog, as the analysis views do.
class CRecordingAnalysisOwner : public ISettingsPageOwner {
public:
    using TestPageMaker = std::function<std::unique_ptr<CDialogBasePreferencesTLX>(
        IProfile& profile, IFinestra* window, ISettingsPageOwner& owner)>;
    using GeneralPageMaker =
        std::function<std::unique_ptr<CDialogBasePreferences>(IProfile&, IFinestra*)>;

    // The document and window are only referred to and must outlive the owner. The key becomes the
    // extension of each test's settings file.
    CRecordingAnalysisOwner(CAnalyzerDoc& document, IFinestra* window, std::string key)
        : m_document(document), m_window(window), m_key(std::move(key)) {}
    void SetReopenAfterSettings(bool) override {}
    void ApplySettingsToAllTests(int) override {}
    ISettingsDocument* GetDocument() const override { return &m_document; }

    // Makes the general page and then one page per test, so that pages[t] belongs to GetTest(t);
    // MakeDialog pairs them by that index. Pages are appended and not cleared, so this is called
    // once per owner.
    void BuildPages(const TestPageMaker& testPage, const GeneralPageMaker& generalPage) {
        IProfile& profile = *m_document.GetProfile();
        general = generalPage(profile, m_window);
        for (int t = 0; t < m_document.GetTestCount(); ++t) {
            CTLX* test = m_document.GetTest(t);
            auto page = testPage(profile, m_window, *this);
            std::string path;
            // The key replaces the extension of the test's path: with "Engine", a path ending in
            // Alpha.tlx gives one ending in Alpha.Engine beside it.
            page->SetTest(test, settings::MakeSettingsPath(path, m_key, test->GetFullPath()));
            pages.push_back(std::move(page));
        }
    }
    // The hosts of one dialog run, one per test with its page; the view deletes them after.
    std::unique_ptr<CDlg_Set>
    MakeDialog(const std::function<void(CDialogBasePreferencesTLX&)>& attach = {}) {
        // Deletes the hosts of the previous run while the pages live on. The previous dialog must
        // be gone by now, since it was given pointers to those hosts.
        hosts.clear();
        std::vector<CDlg_Set__SetTLX*> hostList;
        for (int t = 0; t < m_document.GetTestCount(); ++t) {
            auto host = std::make_unique<CDlg_Set__SetTLX>();
            host->SetTest(m_document.GetTest(t));
            host->AddPage(pages[static_cast<std::size_t>(t)].get());
            // The hook runs once per test page, after the page joins its host and before the
            // dialog exists. Links between pages are made here.
            if (attach) {
                attach(*pages[static_cast<std::size_t>(t)]);
            }
            // The raw pointer stays valid after the move below, because only the ownership moves
            // and not the host itself.
            hostList.push_back(host.get());
            hosts.push_back(std::move(host));
        }
        // The dialog receives plain pointers to the general page and the hosts, all owned by this
        // object. The owner must therefore outlive the dialog, and the tests declare it first.
        auto dialog = std::make_unique<CDlg_Set>(
            m_document, std::vector<CDialogBasePreferences*>{general.get()}, hostList, nullptr);
        dialog->show();
        return dialog;
    }

    std::unique_ptr<CDialogBasePreferences> general;
    std::vector<std::unique_ptr<CDialogBasePreferencesTLX>> pages;
    std::vector<std::unique_ptr<CDlg_Set__SetTLX>> hosts;

private:
    CAnalyzerDoc& m_document;
    IFinestra* m_window;
    std::string m_key;
};

// Reads the tab captions from left to right, so comparing the result checks the order of the tabs
// as well as their texts.
std::vector<std::string> TabTexts(const CXTabCtrl& strip) {
    std::vector<std::string> texts;
    for (int tab = 0; tab < strip.GetItemCount(); ++tab) {
        TCITEM item;
        // The mask tells GetItem which fields to fill; without the text flag the caption would not
        // be asked for.
        item.mask = TCIF_TEXT;
        (void)strip.GetItem(tab, &item);
        texts.push_back(item.pszText);
    }
    return texts;
}

class AnalysisPagesDialog : public testing::Test {
protected:
    AnalysisPagesDialog() : m_document(m_harness.MakeDocument()) {
        m_harness.app.GetVehicleTypeSetting()->SetType(0);
        (void)m_harness.app.GetVehicleTypeSetting()->SetVariant(0);
        // The loading order sets the document's test order, which the tab check expects as
        // "Alpha", "Beta".
        for (const char* name : {"Alpha", "Beta"}) {
            m_tests.push_back(m_harness.LoadTest(name, std::string(name) + ".tlx"));
        }
        m_document.AddView(&m_view);
    }
    // The document belongs to the harness, which is destroyed after m_view. Without this call it
    // would be left with a pointer to a dead view.
    ~AnalysisPagesDialog() override { m_document.RemoveView(&m_view); }

    // The window of the type with the measures of the session's channels shown in it.
    IFinestra* OpenWindow(int type) {
        IProfile& profile = *m_harness.app.GetProfile();
        IFinestra* window = profile.OpenWindow(type);
        for (const char* name : {"RPM", "WheelSpd", "LonAcc", "LatAcc", "Throttle", "EGT"}) {
            // The key (0, 0) names no sensor function, so these measures can be tied to the tests'
            // channels by name only.
            profile.AddMeasure(name, {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "", false);
        }
        return window;
    }
    [[nodiscard]] std::string SettingsPath(const CTLX* test, const char* key) const {
        std::string path;
        return settings::MakeSettingsPath(path, key, test->GetFullPath());
    }
    // Counts only the settings hint; other hints the view receives meanwhile do not disturb the
    // result.
    [[nodiscard]] int SettingsHints() const {
        return static_cast<int>(std::count_if(m_hints.begin(), m_hints.end(), [](const auto& h) {
            return h.hint == ViewHint::SettingsApplied;
        }));
    }

    testsupport::DocumentHarness m_harness;
    CAnalyzerDoc& m_document;
    std::vector<CTLX*> m_tests;
    // Declared before m_view, which is built with a reference to it and records into it.
    std::vector<testsupport::SReceivedHint> m_hints;
    testsupport::RecordingView m_view{"view", m_hints};
};

TEST_F(AnalysisPagesDialog, ApplyWritesEachTestsFileAndTellsTheViewsOnce) {
    // One analysis view: its window type, the key of its settings files, how its two kinds of page
    // are made, and the caption expected on the general tab.
    struct SKind {
        const char* what;
        int windowType;
        const char* key;
        CRecordingAnalysisOwner::TestPageMaker testPage;
        CRecordingAnalysisOwner::GeneralPageMaker generalPage;
        const char* generalTitle;
    };
    CVehicleTypeSetting* vehicle = m_harness.app.GetVehicleTypeSetting();
    // Each maker takes its own settings object from the window, so the window must be of the
    // matching type. The engine's general page also needs the vehicle setting, which its lambda
    // captures as a pointer.
    const SKind kinds[] = {
        {"engine", 8, "Engine",
         [](IProfile& p, IFinestra* w, ISettingsPageOwner& o) {
             return std::make_unique<CDlg_SetMotore_TLX>(p, w, w->GetSettingsMotore(), "Settings",
                                                         o);
         },
         [vehicle](IProfile& p, IFinestra* w) {
             return std::make_unique<CDlg_SetMotore_Gen>(p, w->GetSettingsMotore(),
                                                         "Engine Analysis Settings", vehicle);
         },
         "Engine Analysis Settings"},
        {"carburation", 17, "Carb",
         [](IProfile& p, IFinestra* w, ISettingsPageOwner& o) {
             return std::make_unique<CDlg_SetCarburazione_TLX>(p, w, w->GetSettingsCarburazione(),
                                                               "Settings", o);
         },
         [](IProfile& p, IFinestra* w) {
             return std::make_unique<CDlg_SetCarburazione_Gen>(p, w->GetSettingsCarburazione(),
                                                               "Fuel Mixture Analysis Settings");
         },
         "Fuel Mixture Analysis Settings"},
        {"G-G", 18, "GG",
         [](IProfile& p, IFinestra* w, ISettingsPageOwner& o) {
             return std::make_unique<CDlg_SetGG_TLX>(p, w, w->GetSettingsGG(),
                                                     "GG Diagram settings", o);
         },
         [](IProfile& p, IFinestra* w) {
             return std::make_unique<CDlg_SetGG_Gen>(p, w->GetSettingsGG(),
                                                     "G-G Diagram View Settings");
         },
         "G-G Diagram View Settings"},
    };
    for (const SKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        IFinestra* window = OpenWindow(kind.windowType);
        // A new owner for each kind, so pages of different kinds never share a dialog. It is
        // declared before the dialog and thus destroyed after it.
        CRecordingAnalysisOwner owner(m_document, window, kind.key);
        owner.BuildPages(kind.testPage, kind.generalPage);
        const auto dialog = owner.MakeDialog([&owner](CDialogBasePreferencesTLX& page) {
            // The cast gives null for engine and G-G pages, which makes the hook do nothing there.
            // Only the carburation test page is linked to its general page.
            if (auto* carb = dynamic_cast<CDlg_SetCarburazione_TLX*>(&page)) {
                carb->AttachGeneralPage(
                    dynamic_cast<CDlg_SetCarburazione_Gen*>(owner.general.get()));
            }
        });
        EXPECT_EQ(TabTexts(*dialog->GetTestTabs()), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(TabTexts(*dialog->GetGeneralTabs()),
                  (std::vector<std::string>{kind.generalTitle}));
        // Drops what was recorded for the previous kind and while this dialog was being built, so
        // the count below covers the click alone.
        m_hints.clear();
        QTest::mouseClick(dialog->GetDlgItem(CDlg_Set::kApplyButton), Qt::LeftButton);
        // One hint for the whole Apply, not one per page: two test pages and a general page are
        // written, and a hint from each would give more than 1.
        EXPECT_EQ(SettingsHints(), 1);
        for (const CTLX* test : m_tests) {
            // The three kinds use different extensions, so a file left by an earlier kind cannot
            // satisfy this check.
            EXPECT_TRUE(std::filesystem::is_regular_file(SettingsPath(test, kind.key)))
                << SettingsPath(test, kind.key);
        }
    }
}

// Nothing in this test enters a circumference, so 0.83 must come through each Apply unchanged in
// both the window's settings and the pages.
TEST_F(AnalysisPagesDialog, TheEnginesWheelStaysInMetresThroughApplies) {
    IFinestra* window = OpenWindow(8);
    ISalvaDatiMotore* settings = window->GetSettingsMotore();
    CRecordingAnalysisOwner owner(m_document, window, "Engine");
    // The pages are built once and shared by both runs below, so a number altered in the first run
    // would carry over into the second.
    owner.BuildPages(
        [](IProfile& p, IFinestra* w, ISettingsPageOwner& o) {
            return std::make_unique<CDlg_SetMotore_TLX>(p, w, w->GetSettingsMotore(), "Settings",
                                                        o);
        },
        [this](IProfile& p, IFinestra* w) {
            return std::make_unique<CDlg_SetMotore_Gen>(p, w->GetSettingsMotore(), "Engine",
                                                        m_harness.app.GetVehicleTypeSetting());
        });
    // Two dialogs with two Applies each make four in all. The second click in a run catches a
    // conversion repeated on the same dialog, the second run one repeated when a page is opened
    // again. A value turned into, say, 830 by one Apply would show at the end of that run.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Destroyed at the end of each pass, before the next MakeDialog deletes the hosts it was
        // given.
        const auto dialog = owner.MakeDialog();
        QTest::mouseClick(dialog->GetDlgItem(CDlg_Set::kApplyButton), Qt::LeftButton);
        QTest::mouseClick(dialog->GetDlgItem(CDlg_Set::kApplyButton), Qt::LeftButton);
        EXPECT_FLOAT_EQ(settings->GetTrasmCirc(0, 0), 0.83F);
        for (const auto& page : owner.pages) {
            // A cast to a reference throws std::bad_cast if a page is of another type, so a wrong
            // page fails the test and is not skipped.
            const auto& engine = dynamic_cast<const CDlg_SetMotore_TLX&>(*page);
            EXPECT_FLOAT_EQ(engine.GetNumber(CDlg_SetMotore_TLX::Number::TrasmCirc), 0.83F);
        }
    }
}

} // namespace
