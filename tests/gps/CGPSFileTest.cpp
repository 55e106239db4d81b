/*
 * Checks that CGPSFile turns a CGPSTrackData into the bytes of a cache and back, and what it
 * leaves behind when that fails. A GpkFile from FixtureFile is the common source: WriteGpk
 * serialises it on the test side, while FillTrack copies it into a track that Written passes
 * through the writer, so the two byte strings can be compared. In the other direction ReadCode
 * feeds bytes to the reader and turns a CParserException into its code. The later tests use real
 * files in a temporary folder and inject write faults, checking that an older file survives.
 */
#include "GpsTestTracks.h"
#include "gps/CGPSFile.h"
#include "gps/CGPSTrackData.h"
#include "gps/CParserException.h"
#include "platform/FileIo.h"
#include "support/AllocationFault.h"
#include "support/GpsFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

using testsupport::GpkFile;
using testsupport::GpkSample;

std::string BytesOf(CVEKStreamBuffer& b) {
    // An empty buffer has no byte 0 to point at, so it is answered before GetPointerAt is asked.
    if (b.GetSize() == 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(b.GetPointerAt(0)), b.GetSize());
}

std::string Written(const CGPSTrackData& track) {
    CVEKStreamBuffer buffer;
    // Writing to a buffer needs no path, hence the empty string. The cast is needed because
    // CGPSFile takes a pointer to a non-const track; one caller passes a track that is itself
    // const, so WriteToBuffer must not modify it.
    CGPSFile(std::string(), const_cast<CGPSTrackData*>(&track)).WriteToBuffer(buffer);
    return BytesOf(buffer);
}

// Sample i with every field distinct, in the fixture's terms and in the track's.
GpkSample FixtureSample(std::uint32_t i) {
    GpkSample s;
    // Halves scaled by small integers are exact in double and in float, so the tests can use
    // EXPECT_EQ. The different factors make a swap of two fields show: sample 3 has d = 3.5,
    // latAcc 38.5 and lonAcc 42.
    const double d = i + 0.5;
    s.timeMs = 1000 + i;
    s.gpsWeek = static_cast<std::uint16_t>(2000 + i);
    s.iTOW = 0x01020304U + i;
    s.gpsFix = 3;
    s.navFlags = 0x5A;
    s.posEast = d, s.posNorth = -d, s.posUp = d * 2, s.posAcc = d * 3;
    s.velEast = d * 4, s.velNorth = d * 5, s.velUp = d * 6, s.speedAcc = d * 7;
    s.speed = d * 8, s.slope = d * 9, s.distance = d * 10;
    // Wraps to 0 at sample 249. The large-cache test goes past that, but both sides of its
    // comparison take the value from this same line.
    s.numSV = static_cast<std::uint8_t>(7 + i);
    s.latAcc = d * 11, s.lonAcc = d * 12, s.heading = d * 13, s.gyro = d * 14;
    s.auxRatio = static_cast<float>(d * 15);
    s.fTOWLow = static_cast<std::uint16_t>(0xBEEF + i);
    s.reserved = 0xA5;
    return s;
}

// The two structs are separate types, so the copy goes field by field. A field added to the cache
// has to be added here and in FixtureSample, or the written bytes no longer follow the fixture.
SGpsSample TrackSample(const GpkSample& f) {
    SGpsSample s;
    s.timeMs = f.timeMs;
    s.gpsWeek = f.gpsWeek;
    s.iTOW = f.iTOW;
    s.gpsFix = f.gpsFix;
    s.navFlags = f.navFlags;
    s.posEast = f.posEast, s.posNorth = f.posNorth, s.posUp = f.posUp, s.posAcc = f.posAcc;
    s.velEast = f.velEast, s.velNorth = f.velNorth, s.velUp = f.velUp, s.speedAcc = f.speedAcc;
    s.speed = f.speed, s.slope = f.slope, s.distance = f.distance;
    s.numSV = f.numSV;
    s.latAcc = f.latAcc, s.lonAcc = f.lonAcc, s.heading = f.heading, s.gyro = f.gyro;
    s.auxRatio = f.auxRatio;
    s.fTOWLow = f.fTOWLow;
    s.reserved = f.reserved;
    return s;
}

GpkFile FixtureFile(std::uint32_t samples) {
    GpkFile f;
    f.version = 300;
    f.reserved1 = 0x11223344U;
    f.originX = 4400000.25;
    f.originY = 700000.5;
    f.originZ = -4500000.75;
    // A run of different bytes, 0xC0, 0xC1, 0xC2 and so on, shows a reserved area that is dropped,
    // shifted or reversed on the way.
    for (std::size_t i = 0; i < f.reserved2.size(); ++i) {
        f.reserved2[i] = static_cast<std::uint8_t>(0xC0 + i);
    }
    for (std::uint32_t i = 0; i < samples; ++i) {
        f.samples.push_back(FixtureSample(i));
    }
    return f;
}

