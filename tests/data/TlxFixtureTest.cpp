// The fixture writer against small files whose layout is worked out by hand.

#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>

using namespace testsupport;

namespace {

std::uint32_t SumOf(const std::string& bytes, std::size_t offset, std::size_t size) {
    std::uint32_t s = 0;
    for (std::size_t i = offset; i < offset + size; ++i) {
        s += static_cast<unsigned char>(bytes[i]);
    }
    return s;
}

// Two acquired channels (3 and 5 samples), three laps, one run, as given to every version.
TlxFixture SmallFixture(std::uint16_t version) {
    TlxFixture f;
    f.header.version = version;
    f.header.fileName = "small.tlx";
    f.header.dateText = "05-03-07 14:02:09";
    f.info.testName = "Small";
    f.loggerModel = 48;
    FixtureChannel a;
    a.name = "RPM";
    a.unit = "rpm";
    a.sensorCode = 0;
    a.rateCode = 5; // 100 Hz
    a.params = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
    a.raw = {1000, 2000, 3000};
    a.values = {1000.0F, 2000.0F, 3000.0F};
    FixtureChannel b;
    b.name = "Speed";
    b.unit = "km/h";
    b.sensorCode = 1;
    b.category = 3;
    b.rateCode = 6; // 200 Hz
    b.raw = {10, 20, 30, 40, 50};
    b.values = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F};
    f.channels = {a, b};
    for (std::int16_t i = 0; i < 3; ++i) {
        FixtureLap lap;
        lap.number = static_cast<std::int16_t>(i + 1);
        lap.duration = 10 + static_cast<std::uint32_t>(i);
        f.laps.push_back(lap);
    }
    if (version >= 600) {
        f.runs.push_back(FixtureRun{});
    }
    if (version == 500 || version == 550) {
        f.download = std::string(100, '\x7E');
    }
    return f;
}

} // namespace

