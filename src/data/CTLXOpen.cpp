// Opening a test: the checks of the header blocks, the body readers of every file version, the
// normalisation of the channel records, and the order in which the samples, the collections
// and the derived channels are built.

#include "data/CTLX.h"

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SampleRates.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXRunList.h"
#include "data/CTLXTrattoList.h"
#include "data/CTLXvers500.h"
#include "data/RateTiming.h"
#include "data/TlxErrors.h"
#include "data/TlxFiles.h"
#include "data/TlxFormat.h"
#include "platform/AllocationFailure.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

using namespace data;

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint16_t kSignature = TlxFileHeader::kSignature;
// Old files may hold up to this many bytes of float samples fewer than their channels need;
// the missing samples read as 0.
constexpr std::uint64_t kOldFloatSlack = 50000;

bool IsOldVersion(std::uint16_t v) {
    return v == 100 || v == 200 || v == 320;
}

bool IsPlainVersion(std::uint16_t v) {
    return v == 400 || v == 450 || v == 451;
}

int FailureCode(const CTlxReader& r) {
    return r.LastFailure() == ReadFailure::Io ? Code(TlxError::ErrorOpening)
                                              : Code(TlxError::WrongLength);
}

// The laps of an old file as later versions keep them: numbered from 1 when the file numbers
// them from 0, all of run 1, the official time the lap's duration.
void PrepareOldLaps(std::vector<TlxLapRecord>& laps) {
    const bool renumber = !laps.empty() && laps.front().GetLapNumber() == 0;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        if (renumber) {
            laps[i].SetLapNumber(static_cast<std::int16_t>(i + 1));
        }
        laps[i].SetRunNumber(1);
        laps[i].SetOfficialMs(laps[i].GetDurationMs());
    }
}

template <std::size_t N> bool ReadInto(CTlxReader& r, platform::FixedRecord<N>& block) {
    return r.Read(block.Data(), N);
}

// Reads one tagged record (header and body parts) and checks the body's byte sum. 0 or a code.
template <std::size_t A, std::size_t B = 0>
int ReadRecord(CTlxReader& r, platform::FixedRecord<A>& first,
               platform::FixedRecord<B>* second = nullptr) {
    TlxRecordHeader h;
    if (!ReadInto(r, h) || !ReadInto(r, first) || (second != nullptr && !ReadInto(r, *second))) {
        return FailureCode(r);
    }
    const bool ok = second != nullptr ? RecordSumMatches(h, BytesOf(first), BytesOf(*second))
                                      : RecordSumMatches(h, BytesOf(first));
    return ok ? Code(TlxError::Ok) : Code(TlxError::Checksum);
}

// Reads n u16 samples from a file offset into the block at an index; false with the code.
bool ReadSamplesAt(CTlxReader& r, std::uint64_t offset, RawBlock& block, std::size_t at,
                   std::uint64_t n, int& error) {
    r.Seek(offset);
    if (at > block.size() || n > block.size() - at ||
        !r.Read(block.data() + at, static_cast<std::size_t>(n) * 2)) {
        error = FailureCode(r);
        return false;
    }
    return true;
}

// The header and the first part of the test information, as the layouts below 500 begin, of a
// version the reader takes.
bool ReadPlainStart(CTlxReader& r, TlxFileHeader& header, TlxTestInfo& info,
                    bool (*versionTaken)(std::uint16_t), int& error) {
    if (!ReadInto(r, header) || !r.Read(info.FirstPart(), TlxTestInfo::kFirstPartSize)) {
        error = FailureCode(r);
        return false;
    }
    if (!versionTaken(header.GetVersion())) {
        error = Code(TlxError::UnknownVersion);
        return false;
    }
    return true;
}

// Every block of a table in file order; false with the code at the first that cannot be read.
template <class Block> bool ReadEach(CTlxReader& r, std::vector<Block>& blocks, int& error) {
    for (Block& b : blocks) {
        if (!ReadInto(r, b)) {
            error = FailureCode(r);
            return false;
        }
    }
    return true;
}

// Records with an extra (500, 550): each record followed by its extra.
template <class Block, class Extra>
bool ReadEach(CTlxReader& r, std::vector<Block>& blocks, std::vector<Extra>& extras, int& error) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!ReadInto(r, blocks[i]) || !ReadInto(r, extras[i])) {
            error = FailureCode(r);
            return false;
        }
    }
    return true;
}

// The tagged records of one table (600); false with the code of the first that fails.
template <class Block> bool ReadEachRecord(CTlxReader& r, std::vector<Block>& blocks, int& error) {
    for (Block& b : blocks) {
        const int code = ReadRecord<Block::kSize>(r, b);
        if (code != Code(TlxError::Ok)) {
            error = code;
            return false;
        }
    }
    return true;
}