void FillTrack(CGPSTrackData& track, const GpkFile& f) {
    SGpsTrackHeader h;
    h.version = f.version;
    h.reserved1 = f.reserved1;
    // Taken from the fixture because the header is set before the track has samples to count.
    h.sampleCount = static_cast<std::uint32_t>(f.samples.size());
    h.originX = f.originX;
    h.originY = f.originY;
    h.originZ = f.originZ;
    h.reserved2 = f.reserved2;
    track.SetHeader(h);
    for (const GpkSample& s : f.samples) {
        track.AddSample(TrackSample(s));
    }
}

// The code a read raised (-1: none).
int ReadCode(const std::string& bytes, CGPSTrackData& track) {
    auto buffer = gpstest::BufferOf(bytes);
    // Only CParserException becomes a code; another exception type escapes and fails the test. The
    // track belongs to the caller, who can still see what was stored before the error.
    try {
        CGPSFile(std::string(), &track).ReadFromBuffer(*buffer);
    } catch (const CParserException& e) {
        return e.GetCode();
    }
    return -1;
}

TEST(CGPSFile, WritesTheFixturesBytes) {
    for (std::uint32_t n : {0U, 1U, 5U}) {
        SCOPED_TRACE(n);
        const GpkFile f = FixtureFile(n);
        CGPSTrackData track(1);
        FillTrack(track, f);
        const std::string written = Written(track);
        // 96 fixed bytes and 144 per sample: 96, 240 and 816 for 0, 1 and 5 samples. A separate
        // size check tells a layout error from a wrong value.
        EXPECT_EQ(written.size(), 96U + 144U * n);
        EXPECT_EQ(written, testsupport::WriteGpk(f));
    }
}

TEST(CGPSFile, ReadsTheFixtureIntoAnEmptyTrack) {
    const GpkFile f = FixtureFile(5);
    CGPSTrackData track(1);
    ASSERT_EQ(ReadCode(testsupport::WriteGpk(f), track), -1);
    ASSERT_EQ(track.samples.size(), 5U);
    ASSERT_EQ(track.colours.size(), 5U);
    EXPECT_EQ(track.colours[4], kDefaultGpsColour);
    EXPECT_EQ(track.header.version, 300);
    EXPECT_EQ(track.header.sampleCount, 5U);
    // The header's origin has to arrive both as the track's origin and as its reference point.
    EXPECT_EQ(track.origin.z, -4500000.75);
    EXPECT_EQ(track.referencePoint.x, 4400000.25);
    // The last of the five samples has timeMs 1004, so 200.8 + 0.5 = 201.3 is cut to 201. The 1 ms
    // between neighbouring samples plays no part.
    EXPECT_EQ(track.samplePeriodMs, 201); // 1004 / 5 + 0.5
    ASSERT_NE(track.fullRange, nullptr);
    EXPECT_EQ(track.fullRange->count, 5);
    // The values follow from FixtureSample: d is 3.5, 0xBEEF + 3 is 0xBEF2 and 7 + 3 is 10.
    const SGpsSample& s = track.samples[3];
    EXPECT_EQ(s.iTOW, 0x01020307U);
    EXPECT_EQ(s.fTOWLow, 0xBEF2);
    EXPECT_EQ(s.latAcc, 3.5 * 11);
    EXPECT_EQ(s.gyro, 3.5 * 14);
    EXPECT_EQ(s.auxRatio, static_cast<float>(3.5 * 15));
    EXPECT_EQ(s.reserved, 0xA5);
    EXPECT_EQ(s.numSV, 10);

    // From the buffer's read position.
    auto buffer = gpstest::BufferOf("xyz" + testsupport::WriteGpk(f));
    // A reader that started at byte 0 would meet the three foreign bytes instead of the first
    // chunk.
    ASSERT_TRUE(buffer->SetReadPosition(3));
    CGPSTrackData again(1);
    CGPSFile(std::string(), &again).ReadFromBuffer(*buffer);
    EXPECT_EQ(again.samples.size(), 5U);

    // An empty track: 96 bytes that read back empty.
    const CGPSTrackData none(1);
    CGPSTrackData back(1);
    ASSERT_EQ(ReadCode(Written(none), back), -1);
    EXPECT_TRUE(back.samples.empty());
    // Without samples there is no range to cover, so the pointer is null and has to be tested
    // before use.
    EXPECT_EQ(back.fullRange, nullptr);
}

