#include "engine/physics/QueryGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace hd {

using physics::CellOf;
using physics::kMaxLayers;

namespace {

constexpr float kGridPercentile = 0.97f;  // shapes larger than this share of them are oversize
constexpr float kCellPerReach = 2.0f;     // cell size relative to the reach
constexpr int32_t kSafeCells = 1 << 16;   // shapes further out than this many cells are oversize
constexpr size_t kMinBuckets = 64;

inline uint32_t HashCell(int32_t x, int32_t y, uint32_t mask) {
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & mask;
}

// Nearest first; at equal distances the collider created last, as for taps.
inline bool Nearer(const ColliderProxy& x, const b2RayCastOutput& out, const ColliderProxy* best,
                   const b2RayCastOutput& bestOut) {
    return !best || out.fraction < bestOut.fraction ||
           (out.fraction == bestOut.fraction && x.order > best->order);
}

}  // namespace

QueryGrid::QueryGrid(std::vector<ColliderProxy>& proxies, const size_t& live, World& world)
    : proxies_(proxies),
      live_(live),
      world_(world),
      colliderClass_(ClassRegistry::Get().FindType(typeid(Collider))) {}

bool QueryGrid::IsCollider(const Component& c) const {
    return colliderClass_ ? &c.Class() == colliderClass_ : dynamic_cast<const Collider*>(&c) != nullptr;
}

void QueryGrid::Reserve(size_t slots) {
    records_.reserve(slots);
    if (dirty_.capacity() < 2 * slots) {
        dirty_.reserve(2 * slots);
        for (auto& m : moved_) m.reserve(2 * slots);
    }
    // What a rebuild and the taking of reports use, so that the first query in play makes none.
    size_t buckets = kMinBuckets;
    while (buckets < 2 * slots) buckets <<= 1;
    heads_.reserve(buckets);
    extents_.reserve(slots);
    placing_.reserve(slots);
    walk_.reserve(64);
    movedParents_.reserve(std::max<size_t>(256, slots / 4));
}

void QueryGrid::AddSlot() {
    records_.emplace_back();
    // A slot is filed at most once in each of these lists per round: room for every slot,
    // made with the slots, so noting moves in play does not allocate.
    if (dirty_.capacity() < records_.size()) {
        const size_t room = std::max<size_t>(64, 2 * records_.size());
        dirty_.reserve(room);
        for (auto& m : moved_) m.reserve(room);
        if (movedParents_.capacity() < 256) movedParents_.reserve(256);
    }
}

void QueryGrid::NoteMoved(uint32_t slot, int channel) {
    Record& r = records_[slot];
    if (r.movedRound == movedRound_[channel]) return;
    r.movedRound = movedRound_[channel];
    std::vector<uint32_t>& list = moved_[channel];
    if (movedOverflow_[channel]) return;
    if (list.size() == list.capacity()) {
        movedOverflow_[channel] = true;
        return;
    }
    list.push_back(slot);
}

void QueryGrid::NoteParentMoved(const Handle& object) {
    if (parentsOverflow_) return;
    if (movedParents_.size() == movedParents_.capacity() && movedParents_.size() >= 256) {
        CompactParents();
        if (parentsOverflow_) return;
    }
    movedParents_.push_back(object);
}

void QueryGrid::MarkDirty(uint32_t slot) {
    Record& r = records_[slot];
    if (r.dirtyRound == dirtyRound_) return;
    r.dirtyRound = dirtyRound_;
    dirty_.push_back(slot);
}

void QueryGrid::Unlink(uint32_t slot) {
    Record& r = records_[slot];
    if (r.where == Where::Nowhere) return;
    int32_t& head = r.where == Where::Cell ? heads_[r.bucket] : oversize_;
    if (r.prev >= 0)
        records_[static_cast<size_t>(r.prev)].next = r.next;
    else
        head = r.next;
    if (r.next >= 0) records_[static_cast<size_t>(r.next)].prev = r.prev;
    (r.where == Where::Cell ? inCells_ : oversized_) -= 1;
    r.where = Where::Nowhere;
    r.prev = r.next = -1;
}

