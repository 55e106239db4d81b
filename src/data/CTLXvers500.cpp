/*
 * Turns a logger download into channels, laps and 16-bit samples, then into the records of a
 * version 500 test file. Convert decodes the slot tables and the sample sequence from the header
 * area, then walks the data stream twice. The first walk counts samples per slot, verifies checks,
 * closes laps and lists bad blocks; the second copies the samples into a buffer of exactly the
 * counted size, writing 0 for listed blocks. Both walks must split the stream into pairs and
 * records alike, because the second relies on the first one's counts, block numbers and data end.
 * BuildOutputRecords uses what Convert left in the members, so it belongs after a successful
 * Convert.
 */
#include "data/CTLXvers500.h"

#include "channels/SampleRates.h"
#include "data/TlxFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderAreaBytes = 65536;
constexpr std::size_t kReadBlockBytes = 65536;
constexpr std::size_t kWindowBytes = 1024 * 1024 + kReadBlockBytes;
constexpr std::size_t kFillLookAheadPairs = 4096;
constexpr std::size_t kFillEndRun = 256;
// A pair is only started with this much of the stream in the window (or the stream's end), so
// that records and the fill look-ahead never reach past the window.
constexpr std::size_t kLookAheadBytes = 2 * kFillLookAheadPairs + 16;

constexpr uint64_t kLongDataStart = 65536;
constexpr uint64_t kShortDataStart = 24576;
constexpr uint32_t kLongFormatAbove = 66303;
constexpr std::size_t kFormatWordOffset = 192;
constexpr std::size_t kModelCodeOffset = 32768 + 4;
constexpr std::size_t kExtendedSlotTableOffset = 7696;
constexpr std::size_t kExtendedSlotTableRead = 256;
constexpr std::size_t kDescriptionStride = 60;
constexpr std::size_t kStandardSlots = 24;
constexpr std::size_t kExtendedSlots = 64;
// Lies outside both ranges of sequence entries that name a slot (0 to 23 and 32 to 95), so
// BuildCycle drops it.
constexpr int kNoSlot = 0xFF;

// The stream consists of two-byte pairs, and these codes are looked for in the second byte, the
// high byte of a sample. A sample can therefore not have 0x90, 0xD0, 0xD1 or 0xD2 as its high
// byte, while 0xFF is reserved only when both bytes are 0xFF.
constexpr uint8_t kMarker = 0x90;
constexpr uint8_t kCheck = 0xD0;
constexpr uint8_t kSkipRecord = 0xD1;
constexpr uint8_t kTimeRecord = 0xD2;
constexpr uint8_t kFill = 0xFF;
constexpr std::size_t kSkipRecordBytes = 8;  // four pairs, its own included
constexpr std::size_t kTimeRecordBytes = 12; // six pairs, its own included

void CopyText(char* destination, std::size_t width, const char* text) {
    // Clearing the full width and copying at most width - 1 characters keeps the text terminated,
    // even when it is cut.
    std::memset(destination, 0, width);
    std::strncpy(destination, text, width - 1);
}

uint16_t LeU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LeU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t BeU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Reads what the download holds of [offset, offset + n); the rest of the destination is zero.
bool ReadPart(CTLX::CTLXvers500::Input& in, uint64_t offset, uint8_t* destination, std::size_t n) {
    // Clearing first lets callers read tables from a short download as if they were empty. With
    // 7700 bytes, a read of 256 at 7696 copies 4 bytes and leaves 252 zero; only a failing read
    // returns false.
    std::memset(destination, 0, n);
    const uint64_t size = in.Size();
    if (offset >= size) {
        return true;
    }
    const std::size_t have = static_cast<std::size_t>(std::min<uint64_t>(n, size - offset));
    return in.ReadAt(offset, destination, have);
}

uint32_t ClampU32(double value) {
    // The negated test also catches NaN, which compares false with everything. Converting a NaN,
    // negative or too large double directly would be undefined.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

} // namespace

// --------------------------------------------------------------------------------------------
// Inputs.

bool CTLX::CTLXvers500::MemoryInput::ReadAt(uint64_t offset, void* destination, std::size_t n) {
    // The length is compared with what remains after offset, because offset + n could wrap around.
    if (offset > m_bytes.size() || n > m_bytes.size() - offset) {
        return false;
    }
    // An empty buffer may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0) {
        std::memcpy(destination, m_bytes.data() + offset, n);
    }
    return true;
}

CTLX::CTLXvers500::FileInput::~FileInput() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// The byte at start becomes offset 0 of the input: a file of 100000 bytes opened at 1000 has a
// size of 99000. The members are set only after every check has passed, so after a failure m_fd is
// -1 and ReadAt refuses.
bool CTLX::CTLXvers500::FileInput::Open(const std::string& path, uint64_t start) {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) < start) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_start = start;
    m_size = static_cast<uint64_t>(st.st_size) - start;
    return true;
}

