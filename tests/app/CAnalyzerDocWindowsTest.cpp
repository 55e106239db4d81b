#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingView;
using testsupport::SReceivedHint;

// A frame as the window system keeps one: closing it leaves its kind's list, detaches its view
// and tells the profile, as the real frames do.
class WindowFrame : public IAnalysisFrame {
public:
    WindowFrame(CAnalyzerDoc& doc, IProfile* profile, IFinestra* window, bool trackMap,
                std::vector<std::string>& log, std::vector<SReceivedHint>& hints)
        : m_doc(doc), m_profile(profile), m_window(window), m_trackMap(trackMap), m_log(log),
          view("view", hints, this) {
        m_doc.AddView(&view);
    }
    void Close() override {
        m_log.push_back("Close " + title);
        closed = true;
        if (m_list != nullptr) {
            std::erase(*m_list, this);
        }
        m_doc.RemoveView(&view);
        if (m_profile != nullptr && m_window != nullptr) {
            (void)m_profile->CloseWindow(m_window);
        }
    }
    void Activate() override { m_log.push_back("Activate " + title); }
    void Restore() override { m_log.push_back("Restore " + title); }
    bool IsActive() const override { return active; }
    bool IsTrackMapFrame() const override { return m_trackMap; }
    IFinestra* GetLayoutWindow() const override { return m_window; }
    std::string GetTitle() const override { return title; }
    void SetTitle(const std::string& text) override { title = text; }
    void SetBigIcon(int id) override { icon = id; }
    void SetFrameList(std::vector<IAnalysisFrame*>* list) override { m_list = list; }
    void ShowWithInitialUpdate() override { m_log.push_back("Show " + title); }

    std::string title;
    int icon = 0;
    bool active = false;
    bool closed = false;

private:
    CAnalyzerDoc& m_doc;
    IProfile* m_profile;
    IFinestra* m_window;
    bool m_trackMap;
    std::vector<std::string>& m_log;
    std::vector<IAnalysisFrame*>* m_list = nullptr;

public:
    RecordingView view;
};

// The host makes frames only for registered view classes and answers the multiview dialog.
class FrameHost : public testsupport::RecordingHost {
public:
    IAnalysisFrame* CreateAnalysisFrame(AnalysisFrameClass frameClass,
                                        LayoutWindowType layoutWindowType,
                                        const std::string& viewClass, int tileIndex,
                                        int tileCount) override {
        const int windowType = static_cast<int>(layoutWindowType);
        Log("Create " + viewClass + " " + std::to_string(windowType) + " " +
            std::to_string(tileIndex) + " " + std::to_string(tileCount));
        if (!registered.contains(viewClass)) {
            return nullptr;
        }
        IProfile* profile = doc->GetProfile();
        frames.push_back(std::make_unique<WindowFrame>(
            *doc, profile, profile->OpenWindow(windowType),
            frameClass == AnalysisFrameClass::TrackMap, calls, hints));
        return frames.back().get();
    }
    std::optional<SMultiviewAnswer>
    RunMultiviewDialog(const std::vector<IAnalysisFrame*>& shown) override {
        std::string line = "Multiview";
        for (IAnalysisFrame* frame : shown) {
            line += " [" + frame->GetTitle() + "]";
        }
        Log(line);
        return multiviewAnswer;
    }
    bool StartReopenTimer(int timerId, int delayMs) override {
        Log("Timer " + std::to_string(timerId) + " " + std::to_string(delayMs));
        return true;
    }

    CAnalyzerDoc* doc = nullptr;
    std::set<std::string> registered{"CView_MisTimeDist", "CView_SplitMappa", "CView_Mappa",
                                     "CViewCarburazione", "CView_GG"};
    std::optional<SMultiviewAnswer> multiviewAnswer;
    std::vector<std::unique_ptr<WindowFrame>> frames;
    std::vector<SReceivedHint> hints;
};

class AnalyzerDocWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A case that sets up again ends the document before, as only one lives at a time.
        doc.reset();
        doc = std::make_unique<CAnalyzerDoc>(harness.app, host, host);
        host.doc = doc.get();
        for (int kind = 0; kind < kWindowKindCount; ++kind) {
            doc->GetWindowKindSlot(static_cast<WindowKind>(kind)).available = 1;
        }
    }
    void TearDown() override { doc.reset(); }
    WindowFrame& Frame(std::size_t index) { return *host.frames.at(index); }
    std::vector<IAnalysisFrame*>& Open(WindowKind kind) {
        return doc->GetWindowKindSlot(kind).openFrames;
    }

    testsupport::DocumentHarness harness;
    FrameHost host;
    std::unique_ptr<CAnalyzerDoc> doc;
};

