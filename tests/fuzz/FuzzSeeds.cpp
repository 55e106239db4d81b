// Writes the seed corpora of the fuzz targets from the test writers: one folder per target
// under the folder given on the command line.

#include "app/core/TestDate.h"
#include "channels/CMatematica.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "gps/CKMLFileParser.h"
#include "platform/IniFile.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "support/DownloadWriter.h"
#include "support/GpsFixture.h"
#include "support/LanguageFiles.h"
#include "support/NktWriter.h"
#include "support/ProfileFileWriter.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/TrackMapFile.h"
#include "support/TrackShape.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

testsupport::DownloadSlot Slot(int slot, uint8_t rate, int perCycle, int cycles) {
    testsupport::DownloadSlot s;
    s.slot = slot;
    s.category = slot == 1 ? 3 : 1;
    s.rateCode = rate;
    s.name = "ch" + std::to_string(slot);
    s.perCycle = perCycle;
    s.samples.resize(static_cast<std::size_t>(perCycle * cycles));
    for (std::size_t k = 0; k < s.samples.size(); ++k) {
        s.samples[k] =
            static_cast<uint16_t>((k * 977 + static_cast<std::size_t>(slot) * 31) % 0x9000);
    }
    return s;
}

void V500Seeds(const std::filesystem::path& folder) {
    // Logger kind byte first (its index in the target's list), then the download.
    const struct {
        uint8_t kindIndex;
        uint8_t kind;
        uint32_t model;
        bool longFormat;
    } seeds[] = {{0, 2, 100, false},
                 {1, 5, 22, false},
                 {2, 7, 37, false},
                 {3, 9, 24, true},
                 {4, 10, 26, false}};
    for (const auto& s : seeds) {
        testsupport::DownloadDescription d;
        d.modelCode = s.model;
        d.longFormat = s.longFormat;
        d.loggerKind = s.kind;
        d.cycles = 6;
        d.cyclesPerBlock = 2;
        d.slots = {Slot(0, 5, 20, 6), Slot(1, 2, 5, 6), Slot(9, 10, 2, 6)};
        if (s.kind == 7) {
            d.slots.push_back(Slot(33, 2, 4, 6));
        }
        testsupport::DownloadEvent lap;
        lap.beforeSample = 40;
        lap.timeMs = 1300;
        testsupport::DownloadEvent split;
        split.kind = testsupport::DownloadEventKind::SplitTime;
        split.beforeSample = 70;
        split.lapKind = 14;
        split.lapNumber = 2;
        split.splitSlot = 3;
        split.timeMs = 500;
        testsupport::DownloadEvent marker;
        marker.kind = testsupport::DownloadEventKind::LapMarker;
        marker.beforeSample = 100;
        marker.lapKind = 1;
        d.events = {lap, split, marker};
        const std::string download = testsupport::WriteDownload(d);
        Save(folder, "seed" + std::to_string(s.kindIndex) + ".bin",
             std::string(1, static_cast<char>(s.kindIndex)) + download);
    }
}

testsupport::NktChannel Nkt(const char* name, std::uint32_t unit, std::uint32_t hz,
                            std::vector<float> samples) {
    testsupport::NktChannel c;
    c.name = name;
    c.unitCode = unit;
    c.rateField = hz;
    c.samples = std::move(samples);
    return c;
}

void NktSeeds(const std::filesystem::path& folder) {
    testsupport::NktFile f;
    f.driver = "Driver";
    f.car = "Car";
    f.track = "Track";
    f.patternInUnreadBytes = false;
    f.channels = {Nkt("LAP", 4, 10, {1, 1, 2, 2, 3}),  Nkt("SPEED", 4, 10, {10, 20, 30}),
                  Nkt("G_LAT", 2, 20, {6, -6, 0.5F}),  Nkt("ROTY", 3, 10, {1, 2}),
                  Nkt("EN_RPMS", 4, 100, {900, 9000}), Nkt("ODD", 4, 3, {1}),
                  Nkt("BRAKE", 1, 1, {2, 2})};
    Save(folder, "all_names.nkt", testsupport::WriteNkt(f));
    f.channels.resize(2);
    Save(folder, "two.nkt", testsupport::WriteNkt(f));
    f.channels[0].samples = {-1, 1};
    Save(folder, "minus_one.nkt", testsupport::WriteNkt(f));
}

} // namespace

