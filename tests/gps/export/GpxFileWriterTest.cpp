// The GPX writer: the time texts in the zone in force at each point, the fix texts, thinning to
// one point a second, the root's attributes and line ends, a file that xmllint and GDAL's GPX
// driver read back, locale independence, and the failures that leave the old file alone.

#include "gps/GpxFileWriter.h"

#include "gps/CKMLFileParser.h"
#include "platform/FileIo.h"
#include "platform/Process.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// TZ set for one test, and the zone data reread on both changes.
class ScopedZone {
public:
    // TZ goes into the environment before tzset, because tzset builds the C library's zone data
    // from that variable. In the other order the conversions would keep working in the previous
    // zone.
    explicit ScopedZone(const std::string& zone) {
        m_environment.Set("TZ", zone);
        ::tzset();
    }
    ~ScopedZone() { ::tzset(); }
    // TZ belongs to the whole process, so one object stands for one change of it and can't be
    // copied.
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    testsupport::ScopedEnvironment m_environment;
};

// A POSIX zone rule, whose sign is the reverse of the ISO offset: CET-1 is UTC+01:00. Summer time
// runs from the last Sunday of March to the last Sunday of October at 3 o'clock, so 9 March gets
// +01:00 and 9 July +02:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// The time is in milliseconds after the start that is passed to the writer. The coordinates carry
// 13 decimals, the number the writer prints, and 250.125 is exact in binary, so its printed text
// can be compared literally.
GpxTrackPoint Point(std::uint32_t timeMs, std::uint8_t fix = 3, std::int32_t satellites = 7) {
    GpxTrackPoint p;
    p.latitude = 43.9975123456789;
    p.longitude = 11.3712345678901;
    p.elevation = 250.125;
    p.time = timeMs;
    p.fix = fix;
    p.satellites = satellites;
    return p;
}

// Counts matches that don't overlap, since each search resumes behind the last match. The text
// looked for must not be empty: the search would then find the same place forever.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

// Collects the text of each time element in file order, wherever it stands in the file. The 6 is
// the length of the opening tag, skipped at the front and taken off the length.
std::vector<std::string> TimesIn(const std::string& text) {
    std::vector<std::string> times;
    for (std::size_t at = text.find("<time>"); at != std::string::npos;
         at = text.find("<time>", at + 1)) {
        const std::size_t end = text.find("</time>", at);
        times.push_back(text.substr(at + 6, end - at - 6));
    }
    return times;
}

// Each case turns the same local clock time, 14:05:07, into seconds and back into text under its
// own zone, so only the offset, the date and the added milliseconds can change the result.
TEST(GpxFileWriter, TimeTextsCarryTheZoneOffsetOfTheirOwnMoment) {
    struct SCase {
        const char* zone;
        int month;
        int day;
        std::uint32_t ms;
        const char* expected;
    };
    // 12345 ms after 14:05:07 is 14:05:19.345. The cases with 7 and 45 ms need zeros in front to
    // fill three digits, and 3 * 3600 * 1000 + 1 ms carries three hours into the clock and leaves
    // .001.
    const SCase cases[] = {
        {kCentralEurope, 3, 9, 12345, "2008-03-09T14:05:19.345+01:00"},
        {kCentralEurope, 7, 9, 12345, "2008-07-09T14:05:19.345+02:00"},
        {"IST-5:30", 3, 9, 12345, "2008-03-09T14:05:19.345+05:30"},
        {"EST5", 3, 9, 12345, "2008-03-09T14:05:19.345-05:00"},
        {"UTC0", 3, 9, 999, "2008-03-09T14:05:07.999+00:00"},
        {"UTC0", 3, 9, 7, "2008-03-09T14:05:07.007+00:00"},
        {"UTC0", 3, 9, 45, "2008-03-09T14:05:07.045+00:00"},
        {"UTC0", 3, 9, 3 * 3600 * 1000 + 1, "2008-03-09T17:05:07.001+00:00"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.expected);
        // The zone has to be in force before the start is computed, because the local time is read
        // in it, and must stay so until the text is made.
        const ScopedZone zone(c.zone);
        const std::int64_t start = gps::LocalTimeToSeconds(2008, c.month, c.day, 14, 5, 7);
        EXPECT_EQ(gps::GpxTimeText(start, c.ms), c.expected);
    }
}