// --- Hints --------------------------------------------------------------------------------------

struct SHintStep {
    int hint;
    int payload; // the plot-cursor id of hint 9
    bool fromFirstView;
};

std::string Delivered(const std::vector<SReceivedHint>& log) {
    std::string text;
    for (const SReceivedHint& received : log) {
        text +=
            (text.empty() ? "" : " ") + received.view + ":" + std::to_string(int(received.hint));
    }
    return text;
}

TEST_F(AnalyzerDocWindows, HintsReachTheViewsWithTheDocumentsOwnHintsFirst) {
    struct SCase {
        const char* name;
        std::vector<SHintStep> sent;
        const char* received;
    };
    const std::vector<SCase> cases = {
        {"plot cursor 0 first", {{9, 0, false}}, ""},
        {"plot cursor 251 twice", {{9, 251, false}, {9, 251, false}}, "a:9 b:9"},
        {"plot cursor back to 0", {{9, 299, false}, {9, 0, false}}, "a:9 b:9 a:9 b:9"},
        {"segment moved", {{14, 0, false}}, "a:8 b:8 a:14 b:14"},
        {"reference speed", {{3, 0, false}}, "a:7 b:7 a:3 b:3"},
        {"cursor moved", {{1, 0, false}}, "a:1 b:1"},
        {"application activated", {{29, 0, false}}, "a:29 b:29"},
        {"view activated by a", {{34, 0, true}}, "a:7 b:7 b:34"},
        {"never-sent number", {{27, 0, false}}, "a:7 b:7 a:27 b:27"},
        {"unknown number", {{77, 0, false}}, "a:7 b:7 a:77 b:77"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SReceivedHint> log;
        RecordingView a("a", log);
        RecordingView b("b", log);
        doc->AddView(&a);
        doc->AddView(&b);
        for (const SHintStep& step : c.sent) {
            const int payload = step.payload;
            doc->SendViewHint(step.fromFirstView ? &a : nullptr, static_cast<ViewHint>(step.hint),
                              step.hint == 9 ? HintPayload(&payload) : HintPayload());
        }
        EXPECT_EQ(Delivered(log), c.received);
        doc->RemoveView(&a);
        doc->RemoveView(&b);
    }
}

TEST_F(AnalyzerDocWindows, AViewAskingToCloseOnUnloadHasItsFrameGoneWhenTheHintReturns) {
    doc->ToggleAnalysisWindow(WindowKind::MeasuresGraph, LayoutWindowType::MeasuresGraph,
                              "CView_MisTimeDist");
    ASSERT_EQ(host.frames.size(), 1U);
    WindowFrame& frame = Frame(0);
    IFinestra* window = frame.GetLayoutWindow();
    ASSERT_NE(window, nullptr);
    // The frame's own leaving is bypassed, as a frame whose destruction comes later would do.
    frame.SetFrameList(nullptr);
    frame.view.onUpdate = [&](ViewHint hint) {
        if (hint == ViewHint::TestUnloaded) {
            doc->AddViewToClose(&frame.view);
        }
    };
    const int left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);

    EXPECT_TRUE(frame.closed);
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
        const auto& frames = Open(static_cast<WindowKind>(kind));
        EXPECT_EQ(std::count(frames.begin(), frames.end(), &frame), 0) << kind;
    }
    EXPECT_TRUE(window->IsToBeShown());
    EXPECT_FALSE(window->IsShown());
}

TEST_F(AnalyzerDocWindows, ACloseRequestOutsideTheClosingHintsIsDroppedAtTheNextOne) {
    doc->ToggleAnalysisWindow(WindowKind::MeasuresGraph, LayoutWindowType::MeasuresGraph,
                              "CView_MisTimeDist");
    WindowFrame& frame = Frame(0);
    doc->AddViewToClose(&frame.view);
    doc->SendViewHint(nullptr, ViewHint::TrackMapChanged);
    EXPECT_FALSE(frame.closed);

    frame.view.onUpdate = [&](ViewHint hint) {
        if (hint == ViewHint::TrackMapChanged) {
            doc->AddViewToClose(&frame.view);
        }
    };
    doc->SendViewHint(nullptr, ViewHint::TrackMapChanged);
    EXPECT_TRUE(frame.closed);
    EXPECT_TRUE(Open(WindowKind::MeasuresGraph).empty());
}

