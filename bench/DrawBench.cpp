// CPU cost of drawing a crowded fight: N sprites of the game's vector shapes, mixed as in a busy
// level (three in four shots, one in five enemies, the rest additive effects, each kind at its
// own sorting order), turning every frame at a steady size, as the renderer's Draw submits them. Only Draw is
// timed, in the thread's CPU time (the machine's load and a software GL's own threads do not count);
// presenting (where a batching renderer rasterises) is not. Runs on whatever SDL finds: under Xvfb its
// renderer of choice, headless (SDL_VIDEODRIVER=dummy) the software renderer.
//
//   xvfb-run -a build/release/DrawBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/Letterbox.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Screen() {
        // Draw calls are queued and run at the present, so Draw's own time is what it costs.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("DrawBench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer) {
            SDL_RendererInfo info;
            SDL_GetRendererInfo(renderer, &info);
            std::fprintf(stderr, "DrawBench: video %s, renderer %s\n", SDL_GetCurrentVideoDriver(),
                         info.name);
        }
    }
    ~Screen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void BM_Draw(benchmark::State& state) {
    Screen screen;
    if (!screen.renderer) {
        state.SkipWithError(("no SDL renderer: " + std::string(SDL_GetError())).c_str());
        return;
    }
    hd::SettingsStore store;
    auto world = MakeBenchWorld(store, 7);
    world->SetScreenSize({kWidth, kHeight});
    hd::SdlRenderer renderer(screen.renderer);
    renderer.LoadContent(std::string(HD_SOURCE_DIR) + "/data");
    std::vector<std::string> shots, enemies, effects;
    for (const std::string& name : renderer.Shapes().Names()) {
        if (name.rfind("bullets/", 0) == 0 || name.rfind("shots/", 0) == 0) shots.push_back(name);
        if (name.rfind("enemies/", 0) == 0 || name.rfind("variants/", 0) == 0) enemies.push_back(name);
        if (name.rfind("fx/", 0) == 0 || name.rfind("blast/", 0) == 0) effects.push_back(name);
    }
    if (shots.empty() || enemies.empty() || effects.empty()) {
        state.SkipWithError("data/shapes lacks shots, enemies or effects");
        return;
    }

    const int n = static_cast<int>(state.range(0));
    hd::Random rng(99);
    const float halfH = world->GetProject().cameraSize, halfW = halfH * kWidth / kHeight;
    std::vector<hd::GameObject*> objects;
    std::vector<float> spin;
    for (int i = 0; i < n; ++i) {
        hd::GameObject* go = world->CreateObject("Sprite");
        go->transform.SetLocalPosition({rng.RandomFloat(-halfW, halfW), rng.RandomFloat(-halfH, halfH), 0});
        go->transform.SetLocalRotation(rng.RandomFloat(0, 360));
        auto* s = go->AddComponent<hd::SpriteRenderer>();
        const int kind = i % 20;  // 0-14 shots, 15-18 enemies, 19 effects
        const std::vector<std::string>& from = kind < 15 ? shots : kind < 19 ? enemies : effects;
        s->shape = from[static_cast<size_t>(i / 20) % from.size()];
        const float size = kind < 15 ? rng.RandomFloat(0.25f, 0.5f) : rng.RandomFloat(0.8f, 1.5f);
        s->size = {size, size};
        s->order = kind < 15 ? 2 : kind < 19 ? 1 : 3;
        s->additive = kind == 19;
        s->color = {rng.RandomFloat(0.5f, 1), rng.RandomFloat(0.5f, 1), rng.RandomFloat(0.5f, 1), 1};
        objects.push_back(go);
        spin.push_back(rng.RandomFloat(-3, 3));
    }
    const hd::Letterbox area = hd::Letterbox::Fit(kWidth, kHeight, static_cast<float>(kWidth) / kHeight);
    auto frame = [&] {
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->transform.Rotate(spin[i]);
        const double t0 = ThreadSeconds();
        renderer.Draw(*world, area);
        const double t1 = ThreadSeconds();
        SDL_RenderPresent(screen.renderer);
        return t1 - t0;
    };
    for (int i = 0; i < 3; ++i) frame();  // shapes and buffers made
    double seconds = 0;
    for (auto _ : state) {
        double s = frame();
        state.SetIterationTime(s);
        seconds += s;
    }
    const double items = static_cast<double>(renderer.LastStats().items);
    state.counters["items"] = items;
    state.counters["calls"] = renderer.LastStats().geometryCalls;
    state.counters["atlas_quads"] = renderer.LastStats().atlasQuads;
    state.counters["atlas_slots"] = renderer.Atlas().SlotCount();
    state.counters["as_geometry"] = renderer.LastStats().spriteGeometry;
    state.counters["us_per_item"] = seconds * 1e6 / static_cast<double>(state.iterations()) / items;
}

}  // namespace

BENCHMARK(BM_Draw)->Arg(700)->Arg(5700)->Arg(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
