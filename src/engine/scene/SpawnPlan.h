#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace hd {

class GameObject;
class Component;

// What a copy of one tree needs to know of it: the objects in pre-order with their parents and
// component ranges, and where each handle of the tree goes in the copy, so a spawn walks flat
// lists instead of the tree and sorts nothing.
struct SpawnPlan {
    struct Node {
        GameObject* source = nullptr;
        int32_t parent = -1;  // node index; -1 for the root
        uint32_t firstComponent = 0;
        uint32_t componentCount = 0;
        uint32_t childCount = 0;
        uint32_t slot = 0;  // handle slot of the object; its components take the next ones
    };
    std::vector<Node> nodes;
    std::vector<Component*> components;  // of the source, node by node
    uint32_t slots = 0;
    // Some field of the tree may hold a reference: copies then remap through handleSlots.
    bool remaps = false;
    std::vector<std::pair<uint64_t, uint32_t>> handleSlots;  // source handle key -> slot, sorted
    uint64_t revision = 0;  // of the world's template trees, when it was made
    const std::string* cloneName = nullptr;
    void* cloneNameList = nullptr;  // the world's index list of that name

    static uint64_t KeyOf(const Handle& h) { return (uint64_t(h.index) << 32) | h.gen; }
};

}  // namespace hd