bool CTLX::CTLXvers500::FileInput::ReadAt(uint64_t offset, void* destination, std::size_t n) {
    if (m_fd < 0 || offset > m_size || n > m_size - offset) {
        return false;
    }
    auto* out = static_cast<uint8_t*>(destination);
    uint64_t at = m_start + offset;
    // pread may deliver less than asked for, so the loop goes on from where it stopped.
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, out, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 means the file ends earlier than its size at Open said; without this exit
        // the loop would not end.
        if (got <= 0) {
            return false;
        }
        out += got;
        at += static_cast<uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// --------------------------------------------------------------------------------------------
// The window over the stream: 1 MB and one read block, filled in 64 KB reads.

class CTLX::CTLXvers500::Window {
public:
    // A stream shorter than the window gets a buffer of its own size.
    Window(Input& in, uint64_t begin, uint64_t end)
        : m_in(in),
          m_buffer(static_cast<std::size_t>(std::min<uint64_t>(kWindowBytes, end - begin))),
          m_next(begin), m_end(end) {}

    // At least need bytes from the current position, or everything left of the stream.
    bool Ensure(std::size_t need) {
        // True does not promise need bytes: at the end of the stream fewer may be left, so the
        // caller checks Available.
        if (m_tail - m_head >= need || m_next == m_end) {
            return true;
        }
        const std::size_t kept = m_tail - m_head;
        // The unread rest moves to the front to make room. Source and destination can overlap,
        // hence memmove, and pointers from Data() are no longer valid afterwards.
        std::memmove(m_buffer.data(), m_buffer.data() + m_head, kept);
        m_head = 0;
        m_tail = kept;
        // Fills the entire buffer rather than just need bytes, so that a slide happens about once
        // per megabyte.
        while (m_next < m_end && m_tail < m_buffer.size()) {
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(
                std::min<uint64_t>(kReadBlockBytes, m_end - m_next), m_buffer.size() - m_tail));
            if (!m_in.ReadAt(m_next, m_buffer.data() + m_tail, n)) {
                return false;
            }
            m_tail += n;
            m_next += n;
        }
        return true;
    }
    // Writable because FillEndsData changes fill pairs in place; the changes stay in this buffer
    // and do not reach the download.
    uint8_t* Data() { return m_buffer.data() + m_head; }
    std::size_t Available() const { return m_tail - m_head; }
    bool AtEnd() const { return m_next == m_end; }
    void Consume(std::size_t n) { m_head += n; }
    // Download offset of Data().
    uint64_t Offset() const { return m_next - (m_tail - m_head); }

private:
    Input& m_in;
    std::vector<uint8_t> m_buffer;
    // The unread bytes lie from m_head up to m_tail, and m_next is the download offset of the byte
    // that will be stored at m_tail.
    std::size_t m_head = 0;
    std::size_t m_tail = 0;
    uint64_t m_next;
    uint64_t m_end;
};

// Progress of one walk, carried from window to window. Each walk needs a fresh one; the bad block
// list and the slot counts pass from the first walk to the second through the members of the
// converter.
struct CTLX::CTLXvers500::PassState {
    uint64_t block = 0;
    uint32_t position = 0; // in the sequence cycle
    // First pass.
    uint32_t sum = 0;
    // Brought up to date from counts only at lap ends, at time records and at the end of the walk;
    // in between it lags behind.
    uint64_t samples = 0;
    uint64_t lapStart = 0;
    std::size_t lap = 0;
    bool reused = false;
    // The largest value stands for none, since block 0 can be bad.
    uint64_t lastBad = std::numeric_limits<uint64_t>::max();
    std::array<uint64_t, kStandardSlots + kExtendedSlots> counts{}; // samples of each slot
    // Second pass.
    std::size_t nextBad = 0;
    bool blockBad = false;
    // Indexed by the internal slot, 0 to 87. A slot without a channel keeps a null pointer and a
    // limit of 0, and the limit is what prevents a write through that pointer.
    std::array<uint16_t*, kStandardSlots + kExtendedSlots> out{};
    std::array<uint64_t, kStandardSlots + kExtendedSlots> written{};
    std::array<uint64_t, kStandardSlots + kExtendedSlots> limit{};
};

// --------------------------------------------------------------------------------------------

CTLX::CTLXvers500::CTLXvers500() {
    struct Row {
        int code;
        const char* key;
        const char* text;
    };
    static constexpr Row kRows[kErrorEntryCount] = {
        {0, "MSG_ERR_OK", "All OK."},
        {1001, "MSGAPP_FILENOCHAN", "The file has no channels stored."},
        {1002, "MSGAPP_INSUFF_TRY",
         "Insufficient memory to perform the operation. Try to close other applications."},
        {1003, "MSG_ERR_OPENING", "Error opening the file."},
        {1004, "MSG_ENDTABLE", "Generic error in ZORA3 files management."},
    };
    for (int i = 0; i < kErrorEntryCount; ++i) {
        m_errors[i].code = kRows[i].code;
        CopyText(m_errors[i].key, sizeof m_errors[i].key, kRows[i].key);
        CopyText(m_errors[i].text, sizeof m_errors[i].text, kRows[i].text);
    }
    // Each entry is the offset and size of a block in the header area, and -1 marks a block the
    // set does not have. The order is slot table, sequence, descriptions, extended descriptions,
    // extended slot table, and one block that is not read here.
    const SLayoutSet plain3{3, {{0, 200}, {200, 5000}, {6144, 1440}, {-1, 0}, {-1, 0}, {-1, 0}}};
    m_sets[0] = plain3;
    m_sets[1] = plain3;
    m_sets[1].number = 5;
    m_sets[2] = plain3;
    m_sets[2].number = 10;
    m_sets[3] = plain3;
    m_sets[3].number = 9;
    m_sets[4] = {7, {{0, 200}, {200, 2000}, {6144, 1440}, {2208, 3840}, {7696, 192}, {7952, 192}}};
}

void CTLX::CTLXvers500::GetErrorMessageTexts(int code, std::string& text, std::string& key,
                                             std::string& table) const {
    int i = 0;
    // The search stops at the last entry without comparing it, so an unknown code such as 1005
    // gets the text of 1004.
    while (i < kErrorEntryCount - 1 && m_errors[i].code != code) {
        ++i;
    }
    text = m_errors[i].text;
    key = m_errors[i].key;
    table = "MSG_TABLE";
}

