/*
 * Trims the C library heap, keeping no padding at its top.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory() noexcept {
    (void)::malloc_trim(0);
}

} // namespace platform
