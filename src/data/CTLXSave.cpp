// Saving a test in the layout of its version. Every write goes to a temporary file beside the
// test, is flushed to disk and then renamed over it, so a failed save leaves the test as it was.

#include "data/CTLX.h"

#include "data/TlxErrors.h"
#include "data/TlxFiles.h"
#include "data/TlxFormat.h"
#include "platform/FileIo.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

using namespace data;

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// A save refused before any system call failed: the file with the reason that fits.
void NoteRefusal(platform::WriteFailure& failure, const std::string& path, int errorNumber) {
    failure.path = path;
    failure.errorNumber = errorNumber;
}

// Collects the small records in memory and hands them in large writes to the replacement of the
// file, which only Finish puts in the file's place. Why a write failed goes to the failure given.
class CBlockSink {
public:
    explicit CBlockSink(platform::WriteFailure& failure) : m_failure(failure) {
        m_buffer.reserve(kFlushAt);
    }

    bool Open(const std::string& path, int& error) {
        // The file is synced at its end: it goes to the disk as it is written, rather than
        // taking its size in cached memory first.
        if (!m_writer.Open(path, platform::WriteCaching::StreamToDisk)) {
            m_failure = m_writer.Failure();
            error = Code(TlxError::ErrorWriting);
            return false;
        }
        return true;
    }
    // Flushes everything to disk and renames the replacement over the file.
    bool Finish(int& error) {
        Flush();
        if (!m_ok || !m_writer.Commit(true)) {
            m_failure = m_writer.Failure();
            m_writer.Abort();
            error = Code(TlxError::ErrorWriting);
            return false;
        }
        return true;
    }

    std::uint64_t Position() const { return m_position; }

    void Append(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_buffer.insert(m_buffer.end(), p, p + n);
        m_position += n;
        if (m_buffer.size() >= kFlushAt) {
            Flush();
        }
    }
    template <std::size_t N> void Block(const platform::FixedRecord<N>& b) { Append(b.Data(), N); }
    template <std::size_t A> void Record(TlxTag tag, const platform::FixedRecord<A>& a) {
        Block(MakeRecordHeader(tag, BytesOf(a)));
        Block(a);
    }
    template <std::size_t A, std::size_t B>
    void Record(TlxTag tag, const platform::FixedRecord<A>& a, const platform::FixedRecord<B>& b) {
        Block(MakeRecordHeader(tag, BytesOf(a), BytesOf(b)));
        Block(a);
        Block(b);
    }
    void Zeros(std::uint64_t n) {
        while (n > 0) {
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(n, kFlushAt));
            m_buffer.resize(m_buffer.size() + piece, 0);
            m_position += piece;
            n -= piece;
            Flush();
        }
    }
    void PadTo(std::uint64_t position) {
        if (position > m_position) {
            Zeros(position - m_position);
        }
    }
    // Large blocks go straight to the file.
    void Direct(const void* data, std::size_t n) {
        Flush();
        if (m_ok && n > 0 && !m_writer.Write(data, n)) {
            m_ok = false;
        }
        m_position += n;
    }
    // sourcePath names the source when reading it fails.
    void CopyFrom(CTlxByteSource& source, const std::string& sourcePath, std::uint64_t offset,
                  std::uint64_t n) {
        Flush();
        errno = 0;
        if (m_ok && !CopyRange(source, offset, n, m_writer)) {
            m_ok = false;
            if (!m_writer.Failure().Failed()) {
                m_writer.NoteFailure(sourcePath, errno); // the read failed, not the write
            }
        }
        m_position += n;
    }
    void Flush() {
        if (m_ok && !m_buffer.empty() && !m_writer.Write(m_buffer.data(), m_buffer.size())) {
            m_ok = false;
        }
        m_buffer.clear();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
    platform::WriteFailure& m_failure;
    platform::AtomicFileWriter m_writer;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_position = 0;
    bool m_ok = true;
};

// The raw block as stored: raw data size bytes (an odd last byte was not kept and reads 0).
void WriteRawBlock(CBlockSink& sink, const RawBlock& raw, std::uint32_t bytes) {
    const std::uint64_t whole = std::min<std::uint64_t>(bytes / 2, raw.size());
    sink.Direct(raw.data(), static_cast<std::size_t>(whole) * 2);
    sink.Zeros(bytes - whole * 2);
}