// The result is a set number for LayoutForSet, not an index into m_sets: set 7 is stored at index
// 4. Model codes not listed here get set 3.
int CTLX::CTLXvers500::SetNumberForModel(uint32_t modelCode) {
    switch (modelCode) {
    case 21:
    case 33:
        return 4;
    case 22:
    case 23:
    case 44:
        return 9;
    case 24:
    case 25:
    case 41:
    case 43:
    case 46:
    case 10001:
    case 10002:
        return 10;
    case 27:
    case 28:
    case 29:
    case 34:
    case 35:
    case 36:
        return 6;
    case 37:
    case 38:
    case 42:
    case 49:
    case 50:
        return 7;
    case 26:
    case 30:
    case 31:
    case 32:
    case 48:
    case 81:
    case 82:
    case 83:
    case 9999:
        return -1;
    default:
        return 3;
    }
}

const CTLX::CTLXvers500::SLayoutSet& CTLX::CTLXvers500::LayoutForSet(int setNumber) const {
    for (const SLayoutSet& set : m_sets) {
        if (set.number == setNumber) {
            return set;
        }
    }
    // Sets 4, 6 and -1 share the layout of set 3: their blocks sit where the plain sets have them.
    return m_sets[0];
}

std::span<const uint16_t> CTLX::CTLXvers500::GetChannelSamples(std::size_t channel) const {
    if (channel >= m_channels.size()) {
        return {};
    }
    // The samples of the channels lie one after the other in channel order. With counts 100, 50
    // and 200, channel 2 starts at 150. The span borrows m_samples and ends with the next Convert.
    std::size_t start = 0;
    for (std::size_t i = 0; i < channel; ++i) {
        start += m_channels[i].sampleCount;
    }
    // Nothing once the samples have been taken.
    if (start + m_channels[channel].sampleCount > m_samples.size()) {
        return {};
    }
    return {m_samples.data() + start, m_channels[channel].sampleCount};
}

// --------------------------------------------------------------------------------------------

bool CTLX::CTLXvers500::Convert(Input& download, uint8_t loggerKind, int& error) {
    // Everything from an earlier call is reset, so one object can convert several downloads. After
    // a false return the channels and laps may hold part of a result.
    error = kErrorOk;
    m_loggerKind = loggerKind;
    m_channels.clear();
    m_laps.clear();
    m_samples.clear();
    m_badBlocks.clear();
    m_cycle.clear();
    m_slotCounts.fill(0);
    m_badBlockCount = 0;
    m_bestLap = -1;
    m_kind3 = 0;
    m_kind4 = 0;
    m_durationMs = 0;
    m_speedReference = -1;
    m_workingBytes = 0;
    try {
        if (!ReadHeaderArea(download, loggerKind, error)) {
            return false;
        }
        m_laps.reserve(kMaxLaps);
        // The walk needs a lap in progress from the first sample on, because time records and lap
        // ends write to m_laps[s.lap].
        m_laps.push_back({});
        m_laps.back().number = 1;
        m_laps.back().run = 1;
        PassState first;
        if (!Walk<false>(download, first, error)) {
            return false;
        }
        FinishLaps(first);

        uint64_t total = 0;
        for (SDecodedChannel& channel : m_channels) {
            // A channel keeps the slot number used by the download, 0 to 23 or 32 to 95, while the
            // arrays are dense. Slot 40 becomes index 24 + 8 = 32.
            const std::size_t slot =
                channel.slot < kStandardSlots ? channel.slot : kStandardSlots + (channel.slot - 32);
            channel.sampleCount = static_cast<uint32_t>(
                std::min<uint64_t>(m_slotCounts[slot], std::numeric_limits<uint32_t>::max()));
            // Adds the unclamped count, so a channel whose count was clamped above makes the total
            // fail the limit below.
            total += m_slotCounts[slot];
        }
        // The test file keeps 4 bytes per sample in a 32-bit size field.
        if (total > std::numeric_limits<uint32_t>::max() / 4) {
            error = kErrorGeneric;
            return false;
        }
        m_samples.assign(static_cast<std::size_t>(total), 0);

        PassState second;
        uint64_t start = 0;
        // Gives every channel its own stretch of m_samples, in the order GetChannelSamples
        // expects.
        for (std::size_t c = 0; c < m_channels.size(); ++c) {
            const uint8_t s = m_channels[c].slot;
            const std::size_t slot = s < kStandardSlots ? s : kStandardSlots + (s - 32);
            second.out[slot] = m_samples.data() + start;
            second.limit[slot] = m_channels[c].sampleCount;
            start += m_channels[c].sampleCount;
        }
        // EndBlock sets this flag only on entering the next block, so the first block needs it set
        // here.
        second.blockBad = !m_badBlocks.empty() && m_badBlocks.front() == 0;
        if (!Walk<true>(download, second, error)) {
            m_samples.clear();
            return false;
        }
        // Needs the final sample counts for the duration.
        FinishHeader();
    } catch (const std::bad_alloc&) {
        // clear alone keeps the capacity; the shrink asks for the memory back, since memory is
        // what ran out.
        m_samples.clear();
        m_samples.shrink_to_fit();
        error = kErrorMemory;
        return false;
    }
    return true;
}

