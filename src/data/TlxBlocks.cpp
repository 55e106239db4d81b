/*
 * Turns packed logger fields into hex texts, copies a table of 20-byte entries in and out by
 * index, and maps old rate numbers to rate codes.
 */
#include "data/TlxBlocks.h"

#include "platform/NumberText.h"

std::string TlxFileHeader::FormatLoggerIdText() const {
    return platform::FormatC("%02x.%02x.%02x", GetLoggerIdFirst(), GetLoggerIdSecond(),
                             GetLoggerIdThird());
}

std::string TlxFileHeader::FormatFirmwareText() const {
    const std::uint32_t w = GetFirmwareWord();
    // Bits 0 to 3 and 28 to 31 are left out: 0x01203450 gives "12.03.45".
    return platform::FormatC("%01x.%02x.%02x", (w >> 20) & 0xFFU, (w >> 12) & 0xFFU,
                             (w >> 4) & 0xFFU);
}

// The 32 entries of 20 bytes at 234.
TlxHeaderExtension::SEntry TlxHeaderExtension::GetEntry(std::size_t i) const {
    SEntry e;
    // An index past the table yields a default-constructed entry.
    if (i >= kEntryCount) {
        return e;
    }
    // Entry i starts at 234 + 20 * i, so entry 1 has a at 254 and f at 272.
    e.a = Element<234, 20, kEntryCount, std::uint32_t>(i);
    e.b = Element<238, 20, kEntryCount, std::uint32_t>(i);
    e.c = Element<242, 20, kEntryCount, std::uint16_t>(i);
    e.d = Element<244, 20, kEntryCount, std::uint32_t>(i);
    e.e = Element<248, 20, kEntryCount, std::uint32_t>(i);
    e.f = Element<252, 20, kEntryCount, std::uint16_t>(i);
    return e;
}

void TlxHeaderExtension::SetEntry(std::size_t i, const SEntry& e) {
    // An index past the table writes nothing, and the caller is not told.
    if (i >= kEntryCount) {
        return;
    }
    SetElement<234, 20, kEntryCount>(i, e.a);
    SetElement<238, 20, kEntryCount>(i, e.b);
    SetElement<242, 20, kEntryCount>(i, e.c);
    SetElement<244, 20, kEntryCount>(i, e.d);
    SetElement<248, 20, kEntryCount>(i, e.e);
    SetElement<252, 20, kEntryCount>(i, e.f);
}

void TlxHeaderExtension::ClearEntries() {
    ClearBytes<234, 20 * kEntryCount>();
}

std::uint16_t TlxOldChannelRecord::GetRateCode() const {
    const std::uint16_t old = GetOldRate();
    // Old rates 0 to 5 become 1 to 6; a larger one counts as 1 and gives 2.
    return static_cast<std::uint16_t>((old > 5 ? 1 : old) + 1);
}
