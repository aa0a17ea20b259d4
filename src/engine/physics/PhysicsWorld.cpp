#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace hd {

namespace {

constexpr int kMaxLayers = 32;           // layer masks are 32 bits
constexpr int kComponentBits = 12;       // order key: creation index, then place on the object
constexpr int kMaxCellsPerEntry = 64;    // larger shapes skip the grid and are tested against all
constexpr size_t kBruteForceBelow = 8;   // layers this small are tested pair by pair
constexpr float kCellPerExtent = 0.75f;  // grid cell size relative to the mean (grown) shape size
constexpr size_t kRadixFrom = 64;        // fewer pairs than this are sorted by comparison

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
    uint32_t rank = 0;  // place in order among all proxies in use, renumbered when that changes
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
    uint32_t rank;
    uint64_t order;
};

// An overlapping pair; key = rank of the lower collider * proxies in use + rank of the other.
struct Pair {
    uint64_t key;
    uint32_t a, b;  // proxies, a the lower
};

struct Event {
    int kind;
    Collider* a;  // valid while no object has been destroyed since the events were made
    Collider* b;
    Handle ha, hb;
};

// Uniform grid over one layer's entries, bucketed by counting sort: a dense array of cells over
// the shapes' bounds, or hashed cells when the shapes are spread thinly over a large area (its
// size then follows the number of shapes, not the area). Each shape is entered in the cells of
// its bounds grown by the largest half size of the asking layer: a small asker then needs to look
// into the one cell under its centre, and meets every candidate there once.
struct Grid {
    float inv = 1;
    bool dense = false;
    int32_t x0 = 0, y0 = 0;
    uint32_t nx = 0, ny = 0;
    uint32_t mask = 0;
    uint32_t empty = 0;  // a bucket with nothing in it, for cells outside a dense grid
    std::vector<uint32_t> start, cursor;
    std::vector<uint32_t> items;  // entries by bucket
    std::vector<uint64_t> cells;  // hashed only: the cell of each item, as buckets mix cells
    std::vector<uint32_t> oversize;
    std::vector<int32_t> ranges;  // x0, y0, x1, y1 per entry; x0 > x1 marks an oversize entry
};

inline int32_t CellOf(float v) {
    v = std::clamp(v, -1e9f, 1e9f);
    int32_t i = static_cast<int32_t>(v);
    return i - (v < static_cast<float>(i));
}

