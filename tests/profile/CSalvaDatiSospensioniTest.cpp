// Suspension window settings: the element table, the "Channel_Data" records per channel number
// with their point lists, the basic values per channel number, SetDefaults, copy, remap and the
// default-value operations.

#include "profile/CSalvaDatiSospensioni.h"

#include "SettingsXml.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using settingsxml::AddMeasure;
using settingsxml::Element;
using settingsxml::Load;
using settingsxml::Saved;
using settingsxml::SElementRow;
using Point = ISalvaDatiSospensioni::LinkRatioPoint;

namespace {

// The children of a "Channel_Data" group before its lists: name, measure, the written values of
// a new record, a loaded text, that text as written, the load value of a missing child. The
// identity rows of a new record are those of type 0, subtype 0, channel number 0. "%f" of the
// float nearest 42.2 is "42.200001".
const std::vector<SElementRow>& ChannelGroupRows() {
    static const std::vector<SElementRow> rows = {
        {"tipo_veicolo", false, "0", "1", "1", "0", ""},
        {"subtipo_veicolo", false, "0", "0", "0", "0", ""},
        {"numero_canale", false, "0", "4", "4", "0", ""},
        {"PositiveIs", false, "0", "1", "1", "0", ""},
        {"Pos_vel_hilo", false, "25.000000", "30", "30.000000", "25.000000", ""},
        {"Neg_vel_hilo", false, "-25.000000", "-10", "-10.000000", "-25.000000", ""},
        {"Hipos1", false, "2.600000", "2.7", "2.700000", "2.600000", ""},
        {"Hipos0", false, "305.500000", "300", "300.000000", "305.500000", ""},
        {"Lopos1", false, "11.300000", "11", "11.000000", "11.300000", ""},
        {"Lopos0", false, "42.200001", "42", "42.000000", "42.200001", ""},
        {"Hineg1", false, "-3.900000", "-4", "-4.000000", "-3.900000", ""},
        {"Hineg0", false, "-71.400002", "-71", "-71.000000", "-71.400002", ""},
        {"Loneg1", false, "-15.300000", "-15", "-15.000000", "-15.300000", ""},
        {"Loneg0", false, "42.200001", "43", "43.000000", "42.200001", ""},
        {"Position_bottom", false, "0.000000", "5", "5.000000", "0.000000", ""},
        {"Position_top", false, "100.000000", "95", "95.000000", "100.000000", ""},
        {"Velocity_eos", false, "100.000000", "150", "150.000000", "100.000000", ""},
        {"Dforce_bottom", false, "-1000.000000", "-900", "-900.000000", "-1000.000000", ""},
        {"Dforce_top", false, "1000.000000", "900", "900.000000", "1000.000000", ""},
        {"Sforce_bottom", false, "-1000.000000", "-800", "-800.000000", "-1000.000000", ""},
        {"Sforce_top", false, "1000.000000", "800", "800.000000", "1000.000000", ""},
        {"Velocity_eos_Basic", false, "100.000000", "120", "120.000000", "100.000000", ""},
        {"Pos_vel_hiloBasic", false, "25.000000", "35", "35.000000", "25.000000", ""},
        {"Neg_vel_hiloBasic", false, "-25.000000", "-15", "-15.000000", "-25.000000", ""},
        {"M_Channel", true, "First", "Other", "Other", "First", ""},
    };
    return rows;
}

// A point list element: one element named like the list per point.
std::string PointList(const std::string& name, const std::vector<std::string>& points) {
    if (points.empty()) {
        return "<" + name + "/>";
    }
    std::string text = "<" + name + ">";
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        text += "<" + name + "><LinkRatioPoint_I>" + points[i] + "</LinkRatioPoint_I>" +
                "<LinkRatioPoint_J>" + points[i + 1] + "</LinkRatioPoint_J></" + name + ">";
    }
    return text + "</" + name + ">";
}