bool CTLX::CTLXvers500::ReadHeaderArea(Input& download, uint8_t loggerKind, int& error) {
    // The slot tables first: a download without a slot in use is refused before anything else.
    if (!AnySlotInUse(download, loggerKind, error)) {
        return false;
    }
    // DecodeSlots leaves description pointers into this buffer, so it must not be resized or
    // replaced before BuildChannels has copied from them.
    m_header.assign(kHeaderAreaBytes, 0);
    m_workingBytes = m_header.size();
    if (!ReadPart(download, 0, m_header.data(), m_header.size())) {
        error = kErrorOpening;
        return false;
    }
    m_setNumber = SetNumberForModel(LeU32(m_header.data() + kModelCodeOffset));
    const SLayoutSet& set = LayoutForSet(m_setNumber);
    auto block = [&](int which) -> const uint8_t* {
        const int32_t offset = set.blocks[which][0];
        return offset < 0 ? nullptr : m_header.data() + offset;
    };
    // Sequence entries past the block the set holds name no slot.
    m_sequence.fill(kNoSlot);
    // A set may hold fewer entries than the array: set 7 supplies 2000, and the rest keep kNoSlot.
    std::memcpy(
        m_sequence.data(), block(1),
        std::min<std::size_t>(m_sequence.size(), static_cast<std::size_t>(set.blocks[1][1])));

    m_longFormat = BeU32(m_header.data() + kFormatWordOffset) > kLongFormatAbove;
    m_dataStart = m_longFormat ? kLongDataStart : kShortDataStart;
    // Also protects the walk, where size - m_dataStart is unsigned and would wrap for a shorter
    // download.
    if (download.Size() < m_dataStart) {
        error = kErrorGeneric;
        return false;
    }
    // Extended slots exist for loggers of kind 7 whose layout has their tables.
    const uint8_t* extendedSlots = block(4);
    const uint8_t* extendedDescriptions = block(3);
    const bool extended = loggerKind == 7 && extendedSlots != nullptr && extendedDescriptions;
    DecodeSlots(block(0), block(2), extended ? extendedSlots : nullptr, extendedDescriptions);
    // The order decides the error reported: slots in use that the sequence does not name give the
    // generic error before the channels are looked at.
    return BuildCycle(loggerKind, error) && BuildChannels(error);
}

// Counts the nonzero category bytes. As ReadPart supplies zeros past the end, an empty or very
// short download is reported as having no channels, not as a failed read.
bool CTLX::CTLXvers500::AnySlotInUse(Input& download, uint8_t loggerKind, int& error) {
    std::array<uint8_t, 200> slotTable{};
    std::array<uint8_t, kExtendedSlotTableRead> extendedTable{};
    if (!ReadPart(download, 0, slotTable.data(), slotTable.size())) {
        error = kErrorOpening;
        return false;
    }
    int used = 0;
    for (std::size_t i = 0; i < kStandardSlots; ++i) {
        used += slotTable[i] != 0 ? 1 : 0;
    }
    if (loggerKind == 7) {
        if (!ReadPart(download, kExtendedSlotTableOffset, extendedTable.data(),
                      extendedTable.size())) {
            error = kErrorOpening;
            return false;
        }
        for (std::size_t i = 0; i < kExtendedSlots; ++i) {
            used += extendedTable[i] != 0 ? 1 : 0;
        }
    }
    if (used == 0) {
        error = kErrorNoChannels;
        return false;
    }
    return true;
}

void CTLX::CTLXvers500::DecodeSlots(const uint8_t* slots, const uint8_t* descriptions,
                                    const uint8_t* extendedSlots,
                                    const uint8_t* extendedDescriptions) {
    // The table is stored by column: 24 categories, 24 derived kinds, then 24 rate codes. Slot 5
    // takes bytes 5, 29 and 53 and the description at 300.
    for (std::size_t i = 0; i < kStandardSlots; ++i) {
        SSlot& slot = m_slots[i];
        slot = {};
        slot.used = slots[i] != 0;
        slot.category = slots[i];
        slot.derivedKind = slots[kStandardSlots + i];
        slot.rateCode = slots[2 * kStandardSlots + i];
        slot.description = descriptions + kDescriptionStride * i;
    }
    // The same columns with a width of 64: entry 3 takes bytes 3, 67 and 131 and becomes slot 27.
    // Without a table the entries are still cleared, so nothing remains from an earlier download.
    for (std::size_t k = 0; k < kExtendedSlots; ++k) {
        SSlot& slot = m_slots[kStandardSlots + k];
        slot = {};
        if (extendedSlots == nullptr) {
            continue;
        }
        slot.used = extendedSlots[k] != 0;
        slot.category = extendedSlots[k];
        slot.derivedKind = extendedSlots[kExtendedSlots + k];
        slot.rateCode = extendedSlots[2 * kExtendedSlots + k];
        slot.description = extendedDescriptions + kDescriptionStride * k;
    }
}

bool CTLX::CTLXvers500::BuildCycle(uint8_t loggerKind, int& error) {
    // Turns a sequence entry into a dense slot index: 23 stays 23 and 40 becomes 32. Entries 24 to
    // 31, entries from 96 up and slots not in use give -1.
    auto slotOf = [&](uint8_t entry) -> int {
        if (entry < kStandardSlots) {
            return m_slots[entry].used ? entry : -1;
        }
        if (entry >= 32 && entry < 32 + kExtendedSlots) {
            const int s = static_cast<int>(kStandardSlots) + (entry - 32);
            return m_slots[static_cast<std::size_t>(s)].used ? s : -1;
        }
        return -1;
    };
    // The cycle: the entries the logger kind examines, without those that name no slot.
    std::size_t examined = 4000;
    if (loggerKind == 5 || loggerKind == 9 || loggerKind == 10) {
        examined = 500;
    } else if (loggerKind == 7) {
        examined = 1000;
    } else {
        // The last thousand entries count only if at least one of them names a standard slot in
        // use; one such entry brings in all 5000.
        for (std::size_t i = 4000; i < 5000; ++i) {
            if (m_sequence[i] < kStandardSlots && slotOf(m_sequence[i]) >= 0) {
                examined = 5000;
                break;
            }
        }
    }
    m_cycle.reserve(examined);
    for (std::size_t i = 0; i < examined; ++i) {
        const int s = slotOf(m_sequence[i]);
        if (s >= 0) {
            // Dense indexes end at 87, so they fit a byte.
            m_cycle.push_back(static_cast<uint8_t>(s));
        }
    }
    m_workingBytes += m_cycle.capacity();
    // Without a cycle no sample could be given a slot, and CloseLap would divide by a length of
    // zero.
    if (m_cycle.empty()) {
        error = kErrorGeneric;
        return false;
    }
    return true;
}

