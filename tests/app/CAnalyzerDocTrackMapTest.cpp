// The document's track map and window availability: a map of 100 points in two parts (0-40 and
// 40-100) written by code into the program's TRACKS folder, tests with and without a distance
// table and GPS, and a tests database whose rows share track codes.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "support/TestsDb.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"
#include "support/app/LapsTest.h"
#include "testdb/CDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/TestDbRows.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<int> Available(const CAnalyzerDoc& doc) {
    std::set<int> kinds;
    for (int k = 0; k < kWindowKindCount; ++k) {
        if (doc.GetWindowKindSlot(static_cast<WindowKind>(k)).available != 0) {
            kinds.insert(k);
        }
    }
    return kinds;
}

const std::set<int> kChannelKinds = {1, 2, 3, 4, 6, 9, 10, 11, 13, 17, 18};

std::set<int> With(std::set<int> kinds, std::initializer_list<int> more) {
    kinds.insert(more);
    return kinds;
}

class HintLog : public IDocumentView {
public:
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(static_cast<int>(hint));
    }
    std::vector<int> hints;
};

class DocTrackMap : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteTrackMap(h.folder.Path(), "imola.mp");
        doc = &h.MakeDocument();
        doc->AddView(&log);
    }
    void TearDown() override { h.DestroyDocument(); }
    CTLX* Load(const std::string& file, bool distance = true, bool gps = false) {
        testsupport::SLapsTest spec;
        spec.lapsMs = {60000, 61000};
        spec.distanceTable = distance;
        CTLX* test = testsupport::LoadLapsTest(h, file, spec);
        test->SetGpsValid(gps ? 1 : 0);
        return test;
    }
    // A tests database with rows of the two tests on track 2, another on track 2 and one on
    // track 3, every one with map "old".
    void OpenDatabase() {
        const std::string dataFolder = h.folder.Path() + "/DATA/";
        const std::string insert =
            "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, CODICE_PISTA, "
            "NOME_MAPPA) VALUES ";
        testsupport::BuildTestsDatabase(
            h.folder.File("DATABASE"),
            {insert + "(1, 'A', 'a.tlx', '" + dataFolder + "', 2, 'old')",
             insert + "(2, 'B', 'other.tlx', '/elsewhere/', 2, 'old')",
             insert + "(3, 'C', 'c.tlx', '/elsewhere/', 3, 'old')"});
        m_db = std::make_unique<CDBFileTLX>(h.folder.File("DATABASE"), "TlxTest_DB_20000");
        std::string error;
        ASSERT_EQ(m_db->OpenTestDatabase(error), 1) << error;
        h.app.testsDatabase = m_db.get();
    }
    std::map<int, std::string> MapNames() {
        std::map<int, std::string> names;
        STestRow row;
        IRSDbProve* tests = m_db->GetRSDbProve();
        for (int r = tests->Query(&row, -2, nullptr); r == 1; r = tests->Query(&row, -4, nullptr)) {
            names[row.code] = row.mapName;
        }
        return names;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    HintLog log;
    std::unique_ptr<CDBFileTLX> m_db;
};

} // namespace

TEST_F(DocTrackMap, AvailabilityFollowsVehicleDistanceMapAndGps) {
    struct Case {
        VehicleType vehicle;
        bool distance, map, gps;
        std::set<int> kinds;
    };
    const Case cases[] = {
        {VehicleType::Kart, true, true, true, With(kChannelKinds, {5, 7, 8, 14, 16})},
        {VehicleType::Car, true, true, true, With(kChannelKinds, {5, 7, 8, 12, 14, 15, 16})},
        {VehicleType::Bike, true, true, true, With(kChannelKinds, {5, 7, 8, 14, 15, 16})},
        {VehicleType::Bike, true, false, true, With(kChannelKinds, {15, 16})},
        {VehicleType::Car, true, true, false, With(kChannelKinds, {5, 7, 8, 12, 14, 15})},
        {VehicleType::Kart, false, true, true, kChannelKinds},
        {VehicleType::Car, false, false, false, With(kChannelKinds, {12, 15})},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(static_cast<int>(c.vehicle)) + " distance " +
                     std::to_string(c.distance) + " map " + std::to_string(c.map) + " gps " +
                     std::to_string(c.gps));
        while (doc->GetTestCount() > 0) {
            (void)doc->RemoveLoadedTest(doc->GetTest(0));
        }
        h.app.vehicle.type = c.vehicle;
        (void)Load("t" + std::to_string(n++) + ".tlx", c.distance, c.gps);
        if (c.map) {
            EXPECT_EQ(doc->LoadTrackMap("imola.mp"), 1);
        } else {
            doc->UnloadTrackMap();
        }
        doc->UpdateAvailableWindowKinds();
        EXPECT_EQ(Available(*doc), c.kinds);
        EXPECT_EQ(doc->AllTestsHaveDistance(), c.distance);
    }
}

