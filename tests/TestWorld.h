#pragma once
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "RegisterComponents.h"
#include "core/Names.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/data/TextTable.h"
#include "engine/input/InputFrame.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

// A headless world with an in-memory store, a seeded generator, scripted input and the log in
// memory. Content-free by default; UseContent() loads the game's data directory.
class TestWorld : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(""); }

    void MakeWorld(const std::string& contentDir, uint64_t seed = 1234) {
        world.reset();
        game::RegisterComponents();
        game::ResetStatics();
        store = std::make_unique<hd::SettingsStore>();
        hd::WorldOptions o;
        o.contentDir = contentDir;
        o.seed = seed;
        o.store = store.get();
        o.tags.assign(std::begin(hd::tags::kAll), std::end(hd::tags::kAll));
        world = std::make_unique<hd::World>(o);
        // The player-readable texts are there even without content, as in the game.
        if (contentDir.empty()) world->Texts().LoadDir(std::string(HD_SOURCE_DIR) + "/data");
    }
    void UseContent(uint64_t seed = 1234) { MakeWorld(std::string(HD_SOURCE_DIR) + "/data", seed); }
    static std::string Fixture(const std::string& name) {
        return std::string(HD_SOURCE_DIR) + "/tests/fixtures/" + name;
    }

    // Adds a template from JSON text (comments allowed) and spawns it.
    hd::GameObject* SpawnJson(const std::string& json, hd::Vec3 pos = {}, float rot = 0,
                              hd::GameObject* parent = nullptr) {
        std::string name = "inline/t" + std::to_string(++inlineCount_);
        hd::GameObject* tpl = world->Templates().AddFromText(name, json);
        return world->Spawn(tpl, pos, rot, parent);
    }
    hd::GameObject* AddTemplate(const std::string& name, const std::string& json) {
        return world->Templates().AddFromText(name, json);
    }

    // Frames consume the scripted input; with nothing queued the pointer keeps its last state.
    void StepFrames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world->Step(input.Next(dt), dt);
    }
    void StepPhysics(int n) { world->StepPhysics(n); }
    bool Logged(const std::string& line) const { return world->Log().Contains(line); }

    void TearDown() override {
        world.reset();
        game::ResetStatics();
    }

    std::unique_ptr<hd::SettingsStore> store;
    std::unique_ptr<hd::World> world;
    hd::ScriptedInput input;

private:
    int inlineCount_ = 0;
};
