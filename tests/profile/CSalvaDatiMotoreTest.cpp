// Engine window settings: the element table, the vehicle records with their per-type defaults
// and their "dati_tipo_veicolo" groups, SetDefaults, copy and remap.

#include "profile/CSalvaDatiMotore.h"

#include "SettingsXml.h"

#include <gtest/gtest.h>

#include <memory>

using settingsxml::AddMeasure;
using settingsxml::Element;
using settingsxml::Load;
using settingsxml::Saved;
using settingsxml::SElementRow;

namespace {

// The children of a "dati_tipo_veicolo" group: name, measure, the written values of a new
// type-0 record, a loaded text, that text as written, the fixed load value of a missing child.
// (The reset column is not used: SetDefaults leaves the records.)
const std::vector<SElementRow>& EngineGroupRows() {
    static const std::vector<SElementRow> rows = {
        {"tipo_veicolo", false, "0", "2", "2", "0", ""},
        {"subtipo_veicolo", false, "0", "5", "5", "0", ""},
        {"VehicleMass", false, "150.000000", "222.25", "222.250000", "150.000000", ""},
        {"VehicleCx", false, "0.620000", "0.5", "0.500000", "0.620000", ""},
        {"VehicleFrontS", false, "0.820000", "1.25", "1.250000", "0.820000", ""},
        {"TyreF0", false, "0.010000", "0.02", "0.020000", "0.010000", ""},
        {"TyreF2", false, "0.000050", "6.48e-06", "6.48e-06", "0.000050", ""},
        {"TrasmFr1", false, "10.000000", "11", "11.000000", "10.000000", ""},
        {"TrasmFr2", false, "90.000000", "91", "91.000000", "90.000000", ""},
        {"TrasmCirc", false, "0.830000", "1.5", "1.500000", "0.830000", ""},
        {"Pwr_fs", false, "35.000000", "36", "36.000000", "35.000000", ""},
        {"Tor_fs", false, "30.000000", "31", "31.000000", "30.000000", ""},
        {"Use_SPD", false, "0", "1", "1", "0", ""},
        {"Use_ACC", false, "0", "3", "1", "0", ""},
        {"Use_THR", false, "0", "1", "1", "0", ""},
        {"CorrTemp", false, "298.000000", "300", "300.000000", "298.000000", ""},
        {"CorrHumid", false, "0.000000", "40", "40.000000", "0.000000", ""},
        {"CorrPress", false, "990.000000", "1013.5", "1013.500000", "990.000000", ""},
        {"CorrAltit", false, "0.000000", "120", "120.000000", "0.000000", ""},
        {"ThrottleThreshold", false, "90.000000", "80", "80.000000", "90.000000", ""},
        {"Min_RPMrate", false, "-1000.000000", "-900", "-900.000000", "-1000.000000", ""},
        {"Max_RPMrate", false, "1000.000000", "900", "900.000000", "1000.000000", ""},
        {"RPM_channel", true, "First", "Other", "Other", "First", ""},
        {"SPD_channel", true, "First", "Other", "Other", "First", ""},
        {"ACC_channel", true, "First", "Other", "Other", "First", ""},
        {"THR_channel", true, "First", "Other", "Other", "First", ""},
    };
    return rows;
}

template <typename Pick> std::string EngineGroup(Pick pick, const char* leaveOut = "") {
    std::string text = "<dati_tipo_veicolo>";
    for (const SElementRow& row : EngineGroupRows()) {
        if (std::string(row.name) != leaveOut) {
            text += Element(row, pick(row));
        }
    }
    return text + "</dati_tipo_veicolo>";
}

const std::string kEngineBefore =
    "<SpessoreLinea>1</SpessoreLinea><TipoCursore>0</TipoCursore>"
    "<show_timebased>1</show_timebased><show_power>1</show_power>"
    "<show_torque>1</show_torque><show_table>1</show_table>"
    "<ShowCurvaPunti>1</ShowCurvaPunti><ShowCurvaLinea>1</ShowCurvaLinea>"
    "<PWR_units>0</PWR_units><TOR_units>0</TOR_units>";
const std::string kEngineAfter = "<D3_Channel><MeasureName>First</MeasureName></D3_Channel>";

} // namespace