TEST_F(DocTrackMap, AKindWhoseViewClassIsNotRegisteredIsNotOffered) {
    struct Case {
        VehicleType vehicle;
        std::vector<std::string> missing;
        std::set<int> gone;
    };
    // clang-format off
    const Case cases[] = {
        {VehicleType::Car, {}, {}},
        {VehicleType::Car, {"CView_MisTimeDist"}, {1}},
        {VehicleType::Car, {"CView_Mappa", "CView_GG"}, {7, 18}},
        {VehicleType::Car, {"CView_SospensioniMoto"}, {}},
        {VehicleType::Bike, {"CView_SospensioniMoto"}, {15}},
        {VehicleType::Car, {"CView_SospensioniAuto", "CView_AssettoAuto"}, {12, 15}},
    };
    // clang-format on
    (void)Load("a.tlx", true, true);
    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.vehicle)) + " " +
                     std::to_string(c.missing.size()));
        h.app.vehicle.type = c.vehicle;
        h.host.missingViewClasses = c.missing;
        doc->UpdateAvailableWindowKinds();
        h.host.missingViewClasses.clear();
        std::set<int> expected = c.vehicle == VehicleType::Car
                                     ? With(kChannelKinds, {5, 7, 8, 12, 14, 15, 16})
                                     : With(kChannelKinds, {5, 7, 8, 14, 15, 16});
        for (const int kind : c.gone) {
            expected.erase(kind);
        }
        EXPECT_EQ(Available(*doc), expected);
        for (const SWindowKindCommand& command : WindowKindCommands()) {
            const bool offered = expected.contains(static_cast<int>(command.kind));
            EXPECT_EQ(doc->GetWindowCommandState(command.commandId)->enabled, offered)
                << command.commandId;
        }
    }
}

TEST_F(DocTrackMap, ATestWithoutDistanceTableTakesTheMapKindsAway) {
    h.app.vehicle.type = VehicleType::Car;
    (void)Load("a.tlx", true, true);
    (void)Load("b.tlx", false, true);
    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    EXPECT_EQ(Available(*doc), With(kChannelKinds, {12, 15}));
    EXPECT_FALSE(doc->AllTestsHaveDistance());
}

TEST_F(DocTrackMap, RemovingTheLastTestClosesTheMapWindowAndEveryKind) {
    CTLX* test = Load("a.tlx", true, true);
    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    testsupport::RecordingFrame frame(true);
    doc->GetWindowKindSlot(WindowKind::TrackMap).openFrames.push_back(&frame);
    ASSERT_FALSE(Available(*doc).empty());

    (void)doc->RemoveLoadedTest(test);
    log.hints.clear();
    doc->UpdateAvailableWindowKinds();
    EXPECT_TRUE(Available(*doc).empty());
    EXPECT_EQ(frame.calls, std::vector<std::string>{"Close"});
    EXPECT_FALSE(doc->GetMapManager().IsValid());
    EXPECT_EQ(
        std::count(log.hints.begin(), log.hints.end(), static_cast<int>(ViewHint::TrackMapChanged)),
        1);
}

