#pragma once
#include <cstddef>

namespace hd {

// Memory of objects and components: blocks of one size each come from shared chunks and go back
// to a free list of their size, so spawning and destroying in play do not reach the system
// allocator once warm. Per thread; a block may be freed on another thread than made it.
// Sanitizer builds use the plain allocator, so use-after-free stays detectable.
class BlockPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};

}  // namespace hd
