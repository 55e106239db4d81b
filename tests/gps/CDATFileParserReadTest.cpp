#include "GpsTestTracks.h"
#include "gps/CDATFileParser.h"
#include "gps/CParserException.h"
#include "support/AllocationFault.h"
#include "support/GpsFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::RrkNavSol;
using testsupport::RrkRun;

RrkRun RunOf(std::size_t records, std::uint32_t firstTime) {
    RrkRun run;
    for (std::size_t i = 0; i < records; ++i) {
        RrkNavSol r;
        r.timeMs = firstTime + static_cast<std::uint32_t>(250 * i);
        r.iTOW = 1000000 + static_cast<std::uint32_t>(250 * i);
        r.ecefXCm = static_cast<std::int32_t>(100 * i);
        r.numSV = static_cast<std::uint8_t>(5 + i);
        run.records.push_back(r);
    }
    return run;
}

// The code the read raised (-1: none) and the container's runs.
int ReadCode(const std::string& bytes, CRunInProvaContainer& container) {
    auto buffer = gpstest::BufferOf(bytes);
    CDATFileParser parser;
    try {
        parser.ReadRrkBuffer(*buffer, &container);
    } catch (const CParserException& e) {
        return e.GetCode();
    }
    return -1;
}

void ExpectRunsLike(const CRunInProvaContainer& c, const std::vector<RrkRun>& runs) {
    ASSERT_EQ(c.runs.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(c.runs[i]->records.size(), runs[i].records.size());
        EXPECT_EQ(c.runs[i]->header.recordCount, runs[i].records.size());
        for (std::size_t k = 0; k < runs[i].records.size(); ++k) {
            EXPECT_EQ(c.runs[i]->records[k].timeMs, runs[i].records[k].timeMs);
            EXPECT_EQ(c.runs[i]->records[k].numSV, runs[i].records[k].numSV);
        }
    }
}

TEST(CDATFileParser, FactoryMakesAParserOfKindZeroOnly) {
    const std::unique_ptr<IDATFileParser> parser = CreateDATFileParser(0);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetTypeId(), 4);
    EXPECT_EQ(CreateDATFileParser(1), nullptr);
    EXPECT_EQ(CreateDATFileParser(-1), nullptr);
}

TEST(CDATFileParser, ReadsEveryRunOfAWellFormedFile) {
    struct Case {
        const char* what;
        std::vector<RrkRun> runs;
    };
    std::vector<Case> cases;
    cases.push_back({"one run", {RunOf(4, 0)}});
    cases.push_back({"a run of no records", {RunOf(0, 0)}});
    {
        std::vector<RrkRun> three = {RunOf(3, 0), RunOf(0, 0), RunOf(5, 9000)};
        three[1].lastRunIndex = 7; // later headers are not read
        three[2].lastRunIndex = 0;
        three[2].runIndex = 40;
        cases.push_back({"three runs", three});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRunInProvaContainer container;
        EXPECT_EQ(ReadCode(testsupport::WriteRrk(c.runs), container), -1);
        ExpectRunsLike(container, c.runs);
    }
}

TEST(CDATFileParser, ReadsFromTheBuffersReadPositionAndTheFile) {
    const std::vector<RrkRun> runs = {RunOf(2, 100), RunOf(3, 5000)};
    const std::string bytes = testsupport::WriteRrk(runs);
    auto buffer = gpstest::BufferOf("junk" + bytes);
    ASSERT_TRUE(buffer->SetReadPosition(4));
    CDATFileParser parser;
    CRunInProvaContainer fromBuffer;
    parser.ReadRrkBuffer(*buffer, &fromBuffer);
    ExpectRunsLike(fromBuffer, runs);

    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("t.rrk"), bytes);
    CRunInProvaContainer fromFile;
    parser.ReadRrk(dir.File("t.rrk"), &fromFile);
    ExpectRunsLike(fromFile, runs);

    // A null container: nothing happens, not even the open.
    parser.ReadRrk(dir.File("missing.rrk"), nullptr);
    parser.ReadRrkBuffer(*buffer, nullptr);
    try {
        CRunInProvaContainer none;
        parser.ReadRrk(dir.File("missing.rrk"), &none);
        ADD_FAILURE() << "a missing file was read";
    } catch (const CParserException& e) {
        EXPECT_EQ(e.GetCode(), static_cast<int>(ParserError::OpenRaw));
    }
}