bool CTLX::CTLXvers500::BuildChannels(int& error) {
    // Channels: the slots in use in slot order; a slot without a fixed rate has no record.
    m_channelOfSlot.fill(-1);
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        const SSlot& slot = m_slots[s];
        // The slot still takes its turns in the cycle. Its samples are counted for the lap lengths
        // and bring the later slots to their right place, but the second pass drops them.
        if (!slot.used || slot.rateCode == 10) {
            continue;
        }
        SDecodedChannel channel;
        channel.slot = static_cast<uint8_t>(s < kStandardSlots ? s : 32 + (s - kStandardSlots));
        // Fields of a description by byte offset: name at 0, unit at 20, sensor code at 30 and the
        // parameters from 32, four bytes each.
        std::memcpy(channel.name.data(), slot.description, channel.name.size());
        std::memcpy(channel.unit.data(), slot.description + 20, channel.unit.size());
        channel.sensorCode = static_cast<int16_t>(LeU16(slot.description + 30));
        for (std::size_t p = 0; p < channel.params.size(); ++p) {
            const uint32_t bits = LeU32(slot.description + 32 + 4 * p);
            // Copies the bit pattern as it is; an assignment would convert the integer's value
            // instead.
            std::memcpy(&channel.params[p], &bits, 4);
        }
        channel.category = slot.category;
        channel.derivedKind = slot.derivedKind;
        channel.rateCode = slot.rateCode;
        // Taken before push_back, so it is the index the channel is about to get.
        m_channelOfSlot[s] = static_cast<int>(m_channels.size());
        m_channels.push_back(channel);
    }
    if (m_channels.empty()) {
        error = kErrorNoChannels;
        return false;
    }
    return true;
}

namespace {

// TakeReservedPair: the data ends at the pair.
constexpr std::size_t kDataEnds = std::numeric_limits<std::size_t>::max();

// The sample loop raises a single counter per sample, and the total over all slots is added up
// only where it is needed.
template <std::size_t N> uint64_t CountedSamples(const std::array<uint64_t, N>& counts) {
    uint64_t total = 0;
    for (const uint64_t c : counts) {
        total += c;
    }
    return total;
}

// Fill: 256 in a row within the next 4096 pairs end the data (true); otherwise the fill pairs
// of those 4096 are read again as samples of value 0.
bool FillEndsData(uint8_t* r, std::size_t span) {
    // The run may begin after r, and the data still ends at r, dropping the pairs between. 300
    // fill pairs in a row end the data. 255 followed by another pair do not, and neither do 100 at
    // the very end of the stream: these become samples of 0.
    std::size_t run = 0;
    for (std::size_t k = 0; k + 1 < span; k += 2) {
        if (r[k] == kFill && r[k + 1] == kFill) {
            if (++run == kFillEndRun) {
                return true;
            }
        } else {
            run = 0;
        }
    }
    // Overwriting the pairs in the window is what lets WalkWindow read them as samples; left as
    // they are, they would be taken for fill again without end.
    for (std::size_t k = 0; k + 1 < span; k += 2) {
        if (r[k] == kFill && r[k + 1] == kFill) {
            r[k] = 0;
            r[k + 1] = 0;
        }
    }
    return false;
}

} // namespace

// Runs one pass over the data. The first pass finds where the data ends and stores it in
// m_dataEnd; the second goes no further than that, so it does not meet the closing fill or a
// record cut off by the end.
template <bool kSecondPass>
bool CTLX::CTLXvers500::Walk(Input& download, PassState& s, int& error) {
    const uint64_t size = download.Size();
    const uint64_t end =
        kSecondPass ? m_dataEnd : m_dataStart + ((size - m_dataStart) & ~uint64_t{1});
    Window window(download, m_dataStart, end);
    m_workingBytes = std::max(m_workingBytes, m_header.size() + kWindowBytes +
                                                  m_laps.capacity() * sizeof(SDecodedLap));
    bool ended = false;
    uint64_t endOffset = end;
    while (!ended) {
        // The two extra bytes guarantee progress: unless the stream's end is in the window,
        // WalkWindow gets a limit of at least one pair.
        if (!window.Ensure(kLookAheadBytes + 2)) {
            error = kErrorOpening;
            return false;
        }
        // Only reached with less than a pair at the end of the stream, which is the normal end of
        // data without closing fill.
        if ((window.Available() & ~std::size_t{1}) < 2) {
            break;
        }
        window.Consume(WalkWindow<kSecondPass>(window, s, ended, endOffset));
    }
    if constexpr (!kSecondPass) {
        // Without an explicit end the data runs to the current window position, which is then the
        // end of the stream.
        m_dataEnd = ended ? endOffset : window.Offset();
        s.samples = CountedSamples(s.counts);
        m_slotCounts = s.counts;
    }
    return true;
}

