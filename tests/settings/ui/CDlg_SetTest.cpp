// The tabbed settings dialog over a real document: one tab per loaded test holding its pages,
// one tab per general page; tab changes store the page left and load the one selected, Apply
// stores every page and sends hint 19 once, Exit stores nothing more, Reset Defaults for All
// resets every page's controls, and a page that cannot be stored stops the command there.

#include "settings/ui/CDlg_Set.h"

#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "settings/ui/CDialogBasePreferences.h"
#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/FakeUiServices.h"
#include "support/app/DocumentHarness.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Gives the pages the document and ignores the two requests a page can make of its owner. It keeps
// only a reference, so the document has to outlive it.
class DocumentOwner : public ISettingsPageOwner {
public:
    explicit DocumentOwner(ISettingsDocument& document) : m_document(document) {}
    void SetReopenAfterSettings(bool) override {}
    void ApplySettingsToAllTests(int) override {}
    ISettingsDocument* GetDocument() const override { return &m_document; }

private:
    ISettingsDocument& m_document;
};

// Logs every protocol call as "<name> <operation>".
class CRecordingGeneralPage : public CDialogBasePreferences {
public:
    // The base copies name before m_name takes it over. Bases are initialised before members, so
    // the move cannot empty the string the base reads.
    CRecordingGeneralPage(std::string name, Log& log)
        : CDialogBasePreferences(700, name), m_name(std::move(name)), m_log(log) {}
    void LoadValues() override { m_log.push_back(m_name + " Load"); }
    void StoreValues() override { m_log.push_back(m_name + " Store"); }
    void ResetDefaults() override { m_log.push_back(m_name + " Reset"); }
    // This and WriteSettings succeed without a log entry, so the expected sequences say nothing
    // about calls to them.
    bool ReadSettings() override { return true; }
    bool WriteSettings() override { return true; }

protected:
    void BuildControls(QWidget* window) override {
        (new QVBoxLayout(window))->addWidget(new QLabel(QString::fromStdString(m_name), window));
    }

private:
    std::string m_name;
    // All pages write to the same log, the fixture's, which is what makes the order of calls
    // across different pages testable.
    Log& m_log;
};

// The per-test counterpart of the general page. Its StoreValues reports success or failure, so
// this is the kind of page that can stop a command.
class CRecordingTestPage : public CDialogBasePreferencesTLX {
public:
    CRecordingTestPage(std::string name, Log& log, IProfile& profile, ISettingsPageOwner& owner)
        : CDialogBasePreferencesTLX(profile, 701, name, owner), m_name(std::move(name)),
          m_log(log) {}
    void LoadValues() override { m_log.push_back(m_name + " Load"); }
    bool StoreValues() override {
        // Logged before the result is returned, so a refused store leaves its entry too; the
        // failure test expects "B1 Store" as the last one.
        m_log.push_back(m_name + " Store");
        return !failStore;
    }
    void ResetDefaults() override { m_log.push_back(m_name + " Reset"); }
    bool ReadSettings(IMarkup&) override { return true; }
    bool WriteSettings(IMarkup&) override { return true; }

    // Read at every store, so a test may set it after the page has been made and handed to its
    // host.
    bool failStore = false;

protected:
    void BuildControls(QWidget* window) override {
        (new QVBoxLayout(window))->addWidget(new QLabel(QString::fromStdString(m_name), window));
    }

private:
    std::string m_name;
    Log& m_log;
};

