/*
 * Runs the separate gps_track_fixture program in a temporary folder and then opens what it wrote
 * through the manager's own classes. The database rows come back through the track cache, and the
 * shape files through CGestioneFileMpk, so the program and the readers must agree on both. The
 * database folder, the database and the cache are reached through static calls and are shared by
 * the whole test process. Both tests therefore drop the database and cache, set the folder, and
 * then ask for the cache, in that order, and drop them again at the end.
 */
#include "gps/manager/CGestioneFileMpk.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "platform/Process.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The fixture program lies beside this test's binary.
std::string FixtureProgram() {
    // /proc/self/exe is the Linux link to the running binary, so the path does not depend on the
    // working directory. read_symlink throws if the link cannot be read, which fails the test.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gps_track_fixture")
        .string();
}

} // namespace

TEST(GpsTrackFixtureProgram, WritesTracksLinesAndShapesThatTheManagerReads) {
    testsupport::UseProjectOdbcDrivers();
    testsupport::TempDir parent;
    const std::string program = parent.File("prog");
    const std::string description = parent.File("tracks.txt");
    std::ofstream(description) << "# two tracks\n"
                                  "track 1 Adria kmb\n"
                                  "line 10 1 0 45.0 12.0 5.0\n"
                                  "line 11 1 1 45.0001 12.0001 5.0\n"
                                  "point 45.0 12.0\npoint 45.001 12.002\npoint 45.002 12.001\n"
                                  "track 2 Fuji kml\n"
                                  "line 20 2 0 35.37 138.92 550.0\n"
                                  "point 35.37 138.92\npoint 35.371 138.925\n"
                                  "track 3 Broken kmb-wrong\n"
                                  "point 1.0 2.0\n";
    const platform::ProcessResult run =
        platform::RunProcess({FixtureProgram(), program, description}, 20000, false);
    // The ASSERTs end the test here if the program did not run through, since the checks below
    // would then read an incomplete folder.
    ASSERT_TRUE(run.started) << FixtureProgram();
    ASSERT_EQ(run.exitCode, 0);

    // What an earlier test left is dropped before the folder changes, so the cache fetched below
    // is built from this program's folder. This also covers an earlier test that stopped at a
    // failed ASSERT and never reached its closing deletes.
    NS_Db060203::DeleteMpkDatabase();
    CGestione_MpkData_Base::DeleteMpkDataCache();
    NS_Db060203::SetDbFolder(program);
    CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
    ASSERT_NE(cache, nullptr);
    std::vector<std::string> seen;
    // GetNext and NextLine take no position, so the cache and the track keep the cursor
    // themselves. A second walk over the same object inside these loops would disturb them.
    for (CGPS_MpkData* track = cache->GetFirst(); track != nullptr; track = cache->GetNext()) {
        std::string lines;
        for (CGPS_LapSplitLinesData* line = track->FirstLine(); line != nullptr;
             line = track->NextLine()) {
            lines += " " + std::to_string(line->GetKey());
        }
        seen.push_back(track->GetTrackName() + " " + track->GetShapeFileName() + lines);
    }
    // The first number of a line entry is the key that comes back, so track 1 gives 10 and 11.
    // Broken has no line entries, and its text therefore ends after the file name.
    EXPECT_EQ(seen, (std::vector<std::string>{"Adria Adria.kmb 10 11", "Fuji Fuji.kml 20",
                                              "Broken Broken.kmb"}));
    // The line's earth-centred centimetres match its latitude, longitude and height (WGS84
    // closed form; 45 degrees, 12 degrees, 5 m).
    const NS_Db060203::CStructRecGPS_LapSplitLinesTab& line =
        cache->GetFirst()->FirstLine()->GetRow();
    EXPECT_DOUBLE_EQ(line.posXLlh, 45.0);
    EXPECT_DOUBLE_EQ(line.posYLlh, 12.0);
    // The radius of curvature is a / sqrt(1 - e2 * sin2(lat)), and sin2 of 45 degrees is 0.5. It
    // gives about 6388838.3 m, so posX is about 441.9 million centimetres, checked to within 2 cm.
    const double n = 6378137.0 / std::sqrt(1.0 - 0.00669437999014 * 0.5);
    EXPECT_NEAR(line.posX, (n + 5.0) * std::sqrt(0.5) * std::cos(12.0 * M_PI / 180.0) * 100.0, 2.0);

    const std::string shapes = program + "/COMMON/tracks/";
    std::vector<double> lat;
    std::vector<double> lon;
    int count = 0;
    std::string error;
    double meanLat = 0;
    double meanLon = 0;
    ASSERT_TRUE(CGestioneFileMpk::GetFileMpk()->ReadKmbTrack(shapes + "Adria.kmb", lat, lon, count,
                                                             error, meanLat, meanLon))
        << error;
    // Exact comparison works because a .kmb file holds whole ten-millionths of a degree: 45.001 is
    // stored as 450010000 and divides back to the same double.
    EXPECT_EQ(lat, (std::vector<double>{45.0, 45.001, 45.002}));
    EXPECT_EQ(lon, (std::vector<double>{12.0, 12.002, 12.001}));
    // The kind kmb-wrong still yields a .kmb file name, but with a checksum that does not match,
    // so the reader must refuse it and name the file.
    EXPECT_FALSE(CGestioneFileMpk::GetFileMpk()->ReadKmbTrack(shapes + "Broken.kmb", lat, lon,
                                                              count, error, meanLat, meanLon));
    EXPECT_EQ(error, "Wrong checksum on file " + shapes + "Broken.kmb");
    EXPECT_FALSE(CGestioneFileMpk::GetFileMpk()->ReadKmlTrack(shapes + "None.kml", lat, lon, count,
                                                              meanLat, meanLon));
    ASSERT_TRUE(CGestioneFileMpk::GetFileMpk()->ReadKmlTrack(shapes + "Fuji.kml", lat, lon, count,
                                                             meanLat, meanLon));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lat, (std::vector<double>{35.37, 35.371}));
    EXPECT_EQ(lon, (std::vector<double>{138.92, 138.925}));

    // Dropped while parent is still in scope, so that later tests do not work on this temporary
    // folder.
    CGestione_MpkData_Base::DeleteMpkDataCache();
    NS_Db060203::DeleteMpkDatabase();
}

