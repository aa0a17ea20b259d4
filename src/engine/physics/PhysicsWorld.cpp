#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace hd {

namespace {

constexpr int kMaxLayers = 32;          // layer masks are 32 bits
constexpr int kComponentBits = 12;      // order key: creation index, then place on the object
constexpr int kMaxCellsPerEntry = 64;   // larger shapes skip the grid and are tested against all
constexpr size_t kBruteForceBelow = 8;  // layers this small are tested pair by pair
constexpr float kCellPerExtent = 1.0f;  // grid cell size relative to the mean shape size

enum class ProxyState : uint8_t { Free, Live, Exiting, Dead };
enum class WorldKind : uint8_t { None, Circle, Polygon };
enum EventKind : int { kEnter, kStay, kExit };

// Box and polygon in the collider's local frame with the lossy scale applied; rebuilt only when
// the shape or the scale changes.
struct PolyCache {
    b2PolygonShape shape;
    Collider::Kind kind = Collider::Kind::None;
    Vec2 scale, offset, box;
    std::vector<Vec2> points;
    bool valid = false;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Proxy {
    Collider* collider = nullptr;  // null once dead; never read unless Live or Exiting
    Handle handle;
    uint64_t order = 0;
    ProxyState state = ProxyState::Free;
    WorldKind kind = WorldKind::None;  // world shape as of the last refresh
    float rotation = kNaN;             // degrees the cached q was made for
    b2Rot q;
    b2Transform xf;               // polygons
    float cx = 0, cy = 0, r = 0;  // circles, world space
    b2AABB aabb;
    std::unique_ptr<PolyCache> poly;
};

// One collider in its layer's list for one step; circles are tested from here alone.
struct Entry {
    float minX, minY, maxX, maxY;
    float cx, cy, r;  // r < 0: a polygon, tested through its proxy
    uint32_t proxy;
    uint64_t order;
};

struct Pair {
    uint64_t lo, hi;  // order keys, lo < hi
    uint32_t a, b;    // proxies of lo and hi
};
inline bool PairLess(const Pair& x, const Pair& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

struct Event {
    int kind;
    Handle a, b;
};

struct GridItem {
    int32_t ix, iy;
    uint32_t entry;
};

// Uniform grid over one layer's entries, stored as hashed buckets (counting sort), so its
// size follows the number of shapes and not the area they spread over.
struct Grid {
    float inv = 1;
    uint32_t mask = 0;
    uint64_t builtAt = 0;
    std::vector<uint32_t> start, cursor;
    std::vector<GridItem> items;
    std::vector<uint32_t> oversize;
    std::vector<int32_t> ranges;  // x0, y0, x1, y1 per entry; x0 > x1 marks an oversize entry
};

inline int32_t CellOf(float v) {
    v = std::clamp(v, -1e9f, 1e9f);
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<float>(i));
}

inline uint32_t CellHash(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
}

inline bool BoxesOverlap(const Entry& a, const Entry& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

inline bool Finite(const b2AABB& b) {
    return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
           std::isfinite(b.upperBound.y);
}

// Convex polygon from points in either winding; false when it is degenerate.
bool BuildPolygon(b2PolygonShape& shape, b2Vec2* v, int n) {
    float area2 = 0;
    for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
    if (!(std::fabs(area2) > 1e-12f)) return false;
    if (area2 < 0) std::reverse(v, v + n);
    b2Vec2 centroid(0, 0);
    float area = 0;
    for (int i = 0; i < n; ++i) {
        b2Vec2 e = v[(i + 1) % n] - v[i];
        float len = e.Length();
        if (!(len > 1e-9f)) return false;
        shape.m_vertices[i] = v[i];
        shape.m_normals[i] = b2Vec2(e.y / len, -e.x / len);
        // Triangle fan from v[0].
        if (i > 0 && i + 1 < n) {
            float a = 0.5f * b2Cross(v[i] - v[0], v[i + 1] - v[0]);
            area += a;
            centroid += (a / 3.0f) * (v[0] + v[i] + v[i + 1]);
        }
    }
    shape.m_count = n;
    shape.m_centroid = area > 0 ? (1.0f / area) * centroid : v[0];
    shape.m_radius = 0;  // triggers overlap exactly, without Box2D's contact skin
    return true;
}

}  // namespace

struct PhysicsWorld::State {
    std::vector<Proxy> proxies;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> retired;
    size_t live = 0;
    uint32_t collide[kMaxLayers]{};
    std::vector<Entry> layer[kMaxLayers];
    Grid grid[kMaxLayers];
    std::vector<Pair> prev, cur;
    std::vector<Event> events;
    uint64_t stepCount = 0;
    bool dispatching = false;

