// The producing side of the raw GPS parser: master-clock synchronisation of the receiver's
// solutions, the synchronisation log and the .rrk writers.

#include "gps/CDATFileParser.h"

#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileIo.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxRuns = 65536; // run indexes are 16-bit
// While the first sample is being sought, clocks from this value up are dropped for a limited
// number of samples.
constexpr std::uint32_t kSearchClockMs = 4000;
// A step this long or longer only moves the previous clock; the sample itself is not stored.
constexpr std::int32_t kMoveClockMs = 5000;

std::string Field(const char* label, long long value) {
    return std::string(label) + std::to_string(value);
}

std::string Join(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) {
        out += '\t';
        out += f;
    }
    return out;
}

void Append(std::string& out, const auto& bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

CDATFileParser::CDATFileParser() {
    const std::string rule(68, '=');
    log << rule << '\n' << "Log File For .dat File Parsing" << '\n' << rule << '\n';
}

void CDATFileParser::LogEntry(const std::string& title, const std::string& fields) {
    log << std::string(47, '-') << '\n' << title << fields << '\n';
}

void CDATFileParser::LogLostPiece(const char* title) {
    LogEntry(title, Join({Field("sol_rd_step = ", pieceStep),
                          Field("m_PrevMasterClk_run = ", prevClockMs)}));
    log << "m_PrevMasterClk_run messo = 0 in DEBUG" << '\n';
}

void CDATFileParser::LogSearchDrop(const char* title, std::uint32_t clock) {
    const std::string values =
        Join({Field("m_PrevMasterClk_run = ", prevClockMs), Field("MasterClk_tmp = ", clock),
              Field("m_StartSmp_run = ", startSampleCount)});
    LogEntry(title, values);
    log << "Lost Sample." << values << Join({Field("deltaT = ", 0)}) << '\n';
}

// currentRun points into runs, and emplace_back may move the elements, so the pointer is taken
// again after each addition.
void CDATFileParser::NewRun() {
    runs.emplace_back();
    currentRun = &runs.back();
    ResetSynchronisation();
}

void CDATFileParser::ResetSynchronisation() {
    firstSampleFound = false;
    startSampleCount = 0;
    prevClockMs = 0;
    elapsedSeconds = 0;
    searchAttempts = 0;
    clockOffsetMs = 0;
}

// Only FoundFirstSample reads this count, so seconds added after the first sample do not alter the
// offset already set.
void CDATFileParser::AddSecond() {
    ++elapsedSeconds;
}

void CDATFileParser::OnNavSolRecord(const SNavSolRecord& record) {
    dataFed = true;
    SynchroniseWhole(record);
}

void CDATFileParser::OnGpsRecord(const GpsLoggerRecord& record) {
    dataFed = true;
    std::uint16_t code = 0;
    std::memcpy(&code, record.data(), sizeof(code));
    switch (static_cast<GpsRecordCode>(code)) {
    case GpsRecordCode::Ignored1:
    case GpsRecordCode::Ignored2:
        return;
    case GpsRecordCode::NavSolFirstPiece:
        // A non-zero step means the previous packet still lacks pieces. It is given up, and the
        // new first piece starts over in the same buffer.
        if (pieceStep != 0) {
            LogLostPiece("Pacchetto NAV-SOL incompleto.");
            pieceStep = 0;
        }
        packetStarted = true;
        std::memcpy(pieceBuffer.data(), record.data() + 2, 12);
        return;
    case GpsRecordCode::NavSolContinuation:
        OnContinuationPiece(record);
        return;
    }
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%x", static_cast<unsigned>(code));
    log << "Codice non riconosciuto:\t" << hex << '\t' << "m_PrevMasterClk_run = " << prevClockMs
        << '\n';
}

// Byte 2 of a continuation is its sequence number, 0 to 3, and must equal pieceStep. A gap or
// repeat drops the whole packet: with packetStarted cleared, the remaining pieces are refused too
// until a new first piece arrives.
void CDATFileParser::OnContinuationPiece(const GpsLoggerRecord& record) {
    if (record[2] != pieceStep || !packetStarted) {
        LogLostPiece("Pacchetto NAV-SOL perso.");
        pieceStep = 0;
        packetStarted = false;
        return;
    }
    ++pieceStep;
    // The step is already incremented, so the four pieces land at 12, 23, 34 and 45. The first
    // piece filled bytes 0 to 11, and the last one ends at 45 + 11 = 56, exactly the buffer's
    // size.
    std::memcpy(pieceBuffer.data() + 1 + 11 * pieceStep, record.data() + 3, 11);
    if (pieceStep == 4) {
        OnPacketComplete();
        pieceStep = 0;
        packetStarted = false;
    }
}

// The assembled packet starts with the four-byte master clock; the record's payload follows
// directly after it.
void CDATFileParser::OnPacketComplete() {
    std::uint32_t clock = 0;
    std::memcpy(&clock, pieceBuffer.data(), sizeof(clock));
    SNavSolRecord record;
    std::memcpy(record.payload.data(), pieceBuffer.data() + 4, SNavSolRecord::kPayloadSize);
    record.timeMs = clock;
    SynchronisePieces(record, clock);
}

// Ties the master clock to the run's own time, keeping the milliseconds within the second. With
// clock 123456 and 10 elapsed seconds the offset is (123 - 10) * 1000 = 113000 and t is 10456. The
// offset is negative when the clock's seconds are fewer than the elapsed ones; the unsigned
// subtraction then adds the difference.
void CDATFileParser::FoundFirstSample(std::uint32_t clock, std::uint32_t& t) {
    clockOffsetMs = (static_cast<std::int32_t>(clock / 1000) - elapsedSeconds) * 1000;
    firstSampleFound = true;
    t = clock - static_cast<std::uint32_t>(clockOffsetMs);
    LogEntry("FOUND First Sample.",
             Join({Field("m_PrevMasterClk_run = ", prevClockMs), Field("MasterClk_tmp = ", t),
                   Field("deltaT = ", static_cast<std::int32_t>(t)),
                   Field("m_StartSmp_run = ", startSampleCount)}));
    log << std::string(47, '-') << '\n';
}

void CDATFileParser::SynchroniseWhole(SNavSolRecord record) {
    const std::uint32_t clock = record.timeMs;
    std::uint32_t t = 0;
    std::int32_t delta = 0;
    if (firstSampleFound) {
        t = clock - static_cast<std::uint32_t>(clockOffsetMs);
        // Subtracted unsigned and then read as signed, so a clock that steps back gives a negative
        // delta instead of a huge one.
        delta = static_cast<std::int32_t>(t - prevClockMs);
    } else if (clock >= kSearchClockMs && startSampleCount <= 5) {
        ++startSampleCount;
        LogSearchDrop("Finding First Sample.", clock);
        return;
    } else {
        FoundFirstSample(clock, t);
        // The previous clock is 0 after a reset, so the first delta is t itself. With 5 or more
        // elapsed seconds it reaches kMoveClockMs, and Accept then only sets the clock for the
        // next sample.
        delta = static_cast<std::int32_t>(t);
    }
    Accept(record, t, delta, SyncPath::Whole);
}

void CDATFileParser::SynchronisePieces(SNavSolRecord record, std::uint32_t clock) {
    std::uint32_t t = 0;
    std::int32_t delta = 0;
    if (firstSampleFound) {
        // Compared in 64 bits because the offset is signed and the clock is not. A clock smaller
        // than the offset is used as it stands, since subtracting would wrap.
        t = std::int64_t{clockOffsetMs} <= std::int64_t{clock}
                ? clock - static_cast<std::uint32_t>(clockOffsetMs)
                : clock;
        delta = static_cast<std::int32_t>(t - prevClockMs);
    } else {
        ++searchAttempts;
        const std::uint16_t s = startSampleCount;
        // The first two packets after a reset are dropped whatever their clock, as s is 0 and then
        // 1. The third finds s at 2 and searchAttempts at 3, so it passes both tests when its
        // clock is below 4000.
        if (s <= 1 || (clock >= kSearchClockMs && s <= 5)) {
            startSampleCount = static_cast<std::uint16_t>(s + 1);
            LogSearchDrop("Finding First Sample.", clock);
            return;
        }
        if (searchAttempts <= 1 || searchAttempts >= 4) {
            LogSearchDrop("Finding Second Sample In Sync.", clock);
            return;
        }
        FoundFirstSample(clock, t);
        delta = static_cast<std::int32_t>(t);
    }
    Accept(record, t, delta, SyncPath::Pieces);
}

// Decides by the step from the previous clock whether a sample is stored. Steps of 242 to 258 ms
// pass silently; other positive steps below 5000 are logged but still stored, so 500 gives a log
// entry and a record.
void CDATFileParser::Accept(SNavSolRecord& record, std::uint32_t t, std::int32_t delta,
                            SyncPath path) {
    std::uint32_t& remembered = path == SyncPath::Whole ? preSafeWhole : preSafePieces;
    if (delta <= 0) {
        LogEntry("Lost Sample For DeltaT < 0.",
                 Join({Field("m_PrevMasterClk_run = ", prevClockMs), Field("MasterClk_tmp = ", t),
                       Field("deltaT = ", delta), Field("m_StartSmp_run = ", startSampleCount),
                       Field("masterClockPreSafe = ", remembered)}));
        // A sample that does not advance is still stored if it lies 1 to 4999 ms after the
        // remembered clock. With 10000 remembered and 10250 previous, t = 10100 gives delta -150
        // but 100 here, and is kept. A t before the remembered clock wraps to a large value and
        // fails.
        const std::uint32_t sinceRemembered = t - remembered;
        if (sinceRemembered >= 1 && sinceRemembered <= 4999) {
            Store(record, t);
        }
        return;
    }
    if (delta > 258 || delta < 242) {
        LogEntry("DeltaT Not Equal 250ms.",
                 Join({Field("deltaT= ", delta), Field("m_PrevMasterClk_run = ", prevClockMs),
                       Field("MasterClk_tmp = ", t)}));
    }
    if (delta >= kMoveClockMs) {
        prevClockMs = t;
        return;
    }
    // Must come before Store, which overwrites prevClockMs with t.
    remembered = prevClockMs;
    Store(record, t);
}

void CDATFileParser::Store(SNavSolRecord& record, std::uint32_t t) {
    if (currentRun == nullptr) {
        // Fed before the first run: there is no run to hold it.
        log << "Lost Sample."
            << Join({Field("m_PrevMasterClk_run = ", prevClockMs), Field("MasterClk_tmp = ", t)})
            << '\n';
        return;
    }
    // The receiver's clock is replaced by the run's time, so the file holds synchronised times.
    // recordCount grows together with the vector because EncodeRuns refuses a run where they
    // differ.
    record.timeMs = t;
    currentRun->records.push_back(record);
    ++currentRun->header.recordCount;
    prevClockMs = t;
}

// Needs at least one run, since the last index is size - 1; the writers return early when there is
// none. At the limit of 65536 runs the last index is 65535, which still fits in 16 bits.
std::string CDATFileParser::EncodeRuns() {
    if (runs.size() > kMaxRuns) {
        throw CParserException(ParserError::RawStructure);
    }
    const auto lastIndex = static_cast<std::uint16_t>(runs.size() - 1);
    // Each run is checked and numbered before any byte is encoded, so a mismatch throws with no
    // output made. The same last index goes into each header; the reader uses the first one.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SRecordedRun& run = runs[i];
        if (run.records.size() != run.header.recordCount) {
            log << "Campioni NAV-SOL non consistenti!\t"
                << "m_sol_data.size = " << run.records.size() << '\t'
                << "nNavSolData = " << run.header.recordCount << '\n';
            throw CParserException(ParserError::RawStructure);
        }
        run.header.runIndex = static_cast<std::uint16_t>(i);
        run.header.lastRunIndex = lastIndex;
    }
    std::string out;
    // The chunk order here must match what ReadOneRun expects: HEAD, run header, NSOL, records.
    for (const SRecordedRun& run : runs) {
        Append(out, SChunkHeader::Make(GpsTag::HEAD).Store());
        Append(out, run.header.Store());
        Append(out, SChunkHeader::Make(GpsTag::NSOL).Store());
        for (const SNavSolRecord& r : run.records) {
            Append(out, r.Store());
        }
    }
    return out;
}

