#include "engine/physics/TriggerPairs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/data/Project.h"

namespace hd {

using physics::CellOf;
using physics::kComponentBits;
using physics::kMaxLayers;

namespace {

constexpr int kMaxCellsPerEntry = 64;    // larger shapes skip the grid and are tested against all
constexpr size_t kBruteForceBelow = 8;   // layers this small are tested pair by pair
constexpr float kCellPerExtent = 0.75f;  // grid cell size relative to the mean (grown) shape size
constexpr size_t kRadixFrom = 64;        // fewer pairs than this are sorted by comparison

inline uint64_t CellKey(int32_t x, int32_t y) {
    return (uint64_t(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// Room for n in v, grown by at least half again: room that runs out in play runs out rarely.
template <class T>
inline void Fit(std::vector<T>& v, size_t n) {
    if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
}

// The first n of v, least significant digit first; keys below maxKey. Both lists keep their
// length, at least n.
template <class P>
void SortPairs(std::vector<P>& v, size_t n, std::vector<P>& tmp, uint64_t maxKey) {
    if (n < kRadixFrom) {
        std::sort(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n),
                  [](const P& x, const P& y) { return x.key < y.key; });
        return;
    }
    constexpr int kDigit = 11;
    constexpr uint32_t kBuckets = 1u << kDigit;
    uint32_t count[kBuckets];
    if (tmp.size() < n) {
        Fit(tmp, n);
        tmp.resize(tmp.capacity());
    }
    for (int shift = 0; shift < 64 && (maxKey >> shift) != 0; shift += kDigit) {
        std::fill(count, count + kBuckets, 0u);
        const P* from = v.data();
        P* to = tmp.data();
        for (size_t i = 0; i < n; ++i) ++count[(from[i].key >> shift) & (kBuckets - 1)];
        uint32_t sum = 0;
        for (uint32_t& c : count) {
            uint32_t k = c;
            c = sum;
            sum += k;
        }
        for (size_t i = 0; i < n; ++i) to[count[(from[i].key >> shift) & (kBuckets - 1)]++] = from[i];
        v.swap(tmp);
    }
}

// Without short cuts: the outcome is a coin toss, a branch per axis would mostly mispredict.
template <class E>
inline bool BoxesOverlap(const E& a, const E& b) {
    return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minY <= b.maxY) & (b.minY <= a.maxY);
}

}  // namespace

uint32_t TriggerPairs::Bucket(const Grid& g, int32_t x, int32_t y) {
    if (g.dense) {
        uint32_t ux = static_cast<uint32_t>(x - g.x0), uy = static_cast<uint32_t>(y - g.y0);
        return ux < g.nx && uy < g.ny ? uy * g.nx + ux : g.empty;
    }
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) & g.mask;
}

void TriggerPairs::Rank() {
    if (!rankDirty_) return;
    rankDirty_ = false;
    auto byOrder = [this](uint32_t x, uint32_t y) { return proxies_[x].order < proxies_[y].order; };
    std::sort(added_.begin(), added_.end(), byOrder);
    merged_.clear();
    std::merge(ranked_.begin(), ranked_.end(), added_.begin(), added_.end(), std::back_inserter(merged_),
               byOrder);
    ranked_.swap(merged_);
    added_.clear();
    for (uint32_t i = 0; i < ranked_.size(); ++i) proxies_[ranked_[i]].rank = i;
    rankCount_ = std::max<uint64_t>(ranked_.size(), 1);
    // Renumbering keeps the order, so last step's pairs stay sorted.
    for (size_t i = 0; i < prevUsed_; ++i) {
        Pair& p = prev_[i];
        p.key = proxies_[p.a & kSlotMask].rank * rankCount_ + proxies_[p.b & kSlotMask].rank;
    }
}

void TriggerPairs::Reserve(size_t colliders) {
    for (auto* v : {&ranked_, &added_, &merged_}) v->reserve(colliders);
    for (auto* v : {&prev_, &cur_, &sortTmp_}) v->reserve(2 * colliders);
    events_.reserve(2 * colliders);
    for (int l = 0; l < kMaxLayers; ++l)
        if (collide_[l]) layer_[l].reserve(colliders);
    // A grid over one layer: a shape in a few cells, about as many cells as entries.
    Grid& g = grid_;
    g.ranges.reserve(4 * colliders);
    g.oversize.reserve(colliders / 4);
    g.items.reserve(4 * colliders);
    g.cells.reserve(4 * colliders);
    g.start.reserve(8 * colliders + 66);
    g.cursor.reserve(8 * colliders + 66);
}

void TriggerPairs::UseProject(const Project& p, uint64_t revision) {
    if (revision == tableRevision_) return;
    tableRevision_ = revision;
    const auto& m = p.collides;
    auto at = [&](size_t a, size_t b) { return a < m.size() && b < m[a].size() && m[a][b]; };
    size_t n = std::min<size_t>(kMaxLayers, m.size());
    for (size_t a = 0; a < static_cast<size_t>(kMaxLayers); ++a) {
        uint32_t bits = 0;
        if (a < n)
            for (size_t b = 0; b < n; ++b)
                if (at(a, b) || at(b, a)) bits |= 1u << b;
        collide_[a] = bits;
    }
    layerPairCount_ = usedLayerCount_ = 0;
    for (int a = 0; a < kMaxLayers; ++a) {
        if (collide_[a]) usedLayers_[usedLayerCount_++] = static_cast<uint8_t>(a);
        for (int b = a; b < kMaxLayers; ++b)
            if (collide_[a] & (1u << b)) {
                layerPairs_[layerPairCount_][0] = static_cast<uint8_t>(a);
                layerPairs_[layerPairCount_++][1] = static_cast<uint8_t>(b);
            }
    }
}

// At least one of the two is a polygon.
bool TriggerPairs::Narrow(const Entry& a, const Entry& b) const {
    if (a.r >= 0 || b.r >= 0) {
        const Entry& c = a.r >= 0 ? a : b;
        const ColliderProxy& poly = proxies_[a.r >= 0 ? b.proxy : a.proxy];
        b2CircleShape circle;
        circle.m_p.Set(c.cx, c.cy);
        circle.m_radius = c.r;
        b2Transform id;
        id.SetIdentity();
        b2Manifold m;
        b2CollidePolygonAndCircle(&m, &poly.poly->shape, poly.xf, &circle, id);
        return m.pointCount > 0;
    }
    const ColliderProxy& pa = proxies_[a.proxy];
    const ColliderProxy& pb = proxies_[b.proxy];
    return b2TestOverlap(&pa.poly->shape, 0, &pb.poly->shape, 0, pa.xf, pb.xf);
}

inline bool TriggerPairs::Touch(const Entry& a, const Entry& b) const {
    if (a.r >= 0 && b.r >= 0) {
        float dx = a.cx - b.cx, dy = a.cy - b.cy, rr = a.r + b.r;
        return dx * dx + dy * dy <= rr * rr;
    }
    return BoxesOverlap(a, b) && Narrow(a, b);
}

inline void TriggerPairs::Add(const Entry& a, const Entry& b) {
    // Colliders of one object never pair with each other.
    if ((a.order >> kComponentBits) == (b.order >> kComponentBits)) return;
    Room(1);
    if (a.rank < b.rank)
        cur_[used_++] = Pair{a.rank * rankCount_ + b.rank, a.proxy | a.quiet, b.proxy | b.quiet};
    else
        cur_[used_++] = Pair{b.rank * rankCount_ + a.rank, b.proxy | b.quiet, a.proxy | a.quiet};
}

void TriggerPairs::Grow(size_t n) {
    // The room there is first: a step like the last one allocates nothing.
    const size_t need = used_ + n;
    cur_.resize(need <= cur_.capacity() ? cur_.capacity() : std::max(2 * cur_.capacity(), need + 256));
    if (sortTmp_.capacity() < cur_.size()) sortTmp_.reserve(cur_.size());
}

void TriggerPairs::BuildGrid(const std::vector<Entry>& entries, float growX, float growY) {
    Grid& g = grid_;
    double extent = 0;
    for (const Entry& e : entries) extent += std::max(e.maxX - e.minX, e.maxY - e.minY);
    float mean = static_cast<float>(extent / static_cast<double>(entries.size()));
    float cell = std::max((mean + 2 * std::max(growX, growY)) * kCellPerExtent, 1e-3f);
    g.inv = 1.0f / cell;
    Fit(g.ranges, entries.size() * 4);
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
            Fit(g.oversize, g.oversize.size() + 1);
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
    Fit(g.start, buckets + 1);
    Fit(g.cursor, buckets);
    g.start.assign(buckets + 1, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) ++g.start[Bucket(g, x, y) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
    g.cursor.assign(g.start.begin(), g.start.end() - 1);
    Fit(g.items, total);
    g.items.resize(total);
    if (!g.dense) Fit(g.cells, total);
    g.cells.resize(g.dense ? 0 : total);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const int32_t* r = &g.ranges[i * 4];
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x) {
                uint32_t k = g.cursor[Bucket(g, x, y)]++;
                const uint32_t tagged = e.proxy | e.quiet;
                g.items[k] = Item{
                    e.cx, e.cy, e.r, static_cast<uint32_t>(i), tagged, e.rank, e.order >> kComponentBits};
                if (!g.dense) g.cells[k] = CellKey(x, y);
            }
    }
}

