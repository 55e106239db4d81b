#pragma once
// The C library keeps memory freed inside its heap for later allocations instead of handing it
// back, so a step that frees its working data and then allocates large blocks elsewhere (fresh
// pages from the kernel) holds both at once. Returning the freed pages between such steps keeps
// the process's peak at what it really uses.

namespace platform {

// Hands the free pages of the heap back to the system (their addresses stay valid for later
// allocations, which fault fresh zero pages in). Costs a walk over the heap's free lists.
void ReturnFreedMemory() noexcept;

} // namespace platform
