/*
 * Runs CTLXImporter over small telemetry dumps and checks the .tlx file it writes, both through
 * the importer's getters and byte by byte at fixed offsets. A test builds an NktFile, the fixture
 * writes it to a temporary folder, converts it with a fixed clock and reads the output back. The
 * first input channel holds the lap number: it cuts the laps and is not stored as a channel, so
 * stored channel numbers start behind it. Cases in a loop share one importer and one output path,
 * so each conversion has to replace the results of the one before.
 */
#include "data/CTLXImporter.h"

#include "channels/CVehicleTypeSetting.h"
#include "data/TlxErrors.h"
#include "platform/FileIo.h"
#include "support/NktWriter.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <functional>
#include <limits>

namespace {

using data::Code;
using data::TlxError;
using testsupport::NktChannel;
using testsupport::NktFile;
using testsupport::ReadLeF32;
using testsupport::ReadLeU16;
using testsupport::ReadLeU32;

// 14 June 2025, 10:32:05 local time.
std::time_t FixedTime() {
    // The fields count from 1900 and from month 0, so 125 is 2025 and 5 is June. As mktime reads
    // them as local time, texts made from the result in local time are the same in every time
    // zone.
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 5;
    t.tm_mday = 14;
    t.tm_hour = 10;
    t.tm_min = 32;
    t.tm_sec = 5;
    // A negative value lets mktime find out whether daylight saving time applies; a fixed 0 or 1
    // could move the hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Only the low 16 bits of hz count as the rate, read as a signed number; the tests use the high
// bits to show that they are ignored.
NktChannel Channel(const char* name, std::uint32_t unit, std::uint32_t hz,
                   std::vector<float> samples) {
    NktChannel c;
    c.name = name;
    c.unitCode = unit;
    c.rateField = hz;
    c.samples = std::move(samples);
    return c;
}

// Convert takes the laps from channel 0, so LAP has to come first. It also refuses a file with
// fewer than two channels, so tests that convert add another one; SuggestTestName works with this
// file as it is.
NktFile LapsOnly(std::vector<float> lap, std::uint32_t hz = 10) {
    NktFile f;
    f.driver = "Al";
    f.car = "Formula";
    f.track = "Monza";
    f.channels.push_back(Channel("LAP", 4, hz, std::move(lap)));
    return f;
}

// The flag and ok are separate answers: a conversion that drops a channel succeeds with flag 1 and
// an error code. The -1 values show a result that was not set.
struct Imported {
    bool ok = false;
    int flag = -1;
    int code = -1;
    std::string bytes; // the written file
};

class ImportTest : public ::testing::Test {
protected:
    Imported Import(const NktFile& f, const std::string& testName = "Monza test") {
        testsupport::WriteBytes(m_dir.File("telemetry_dump.nkt"), testsupport::WriteNkt(f));
        return ImportPath(m_dir.File("telemetry_dump.nkt"), testName);
    }
    Imported ImportPath(const std::string& input, const std::string& testName) {
        Imported r;
        // Set before each conversion, because the time goes into the header text and the run
        // record, where the tests expect exact values.
        m_importer.SetConversionTime(FixedTime());
        r.ok = m_importer.Convert(input, Output(), testName, r.flag, &m_vehicle);
        r.code = m_importer.GetImportErrorCode();
        // The output is read only after success, as a refused import need not leave a file to
        // read.
        if (r.ok) {
            r.bytes = testsupport::ReadBytes(Output());
        }
        return r;
    }
    std::string Output() const { return m_dir.File("out.tlx"); }

    testsupport::TempDir m_dir;
    // The type and the number 1 given here are looked for again in the run record at offsets 15
    // and 17.
    CVehicleTypeSetting m_vehicle{CVehicleTypeSetting::kCar, 1};
    CTLXImporter m_importer{nullptr, nullptr, nullptr, nullptr, 0};
};

// File offsets of the written layout: record headers of 32 bytes before every body.
constexpr std::size_t kHeader = 32;
// The extension has no record of its own; it starts at byte 150 of the first record's body.
constexpr std::size_t kExtension = 32 + 150;
constexpr std::size_t kInfo = 32 + 1024 + 32;
// The first three records take 1056 + 1056 + 160 = 2272 bytes. As with the other constants here,
// the result points behind the record header, to the body.
constexpr std::size_t kFirstChannel = 2272 + 32;

// A channel record takes 32 + 1024 = 1056 bytes, so the body of channel 1 starts at 2304 + 1056 =
// 3360. No check is made that the channel exists.
std::size_t ChannelAt(std::size_t c) {
    return kFirstChannel + 1056 * c;
}
// Lap records of 32 + 256 = 288 bytes follow the last channel record, so the number of stored
// channels, without LAP, has to be right. With one channel, lap 0 has its body at 3360.
std::size_t LapAt(std::size_t channels, std::size_t i) {
    return 2272 + 1056 * channels + 288 * i + 32;
}

// Returns the text up to the first zero byte, or the full width if there is none. Bytes after that
// zero are not looked at, and an offset beyond the end of the file makes substr throw.
std::string FieldAt(const std::string& b, std::size_t at, std::size_t width) {
    std::string s = b.substr(at, width);
    return s.substr(0, s.find('\0'));
}

TEST_F(ImportTest, LapChannelChangesCutTheLaps) {
    // At 10 Hz a sample lasts 100 ms. Lap 2 first appears at index 3, and lap 1 ends one sample
    // earlier, at 200 ms; lap 3 appears at index 5, so lap 2 ends at 400 ms. The last lap ends at
    // 100 * (8 - 2) = 600 ms.
    NktFile f = LapsOnly({1, 1, 1, 2, 2, 3, 3, 3});
    f.channels.push_back(Channel("SPEED", 4, 10, {1, 2, 3}));
    const Imported r = Import(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.flag, 0);
    const auto& laps = m_importer.GetLapRecords();
    ASSERT_EQ(laps.size(), 3U);
    const std::uint32_t starts[3] = {0, 200, 400};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The 1 is the SPEED channel alone; counting LAP as well would read 1056 bytes too far.
        const std::size_t at = LapAt(1, i);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 0), starts[i]);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 4), 200U);
        EXPECT_EQ(ReadLeU16(r.bytes, at + 16), i + 1);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 34), 0U);
        EXPECT_EQ(static_cast<unsigned char>(r.bytes[at + 38]), 1);
        EXPECT_EQ(ReadLeU16(r.bytes, at + 83), 1);
        EXPECT_EQ(ReadLeU16(r.bytes, at + 112), 1);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 114), i == 0 ? 1U : 0U);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 118), 200U);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 134 + 100), 1U); // lap extra
    }
    // Equal laps: the first stays the best.
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 125), 1);
    // The best lap is kept twice, in the header and in the extension, and the two have to agree.
    EXPECT_EQ(ReadLeU32(r.bytes, kHeader + 127), 200U);
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 26), 1);
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 28), 1);
    EXPECT_EQ(ReadLeU32(r.bytes, kExtension + 30), 200U);
}