template <class Block, class Extra>
bool ReadEachRecord(CTlxReader& r, std::vector<Block>& blocks, std::vector<Extra>& extras,
                    int& error) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int code = ReadRecord<Block::kSize, Extra::kSize>(r, blocks[i], &extras[i]);
        if (code != Code(TlxError::Ok)) {
            error = code;
            return false;
        }
    }
    return true;
}

} // namespace

void CTLX::GetErrorMessageTexts(int code, std::string& text, std::string& key, std::string& table) {
    if (code >= 1001) {
        GetVersion500ErrorTexts(code, text, key, table);
        return;
    }
    const auto& entries = TlxErrorTable();
    std::size_t i = 0;
    while (i + 1 < entries.size() && entries[i].code != code) {
        ++i;
    }
    text = std::string(entries[i].text);
    key = std::string(entries[i].key);
    table = std::string(entries[i].table);
}

std::string CTLX::ErrorMessageText(int code, std::string translated) const {
    if (code == Code(TlxError::ErrorWriting)) {
        return platform::WithWriteFailure(std::move(translated), m_writeFailure);
    }
    // A refused opening names its file: after opening several at once the user can tell which.
    if (code != Code(TlxError::Ok) && m_fileOpen == 0 && !m_refusedOpenPath.empty()) {
        translated += '\n';
        translated += m_refusedOpenPath;
    }
    return translated;
}

void CTLX::ResetForOpen() {
    m_firmwareText.clear();
    m_loggerIdText.clear();
    // The lists point into the tables that are about to go.
    m_segmentList.reset();
    m_runList.reset();
    m_lapList.reset();
    m_channelList.reset();
    const CUnitPreferences* prefs =
        m_unitsManager != nullptr ? m_unitsManager->GetPreferences() : nullptr;
    m_speedFactor = prefs != nullptr ? prefs->m_msPerSpeedUnit : 1.0F / 3.6F;
    FreeData();
    FreeMapSectorTables();
    FreeMarkerSplitTables();
    FreeLapProfile();
    m_header.Clear();
    m_extension.Clear();
    m_testInfo.Clear();
    m_loggerInfo.Clear();
    m_modified = 0;
    m_fileOpen = 0;
    m_loggerDataSize = 0;
    m_loggerDataOffset = 0;
    m_loadSamples = 0;
    m_fileIdentity = {};
    m_keptChangedFile.clear();
}

int CTLX::RefuseOpenOutOfMemory(int& error) {
    ResetForOpen();
    m_samplesLoaded = 0;
    error = Code(TlxError::Generic);
    return 0;
}

int CTLX::Open(const std::string& path, int loadSamples, int readRecordsFirst, int rawCopy,
               int& error, CVehicleTypeSetting* vehicleType, int runListArgument) {
    // Blocks sized by the file may not fit in memory: that is a refused file, not a crash, and
    // not a test opened with a part left out either.
    const std::uint64_t failures = platform::AllocationFailureCount();
    try {
        ResetForOpen();
        m_refusedOpenPath = path; // until the opening succeeds
        error = Code(TlxError::Ok);
        // Made before any check, so that even a file that fails to open keeps its first state.
        (void)MakeFirstOpenCopy(path);
        CTlxFileSource file;
        if (!file.Open(path)) {
            error = Code(TlxError::ErrorOpening);
            return 0;
        }
        // Taken before the reading, which may save the test already.
        SetFilePath(path);
        if (!platform::GetFileIdentity(path, m_fileIdentity)) {
            m_fileIdentity = {};
        }
        const int opened = OpenFrom(file, path, true, loadSamples, readRecordsFirst, rawCopy, error,
                                    vehicleType, runListArgument);
        const int result = opened != 0 && platform::AllocationFailureCount() != failures
                               ? RefuseOpenOutOfMemory(error)
                               : opened;
        m_fileOpen = result != 0 ? 1 : 0;
        if (result != 0) {
            m_refusedOpenPath.clear();
        }
        return result;
    } catch (const std::bad_alloc&) {
        return RefuseOpenOutOfMemory(error);
    }
}

int CTLX::OpenFromMemory(std::span<const std::uint8_t> bytes, const std::string& path,
                         int loadSamples, int readRecordsFirst, int rawCopy, int& error) {
    const std::uint64_t failures = platform::AllocationFailureCount();
    try {
        ResetForOpen();
        error = Code(TlxError::Ok);
        CTlxMemorySource source(bytes);
        const int opened = OpenFrom(source, path, false, loadSamples, readRecordsFirst, rawCopy,
                                    error, nullptr, -1);
        return opened != 0 && platform::AllocationFailureCount() != failures
                   ? RefuseOpenOutOfMemory(error)
                   : opened;
    } catch (const std::bad_alloc&) {
        return RefuseOpenOutOfMemory(error);
    }
}