TEST_F(DocTrackMap, MapSplitsAndLengthsInTheUsersUnit) {
    CTLX* test = Load("a.tlx");
    std::vector<float> lengths = {7.0F};
    EXPECT_EQ(doc->GetTrackMapSegmentLengths(&lengths), 0.0F);
    EXPECT_TRUE(lengths.empty());

    h.app.GetUnitPreferences()->m_lengthUnitsPerMetre = 3.28084F; // feet
    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    EXPECT_FLOAT_EQ(doc->GetTrackMapSegmentLengths(&lengths), 328.084F);
    ASSERT_EQ(lengths.size(), 2U);
    EXPECT_FLOAT_EQ(lengths[0], 131.2336F);
    EXPECT_FLOAT_EQ(lengths[1], 196.8504F);
    ASSERT_EQ(test->GetMapSplits().size(), 2U);
    EXPECT_FLOAT_EQ(test->GetMapSplits()[1].endDistance, 328.084F);
    EXPECT_EQ(test->GetMapLabel(), "imola [ Laps ] ");
    EXPECT_EQ(log.hints.back(), static_cast<int>(ViewHint::TrackMapChanged));

    doc->UnloadTrackMap();
    EXPECT_TRUE(test->GetMapSplits().empty());
    EXPECT_EQ(test->GetMapLabel(), "imola [ Laps ] ");
}

TEST_F(DocTrackMap, MapNameReachesEveryRowOfTheTrack) {
    OpenDatabase();
    (void)Load("a.tlx");
    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    EXPECT_EQ(MapNames(),
              (std::map<int, std::string>{{1, "imola.mp"}, {2, "imola.mp"}, {3, "old"}}));
    // Still on disk: unloading keeps the name.
    doc->UnloadTrackMap();
    EXPECT_EQ(MapNames()[1], "imola.mp");

    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    std::filesystem::remove(h.folder.Path() + "/TRACKS/imola.mp");
    doc->UnloadTrackMap();
    EXPECT_EQ(MapNames(), (std::map<int, std::string>{{1, ""}, {2, ""}, {3, "old"}}));

    ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1 - 1); // the file is gone
    EXPECT_EQ(MapNames()[2], "");
    EXPECT_EQ(Available(*doc).count(7), 0U);
}

TEST_F(DocTrackMap, MapThatDoesNotLoadBlanksTheNameAndTheMapKinds) {
    OpenDatabase();
    CTLX* test = Load("a.tlx");
    EXPECT_NE(doc->LoadTrackMap("missing.mp"), 1);
    EXPECT_FALSE(doc->GetMapManager().IsValid());
    EXPECT_TRUE(test->GetMapSplits().empty());
    EXPECT_EQ(test->GetMapLabel(), "missing [ Laps ] ");
    EXPECT_EQ(MapNames()[1], "");
    EXPECT_EQ(MapNames()[3], "old");
    EXPECT_EQ(Available(*doc).count(7), 0U);
}

TEST_F(DocTrackMap, WithoutATestsDatabaseNothingIsWritten) {
    CTLX* test = Load("a.tlx");
    EXPECT_EQ(doc->StoreMapNameInDatabase("imola.mp", test), 0);
    EXPECT_EQ(doc->LoadTrackMap("imola.mp"), 1);
    EXPECT_EQ(doc->StoreMapNameInDatabase("imola.mp", nullptr), 0);
}