TEST_F(ImportTest, BestLapIsTheStrictlyShortest) {
    // 10 Hz: laps of 500, 300, 300 and the last to P x (count - 2).
    std::vector<float> lap;
    for (int i = 0; i < 5; ++i) {
        lap.push_back(1);
    }
    for (int i = 0; i < 3; ++i) {
        lap.push_back(2);
    }
    for (int i = 0; i < 3; ++i) {
        lap.push_back(3);
    }
    for (int i = 0; i < 6; ++i) {
        lap.push_back(4);
    }
    NktFile f = LapsOnly(lap);
    f.channels.push_back(Channel("SPEED", 4, 10, {1, 2, 3}));
    const Imported r = Import(f);
    ASSERT_TRUE(r.ok);
    // The lap number changes at indexes 5, 8 and 11, so the laps end at 400, 700 and 1000 ms, and
    // the last one at 100 * (17 - 2) = 1500 ms. Laps 2 and 3 both take 300 ms, and the earlier one
    // is the best.
    const auto& laps = m_importer.GetLapRecords();
    ASSERT_EQ(laps.size(), 4U);
    EXPECT_EQ(laps[0].GetDurationMs(), 400U);
    EXPECT_EQ(laps[1].GetDurationMs(), 300U);
    EXPECT_EQ(laps[2].GetDurationMs(), 300U);
    EXPECT_EQ(laps[3].GetDurationMs(), 1500U - 1000U);
    EXPECT_EQ(m_importer.GetHeader().GetBestLapNumber(), 2);
    EXPECT_EQ(m_importer.GetHeader().GetBestLapMs(), 300U);
}

