// The profile file: the written form, reading it back, files in the Windows program's form, the
// error reports, the pending import and the export.

#include "profile/CProfile.h"

#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
#include "platform/FileIo.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "support/ProfileFileWriter.h"
#include "support/TempDir.h"
#include "support/WriterChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// The minimum of -1.5 is looked up again under "km/h" after a save and load, so that test depends
// on the value here.
void Add(CProfile& profile, const std::string& name, SChiaveBase key) {
    profile.AddMeasure(name, key, -1.5f, 250.0f, 1, true, 2.0f, false, 240.0f, "km/h", false);
}

// Lines joined with CR CR LF, as the file holds them.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        // The ending follows each line, the last one included, so the expected file ends with it
        // too.
        text += "\r\r\n";
    }
    return text;
}

} // namespace

TEST(CProfileFile, AFreshProfileIsWrittenInTheWindowsProgramsForm) {
    TempDir dir;
    // Both pointers may be null. The vehicle and unit elements are still written then, all with 0
    // except ShowSplashScreen, which is 1.
    CProfile profile(nullptr, nullptr);
    const std::string path = dir.File("Analysis.xml");
    std::string message;
    int code = -1;
    ASSERT_TRUE(profile.Save(path, &message, &code)) << message;
    // The whole file is pinned, so a new element, another order or a changed default fails here.
    // Two number forms occur: layout colours are eight hex digits, while the lap-replay colours
    // are decimal, 20480 being 0x5000 and 16711680 being 0xFF0000. Empty texts become self-closed
    // elements.
    const std::string expected = Lines({
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "<Status>",
        "\t<Layout>",
        "\t\t<LayoutName>Profile</LayoutName>",
        "\t\t<Used>1</Used>",
        "\t\t<CanUpdateListMainWindows>0</CanUpdateListMainWindows>",
        "\t\t<ChildWndMaximized>1</ChildWndMaximized>",
        "\t\t<SnapMode>0</SnapMode>",
        "\t\t<PlotBase>1</PlotBase>",
        "\t\t<ColoreSfondoV>00FFFFFF</ColoreSfondoV>",
        "\t\t<ColoreSfondoP>00FFFFFF</ColoreSfondoP>",
        "\t\t<ColoreSfondoSplitV>00F2F2F2</ColoreSfondoSplitV>",
        "\t\t<ColoreSfondoSplitP>00F2F2F2</ColoreSfondoSplitP>",
        "\t\t<Colore_0000_0060V>00F4F5F1</Colore_0000_0060V>",
        "\t\t<Colore_0000_0060P>00F4F5F1</Colore_0000_0060P>",
        "\t\t<Colore_0060_0330V>00EAEAEB</Colore_0060_0330V>",
        "\t\t<Colore_0060_0330P>00EAEAEB</Colore_0060_0330P>",
        "\t\t<Colore_0330_0660V>00E0E2E3</Colore_0330_0660V>",
        "\t\t<Colore_0330_0660P>00E0E2E3</Colore_0330_0660P>",
        "\t\t<Colore_0660_1000V>00D6D9DD</Colore_0660_1000V>",
        "\t\t<Colore_0660_1000P>00D6D9DD</Colore_0660_1000P>",
        "\t\t<Colore_1000_1320V>00CCD0D8</Colore_1000_1320V>",
        "\t\t<Colore_1000_1320P>00CCD0D8</Colore_1000_1320P>",
        "\t\t<ColoreExtInfoV>000000FF</ColoreExtInfoV>",
        "\t\t<ColoreExtInfoP>000000FF</ColoreExtInfoP>",
        "\t\t<ColoreSfondoGiriDisabV>00C8C8C8</ColoreSfondoGiriDisabV>",
        "\t\t<ColoreSfondoGiriDisabP>00C8C8C8</ColoreSfondoGiriDisabP>",
        "\t\t<ColoreGiroRiferimentoV>000000FF</ColoreGiroRiferimentoV>",
        "\t\t<ColoreGiroRiferimentoP>000000FF</ColoreGiroRiferimentoP>",
        "\t\t<ColoreGrigliaV>00969696</ColoreGrigliaV>",
        "\t\t<ColoreGrigliaP>00969696</ColoreGrigliaP>",
        "\t\t<ColoreCursoreV>00000000</ColoreCursoreV>",
        "\t\t<ColoreCursoreP>00000000</ColoreCursoreP>",
        "\t\t<ColoreMappaSfondoV>00C8C8C8</ColoreMappaSfondoV>",
        "\t\t<ColoreMappaSfondoP>00FFFFFF</ColoreMappaSfondoP>",
        "\t\t<ColoreMappaDrittoV>0000C800</ColoreMappaDrittoV>",
        "\t\t<ColoreMappaDrittoP>0000C800</ColoreMappaDrittoP>",
        "\t\t<ColoreMappaCurva1V>000000FF</ColoreMappaCurva1V>",
        "\t\t<ColoreMappaCurva1P>000000FF</ColoreMappaCurva1P>",
        "\t\t<ColoreMappaCurva2V>00FF0000</ColoreMappaCurva2V>",
        "\t\t<ColoreMappaCurva2P>00FF0000</ColoreMappaCurva2P>",
        "\t\t<ColoreBeaconV>00000000</ColoreBeaconV>",
        "\t\t<ColoreBeaconP>00000000</ColoreBeaconP>",
        "\t\t<Window>",
        "\t\t\t<Position>",
        "\t\t\t\t<X>0.100000</X>",
        "\t\t\t\t<Y>0.100000</Y>",
        "\t\t\t\t<CX>0.500000</CX>",
        "\t\t\t\t<CY>0.400000</CY>",
        "\t\t\t</Position>",
        "\t\t\t<WindowType>0</WindowType>",
        "\t\t\t<Index>0</Index>",
        "\t\t\t<SeparatorPosition>0</SeparatorPosition>",
        "\t\t\t<WindowName>Unknown Window</WindowName>",
        "\t\t\t<WindowShown>1</WindowShown>",
        "\t\t\t<WindowToBeShown>1</WindowToBeShown>",
        "\t\t</Window>",
        "\t\t<UseColorPerTratto>0</UseColorPerTratto>",
        "\t</Layout>",
        "\t<AlgoritmoMappa>0</AlgoritmoMappa>",
        "\t<TeamLogo/>",
        "\t<TeamInfo/>",
        "\t<TeamName/>",
        "\t<ShowSplashScreen>1</ShowSplashScreen>",
        "\t<TipoVeicolo>0</TipoVeicolo>",
        "\t<Kart>0</Kart>",
        "\t<Auto>0</Auto>",
        "\t<Bike>0</Bike>",
        "\t<Boat>0</Boat>",
        "\t<Drag>0</Drag>",
        "\t<UnitaMisuraT>0</UnitaMisuraT>",
        "\t<UnitaMisuraV>0</UnitaMisuraV>",
        "\t<UnitaMisuraP>0</UnitaMisuraP>",
        "\t<MultiView>0</MultiView>",
        "\t<DisableNotMarker>0</DisableNotMarker>",
        "\t<EnableFilters>1</EnableFilters>",
        "\t<ShowMainMeasuresListGroupedByTLX>1</ShowMainMeasuresListGroupedByTLX>",
        "\t<LoadAllNewTlxDoubleClicked>0</LoadAllNewTlxDoubleClicked>",
        "\t<OpenTlxOnlyWithMeasureView>1</OpenTlxOnlyWithMeasureView>",
        "\t<eShowSettingModality>0</eShowSettingModality>",
        "\t<ExcelSeparaFrazionari>-1</ExcelSeparaFrazionari>",
        "\t<ExcelCompatibility>-1</ExcelCompatibility>",
        "\t<ColoreLapReplay1>20480</ColoreLapReplay1>",
        "\t<ColoreLapReplay2>16711680</ColoreLapReplay2>",
        "\t<CboMis1LapReplay/>",
        "\t<CboMis2LapReplay/>",
        "\t<CboMis3LapReplay/>",
        "\t<CboMis4LapReplay/>",
        "\t<FolderNetKarFiles/>",
        "\t<FolderLastImport/>",
        "\t<FolderLastExport/>",
        "\t<FolderLastExportProfiles/>",
        "\t<radioChannelsOrderApplyView>0</radioChannelsOrderApplyView>",
        "\t<StringaFiltri/>",
        "\t<UsaCriteriSelezione>0</UsaCriteriSelezione>",
        "\t<MostraSoloAbilitati>0</MostraSoloAbilitati>",
        "</Status>",
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(CProfileFile, AProfileReadsBackAsItWasWritten) {
    TempDir dir;
    CVehicleTypeSetting vehicle(1, 0);
    CUnitPreferences units;
    CProfile profile(&vehicle, &units);
    Add(profile, "Speed", {19, 0});
    Add(profile, "Rpm", {5, 2});
    // The name exists already, so this adds a second key to "Rpm" and not a second measure. The
    // key list read back below holds both.
    profile.AddMeasure("Rpm", {7, 1}, 0, 1, 1, false, 0, false, 0, "rpm", false);
    IFinestra* graph = profile.OpenWindow(1);
    graph->GetSettingsMisTimeDist()->Set3DChannel(profile.FindMeasure("Rpm"));
    // The name holds characters that XML reserves, so it must be escaped on writing and restored
    // on reading.
    graph->SetWindowName("Team <A> & B");
    profile.FindMeasure("Speed")->SetWantMed(graph, true);
    profile.FindMeasure("Speed")->GetCanale3D(graph)->SetContinuous(false);
    // The copy takes the windows and their settings along. The checks after loading look at the
    // graph window of "Second", not at the one set up above.
    ILayout* second = profile.DuplicateLayout(profile.GetCurrentLayout(), nullptr);
    second->SetName("Second");
    profile.SetCurrentLayout(second);
    profile.SetTeamInfo("line one\nline two");
    profile.SetCriteriTrack({3, 4});
    (void)profile.SetBarDimVertCY(59420, 77);
    // All four channels are filled because an empty one reads back as "Unknown channel", and the
    // byte comparison at the end would then fail.
    profile.SetCboMis1LapReplay("Rpm");
    profile.SetCboMis2LapReplay("Speed");
    profile.SetCboMis3LapReplay("Speed");
    profile.SetCboMis4LapReplay("Speed");
    units.SetPsi(1);
    const std::string path = dir.File("Analysis.xml");
    ASSERT_TRUE(profile.Save(path, nullptr, nullptr));
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("\r\r\n\t\t<MeasureName>Speed</MeasureName>\r\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\r\n\t\t\t<Function>19</Function>\r\r\n"), std::string::npos);
    EXPECT_NE(written.find("<WindowName>Team &lt;A&gt; &amp; B</WindowName>"), std::string::npos);
    // A line break inside a text is written as CR LF, unlike the CR CR LF between elements, and
    // comes back as a plain LF.
    EXPECT_NE(written.find("<TeamInfo>line one\r\nline two</TeamInfo>"), std::string::npos);

    // A new vehicle and new units make sure that the type and the unit choice checked below come
    // from the file.
    CVehicleTypeSetting readVehicle;
    CUnitPreferences readUnits;
    CProfile read(&readVehicle, &readUnits);
    // Values no load would produce: a successful Load must leave both outputs alone, so a caller
    // cannot use them to detect success and has to look at the return value.
    std::string message = "untouched";
    int code = 99;
    ASSERT_TRUE(read.Load(path, &message, &code));
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(code, 99);
    EXPECT_EQ(read.GetLayoutCount(), 2);
    // The file records which layout was in use, so the second one is current again after loading.
    EXPECT_EQ(read.GetCurrentLayout()->GetName(), "Second");
    EXPECT_EQ(read.GetTeamInfo(), "line one\nline two");
    EXPECT_EQ(readVehicle.GetType(), 1);
    EXPECT_EQ(readUnits.m_psi, 1);
    EXPECT_EQ(read.GetBarDimVertCY(59420), 77);
    EXPECT_EQ(read.GetCboMis1LapReplay(), "Rpm");
    std::vector<SChiaveBase> keys;
    read.FindMeasure("Rpm")->GetKeys(keys);
    // The keys come back in the order GetKeys gives for the original, with the later {7, 1} first.
    // Reversing them on reading would break the byte comparison below.
    EXPECT_EQ(keys, (std::vector<SChiaveBase>{{7, 1}, {5, 2}}));
    // Measures are restored but not their active state, so after a load no measure is active until
    // something activates it.
    EXPECT_TRUE(read.GetActiveMeasures().empty());
    IFinestra* readGraph = read.GetCurrentLayout()->GetTimeDistanceWindow();
    ASSERT_NE(readGraph, nullptr);
    EXPECT_EQ(readGraph->GetWindowName(), "Team <A> & B");
    EXPECT_TRUE(read.FindMeasure("Speed")->GetWantMed(readGraph));
    EXPECT_FALSE(read.FindMeasure("Speed")->GetCanale3D(readGraph)->IsContinuous());
    // The threshold is found only if the vehicle type was restored too, because that type is part
    // of the unit key.
    EXPECT_EQ(read.FindMeasure("Speed")->GetMinValue("km/h"), -1.5f);

    // Written again, the file is the same byte for byte.
    const std::string again = dir.File("Again.xml");
    ASSERT_TRUE(read.Save(again, nullptr, nullptr));
    // Comparing the bytes also covers every element that has no check of its own above.
    EXPECT_EQ(ReadBytes(again), written);
}

TEST(CProfileFile, FilesOfTheWindowsProgramAndOddFilesRead) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    // Windows-1252 bytes under the ISO-8859-1 label, LF line ends, no indentation, another root.
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Root>\n"
                     "<Measure><MeasureName>Temp \x96 \x80</MeasureName>"
                     "<Keys><Function>3</Function><Position>1</Position></Keys></Measure>\n"
                     "<Measure><MeasureName>Temp \x96 \x80</MeasureName>"
                     "<Keys><Function>4</Function><Position>0</Position></Keys>"
                     "<SoglieContainer><MeasureUnit>0000_0000_C</MeasureUnit>"
                     "<MaxValue>90</MaxValue></SoglieContainer></Measure>\n"
                     "<MultiView>5</MultiView><ColoreLapReplay1>7</ColoreLapReplay1>"
                     "<elencoCriteriTrack><CriterioTrack>-1</CriterioTrack></elencoCriteriTrack>"
                     "<elencoCriteriTrack><CriterioTrack>8</CriterioTrack></elencoCriteriTrack>"
                     "<elencoCriteriTrack></elencoCriteriTrack>\n</Root>\n");
    CProfile profile(nullptr, nullptr);
    ASSERT_TRUE(profile.Load(path, nullptr, nullptr));
    // Bytes 0x96 and 0x80 are the en dash and the euro sign in Windows-1252. In true ISO-8859-1
    // they would be control characters, so the label in the file is not taken literally.
    IMisura* temp = profile.FindMeasure("Temp \u2013 \u20ac");
    ASSERT_NE(temp, nullptr);
    std::vector<SChiaveBase> keys;
    temp->GetKeys(keys);
    // The two elements share a name and are merged into one measure that holds the keys of both.
    EXPECT_EQ(keys, (std::vector<SChiaveBase>{{4, 0}, {3, 1}}));
    // Without a vehicle the unit key starts with 0000_0000, which is how the record in the file
    // matches.
    EXPECT_EQ(temp->GetMaxValue("C"), 90.0f);
    // A flag of 5 in the file is reduced to 1.
    EXPECT_EQ(profile.GetMultiView(), 1);
    EXPECT_EQ(profile.GetColoreLapReplay1(), 7u);
    EXPECT_EQ(profile.GetCboMis4LapReplay(), "Unknown channel");
    std::vector<std::int32_t> track;
    profile.GetCriteriTrack(track);
    // Of the three entries only 8 survives: -1 and the empty element are dropped.
    EXPECT_EQ(track, (std::vector<std::int32_t>{8}));
    // The file holds no layout, yet the profile still has one and it is the current one. Code that
    // uses the current layout after a load depends on that.
    EXPECT_EQ(profile.GetLayoutCount(), 1);
    ASSERT_NE(profile.GetCurrentLayout(), nullptr);

    // Written back: the same Windows-1252 bytes; a character it cannot hold as a reference.
    profile.SetTeamName("\u03a9");
    // An empty path means the file that was loaded last.
    ASSERT_TRUE(profile.Save("", nullptr, nullptr));
    const std::string written = ReadBytes(path);
    EXPECT_NE(written.find("<MeasureName>Temp \x96 \x80</MeasureName>"), std::string::npos);
    // U+03A9 is 937 in decimal, which gives the reference &#937;.
    EXPECT_NE(written.find("<TeamName>&#937;</TeamName>"), std::string::npos);
    CProfile again(nullptr, nullptr);
    ASSERT_TRUE(again.Load(path, nullptr, nullptr));
    EXPECT_EQ(again.GetTeamName(), "\u03a9");
}