// Only 2 and 3 have a text of their own here. The values just outside them, 0 and 4, both give
// "none".
TEST(GpxFileWriter, FixTextsAndCreator) {
    EXPECT_EQ(gps::GpxFixText(2), "2d");
    EXPECT_EQ(gps::GpxFixText(3), "3d");
    EXPECT_EQ(gps::GpxFixText(0), "none");
    EXPECT_EQ(gps::GpxFixText(4), "none");
    const std::string web = gps::WebAddress();
    EXPECT_EQ(gps::GpxCreatorText("/data/tests/Run3.gpx"), "Run3 " + web);
    // Only the last extension is cut, so Run.3.gpx becomes Run.3, and a backslash ends a folder
    // name just as a slash does.
    EXPECT_EQ(gps::GpxCreatorText("C:\\data\\Run.3.gpx"), "Run.3 " + web);
    EXPECT_EQ(gps::GpxCreatorText("Run3"), "Run3 " + web);
}

TEST(GpxFileWriter, ThinsToTheFirstPointOfEachWholeSecond) {
    const ScopedZone zone("UTC0");
    const testsupport::TempDir dir;
    std::vector<GpxTrackPoint> points;
    // Thirty points, at 0 to 2900 ms, which fall into the whole seconds 0, 1 and 2. Thinning keeps
    // those at 0, 1000 and 2000 ms.
    for (std::uint32_t t = 0; t < 3000; t += 100) { // 10 Hz for 3 s
        points.push_back(Point(t));
    }
    // The point at 2 s reads 14:05:09 and this one 14:06:09. A thinning that compared only the
    // seconds digits would take them for the same second and drop this one.
    points.push_back(Point(62000)); // exactly a minute after the point at 2 s
    const std::int64_t start = gps::LocalTimeToSeconds(2008, 3, 9, 14, 5, 7);

    const std::string thinned = dir.File("thinned.gpx");
    ASSERT_TRUE(WriteGpxFile(thinned, points, start, true).Succeeded());
    EXPECT_EQ(TimesIn(testsupport::ReadBytes(thinned)),
              (std::vector<std::string>{
                  "2008-03-09T14:05:07.000+00:00", "2008-03-09T14:05:08.000+00:00",
                  "2008-03-09T14:05:09.000+00:00", "2008-03-09T14:06:09.000+00:00"}));

    const std::string all = dir.File("all.gpx");
    ASSERT_TRUE(WriteGpxFile(all, points, start, false).Succeeded());
    // Without thinning, the 30 points of the loop and the late one are all written.
    EXPECT_EQ(CountOf(testsupport::ReadBytes(all), "<trkpt "), 31);
}

TEST(GpxFileWriter, WritesTheRootAttributesInOrderWithCrLf) {
    const ScopedZone zone("UTC0");
    const testsupport::TempDir dir;
    const std::string path = dir.File("Run3.gpx");
    ASSERT_TRUE(WriteGpxFile(path, {Point(0, 2, 5)}, 0, true).Succeeded());
    const std::string text = testsupport::ReadBytes(path);
    const std::string root =
        "<gpx version=\"1.0\" encoding=\"UTF-8\" creator=\"Run3 " + gps::WebAddress() +
        "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns=\"http://www.topografix.com/GPX/1/0\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
        "http://www.topografix.com/GPX/1/0/gpx.xsd http://www.motionbased.net/mbx "
        "http://www.motionbased.net/site/schemas/mbx/0.0.1/mbx.xsd\">";
    // A reverse search from position 0 can match only at position 0, so this asks whether the file
    // starts with the root. An XML declaration or a byte order mark in front would fail it.
    EXPECT_EQ(text.rfind(root, 0), 0U) << text.substr(0, 400) << "\n(no XML declaration)";
    EXPECT_NE(text.find("<trkpt lat=\"43.9975123456789\" lon=\"11.3712345678901\">"),
              std::string::npos);
    EXPECT_NE(text.find("<ele>250.1250000000000</ele>"), std::string::npos);
    EXPECT_NE(text.find("<fix>2d</fix>"), std::string::npos);
    EXPECT_NE(text.find("<sat>5</sat>"), std::string::npos);
    // Makes sure that there are line ends at all, as the next comparison would also hold for 0 and
    // 0.
    EXPECT_GT(CountOf(text, "\r\n"), 5);
    // Every CR LF contains one LF, so equal counts mean that no LF stands without its CR.
    EXPECT_EQ(CountOf(text, "\n"), CountOf(text, "\r\n")) << "every line ends in CR LF";
    // A CR LF whose LF was expanded once more would read CR CR LF. The counts above would still
    // agree on it, so it needs its own check.
    EXPECT_EQ(CountOf(text, "\r\r"), 0);
}

TEST(GpxFileWriter, AnEmptyListWritesAnEmptySegment) {
    const testsupport::TempDir dir;
    const std::string path = dir.File("empty.gpx");
    ASSERT_TRUE(WriteGpxFile(path, {}, 0, true).Succeeded());
    const std::string text = testsupport::ReadBytes(path);
    EXPECT_EQ(CountOf(text, "<trkpt"), 0);
    // Both spellings of an empty element mean the same in XML, so either is accepted.
    EXPECT_TRUE(text.find("<trkseg/>") != std::string::npos ||
                text.find("<trkseg></trkseg>") != std::string::npos)
        << text;
}