// Small tests of every version: three channels of 200 samples (two 10 Hz ones in version
// 550), three laps, and in version 500 a download that holds them.
void TlxSeeds(const std::filesystem::path& folder) {
    for (const std::uint16_t version : {100, 200, 320, 400, 450, 451, 500, 550, 600}) {
        const bool old = version <= 320;
        testsupport::TlxFixture f;
        f.header.version = version;
        f.header.fileName = "seed.tlx";
        f.header.dateText = "14-06-25 10:32:05";
        f.header.firmwareWord = 0x00301200;
        f.info.testName = "Seed";
        const int channels = version == 550 ? 2 : 3;
        const std::uint16_t rate = version == 550 ? 2 : 3; // 10 Hz or 20 Hz
        for (int c = 0; c < channels; ++c) {
            testsupport::FixtureChannel ch;
            ch.name = "ch" + std::to_string(c);
            ch.sensorCode = static_cast<std::int16_t>(c == 1 ? 1 : c == 2 ? 10 : 0);
            ch.category = static_cast<std::uint16_t>(old ? 0 : c == 1 ? 3 : 1);
            ch.rateCode = rate;
            for (int k = 0; k < 200; ++k) {
                const auto v = static_cast<std::uint16_t>(500 + (k * 37 + c * 11) % 900);
                if (old) {
                    ch.values.push_back(c == 1 ? v / 10.0F : static_cast<float>(v));
                } else {
                    ch.raw.push_back(v);
                }
            }
            f.channels.push_back(ch);
        }
        const std::uint32_t durationMs = version == 550 ? 20000 : 10000;
        if (old) {
            f.header.durationMs = durationMs;
        } else {
            f.header.speedReference = 1;
        }
        for (int i = 0; i < 3; ++i) {
            testsupport::FixtureLap lap;
            lap.duration = durationMs / 3;
            lap.number = static_cast<std::int16_t>(i + 1);
            lap.splits = {1000};
            f.laps.push_back(lap);
        }
        if (version >= 600) {
            testsupport::FixtureRun run;
            f.runs.push_back(run);
        }
        if (version == 500) {
            testsupport::DownloadDescription d;
            d.cycles = 20;
            d.cyclesPerBlock = 2;
            for (int c = 0; c < channels; ++c) {
                d.slots.push_back(Slot(c, 3, 10, 20));
            }
            testsupport::DownloadTruth truth;
            f.download = testsupport::WriteDownload(d, &truth);
            for (int c = 0; c < channels; ++c) {
                f.channels[static_cast<std::size_t>(c)].raw =
                    truth.channels[static_cast<std::size_t>(c)].samples;
            }
        } else if (version == 550) {
            f.download = std::string(100, '\x11');
        }
        testsupport::FillDerivedFields(f);
        const std::string bytes = testsupport::WriteTlx(f).bytes;
        // A seed that does not open would start the fuzzer outside the readers.
        CUnitPreferences prefs;
        CUnitsManager units;
        units.Init(nullptr, &prefs);
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        int error = 0;
        if (t.OpenFromMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                             "seed.tlx", 1, 0, 0, error) != 1) {
            std::fprintf(stderr, "seed of version %d does not open: code %d\n", version, error);
        }
        Save(folder, "seed" + std::to_string(version) + ".tlx", bytes);
    }
}

