#pragma once
#include <cstdint>

namespace hd {

class World;

// Handles name their world by id, so a reference into a world that is gone (or into another
// world) never resolves to anything. ResolveHandle looks worlds up here.
class WorldRegistry {
public:
    // A new world's id, under which it can be found until Remove.
    static uint32_t Add(World* w);
    static void Remove(uint32_t id);
    static World* Find(uint32_t id);
};

}  // namespace hd