inline uint64_t CellKey(int32_t x, int32_t y) {
    return (uint64_t(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

inline uint32_t Bucket(const Grid& g, int32_t x, int32_t y) {
    if (g.dense) {
        uint32_t ux = static_cast<uint32_t>(x - g.x0), uy = static_cast<uint32_t>(y - g.y0);
        return ux < g.nx && uy < g.ny ? uy * g.nx + ux : g.empty;
    }
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & g.mask;
}

// Without short cuts: the outcome is a coin toss, a branch per axis would mostly mispredict.
inline bool BoxesOverlap(const Entry& a, const Entry& b) {
    return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minY <= b.maxY) & (b.minY <= a.maxY);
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

// Least significant digit first; keys below maxKey.
void SortPairs(std::vector<Pair>& v, std::vector<Pair>& tmp, uint64_t maxKey) {
    if (v.size() < kRadixFrom) {
        std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        return;
    }
    constexpr int kDigit = 11;
    constexpr uint32_t kBuckets = 1u << kDigit;
    uint32_t count[kBuckets];
    tmp.resize(v.size());
    for (int shift = 0; shift < 64 && (maxKey >> shift) != 0; shift += kDigit) {
        std::fill(count, count + kBuckets, 0u);
        for (const Pair& p : v) ++count[(p.key >> shift) & (kBuckets - 1)];
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const Pair& p : v) tmp[count[(p.key >> shift) & (kBuckets - 1)]++] = p;
        v.swap(tmp);
    }
}

// ---------------------------------------------------------------------------------------------
// Query grid: the world shapes of the last refresh of each collider, kept between steps. Every
// change of what a shape is made of (a transform on or above the collider, the shape, the layer,
// enabling) is reported and the shape refreshed before the next query that may meet it, so a
// query only looks at the cells along its ray or around its point. A shape is filed in one cell,
// the one under the centre of its bounds when filed, and its bounds always lie inside that cell
// grown by the reach. Larger or far-off shapes are on a list every query tests.

enum class Where : uint8_t { Nowhere, Cell, Oversize };

struct QueryRecord {
    int32_t cx = 0, cy = 0;        // the cell
    int32_t prev = -1, next = -1;  // neighbours in the bucket (or the oversize list)
    uint32_t bucket = 0;
    int32_t layer = -1;
    Where where = Where::Nowhere;
    uint64_t dirtyRound = 0;  // queued in this round of the dirty list
    uint64_t movedRound = 0;  // of its channel's list
};

constexpr float kGridPercentile = 0.97f;  // shapes larger than this share of them are oversize
constexpr float kCellPerReach = 2.0f;     // cell size relative to the reach
constexpr int32_t kSafeCells = 1 << 16;   // shapes further out than this many cells are oversize
constexpr size_t kMinBuckets = 64;

inline uint32_t HashCell(int32_t x, int32_t y, uint32_t mask) {
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & mask;
}

// Whether the refreshed shape contains p; its edge counts as inside.
bool Contains(const Proxy& x, b2Vec2 p) {
    if (p.x < x.aabb.lowerBound.x || p.x > x.aabb.upperBound.x || p.y < x.aabb.lowerBound.y ||
        p.y > x.aabb.upperBound.y)
        return false;
    if (x.kind == WorldKind::Circle) {
        float dx = p.x - x.cx, dy = p.y - x.cy;
        return dx * dx + dy * dy <= x.r * x.r;
    }
    // TestPoint counts the boundary as outside; a tap on the edge is on the shape.
    const b2PolygonShape& sh = x.poly->shape;
    b2Vec2 local = b2MulT(x.xf, p);
    for (int i = 0; i < sh.m_count; ++i)
        if (!(b2Dot(sh.m_normals[i], local - sh.m_vertices[i]) <= 0)) return false;  // NaN: outside
    return true;
}

// The ray against one refreshed shape; `ray` is the ray's bounds.
bool CastAt(const Proxy& x, const b2RayCastInput& in, const b2AABB& ray, b2RayCastOutput* out) {
    if (!b2TestOverlap(ray, x.aabb)) return false;
    if (x.kind == WorldKind::Circle) {
        b2CircleShape c;
        c.m_p.Set(x.cx, x.cy);
        c.m_radius = x.r;
        b2Transform id;
        id.SetIdentity();
        return c.RayCast(out, in, id, 0);
    }
    return x.poly->shape.RayCast(out, in, x.xf, 0);
}

// Nearest first; at equal distances the collider created last, as for taps.
inline bool Nearer(const Proxy& x, const b2RayCastOutput& out, const Proxy* best,
                   const b2RayCastOutput& bestOut) {
    return !best || out.fraction < bestOut.fraction ||
           (out.fraction == bestOut.fraction && x.order > best->order);
}

}  // namespace

struct PhysicsWorld::State {
    std::vector<Proxy> proxies;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> retired;
    std::vector<uint32_t> ranked, added, merged;  // proxies in use by order; new since the last ranking
    bool rankDirty = false;
    uint64_t rankCount = 1;
    size_t live = 0;
    uint64_t forgets = 0;  // grows whenever an object's colliders are dropped for destruction
    uint32_t collide[kMaxLayers]{};
    std::vector<Entry> layer[kMaxLayers];
    float halfX[kMaxLayers]{}, halfY[kMaxLayers]{}, sumExtent[kMaxLayers]{};
    Grid grid;
    std::vector<Pair> prev, cur, sortTmp;
    std::vector<Event> events;
    bool dispatching = false;

    // Query grid (see QueryRecord).
    std::vector<QueryRecord> records;  // by proxy slot
    std::vector<int32_t> heads;        // first record of each bucket
    uint32_t bucketMask = 0;
    int32_t oversize = -1;  // first oversize record
    float cell = 1, inv = 1, reach = 1, pad = 0;
    int32_t bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;  // cells in use, grown only between rebuilds
    int64_t boundsArea = 0;                        // at the last count
    size_t inCells = 0, oversized = 0;
    size_t oversizedAtBuild = 0;
    bool built = false;
    uint64_t queriesSinceBuild = 0;
    uint64_t steps = 0, queriedAtStep = ~uint64_t{0};
    // Reports not taken yet: colliders moved, by the layer of their object (each once a round;
    // a taking starts the next, and round numbers never repeat); objects with colliders below
    // them that moved; colliders whose shape, layer or registration changed.
    std::vector<uint32_t> moved[kMaxLayers];
    // A list at its room (a collider filed again after its layer changed): the whole layer is
    // refreshed at its taking instead of the list growing in play.
    bool movedOverflow[kMaxLayers]{};
    uint64_t movedRound[kMaxLayers]{};
    uint64_t rounds = 0;
    std::vector<Handle> movedParents;
    bool parentsOverflow = false;
    std::vector<uint32_t> dirty;
    uint64_t dirtyRound = 1;
    std::vector<GameObject*> walk;
    std::vector<float> extents;
    std::vector<uint32_t> placing;
    const ClassInfo* colliderClass = nullptr;
    std::vector<std::unique_ptr<PolyCache>> sparePolys;  // made by Reserve for slots to come

    static uint8_t ChannelOf(int layer) {
        return layer >= 0 && layer < kMaxLayers ? static_cast<uint8_t>(layer) : TransformNotes::kIgnored;
    }
    bool IsCollider(const Component& c) const {
        return colliderClass ? &c.Class() == colliderClass : dynamic_cast<const Collider*>(&c) != nullptr;
    }
    void Watch(Collider& c);
    void MarkDirty(uint32_t slot);
    void Unlink(uint32_t slot);
    void Place(uint32_t slot);
    void Update(uint32_t slot);
    void UpdateObject(GameObject& g);
    void Rebuild();
    void RecomputeBounds();
    int64_t BoundsArea() const { return bx0 > bx1 ? 0 : (int64_t(bx1) - bx0 + 1) * (int64_t(by1) - by0 + 1); }
    void Take(int channel);
    bool Prepare(World& w, uint32_t layerMask);
    void TakeParents(World& w);
    void CompactParents(World& w);

    void BuildCollisionTable(const Project& p);
    uint64_t tableRevision = 0;  // the project revision the table was built from
    void Rank();
    bool Refresh(Proxy& p);
    void FindPairs();
    void Layers(int q, int g);
    void BuildGrid(const std::vector<Entry>& entries, float growX, float growY);
    bool Touch(const Entry& a, const Entry& b) const;
    bool Narrow(const Entry& a, const Entry& b) const;
    void Add(const Entry& a, const Entry& b);
    void Diff();
    void ReleaseRetired();
};

void PhysicsWorld::State::Rank() {
    if (!rankDirty) return;
    rankDirty = false;
    auto byOrder = [this](uint32_t x, uint32_t y) { return proxies[x].order < proxies[y].order; };
    std::sort(added.begin(), added.end(), byOrder);
    merged.clear();
    std::merge(ranked.begin(), ranked.end(), added.begin(), added.end(), std::back_inserter(merged), byOrder);
    ranked.swap(merged);
    added.clear();
    for (uint32_t i = 0; i < ranked.size(); ++i) proxies[ranked[i]].rank = i;
    rankCount = std::max<uint64_t>(ranked.size(), 1);
    // Renumbering keeps the order, so last step's pairs stay sorted.
    for (Pair& p : prev) p.key = proxies[p.a].rank * rankCount + proxies[p.b].rank;
}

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

// At least one of the two is a polygon.
bool PhysicsWorld::State::Narrow(const Entry& a, const Entry& b) const {
    if (a.r >= 0 || b.r >= 0) {
        const Entry& c = a.r >= 0 ? a : b;
        const Proxy& poly = proxies[a.r >= 0 ? b.proxy : a.proxy];
        b2CircleShape circle;
        circle.m_p.Set(c.cx, c.cy);
        circle.m_radius = c.r;
        b2Transform id;
        id.SetIdentity();
        b2Manifold m;
        b2CollidePolygonAndCircle(&m, &poly.poly->shape, poly.xf, &circle, id);
        return m.pointCount > 0;
    }
    const Proxy& pa = proxies[a.proxy];
    const Proxy& pb = proxies[b.proxy];
    return b2TestOverlap(&pa.poly->shape, 0, &pb.poly->shape, 0, pa.xf, pb.xf);
}

inline bool PhysicsWorld::State::Touch(const Entry& a, const Entry& b) const {
    if (a.r >= 0 && b.r >= 0) {
        float dx = a.cx - b.cx, dy = a.cy - b.cy, rr = a.r + b.r;
        return dx * dx + dy * dy <= rr * rr;
    }
    return BoxesOverlap(a, b) && Narrow(a, b);
}

inline void PhysicsWorld::State::Add(const Entry& a, const Entry& b) {
    // Colliders of one object never pair with each other.
    if ((a.order >> kComponentBits) == (b.order >> kComponentBits)) return;
    if (a.rank < b.rank)
        cur.push_back(Pair{a.rank * rankCount + b.rank, a.proxy, b.proxy});
    else
        cur.push_back(Pair{b.rank * rankCount + a.rank, b.proxy, a.proxy});
}

void PhysicsWorld::State::BuildGrid(const std::vector<Entry>& entries, float growX, float growY) {
    Grid& g = grid;
    double extent = 0;
    for (const Entry& e : entries) extent += std::max(e.maxX - e.minX, e.maxY - e.minY);
    float mean = static_cast<float>(extent / static_cast<double>(entries.size()));
    float cell = std::max((mean + 2 * std::max(growX, growY)) * kCellPerExtent, 1e-3f);
    g.inv = 1.0f / cell;
    g.ranges.resize(entries.size() * 4);
    g.oversize.clear();
    size_t total = 0;
    int32_t bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // A few units in the last place on top, so rounding never loses a touching pair.
        float slop = 1e-5f + 5e-7f * std::max(std::max(std::fabs(e.minX), std::fabs(e.maxX)),
                                              std::max(std::fabs(e.minY), std::fabs(e.maxY)));
        int32_t* r = &g.ranges[i * 4];
        r[0] = CellOf((e.minX - growX - slop) * g.inv);
        r[1] = CellOf((e.minY - growY - slop) * g.inv);
        r[2] = CellOf((e.maxX + growX + slop) * g.inv);
        r[3] = CellOf((e.maxY + growY + slop) * g.inv);
        int64_t cells = (int64_t(r[2]) - r[0] + 1) * (int64_t(r[3]) - r[1] + 1);
        if (cells > kMaxCellsPerEntry) {
            g.oversize.push_back(static_cast<uint32_t>(i));
            r[0] = 1;
            r[2] = 0;
        } else {
            total += static_cast<size_t>(cells);
            bx0 = std::min(bx0, r[0]);
            by0 = std::min(by0, r[1]);
            bx1 = std::max(bx1, r[2]);
            by1 = std::max(by1, r[3]);
        }
    }
    uint32_t buckets;
    int64_t denseCells = total ? (int64_t(bx1) - bx0 + 1) * (int64_t(by1) - by0 + 1) : 0;
    g.dense = total && denseCells <= int64_t(2 * total + 64);
    if (g.dense) {
        g.x0 = bx0;
        g.y0 = by0;
        g.nx = static_cast<uint32_t>(bx1 - bx0 + 1);
        g.ny = static_cast<uint32_t>(by1 - by0 + 1);
        buckets = g.nx * g.ny + 1;
    } else {
        buckets = 16;
        while (buckets < total * 2) buckets <<= 1;
        g.mask = buckets - 1;
    }
    g.empty = buckets - 1;  // dense: the extra last bucket; hashed: any bucket does, cells are checked
    g.start.assign(buckets + 1, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) ++g.start[Bucket(g, x, y) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
    g.cursor.assign(g.start.begin(), g.start.end() - 1);
    g.items.resize(total);
    g.cells.resize(g.dense ? 0 : total);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) {
                uint32_t k = g.cursor[Bucket(g, x, y)]++;
                g.items[k] = static_cast<uint32_t>(i);
                if (!g.dense) g.cells[k] = CellKey(x, y);
            }
    }
}