TEST_F(ImportTest, ChannelsAreConvertedByName) {
    struct Case {
        // The name in the input file. It can differ from the stored one: ROTY becomes YAWRATE,
        // EN_RPMS becomes RPM, and a name of 20 characters loses its last one to the closing zero
        // byte.
        const char* name;
        std::uint32_t unit;
        std::vector<float> in;
        const char* storedName;
        std::int16_t sensor;
        // For channels with sensor 999, p0 and p1 are the smallest and largest sample, and raw
        // words spread over 0 to 65535 between them: with 0 and 10, the value 5 gives 32767.5, cut
        // to 32767. If both are equal, as for WATER_T, there is no range to divide by and each raw
        // word is 0.
        float p0, p1, low, high;
        std::int32_t function, position;
        // Some channels are changed before they are stored. G_LAT is limited to 4.68 either way,
        // so 6 becomes 4.68. ROTY is scaled, 1 to 63.66194, and then limited to 89, which the
        // value 2 exceeds.
        std::vector<float> floats;
        // SPEED is value * 36, and -1 gives -36, kept as its low 16 bits 0xFFDC. G_LAT is 2048
        // plus value * 437: 4.68 gives 2045.16 and is stored as 4093. YAWRATE is 2048 plus value *
        // 23, so 89 gives 4095. RPM drops the fraction, and 70000 wraps to 4464.
        std::vector<std::uint16_t> raw;
        // The degree sign and the C of this unit are separate literals in the table, because a hex
        // escape would take the C as one more digit.
        const char* unitText;
    };
    // NaN gives raw 0 in both cases that use it. Huge values differ by channel: G_LAT limits them
    // first and stores 4093 and 3, while SPEED keeps the floats as they are and stores 0xFFFF and
    // 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {"SPEED", 4, {100.0F, 0.5F, -1.0F}, "SPEED", 1, 1600, 4, 0, 320, 19, 0,
         {100.0F, 0.5F, -1.0F}, {3600, 18, 0xFFDC}, ""},
        {"G_LAT", 2, {6.0F, -6.0F, 0.5F}, "G_LAT", 10, 2048, 0, -5, 5, 1, 11, {4.68F, -4.68F, 0.5F},
         {4093, 3, 2266}, "g"},
        {"G_LON", 2, {-0.25F, 0.0F, 9.0F}, "G_LON", 78, 2048, 0, -5, 5, 2, 11,
         {-0.25F, 0.0F, 4.68F}, {1939, 2048, 4093}, "g"},
        {"ROTY", 3, {1.0F, 2.0F, 0.5F}, "YAWRATE", 42, 2048, 0, -90, 90, 47, 11,
         {63.66194F, 89.0F, 31.83097F}, {3512, 4095, 2780}, "rad/s"},
        {"YAWRATE", 3, {-2.0F, 0.0F, 0.0F}, "YAWRATE", 42, 2048, 0, -90, 90, 47, 11,
         {-89.0F, 0.0F, 0.0F}, {1, 2048, 2048}, "rad/s"},
        {"EN_RPMS", 4, {8123.7F, 70000.0F, 0.0F}, "RPM", 0, 0, 0, 0, 10000, 5, 0,
         {8123.7F, 70000.0F, 0.0F}, {8123, 70000 - 65536, 0}, ""},
        {"RPM", 4, {900.2F, 1.0F, 2.0F}, "RPM", 0, 0, 0, 0, 10000, 5, 0, {900.2F, 1.0F, 2.0F},
         {900, 1, 2}, ""},
        {"THROTTLE", 4, {0.0F, 10.0F, 5.0F}, "THROTTLE", 999, 0, 10, 0, 10, 0, 0,
         {0.0F, 10.0F, 5.0F}, {0, 65535, 32767}, ""},
        {"WATER_T", 1, {80.0F, 80.0F, 80.0F}, "WATER_T", 999, 80, 80, 80, 80, 0, 0,
         {80.0F, 80.0F, 80.0F}, {0, 0, 0}, "\xB0" "C"},
        // Exact names only: these are channels of other names.
        {"speed", 0, {1.0F, 3.0F, 2.0F}, "speed", 999, 1, 3, 1, 3, 0, 0, {1.0F, 3.0F, 2.0F},
         {0, 65535, 32767}, "m"},
        {"SPEEDX", 5, {2.0F, 1.0F, 1.5F}, "SPEEDX", 999, 1, 2, 1, 2, 0, 0, {2.0F, 1.0F, 1.5F},
         {65535, 0, 32767}, "m/s"},
        {"TWENTY_CHARS_NAME_XY", 9, {1.0F, 2.0F, 3.0F}, "TWENTY_CHARS_NAME_X", 999, 1, 3, 1, 3, 0,
         0, {1.0F, 2.0F, 3.0F}, {0, 32767, 65535}, ""},
        // Not-a-number and huge values end as defined 16-bit words.
        {"G_LAT", 2, {nan, 1e30F, -1e30F}, "G_LAT", 10, 2048, 0, -5, 5, 1, 11, {nan, 4.68F, -4.68F},
         {0, 4093, 3}, "g"},
        {"SPEED", 4, {nan, 1e30F, -1e30F}, "SPEED", 1, 1600, 4, 0, 320, 19, 0, {nan, 1e30F, -1e30F},
         {0, 0xFFFF, 0}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NktFile f = LapsOnly({1, 1, 2});
        f.channels.push_back(Channel(c.name, c.unit, 10, c.in));
        const Imported r = Import(f);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(m_importer.GetChannelCount(), 1);
        const std::size_t at = ChannelAt(0);
        EXPECT_EQ(FieldAt(r.bytes, at, 20), c.storedName);
        EXPECT_EQ(FieldAt(r.bytes, at + 20, 10), c.unitText);
        EXPECT_EQ(static_cast<std::int16_t>(ReadLeU16(r.bytes, at + 64)), c.sensor);
        EXPECT_EQ(ReadLeF32(r.bytes, at + 92), c.p0);
        EXPECT_EQ(ReadLeF32(r.bytes, at + 96), c.p1);
        // The range is left unchecked only for a channel that takes it from its own samples and
        // starts with NaN.
        if (!std::isnan(c.in[0]) || c.sensor != 999) {
            EXPECT_EQ(ReadLeF32(r.bytes, at + 76), c.low);
            EXPECT_EQ(ReadLeF32(r.bytes, at + 80), c.high);
        }
        EXPECT_EQ(static_cast<std::int32_t>(ReadLeU32(r.bytes, at + 668 + 100)), c.function);
        EXPECT_EQ(static_cast<std::int32_t>(ReadLeU32(r.bytes, at + 668 + 104)), c.position);
        const auto floats = m_importer.GetChannelSamples(0);
        ASSERT_EQ(floats.size(), c.floats.size());
        for (std::size_t k = 0; k < floats.size(); ++k) {
            // NaN is unequal to itself, so it needs a test of its own.
            if (std::isnan(c.floats[k])) {
                EXPECT_TRUE(std::isnan(floats[k]));
            } else {
                EXPECT_EQ(floats[k], c.floats[k]) << k;
            }
        }
        // The raw samples close the file.
        const std::size_t rawAt = r.bytes.size() - 2 * c.raw.size();
        for (std::size_t k = 0; k < c.raw.size(); ++k) {
            EXPECT_EQ(ReadLeU16(r.bytes, rawAt + 2 * k), c.raw[k]) << k;
        }
        // Started at -1 to show that both values are written even for an unknown name, which has
        // to give 0 and 0.
        std::int32_t function = -1;
        std::int32_t position = -1;
        EXPECT_EQ(GetImportChannelFunctionPosition(function, position, c.storedName),
                  c.function != 0);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(position, c.position);
    }
}