int CTLX::OpenFrom(CTlxByteSource& file, const std::string& path, bool onDisk, int loadSamples,
                   int readRecordsFirst, int rawCopy, int& error, CVehicleTypeSetting* vehicleType,
                   int runListArgument) {
    m_onDisk = onDisk;
    const std::uint64_t size = file.Size();
    CTlxReader r(file);
    if (!ReadFixedBlocks(r, size, error) || !AcceptFixedBlocks(path, onDisk, size, error)) {
        return 0;
    }
    SetFilePath(path);
    if (readRecordsFirst != 0 && m_header.GetVersion() >= 400 && !ReadRecordsFirst(file, error)) {
        return 0;
    }
    BuildFirmwareTexts();
    m_loadSamples = loadSamples != 0 ? 1 : 0;
    if (loadSamples == 0) {
        return 1;
    }
    int dropped = 0;
    if (ReadBody(file, dropped, 0, error) == 0) {
        m_samplesLoaded = 0;
        return 0;
    }
    BuildOpenedTest(vehicleType, runListArgument, rawCopy, dropped);
    return 1;
}

// The header and the blocks of fixed size after it, as the file's layout places them.
bool CTLX::ReadFixedBlocks(CTlxReader& r, std::uint64_t size, int& error) {
    if (size < 4) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    if (!r.Read(m_header.Data(), static_cast<std::size_t>(std::min<std::uint64_t>(size, 150)))) {
        error = FailureCode(r);
        return false;
    }
    // In a version-600 file the first bytes are the 'TL' record header, whose tag and version
    // stand where the header's signature and version do.
    const std::uint16_t layout = m_header.GetVersion();
    if (IsOldVersion(layout) || IsPlainVersion(layout)) {
        r.Seek(150);
        if (!r.Read(m_testInfo.FirstPart(), TlxTestInfo::kFirstPartSize)) {
            error = FailureCode(r);
            return false;
        }
    } else if (layout == 500 || layout == 550) {
        r.Seek(150);
        if (!ReadInto(r, m_extension) || !ReadInto(r, m_testInfo)) {
            error = FailureCode(r);
            return false;
        }
    } else if (layout == 600) {
        r.Seek(0);
        if (ReadFixedRecords600(r, error) == 0) {
            return false;
        }
    } else {
        error = Code(TlxError::UnknownVersion);
        return false;
    }
    return true;
}

// The refusals that the header blocks alone decide, in the order the user meets them.
bool CTLX::AcceptFixedBlocks(const std::string& path, bool onDisk, std::uint64_t size,
                             int& error) const {
    const std::uint16_t version = m_header.GetVersion();
    if (m_header.GetSignature() != kSignature) {
        error = Code(TlxError::UnknownSignature);
        return false;
    }
    if (version < 600 && size != m_header.GetStoredLength()) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    if (onDisk && !IsWritableByUser(path)) {
        error = Code(TlxError::ReadOnly);
        return false;
    }
    if (m_header.GetLapCount() <= 0) {
        error = Code(TlxError::NoLaps);
        return false;
    }
    if (version < 600) {
        if (m_header.GetChannelCount() <= 0) {
            error = Code(TlxError::NoChannels);
            return false;
        }
    } else if (m_extension.GetRunCount() == 0) {
        error = Code(TlxError::NoRuns);
        return false;
    }
    if (m_header.GetChannelCount() > 0 &&
        (m_header.GetFloatDataSize() == 0 || (version > 320 && m_header.GetRawDataSize() == 0))) {
        error = Code(TlxError::NoLaps);
        return false;
    }
    return true;
}

bool CTLX::ReadRecordsFirst(CTlxByteSource& file, int& error) {
    // The tables take the records; the header blocks stay as the file has them, so that a
    // header-only save writes them back unchanged.
    const TlxFileHeader header = m_header;
    const TlxHeaderExtension extension = m_extension;
    int dropped = 0;
    const int read = ReadBody(file, dropped, 1, error);
    m_header = header;
    m_extension = extension;
    if (read == 0) {
        return false;
    }
    m_modified = 0;
    return true;
}

// With the body read: the channels' samples, the collections and the derived channels, in the
// order in which each needs the others.
void CTLX::BuildOpenedTest(CVehicleTypeSetting* vehicleType, int runListArgument, int rawCopy,
                           int dropped) {
    (void)PickSpeedReference(true);
    BuildCollections(vehicleType, runListArgument);
    const int acquired = AcquiredInTable();
    BuildAcquiredChannels(acquired, rawCopy);
    ReloadMathSet();
    BuildDerivedChannels(); // derived channels read no raw samples: the raw copy changes nothing
    m_firmwareTextsSet = 1;
    m_samplesLoaded = 1;
    if (dropped > 0) {
        SaveDuringOpen();
    }
    PickBestLap();
    RebuildLapDistances(true);
    // The math set and the logger's calculated channels are computed again at every opening:
    // they are no change of the user's, so they leave the modified flag as the reading left it.
    std::int32_t modified = m_modified;
    ApplyMathDefinitions();
    m_modified = modified;
    RefreshLaps();
    modified = m_modified;
    AddLoggerCalculatedChannels();
    m_modified = modified;
}