template <bool kSecondPass>
std::size_t CTLX::CTLXvers500::WalkWindow(Window& window, PassState& s, bool& ended,
                                          uint64_t& endOffset) {
    uint8_t* p = window.Data();
    const std::size_t available = window.Available() & ~std::size_t{1};
    // Pairs start only before the limit, so a record or the fill look-ahead beginning there lies
    // entirely in the window. At the stream's end nothing more can come, and TakeReservedPair
    // checks the remaining length itself.
    const std::size_t limit = window.AtEnd() ? available : available - kLookAheadBytes;
    const uint8_t* cycle = m_cycle.data();
    const uint32_t cycleLength = static_cast<uint32_t>(m_cycle.size());
    std::size_t i = 0;
    // The samples keep the running sum and the cycle position in locals.
    uint32_t sum = s.sum;
    uint32_t position = s.position;
    while (i < limit) {
        const uint8_t b0 = p[i];
        const uint8_t b1 = p[i + 1];
        // Almost every pair is meant to leave at the first comparison. A pair with 0xFF only in
        // its second byte remains a sample.
        const bool reserved =
            b1 >= kMarker && (b1 == kMarker || b1 == kCheck || b1 == kSkipRecord ||
                              b1 == kTimeRecord || (b1 == kFill && b0 == kFill));
        if (!reserved) {
            const uint8_t slot = cycle[position];
            if constexpr (kSecondPass) {
                // Keeps the writes inside the channel's stretch of m_samples and skips slots that
                // have no channel.
                if (s.written[slot] < s.limit[slot]) {
                    s.out[slot][s.written[slot]++] =
                        s.blockBad ? uint16_t{0} : static_cast<uint16_t>(b0 | (b1 << 8));
                }
            } else {
                // The sum may wrap, since only its low byte is ever compared. The second pass
                // keeps none, as the checks are already settled.
                sum += static_cast<uint32_t>(b0) + b1;
                ++s.counts[slot];
            }
            // The position advances for bad blocks and dropped slots too; otherwise all later
            // samples would go to the wrong slot.
            if (++position == cycleLength) {
                position = 0;
            }
            i += 2;
            continue;
        }
        // TakeReservedPair reads and changes both values in the state, so the locals are written
        // back before the call and loaded again after it.
        s.position = position;
        s.sum = sum;
        const std::size_t used = TakeReservedPair<kSecondPass>(s, p + i, available - i);
        if (used == kDataEnds) {
            // The end lies before the pair that revealed it, so the fill or the incomplete record
            // stays outside the second pass.
            endOffset = window.Offset() + i;
            ended = true;
            return i;
        }
        // After fill that does not end the data, used is 0, and the same pair is read again, now
        // as a sample of 0.
        i += used;
        sum = s.sum;
        position = s.position;
    }
    s.sum = sum;
    s.position = position;
    return i;
}

// Handles the reserved pair at r, with left bytes from there on. Returns the bytes used, 0 to have
// the pair read again, or kDataEnds.
template <bool kSecondPass>
std::size_t CTLX::CTLXvers500::TakeReservedPair(PassState& s, uint8_t* r, std::size_t left) {
    const uint8_t b0 = r[0];
    const uint8_t b1 = r[1];
    if (b1 == kMarker) {
        if constexpr (!kSecondPass) {
            s.sum += static_cast<uint32_t>(b0) + b1;
        }
        // A first byte of 0 ends a block without a check, and the sum runs on to the next check.
        // Any other value ends the lap with that kind, without touching the block or the cycle
        // position.
        if (b0 == 0) {
            EndBlock<kSecondPass>(s, false);
        } else if constexpr (!kSecondPass) {
            // CloseLap measures the lap by this total, so it must be current.
            s.samples = CountedSamples(s.counts);
            CloseLap(s, b0, false);
        }
        return 2;
    }
    if (b1 == kCheck) {
        bool failed = false;
        if constexpr (!kSecondPass) {
            // The check byte must equal the low byte of the sum: a sum of 0x1234 needs 0x34. The
            // check pair itself is not part of the sum.
            failed = b0 != (s.sum & 0xFF);
            s.sum = 0;
        }
        EndBlock<kSecondPass>(s, failed);
        return 2;
    }
    if (b1 == kSkipRecord || b1 == kTimeRecord) {
        const std::size_t length = b1 == kSkipRecord ? kSkipRecordBytes : kTimeRecordBytes;
        if (length > left) {
            return kDataEnds; // the stream ends inside the record: the data ends before it
        }
        if constexpr (!kSecondPass) {
            TakeTimedRecord(s, r, b1 == kTimeRecord);
        }
        return length;
    }
    return FillEndsData(r, std::min(left, 2 * kFillLookAheadPairs)) ? kDataEnds : 0;
}

// A block must hold whole cycles, so one that ends in the middle of a cycle is bad even with a
// correct check. Starting each block at position 0 keeps a lost or extra pair from shifting the
// slots of later blocks.
template <bool kSecondPass> void CTLX::CTLXvers500::EndBlock(PassState& s, bool checkFailed) {
    if constexpr (!kSecondPass) {
        if (checkFailed || s.position != 0) {
            MarkBadBlock(s, s.block);
        }
    }
    ++s.block;
    s.position = 0;
    if constexpr (kSecondPass) {
        // With bad blocks 2 and 5, entering block 3 moves nextBad on to the 5, and blockBad stays
        // false until block 5 begins.
        while (s.nextBad < m_badBlocks.size() && m_badBlocks[s.nextBad] < s.block) {
            ++s.nextBad;
        }
        s.blockBad = s.nextBad < m_badBlocks.size() && m_badBlocks[s.nextBad] == s.block;
    }
}

void CTLX::CTLXvers500::MarkBadBlock(PassState& s, uint64_t block) {
    // A failed time record and the end of the same block can both report it; it counts once.
    if (block == s.lastBad) {
        return;
    }
    s.lastBad = block;
    if (m_badBlockCount < kMaxBadBlockCount) {
        ++m_badBlockCount;
    }
    // The count can go on after the list is full. Only listed blocks are zeroed in the second
    // pass.
    if (m_badBlocks.size() < static_cast<std::size_t>(kMaxListedBadBlocks)) {
        m_badBlocks.push_back(
            static_cast<uint32_t>(std::min<uint64_t>(block, std::numeric_limits<uint32_t>::max())));
    }
}

// First pass: a skip record only adds to the running sum; a time record is summed but for its
// check pair, which covers everything since the last check and starts the sum again (it is no
// block boundary, so a failure spoils its block), and then applied.
void CTLX::CTLXvers500::TakeTimedRecord(PassState& s, const uint8_t* r, bool timeRecord) {
    if (!timeRecord) {
        for (std::size_t k = 0; k < kSkipRecordBytes; ++k) {
            s.sum += r[k];
        }
        return;
    }
    // Ten of the twelve bytes are summed; the check byte is at 10. A failure marks the block, but
    // the record is applied all the same.
    for (std::size_t k = 0; k < kTimeRecordBytes - 2; ++k) {
        s.sum += r[k];
    }
    if (r[10] != (s.sum & 0xFF)) {
        MarkBadBlock(s, s.block);
    }
    s.sum = 0;
    s.samples = CountedSamples(s.counts);
    ApplyTimeRecord(s, r);
}