// Raw GPS files of one and of three runs, with varied receiver fields.
void RrkSeeds(const std::filesystem::path& folder) {
    std::vector<testsupport::RrkRun> runs(3);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (std::uint32_t i = 0; i < 4 + r; ++i) {
            testsupport::RrkNavSol s;
            s.timeMs = 1000 + 250 * i;
            s.iTOW = 345600000 + 250 * i;
            s.week = 2300;
            s.gpsFix = static_cast<std::uint8_t>(2 + i % 3);
            s.ecefXCm = 442000000 + static_cast<std::int32_t>(i * 300);
            s.ecefYCm = 73000000;
            s.ecefZCm = 453000000;
            s.pAccCm = 150;
            s.ecefVXCmS = 2000;
            s.pDOP = 150;
            s.numSV = 8;
            s.spareFirst = static_cast<std::uint16_t>(i);
            s.spareSecond = 3;
            runs[r].records.push_back(s);
        }
    }
    Save(folder, "three.rrk", testsupport::WriteRrk(runs));
    runs.resize(1);
    Save(folder, "one.rrk", testsupport::WriteRrk(runs));
}

// Processed caches of no sample and of a few.
void GpkSeeds(const std::filesystem::path& folder) {
    testsupport::GpkFile f;
    f.originX = 4420000.0;
    f.originY = 730000.0;
    f.originZ = 4530000.0;
    Save(folder, "empty.gpk", testsupport::WriteGpk(f));
    for (std::uint32_t i = 0; i < 6; ++i) {
        testsupport::GpkSample s;
        s.timeMs = 125 * i;
        s.gpsFix = 3;
        s.posEast = i * 2.5;
        s.velEast = 20.0;
        s.speed = 20.0;
        s.numSV = 9;
        f.samples.push_back(s);
    }
    Save(folder, "six.gpk", testsupport::WriteGpk(f));
}

// A fresh profile as the program saves it, one with measures, windows and options set, and a
// file in the Windows program's form (both its line forms).
void ProfileSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    {
        CProfile fresh(nullptr, nullptr);
        (void)fresh.Save((folder / "fresh.xml").string(), nullptr, nullptr);
    }
    CVehicleTypeSetting vehicle(1, 0);
    CUnitPreferences units;
    CProfile profile(&vehicle, &units);
    profile.AddMeasure("Speed", {19, 0}, -1.5F, 250.0F, 1, true, 2.0F, false, 240.0F, "km/h",
                       false);
    profile.AddMeasure("Rpm", {5, 2}, 0, 16000, 0, false, 0, true, 15000, "rpm", true);
    IFinestra* graph = profile.OpenWindow(1);
    graph->GetSettingsMisTimeDist()->Set3DChannel(profile.FindMeasure("Rpm"));
    graph->SetWindowName("Team <A> & B");
    profile.FindMeasure("Speed")->SetWantMed(graph, true);
    ILayout* second = profile.DuplicateLayout(profile.GetCurrentLayout(), nullptr);
    second->SetName("Second");
    profile.SetCurrentLayout(second);
    profile.SetTeamInfo("line one\nline two");
    profile.SetCriteriTrack({3, 4});
    (void)profile.SetBarDimVertCY(59420, 77);
    profile.SetCboMis1LapReplay("Rpm");
    (void)profile.Save((folder / "measures.xml").string(), nullptr, nullptr);

    testsupport::ProfileDescription d;
    d.measures = {{"Rpm", {{5, -1}}, {{"0003_0001_rpm", 0.0, 16000.0, 0, 0.0, 15000.0}}},
                  {"Speed", {{19, -1}, {19, 1}}, {{"0003_0001_km/h", 0.0, 250.0, 1, 0.0, 240.0}}}};
    testsupport::ProfileLayout layout;
    layout.name = "Giro – veloce";
    layout.used = true;
    testsupport::ProfileWindow window;
    window.type = 5;
    window.settings = {{"D3_Channel", "", {{"MeasureName", "Rpm", {}}}}};
    layout.windows = {window};
    layout.segmentColours = {{1, 0x00112233U}};
    layout.measures.resize(d.measures.size());
    layout.measures[0].hasRecord = true;
    layout.perWindow = {std::vector<testsupport::ProfileMeasureInWindow>(d.measures.size())};
    layout.perWindow[0][1].hasRecord = true;
    layout.perWindow[0][1].shown = true;
    d.layouts = {layout};
    d.bars = {{59420, {300, 210, 260, 190, 220, 230}}};
    d.options.teamName = "Scuderia è°–€";
    d.lists = {std::vector<int>{1, 2}, {3}, {}, {}, {}, {120, 80}, {1, 0}, {90}, {0}};
    Save(folder, "windows.xml",
         testsupport::WriteOriginalProfile(d, testsupport::ProfileFileForm::Windows));
    Save(folder, "lf_only.xml",
         testsupport::WriteOriginalProfile(d, testsupport::ProfileFileForm::LfOnlyUnindented));
}

