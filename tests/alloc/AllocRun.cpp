// A real headless autoplay (by default 900 s from a level-80 save, the bot shopping between levels),
// stepped by the game's own headless loop, with every heap allocation of the frame thread counted.
// Prints how many step frames allocated outside scene loads (the frame that loads a scene and the
// next, which runs the new scene's start steps) and fails when more than 1 in 1,000 did.
//   hd_alloc_run [--level N] [--seconds S] [--seed N] [--trace] [--prepare DIR]
// --trace prints a backtrace of each counted allocation outside loads to stderr; --prepare only
// writes the level's save into DIR (for runs of the game itself from the same save) and exits.
#include <SDL.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "RegisterComponents.h"
#include "app/AutoplayInput.h"
#include "app/HeadlessRunner.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/VarsManager.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocs{0};
thread_local bool t_frameThread = false;  // the store's writer has its own work
bool g_trace = false;
thread_local bool t_tracing = false;

void Count() {
    if (!g_counting.load(std::memory_order_relaxed) || !t_frameThread) return;
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace && !t_tracing) {
        t_tracing = true;
        void* frames[32];
        const int depth = backtrace(frames, 32);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
        (void)!write(STDERR_FILENO, "----\n", 5);
        t_tracing = false;
    }
}

void* Allocate(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::size_t align) {
    Count();
    void* p = nullptr;
    if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1) == 0) return p;
    throw std::bad_alloc();
}

void* SDLCALL SdlMalloc(size_t n) {
    Count();
    return std::malloc(n);
}
void* SDLCALL SdlCalloc(size_t n, size_t size) {
    Count();
    return std::calloc(n, size);
}
void* SDLCALL SdlRealloc(void* p, size_t n) {
    Count();
    return std::realloc(p, n);
}
void SDLCALL SdlFree(void* p) {
    std::free(p);
}

const bool kSdlCounted = SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0;
}  // namespace

#include "alloc/ReplacedNew.h"

int main(int argc, char** argv) {
    int level = 80;
    double seconds = 900;
    uint64_t seed = 3;
    std::string prepare;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--level" && more)
            level = std::atoi(argv[++i]);
        else if (a == "--seconds" && more)
            seconds = std::atof(argv[++i]);
        else if (a == "--seed" && more)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--trace")
            g_trace = true;
        else if (a == "--prepare" && more)
            prepare = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--level N] [--seconds S] [--seed N] [--trace] [--prepare DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    if (!kSdlCounted) std::fprintf(stderr, "SDL allocations are not counted\n");
    t_frameThread = true;

    char dirTemplate[] = "/tmp/hd-alloc-run-XXXXXX";
    if (prepare.empty() && !mkdtemp(dirTemplate)) return 1;
    const std::string saveDir = prepare.empty() ? std::string(dirTemplate) : prepare;
    const std::string content = std::string(HD_SOURCE_DIR) + "/data";
    game::RegisterComponents();

    long long frames = 0, loadFrames = 0, allocating = 0, allocations = 0, loads = 0;
    {
        hd::SettingsStore store;
        if (store.Open(saveDir, {}) != hd::SettingsStore::OpenResult::Ok) return 1;
        store.SetBackgroundCommit(true);
        hd::WorldOptions wo;
        wo.contentDir = content;
        wo.seed = seed;
        wo.store = &store;
        wo.neverAudible = true;
        {
            // The save a player at that level has: the first encounter played, the level's key.
            hd::World setup(wo);
            store.SetInt("Meeting", 1);
            setup.LoadSceneNow(0);
            store.SetInt("LevelIndex", level);
            store.SetString("KeyLevel", game::VarsManager::instance->KreateKey(level));
            store.Save();
        }
        if (!prepare.empty()) {
            store.WaitForCommits();
            std::printf("%s: level %d, key %s\n", prepare.c_str(), level,
                        store.GetString("KeyLevel").c_str());
            return 0;
        }
        game::ResetStatics();
        hd::World world(wo);
        game::AutoplayInput bot(world, seed);
        bot.SetShopping(true);
        world.LoadSceneNow(1);

        game::RunSettings run;
        run.frameLimit = static_cast<long long>(seconds * 60.0 + 0.5);
        run.input = &bot;
        long long scenes = world.SceneLoads(), before = 0;
        bool afterLoad = true;  // the first frame runs the start steps of the loaded scene
        run.afterFrame = [&](long long) {
            const long long n = g_allocs - before;
            const bool loaded = world.SceneLoads() != scenes;
            scenes = world.SceneLoads();
            if (loaded || afterLoad) {
                ++loadFrames;
                loads += loaded;
            } else {
                ++frames;
                allocations += n;
                allocating += n > 0;
            }
            if (g_trace) std::fprintf(stderr, "== frame %s\n", loaded || afterLoad ? "load" : "step");
            afterLoad = loaded;
            before = g_allocs;
            return true;
        };
        g_counting = true;
        game::HeadlessRunner::Run(world, run);
        g_counting = false;
        std::printf("level %d, %.0f s, seed %llu: %lld scene loads, reached level %d\n", level, seconds,
                    static_cast<unsigned long long>(seed), loads, store.GetInt("LevelIndex", 0));
        store.WaitForCommits();
    }
    game::ResetStatics();
    std::filesystem::remove_all(saveDir);

    const double perThousand =
        frames ? 1000.0 * static_cast<double>(allocating) / static_cast<double>(frames) : 0;
    std::printf(
        "%lld step frames outside scene loads (%lld load frames left out): %lld allocating "
        "(%.2f per 1000), %lld allocations (%.4f per frame)\n",
        frames, loadFrames, allocating, perThousand, allocations,
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    return perThousand <= 1.0 ? 0 : 1;
}