// The file as it is now, from which a save copies the bytes from `keepFrom` on.
bool OpenCurrentFile(CTlxFileSource& old, const std::string& path, std::uint64_t keepFrom,
                     int& error, platform::WriteFailure& failure) {
    errno = 0;
    if (!old.Open(path)) {
        NoteRefusal(failure, path, errno != 0 ? errno : EIO);
        error = Code(TlxError::ErrorWriting);
        return false;
    }
    if (keepFrom > old.Size()) {
        // Shorter than when it was opened: another program changed it.
        NoteRefusal(failure, path, ENODATA);
        error = Code(TlxError::ErrorWriting);
        return false;
    }
    return true;
}

// A block of raw samples at its offset in the file.
struct SPlacedSamples {
    std::uint64_t at = 0;
    std::span<const std::uint16_t> samples;
};

// Versions 500 and 550: header, extension (with the logger data's new offset), both parts of the
// test information, each channel record with its extra and each lap record with its extra; then
// the sample blocks each at its offset, and the logger data of the file as it is now (from `from`
// to its end) at `at`.
bool WriteFile500(const std::string& path, const CTLX& t, std::span<const SPlacedSamples> blocks,
                  CTlxFileSource& old, std::uint64_t from, std::uint64_t at, int& error,
                  platform::WriteFailure& failure) {
    TlxHeaderExtension extension = t.GetExtension();
    extension.SetDownloadOffset(static_cast<std::uint32_t>(at));
    CBlockSink sink(failure);
    if (!sink.Open(path, error)) {
        return false;
    }
    sink.Block(t.GetHeader());
    sink.Block(extension);
    sink.Block(t.GetTestInfo());
    for (std::size_t i = 0; i < t.GetChannelRecords().size(); ++i) {
        sink.Block(t.GetChannelRecords()[i]);
        sink.Block(t.GetChannelExtras()[i]);
    }
    for (std::size_t i = 0; i < t.GetLapRecords().size(); ++i) {
        sink.Block(t.GetLapRecords()[i]);
        sink.Block(t.GetLapExtras()[i]);
    }
    for (const SPlacedSamples& b : blocks) {
        sink.PadTo(b.at);
        sink.Direct(b.samples.data(), b.samples.size() * 2);
    }
    sink.PadTo(at);
    sink.CopyFrom(old, path, from, old.Size() - from);
    return sink.Finish(error);
}

} // namespace

// The length the written file will have goes into the header, so that the file reads back
// even when a change of the tables left the stored length behind.
bool CTLX::StoreWrittenLength(std::uint64_t length, int& error) {
    if (length > kU32Max) {
        NoteRefusal(m_writeFailure, GetFullPath(), EFBIG); // the length field has 32 bits
        error = Code(TlxError::ErrorWriting);
        return false;
    }
    m_header.SetStoredLength(static_cast<std::uint32_t>(length));
    return true;
}

bool CTLX::TablesMatchCounts(bool extras) const {
    const auto channels = static_cast<std::size_t>(std::max<int>(m_header.GetChannelCount(), 0));
    const auto laps = static_cast<std::size_t>(std::max<int>(m_header.GetLapCount(), 0));
    if (m_header.GetChannelCount() < 0 || m_header.GetLapCount() < 0 ||
        m_channels.size() != channels || m_laps.size() != laps) {
        return false;
    }
    if (extras && (m_channelExtras.size() != channels || m_lapExtras.size() != laps)) {
        return false;
    }
    return true;
}

