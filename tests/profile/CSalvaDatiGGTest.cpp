// G-G window settings: the element table, "D3_GG" as the 3D channel, the acceleration channels
// chosen by their key lists, copy and remap.

#include "profile/CSalvaDatiGG.h"

#include "SettingsXml.h"

#include <gtest/gtest.h>

#include <memory>

using settingsxml::AddMeasure;
using settingsxml::Load;
using settingsxml::Saved;
using settingsxml::SElementRow;

TEST(CSalvaDatiGG, ElementsInFileOrderWithTheirDefaults) {
    // name, measure, new, loaded, loaded as written, missing, reset.
    const std::vector<SElementRow> rows = {
        {"D3_GG", true, "First", "Other", "Other", "First", "First"},
        {"AccLonGps", true, "First", "Other", "Other", "First", "Other"},
        {"AccLatGps", true, "First", "Other", "Other", "First", "Other"},
        {"AccLonIn", true, "First", "Other", "Other", "First", "Other"},
        {"AccLatIn", true, "First", "Other", "Other", "First", "Other"},
        {"SpessLinea", false, "1", "3", "3", "1", "1"},
        {"TipoCurs", false, "1", "-4", "-4", "1", "1"},
    };
    settingsxml::ExpectTable(rows, [](CProfile& p) { return std::make_unique<CSalvaDatiGG>(&p); });
}

TEST(CSalvaDatiGG, AccelerationChannelsFollowTheirKeyLists) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiGG s(&profile);
    EXPECT_EQ(s.GetChannelKeys(), (std::vector<SChiaveBase>{{2, -1}, {1, -1}, {2, -1}, {1, -1}}));
    EXPECT_EQ(s.GetAccLonGps(), nullptr); // nothing active
    IMisura* speed = AddMeasure(profile, "Speed", 19);
    IMisura* lateral = AddMeasure(profile, "Lat", 1, 4);
    IMisura* longitudinal = AddMeasure(profile, "Lon", 2);
    EXPECT_EQ(s.GetAccLonGps(), longitudinal);
    EXPECT_EQ(s.GetAccLonIn(), longitudinal);
    EXPECT_EQ(s.GetAccLatGps(), lateral);
    EXPECT_EQ(s.GetAccLatIn(), lateral);
    // A stored active channel stays, whatever its function.
    s.SetAccLatIn(speed);
    EXPECT_EQ(s.GetAccLatIn(), speed);
    s.SetLineWidth(3);
    s.SetCursorType(0);
    EXPECT_EQ(s.GetLineWidth(), 3);
    EXPECT_EQ(s.GetCursorType(), 0);
}

TEST(CSalvaDatiGG, TheThreeDChannelIsD3GG) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", 2);
    IMisura* b = AddMeasure(profile, "B", 1);
    CSalvaDatiGG s(&profile);
    Load(s, "<D3_GG><MeasureName>B</MeasureName></D3_GG>");
    EXPECT_EQ(s.Get3DChannel(), b);
    s.Set3DChannel(a);
    EXPECT_NE(Saved(s).find("<D3_GG><MeasureName>A</MeasureName></D3_GG>"), std::string::npos);
    EXPECT_FALSE(s.SupportsColourChannel());

    s.SetAccLonGps(a);
    s.SetAccLatGps(b);
    s.SetAccLonIn(a);
    s.SetAccLatIn(b);
    CSalvaDatiGG copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(s));
    copy.RemapChannel(a, b);
    EXPECT_EQ(copy.Get3DChannel(), b);
    EXPECT_EQ(copy.GetAccLonGps(), b);
    EXPECT_EQ(copy.GetAccLonIn(), b);
    EXPECT_EQ(copy.GetAccLatGps(), b);
    EXPECT_EQ(s.GetAccLonGps(), a);
}