template <typename Pick> std::string ChannelGroup(Pick pick, const std::string& lists) {
    std::string text = "<Channel_Data>";
    for (const SElementRow& row : ChannelGroupRows()) {
        text += Element(row, pick(row));
    }
    return text + lists + "</Channel_Data>";
}

const std::string kNoLists = "<LinkRatioW/><LinkRatioS/><SpringRatio/>";

std::string ChannelData(int type, int subtype, int channel, const std::string& children = "") {
    return "<Channel_Data><tipo_veicolo>" + std::to_string(type) +
           "</tipo_veicolo><subtipo_veicolo>" + std::to_string(subtype) +
           "</subtipo_veicolo><numero_canale>" + std::to_string(channel) + "</numero_canale>" +
           children + "</Channel_Data>";
}

// The elements before the records, as a new object writes them.
std::string ElementsBeforeRecords(CProfile& profile) {
    CSalvaDatiSospensioni s(&profile);
    const std::string saved = Saved(s);
    return saved.substr(0, saved.find("<D3_Channel>"));
}

} // namespace

TEST(CSalvaDatiSospensioni, ElementsInFileOrderWithTheirDefaults) {
    // name, measure, new, loaded, loaded as written, missing, reset. The records' groups stand
    // between "ShowAllGraphsOneXLinebasic" and "D3_Channel"; without records there is none.
    const std::vector<SElementRow> rows = {
        {"SpessoreLinea", false, "1", "3", "3", "1", "1"},
        {"MetodoAnalisi", false, "0", "2", "2", "0", "0"},
        {"MetodoAnalisiBasic", false, "0", "1", "1", "0", "0"},
        {"Sovrapposizione", false, "0", "1", "1", "0", "0"},
        {"SovrapposizioneBasic", false, "0", "2", "2", "0", "0"},
        {"Displacement", false, "0", "1", "1", "0", "0"},
        {"Negpos_together", false, "0", "1", "1", "0", "0"},
        {"Smooth_histo", false, "0", "1", "1", "0", "0"},
        {"Show_normal", false, "0", "1", "1", "0", "0"},
        {"Barchart", false, "1", "0", "0", "1", "1"},
        {"Show_average", false, "0", "1", "1", "0", "0"},
        {"Check_colorize", false, "1", "0", "0", "1", "1"},
        {"Check_Show_Histo_Group_Percentage", false, "1", "0", "0", "1", "1"},
        {"Col_low", false, "00FF0000", "00123456", "00123456", "00FF0000", "00FF0000"},
        {"Col_normal", false, "0000FF00", "ABCDEF01", "ABCDEF01", "0000FF00", "0000FF00"},
        {"Col_high", false, "000000FF", "00000001", "00000001", "000000FF", "000000FF"},
        {"Unit_susp_forces", false, "0", "1", "1", "0", "0"},
        {"Show_forces_D", false, "0", "1", "1", "0", "0"},
        {"Show_forces_S", false, "0", "1", "1", "0", "0"},
        {"Show_forces_T", false, "0", "1", "1", "0", "0"},
        {"SelectSetModeInAll", false, "0", "1", "1", "0", "0"},
        {"ShowCommonLayoutDisplay", false, "1", "0", "0", "1", "1"},
        {"ShowAllGraphsOneXLine", false, "0", "1", "1", "0", "0"},
        {"ShowCommonLayoutDisplayBasic", false, "1", "0", "0", "1", "1"},
        {"ShowAllGraphsOneXLinebasic", false, "0", "1", "1", "0", "0"},
        {"D3_Channel", true, "First", "Other", "Other", "First", "Other"},
    };
    settingsxml::ExpectTable(
        rows, [](CProfile& p) { return std::make_unique<CSalvaDatiSospensioni>(&p); });
}

