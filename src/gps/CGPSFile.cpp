#include "gps/CGPSFile.h"

#include "gps/CGPSTrackData.h"
#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/GpsFileRecords.h"
#include "platform/FileIo.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void StructureError() {
    throw CParserException(ParserError::GpsStructure);
}

template <std::size_t N> std::array<std::uint8_t, N> ReadExactly(CVEKStreamBuffer& buffer) {
    std::array<std::uint8_t, N> bytes{};
    if (buffer.Read(bytes.data(), static_cast<std::uint32_t>(N)) != N) {
        StructureError();
    }
    return bytes;
}

void ExpectChunk(CVEKStreamBuffer& buffer, GpsTag tag) {
    if (SChunkHeader::Load(ReadExactly<SChunkHeader::kStoredSize>(buffer)).tag != GpsTagOf(tag)) {
        StructureError();
    }
}

template <std::size_t N>
void Append(CVEKStreamBuffer& buffer, const std::array<std::uint8_t, N>& b) {
    if (buffer.Append(b.data(), static_cast<std::uint32_t>(N)) != N) {
        throw CParserException(ParserError::OpenGps);
    }
}

std::uint32_t TagWord(const GpsTagChars& tag) {
    std::uint32_t word = 0;
    std::memcpy(&word, tag.data(), sizeof(word));
    return word;
}

// The samples decoded straight from the buffer into the track (the count fits in the data).
void ReadSamplesInPlace(CVEKStreamBuffer& buffer, CGPSTrackData& track, std::uint32_t count) {
    const std::size_t before = track.samples.size();
    track.samples.reserve(before + count);
    const std::uint32_t psol = TagWord(GpsTagOf(GpsTag::PSOL));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = buffer.ReadInPlace(SGpsSample::kStoredSize);
        // The tag is checked on the stored bytes, before anything is decoded.
        std::uint32_t tag = 0;
        if (p != nullptr) {
            std::memcpy(&tag, p, sizeof(tag));
        }
        if (p == nullptr || tag != psol) {
            break;
        }
        track.samples.push_back(SGpsSample::Load(
            std::span<const std::uint8_t, SGpsSample::kStoredSize>(p, SGpsSample::kStoredSize)));
    }
    // The samples read stay, each with its colour, also when a bad one stopped the read.
    const std::size_t read = track.samples.size() - before;
    track.colours.resize(track.colours.size() + read, kDefaultGpsColour);
    if (read != count) {
        StructureError();
    }
}

// The cache's layout, chunk by chunk, handed to put in file order: the one place it is written.
template <typename Put> void PutLayout(const CGPSTrackData& track, Put&& put) {
    put(SChunkHeader::Make(GpsTag::PROV).Store());
    put(track.header.Store());
    put(SChunkHeader::Make(GpsTag::PSOL).Store());
    for (const SGpsSample& s : track.samples) {
        put(s.Store());
    }
}

} // namespace

CGPSFile::CGPSFile(std::string fileName, CGPSTrackData* track)
    : m_fileName(std::move(fileName)), m_track(track) {}

CGPSTrackData& CGPSFile::Track() const {
    if (m_track == nullptr) {
        throw CParserException(ParserError::Unknown);
    }
    return *m_track;
}

void CGPSFile::WriteToBuffer(CVEKStreamBuffer& buffer) const {
    PutLayout(Track(), [&buffer](const auto& bytes) { Append(buffer, bytes); });
}

void CGPSFile::WriteTo(platform::AtomicFileWriter& writer) const {
    const CGPSTrackData& track = Track();
    // The samples go out a piece at a time, so that the cache is never held whole in memory.
    constexpr std::size_t kPieceSamples = 2048;
    std::vector<std::uint8_t> piece;
    piece.reserve(kPieceSamples * SGpsSample::kStoredSize);
    const auto flush = [&] {
        if (!writer.Write(piece.data(), piece.size())) {
            throw CParserException(ParserError::OpenGps);
        }
        piece.clear();
    };
    PutLayout(track, [&](const auto& bytes) {
        if (piece.size() + bytes.size() > piece.capacity()) {
            flush();
        }
        piece.insert(piece.end(), bytes.begin(), bytes.end());
    });
    flush();
}

void CGPSFile::WriteToFile() const {
    (void)Track();
    platform::AtomicFileWriter writer;
    if (!writer.Open(m_fileName, platform::WriteCaching::StreamToDisk)) {
        throw CParserException(ParserError::OpenGps);
    }
    WriteTo(writer); // an exception leaves the writer to remove its temporary file
    if (!writer.Commit(true)) {
        throw CParserException(ParserError::OpenGps);
    }
}

void CGPSFile::ReadFromBuffer(CVEKStreamBuffer& buffer) const {
    CGPSTrackData& track = Track();
    ExpectChunk(buffer, GpsTag::PROV);
    const SGpsTrackHeader header =
        SGpsTrackHeader::Load(ReadExactly<SGpsTrackHeader::kStoredSize>(buffer));
    if (header.tag != GpsTagOf(GpsTag::PROV)) {
        StructureError();
    }
    track.SetHeader(header);
    ExpectChunk(buffer, GpsTag::PSOL);
    const std::uint32_t count = header.sampleCount;
    // Room only for the samples the data can hold; a larger count fails where the data ends.
    const std::uint64_t remaining = buffer.GetSize() - std::uint64_t{buffer.GetReadPosition()};
    if (std::uint64_t{count} * SGpsSample::kStoredSize <= remaining) {
        ReadSamplesInPlace(buffer, track, count);
    } else {
        for (std::uint32_t i = 0; i < count; ++i) {
            const SGpsSample s = SGpsSample::Load(ReadExactly<SGpsSample::kStoredSize>(buffer));
            if (s.tag != GpsTagOf(GpsTag::PSOL)) {
                StructureError();
            }
            track.AddSample(s);
            track.AddColour(kDefaultGpsColour);
        }
    }
    track.UpdateSamplePeriod();
    track.RebuildFullRange();
}

void CGPSFile::ReadFromFile() const {
    (void)Track();
    std::string bytes;
    if (!platform::ReadWholeFile(m_fileName, bytes) || bytes.size() > 0xFFFFFFFFU) {
        throw CParserException(ParserError::OpenGps);
    }
    CVEKStreamBuffer buffer;
    (void)buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    bytes = std::string();
    ReadFromBuffer(buffer);
}
