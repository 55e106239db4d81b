// The document's own commands and their update handlers, the forwarding to the tests browser,
// and switching and opening layouts, with a host that makes frames as the window system does.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "app/ITestsBrowserLink.h"
#include "app/help/IDocumentationUi.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingView;
using testsupport::SReceivedHint;

// A frame that marks its layout window shown and, closing, leaves its kind's list and tells
// the profile, as the real frames do.
class LayoutFrame : public IAnalysisFrame {
public:
    // The log is held by reference and is the host's own list, so the Close lines fall between the
    // Open lines in the order in which things happened.
    LayoutFrame(IProfile& profile, IFinestra* window, std::vector<std::string>& log,
                std::string viewClass)
        : m_profile(profile), m_window(window), m_log(log), m_viewClass(std::move(viewClass)) {}
    // The frame object itself is not freed here: LayoutHost owns it, so the document may still
    // hold a pointer to it after the call. The profile is told last, once the frame is out of its
    // list.
    void Close() override {
        m_log.push_back("Close " + m_viewClass);
        // A frame that was never given a list has nothing to leave; std::erase takes out the
        // pointer only.
        if (m_list != nullptr) {
            std::erase(*m_list, this);
        }
        (void)m_profile.CloseWindow(m_window);
    }
    void Activate() override {}
    void Restore() override {}
    bool IsActive() const override { return false; }
    bool IsTrackMapFrame() const override { return false; }
    IFinestra* GetLayoutWindow() const override { return m_window; }
    // The address of the list is kept, not a copy, because Close must shorten the very list that
    // the caller counts.
    void SetFrameList(std::vector<IAnalysisFrame*>* list) override { m_list = list; }

private:
    IProfile& m_profile;
    IFinestra* m_window;
    std::vector<std::string>& m_log;
    std::string m_viewClass;
    std::vector<IAnalysisFrame*>* m_list = nullptr;
};

// Makes a LayoutFrame for each request and logs it. The profile pointer must be set before the
// first frame is asked for, since CreateAnalysisFrame uses it without a check; the fixture's SetUp
// does that.
class LayoutHost : public testsupport::RecordingHost {
public:
    IAnalysisFrame* CreateAnalysisFrame(AnalysisFrameClass, LayoutWindowType layoutWindowType,
                                        const std::string& viewClass, int, int) override {
        // Only the view class goes into the log, so a test can compare the opened windows with a
        // plain list of names.
        opened.push_back("Open " + viewClass);
        // Opening the window in the profile makes the current layout show it, and the frame keeps
        // that window to close it later. The frame class and the two last numbers play no part
        // here.
        frames.push_back(std::make_unique<LayoutFrame>(
            *profile, profile->OpenWindow(static_cast<int>(layoutWindowType)), opened, viewClass));
        return frames.back().get();
    }
    IProfile* profile = nullptr;
    // Holds the Close lines too, as each frame writes to this same list. Tests clear it before the
    // step they look at.
    std::vector<std::string> opened;
    // Closed frames stay here until the host goes. The list is declared after the log, so the
    // frames are destroyed before the log they refer to.
    std::vector<std::unique_ptr<LayoutFrame>> frames;
};

// Stands in for the tests browser: the tab set is the tab given back, and the filter is a fixed
// text that a test can recognise on the far side of the document.
class FakeBrowser : public ITestsBrowserLink {
public:
    void SelectTab(int index) override { tab = index; }
    int GetSelectedTab() const override { return tab; }
    std::string GetSelectionFilter() const override { return "Circuit = 'Imola'"; }
    int tab = 0;
};

// The windows' side of the manual: records the boxes and answers No.
class RecordingDocumentationUi : public IDocumentationUi {
public:
    platform::MessageAnswer ShowMessage(const std::string& text,
                                        platform::MessageButtons) override {
        // The text is stored before the answer is given, so a test can check both the wording and
        // the number of boxes.
        boxes.push_back(text);
        return platform::MessageAnswer::No;
    }
    bool RunHttpDownload(const std::string&, const std::string&) override { return false; }
    void PostThreadFinished(platform::WindowHandle) override {}
    void DocumentationCheckChanged(bool) override {}
    void CloseCheckWindows() override {}
    std::vector<std::string> boxes;
};

