#pragma once
// The raw GPS file parser: reads a .rrk (from a stream buffer or a file) into raw runs, and, on
// the producing side, puts the logger's GPS records on the run's master clock and writes them
// as a .rrk. Errors are thrown as CParserException (codes 0 and 3).

#include "gps/GpsFileRecords.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CVEKStreamBuffer;

// One raw run as read: its header and its decoded solutions in file order.
class CGPSRawData {
public:
    CGPSRawData() = default;
    virtual ~CGPSRawData() = default;

    SRawRunHeader header;
    std::vector<SNavSolData> records;
};

// The raw runs of one file, owned, in file order.
class CRunInProvaContainer {
public:
    CRunInProvaContainer() = default;
    virtual ~CRunInProvaContainer() = default;
    CRunInProvaContainer(const CRunInProvaContainer&) = delete;
    CRunInProvaContainer& operator=(const CRunInProvaContainer&) = delete;

    std::vector<std::unique_ptr<CGPSRawData>> runs;
};

// A logger GPS record as stored: u16 code (little-endian), then 12 bytes.
using GpsLoggerRecord = std::array<std::uint8_t, 14>;

// The logger codes of GPS records.
enum class GpsRecordCode : std::uint16_t {
    Ignored1 = 54030,
    Ignored2 = 54031,
    NavSolFirstPiece = 54046,
    NavSolContinuation = 54047,
};

class IDATFileParser {
public:
    virtual ~IDATFileParser() = default;
    virtual void OnNavSolRecord(const SNavSolRecord& record) = 0;
    virtual void OnGpsRecord(const GpsLoggerRecord& record) = 0;
    virtual void NewRun() = 0;
    virtual void AddSecond() = 0;
    virtual void WriteRunsToBuffer(CVEKStreamBuffer& buffer) = 0;
    virtual void WriteRunsToStream(std::ofstream& stream) = 0;
    virtual void WriteRunsToRrk(const std::string& baseName) = 0;
    virtual void ReadRrkBuffer(CVEKStreamBuffer& buffer, CRunInProvaContainer* container) = 0;
    virtual void ReadRrk(const std::string& path, CRunInProvaContainer* container) = 0;
    [[nodiscard]] virtual int GetTypeId() const = 0;
};

class CDATFileParser : public IDATFileParser {
public:
    // A run being recorded: its header and its stored records.
    struct SRecordedRun {
        SRawRunHeader header;
        std::vector<SNavSolRecord> records;
    };

    CDATFileParser();
    ~CDATFileParser() override;

    // Producing side. Feeding never fails: unfit records are logged and dropped.
    void OnNavSolRecord(const SNavSolRecord& record) override;
    void OnGpsRecord(const GpsLoggerRecord& record) override;
    void NewRun() override;
    void AddSecond() override;
    // Writers: nothing while no record was fed. Code 3 (runs kept) when a run's count does not
    // match its records or there are more than 65,536 runs; code 0 when the output fails (runs
    // kept). On success the runs are released and the synchronisation reset.
    void WriteRunsToBuffer(CVEKStreamBuffer& buffer) override;
    // Closes the stream's file afterwards.
    void WriteRunsToStream(std::ofstream& stream) override;
    // Writes baseName + ".rrk" atomically; an existing file stays as it was on failure.
    void WriteRunsToRrk(const std::string& baseName) override;

    // Reading side: appends the runs to the container (null: nothing happens). Code 3 on a wrong
    // tag or data that ends inside a record; code 0 when the file cannot be opened. The runs
    // read before an error stay in the container.
    void ReadRrkBuffer(CVEKStreamBuffer& buffer, CRunInProvaContainer* container) override;
    void ReadRrk(const std::string& path, CRunInProvaContainer* container) override;
    [[nodiscard]] int GetTypeId() const override { return 4; }

    // The synchronisation log, as written so far.
    [[nodiscard]] std::string GetLogText() const { return log.str(); }
    // The runs recorded so far (tests reach their counts through it).
    [[nodiscard]] std::vector<SRecordedRun>& GetRecordedRuns() { return runs; }

private:
    enum class SyncPath { Whole, Pieces };

    void ReadOneRun(CVEKStreamBuffer& buffer, CRunInProvaContainer& container, bool first,
                    std::uint16_t& lastRunIndex);
    void OnContinuationPiece(const GpsLoggerRecord& record);
    void OnPacketComplete();
    void SynchroniseWhole(SNavSolRecord record);
    void SynchronisePieces(SNavSolRecord record, std::uint32_t clock);
    void FoundFirstSample(std::uint32_t clock, std::uint32_t& t);
    void Accept(SNavSolRecord& record, std::uint32_t t, std::int32_t delta, SyncPath path);
    void Store(SNavSolRecord& record, std::uint32_t t);
    void ResetSynchronisation();
    [[nodiscard]] std::string EncodeRuns();
    void ReleaseRuns();

    void LogEntry(const std::string& title, const std::string& fields);
    void LogSearchDrop(const char* title, std::uint32_t clock);
    void LogLostPiece(const char* title);

    // Reading.
    CGPSRawData* m_filling = nullptr; // the run being filled; owned by the container

    // Producing, as named by the format's documentation.
    bool dataFed = false;
    std::ostringstream log;
    std::array<std::uint8_t, 56> pieceBuffer{};
    bool firstSampleFound = false;
    std::uint16_t startSampleCount = 0;
    std::uint32_t prevClockMs = 0;
    std::vector<SRecordedRun> runs;
    SRecordedRun* currentRun = nullptr;
    std::int32_t elapsedSeconds = 0;
    std::uint16_t searchAttempts = 0;
    std::int32_t clockOffsetMs = 0;
    // Kept per parser, so that two parsers fed at once do not interfere; NewRun leaves them.
    std::uint8_t pieceStep = 0;
    bool packetStarted = false;
    std::uint32_t preSafeWhole = 0;
    std::uint32_t preSafePieces = 0;
};

// Kind 0 gives a new parser (its log started); any other kind gives none.
[[nodiscard]] std::unique_ptr<IDATFileParser> CreateDATFileParser(int kind);
