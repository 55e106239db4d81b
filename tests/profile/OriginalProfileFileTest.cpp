// Profile files written the way the Windows program wrote them: every value reads as described,
// saving gives the same bytes again, and the LF-only unindented form reads the same.

#include "profile/CProfile.h"

#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
#include "profile/ILayout.h"
#include "profile/IPosizione.h"
#include "profile/ISalvaDatiCruscotto.h"
#include "profile/ISalvaDatiDB.h"
#include "profile/ISalvaDatiGPS.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/ProfileFileWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::ProfileDescription;
using testsupport::ProfileElement;
using testsupport::ProfileFileForm;
using testsupport::ProfileLayout;
using testsupport::ProfileMeasureInWindow;
using testsupport::ProfileWindow;

namespace {

// A measure reference: a group holding the measure's name.
ProfileElement Ref(const std::string& element, const std::string& measure) {
    // The three parts are the element's name, its own text and its children. The text stays empty
    // because the value sits in the nested element.
    return {element, "", {{"MeasureName", measure, {}}}};
}

// Derives a window's values from its index so that neighbours differ and a mix-up shows. Index 3
// gives x = 0.2 and cy = 0.6875. The steps of 0.0625 are exact in binary, so cy survives the
// conversion to float without rounding.
ProfileWindow Window(int type, int index, std::vector<ProfileElement> settings) {
    ProfileWindow w;
    w.type = type;
    w.index = index;
    w.x = 0.05 * (index + 1);
    w.y = 0.125;
    w.cx = 0.25;
    w.cy = 0.5 + 0.0625 * index;
    w.settings = std::move(settings);
    // The dash and the degree sign lie outside ASCII, so each window name also exercises the
    // conversion between the file's encoding and the program's strings.
    w.name = "Window " + std::to_string(index) + " – °C";
    // Remainders by 2 and by 3 give the four combinations of the two flags within the first four
    // windows: index 0 has both, 1 neither, 2 is shown only and 3 is to be shown only.
    w.shown = index % 2 == 0;
    w.toBeShown = index % 3 == 0;
    return w;
}

std::vector<ProfileElement> DashboardElements() {
    // The order and the exact text matter, since the saved file is compared byte for byte: reals
    // carry six decimals, and an empty name still has its element. Several references share a
    // measure, so one measure must be able to serve more than one role.
    return {{"ShowRpm", "1", {}},
            {"NomeRpm", "Giri motore", {}},
            {"ThresholdUnderTorque", "4500.000000", {}},
            {"ThresholdLimitatore", "14250.500000", {}},
            {"ShowVel", "0", {}},
            {"NomeVel", "Velocità", {}},
            {"ShowFreno", "1", {}},
            {"NomeFreno", "Freno", {}},
            {"ShowAcc", "1", {}},
            {"NomeAcc", "Gas", {}},
            {"ShowGear", "0", {}},
            {"NomeGear", "", {}},
            {"ShowVolante", "1", {}},
            {"NomeVolante", "Sterzo", {}},
            {"TipoVolante", "2", {}},
            Ref("MisuraRPM", "Rpm"),
            Ref("MisuraSpeed", "Speed"),
            Ref("MisuraThrottle", "Speed"),
            Ref("MisuraGear", "Rpm"),
            Ref("MisuraBrake", "Temp – acqua"),
            Ref("MisuraSteer", "Speed")};
}

std::vector<ProfileElement> TrackReportElements() {
    // Colouring by measure is off here while a 3D channel is still named; the reference has to be
    // read and saved regardless of the switch.
    return {{"CmdCheckBoxSelection", "3", {}},
            {"UsaMisuraPerColore", "0", {}},
            Ref("D3_Channel", "Rpm"),
            Ref("MisuraRif", "Speed")};
}

// Every element in file order; the cursor type is always written as 0.
std::vector<ProfileElement> CarburationElements() {
    std::vector<ProfileElement> e = {{"SpessoreLinea", "3", {}}, {"TipoCursore", "0", {}}};
    const char* const flags[][2] = {
        {"ShowCurvaPunti", "1"}, {"ShowCurvaLinea", "0"},  {"Use_Lambda", "0"},
        {"Use_EGT", "1"},        {"Use_TPS", "1"},         {"Use_Gear", "0"},
        {"Show_LR_curve", "0"},  {"Get_LR_swap", "1"},     {"Get_LR_AddTPS", "0"},
        {"Get_LR_Gear", "1"},    {"Show_ER_curve", "1"},   {"Get_ER_swap", "0"},
        {"Get_ER_AddTPS", "1"},  {"Get_ER_Gear", "0"},     {"Show_R_histo", "0"},
        {"Get_R_swap", "1"},     {"Get_R_AddLambda", "1"}, {"Get_R_AddEGT", "0"},
        {"Get_R_AddTPS", "1"},   {"Get_R_Gear", "0"},      {"Show_L_histo", "1"},
        {"Get_L_swap", "0"},     {"Get_L_AddEGT", "1"},    {"Get_L_AddTPS", "0"},
        {"Get_L_Gear", "1"}};
    // Each row is an array of two strings, which the structured binding splits into element name
    // and value. The rows are appended in table order, which is the order in the file.
    for (const auto& [name, value] : flags) {
        e.push_back({name, value, {}});
    }
    // The braces build a temporary list that lives until the loop ends. Its elements are const, so
    // they are copied into the result, not moved.
    for (const ProfileElement& ref :
         {Ref("RPM_channel", "Rpm"), Ref("Lambda_channel", "Temp – acqua"),
          Ref("EGT_channel", "Temp – acqua"), Ref("TPS_channel", "Speed"),
          Ref("Gear_channel", "Rpm"), Ref("D3_Channel", "Speed")}) {
        e.push_back(ref);
    }
    // These follow the channel references in the file, so they cannot be placed in the flag table
    // above.
    e.push_back({"show_table", "1", {}});
    e.push_back({"Min_RPMrate", "-1500.000000", {}});
    e.push_back({"Max_RPMrate", "2250.500000", {}});
    return e;
}

// Builds the record of one measure in one window from the two indexes, so that records differ
// along both directions and a swap of window and measure tends to show.
ProfileMeasureInWindow WindowRecord(int window, int measure) {
    ProfileMeasureInWindow a;
    a.hasRecord = true;
    // Alternates like a chessboard. For measure 0 it is true in windows 0, 2, 4 and 6, which is
    // what the check of IsShown relies on.
    a.shown = (window + measure) % 2 == 0;
    a.mixedPosition = measure;
    a.order = measure + 1;
    a.headerColumnClicked = window == 0 ? 2 : -1;
    // Sets one of the twelve flags, chosen by the sum of the indexes. Window 7 with measure 2
    // gives flag 9, so the remainder does not wrap with the windows used here.
    a.wants[static_cast<std::size_t>((window + measure) % 12)] = true;
    a.minimum = -10.5;
    a.maximum = 120.25;
    a.smooth = measure != 1;
    a.bandCount = 3 + measure;
    a.bandMode = measure % 2;
    // The band limits agree with the band count and width, as the 3D settings keep them.
    a.bandMinimum = 1.5;
    a.bandWidth = 2.0;
    // For measure 0 this is 1.5 + 2.0 * 3 = 7.5, and for measure 2, with five bands, 11.5.
    // Changing the count or the width alone keeps the three values consistent.
    a.bandMaximum = a.bandMinimum + a.bandWidth * a.bandCount;
    a.useLower = window % 2 == 0;
    // Each band adds one step to the three colour bytes: band 1 has 0x00112131 and band 2 has
    // 0x00122232. Band 4 is the single unused one, so the flag is tested in both states.
    for (std::size_t b = 0; b < a.bands.size(); ++b) {
        a.bands[b].colour = 0x00102030u + static_cast<std::uint32_t>(b * 0x010101);
        a.bands[b].used = b != 4;
    }
    return a;
}

ProfileLayout Layout(const std::string& name, bool used, std::vector<ProfileWindow> windows,
                     std::size_t measures) {
    ProfileLayout l;
    l.name = name;
    l.used = used;
    // Tied to the used flag, and the maximized flag to its opposite, so the two layouts of the
    // description cover both values of each.
    l.canUpdateListMainWindows = used;
    l.childWndMaximized = !used;
    l.snapMode = 1;
    l.plotBase = 0;
    // Multiples of one base value keep the colours distinct, the second being 0x00020406, so two
    // colours read in the wrong order do not go unnoticed.
    for (std::size_t i = 0; i < l.colours.size(); ++i) {
        l.colours[i] = 0x00010203u * static_cast<std::uint32_t>(i + 1);
    }
    // The moved-from parameter must not be read after this; the loop over windows below therefore
    // takes its size from the layout.
    l.windows = std::move(windows);
    l.segmentColours = {{1, 0x00112233u}, {4, 0x000000FFu}};
    l.useColorPerTratto = used;
    for (std::size_t m = 0; m < measures; ++m) {
        testsupport::ProfileMeasureInLayout a;
        a.hasRecord = true;
        // Just the first measure carries segment colours of its own, which covers records with and
        // without that part.
        if (m == 0) {
            a.segmentColours = {{0, 0x00ABCDEFu}, {3, 0x00000080u}};
        }
        a.minAlarm = m == 1;
        a.progressBar = m != 2;
        l.measures.push_back(a);
    }
    // Outer index is the window, inner the measure. Both must follow the order of the windows and
    // measures in the description, because the checks look records up by position.
    for (std::size_t w = 0; w < l.windows.size(); ++w) {
        l.perWindow.emplace_back();
        for (std::size_t m = 0; m < measures; ++m) {
            l.perWindow.back().push_back(WindowRecord(static_cast<int>(w), static_cast<int>(m)));
        }
    }
    return l;
}

// Builds the complete description afresh on each call and without any varying input, so the file
// writer and the checks work from equal values without sharing an object.
ProfileDescription Description() {
    ProfileDescription d;
    // The threshold keys begin with the vehicle type and the variant in four digits each.
    // "0003_0001_" has to agree with the vehicle type and the variants set further down, or the
    // thresholds would not be found by the bare unit.
    d.measures = {
        {"Temp – acqua", {{3, 0}, {3, 1}}, {{"0003_0001_°C", -20.0, 130.5, 1, 10.0, 105.0}}},
        {"Rpm", {{5, -1}}, {{"0003_0001_rpm", 0.0, 16000.0, 0, 0.0, 15000.0}}},
        {"Speed",
         {{19, -1}},
         {{"0003_0001_km/h", 0.0, 250.0, 1, 0.0, 240.0}, {"0003_0001_mph", 0.0, 155.0, 2, 0, 150}}},
    };
    const std::size_t n = d.measures.size();
    // The checks reach into these windows by position: 0 for the database settings, 2 for the
    // dashboard, 6 for the track report and 7 for carburation. Inserting or moving a window means
    // adjusting them.
    d.layouts.push_back(
        Layout("Giro – veloce", false,
               {Window(0, 0, {{"SeparatorPosition", "120", {}}}),
                Window(5, 1, {Ref("D3_Channel", "Rpm")}), Window(13, 2, DashboardElements()),
                Window(14, 3, {Ref("D3_Channel", "Speed")}), Window(15, 4, {}), Window(16, 5, {}),
                Window(9, 6, TrackReportElements()), Window(17, 7, CarburationElements())},
               n));
    // Marked as used, which is why the profile must make the second layout current after loading.
    // It has fewer windows than the first, so the per-window records differ in number too.
    d.layouts.push_back(Layout("Secondo", true,
                               {Window(0, 0, {{"SeparatorPosition", "0", {}}}),
                                Window(5, 1, {Ref("D3_Channel", "Temp – acqua")})},
                               n));
    // Six numbers per bar. The first is read back as the horizontal width, 300 for the first bar,
    // and the last as the floating height, 6 for the second.
    d.bars = {{59420, {300, 210, 260, 190, 220, 230}}, {59421, {1, 2, 3, 4, 5, 6}}};
    auto& o = d.options;
    o.algoritmoMappa = 2;
    o.teamLogo = "C:\\Loghi\\squadra.bmp";
    // Contains line breaks, so the text must pass through the file with its lines intact.
    o.teamInfo = "Squadra Corse\nVia Roma 1\nTel. 0123 – 456";
    o.teamName = "Scuderia è°–€";
    o.showSplashScreen = 0;
    o.vehicleType = 3;
    // Indexed by vehicle type: entry 3 is 1, which together with type 3 gives the "0003_0001_" of
    // the threshold keys.
    o.variants = {2, 0, 3, 1, 0};
    o.fahrenheit = 1;
    o.imperial = 0;
    o.psi = 1;
    o.flags = {1, 1, 0, 0, 1, 0};
    o.showSettingModality = 2;
    o.excelSeparaFrazionari = 1;
    o.excelCompatibility = 0;
    // This is 0xFF000000, above the largest signed 32-bit value of 2147483647, so it has to be
    // read and written as an unsigned number.
    o.lapReplayColour1 = 4278190080u;
    o.lapReplayColour2 = 255;
    o.lapReplayChannels = {"Rpm", "Speed", "Temp – acqua", "Rpm"};
    o.folders = {"/data/net", "/data/import", "/data/export", "/data/profiles"};
    o.radioChannelsOrderApplyView = 1;
    // The ampersand is special in XML: it has to be escaped in the file and come back as a single
    // character.
    o.stringaFiltri = "Pista = 'Monza' & Anno > 2005";
    o.usaCriteriSelezione = 1;
    o.mostraSoloAbilitati = 1;
    // The position in this array decides which list is meant. The fifth, 7 and 8, comes back as
    // the track criteria, and the sixth, 120, 80 and 60, as the column widths.
    d.lists = {std::vector<int>{1, 2}, {3},       {4, 5}, {6}, {7, 8},
               {120, 80, 60},          {2, 0, 1}, {90},   {0}};
    return d;
}

// Every value of the description, as the profile answers it.
void ExpectDescribedValues(CProfile& profile, const CVehicleTypeSetting& vehicle,
                           const CUnitPreferences& units) {
    const ProfileDescription d = Description();
    for (const auto& m : d.measures) {
        SCOPED_TRACE(m.name);
        IMisura* measure = profile.FindMeasure(m.name);
        // A failed ASSERT leaves only this function, not the test that called it, so the caller
        // still goes on to save and compare. It is used where continuing would dereference null or
        // index past the end.
        ASSERT_NE(measure, nullptr);
        std::vector<SChiaveBase> keys;
        measure->GetKeys(keys);
        ASSERT_EQ(keys.size(), m.keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(keys[k], (SChiaveBase{m.keys[k].first, m.keys[k].second}));
        }
        for (const auto& t : m.thresholds) {
            // Drops the ten ASCII characters of the prefix, turning "0003_0001_°C" into "°C". The
            // cut falls before the degree sign, so a multi-byte character is not split.
            const std::string unit = t.unit.substr(10); // the key of vehicle type 3, variant 1
            // The description holds doubles while the profile answers floats; converting the
            // expected value the same way makes an exact comparison possible.
            EXPECT_EQ(measure->GetMinValue(unit), static_cast<float>(t.minValue));
            EXPECT_EQ(measure->GetMaxValue(unit), static_cast<float>(t.maxValue));
            EXPECT_EQ(measure->GetMaxAlarm(unit), static_cast<float>(t.maxAlarm));
        }
    }
    std::vector<ILayout*> layouts;
    profile.GetLayouts(layouts);
    ASSERT_EQ(layouts.size(), d.layouts.size());
    EXPECT_EQ(profile.GetCurrentLayout(), layouts[1]);
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const ProfileLayout& l = d.layouts[i];
        SCOPED_TRACE(l.name);
        EXPECT_EQ(layouts[i]->GetName(), l.name);
        EXPECT_EQ(layouts[i]->GetCanUpdateListMainWindows(), l.canUpdateListMainWindows);
        EXPECT_EQ(layouts[i]->GetSnapMode(), l.snapMode);
        EXPECT_EQ(layouts[i]->GetPlotBase(), l.plotBase);
        EXPECT_EQ(layouts[i]->GetColoreSfondoV(), l.colours[0]);
        EXPECT_EQ(layouts[i]->GetTrattoColour(4), 0x000000FFu);
        std::vector<IFinestra*> windows;
        layouts[i]->GetWindows(windows);
        ASSERT_EQ(windows.size(), l.windows.size());
        for (std::size_t w = 0; w < windows.size(); ++w) {
            SCOPED_TRACE(l.windows[w].name);
            EXPECT_EQ(windows[w]->GetWindowType(), l.windows[w].type);
            EXPECT_EQ(windows[w]->GetIndex(), l.windows[w].index);
            EXPECT_EQ(windows[w]->GetWindowName(), l.windows[w].name);
            EXPECT_EQ(windows[w]->GetPosition()->GetCY(), static_cast<float>(l.windows[w].cy));
            IMisura* temp = profile.FindMeasure("Temp – acqua");
            // Index 0 is the position of "Temp – acqua" in the description's measures, so the two
            // must stay in step.
            EXPECT_EQ(temp->IsShown(windows[w]), l.perWindow[w][0].shown);
        }
    }
    std::vector<IFinestra*> first;
    layouts[0]->GetWindows(first);
    EXPECT_EQ(first[0]->GetSettingsDB()->GetSeparatorPosition(), 120);
    ISalvaDatiCruscotto* dashboard = first[2]->GetSettingsCruscotto();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->GetThresholdLimitatore(), 14250.5f);
    EXPECT_EQ(dashboard->GetTipoVolante(), 2);
    ISalvaDatiTrackReport* report = first[6]->GetSettingsTrackReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetCmdCheckBoxSelection(), 3);
    EXPECT_FALSE(report->IsColourChannelUsed());
    // No measure is active after a load: the references stay as read.
    EXPECT_EQ(report->Get3DChannel(), profile.FindMeasure("Rpm"));
    EXPECT_EQ(report->GetMisuraRif(), profile.FindMeasure("Speed"));
    EXPECT_NE(first[7]->GetSettings(), nullptr);
    EXPECT_EQ(profile.GetBarDimHorzCX(59420), 300);
    EXPECT_EQ(profile.GetBarDimFloatCY(59421), 6);
    const auto& o = d.options;
    EXPECT_EQ(profile.GetAlgoritmoMappa(), o.algoritmoMappa);
    EXPECT_EQ(profile.GetTeamLogo(), o.teamLogo);
    EXPECT_EQ(profile.GetTeamInfo(), o.teamInfo);
    EXPECT_EQ(profile.GetTeamName(), o.teamName);
    // The show-splash value, the vehicle type and the unit choices are not asked of the profile:
    // loading writes them into the two objects handed to its constructor.
    EXPECT_EQ(vehicle.GetShowSplash(), o.showSplashScreen);
    EXPECT_EQ(vehicle.GetType(), o.vehicleType);
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(vehicle.GetVariantOfType(t), o.variants[static_cast<std::size_t>(t)]);
    }
    EXPECT_EQ(units.m_fahrenheit, o.fahrenheit);
    EXPECT_EQ(units.m_psi, o.psi);
    EXPECT_EQ(profile.GetMultiView(), o.flags[0]);
    EXPECT_EQ(profile.GetEnableFilters(), o.flags[2]);
    EXPECT_EQ(profile.GetLoadAllNewTlxDoubleClicked(), o.flags[4]);
    EXPECT_EQ(profile.GetShowSettingModality(), o.showSettingModality);
    EXPECT_EQ(profile.GetExcelSeparaFrazionari(), o.excelSeparaFrazionari);
    EXPECT_EQ(profile.GetColoreLapReplay1(), o.lapReplayColour1);
    EXPECT_EQ(profile.GetColoreLapReplay2(), o.lapReplayColour2);
    EXPECT_EQ(profile.GetCboMis3LapReplay(), o.lapReplayChannels[2]);
    EXPECT_EQ(profile.GetFolderLastExportProfiles(), o.folders[3]);
    EXPECT_EQ(profile.GetRadioChannelsOrderApplyView(), o.radioChannelsOrderApplyView);
    EXPECT_EQ(profile.GetStringaFiltri(), o.stringaFiltri);
    EXPECT_EQ(profile.GetMostraSoloAbilitati(), o.mostraSoloAbilitati);
    std::vector<std::int32_t> list;
    profile.GetLarghezzaColonneTLX(list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{120, 80, 60}));
    // Reuses the vector that still holds the column widths, so this also checks that the getter
    // replaces the contents instead of appending to them.
    profile.GetCriteriTrack(list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{7, 8}));
}

} // namespace