int CTLX::ReadBody(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    const std::uint16_t v = m_header.GetVersion();
    if (IsOldVersion(v)) {
        return ReadVersion100(file, dropped, recordsOnly, error);
    }
    if (IsPlainVersion(v)) {
        return ReadVersion400(file, dropped, recordsOnly, error);
    }
    if (v == 500) {
        return ReadVersion500(file, dropped, recordsOnly, error);
    }
    if (v == 550) {
        return ReadVersion550(file, dropped, recordsOnly, error);
    }
    if (v == 600) {
        return ReadVersion600(file, dropped, recordsOnly, error);
    }
    error = Code(TlxError::UnknownVersion);
    return 0;
}

int CTLX::ReadFixedRecords600(CTlxReader& r, int& error) {
    int code = ReadRecord<150, 874>(r, m_header, &m_extension);
    if (code == Code(TlxError::Ok)) {
        code = ReadRecord<1024>(r, m_testInfo);
    }
    if (code == Code(TlxError::Ok)) {
        code = ReadRecord<128>(r, m_loggerInfo);
    }
    if (code == Code(TlxError::Ok) && m_header.GetVersion() != 600) {
        code = Code(TlxError::UnknownVersion);
    }
    error = code;
    return code == Code(TlxError::Ok) ? 1 : 0;
}

// The file's actual length goes into the header (a length beyond 32 bits gives code 5); then
// counts that no file can hold give code 17: negative counts, acquired above all channels.
bool CTLX::AcceptFileLength(std::uint64_t size, int& error) {
    if (size != m_header.GetStoredLength()) {
        if (size > kU32Max) {
            error = Code(TlxError::WrongLength);
            return false;
        }
        m_header.SetStoredLength(static_cast<std::uint32_t>(size));
        m_modified = 1;
    }
    const int channels = m_header.GetChannelCount();
    const int acquired = m_header.GetAcquiredCount();
    if (channels < 0 || acquired < 0 || acquired > channels || m_header.GetLapCount() < 0) {
        error = Code(TlxError::Generic);
        return false;
    }
    return true;
}

// The channel records are kept while the tables are allocated again with the sample blocks of
// the sizes the records gave.
bool CTLX::AllocateWithRecords(bool blocks, std::uint64_t fileSize) {
    std::vector<TlxChannelRecord> channels = std::move(m_channels);
    std::vector<TlxChannelExtra> extras = std::move(m_channelExtras);
    if (!AllocateTables(blocks, blocks, fileSize)) {
        return false;
    }
    if (channels.size() != m_channels.size()) {
        return false;
    }
    m_channels = std::move(channels);
    if (extras.size() == m_channelExtras.size()) {
        m_channelExtras = std::move(extras);
    }
    return true;
}

int CTLX::ReadVersion600(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    dropped = 0;
    error = Code(TlxError::Ok);
    CTlxReader r(file);
    if (ReadFixedRecords600(r, error) == 0) {
        return 0;
    }
    const std::uint64_t size = file.Size();
    if (!AcceptFileLength(size, error)) {
        return 0;
    }
    const std::uint64_t channels = static_cast<std::uint64_t>(m_header.GetChannelCount());
    const std::uint64_t laps = static_cast<std::uint64_t>(m_header.GetLapCount());
    const std::uint64_t runs = m_extension.GetRunCount();
    const std::uint64_t cc = m_extension.GetCcCount();
    const std::uint64_t recordsEnd =
        kFixed600 + kChannel600 * channels + kLap600 * laps + kRun600 * runs + kCc600 * cc;
    if (recordsEnd > size) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    if (!AllocateTables(false, false, size)) {
        error = Code(TlxError::ErrorOpening);
        return 0;
    }
    if (!ReadEachRecord(r, m_channels, m_channelExtras, error) ||
        !SettleChannelRecords(size, recordsEnd, recordsOnly != 0, recordsOnly == 0, error) ||
        !ReadEachRecord(r, m_laps, m_lapExtras, error)) {
        return 0;
    }
    if (!NormaliseLapTable()) {
        error = Code(TlxError::Generic);
        return 0;
    }
    if (!ReadEachRecord(r, m_runs, error)) {
        return 0;
    }
    bool created = false;
    (void)RebuildRunTable(created);
    if (created) {
        m_modified = 1;
    }
    if (!ReadEachRecord(r, m_ccRecords, error)) {
        return 0;
    }
    PickBestLap();
    return recordsOnly != 0 || ReadRawBlock(r, recordsEnd, error) ? 1 : 0;
}

