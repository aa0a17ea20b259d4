// Spawn and destroy of one template in a running world with the game's content, the way play does
// it: spawned in a frame, destroyed, flushed, and whatever it left pending run out. Counters: time
// and heap allocations per spawn and destroy (every global operator new of the timed loop is
// counted; the first rounds warm up).
#include <benchmark/benchmark.h>

// operator new below is malloc, so its free() matches; GCC cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "BenchWorld.h"
#include "RegisterComponents.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"

namespace {
std::atomic<long long> g_allocs{0};

[[gnu::noinline]] void* Allocate(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::size_t align) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

#include "../tests/alloc/ReplacedNew.h"

namespace {

struct Level {
    hd::SettingsStore store;
    std::unique_ptr<hd::World> world;

    Level() { world = MakeBenchWorld(store, 7); }
};

// Spawns `batch` copies (a volley), runs a frame, destroys them and runs another.
void SpawnAndDestroy(benchmark::State& state, const char* templateName) {
    Level level;
    hd::World& w = *level.world;
    hd::GameObject* tpl = w.Templates().Get(templateName);
    if (!tpl) {
        state.SkipWithError("no such template");
        return;
    }
    const int batch = 16;
    hd::InputFrame idle;
    std::vector<hd::GameObject*> live;
    live.reserve(batch);
    auto round = [&] {
        for (int i = 0; i < batch; ++i) live.push_back(w.Spawn(tpl, {static_cast<float>(i % 8) - 4, 30, 0}));
        w.Step(idle, 1.0 / 60);
        for (hd::GameObject* g : live) w.Destroy(g);
        live.clear();
        w.Step(idle, 1.0 / 60);
    };
    auto frames = [&](int n) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) w.Step(idle, 1.0 / 60);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // What a spawn leaves behind (a timed destroy of its object, say) comes due in later frames:
    // those frames are counted, and every frame's own cost, measured with nothing pending, is
    // taken out.
    const int settle = 60 * 4;
    for (int i = 0; i < 50; ++i) round();  // warm: pools and buffers at their size
    frames(settle);
    long long spawns = 0, allocs = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double perFrame = frames(200) / 200;
        state.ResumeTiming();
        const long long a0 = g_allocs.load();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) round();
        frames(settle);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += g_allocs.load() - a0;
        spawns += 100 * batch;
        wall -= perFrame * (200 + settle);
    }
    state.counters["us_per_spawn"] = wall * 1e6 / static_cast<double>(spawns);
    state.counters["allocs_per_spawn"] = static_cast<double>(allocs) / static_cast<double>(spawns);
}

void BM_SpawnDestroyProjectile(benchmark::State& state) {
    SpawnAndDestroy(state, "projectiles/player/BlasterShot1");
}
void BM_SpawnDestroyEnemy(benchmark::State& state) {
    SpawnAndDestroy(state, "enemies/dragon/DragonLow1");
}
BENCHMARK(BM_SpawnDestroyProjectile)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnDestroyEnemy)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