// Every entry of layer q against layer g (q == g: each pair once, from its lower entry).
void TriggerPairs::Layers(int qLayer, int gLayer) {
    const bool self = qLayer == gLayer;
    const std::vector<Entry>& query = layer_[qLayer];
    const std::vector<Entry>& gridded = layer_[gLayer];
    const size_t nq = query.size(), ng = gridded.size();
    if (ng <= kBruteForceBelow || (self && nq <= kBruteForceBelow)) {
        for (size_t qi = 0; qi < nq; ++qi)
            for (size_t gi = self ? qi + 1 : 0; gi < ng; ++gi)
                if (Touch(query[qi], gridded[gi])) Add(query[qi], gridded[gi]);
        return;
    }
    // Grow by the askers' largest half size, but not by a rare giant: that one asks cell by cell.
    float meanHalf = sumExtent_[qLayer] / static_cast<float>(2 * nq);
    float growX = std::min(halfX_[qLayer], 4 * meanHalf) * 1.0001f;
    float growY = std::min(halfY_[qLayer], 4 * meanHalf) * 1.0001f;
    BuildGrid(gridded, growX, growY);
    askers_ = qLayer;
    if (grid_.dense)
        self ? Ask<true, true>(query, gridded, growX, growY) : Ask<true, false>(query, gridded, growX, growY);
    else
        self ? Ask<false, true>(query, gridded, growX, growY)
             : Ask<false, false>(query, gridded, growX, growY);
}