TEST_F(DocTrackMap, MapDialogsRunThroughTheHostWithTheBarToggleBlocked) {
    (void)Load("a.tlx");
    h.host.calls.clear();
    log.hints.clear();
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kMapManager));
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "RunMapManager (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
    EXPECT_TRUE(log.hints.empty());

    h.host.calls.clear();
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kNewMap));
    EXPECT_EQ(h.host.calls,
              (std::vector<std::string>{"SetBarToggleEnabled 0", "CreateMap '' (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
    EXPECT_TRUE(log.hints.empty());
    EXPECT_FALSE(doc->GetMapManager().IsValid());

    ILayout* layout = h.app.GetProfile()->GetCurrentLayout();
    ASSERT_NE(layout, nullptr);
    layout->SetColoreMappaSfondoV(RGB(1, 2, 3));
    layout->SetColoreMappaDrittoV(RGB(4, 5, 6));
    layout->SetColoreMappaCurva1V(RGB(7, 8, 9));
    layout->SetColoreMappaCurva2V(RGB(10, 11, 12));
    layout->SetColoreBeaconV(RGB(13, 14, 15));
    h.host.createMapRuns.clear();
    h.host.mapAnswer = "imola.mp";
    doc->OnNewMap();
    ASSERT_EQ(h.host.createMapRuns.size(), 1U);
    EXPECT_EQ(h.host.createMapRuns[0].colours,
              (MapCreationColours{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12),
                                  RGB(13, 14, 15)}));
    EXPECT_EQ(h.host.createMapRuns[0].test, doc->GetTest(0));
    EXPECT_EQ(h.host.createMapRuns[0].lapIndex, doc->GetTest(0)->FindBestLapIndex(true));
    EXPECT_TRUE(doc->GetMapManager().IsValid());
    EXPECT_EQ(log.hints.back(), static_cast<int>(ViewHint::TrackMapChanged));
}

TEST_F(DocTrackMap, ThreeDChannelValueAndText) {
    CTLX* test = Load("a.tlx");
    double value = 5.0;
    std::string text = "x";
    EXPECT_EQ(doc->Get3DChannelValue(value, test->GetSlotNumber(), 1000), nullptr);
    EXPECT_EQ(value, 0.0);
    doc->Format3DChannelValue(text, test->GetSlotNumber(), 1000);
    EXPECT_EQ(text, "");

    IProfile* profile = h.app.GetProfile();
    IFinestra* gps = profile->OpenWindow(5);
    ASSERT_NE(gps, nullptr);
    profile->AddMeasure("Speed", {1, -1}, 0.0F, 300.0F, 1, false, 0.0F, false, 0.0F, "km/h", false);
    IMisura* speed = profile->FindMeasure("Speed");
    ASSERT_NE(speed, nullptr);
    gps->GetSettings()->Set3DChannel(speed);
    ASSERT_EQ(doc->Get3DChannelValue(value, test->GetSlotNumber(), 1000), speed);
    doc->Format3DChannelValue(text, test->GetSlotNumber(), 1000);
    // Raw 36 in tenths of km/h.
    EXPECT_NEAR(value, 3.6, 1e-6);
    EXPECT_EQ(text, "3.6 km/h");
    // An unknown id: value 0, the channel still the answer; no text.
    EXPECT_EQ(doc->Get3DChannelValue(value, 99, 1000), speed);
    EXPECT_EQ(value, 0.0);
    doc->Format3DChannelValue(text, 99, 1000);
    EXPECT_EQ(text, "");

    testsupport::SLapsTest other;
    other.lapsMs = {60000};
    other.channelName = "Rpm";
    CTLX* without = testsupport::LoadLapsTest(h, "b.tlx", other);
    doc->Format3DChannelValue(text, without->GetSlotNumber(), 1000);
    EXPECT_EQ(text, "");
}

TEST_F(DocTrackMap, LapAtReportPositionPutsTheCursorOverTheLapOrTheMap) {
    struct Case {
        data::PlotBase base;
        bool map;
        float timeS, distance, cursor;
    };
    // Lap 1 lasts 61 s and is 6100 m long; the map is 100 m.
    const Case cases[] = {
        {data::PlotBase::Time, false, 30.5F, 0.0F, 0.5F},
        {data::PlotBase::Distance, false, 0.0F, 1525.0F,
         0.25F}, // without a map: over the lap's visible length
        {data::PlotBase::Distance, true, 0.0F, 75.0F, 0.75F},
    };
    CTLX* test = Load("a.tlx");
    for (const Case& c : cases) {
        SCOPED_TRACE("base " + std::to_string(static_cast<int>(c.base)) + " map " +
                     std::to_string(c.map));
        doc->GetPlotState().PlotBase = c.base;
        if (c.map) {
            ASSERT_EQ(doc->LoadTrackMap("imola.mp"), 1);
        } else {
            doc->UnloadTrackMap();
        }
        (void)doc->ShowLap(test, 0, Notify::No);
        doc->ShowLapAtPosition(test, 1, c.timeS, c.distance, 1);
        ASSERT_EQ(doc->GetSegmentCount(), 1);
        EXPECT_EQ(doc->GetSegment(0)->GetFirstLap(), 1);
        EXPECT_NEAR(doc->GetSegment(0)->GetCursor(), c.cursor, 1e-5);
    }
    // Nothing with snap on.
    doc->GetPlotState().SnapMode = 1;
    doc->ShowLapAtPosition(test, 0, 1.0F, 0.0F, 1);
    EXPECT_EQ(doc->GetSegment(0)->GetFirstLap(), 1);
}