// Takes the fields from little-endian words: kind in byte 0, lap word at 2, time at 4 and 6 with
// the low word first, flags at 8. Time words 0x5F90 and 0x0001 give 0x15F90, which is 90000 ms.
void CTLX::CTLXvers500::ApplyTimeRecord(PassState& s, const uint8_t* r) {
    const uint8_t kind = r[0];
    const uint16_t word = LeU16(r + 2);
    const uint32_t timeMs =
        static_cast<uint32_t>(LeU16(r + 4)) | (static_cast<uint32_t>(LeU16(r + 6)) << 16);
    const uint16_t flags = LeU16(r + 8);
    const int lapNumber = word & 0x0FFF;
    // The record belongs to the lap in progress; a lap number the lap table cannot hold
    // refuses it.
    if (lapNumber < 1 || lapNumber > kMaxLaps) {
        return;
    }
    SDecodedLap& lap = m_laps[s.lap];
    // These kinds store a split time and leave the lap open. The top four bits of the word choose
    // the split: 0x3007 fills entry 2, a top digit of 0 is ignored, and values from 0xB000 up go
    // to entry 0.
    if (kind == 14 || kind == 15) {
        const int selector = word > 0xAFFF ? 0 : (word >> 12) - 1;
        if (selector >= 0) {
            lap.splitMs[static_cast<std::size_t>(selector)] = timeMs;
        }
        return;
    }
    lap.number = static_cast<int16_t>(lapNumber);
    // Set before CloseLap, which compares it with the time computed from the samples.
    lap.durationMs = timeMs;
    lap.flags = static_cast<uint16_t>(lap.flags | flags);
    lap.run = r[11];
    CloseLap(s, kind, false);
}

// Completes the lap in progress and, unless lastLap is set, opens the next one. The caller must
// have updated s.samples.
void CTLX::CTLXvers500::CloseLap(PassState& s, uint8_t kind, bool lastLap) {
    SDecodedLap& lap = m_laps[s.lap];
    const uint64_t n = s.samples - s.lapStart;
    lap.sampleCount =
        static_cast<uint32_t>(std::min<uint64_t>(n, std::numeric_limits<uint32_t>::max()));
    // The running total since the start of the download, not the number for this lap alone.
    lap.badBlocks = static_cast<uint16_t>(m_badBlockCount);
    lap.kind = kind > 15 ? uint8_t{10} : kind;
    // One run through the cycle counts as one second. With a cycle of 100 and 9000 samples this
    // gives 8998.5 / 100 * 1000 = 89985 ms. A recorded 90000 is within 500 ms and stays; 91000 is
    // replaced by 89985 and flagged.
    const double sampleTime =
        (static_cast<double>(n) - 1.5) / static_cast<double>(m_cycle.size()) * 1000.0;
    if (lastLap) {
        // A lap without samples gives a negative time, which the clamp turns into 0.
        lap.durationMs = ClampU32(sampleTime);
        lap.flags = static_cast<uint16_t>(lap.flags | kLapFlagSampleTime);
    } else if (std::abs(static_cast<double>(lap.durationMs) - sampleTime) > 500.0) {
        lap.durationMs = ClampU32(sampleTime);
        lap.flags = static_cast<uint16_t>(lap.flags | kLapFlagSampleTime);
    }
    if (lastLap) {
        return;
    }
    s.lapStart = s.samples;
    // Copied first, because the code below resets this entry or appends to the vector that lap
    // refers into.
    const int16_t run = lap.run;
    if (s.lap + 1 < static_cast<std::size_t>(kMaxLaps)) {
        ++s.lap;
        m_laps.push_back({});
        s.reused = false;
    } else {
        // The table is full: its last entry takes every further lap.
        m_laps[s.lap] = {};
        s.reused = true;
    }
    // Provisional values: a time record may replace the number and the run before the lap closes.
    m_laps[s.lap].number = static_cast<int16_t>(s.lap + 1);
    m_laps[s.lap].run = run;
}

void CTLX::CTLXvers500::FinishLaps(PassState& s) {
    // The samples after the last lap end form a last lap of kind 10.
    if (s.samples > s.lapStart || m_laps.size() == 1 || s.reused) {
        CloseLap(s, 10, true);
    } else {
        // CloseLap opened this lap, but no sample followed. The size test above keeps at least one
        // lap in the table.
        m_laps.pop_back();
    }
    uint32_t start = 0;
    for (SDecodedLap& lap : m_laps) {
        // Laps follow one another without gaps: durations of 60000 and 61000 put the third lap at
        // 121000. The sum stops at the 32-bit maximum instead of wrapping.
        lap.startMs = start;
        start = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + lap.durationMs,
                                                         std::numeric_limits<uint32_t>::max()));
        m_kind3 += lap.kind == 3 ? 1 : 0;
        m_kind4 += lap.kind == 4 ? 1 : 0;
    }
    // Best lap: the shortest of kind 1, else the shortest of all.
    m_bestLap = -1;
    // The second pass runs only if no lap has kind 1. Of equal durations the earlier lap wins,
    // since the comparison is strict.
    for (int pass = 0; pass < 2 && m_bestLap < 0; ++pass) {
        for (std::size_t i = 0; i < m_laps.size(); ++i) {
            if (pass == 0 && m_laps[i].kind != 1) {
                continue;
            }
            if (m_bestLap < 0 ||
                m_laps[i].durationMs < m_laps[static_cast<std::size_t>(m_bestLap)].durationMs) {
                m_bestLap = static_cast<int>(i);
            }
        }
    }
}

