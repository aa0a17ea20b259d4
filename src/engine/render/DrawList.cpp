#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace hd {

void DrawList::Collect(const World& world) {
    items_.clear();
    for (const auto& obj : world.Objects()) {
        if (!obj->ActiveInHierarchy() || obj->IsMarked()) continue;
        for (const auto& c : obj->Components()) {
            if (!c->IsEnabled()) continue;
            DrawItem item;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                if (s->shape.empty()) continue;
                item.order = s->order;
                item.sprite = s;
            } else if (auto* p = dynamic_cast<ParticleEmitter*>(c.get())) {
                if (p->ParticleCount() == 0) continue;
                item.order = p->order;
                item.particles = p;
            } else if (auto* l = dynamic_cast<LineRenderer*>(c.get())) {
                if (l->PointCount() < 2) continue;
                item.order = l->order;
                item.line = l;
            } else if (auto* t = dynamic_cast<TrailRenderer*>(c.get())) {
                if (t->VertexCount() < 2) continue;
                item.order = t->order;
                item.trail = t;
            } else {
                continue;
            }
            item.sequence = static_cast<int>(items_.size());
            items_.push_back(item);
        }
    }
    // std::sort rather than stable_sort: the latter takes a scratch buffer on every call.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
}

}  // namespace hd
