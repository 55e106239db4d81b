/*
 * Decodes the bytes of a .rrk into raw runs. ReadRrk loads the file into a stream buffer and
 * passes it to ReadRrkBuffer, which reads the first run to learn the index of the last one, then
 * reads that many more. Each run is a HEAD chunk with its header, then an NSOL chunk holding as
 * many tagged records as the header counts. The helpers throw on a wrong tag or short data, so the
 * reading code carries no error results.
 */
#include "gps/CDATFileParser.h"

#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileIo.h"

#include <string>

namespace {

[[noreturn]] void RawStructureError() {
    throw CParserException(ParserError::RawStructure);
}

// Reads exactly N bytes from the buffer's read position; data that ends first is an error.
template <std::size_t N> std::array<std::uint8_t, N> ReadExactly(CVEKStreamBuffer& buffer) {
    std::array<std::uint8_t, N> bytes{};
    if (buffer.Read(bytes.data(), static_cast<std::uint32_t>(N)) != N) {
        RawStructureError();
    }
    return bytes;
}

void ExpectChunk(CVEKStreamBuffer& buffer, GpsTag tag) {
    if (SChunkHeader::Load(ReadExactly<SChunkHeader::kStoredSize>(buffer)).tag != GpsTagOf(tag)) {
        RawStructureError();
    }
}

} // namespace

std::unique_ptr<IDATFileParser> CreateDATFileParser(int kind) {
    if (kind != 0) {
        return nullptr;
    }
    return std::make_unique<CDATFileParser>();
}

CDATFileParser::~CDATFileParser() = default;

void CDATFileParser::ReadOneRun(CVEKStreamBuffer& buffer, CRunInProvaContainer& container,
                                bool first, std::uint16_t& lastRunIndex) {
    // The run joins the container before anything is read, so a throw further down leaves it there
    // with whatever records were decoded by then.
    container.runs.push_back(std::make_unique<CGPSRawData>());
    m_filling = container.runs.back().get();
    ExpectChunk(buffer, GpsTag::HEAD);
    m_filling->header = SRawRunHeader::Load(ReadExactly<SRawRunHeader::kStoredSize>(buffer));
    // The tag is stored twice, in the chunk header and again in the run header, and both must be
    // HEAD.
    if (m_filling->header.tag != GpsTagOf(GpsTag::HEAD)) {
        RawStructureError();
    }
    if (first) {
        lastRunIndex = m_filling->header.lastRunIndex;
    }
    ExpectChunk(buffer, GpsTag::NSOL);
    const std::uint32_t count = m_filling->header.recordCount;
    std::vector<SNavSolData>& records = m_filling->records;
    records.clear();
    // Room is reserved only for records the data can hold; a larger count fails at its end.
    const std::uint64_t remaining = buffer.GetSize() - std::uint64_t{buffer.GetReadPosition()};
    // Multiplied in 64 bits, because a 32-bit product could wrap and make a huge count look small.
    if (std::uint64_t{count} * SNavSolRecord::kStoredSize <= remaining) {
        records.reserve(count);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const SNavSolRecord record =
            SNavSolRecord::Load(ReadExactly<SNavSolRecord::kStoredSize>(buffer));
        if (record.tag != GpsTagOf(GpsTag::NSOL)) {
            RawStructureError();
        }
        records.push_back(DecodeNavSol(record));
    }
}

void CDATFileParser::ReadRrkBuffer(CVEKStreamBuffer& buffer, CRunInProvaContainer* container) {
    if (container == nullptr) {
        return;
    }
    std::uint16_t lastRunIndex = 0;
    ReadOneRun(buffer, *container, true, lastRunIndex);
    // The value is an index, not a count: 2 means three runs, one read above and two here. Later
    // headers do not change it.
    for (std::uint32_t run = 0; run < lastRunIndex; ++run) {
        ReadOneRun(buffer, *container, false, lastRunIndex);
    }
    m_filling = nullptr;
}

void CDATFileParser::ReadRrk(const std::string& path, CRunInProvaContainer* container) {
    if (container == nullptr) {
        return;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        throw CParserException(ParserError::OpenRaw);
    }
    CVEKStreamBuffer buffer;
    if (bytes.size() > 0xFFFFFFFFU) {
        RawStructureError();
    }
    (void)buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    bytes = std::string();
    ReadRrkBuffer(buffer, container);
}
