#pragma once
// The world every game-content bench plays in: the game's classes, fresh statics, past the first
// encounter, and the content of HD_BENCH_CONTENT (another data dir, for comparisons) or the
// source tree's.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "RegisterComponents.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

inline std::unique_ptr<hd::World> MakeBenchWorld(hd::SettingsStore& store, uint64_t seed) {
    game::RegisterComponents();
    game::ResetStatics();
    store.SetInt("Meeting", 1);
    hd::WorldOptions o;
    const char* content = std::getenv("HD_BENCH_CONTENT");
    o.contentDir = content ? content : std::string(HD_SOURCE_DIR) + "/data";
    o.seed = seed;
    o.store = &store;
    return std::make_unique<hd::World>(o);
}
