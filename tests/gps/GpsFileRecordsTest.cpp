/*
 * Checks the stored layout of the GPS file records, the decoding of raw navigation solutions and
 * the texts of parser errors. Decoding is tested end to end: a fixture record is written as a
 * complete raw recording, read back by the parser into a container, and the decoded sample is
 * compared field by field. The layout tests compare tags, stored sizes and one chunk header byte
 * for byte.
 */
#include "GpsTestTracks.h"
#include "gps/CDATFileParser.h"
#include "gps/CParserException.h"
#include "gps/GpsFileRecords.h"
#include "support/GpsFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace {

// This is the single-precision 0.01 widened to double. The decoded values are compared exactly, so
// the double 0.01 would not match.
constexpr double kUnit = 0.009999999776482582;

// Wraps one record in one run and sends it through the real reader. The at calls throw if the run
// or record is missing, and the result is returned by value because the container ends with this
// function.
SNavSolData DecodeThroughReader(const testsupport::RrkNavSol& record) {
    testsupport::RrkRun run;
    run.records = {record};
    auto buffer = gpstest::BufferOf(testsupport::WriteRrk({run}));
    CDATFileParser parser;
    CRunInProvaContainer container;
    parser.ReadRrkBuffer(*buffer, &container);
    EXPECT_EQ(container.runs.size(), 1U);
    EXPECT_EQ(container.runs.at(0)->records.size(), 1U);
    return container.runs.at(0)->records.at(0);
}

TEST(GpsFileRecords, TagTableHoldsTheEightTagsInOrder) {
    const char* expected[] = {"CKSM", "HEAD", "PROV", "RUNS", "LAPS", "VLAP", "NSOL", "PSOL"};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(std::string(kGpsTags[i].data(), 4), expected[i]);
    }
    EXPECT_EQ(SChunkHeader().tag, GpsTagOf(GpsTag::CKSM));
    EXPECT_EQ(SChunkHeader::kStoredSize, 16U);
    EXPECT_EQ(SRawRunHeader::kStoredSize, 32U);
    EXPECT_EQ(SNavSolRecord::kStoredSize, 64U);
    EXPECT_EQ(SGpsTrackHeader::kStoredSize, 64U);
    EXPECT_EQ(SGpsSample::kStoredSize, 144U);
    const SChunkHeader::Bytes chunk = SChunkHeader::Make(GpsTag::PSOL).Store();
    // Four tag bytes, a 0, a 1 and ten zeros make the 16 stored bytes. The zeros are added as
    // characters because a C string would end at the first one.
    const std::string expectedChunk = std::string("PSOL") + '\0' + '\x01' + std::string(10, '\0');
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), expectedChunk);
}

TEST(GpsFileRecords, NavSolFieldsDecodeWithTheReceiverUnit) {
    testsupport::RrkNavSol r;
    r.timeMs = 123456;
    r.iTOW = 345600250;
    r.fTOW = -12345;
    r.week = 2100;
    r.gpsFix = 3;
    r.flags = 0xDD;
    r.ecefXCm = -123456789;
    r.ecefYCm = 98765432;
    r.ecefZCm = 45000000;
    // The top bit is set here and in sAccCmS, so reading either accuracy as a signed number would
    // give a negative result.
    r.pAccCm = 0xFFFFFFFFU;
    r.ecefVXCmS = -2500;
    r.ecefVYCmS = 1;
    r.ecefVZCmS = -1;
    r.sAccCmS = 0x80000000U;
    r.pDOP = 150;
    r.numSV = 9;
    r.spareFirst = 2;
    r.spareSecond = 3;
    const SNavSolData d = DecodeThroughReader(r);
    EXPECT_EQ(d.timeMs, 123456U);
    EXPECT_EQ(d.iTOW, 345600250U);
    EXPECT_EQ(d.fTOW, -12345);
    EXPECT_EQ(d.gpsWeek, 2100);
    EXPECT_EQ(d.gpsFix, 3);
    EXPECT_EQ(d.navFlags, 0xDD);
    EXPECT_EQ(d.ecefX, -123456789 * kUnit);
    EXPECT_EQ(d.ecefY, 98765432 * kUnit);
    EXPECT_EQ(d.ecefZ, 45000000 * kUnit);
    EXPECT_EQ(d.posAcc, 4294967295.0 * kUnit);
    EXPECT_EQ(d.ecefVX, -2500 * kUnit);
    EXPECT_EQ(d.ecefVY, kUnit);
    EXPECT_EQ(d.ecefVZ, -kUnit);
    EXPECT_EQ(d.speedAcc, 2147483648.0 * kUnit);
    // 150 times the unit, which falls just short of 1.5.
    EXPECT_EQ(d.pDOP, 1.4999999664723873);
    EXPECT_EQ(d.numSV, 9);
    // The second spare half divided by the first: 3 / 2.
    EXPECT_EQ(d.auxRatio, 1.5F);
}

TEST(GpsFileRecords, AuxRatioIsTheSpareHalvesInSinglePrecision) {
    struct Case {
        std::uint16_t first, second;
        float expected; // NaN: not a number
    };
    // A first half of 0 is still divided by, following floating-point rules: 0 / 0 is NaN and 5 /
    // 0 is infinity. Readers of auxRatio must expect both.
    const Case cases[] = {{2, 3, 1.5F},
                          {0, 0, std::numeric_limits<float>::quiet_NaN()},
                          {0, 5, std::numeric_limits<float>::infinity()},
                          {3, 1, 1.0F / 3.0F},
                          {65535, 1, 1.0F / 65535.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        testsupport::RrkNavSol r;
        r.spareFirst = c.first;
        r.spareSecond = c.second;
        const float got = DecodeThroughReader(r).auxRatio;
        // NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(CParserException, CodesCarryTheirTextsAndCopiesKeepThem) {
    const char* texts[] = {"Error opening file raw!",
                           "Error opening file gps!",
                           "Error opening file kml!",
                           "Raw file structure unknown!",
                           "Gps file structure unknown!",
                           "Gps samples not found!",
                           "Unknown Error!",
                           "Error writing file kml!"};
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        const CParserException e(code);
        const CParserException copy = e;
        // Reading through the base reference shows that a handler catching the base type still
        // gets the text.
        const IDATFileParserException& base = copy;
        EXPECT_EQ(e.GetMessage(), texts[code]);
        EXPECT_EQ(base.GetMessage(), texts[code]);
        EXPECT_EQ(copy.GetCode(), code);
    }
    EXPECT_EQ(CParserException(ParserError::GpsStructure).GetCode(), 4);
    // A code outside the table falls back to the text of code 6.
    EXPECT_EQ(CParserException(99).GetMessage(), "Unknown Error!");
}

} // namespace