// FixCountsAndSizes with the codes of its refusals: sizes beyond the file (5), or counts and
// rates no file can hold (17). With samples, the raw block must also fit behind the records.
bool CTLX::FixCounts(std::uint64_t size, std::uint64_t samplesAt, bool recordsOnly, int& error) {
    std::uint64_t acquiredHz = 0;
    for (int n = 0; n < AcquiredInTable(); ++n) {
        acquiredHz += FrequencyOf(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    }
    if (AcquiredInTable() > 0 && acquiredHz == 0 && GetChannelCount() > AcquiredInTable()) {
        error = Code(
            TlxError::Generic); // derived channels cannot be spanned over channels without a rate
        return false;
    }
    std::uint64_t longest = 0;
    for (const TlxChannelRecord& c : m_channels) {
        longest = std::max(longest, std::uint64_t{c.GetSampleCount()} * PeriodOf(c.GetRateCode()));
    }
    if (longest > kU32Max && AcquiredInTable() > 0) {
        error = Code(TlxError::Generic); // a duration beyond 32 bits of ms
        return false;
    }
    if (!FixCountsAndSizes(size)) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    if (!recordsOnly && (samplesAt > size || m_header.GetRawDataSize() > size - samplesAt)) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    return true;
}

// With the channel records read: the counts and sizes fixed, the tables allocated again around
// the records (with the sample blocks when asked) and the records normalised.
bool CTLX::SettleChannelRecords(std::uint64_t size, std::uint64_t samplesAt, bool recordsOnly,
                                bool blocks, int& error) {
    if (!FixCounts(size, samplesAt, recordsOnly, error)) {
        return false;
    }
    if (!AllocateWithRecords(blocks, size)) {
        error = Code(TlxError::ErrorOpening);
        return false;
    }
    NormalizeChannelRecords();
    return true;
}

// The raw block of the layouts that store it whole, from a file offset.
bool CTLX::ReadRawBlock(CTlxReader& r, std::uint64_t at, int& error) {
    // When the pieces read on several threads fail, reading again here gives the code.
    if (!ReadRawBlockInPieces(r.Source(), at) &&
        !ReadSamplesAt(r, at, m_rawBlock, 0, m_rawBlock.size(), error)) {
        return false;
    }
    RepointSampleBuffers(true, true);
    return true;
}

int CTLX::ReadVersion550(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    return ReadVersion5xx(file, dropped, recordsOnly, error, 550);
}

int CTLX::ReadVersion500(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    return ReadVersion5xx(file, dropped, recordsOnly, error, 500);
}

int CTLX::ReadVersion5xx(CTlxByteSource& file, int& dropped, int recordsOnly, int& error,
                         std::uint16_t layout) {
    dropped = 0;
    error = Code(TlxError::Ok);
    CTlxReader r(file);
    if (!ReadInto(r, m_header) || !ReadInto(r, m_extension) || !ReadInto(r, m_testInfo)) {
        error = FailureCode(r);
        return 0;
    }
    if (m_header.GetVersion() != layout) {
        error = Code(TlxError::UnknownVersion);
        return 0;
    }
    const std::uint64_t size = file.Size();
    if (!AcceptFileLength(size, error)) {
        return 0;
    }
    const auto channels = static_cast<std::uint64_t>(m_header.GetChannelCount());
    const auto laps = static_cast<std::uint64_t>(m_header.GetLapCount());
    const std::uint64_t recordsEnd = kRecords500Offset + 1024 * channels + 256 * laps;
    if (recordsEnd > size) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    const int acquired = m_header.GetAcquiredCount();
    // Only channels 0 and 1 have sample blocks in version 550; GPS channels saved into such a
    // test follow them without samples.
    const int gps = std::min<int>(m_extension.GetGpsChannelCount(), acquired);
    if (layout == 550 && acquired - gps != 2) {
        error = Code(TlxError::Generic);
        return 0;
    }
    if (!AllocateTables(false, false, size)) {
        error = Code(TlxError::ErrorOpening);
        return 0;
    }
    if (!ReadEach(r, m_channels, m_channelExtras, error)) {
        return 0;
    }
    if (layout == 550 &&
        (m_channels[0].GetSampleCount() >= 32768 || m_channels[1].GetSampleCount() >= 32768)) {
        error = Code(TlxError::Generic); // a 64 KB block holds fewer samples
        return 0;
    }
    // The samples of these versions are not behind the records: only the counts are checked.
    if (!SettleChannelRecords(size, 0, true, recordsOnly == 0, error) ||
        !ReadEach(r, m_laps, m_lapExtras, error)) {
        return 0;
    }
    if (!NormaliseLapTable()) {
        error = Code(TlxError::Generic);
        return 0;
    }
    (void)RebuildRunTable();
    PickBestLap();
    const bool ok = layout == 550
                        ? ReadVersion550Blocks(r, recordsEnd, size, recordsOnly != 0, error)
                        : ReadVersion500Download(file, recordsEnd, size, recordsOnly != 0, error);
    return ok ? 1 : 0;
}

// The two 64 KB sample blocks of version 550 and the logger's data behind them.
bool CTLX::ReadVersion550Blocks(CTlxReader& r, std::uint64_t recordsEnd, std::uint64_t size,
                                bool recordsOnly, int& error) {
    // The writer puts channel 0 at the first 64 KB boundary strictly above the records, so
    // the reader looks there too, also when the records end on a boundary.
    const std::uint64_t block0 = NextBlockAbove(recordsEnd);
    const std::uint64_t trailer = block0 + 2 * kBlockSize;
    if (trailer > size) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    // The trailing data begins where the blocks end, which the length rule counts on.
    m_loggerDataOffset = trailer;
    m_loggerDataSize = size - trailer;
    if (!recordsOnly) {
        const std::uint64_t c0 = m_channels[0].GetSampleCount();
        const std::uint64_t c1 = m_channels[1].GetSampleCount();
        if (!ReadSamplesAt(r, block0, m_rawBlock, 0, c0, error) ||
            !ReadSamplesAt(r, block0 + kBlockSize, m_rawBlock, static_cast<std::size_t>(c0), c1,
                           error)) {
            return false;
        }
        RepointSampleBuffers(true, true);
    }
    return true;
}

// The logger's download that version 500 keeps behind the records, decoded into the samples.
bool CTLX::ReadVersion500Download(CTlxByteSource& file, std::uint64_t recordsEnd,
                                  std::uint64_t size, bool recordsOnly, int& error) {
    const std::uint64_t download = m_extension.GetDownloadOffset();
    if (download < recordsEnd || download > size) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    m_loggerDataOffset = download;
    m_loggerDataSize = size - download;
    if (!recordsOnly) {
        if (!DecodeVersion500Download(file, error)) {
            return false;
        }
        RepointSampleBuffers(true, true);
    }
    return true;
}

int CTLX::ReadVersion400(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    dropped = 0;
    error = Code(TlxError::Ok);
    CTlxReader r(file);
    if (!ReadPlainStart(r, m_header, m_testInfo, IsPlainVersion, error)) {
        return 0;
    }
    const std::uint64_t size = file.Size();
    if (!AcceptFileLength(size, error)) {
        return 0;
    }
    if (!FixCountsAndSizes(size)) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    const auto fileChannels = static_cast<std::uint64_t>(m_header.GetChannelCount());
    const auto laps = static_cast<std::uint64_t>(m_header.GetLapCount());
    const std::uint64_t lapsAt = kPlainRecordsOffset + 668 * fileChannels;
    const std::uint64_t samplesAt = lapsAt + 134 * laps;
    if (samplesAt > size) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    const int acquired = m_header.GetAcquiredCount();
    if (m_header.GetDerivedCount() != 0) {
        // Derived records of some old files cannot be used: their first one says so.
        TlxChannelRecord first;
        r.Seek(kPlainRecordsOffset + 668 * static_cast<std::uint64_t>(acquired));
        if (!ReadInto(r, first)) {
            error = FailureCode(r);
            return 0;
        }
        if (first.GetDerivedMarker() != 1) {
            dropped = m_header.GetChannelCount() - acquired;
            DropCalculatedChannels();
        }
    }
    if (!AllocateTables(false, false, size)) {
        error = Code(TlxError::ErrorOpening);
        return 0;
    }
    r.Seek(kPlainRecordsOffset);
    if (!ReadEach(r, m_channels, error) ||
        !SettleChannelRecords(size, samplesAt, recordsOnly != 0, recordsOnly == 0, error)) {
        return 0;
    }
    r.Seek(lapsAt);
    if (!ReadEach(r, m_laps, error)) {
        return 0;
    }
    for (TlxLapRecord& lap : m_laps) {
        lap.SetRunNumber(1);
    }
    if (!NormaliseLapTable()) {
        error = Code(TlxError::Generic);
        return 0;
    }
    (void)RebuildRunTable();
    PickBestLap();
    return recordsOnly != 0 || ReadRawBlock(r, samplesAt, error) ? 1 : 0;
}

int CTLX::ReadVersion100(CTlxByteSource& file, int& dropped, int recordsOnly, int& error) {
    dropped = 0;
    error = Code(TlxError::Ok);
    CTlxReader r(file);
    if (!ReadPlainStart(r, m_header, m_testInfo, IsOldVersion, error)) {
        return 0;
    }
    const int channels = m_header.GetChannelCount();
    const int lapCount = m_header.GetLapCount();
    if (channels < 0 || lapCount < 0) {
        error = Code(TlxError::Generic);
        return 0;
    }
    const std::uint64_t size = file.Size();
    const std::uint64_t lapsAt = kPlainRecordsOffset + TlxOldChannelRecord::kSize * channels;
    const std::uint64_t floatsAt =
        lapsAt + TlxLapRecord::kSize * static_cast<std::uint64_t>(lapCount);
    const std::uint64_t floatBytes = m_header.GetFloatDataSize();
    if (floatsAt > size || floatBytes > size - floatsAt) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    std::vector<TlxOldChannelRecord> old(static_cast<std::size_t>(channels));
    std::vector<TlxLapRecord> laps(static_cast<std::size_t>(lapCount));
    if (!ReadEach(r, old, error) || !ReadEach(r, laps, error)) {
        return 0;
    }
    const std::uint32_t duration = m_header.GetDurationMs();
    std::vector<TlxChannelRecord> records(old.size());
    std::uint64_t samples = 0;
    for (std::size_t i = 0; i < old.size(); ++i) {
        MapOldChannelRecord(old[i], duration, records[i]);
        samples += records[i].GetSampleCount();
    }
    // The samples the durations ask for must be in the file.
    if (4 * samples > floatBytes + kOldFloatSlack) {
        error = Code(TlxError::WrongLength);
        return 0;
    }
    if (2 * samples > kU32Max) {
        error = Code(TlxError::Generic);
        return 0;
    }
    AdoptOldHeader(channels, samples);
    if (!AllocateTables(true, true, std::max<std::uint64_t>(size, 4 * samples))) {
        error = Code(TlxError::ErrorOpening);
        return 0;
    }
    m_channels = std::move(records);
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        RateOf(m_channels[i].GetRateCode(), m_timing[i].periodMs, m_timing[i].frequencyHz);
    }
    RepointSampleBuffers(true, true);
    PrepareOldLaps(laps);
    m_laps = std::move(laps);
    if (!NormaliseLapTable()) {
        error = Code(TlxError::Generic);
        return 0;
    }
    (void)RebuildRunTable();
    PickBestLap();
    if (recordsOnly == 0 && !ReadOldFloatSamples(r, floatsAt, floatBytes, channels, error)) {
        return 0;
    }
    ChooseOldSpeedReference(channels);
    if (recordsOnly == 0) {
        // Old versions are written back as version 451 at once.
        m_modified = 1;
        SaveDuringOpen();
    }
    return 1;
}