TEST(CSalvaDatiMotore, ElementsInFileOrderWithTheirDefaults) {
    // name, measure, new, loaded, loaded as written, missing, reset. The vehicle records'
    // groups stand between "TOR_units" and "D3_Channel"; without records there is none.
    const std::vector<SElementRow> rows = {
        {"SpessoreLinea", false, "1", "2", "2", "1", "1"},
        {"TipoCursore", false, "0", "3", "0", "0", "0"},
        {"show_timebased", false, "1", "0", "0", "1", "1"},
        {"show_power", false, "1", "0", "0", "1", "1"},
        {"show_torque", false, "1", "0", "0", "1", "1"},
        {"show_table", false, "1", "0", "0", "1", "1"},
        {"ShowCurvaPunti", false, "1", "0", "0", "1", "1"},
        {"ShowCurvaLinea", false, "1", "0", "0", "1", "1"},
        {"PWR_units", false, "0", "2", "2", "0", "0"},
        {"TOR_units", false, "0", "1", "1", "0", "0"},
        {"D3_Channel", true, "First", "Other", "Other", "First", "First"},
    };
    settingsxml::ExpectTable(rows,
                             [](CProfile& p) { return std::make_unique<CSalvaDatiMotore>(&p); });
}

TEST(CSalvaDatiMotore, VehicleGroupsAreWrittenReadAndTakeFixedLoadValues) {
    settingsxml::STableProfile p;
    CSalvaDatiMotore fresh(&p.profile);
    (void)fresh.GetVehicleMass(0, 0); // makes the record
    EXPECT_EQ(Saved(fresh), kEngineBefore + EngineGroup([](const SElementRow& r) {
                                return r.constructed;
                            }) + kEngineAfter);

    const std::string loaded = EngineGroup([](const SElementRow& r) { return r.loaded; });
    CSalvaDatiMotore s(&p.profile);
    Load(s, kEngineBefore + loaded + kEngineAfter);
    EXPECT_EQ(Saved(s), kEngineBefore + EngineGroup([](const SElementRow& r) {
                            return r.loadedSaved;
                        }) + kEngineAfter);
    EXPECT_EQ(s.GetTyreF2(2, 5), 6.48e-06f); // the shortest form reads back exactly
    EXPECT_EQ(s.GetCorrPress(2, 5), 1013.5f);
    EXPECT_EQ(s.GetRPM_channel(2, 5), p.other);

    // An empty group: the record of type 0, subtype 0 with every fixed load value.
    CSalvaDatiMotore empty(&p.profile);
    Load(empty, kEngineBefore + "<dati_tipo_veicolo/>" + kEngineAfter);
    EXPECT_EQ(Saved(empty), kEngineBefore + EngineGroup([](const SElementRow& r) {
                                return r.missing;
                            }) + kEngineAfter);

    // A type-2 group lacking "TyreF2" takes the fixed 0.00005, not type 2's 0.000005.
    CSalvaDatiMotore lacking(&p.profile);
    Load(lacking, EngineGroup([](const SElementRow& r) { return r.loaded; }, "TyreF2"));
    EXPECT_EQ(lacking.GetTyreF2(2, 5), 0.00005f);
    EXPECT_EQ(lacking.GetVehicleMass(2, 5), 222.25f);
    // So does one whose values do not parse.
    CSalvaDatiMotore garbage(&p.profile);
    Load(garbage, "<dati_tipo_veicolo><tipo_veicolo>2</tipo_veicolo><TyreF2>abc</TyreF2>"
                  "<Use_SPD>yes</Use_SPD><Pwr_fs></Pwr_fs></dati_tipo_veicolo>");
    EXPECT_EQ(garbage.GetTyreF2(2, 0), 0.00005f);
    EXPECT_FALSE(garbage.GetUse_SPD(2, 0));
    EXPECT_EQ(garbage.GetPwr_fs(2, 0), 35.0f);
}

TEST(CSalvaDatiMotore, ALaterGroupOfTheSameTypeAndSubtypeReplacesTheEarlier) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMotore s(&profile);
    Load(s, "<dati_tipo_veicolo><tipo_veicolo>1</tipo_veicolo><subtipo_veicolo>1</subtipo_veicolo>"
            "<VehicleMass>900</VehicleMass><Tor_fs>400</Tor_fs></dati_tipo_veicolo>"
            "<dati_tipo_veicolo><tipo_veicolo>2</tipo_veicolo>"
            "<VehicleMass>180</VehicleMass></dati_tipo_veicolo>"
            "<dati_tipo_veicolo><tipo_veicolo>1</tipo_veicolo><subtipo_veicolo>1</subtipo_veicolo>"
            "<VehicleMass>950</VehicleMass></dati_tipo_veicolo>");
    EXPECT_EQ(s.GetVehicleMass(1, 1), 950.0f);
    EXPECT_EQ(s.GetTor_fs(1, 1), 30.0f); // the second group has none: the fixed load value
    EXPECT_EQ(s.GetVehicleMass(2, 0), 180.0f);
}