TEST(CSalvaDatiSospensioni, ChannelDataGroupsAreWrittenAndRead) {
    settingsxml::STableProfile p;
    CSalvaDatiSospensioni fresh(&p.profile);
    (void)fresh.GetPositiveIs(0, 0, 0); // makes the record
    const std::string before = ElementsBeforeRecords(p.profile);
    const std::string after = "<D3_Channel><MeasureName>First</MeasureName></D3_Channel>";
    EXPECT_EQ(Saved(fresh),
              before + ChannelGroup([](const SElementRow& r) { return r.constructed; }, kNoLists) +
                  after);

    const std::string lists = PointList("LinkRatioW", {"1.5", "2", "-3", "4"}) +
                              PointList("LinkRatioS", {"0", "0.25"}) + PointList("SpringRatio", {});
    const std::string writtenLists =
        PointList("LinkRatioW", {"1.500000", "2.000000", "-3.000000", "4.000000"}) +
        PointList("LinkRatioS", {"0.000000", "0.250000"}) + "<SpringRatio/>";
    CSalvaDatiSospensioni s(&p.profile);
    Load(s, before + ChannelGroup([](const SElementRow& r) { return r.loaded; }, lists) + after);
    EXPECT_EQ(Saved(s),
              before +
                  ChannelGroup([](const SElementRow& r) { return r.loadedSaved; }, writtenLists) +
                  after);
    EXPECT_EQ(s.GetHineg0(1, 0, 4), -71.0f);
    EXPECT_EQ(s.GetM_Channel(1, 0, 4), p.other);
    std::vector<Point> points;
    s.GetLinkRatioW(1, 0, 4, points, 0);
    EXPECT_EQ(points, (std::vector<Point>{{1.5f, 2.0f}, {-3.0f, 4.0f}}));

    // An empty group: the record of type 0, subtype 0 and channel number 0 with every load
    // value.
    CSalvaDatiSospensioni empty(&p.profile);
    Load(empty, "<Channel_Data/>");
    EXPECT_EQ(Saved(empty),
              before + ChannelGroup([](const SElementRow& r) { return r.missing; }, kNoLists) +
                  after);
}

TEST(CSalvaDatiSospensioni, GroupsOutsideTheSixChannelNumbersAreSkipped) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    Load(s, ChannelData(0, 0, 7, "<PositiveIs>1</PositiveIs>") +
                ChannelData(0, 0, -1, "<PositiveIs>1</PositiveIs>") +
                ChannelData(0, 0, 5, "<PositiveIs>1</PositiveIs>"));
    const std::string saved = Saved(s);
    EXPECT_EQ(saved.find("<numero_canale>7"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<numero_canale>-1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<numero_canale>5</numero_canale><PositiveIs>1</PositiveIs>"),
              std::string::npos)
        << saved;
    for (const int channel : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(s.GetPositiveIs(0, 0, channel), 0) << channel;
    }
    EXPECT_EQ(s.GetPositiveIs(0, 0, 5), 1);
}

TEST(CSalvaDatiSospensioni, AnyTypeAndSubtypeFindsItsRecordAgainAfterASave) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    Load(s, ChannelData(-2, -1, 2, "<PositiveIs>1</PositiveIs>") +
                ChannelData(70000, 3, 2, "<Hipos1>8</Hipos1>"));
    CSalvaDatiSospensioni again(&profile);
    Load(again, Saved(s));
    EXPECT_EQ(again.GetPositiveIs(-2, -1, 2), 1);
    EXPECT_EQ(again.GetHipos1(70000, 3, 2), 8.0f);
    EXPECT_EQ(Saved(again), Saved(s));
}

