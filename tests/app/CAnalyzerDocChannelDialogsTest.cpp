// The colour-band and channel-order dialogs as the document runs them through its host: what
// each is given, the bar toggle blocked around it, and the channel-order command.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ChannelDialogRun = testsupport::RecordingHost::SChannelDialogRun;

class ChannelDialogsDocTest : public ::testing::Test {
protected:
    ChannelDialogsDocTest() : doc(h.MakeDocument()) { doc.AddView(&view); }

    IProfile& Profile() { return *h.app.GetProfile(); }
    IMisura* Measure(const std::string& name) {
        Profile().AddMeasure(name, SChiaveBase{0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F,
                             "V", false);
        return Profile().FindMeasure(name);
    }
    void LoadTest() { (void)doc.AppendLoadedTest(h.MakeTest(doc.GetFreeTestId(), "A", "a.tlx")); }
    [[nodiscard]] const std::vector<ChannelDialogRun>& Runs() const {
        return h.host.channelDialogRuns;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc& doc;
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView view{"view", hints};
};

TEST_F(ChannelDialogsDocTest, EditChannelColorsGivesTheWindowItsSettingsAndItsMeasuresInOrder) {
    IMisura* a = Measure("A");
    IMisura* b = Measure("B");
    IMisura* c = Measure("C");
    IFinestra* gps = Profile().OpenWindow(5);
    Profile().ApplyMeasureOrder(gps, {c, a, b});
    std::vector<IMisura*> ordered;
    Profile().GetWindowMeasures(gps, ordered, false);
    ASSERT_FALSE(ordered.empty());

    doc.EditChannelColors(gps);
    ASSERT_EQ(Runs().size(), 1U);
    EXPECT_TRUE(Runs()[0].colourBands);
    EXPECT_EQ(Runs()[0].window, gps);
    EXPECT_EQ(Runs()[0].settings, gps->GetSettings());
    EXPECT_EQ(Runs()[0].measures, ordered);
    EXPECT_TRUE(Runs()[0].toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    // The dialog sends its own hint; the document adds none.
    EXPECT_TRUE(hints.empty());

    doc.EditChannelColors(nullptr);
    EXPECT_EQ(Runs().size(), 1U);
}

TEST_F(ChannelDialogsDocTest, TheChannelsOrderCommandOrdersTheCurrentWindowOfTheCurrentLayout) {
    const std::vector<unsigned>& commands = CAnalyzerDoc::DocumentCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), cmd::kChannelsOrder), commands.end());
    Measure("A");
    IFinestra* graph = Profile().OpenWindow(1);
    (void)Profile().OpenWindow(5);
    ILayout* layout = Profile().GetCurrentLayout();
    layout->SetCurrentWindow(graph);

    // Without a loaded test the command does nothing.
    EXPECT_TRUE(doc.RunDocumentCommand(cmd::kChannelsOrder));
    EXPECT_TRUE(Runs().empty());

    LoadTest();
    hints.clear();
    EXPECT_TRUE(doc.RunDocumentCommand(cmd::kChannelsOrder));
    ASSERT_EQ(Runs().size(), 1U);
    EXPECT_FALSE(Runs()[0].colourBands);
    EXPECT_EQ(Runs()[0].window, graph);
    EXPECT_TRUE(Runs()[0].toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    EXPECT_TRUE(hints.empty());

    // The Management panel's "Sort" runs the same.
    doc.OnChannelsOrder();
    ASSERT_EQ(Runs().size(), 2U);
    EXPECT_EQ(Runs()[1].window, graph);

    doc.RunChannelsOrderDialog(nullptr);
    EXPECT_EQ(Runs().size(), 2U);
}

} // namespace