TEST(CSalvaDatiMotore, NewRecordsTakeTheirTypesDefaults) {
    const struct {
        int type, subtype;
        float mass, cx, frontS, f0, f2, fr1, fr2, circ, pwr, tor;
    } cases[] = {
        {0, 0, 150.0f, 0.62f, 0.82f, 0.01f, 0.00005f, 10.0f, 90.0f, 0.83f, 35.0f, 30.0f},
        {1, 0, 500.0f, 0.27f, 1.6f, 0.01f, 0.00000648f, 1.0f, 1.0f, 1.7f, 250.0f, 350.0f},
        {1, 1, 1000.0f, 0.35f, 1.95f, 0.01f, 0.00000648f, 1.0f, 1.0f, 1.65f, 250.0f, 450.0f},
        {1, 7, 150.0f, 0.62f, 0.82f, 0.01f, 0.00005f, 10.0f, 90.0f, 0.83f, 35.0f, 30.0f},
        {2, 0, 210.0f, 0.45f, 0.9f, 0.01f, 0.000005f, 1.0f, 1.0f, 1.85f, 200.0f, 300.0f},
        {2, 3, 210.0f, 0.45f, 0.9f, 0.01f, 0.000005f, 1.0f, 1.0f, 1.85f, 200.0f, 300.0f},
        {3, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {4, 0, 150.0f, 0.62f, 0.82f, 0.01f, 0.00005f, 10.0f, 90.0f, 0.83f, 35.0f, 30.0f},
        {-1, -1, 150.0f, 0.62f, 0.82f, 0.01f, 0.00005f, 10.0f, 90.0f, 0.83f, 35.0f, 30.0f},
    };
    CProfile profile(nullptr, nullptr);
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.type) + "/" + std::to_string(tc.subtype));
        CSalvaDatiMotore s(&profile);
        const int t = tc.type;
        const int v = tc.subtype;
        EXPECT_EQ(s.GetVehicleMass(t, v), tc.mass);
        EXPECT_EQ(s.GetVehicleCx(t, v), tc.cx);
        EXPECT_EQ(s.GetVehicleFrontS(t, v), tc.frontS);
        EXPECT_EQ(s.GetTyreF0(t, v), tc.f0);
        EXPECT_EQ(s.GetTyreF2(t, v), tc.f2);
        EXPECT_EQ(s.GetTrasmFr1(t, v), tc.fr1);
        EXPECT_EQ(s.GetTrasmFr2(t, v), tc.fr2);
        EXPECT_EQ(s.GetTrasmCirc(t, v), tc.circ);
        EXPECT_EQ(s.GetPwr_fs(t, v), tc.pwr);
        EXPECT_EQ(s.GetTor_fs(t, v), tc.tor);
        // The same for every type.
        EXPECT_EQ(s.GetThrottleThreshold(t, v), 90.0f);
        EXPECT_EQ(s.GetMin_RPMrate(t, v), -1000.0f);
        EXPECT_EQ(s.GetMax_RPMrate(t, v), 1000.0f);
        EXPECT_EQ(s.GetCorrTemp(t, v), 298.0f);
        EXPECT_EQ(s.GetCorrHumid(t, v), 0.0f);
        EXPECT_EQ(s.GetCorrPress(t, v), 990.0f);
        EXPECT_EQ(s.GetCorrAltit(t, v), 0.0f);
        EXPECT_FALSE(s.GetUse_SPD(t, v));
        EXPECT_FALSE(s.GetUse_ACC(t, v));
        EXPECT_FALSE(s.GetUse_THR(t, v));
        EXPECT_EQ(s.GetRPM_channel(t, v), nullptr);
        // The record is kept: a value set is found again.
        EXPECT_EQ(s.SetTor_fs(t, v, 77.5f), 77.5f);
        EXPECT_EQ(s.GetTor_fs(t, v), 77.5f);
        EXPECT_EQ(s.GetVehicleMass(t, v), tc.mass);
    }
}