// Every entry of layer q against layer g (q == g: each pair once, from its lower entry).
void PhysicsWorld::State::Layers(int qLayer, int gLayer) {
    const bool self = qLayer == gLayer;
    const std::vector<Entry>& query = layer[qLayer];
    const std::vector<Entry>& gridded = layer[gLayer];
    const size_t nq = query.size(), ng = gridded.size();
    if (ng <= kBruteForceBelow || (self && nq <= kBruteForceBelow)) {
        for (size_t qi = 0; qi < nq; ++qi)
            for (size_t gi = self ? qi + 1 : 0; gi < ng; ++gi)
                if (Touch(query[qi], gridded[gi])) Add(query[qi], gridded[gi]);
        return;
    }
    // Grow by the askers' largest half size, but not by a rare giant: that one asks cell by cell.
    float meanHalf = sumExtent[qLayer] / static_cast<float>(2 * nq);
    float growX = std::min(halfX[qLayer], 4 * meanHalf) * 1.0001f;
    float growY = std::min(halfY[qLayer], 4 * meanHalf) * 1.0001f;
    BuildGrid(gridded, growX, growY);
    const Grid& g = grid;
    const float inv = g.inv;
    for (size_t qi = 0; qi < nq; ++qi) {
        const Entry& q = query[qi];
        if ((q.maxX - q.minX) * 0.5f <= growX && (q.maxY - q.minY) * 0.5f <= growY) {
            // The one cell under the centre holds every candidate, once.
            int32_t x = CellOf((q.minX + q.maxX) * 0.5f * inv), y = CellOf((q.minY + q.maxY) * 0.5f * inv);
            uint32_t h = Bucket(g, x, y);
            uint64_t key = CellKey(x, y);
            for (uint32_t k = g.start[h], end = g.start[h + 1]; k < end; ++k) {
                uint32_t gi = g.items[k];
                if ((!g.dense && g.cells[k] != key) || (self && gi <= qi)) continue;
                const Entry& o = gridded[gi];
                if (Touch(q, o)) Add(q, o);
            }
        } else {
            int32_t x0 = CellOf(q.minX * inv), y0 = CellOf(q.minY * inv);
            int32_t x1 = CellOf(q.maxX * inv), y1 = CellOf(q.maxY * inv);
            int64_t cells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
            if (cells > kMaxCellsPerEntry) {
                for (size_t gi = self ? qi + 1 : 0; gi < ng; ++gi)
                    if (Touch(q, gridded[gi])) Add(q, gridded[gi]);
                continue;
            }
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    uint32_t h = Bucket(g, x, y);
                    uint64_t key = CellKey(x, y);
                    for (uint32_t k = g.start[h], end = g.start[h + 1]; k < end; ++k) {
                        uint32_t gi = g.items[k];
                        if ((!g.dense && g.cells[k] != key) || (self && gi <= qi)) continue;
                        const Entry& o = gridded[gi];
                        if (!BoxesOverlap(q, o)) continue;
                        // A pair sharing several cells is taken in the cell of its overlap's corner.
                        if (CellOf(std::max(q.minX, o.minX) * inv) != x ||
                            CellOf(std::max(q.minY, o.minY) * inv) != y)
                            continue;
                        if (Touch(q, o)) Add(q, o);
                    }
                }
        }
        for (uint32_t gi : g.oversize) {
            if (self && gi <= qi) continue;
            if (Touch(q, gridded[gi])) Add(q, gridded[gi]);
        }
    }
}

