/*
 * Checks CKMLFileParser from both sides: the exact bytes WriteKml produces, and what ReadKml takes
 * from files of the writer's shape and from ones that depart from it. The helpers write a list of
 * points or a raw text to a temporary folder and collect the reader's outputs in one struct. Write
 * errors are forced through a fault hook in the platform's file code, to show that the old file
 * survives them. The web address and the number locale belong to the whole process, so a test that
 * changes one puts it back.
 */
#include "gps/CKMLFileParser.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Binary mode keeps CR LF as it is, which the byte comparisons rely on. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the path the writer really used, which differs from the one passed in when the name had
// to be cleaned. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
std::string WriteKmlFile(const std::string& path, const std::vector<KmlTrackPoint>& points) {
    CKMLFileParser writer(path, &points);
    std::string error;
    bool written = false;
    const SGpsResult result = writer.WriteKml(error, written);
    EXPECT_TRUE(result.Succeeded()) << result.Text();
    EXPECT_TRUE(written);
    EXPECT_EQ(error, "");
    return writer.WrittenPath();
}

// What the reader gives back for a written value: the value printed with 13 decimals.
double Printed(double degrees) {
    char text[64];
    // The longest text, such as -179.9999999000000 with 18 characters, fits the buffer easily.
    // Printing and parsing follow the same locale, so the pair agrees with itself.
    std::snprintf(text, sizeof text, "%.13f", degrees);
    return std::strtod(text, nullptr);
}

// The numbers start at -1 so that an output the reader never touched can be told from a real 0.
struct SRead {
    bool ok = false;
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    int count = -1;
    double meanLatitude = -1;
    double meanLongitude = -1;
};

SRead Read(const std::string& path) {
    SRead r;
    r.ok = CKMLFileParser::ReadKml(path, r.latitudes, r.longitudes, r.count, r.meanLatitude,
                                   r.meanLongitude);
    return r;
}

// A document in the writer's shape around a coordinate text, for the reader's cases.
std::string KmlAround(const std::string& coordinates, bool withVisibility = true) {
    // The coordinates go in unescaped, so a case can pass any text. Without the visibility element
    // the document no longer has the shape the reader asks for.
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
           "<kml xmlns=\"http://earth.google.com/kml/2.1\"><Placemark><name>n</name>"
           "<LookAt><longitude>0</longitude></LookAt>" +
           (withVisibility ? "<visibility>1</visibility>" : "") +
           "<open>1</open><Style/><LineString><extrude>0</extrude>"
           "<coordinates>" +
           coordinates + "</coordinates></LineString></Placemark></kml>";
}

} // namespace