// Every asker against the few shapes of the layers in fewLayers (each of them at most
// kBruteForceBelow), all in one pass over the askers. The pairs are sorted by key afterwards,
// so the order they are found in does not matter. Nearly every asker is apart from all of
// them: their boxes are compared four at a time, and only a box that meets is looked at.
void TriggerPairs::Few(int qLayer, uint32_t fewLayers) {
    using F4 = float __attribute__((vector_size(16)));
    using I4 = int32_t __attribute__((vector_size(16)));
    struct Boxes {
        F4 x0, y0, x1, y1;
    };
    constexpr size_t kMax = kMaxLayers * kBruteForceBelow;
    Boxes boxes[kMax / 4];
    const Entry* few[kMax];
    size_t n = 0;
    auto put = [&](size_t i, float bx0, float by0, float bx1, float by1) {
        Boxes& b = boxes[i / 4];
        b.x0[i % 4] = bx0;
        b.y0[i % 4] = by0;
        b.x1[i % 4] = bx1;
        b.y1[i % 4] = by1;
    };
    // An asker that touches a circle is within its largest size of it.
    const float reach = 4 * std::max(halfX_[qLayer], halfY_[qLayer]);
    for (uint32_t bits = fewLayers; bits; bits &= bits - 1) {
        for (const Entry& o : layer_[std::countr_zero(bits)]) {
            // Two circles are tested by distance, not by their boxes: a margin far above the
            // rounding of either test, at the size of the coordinates of any asker that touches,
            // keeps every pair the distance would find.
            float m = 0;
            if (o.r >= 0) {
                const float s = reach + std::max(std::max(std::fabs(o.minX), std::fabs(o.minY)),
                                                 std::max(std::fabs(o.maxX), std::fabs(o.maxY)));
                m = 1e-5f + 1e-5f * s;
            }
            put(n, o.minX - m, o.minY - m, o.maxX + m, o.maxY + m);
            few[n++] = &o;
        }
    }
    const size_t blocks = (n + 3) / 4;
    for (size_t i = n; i < blocks * 4; ++i)
        put(i, INFINITY, INFINITY, -INFINITY, -INFINITY);  // meets nothing
    for (const Entry& q : layer_[qLayer]) {
        const F4 qx0 = {q.minX, q.minX, q.minX, q.minX}, qy0 = {q.minY, q.minY, q.minY, q.minY};
        const F4 qx1 = {q.maxX, q.maxX, q.maxX, q.maxX}, qy1 = {q.maxY, q.maxY, q.maxY, q.maxY};
        for (size_t k = 0; k < blocks; ++k) {
            const Boxes& b = boxes[k];
            const I4 meet = (qx1 >= b.x0) & (qx0 <= b.x1) & (qy1 >= b.y0) & (qy0 <= b.y1);
            uint64_t lanes[2];
            std::memcpy(lanes, &meet, sizeof lanes);
            if (!(lanes[0] | lanes[1])) continue;
            for (size_t j = 0; j < 4; ++j) {
                if (!meet[j]) continue;
                const Entry& o = *few[k * 4 + j];
                if ((q.r >= 0) & (o.r >= 0)) {
                    float dx = q.cx - o.cx, dy = q.cy - o.cy, rr = q.r + o.r;
                    if (dx * dx + dy * dy <= rr * rr) Add(q, o);
                } else if (BoxesOverlap(q, o) && Narrow(q, o)) {
                    Add(q, o);
                }
            }
        }
    }
}