void PhysicsWorld::State::FindPairs() {
    cur.clear();
    for (int a = 0; a < kMaxLayers; ++a) {
        if (layer[a].empty()) continue;
        for (int b = a; b < kMaxLayers; ++b) {
            if (!(collide[a] & (1u << b)) || layer[b].empty()) continue;
            // Grid the smaller layer; the larger one asks it.
            if (layer[a].size() <= layer[b].size())
                Layers(b, a);
            else
                Layers(a, b);
        }
    }
    SortPairs(cur, sortTmp, rankCount * rankCount);
}

void PhysicsWorld::State::Diff() {
    events.clear();
    size_t i = 0, j = 0;
    auto event = [&](int kind, const Pair& p) {
        Proxy& a = proxies[p.a];
        Proxy& b = proxies[p.b];
        // No exit for a destroyed collider, on either side.
        if (a.state == ProxyState::Dead || b.state == ProxyState::Dead) return;
        events.push_back(Event{kind, a.collider, b.collider, a.handle, b.handle});
    };
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
            event(kExit, prev[i++]);
        } else if (i == prev.size() || cur[j].key < prev[i].key) {
            // Stay reaches every step of an overlap, its first one included (a damaging area
            // hurts on the step its target arrives).
            event(kEnter, cur[j]);
            event(kStay, cur[j++]);
        } else {
            event(kStay, cur[j]);
            ++i;
            ++j;
        }
    }
}

void PhysicsWorld::State::ReleaseRetired() {
    if (retired.empty()) return;
    for (uint32_t slot : retired) {
        Proxy& p = proxies[slot];
        Unlink(slot);
        if (p.state == ProxyState::Exiting) p.collider->proxy_ = -1;
        p.state = ProxyState::Free;
        p.collider = nullptr;
        p.handle = Handle{};
        p.rotation = kNaN;
        if (p.poly) p.poly->kind = Collider::Kind::None;
        freeSlots.push_back(slot);
    }
    retired.clear();
    ranked.erase(std::remove_if(ranked.begin(), ranked.end(),
                                [this](uint32_t slot) { return proxies[slot].state == ProxyState::Free; }),
                 ranked.end());
    rankDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Query grid upkeep

void PhysicsWorld::State::Watch(Collider& c) {
    Transform& t = c.Owner().transform;
    if (t.channel_ != TransformNotes::kParents) t.Watch(ChannelOf(c.Owner().Layer()));
    for (GameObject* p = t.parent_; p; p = p->transform.parent_) p->transform.WatchAsParent();
    // An object with one collider reports it without a look through its components.
    uint32_t slot = Transform::kNoSlot;
    int n = 0;
    for (const auto& comp : c.Owner().Components())
        if (IsCollider(*comp) && static_cast<const Collider&>(*comp).proxy_ >= 0) {
            ++n;
            slot = static_cast<uint32_t>(static_cast<const Collider&>(*comp).proxy_);
        }
    t.slot_ = n == 1 && slot < Transform::kNoSlot ? slot : Transform::kNoSlot;
}

void PhysicsWorld::State::MarkDirty(uint32_t slot) {
    QueryRecord& r = records[slot];
    if (r.dirtyRound == dirtyRound) return;
    r.dirtyRound = dirtyRound;
    dirty.push_back(slot);
}

void PhysicsWorld::State::Unlink(uint32_t slot) {
    QueryRecord& r = records[slot];
    if (r.where == Where::Nowhere) return;
    int32_t& head = r.where == Where::Cell ? heads[r.bucket] : oversize;
    if (r.prev >= 0)
        records[static_cast<size_t>(r.prev)].next = r.next;
    else
        head = r.next;
    if (r.next >= 0) records[static_cast<size_t>(r.next)].prev = r.prev;
    (r.where == Where::Cell ? inCells : oversized) -= 1;
    r.where = Where::Nowhere;
    r.prev = r.next = -1;
}

// Files a freshly refreshed shape under its cell, or as oversize.
void PhysicsWorld::State::Place(uint32_t slot) {
    const b2AABB& b = proxies[slot].aabb;
    QueryRecord& r = records[slot];
    float mx = 0.5f * (b.lowerBound.x + b.upperBound.x), my = 0.5f * (b.lowerBound.y + b.upperBound.y);
    float hx = 0.5f * (b.upperBound.x - b.lowerBound.x), hy = 0.5f * (b.upperBound.y - b.lowerBound.y);
    const float far = kSafeCells * cell;
    Where where = hx <= reach && hy <= reach && std::fabs(mx) < far && std::fabs(my) < far ? Where::Cell
                                                                                           : Where::Oversize;
    int32_t x = 0, y = 0;
    if (where == Where::Cell) {
        // A shape stays in its cell while its bounds stay within the reach of it, so small
        // moves are not refiled.
        if (r.where == Where::Cell && b.lowerBound.x >= r.cx * cell - reach &&
            b.upperBound.x <= (r.cx + 1) * cell + reach && b.lowerBound.y >= r.cy * cell - reach &&
            b.upperBound.y <= (r.cy + 1) * cell + reach)
            return;
        x = CellOf(mx * inv);
        y = CellOf(my * inv);
        if (r.where == Where::Cell && r.cx == x && r.cy == y) return;
    } else if (r.where == Where::Oversize) {
        return;
    }
    Unlink(slot);
    r.where = where;
    r.prev = -1;
    int32_t* head = &oversize;
    if (where == Where::Cell) {
        r.cx = x;
        r.cy = y;
        r.bucket = HashCell(x, y, bucketMask);
        head = &heads[r.bucket];
        ++inCells;
        if (bx0 > bx1) {
            bx0 = bx1 = x;
            by0 = by1 = y;
        } else {
            bx0 = std::min(bx0, x);
            bx1 = std::max(bx1, x);
            by0 = std::min(by0, y);
            by1 = std::max(by1, y);
        }
    } else {
        ++oversized;
    }
    r.next = *head;
    if (*head >= 0) records[static_cast<size_t>(*head)].prev = static_cast<int32_t>(slot);
    *head = static_cast<int32_t>(slot);
}

// Brings one collider's record up to date with its current shape and layer.
void PhysicsWorld::State::Update(uint32_t slot) {
    Proxy& p = proxies[slot];
    QueryRecord& r = records[slot];
    if (p.state != ProxyState::Live) {
        Unlink(slot);
        return;
    }
    int l = p.collider->Owner().Layer();
    if (l < 0 || l >= kMaxLayers || !Refresh(p)) {
        Unlink(slot);
        return;
    }
    r.layer = l;
    Place(slot);
}

void PhysicsWorld::State::UpdateObject(GameObject& g) {
    for (const auto& comp : g.Components()) {
        if (!IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) Update(static_cast<uint32_t>(slot));
    }
}

// Every record anew, with a cell size for the shapes there are now; the reports waiting are
// all covered by it.
void PhysicsWorld::State::Rebuild() {
    size_t buckets = kMinBuckets;
    while (buckets < 2 * proxies.size()) buckets <<= 1;
    heads.assign(buckets, -1);
    bucketMask = static_cast<uint32_t>(buckets - 1);
    oversize = -1;
    inCells = oversized = 0;
    bx0 = by0 = 0;
    bx1 = by1 = -1;
    extents.clear();
    placing.clear();
    for (uint32_t i = 0; i < proxies.size(); ++i) {
        QueryRecord& r = records[i];
        r.where = Where::Nowhere;
        r.prev = r.next = -1;
        r.layer = -1;
        Proxy& p = proxies[i];
        if (p.state != ProxyState::Live) continue;
        int l = p.collider->Owner().Layer();
        if (l < 0 || l >= kMaxLayers || !Refresh(p)) continue;
        r.layer = l;
        const b2AABB& b = p.aabb;
        extents.push_back(0.5f * std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y));
        placing.push_back(i);
    }
    reach = 1;
    if (!extents.empty()) {
        auto at = extents.begin() + static_cast<std::ptrdiff_t>(kGridPercentile * (extents.size() - 1));
        std::nth_element(extents.begin(), at, extents.end());
        if (*at > 1e-4f && *at < 1e6f) reach = *at;
    }
    cell = reach * kCellPerReach;
    inv = 1 / cell;
    // Room for rounding where cells are worked out, far more than float errors inside kSafeCells.
    pad = cell / 16;
    for (uint32_t i : placing) Place(i);
    for (int c = 0; c < kMaxLayers; ++c) {
        moved[c].clear();
        movedOverflow[c] = false;
        movedRound[c] = ++rounds;
        TransformNotes::Advance(c);
    }
    movedParents.clear();
    parentsOverflow = false;
    TransformNotes::Advance(TransformNotes::kParents);
    dirty.clear();
    ++dirtyRound;
    built = true;
    queriesSinceBuild = 0;
    oversizedAtBuild = oversized;
    boundsArea = BoundsArea();
}