TEST_F(ImportTest, RecordsOfTheWrittenFile) {
    NktFile f = LapsOnly({1, 1, 2, 2, 2, 3}, 20);
    f.driver = "A driver name that is much longer than thirty-nine characters";
    // SPEED and G_LAT both last 200 ms, 4 samples at 20 Hz and 20 at 100 Hz. BRAKE lasts 2 s and
    // is the longest, which sets the duration in the header.
    f.channels.push_back(Channel("SPEED", 4, 20, {10, 20, 30, 40}));
    f.channels.push_back(Channel("G_LAT", 2, 100, std::vector<float>(20, 0.1F)));
    f.channels.push_back(Channel("BRAKE", 4, 1, {1, 2}));
    const std::string testName = "A test name of more than thirty-nine characters";
    const Imported r = Import(f, testName);
    ASSERT_TRUE(r.ok);
    const std::size_t channels = 3;
    const std::size_t laps = 3;
    const std::size_t raw = 2 * (4 + 20 + 2);
    // With 52 raw bytes this is 2272 + 3168 + 864 + 4128 + 52 = 10484. The 4128 is the run record
    // with its header; the raw samples follow it without a record header, and the floats are not
    // in the file.
    const std::size_t length = 2272 + 1056 * channels + 288 * laps + 4128 + raw;
    ASSERT_EQ(r.bytes.size(), length);
    EXPECT_EQ(m_importer.ComputeStoredLength(), length);
    EXPECT_EQ(ReadLeU32(r.bytes, kHeader + 84), length);

    // Record headers: tag, 600, the byte sum of the body.
    struct Rec {
        std::size_t at;
        std::size_t body;
        std::uint16_t tag;
    };
    std::vector<Rec> recs = {{0, 1024, 0x544C}, {1056, 1024, 0x5050}, {2112, 128, 0x4949}};
    for (std::size_t c = 0; c < channels; ++c) {
        recs.push_back({2272 + 1056 * c, 1024, 0x4D4D});
    }
    for (std::size_t i = 0; i < laps; ++i) {
        recs.push_back({2272 + 1056 * channels + 288 * i, 256, 0x4747});
    }
    recs.push_back({2272 + 1056 * channels + 288 * laps, 4096, 0x5252});
    for (const Rec& rec : recs) {
        SCOPED_TRACE(rec.at);
        EXPECT_EQ(ReadLeU16(r.bytes, rec.at), rec.tag);
        EXPECT_EQ(ReadLeU16(r.bytes, rec.at + 2), 600);
        // The sum covers the body without its header. The first body also contains the file
        // length, so a field filled in after the sum was taken would fail here.
        EXPECT_EQ(ReadLeU32(r.bytes, rec.at + 4),
                  testsupport::FixtureByteSum(r.bytes, rec.at + 32, rec.body));
        EXPECT_EQ(r.bytes.substr(rec.at + 8, 24), std::string(24, '\0'));
    }

    // Header.
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 0), 0x544C);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 2), 600);
    // The name has 47 characters. 35 of them and the four of the extension make 39, which leaves
    // one byte of the 40 for the closing zero.
    EXPECT_EQ(FieldAt(r.bytes, kHeader + 4, 40), testName.substr(0, 35) + ".tlx");
    EXPECT_EQ(FieldAt(r.bytes, kHeader + 44, 40), "14-06-25 10:32:05");
    EXPECT_EQ(ReadLeU32(r.bytes, kHeader + 88), 2000U); // 2 samples at 1 Hz
    // Counts 4 bytes for each of the 26 samples, although the file itself holds only their 2-byte
    // raw words.
    EXPECT_EQ(ReadLeU32(r.bytes, kHeader + 92), 4 * 26U);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 96), 3);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 98), 3);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 100), 3);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 102), 0);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 118), 0); // SPEED
    EXPECT_EQ(static_cast<unsigned char>(r.bytes[kHeader + 120]), 0xFF);
    EXPECT_EQ(ReadLeU32(r.bytes, kHeader + 121), raw);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 147), 1);
    // Extension.
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 16), 0);
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 18), 1);
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 22), 0);
    EXPECT_EQ(ReadLeU16(r.bytes, kExtension + 24), 600);
    // Test information: texts cut to 39 characters.
    EXPECT_EQ(FieldAt(r.bytes, kInfo + 0, 40), "Formula");
    EXPECT_EQ(FieldAt(r.bytes, kInfo + 40, 40), "Monza");
    EXPECT_EQ(FieldAt(r.bytes, kInfo + 80, 40), f.driver.substr(0, 39));
    EXPECT_EQ(FieldAt(r.bytes, kInfo + 120, 40), testName.substr(0, 39));
    EXPECT_EQ(r.bytes.substr(2112 + 32, 128), std::string(128, '\0')); // logger information
    // Channel records.
    for (std::size_t c = 0; c < channels; ++c) {
        SCOPED_TRACE(c);
        const std::size_t at = ChannelAt(c);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 30), 1U);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 38), 3U);
        EXPECT_EQ(ReadLeU16(r.bytes, at + 68), 8);
        EXPECT_EQ(ReadLeF32(r.bytes, at + 132), 1.0F);
        EXPECT_EQ(ReadLeF32(r.bytes, at + 136), 0.0F);
        EXPECT_EQ(ReadLeU32(r.bytes, at + 656), 1U);
        EXPECT_EQ(static_cast<unsigned char>(r.bytes[at + 660]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(r.bytes[at + 661]), 0xFE);
        EXPECT_EQ(ReadLeU16(r.bytes, at + 662), 0);
        // Marks the channel that came first in the input after LAP. The mark stays with that
        // channel's place in the input, as the test with a dropped channel shows.
        EXPECT_EQ(ReadLeU32(r.bytes, at + 664), c == 0 ? 1U : 0U);
    }
    EXPECT_EQ(ReadLeU16(r.bytes, ChannelAt(0) + 70), 3); // 20 Hz
    EXPECT_EQ(ReadLeU16(r.bytes, ChannelAt(1) + 70), 5); // 100 Hz
    EXPECT_EQ(ReadLeU16(r.bytes, ChannelAt(2) + 70), 0); // 1 Hz
    EXPECT_EQ(ReadLeU32(r.bytes, ChannelAt(1) + 72), 20U);
    // The run.
    const std::size_t run = 2272 + 1056 * channels + 288 * laps + 32;
    EXPECT_EQ(ReadLeU16(r.bytes, run + 0), 1);
    EXPECT_EQ(ReadLeU32(r.bytes, run + 2), 10U);
    EXPECT_EQ(ReadLeU32(r.bytes, run + 6), 100U);
    EXPECT_EQ(ReadLeF32(r.bytes, run + 10), 1000.0F);
    EXPECT_EQ(static_cast<unsigned char>(r.bytes[run + 14]), 1);
    EXPECT_EQ(ReadLeU16(r.bytes, run + 15), CVehicleTypeSetting::kCar);
    EXPECT_EQ(ReadLeU16(r.bytes, run + 17), 1);
    EXPECT_EQ(ReadLeU32(r.bytes, run + 557), static_cast<std::uint32_t>(FixedTime()));
    EXPECT_EQ(ReadLeF32(r.bytes, run + 593), 200.0F);
}