// currentRun would dangle once the vector is cleared. Until the next NewRun, Store logs samples as
// lost. dataFed stays set, so it is the empty vector that makes a repeated write do nothing.
void CDATFileParser::ReleaseRuns() {
    runs.clear();
    currentRun = nullptr;
    ResetSynchronisation();
}

void CDATFileParser::WriteRunsToBuffer(CVEKStreamBuffer& buffer) {
    if (!dataFed || runs.empty()) {
        return;
    }
    const std::string bytes = EncodeRuns();
    if (!bytes.empty() &&
        buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) {
        throw CParserException(ParserError::OpenRaw);
    }
    ReleaseRuns();
}

void CDATFileParser::WriteRunsToStream(std::ofstream& stream) {
    if (!dataFed || runs.empty()) {
        return;
    }
    if (!stream) {
        throw CParserException(ParserError::OpenRaw);
    }
    const std::string bytes = EncodeRuns();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    ReleaseRuns();
}

void CDATFileParser::WriteRunsToRrk(const std::string& baseName) {
    if (!dataFed || runs.empty()) {
        return;
    }
    const std::string bytes = EncodeRuns();
    // Runs are released only after the write has succeeded, so a caller that catches the exception
    // can try again.
    if (!platform::WriteFileAtomic(baseName + ".rrk", bytes, true)) {
        throw CParserException(ParserError::OpenRaw);
    }
    ReleaseRuns();
}