class DocCommands : public ::testing::Test {
protected:
    // Also called by RestartWithSavedProfile for the second document, so it must work again on the
    // same application and host once the old document is gone.
    void SetUp() override {
        profile = h.app.GetProfile();
        // Set before the document is made, because from then on the document may ask the host for
        // frames.
        host.profile = profile;
        doc = std::make_unique<CAnalyzerDoc>(h.app, host, host);
        // Each window kind is marked available, so that what a test sees opened depends on the
        // layout, the vehicle and the loaded tests.
        for (int kind = 0; kind < kWindowKindCount; ++kind) {
            doc->GetWindowKindSlot(static_cast<WindowKind>(kind)).available = 1;
        }
        doc->AddView(&view);
    }
    // Members are destroyed in reverse order, the view before the document. Without this reset the
    // document would outlive a view that is still added to it.
    void TearDown() override { doc.reset(); }
    // A layout after the current one, named, with windows of the types to be shown (not open),
    // and its snap mode as a mark of which layout was loaded.
    ILayout* AddLayout(const std::string& name, std::initializer_list<int> types, int mark) {
        // The current layout is only swapped out for the time it takes to fill the new one; it is
        // put back at the end, so a test still starts from the layout it had.
        ILayout* current = profile->GetCurrentLayout();
        ILayout* layout = profile->CreateLayout(nullptr);
        layout->SetName(name);
        (void)layout->SetSnapMode(mark);
        // OpenWindow works on the current layout, so the new one must be current while its windows
        // are made.
        profile->SetCurrentLayout(layout);
        // With forgetting off, a window that is opened and closed at once stays in the layout as
        // one to be shown. That is what LoadLayout later opens.
        profile->SetForgetClosedWindows(false);
        for (const int type : types) {
            (void)profile->CloseWindow(profile->OpenWindow(type));
        }
        // Forgetting is switched on again before the old layout returns, so that windows closed by
        // the test itself are treated in the usual way.
        profile->SetForgetClosedWindows(true);
        profile->SetCurrentLayout(current);
        return layout;
    }
    // Sorted, so the comparisons do not depend on the order in which the profile lists its
    // layouts.
    std::vector<std::string> LayoutNames() const {
        std::vector<std::string> names;
        profile->GetLayoutNames(names);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The test is handed straight to the document, without a load command, and takes the next free
    // id, so the helper can be called again for another document.
    void LoadTest() { (void)doc->AppendLoadedTest(h.MakeTest(doc->GetFreeTestId(), "A", "a.tlx")); }
    // As at the next run: the profile is saved, the document goes, the profile is read again
    // and a new document loads a test.
    void RestartWithSavedProfile() {
        testsupport::TempDir dir;
        const std::string path = dir.File("Analysis.xml");
        // Saved while the windows are still open: closing them changes the profile through
        // LayoutFrame::Close, and the file would then describe a layout without them. A failed
        // ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(profile->Save(path, nullptr, nullptr));
        doc->CloseAllAnalysisWindows();
        // The view survives the restart and is added to the next document by SetUp, so the old
        // document has to let go of it first.
        doc->RemoveView(&view);
        doc.reset();
        ASSERT_TRUE(profile->Load(path, nullptr, nullptr));
        // Gives a fresh document whose slots hold nothing from the earlier one, so what a test
        // finds afterwards comes from the profile that was read.
        SetUp();
        LoadTest();
    }
    // The suspension settings of the current layout's suspension window, or null.
    ISalvaDatiSospensioni* LayoutSuspensionSettings() const {
        // Looked up anew on each call, because loading a layout makes another one current and a
        // kept pointer would describe the wrong window.
        IFinestra* window = profile->GetCurrentLayout()->GetSuspensionWindow();
        return window != nullptr ? window->GetSettingsSospensioni() : nullptr;
    }
    ViewMode SuspensionSlotMode() {
        return doc->GetWindowKindSlot(WindowKind::Suspension).viewMode;
    }
    // The hints become plain numbers, so that a whole sequence can be compared, and printed on
    // failure, in one line.
    std::vector<int> Hints() const {
        std::vector<int> out;
        for (const SReceivedHint& r : received) {
            out.push_back(static_cast<int>(r.hint));
        }
        return out;
    }

    // The order of these members matters: the application comes before the document made on it,
    // and the received list before the view that writes to it.
    testsupport::DocumentHarness h;
    LayoutHost host;
    IProfile* profile = nullptr;
    std::unique_ptr<CAnalyzerDoc> doc;
    std::vector<SReceivedHint> received;
    RecordingView view{"browser", received};
};

TEST_F(DocCommands, LoadTestAndTheSpaceKeyReachTheViews) {
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kLoadTest));
    // A 7 comes first in both sequences of this test; the second number is what tells the two
    // notices apart.
    EXPECT_EQ(Hints(), (std::vector<int>{7, 23}));
    received.clear();
    doc->NotifyBarsToggled();
    EXPECT_EQ(Hints(), (std::vector<int>{7, 33}));
    // False means that the id is not one of the document's own commands. The same id is answered
    // by GetWindowCommandState, as a later test shows.
    EXPECT_FALSE(doc->RunDocumentCommand(cmd::kChannelsGraph));
}

