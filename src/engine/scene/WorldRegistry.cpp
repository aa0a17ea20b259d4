/*
 * Gives each world an id and turns a handle into its object. Find answers repeated lookups from a
 * one-entry cache, and ResolveHandleElsewhere points LastHandleWorld at the slots of the world it
 * found. Remove clears both shortcuts, so a removed id stops resolving at once.
 */
#include "engine/scene/WorldRegistry.h"

#include <unordered_map>

#include "engine/scene/World.h"

namespace hd {

namespace {
std::unordered_map<uint32_t, World*>& Registry() {
    static std::unordered_map<uint32_t, World*> r;
    return r;
}
uint32_t g_nextWorldId = 1;
// The last world looked up: nearly every handle of a frame names the same one.
uint32_t g_cacheId = 0;
World* g_cacheWorld = nullptr;
}  // namespace

uint32_t WorldRegistry::Add(World* w) {
    const uint32_t id = g_nextWorldId++;
    Registry()[id] = w;
    return id;
}

void WorldRegistry::Remove(uint32_t id) {
    Registry().erase(id);
    // Both shortcuts bypass the map, so erasing the entry alone would leave pointers to a world
    // that is gone.
    if (LastHandleWorld::id == id) {
        LastHandleWorld::id = 0;
        LastHandleWorld::slots = &LastHandleWorld::kNone;
    }
    if (g_cacheId == id) {
        g_cacheId = 0;
        g_cacheWorld = nullptr;
    }
}

World* WorldRegistry::Find(uint32_t id) {
    if (id == g_cacheId) return g_cacheWorld;
    auto it = Registry().find(id);
    if (it == Registry().end()) return nullptr;
    g_cacheId = id;
    g_cacheWorld = it->second;
    return it->second;
}

Object* ResolveHandleElsewhere(const Handle& h) {
    if (h.world == 0) return nullptr;
    World* w = WorldRegistry::Find(h.world);
    if (!w) return nullptr;
    LastHandleWorld::id = h.world;
    LastHandleWorld::slots = &w->HandleSlots();
    return w->Resolve(h);
}

}  // namespace hd
