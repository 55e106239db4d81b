// A processed GPS track's point list through the KML writer and back through the reader.

#include "gps/CGPSTrackDataMng.h"
#include "gps/CKMLFileParser.h"
#include "gps/GpsManagerFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The writer prints 13 decimals, so rounding shifts a value by about 5e-14 degree at most, well
// inside the tolerance. The writer gets a pointer to points, which therefore has to outlive it.
TEST(CKMLFileParser, AProcessedTracksPointsReadBackToATrillionthOfADegree) {
    CGPSTrackDataMng manager;
    (void)gpstest::BuildInto(manager, 4, gpstest::CircleAt(45.6, 9.3, 30));
    std::vector<KmlTrackPoint> points;
    ASSERT_TRUE(manager.CollectKmlPoints(4, points));
    // Guards against a nearly empty list, with which the loop below would prove little.
    ASSERT_GT(points.size(), 100u);
    testsupport::TempDir dir;
    CKMLFileParser writer(dir.File("session.kml"), &points);
    std::string error;
    bool written = false;
    ASSERT_TRUE(writer.WriteKml(error, written).Succeeded());
    ASSERT_TRUE(written);
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    int count = 0;
    double meanLatitude = 0;
    double meanLongitude = 0;
    // Reads from WrittenPath because the writer may change the name it was given.
    ASSERT_TRUE(CKMLFileParser::ReadKml(writer.WrittenPath(), latitudes, longitudes, count,
                                        meanLatitude, meanLongitude));
    // Stops on a different count before the loop indexes both lists with the same i.
    ASSERT_EQ(count, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_NEAR(latitudes[i], points[i].latitude, 1e-12) << i;
        ASSERT_NEAR(longitudes[i], points[i].longitude, 1e-12) << i;
    }
}