// Points are given as latitude, longitude, altitude, but the coordinates are written longitude
// first, with the altitude always 0: the 100.0 of the first point does not appear. The LookAt
// values come from the first point.
TEST(CKMLFileParser, WritesThePlacemarkInItsOrderAfterTheHeader) {
    testsupport::TempDir dir;
    const std::vector<KmlTrackPoint> points{{45.1234567890123, 8.1234567890123, 100.0},
                                            {-45.5, -179.9999999, 0.0}};
    const std::string path = WriteKmlFile(dir.File("two.kml"), points);
    EXPECT_EQ(path, dir.File("two.kml"));
    // The coordinate text's leading CR is kept as a character reference, so that a reader
    // gets it back; every line ends in CR LF.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                 "<kml xmlns=\"http://earth.google.com/kml/2.1\">\r\n"
                                 "\t<Placemark>\r\n"
                                 "\t\t<name>VEK GPS Data</name>\r\n"
                                 "\t\t<description>two https://www.example.com/</description>\r\n"
                                 "\t\t<LookAt>\r\n"
                                 "\t\t\t<longitude>8.1234567890123</longitude>\r\n"
                                 "\t\t\t<latitude>45.1234567890123</latitude>\r\n"
                                 "\t\t\t<range>4000.0</range>\r\n"
                                 "\t\t\t<tilt>0.0</tilt>\r\n"
                                 "\t\t\t<heading>0.0</heading>\r\n"
                                 "\t\t</LookAt>\r\n"
                                 "\t\t<visibility>1</visibility>\r\n"
                                 "\t\t<open>1</open>\r\n"
                                 "\t\t<Style>\r\n"
                                 "\t\t\t<LineStyle>\r\n"
                                 "\t\t\t\t<color>ff00ffff</color>\r\n"
                                 "\t\t\t\t<width>1.5</width>\r\n"
                                 "\t\t\t</LineStyle>\r\n"
                                 "\t\t</Style>\r\n"
                                 "\t\t<LineString id=\"khLineString553_copy0\">\r\n"
                                 "\t\t\t<extrude>0</extrude>\r\n"
                                 "\t\t\t<tessellate>1</tessellate>\r\n"
                                 "\t\t\t<altitudeMode>clampToGround</altitudeMode>\r\n"
                                 "\t\t\t<coordinates>&#13;\r\n"
                                 "\t8.1234567890123,45.1234567890123,0.0000000000000\r\n"
                                 "\t-179.9999999000000,-45.5000000000000,0.0000000000000\r\n"
                                 "</coordinates>\r\n"
                                 "\t\t</LineString>\r\n"
                                 "\t</Placemark>\r\n"
                                 "</kml>\r\n";
    EXPECT_EQ(ReadAll(path), expected);

    // The same bytes whatever the process's number locale.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        // The German locale prints a decimal comma, which would run into the commas between the
        // coordinates.
        const std::string german = WriteKmlFile(dir.File("german.kml"), points);
        // Back to the C locale before anything else is checked, since the setting would otherwise
        // reach the tests that follow.
        std::setlocale(LC_NUMERIC, "C");
        std::string renamed = expected;
        // The file name without its suffix enters the text in the description alone, so replacing
        // it there gives the full expected file.
        renamed.replace(renamed.find("two https"), 3, "german");
        EXPECT_EQ(ReadAll(german), renamed);
    } else {
        ADD_FAILURE() << "de_DE.UTF-8 is not installed (scripts/bootstrap installs it)";
    }
}