// A map whose points the file holds, one shorter than its points, and a cut record.
void TrackMapSeeds(const std::filesystem::path& folder) {
    testsupport::MapFile f;
    f.points = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 0}};
    f.pointCount = static_cast<std::uint32_t>(f.points.size());
    f.segments = {{0, 2, 0}, {2, 4, 1}, {4, 5, 2}};
    Save(folder, "square.mp", f.Bytes());
    f.pointCount = 10;
    Save(folder, "short.mp", f.Bytes());
    f.cutAt = 120;
    Save(folder, "cut.mp", f.Bytes());

    // A map the program computes: a stadium's lap written by the map computer itself.
    testsupport::TrackShapeOptions o;
    o.pieces = {testsupport::StraightPiece(100), testsupport::LeftArc(30, 180),
                testsupport::StraightPiece(100), testsupport::LeftArc(30, 180)};
    const testsupport::TrackShapeTest shape = testsupport::MakeTrackShapeTest(o);
    const testsupport::TempDir files;
    const std::string path = files.File("stadium.tlx");
    testsupport::SaveTlx(testsupport::WriteTlx(shape.fixture), path);
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    CTLX test(nullptr, nullptr, &units, nullptr, 1);
    int error = 0;
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    map.CornerFactor = 1.0F;
    map.ThresholdFactor = 0.1F;
    map.SetMapAlgorithm(CVEKGestioneMappa::kAlgorithmLateral);
    if (test.Open(path, 1, 0, 0, error) != 1 ||
        map.BuildMapFromLap(&test, 0, shape.speedChannel, shape.lateralChannel, shape.yawChannel) !=
            1 ||
        map.WriteMapFile((folder / "computed.mp").string()) != 1) {
        std::fprintf(stderr, "fuzz_seeds: the computed map could not be made\n");
        std::exit(1);
    }
}

// Language files with tables, escaped line breaks and texts longer than a caller's buffer,
// cut inside a character at its end.
void LanguageSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string longText;
    while (longText.size() < 300) {
        longText += "è°–€ abc ";
    }
    (void)testsupport::WriteLanguageFile(
        folder.string(), "italiano.lng", 1, "Italiano", "ITA",
        {{"IDD_DLG_FILTER", {{"CAPTION", "Filtro"}, {"IDC_OK", "Conferma\\nsubito"}}},
         {"MSG_TABLE", {{"MSGAPP_INSUFF_TRY", longText}, {"EMPTY", ""}}}});
    (void)testsupport::WriteLanguageFile(folder.string(), "english.lng", 0, "English", "",
                                         {{"APP_MESSAGES", {{"ID_MSGAPP_127", "Map %s"}}}});
}