TEST_F(DocCommands, ArrangementsFollowTheCurrentWindowOfTheCurrentLayout) {
    ILayout* layout = profile->GetCurrentLayout();
    // A window of type 5 takes no arrangement, so all three commands are disabled and unticked
    // while it is the current one.
    IFinestra* gps = profile->OpenWindow(5);
    layout->SetCurrentWindow(gps);
    for (const unsigned id : {32921U, 32922U, 32923U}) {
        const std::optional<SCommandState> state = doc->GetDocumentCommandState(id);
        ASSERT_TRUE(state.has_value());
        EXPECT_FALSE(state->enabled) << id;
        EXPECT_FALSE(state->checked) << id;
    }
    IFinestra* graph = profile->OpenWindow(1);
    layout->SetCurrentWindow(graph);
    // Arrangement 2 is the mixed one, so of the three commands only kMixedGraphs is ticked.
    // Further down, the overlapped command stores 1.
    int mixed = 2;
    (void)graph->SetArrangement(mixed);
    const std::pair<unsigned, bool> checks[] = {
        {cmd::kOverlappedGraphs, false}, {cmd::kTiledGraphs, false}, {cmd::kMixedGraphs, true}};
    for (const auto& [id, checked] : checks) {
        const std::optional<SCommandState> state = doc->GetDocumentCommandState(id);
        EXPECT_TRUE(state->enabled) << id;
        EXPECT_EQ(state->checked, checked) << id;
    }
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kOverlappedGraphs));
    EXPECT_EQ(graph->GetArrangement(), 1);
    ASSERT_EQ(Hints(), (std::vector<int>{7, 17}));
    // The second hint carries the window that changed. std::get throws when the payload holds
    // another type, so this line checks the kind of payload as well.
    EXPECT_EQ(std::get<IFinestra*>(received[1].payload), graph);
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kOverlappedGraphs)->checked);
}

TEST_F(DocCommands, CommandsOnTestsAreEnabledOnlyWithATestLoaded) {
    // Asks for the state of seven commands anew on each call. The optional is used without a
    // check, so each id listed must be one that the document answers.
    const auto enabled = [&] {
        std::vector<bool> out;
        for (const unsigned id : {32786U, 32823U, 32859U, 32867U, 32900U, 32902U, 33507U}) {
            out.push_back(doc->GetDocumentCommandState(id)->enabled);
        }
        return out;
    };
    // The round brackets matter: they make seven equal flags, where braces would make a list of
    // the two values.
    EXPECT_EQ(enabled(), std::vector<bool>(7, false));
    std::unique_ptr<CTLX> test = h.MakeTest(doc->GetFreeTestId(), "A", "a.tlx");
    CTLX* loaded = doc->AppendLoadedTest(std::move(test));
    EXPECT_EQ(enabled(), std::vector<bool>(7, true));
    (void)doc->RemoveLoadedTest(loaded);
    // Removing the only test disables the commands again, so the state follows the loaded tests
    // and is not set once for good.
    EXPECT_EQ(enabled(), std::vector<bool>(7, false));
}