TEST_F(ImportTest, ChannelWithoutRateCodeIsDroppedAndTheRestRenumbered) {
    NktFile f = LapsOnly({1, 2, 2});
    // No rate code exists for 3 Hz, so this channel is left out but the import goes on. SPEED
    // moves up to index 0, and the index in the header has to follow the new numbering.
    f.channels.push_back(Channel("ODD", 4, 3, {1, 2, 3}));
    f.channels.push_back(Channel("SPEED", 4, 10, {5, 6, 7}));
    f.channels.push_back(Channel("ZERO_HZ", 4, 0, {1}));
    NktChannel high = Channel("HIGH_BITS", 4, 0x00010000 | 50, {4, 5}); // 50 Hz in the low bits
    f.channels.push_back(high);
    const Imported r = Import(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.flag, 1);
    // The error code is set although the conversion succeeded, so a caller has to look at the flag
    // as well as the return value.
    EXPECT_EQ(r.code, Code(TlxError::ImportFrequency));
    ASSERT_EQ(m_importer.GetChannelCount(), 2);
    EXPECT_EQ(FieldAt(r.bytes, ChannelAt(0), 20), "SPEED");
    EXPECT_EQ(FieldAt(r.bytes, ChannelAt(1), 20), "HIGH_BITS");
    EXPECT_EQ(ReadLeU16(r.bytes, ChannelAt(1) + 70), 4);
    EXPECT_EQ(ReadLeU16(r.bytes, kHeader + 118), 0);
    // The dropped channel was the first imported one: no kept channel carries that mark.
    EXPECT_EQ(ReadLeU32(r.bytes, ChannelAt(0) + 664), 0U);
    // Two channels, two laps and 3 + 2 raw samples; the dropped channels leave neither a record
    // nor samples behind.
    EXPECT_EQ(r.bytes.size(), 2272 + 1056 * 2 + 288 * 2 + 4128 + 2 * 5U);
}

