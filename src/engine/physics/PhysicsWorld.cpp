#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/QueryGrid.h"
#include "engine/physics/TriggerPairs.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace hd {

using physics::kComponentBits;
using physics::kMaxLayers;

// The slots of the registered colliders and their world shapes, shared by the trigger-pair
// finder (this step's pairs) and the query grid (shapes kept between steps).
struct PhysicsWorld::State {
    explicit State(World& w) : queries(proxies, live, w) {}
    std::vector<ColliderProxy> proxies;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> used;  // the slots not free, ascending: a step passes over no free one
    std::vector<uint32_t> retired;
    size_t live = 0;
    uint64_t forgets = 0;  // grows whenever an object's colliders are dropped for destruction
    bool dispatching = false;
    TriggerPairs pairs{proxies};
    QueryGrid queries;
    std::vector<std::unique_ptr<ColliderProxy::PolyCache>> sparePolys;  // made by Reserve for slots to come

    static uint8_t ChannelOf(int layer) {
        return layer >= 0 && layer < kMaxLayers ? static_cast<uint8_t>(layer) : TransformNotes::kIgnored;
    }
    void ReleaseRetired();
};

void PhysicsWorld::State::ReleaseRetired() {
    if (retired.empty()) return;
    for (uint32_t slot : retired) {
        ColliderProxy& p = proxies[slot];
        queries.Unlink(slot);
        if (p.state == ProxyState::Exiting) p.collider->proxy_ = -1;
        p.Clear();
        freeSlots.push_back(slot);
    }
    retired.clear();
    std::erase_if(used, [this](uint32_t slot) { return proxies[slot].state == ProxyState::Free; });
    pairs.Freed();
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), s_(std::make_unique<State>(world)) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered must not point at a physics world that is gone.
    for (ColliderProxy& p : s_->proxies)
        if (p.collider && (p.state == ProxyState::Live || p.state == ProxyState::Exiting))
            p.collider->proxy_ = -1;
}

void PhysicsWorld::Watch(Collider& c) {
    Transform& t = c.Owner().transform;
    if (t.channel_ != TransformNotes::kParents) t.Watch(State::ChannelOf(c.Owner().Layer()));
    for (GameObject* p = t.parent_; p; p = p->transform.parent_) p->transform.WatchAsParent();
    // An object with one collider reports it without a look through its components.
    uint32_t slot = Transform::kNoSlot;
    int n = 0;
    for (const auto& comp : c.Owner().Components())
        if (s_->queries.IsCollider(*comp) && static_cast<const Collider&>(*comp).proxy_ >= 0) {
            ++n;
            slot = static_cast<uint32_t>(static_cast<const Collider&>(*comp).proxy_);
        }
    t.slot_ = n == 1 && slot < Transform::kNoSlot ? slot : Transform::kNoSlot;
}

void PhysicsWorld::Reserve(size_t colliders) {
    State& s = *s_;
    s.proxies.reserve(colliders);
    s.freeSlots.reserve(colliders);
    s.used.reserve(colliders);
    s.retired.reserve(colliders);
    s.pairs.UseProject(world_.GetProject(), world_.ProjectRevision());  // which layers take part
    s.pairs.Reserve(colliders);
    s.queries.Reserve(colliders);
    while (s.proxies.size() + s.sparePolys.size() < colliders) {
        auto& p = s.sparePolys.emplace_back(std::make_unique<ColliderProxy::PolyCache>());
        p->points.reserve(Collider::kMaxPolygonPoints);
    }
}

void PhysicsWorld::Register(Collider& c) {
    State& s = *s_;
    if (c.proxy_ >= 0) {
        ColliderProxy& p = s.proxies[static_cast<size_t>(c.proxy_)];
        if (p.state == ProxyState::Exiting) {
            p.state = ProxyState::Live;  // back before the next step: its pairs simply go on
            ++s.live;
            Watch(c);
            s.queries.Changed(static_cast<uint32_t>(c.proxy_));
        }
        return;
    }
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
        s.used.insert(std::upper_bound(s.used.begin(), s.used.end(), slot), slot);
    } else {
        slot = static_cast<uint32_t>(s.proxies.size());
        // Made with the slot, not when it first holds a polygon: which slot a collider gets
        // depends on what was freed before, so a lazy cache would be made at any moment in play.
        ColliderProxy& fresh = s.proxies.emplace_back();
        if (!s.sparePolys.empty()) {
            fresh.poly = std::move(s.sparePolys.back());
            s.sparePolys.pop_back();
        } else {
            fresh.poly = std::make_unique<ColliderProxy::PolyCache>();
            fresh.poly->points.reserve(Collider::kMaxPolygonPoints);  // the slot's later shapes fit
        }
        s.queries.AddSlot();
        if (s.used.capacity() < s.proxies.capacity()) s.used.reserve(s.proxies.capacity());
        s.used.push_back(slot);
    }
    const auto& comps = c.Owner().Components();
    uint64_t place = 0;
    while (place < comps.size() && comps[place].get() != &c) ++place;
    ColliderProxy& p = s.proxies[slot];
    p.Adopt(c);
    p.handle = c.GetHandle();
    p.order =
        (c.Owner().CreationIndex() << kComponentBits) | std::min<uint64_t>(place, (1u << kComponentBits) - 1);
    p.state = ProxyState::Live;
    p.kind = ProxyShape::None;
    c.proxy_ = static_cast<int>(slot);
    s.pairs.Added(slot);
    ++s.live;
    Watch(c);
    s.queries.Changed(slot);
}

