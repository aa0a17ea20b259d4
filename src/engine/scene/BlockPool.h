#pragma once
#include <cstddef>
#include <vector>

namespace hd {

// Memory of objects and components: blocks of one size each come from shared chunks and go back
// to a free list of their size, so spawning and destroying in play do not reach the system
// allocator once warm. Per thread; a block may be freed on another thread than made it.
// Sanitizer builds use the plain allocator, so use-after-free stays detectable.
class BlockPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    // Room ahead for every block size in use; called where a pause costs nothing (a scene load).
    static void KeepRoom();
};

// An allocator on the pool, for small lists that templates give their copies (a copy's list is
// then made without the system allocator).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace hd
