// The channels of a realistic test file registered with the profile and released as the test
// loader does when tests are opened and closed, and the time/distance window's list of them.

#include "profile/CProfile.h"

#include "support/SessionGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void RegisterChannels(IProfile& profile, const testsupport::TlxFixture& fixture) {
    for (const testsupport::FixtureChannel& c : fixture.channels) {
        profile.AddMeasure(c.name, SChiaveBase{c.function, c.position}, c.rangeLow, c.rangeHigh, 2,
                           false, 0.0f, false, 0.0f, c.unit, false);
    }
}

void ReleaseChannels(IProfile& profile, const testsupport::TlxFixture& fixture) {
    for (const testsupport::FixtureChannel& c : fixture.channels) {
        profile.ReleaseMeasure(c.name);
    }
}

std::vector<std::string> Names(const std::vector<IMisura*>& measures) {
    std::vector<std::string> names;
    for (const IMisura* m : measures) {
        names.push_back(m->GetName());
    }
    return names;
}

} // namespace

TEST(ProfileRegistration, ATestsChannelsAreRegisteredListedAndReleased) {
    const testsupport::Session session =
        testsupport::GenerateSession(testsupport::SessionOptions{}, 600);
    const auto& channels = session.fixture.channels;
    ASSERT_GE(channels.size(), 4u);
    std::vector<std::string> names; // a name met twice is one measure
    for (const auto& c : channels) {
        if (std::find(names.begin(), names.end(), c.name) == names.end()) {
            names.push_back(c.name);
        }
    }

    CProfile profile(nullptr, nullptr);
    RegisterChannels(profile, session.fixture);
    EXPECT_EQ(Names(profile.GetActiveMeasures()), names);
    for (const auto& c : channels) {
        SCOPED_TRACE(c.name);
        IMisura* m = profile.FindMeasure(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetMinValue(c.unit), c.rangeLow);
        EXPECT_EQ(m->GetMaxValue(c.unit), c.rangeHigh);
        std::vector<SChiaveBase> keys;
        m->GetKeys(keys);
        EXPECT_NE(std::find(keys.begin(), keys.end(), SChiaveBase{c.function, c.position}),
                  keys.end());
    }

    // A new time/distance window shows the engine speed and speed channels (functions 5, 19
    // and 20), or the first channel when the test has none of them.
    IFinestra* graph = profile.OpenWindow(1);
    std::vector<std::string> shown;
    for (const auto& c : channels) {
        const bool byKey = c.function == 5 || c.function == 19 || c.function == 20;
        if (byKey && std::find(shown.begin(), shown.end(), c.name) == shown.end()) {
            shown.push_back(c.name);
        }
    }
    if (shown.empty()) {
        shown.push_back(names.front());
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const bool expected = std::find(shown.begin(), shown.end(), name) != shown.end();
        EXPECT_EQ(profile.FindMeasure(name)->IsShown(graph), expected);
    }

    // Equal orders list in registration order; the user's order then holds.
    std::vector<IMisura*> list;
    profile.GetWindowMeasures(graph, list, true);
    EXPECT_EQ(Names(list), names);
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    for (std::size_t i = 0; i < reversed.size(); ++i) {
        (void)static_cast<CMisura*>(profile.FindMeasure(reversed[i]))
            ->SetOrder(graph, static_cast<int>(i));
    }
    profile.GetWindowMeasures(graph, list, false);
    EXPECT_EQ(Names(list), reversed);

    // A second test of the same session, then both closed: known, thresholds kept, none active.
    RegisterChannels(profile, session.fixture);
    ReleaseChannels(profile, session.fixture);
    EXPECT_EQ(Names(profile.GetActiveMeasures()), names);
    ReleaseChannels(profile, session.fixture);
    EXPECT_TRUE(profile.GetActiveMeasures().empty());
    profile.GetWindowMeasures(graph, list, false);
    EXPECT_TRUE(list.empty());
    std::vector<IMisura*> all;
    profile.GetAllMeasures(all);
    EXPECT_EQ(Names(all), names);
    EXPECT_EQ(profile.FindMeasure(channels[0].name)->GetMaxValue(channels[0].unit),
              channels[0].rangeHigh);
}