void PhysicsWorld::State::RecomputeBounds() {
    bx0 = by0 = 0;
    bx1 = by1 = -1;
    for (const QueryRecord& r : records) {
        if (r.where != Where::Cell) continue;
        if (bx0 > bx1) {
            bx0 = bx1 = r.cx;
            by0 = by1 = r.cy;
        }
        bx0 = std::min(bx0, r.cx);
        bx1 = std::max(bx1, r.cx);
        by0 = std::min(by0, r.cy);
        by1 = std::max(by1, r.cy);
    }
    boundsArea = BoundsArea();
}

// Takes the reports of one layer: the colliders moved are refreshed and filed again.
void PhysicsWorld::State::Take(int channel) {
    std::vector<uint32_t>& list = moved[channel];
    if (movedOverflow[channel]) {
        movedOverflow[channel] = false;
        for (uint32_t i = 0; i < proxies.size(); ++i)
            if (proxies[i].state == ProxyState::Live) Update(i);
        list.clear();
        movedRound[channel] = ++rounds;
        TransformNotes::Advance(channel);
        return;
    }
    if (list.empty()) return;
    for (uint32_t slot : list) Update(slot);
    list.clear();
    movedRound[channel] = ++rounds;
    TransformNotes::Advance(channel);
}

// Objects above colliders: everything below each one that moved is refreshed.
void PhysicsWorld::State::TakeParents(World& w) {
    if (parentsOverflow) {
        parentsOverflow = false;
        movedParents.clear();
        for (uint32_t i = 0; i < proxies.size(); ++i)
            if (proxies[i].state == ProxyState::Live) Update(i);
        TransformNotes::Advance(TransformNotes::kParents);
        return;
    }
    if (movedParents.empty()) return;
    for (const Handle& h : movedParents) {
        auto* g = static_cast<GameObject*>(w.Resolve(h));
        if (!g) continue;  // destroyed since
        walk.clear();
        walk.push_back(g);
        while (!walk.empty()) {
            GameObject* o = walk.back();
            walk.pop_back();
            UpdateObject(*o);
            for (GameObject* ch : o->transform.Children()) walk.push_back(ch);
        }
    }
    movedParents.clear();
    TransformNotes::Advance(TransformNotes::kParents);
}

// A full list drops the reports of destroyed objects; one that stays long (reports piling up
// from other worlds' epochs) gives way to refreshing everything when it is taken.
void PhysicsWorld::State::CompactParents(World& w) {
    movedParents.erase(std::remove_if(movedParents.begin(), movedParents.end(),
                                      [&](const Handle& h) { return !w.Resolve(h); }),
                       movedParents.end());
    if (movedParents.size() > 4 * proxies.size() + 256) {
        movedParents.clear();
        parentsOverflow = true;
    }
}

