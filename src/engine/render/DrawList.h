#pragma once
#include <vector>

namespace hd {

class World;
class Component;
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
// are listed. The list is reused between frames, so collecting does not allocate once warm.
class DrawList {
public:
    void Collect(const World& world);
    const std::vector<DrawItem>& Items() const { return items_; }

private:
    std::vector<DrawItem> items_;
};

}  // namespace hd