TEST(CSalvaDatiSospensioni, OperationsOutsideTheSixChannelNumbersStoreNothing) {
    CProfile profile(nullptr, nullptr);
    IMisura* m = AddMeasure(profile, "Susp", 17, 3);
    CSalvaDatiSospensioni s(&profile);
    const std::string empty = Saved(s);
    for (const int channel : {-1, 6, 100}) {
        SCOPED_TRACE(channel);
        s.SetPositiveIs(0, 0, channel, 1);
        s.SetHipos1(0, 0, channel, 9.0f);
        s.SetVelocity_eos_Basic(0, 0, channel, 9.0f);
        s.SetM_Channel(0, 0, channel, m);
        s.SetLinkRatioS(0, 0, channel, {{1.0f, 1.0f}});
        EXPECT_EQ(s.GetPositiveIs(0, 0, channel), 0);
        EXPECT_EQ(s.GetHipos1(0, 0, channel), 2.6f);
        EXPECT_EQ(s.GetSforce_top(0, 0, channel), 1000.0f);
        EXPECT_EQ(s.GetVelocity_eos_Basic(0, 0, channel), 100.0f);
        EXPECT_EQ(s.GetNeg_vel_hiloBasic(0, 0, channel), -25.0f);
        EXPECT_EQ(s.GetM_Channel(0, 0, channel), nullptr); // not validated
        std::vector<Point> points{{5.0f, 5.0f}};
        s.GetLinkRatioS(0, 0, channel, points, 2);
        EXPECT_EQ(points, (std::vector<Point>{{0.0f, 0.0f}, {0.0f, 0.0f}}));
        EXPECT_EQ(Saved(s), empty);
    }
}

TEST(CSalvaDatiSospensioni, AGroupOfChannelNumberThreeFeedsTheBasicValuesOfItsType) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    Load(s, ChannelData(1, 0, 3,
                        "<Velocity_eos_Basic>140</Velocity_eos_Basic>"
                        "<Pos_vel_hiloBasic>33</Pos_vel_hiloBasic>"
                        "<Neg_vel_hiloBasic>-12</Neg_vel_hiloBasic>"));
    EXPECT_EQ(s.GetVelocity_eos_Basic(1, 0), 140.0f);
    EXPECT_EQ(s.GetPos_vel_hiloBasic(1, 0), 33.0f);
    EXPECT_EQ(s.GetNeg_vel_hiloBasic(1, 0), -12.0f);
    EXPECT_EQ(s.GetVelocity_eos_Basic(1, 0, 3), 140.0f);
    // Other types and channel numbers have their own.
    EXPECT_EQ(s.GetVelocity_eos_Basic(1, 1), 100.0f);
    EXPECT_EQ(s.GetVelocity_eos_Basic(1, 0, 5), 100.0f);
}

TEST(CSalvaDatiSospensioni, FrontAndRearBasicValuesAreKeptApart) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    // As the basic page stores them: the front on channel number 3, then the rear on 5.
    s.SetVelocity_eos_Basic(0, 0, 3, 110.0f);
    s.SetPos_vel_hiloBasic(0, 0, 3, 30.0f);
    s.SetNeg_vel_hiloBasic(0, 0, 3, -10.0f);
    s.SetVelocity_eos_Basic(0, 0, 5, 210.0f);
    s.SetPos_vel_hiloBasic(0, 0, 5, 40.0f);
    s.SetNeg_vel_hiloBasic(0, 0, 5, -20.0f);
    CSalvaDatiSospensioni again(&profile);
    Load(again, Saved(s));
    const struct {
        int channel;
        float speed, positive, negative;
    } cases[] = {{3, 110.0f, 30.0f, -10.0f}, {5, 210.0f, 40.0f, -20.0f}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.channel);
        EXPECT_EQ(again.GetVelocity_eos_Basic(0, 0, tc.channel), tc.speed);
        EXPECT_EQ(again.GetPos_vel_hiloBasic(0, 0, tc.channel), tc.positive);
        EXPECT_EQ(again.GetNeg_vel_hiloBasic(0, 0, tc.channel), tc.negative);
    }
    EXPECT_EQ(again.GetVelocity_eos_Basic(0, 0), 110.0f);
    EXPECT_EQ(again.GetPos_vel_hiloBasic(0, 0), 30.0f);
    EXPECT_EQ(again.GetNeg_vel_hiloBasic(0, 0), -10.0f);
    // The forms without a channel number write channel number 3's.
    again.SetPos_vel_hiloBasic(0, 0, 31.0f);
    EXPECT_EQ(again.GetPos_vel_hiloBasic(0, 0, 3), 31.0f);
    EXPECT_EQ(again.GetPos_vel_hiloBasic(0, 0, 5), 40.0f);
}

