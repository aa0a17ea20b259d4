#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/ColliderProxy.h"
#include "engine/physics/PhysicsWorld.h"

namespace hd {

class World;
class GameObject;
class Component;
struct ClassInfo;

// The between-steps half of the physics world: the world shapes of the last refresh of each
// collider, kept for ray casts and point queries. Every change of what a shape is made of (a
// transform on or above the collider, the shape, the layer, enabling) is reported and the shape
// refreshed before the next query that may meet it, so a query only looks at the cells along its
// ray or around its point. A shape is filed in one cell, the one under the centre of its bounds
// when filed, and its bounds always lie inside that cell grown by the reach. Larger or far-off
// shapes are on a list every query tests.
class QueryGrid {
public:
    // `live` counts the colliders in use; the physics world keeps it.
    QueryGrid(std::vector<ColliderProxy>& proxies, const size_t& live, World& world);

    // A new slot was made: its record, and room in the report lists so that noting moves in
    // play does not allocate.
    void AddSlot();
    // Room for this many slots and their reports, made before play.
    void Reserve(size_t slots);
    // The slot's shape, layer or registration changed: refreshed before the next query.
    void Changed(uint32_t slot) {
        if (built_) MarkDirty(slot);
    }
    // The slot's shape is gone from the cells (its collider destroyed or the slot freed).
    void Unlink(uint32_t slot);
    // Before the first query nothing is kept, and reports need not be made.
    bool Built() const { return built_; }
    size_t Records() const { return records_.size(); }
    // A watched collider of the layer's channel moved; the slot may belong to someone else by now.
    void NoteMoved(uint32_t slot, int channel);
    // An object with colliders below it moved.
    void NoteParentMoved(const Handle& object);
    void Stepped() { ++steps_; }
    bool IsCollider(const Component& c) const;

    bool Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit);
    Collider* OverlapPoint(Vec2 p, uint32_t layerMask);
    bool RaycastLinear(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, RaycastHit* hit);
    Collider* OverlapPointLinear(Vec2 p, uint32_t layerMask);

private:
    enum class Where : uint8_t { Nowhere, Cell, Oversize };
    struct Record {
        int32_t cx = 0, cy = 0;        // the cell
        int32_t prev = -1, next = -1;  // neighbours in the bucket (or the oversize list)
        uint32_t bucket = 0;
        int32_t layer = -1;
        Where where = Where::Nowhere;
        uint64_t dirtyRound = 0;  // queued in this round of the dirty list
        uint64_t movedRound = 0;  // of its channel's list
    };

    void MarkDirty(uint32_t slot);
    void Place(uint32_t slot);
    void Update(uint32_t slot);
    void UpdateObject(GameObject& g);
    void Rebuild();
    void RecomputeBounds();
    int64_t BoundsArea() const {
        return bx0_ > bx1_ ? 0 : (int64_t(bx1_) - bx0_ + 1) * (int64_t(by1_) - by0_ + 1);
    }
    void Take(int channel);
    bool Prepare(uint32_t layerMask);
    void TakeParents();
    void CompactParents();

    std::vector<ColliderProxy>& proxies_;
    const size_t& live_;
    World& world_;
    const ClassInfo* colliderClass_;
    std::vector<Record> records_;  // by proxy slot
    std::vector<int32_t> heads_;   // first record of each bucket
    uint32_t bucketMask_ = 0;
    int32_t oversize_ = -1;  // first oversize record
    float cell_ = 1, inv_ = 1, reach_ = 1, pad_ = 0;
    int32_t bx0_ = 0, by0_ = 0, bx1_ = -1, by1_ = -1;  // cells in use, grown only between rebuilds
    int64_t boundsArea_ = 0;                           // at the last count
    size_t inCells_ = 0, oversized_ = 0;
    size_t oversizedAtBuild_ = 0;
    bool built_ = false;
    uint64_t queriesSinceBuild_ = 0;
    uint64_t steps_ = 0, queriedAtStep_ = ~uint64_t{0};
    // Reports not taken yet: colliders moved, by the layer of their object (each once a round;
    // a taking starts the next, and round numbers never repeat); objects with colliders below
    // them that moved; colliders whose shape, layer or registration changed.
    std::vector<uint32_t> moved_[physics::kMaxLayers];
    // A list at its room (a collider filed again after its layer changed): that layer is
    // refreshed at its taking instead of the list growing in play.
    bool movedOverflow_[physics::kMaxLayers]{};
    uint64_t movedRound_[physics::kMaxLayers]{};
    uint64_t rounds_ = 0;
    std::vector<Handle> movedParents_;
    bool parentsOverflow_ = false;
    std::vector<uint32_t> dirty_;
    uint64_t dirtyRound_ = 1;
    std::vector<GameObject*> walk_;
    std::vector<float> extents_;
    std::vector<uint32_t> placing_;
};

}  // namespace hd