int CTLX::SaveWithBackup(int& error, int targetVersion) {
    // The header blocks are all a save changes in memory besides the tables' new allocations;
    // running out of memory puts them back and leaves the file as it was.
    const TlxFileHeader header = m_header;
    const TlxHeaderExtension extension = m_extension;
    m_writeFailure = {};
    try {
        error = Code(TlxError::Ok);
        // What a save of this folder killed half-way left goes before this one needs the room.
        (void)platform::RemoveStaleTemporaryFiles(m_folderPath.empty() ? "." : m_folderPath);
        // Made before the write: once the file is replaced nothing may fail for want of memory.
        const std::string path = GetFullPath();
        if (!SettleChangedFile(path, error)) {
            return 0;
        }
        const int saved =
            m_loadSamples == 0 ? SaveHeaderBlocks(error) : SaveFull(error, targetVersion);
        if (saved != 0) {
            NoteFileIdentity(path);
        }
        return saved;
    } catch (const std::bad_alloc&) {
        m_header = header;
        m_extension = extension;
        m_writeFailure.errorNumber = ENOMEM;
        try {
            m_writeFailure.path = GetFullPath();
        } catch (const std::bad_alloc&) {
            // Not even the name fits: the reason alone tells.
        }
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
}

namespace {

// "<stem> <yyyy-mm-dd hh-mm-ss>[ (n)]<extension>" beside path, dated by the file's own last
// change, that nothing holds yet; the kept file is linked there (copied where the file system
// has no links), so that it is never itself replaced. False with the failure noted.
bool KeepUnderDatedName(const std::string& path, std::int64_t modifiedNs, std::string& kept,
                        platform::WriteFailure& failure) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    const std::time_t seconds = static_cast<std::time_t>(modifiedNs / 1'000'000'000);
    std::tm local{};
    char date[32] = "";
    if (::localtime_r(&seconds, &local) == nullptr ||
        std::strftime(date, sizeof date, "%Y-%m-%d %H-%M-%S", &local) == 0) {
        std::snprintf(date, sizeof date, "%lld", static_cast<long long>(seconds));
    }
    for (int n = 1; n < 1000; ++n) {
        kept = stem + " " + date + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) +
               extension;
        if (::link(path.c_str(), kept.c_str()) == 0) {
            return true;
        }
        if (errno == EEXIST) {
            continue;
        }
        platform::WriteFailure copyFailure;
        if (platform::CopyFileAtomicIfMissing(path, kept, &copyFailure)) {
            return true;
        }
        if (copyFailure.errorNumber != EEXIST) {
            failure = copyFailure;
            kept.clear();
            return false;
        }
    }
    NoteRefusal(failure, path, EEXIST);
    kept.clear();
    return false;
}

} // namespace

void CTLX::NoteFileIdentity(const std::string& path) {
    if (!platform::GetFileIdentity(path, m_fileIdentity)) {
        m_fileIdentity = {};
    }
}

bool CTLX::SettleChangedFile(const std::string& path, int& error) {
    m_keptChangedFile.clear();
    const platform::FileIdentity known = m_fileIdentity;
    platform::FileIdentity now;
    if ((known.device == 0 && known.inode == 0) || !platform::GetFileIdentity(path, now) ||
        now == known) {
        return true; // nothing known, or gone: written anew
    }
    if (now.device == known.device && now.inode == known.inode && now.size < known.size) {
        return true; // the same file cut shorter: nothing in it to keep
    }
    const ChangedFileAnswer answer =
        m_changedFileQuestion ? m_changedFileQuestion(path) : ChangedFileAnswer::KeepOther;
    if (answer == ChangedFileAnswer::Overwrite) {
        return true;
    }
    std::string real;
    if (!platform::ResolveSymbolicLinks(path, real)) {
        NoteRefusal(m_writeFailure, path, errno != 0 ? errno : EIO);
        error = Code(TlxError::ErrorWriting);
        return false;
    }
    if (!KeepUnderDatedName(real, now.modifiedNs, m_keptChangedFile, m_writeFailure)) {
        error = Code(TlxError::ErrorWriting);
        return false;
    }
    return true;
}

int CTLX::SaveFull(int& error, int targetVersion) {
    error = Code(TlxError::Ok);
    if (targetVersion == 600) {
        (void)ConvertToVersion600();
    }
    const std::string path = GetFullPath();
    const std::string backup = m_folderPath + kSaveBackupName; // nothing allocates after a write
    const std::uint16_t v = m_header.GetVersion();
    int ok = 0;
    if (v < 500) {
        ok = WritePlain(path, error);
    } else if (v < 550) {
        ok = WriteVersion500(path, error);
    } else if (v < 600) {
        ok = WriteVersion550(path, error);
    } else {
        ok = WriteVersion600(path, error);
    }
    if (ok != 0) {
        // The test file was replaced in one step: no backup of it is needed any more.
        (void)::unlink(backup.c_str());
    }
    return ok;
}