void PhysicsWorld::Unregister(Collider& c, bool silent) {
    if (c.proxy_ < 0) return;
    State& s = *s_;
    ColliderProxy& p = s.proxies[static_cast<size_t>(c.proxy_)];
    if (p.state == ProxyState::Live) --s.live;
    if (silent || c.Owner().IsMarked()) {
        // Destroyed: the proxy waits for the next step to drop its pairs, without its collider.
        p.state = ProxyState::Dead;
        p.collider = nullptr;
        s.queries.Unlink(static_cast<uint32_t>(c.proxy_));
        c.proxy_ = -1;
        ++s.forgets;
    } else {
        // Disabled: the next step sends exits for its pairs.
        p.state = ProxyState::Exiting;
    }
}

void PhysicsWorld::ForgetObject(GameObject& obj) {
    ++s_->forgets;
    // Every destroyed object comes here: its class tells a collider (nothing derives from it)
    // without a dynamic_cast per component.
    static const ClassInfo* collider = ClassRegistry::Get().FindType(typeid(Collider));
    for (const auto& comp : obj.Components()) {
        if (collider ? &comp->Class() != collider : !dynamic_cast<Collider*>(comp.get())) continue;
        Unregister(static_cast<Collider&>(*comp), true);
    }
}

void PhysicsWorld::NoteMoved(GameObject& obj, int channel) {
    State& s = *s_;
    // Before the first query nothing is kept: the first one files every shape.
    if (!s.queries.Built()) return;
    if (channel == TransformNotes::kParents) {
        s.queries.NoteParentMoved(obj.GetHandle());
        return;
    }
    if (channel < 0 || channel >= kMaxLayers) return;
    // The slot may belong to someone else by now when this object's collider has gone since;
    // refreshing that one does no harm.
    if (obj.transform.slot_ != Transform::kNoSlot) {
        if (obj.transform.slot_ < s.queries.Records()) s.queries.NoteMoved(obj.transform.slot_, channel);
        return;
    }
    for (const auto& comp : obj.Components()) {
        if (!s.queries.IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) s.queries.NoteMoved(static_cast<uint32_t>(slot), channel);
    }
}

void PhysicsWorld::LayerChanged(GameObject& obj) {
    State& s = *s_;
    Transform& t = obj.transform;
    if (t.channel_ != TransformNotes::kParents) t.Watch(State::ChannelOf(obj.Layer()));
    for (const auto& comp : obj.Components()) {
        if (!s.queries.IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot < 0) continue;
        s.proxies[static_cast<size_t>(slot)].layer = obj.Layer();
        s.queries.Changed(static_cast<uint32_t>(slot));
    }
}

void PhysicsWorld::ComponentAdded(GameObject& obj) {
    State& s = *s_;
    for (const auto& comp : obj.Components()) {
        if (!s.queries.IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) s.proxies[static_cast<size_t>(slot)].Listen();
    }
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (c.proxy_ < 0) return;
    s_->proxies[static_cast<size_t>(c.proxy_)].ShapeChanged();
    s_->queries.Changed(static_cast<uint32_t>(c.proxy_));
}

size_t PhysicsWorld::PairCount() const {
    return s_->pairs.PairCount();
}
size_t PhysicsWorld::ColliderCount() const {
    return s_->live;
}

uint32_t PhysicsWorld::LayerMask(const std::string& layerName) const {
    int i = world_.GetProject().LayerIndex(layerName);
    return i >= 0 && i < kMaxLayers ? 1u << i : 0u;
}

Collider* PhysicsWorld::Resolve(const Handle& h) const {
    return static_cast<Collider*>(world_.Resolve(h));
}

void PhysicsWorld::Step() {
    State& s = *s_;
    if (s.dispatching) return;  // a handler stepping the world again: the outer step goes on
    s.queries.Stepped();
    s.pairs.UseProject(world_.GetProject(), world_.ProjectRevision());
    s.pairs.Begin();
    constexpr uint32_t kAhead = 8;  // transforms live in their objects, all over the heap
    const uint32_t* used = s.used.data();
    for (size_t k = 0, n = s.used.size(); k < n; ++k) {
        const uint32_t i = used[k];
        if (k + kAhead < n) {
            if (const Transform* t = s.proxies[used[k + kAhead]].tf) {
                __builtin_prefetch(t);
                __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(Transform) - 1);
            }
        }
        ColliderProxy& p = s.proxies[i];
        if (p.state != ProxyState::Live) {
            if (p.state != ProxyState::Free) s.retired.push_back(i);
            continue;
        }
        const int l = p.layer;
        if (l < 0 || l >= kMaxLayers || !s.pairs.Collides(l) || !p.Refresh()) continue;
        s.pairs.Enter(i, l);
    }
    s.pairs.Find();
    s.ReleaseRetired();
    s.pairs.Finish();
    Dispatch();
}