// Files a freshly refreshed shape under its cell, or as oversize.
void QueryGrid::Place(uint32_t slot) {
    const b2AABB& b = proxies_[slot].aabb;
    Record& r = records_[slot];
    float mx = 0.5f * (b.lowerBound.x + b.upperBound.x), my = 0.5f * (b.lowerBound.y + b.upperBound.y);
    float hx = 0.5f * (b.upperBound.x - b.lowerBound.x), hy = 0.5f * (b.upperBound.y - b.lowerBound.y);
    const float far = kSafeCells * cell_;
    Where where = hx <= reach_ && hy <= reach_ && std::fabs(mx) < far && std::fabs(my) < far
                      ? Where::Cell
                      : Where::Oversize;
    int32_t x = 0, y = 0;
    if (where == Where::Cell) {
        // A shape stays in its cell while its bounds stay within the reach of it, so small
        // moves are not refiled.
        if (r.where == Where::Cell && b.lowerBound.x >= r.cx * cell_ - reach_ &&
            b.upperBound.x <= (r.cx + 1) * cell_ + reach_ && b.lowerBound.y >= r.cy * cell_ - reach_ &&
            b.upperBound.y <= (r.cy + 1) * cell_ + reach_)
            return;
        x = CellOf(mx * inv_);
        y = CellOf(my * inv_);
        if (r.where == Where::Cell && r.cx == x && r.cy == y) return;
    } else if (r.where == Where::Oversize) {
        return;
    }
    Unlink(slot);
    r.where = where;
    r.prev = -1;
    int32_t* head = &oversize_;
    if (where == Where::Cell) {
        r.cx = x;
        r.cy = y;
        r.bucket = HashCell(x, y, bucketMask_);
        head = &heads_[r.bucket];
        ++inCells_;
        if (bx0_ > bx1_) {
            bx0_ = bx1_ = x;
            by0_ = by1_ = y;
        } else {
            bx0_ = std::min(bx0_, x);
            bx1_ = std::max(bx1_, x);
            by0_ = std::min(by0_, y);
            by1_ = std::max(by1_, y);
        }
    } else {
        ++oversized_;
    }
    r.next = *head;
    if (*head >= 0) records_[static_cast<size_t>(*head)].prev = static_cast<int32_t>(slot);
    *head = static_cast<int32_t>(slot);
}

// Brings one collider's record up to date with its current shape and layer.
void QueryGrid::Update(uint32_t slot) {
    ColliderProxy& p = proxies_[slot];
    Record& r = records_[slot];
    if (p.state != ProxyState::Live) {
        Unlink(slot);
        return;
    }
    const int l = p.layer;
    if (l < 0 || l >= kMaxLayers || !p.Refresh()) {
        Unlink(slot);
        return;
    }
    r.layer = l;
    Place(slot);
}

void QueryGrid::UpdateObject(GameObject& g) {
    for (const auto& comp : g.Components()) {
        if (!IsCollider(*comp)) continue;
        int slot = static_cast<const Collider&>(*comp).proxy_;
        if (slot >= 0) Update(static_cast<uint32_t>(slot));
    }
}

// Every record anew, with a cell size for the shapes there are now; the reports waiting are
// all covered by it.
void QueryGrid::Rebuild() {
    size_t buckets = kMinBuckets;
    while (buckets < 2 * proxies_.size()) buckets <<= 1;
    heads_.assign(buckets, -1);
    bucketMask_ = static_cast<uint32_t>(buckets - 1);
    oversize_ = -1;
    inCells_ = oversized_ = 0;
    bx0_ = by0_ = 0;
    bx1_ = by1_ = -1;
    extents_.clear();
    placing_.clear();
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
        Record& r = records_[i];
        r.where = Where::Nowhere;
        r.prev = r.next = -1;
        r.layer = -1;
        ColliderProxy& p = proxies_[i];
        if (p.state != ProxyState::Live) continue;
        const int l = p.layer;
        if (l < 0 || l >= kMaxLayers || !p.Refresh()) continue;
        r.layer = l;
        const b2AABB& b = p.aabb;
        extents_.push_back(0.5f * std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y));
        placing_.push_back(i);
    }
    reach_ = 1;
    if (!extents_.empty()) {
        auto at = extents_.begin() + static_cast<std::ptrdiff_t>(kGridPercentile * (extents_.size() - 1));
        std::nth_element(extents_.begin(), at, extents_.end());
        if (*at > 1e-4f && *at < 1e6f) reach_ = *at;
    }
    cell_ = reach_ * kCellPerReach;
    inv_ = 1 / cell_;
    // Room for rounding where cells are worked out, far more than float errors inside kSafeCells.
    pad_ = cell_ / 16;
    for (uint32_t i : placing_) Place(i);
    for (int c = 0; c < kMaxLayers; ++c) {
        moved_[c].clear();
        movedOverflow_[c] = false;
        movedRound_[c] = ++rounds_;
        TransformNotes::Advance(c);
    }
    movedParents_.clear();
    parentsOverflow_ = false;
    TransformNotes::Advance(TransformNotes::kParents);
    dirty_.clear();
    ++dirtyRound_;
    built_ = true;
    queriesSinceBuild_ = 0;
    oversizedAtBuild_ = oversized_;
    boundsArea_ = BoundsArea();
}