    void BuildCollisionTable(const Project& p);
    bool Refresh(Proxy& p);
    void FindPairs();
    void CrossLayer(std::vector<Entry>& query, std::vector<Entry>& gridded, Grid& g, bool self);
    void BuildGrid(std::vector<Entry>& entries, Grid& g);
    void Test(const Entry& a, const Entry& b);
    bool Narrow(const Entry& a, const Entry& b) const;
    void Diff();
    void ReleaseRetired();
};

// ---------------------------------------------------------------------------------------------
// World shapes

bool PhysicsWorld::State::Refresh(Proxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = c.Owner().transform;
    Vec2 pos, scale;
    float rot;
    if (!t.Parent()) {
        pos = t.localPosition.XY();
        rot = t.localRotation;
        scale = t.localScale.XY();
    } else {
        pos = t.Position().XY();
        rot = t.Rotation();
        scale = t.LossyScale().XY();
    }
    auto rotation = [&]() -> const b2Rot& {
        if (rot != p.rotation) {
            p.rotation = rot;
            p.q.Set(rot * kDeg2Rad);
        }
        return p.q;
    };
    p.kind = WorldKind::None;
    const Collider::Kind kind = c.ShapeKind();
    if (kind == Collider::Kind::None) return false;
    if (kind == Collider::Kind::Circle) {
        float r = c.circle * std::max(std::fabs(scale.x), std::fabs(scale.y));
        float cx = pos.x, cy = pos.y;
        if (c.offset.x != 0 || c.offset.y != 0) {
            const b2Rot& q = rotation();
            float lx = c.offset.x * scale.x, ly = c.offset.y * scale.y;
            cx += q.c * lx - q.s * ly;
            cy += q.s * lx + q.c * ly;
        }
        p.cx = cx;
        p.cy = cy;
        p.r = r;
        p.aabb.lowerBound.Set(cx - r, cy - r);
        p.aabb.upperBound.Set(cx + r, cy + r);
        if (!(r > 0) || !Finite(p.aabb)) return false;
        p.kind = WorldKind::Circle;
        return true;
    }

    if (!p.poly) p.poly = std::make_unique<PolyCache>();
    PolyCache& pc = *p.poly;
    bool same = pc.kind == kind && pc.scale == scale && pc.offset == c.offset &&
                (kind == Collider::Kind::Box ? pc.box == c.box : pc.points == c.polygon);
    if (!same) {
        pc.kind = kind;
        pc.scale = scale;
        pc.offset = c.offset;
        pc.box = c.box;
        if (kind == Collider::Kind::Polygon) pc.points = c.polygon;
        pc.valid = false;
        b2Vec2 v[Collider::kMaxPolygonPoints];
        int n = 0;
        if (kind == Collider::Kind::Box) {
            float hx = c.box.x * 0.5f, hy = c.box.y * 0.5f;
            const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            for (Vec2 k : corners)
                v[n++] = b2Vec2((k.x + c.offset.x) * scale.x, (k.y + c.offset.y) * scale.y);
        } else if (Collider::IsValidPolygon(c.polygon)) {
            for (Vec2 k : c.polygon)
                v[n++] = b2Vec2((k.x + c.offset.x) * scale.x, (k.y + c.offset.y) * scale.y);
        }
        bool scaled = std::fabs(scale.x) >= 1e-6f && std::fabs(scale.y) >= 1e-6f && std::isfinite(scale.x) &&
                      std::isfinite(scale.y);
        pc.valid = n >= 3 && scaled && BuildPolygon(pc.shape, v, n);
    }
    if (!pc.valid) return false;
    p.xf.p.Set(pos.x, pos.y);
    p.xf.q = rotation();
    const b2PolygonShape& s = pc.shape;
    b2Vec2 lo = b2Mul(p.xf, s.m_vertices[0]), hi = lo;
    for (int i = 1; i < s.m_count; ++i) {
        b2Vec2 w = b2Mul(p.xf, s.m_vertices[i]);
        lo = b2Min(lo, w);
        hi = b2Max(hi, w);
    }
    p.aabb.lowerBound = lo;
    p.aabb.upperBound = hi;
    if (!Finite(p.aabb)) return false;
    p.kind = WorldKind::Polygon;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pairs

void PhysicsWorld::State::BuildCollisionTable(const Project& p) {
    const auto& m = p.collides;
    auto at = [&](size_t a, size_t b) { return a < m.size() && b < m[a].size() && m[a][b]; };
    size_t n = std::min<size_t>(kMaxLayers, m.size());
    for (size_t a = 0; a < static_cast<size_t>(kMaxLayers); ++a) {
        uint32_t bits = 0;
        if (a < n)
            for (size_t b = 0; b < n; ++b)
                if (at(a, b) || at(b, a)) bits |= 1u << b;
        collide[a] = bits;
    }
}

bool PhysicsWorld::State::Narrow(const Entry& a, const Entry& b) const {
    if (a.r >= 0 && b.r >= 0) {
        float dx = a.cx - b.cx, dy = a.cy - b.cy, rr = a.r + b.r;
        return dx * dx + dy * dy <= rr * rr;
    }
    b2CircleShape ca, cb;
    const b2Shape* sa;
    const b2Shape* sb;
    b2Transform xa, xb;
    xa.SetIdentity();
    xb.SetIdentity();
    if (a.r >= 0) {
        ca.m_p.Set(a.cx, a.cy);
        ca.m_radius = a.r;
        sa = &ca;
    } else {
        sa = &proxies[a.proxy].poly->shape;
        xa = proxies[a.proxy].xf;
    }
    if (b.r >= 0) {
        cb.m_p.Set(b.cx, b.cy);
        cb.m_radius = b.r;
        sb = &cb;
    } else {
        sb = &proxies[b.proxy].poly->shape;
        xb = proxies[b.proxy].xf;
    }
    return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

inline void PhysicsWorld::State::Test(const Entry& a, const Entry& b) {
    // Colliders of one object never pair with each other.
    if ((a.order >> kComponentBits) == (b.order >> kComponentBits)) return;
    if (!Narrow(a, b)) return;
    if (a.order < b.order)
        cur.push_back(Pair{a.order, b.order, a.proxy, b.proxy});
    else
        cur.push_back(Pair{b.order, a.order, b.proxy, a.proxy});
}

void PhysicsWorld::State::BuildGrid(std::vector<Entry>& entries, Grid& g) {
    if (g.builtAt == stepCount) return;
    g.builtAt = stepCount;
    double extent = 0;
    for (const Entry& e : entries) extent += std::max(e.maxX - e.minX, e.maxY - e.minY);
    float cell =
        std::max(static_cast<float>(extent / static_cast<double>(entries.size())) * kCellPerExtent, 1e-3f);
    g.inv = 1.0f / cell;
    g.ranges.resize(entries.size() * 4);
    g.oversize.clear();
    size_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        int32_t* r = &g.ranges[i * 4];
        r[0] = CellOf(e.minX * g.inv);
        r[1] = CellOf(e.minY * g.inv);
        r[2] = CellOf(e.maxX * g.inv);
        r[3] = CellOf(e.maxY * g.inv);
        int64_t cells = (int64_t(r[2]) - r[0] + 1) * (int64_t(r[3]) - r[1] + 1);
        if (cells > kMaxCellsPerEntry) {
            g.oversize.push_back(static_cast<uint32_t>(i));
            r[0] = 1;
            r[2] = 0;
        } else {
            total += static_cast<size_t>(cells);
        }
    }
    uint32_t buckets = 16;
    while (buckets < total * 2) buckets <<= 1;
    g.mask = buckets - 1;
    g.start.assign(buckets + 1, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) ++g.start[(CellHash(x, y) & g.mask) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
    g.cursor.assign(g.start.begin(), g.start.end() - 1);
    g.items.resize(total);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x)
                g.items[g.cursor[CellHash(x, y) & g.mask]++] = GridItem{x, y, static_cast<uint32_t>(i)};
    }
}

// Tests every entry of `query` against the gridded layer. In a layer against itself (self) each
// pair is taken once, from its lower entry.
void PhysicsWorld::State::CrossLayer(std::vector<Entry>& query, std::vector<Entry>& gridded, Grid& g,
                                     bool self) {
    const size_t nq = query.size(), ng = gridded.size();
    if (ng <= kBruteForceBelow || (self && nq <= kBruteForceBelow)) {
        for (size_t qi = 0; qi < nq; ++qi)
            for (size_t gi = self ? qi + 1 : 0; gi < ng; ++gi)
                if (BoxesOverlap(query[qi], gridded[gi])) Test(query[qi], gridded[gi]);
        return;
    }
    BuildGrid(gridded, g);
    const float inv = g.inv;
    for (size_t qi = 0; qi < nq; ++qi) {
        const Entry& q = query[qi];
        int32_t x0 = CellOf(q.minX * inv), y0 = CellOf(q.minY * inv);
        int32_t x1 = CellOf(q.maxX * inv), y1 = CellOf(q.maxY * inv);
        int64_t cells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
        if (cells > kMaxCellsPerEntry) {
            for (size_t gi = self ? qi + 1 : 0; gi < ng; ++gi)
                if (BoxesOverlap(q, gridded[gi])) Test(q, gridded[gi]);
            continue;
        }
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                uint32_t h = CellHash(x, y) & g.mask;
                for (uint32_t k = g.start[h], end = g.start[h + 1]; k < end; ++k) {
                    const GridItem& it = g.items[k];
                    if (it.ix != x || it.iy != y) continue;
                    if (self && it.entry <= qi) continue;
                    const Entry& o = gridded[it.entry];
                    if (!BoxesOverlap(q, o)) continue;
                    // A pair sharing several cells is taken in the cell of its overlap's corner.
                    if (CellOf(std::max(q.minX, o.minX) * inv) != x ||
                        CellOf(std::max(q.minY, o.minY) * inv) != y)
                        continue;
                    Test(q, o);
                }
            }
        for (uint32_t gi : g.oversize) {
            if (self && gi <= qi) continue;
            if (BoxesOverlap(q, gridded[gi])) Test(q, gridded[gi]);
        }
    }
}

void PhysicsWorld::State::FindPairs() {
    cur.clear();
    for (int a = 0; a < kMaxLayers; ++a) {
        if (layer[a].empty()) continue;
        for (int b = a; b < kMaxLayers; ++b) {
            if (!(collide[a] & (1u << b)) || layer[b].empty()) continue;
            if (a == b) {
                CrossLayer(layer[a], layer[a], grid[a], true);
            } else {
                // Grid the smaller layer; the larger one asks it.
                bool aSmaller = layer[a].size() <= layer[b].size();
                int g = aSmaller ? a : b, q = aSmaller ? b : a;
                CrossLayer(layer[q], layer[g], grid[g], false);
            }
        }
    }
    std::sort(cur.begin(), cur.end(), PairLess);
}

void PhysicsWorld::State::Diff() {
    events.clear();
    size_t i = 0, j = 0;
    auto ended = [&](const Pair& p) {
        // No exit for a destroyed collider, on either side.
        if (proxies[p.a].state == ProxyState::Dead || proxies[p.b].state == ProxyState::Dead) return;
        events.push_back(Event{kExit, proxies[p.a].handle, proxies[p.b].handle});
    };
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && PairLess(prev[i], cur[j]))) {
            ended(prev[i++]);
        } else if (i == prev.size() || PairLess(cur[j], prev[i])) {
            events.push_back(Event{kEnter, proxies[cur[j].a].handle, proxies[cur[j].b].handle});
            ++j;
        } else {
            events.push_back(Event{kStay, proxies[cur[j].a].handle, proxies[cur[j].b].handle});
            ++i;
            ++j;
        }
    }
}