TEST(CKMLFileParser, TheNameIsCleanedAndTheDescriptionEndsInTheWebAddress) {
    testsupport::TempDir dir;
    const std::vector<KmlTrackPoint> points{{45.0, 9.0, 0.0}};
    // The address is kept outside the writer and stays set after this test. The loop uses no
    // ASSERT, so a failed case still reaches the line that restores the default, which the
    // exact-bytes test depends on.
    gps::SetWebAddress("https://maker.example.org/");
    struct Case {
        const char* name;
        const char* written;
        const char* description; // as the ISO-8859-1 file holds it
    };
    // A plus sign becomes an underscore in both the file name and the description. The u with
    // diaeresis exists in ISO-8859-1 and is written as the single byte FC; the Polish L does not,
    // and becomes the reference &#321;. The names on disk stay in UTF-8.
    for (const Case& c :
         {Case{"my+track.kml", "my_track.kml", "my_track https://maker.example.org/"},
          Case{"Br\xC3\xBCnn.kml", "Br\xC3\xBCnn.kml", "Br\xFCnn https://maker.example.org/"},
          Case{"\xC5\x81odz.kml", "\xC5\x81odz.kml", "&#321;odz https://maker.example.org/"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteKmlFile(dir.File(c.name), points);
        EXPECT_EQ(path, dir.File(c.written));
        EXPECT_NE(
            ReadAll(path).find(std::string("<description>") + c.description + "</description>"),
            std::string::npos)
            << ReadAll(path);
    }
    gps::SetWebAddress(std::string(gps::kDefaultWebAddress));
    // The file must exist under its cleaned name alone, with no second one left under the name
    // asked for.
    EXPECT_FALSE(std::filesystem::exists(dir.File("my+track.kml")));
}

// The limit of 1e-6 is inclusive and applies to both signs: 1e-6 gives a bare 0, while 1.1e-6 is
// printed with 13 decimals as 0.0000011000000.
TEST(CKMLFileParser, LookAtValuesNearZeroAreWrittenAsZero) {
    struct Case {
        double degrees;
        const char* text;
    };
    for (const Case& c : {Case{5e-7, "0"}, Case{1e-6, "0"}, Case{-1e-6, "0"}, Case{0.0, "0"},
                          Case{1.1e-6, "0.0000011000000"}, Case{-1.1e-6, "-0.0000011000000"},
                          Case{45.5, "45.5000000000000"}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(gps::KmlLookAtText(c.degrees), c.text);
    }
}

TEST(CKMLFileParser, FailuresGiveTheirCodeAndLeaveTheOldFile) {
    testsupport::TempDir dir;
    const std::vector<KmlTrackPoint> points{{45.0, 9.0, 0.0}};
    const std::vector<KmlTrackPoint> none;
    std::string error;
    // Starts as true, so the first pass shows that WriteKml itself sets it to false.
    bool written = true;
    // An empty list and a null pointer are treated alike: the result is a success, yet nothing is
    // written. A caller therefore has to look at written as well as at the result. The cast gives
    // both entries the same pointer type, which the braced list needs.
    for (const std::vector<KmlTrackPoint>* list : {&none, static_cast<decltype(&none)>(nullptr)}) {
        CKMLFileParser writer(dir.File("empty.kml"), list);
        EXPECT_TRUE(writer.WriteKml(error, written).Succeeded());
        EXPECT_FALSE(written);
        EXPECT_EQ(error, "No GPS data to write.");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.kml")));

    // A regular file stands where the path needs a directory, so opening fails whatever rights the
    // test runs with.
    WriteAll(dir.File("folder"), "a regular file");
    CKMLFileParser blocked(dir.File("folder") + "/t.kml", &points);
    EXPECT_EQ(blocked.WriteKml(error, written), SGpsResult::ParserFailure(ParserError::OpenKml));
    EXPECT_EQ(error, "Error opening file kml!");
    EXPECT_FALSE(written);

    const std::string target = dir.File("old.kml");
    WriteAll(target, "the old file");
    for (const platform::WriteStage stage :
         {platform::WriteStage::Write, platform::WriteStage::Flush, platform::WriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        // The hook answers true for one stage, and a new one is made in each pass, so the stages
        // before it run normally. Even a failure at the rename, after the data has been written,
        // must leave the old contents in place.
        const platform::ScopedWriteStageFault fault(
            [stage](const std::string&, platform::WriteStage at) { return at == stage; });
        CKMLFileParser writer(target, &points);
        EXPECT_EQ(writer.WriteKml(error, written),
                  SGpsResult::ParserFailure(ParserError::WriteKml));
        EXPECT_EQ(error, "Error writing file kml!");
        EXPECT_EQ(ReadAll(target), "the old file");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order, so the names are sorted first. The exact list
        // shows that no temporary file stays behind; folder is the regular file made above.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"folder", "old.kml"}));
    }
}

TEST(CKMLFileParser, WrittenPointsReadBackTo13DecimalsWithTheirMeans) {
    testsupport::TempDir dir;
    // The fixed seed makes a failing set of points come back on the next run with the same
    // library.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> latitude(-90.0, 90.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::vector<KmlTrackPoint> randomPoints;
    randomPoints.reserve(200);
    for (int i = 0; i < 200; ++i) {
        randomPoints.push_back({latitude(random), longitude(random), 0.0});
    }
    // Whole multiples of 10 hold the altitude's text "0.0000000000000" themselves.
    const std::vector<KmlTrackPoint> awkward{
        {10.0, 40.0, 0.0}, {0.0000004, -179.9999999, 0.0}, {40.0, 10.0, 0.0}, {-80.0, 0.0, 0.0}};
    // 40.0 is written as 40.0000000000000, whose tail is the altitude's text, so a reader that
    // simply searched for that text would split the number. as_const gives both list entries the
    // same pointer type.
    for (const std::vector<KmlTrackPoint>* points : {&std::as_const(randomPoints), &awkward}) {
        SCOPED_TRACE(points->size());
        const SRead r = Read(WriteKmlFile(dir.File("round.kml"), *points));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.count, static_cast<int>(points->size()));
        ASSERT_EQ(r.latitudes.size(), points->size());
        double latitudeSum = 0;
        double longitudeSum = 0;
        for (std::size_t i = 0; i < points->size(); ++i) {
            // Compared exactly with the printed value, not with the original: digits beyond the
            // 13th decimal are lost in writing, but reading must add no error of its own.
            EXPECT_EQ(r.latitudes[i], Printed((*points)[i].latitude)) << i;
            EXPECT_EQ(r.longitudes[i], Printed((*points)[i].longitude)) << i;
            latitudeSum += Printed((*points)[i].latitude);
            longitudeSum += Printed((*points)[i].longitude);
        }
        // The means are taken over the printed values too. A few units in the last place are
        // allowed, because the order of the additions may differ.
        EXPECT_DOUBLE_EQ(r.meanLatitude, latitudeSum / r.count);
        EXPECT_DOUBLE_EQ(r.meanLongitude, longitudeSum / r.count);
    }
}

TEST(CKMLFileParser, DocumentsOutOfShapeAreRefusedOrReadAsFarAsTheyGo) {
    testsupport::TempDir dir;
    // Every line has 50 bytes, so 60000 of them make 3000000 bytes of coordinate text in a single
    // element.
    std::string large = "\r\n";
    for (int i = 0; i < 60000; ++i) {
        large += "\t8.1234567890123,45.1234567890123,0.0000000000000\n";
    }
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int count; // -1: left unchanged
    };
    // A document with a missing element is refused and leaves the count alone. Once the
    // coordinates element is found the read succeeds, and an incomplete group at the end is not
    // counted: 8.5,45.5 without an altitude gives 0 points.
    const std::vector<Case> cases{
        {"no visibility", KmlAround("\t1.0,2.0,0.0000000000000\n", false), false, -1},
        {"not well-formed", "<?xml version=\"1.0\"?><kml><Placemark><LookAt>", false, -1},
        {"no LineString", "<kml><Placemark><LookAt/><visibility/><open/><Style/></Placemark></kml>",
         false, -1},
        {"empty coordinates", KmlAround(""), true, 0},
        {"one number", KmlAround("8.5"), true, 0},
        {"no altitude", KmlAround("8.5,45.5"), true, 0},
        {"altitudes as 0", KmlAround("8.5,45.5,0 9.5,46.5,0 "), true, 2},
        {"no declaration, read whole",
         "<kml><Placemark><LookAt/><visibility/><open/><Style/>"
         "<LineString><coordinates>1.5,2.5,0.0000000000000"
         "</coordinates></LineString></Placemark></kml>",
         true, 1},
        {"several megabytes", KmlAround(large), true, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir.File("case.kml"), c.text);
        const SRead r = Read(dir.File("case.kml"));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.count, c.count);
        // A refused document leaves the count at -1, which max turns into the expected empty list.
        EXPECT_EQ(static_cast<int>(r.latitudes.size()), std::max(c.count, 0));
    }
}

TEST(CKMLFileParser, AnExternalEntityIsNotLoaded) {
    testsupport::TempDir dir;
    // The text is a complete point in the writer's form, so if the entity were loaded it would
    // show up as a count of 1.
    WriteAll(dir.File("secret.txt"), "\t1.0,2.0,0.0000000000000\n");
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<!DOCTYPE kml [<!ENTITY ext SYSTEM \"file://" +
        dir.File("secret.txt") +
        "\">]><kml><Placemark><LookAt/><visibility/><open/><Style/><LineString>"
        "<coordinates>&ext;</coordinates></LineString></Placemark></kml>";
    WriteAll(dir.File("entity.kml"), text);
    const SRead r = Read(dir.File("entity.kml"));
    // Accepts both outcomes: a refused document, which leaves -1, and one read with no points,
    // which gives 0.
    EXPECT_LE(r.count, 0);
    EXPECT_TRUE(r.latitudes.empty());
}
