/*
 * Ties each error number to a language key, a table name and an English text, all fixed at compile
 * time. The enum values pass through Code to become both the numbers callers keep and the code
 * fields of the entries. An entry's position must equal its code, so a lookup is a plain index
 * with no search, and compile-time checks guard that order and the table's length. A new code
 * therefore needs its enum value, its entry at the same index and a higher count together.
 */
#pragma once
// The error table of a test: every failing test operation reports one of these codes, and the
// caller fetches the message by the entry's language key and table (the English text is the
// default). Codes of 1001 and above belong to the version-500 download decoder.

#include <array>
#include <cstddef>
#include <string_view>

// The views own no characters. In this table they point at string literals, which last for the
// whole program, so a copied entry stays valid.
struct TlxErrorEntry {
    // Repeats the entry's index, which lets the compile-time check find a row out of place.
    int code;
    std::string_view key;
    std::string_view table;
    std::string_view text;
};

namespace data {

// The codes of the table, with the numbers the callers store and show.
enum class TlxError : int {
    Ok = 0,
    ErrorOpening = 1,
    UnknownVersion = 2,
    Checksum = 3,
    UnknownSignature = 4,
    WrongLength = 5,
    ReadOnly = 6,
    NameTooLong = 7,
    NoLaps = 8,
    NoChannels = 9,
    NoRuns = 10,
    ErrorWriting = 11,
    ModifyingLaps = 12,
    BeaconImpossible = 13,
    BeaconZeroShift = 14,
    BeaconTooFewLaps = 15,
    BeaconNoSpeedReference = 16,
    Generic = 17,
    BadParam = 18,
    ImportGeneric = 19,
    // Has the same key and text as ErrorOpening but its own number, so a key cannot be mapped back
    // to a single code.
    ImportCannotOpen = 20,
    ImportEmpty = 21,
    ImportTooFewChannels = 22,
    ImportTooFewSamples = 23,
    ImportNoTimeOrDistance = 24,
    // The length check below names this value as the last one: 25 + 1 = 26. If a value is added
    // after it, that check has to name the new one.
    ImportFrequency = 25,
};

// The number of a code, for the int results the callers keep.
[[nodiscard]] constexpr int Code(TlxError e) {
    // A scoped enum does not convert to int by itself. Being constexpr, the result can be used in
    // the table's initialiser.
    return static_cast<int>(e);
}

// Codes from 1001 up have no entry, so a code must be below this count before it is used as an
// index. A count set too high would leave trailing rows with code 0, which the index check
// rejects.
inline constexpr int kTlxErrorCount = 26;

// The outer braces belong to std::array and the inner ones to the array it wraps.
inline constexpr std::array<TlxErrorEntry, kTlxErrorCount> kTlxErrorEntries = {{
    {Code(TlxError::Ok), "MSG_ALL_OK", "MSG_TABLE", "All OK."},
    {Code(TlxError::ErrorOpening), "MSGAPP_ERROR_OPENING_FILE", "MSG_TABLE", "Error opening file."},
    {Code(TlxError::UnknownVersion), "MSGAPP_UNKNOWN_VERSION", "MSG_TABLE",
     "File has an unknown version."},
    {Code(TlxError::Checksum), "MSG_CHECKSUM_ERROR", "MSG_TABLE",
     "Checksum error while reading the tlx file. Impossible to open it."},
    {Code(TlxError::UnknownSignature), "MSGAPP_UNKNOWN_SIGNATURE", "MSG_TABLE",
     "File has an unknown signature."},
    {Code(TlxError::WrongLength), "MSGAPP_WRONG_LENGTH", "MSG_TABLE",
     "File has a wrong length stored."},
    {Code(TlxError::ReadOnly), "MSGAPP_READONLY", "MSG_TABLE",
     "File has 'Read Only' attribute checked. Remove such attribute to be able to open it."},
    {Code(TlxError::NameTooLong), "MSGAPP_NAMETOOLONG", "MSG_TABLE",
     "File name exceeds maximum length (40 characters). Please rename such a file to open "
     "it."},
    {Code(TlxError::NoLaps), "MSGAPP_NOLAPSINCLUDED", "MSG_TABLE",
     "It's impossible to open test as it doesn't include any lap."},
    {Code(TlxError::NoChannels), "MSGAPP_NOMEASUREINCLUDED", "MSG_TABLE",
     "It's impossible to open test as it doesn't include any measure."},
    {Code(TlxError::NoRuns), "MSGAPP_NORUNINCLUDED", "MSG_TABLE",
     "It's impossible to open test as it doesn't include any run."},
    {Code(TlxError::ErrorWriting), "MSGAPP_ERRORWRITING", "MSG_TABLE", "Error writing file."},
    {Code(TlxError::ModifyingLaps), "MSGAPP_MODIFYING_LAPS", "MSG_TABLE", "Error modifying laps."},
    {Code(TlxError::BeaconImpossible), "MSG_IMPOSSIBLE", "MSG_TABLE",
     "Test data make impossible to move beacon."},
    {Code(TlxError::BeaconZeroShift), "MSG_ZERO_SHIFT", "MSG_TABLE",
     "Zero distance shift requested."},
    {Code(TlxError::BeaconTooFewLaps), "MSG_TOO_FEW_LAPS", "MSG_TABLE",
     "Too few laps to be able to move beacon."},
    {Code(TlxError::BeaconNoSpeedReference), "MSG_WRONG_DISTCODE", "MSG_TABLE",
     "Reference speed is not selected."},
    {Code(TlxError::Generic), "MSG_GENERIC_ERROR", "MSG_TABLE", "Generic error in TLX operation."},
    {Code(TlxError::BadParam), "MSG_BAD_PARAM", "MSG_TABLE", "Error opening file: missing param."},
    {Code(TlxError::ImportGeneric), "MSG_IMPORT_GENERIC", "MSG_TABLE", "Generic error."},
    {Code(TlxError::ImportCannotOpen), "MSGAPP_ERROR_OPENING_FILE", "MSG_TABLE",
     "Error opening file."},
    {Code(TlxError::ImportEmpty), "MSG_IMPORT_VUOTO", "MSG_TABLE", "File is empty."},
    {Code(TlxError::ImportTooFewChannels), "MSG_IMPORT_POCHEMIS", "MSG_TABLE",
     "Measure number is lower than 2."},
    {Code(TlxError::ImportTooFewSamples), "MSG_IMPORT_POCHICAM", "MSG_TABLE",
     "Samples number is lower than 2."},
    {Code(TlxError::ImportNoTimeOrDistance), "MSG_IMPORT_NO_TD", "MSG_TABLE",
     "Time or distance reference are missing."},
    {Code(TlxError::ImportFrequency), "MSG_IMPORT_FREQ_NC", "MSG_TABLE",
     "Uncompatible sampling frequency."},
}};

// The lookups index the table by code.
constexpr bool EntriesAreIndexedByCode() {
    // If rows 3 and 4 were swapped, i = 3 would find code 4 and the result would be false.
    for (std::size_t i = 0; i < kTlxErrorEntries.size(); ++i) {
        if (kTlxErrorEntries[i].code != static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(EntriesAreIndexedByCode(), "entry i of the error table has code i");
static_assert(Code(TlxError::ImportFrequency) + 1 == kTlxErrorCount,
              "the last code closes the table");

// The 26 entries, index = code.
const std::array<TlxErrorEntry, kTlxErrorCount>& TlxErrorTable();

} // namespace data