TEST(CProfileFile, FailuresAreReportedWithTheirCodesAndNothingIsLost) {
    TempDir dir;
    // Code 1 stands for a file that does not exist, code 3 for one that exists but cannot be
    // parsed. An empty file counts as the second kind.
    const struct {
        const char* what;
        const char* bytes; // null: no file
        int code;
        const char* messageStart;
    } cases[] = {
        {"missing", nullptr, 1, "File "},
        {"not XML", "this is not a profile <<<", 3, "File "},
        {"empty", "", 3, "File "},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Each case gets its own folder, so a kept copy from one case cannot be mistaken for that
        // of another.
        TempDir folder;
        const std::string path = folder.File("Analysis.xml");
        if (tc.bytes != nullptr) {
            WriteBytes(path, tc.bytes);
        }
        CProfile profile(nullptr, nullptr);
        // Added before the load, so the test can tell a profile left alone from one that was
        // emptied by the failure.
        Add(profile, "Kept", {1, 1});
        std::string message;
        int code = 0;
        EXPECT_FALSE(profile.Load(path, &message, &code));
        EXPECT_EQ(code, tc.code);
        EXPECT_EQ(message.rfind(tc.messageStart, 0), 0u) << message;
        EXPECT_NE(profile.FindMeasure("Kept"), nullptr); // the state is kept
        if (tc.code == 3) {
            EXPECT_NE(message.find("it was kept as "), std::string::npos) << message;
            // The copy's path is the rest of the message after "kept as ", which is 8 characters
            // long. The message must therefore end with the path.
            const std::string copy = message.substr(message.find("kept as ") + 8);
            EXPECT_EQ(ReadBytes(copy), tc.bytes);
            EXPECT_EQ(copy.rfind(folder.File("Analysis."), 0), 0u);
            // "_unreadable" has 11 characters, so this compares exactly the end of the name.
            EXPECT_EQ(copy.substr(copy.size() - 11), "_unreadable");
        }
    }

    // Saving: a folder where the file should be, a failing disk, an empty path before a load.
    const std::string folderPath = dir.File("AFolder.xml");
    std::filesystem::create_directory(folderPath);
    CProfile profile(nullptr, nullptr);
    std::string message;
    int code = 0;
    EXPECT_FALSE(profile.Save(folderPath, &message, &code));
    EXPECT_EQ(code, 12);
    EXPECT_EQ(message, "Impossible to write file " + folderPath + ": Is a directory");
    // Reset so that the 12 below has to come from the second call. No file was loaded, so an empty
    // path has nothing to refer to and the save fails.
    code = 0;
    EXPECT_FALSE(profile.Save("", &message, &code));
    EXPECT_EQ(code, 12);
    const std::string path = dir.File("Analysis.xml");
    WriteBytes(path, "old bytes");
    {
        // The fault picks just this path and ends with the block, so the steps after it write
        // normally again.
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        EXPECT_FALSE(profile.Save(path, &message, &code));
    }
    EXPECT_EQ(ReadBytes(path), "old bytes");
    // The count is 2, for AFolder.xml and Analysis.xml. A temporary file left behind by the failed
    // write would make it 3.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u); // no temporary file left

    // Each step of the atomic write failing, as a full disk or an I/O error would.
    for (const auto stage : {platform::WriteStage::Create, platform::WriteStage::Write,
                             platform::WriteStage::Flush, platform::WriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        platform::ScopedWriteStageFault fault(
            [&](const std::string& p, platform::WriteStage s) { return p == path && s == stage; });
        // Message and code are cleared in each round; otherwise the values of the previous stage
        // could satisfy the checks.
        message.clear();
        code = 0;
        EXPECT_FALSE(profile.Save(path, &message, &code));
        EXPECT_EQ(code, 12);
        // The seam reports a full disk for Create and Write and an I/O error for Flush and Rename,
        // so the expected reason depends on the stage.
        const bool noSpace =
            stage == platform::WriteStage::Create || stage == platform::WriteStage::Write;
        EXPECT_EQ(message, "Impossible to write file " + path + ": " +
                               (noSpace ? "No space left on device" : "Input/output error"));
        // Whichever stage fails, the old file stays whole. The new content must therefore be
        // finished elsewhere before it takes the file's name.
        EXPECT_EQ(ReadBytes(path), "old bytes");
        files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            ++files;
        }
        EXPECT_EQ(files, 2u);
    }
    // The same profile saves once the faults are gone, so a failed save leaves no lasting refusal
    // behind.
    EXPECT_TRUE(profile.Save(path, &message, &code));
    EXPECT_NE(ReadBytes(path), "old bytes");
}