// The header of an old file with its channels mapped: version 451, every channel acquired with
// room for the samples, and no speed reference yet.
void CTLX::AdoptOldHeader(int channels, std::uint64_t samples) {
    m_header.SetVersion(451);
    m_header.SetAcquiredCount(static_cast<std::int16_t>(channels));
    m_header.SetDerivedCount(0);
    m_header.SetRawDataSize(static_cast<std::uint32_t>(2 * samples));
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(4 * samples));
    m_header.SetSpeedReference(-1);
    m_header.SetStoredLength(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(ComputeStoredLength(), kU32Max)));
}

// Old files store the float samples only: they are read into the float block and turned into
// raw samples by the units manager, which may also change each channel's sensor, category and
// parameters; the float block is then cleared for the samples built from the raw ones.
bool CTLX::ReadOldFloatSamples(CTlxReader& r, std::uint64_t floatsAt, std::uint64_t floatBytes,
                               int channels, int& error) {
    const std::uint64_t copy = std::min<std::uint64_t>(floatBytes / 4, m_floatBlock.size());
    r.Seek(floatsAt);
    if (!r.Read(m_floatBlock.data(), static_cast<std::size_t>(copy) * 4)) {
        error = FailureCode(r);
        return false;
    }
    if (m_unitsManager == nullptr) {
        error = Code(TlxError::ErrorOpening); // the samples cannot become raw samples
        return false;
    }
    for (int n = 0; n < channels; ++n) {
        TlxChannelRecord& c = m_channels[static_cast<std::size_t>(n)];
        std::span<float> values = GetChannelSamples(n);
        std::span<std::uint16_t> raw = GetChannelRawSamples(n);
        std::int16_t code = c.GetSensorCode();
        std::int16_t category = c.GetCategory();
        float params[TlxChannelRecord::kParamCount];
        for (std::size_t k = 0; k < TlxChannelRecord::kParamCount; ++k) {
            params[k] = c.GetParam(k);
        }
        const std::size_t count = std::min(values.size(), raw.size());
        m_unitsManager->ConvertValuesToRaw(
            code, category, values.data(), raw.data(), params,
            static_cast<int>(std::min<std::size_t>(count, 0x7FFFFFFF)));
        c.SetSensorCode(code);
        c.SetCategory(category);
        for (std::size_t k = 0; k < TlxChannelRecord::kParamCount; ++k) {
            c.SetParam(k, params[k]);
        }
    }
    std::fill(m_floatBlock.begin(), m_floatBlock.end(), 0.0F);
    DropSampleSummaries();
    return true;
}

