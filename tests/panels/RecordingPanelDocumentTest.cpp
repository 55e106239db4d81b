/*
 * Checks the recording document that panel tests use: how it delivers hints to its views, and how
 * its calls change the tests once carryOut is set. The views write into one shared log, so the
 * order of deliveries across views can be compared as a whole. The document keeps its own records
 * of hints sent and calls made, and these are compared with what really changed.
 */
#include "support/panels/RecordingPanelDocument.h"

#include "PanelFixture.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// One delivery of a hint to a view. The defaulted comparison lets a test compare whole logs at
// once.
struct SHeard {
    std::string view;
    ViewHint hint;
    bool operator==(const SHeard&) const = default;
};

class LoggingView : public IDocumentView {
public:
    // The log is held by reference, so it must outlive the view.
    LoggingView(std::string name, std::vector<SHeard>& log) : m_name(std::move(name)), m_log(log) {}
    void OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                  const HintPayload& /*payload*/) override {
        // Logged before the callback runs. Otherwise the hints that the callback sends would stand
        // ahead of the one that caused them.
        m_log.push_back({m_name, hint});
        if (onUpdate) {
            onUpdate(hint);
        }
    }
    std::function<void(ViewHint)> onUpdate;

private:
    std::string m_name;
    std::vector<SHeard>& m_log;
};

using RecordingPanelDocumentTest = paneltest::PanelFixture;

TEST_F(RecordingPanelDocumentTest, AHintSentFromAnUpdateReachesTheOthersOnceAndTheOuterGoesOn) {
    std::vector<SHeard> heard;
    LoggingView a("a", heard), b("b", heard), c("c", heard), d("d", heard);
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&d);
    b.onUpdate = [&](ViewHint hint) {
        if (hint == ViewHint::ViewActivated) {
            doc.SendViewHint(&b, ViewHint::ChannelScaleChanged, {});
            // A view leaving meanwhile hears nothing more.
            doc.RemoveView(&d);
        }
    };
    // Without a sender every view is addressed, b included. The hint that b sends from inside its
    // update names b as sender and so skips it.
    doc.SendViewHint(nullptr, ViewHint::ViewActivated, {});
    // The inner hint runs to its end before the outer one goes on to c. By then d has been
    // removed, so it heard the inner hint but never gets the outer one.
    const std::vector<SHeard> expected{
        {"a", ViewHint::ViewActivated},       {"b", ViewHint::ViewActivated},
        {"a", ViewHint::ChannelScaleChanged}, {"c", ViewHint::ChannelScaleChanged},
        {"d", ViewHint::ChannelScaleChanged}, {"c", ViewHint::ViewActivated},
    };
    EXPECT_EQ(heard, expected);
    // A hint is recorded once per sending, not per view, with the outer one first.
    EXPECT_EQ(doc.hints,
              (std::vector<ViewHint>{ViewHint::ViewActivated, ViewHint::ChannelScaleChanged}));
    EXPECT_EQ(doc.GetViews(), (std::vector<IDocumentView*>{&a, &b, &c}));
}

TEST_F(RecordingPanelDocumentTest, CarriedOutCallsChangeTheTestsAndRefuseWhatTheDocumentRefuses) {
    CTLX* test = AddTest(testsupport::TwoRunsTwelveLaps("Model"));
    // Has to be set before the calls below, which would otherwise not change the tests.
    doc.carryOut = true;
    CTLXTratto* first = doc.ShowLap(test, 0, Notify::Yes);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc.GetSegmentCount(), 1);
    EXPECT_EQ(doc.GetSegment(0), first);
    EXPECT_EQ(doc.GetSegment(1), nullptr);
    EXPECT_EQ(doc.GetSegment(-1), nullptr);
    // The only segment stays.
    doc.HideLap(test, first->GetId(), Notify::Yes);
    EXPECT_EQ(doc.GetSegmentCount(), 1);
    CTLXTratto* second = doc.ShowLap(test, 2, Notify::No);
    ASSERT_NE(second, nullptr);
    // Lap 0 is shown already: refused without force.
    doc.SetSegmentLap(second, 0, 0);
    EXPECT_EQ(second->GetFirstLap(), 2);
    doc.SetSegmentLap(second, 4, 0);
    // Moving to a lap that is not shown yet succeeds with the same last argument, 0, that was
    // refused for lap 0.
    EXPECT_EQ(second->GetFirstLap(), 4);
    doc.HideLap(test, first->GetId(), Notify::Yes);
    EXPECT_EQ(doc.GetSegmentCount(), 1);
    EXPECT_EQ(doc.GetSegment(0), second);
    doc.SetLapEnabled(test, 5, false, Notify::Yes);
    EXPECT_FALSE(test->GetLapList()->GetAt(5)->IsEnabled());
    // Only calls that took effect and were asked to notify leave a hint: the refused HideLap and
    // SetSegmentLap add none, nor does ShowLap with Notify::No.
    EXPECT_EQ(doc.hints, (std::vector<ViewHint>{ViewHint::LapShown, ViewHint::SegmentMoved,
                                                ViewHint::LapHidden, ViewHint::TestLapsChanged}));
    // Calls are logged even when refused, so the first HideLap counts too.
    EXPECT_EQ(doc.CallsOf("HideLap").size(), 2u);
    EXPECT_EQ(doc.CallsOf("ShowLap"),
              (std::vector<std::string>{"ShowLap Model 0 1", "ShowLap Model 2 0"}));
    EXPECT_EQ(doc.CallsOf("SetSegmentLap").back(),
              "SetSegmentLap seg" + std::to_string(second->GetId()) + " 4 0");
}

} // namespace