TEST(GpxFileWriter, IsTheSameUnderAGermanNumberLocale) {
    const ScopedZone zone("UTC0");
    const testsupport::TempDir dir;
    // Both files must be called run.gpx, because the creator attribute is made from the file name.
    // Two names in one folder would make the bytes differ for a reason other than the locale.
    const testsupport::TempDir otherDir;
    const std::vector<GpxTrackPoint> points{Point(0), Point(1250, 2, 4)};
    const std::string plain = dir.File("run.gpx");
    ASSERT_TRUE(WriteGpxFile(plain, points, 1200000000, true).Succeeded());
    // Copied into a string, because a later setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale changes nothing, so the skip has no locale to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const std::string german = otherDir.File("run.gpx");
    const SGpsResult result = WriteGpxFile(german, points, 1200000000, true);
    // Restored before the assertion, which returns from the test on failure and would leave the
    // decimal comma in force for the tests that follow.
    std::setlocale(LC_NUMERIC, old.c_str());
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(testsupport::ReadBytes(german), testsupport::ReadBytes(plain));
}

TEST(GpxFileWriter, FailuresGiveTheirCodesAndLeaveTheOldFile) {
    const testsupport::TempDir dir;
    // A plain file stands where the path needs a folder, so the output can't be created. That
    // gives OpenKml, whereas the faults injected below give WriteKml at every stage, Create
    // included.
    testsupport::WriteBytes(dir.File("notafolder"), "x");
    const SGpsResult notCreated = WriteGpxFile(dir.File("notafolder/out.gpx"), {Point(0)}, 0, true);
    EXPECT_EQ(notCreated, SGpsResult::ParserFailure(ParserError::OpenKml));
    // The bare number pins the enumerator's value as well as its name.
    EXPECT_EQ(static_cast<int>(notCreated.parserCode), 2);

    const std::string path = dir.File("old.gpx");
    testsupport::WriteBytes(path, "old bytes");
    for (const platform::WriteStage stage :
         {platform::WriteStage::Create, platform::WriteStage::Write, platform::WriteStage::Flush,
          platform::WriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        // The fault hits one stage per pass, whatever the path, and lasts until the end of the
        // loop body.
        const platform::ScopedWriteStageFault fault(
            [&](const std::string&, platform::WriteStage s) { return s == stage; });
        const SGpsResult failed = WriteGpxFile(path, {Point(0)}, 0, true);
        EXPECT_EQ(failed, SGpsResult::ParserFailure(ParserError::WriteKml));
        EXPECT_EQ(static_cast<int>(failed.parserCode), 7);
        EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
    }
    // Only notafolder and old.gpx may remain, so a temporary file left by any of the four failures
    // would raise the count.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

TEST(GpxFileWriter, XmllintAndGdalReadTheTrack) {
    const std::string xmllint = platform::FindExecutable("xmllint");
    const std::string ogrinfo = platform::FindExecutable("ogrinfo");
    if (xmllint.empty() || ogrinfo.empty()) {
        GTEST_SKIP() << "xmllint or ogrinfo is not installed";
    }
    const ScopedZone zone(kCentralEurope);
    const testsupport::TempDir dir;
    const std::string path = dir.File("Run3.gpx");
    // The points lie exactly one second apart, so thinning keeps all three, and each has a
    // different fix.
    std::vector<GpxTrackPoint> points{Point(0, 3, 9), Point(1000, 2, 6), Point(2000, 0, 0)};
    points[1].elevation = -12.5;
    ASSERT_TRUE(WriteGpxFile(path, points, gps::LocalTimeToSeconds(2008, 3, 9, 14, 5, 7), true)
                    .Succeeded());

    const platform::ProcessResult lint =
        platform::RunProcess({xmllint, "--noout", path}, 20000, true);
    ASSERT_TRUE(lint.started);
    EXPECT_EQ(lint.exitCode, 0);

    const platform::ProcessResult info =
        platform::RunProcess({ogrinfo, "-ro", "-al", path, "track_points"}, 20000, true);
    ASSERT_TRUE(info.started);
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Feature Count: 3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("ele (Real) = -12.5"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("fix (String) = 2d"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("fix (String) = none"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("sat (Integer) = 9"), std::string::npos) << info.output;
    // The second point: 14:05:07 plus 1000 ms, with the winter offset of March.
    EXPECT_NE(info.output.find("2008/03/09 14:05:08+01"), std::string::npos) << info.output;
    // GDAL prints x before y, so longitude comes first here, although the file names the latitude
    // first.
    EXPECT_NE(info.output.find("POINT (11.3712345678901 43.9975123456789)"), std::string::npos)
        << info.output;
}

} // namespace
