#include "GpsTestTracks.h"
#include "gps/CDATFileParser.h"
#include "gps/CParserException.h"
#include "platform/FileIo.h"
#include "support/GpsFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::RrkNavSol;
using testsupport::RrkRun;

// The receiver fields of a fed record, as the fixture writer lays them out.
RrkNavSol Fields(std::uint32_t n) {
    RrkNavSol r;
    r.iTOW = 100000 + 250 * n;
    r.week = 2200;
    r.ecefXCm = 400000000 + static_cast<std::int32_t>(n);
    r.ecefVYCmS = -static_cast<std::int32_t>(n);
    r.numSV = static_cast<std::uint8_t>(n % 13);
    r.spareFirst = 1;
    r.spareSecond = static_cast<std::uint16_t>(n);
    return r;
}

std::array<std::uint8_t, 52> PayloadOf(const RrkNavSol& fields) {
    RrkRun run;
    run.records = {fields};
    const std::string bytes = testsupport::WriteRrk({run});
    std::array<std::uint8_t, 52> p{};
    std::memcpy(p.data(), bytes.data() + 64 + 8, 52);
    return p;
}

SNavSolRecord Whole(std::uint32_t clock, std::uint32_t n) {
    SNavSolRecord r;
    r.timeMs = clock;
    r.payload = PayloadOf(Fields(n));
    return r;
}

GpsLoggerRecord Logger(std::uint16_t code) {
    GpsLoggerRecord r{};
    std::memcpy(r.data(), &code, 2);
    return r;
}

// The five pieces of one packet: master clock then payload, 12 bytes then 4 x 11.
std::vector<GpsLoggerRecord> Pieces(std::uint32_t clock, std::uint32_t n) {
    std::array<std::uint8_t, 56> packet{};
    std::memcpy(packet.data(), &clock, 4);
    const auto payload = PayloadOf(Fields(n));
    std::memcpy(packet.data() + 4, payload.data(), 52);
    std::vector<GpsLoggerRecord> pieces;
    GpsLoggerRecord first = Logger(54046);
    std::memcpy(first.data() + 2, packet.data(), 12);
    pieces.push_back(first);
    for (std::uint8_t k = 0; k < 4; ++k) {
        GpsLoggerRecord c = Logger(54047);
        c[2] = k;
        std::memcpy(c.data() + 3, packet.data() + 12 + 11 * k, 11);
        pieces.push_back(c);
    }
    return pieces;
}

void FeedPieces(CDATFileParser& p, std::uint32_t clock, std::uint32_t n) {
    for (const GpsLoggerRecord& r : Pieces(clock, n)) {
        p.OnGpsRecord(r);
    }
}