int CTLX::ConvertToVersion600() {
    const std::uint16_t v = m_header.GetVersion();
    if (v >= 600) {
        return 1;
    }
    m_extension.SetVersionBefore600(v);
    m_extension.SetCcCount(0);
    m_ccRecords.clear();
    m_header.SetVersion(600);
    const auto channels = static_cast<std::size_t>(std::max<int>(m_header.GetChannelCount(), 0));
    const auto laps = static_cast<std::size_t>(std::max<int>(m_header.GetLapCount(), 0));
    if (m_channelExtras.size() != channels) {
        m_channelExtras.resize(channels);
    }
    if (m_lapExtras.size() != laps) {
        m_lapExtras.resize(laps);
    }
    if (m_runs.empty()) {
        (void)RebuildRunTable();
    }
    if (m_runStats.size() != m_runs.size()) {
        m_runStats.resize(m_runs.size());
    }
    m_extension.SetRunCount(static_cast<std::uint16_t>(m_runs.size()));
    m_header.SetStoredLength(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(ComputeStoredLength(), kU32Max)));
    return 1;
}

int CTLX::WriteVersion600(const std::string& path, int& error) {
    PickBestLap();
    if (!TablesMatchCounts(true) || m_runs.size() != m_extension.GetRunCount() ||
        m_ccRecords.size() != m_extension.GetCcCount()) {
        NoteRefusal(m_writeFailure, path, EINVAL); // the tables do not hold what the header counts
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
    if (!StoreWrittenLength(kFixed600 + kChannel600 * m_channels.size() + kLap600 * m_laps.size() +
                                kRun600 * m_runs.size() + kCc600 * m_ccRecords.size() +
                                m_header.GetRawDataSize(),
                            error)) {
        return 0;
    }
    CBlockSink sink(m_writeFailure);
    if (!sink.Open(path, error)) {
        return 0;
    }
    sink.Record(TlxTag::TL, m_header, m_extension);
    sink.Record(TlxTag::PP, m_testInfo);
    sink.Record(TlxTag::II, m_loggerInfo);
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        sink.Record(TlxTag::MM, m_channels[i], m_channelExtras[i]);
    }
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        sink.Record(TlxTag::GG, m_laps[i], m_lapExtras[i]);
    }
    for (const TlxRunRecord& run : m_runs) {
        sink.Record(TlxTag::RR, run);
    }
    for (const TlxCcRecord& c : m_ccRecords) {
        sink.Record(TlxTag::CC, c);
    }
    WriteRawBlock(sink, m_rawBlock, m_header.GetRawDataSize());
    return sink.Finish(error) ? 1 : 0;
}