TEST_F(DocCommands, TheManualCommandsNeedTheirWindowsFromTheHost) {
    const auto enabled = [&] {
        return std::vector<bool>{doc->GetDocumentCommandState(cmd::kManual)->enabled,
                                 doc->GetDocumentCommandState(cmd::kCheckDocumentation)->enabled};
    };
    // The harness's host gives no windows for them: neither is offered, and F1 does nothing.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
    // True says that the command belongs to the document, not that something happened: it is
    // disabled here and still counts as handled.
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kManual));
    EXPECT_FALSE(doc->IsDocumentationCheckRunning());

    // With them, F1 finds no manual and offers the download (answered No).
    RecordingDocumentationUi documentation;
    // The windows are put into the host before the second document is made, so that it finds them
    // from its construction on.
    host.documentationUi = &documentation;
    doc->RemoveView(&view);
    doc.reset();
    doc = std::make_unique<CAnalyzerDoc>(h.app, host, host);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kManual));
    EXPECT_EQ(documentation.boxes,
              std::vector<std::string>{
                  "No VEK help files are installed. Do you want to download them from VEK "
                  "website?"});
    EXPECT_FALSE(doc->IsDocumentationCheckRunning());
    // The recorder is a local object and dies when the test body ends, before TearDown runs. The
    // document must go first, and the host must then forget the pointer.
    doc.reset();
    host.documentationUi = nullptr;
}

TEST_F(DocCommands, SnapAndDeltaChecksFollowTheDocument) {
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kSnap)->checked);
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kSnap));
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kSnap)->checked);
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kToggleDelta)->checked);
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kToggleDelta));
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kToggleDelta)->checked);
    // No value differs from a disabled state: this command is not the document's to answer.
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kChannelsGraph).has_value());
}

TEST_F(DocCommands, TheBrowserIsReachedThroughTheApplication) {
    // The old text shows that a failed call empties the string and does not leave it as it was.
    std::string filter = "stale";
    // Without a browser the tab is -1, which cannot be mistaken for the first tab, 0.
    EXPECT_EQ(doc->GetBrowserTab(), -1);
    EXPECT_FALSE(doc->GetBrowserSelectionFilter(filter));
    EXPECT_EQ(filter, "");
    doc->SelectBrowserTab(1); // nothing to reach

    FakeBrowser browser;
    h.app.testsBrowser = &browser;
    doc->SelectBrowserTab(1);
    EXPECT_EQ(browser.tab, 1);
    EXPECT_EQ(doc->GetBrowserTab(), 1);
    EXPECT_TRUE(doc->GetBrowserSelectionFilter(filter));
    EXPECT_EQ(filter, "Circuit = 'Imola'");
    // The browser is local to this test, while the application lives on until the fixture is
    // destroyed, so the pointer is cleared here.
    h.app.testsBrowser = nullptr;
}

// --- Layouts ------------------------------------------------------------------------------------

TEST_F(DocCommands, DigitKeysLoadTheLayoutsAroundTheCurrentOne) {
    (void)AddLayout("Qualifying", {3}, 0);
    (void)AddLayout("Race", {4}, 1);
    // The default layout and the two just added.
    ASSERT_EQ(profile->GetLayoutCount(), 3);
    struct Step {
        int key;
        int wantMark; // the snap mode of the layout loaded
    };
    // Key 3: the walk that skips the working copy ends at the second: the last layout of the
    // list is loaded, the working copy of Race.
    const Step steps[] = {{Qt::Key_1, 0}, {Qt::Key_2, 1}, {Qt::Key_3, 1},
                          {Qt::Key_4, 1}, {Qt::Key_9, 1}, {Qt::Key_0, 1}};
    // The steps build on each other: each key is pressed with the layout loaded by the step
    // before. Keys 4, 9 and 0 load nothing, so the mark stays at the 1 left by key 3.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key - Qt::Key_0);
        received.clear();
        doc->SelectLayoutByKey(step.key);
        // Only these keys find a layout. For key 9, for example, no opening hint is expected and
        // the mark is still 1.
        const bool loads = step.key >= Qt::Key_1 && step.key <= Qt::Key_3;
        EXPECT_EQ(std::count_if(received.begin(), received.end(),
                                [](const SReceivedHint& r) {
                                    return r.hint == ViewHint::LayoutWindowsOpened;
                                }),
                  loads ? 1 : 0);
        EXPECT_EQ(profile->GetCurrentLayout()->GetSnapMode(), step.wantMark);
        // What is loaded is a working copy under the default name, so the name cannot tell which
        // layout was chosen; only the mark can.
        EXPECT_EQ(profile->GetCurrentLayout()->GetName(), "VEK_default_layout");
        // The list stays at three names after each key, so a new working copy takes the place of
        // the old one.
        EXPECT_EQ(LayoutNames(),
                  (std::vector<std::string>{"Qualifying", "Race", "VEK_default_layout"}));
    }
}

