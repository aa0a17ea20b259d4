#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/BlockPool.h"

namespace hd {

class World;

// Identity of an object or component inside one world. A slot is reused only with a new
// generation, so a stale handle never resolves to a newcomer.
struct Handle {
    uint32_t world = 0;
    uint32_t index = 0;
    uint32_t gen = 0;
    bool operator==(const Handle&) const = default;
    bool IsNull() const { return world == 0; }
};

// Base of GameObject and Component: everything a Ref can point at.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Objects and components live in pooled blocks (see BlockPool).
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }

    // A component gets its handle when first asked: most spawned ones never are.
    const Handle& GetHandle() const {
        if (handle_.world == 0 && world_) RegisterLate();
        return handle_;
    }
    World& GetWorld() const { return *world_; }
    bool HasWorld() const { return world_ != nullptr; }

private:
    friend class World;
    void RegisterLate() const;
    mutable Handle handle_;
    World* world_ = nullptr;
};

// A world's entry for one handle index: the object there and the generation a handle needs.
struct HandleSlot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};

// The slot table of the world a handle was last resolved in: nearly every handle of a frame
// names that world, and is then read here without a call.
struct LastHandleWorld {
    static inline const std::vector<HandleSlot> kNone;
    static inline uint32_t id = 0;
    static inline const std::vector<HandleSlot>* slots = &kNone;
};

// Handles of any other world (and null ones).
Object* ResolveHandleElsewhere(const Handle& h);

// Resolves a handle to its live object, or null when the object is gone or its world is.
inline Object* ResolveHandle(const Handle& h) {
    if (h.world != LastHandleWorld::id) return h.world ? ResolveHandleElsewhere(h) : nullptr;
    const std::vector<HandleSlot>& slots = *LastHandleWorld::slots;
    if (h.index >= slots.size()) return nullptr;
    const HandleSlot& s = slots[h.index];
    return s.gen == h.gen ? s.ptr : nullptr;
}

}  // namespace hd