void PhysicsWorld::State::ReleaseRetired() {
    for (uint32_t slot : retired) {
        Proxy& p = proxies[slot];
        if (p.state == ProxyState::Exiting) p.collider->proxy_ = -1;
        p.state = ProxyState::Free;
        p.collider = nullptr;
        p.handle = Handle{};
        p.rotation = kNaN;
        if (p.poly) p.poly->kind = Collider::Kind::None;
        freeSlots.push_back(slot);
    }
    retired.clear();
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), s_(std::make_unique<State>()) {}
PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered must not point at a physics world that is gone.
    for (Proxy& p : s_->proxies)
        if (p.collider && (p.state == ProxyState::Live || p.state == ProxyState::Exiting))
            p.collider->proxy_ = -1;
}

void PhysicsWorld::Register(Collider& c) {
    State& s = *s_;
    if (c.proxy_ >= 0) {
        Proxy& p = s.proxies[static_cast<size_t>(c.proxy_)];
        if (p.state == ProxyState::Exiting) {
            p.state = ProxyState::Live;  // back before the next step: its pairs simply go on
            ++s.live;
        }
        return;
    }
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.proxies.size());
        s.proxies.emplace_back();
    }
    const auto& comps = c.Owner().Components();
    uint64_t place = 0;
    while (place < comps.size() && comps[place].get() != &c) ++place;
    Proxy& p = s.proxies[slot];
    p.collider = &c;
    p.handle = c.GetHandle();
    p.order =
        (c.Owner().CreationIndex() << kComponentBits) | std::min<uint64_t>(place, (1u << kComponentBits) - 1);
    p.state = ProxyState::Live;
    p.kind = WorldKind::None;
    c.proxy_ = static_cast<int>(slot);
    ++s.live;
}