// Before a query: every shape it may meet is as it is now. False when the query had better test
// every collider: the first one after a step that would have to refresh most of them (a tap in a
// frame where everything moved costs no more than the scan then; a second query finds them filed).
bool PhysicsWorld::State::Prepare(World& w, uint32_t layerMask) {
    // Again when the slots outgrow the buckets, or when many more shapes than at the last build
    // have grown too large for the cells (not when they were so then: that would not help).
    if (!built || heads.size() < 2 * proxies.size() ||
        (oversized > 2 * oversizedAtBuild + 16 + inCells / 8 && queriesSinceBuild > 64))
        Rebuild();
    const bool first = queriedAtStep != steps;
    queriedAtStep = steps;
    if (first) {
        size_t waiting = dirty.size() + movedParents.size();
        for (int l = 0; l < kMaxLayers; ++l)
            if (layerMask & (1u << l)) waiting += movedOverflow[l] ? proxies.size() : moved[l].size();
        if (2 * waiting > live + 64) return false;
    }
    ++queriesSinceBuild;
    for (uint32_t slot : dirty) Update(slot);
    dirty.clear();
    ++dirtyRound;
    TakeParents(w);
    for (int l = 0; l < kMaxLayers; ++l)
        if (layerMask & (1u << l)) Take(l);
    // Cells in use only grow between rebuilds; a few strays that came back leave them too wide.
    if (BoundsArea() > 2 * boundsArea + 64) RecomputeBounds();
    return true;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), s_(std::make_unique<State>()) {
    s_->colliderClass = ClassRegistry::Get().FindType(typeid(Collider));
}
PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered must not point at a physics world that is gone.
    for (Proxy& p : s_->proxies)
        if (p.collider && (p.state == ProxyState::Live || p.state == ProxyState::Exiting))
            p.collider->proxy_ = -1;
}

void PhysicsWorld::Reserve(size_t colliders) {
    State& s = *s_;
    s.proxies.reserve(colliders);
    s.records.reserve(colliders);
    s.freeSlots.reserve(colliders);
    s.retired.reserve(colliders);
    for (auto* v : {&s.ranked, &s.added, &s.merged}) v->reserve(colliders);
    for (auto* v : {&s.prev, &s.cur, &s.sortTmp}) v->reserve(2 * colliders);
    if (s.tableRevision != world_.ProjectRevision()) {  // which layers take part
        s.BuildCollisionTable(world_.GetProject());
        s.tableRevision = world_.ProjectRevision();
    }
    for (int l = 0; l < kMaxLayers; ++l)
        if (s.collide[l]) s.layer[l].reserve(colliders);
    while (s.proxies.size() + s.sparePolys.size() < colliders) {
        auto& p = s.sparePolys.emplace_back(std::make_unique<PolyCache>());
        p->points.reserve(Collider::kMaxPolygonPoints);
    }
    if (s.dirty.capacity() < 2 * colliders) {
        s.dirty.reserve(2 * colliders);
        for (auto& m : s.moved) m.reserve(2 * colliders);
    }
}

void PhysicsWorld::Register(Collider& c) {
    State& s = *s_;
    if (c.proxy_ >= 0) {
        Proxy& p = s.proxies[static_cast<size_t>(c.proxy_)];
        if (p.state == ProxyState::Exiting) {
            p.state = ProxyState::Live;  // back before the next step: its pairs simply go on
            ++s.live;
            s.Watch(c);
            if (s.built) s.MarkDirty(static_cast<uint32_t>(c.proxy_));
        }
        return;
    }
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.proxies.size());
        // Made with the slot, not when it first holds a polygon: which slot a collider gets
        // depends on what was freed before, so a lazy cache would be made at any moment in play.
        Proxy& fresh = s.proxies.emplace_back();
        if (!s.sparePolys.empty()) {
            fresh.poly = std::move(s.sparePolys.back());
            s.sparePolys.pop_back();
        } else {
            fresh.poly = std::make_unique<PolyCache>();
            fresh.poly->points.reserve(Collider::kMaxPolygonPoints);  // the slot's later shapes fit
        }
        s.records.emplace_back();
        // A slot is filed at most once in each of these lists per round: room for every slot,
        // made with the slots, so noting moves in play does not allocate.
        if (s.dirty.capacity() < s.proxies.size()) {
            const size_t room = std::max<size_t>(64, 2 * s.proxies.size());
            s.dirty.reserve(room);
            for (auto& m : s.moved) m.reserve(room);
            if (s.movedParents.capacity() < 256) s.movedParents.reserve(256);
        }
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
    s.added.push_back(slot);
    s.rankDirty = true;
    ++s.live;
    s.Watch(c);
    if (s.built) s.MarkDirty(slot);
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
        s.Unlink(static_cast<uint32_t>(c.proxy_));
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
    if (!s.built) return;
    if (channel == TransformNotes::kParents) {
        if (s.parentsOverflow) return;
        if (s.movedParents.size() == s.movedParents.capacity() && s.movedParents.size() >= 256) {
            s.CompactParents(world_);
            if (s.parentsOverflow) return;
        }
        s.movedParents.push_back(obj.GetHandle());
        return;
    }
    if (channel < 0 || channel >= kMaxLayers) return;
    auto queue = [&](uint32_t slot) {
        QueryRecord& r = s.records[slot];
        if (r.movedRound == s.movedRound[channel]) return;
        r.movedRound = s.movedRound[channel];
        std::vector<uint32_t>& list = s.moved[channel];
        if (s.movedOverflow[channel]) return;
        if (list.size() == list.capacity()) {
            s.movedOverflow[channel] = true;
            return;
        }
        list.push_back(slot);
    };
    // The slot may belong to someone else by now when this object's collider has gone since;
    // refreshing that one does no harm.
    if (obj.transform.slot_ != Transform::kNoSlot) {
        if (obj.transform.slot_ < s.records.size()) queue(obj.transform.slot_);
        return;
    }
    for (const auto& comp : obj.Components()) {
        if (!s.IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) queue(static_cast<uint32_t>(slot));
    }
}