// Components known not to hear triggers are passed over without a look at their class; ones
// added since the proxy looked (by a handler, say) are looked at.
inline PhysicsWorld::Hearing PhysicsWorld::Heard(GameObject& obj, Collider& c, uint64_t hearing,
                                                 uint32_t heard) {
    if (obj.Components().size() == heard) return {hearing, heard};
    if (c.proxy_ < 0) return {};
    ColliderProxy& p = s_->proxies[static_cast<size_t>(c.proxy_)];
    p.Listen();
    return {p.hearing, p.heard};
}

inline bool PhysicsWorld::Quiet(const GameObject& obj, const Hearing& h) {
    return h.bits == 0 && h.of <= 64 && obj.Components().size() == h.of;
}

void PhysicsWorld::Dispatch() {
    State& s = *s_;
    s.dispatching = true;
    // Handlers may spawn, destroy, enable and disable. Objects are freed only by a destroy flush,
    // which tells us first (ForgetObject): while `forgets` stands still the pointers taken when
    // the events were made are good; after a flush every call resolves the handles again.
    const uint64_t made = s.forgets;
    const std::vector<TriggerPairs::Event>& events = s.pairs.Events();
    constexpr size_t kAhead = 8;  // objects are looked at in event order, far apart in memory
    for (size_t i = 0; i < events.size(); ++i) {
        const TriggerPairs::Event& e = events[i];
        bool fresh = s.forgets == made;
        if (fresh && i + kAhead < events.size()) {
            __builtin_prefetch(events[i + kAhead].oa);
            __builtin_prefetch(events[i + kAhead].ob);
        }
        Collider* a = fresh ? e.a : Resolve(e.ha);
        Collider* b = fresh ? e.b : Resolve(e.hb);
        if (!a || !b) continue;
        GameObject& oa = fresh ? *e.oa : a->Owner();
        GameObject& ob = fresh ? *e.ob : b->Owner();
        if (oa.IsMarked() || ob.IsMarked()) continue;
        const int kind = e.kind;
        const Handle ha = e.ha, hb = e.hb;  // a handler may grow the list under e
        Hearing hearA = Heard(oa, *a, e.hearingA, e.heardA), hearB = Heard(ob, *b, e.hearingB, e.heardB);
        uint64_t now = s.forgets;
        if (!Quiet(oa, hearA)) Deliver(kind, ha, hb, a, b, oa, hearA, now);
        if (s.forgets != now || !Quiet(ob, hearB)) Deliver(kind, hb, ha, b, a, ob, hearB, now);
    }
    s.dispatching = false;
}

void PhysicsWorld::Deliver(int kind, const Handle& self, const Handle& other, Collider* me, Collider* them,
                           GameObject& mine, Hearing hearing, uint64_t validAt) {
    // Nobody to hear it, unless a flush or a new component came since the counting.
    if (hearing.bits == 0 && hearing.of <= 64 && s_->forgets == validAt &&
        mine.Components().size() == hearing.of)
        return;
    const size_t known = std::min<size_t>(hearing.of, 64);
    for (size_t i = 0;; ++i) {
        if (s_->forgets != validAt) {
            me = Resolve(self);
            them = Resolve(other);
            validAt = s_->forgets;
            if (!me || !them) return;
        }
        const auto& comps = me->Owner().Components();
        if (i >= comps.size()) return;
        if (i < known && !((hearing.bits >> i) & 1)) continue;
        Component* c = comps[i].get();
        if (!c->Class().handlesTriggers || !c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case TriggerPairs::kEnter:
                c->OnTriggerEnter(*them);
                break;
            case TriggerPairs::kStay:
                c->OnTriggerStay(*them);
                break;
            default:
                c->OnTriggerExit(*them);
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider* PhysicsWorld::OverlapPoint(Vec2 p, uint32_t layerMask) {
    return s_->queries.OverlapPoint(p, layerMask);
}
Collider* PhysicsWorld::OverlapPointLinear(Vec2 p, uint32_t layerMask) {
    return s_->queries.OverlapPointLinear(p, layerMask);
}
bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit) {
    return s_->queries.Raycast(origin, direction, length, layerMask, hit);
}
bool PhysicsWorld::RaycastLinear(Vec2 origin, Vec2 direction, float length, uint32_t layerMask,
                                 RaycastHit* hit) {
    return s_->queries.RaycastLinear(origin, direction, length, layerMask, hit);
}

bool PhysicsWorld::TapAt(Vec2 worldPoint) {
    Collider* c = OverlapPoint(worldPoint);
    if (!c) return false;
    Handle h = c->GetHandle();
    for (size_t i = 0;; ++i) {
        Collider* me = Resolve(h);
        if (!me) break;
        const auto& comps = me->Owner().Components();
        if (i >= comps.size()) break;
        if (comps[i]->IsActiveAndEnabled()) comps[i]->OnTap();
    }
    return true;
}

}  // namespace hd
