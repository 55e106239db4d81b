/*
 * Builds .kmb track files byte by byte, good and damaged, and checks what the readers make of
 * them. Every file in the case table goes through KmbReadPoints, which gives whole ten-millionths
 * of a degree, and through CGestioneFileMpk::ReadKmbTrack, which gives degrees and their means.
 * Both must accept the same files and report the same message for the rest. A missing file is the
 * exception, where the two messages differ. The checksum is computed here on its own, so the
 * readers are not tested against their own arithmetic.
 */
#include "gps/KmbTrackFile.h"

#include "gps/manager/CGestioneFileMpk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<std::int32_t, std::int32_t>;

// A .kmb file from the layout: a header whose unread bytes hold a pattern, the points, and the
// checksum summed here over signed words with 64-bit arithmetic, then cut to 32 bits.
std::string KmbBytes(const std::vector<Point>& points) {
    // Bytes 0 to 3 hold the checksum, the header runs to byte 255, and each point takes 8 bytes
    // from there, latitude before longitude.
    std::string bytes(256 + 8 * points.size(), '\0');
    for (std::size_t i = 4; i < 256; ++i) {
        // 7 is odd, so none of the bytes 4 to 255 becomes zero. The header words thus count in the
        // sum, and a reader that left them out would get another checksum.
        bytes[i] = static_cast<char>(i * 7);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::memcpy(&bytes[256 + 8 * i], &points[i].first, 4);
        std::memcpy(&bytes[260 + 8 * i], &points[i].second, 4);
    }
    std::int64_t sum = 0;
    // The sum starts at byte 16, so bytes 4 to 15 are covered by no check. The size is a multiple
    // of 4, which means no tail is left over: three points make 280 bytes and 66 words.
    for (std::size_t offset = 16; offset + 4 <= bytes.size(); offset += 4) {
        std::int32_t word = 0;
        std::memcpy(&word, &bytes[offset], 4);
        sum += word;
    }
    // Going through unsigned types keeps the low 32 bits, also for a negative sum. The six point
    // words of the first test alone add up to 4532469133, which would be cut to 237501837.
    const auto checksum = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum));
    std::memcpy(&bytes[0], &checksum, 4);
    return bytes;
}

std::string Write(const testsupport::TempDir& dir, const std::string& name,
                  const std::string& bytes) {
    const std::string path = dir.File(name);
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a reader opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
}

} // namespace

