#include "support/AllocationFault.h"

#include "platform/ZeroedAllocator.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<bool> s_armed{false};
std::atomic<std::uint64_t> s_count{0};
std::atomic<std::uint64_t> s_failAt{0};
std::atomic<bool> s_fired{false};
std::atomic<bool> s_firedElsewhere{false};
std::atomic<std::thread::id> s_owner{};

// True when this allocation is the one to fail.
bool CountAndDecide() noexcept {
    if (!s_armed.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::uint64_t n = s_count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n == s_failAt.load(std::memory_order_relaxed)) {
        s_firedElsewhere.store(std::this_thread::get_id() != s_owner.load(),
                               std::memory_order_relaxed);
        s_fired.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

bool ZeroedFault(std::size_t) {
    return CountAndDecide();
}

// The blocks a ScopedFreeWatch follows: address, frees, and the allocation count at the first
// free. A watched block that is given out again is no longer followed.
constexpr std::size_t kWatchSlots = 8;
std::atomic<bool> s_watching{false};
std::array<std::atomic<const void*>, kWatchSlots> s_watched{};
std::array<std::atomic<int>, kWatchSlots> s_frees{};
std::array<std::atomic<std::uint64_t>, kWatchSlots> s_countAtFree{};
std::array<std::atomic<bool>, kWatchSlots> s_reused{};

void NoteAllocation(const void* p) noexcept {
    if (!s_watching.load(std::memory_order_relaxed)) {
        return;
    }
    for (std::size_t i = 0; i < kWatchSlots; ++i) {
        if (s_watched[i].load(std::memory_order_relaxed) == p) {
            s_reused[i].store(true, std::memory_order_relaxed);
        }
    }
}

void Release(void* p) noexcept {
    if (p != nullptr && s_watching.load(std::memory_order_relaxed)) {
        for (std::size_t i = 0; i < kWatchSlots; ++i) {
            if (s_watched[i].load(std::memory_order_relaxed) == p &&
                !s_reused[i].load(std::memory_order_relaxed)) {
                if (s_frees[i].fetch_add(1, std::memory_order_relaxed) == 0) {
                    s_countAtFree[i].store(s_count.load(std::memory_order_relaxed),
                                           std::memory_order_relaxed);
                }
            }
        }
    }
    std::free(p);
}

void* Allocate(std::size_t size) {
    if (CountAndDecide()) {
        throw std::bad_alloc();
    }
    // malloc(0) may give null; operator new must give a distinct pointer.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    NoteAllocation(p);
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (CountAndDecide()) {
        throw std::bad_alloc();
    }
    const auto a = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded != 0 ? rounded : a);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    NoteAllocation(p);
    return p;
}

} // namespace

namespace testsupport {

ScopedAllocationFault::ScopedAllocationFault(std::uint64_t failAt) {
    s_count.store(0, std::memory_order_relaxed);
    s_failAt.store(failAt, std::memory_order_relaxed);
    s_fired.store(false, std::memory_order_relaxed);
    s_firedElsewhere.store(false, std::memory_order_relaxed);
    s_owner.store(std::this_thread::get_id());
    platform::SetZeroedAllocationFaultHookForTests(&ZeroedFault);
    s_armed.store(true, std::memory_order_seq_cst);
}

ScopedAllocationFault::~ScopedAllocationFault() {
    s_armed.store(false, std::memory_order_seq_cst);
    platform::SetZeroedAllocationFaultHookForTests(nullptr);
}

std::uint64_t ScopedAllocationFault::Count() const {
    return s_count.load(std::memory_order_relaxed);
}

bool ScopedAllocationFault::Fired() const {
    return s_fired.load(std::memory_order_relaxed);
}

bool ScopedAllocationFault::FiredOnAnotherThread() const {
    return s_firedElsewhere.load(std::memory_order_relaxed);
}

ScopedFreeWatch::ScopedFreeWatch(std::initializer_list<const void*> blocks) {
    std::size_t i = 0;
    for (const void* block : blocks) {
        if (i == kWatchSlots) {
            break;
        }
        s_watched[i].store(block);
        s_frees[i].store(0);
        s_countAtFree[i].store(0);
        s_reused[i].store(false);
        ++i;
    }
    for (; i < kWatchSlots; ++i) {
        s_watched[i].store(nullptr);
    }
    s_watching.store(true, std::memory_order_seq_cst);
}

ScopedFreeWatch::~ScopedFreeWatch() {
    s_watching.store(false, std::memory_order_seq_cst);
    for (auto& watched : s_watched) {
        watched.store(nullptr);
    }
}

int ScopedFreeWatch::Frees(const void* block) const {
    for (std::size_t i = 0; i < kWatchSlots; ++i) {
        if (block != nullptr && s_watched[i].load() == block) {
            return s_frees[i].load();
        }
    }
    return -1;
}

std::uint64_t ScopedFreeWatch::AllocationsBeforeFree(const void* block) const {
    for (std::size_t i = 0; i < kWatchSlots; ++i) {
        if (block != nullptr && s_watched[i].load() == block) {
            return s_countAtFree[i].load();
        }
    }
    return 0;
}

} // namespace testsupport

// The replaced global allocation functions: plain malloc and free beneath, so that the address
// sanitizer, which intercepts those, still fences every block.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