TEST(OriginalProfileFile, ReadsAsDescribedAndSavesTheSameBytes) {
    testsupport::TempDir dir;
    // Kept as the reference for both cases below, whichever form the input file takes.
    const std::string original = WriteOriginalProfile(Description(), ProfileFileForm::Windows);
    // The file is in the Windows program's bytes: Windows-1252, CR CR LF.
    ASSERT_NE(original.find("<MeasureName>Temp \x96 acqua</MeasureName>\r\r\n"), std::string::npos);
    // The literal is split because a hexadecimal escape takes as many digits as follow: "\xB0C"
    // would read the C as part of the number.
    ASSERT_NE(original.find("<MeasureUnit>0003_0001_\xB0"
                            "C</MeasureUnit>"),
              std::string::npos);
    const struct {
        const char* what;
        ProfileFileForm form;
    } cases[] = {{"CR CR LF, tabs", ProfileFileForm::Windows},
                 {"LF only, no indentation", ProfileFileForm::LfOnlyUnindented}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        const std::string path = dir.File("Analysis.xml");
        testsupport::WriteBytes(path, WriteOriginalProfile(Description(), tc.form));
        // Both objects are declared before the profile that receives their addresses, so they are
        // destroyed after it. They are new in each round, so no value from the first form can
        // satisfy the checks of the second.
        CVehicleTypeSetting vehicle;
        CUnitPreferences units;
        CProfile profile(&vehicle, &units);
        std::string message;
        int code = 0;
        ASSERT_TRUE(profile.Load(path, &message, &code)) << message;
        ExpectDescribedValues(profile, vehicle, units);
        // A separate file, so the comparison cannot succeed by reading back the untouched input.
        const std::string saved = dir.File("Saved.xml");
        ASSERT_TRUE(profile.Save(saved, &message, &code)) << message;
        // Compared with the Windows form in both rounds. A file read with bare line feeds and no
        // indentation must therefore be saved with tabs and CR CR LF, not in the form it came in.
        EXPECT_EQ(testsupport::ReadBytes(saved), original);
    }
}