TEST(CSalvaDatiMotore, RecordsSurviveSaveAndLoadForAnyTypeAndSubtype) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMotore s(&profile);
    (void)s.SetTyreF2(1, 0, 6.48e-06f);
    (void)s.SetUse_THR(1, 0, true);
    (void)s.SetVehicleMass(-1, -3, 12.5f);
    (void)s.SetVehicleMass(70000, 70001, 13.5f);
    CSalvaDatiMotore again(&profile);
    Load(again, Saved(s));
    EXPECT_EQ(again.GetTyreF2(1, 0), 6.48e-06f);
    EXPECT_TRUE(again.GetUse_THR(1, 0));
    EXPECT_EQ(again.GetVehicleMass(-1, -3), 12.5f);
    EXPECT_EQ(again.GetVehicleMass(70000, 70001), 13.5f);
    EXPECT_EQ(Saved(again), Saved(s));
}

TEST(CSalvaDatiMotore, SetDefaultsLeavesTheRecordsAndACopyHasFreshOnes) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", 5);
    IMisura* b = AddMeasure(profile, "B", 19);
    CSalvaDatiMotore s(&profile);
    s.SetSpessoreLinea(4);
    s.SetPWR_units(2);
    s.SetShow_power(false);
    (void)s.SetVehicleMass(1, 1, 1234.0f);
    (void)s.SetTyreF2(2, 0, 0.25f);
    (void)s.SetSPD_channel(2, 0, a);
    s.SetDefaults();
    EXPECT_EQ(s.GetSpessoreLinea(), 1);
    EXPECT_EQ(s.GetPWR_units(), 0);
    EXPECT_TRUE(s.GetShow_power());
    EXPECT_EQ(s.GetVehicleMass(1, 1), 1234.0f);
    EXPECT_EQ(s.GetTyreF2(2, 0), 0.25f);

    s.Set3DChannel(a);
    s.SetPWR_units(1);
    CSalvaDatiMotore copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(s));
    EXPECT_EQ(copy.GetPWR_units(), 1);
    EXPECT_EQ(copy.Get3DChannel(), a);
    // Each source record gives a record of its type's defaults.
    const std::string saved = Saved(copy);
    EXPECT_NE(saved.find("<tipo_veicolo>1</tipo_veicolo><subtipo_veicolo>1</subtipo_veicolo>"
                         "<VehicleMass>1000.000000</VehicleMass>"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<tipo_veicolo>2</tipo_veicolo><subtipo_veicolo>0</subtipo_veicolo>"
                         "<VehicleMass>210.000000</VehicleMass>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(copy.GetTyreF2(2, 0), 0.000005f);

    // Remap: the 3D channel and every record's four channels.
    (void)s.SetRPM_channel(1, 1, a);
    (void)s.SetACC_channel(1, 1, a);
    (void)s.SetTHR_channel(1, 1, a);
    (void)s.SetRPM_channel(2, 0, b);
    s.RemapChannel(a, b);
    EXPECT_EQ(s.Get3DChannel(), b);
    EXPECT_EQ(s.GetRPM_channel(1, 1), b);
    EXPECT_EQ(s.GetACC_channel(1, 1), b);
    EXPECT_EQ(s.GetTHR_channel(1, 1), b);
    EXPECT_EQ(s.GetSPD_channel(2, 0), b);
}

TEST(CSalvaDatiMotore, ChannelKeysAndRecordChannelsTheirListsChoose) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMotore s(&profile);
    EXPECT_EQ(s.GetChannelKeys(),
              (std::vector<SChiaveBase>{{5, -1}, {19, -1}, {20, -1}, {2, -1}, {36, -1}, {6, -1}}));
    IMisura* other = AddMeasure(profile, "Other", 44);
    IMisura* throttle = AddMeasure(profile, "Throttle", 6);
    IMisura* speed = AddMeasure(profile, "Speed", 20);
    IMisura* acc = AddMeasure(profile, "Acc", 2);
    EXPECT_EQ(s.GetRPM_channel(1, 0), other); // no engine speed: the first active
    EXPECT_EQ(s.GetSPD_channel(1, 0), speed);
    EXPECT_EQ(s.GetACC_channel(1, 0), acc);
    EXPECT_EQ(s.GetTHR_channel(1, 0), throttle);
    EXPECT_EQ(s.SetTHR_channel(1, 0, acc), acc);
    EXPECT_EQ(s.GetTHR_channel(1, 0), acc);
    EXPECT_FALSE(s.SupportsOption(1));
}
