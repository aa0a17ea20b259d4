// One scene load of the game's content headless, as play does it between levels: the old scene torn
// down and the new one loaded, alone and with the frame that runs its start steps. The first load of each
// scene is left out (it reads and builds the file); the timed ones are those of a long run.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchWorld.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace {

void BM_SceneLoad(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool start = state.range(1) != 0;  // with the frame that runs the start steps
    hd::SettingsStore store;
    std::unique_ptr<hd::World> world = MakeBenchWorld(store, 5);
    world->SetDrawing(false);
    world->LoadSceneNow(0);
    world->LoadSceneNow(scene);
    hd::InputFrame idle;
    world->Step(idle, 1.0 / 60.0);
    for (auto _ : state) {
        world->LoadSceneNow(scene);
        if (start) world->Step(idle, 1.0 / 60.0);
    }
}
BENCHMARK(BM_SceneLoad)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"scene", "start"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
