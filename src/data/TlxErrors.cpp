#include "data/TlxErrors.h"

namespace data {

const std::array<TlxErrorEntry, kTlxErrorCount>& TlxErrorTable() {
    static constexpr std::array<TlxErrorEntry, kTlxErrorCount> kTable = {{
        {0, "MSG_ALL_OK", "MSG_TABLE", "All OK."},
        {1, "MSGAPP_ERROR_OPENING_FILE", "MSG_TABLE", "Error opening file."},
        {2, "MSGAPP_UNKNOWN_VERSION", "MSG_TABLE", "File has an unknown version."},
        {3, "MSG_CHECKSUM_ERROR", "MSG_TABLE",
         "Checksum error while reading the tlx file. Impossible to open it."},
        {4, "MSGAPP_UNKNOWN_SIGNATURE", "MSG_TABLE", "File has an unknown signature."},
        {5, "MSGAPP_WRONG_LENGTH", "MSG_TABLE", "File has a wrong length stored."},
        {6, "MSGAPP_READONLY", "MSG_TABLE",
         "File has 'Read Only' attribute checked. Remove such attribute to be able to open it."},
        {7, "MSGAPP_NAMETOOLONG", "MSG_TABLE",
         "File name exceeds maximum length (40 characters). Please rename such a file to open "
         "it."},
        {8, "MSGAPP_NOLAPSINCLUDED", "MSG_TABLE",
         "It's impossible to open test as it doesn't include any lap."},
        {9, "MSGAPP_NOMEASUREINCLUDED", "MSG_TABLE",
         "It's impossible to open test as it doesn't include any measure."},
        {10, "MSGAPP_NORUNINCLUDED", "MSG_TABLE",
         "It's impossible to open test as it doesn't include any run."},
        {11, "MSGAPP_ERRORWRITING", "MSG_TABLE", "Error writing file."},
        {12, "MSGAPP_MODIFYING_LAPS", "MSG_TABLE", "Error modifying laps."},
        {13, "MSG_IMPOSSIBLE", "MSG_TABLE", "Test data make impossible to move beacon."},
        {14, "MSG_ZERO_SHIFT", "MSG_TABLE", "Zero distance shift requested."},
        {15, "MSG_TOO_FEW_LAPS", "MSG_TABLE", "Too few laps to be able to move beacon."},
        {16, "MSG_WRONG_DISTCODE", "MSG_TABLE", "Reference speed is not selected."},
        {17, "MSG_GENERIC_ERROR", "MSG_TABLE", "Generic error in TLX operation."},
        {18, "MSG_BAD_PARAM", "MSG_TABLE", "Error opening file: missing param."},
        {19, "MSG_IMPORT_GENERIC", "MSG_TABLE", "Generic error."},
        {20, "MSGAPP_ERROR_OPENING_FILE", "MSG_TABLE", "Error opening file."},
        {21, "MSG_IMPORT_VUOTO", "MSG_TABLE", "File is empty."},
        {22, "MSG_IMPORT_POCHEMIS", "MSG_TABLE", "Measure number is lower than 2."},
        {23, "MSG_IMPORT_POCHICAM", "MSG_TABLE", "Samples number is lower than 2."},
        {24, "MSG_IMPORT_NO_TD", "MSG_TABLE", "Time or distance reference are missing."},
        {25, "MSG_IMPORT_FREQ_NC", "MSG_TABLE", "Uncompatible sampling frequency."},
    }};
    return kTable;
}

} // namespace data