void PhysicsWorld::Unregister(Collider& c, bool silent) {
    if (c.proxy_ < 0) return;
    State& s = *s_;
    Proxy& p = s.proxies[static_cast<size_t>(c.proxy_)];
    if (p.state == ProxyState::Live) --s.live;
    if (silent || c.Owner().IsMarked()) {
        // Destroyed: the proxy waits for the next step to drop its pairs, without its collider.
        p.state = ProxyState::Dead;
        p.collider = nullptr;
        c.proxy_ = -1;
    } else {
        // Disabled: the next step sends exits for its pairs.
        p.state = ProxyState::Exiting;
    }
}

void PhysicsWorld::ForgetObject(GameObject& obj) {
    for (const auto& comp : obj.Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) Unregister(*c, true);
}

size_t PhysicsWorld::PairCount() const {
    return s_->prev.size();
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
    ++s.stepCount;
    s.BuildCollisionTable(world_.GetProject());
    for (auto& l : s.layer) l.clear();
    for (uint32_t i = 0, n = static_cast<uint32_t>(s.proxies.size()); i < n; ++i) {
        Proxy& p = s.proxies[i];
        if (p.state != ProxyState::Live) {
            if (p.state != ProxyState::Free) s.retired.push_back(i);
            continue;
        }
        int l = p.collider->Owner().Layer();
        if (l < 0 || l >= kMaxLayers || !s.collide[l] || !s.Refresh(p)) continue;
        bool circle = p.kind == WorldKind::Circle;
        s.layer[l].push_back(Entry{p.aabb.lowerBound.x, p.aabb.lowerBound.y, p.aabb.upperBound.x,
                                   p.aabb.upperBound.y, p.cx, p.cy, circle ? p.r : -1.0f, i, p.order});
    }
    s.FindPairs();
    s.Diff();
    s.ReleaseRetired();
    std::swap(s.prev, s.cur);
    Dispatch();
}