void QueryGrid::RecomputeBounds() {
    bx0_ = by0_ = 0;
    bx1_ = by1_ = -1;
    for (const Record& r : records_) {
        if (r.where != Where::Cell) continue;
        if (bx0_ > bx1_) {
            bx0_ = bx1_ = r.cx;
            by0_ = by1_ = r.cy;
        }
        bx0_ = std::min(bx0_, r.cx);
        bx1_ = std::max(bx1_, r.cx);
        by0_ = std::min(by0_, r.cy);
        by1_ = std::max(by1_, r.cy);
    }
    boundsArea_ = BoundsArea();
}

// Takes the reports of one layer: the colliders moved are refreshed and filed again.
void QueryGrid::Take(int channel) {
    std::vector<uint32_t>& list = moved_[channel];
    if (movedOverflow_[channel]) {
        movedOverflow_[channel] = false;
        // Layer changes were taken before (dirty list): the layer's colliders are those of
        // objects on it now.
        for (uint32_t i = 0; i < proxies_.size(); ++i) {
            const ColliderProxy& p = proxies_[i];
            if (p.state == ProxyState::Live && p.layer == channel) Update(i);
        }
        list.clear();
        movedRound_[channel] = ++rounds_;
        TransformNotes::Advance(channel);
        return;
    }
    if (list.empty()) return;
    for (uint32_t slot : list) Update(slot);
    list.clear();
    movedRound_[channel] = ++rounds_;
    TransformNotes::Advance(channel);
}

// Objects above colliders: everything below each one that moved is refreshed.
void QueryGrid::TakeParents() {
    if (parentsOverflow_) {
        parentsOverflow_ = false;
        movedParents_.clear();
        for (uint32_t i = 0; i < proxies_.size(); ++i)
            if (proxies_[i].state == ProxyState::Live) Update(i);
        TransformNotes::Advance(TransformNotes::kParents);
        return;
    }
    if (movedParents_.empty()) return;
    for (const Handle& h : movedParents_) {
        auto* g = static_cast<GameObject*>(world_.Resolve(h));
        if (!g) continue;  // destroyed since
        walk_.clear();
        walk_.push_back(g);
        while (!walk_.empty()) {
            GameObject* o = walk_.back();
            walk_.pop_back();
            UpdateObject(*o);
            for (GameObject* ch : o->transform.Children()) walk_.push_back(ch);
        }
    }
    movedParents_.clear();
    TransformNotes::Advance(TransformNotes::kParents);
}

// A full list drops the reports of destroyed objects; one that stays long (reports piling up
// from other worlds' epochs) gives way to refreshing everything when it is taken.
void QueryGrid::CompactParents() {
    movedParents_.erase(std::remove_if(movedParents_.begin(), movedParents_.end(),
                                       [&](const Handle& h) { return !world_.Resolve(h); }),
                        movedParents_.end());
    if (movedParents_.size() > 4 * proxies_.size() + 256) {
        movedParents_.clear();
        parentsOverflow_ = true;
    }
}