// The built-in set as the engine writes it, and a set of a few channels and constants.
void MathSetSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const testsupport::TempDir programFolder;
    const CMatematica engine(nullptr, programFolder.Path());
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    engine.GetMathChannels(channels);
    engine.GetConstants(constants);
    (void)engine.ExportMathChannelsFile((folder / "builtin.amc").string(), channels, constants);
    SCanaleMath c;
    std::strcpy(c.m_name, "Ratio");
    std::strcpy(c.m_formula, "if(Rpm > 0, Speed #1 / Rpm * K, 0)");
    SCostanteMath k;
    std::strcpy(k.m_name, "K");
    k.m_value = 1000.5F;
    (void)engine.ExportMathChannelsFile((folder / "small.amc").string(), {c}, {k});
}

// Lists of a few entries, written by the INI service as the programs that leave them do.
void HandOverSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    platform::IniDocument list;
    list.Set("GENERAL", "NFILES", "3");
    for (int n = 0; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        list.Set("GENERAL", "PATH_000" + number, "Examples\\");
        list.Set("GENERAL", "NAME_000" + number, "run " + number + ".tlx");
        list.Set("GENERAL", "NOTE_000" + number, "Example " + number);
    }
    (void)list.Save((folder / "three.kjs").string());
    platform::IniDocument one;
    one.Set("GENERAL", "NFILES", "1");
    one.Set("GENERAL", "PATH_0001", "/data/tests/");
    one.Set("GENERAL", "NAME_0001", "run 7.tlx");
    (void)one.Save((folder / "one.kjs").string());
}

// Dates as the tests browser writes them, after the byte of their language.
void TestDateSeeds(const std::filesystem::path& folder) {
    const std::time_t times[] = {0, 1118745125, 1711846800, 4102444799};
    for (const int language : {0, 1, 5}) {
        for (std::size_t i = 0; i < std::size(times); ++i) {
            Save(folder, "date" + std::to_string(language) + "_" + std::to_string(i),
                 std::string(1, static_cast<char>(language)) +
                     app::FormatTestDate(times[i], language));
        }
    }
}

// Outlines of 0, 1 and 3 points with their checksums, and a header alone.
void KmbSeeds(const std::filesystem::path& folder) {
    const std::int32_t words[] = {451234567, 81234567, -200000000, 1999999999, 7, -7};
    for (const std::size_t points : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        std::string bytes(256 + 8 * points, '\0');
        std::memcpy(&bytes[256], words, 8 * points);
        std::uint32_t sum = 0;
        for (std::size_t offset = 16; offset + 4 <= bytes.size(); offset += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, &bytes[offset], 4);
            sum += word;
        }
        std::memcpy(&bytes[0], &sum, 4);
        Save(folder, "points" + std::to_string(points) + ".kmb", bytes);
    }
}

// Shapes as the program writes them, of one and of several points.
void KmlSeeds(const std::filesystem::path& folder) {
    testsupport::TempDir scratch;
    const std::vector<std::vector<KmlTrackPoint>> lists{
        {{45.5, 9.25, 0.0}},
        {{10.0, 40.0, 0.0}, {0.0000004, -179.9999999, 0.0}, {-80.0, 0.0, 0.0}}};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        CKMLFileParser writer(scratch.File("shape.kml"), &lists[i]);
        std::string error;
        bool written = false;
        if (!writer.WriteKml(error, written).Succeeded() || !written) {
            std::abort();
        }
        std::ifstream in(writer.WrittenPath(), std::ios::binary);
        Save(folder, "shape" + std::to_string(i) + ".kml",
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    V500Seeds(root / "v500_decoder");
    NktSeeds(root / "nkt_import");
    TlxSeeds(root / "tlx_open");
    RrkSeeds(root / "rrk_read");
    GpkSeeds(root / "gpk_read");
    KmbSeeds(root / "kmb_read");
    KmlSeeds(root / "kml_read");
    ProfileSeeds(root / "profile_load");
    TrackMapSeeds(root / "trackmap_read");
    LanguageSeeds(root / "language_file");
    MathSetSeeds(root / "math_set_read");
    HandOverSeeds(root / "handover_list");
    // The date target reads its dates in UTC.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    TestDateSeeds(root / "test_date_parse");
    return 0;
}
