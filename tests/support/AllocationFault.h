#pragma once
// Out-of-memory for tests: while a guard lives, every allocation (the global operator new in all
// its forms, replaced in this library, and the zeroed sample blocks of the platform layer) is
// counted, and the chosen one fails with std::bad_alloc as an exhausted system would. The guard
// removes itself at the end of its scope, so a failing assertion never leaves it armed. A free
// watch beside it tells which blocks were given back, and when.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace testsupport {

class ScopedAllocationFault {
public:
    // failAt: the 1-based number of the allocation that fails; 0 only counts.
    explicit ScopedAllocationFault(std::uint64_t failAt = 0);
    ~ScopedAllocationFault();
    ScopedAllocationFault(const ScopedAllocationFault&) = delete;
    ScopedAllocationFault& operator=(const ScopedAllocationFault&) = delete;

    // Allocations asked for since the guard was made, the failed one included.
    [[nodiscard]] std::uint64_t Count() const;
    [[nodiscard]] bool Fired() const;
    // The failed allocation was asked for by another thread than the one that made the guard.
    [[nodiscard]] bool FiredOnAnotherThread() const;
};

// Follows up to eight blocks by address while it lives: how often each is freed (by any form of
// operator delete), and how many allocations a ScopedAllocationFault had counted when it first
// was, so a test can tell that an object went before its replacement was made. A block that is
// given out again stops being followed, so its later frees are not counted.
class ScopedFreeWatch {
public:
    explicit ScopedFreeWatch(std::initializer_list<const void*> blocks);
    ~ScopedFreeWatch();
    ScopedFreeWatch(const ScopedFreeWatch&) = delete;
    ScopedFreeWatch& operator=(const ScopedFreeWatch&) = delete;

    // -1 (and 0) for a block that is not followed, such as a ninth one.
    [[nodiscard]] int Frees(const void* block) const;
    [[nodiscard]] std::uint64_t AllocationsBeforeFree(const void* block) const;
};

// Runs an operation with its n-th allocation failing, for n = 1, 2, ... until a run needs
// fewer than n allocations: that last run is the clean one, and its count is returned. prepare
// sets each run up (outside the fault); check follows every failed run. run must allocate
// nothing of its own.
template <class Prepare, class Run, class Check>
std::uint64_t SweepAllocationFailures(Prepare prepare, Run run, Check check) {
    for (std::uint64_t n = 1;; ++n) {
        prepare();
        bool fired = false;
        {
            ScopedAllocationFault fault(n);
            run();
            fired = fault.Fired();
        }
        if (!fired) {
            return n - 1;
        }
        SCOPED_TRACE("allocation " + std::to_string(n));
        check();
        if (::testing::Test::HasFatalFailure()) {
            return n;
        }
    }
}

} // namespace testsupport