TEST_F(DocCommands, LoadingALayoutClosesTheWindowsAndOpensItsOwn) {
    LoadTest();
    // The types 3, 4 and 12 come back below as the XY, histogram and suspension views, in the
    // order given here.
    ILayout* saved = AddLayout("Setup", {3, 4, 12}, 0);
    (void)doc->OpenAnalysisFrame(WindowKind::GGAcceleration, LayoutWindowType::GGAcceleration,
                                 AnalysisFrameClass::Standard, "CView_GG", -1, -1);
    ASSERT_EQ(doc->GetWindowKindSlot(WindowKind::GGAcceleration).openFrames.size(), 1U);
    host.opened.clear();
    received.clear();
    doc->LoadLayout(saved);
    // The old window is closed before the first new one opens, and the windows open in the order
    // in which the layout holds them.
    EXPECT_EQ(host.opened,
              (std::vector<std::string>{"Close CView_GG", "Open CView_MisXY",
                                        "Open CView_MisIstogramma", "Open CView_SospensioniAuto"}));
    EXPECT_TRUE(doc->GetWindowKindSlot(WindowKind::GGAcceleration).openFrames.empty());
    EXPECT_EQ(LayoutNames(), (std::vector<std::string>{"Setup", "VEK_default_layout"}));
    // The document must point at the working copy that is current now, not at the layout it had
    // before the load.
    EXPECT_EQ(doc->GetLayout(), profile->GetCurrentLayout());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[1].hint, ViewHint::LayoutWindowsOpening);
    EXPECT_EQ(received.back().hint, ViewHint::LayoutWindowsOpened);
}

TEST_F(DocCommands, ASuspensionWindowIsNotOpenedForAKart) {
    LoadTest();
    // Set before the load, since the vehicle type decides which of the layout's windows are
    // opened.
    h.app.vehicle.type = VehicleType::Kart;
    // The suspension window is put first on purpose: leaving it out must not stop the XY window
    // after it from opening.
    ILayout* saved = AddLayout("Kart", {12, 3}, 0);
    doc->LoadLayout(saved);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"Open CView_MisXY"}));
}

