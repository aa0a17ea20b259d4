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

#else

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 2048;  // larger blocks are rare: the plain allocator has them
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunkBytes = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    FreeBlock* free[kClasses] = {};
    std::vector<void*> chunks;  // kept to the end of the thread; blocks may outlive it elsewhere

    void Refill(std::size_t cls) {
        const std::size_t size = (cls + 1) * kGrain;
        const std::size_t count = kChunkBytes / size > 8 ? kChunkBytes / size : 8;
        auto* chunk = static_cast<unsigned char*>(::operator new(size* count));
        chunks.push_back(chunk);
        for (std::size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
            b->next = free[cls];
            free[cls] = b;
        }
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
    if (!p.free[cls]) p.Refill(cls);
    FreeBlock* b = p.free[cls];
    p.free[cls] = b->next;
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
}

#endif

}  // namespace hd