// Passes --circuit where the other test passes a description file, so the track's contents come
// from the program itself and are checked by their shape instead of by listed values.
TEST(GpsTrackFixtureProgram, WritesTheGeneratedCircuitWithItsFinishLineAndCentreline) {
    testsupport::UseProjectOdbcDrivers();
    testsupport::TempDir parent;
    const std::string program = parent.File("prog");
    const platform::ProcessResult run =
        platform::RunProcess({FixtureProgram(), program, "--circuit"}, 60000, false);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0);
    NS_Db060203::DeleteMpkDatabase();
    CGestione_MpkData_Base::DeleteMpkDataCache();
    NS_Db060203::SetDbFolder(program);
    CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
    ASSERT_NE(cache, nullptr);
    CGPS_MpkData* circuit = cache->GetFirst();
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(circuit->GetTrackName(), "Circuit");
    ASSERT_NE(circuit->FirstLine(), nullptr);
    // A copy of the row, compared below with the fixes read from the shape file.
    const NS_Db060203::CStructRecGPS_LapSplitLinesTab finish = circuit->FirstLine()->GetRow();
    std::vector<double> lat;
    std::vector<double> lon;
    int count = 0;
    double meanLat = 0;
    double meanLon = 0;
    ASSERT_TRUE(CGestioneFileMpk::GetFileMpk()->ReadKmlTrack(program + "/COMMON/tracks/" +
                                                                 circuit->GetShapeFileName(),
                                                             lat, lon, count, meanLat, meanLon));
    // A closed lap of a kart circuit: hundreds of fixes, starting on the finish line, its mean
    // within a kilometre of it.
    ASSERT_GT(count, 100);
    // 1e-9 degree is about a tenth of a millimetre, so the first fix has to be the finish line's
    // own position and not merely one close by.
    EXPECT_NEAR(lat.front(), finish.posXLlh, 1e-9);
    EXPECT_NEAR(lon.front(), finish.posYLlh, 1e-9);
    EXPECT_NEAR(meanLat, finish.posXLlh, 0.01);
    EXPECT_NEAR(meanLon, finish.posYLlh, 0.01);
    CGestione_MpkData_Base::DeleteMpkDataCache();
    NS_Db060203::DeleteMpkDatabase();
}
