// The KML writer's files as other programs read them: libxml2's xmllint checks that they are
// well-formed XML (no KML schema ships with Debian), GDAL's ogrinfo reads their placemark, its
// texts and its line string. The tools are started with argument vectors; a missing tool skips
// its test with the package to install.

#include "gps/CKMLFileParser.h"
#include "platform/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kToolTimeoutMs = 60000;

#define SKIP_WITHOUT(tool, package)                                                                \
    if (platform::FindExecutable(tool).empty()) {                                                  \
        GTEST_SKIP() << tool " is not installed (Debian package " package                          \
                             ", which scripts/bootstrap installs)";                                \
    }

std::string WriteKmlFile(const std::string& path, const std::vector<KmlTrackPoint>& points) {
    CKMLFileParser writer(path, &points);
    std::string error;
    bool written = false;
    const SGpsResult result = writer.WriteKml(error, written);
    EXPECT_TRUE(result.Succeeded()) << result.Text();
    EXPECT_TRUE(written) << error;
    return writer.WrittenPath();
}

// ogrinfo's report of every feature, the coordinates with 17 significant digits so that each
// printed value is the double that GDAL read.
platform::ProcessResult OgrInfo(const std::string& path) {
    return platform::RunProcess(
        {"ogrinfo", "-ro", "-al", "-q", "--config", "OGR_WKT_PRECISION", "17", path},
        kToolTimeoutMs, true);
}

// The value of a field line "  <name> (<type>) = <value>" of ogrinfo's report.
std::vector<std::string> FieldValues(const std::string& report, const std::string& name) {
    std::vector<std::string> values;
    const std::string key = "  " + name + " (";
    for (std::size_t at = report.find(key); at != std::string::npos;
         at = report.find(key, at + 1)) {
        if (at > 0 && report[at - 1] != '\n') {
            continue;
        }
        const std::size_t equals = report.find(") = ", at);
        const std::size_t end = report.find('\n', at);
        if (equals != std::string::npos && equals < end) {
            values.push_back(report.substr(equals + 4, end - equals - 4));
        }
    }
    return values;
}

struct SVertex {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The vertices of each "LINESTRING [Z] (x y [z],...)" of the report, one list per line string.
std::vector<std::vector<SVertex>> LineStrings(const std::string& report) {
    std::vector<std::vector<SVertex>> lines;
    for (std::size_t at = report.find("LINESTRING"); at != std::string::npos;
         at = report.find("LINESTRING", at + 1)) {
        const std::size_t open = report.find('(', at);
        const std::size_t close = report.find(')', open);
        if (open == std::string::npos || close == std::string::npos) {
            break;
        }
        const bool hasZ = report.compare(at, 12, "LINESTRING Z") == 0;
        const std::string text = report.substr(open + 1, close - open - 1);
        std::vector<SVertex>& vertices = lines.emplace_back();
        const char* p = text.c_str();
        while (*p != '\0') {
            SVertex v;
            char* end = nullptr;
            v.x = std::strtod(p, &end);
            v.y = std::strtod(end, &end);
            if (hasZ) {
                v.z = std::strtod(end, &end);
            }
            vertices.push_back(v);
            p = *end == ',' ? end + 1 : end;
            if (*end != ',' && *end != '\0') {
                ADD_FAILURE() << "unexpected text in the line string: " << end;
                break;
            }
        }
    }
    return lines;
}

std::string ThirteenDecimals(double degrees) {
    char text[64];
    std::snprintf(text, sizeof text, "%.13f", degrees);
    return text;
}

} // namespace

TEST(KmlReadByGdal, XmllintFindsTheWrittenFilesWellFormed) {
    SKIP_WITHOUT("xmllint", "libxml2-utils");
    testsupport::TempDir dir;
    const std::vector<KmlTrackPoint> points{{45.1234567890123, 8.1234567890123, 100.0},
                                            {-45.5, -179.9999999, 0.0}};
    // Names whose description holds an ISO-8859-1 byte and a character reference.
    for (const char* name : {"two.kml", "Br\xC3\xBCnn.kml", "\xC5\x81odz.kml"}) {
        SCOPED_TRACE(name);
        const std::string path = WriteKmlFile(dir.File(name), points);
        const platform::ProcessResult r =
            platform::RunProcess({"xmllint", "--noout", "--nonet", path}, kToolTimeoutMs, true);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }

    // The check itself fails a file that is not well-formed.
    testsupport::WriteBytes(dir.File("broken.kml"), "<kml><Placemark></kml>");
    const platform::ProcessResult broken = platform::RunProcess(
        {"xmllint", "--noout", "--nonet", dir.File("broken.kml")}, kToolTimeoutMs, true);
    EXPECT_NE(broken.exitCode, 0);
}

TEST(KmlReadByGdal, OgrinfoReadsOnePlacemarkWithTheInputsLine) {
    SKIP_WITHOUT("ogrinfo", "gdal-bin");
    testsupport::TempDir dir;
    // Random points over the whole globe, and the values whose printing is easy to get wrong.
    std::vector<KmlTrackPoint> points{{10.0, 40.0, 0.0},
                                      {0.0000004, -179.9999999, 0.0},
                                      {-89.1234567890123, 179.1234567890123, 12.5}};
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> latitude(-90.0, 90.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    for (int i = 0; i < 200; ++i) {
        points.push_back({latitude(random), longitude(random), 0.0});
    }
    const std::string path = WriteKmlFile(dir.File("track.kml"), points);
    const platform::ProcessResult r = OgrInfo(path);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    EXPECT_EQ(FieldValues(r.output, "Name"), std::vector<std::string>{"VEK GPS Data"});
    EXPECT_EQ(FieldValues(r.output, "description"),
              std::vector<std::string>{"track https://www.example.com/"});
    const std::vector<std::vector<SVertex>> lines = LineStrings(r.output);
    ASSERT_EQ(lines.size(), 1u) << r.output.substr(0, 2000);
    ASSERT_EQ(lines[0].size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // KML gives longitude first; the altitude is always written as zero.
        EXPECT_EQ(ThirteenDecimals(lines[0][i].x), ThirteenDecimals(points[i].longitude));
        EXPECT_EQ(ThirteenDecimals(lines[0][i].y), ThirteenDecimals(points[i].latitude));
        EXPECT_EQ(lines[0][i].z, 0.0);
    }
}

TEST(KmlReadByGdal, OgrinfoDecodesTheDescriptionsCharacters) {
    SKIP_WITHOUT("ogrinfo", "gdal-bin");
    testsupport::TempDir dir;
    const std::vector<KmlTrackPoint> points{{45.0, 9.0, 0.0}, {45.001, 9.001, 0.0}};
    gps::SetWebAddress("https://maker.example.org/");
    struct Case {
        const char* name;
        const char* description; // UTF-8, as GDAL reports it
    };
    for (const Case& c : {Case{"my+track.kml", "my_track https://maker.example.org/"},
                          Case{"Br\xC3\xBCnn.kml", "Br\xC3\xBCnn https://maker.example.org/"},
                          Case{"\xC5\x81odz.kml", "\xC5\x81odz https://maker.example.org/"}}) {
        SCOPED_TRACE(c.name);
        const platform::ProcessResult r = OgrInfo(WriteKmlFile(dir.File(c.name), points));
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(FieldValues(r.output, "description"), std::vector<std::string>{c.description});
        EXPECT_EQ(FieldValues(r.output, "Name"), std::vector<std::string>{"VEK GPS Data"});
    }
    gps::SetWebAddress(std::string(gps::kDefaultWebAddress));
}
