#pragma once
// The error table of a test: every failing test operation reports one of these codes, and the
// caller fetches the message by the entry's language key and table (the English text is the
// default). Codes of 1001 and above belong to the version-500 download decoder.

#include <array>
#include <string_view>

struct TlxErrorEntry {
    int code;
    std::string_view key;
    std::string_view table;
    std::string_view text;
};

namespace data {

inline constexpr int kTlxErrorCount = 26;

// Codes the opener, the writers and the lap editors report.
enum TlxError : int {
    kTlxOk = 0,
    kTlxErrorOpening = 1,
    kTlxUnknownVersion = 2,
    kTlxChecksum = 3,
    kTlxUnknownSignature = 4,
    kTlxWrongLength = 5,
    kTlxReadOnly = 6,
    kTlxNameTooLong = 7,
    kTlxNoLaps = 8,
    kTlxNoChannels = 9,
    kTlxNoRuns = 10,
    kTlxErrorWriting = 11,
    kTlxModifyingLaps = 12,
    kTlxGeneric = 17,
};

// The 26 entries, index = code.
const std::array<TlxErrorEntry, kTlxErrorCount>& TlxErrorTable();

} // namespace data