// Before a query: every shape it may meet is as it is now. False when the query had better test
// every collider: the first one after a step that would have to refresh most of them (a tap in a
// frame where everything moved costs no more than the scan then; a second query finds them filed).
bool QueryGrid::Prepare(uint32_t layerMask) {
    // Again when the slots outgrow the buckets, or when many more shapes than at the last build
    // have grown too large for the cells (not when they were so then: that would not help).
    if (!built_ || heads_.size() < 2 * proxies_.size() ||
        (oversized_ > 2 * oversizedAtBuild_ + 16 + inCells_ / 8 && queriesSinceBuild_ > 64))
        Rebuild();
    const bool first = queriedAtStep_ != steps_;
    queriedAtStep_ = steps_;
    if (first) {
        size_t waiting = dirty_.size() + movedParents_.size();
        for (int l = 0; l < kMaxLayers; ++l)
            if (layerMask & (1u << l)) waiting += movedOverflow_[l] ? proxies_.size() : moved_[l].size();
        if (2 * waiting > live_ + 64) return false;
    }
    ++queriesSinceBuild_;
    for (uint32_t slot : dirty_) Update(slot);
    dirty_.clear();
    ++dirtyRound_;
    TakeParents();
    for (int l = 0; l < kMaxLayers; ++l)
        if (layerMask & (1u << l)) Take(l);
    // Cells in use only grow between rebuilds; a few strays that came back leave them too wide.
    if (BoundsArea() > 2 * boundsArea_ + 64) RecomputeBounds();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider* QueryGrid::OverlapPoint(Vec2 pt, uint32_t layerMask) {
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y) || !Prepare(layerMask))
        return OverlapPointLinear(pt, layerMask);
    const b2Vec2 p(pt.x, pt.y);
    ColliderProxy* best = nullptr;
    auto consider = [&](int32_t slot) {
        if (!(layerMask & (1u << records_[static_cast<size_t>(slot)].layer))) return;
        ColliderProxy& x = proxies_[static_cast<size_t>(slot)];
        if (x.state != ProxyState::Live || (best && x.order < best->order)) return;
        if (x.Contains(p) && !x.collider->Owner().IsMarked()) best = &x;
    };
    for (int32_t i = oversize_; i >= 0; i = records_[static_cast<size_t>(i)].next) consider(i);
    const float r = reach_ + pad_;
    const int32_t x0 = std::max(CellOf((p.x - r) * inv_), bx0_),
                  x1 = std::min(CellOf((p.x + r) * inv_), bx1_);
    const int32_t y0 = std::max(CellOf((p.y - r) * inv_), by0_),
                  y1 = std::min(CellOf((p.y + r) * inv_), by1_);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t i = heads_[HashCell(x, y, bucketMask_)]; i >= 0;) {
                const Record& rec = records_[static_cast<size_t>(i)];
                if (rec.cx == x && rec.cy == y) consider(i);
                i = rec.next;
            }
    return best ? best->collider : nullptr;
}