TEST(CSalvaDatiSospensioni, PointListsKeepTheirOrderAndArePaddedToTheCountAsked) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    const std::vector<Point> w{{3.0f, 1.0f}, {-1.0f, 7.5f}};
    const std::vector<Point> spring{{9.0f, 8.0f}, {1.0f, 2.0f}, {5.0f, 0.5f}};
    s.SetLinkRatioW(2, 1, 0, w);
    s.SetSpringRatio(2, 1, 0, spring);
    const struct {
        int count;
        std::vector<Point> answered;
    } cases[] = {
        {5, {{3.0f, 1.0f}, {-1.0f, 7.5f}, {0, 0}, {0, 0}, {0, 0}}}, {2, w}, {1, w}, {0, w}, {-3, w},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.count);
        std::vector<Point> points{{4.0f, 4.0f}};
        s.GetLinkRatioW(2, 1, 0, points, tc.count);
        EXPECT_EQ(points, tc.answered);
    }
    CSalvaDatiSospensioni again(&profile);
    Load(again, Saved(s));
    std::vector<Point> points;
    again.GetSpringRatio(2, 1, 0, points, 0);
    EXPECT_EQ(points, spring);
    again.GetLinkRatioW(2, 1, 0, points, 0);
    EXPECT_EQ(points, w);
    again.GetLinkRatioS(2, 1, 0, points, 13);
    EXPECT_EQ(points, std::vector<Point>(13));
}

TEST(CSalvaDatiSospensioni, SetDefaultsDeletesTheRecords) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    s.SetHipos0(1, 0, 2, 1.0f);
    s.SetLinkRatioW(1, 0, 2, {{1.0f, 2.0f}});
    s.SetSelectSetModeInAll(1);
    s.SetCol_high(0x00ABCDEF);
    s.SetDefaults();
    EXPECT_EQ(Saved(s).find("Channel_Data"), std::string::npos);
    EXPECT_EQ(s.GetSelectSetModeInAll(), 0);
    EXPECT_EQ(s.GetCol_high(), 0x000000FFu);
    EXPECT_EQ(s.GetHipos0(1, 0, 2), 305.5f);
    std::vector<Point> points;
    s.GetLinkRatioW(1, 0, 2, points, 0);
    EXPECT_TRUE(points.empty());
}

TEST(CSalvaDatiSospensioni, ChannelKeysAndTheRecordChannelsTheyChoose) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    EXPECT_EQ(s.GetChannelKeys(),
              (std::vector<SChiaveBase>{
                  {17, 4}, {17, 3}, {17, 6}, {17, 5}, {17, 1}, {17, 0}, {17, 2}, {17, 0}}));
    IMisura* speed = AddMeasure(profile, "Speed", 19);
    IMisura* any = AddMeasure(profile, "Susp", 17, 0);
    IMisura* fr = AddMeasure(profile, "Susp FR", 17, 3);
    IMisura* rr = AddMeasure(profile, "Susp RR", 17, 5);
    const struct {
        int channel;
        IMisura* chosen;
    } cases[] = {{0, any}, {1, any}, {2, speed}, {3, fr}, {4, speed}, {5, rr}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.channel);
        EXPECT_EQ(s.GetM_Channel(0, 0, tc.channel), tc.chosen);
    }
    EXPECT_FALSE(s.SupportsOption(0));
}

