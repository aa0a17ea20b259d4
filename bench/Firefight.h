#pragma once
// The dense firefight of FirefightBench, shared with the browser build's page of it
// (bench/web/FirefightPage.cpp): 300 enemies with their turrets and a topped-up count of live
// projectiles, with the game's real content.
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "core/Random.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

struct Firefight {
    hd::SettingsStore store;
    std::unique_ptr<hd::World> world;
    hd::Random layout{99};
    hd::GameObject* enemyShot = nullptr;
    hd::GameObject* playerShot = nullptr;

    Firefight(int enemies, int projectiles, bool drawn = false) {
        world = MakeBenchWorld(store, 5);
        world->SetDrawing(drawn);  // headless unless asked, as the game runs without a window
        auto& t = world->Templates();
        // An invulnerable target for the turrets: a ship whose armour cannot run out in the run.
        hd::GameObject* ship = t.AddFromText("bench/Ship", R"({"extends": "ships/AuraShip",
            "components": [{"class": "HPShip", "hpUpgrades": [100000000, 100000000, 100000000, 100000000]}]})");
        world->Spawn(ship, {0, -6, 0});
        const char* kinds[] = {"enemies/dragon/DragonLow1", "enemies/emerald/EmeraldMed2",
                               "enemies/boy20/Boy20High1", "enemies/gelid/GelidElite1"};
        // Enemies that outlive the run, so the count stays at 300.
        std::vector<hd::GameObject*> tough;
        for (int k = 0; k < 4; ++k)
            tough.push_back(
                t.AddFromText("bench/Enemy" + std::to_string(k),
                              std::string(R"({"extends": ")") + kinds[k] +
                                  R"(", "components": [{"class": "HPEnemy", "hitPoints": 1e9}]})"));
        for (int i = 0; i < enemies; ++i) {
            hd::GameObject* tpl = tough[static_cast<size_t>(i % 4)];
            world->Spawn(tpl, {layout.RandomFloat(-9, 9), layout.RandomFloat(-2, 12), 0});
        }
        enemyShot = t.Get("projectiles/enemy/EnemyOrb");
        playerShot = t.Get("projectiles/player/BlasterShot1");
        target = projectiles;
        TopUp();
    }

    int target = 0;
    std::vector<hd::GameObject*> found;
    int Projectiles() {
        world->FindAllWithTag("EnemyBullet", found);
        size_t n = found.size();
        world->FindAllWithTag("PlayerBullet", found);
        return static_cast<int>(n + found.size());
    }
    // Every projectile counts, the turrets' own shots too: after this there are exactly `target`
    // (the newest go when the turrets have made more).
    void TopUp() {
        int live = Projectiles();
        for (const char* tag : {"EnemyBullet", "PlayerBullet"}) {
            if (live <= target) break;
            world->FindAllWithTag(tag, found);
            for (size_t i = found.size(); i-- > 0 && live > target; --live) world->Destroy(found[i]);
        }
        for (bool player = live % 2 == 0; live < target; ++live, player = !player) {
            hd::Vec3 p{layout.RandomFloat(-9, 9),
                       player ? layout.RandomFloat(-9, -6) : layout.RandomFloat(8, 13), 0};
            world->Spawn(player ? playerShot : enemyShot, p, player ? 0.0f : 180.0f);
        }
    }
};