TEST(TlxFixture, LaysOutEveryVersionAsWorkedOutByHand) {
    struct Case {
        std::uint16_t version;
        std::size_t length;
        std::size_t firstChannel;
        std::size_t firstLap;
        std::size_t samples;
    };
    // 600: 2272 + 2 x 1056 + 3 x 288 + 4128 + 16 raw bytes; plain: 510 + 2 x 668 + 3 x 134 +
    // 16; old: 510 + 2 x 98 + 3 x 134 + 32 float bytes; 500: records of 2048 + 2 x 1024 +
    // 3 x 256 = 4864 bytes, padded to 65536, then the 100-byte download; 550: the two channels
    // at 65536 and 131072, the trailer at 196608.
    const Case cases[] = {
        {600, 9392, 2304, 2272 + 2 * 1056 + 32, 9376}, {451, 2264, 510, 510 + 2 * 668, 2248},
        {450, 2264, 510, 510 + 2 * 668, 2248},         {400, 2264, 510, 510 + 2 * 668, 2248},
        {320, 1140, 510, 510 + 2 * 98, 1108},          {200, 1140, 510, 510 + 2 * 98, 1108},
        {100, 1140, 510, 510 + 2 * 98, 1108},          {500, 65636, 2048, 2048 + 2 * 1024, 65536},
        {550, 196708, 2048, 2048 + 2 * 1024, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const TlxImage img = WriteTlx(SmallFixture(c.version));
        const std::string& b = img.bytes;
        ASSERT_EQ(b.size(), c.length);
        EXPECT_EQ(img.firstChannelOffset, c.firstChannel);
        EXPECT_EQ(img.firstLapOffset, c.firstLap);
        EXPECT_EQ(img.sampleOffset, c.samples);
        const std::size_t h = c.version == 600 ? 32 : 0;
        EXPECT_EQ(ReadLeU16(b, h + 0), 0x544C);
        EXPECT_EQ(b.substr(h, 2), "LT");
        EXPECT_EQ(ReadLeU16(b, h + 2), c.version);
        EXPECT_EQ(b.substr(h + 4, 10), std::string("small.tlx\0", 10));
        EXPECT_EQ(ReadLeU32(b, h + 84), c.length); // stored length
        EXPECT_EQ(ReadLeU16(b, h + 96), 2);        // channels
        EXPECT_EQ(ReadLeU16(b, h + 98), 3);        // laps
        EXPECT_EQ(ReadLeU16(b, h + 100), 2);       // acquired
        EXPECT_EQ(ReadLeU16(b, h + 102), 0);       // derived
        EXPECT_EQ(ReadLeU16(b, h + 118), 0xFFFF);  // no speed reference
        // Longest channel: 3 samples x 10 ms against 5 x 5 ms.
        EXPECT_EQ(ReadLeU32(b, h + 88), 30U);
        const bool old = c.version <= 320;
        EXPECT_EQ(ReadLeU32(b, h + 92), 32U); // 4 x 8 samples
        // Unaligned raw size at 121: 2 x 8 samples (not kept by old files).
        EXPECT_EQ(ReadLeU32(b, h + 121), old ? 0U : 16U);
        // Test name inside the first part of the test information.
        const std::size_t info = c.version == 600   ? 32 + 150 + 874 + 32
                                 : c.version >= 500 ? 150 + 874
                                                    : 150;
        EXPECT_EQ(b.substr(info + 120, 6), std::string("Small\0", 6));
        const std::size_t ch = c.firstChannel;
        if (old) {
            EXPECT_EQ(ReadLeU16(b, ch + 36), 0);      // sensor code
            EXPECT_EQ(ReadLeU16(b, ch + 46), 4);      // rate code 5 stored as 4
            EXPECT_EQ(ReadLeU16(b, ch + 98 + 46), 5); // second channel: 6 as 5
            EXPECT_EQ(ReadLeU16(b, ch + 98 + 36), 1);
            EXPECT_EQ(ReadLeF32(b, ch + 58 + 8), 3.0F);    // third conversion parameter
            EXPECT_EQ(ReadLeF32(b, c.samples + 12), 1.0F); // second channel's first float
        } else {
            EXPECT_EQ(b.substr(ch, 4), std::string("RPM\0", 4));
            EXPECT_EQ(ReadLeU16(b, ch + 70), 5);
            EXPECT_EQ(ReadLeU32(b, ch + 72), 3U);
            EXPECT_EQ(ReadLeF32(b, ch + 100), 3.0F);
            EXPECT_EQ(ReadLeF32(b, ch + 132), 1.0F); // gain
            const std::size_t second =
                ch + (c.version >= 500 ? 1024 + (c.version == 600 ? 32 : 0) : 668);
            EXPECT_EQ(ReadLeU16(b, second + 64), 1);
            EXPECT_EQ(ReadLeU16(b, second + 68), 3);
            EXPECT_EQ(ReadLeU32(b, second + 72), 5U);
            if (c.version != 500) {
                EXPECT_EQ(ReadLeU16(b, c.samples), 1000);
            }
        }
        // Lap 2 (third record): duration 12 at 4, number 3 at 16, run 1 at 83.
        const std::size_t lapStep = c.version == 600 ? 288 : c.version >= 500 ? 256 : 134;
        EXPECT_EQ(ReadLeU32(b, c.firstLap + 2 * lapStep + 4), 12U);
        EXPECT_EQ(ReadLeU16(b, c.firstLap + 2 * lapStep + 16), 3);
        EXPECT_EQ(ReadLeU16(b, c.firstLap + 2 * lapStep + 83), 1);
        if (c.version == 500) {
            EXPECT_EQ(ReadLeU32(b, 150), 65536U);
            EXPECT_EQ(b[65536], '\x7E');
            EXPECT_EQ(b.substr(4864, 65536 - 4864), std::string(65536 - 4864, '\0'));
        }
        if (c.version == 550) {
            EXPECT_EQ(ReadLeU32(b, 150), 196608U);
            EXPECT_EQ(ReadLeU16(b, 65536), 1000);
            EXPECT_EQ(ReadLeU16(b, 65536 + 4), 3000);
            EXPECT_EQ(ReadLeU16(b, 131072), 10);
            EXPECT_EQ(ReadLeU16(b, 131072 + 8), 50);
            EXPECT_EQ(b[196608], '\x7E');
        }
    }
}

TEST(TlxFixture, Version600RecordsCarryTagsAndByteSumsOfWholeBodies) {
    TlxFixture f = SmallFixture(600);
    std::array<std::uint8_t, 64> cc{};
    std::iota(cc.begin(), cc.end(), std::uint8_t{0});
    f.ccRecords.push_back(cc);
    const TlxImage img = WriteTlx(f);
    const std::string& b = img.bytes;
    ASSERT_EQ(b.size(), 9392U + 96U);
    const std::uint16_t tags[] = {0x544C, 0x5050, 0x4949, 0x4D4D, 0x4D4D,
                                  0x4747, 0x4747, 0x4747, 0x5252, 0x4343};
    const std::size_t bodies[] = {1024, 1024, 128, 1024, 1024, 256, 256, 256, 4096, 64};
    std::size_t at = 0;
    for (std::size_t r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ReadLeU16(b, at), tags[r]);
        EXPECT_EQ(ReadLeU16(b, at + 2), 600);
        EXPECT_EQ(b.substr(at + 8, 24), std::string(24, '\0'));
        EXPECT_EQ(ReadLeU32(b, at + 4), SumOf(b, at + 32, bodies[r]));
        at += 32 + bodies[r];
    }
    EXPECT_EQ(at, b.size() - 16); // the raw block follows the last record
    // Hand values: the logger block holds only the model code 48; 'CC' bytes 0..63 sum 2016.
    EXPECT_EQ(ReadLeU32(b, 2112 + 4), 48U);
    EXPECT_EQ(ReadLeU32(b, at - 96 + 4), 2016U);
    EXPECT_EQ(b.substr(0, 2), "LT");
}