TEST(KmbTrackFile, EachBadFileGivesItsMessageAndAGoodOneItsPoints) {
    testsupport::TempDir dir;
    // Words past 2^31 in sum: the checksum wraps.
    const std::vector<Point> points{
        {451234567, 81234567}, {2000000000, -2000000000}, {2000000000, 1999999999}};
    const std::string good = KmbBytes(points);
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        std::string error; // "%s" stands for the path; empty: read
    };
    std::string changedAt16 = good;
    // Byte 16 is the first one in the sum. It goes from 112 to 113, which moves the sum by one.
    changedAt16[16] = static_cast<char>(changedAt16[16] + 1);
    std::string changedPoint = good;
    // Byte 270 lies in the second point's longitude, which starts at 268. Flipping this bit
    // changes that word by 4194304.
    changedPoint[270] = static_cast<char>(changedPoint[270] ^ 0x40);
    std::string changedUnread = good;
    // These bytes lie between the checksum and the first summed word, so the file must still be
    // read.
    for (int i = 4; i < 16; ++i) {
        changedUnread[static_cast<std::size_t>(i)] = 'x';
    }
    // Sizes 0, 4, 16, 252 and 256 are multiples of 4 and give the message about missing points; 2
    // and 258 are not and give the one about the size. The suffix is matched without regard to
    // case, and a wrong name is refused although the bytes are good.
    const std::vector<Case> cases{
        {"good", "a.kmb", good, ""},
        {"upper-case suffix", "A.KMB", good, ""},
        {"unread header bytes changed", "u.kmb", changedUnread, ""},
        {"a kml name", "a.kml", good, "Unexpected 'kmb' file '%s' for track: cannot read it."},
        {"a name without suffix", "kmb", good,
         "Unexpected 'kmb' file '%s' for track: cannot read it."},
        {"header only", "h.kmb", KmbBytes({}), "no point found for kmb file '%s'"},
        {"258 bytes", "s.kmb", KmbBytes({}) + "ab", "unexpected size 258 of file %s"},
        {"byte 16 changed", "c.kmb", changedAt16, "Wrong checksum on file %s"},
        {"a point changed", "p.kmb", changedPoint, "Wrong checksum on file %s"},
        {"0 bytes", "e.kmb", "", "no point found for kmb file '%s'"},
        {"4 bytes", "f.kmb", std::string(4, '\0'), "no point found for kmb file '%s'"},
        {"16 bytes", "g.kmb", std::string(16, '\0'), "no point found for kmb file '%s'"},
        {"252 bytes", "i.kmb", good.substr(0, 252), "no point found for kmb file '%s'"},
        {"2 bytes", "j.kmb", "ab", "unexpected size 2 of file %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(dir, c.name, c.bytes);
        std::string expected = c.error;
        if (const auto at = expected.find("%s"); at != std::string::npos) {
            expected.replace(at, 2, path);
        }
        std::vector<std::int32_t> latitudes;
        std::vector<std::int32_t> longitudes;
        int count = -1;
        std::string error;
        const bool read = KmbReadPoints(path, error, latitudes, longitudes, count);
        EXPECT_EQ(read, expected.empty());
        EXPECT_EQ(error, expected);

        // The lists start with a value in them, so the comparison further down shows that a good
        // read replaces their contents and does not append.
        std::vector<double> lat{99.0};
        std::vector<double> lon{99.0};
        double meanLat = 0;
        double meanLon = 0;
        std::string trackError;
        int trackCount = -1;
        ASSERT_NE(CGestioneFileMpk::GetFileMpk(), nullptr);
        EXPECT_EQ(CGestioneFileMpk::GetFileMpk()->ReadKmbTrack(path, lat, lon, trackCount,
                                                               trackError, meanLat, meanLon),
                  expected.empty());
        EXPECT_EQ(trackError, expected);
        // For a refused file the contents of the lists are left unchecked.
        if (!expected.empty()) {
            continue;
        }
        EXPECT_EQ(count, 3);
        EXPECT_EQ(latitudes, (std::vector<std::int32_t>{451234567, 2000000000, 2000000000}));
        EXPECT_EQ(longitudes, (std::vector<std::int32_t>{81234567, -2000000000, 1999999999}));
        EXPECT_EQ(trackCount, 3);
        // Degrees are the stored number divided by ten million: 451234567 gives 45.1234567. A
        // latitude of 200 degrees passes as well, since the values are not checked against a valid
        // range.
        EXPECT_EQ(lat, (std::vector<double>{45.1234567, 200.0, 200.0}));
        EXPECT_EQ(lon, (std::vector<double>{8.1234567, -200.0, 199.9999999}));
        EXPECT_DOUBLE_EQ(meanLat, (45.1234567 + 400.0) / 3);
        EXPECT_DOUBLE_EQ(meanLon, (8.1234567 - 200.0 + 199.9999999) / 3);
    }
}

// The manager reports a missing file in its own words, while KmbReadPoints reports that opening it
// failed.
TEST(KmbTrackFile, AMissingFileAndAHugeOneAreRefusedWithoutReading) {
    testsupport::TempDir dir;
    const std::string missing = dir.File("none.kmb");
    std::vector<std::int32_t> latitudes;
    std::vector<std::int32_t> longitudes;
    int count = 0;
    std::string error;
    EXPECT_FALSE(KmbReadPoints(missing, error, latitudes, longitudes, count));
    EXPECT_EQ(error, "opening file " + missing);
    std::vector<double> lat;
    std::vector<double> lon;
    double meanLat = 0;
    double meanLon = 0;
    EXPECT_FALSE(CGestioneFileMpk::GetFileMpk()->ReadKmbTrack(missing, lat, lon, count, error,
                                                              meanLat, meanLon));
    EXPECT_EQ(error, "file '" + missing + "' not found.");

    // Sparse: 65 MiB on disk costs nothing, and reading it whole would be slow and large.
    const std::string huge = dir.File("huge.kmb");
    { std::ofstream(huge, std::ios::binary).put('\0'); }
    // resize_file needs an existing file, hence the single byte written first. The new size,
    // 68157440, would hold the header and exactly 8519648 points, so it is refused for its length
    // and not for an odd remainder.
    std::filesystem::resize_file(huge, 65ULL * 1024 * 1024);
    EXPECT_FALSE(KmbReadPoints(huge, error, latitudes, longitudes, count));
    EXPECT_EQ(error, "unexpected size 68157440 of file " + huge);
    EXPECT_TRUE(latitudes.empty());
}