TEST_F(DocCommands, TheChosenSuspensionModeIsKeptByTheLayoutsSuspensionWindow) {
    LoadTest();
    // With modality 2 the slot takes the mode stored in the layout's window; the next test shows
    // modality 0, where the stored mode is passed over.
    profile->SetShowSettingModality(2);
    doc->LoadLayout(AddLayout("Car", {12, 3}, 0));
    ASSERT_NE(LayoutSuspensionSettings(), nullptr);
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::Basic); // the window's stored 0
    host.opened.clear();
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kSuspensionAdvanced));
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::Advanced);
    // The command writes to the slot and to the window's settings: Advanced is stored as 1, Basic
    // as 0.
    EXPECT_EQ(LayoutSuspensionSettings()->GetSelectSetModeInAll(), 1);
    EXPECT_TRUE(host.opened.empty()); // the open suspension window is activated

    RestartWithSavedProfile();
    ASSERT_NE(LayoutSuspensionSettings(), nullptr);
    EXPECT_EQ(LayoutSuspensionSettings()->GetSelectSetModeInAll(), 1);
    // Set to the other mode first, so that Advanced can only come from the 1 stored in the profile
    // when the layout is loaded.
    doc->GetWindowKindSlot(WindowKind::Suspension).viewMode = ViewMode::Basic;
    host.opened.clear();
    doc->LoadLayout(profile->GetCurrentLayout());
    EXPECT_EQ(host.opened,
              (std::vector<std::string>{"Open CView_SospensioniAuto", "Open CView_MisXY"}));
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::Advanced);

    // Basic is stored as well; a stored mode outside the three is limited.
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kSuspensionBasic));
    EXPECT_EQ(LayoutSuspensionSettings()->GetSelectSetModeInAll(), 0);
    // 7 is beyond the last mode, so the load ends at ViewMode::All and does not turn the number
    // into a mode that does not exist.
    LayoutSuspensionSettings()->SetSelectSetModeInAll(7);
    doc->LoadLayout(profile->GetCurrentLayout());
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::All);
}

TEST_F(DocCommands, WithoutModeAllTheSuspensionSlotTakesTheProfilesMode) {
    LoadTest();
    profile->SetShowSettingModality(2);
    doc->LoadLayout(AddLayout("Car", {12}, 0));
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kSuspensionAdvanced));
    // The window still holds the 1 stored by the command above, but modality 0 now decides and
    // gives Basic.
    profile->SetShowSettingModality(0);
    doc->LoadLayout(profile->GetCurrentLayout());
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::Basic);
    ASSERT_NE(LayoutSuspensionSettings(), nullptr);
    EXPECT_EQ(LayoutSuspensionSettings()->GetSelectSetModeInAll(), 1); // left alone
}

TEST_F(DocCommands, ASuspensionModeCommandWithoutASuspensionWindowStoresNothing) {
    LoadTest();
    profile->SetShowSettingModality(2);
    doc->LoadLayout(AddLayout("Graphs", {3}, 0));
    // Makes sure that there is no window to store the mode in when the command runs.
    ASSERT_EQ(profile->GetCurrentLayout()->GetSuspensionWindow(), nullptr);
    host.opened.clear();
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kSuspensionAdvanced));
    EXPECT_EQ(SuspensionSlotMode(), ViewMode::Advanced);
    // The window the command then opens starts with the stored mode's default.
    EXPECT_EQ(host.opened, (std::vector<std::string>{"Open CView_SospensioniAuto"}));
    // The command has opened a window by now. It holds 0 although the slot is Advanced, because
    // the mode was chosen before the window existed.
    ASSERT_NE(LayoutSuspensionSettings(), nullptr);
    EXPECT_EQ(LayoutSuspensionSettings()->GetSelectSetModeInAll(), 0);
}

TEST_F(DocCommands, TheMeasuresGraphOnlyFlagOpensOneMeasuresGraph) {
    // The layout holds an XY window but no measures graph, which is the case the flag is for.
    ILayout* saved = AddLayout("No graph", {3}, 0);
    doc->LoadLayout(saved);
    EXPECT_TRUE(host.opened.empty()); // no test loaded: no window opens
    LoadTest();
    // The layout's XY window stays shut even though a test is loaded now: with the flag set, only
    // the missing graph is opened.
    doc->OpenLayoutWindows(true);
    EXPECT_EQ(host.opened, (std::vector<std::string>{"Open CView_MisTimeDist"}));
    host.opened.clear();
    doc->OpenLayoutWindows(true); // one is shown now
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(DocCommands, OpeningALayoutBringsSnapAndPlotBaseInLine) {
    ILayout* layout = profile->GetCurrentLayout();
    (void)layout->SetSnapMode(1);
    (void)layout->SetPlotBase(0);
    // No test is loaded, so no frame opens, yet the plot state is still brought in line with the
    // layout: snap mode 1 is taken over and plot base 0 becomes Time.
    doc->OpenLayoutWindows(false);
    EXPECT_EQ(doc->GetPlotState().SnapMode, 1);
    EXPECT_EQ(doc->GetPlotState().PlotBase, data::PlotBase::Time);
}

} // namespace

