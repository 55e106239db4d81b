// The test-channels dialog's window-free rules: the measures it lists for a test, and the speed
// units of the coded unit texts.

#include "dialogs/TestChannelRules.h"

#include "profile/CProfile.h"
#include "profile/IMisura.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(TestChannelRules, ListedMeasuresLeaveOutTheSpeedsOfLogger41AndThoseWithoutAChannel) {
    CProfile profile{nullptr, nullptr};
    const auto measure = [&](const std::string& name, int function) {
        profile.AddMeasure(name, SChiaveBase{function, function == 0 ? 0 : 1}, 0.0F, 100.0F, 2,
                           false, 0.0F, false, 0.0F, "V", false);
        return profile.FindMeasure(name);
    };
    // In the window's order.
    const std::vector<IMisura*> window = {
        measure("NoChannel95", 95), measure("speed", 0),    measure("Speed", 0),
        measure("GPS one", 95),     measure("GPS two", 95), measure("Pace", 97),
        measure("RPM", 0),          measure("Missing", 0),
    };
    // "NoChannel95" has no channel yet is the first measure keyed to 95, so it is the one a
    // logger 41 leaves out: "GPS one" stays.
    const std::set<std::string> channels = {"NoChannel95", "speed", "Speed", "GPS one",
                                            "GPS two",     "Pace",  "RPM"};
    struct Case {
        const char* name;
        bool logger41;
        std::vector<IMisura*> measures;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"logger 41", true, window, {"speed", "GPS one", "GPS two", "RPM"}},
        {"other logger",
         false,
         window,
         {"NoChannel95", "speed", "Speed", "GPS one", "GPS two", "Pace", "RPM"}},
        {"logger 41, the first 95 with a channel",
         true,
         {window[1], window[3], window[4], window[6]},
         {"speed", "GPS two", "RPM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IMisura*> listed = dialogs::ListedTestChannelMeasures(
            c.measures, c.logger41,
            [&](const std::string& name) { return channels.contains(name); });
        std::vector<std::string> names;
        for (const IMisura* m : listed) {
            names.push_back(m->GetName());
        }
        EXPECT_EQ(names, c.listed); // in the window's order
    }
}

TEST(TestChannelRules, SpeedUnitTextsOfTheFiveSpeedCodes) {
    struct Case {
        std::string code;
        bool speed;
        const char* text;
    };
    const Case cases[] = {
        {"\t02011", true, "km/h"},
        {"\t02021", true, "mph"},
        {"\t02041", true, "m/s"},
        {"\t02071", true, "min/km"},
        {"\t02081", true, "m/min"},
        {std::string("\t02011\0\0\0\0", 10), true, "km/h"}, // the stored 10-byte field
        {"\t02031", false, ""},
        {"km/h", false, ""},
        {"02011", false, ""},
        {"\t020111", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string text = "left over";
        EXPECT_EQ(dialogs::SpeedUnitText(c.code, text), c.speed);
        EXPECT_EQ(text, c.text);
    }
}

} // namespace
