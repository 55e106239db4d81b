/*
 * Builds GPS files as byte strings in memory, well formed or deliberately inconsistent. Each block
 * starts as a zero-filled string of fixed size, and the Put helpers overwrite fields at explicit
 * offsets, so gaps stay zero. Blocks are appended in file order, which makes a position the sum of
 * the sizes before it; RrkRecordOffset therefore has to change together with the sizes in
 * WriteRrk.
 */
#include "support/GpsFixture.h"

#include <cstring>

namespace testsupport {
namespace {

// Little-endian bytes of a value at an offset of a record being built.
template <typename T> void Put(std::string& rec, std::size_t off, T v) {
    // The width written is the size of the argument's type, so widening a struct field would
    // overwrite its neighbour. Going through a byte array allows unaligned offsets, such as the
    // double at 105 in a sample.
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // The files are little-endian; the test machines are too, but say it anyway.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        rec[off + i] = static_cast<char>(b[i]);
    }
}

// Writes exactly four bytes, cutting a longer tag and zero-filling a shorter one: "AB" becomes A,
// B, 0, 0.
void PutTag(std::string& rec, std::size_t off, const std::string& tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        rec[off + i] = i < tag.size() ? tag[i] : '\0';
    }
}

std::string Chunk(const std::string& tag, std::uint16_t version = 256) {
    std::string c(16, '\0');
    PutTag(c, 0, tag);
    Put(c, 4, version);
    return c;
}

std::string Record(const RrkNavSol& r) {
    std::string b(64, '\0');
    PutTag(b, 0, r.tag);
    Put(b, 4, r.timeMs);
    Put(b, 8, r.iTOW);
    Put(b, 12, r.fTOW);
    Put(b, 16, r.week);
    Put(b, 18, r.gpsFix);
    Put(b, 19, r.flags);
    Put(b, 20, r.ecefXCm);
    Put(b, 24, r.ecefYCm);
    Put(b, 28, r.ecefZCm);
    Put(b, 32, r.pAccCm);
    Put(b, 36, r.ecefVXCmS);
    Put(b, 40, r.ecefVYCmS);
    Put(b, 44, r.ecefVZCmS);
    Put(b, 48, r.sAccCmS);
    Put(b, 52, r.pDOP);
    Put(b, 54, r.reserved);
    Put(b, 55, r.numSV);
    Put(b, 56, r.spareFirst);
    Put(b, 58, r.spareSecond);
    for (std::size_t i = 0; i < 4; ++i) {
        b[60 + i] = static_cast<char>(r.trailing[i]);
    }
    return b;
}

std::string Sample(const GpkSample& s) {
    std::string b(144, '\0');
    PutTag(b, 0, s.tag);
    Put(b, 4, s.timeMs);
    Put(b, 8, s.gpsWeek);
    Put(b, 10, s.iTOW);
    Put(b, 14, s.gpsFix);
    Put(b, 15, s.navFlags);
    Put(b, 16, s.posEast);
    Put(b, 24, s.posNorth);
    Put(b, 32, s.posUp);
    Put(b, 40, s.posAcc);
    Put(b, 48, s.velEast);
    Put(b, 56, s.velNorth);
    Put(b, 64, s.velUp);
    Put(b, 72, s.speedAcc);
    Put(b, 80, s.speed);
    Put(b, 88, s.slope);
    Put(b, 96, s.distance);
    Put(b, 104, s.numSV);
    Put(b, 105, s.latAcc);
    Put(b, 113, s.lonAcc);
    Put(b, 121, s.heading);
    Put(b, 129, s.gyro);
    Put(b, 137, s.auxRatio);
    Put(b, 141, s.fTOWLow);
    Put(b, 143, s.reserved);
    return b;
}

} // namespace

std::string WriteRrk(const std::vector<RrkRun>& runs) {
    std::string out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RrkRun& run = runs[i];
        out += Chunk(run.headChunkTag, run.headChunkVersion);
        std::string h(32, '\0');
        PutTag(h, 0, run.headerTag);
        Put(h, 4, run.version);
        // An overriding count leaves the records below as they are, so header and contents can
        // disagree.
        Put(h, 14, run.recordCount.value_or(static_cast<std::uint32_t>(run.records.size())));
        Put(h, 18, run.runIndex.value_or(static_cast<std::uint16_t>(i)));
        Put(h, 20, run.lastRunIndex.value_or(static_cast<std::uint16_t>(runs.size() - 1)));
        out += h;
        out += Chunk(run.nsolChunkTag);
        for (const RrkNavSol& r : run.records) {
            out += Record(r);
        }
    }
    return out;
}

std::size_t RrkRecordOffset(const std::vector<RrkRun>& runs, std::size_t run,
                            std::size_t recordIndex) {
    std::size_t off = 0;
    for (std::size_t i = 0; i < run && i < runs.size(); ++i) {
        // The fixed 64 bytes are chunk 16, header 32 and chunk 16. Actual records count here, not
        // an overridden recordCount: record 1 of run 1, after a run of three, lies at 64 + 192 +
        // 64 + 64 = 384.
        off += 64 + 64 * runs[i].records.size();
    }
    return off + 64 + 64 * recordIndex;
}

// An n past the end returns the whole string.
std::string Truncated(const std::string& bytes, std::size_t n) {
    return bytes.substr(0, n);
}

std::string WriteGpk(const GpkFile& file) {
    std::string out = Chunk(file.provChunkTag);
    std::string h(64, '\0');
    PutTag(h, 0, file.headerTag);
    Put(h, 4, file.version);
    Put(h, 6, file.reserved1);
    Put(h, 10, file.sampleCount.value_or(static_cast<std::uint32_t>(file.samples.size())));
    Put(h, 14, file.originX);
    Put(h, 22, file.originY);
    Put(h, 30, file.originZ);
    for (std::size_t i = 0; i < file.reserved2.size(); ++i) {
        // These 26 bytes fill the header exactly up to its 64th byte.
        h[38 + i] = static_cast<char>(file.reserved2[i]);
    }
    out += h;
    out += Chunk(file.psolChunkTag);
    for (const GpkSample& s : file.samples) {
        out += Sample(s);
    }
    return out;
}

} // namespace testsupport
