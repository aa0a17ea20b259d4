#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/ColliderProxy.h"

namespace hd {

struct Project;

// The per-step half of the physics world: this step's world shapes in one list per layer, the
// overlapping pairs of colliding layers, and the enter / stay / exit events against last step's
// pairs, in a stable order (by the colliders' ranks in creation order). It keeps nothing about
// a shape between steps.
class TriggerPairs {
public:
    enum EventKind : int { kEnter, kStay, kExit };
    struct Event {
        int kind;
        uint32_t heardA, heardB;  // the components' hearing as the proxies knew it
        Collider* a;  // these four valid while no object has been destroyed since the events were made
        Collider* b;
        GameObject* oa;
        GameObject* ob;
        Handle ha, hb;
        uint64_t hearingA, hearingB;
    };

    explicit TriggerPairs(std::vector<ColliderProxy>& proxies) : proxies_(proxies) {}

    // The table of colliding layers, built again when the project's revision changes.
    void UseProject(const Project& p, uint64_t revision);
    bool Collides(int layer) const { return collide_[layer] != 0; }

    // A slot in use anew: it is ranked at the next step.
    void Added(uint32_t slot) {
        added_.push_back(slot);
        rankDirty_ = true;
    }
    // Some slots went free: they leave the ranking.
    void Freed();
    // Room for this many colliders at once (after UseProject: only layers that take part get it).
    void Reserve(size_t colliders);

    // One step: Begin, Enter for every refreshed proxy of a layer that collides, Find.
    void Begin();
    void Enter(uint32_t slot, int layer) {
        const ColliderProxy& p = proxies_[slot];
        const uint32_t quiet = p.quiet ? kQuietBit : 0;
        const b2AABB& b = p.aabb;
        layer_[layer].push_back(Entry{b.lowerBound.x, b.lowerBound.y, b.upperBound.x, b.upperBound.y, p.cx,
                                      p.cy, p.kind == ProxyShape::Circle ? p.r : -1.0f, slot, p.rank, quiet,
                                      p.order});
    }
    // The pairs overlapping now and the events against last step's; the proxies that went
    // dead since are still in their slots.
    void Find();
    // After the dead slots are freed: this step's pairs become the last step's.
    void Finish() {
        prev_.swap(cur_);
        prevUsed_ = used_;
    }

    const std::vector<Event>& Events() const { return events_; }
    size_t PairCount() const { return prevUsed_; }

private:
    // Beside a proxy's slot in a pair: as the step found it, nobody on its object hears
    // triggers. A pair of two such makes no event and its proxies need not be looked at.
    static constexpr uint32_t kQuietBit = 1u << 31;
    static constexpr uint32_t kSlotMask = kQuietBit - 1;

    // One collider in its layer's list for one step; circles are tested from here alone.
    struct Entry {
        float minX, minY, maxX, maxY;
        float cx, cy, r;  // r < 0: a polygon, tested through its proxy
        uint32_t proxy;
        uint32_t rank;
        uint32_t quiet;  // kQuietBit or 0
        uint64_t order;
    };
    // An overlapping pair; key = rank of the lower collider * proxies in use + rank of the other.
    struct Pair {
        uint64_t key;
        uint32_t a, b;  // proxies, a the lower, with their kQuietBit as of the step that found them
    };
    // An entry in a cell with all that the test of two circles and the making of their pair
    // read, so that the candidates of a cell are read in a row.
    struct Item {
        float cx, cy, r;  // r < 0: a polygon, its bounds in its entry
        uint32_t entry;
        uint32_t proxy, rank;  // proxy with its kQuietBit
        uint64_t object;       // creation index of the collider's object
    };
    // Uniform grid over one layer's entries, bucketed by counting sort: a dense array of cells
    // over the shapes' bounds, or hashed cells when the shapes are spread thinly over a large
    // area (its size then follows the number of shapes, not the area). Each shape is entered in
    // the cells of its bounds grown by the largest half size of the asking layer: a small asker
    // then needs to look into the one cell under its centre, and meets every candidate there once.
    struct Grid {
        float inv = 1;
        bool dense = false;
        int32_t x0 = 0, y0 = 0;
        uint32_t nx = 0, ny = 0;
        uint32_t mask = 0;
        uint32_t empty = 0;  // a bucket with nothing in it, for cells outside a dense grid
        std::vector<uint32_t> start, cursor;
        std::vector<Item> items;      // by bucket
        std::vector<uint64_t> cells;  // hashed only: the cell of each item, as buckets mix cells
        std::vector<uint32_t> oversize;
        std::vector<int32_t> ranges;  // x0, y0, x1, y1 per entry; x0 > x1 marks an oversize entry
    };

    static uint32_t Bucket(const Grid& g, int32_t x, int32_t y);
    void Rank();
    void Layers(int qLayer, int gLayer);
    void Few(int qLayer, uint32_t fewLayers);
    template <bool kDense, bool kSelf>
    void Ask(const std::vector<Entry>& query, const std::vector<Entry>& gridded, float growX, float growY);
    void BuildGrid(const std::vector<Entry>& entries, float growX, float growY);
    bool Touch(const Entry& a, const Entry& b) const;
    bool Narrow(const Entry& a, const Entry& b) const;
    void Add(const Entry& a, const Entry& b);
    void Diff();
    // Room for n more pairs of this step in cur_. The pair lists keep their length between
    // steps (only the first used_ / prevUsed_ count), so a step like the last one neither
    // allocates nor clears.
    void Room(size_t n) {
        if (used_ + n > cur_.size()) Grow(n);
    }
    void Grow(size_t n);

    std::vector<ColliderProxy>& proxies_;
    std::vector<uint32_t> ranked_, added_, merged_;  // proxies in use by order; new since the last ranking
    bool rankDirty_ = false;
    uint64_t rankCount_ = 1;
    uint64_t tableRevision_ = 0;  // the project revision the table was built from
    uint32_t collide_[physics::kMaxLayers]{};
    // The pairs of layers that collide (lower first, in order) and the layers in any of them.
    uint8_t layerPairs_[physics::kMaxLayers * (physics::kMaxLayers + 1) / 2][2]{};
    int layerPairCount_ = 0;
    uint8_t usedLayers_[physics::kMaxLayers]{};
    int usedLayerCount_ = 0;
    std::vector<Entry> layer_[physics::kMaxLayers];
    float halfX_[physics::kMaxLayers]{}, halfY_[physics::kMaxLayers]{}, sumExtent_[physics::kMaxLayers]{};
    Grid grid_;
    std::vector<Pair> prev_, cur_, sortTmp_;
    size_t used_ = 0;      // pairs in cur_
    size_t prevUsed_ = 0;  // pairs in prev_
    int askers_ = 0;       // the layer asking the grid
    std::vector<Event> events_;
};

}  // namespace hd
