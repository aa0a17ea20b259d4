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
#include "Firefight.h"
#include "RegisterComponents.h"
#include "core/Random.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace {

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
