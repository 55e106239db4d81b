#pragma once
// An allocator for large blocks of plain numbers (the sample blocks of an opened test) whose
// memory always comes zeroed: blocks of megabytes straight from the kernel as fresh anonymous
// pages, asked to be backed by huge pages (an hour-long test takes gigabytes, and faulting them in
// four-kilobyte pages costs more than reading the file), smaller ones from calloc.
//
// Because fresh memory is already zero, value-initialising an element writes nothing: resizing a
// vector that has just been emptied of its storage (swapped with an empty one) costs no pass over
// the memory. Growing a vector inside capacity it used before does not zero the elements it gets
// back; give them a value (resize(n, 0), assign) wherever that can happen.

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

void* AllocateZeroed(std::size_t count, std::size_t size);
void FreeZeroed(void* p, std::size_t count, std::size_t size) noexcept;

// Tests: asked before every zeroed block; true makes that allocation fail with std::bad_alloc
// as an exhausted system would. nullptr (the default) removes the hook.
using ZeroedAllocationFaultHook = bool (*)(std::size_t bytes);
void SetZeroedAllocationFaultHookForTests(ZeroedAllocationFaultHook hook) noexcept;

template <class T> class ZeroedAllocator {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "zeroed blocks hold plain numbers");

public:
    using value_type = T;

    ZeroedAllocator() noexcept = default;
    template <class U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateZeroed(n, sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeZeroed(p, n, sizeof(T)); }

    // Value-initialisation: the memory is zero already.
    template <class U> void construct(U*) noexcept {}
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

template <class T> using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

// Copies bytes from source to destination in stretches; when source is the start of a block of
// blockBytes that the zeroed allocator mapped on its own, each stretch's pages go back to the
// system once copied (source then reads zero there). For a source nothing reads again.
void CopyGivingBackSource(void* destination, void* source, std::size_t bytes,
                          std::size_t blockBytes) noexcept;

// Appends the first count elements of from (all when fewer) to to, which must have room for
// them already (reserve), and frees from: moving a block of gigabytes into a larger one holds
// little more than the larger one, never both whole. Nothing is allocated, so nothing throws.
template <class T>
void MoveIntoAndFree(ZeroedVector<T>& from, std::size_t count, ZeroedVector<T>& to) noexcept {
    count = std::min(count, from.size());
    count = std::min(count, to.capacity() - to.size());
    const std::size_t at = to.size();
    to.resize(at + count); // within the capacity: no allocation, nothing written
    CopyGivingBackSource(to.data() + at, from.data(), count * sizeof(T),
                         from.capacity() * sizeof(T));
    ZeroedVector<T>().swap(from);
}

} // namespace platform