std::vector<std::uint32_t> StoredTimes(CDATFileParser& p, std::size_t run = 0) {
    std::vector<std::uint32_t> times;
    for (const SNavSolRecord& r : p.GetRecordedRuns().at(run).records) {
        times.push_back(r.timeMs);
    }
    return times;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

void Seconds(CDATFileParser& p, int n) {
    for (int i = 0; i < n; ++i) {
        p.AddSecond();
    }
}

TEST(CDATFileParserRecorder, WholeRecordsAreSynchronisedAndFiltered) {
    struct Case {
        const char* what;
        int elapsedSeconds;
        std::vector<std::uint32_t> clocks;
        std::vector<std::uint32_t> stored;
        std::size_t notEqualEntries;
    };
    const Case cases[] = {
        {"offset from the first clock's second", 3, {1234, 1484}, {3234, 3484}, 1},
        {"a first time of 5 s only moves the clock", 5, {1234, 1484}, {5484}, 1},
        {"six drops while searching above 4 s",
         0,
         {5000, 5250, 5500, 5750, 6000, 6250, 6500, 6750},
         {500, 750},
         1},
        {"300 ms is logged and kept", 3, {1234, 1484, 1784}, {3234, 3484, 3784}, 2},
        {"6 s is dropped and moves the clock", 3, {1234, 7234, 7484}, {3234, 9484}, 2},
        {"no advance kept 250 ms after the remembered clock",
         3,
         {1234, 1484, 1484},
         {3234, 3484, 3484},
         1},
        {"no advance on the remembered clock dropped", 3, {1234, 1484, 1234}, {3234, 3484}, 1},
        {"going back before it dropped", 3, {1234, 1484, 0}, {3234, 3484}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDATFileParser p;
        p.NewRun();
        Seconds(p, c.elapsedSeconds);
        for (std::size_t i = 0; i < c.clocks.size(); ++i) {
            p.OnNavSolRecord(Whole(c.clocks[i], static_cast<std::uint32_t>(i)));
        }
        EXPECT_EQ(StoredTimes(p), c.stored);
        EXPECT_EQ(p.GetRecordedRuns()[0].header.recordCount, c.stored.size());
        EXPECT_EQ(Occurrences(p.GetLogText(), "DeltaT Not Equal 250ms."), c.notEqualEntries);
    }
}

TEST(CDATFileParserRecorder, PiecesMakeOnePacketAfterTwoDroppedOnes) {
    CDATFileParser p;
    p.NewRun();
    Seconds(p, 2);
    FeedPieces(p, 1000, 1);
    FeedPieces(p, 1250, 2);
    EXPECT_TRUE(p.GetRecordedRuns()[0].records.empty());
    FeedPieces(p, 1500, 3);
    FeedPieces(p, 1750, 4);
    ASSERT_EQ(StoredTimes(p), (std::vector<std::uint32_t>{2500, 2750}));
    EXPECT_EQ(p.GetRecordedRuns()[0].records[0].payload, PayloadOf(Fields(3)));
    EXPECT_EQ(p.GetRecordedRuns()[0].records[1].payload, PayloadOf(Fields(4)));
    EXPECT_EQ(Occurrences(p.GetLogText(), "Lost Sample.\t"), 2U);

    // A third packet at 4 s or later: the search never ends in this run.
    CDATFileParser late;
    late.NewRun();
    for (std::uint32_t i = 0; i < 12; ++i) {
        FeedPieces(late, 4000 + 250 * i, i);
    }
    EXPECT_TRUE(late.GetRecordedRuns()[0].records.empty());
    EXPECT_EQ(Occurrences(late.GetLogText(), "Lost Sample.\t"), 12U);
    EXPECT_EQ(Occurrences(late.GetLogText(), "Finding Second Sample In Sync."), 6U);
}

TEST(CDATFileParserRecorder, BadPiecesAreLoggedAndDropped) {
    struct Case {
        const char* what;
        std::vector<int> pieces; // -1 first piece, k continuation with sequence byte k
        const char* entry;
        std::size_t packetsComplete;
    };
    const Case cases[] = {
        {"in sequence", {-1, 0, 1, 2, 3}, nullptr, 1},
        {"a skipped continuation", {-1, 0, 2}, "Pacchetto NAV-SOL perso.", 0},
        {"a first piece in an incomplete packet",
         {-1, 0, 1, -1, 0, 1, 2, 3},
         "Pacchetto NAV-SOL incompleto.",
         1},
        {"a continuation without a first piece", {0}, "Pacchetto NAV-SOL perso.", 0},
        {"a continuation after a completed packet",
         {-1, 0, 1, 2, 3, 3},
         "Pacchetto NAV-SOL perso.",
         1},
    };
    const std::vector<GpsLoggerRecord> pieces = Pieces(1000, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDATFileParser p;
        p.NewRun();
        for (int k : c.pieces) {
            p.OnGpsRecord(pieces[static_cast<std::size_t>(k + 1)]);
        }
        const std::string log = p.GetLogText();
        // Each complete packet is dropped by the search with one lost-sample line.
        EXPECT_EQ(Occurrences(log, "Lost Sample.\t"), c.packetsComplete);
        if (c.entry != nullptr) {
            EXPECT_EQ(Occurrences(log, c.entry), 1U);
            EXPECT_NE(log.find(std::string(c.entry) + "\tsol_rd_step = "), std::string::npos);
            EXPECT_NE(log.find("m_PrevMasterClk_run messo = 0 in DEBUG\n"), std::string::npos);
        }
    }
}

TEST(CDATFileParserRecorder, LogTextOfAShortRecording) {
    CDATFileParser p;
    const std::string header =
        std::string(68, '=') + "\nLog File For .dat File Parsing\n" + std::string(68, '=') + "\n";
    EXPECT_EQ(p.GetLogText(), header);
    const std::string dashes = std::string(47, '-') + "\n";
    p.NewRun();
    p.OnGpsRecord(Logger(54030));
    p.OnGpsRecord(Logger(54031));
    EXPECT_EQ(p.GetLogText(), header);
    Seconds(p, 3);
    p.OnNavSolRecord(Whole(1234, 0));
    p.OnNavSolRecord(Whole(1484, 1));
    p.OnGpsRecord(Logger(0xD2F0));
    p.OnNavSolRecord(Whole(1484, 2));
    p.GetRecordedRuns()[0].header.recordCount = 7;
    CVEKStreamBuffer buffer;
    EXPECT_THROW(p.WriteRunsToBuffer(buffer), CParserException);
    const std::string expected =
        header + dashes +
        "FOUND First Sample.\tm_PrevMasterClk_run = 0\tMasterClk_tmp = 3234\tdeltaT = 3234"
        "\tm_StartSmp_run = 0\n" +
        dashes + dashes +
        "DeltaT Not Equal 250ms.\tdeltaT= 3234\tm_PrevMasterClk_run = 0\tMasterClk_tmp = 3234\n"
        "Codice non riconosciuto:\t0xd2f0\tm_PrevMasterClk_run = 3484\n" +
        dashes +
        "Lost Sample For DeltaT < 0.\tm_PrevMasterClk_run = 3484\tMasterClk_tmp = 3484"
        "\tdeltaT = 0\tm_StartSmp_run = 0\tmasterClockPreSafe = 3234\n"
        "Campioni NAV-SOL non consistenti!\tm_sol_data.size = 3\tnNavSolData = 7\n";
    EXPECT_EQ(p.GetLogText(), expected);
}

// Three runs of fed whole records, and the same runs as the fixture writer describes them.
std::vector<RrkRun> FeedThreeRuns(CDATFileParser& p) {
    std::vector<RrkRun> expected(3);
    for (std::uint32_t run = 0; run < 3; ++run) {
        p.NewRun();
        Seconds(p, 1);
        for (std::uint32_t i = 0; i < 2 + run; ++i) {
            p.OnNavSolRecord(Whole(1100 + 250 * i, 10 * run + i));
            RrkNavSol r = Fields(10 * run + i);
            r.timeMs = 1100 + 250 * i;
            expected[run].records.push_back(r);
        }
    }
    return expected;
}

TEST(CDATFileParserRecorder, WrittenRunsMatchTheFixtureAndReadBack) {
    CDATFileParser p;
    const std::vector<RrkRun> expected = FeedThreeRuns(p);
    CVEKStreamBuffer buffer;
    p.WriteRunsToBuffer(buffer);
    const std::string fixture = testsupport::WriteRrk(expected);
    ASSERT_EQ(buffer.GetSize(), fixture.size());
    EXPECT_EQ(std::memcmp(buffer.GetPointerAt(0), fixture.data(), fixture.size()), 0);
    EXPECT_TRUE(p.GetRecordedRuns().empty());

    CRunInProvaContainer container;
    p.ReadRrkBuffer(buffer, &container);
    ASSERT_EQ(container.runs.size(), 3U);
    for (std::uint16_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(container.runs[i]->header.runIndex, i);
        EXPECT_EQ(container.runs[i]->header.lastRunIndex, 2);
        ASSERT_EQ(container.runs[i]->records.size(), expected[i].records.size());
        EXPECT_EQ(container.runs[i]->records.back().timeMs, expected[i].records.back().timeMs);
        EXPECT_EQ(container.runs[i]->records.back().iTOW, expected[i].records.back().iTOW);
    }

    // Fed again after the write: a new recording from a clean synchronisation.
    CDATFileParser again;
    (void)FeedThreeRuns(again);
    testsupport::TempDir dir;
    again.WriteRunsToRrk(dir.File("t"));
    EXPECT_EQ(testsupport::ReadBytes(dir.File("t.rrk")), fixture);
    CDATFileParser third;
    (void)FeedThreeRuns(third);
    std::ofstream stream(dir.File("s.rrk"), std::ios::binary);
    third.WriteRunsToStream(stream);
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(testsupport::ReadBytes(dir.File("s.rrk")), fixture);
}

TEST(CDATFileParserRecorder, TwoParsersFedAlternatelyDoNotInterfere) {
    CDATFileParser a;
    CDATFileParser b;
    a.NewRun();
    b.NewRun();
    for (std::uint32_t i = 0; i < 6; ++i) {
        const auto pa = Pieces(1000 + 250 * i, i);
        const auto pb = Pieces(2000 + 250 * i, 50 + i);
        for (std::size_t k = 0; k < pa.size(); ++k) {
            a.OnGpsRecord(pa[k]);
            b.OnGpsRecord(pb[k]);
        }
    }
    CDATFileParser soloA;
    CDATFileParser soloB;
    soloA.NewRun();
    soloB.NewRun();
    for (std::uint32_t i = 0; i < 6; ++i) {
        FeedPieces(soloA, 1000 + 250 * i, i);
    }
    for (std::uint32_t i = 0; i < 6; ++i) {
        FeedPieces(soloB, 2000 + 250 * i, 50 + i);
    }
    CVEKStreamBuffer ba, bb, sa, sb;
    a.WriteRunsToBuffer(ba);
    b.WriteRunsToBuffer(bb);
    soloA.WriteRunsToBuffer(sa);
    soloB.WriteRunsToBuffer(sb);
    ASSERT_GT(sa.GetSize(), 64U + 64U);
    ASSERT_EQ(ba.GetSize(), sa.GetSize());
    ASSERT_EQ(bb.GetSize(), sb.GetSize());
    EXPECT_EQ(std::memcmp(ba.GetPointerAt(0), sa.GetPointerAt(0), sa.GetSize()), 0);
    EXPECT_EQ(std::memcmp(bb.GetPointerAt(0), sb.GetPointerAt(0), sb.GetSize()), 0);
}

TEST(CDATFileParserRecorder, WritersRefuseAndKeepTheRuns) {
    testsupport::TempDir dir;
    const std::string old = "old contents";
    testsupport::WriteBytes(dir.File("t.rrk"), old);
    testsupport::WriteBytes(dir.File("plain"), "x");
    struct Case {
        const char* what;
        std::function<void(CDATFileParser&)> write;
        int code;
    };
    const Case cases[] = {
        {"a failed stream",
         [&](CDATFileParser& p) {
             std::ofstream s(dir.File("missing/folder.rrk"), std::ios::binary);
             p.WriteRunsToStream(s);
         },
         0},
        {"a folder that is a regular file",
         [&](CDATFileParser& p) { p.WriteRunsToRrk(dir.File("plain") + "/t"); }, 0},
        {"a failed rename",
         [&](CDATFileParser& p) {
             platform::ScopedWriteFault fault([](const std::string&) { return true; });
             p.WriteRunsToRrk(dir.File("t"));
         },
         0},
        {"a count that does not match",
         [&](CDATFileParser& p) {
             p.GetRecordedRuns()[1].header.recordCount = 9;
             p.WriteRunsToRrk(dir.File("t"));
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDATFileParser p;
        (void)FeedThreeRuns(p);
        try {
            c.write(p);
            ADD_FAILURE() << "no error";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), c.code);
        }
        EXPECT_EQ(p.GetRecordedRuns().size(), 3U);
        EXPECT_EQ(testsupport::ReadBytes(dir.File("t.rrk")), old);
    }
    // Nothing but the two files: no temporary file left behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2U);
}

TEST(CDATFileParserRecorder, NothingIsWrittenWithoutRunsOrData) {
    testsupport::TempDir dir;
    CDATFileParser idle;
    CVEKStreamBuffer buffer;
    idle.WriteRunsToBuffer(buffer);
    idle.WriteRunsToRrk(dir.File("idle"));
    EXPECT_EQ(buffer.GetSize(), 0U);
    EXPECT_FALSE(std::filesystem::exists(dir.File("idle.rrk")));

    // Fed before any run: dropped with a lost-sample line, and there is still nothing to write.
    CDATFileParser early;
    early.OnNavSolRecord(Whole(1234, 0));
    EXPECT_EQ(Occurrences(early.GetLogText(), "Lost Sample.\t"), 1U);
    early.WriteRunsToRrk(dir.File("early"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("early.rrk")));

    // More runs than 16-bit indexes hold.
    CDATFileParser many;
    for (int i = 0; i < 65537; ++i) {
        many.NewRun();
    }
    many.OnNavSolRecord(Whole(1234, 0));
    try {
        many.WriteRunsToBuffer(buffer);
        ADD_FAILURE() << "65,537 runs were written";
    } catch (const CParserException& e) {
        EXPECT_EQ(e.GetCode(), 3);
    }
    EXPECT_EQ(buffer.GetSize(), 0U);
}

} // namespace