// An old file of that many channels without a valid speed reference takes its last speed
// channel (category 3), or none.
void CTLX::ChooseOldSpeedReference(int channels) {
    const int ref = GetSpeedReferenceChannel();
    if ((ref < 0 || ref >= channels) && channels > 0) {
        int last = -1;
        for (int n = 0; n < channels; ++n) {
            if (m_channels[static_cast<std::size_t>(n)].GetCategory() == 3) {
                last = n;
            }
        }
        m_header.SetSpeedReference(static_cast<std::int16_t>(last));
    }
}

void CTLX::NormalizeChannelRecords() {
    const int channels = TableChannels();
    const int acquired = AcquiredInTable();
    for (int n = acquired; n < channels; ++n) {
        TlxChannelRecord& c = m_channels[static_cast<std::size_t>(n)];
        c.SetSampleCount(GetSampleCountForRate(static_cast<int>(FrequencyOf(c.GetRateCode()))));
    }
    for (int n = 0; n < channels; ++n) {
        TlxChannelRecord& c = m_channels[static_cast<std::size_t>(n)];
        if (c.GetName().empty()) {
            c.SetName(platform::FormatC("ch_%d", n));
        }
        switch (c.GetSensorCode()) {
        case 0:
            c.SetCategory(4);
            break;
        case 1:
        case 2:
        case 38:
        case 49:
        case 50:
        case 93:
        case 111:
        case 3001:
            c.SetCategory(3);
            break;
        default:
            break;
        }
        if (static_cast<std::size_t>(n) < m_timing.size()) {
            TlxChannelTiming& t = m_timing[static_cast<std::size_t>(n)];
            RateOf(c.GetRateCode(), t.periodMs, t.frequencyHz);
            if (c.GetTimingValid() != 1) {
                t.periodMs = 0;
                t.frequencyHz = 0;
                t.minimum = 0.0F;
            }
        }
    }
    if (m_header.GetLoggerKind() == 4 && channels >= 2) {
        TlxChannelRecord& c = m_channels[1];
        if (c.GetSensorCode() != 91 && c.GetSensorCode() != 95) {
            c.SetSensorCode(91);
            c.SetCategory(1);
        }
    }
}

