#include "platform/ZeroedAllocator.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANALYSIS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ANALYSIS_ADDRESS_SANITIZER 1
#endif

#if defined(ANALYSIS_ADDRESS_SANITIZER)
// Under the address sanitizer every block comes from calloc, which it fences.
constexpr std::size_t kMappedBlockBytes = std::numeric_limits<std::size_t>::max();
#else
// From here on a block is mapped on its own: fresh pages are zero, and a huge page (2 MiB) fits.
constexpr std::size_t kMappedBlockBytes = std::size_t{4} << 20;
#endif

std::atomic<ZeroedAllocationFaultHook> s_faultHook{nullptr};

// Stretches of whole huge pages, so that giving them back splits none; two of them, so that a
// move holds little more than the larger block at any moment.
constexpr std::size_t kGiveBackStretch = std::size_t{4} << 20;

} // namespace

void CopyGivingBackSource(void* destination, void* source, std::size_t bytes,
                          std::size_t blockBytes) noexcept {
    auto* to = static_cast<char*>(destination);
    auto* from = static_cast<char*>(source);
    if (blockBytes < kMappedBlockBytes || bytes < kGiveBackStretch) {
        if (bytes > 0) {
            std::memcpy(to, from, bytes);
        }
        return;
    }
    // A mapped block starts on a page: every stretch but the last is whole pages.
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t n = std::min(kGiveBackStretch, bytes - done);
        std::memcpy(to + done, from + done, n);
        if (n == kGiveBackStretch) {
            (void)::madvise(from + done, n, MADV_DONTNEED);
        }
        done += n;
    }
}

void SetZeroedAllocationFaultHookForTests(ZeroedAllocationFaultHook hook) noexcept {
    s_faultHook.store(hook, std::memory_order_relaxed);
}

void* AllocateZeroed(std::size_t count, std::size_t size) {
    if (count == 0) {
        count = 1;
    }
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
        throw std::bad_array_new_length();
    }
    const std::size_t bytes = count * size;
    if (const ZeroedAllocationFaultHook hook = s_faultHook.load(std::memory_order_relaxed);
        hook != nullptr && hook(bytes)) {
        throw std::bad_alloc();
    }
    if (bytes < kMappedBlockBytes) {
        void* p = std::calloc(count, size);
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return p;
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Only advice: without transparent huge pages the block is simply made of small pages.
    (void)::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void FreeZeroed(void* p, std::size_t count, std::size_t size) noexcept {
    if (p == nullptr) {
        return;
    }
    if (count == 0) {
        count = 1;
    }
    const std::size_t bytes = count * size;
    if (bytes < kMappedBlockBytes) {
        std::free(p);
    } else {
        (void)::munmap(p, bytes);
    }
}

} // namespace platform