// The askers against the grid of the other layer's entries (kSelf: the same layer).
template <bool kDense, bool kSelf>
void TriggerPairs::Ask(const std::vector<Entry>& query, const std::vector<Entry>& gridded, float growX,
                       float growY) {
    const bool self = kSelf;
    const size_t nq = query.size(), ng = gridded.size();
    const Grid& g = grid_;
    const float inv = g.inv;
    // The layer's sizes were taken as these halves are: no asker is larger than the growth.
    const bool allSmall = halfX_[askers_] <= growX && halfY_[askers_] <= growY;
    // In locals: the pairs written below could otherwise be the grid for all the compiler knows.
    const uint32_t* __restrict start = g.start.data();
    const Item* __restrict items = g.items.data();
    const uint64_t* __restrict cellKeys = g.cells.data();
    const uint64_t ranks = rankCount_;
    // The candidates of one cell for a small asker. Every candidate is written and kept only
    // when it pairs: whether two circles touch is a coin toss a branch would mostly get wrong.
    auto scan = [&](const Entry& q, size_t qi, uint32_t begin, uint32_t end, uint64_t key, Pair* out,
                    size_t n) {
        const uint64_t object = q.order >> kComponentBits;
        const uint32_t qProxy = q.proxy | q.quiet;
        for (uint32_t k = begin; k < end; ++k) {
            const Item& it = items[k];
            bool keep = object != it.object;
            if constexpr (!kDense) keep &= cellKeys[k] == key;
            if constexpr (kSelf) keep &= it.entry > qi;
            if ((q.r >= 0) & (it.r >= 0)) {
                float dx = q.cx - it.cx, dy = q.cy - it.cy, rr = q.r + it.r;
                keep &= dx * dx + dy * dy <= rr * rr;
            } else {
                keep = keep && Touch(q, gridded[it.entry]);
            }
            const bool lower = q.rank < it.rank;
            out[n] = lower ? Pair{q.rank * ranks + it.rank, qProxy, it.proxy}
                           : Pair{it.rank * ranks + q.rank, it.proxy, qProxy};
            n += keep;
        }
        return n;
    };
    auto cellUnder = [&](const Entry& q, uint32_t& h) {
        // The one cell under the centre holds every candidate, once.
        int32_t x = CellOf((q.minX + q.maxX) * 0.5f * inv), y = CellOf((q.minY + q.maxY) * 0.5f * inv);
        if constexpr (kDense) {
            uint32_t ux = static_cast<uint32_t>(x - g.x0), uy = static_cast<uint32_t>(y - g.y0);
            h = ux < g.nx && uy < g.ny ? uy * g.nx + ux : g.empty;
        } else {
            h = Bucket(g, x, y);
        }
        return CellKey(x, y);
    };
    if (allSmall && g.oversize.empty()) {
        // The common case in a loop of its own, the count of pairs kept in a local.
        size_t n = used_, room = cur_.size();
        Pair* out = cur_.data();
        for (size_t qi = 0; qi < nq; ++qi) {
            const Entry& q = query[qi];
            uint32_t h;
            const uint64_t key = cellUnder(q, h);
            const uint32_t begin = start[h], end = start[h + 1];
            if (n + (end - begin) > room) {
                used_ = n;
                Grow(end - begin);
                out = cur_.data();
                room = cur_.size();
            }
            n = scan(q, qi, begin, end, key, out, n);
        }
        used_ = n;
        return;
    }
    for (size_t qi = 0; qi < nq; ++qi) {
        const Entry& q = query[qi];
        if (allSmall || ((q.maxX - q.minX) * 0.5f <= growX && (q.maxY - q.minY) * 0.5f <= growY)) {
            uint32_t h;
            const uint64_t key = cellUnder(q, h);
            const uint32_t begin = start[h], end = start[h + 1];
            Room(end - begin);
            used_ = scan(q, qi, begin, end, key, cur_.data(), used_);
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
                        uint32_t gi = g.items[k].entry;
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

void TriggerPairs::Begin() {
    Rank();
    // Only these are entered and read.
    for (int u = 0; u < usedLayerCount_; ++u) layer_[usedLayers_[u]].clear();
}

void TriggerPairs::Find() {
    // Sizes per layer in a pass of their own: summed in entry order, with no store between.
    for (int u = 0; u < usedLayerCount_; ++u) {
        const int l = usedLayers_[u];
        float hx = 0, hy = 0, sum = 0;
        for (const Entry& e : layer_[l]) {
            float w = e.maxX - e.minX, h = e.maxY - e.minY;
            hx = std::max(hx, 0.5f * w);
            hy = std::max(hy, 0.5f * h);
            sum += std::max(w, h);
        }
        halfX_[l] = hx;
        halfY_[l] = hy;
        sumExtent_[l] = sum;
    }
    used_ = 0;
    // Layers of a few shapes are tested by every asker, all such layers of one asker together.
    uint32_t few[kMaxLayers]{};
    uint32_t askers = 0;
    for (int k = 0; k < layerPairCount_; ++k) {
        const int a = layerPairs_[k][0], b = layerPairs_[k][1];
        if (layer_[a].empty() || layer_[b].empty()) continue;
        // Grid the smaller layer; the larger one asks it.
        const int q = layer_[a].size() <= layer_[b].size() ? b : a, g = q == b ? a : b;
        if (q != g && layer_[g].size() <= kBruteForceBelow) {
            few[q] |= 1u << g;
            askers |= 1u << q;
        } else {
            Layers(q, g);
        }
    }
    for (uint32_t bits = askers; bits; bits &= bits - 1) {
        const int q = std::countr_zero(bits);
        Few(q, few[q]);
    }
    SortPairs(cur_, used_, sortTmp_, rankCount_ * rankCount_);
    Diff();
}

void TriggerPairs::Diff() {
    events_.clear();
    size_t i = 0, j = 0;
    const size_t np = prevUsed_, nc = used_;
    // Until an event reaches a component nothing can change what hears them: events nobody on
    // either object hears are dropped up to the first one somebody does.
    bool delivering = false;
    auto quiet = [](const ColliderProxy& x) { return x.quiet; };
    // fresh: a pair of this step, whose proxies were alive when it was found and still are.
    auto event = [&](int kind, const Pair& p, bool fresh) {
        if (!delivering && fresh && (p.a & p.b & kQuietBit)) return;
        ColliderProxy& a = proxies_[p.a & kSlotMask];
        ColliderProxy& b = proxies_[p.b & kSlotMask];
        // No exit for a destroyed collider, on either side.
        if (!a.collider || !b.collider) return;  // dead
        if (!delivering) {
            if (quiet(a) && quiet(b)) return;
            delivering = true;
        }
        events_.push_back(Event{kind, a.heard, b.heard, a.collider, b.collider, a.owner, b.owner, a.handle,
                                b.handle, a.hearing, b.hearing});
    };
    while (i < np || j < nc) {
        if (j == nc || (i < np && prev_[i].key < cur_[j].key)) {
            event(kExit, prev_[i++], false);
        } else if (i == np || cur_[j].key < prev_[i].key) {
            // Stay reaches every step of an overlap, its first one included (a damaging area
            // hurts on the step its target arrives).
            event(kEnter, cur_[j], true);
            event(kStay, cur_[j++], true);
        } else {
            event(kStay, cur_[j], true);
            ++i;
            ++j;
        }
    }
}

void TriggerPairs::Freed() {
    ranked_.erase(std::remove_if(ranked_.begin(), ranked_.end(),
                                 [this](uint32_t slot) { return proxies_[slot].state == ProxyState::Free; }),
                  ranked_.end());
    rankDirty_ = true;
}

}  // namespace hd