TEST_F(AnalyzerDocWindows, AViewClosedDuringTheBroadcastIsNotCalledAfterwards) {
    std::vector<SReceivedHint> log;
    RecordingView first("first", log);
    RecordingView second("second", log);
    doc->AddView(&first);
    doc->AddView(&second);
    first.onUpdate = [&](ViewHint) { doc->RemoveView(&second); };
    doc->SendViewHint(nullptr, ViewHint::ReferenceSpeedChanged);
    EXPECT_EQ(Delivered(log), "first:7 first:3");
}

// --- Toggle rules ---------------------------------------------------------------------------

TEST_F(AnalyzerDocWindows, KindCommandsOpenActivateOrCloseAfterTheMultipleViewsSetting) {
    struct SCase {
        const char* name;
        int multipleViews;
        unsigned command;
        int presses;
        bool activeBeforeLast; // the open frame is the active child at the last press
        std::optional<SMultiviewAnswer> answer;
        std::vector<std::string> titles; // open frames of the kind afterwards
        const char* lastCall;
    };
    // clang-format off
    const std::vector<SCase> cases = {
        {"off, first press", 0, cmd::kChannelsGraph, 1, false, {}, {"Measures Graph"},
         "Show Measures Graph"},
        {"off, second press while active", 0, cmd::kChannelsGraph, 2, true, {}, {},
         "Close Measures Graph"},
        {"off, second press while another is active", 0, cmd::kChannelsGraph, 2, false, {},
         {"Measures Graph"}, "Activate Measures Graph"},
        {"on, new window from the dialog", 1, cmd::kChannelsGraph, 2, false,
         SMultiviewAnswer{MultiviewChoice::NewWindow, nullptr},
         {"Measures Graph (1)", "Measures Graph (2)"}, "Show Measures Graph (2)"},
        {"on, dialog cancelled", 1, cmd::kChannelsGraph, 2, false, std::nullopt,
         {"Measures Graph (1)"}, "Multiview [Measures Graph (1)]"},
        {"on, split times as when off", 1, cmd::kSplitTimes, 2, true, {}, {}, "Close Split report"},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        harness.app.multipleViews = c.multipleViews;
        host.multiviewAnswer = c.answer;
        for (int press = 0; press < c.presses; ++press) {
            if (press == c.presses - 1 && !host.frames.empty()) {
                Frame(0).active = c.activeBeforeLast;
            }
            EXPECT_TRUE(doc->RunWindowCommand(c.command));
        }
        const WindowKind kind =
            c.command == cmd::kChannelsGraph ? WindowKind::MeasuresGraph : WindowKind::SplitTimes;
        std::vector<std::string> titles;
        for (IAnalysisFrame* frame : Open(kind)) {
            titles.push_back(frame->GetTitle());
        }
        EXPECT_EQ(titles, c.titles);
        // The dialog runs with the bar toggle blocked around it; the rest is what matters here.
        std::vector<std::string> calls = host.calls;
        std::erase_if(
            calls, [](const std::string& call) { return call.starts_with("SetBarToggleEnabled"); });
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.lastCall);
        TearDown();
        host.calls.clear();
        host.frames.clear();
    }
}

TEST_F(AnalyzerDocWindows, AnUnavailableKindOpensNothingAndItsCommandIsDisabledUnchecked) {
    doc->GetWindowKindSlot(WindowKind::MeasuresGraph).available = 0;
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kChannelsGraph));
    EXPECT_TRUE(host.frames.empty());
    EXPECT_TRUE(Open(WindowKind::MeasuresGraph).empty());
    const std::optional<SCommandState> state = doc->GetWindowCommandState(cmd::kChannelsGraph);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->enabled);
    EXPECT_FALSE(state->checked);
}

TEST_F(AnalyzerDocWindows, AnUnregisteredViewClassMakesNoFrameAndLeavesTheSlot) {
    EXPECT_EQ(doc->OpenAnalysisFrame(WindowKind::XYPlot, LayoutWindowType::XYPlot,
                                     AnalysisFrameClass::Standard, "CView_MisXY", -1, -1),
              nullptr);
    EXPECT_TRUE(Open(WindowKind::XYPlot).empty());
    EXPECT_EQ(host.calls.back(), "Create CView_MisXY 3 -1 -1");
}