TEST(CSalvaDatiSospensioni, CopyMakesFreshRecordsAndRemapReachesEveryChannel) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", 17, 3);
    IMisura* b = AddMeasure(profile, "B", 17, 5);
    CSalvaDatiSospensioni s(&profile);
    s.SetBarchart(false);
    s.Set3DChannel(a);
    s.SetM_Channel(1, 0, 3, a);
    s.SetM_Channel(2, 0, 5, a);
    s.SetHipos1(2, 0, 5, 7.0f);
    s.SetLinkRatioW(2, 0, 5, {{1.0f, 1.0f}});
    CSalvaDatiSospensioni copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(s));
    EXPECT_FALSE(copy.GetBarchart());
    EXPECT_EQ(copy.Get3DChannel(), a);
    // The same records, with new values.
    CSalvaDatiSospensioni expected(&profile);
    expected.SetBarchart(false);
    expected.Set3DChannel(a);
    (void)expected.GetHipos1(1, 0, 3);
    (void)expected.GetHipos1(2, 0, 5);
    EXPECT_EQ(Saved(copy), Saved(expected));

    s.RemapChannel(a, b);
    EXPECT_EQ(s.Get3DChannel(), b);
    EXPECT_EQ(s.GetM_Channel(1, 0, 3), b); // active, so it stays although its key differs
    EXPECT_EQ(s.GetM_Channel(2, 0, 5), b);
}

TEST(CSalvaDatiSospensioni, DefaultValueOperations) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSospensioni s(&profile);
    ISalvaDatiSospensioni::LinkRatioTable w{}, d{}, spring{};
    s.GetDefaultCurves(w, d, spring);
    for (int i = 0; i < ISalvaDatiSospensioni::kCurvePoints; ++i) {
        SCOPED_TRACE(i);
        const Point identity{static_cast<float>(i), static_cast<float>(i)};
        EXPECT_EQ(w[static_cast<std::size_t>(i)], identity);
        EXPECT_EQ(d[static_cast<std::size_t>(i)], identity);
        EXPECT_EQ(spring[static_cast<std::size_t>(i)], identity);
    }

    ISalvaDatiSospensioni::SDefaultCalculatorValues c;
    c.m_methods = {true, true, true};
    c.m_positiveIs = 7;
    s.GetDefaultCalculatorValues(c);
    const float floats[] = {c.m_positionBottom, c.m_positionTop, c.m_dforceBottom, c.m_dforceTop,
                            c.m_sforceBottom,   c.m_sforceTop,   c.m_tforceBottom, c.m_tforceTop,
                            c.m_hipos1,         c.m_hipos0,      c.m_lopos1,       c.m_lopos0,
                            c.m_hineg1,         c.m_hineg0,      c.m_loneg1,       c.m_loneg0};
    const float expected[] = {0.0f, 100.0f, -1000.0f, 1000.0f, -1000.0f, 1000.0f, -2000.0f, 2000.0f,
                              2.6f, 305.5f, 11.3f,    42.2f,   -3.9f,    -71.4f,  -15.3f,   42.2f};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(floats[i], expected[i]) << i;
    }
    EXPECT_EQ(c.m_positiveIs, 0);
    EXPECT_EQ(c.m_smoothing, 0);
    EXPECT_FALSE(c.m_methods.m_showForcesD || c.m_methods.m_showForcesS ||
                 c.m_methods.m_showForcesT);

    ISalvaDatiSospensioni::SDefaultMethodValues m{true, true, true};
    s.GetDefaultMethodValues(m);
    EXPECT_FALSE(m.m_showForcesD || m.m_showForcesS || m.m_showForcesT);

    ISalvaDatiSospensioni::SDefaultHistogramValues h;
    s.GetDefaultHistogramValues(h);
    EXPECT_FALSE(h.m_negposTogether);
    EXPECT_FALSE(h.m_smoothHisto);
    EXPECT_FALSE(h.m_showNormal);
    EXPECT_TRUE(h.m_barchart);
    EXPECT_FALSE(h.m_showAverage);
    EXPECT_TRUE(h.m_checkColorize);
    EXPECT_TRUE(h.m_checkShowHistoGroupPercentage);
    EXPECT_EQ(h.m_colLow, 0x00FF0000u);
    EXPECT_EQ(h.m_colNormal, 0x0000FF00u);
    EXPECT_EQ(h.m_colHigh, 0x000000FFu);
}
