#pragma once
// What the fuzz targets share: a headless content world built once per process, and a way back
// to the saved state it started from, so every input meets the same world.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "RegisterComponents.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace fuzz {

struct ContentWorld {
    std::unique_ptr<hd::SettingsStore> store;
    std::unique_ptr<hd::World> world;
    std::map<std::string, hd::SettingsStore::Value, std::less<>> saved;
    int emptyScene = -1;

    ContentWorld() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        game::RegisterComponents();
        game::ResetStatics();
        store = std::make_unique<hd::SettingsStore>();
        hd::WorldOptions o;
        o.contentDir = std::string(HD_SOURCE_DIR) + "/data";
        o.seed = 1234;
        o.store = store.get();
        world = std::make_unique<hd::World>(o);
    }

    // Remembers the store as it is now; Restore() returns to it.
    void Snapshot() { saved = store->All(); }
    void Restore() {
        store->DeleteAll();
        for (const auto& [key, value] : saved) {
            if (const int* i = std::get_if<int>(&value))
                store->SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value))
                store->SetFloat(key, *f);
            else
                store->SetString(key, std::get<std::string>(value));
        }
    }

    void StepFrames(int n) {
        hd::InputFrame idle;
        for (int i = 0; i < n; ++i) world->Step(idle, 1.0 / 60.0);
    }
};

}  // namespace fuzz