TEST(TlxFixture, CorruptionsChangeOnlyWhatTheyName) {
    const TlxImage good = WriteTlx(SmallFixture(600));
    {
        TlxImage img = good;
        FlipBodyByte(img, 3, 100); // first 'MM' record, sensor-function area of the channel
        const FixtureSpan& mm = img.records[3];
        EXPECT_NE(ReadLeU32(img.bytes, mm.headerOffset + 4),
                  SumOf(img.bytes, mm.bodyOffset, mm.bodySize));
        EXPECT_NE(img.bytes, good.bytes);
    }
    {
        TlxImage img = good;
        FlipRecordHeaderByte(img, 0, 2); // version field of the 'TL' header
        EXPECT_NE(ReadLeU16(img.bytes, 2), 600);
        EXPECT_EQ(img.bytes.substr(32), good.bytes.substr(32));
    }
    {
        // A changed stored length with the sums kept right: only the meaning is wrong.
        TlxImage img = good;
        PatchU32(img, 32 + 84, 12345, true);
        EXPECT_EQ(ReadLeU32(img.bytes, 32 + 84), 12345U);
        EXPECT_EQ(ReadLeU32(img.bytes, 4), SumOf(img.bytes, 32, 1024));
    }
    {
        TlxImage img = good;
        Truncate(img, 1000);
        EXPECT_EQ(img.bytes.size(), 1000U);
        Append(img, "xy");
        EXPECT_EQ(img.bytes.substr(1000), "xy");
    }
    {
        // Description-level corruptions are written as given.
        TlxFixture f = SmallFixture(451);
        f.header.version = 401;
        f.header.signature = 0x1234;
        f.header.channelCount = -3;
        f.channels[0].sampleCount = 1000000;
        f.channels[1].rateCode = 10;
        f.channels[1].name = std::string(25, 'N');
        const TlxImage img = WriteTlx(f);
        EXPECT_EQ(ReadLeU16(img.bytes, 0), 0x1234);
        EXPECT_EQ(ReadLeU16(img.bytes, 2), 401);
        EXPECT_EQ(ReadLeU16(img.bytes, 96), 0xFFFD);
        EXPECT_EQ(ReadLeU32(img.bytes, 510 + 72), 1000000U);
        EXPECT_EQ(ReadLeU16(img.bytes, 510 + 668 + 70), 10);
        EXPECT_EQ(img.bytes.substr(510 + 668, 21), std::string(20, 'N') + "k"); // then "km/h"
    }
}

