#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"

namespace hd {

class World;
class Component;
class GameObject;
class SpriteRenderer;
class ParticleEmitter;
class LineRenderer;
class TrailRenderer;

// One drawable of the scene; exactly one of the pointers is set.
struct DrawItem {
    int order = 0;
    int sequence = 0;  // creation rank among this frame's drawables
    SpriteRenderer* sprite = nullptr;
    ParticleEmitter* particles = nullptr;
    LineRenderer* line = nullptr;
    TrailRenderer* trail = nullptr;
};

// The world's drawables in drawing order: by sorting order, then creation order (of objects,
// then of components on an object). Only active and enabled drawables with something to show
// are listed. The list is kept between frames: new drawables are merged in, gone ones dropped,
// and it is sorted again only when an order changes; collecting does not allocate once warm.
class DrawList {
public:
    void Collect(const World& world);
    const std::vector<DrawItem>& Items() const { return items_; }

private:
    struct Entry {
        int order;
        uint64_t object;  // the owner's creation index
        uint32_t slot;    // place among the owner's components
        int kind;         // ClassInfo::drawKind
        Component* component;
        const GameObject* owner;
        Handle handle;  // tells a freed component from a live one without touching it
    };
    static bool Before(const Entry& a, const Entry& b);
    // Items from the entries; false (and stops) when an order has changed since the last sort.
    bool Fill(const World& world, bool freed);

    std::vector<Entry> entries_, fresh_, merged_;
    std::vector<DrawItem> items_;
    uint32_t worldId_ = 0;
    uint64_t lastSerial_ = 0;
    uint64_t frees_ = 0;
};

}  // namespace hd
