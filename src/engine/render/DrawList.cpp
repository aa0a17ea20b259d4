/*
 * Builds the frame's list of things to draw from the world's drawables and keeps the sorted
 * entries from one frame to the next. Collect takes in components registered since the last call,
 * sorts just those and merges them into the kept entries. Fill then walks the result once,
 * dropping the dead, rereading each order and turning what is visible into items. When an order
 * has changed, Collect sorts everything and runs Fill again, so a quiet frame costs a single pass.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"

namespace hd {

namespace {
// The casts are unchecked, so kind must be the drawKind of c's own class.
int OrderOf(Component* c, int kind) {
    switch (kind) {
        case SpriteRenderer::kDrawKind:
            return static_cast<SpriteRenderer*>(c)->order;
        case ParticleEmitter::kDrawKind:
            return static_cast<ParticleEmitter*>(c)->order;
        case LineRenderer::kDrawKind:
            return static_cast<LineRenderer*>(c)->order;
        case TrailRenderer::kDrawKind:
            return static_cast<TrailRenderer*>(c)->order;
        default:
            return 0;
    }
}
}  // namespace

// Ties fall to creation order: with equal order, object 10 draws before object 12, and on one
// object slot 0 before slot 1. This keeps equal orders from swapping places between frames.
bool DrawList::Before(const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.object != b.object) return a.object < b.object;
    return a.slot < b.slot;
}

void DrawList::Collect(const World& world) {
    // Entries hold raw pointers into one world, so another world's id empties the list and starts
    // the serials again.
    if (world.Id() != worldId_) {
        worldId_ = world.Id();
        lastSerial_ = 0;
        entries_.clear();
    }
    // Newcomers since the last frame (the world lists them in registration order).
    const auto& all = world.Drawables();
    auto from = std::upper_bound(all.begin(), all.end(), lastSerial_,
                                 [](uint64_t s, const World::DrawableEntry& e) { return s < e.serial; });
    fresh_.clear();
    for (auto it = from; it != all.end(); ++it) {
        // Moved on before the skip below, so a component passed over here is not looked at again.
        lastSerial_ = it->serial;
        Component* c = it->component;
        const int kind = c->Class().drawKind;
        if (kind == 5 || !c->Owner().InScene()) continue;  // canvases are drawn with the interface
        const auto& comps = c->Owner().Components();
        uint32_t slot = 0;
        while (slot < comps.size() && comps[slot].get() != c) ++slot;
        fresh_.push_back(
            {OrderOf(c, kind), c->Owner().CreationIndex(), slot, kind, c, &c->Owner(), c->GetHandle()});
    }
    if (!fresh_.empty()) {
        std::sort(fresh_.begin(), fresh_.end(), Before);
        // merge needs both inputs sorted by Before. The kept entries are sorted by the orders
        // stored in them, even if the components have changed theirs since; Fill finds that out.
        merged_.resize(entries_.size() + fresh_.size());
        std::merge(entries_.begin(), entries_.end(), fresh_.begin(), fresh_.end(), merged_.begin(), Before);
        entries_.swap(merged_);
    }
    const bool freed = world.FreeCount() != frees_;
    frees_ = world.FreeCount();
    // The first pass has already dropped freed components and stored the new orders, so the second
    // can sort on them and skip the handle check.
    if (!Fill(world, freed)) {
        std::sort(entries_.begin(), entries_.end(), Before);
        Fill(world, false);
    }
}

bool DrawList::Fill(const World& world, bool freed) {
    // One pass: the destroyed leave, orders are read, the visible become items.
    items_.clear();
    size_t kept = 0;
    bool sorted = true;
    constexpr size_t kAhead = 8;  // thousands of components spread over memory: ask for them early
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!freed && i + kAhead < entries_.size()) {
            __builtin_prefetch(entries_[i + kAhead].component);
            __builtin_prefetch(entries_[i + kAhead].owner);
        }
        Entry e = entries_[i];
        // Freed memory is never touched: the handle says whether the component still lives.
        if (freed && world.Resolve(e.handle) != e.component) continue;
        Component* c = e.component;
        const GameObject& owner = *e.owner;
        if (!owner.InScene()) continue;  // destroyed
        e.order = OrderOf(c, e.kind);
        if (e.order != entries_[i].order) sorted = false;
        // Entries are packed in place; kept never passes i, so nothing unread is overwritten.
        // Hidden components stay in the list and can show again without registering anew.
        entries_[kept++] = e;
        // The walk still goes on to the end, because the sort needs every order refreshed and
        // every dead entry gone.
        if (!sorted) continue;  // a sort and a second pass follow
        if (!c->IsEnabled() || !owner.ActiveInHierarchy() || owner.IsMarked()) continue;
        DrawItem item;
        item.order = e.order;
        switch (e.kind) {
            case SpriteRenderer::kDrawKind: {
                auto* s = static_cast<SpriteRenderer*>(c);
                // Here continue leaves the loop turn, not just the switch: nothing to show means
                // no item, but the entry is kept.
                if (s->shape.empty()) continue;
                item.sprite = s;
                break;
            }
            case ParticleEmitter::kDrawKind: {
                auto* p = static_cast<ParticleEmitter*>(c);
                if (p->ParticleCount() == 0) continue;
                item.particles = p;
                break;
            }
            case LineRenderer::kDrawKind: {
                auto* l = static_cast<LineRenderer*>(c);
                if (l->PointCount() < 2) continue;
                item.line = l;
                break;
            }
            case TrailRenderer::kDrawKind: {
                auto* t = static_cast<TrailRenderer*>(c);
                if (t->VertexCount() < 2) continue;
                item.trail = t;
                break;
            }
            default:
                continue;
        }
        // The index in this frame's drawing order, so it rises without gaps over the listed items.
        item.sequence = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    entries_.resize(kept);
    return sorted;
}

}  // namespace hd