void CTLX::CTLXvers500::FinishHeader() {
    uint64_t duration = 0;
    for (const SDecodedChannel& channel : m_channels) {
        int16_t period = 0;
        if (GetRatePeriod(channel.rateCode, period) && channel.rateCode != 10) {
            // The longest channel decides: 6000 samples with a period of 10 ms last 60000 ms.
            // Channels whose rate code has no period are left out.
            duration = std::max<uint64_t>(duration, uint64_t{channel.sampleCount} *
                                                        static_cast<uint64_t>(period));
        }
    }
    m_durationMs =
        static_cast<uint32_t>(std::min<uint64_t>(duration, std::numeric_limits<uint32_t>::max()));
    m_speedReference = -1;
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        // The first channel of category 3 becomes the speed reference; without one it stays -1.
        if (m_channels[c].category == 3) {
            m_speedReference = static_cast<int16_t>(c);
            break;
        }
    }
    // The text gives the local time of the conversion, not a time read from the download. A fixed
    // time other than -1 replaces the clock and makes the output repeatable.
    const std::time_t now =
        m_fixedTime != static_cast<std::time_t>(-1) ? m_fixedTime : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40] = {};
    std::strftime(text, sizeof text, "%d-%m-%y %H:%M:%S", &local);
    m_timeText = text;
}

// Fills the records in memory and computes the file positions; nothing is written here, and of the
// download only the size is needed.
void CTLX::CTLXvers500::BuildOutputRecords(uint64_t downloadSize, SOutputRecords& out) const {
    out = {};
    const auto channels = static_cast<int16_t>(m_channels.size());
    const auto laps = static_cast<int16_t>(std::min<std::size_t>(m_laps.size(), kMaxLaps));
    uint64_t total = 0;
    for (const SDecodedChannel& c : m_channels) {
        total += c.sampleCount;
    }
    // The file holds the records first, then two bytes per sample, then the entire download from
    // the next block boundary on. The positions build on each other, so they are computed in this
    // order.
    out.samplesAt =
        data::RecordsSize500(static_cast<uint64_t>(channels), static_cast<uint64_t>(laps));
    out.downloadAt = data::NextBlockAbove(out.samplesAt + 2 * total);
    out.length = out.downloadAt + downloadSize;

    TlxFileHeader& h = out.header;
    h.SetSignature(TlxFileHeader::kSignature);
    h.SetVersion(500);
    h.SetDateText(m_timeText);
    h.SetStoredLength(static_cast<uint32_t>(
        std::min<uint64_t>(out.length, std::numeric_limits<uint32_t>::max())));
    h.SetDurationMs(m_durationMs);
    // Convert refused totals whose fourfold would exceed 32 bits, so neither product is cut.
    h.SetFloatDataSize(static_cast<uint32_t>(4 * total));
    h.SetRawDataSize(static_cast<uint32_t>(2 * total));
    h.SetChannelCount(channels);
    h.SetLapCount(laps);
    h.SetAcquiredCount(channels);
    h.SetDerivedCount(0);
    h.SetSpeedReference(m_speedReference);
    h.SetLoggerKind(m_loggerKind);
    // Without a best lap the header keeps its default values in these three fields.
    if (m_bestLap >= 0) {
        const SDecodedLap& best = m_laps[static_cast<std::size_t>(m_bestLap)];
        h.SetBestLapNumber(best.number);
        h.SetBestLapRun(best.run);
        h.SetBestLapMs(best.durationMs);
    }
    // The header has one byte for each count, so larger counts are stored as 255.
    h.SetLapsOfKind3(static_cast<uint8_t>(std::min(m_kind3, 255)));
    h.SetLapsOfKind4(static_cast<uint8_t>(std::min(m_kind4, 255)));
    h.Data()[135] = 255;
    h.SetFirmwareWord(0x215050);
    out.extension.SetRunCount(1);
    out.extension.SetDownloadOffset(static_cast<uint32_t>(
        std::min<uint64_t>(out.downloadAt, std::numeric_limits<uint32_t>::max())));

    out.channels.resize(m_channels.size());
    out.channelExtras.resize(m_channels.size());
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const SDecodedChannel& c = m_channels[i];
        TlxChannelRecord& r = out.channels[i];
        // Copied as bytes of fixed width, because a name or unit that fills its field has no
        // terminator.
        std::memcpy(r.Data(), c.name.data(), c.name.size());
        std::memcpy(r.Data() + 20, c.unit.data(), c.unit.size());
        r.SetSensorCode(c.sensorCode);
        for (std::size_t p = 0; p < c.params.size(); ++p) {
            r.SetParam(p, c.params[p]);
        }
        r.SetCategory(c.category);
        r.SetRateCode(c.rateCode);
        r.SetSampleCount(c.sampleCount);
        r.SetGain(1.0F);
        r.SetOffset(0.0F);
        r.SetGpsKind(c.slot); // the byte at 660: the slot the channel came from
        r.SetDerivedKind(c.derivedKind);
    }
    out.laps.resize(static_cast<std::size_t>(laps));
    // Sized to match the laps, but left at their defaults, as the channel extras are.
    out.lapExtras.resize(static_cast<std::size_t>(laps));
    for (std::size_t i = 0; i < out.laps.size(); ++i) {
        const SDecodedLap& l = m_laps[i];
        TlxLapRecord& r = out.laps[i];
        r.SetStartMs(l.startMs);
        r.SetDurationMs(l.durationMs);
        r.SetLapNumber(l.number);
        r.SetLengthSamples(l.sampleCount);
        r.SetKind(l.kind);
        r.SetFlags(l.flags);
        r.SetCount41(l.badBlocks);
        for (std::size_t k = 0; k < l.splitMs.size(); ++k) {
            r.SetSplitMark(k, l.splitMs[k]);
        }
        r.SetRunNumber(l.run);
        r.SetEnabled(1);
    }
}