void PhysicsWorld::Dispatch() {
    State& s = *s_;
    s.dispatching = true;
    // Handlers may spawn, destroy, enable and disable: events hold handles, not pointers, and
    // every call resolves them again.
    for (size_t i = 0; i < s.events.size(); ++i) {
        const Event e = s.events[i];
        Collider* a = Resolve(e.a);
        Collider* b = Resolve(e.b);
        if (!a || !b || a->Owner().IsMarked() || b->Owner().IsMarked()) continue;
        Deliver(e.kind, e.a, e.b);
        Deliver(e.kind, e.b, e.a);
    }
    s.dispatching = false;
}

void PhysicsWorld::Deliver(int kind, const Handle& self, const Handle& other) {
    for (size_t i = 0;; ++i) {
        Collider* me = Resolve(self);
        Collider* them = Resolve(other);
        if (!me || !them) return;
        const auto& comps = me->Owner().Components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case kEnter:
                c->OnTriggerEnter(*them);
                break;
            case kStay:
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

Collider* PhysicsWorld::OverlapPoint(Vec2 pt, uint32_t layerMask) {
    State& s = *s_;
    Proxy* best = nullptr;
    b2Vec2 p(pt.x, pt.y);
    for (Proxy& x : s.proxies) {
        if (x.state != ProxyState::Live) continue;
        const GameObject& go = x.collider->Owner();
        int l = go.Layer();
        if (go.IsMarked() || l < 0 || l >= kMaxLayers || !(layerMask & (1u << l))) continue;
        if (best && x.order < best->order) continue;
        if (!s.Refresh(x)) continue;
        if (p.x < x.aabb.lowerBound.x || p.x > x.aabb.upperBound.x || p.y < x.aabb.lowerBound.y ||
            p.y > x.aabb.upperBound.y)
            continue;
        bool inside;
        if (x.kind == WorldKind::Circle) {
            float dx = p.x - x.cx, dy = p.y - x.cy;
            inside = dx * dx + dy * dy <= x.r * x.r;
        } else {
            // TestPoint counts the boundary as outside; a tap on the edge is on the shape.
            const b2PolygonShape& sh = x.poly->shape;
            b2Vec2 local = b2MulT(x.xf, p);
            inside = true;
            for (int i = 0; i < sh.m_count && inside; ++i)
                inside = b2Dot(sh.m_normals[i], local - sh.m_vertices[i]) <= 0;
        }
        if (inside) best = &x;
    }
    return best ? best->collider : nullptr;
}

bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit) {
    State& s = *s_;
    float dl = direction.Length();
    if (!(dl > 1e-12f) || !(length > 0) || !std::isfinite(length) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return false;
    Vec2 d = direction / dl;
    b2RayCastInput in;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + d.x * length, origin.y + d.y * length);
    in.maxFraction = 1;
    b2AABB ray;
    ray.lowerBound = b2Min(in.p1, in.p2);
    ray.upperBound = b2Max(in.p1, in.p2);
    Proxy* best = nullptr;
    b2RayCastOutput bestOut{};
    for (Proxy& x : s.proxies) {
        if (x.state != ProxyState::Live) continue;
        const GameObject& go = x.collider->Owner();
        int l = go.Layer();
        if (go.IsMarked() || l < 0 || l >= kMaxLayers || !(layerMask & (1u << l))) continue;
        if (!s.Refresh(x) || !b2TestOverlap(ray, x.aabb)) continue;
        b2RayCastOutput out;
        bool got;
        if (x.kind == WorldKind::Circle) {
            b2CircleShape c;
            c.m_p.Set(x.cx, x.cy);
            c.m_radius = x.r;
            b2Transform id;
            id.SetIdentity();
            got = c.RayCast(&out, in, id, 0);
        } else {
            got = x.poly->shape.RayCast(&out, in, x.xf, 0);
        }
        if (!got) continue;
        // Equal distances: the collider created last, as for taps.
        if (!best || out.fraction < bestOut.fraction ||
            (out.fraction == bestOut.fraction && x.order > best->order)) {
            best = &x;
            bestOut = out;
        }
    }
    if (!best) return false;
    if (hit) {
        hit->collider = best->collider;
        hit->distance = bestOut.fraction * length;
        hit->point = origin + d * hit->distance;
        hit->normal = {bestOut.normal.x, bestOut.normal.y};
    }
    return true;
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