// The pages a view would own, the hosts it would make for each loaded test, and the dialog.
class SettingsDialog : public testing::Test {
protected:
    SettingsDialog() : m_document(m_harness.MakeDocument()), m_owner(m_document) {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            m_tests.push_back(m_harness.LoadTest(name, std::string(name) + ".tlx"));
        }
        // Done in the body, when m_view and the m_hints it writes to already exist.
        m_document.AddView(&m_view);
    }
    // m_view is destroyed before m_harness, so it has to leave the document first; otherwise the
    // document would still know a view that is gone.
    ~SettingsDialog() override { m_document.RemoveView(&m_view); }

    // pagesPerTest per-test pages for each test ("A1", "A2", ... for the first), and the general
    // pages named.
    void MakePages(int pagesPerTest, const std::vector<std::string>& generalNames) {
        for (const std::string& name : generalNames) {
            m_general.push_back(std::make_unique<CRecordingGeneralPage>(name, log));
        }
        // One host is made for each loaded test, in the order of m_tests, so m_hosts[0] belongs to
        // Alpha, and the pages of one test lie next to each other in m_testPages.
        for (std::size_t t = 0; t < m_tests.size(); ++t) {
            auto host = std::make_unique<CDlg_Set__SetTLX>();
            host->SetTest(m_tests[t]);
            for (int p = 1; p <= pagesPerTest; ++p) {
                // The letter comes from the test's position and the digit from the page's: t = 2
                // and p = 1 give "C1".
                const std::string name =
                    std::string(1, static_cast<char>('A' + t)) + std::to_string(p);
                auto page = std::make_unique<CRecordingTestPage>(name, log,
                                                                 *m_document.GetProfile(), m_owner);
                page->SetTest(m_tests[t], "");
                // The host is given a plain pointer while m_testPages keeps ownership, so the
                // pages must live as long as their host uses them.
                host->AddPage(page.get());
                m_testPages.push_back(std::move(page));
            }
            m_hosts.push_back(std::move(host));
        }
        log.clear();
    }

    // Builds the dialog from plain pointers to whatever MakePages has made, so the fixture's
    // vectors must stay unchanged while the dialog lives. It is shown without a modal loop, which
    // returns control to the test for its clicks.
    std::unique_ptr<CDlg_Set> MakeDialog() {
        std::vector<CDialogBasePreferences*> general;
        for (const auto& page : m_general) {
            general.push_back(page.get());
        }
        std::vector<CDlg_Set__SetTLX*> hosts;
        for (const auto& host : m_hosts) {
            hosts.push_back(host.get());
        }
        auto dialog = std::make_unique<CDlg_Set>(m_document, general, hosts, nullptr);
        dialog->show();
        // Opening loads the pages, and those "Load" entries would stand before every expected
        // sequence. With log and hints cleared, a test sees only what its own clicks cause.
        log.clear();
        m_hints.clear();
        return dialog;
    }

    // Sends a real mouse click to the middle of the tab, so the strip's own handling runs as it
    // would for a user. A failed ASSERT_TRUE leaves this helper only, not the test that called it.
    static void ClickTab(CXTabCtrl* strip, int tab) {
        CRect r;
        ASSERT_TRUE(strip->GetItemRect(tab, &r));
        QTest::mouseClick(strip, Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static void Click(CDlg_Set& dialog, int button) {
        QTest::mouseClick(dialog.GetDlgItem(button), Qt::LeftButton);
    }
    [[nodiscard]] static std::vector<std::string> TabTexts(const CXTabCtrl& strip) {
        std::vector<std::string> texts;
        for (int tab = 0; tab < strip.GetItemCount(); ++tab) {
            TCITEM item;
            // Only the text is asked for, so no other field of item may be relied on afterwards.
            item.mask = TCIF_TEXT;
            (void)strip.GetItem(tab, &item);
            texts.push_back(item.pszText);
        }
        return texts;
    }
    // The hints 19 the view received, each with no sender.
    [[nodiscard]] int SettingsHints() const {
        // The sender is checked for every hint received, of whatever kind, while only
        // SettingsApplied hints are counted.
        return static_cast<int>(std::count_if(m_hints.begin(), m_hints.end(), [](const auto& h) {
            EXPECT_EQ(h.sender, nullptr);
            return h.hint == ViewHint::SettingsApplied;
        }));
    }

    // The order of these members matters. The document comes from m_harness, m_owner needs the
    // document, and m_view needs m_hints; m_hosts comes after m_testPages so that the hosts go
    // before the pages they point to.
    testsupport::DocumentHarness m_harness;
    CAnalyzerDoc& m_document;
    DocumentOwner m_owner;
    std::vector<CTLX*> m_tests;
    std::vector<testsupport::SReceivedHint> m_hints;
    testsupport::RecordingView m_view{"view", m_hints};
    std::vector<std::unique_ptr<CRecordingGeneralPage>> m_general;
    std::vector<std::unique_ptr<CRecordingTestPage>> m_testPages;
    std::vector<std::unique_ptr<CDlg_Set__SetTLX>> m_hosts;
    Log log;
};

TEST_F(SettingsDialog, ShowsOneTabPerTestAndPerGeneralPage) {
    MakePages(1, {"General", "Method"});
    const auto dialog = MakeDialog();
    EXPECT_EQ(dialog->objectName(), "382");
    EXPECT_EQ(TabTexts(*dialog->GetTestTabs()),
              (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(TabTexts(*dialog->GetGeneralTabs()), (std::vector<std::string>{"General", "Method"}));
    // The resource size is a lower bound only, so contents that need more room may make the dialog
    // larger.
    const QSize least = dialog->ResourceSizeInPixels();
    EXPECT_GE(dialog->width(), least.width());
    EXPECT_GE(dialog->height(), least.height());
    // One page per test: the page sits on its host, the host's strip is hidden.
    for (const auto& host : m_hosts) {
        EXPECT_TRUE(host->GetTabControl()->isHidden());
        EXPECT_EQ(host->GetPages().front()->GetPageWindow()->parentWidget(), host->GetHostWindow());
    }
    // Alpha's tab is the one selected on opening, so its page must not be hidden.
    EXPECT_FALSE(m_hosts[0]->GetPages().front()->GetPageWindow()->isHidden());
}

TEST_F(SettingsDialog, SeveralPagesOfATestShowAStripOfTheirOwn) {
    MakePages(2, {});
    const auto dialog = MakeDialog();
    // With no general pages the strip still exists and simply has no tabs.
    EXPECT_EQ(dialog->GetGeneralTabs()->GetItemCount(), 0);
    for (const auto& host : m_hosts) {
        EXPECT_FALSE(host->GetTabControl()->isHidden());
        EXPECT_EQ(TabTexts(*host->GetTabControl()),
                  (std::vector<std::string>{host->GetPages()[0]->GetTitle(),
                                            host->GetPages()[1]->GetTitle()}));
        EXPECT_EQ(host->GetTabControl()->geometry().topLeft(), QPoint(2, 1));
    }
    ClickTab(m_hosts[0]->GetTabControl(), 1);
    // A change inside a host's strip concerns just the two pages involved; the general pages and
    // the other tests stay out of it.
    EXPECT_EQ(log, (Log{"A1 Store", "A2 Load"}));
}

TEST_F(SettingsDialog, ATabChangeStoresThePageLeftAndLoadsTheOneSelected) {
    MakePages(2, {"General", "Method"});
    const auto dialog = MakeDialog();
    ClickTab(dialog->GetGeneralTabs(), 1);
    EXPECT_EQ(log, (Log{"General Store", "Method Load"}));
    log.clear();
    ClickTab(dialog->GetTestTabs(), 2);
    // Leaving a test's tab stores all its pages, not just the one in front, and the selected test
    // loads all of its own. Going from tab 0 to tab 2 leaves Beta between them untouched.
    EXPECT_EQ(log, (Log{"A1 Store", "A2 Store", "C1 Load", "C2 Load"}));
    EXPECT_EQ(dialog->GetTestTabs()->GetCurSel(), 2);
    // Storing through a tab change sends no hint; the views hear of it only with Apply or OK.
    EXPECT_EQ(SettingsHints(), 0);
}

TEST_F(SettingsDialog, ApplyStoresGeneralPagesThenTestsAndTellsTheViewsOnce) {
    MakePages(1, {"General", "Method"});
    const auto dialog = MakeDialog();
    Click(*dialog, CDlg_Set::kApplyButton);
    // No tab was visited before, so Method, B1 and C1 are stored although they were never in
    // front.
    EXPECT_EQ(log, (Log{"General Store", "Method Store", "A1 Store", "B1 Store", "C1 Store"}));
    EXPECT_EQ(SettingsHints(), 1);
    EXPECT_TRUE(dialog->isVisible());

    log.clear();
    Click(*dialog, IDOK);
    // OK runs the whole store pass again although nothing has changed since Apply. That brings the
    // running hint count to 2, and then the dialog closes.
    EXPECT_EQ(log, (Log{"General Store", "Method Store", "A1 Store", "B1 Store", "C1 Store"}));
    EXPECT_EQ(SettingsHints(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDOK);
}

TEST_F(SettingsDialog, ExitKeepsWhatATabChangeStoredAndTellsNobody) {
    MakePages(1, {"General"});
    const auto dialog = MakeDialog();
    ClickTab(dialog->GetTestTabs(), 1);
    Click(*dialog, IDCANCEL);
    // A1 was stored by leaving Alpha. Exit adds no entry, so B1 is loaded but not stored, and
    // General does not appear at all.
    EXPECT_EQ(log, (Log{"A1 Store", "B1 Load"}));
    EXPECT_EQ(SettingsHints(), 0);
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

TEST_F(SettingsDialog, ResetDefaultsForAllResetsEveryPageAndStoresNothing) {
    for (int pages : {1, 2}) {
        SCOPED_TRACE(pages);
        // The previous pass's dialog is already destroyed here, so its pages can go. The hosts are
        // cleared before the test pages because they hold plain pointers to them.
        m_general.clear();
        m_hosts.clear();
        m_testPages.clear();
        MakePages(pages, {"General", "Method"});
        const auto dialog = MakeDialog();
        Click(*dialog, CDlg_Set::kResetAllButton);
        // Reset goes through the tests first and the general pages last, the reverse of the order
        // in which Apply stores them.
        const Log single = {"A1 Reset", "B1 Reset", "C1 Reset", "General Reset", "Method Reset"};
        const Log two = {"A1 Reset", "A2 Reset", "B1 Reset",      "B2 Reset",
                         "C1 Reset", "C2 Reset", "General Reset", "Method Reset"};
        EXPECT_EQ(log, pages == 1 ? single : two);
        EXPECT_EQ(SettingsHints(), 0);
    }
}

TEST_F(SettingsDialog, TheResetButtonShowsInEverySuspensionMode) {
    MakePages(1, {});
    for (ViewMode mode : {ViewMode::Basic, ViewMode::Advanced, ViewMode::All}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Set before the dialog is made, and each mode gets a new dialog, so the mode is in place
        // whenever the dialog reads it.
        m_document.GetWindowKindSlot(WindowKind::Suspension).viewMode = mode;
        const auto dialog = MakeDialog();
        EXPECT_FALSE(dialog->GetDlgItem(CDlg_Set::kResetAllButton)->isHidden());
    }
}

TEST_F(SettingsDialog, APageThatCannotBeStoredStopsTheCommandWithAMessage) {
    MakePages(1, {"General"});
    testsupport::FakeUiServices ui;
    // With one page per test, index 1 is B1, so one page comes before the failing one and one
    // after it.
    auto* failing = m_testPages[1].get();
    failing->failStore = true;
    failing->SetTest(m_tests[1], "/nowhere/Beta.GG");
    const auto dialog = MakeDialog();
    Click(*dialog, IDOK);
    // The pass ends at the refusal: C1 is not reached, no hint is sent and the dialog stays open.
    // General and A1 had already been stored by then.
    EXPECT_EQ(log, (Log{"General Store", "A1 Store", "B1 Store"}));
    EXPECT_EQ(SettingsHints(), 0);
    EXPECT_TRUE(dialog->isVisible());
    // An assertion, because the lines below read messages[0], which must exist.
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "The settings could not be saved to the file /nowhere/Beta.GG.");
    EXPECT_EQ(ui.messages[0].parent, dialog.get());

    // A tab change still changes the tab.
    ClickTab(dialog->GetTestTabs(), 1);
    // Drops the entries of the move onto Beta; it is the next click, away from Beta, that runs the
    // failing store.
    log.clear();
    ClickTab(dialog->GetTestTabs(), 2);
    EXPECT_EQ(log, (Log{"B1 Store", "C1 Load"}));
    EXPECT_EQ(dialog->GetTestTabs()->GetCurSel(), 2);
    // The first message came from OK and the second from leaving Beta. Moving from Alpha to Beta
    // stored A1, which succeeds and adds none.
    EXPECT_EQ(ui.messages.size(), 2U);
}

TEST_F(SettingsDialog, ClosingDestroysTheWindowsAndTheNextOpeningMakesThemAgain) {
    MakePages(2, {"General"});
    {
        const auto dialog = MakeDialog();
        Click(*dialog, IDCANCEL);
        // Checked while the dialog object still exists, so it is the closing and not the
        // destructor that takes the windows away.
        EXPECT_FALSE(m_general[0]->HasWindow());
        for (const auto& host : m_hosts) {
            EXPECT_EQ(host->GetHostWindow(), nullptr);
        }
        for (const auto& page : m_testPages) {
            EXPECT_FALSE(page->HasWindow());
        }
    }
    std::vector<CDialogBasePreferences*> general = {m_general[0].get()};
    std::vector<CDlg_Set__SetTLX*> hosts = {m_hosts[0].get()};
    // Built directly because MakeDialog clears the log, and here the "Load" entries of the opening
    // are the result to check.
    CDlg_Set again(m_document, general, hosts, nullptr);
    again.show();
    EXPECT_EQ(log, (Log{"General Load", "A1 Load", "A2 Load"}));
    // Index 1 is A2, so the page behind the front one gets its window at opening too.
    EXPECT_TRUE(m_testPages[1]->HasWindow());
}

TEST_F(SettingsDialog, EmptyStripsArePassedOver) {
    // This host has neither a test nor pages, and without MakePages there are no general pages
    // either, so every loop over pages has nothing to do.
    m_hosts.push_back(std::make_unique<CDlg_Set__SetTLX>());
    const auto dialog = MakeDialog();
    EXPECT_EQ(TabTexts(*dialog->GetTestTabs()), (std::vector<std::string>{""}));
    EXPECT_EQ(m_hosts[0]->GetTabControl()->GetItemCount(), 0);
    Click(*dialog, CDlg_Set::kResetAllButton);
    Click(*dialog, IDOK);
    EXPECT_TRUE(log.empty());
    // OK tells the views even when there was no page to store.
    EXPECT_EQ(SettingsHints(), 1);
}

} // namespace