void PhysicsWorld::LayerChanged(GameObject& obj) {
    State& s = *s_;
    Transform& t = obj.transform;
    if (t.channel_ != TransformNotes::kParents) t.Watch(State::ChannelOf(obj.Layer()));
    if (!s.built) return;
    for (const auto& comp : obj.Components()) {
        if (!s.IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) s.MarkDirty(static_cast<uint32_t>(slot));
    }
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    if (s_->built && c.proxy_ >= 0) s_->MarkDirty(static_cast<uint32_t>(c.proxy_));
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
    ++s.steps;
    if (s.tableRevision != world_.ProjectRevision()) {  // built once per change of the project
        s.BuildCollisionTable(world_.GetProject());
        s.tableRevision = world_.ProjectRevision();
    }
    s.Rank();
    for (int l = 0; l < kMaxLayers; ++l) {
        s.layer[l].clear();
        s.halfX[l] = s.halfY[l] = s.sumExtent[l] = 0;
    }
    for (uint32_t i = 0, n = static_cast<uint32_t>(s.proxies.size()); i < n; ++i) {
        Proxy& p = s.proxies[i];
        if (p.state != ProxyState::Live) {
            if (p.state != ProxyState::Free) s.retired.push_back(i);
            continue;
        }
        int l = p.collider->Owner().Layer();
        if (l < 0 || l >= kMaxLayers || !s.collide[l] || !s.Refresh(p)) continue;
        const b2AABB& b = p.aabb;
        float w = b.upperBound.x - b.lowerBound.x, h = b.upperBound.y - b.lowerBound.y;
        s.halfX[l] = std::max(s.halfX[l], 0.5f * w);
        s.halfY[l] = std::max(s.halfY[l], 0.5f * h);
        s.sumExtent[l] += std::max(w, h);
        bool circle = p.kind == WorldKind::Circle;
        s.layer[l].push_back(Entry{b.lowerBound.x, b.lowerBound.y, b.upperBound.x, b.upperBound.y, p.cx, p.cy,
                                   circle ? p.r : -1.0f, i, p.rank, p.order});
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
    // Handlers may spawn, destroy, enable and disable. Objects are freed only by a destroy flush,
    // which tells us first (ForgetObject): while `forgets` stands still the pointers taken when
    // the events were made are good; after a flush every call resolves the handles again.
    const uint64_t made = s.forgets;
    for (size_t i = 0; i < s.events.size(); ++i) {
        const Event e = s.events[i];
        bool fresh = s.forgets == made;
        Collider* a = fresh ? e.a : Resolve(e.ha);
        Collider* b = fresh ? e.b : Resolve(e.hb);
        if (!a || !b || a->Owner().IsMarked() || b->Owner().IsMarked()) continue;
        uint64_t now = s.forgets;
        Deliver(e.kind, e.ha, e.hb, a, b, now);
        Deliver(e.kind, e.hb, e.ha, b, a, now);
    }
    s.dispatching = false;
}

void PhysicsWorld::Deliver(int kind, const Handle& self, const Handle& other, Collider* me, Collider* them,
                           uint64_t validAt) {
    for (size_t i = 0;; ++i) {
        if (s_->forgets != validAt) {
            me = Resolve(self);
            them = Resolve(other);
            validAt = s_->forgets;
            if (!me || !them) return;
        }
        const auto& comps = me->Owner().Components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->Class().handlesTriggers || !c->IsActiveAndEnabled()) continue;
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
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y) || !s.Prepare(world_, layerMask))
        return OverlapPointLinear(pt, layerMask);
    const b2Vec2 p(pt.x, pt.y);
    Proxy* best = nullptr;
    auto consider = [&](int32_t slot) {
        if (!(layerMask & (1u << s.records[static_cast<size_t>(slot)].layer))) return;
        Proxy& x = s.proxies[static_cast<size_t>(slot)];
        if (x.state != ProxyState::Live || (best && x.order < best->order)) return;
        if (Contains(x, p) && !x.collider->Owner().IsMarked()) best = &x;
    };
    for (int32_t i = s.oversize; i >= 0; i = s.records[static_cast<size_t>(i)].next) consider(i);
    const float r = s.reach + s.pad;
    const int32_t x0 = std::max(CellOf((p.x - r) * s.inv), s.bx0),
                  x1 = std::min(CellOf((p.x + r) * s.inv), s.bx1);
    const int32_t y0 = std::max(CellOf((p.y - r) * s.inv), s.by0),
                  y1 = std::min(CellOf((p.y + r) * s.inv), s.by1);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t i = s.heads[HashCell(x, y, s.bucketMask)]; i >= 0;) {
                const QueryRecord& rec = s.records[static_cast<size_t>(i)];
                if (rec.cx == x && rec.cy == y) consider(i);
                i = rec.next;
            }
    return best ? best->collider : nullptr;
}

Collider* PhysicsWorld::OverlapPointLinear(Vec2 pt, uint32_t layerMask) {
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
        if (Contains(x, p)) best = &x;
    }
    return best ? best->collider : nullptr;
}