TEST(CGPSFile, RoundTripIsBitForBit) {
    CGPSTrackData track(1);
    FillTrack(track, FixtureFile(4));
    // NaNs never compare equal and -0.0 equals 0.0, so comparing values could not prove that the
    // bits survive. Both patterns are quiet NaNs, whose payload ordinary copying does not disturb.
    const double nanPayload = std::bit_cast<double>(0x7FF8000000ABCDEFULL);
    const float floatPayload = std::bit_cast<float>(0x7FC01234U);
    track.samples[0].posEast = -0.0;
    track.samples[0].heading = nanPayload;
    track.samples[1].auxRatio = floatPayload;
    // The smallest subnormal would turn into zero if such values were flushed.
    track.samples[1].gyro = std::numeric_limits<double>::denorm_min();
    track.samples[2].slope = -std::numeric_limits<double>::infinity();
    track.samples[3].reserved = 0xFF;
    const std::string first = Written(track);
    CGPSTrackData back(1);
    ASSERT_EQ(ReadCode(first, back), -1);
    // Writing the track just read has to give the first bytes again, which covers the fields not
    // checked one by one below, such as gyro and slope.
    EXPECT_EQ(Written(back), first);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.samples[0].posEast), 0x8000000000000000ULL);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.samples[0].heading), 0x7FF8000000ABCDEFULL);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.samples[1].auxRatio), 0x7FC01234U);
    EXPECT_EQ(back.samples[3].reserved, 0xFF);
    EXPECT_EQ(back.header.reserved2, track.header.reserved2);
}

TEST(CGPSFile, CorruptCachesAreStructureErrors) {
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        // What stays in the track after the error: the samples parsed before the fault and, once
        // it has been read, the header.
        std::size_t samplesKept;
        bool headerKept;
    };
    const Case cases[] = {
        {"empty input", [] { return std::string(); }, 0, false},
        {"first chunk",
         [] {
             GpkFile f = FixtureFile(3);
             f.provChunkTag = "PSOL";
             return testsupport::WriteGpk(f);
         },
         0, false},
        {"header tag",
         [] {
             GpkFile f = FixtureFile(3);
             f.headerTag = "CKSM";
             return testsupport::WriteGpk(f);
         },
         0, false},
        {"second chunk",
         [] {
             GpkFile f = FixtureFile(3);
             f.psolChunkTag = "NSOL";
             return testsupport::WriteGpk(f);
         },
         0, true},
        {"fifth sample tag",
         [] {
             GpkFile f = FixtureFile(7);
             // Index 4 is the fifth sample, so the four before it are kept.
             f.samples[4].tag = "PSOX";
             return testsupport::WriteGpk(f);
         },
         4, true},
        {"truncated inside a sample",
         [] {
             // The cut falls 100 bytes into the 144 of sample 2. Samples 0 and 1 are whole, and
             // the third must not be added half filled.
             return testsupport::Truncated(testsupport::WriteGpk(FixtureFile(3)),
                                           testsupport::GpkSampleOffset(2) + 100);
         },
         2, true},
        {"count far beyond the data",
         [] {
             GpkFile f = FixtureFile(2);
             // The header promises 4294967295 samples where two exist, so storage has to follow
             // the data really present and not this number.
             f.sampleCount = 0xFFFFFFFFU;
             return testsupport::WriteGpk(f);
         },
         2, true},
        {"count one beyond the data",
         [] {
             GpkFile f = FixtureFile(2);
             f.sampleCount = 3;
             return testsupport::WriteGpk(f);
         },
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGPSTrackData track(1);
        // Created before the input is built, so the limit of 64 below has to hold for building the
        // bytes as well as reading them.
        testsupport::ScopedAllocationFault counter;
        EXPECT_EQ(ReadCode(c.bytes(), track), static_cast<int>(ParserError::GpsStructure));
        EXPECT_LT(counter.Count(), 64U);
        EXPECT_EQ(track.samples.size(), c.samplesKept);
        // A fresh track has origin 0.0, so this value tells whether the header was taken over
        // before the error.
        EXPECT_EQ(track.origin.x, c.headerKept ? 4400000.25 : 0.0);
    }
    const std::string whole = testsupport::WriteGpk(FixtureFile(2));
    // Two samples make 384 bytes, so lengths 0 to 383 are tried, including cuts exactly between
    // parts at 96 and 240. Length 0 repeats the empty input case above, so 4 is the number of
    // GpsStructure.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        CGPSTrackData track(1);
        ASSERT_EQ(ReadCode(testsupport::Truncated(whole, n), track), 4);
    }
}