TEST(CProfileFile, ImportWaitsForTheNextLoadAndExportCopies) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    CProfile old(nullptr, nullptr);
    Add(old, "Old", {1, 0});
    ASSERT_TRUE(old.Save(path, nullptr, nullptr));
    const std::string oldBytes = ReadBytes(path);
    CProfile other(nullptr, nullptr);
    Add(other, "Imported", {1, 0});
    const std::string source = dir.File("Other.xml");
    ASSERT_TRUE(other.Save(source, nullptr, nullptr));

    CProfile profile(nullptr, nullptr);
    ASSERT_TRUE(profile.Load(path, nullptr, nullptr));
    std::string message;
    int code = -1;
    // Import only copies the source next to the profile file as Analysis.ToBeImported. Unlike
    // Load, it fills message and code on success too, with "success" and 0.
    EXPECT_TRUE(profile.Import(source, &message, &code));
    EXPECT_EQ(message, "success");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir.File("Analysis.ToBeImported")), ReadBytes(source));
    EXPECT_NE(profile.FindMeasure("Old"), nullptr); // nothing changes until the next load

    EXPECT_FALSE(profile.Import(dir.File("missing.xml"), &message, &code));
    EXPECT_EQ(code, 13);
    // The first line of the message names both ends of the copy, the second the path that failed
    // and the system's reason.
    EXPECT_EQ(message, "Impossible to copy " + dir.File("missing.xml") + " to " +
                           dir.File("Analysis.ToBeImported") + "\n" + dir.File("missing.xml") +
                           ": No such file or directory");
    EXPECT_FALSE(profile.Import(dir.Path(), &message, &code)); // a folder
    EXPECT_EQ(code, 13);

    // Loading the same path takes the waiting file. The two failed imports in between did not
    // disturb it, since the measure found is the one from the first import.
    CProfile next(nullptr, nullptr);
    ASSERT_TRUE(next.Load(path, nullptr, nullptr));
    EXPECT_NE(next.FindMeasure("Imported"), nullptr);
    EXPECT_EQ(next.FindMeasure("Old"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Analysis.ToBeImported")));
    bool backupFound = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        // "Analysis." has 9 characters and a stamp such as 20260102_030405 has 15. The length
        // rules out Analysis.xml as well as the longer name under which the imported file is kept.
        if (name.rfind("Analysis.", 0) == 0 && name.size() == 9 + 15) {
            backupFound = ReadBytes(e.path().string()) == oldBytes;
        }
    }
    EXPECT_TRUE(backupFound);

    const std::string exported = dir.File("Exported.xml");
    EXPECT_TRUE(next.Export(exported, &message, &code));
    EXPECT_EQ(code, 0);
    // Export gives a byte copy of the profile file on disk.
    EXPECT_EQ(ReadBytes(exported), ReadBytes(path));
    // A folder as the target is refused with the same code as a failed import, 13.
    EXPECT_FALSE(next.Export(dir.Path(), &message, &code));
    EXPECT_EQ(code, 13);
}