void CTLX::SaveDuringOpen() {
    if (!m_onDisk) {
        m_modified = 1; // nothing to write to: a later save writes it
        return;
    }
    int error = 0;
    if (SaveFull(error, -1) == 0) {
        m_modified = 1;
    }
}

// --- Steps that the collections and the math channels fill -----------------------------------

void CTLX::BuildCollections(CVehicleTypeSetting* vehicleType, int runListArgument) {
    // The run-list argument has no use in the run list.
    (void)runListArgument;
    CVehicleTypeSetting* vehicle = vehicleType != nullptr ? vehicleType : GetVehicleTypeSetting();
    // The segments of the runs and of the test go before the tables they show.
    m_segmentList.reset();
    m_runList.reset();
    m_runList = std::make_unique<CTLXRunList>(*this, vehicle);
    RebuildChannelList();
    RebuildLapList();
    m_segmentList = std::make_unique<CTLXTrattoList>(*this, vehicle);
}

void CTLX::RefreshLaps() {
    // The lap texts were first built before the distance table existed.
    if (m_lapList) {
        m_lapList->RebuildTexts();
        m_lapList->RebuildMapSplits();
    }
}

// --- The version-500 download ---------------------------------------------------------------

namespace {

// The download: the part of the test file from its offset to the end.
class CDownloadInput final : public CTLX::CTLXvers500::Input {
public:
    CDownloadInput(CTlxByteSource& file, std::uint64_t start) : m_file(file), m_start(start) {}
    uint64_t Size() const override { return m_file.Size() - m_start; }
    [[nodiscard]] bool ReadAt(uint64_t offset, void* destination, std::size_t n) override {
        return offset <= Size() && m_file.ReadAt(m_start + offset, destination, n);
    }

private:
    CTlxByteSource& m_file;
    std::uint64_t m_start;
};

} // namespace

bool CTLX::DecodeVersion500Download(CTlxByteSource& file, int& error) {
    if (m_loggerDataOffset > file.Size()) {
        error = Code(TlxError::WrongLength);
        return false;
    }
    CTLXvers500 decoder;
    CDownloadInput input(file, m_loggerDataOffset);
    int code = 0;
    if (!decoder.Convert(input, m_header.GetLoggerKind(), code)) {
        error = code >= 1001 ? code : Code(TlxError::ErrorOpening);
        return false;
    }
    // The decoded samples of the logger's channels in channel order; channels the download
    // does not hold (GPS channels saved into the test) keep zero samples.
    const std::vector<std::uint16_t>& samples = decoder.GetSamples();
    const std::size_t n = std::min(samples.size(), m_rawBlock.size());
    std::copy_n(samples.begin(), n, m_rawBlock.begin());
    std::fill(m_rawBlock.begin() + static_cast<std::ptrdiff_t>(n), m_rawBlock.end(), 0);
    return true;
}

void CTLX::GetVersion500ErrorTexts(int code, std::string& text, std::string& key,
                                   std::string& table) {
    const CTLXvers500 decoder;
    decoder.GetErrorMessageTexts(code, text, key, table);
}
