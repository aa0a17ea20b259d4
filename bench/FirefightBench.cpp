// A dense firefight run headless with the game's real content: 300 enemies with their turrets and
// 5,000 live projectiles with their movers and damage records, headless (nothing drawn). Reports game
// time simulated per second of wall time (x_realtime); projectiles that hit or expire are replaced
// after each frame, so every frame starts with exactly 5,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "BenchWorld.h"
#include "RegisterComponents.h"
#include "core/Random.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace {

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
            tough.push_back(t.AddFromText("bench/Enemy" + std::to_string(k),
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
            hd::Vec3 p{layout.RandomFloat(-9, 9), player ? layout.RandomFloat(-9, -6) : layout.RandomFloat(8, 13), 0};
            world->Spawn(player ? playerShot : enemyShot, p, player ? 0.0f : 180.0f);
        }
    }
};

void BM_Firefight(benchmark::State& state) {
    Firefight f(300, static_cast<int>(state.range(0)));
    hd::InputFrame idle;
    for (int i = 0; i < 30; ++i) f.world->Step(idle, 1.0 / 60);  // warm up
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i) {
            f.world->Step(idle, 1.0 / 60);
            f.TopUp();
        }
        auto t1 = std::chrono::steady_clock::now();
        simulated += 1.0;
        wall += std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["x_realtime"] = simulated / wall;
    state.counters["objects"] = static_cast<double>(f.world->LiveObjectCount());
    state.counters["enemies"] = static_cast<double>(f.world->FindAllWithTag("Enemy").size());
    state.counters["projectiles"] = f.Projectiles();
}
BENCHMARK(BM_Firefight)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same fight as a window draws it (particles simulated): the time of collecting the draw list
// against the time of World::Step, per frame.
void BM_FirefightDrawList(benchmark::State& state) {
    Firefight f(300, static_cast<int>(state.range(0)), true);
    hd::InputFrame idle;
    hd::DrawList list;
    for (int i = 0; i < 30; ++i) {
        f.world->Step(idle, 1.0 / 60);
        list.Collect(*f.world);
    }
    double step = 0, collect = 0;
    size_t items = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            f.world->Step(idle, 1.0 / 60);
            auto t1 = std::chrono::steady_clock::now();
            list.Collect(*f.world);
            auto t2 = std::chrono::steady_clock::now();
            step += std::chrono::duration<double>(t1 - t0).count();
            collect += std::chrono::duration<double>(t2 - t1).count();
            items = list.Items().size();
            f.TopUp();
        }
    }
    state.counters["step_ms"] = step * 1e3 / (60.0 * static_cast<double>(state.iterations()));
    state.counters["collect_ms"] = collect * 1e3 / (60.0 * static_cast<double>(state.iterations()));
    state.counters["collect_share"] = collect / step;
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FirefightDrawList)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
