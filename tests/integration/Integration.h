#pragma once
#include <string>

#include "TestWorld.h"
#include "combat/BulletInfo.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "engine/data/Project.h"
#include "engine/store/SettingsStore.h"
#include "level/SceneManager.h"
#include "state/GameProcesses.h"
#include "state/VarsManager.h"

// The real classes talking to one another. Content-free worlds take the game's own layers and
// collision matrix, so inline shots, ships and enemies meet exactly as they do in the game.
class Integration : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Fresh();
    }

    // A new content-free world; the store says the first encounter has been played.
    void Fresh() {
        MakeWorld("");
        hd::Project real = hd::Project::Load(std::string(HD_SOURCE_DIR) + "/data");
        hd::Project& p = world->MutableProject();
        p.layers = real.layers;
        p.collides = real.collides;
        store->SetInt("Meeting", 1);
    }

    // The level scene with the game's content; no side objects, so only what a test spawns pays.
    void PlayLevel(uint64_t seed = 1234) {
        UseContent(seed);
        store->SetInt("Meeting", 1);
        world->LoadSceneNow(1);
        ASSERT_TRUE(game::SceneManager::instance);
        game::SceneManager::instance->others.clear();
        StepFrames(1);
    }

    // A ship of 100 points with no reduction of its own; `fields` are more HPShip members.
    game::HPShip* Ship(hd::Vec3 pos = {}, const std::string& fields = "") {
        return SpawnJson(R"({"name": "Ship", "tag": "Player", "layer": "Player", "collider": {"circle": 0.4},
            "components": [{"class": "HPShip", "hpUpgrades": [100, 100, 100, 100], "damageReduction": 0)" +
                             More(fields) + R"(}, {"class": "Player"}]})",
                         pos)
            ->GetComponent<game::HPShip>();
    }

    // An enemy of 100 points; `components` are further components after its HPEnemy.
    game::HPEnemy* Enemy(hd::Vec3 pos = {}, const std::string& tag = "Enemy", const std::string& fields = "",
                         const std::string& components = "") {
        return SpawnJson(R"({"name": "Foe", "tag": ")" + tag +
                             R"(", "layer": "Enemy", "collider": {"circle": 0.5},
            "components": [{"class": "HPEnemy", "hitPoints": 100)" +
                             More(fields) + "}" + More(components) + "]}",
                         pos)
            ->GetComponent<game::HPEnemy>();
    }

    // A projectile of either side; with a speed it flies along its up axis (units per physics tick).
    game::BulletInfo* Shot(bool isPlayer, const std::string& fields, hd::Vec3 pos = {}, float rot = 0,
                           float speed = 0) {
        const std::string side = isPlayer ? "PlayerBullet" : "EnemyBullet";
        std::string mover = speed == 0 ? ""
                                       : R"({"class": "bulletScript", "lifetime": 30, "speed": )" +
                                             std::to_string(speed) + "}, ";
        return SpawnJson(R"({"name": "Shot", "tag": ")" + side + R"(", "layer": ")" + side +
                             R"(", "collider": {"circle": 0.1}, "components": [)" + mover +
                             R"({"class": "BulletInfo", "isPlayer": )" + (isPlayer ? "true" : "false") +
                             More(fields) + "}]}",
                         pos, rot)
            ->GetComponent<game::BulletInfo>();
    }

    int LinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : world->Log().Lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    int CountNamed(const std::string& name) const {
        int n = 0;
        for (auto& o : world->Objects())
            if (o->Name() == name && !o->IsMarked()) ++n;
        return n;
    }

private:
    static std::string More(const std::string& s) { return s.empty() ? "" : ", " + s; }
};
