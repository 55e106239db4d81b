/*
 * Hands out the compile-time error table by reference, without copying it.
 */
#include "data/TlxErrors.h"

namespace data {

const std::array<TlxErrorEntry, kTlxErrorCount>& TlxErrorTable() {
    return kTlxErrorEntries;
}

} // namespace data