TEST_F(ImportTest, InputsThatAreRefused) {
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        TlxError code;
    };
    // Turns a change to a good file into a function that builds the bytes when the case runs. The
    // change is captured by value, because the parameter is gone by then. The good file has two
    // channels, so each refusal comes from the change alone.
    auto nkt = [](std::function<void(NktFile&)> change) {
        return [change] {
            NktFile f = LapsOnly({1, 2, 2});
            f.channels.push_back(Channel("SPEED", 4, 10, {1, 2, 3}));
            change(f);
            return testsupport::WriteNkt(f);
        };
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, TlxError::ImportEmpty},
        {"shorter than its header", [] { return std::string(1000, 'x'); },
         TlxError::ImportCannotOpen},
        {"one channel", nkt([](NktFile& f) { f.channels.resize(1); }),
         TlxError::ImportTooFewChannels},
        {"no channel", nkt([](NktFile& f) { f.channelCount = 0; }), TlxError::ImportTooFewChannels},
        {"more channels than it holds", nkt([](NktFile& f) { f.channelCount = 3; }),
         TlxError::ImportCannotOpen},
        {"a count of 4e9 channels", nkt([](NktFile& f) { f.channelCount = 4000000000U; }),
         TlxError::ImportCannotOpen},
        {"more samples than it holds", nkt([](NktFile& f) { f.channels[1].count = 4; }),
         TlxError::ImportCannotOpen},
        {"a count beyond 32 bits of bytes",
         nkt([](NktFile& f) { f.channels[1].count = 0xFFFFFFFFU; }), TlxError::ImportCannotOpen},
        {"samples cut short",
         [nkt] {
             std::string b = nkt([](NktFile&) {})();
             // Cuts the last float in half, so its declared count goes past the end of the file by
             // two bytes.
             b.resize(b.size() - 2);
             return b;
         },
         TlxError::ImportCannotOpen},
        {"lap channel of one sample", nkt([](NktFile& f) { f.channels[0].samples = {1}; }),
         TlxError::ImportTooFewSamples},
        {"lap channel of no sample", nkt([](NktFile& f) { f.channels[0].samples = {}; }),
         TlxError::ImportTooFewSamples},
        {"lap channel at 0 Hz", nkt([](NktFile& f) { f.channels[0].rateField = 0x10000; }),
         TlxError::ImportFrequency},
        {"lap channel at a negative rate",
         nkt([](NktFile& f) { f.channels[0].rateField = 0xFFFF; }), TlxError::ImportFrequency},
        {"lap channel starting at -1", nkt([](NktFile& f) {
             f.channels[0].samples = {-1, 1, 2};
         }),
         TlxError::ImportFrequency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what may be left from before, so that the check for the output at the end of the
        // loop speaks for this case only.
        std::remove(Output().c_str());
        testsupport::WriteBytes(m_dir.File("in.nkt"), c.bytes());
        const Imported r = ImportPath(m_dir.File("in.nkt"), "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.flag, 1);
        EXPECT_EQ(r.code, Code(c.code));
        EXPECT_FALSE(std::filesystem::exists(Output()));
    }
    const Imported missing = ImportPath(m_dir.File("missing.nkt"), "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.flag, 1);
    EXPECT_EQ(missing.code, Code(TlxError::ImportCannotOpen));
    const Imported folder = ImportPath(m_dir.Path(), "x");
    EXPECT_EQ(folder.code, Code(TlxError::ImportCannotOpen));
}

TEST_F(ImportTest, OutputThatCannotBeWrittenLeavesTheOldFile) {
    // This file has two uses: it blocks the path in the first conversion, where it stands in place
    // of a folder, and it is the old output that the second one must leave untouched.
    testsupport::WriteBytes(Output(), "old test");
    NktFile f = LapsOnly({1, 2, 2});
    f.channels.push_back(Channel("SPEED", 4, 10, {1, 2, 3}));
    testsupport::WriteBytes(m_dir.File("in.nkt"), testsupport::WriteNkt(f));
    // A regular file where the output's folder should be.
    int flag = 0;
    m_importer.SetConversionTime(FixedTime());
    EXPECT_FALSE(m_importer.Convert(m_dir.File("in.nkt"), m_dir.File("out.tlx/inside.tlx"), "x",
                                    flag, nullptr));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_importer.GetImportErrorCode(), Code(TlxError::ErrorWriting));
    // A failing disk at the replacement: the old file stays byte for byte.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(m_importer.Convert(m_dir.File("in.nkt"), Output(), "x", flag, nullptr));
    // The fault has to be lifted before the last conversion, which writes to the same path and
    // must succeed.
    writeFault.Restore();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_importer.GetImportErrorCode(), Code(TlxError::ErrorWriting));
    EXPECT_EQ(testsupport::ReadBytes(Output()), "old test");
    // Without a fault it is replaced.
    EXPECT_TRUE(m_importer.Convert(m_dir.File("in.nkt"), Output(), "x", flag, nullptr));
    EXPECT_NE(testsupport::ReadBytes(Output()), "old test");
}