namespace {

// 2026-01-02 03:04:05 local time, for the dated backup and unreadable-file names.
std::time_t FixedLocalTime() {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 0 is January.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    // A value of -1 lets mktime work out whether summer time applies. As mktime also reads the
    // fields as local time, the names come out as 20260102_030405 in any time zone.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The bytes come from the test writer and not from CProfile::Save, so the import tests do not
// depend on saving. The measure has one key and no thresholds.
std::string ProfileWithMeasure(const std::string& name) {
    testsupport::ProfileDescription d;
    d.measures = {{name, {{1, 0}}, {}}};
    return testsupport::WriteOriginalProfile(d, testsupport::ProfileFileForm::Windows);
}

} // namespace

TEST(CProfileFile, PendingImportIsTakenStepByStepAndRetriedAfterAFailure) {
    const std::string oldBytes = ProfileWithMeasure("Old");
    const std::string importedBytes = ProfileWithMeasure("Imported");
    // The import makes two copies, first the old profile to a dated backup, then the imported file
    // over the profile. Each row makes one of them fail, or neither.
    const struct {
        const char* what;
        const char* failingTarget; // the copy whose commit fails; null: none
    } cases[] = {
        {"no failure", nullptr},
        {"backup copy fails", "Analysis.20260102_030405"},
        {"copy over the profile file fails", "Analysis.xml"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempDir dir;
        const std::string path = dir.File("Analysis.xml");
        const std::string pending = dir.File("Analysis.ToBeImported");
        const std::string backup = dir.File("Analysis.20260102_030405");
        WriteBytes(path, oldBytes);
        WriteBytes(pending, importedBytes);
        CProfile profile(nullptr, nullptr);
        // With the clock fixed, the dated names are known beforehand and can be used as fault
        // targets and in the checks.
        profile.SetClockForTests(FixedLocalTime);
        std::string message;
        int code = 0;
        if (tc.failingTarget != nullptr) {
            const std::string failing = dir.File(tc.failingTarget);
            // The fault lasts until the end of this if block, so the next start below runs without
            // it.
            platform::ScopedWriteStageFault fault(
                [&](const std::string& p, platform::WriteStage s) {
                    // Failing at the rename means that the new content is already written when the
                    // step breaks, the latest point at which the old file must still be whole.
                    return p == failing && s == platform::WriteStage::Rename;
                });
            // Load returns false because of the import although the profile file itself was read.
            // A false result therefore does not mean an empty profile, as the check for "Old"
            // shows.
            EXPECT_FALSE(profile.Load(path, &message, &code));
            EXPECT_EQ(code, 13);
            EXPECT_EQ(message.rfind("Impossible to copy ", 0), 0u) << message;
            EXPECT_EQ(ReadBytes(path), oldBytes);
            // The pending file must be under its original name again after the failure, or the
            // next start would find nothing to import.
            EXPECT_EQ(ReadBytes(pending), importedBytes);
            EXPECT_NE(profile.FindMeasure("Old"), nullptr); // the profile file read as usual
            profile.SetClockForTests(FixedLocalTime);
        }
        // Without a failure (or at the next start) the import completes.
        CProfile next(nullptr, nullptr);
        next.SetClockForTests(FixedLocalTime);
        EXPECT_TRUE(next.Load(path, &message, &code)) << message;
        // The backup holds the old profile even when an earlier start had already failed at one of
        // the copies, so the retry must not save the imported bytes under this name.
        EXPECT_EQ(ReadBytes(backup), oldBytes);
        EXPECT_EQ(ReadBytes(path), importedBytes);
        EXPECT_FALSE(std::filesystem::exists(pending));
        EXPECT_NE(next.FindMeasure("Imported"), nullptr);
        EXPECT_EQ(next.FindMeasure("Old"), nullptr);
    }
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(CProfileFile, PendingImportIsMovedAsideFirstAndTakenOnlyOnce) {
    const std::string oldBytes = ProfileWithMeasure("Old");
    const std::string importedBytes = ProfileWithMeasure("Imported");
    // Both rows stop the same rename, one through the seam and one through a real folder of that
    // name. The reason in the message differs accordingly.
    const struct {
        const char* what;
        bool folderInTheWay; // else the seam fails the rename
        const char* reason;
    } cases[] = {
        {"the rename fails", false, "Input/output error"},
        {"a folder holds the dated name", true, "Is a directory"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempDir dir;
        const std::string path = dir.File("Analysis.xml");
        const std::string pending = dir.File("Analysis.ToBeImported");
        // The taken file gets the stamp of the backup plus "_imported", so both can be made within
        // the same second without clashing.
        const std::string taken = dir.File("Analysis.20260102_030405_imported");
        WriteBytes(path, oldBytes);
        WriteBytes(pending, importedBytes);
        if (tc.folderInTheWay) {
            // This makes the folder under the dated name and another one inside it, so it is not
            // empty and a file cannot take its place.
            std::filesystem::create_directories(taken + "/inside");
        }
        // Listed before the first start, so that any file the failed import left behind shows up
        // as a difference.
        const std::vector<std::string> before = Names(dir.Path());

        // First start: the pending file cannot be moved aside, so nothing is taken.
        CProfile first(nullptr, nullptr);
        first.SetClockForTests(FixedLocalTime);
        std::string message;
        int code = 0;
        {
            platform::ScopedWriteStageFault fault(
                [&](const std::string& p, platform::WriteStage s) {
                    // For the folder case the predicate is false throughout, so the refusal there
                    // comes from the real obstacle.
                    return !tc.folderInTheWay && p == taken && s == platform::WriteStage::Rename;
                });
            EXPECT_FALSE(first.Load(path, &message, &code));
        }
        EXPECT_EQ(code, 13);
        // This step is reported as a rename, not as a copy, though the code is 13 as for the
        // copies. The reason belongs to the target path.
        EXPECT_EQ(message, "Impossible to rename " + pending + " to " + taken + "\n" + taken +
                               ": " + tc.reason);
        EXPECT_EQ(ReadBytes(path), oldBytes);
        EXPECT_EQ(ReadBytes(pending), importedBytes);
        EXPECT_EQ(Names(dir.Path()), before); // no backup, no temporary file
        // The old profile is still read after the failed step, so the program can go on with it.
        EXPECT_NE(first.FindMeasure("Old"), nullptr);
        if (tc.folderInTheWay) {
            // The obstacle has to go before the second start, or the rename would be refused
            // again.
            std::filesystem::remove_all(taken);
        }

        // Second start: the import is taken, its file kept under the dated name.
        CProfile second(nullptr, nullptr);
        second.SetClockForTests(FixedLocalTime);
        ASSERT_TRUE(second.Load(path, &message, &code)) << message;
        EXPECT_NE(second.FindMeasure("Imported"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(pending));
        // The imported bytes outlive the import under the dated name, while the name that triggers
        // an import is gone.
        EXPECT_EQ(ReadBytes(taken), importedBytes);
        EXPECT_EQ(ReadBytes(dir.File("Analysis.20260102_030405")), oldBytes);
        // This measure is in neither the old nor the imported file, so it would vanish if the
        // third start imported again.
        Add(second, "SavedSince", {2, 0});
        ASSERT_TRUE(second.Save("", &message, &code)) << message;
        const std::string saved = ReadBytes(path);
        // Taken after the save, so the third start is compared with a settled folder.
        const std::vector<std::string> afterImport = Names(dir.Path());

        // Third start, a minute later: nothing is imported again, the saved profile stays.
        CProfile third(nullptr, nullptr);
        // A minute later any new backup would get another dated name. It would then appear in the
        // listing and not overwrite the first one unnoticed.
        third.SetClockForTests([] { return FixedLocalTime() + 60; });
        ASSERT_TRUE(third.Load(path, &message, &code)) << message;
        EXPECT_NE(third.FindMeasure("SavedSince"), nullptr);
        EXPECT_EQ(ReadBytes(path), saved);
        EXPECT_EQ(Names(dir.Path()), afterImport);
    }
}

TEST(CProfileFile, AnUnreadableFileIsKeptAsideOrNeverWrittenOver) {
    const std::string complete = ProfileWithMeasure("Speed");
    // Half of the text leaves open elements without their end tags, so it cannot be parsed as XML.
    const std::string truncated = complete.substr(0, complete.size() / 2);
    for (const bool copyFails : {false, true}) {
        SCOPED_TRACE(copyFails ? "the copy fails" : "the copy is made");
        TempDir dir;
        const std::string path = dir.File("Analysis.xml");
        const std::string copy = dir.File("Analysis.20260102_030405_unreadable");
        WriteBytes(path, truncated);
        CProfile profile(nullptr, nullptr);
        profile.SetClockForTests(FixedLocalTime);
        std::string message;
        int code = 0;
        {
            platform::ScopedWriteStageFault fault(
                [&](const std::string& p, platform::WriteStage) { return copyFails && p == copy; });
            EXPECT_FALSE(profile.Load(path, &message, &code));
        }
        // The code is 3 whether or not the copy could be made, so only the message can tell the
        // two apart.
        EXPECT_EQ(code, 3);
        EXPECT_EQ(profile.GetLayoutCount(), 1); // as constructed
        std::vector<IMisura*> measures;
        profile.GetAllMeasures(measures);
        // Nothing from the readable first half may stay in the profile; a half-read state could
        // otherwise be saved as if it were complete.
        EXPECT_TRUE(measures.empty());
        if (copyFails) {
            EXPECT_FALSE(std::filesystem::exists(copy));
            // The damaged file is now the only copy of the user's data, so Save refuses to replace
            // it and reports 12. The bytes checked next are still the truncated ones.
            EXPECT_FALSE(profile.Save("", &message, &code));
            EXPECT_EQ(code, 12);
            EXPECT_EQ(ReadBytes(path), truncated);
            continue;
        }
        EXPECT_EQ(message, "File " + path + " cannot be read; it was kept as " + copy);
        EXPECT_EQ(ReadBytes(copy), truncated);
        // Once a copy exists, the same save is allowed and the path holds a loadable profile
        // again.
        ASSERT_TRUE(profile.Save("", &message, &code)) << message;
        CProfile again(nullptr, nullptr);
        EXPECT_TRUE(again.Load(path, &message, &code)) << message;
    }
}

TEST(CProfileFile, AFileWithoutOptionsTakesTheReadDefaults) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    testsupport::ProfileDescription d;
    // The file then has no option elements, so each value below has to come from the defaults for
    // reading.
    d.withOptions = false;
    WriteBytes(path, testsupport::WriteOriginalProfile(d, testsupport::ProfileFileForm::Windows));
    // The vehicle starts with type 3, and the units, name, filter and Excel setting are moved off
    // their defaults as well. A load that skipped missing elements would leave these values
    // standing and fail.
    CVehicleTypeSetting vehicle(3, 0);
    CUnitPreferences units;
    units.SetImperial(1);
    CProfile profile(&vehicle, &units);
    profile.SetTeamName("before");
    profile.SetEnableFilters(0);
    profile.SetExcelCompatibility(4);
    ASSERT_TRUE(profile.Load(path, nullptr, nullptr));
    // long long holds both the signed settings and the unsigned colours, so one table can check
    // them all. The defaults for reading are not the values written without a vehicle: a missing
    // TipoVeicolo, Kart or Drag reads as 1, whereas such a profile writes 0 for them.
    const struct {
        const char* what;
        long long actual;
        long long expected;
    } ints[] = {
        {"AlgoritmoMappa", profile.GetAlgoritmoMappa(), 0},
        {"ShowSplashScreen", vehicle.GetShowSplash(), 1},
        {"TipoVeicolo", vehicle.GetType(), 1},
        {"Kart", vehicle.GetVariantOfType(0), 1},
        {"Boat", vehicle.GetVariantOfType(3), 0},
        {"Drag", vehicle.GetVariantOfType(4), 1},
        {"UnitaMisuraV", units.m_imperial, 0},
        {"MultiView", profile.GetMultiView(), 0},
        {"EnableFilters", profile.GetEnableFilters(), 1},
        {"ShowMainMeasuresListGroupedByTLX", profile.GetShowMainMeasuresListGroupedByTLX(), 1},
        {"OpenTlxOnlyWithMeasureView", profile.GetOpenTlxOnlyWithMeasureView(), 1},
        {"eShowSettingModality", profile.GetShowSettingModality(), 0},
        {"ExcelSeparaFrazionari", profile.GetExcelSeparaFrazionari(), -1},
        {"ExcelCompatibility", profile.GetExcelCompatibility(), -1},
        {"ColoreLapReplay1", profile.GetColoreLapReplay1(), 20480},
        {"ColoreLapReplay2", profile.GetColoreLapReplay2(), 16711680},
        {"radioChannelsOrderApplyView", profile.GetRadioChannelsOrderApplyView(), 0},
        {"UsaCriteriSelezione", profile.GetUsaCriteriSelezione(), 0},
        {"MostraSoloAbilitati", profile.GetMostraSoloAbilitati(), 0},
    };
    for (const auto& tc : ints) {
        SCOPED_TRACE(tc.what);
        EXPECT_EQ(tc.actual, tc.expected);
    }
    // The name set before the load is emptied, not kept.
    EXPECT_EQ(profile.GetTeamName(), "");
    EXPECT_EQ(profile.GetFolderLastImport(), "");
    for (const std::string& channel :
         {profile.GetCboMis1LapReplay(), profile.GetCboMis2LapReplay(),
          profile.GetCboMis3LapReplay(), profile.GetCboMis4LapReplay()}) {
        EXPECT_EQ(channel, "Unknown channel");
    }
    // A profile made without a file has the lap-replay channels empty.
    EXPECT_EQ(CProfile(nullptr, nullptr).GetCboMis1LapReplay(), "");
}

TEST(CProfileFile, FlagsBarsAndRepeatedMeasuresRead) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    // Each pair holds the number written to the file and the flag expected from it, so 7 has to
    // come back as 1.
    for (const auto& [text, expected] :
         std::initializer_list<std::pair<int, int>>{{0, 0}, {1, 1}, {7, 1}}) {
        SCOPED_TRACE(text);
        testsupport::ProfileDescription d;
        d.options.flags = {text, text, text, text, text, text};
        d.options.usaCriteriSelezione = text;
        d.options.mostraSoloAbilitati = text;
        // Two elements with the same name but different keys and units. The keys are joined, while
        // the thresholds of the second take the place of the first's.
        d.measures = {{"Rpm", {{5, 0}}, {{"0001_0001_rpm", 0, 1000, 0, 0, 900}}},
                      {"Rpm", {{5, 2}}, {{"0001_0001_x", 0, 50, 0, 0, 40}}}};
        // The six numbers per bar run from the horizontal CX to the floating CY, so the first bar
        // gives 1 for the former and the second gives 60 for the latter.
        d.bars = {{59420, {1, 2, 3, 4, 5, 6}}, {7, {10, 20, 30, 40, 50, 60}}};
        WriteBytes(path,
                   testsupport::WriteOriginalProfile(d, testsupport::ProfileFileForm::Windows));
        CProfile profile(nullptr, nullptr);
        (void)profile.SetBarDimHorzCX(59420, 999); // replaced by the file
        (void)profile.SetBarDimHorzCX(123, 77);    // kept
        ASSERT_TRUE(profile.Load(path, nullptr, nullptr));
        EXPECT_EQ(profile.GetMultiView(), expected);
        EXPECT_EQ(profile.GetDisableNotMarker(), expected);
        EXPECT_EQ(profile.GetEnableFilters(), expected);
        EXPECT_EQ(profile.GetOpenTlxOnlyWithMeasureView(), expected);
        EXPECT_EQ(profile.GetUsaCriteriSelezione(), expected);
        EXPECT_EQ(profile.GetMostraSoloAbilitati(), expected);
        EXPECT_EQ(profile.GetBarDimHorzCX(59420), 1);
        EXPECT_EQ(profile.GetBarDimFloatCY(7), 60);
        // Bars that the file does not mention keep their sizes, so loading merges the bar table
        // and does not start it anew.
        EXPECT_EQ(profile.GetBarDimHorzCX(123), 77);
        std::vector<IMisura*> measures;
        profile.GetAllMeasures(measures);
        // ASSERT stops the test on a wrong count, because the next lines use the first element.
        ASSERT_EQ(measures.size(), 1u);
        std::vector<SChiaveBase> keys;
        measures[0]->GetKeys(keys);
        EXPECT_EQ(keys.size(), 2u);
        // The second element's thresholds replaced the first's.
        const std::string written = [&] {
            EXPECT_TRUE(profile.Save(dir.File("Saved.xml"), nullptr, nullptr));
            return ReadBytes(dir.File("Saved.xml"));
        }();
        EXPECT_EQ(written.find("0001_0001_rpm"), std::string::npos);
        EXPECT_NE(written.find("<MeasureUnit>0001_0001_x</MeasureUnit>"), std::string::npos);
    }
}

TEST(CProfileFile, TextsSurviveRepeatedSaveAndLoad) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    const std::string teamInfo = "Squadra Corse\nVia Roma 1\nTel. 0123";
    const std::string teamName = "<&> è°–€";
    const std::string logo = "\u4e2d\u6587.bmp"; // outside Windows-1252
    CProfile profile(nullptr, nullptr);
    profile.SetTeamInfo(teamInfo);
    profile.SetTeamName(teamName);
    profile.SetTeamLogo(logo);
    ASSERT_TRUE(profile.Save(path, nullptr, nullptr));
    const std::string first = ReadBytes(path);
    // The four characters after the space each fit into one Windows-1252 byte, and only the
    // reserved ones are escaped.
    EXPECT_NE(first.find("<TeamName>&lt;&amp;&gt; \xE8\xB0\x96\x80</TeamName>"), std::string::npos);
    // U+4E2D is 20013 and U+6587 is 25991 in decimal. The rest of the name stays plain text.
    EXPECT_NE(first.find("<TeamLogo>&#20013;&#25991;.bmp</TeamLogo>"), std::string::npos);
    // A file of a fresh profile reads its empty lap-replay channels as "Unknown channel", so the
    // bytes settle after the first cycle.
    std::string settled;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        CProfile read(nullptr, nullptr);
        ASSERT_TRUE(read.Load(path, nullptr, nullptr));
        EXPECT_EQ(read.GetTeamInfo(), teamInfo);
        EXPECT_EQ(read.GetTeamName(), teamName);
        EXPECT_EQ(read.GetTeamLogo(), logo);
        // The empty path writes back to the file just read, so each cycle starts from what the one
        // before wrote.
        ASSERT_TRUE(read.Save("", nullptr, nullptr));
        // The first cycle has nothing to compare with yet. From the second on, a text that was
        // escaped twice or gained a line break would change the bytes.
        if (cycle > 1) {
            EXPECT_EQ(ReadBytes(path), settled);
        }
        settled = ReadBytes(path);
    }
}

TEST(CProfileFile, ImportAndExportRefuseWhatTheyCannotCopy) {
    TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    WriteBytes(path, ProfileWithMeasure("Speed"));
    const std::string pending = dir.File("Analysis.ToBeImported");
    const std::string fifo = dir.File("fifo");
    // Opening a named pipe for reading waits until someone writes to it, and nobody does here.
    // Import has to refuse the pipe without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("folder");
    std::filesystem::create_directory(folder);
    CProfile profile(nullptr, nullptr);
    ASSERT_TRUE(profile.Load(path, nullptr, nullptr));
    // Written after the load, because Load would otherwise take it as a pending import.
    WriteBytes(pending, "waiting"); // an import made earlier, waiting for the next start
    const std::pair<std::string, const char*> sources[] = {
        {folder, "Is a directory"},
        {dir.File("missing.xml"), "No such file or directory"},
        {fifo, "Invalid argument"}};
    for (const auto& [source, reason] : sources) {
        SCOPED_TRACE(source);
        std::string message;
        int code = 0;
        EXPECT_FALSE(profile.Import(source, &message, &code));
        EXPECT_EQ(code, 13);
        EXPECT_EQ(message, "Impossible to copy " + source + " to " + pending + "\n" + source +
                               ": " + reason);
        // A refused source must leave the earlier import as it was, so the target may not be
        // opened or emptied before the source has proved readable.
        EXPECT_EQ(ReadBytes(pending), "waiting");
    }
    // A plain file stands where the export path needs a folder, which gives the reason "Not a
    // directory".
    const std::string notAFolder = dir.File("plain");
    WriteBytes(notAFolder, "x");
    std::string message;
    int code = 0;
    EXPECT_FALSE(profile.Export(notAFolder + "/Exported.xml", &message, &code));
    EXPECT_EQ(code, 13);
    EXPECT_EQ(message, "Impossible to copy " + path + " to " + notAFolder + "/Exported.xml\n" +
                           notAFolder + "/Exported.xml: Not a directory");
    EXPECT_EQ(ReadBytes(notAFolder), "x");
}

TEST(CProfileFile, TheStartClearsWhatKilledWritersLeftInTheProfilesFolder) {
    TempDir dir;
    CVehicleTypeSetting vehicle(1, 0);
    CUnitPreferences units;
    // A dated backup killed half-way (its name never comes again), and a live writer's file.
    testsupport::WriterChild killed(dir.File("Analysis_2026-01-02_10-00-00.xml"));
    // This writer works on the very file the profile is about to open, so its temporary file must
    // survive the clearing although its name belongs to the same profile.
    testsupport::WriterChild alive(dir.File("Analysis.xml"));
    // If a child did not start, the counts below would mean nothing, so the test stops here and
    // prints its output.
    ASSERT_TRUE(killed.Started()) << killed.Output();
    ASSERT_TRUE(alive.Started()) << alive.Output();
    killed.Kill();
    // Killing the writer leaves its temporary file behind, so both files are there before the
    // profile is created.
    ASSERT_EQ(testsupport::TemporaryFilesIn(dir.Path()).size(), 2U);
    // The clearing happens inside CreateProfile. The test makes no call to load or clean up before
    // it counts again.
    std::unique_ptr<IProfile> profile =
        CreateProfile(dir.File("Analysis.xml"), &vehicle, &units, nullptr, nullptr);
    ASSERT_NE(profile, nullptr);
    const std::vector<std::string> left = testsupport::TemporaryFilesIn(dir.Path());
    // An ASSERT, since the next line reads the first entry.
    ASSERT_EQ(left.size(), 1U);
    // A temporary file is named after its target, with a dot in front and ".tmp" behind. The one
    // left is therefore the live writer's, and the dated backup's is gone.
    EXPECT_EQ(left[0].rfind(".Analysis.xml.tmp", 0), 0U) << left[0];
}
