#pragma once
#include <string>

#include "TestWorld.h"
#include "combat/HPEnemy.h"
#include "level/SceneManager.h"
#include "state/VarsManager.h"

// A level scene cut down to what HPEnemy talks to: the director on "EnemyManager" and the game
// variables. Both are disabled so that only their public fields take part.
class EnemyFixture : public TestWorld {
protected:
    game::SceneManager* Director(float hpMultiplier = 1, float rewardMultiplier = 1) {
        hd::GameObject* go = world->CreateObject("EnemyManager");
        auto* sm = go->AddComponent<game::SceneManager>();
        sm->SetEnabled(false);
        sm->hpMultiplier = hpMultiplier;
        sm->rewardMultiplier = rewardMultiplier;
        sm->sceneCountEnemies = 0;
        game::SceneManager::instance = sm;
        return sm;
    }
    game::VarsManager* Vars() {
        hd::GameObject* go = world->CreateObject("Vars");
        auto* vm = go->AddComponent<game::VarsManager>();
        vm->SetEnabled(false);
        vm->currentMoney = 0;
        game::VarsManager::instance = vm;
        return vm;
    }
    // An enemy with its four effect emitters (hidden); `fields` are extra HPEnemy members, `extra`
    // extra object members and `children` further children.
    game::HPEnemy* Enemy(const std::string& fields, hd::Vec3 pos = {}, const std::string& extra = "",
                         const std::string& children = "") {
        std::string json = R"({"name": "Drone", "tag": "Enemy")" + extra + R"(,
            "components": [{"class": "HPEnemy", "firePS": "#Fire", "corrosivePS": "#Corrosion",
                            "annigilationPS": "#Annihilation", "multipliingPS": "#Destabilisation")" +
                           (fields.empty() ? "" : ", " + fields) + R"(}],
            "children": [{"name": "Fire", "particles": {"startLifetime": 0, "startSize": 0}},
                         {"name": "Corrosion", "particles": {"startLifetime": 0, "startSize": 0}},
                         {"name": "Annihilation", "particles": {"startLifetime": 0, "startSize": 0}},
                         {"name": "Destabilisation", "particles": {"startLifetime": 0, "startSize": 0}})" +
                           (children.empty() ? "" : ", " + children) + "]}";
        return SpawnJson(json, pos)->GetComponent<game::HPEnemy>();
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        for (auto& o : world->Objects())
            if (o->Name() == name && !o->IsMarked()) ++n;
        return n;
    }
    hd::GameObject* FirstNamed(const std::string& name) const {
        for (auto& o : world->Objects())
            if (o->Name() == name) return o.get();
        return nullptr;
    }
};