TEST_F(ImportTest, SuggestedTestName) {
    struct Case {
        const char* driver;
        const char* car;
        const char* track;
        const char* want;
    };
    const Case cases[] = {
        {"Al", "Formula", "Monza", "Al____Formu_Monza_250614_103205"},
        {"", "", "", "__________________250614_103205"},
        {"Alessandro", "F", "Mugello Circuit", "Aless_F_____Mugel_250614_103205"},
    };
    // Each text is cut or filled with underscores to five characters and followed by one more
    // underscore, so "Al" gives two letters and four underscores. Three empty texts give 18
    // underscores. The date starts with the year here, unlike the header text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        NktFile f = LapsOnly({1, 2});
        f.driver = c.driver;
        f.car = c.car;
        f.track = c.track;
        testsupport::WriteBytes(m_dir.File("in.nkt"), testsupport::WriteNkt(f));
        m_importer.SetConversionTime(FixedTime());
        std::string text;
        ASSERT_TRUE(m_importer.SuggestTestName(m_dir.File("in.nkt"), text));
        EXPECT_EQ(text, c.want);
    }
    // A failed call must leave the caller's text alone, both for a file that cannot be opened and
    // for one too short for its header.
    std::string text = "unchanged";
    EXPECT_FALSE(m_importer.SuggestTestName(m_dir.File("missing.nkt"), text));
    testsupport::WriteBytes(m_dir.File("short.nkt"), std::string(100, 'A'));
    EXPECT_FALSE(m_importer.SuggestTestName(m_dir.File("short.nkt"), text));
    EXPECT_EQ(text, "unchanged");
}

TEST(ImportChannelFunctionPosition, TableOfNames) {
    const struct {
        const char* name;
        bool found;
        std::int32_t function;
        std::int32_t position;
    } cases[] = {{"SPEED", true, 19, 0}, {"G_LAT", true, 1, 11},    {"G_LON", true, 2, 11},
                 {"ROTY", true, 47, 11}, {"YAWRATE", true, 47, 11}, {"EN_RPMS", true, 5, 0},
                 {"RPM", true, 5, 0},    {"rpm", false, 0, 0},      {"SPEED ", false, 0, 0},
                 {"", false, 0, 0}};
    for (const auto& c : cases) {
        // Names match exactly: "rpm" and "SPEED " with a space are unknown. Unknown names return
        // false and still overwrite both outputs with 0.
        SCOPED_TRACE(c.name);
        std::int32_t function = -1;
        std::int32_t position = -1;
        EXPECT_EQ(GetImportChannelFunctionPosition(function, position, c.name), c.found);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(position, c.position);
    }
}