TEST_F(AnalyzerDocWindows, CommandStatesFollowTheOpenFrames) {
    EXPECT_EQ(doc->GetWindowCommandState(cmd::kChannelsGraph)->checked, false);
    EXPECT_FALSE(doc->GetWindowCommandState(cmd::kDataAnimation)->enabled);
    EXPECT_FALSE(doc->GetWindowCommandState(cmd::kZoomEnable)->enabled);
    doc->ToggleAnalysisWindow(WindowKind::MeasuresGraph, LayoutWindowType::MeasuresGraph,
                              "CView_MisTimeDist");
    EXPECT_TRUE(doc->GetWindowCommandState(cmd::kChannelsGraph)->enabled);
    EXPECT_TRUE(doc->GetWindowCommandState(cmd::kChannelsGraph)->checked);
    EXPECT_TRUE(doc->GetWindowCommandState(cmd::kDataAnimation)->enabled);
    EXPECT_TRUE(doc->GetWindowCommandState(cmd::kZoomEnable)->enabled);
    EXPECT_TRUE(doc->GetWindowCommandState(cmd::kZoomToOneLap)->enabled);
    EXPECT_FALSE(doc->GetWindowCommandState(12345).has_value());
}

// --- Other cases ---------------------------------------------------------------------------

TEST_F(AnalyzerDocWindows, CloseAllClosesEveryKindAndKeepsTheWindowsToBeShown) {
    doc->ToggleAnalysisWindow(WindowKind::Carburation, LayoutWindowType::Carburation,
                              "CViewCarburazione");
    doc->ToggleAnalysisWindow(WindowKind::GGAcceleration, LayoutWindowType::GGAcceleration,
                              "CView_GG");
    doc->OnShowTrackMap();
    ASSERT_EQ(host.frames.size(), 3U);
    doc->CloseAllAnalysisWindows();
    for (const auto& frame : host.frames) {
        SCOPED_TRACE(frame->title);
        EXPECT_TRUE(frame->closed);
        EXPECT_TRUE(frame->GetLayoutWindow()->IsToBeShown());
    }
    for (const WindowKind kind :
         {WindowKind::Carburation, WindowKind::GGAcceleration, WindowKind::TrackMap}) {
        EXPECT_TRUE(Open(kind).empty());
    }
}

TEST_F(AnalyzerDocWindows, TheTrackMapCommandRestoresTheMapBeforeClosingIt) {
    doc->GetWindowKindSlot(WindowKind::TrackMap).available = 0; // gates only the command state
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kTrackMap));
    ASSERT_EQ(Open(WindowKind::TrackMap).size(), 1U);
    EXPECT_EQ(Frame(0).title, "Track map");
    host.calls.clear();
    EXPECT_TRUE(doc->RunWindowCommand(cmd::kTrackMap));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Restore Track map", "Close Track map"}));
    EXPECT_TRUE(Open(WindowKind::TrackMap).empty());
}

TEST_F(AnalyzerDocWindows, AReopenStartsTheTimerOfItsKindOnly) {
    EXPECT_TRUE(doc->ScheduleWindowReopen(15, 80));
    EXPECT_FALSE(doc->ScheduleWindowReopen(19, 80));
    EXPECT_FALSE(doc->ScheduleWindowReopen(-1, 80));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Timer 15 80"}));
}

TEST_F(AnalyzerDocWindows, TitlesAndIconsComeFromTheLayoutWindowType) {
    struct SCase {
        VehicleType vehicleType;
        LayoutWindowType layoutWindowType;
        const char* viewClass;
        const char* title;
        int icon;
    };
    host.registered.insert("CView_AssettoAuto");
    const std::vector<SCase> cases = {
        {VehicleType::Car, LayoutWindowType::MeasuresGraph, "CView_MisTimeDist", "Measures Graph",
         212},
        {VehicleType::Car, LayoutWindowType::SetupAnalysis, "CView_AssettoAuto", "Setup analysis",
         328},
        {VehicleType::Kart, LayoutWindowType::SetupAnalysis, "CView_AssettoAuto", "Setup analysis",
         329},
        {static_cast<VehicleType>(7), LayoutWindowType::SetupAnalysis, "CView_AssettoAuto",
         "Setup analysis", 128},
        {VehicleType::Car, static_cast<LayoutWindowType>(99), "CView_MisTimeDist", "VEK", 128},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.vehicleType)) + " " +
                     std::to_string(static_cast<int>(c.layoutWindowType)));
        harness.app.vehicle.type = c.vehicleType;
        ASSERT_NE(doc->OpenAnalysisFrame(WindowKind::SetupAnalysis, c.layoutWindowType,
                                         AnalysisFrameClass::Standard, c.viewClass, -1, -1),
                  nullptr);
        EXPECT_EQ(host.frames.back()->title, c.title);
        EXPECT_EQ(host.frames.back()->icon, c.icon);
    }
}

} // namespace