TEST_F(DocCommands, OnlyCommandsThatCanBeTickedHaveACheckState) {
    struct SCase {
        unsigned id;
        const char* name;
        bool window; // answered by GetWindowCommandState
        bool hasCheckState;
    };
    const SCase cases[] = {
        {cmd::kUnloadTest, "Unload test", false, false},
        {cmd::kExportToExcel, "Export to Excel", false, false},
        {cmd::kNewMap, "New map", false, false},
        {cmd::kRemoveProfile, "Remove Profile", false, false},
        {cmd::kManual, "Manual", false, false},
        {cmd::kCheckDocumentation, "Check for updated documentation online", false, false},
        {cmd::kSnap, "Snap ON/OFF", false, true},
        {cmd::kToggleDelta, "Delta ON/OFF", false, true},
        // Disabled without a graph window, still with their check state.
        {cmd::kOverlappedGraphs, "Overlapped graphs", false, true},
        {cmd::kMixedGraphs, "Mixed graphs", false, true},
        {cmd::kDataAnimation, "Data animation", true, true},
        {cmd::kZoomEnable, "Zoom Enable", true, true},
        {cmd::kZoomToOneLap, "Zoom to 1 lap", true, false},
        {cmd::kChannelsGraph, "Channels", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SCommandState> state =
            c.window ? doc->GetWindowCommandState(c.id) : doc->GetDocumentCommandState(c.id);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->hasCheckState, c.hasCheckState);
        // A command that cannot be ticked must not report a tick either, so that a caller looking
        // at the checked flag alone is not misled.
        if (!state->hasCheckState) {
            EXPECT_FALSE(state->checked);
        }
    }
}

TEST_F(DocCommands, DataExportRunsTheDialogForTheTestTheCommandWorksOn) {
    // Keeps only the dialog calls, found by how their text begins, then clears the host's list, so
    // each check sees only what happened since the one before.
    const auto dialogs = [&] {
        std::vector<std::string> out;
        for (const std::string& call : host.calls) {
            if (call.rfind("ChooseTest", 0) == 0 || call.rfind("DataExport", 0) == 0) {
                out.push_back(call);
            }
        }
        host.calls.clear();
        return out;
    };
    // The command must also be in the document's list of commands, not merely work when it is run
    // directly.
    ASSERT_NE(std::find(CAnalyzerDoc::DocumentCommands().begin(),
                        CAnalyzerDoc::DocumentCommands().end(), cmd::kExportToExcel),
              CAnalyzerDoc::DocumentCommands().end());
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kExportToExcel));
    EXPECT_TRUE(dialogs().empty()); // no test: nothing
    CTLX* a = doc->AppendLoadedTest(h.MakeTest(doc->GetFreeTestId(), "A", "a.tlx"));
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kExportToExcel));
    // With one test loaded there is no question which one is meant, so the export opens without a
    // choice.
    EXPECT_EQ(dialogs(),
              std::vector<std::string>{"DataExport " + a->GetTestName() + " (toggle blocked)"});
    CTLX* b = doc->AppendLoadedTest(h.MakeTest(doc->GetFreeTestId(), "B", "b.tlx"));
    host.chosenTest = nullptr; // cancelled
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kExportToExcel));
    // With two tests the choice comes first, and cancelling it ends the command: no DataExport
    // call follows.
    EXPECT_EQ(dialogs(),
              std::vector<std::string>{"ChooseTest Select test to convert (toggle blocked)"});
    host.chosenTest = b;
    // Counted just before the run, because loading the two tests may have sent hints of its own.
    const std::size_t hints = received.size();
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kExportToExcel));
    EXPECT_EQ(dialogs(),
              (std::vector<std::string>{"ChooseTest Select test to convert (toggle blocked)",
                                        "DataExport " + b->GetTestName() + " (toggle blocked)"}));
    EXPECT_EQ(received.size(), hints); // no hint
    // Each dialog was logged with the toggle blocked, so this checks that the block is lifted
    // again when the command ends.
    EXPECT_TRUE(host.barToggleEnabled);
}
