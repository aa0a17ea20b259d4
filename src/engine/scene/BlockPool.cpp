#include "engine/scene/BlockPool.h"

#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HD_PLAIN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HD_PLAIN_ALLOCATOR 1
#endif
#endif

namespace hd {

#ifdef HD_PLAIN_ALLOCATOR

void* BlockPool::Allocate(std::size_t size) {
    return ::operator new(size);
}
void BlockPool::Free(void* p, std::size_t size) noexcept {
    ::operator delete(p);
}
void BlockPool::KeepRoom() {}

#else

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 2048;  // larger blocks are rare: the plain allocator has them
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunkBytes = 32 * 1024;

// The link lies in the free block's own first bytes, so a list costs no extra memory.
struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    FreeBlock* free[kClasses] = {};
    // Blocks of the newest chunk not handed out yet: carved as asked, so a chunk kept in reserve
    // costs address space, not resident memory, until play needs it.
    unsigned char* next[kClasses] = {};
    unsigned char* end[kClasses] = {};
    std::size_t freeCount[kClasses] = {};
    std::vector<void*> chunks;  // kept to the end of the thread; blocks may outlive it elsewhere

    static std::size_t PerChunk(std::size_t size) { return kChunkBytes / size > 8 ? kChunkBytes / size : 8; }

    void Refill(std::size_t cls) {
        const std::size_t size = (cls + 1) * kGrain;
        const std::size_t count = PerChunk(size);
        auto* chunk = static_cast<unsigned char*>(::operator new(size* count));
        chunks.push_back(chunk);
        next[cls] = chunk;
        end[cls] = chunk + size * count;
    }
};

Pools& ThisThread() {
    // Never destroyed: a block freed during another static's destruction still finds its list.
    thread_local Pools* pools = new Pools();
    return *pools;
}
}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t cls = (size - 1) / kGrain;
    Pools& p = ThisThread();
    if (FreeBlock* b = p.free[cls]) {
        p.free[cls] = b->next;
        --p.freeCount[cls];
        return b;
    }
    if (p.next[cls] == p.end[cls]) p.Refill(cls);
    void* b = p.next[cls];
    p.next[cls] += (cls + 1) * kGrain;
    return b;
}

void BlockPool::Free(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(ptr);
        return;
    }
    const std::size_t cls = (size - 1) / kGrain;
    Pools& p = ThisThread();
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.free[cls];
    p.free[cls] = b;
    ++p.freeCount[cls];
}

void BlockPool::KeepRoom() {
    Pools& p = ThisThread();
    if (p.chunks.capacity() < p.chunks.size() + kClasses) p.chunks.reserve(2 * (p.chunks.size() + kClasses));
    // Each size in use gets a chunk's worth of blocks ahead, so that a busier moment than any
    // before does not reach the system allocator in play.
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        if (!p.end[cls]) continue;
        const std::size_t size = (cls + 1) * kGrain;
        const auto carved = static_cast<std::size_t>(p.end[cls] - p.next[cls]) / size;
        if (p.freeCount[cls] + carved >= Pools::PerChunk(size)) continue;
        for (; p.next[cls] != p.end[cls]; p.next[cls] += size) Free(p.next[cls], size);
        p.Refill(cls);
    }
}

#endif

}  // namespace hd
