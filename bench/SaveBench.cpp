// What a save at level end costs the frame that makes it: the caller's time inside Save() on a
// real store on disk (WAL, synchronous=FULL), committed on the caller's thread and handed to the
// store's writer. Counters in milliseconds: the median and the slowest of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace {

void BM_SaveAtLevelEnd(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hd-savebench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<double> waits;
    {
        hd::SettingsStore store;
        if (store.Open(dir.string(), {}) != hd::SettingsStore::OpenResult::Ok) {
            state.SkipWithError("cannot open a store");
            return;
        }
        // About what a player's save holds after a while.
        for (int i = 0; i < 80; ++i) store.SetString("Record" + std::to_string(i), std::string(40, 'x'));
        store.Save();
        store.SetBackgroundCommit(background);
        int level = 1;
        for (auto _ : state) {
            // What winning a level writes.
            ++level;
            store.SetInt("LevelIndex", level);
            store.SetString("KeyLevel", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;" + std::to_string(level));
            store.SetInt("TotalMoney", level * 137);
            store.SetInt("LevelsCleared", level);
            const auto t0 = std::chrono::steady_clock::now();
            store.Save();
            const auto t1 = std::chrono::steady_clock::now();
            waits.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // A level lasts a while: the next save comes after this one landed.
            state.PauseTiming();
            store.WaitForCommits();
            state.ResumeTiming();
        }
    }
    fs::remove_all(dir);
    std::sort(waits.begin(), waits.end());
    state.counters["wait_median_ms"] = waits[waits.size() / 2];
    state.counters["wait_max_ms"] = waits.back();
}
BENCHMARK(BM_SaveAtLevelEnd)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
