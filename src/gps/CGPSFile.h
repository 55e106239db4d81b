#pragma once
// Writes and reads the processed GPS cache (.gpk) of one track: a "PROV" chunk with the 64-byte
// track header, then a "PSOL" chunk of 144-byte samples (layouts in gps/GpsFileRecords.h).
// Errors are thrown as CParserException: 1 when the file cannot be opened or written, 4 for a
// wrong tag or data that ends inside a record, 6 when there is no track.

#include <string>

class CGPSTrackData;
class CVEKStreamBuffer;
namespace platform {
class AtomicFileWriter;
}

class CGPSFile {
public:
    // The track is not owned; it is filled by the readers and must be new and empty.
    CGPSFile(std::string fileName, CGPSTrackData* track);

    // Appends the four parts of the cache to the buffer.
    void WriteToBuffer(CVEKStreamBuffer& buffer) const;
    // Writes the same bytes into an open writer, a piece at a time; the caller commits.
    void WriteTo(platform::AtomicFileWriter& writer) const;
    // Replaces the file atomically and synced; an existing file stays as it was on failure.
    void WriteToFile() const;
    // Reads from the buffer's read position (the caller sets it). Whatever was read before an
    // error stays in the track; on success the sample period and the full range are rebuilt.
    void ReadFromBuffer(CVEKStreamBuffer& buffer) const;
    void ReadFromFile() const;

private:
    [[nodiscard]] CGPSTrackData& Track() const;

    std::string m_fileName;
    CGPSTrackData* m_track = nullptr;
};