TEST(TlxFixture, Writes550LayoutsTheFormatCannotHold) {
    // Three acquired channels, one of 40 000 samples: every block still starts on 64 KB.
    TlxFixture f = SmallFixture(550);
    f.channels[1].raw.assign(40000, 9);
    FixtureChannel third = f.channels[0];
    third.name = "Third";
    f.channels.push_back(third);
    const TlxImage img = WriteTlx(f);
    ASSERT_EQ(img.channelSampleOffsets.size(), 3U);
    EXPECT_EQ(img.channelSampleOffsets[0], 65536U);
    EXPECT_EQ(img.channelSampleOffsets[1], 131072U);
    EXPECT_EQ(img.channelSampleOffsets[2], 131072U + 2 * 65536); // 80 000 bytes take two
    EXPECT_EQ(ReadLeU32(img.bytes, 150), 131072U + 3 * 65536);
    EXPECT_EQ(img.bytes.size(), 131072U + 3 * 65536 + 100);
    EXPECT_EQ(ReadLeU32(img.bytes, 84), img.bytes.size());
}

TEST(TlxFixture, FillsWhatTheProgramRecomputes) {
    TlxFixture f = SmallFixture(600);
    f.laps[0].duration = 50;
    f.laps[0].kind = 2; // incomplete: never the best lap
    f.laps[1].duration = 30;
    f.laps[1].official = 40;
    f.laps[2].duration = 35;
    f.laps[2].official = 0; // takes the duration
    f.laps[2].run = 2;
    f.laps[2].number = 1;
    f.runs.clear();
    FixtureChannel math;
    math.name = "Math";
    math.derived = true;
    math.source = 0;
    math.rateCode = 2; // 10 Hz: spans the 30 ms of the longest acquired channel in 0.3 samples
    f.channels.push_back(math);
    FillDerivedFields(f);
    EXPECT_EQ(f.laps[0].start, 0U);
    EXPECT_EQ(f.laps[1].start, 50U);
    EXPECT_EQ(f.laps[2].start, 80U);
    EXPECT_EQ(f.laps[2].official, 35U);
    // 100 Hz + 200 Hz acquired: 300 samples a second.
    EXPECT_EQ(f.laps[1].lengthSamples, 9U);
    EXPECT_EQ(f.header.bestLapNumber, 2);
    EXPECT_EQ(f.header.bestLapMs, 30U);
    EXPECT_EQ(f.extension.bestOfficialLap, 1);
    EXPECT_EQ(f.extension.bestOfficialRun, 2);
    EXPECT_EQ(f.extension.bestOfficialMs, 35U);
    ASSERT_EQ(f.runs.size(), 2U);
    EXPECT_EQ(f.runs[0].number, 1);
    EXPECT_EQ(f.runs[1].number, 2);
    EXPECT_EQ(f.channels[2].sampleCount, 0U);
    const TlxImage img = WriteTlx(f);
    EXPECT_EQ(img.bytes.size(), 2272U + 3 * 1056 + 3 * 288 + 2 * 4128 + 16);
    EXPECT_EQ(ReadLeU16(img.bytes, 32 + 102), 1); // one derived channel
    EXPECT_EQ(ReadLeU16(img.bytes, 32 + 150 + 18), 2);
}