int CTLX::WritePlain(const std::string& path, int& error) {
    PickBestLap();
    if (!TablesMatchCounts(false)) {
        NoteRefusal(m_writeFailure, path, EINVAL);
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
    if (!StoreWrittenLength(kPlainRecordsOffset + TlxChannelRecord::kSize * m_channels.size() +
                                TlxLapRecord::kSize * m_laps.size() + m_header.GetRawDataSize(),
                            error)) {
        return 0;
    }
    CBlockSink sink(m_writeFailure);
    if (!sink.Open(path, error)) {
        return 0;
    }
    sink.Block(m_header);
    sink.Append(m_testInfo.FirstPart(), TlxTestInfo::kFirstPartSize);
    for (const TlxChannelRecord& c : m_channels) {
        sink.Block(c);
    }
    for (const TlxLapRecord& lap : m_laps) {
        sink.Block(lap);
    }
    WriteRawBlock(sink, m_rawBlock, m_header.GetRawDataSize());
    return sink.Finish(error) ? 1 : 0;
}

int CTLX::WriteVersion500(const std::string& path, int& error) {
    PickBestLap();
    if (!TablesMatchCounts(true)) {
        NoteRefusal(m_writeFailure, path, EINVAL);
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
    // The logger download is copied from the file as it is now.
    CTlxFileSource old;
    if (!OpenCurrentFile(old, path, m_loggerDataOffset, error, m_writeFailure)) {
        return 0;
    }
    const std::uint64_t downloadSize = old.Size() - m_loggerDataOffset;
    const std::uint64_t records = RecordsSize500(m_channels.size(), m_laps.size());
    const std::uint64_t b = NextBlockAbove(records);
    if (!StoreWrittenLength(b + downloadSize, error)) {
        return 0;
    }
    if (!WriteFile500(path, *this, {}, old, m_loggerDataOffset, b, error, m_writeFailure)) {
        return 0;
    }
    m_extension.SetDownloadOffset(static_cast<std::uint32_t>(b));
    m_loggerDataOffset = b;
    m_loggerDataSize = downloadSize;
    return 1;
}

int CTLX::WriteVersion550(const std::string& path, int& error) {
    PickBestLap();
    if (!TablesMatchCounts(true) || m_channels.size() < 2) {
        NoteRefusal(m_writeFailure, path, EINVAL);
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
    CTlxFileSource old;
    if (!OpenCurrentFile(old, path, m_loggerDataOffset, error, m_writeFailure)) {
        return 0;
    }
    const std::uint64_t trailerSize = old.Size() - m_loggerDataOffset;
    // Only channels 0 and 1 have blocks; each holds fewer than 32768 samples.
    std::span<std::uint16_t> c0 = GetChannelRawSamples(0);
    std::span<std::uint16_t> c1 = GetChannelRawSamples(1);
    if (c0.size() >= 32768 || c1.size() >= 32768) {
        NoteRefusal(m_writeFailure, path, EFBIG); // a block of this layout holds fewer samples
        error = Code(TlxError::ErrorWriting);
        return 0;
    }
    const std::uint64_t records = RecordsSize500(m_channels.size(), m_laps.size());
    const std::uint64_t b0 = NextBlockAbove(records);
    const std::uint64_t b1 = NextBlockAbove(b0 + 2 * c0.size());
    const std::uint64_t b2 = NextBlockAbove(b1 + 2 * c1.size());
    if (!StoreWrittenLength(b2 + trailerSize, error)) {
        return 0;
    }
    const SPlacedSamples blocks[] = {{b0, c0}, {b1, c1}};
    if (!WriteFile500(path, *this, blocks, old, m_loggerDataOffset, b2, error, m_writeFailure)) {
        return 0;
    }
    m_extension.SetDownloadOffset(static_cast<std::uint32_t>(b2));
    m_loggerDataOffset = b2;
    m_loggerDataSize = trailerSize;
    return 1;
}

int CTLX::SaveHeaderBlocks(int& error) {
    error = Code(TlxError::Ok);
    const std::string path = GetFullPath();
    const std::uint16_t v = m_header.GetVersion();
    const std::uint64_t area = v < 500   ? kPlainRecordsOffset
                               : v < 600 ? kRecords500Offset
                                         : kFixed600;
    const std::string backup = m_folderPath + kSaveBackupName; // nothing allocates after a write
    CTlxFileSource old;
    if (!OpenCurrentFile(old, path, area, error, m_writeFailure)) {
        return 0;
    }
    CBlockSink sink(m_writeFailure);
    if (!sink.Open(path, error)) {
        return 0;
    }
    if (v < 500) {
        sink.Block(m_header);
        sink.Append(m_testInfo.FirstPart(), TlxTestInfo::kFirstPartSize);
    } else if (v < 600) {
        sink.Block(m_header);
        sink.Block(m_extension);
        sink.Block(m_testInfo);
    } else {
        sink.Record(TlxTag::TL, m_header, m_extension);
        sink.Record(TlxTag::PP, m_testInfo);
        sink.Record(TlxTag::II, m_loggerInfo);
    }
    sink.CopyFrom(old, path, area, old.Size() - area);
    if (!sink.Finish(error)) {
        return 0;
    }
    (void)::unlink(backup.c_str());
    return 1;
}