TEST(CGPSFile, WithoutATrackNothingIsTouched) {
    testsupport::TempDir dir;
    const CGPSFile file(dir.File("t.gpk"), nullptr);
    CVEKStreamBuffer buffer;
    // The file does not exist and the buffer is empty, so the two reads would fail even with a
    // track, but as OpenGps and GpsStructure. Expecting Unknown proves that the null track is
    // noticed first.
    const std::function<void()> ops[] = {
        [&] { file.WriteToBuffer(buffer); }, [&] { file.WriteToFile(); },
        [&] { file.ReadFromBuffer(buffer); }, [&] { file.ReadFromFile(); }};
    for (const auto& op : ops) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), static_cast<int>(ParserError::Unknown));
        }
    }
    EXPECT_EQ(buffer.GetSize(), 0U);
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.gpk")));
}

TEST(CGPSFile, FileWritesAreAtomicAndFailuresReportOpenErrors) {
    testsupport::TempDir dir;
    CGPSTrackData track(1);
    FillTrack(track, FixtureFile(3));
    const std::string path = dir.File("t.gpk");
    CGPSFile(path, &track).WriteToFile();
    EXPECT_EQ(testsupport::ReadBytes(path), testsupport::WriteGpk(FixtureFile(3)));
    CGPSTrackData back(1);
    CGPSFile(path, &back).ReadFromFile();
    EXPECT_EQ(back.samples.size(), 3U);

    // Text that no write of this track could produce, so a replaced or partly written file is
    // noticed.
    const std::string old = "an older cache";
    testsupport::WriteBytes(path, old);
    testsupport::WriteBytes(dir.File("plain"), "x");
    struct Case {
        const char* what;
        std::function<void()> op;
    };
    const Case cases[] = {
        {"a failed rename",
         [&] {
             // Fails for whatever path it is asked about. It lives inside the lambda, so unwinding
             // removes it before the next case.
             platform::ScopedWriteFault fault([](const std::string&) { return true; });
             CGPSFile(path, &track).WriteToFile();
         }},
        {"a folder that is a regular file",
         [&] { CGPSFile(dir.File("plain") + "/t.gpk", &track).WriteToFile(); }},
        {"a missing file",
         [&] {
             CGPSTrackData fresh(1);
             CGPSFile(dir.File("missing.gpk"), &fresh).ReadFromFile();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.op();
            ADD_FAILURE() << "no error";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), static_cast<int>(ParserError::OpenGps));
        }
        EXPECT_EQ(testsupport::ReadBytes(path), old);
    }
    // t.gpk and plain are the two files expected; a leftover from the failed rename would make
    // three.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2U); // no temporary file left behind
}

// A cache of many samples goes to the file in pieces: the bytes are the buffer's, and a write
// that fails after some pieces are in leaves the old file and no temporary one.
TEST(CGPSFile, ALargeCacheIsStreamedWithTheBufferBytes) {
    testsupport::TempDir dir;
    CGPSTrackData track(1);
    // 5000 samples make 96 + 144 * 5000 = 720096 bytes, which must take WriteToFile at least three
    // writes for the loop below to work.
    FillTrack(track, FixtureFile(5000));
    const std::string expected = Written(track);
    ASSERT_EQ(expected, testsupport::WriteGpk(FixtureFile(5000)));
    const std::string path = dir.File("t.gpk");
    CGPSFile(path, &track).WriteToFile();
    EXPECT_EQ(testsupport::ReadBytes(path), expected);

    const std::string old = "an older cache";
    for (const int failingWrite : {1, 2, 3}) {
        SCOPED_TRACE(failingWrite);
        // Restored in each round before the fault exists, so this set-up write is neither failed
        // nor counted.
        testsupport::WriteBytes(path, old);
        int writes = 0;
        const platform::ScopedWriteStageFault fault(
            [&](const std::string&, platform::WriteStage stage) {
                // The && skips the increment for other stages, so writes counts Write stages
                // alone: with failingWrite 2 the first piece passes and the second fails.
                return stage == platform::WriteStage::Write && ++writes == failingWrite;
            });
        try {
            CGPSFile(path, &track).WriteToFile();
            ADD_FAILURE() << "no error";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), static_cast<int>(ParserError::OpenGps));
        }
        // Equality shows that this many pieces were reached and that no further one was tried
        // after the failure.
        EXPECT_EQ(writes, failingWrite);
        EXPECT_EQ(testsupport::ReadBytes(path), old);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
            ++files;
        }
        EXPECT_EQ(files, 1U); // no temporary file left behind
    }
}

} // namespace