TEST(CDATFileParser, WrongTagsStopTheReadKeepingTheRunsSoFar) {
    struct Case {
        const char* what;
        std::size_t run;
        std::function<void(RrkRun&)> corrupt;
        std::size_t runsKept;
        std::vector<std::size_t> recordsKept;
    };
    const Case cases[] = {
        {"first chunk of the file", 0, [](RrkRun& r) { r.headChunkTag = "HEAX"; }, 1, {0}},
        {"run header tag", 1, [](RrkRun& r) { r.headerTag = "DAEH"; }, 2, {2, 0}},
        {"records chunk", 1, [](RrkRun& r) { r.nsolChunkTag = "PSOL"; }, 2, {2, 0}},
        {"third record", 1, [](RrkRun& r) { r.records[2].tag = "NSOX"; }, 2, {2, 2}},
        {"second run's first chunk", 1, [](RrkRun& r) { r.headChunkTag = "CKSM"; }, 2, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RrkRun> runs = {RunOf(2, 0), RunOf(4, 3000)};
        c.corrupt(runs[c.run]);
        CRunInProvaContainer container;
        EXPECT_EQ(ReadCode(testsupport::WriteRrk(runs), container),
                  static_cast<int>(ParserError::RawStructure));
        ASSERT_EQ(container.runs.size(), c.runsKept);
        for (std::size_t i = 0; i < c.runsKept; ++i) {
            EXPECT_EQ(container.runs[i]->records.size(), c.recordsKept[i]);
        }
    }
}

TEST(CDATFileParser, DataEndingEarlyIsAStructureErrorWithoutRepeats) {
    const std::vector<RrkRun> runs = {RunOf(5, 0), RunOf(2, 4000)};
    const std::string bytes = testsupport::WriteRrk(runs);
    {
        // Inside the third record of the first run: two records, none invented.
        CRunInProvaContainer container;
        const std::size_t cut = testsupport::RrkRecordOffset(runs, 0, 2) + 30;
        EXPECT_EQ(ReadCode(testsupport::Truncated(bytes, cut), container), 3);
        ASSERT_EQ(container.runs.size(), 1U);
        ASSERT_EQ(container.runs[0]->records.size(), 2U);
        EXPECT_EQ(container.runs[0]->records[1].timeMs, 250U);
    }
    // Every shorter length fails with the same code, an empty buffer included.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        CRunInProvaContainer container;
        ASSERT_EQ(ReadCode(testsupport::Truncated(bytes, n), container), 3);
        EXPECT_FALSE(container.runs.empty());
        if (n == 0) {
            EXPECT_EQ(container.runs.size(), 1U);
            EXPECT_TRUE(container.runs[0]->records.empty());
        }
    }
}

TEST(CDATFileParser, HugeCountsFailWithoutALargeAllocation) {
    struct Case {
        const char* what;
        std::uint32_t recordCount;
        std::uint16_t lastRunIndex;
    };
    const Case cases[] = {{"4 billion records", 0xFFFFFFFFU, 0},
                          {"65535 runs", 2, 65535},
                          {"both", 0x80000000U, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RrkRun run = RunOf(2, 0);
        run.recordCount = c.recordCount;
        run.lastRunIndex = c.lastRunIndex;
        std::string bytes = testsupport::WriteRrk({run});
        bytes.resize(200, '\0');
        CRunInProvaContainer container;
        testsupport::ScopedAllocationFault counter;
        EXPECT_EQ(ReadCode(bytes, container), 3);
        EXPECT_LT(counter.Count(), 64U);
        ASSERT_FALSE(container.runs.empty());
        EXPECT_EQ(container.runs[0]->records.size(), 2U);
    }
}

} // namespace
