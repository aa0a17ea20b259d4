// Start-up cost of the generated sound.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/synth/ClipGenerator.h"
#include "engine/scene/World.h"

namespace {
// Every clip of data/audio rendered on one thread: the whole bill.
void BM_GenerateAllClipsOneThread(benchmark::State& state) {
    for (auto _ : state) {
        hd::ClipGenerator gen;
        gen.AddDirectory(HD_SOURCE_DIR "/data/audio");
        auto clips = gen.RenderAll();
        benchmark::DoNotOptimize(clips.data());
    }
}
BENCHMARK(BM_GenerateAllClipsOneThread)->Unit(benchmark::kMillisecond);

// What a world's start waits for: reading the files and rendering the effects; the music
// goes to its background thread (cancelled when the world goes).
void BM_StartUpWait(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<hd::World>();
        state.ResumeTiming();
        hd::ClipGenerator::LoadInto(world->Audio(), HD_SOURCE_DIR "/data");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpWait)->Unit(benchmark::kMillisecond);

void BM_RenderOne(benchmark::State& state, const char* name) {
    hd::ClipGenerator gen;
    gen.AddDirectory(HD_SOURCE_DIR "/data/audio");
    gen.Resolve();
    for (auto _ : state) {
        auto clip = gen.Render(name);
        benchmark::DoNotOptimize(clip.samples.data());
    }
}
BENCHMARK_CAPTURE(BM_RenderOne, explosion_big, "explosion_big")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderOne, theme_calm_2, "theme_calm_2")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