namespace {
// The segment origin + direction * [0, length] for Box2D; false for a ray that cannot hit anything.
bool MakeRay(Vec2 origin, Vec2 direction, float length, b2RayCastInput& in) {
    const float dl = direction.Length();
    if (!(dl > 1e-12f) || !(length > 0) || !std::isfinite(length) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return false;
    const Vec2 d = direction / dl;
    in.p1.Set(origin.x, origin.y);
    in.p2.Set(origin.x + d.x * length, origin.y + d.y * length);
    in.maxFraction = 1;
    return true;
}

// What a ray of unit direction d found, as the callers read it.
RaycastHit HitOf(Collider* c, const b2RayCastOutput& out, Vec2 origin, Vec2 d, float length) {
    RaycastHit h;
    h.collider = c;
    h.distance = out.fraction * length;
    h.point = origin + d * h.distance;
    h.normal = {out.normal.x, out.normal.y};
    return h;
}
}  // namespace

bool PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit) {
    State& s = *s_;
    b2RayCastInput in;
    if (!MakeRay(origin, direction, length, in)) return false;
    const Vec2 d = direction / direction.Length();
    if (!std::isfinite(in.p2.x) || !std::isfinite(in.p2.y))
        return RaycastLinear(origin, direction, length, layerMask, hit);
    if (!s.Prepare(world_, layerMask)) return RaycastLinear(origin, direction, length, layerMask, hit);
    b2AABB ray;
    ray.lowerBound = b2Min(in.p1, in.p2);
    ray.upperBound = b2Max(in.p1, in.p2);

    // The segment clipped to the cells in use, grown by the reach: nothing filed in a cell lies
    // outside that.
    const float r = s.reach + s.pad, cell = s.cell;
    const float p0[2] = {in.p1.x, in.p1.y}, dp[2] = {in.p2.x - in.p1.x, in.p2.y - in.p1.y};
    const float lo[2] = {s.bx0 * cell - r, s.by0 * cell - r};
    const float hi[2] = {(s.bx1 + 1) * cell + r, (s.by1 + 1) * cell + r};
    float t0 = 0, t1 = 1;
    bool cells = s.bx0 <= s.bx1;
    for (int a = 0; a < 2 && cells; ++a) {
        if (dp[a] == 0) {
            cells = p0[a] >= lo[a] && p0[a] <= hi[a];
            continue;
        }
        float ta = (lo[a] - p0[a]) / dp[a], tb = (hi[a] - p0[a]) / dp[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        cells = t0 <= t1;
    }
    // Columns across the main axis u, in the ray's direction; in each, the rows the segment
    // meets there.
    const int u = std::fabs(dp[0]) >= std::fabs(dp[1]) ? 0 : 1, v = 1 - u;
    const int32_t step = dp[u] >= 0 ? 1 : -1;
    const int32_t ulo = u == 0 ? s.bx0 : s.by0, uhi = u == 0 ? s.bx1 : s.by1;
    const int32_t vlo = u == 0 ? s.by0 : s.bx0, vhi = u == 0 ? s.by1 : s.bx1;
    int32_t i0 = 0, i1 = -step;
    if (cells) {
        const float ua = p0[u] + t0 * dp[u], ub = p0[u] + t1 * dp[u];
        i0 = CellOf((ua - step * r) * s.inv);
        i1 = CellOf((ub + step * r) * s.inv);
        if (step > 0) {
            i0 = std::max(i0, ulo);
            i1 = std::min(i1, uhi);
        } else {
            i0 = std::min(i0, uhi);
            i1 = std::max(i1, ulo);
        }
        cells = step > 0 ? i0 <= i1 : i0 >= i1;
    }
    if (cells) {
        // A long ray through thinly spread cells costs more than testing every collider.
        float slope = dp[u] != 0 ? std::fabs(dp[v] / dp[u]) : 0;
        double rows = ((cell + 2 * r) * slope + 2 * r) * s.inv + 2;
        double columns = std::fabs(double(i1) - i0) + 1;
        if (columns * rows > 4.0 * double(s.live) + 256)
            return RaycastLinear(origin, direction, length, layerMask, hit);
    }

    Proxy* best = nullptr;
    b2RayCastOutput bestOut;
    bestOut.normal.SetZero();
    bestOut.fraction = 0;
    auto consider = [&](int32_t slot) {
        if (!(layerMask & (1u << s.records[static_cast<size_t>(slot)].layer))) return;
        Proxy& x = s.proxies[static_cast<size_t>(slot)];
        if (x.state != ProxyState::Live) return;
        b2RayCastOutput out;
        if (!CastAt(x, in, ray, &out) || x.collider->Owner().IsMarked()) return;
        if (Nearer(x, out, best, bestOut)) {
            best = &x;
            bestOut = out;
        }
    };
    for (int32_t i = s.oversize; i >= 0; i = s.records[static_cast<size_t>(i)].next) consider(i);
    // Past a column, a hit nearer than the next column's edge ends the walk. The slack covers
    // how far Box2D's fraction may stray from the exact one near a grazing hit.
    const float slack = dp[u] != 0 ? 2 * cell / std::fabs(dp[u]) + 1e-3f : 0;
    for (int32_t i = i0; cells; i += step) {
        float ta = t0, tb = t1;
        if (dp[u] != 0) {
            float a = (i * cell - r - p0[u]) / dp[u], b = ((i + 1) * cell + r - p0[u]) / dp[u];
            if (a > b) std::swap(a, b);
            ta = std::max(ta, a);
            tb = std::min(tb, b);
        }
        if (ta <= tb) {
            float va = p0[v] + ta * dp[v], vb = p0[v] + tb * dp[v];
            if (va > vb) std::swap(va, vb);
            const int32_t j0 = std::max(CellOf((va - r) * s.inv), vlo),
                          j1 = std::min(CellOf((vb + r) * s.inv), vhi);
            for (int32_t j = j0; j <= j1; ++j) {
                const int32_t x = u == 0 ? i : j, y = u == 0 ? j : i;
                for (int32_t k = s.heads[HashCell(x, y, s.bucketMask)]; k >= 0;) {
                    const QueryRecord& rec = s.records[static_cast<size_t>(k)];
                    if (rec.cx == x && rec.cy == y) consider(k);
                    k = rec.next;
                }
            }
        }
        if (i == i1) break;
        if (best && dp[u] != 0) {
            float edge = step > 0 ? (i + 1) * cell - r : i * cell + r;
            if (bestOut.fraction + slack < (edge - p0[u]) / dp[u]) break;
        }
    }
    if (!best) return false;
    if (hit) *hit = HitOf(best->collider, bestOut, origin, d, length);
    return true;
}

bool PhysicsWorld::RaycastLinear(Vec2 origin, Vec2 direction, float length, uint32_t layerMask,
                                 RaycastHit* hit) {
    State& s = *s_;
    b2RayCastInput in;
    if (!MakeRay(origin, direction, length, in)) return false;
    const Vec2 d = direction / direction.Length();
    b2AABB ray;
    ray.lowerBound = b2Min(in.p1, in.p2);
    ray.upperBound = b2Max(in.p1, in.p2);
    Proxy* best = nullptr;
    b2RayCastOutput bestOut;
    bestOut.normal.SetZero();
    bestOut.fraction = 0;
    for (Proxy& x : s.proxies) {
        if (x.state != ProxyState::Live) continue;
        const GameObject& go = x.collider->Owner();
        int l = go.Layer();
        if (go.IsMarked() || l < 0 || l >= kMaxLayers || !(layerMask & (1u << l))) continue;
        b2RayCastOutput out;
        if (!s.Refresh(x) || !CastAt(x, in, ray, &out)) continue;
        if (Nearer(x, out, best, bestOut)) {
            best = &x;
            bestOut = out;
        }
    }
    if (!best) return false;
    if (hit) *hit = HitOf(best->collider, bestOut, origin, d, length);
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