Collider* QueryGrid::OverlapPointLinear(Vec2 pt, uint32_t layerMask) {
    ColliderProxy* best = nullptr;
    b2Vec2 p(pt.x, pt.y);
    for (ColliderProxy& x : proxies_) {
        if (x.state != ProxyState::Live) continue;
        const GameObject& go = x.collider->Owner();
        int l = go.Layer();
        if (go.IsMarked() || l < 0 || l >= kMaxLayers || !(layerMask & (1u << l))) continue;
        if (best && x.order < best->order) continue;
        if (!x.Refresh()) continue;
        if (x.Contains(p)) best = &x;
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

bool QueryGrid::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit) {
    b2RayCastInput in;
    if (!MakeRay(origin, direction, length, in)) return false;
    const Vec2 d = direction / direction.Length();
    if (!std::isfinite(in.p2.x) || !std::isfinite(in.p2.y))
        return RaycastLinear(origin, direction, length, layerMask, hit);
    if (!Prepare(layerMask)) return RaycastLinear(origin, direction, length, layerMask, hit);
    b2AABB ray;
    ray.lowerBound = b2Min(in.p1, in.p2);
    ray.upperBound = b2Max(in.p1, in.p2);

    // The segment clipped to the cells in use, grown by the reach: nothing filed in a cell lies
    // outside that.
    const float r = reach_ + pad_;
    const float p0[2] = {in.p1.x, in.p1.y}, dp[2] = {in.p2.x - in.p1.x, in.p2.y - in.p1.y};
    const float lo[2] = {bx0_ * cell_ - r, by0_ * cell_ - r};
    const float hi[2] = {(bx1_ + 1) * cell_ + r, (by1_ + 1) * cell_ + r};
    float t0 = 0, t1 = 1;
    bool cells = bx0_ <= bx1_;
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
    const int32_t ulo = u == 0 ? bx0_ : by0_, uhi = u == 0 ? bx1_ : by1_;
    const int32_t vlo = u == 0 ? by0_ : bx0_, vhi = u == 0 ? by1_ : bx1_;
    int32_t i0 = 0, i1 = -step;
    if (cells) {
        const float ua = p0[u] + t0 * dp[u], ub = p0[u] + t1 * dp[u];
        i0 = CellOf((ua - step * r) * inv_);
        i1 = CellOf((ub + step * r) * inv_);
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
        double rows = ((cell_ + 2 * r) * slope + 2 * r) * inv_ + 2;
        double columns = std::fabs(double(i1) - i0) + 1;
        if (columns * rows > 4.0 * double(live_) + 256)
            return RaycastLinear(origin, direction, length, layerMask, hit);
    }

    ColliderProxy* best = nullptr;
    b2RayCastOutput bestOut;
    bestOut.normal.SetZero();
    bestOut.fraction = 0;
    auto consider = [&](int32_t slot) {
        if (!(layerMask & (1u << records_[static_cast<size_t>(slot)].layer))) return;
        ColliderProxy& x = proxies_[static_cast<size_t>(slot)];
        if (x.state != ProxyState::Live) return;
        b2RayCastOutput out;
        if (!x.CastAt(in, ray, &out) || x.collider->Owner().IsMarked()) return;
        if (Nearer(x, out, best, bestOut)) {
            best = &x;
            bestOut = out;
        }
    };
    for (int32_t i = oversize_; i >= 0; i = records_[static_cast<size_t>(i)].next) consider(i);
    // Past a column, a hit nearer than the next column's edge ends the walk. The slack covers
    // how far Box2D's fraction may stray from the exact one near a grazing hit.
    const float slack = dp[u] != 0 ? 2 * cell_ / std::fabs(dp[u]) + 1e-3f : 0;
    for (int32_t i = i0; cells; i += step) {
        float ta = t0, tb = t1;
        if (dp[u] != 0) {
            float a = (i * cell_ - r - p0[u]) / dp[u], b = ((i + 1) * cell_ + r - p0[u]) / dp[u];
            if (a > b) std::swap(a, b);
            ta = std::max(ta, a);
            tb = std::min(tb, b);
        }
        if (ta <= tb) {
            float va = p0[v] + ta * dp[v], vb = p0[v] + tb * dp[v];
            if (va > vb) std::swap(va, vb);
            const int32_t j0 = std::max(CellOf((va - r) * inv_), vlo),
                          j1 = std::min(CellOf((vb + r) * inv_), vhi);
            for (int32_t j = j0; j <= j1; ++j) {
                const int32_t x = u == 0 ? i : j, y = u == 0 ? j : i;
                for (int32_t k = heads_[HashCell(x, y, bucketMask_)]; k >= 0;) {
                    const Record& rec = records_[static_cast<size_t>(k)];
                    if (rec.cx == x && rec.cy == y) consider(k);
                    k = rec.next;
                }
            }
        }
        if (i == i1) break;
        if (best && dp[u] != 0) {
            float edge = step > 0 ? (i + 1) * cell_ - r : i * cell_ + r;
            if (bestOut.fraction + slack < (edge - p0[u]) / dp[u]) break;
        }
    }
    if (!best) return false;
    if (hit) *hit = HitOf(best->collider, bestOut, origin, d, length);
    return true;
}

bool QueryGrid::RaycastLinear(Vec2 origin, Vec2 direction, float length, uint32_t layerMask,
                              RaycastHit* hit) {
    b2RayCastInput in;
    if (!MakeRay(origin, direction, length, in)) return false;
    const Vec2 d = direction / direction.Length();
    b2AABB ray;
    ray.lowerBound = b2Min(in.p1, in.p2);
    ray.upperBound = b2Max(in.p1, in.p2);
    ColliderProxy* best = nullptr;
    b2RayCastOutput bestOut;
    bestOut.normal.SetZero();
    bestOut.fraction = 0;
    for (ColliderProxy& x : proxies_) {
        if (x.state != ProxyState::Live) continue;
        const GameObject& go = x.collider->Owner();
        int l = go.Layer();
        if (go.IsMarked() || l < 0 || l >= kMaxLayers || !(layerMask & (1u << l))) continue;
        b2RayCastOutput out;
        if (!x.Refresh() || !x.CastAt(in, ray, &out)) continue;
        if (Nearer(x, out, best, bestOut)) {
            best = &x;
            bestOut = out;
        }
    }
    if (!best) return false;
    if (hit) *hit = HitOf(best->collider, bestOut, origin, d, length);
    return true;
}

}  // namespace hd