// The synthetic car session as the simulator would dump it.
TEST_F(ImportTest, SessionImportKeepsLapsAndValues) {
    testsupport::SessionOptions options;
    const auto sim = testsupport::SimulateSession(options);
    // The same simulated session is encoded a second way, and the laps of that encoding are what
    // the imported laps are compared with.
    const testsupport::SessionTruth truth = testsupport::EncodeSession(*sim, 600).truth;
    testsupport::NktSessionOptions nktOptions;
    nktOptions.unsupportedRateChannel = true;
    const NktFile f = testsupport::NktFromSession(*sim, nktOptions);
    const Imported r = Import(f, "Car session");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.flag, 1); // the 3 Hz channel
    EXPECT_EQ(r.bytes.size(), m_importer.ComputeStoredLength());
    // Laps end one lap-channel sample before the first sample of the next lap (10 ms).
    const auto& laps = m_importer.GetLapRecords();
    ASSERT_EQ(laps.size(), truth.laps.size());
    for (std::size_t i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(laps[i].GetStartMs(), truth.laps[i].startMs, 10.0);
        // Start and end can each be off by one lap sample of 10 ms, so the duration can be off by
        // 20 ms.
        EXPECT_NEAR(laps[i].GetDurationMs(), truth.laps[i].durationMs, 20.0);
    }
    std::uint32_t shortest = std::numeric_limits<std::uint32_t>::max();
    for (const auto& lap : laps) {
        shortest = std::min(shortest, lap.GetDurationMs());
    }
    EXPECT_EQ(m_importer.GetHeader().GetBestLapMs(), shortest);
    // Channels in file order, the dropped one left out; the raw words decode to the values
    // within their steps.
    const char* names[] = {"SPEED", "G_LAT", "G_LON",   "YAWRATE",   "RPM",     "THROTTLE",
                           "BRAKE", "STEER", "WATER_T", "DAMPER_FL", "FUEL_MAP"};
    ASSERT_EQ(m_importer.GetChannelCount(), 11);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(m_importer.GetChannelRecords()[static_cast<std::size_t>(c)].GetName(), names[c]);
    }
    // Input channels 0 and 1 are LAP and the dropped one, so stored channel 0 is input channel 2,
    // and the same shift of two holds for the channels below.
    const auto speedIn = f.channels[2].samples;
    const auto speedRaw = m_importer.GetChannelRawSamples(0);
    ASSERT_EQ(speedRaw.size(), speedIn.size());
    for (std::size_t k = 0; k < speedIn.size(); k += 97) {
        // Decodes with the factor 36 of SPEED. Cutting the fraction loses less than one raw step,
        // which is the tolerance here and in the checks below.
        EXPECT_NEAR(speedRaw[k] / 36.0, speedIn[k], 1.0 / 36.0);
    }
    const auto latIn = f.channels[3].samples;
    const auto latRaw = m_importer.GetChannelRawSamples(1);
    for (std::size_t k = 0; k < latIn.size(); k += 97) {
        // The input is limited first, because values beyond 4.68 are stored as the limit and
        // cannot be decoded to what they were.
        EXPECT_NEAR((latRaw[k] - 2048.0) / 437.0, std::clamp(latIn[k], -4.68F, 4.68F), 1.0 / 437.0);
    }
    const auto throttle = m_importer.GetChannelRecords()[5];
    const auto throttleIn = f.channels[7].samples;
    const auto throttleRaw = m_importer.GetChannelRawSamples(5);
    // The parameters hold the smallest and largest sample, and raw 0 and 65535 stand for them.
    // Without these two numbers the raw words cannot be turned back into values.
    const double lo = throttle.GetParam(0);
    const double hi = throttle.GetParam(1);
    for (std::size_t k = 0; k < throttleIn.size(); k += 97) {
        EXPECT_NEAR(lo + throttleRaw[k] * (hi - lo) / 65535.0, throttleIn[k], (hi - lo) / 65535.0);
    }
    for (const std::uint16_t v : m_importer.GetChannelRawSamples(10)) {
        // Its smallest and largest sample are equal, so raw 0 decodes to the constant itself: lo +
        // 0 * (hi - lo) / 65535 = lo.
        EXPECT_EQ(v, 0); // the constant channel
    }
}

} // namespace
