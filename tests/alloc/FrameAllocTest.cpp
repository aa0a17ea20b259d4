// Counts heap allocations of whole frames: every global operator new and every SDL allocation
// goes through the counters below. A program of its own, since replacing operator new affects
// everything linked with it.
#include <SDL.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "TestWorld.h"
#include "app/AutoplayInput.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/BlockPool.h"
#include "engine/scene/Log.h"
#include "state/GameProcesses.h"
#include "state/VarsManager.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_cppAllocs{0};
std::atomic<long long> g_sdlAllocs{0};
// Only the thread that runs the frames counts: the store's writer and the music worker have their
// own work, which the frame never waits for.
thread_local bool t_frameThread = false;
// HD_ALLOC_TRACE=1 prints where each counted allocation comes from (for hunting them down).
const bool kTrace = std::getenv("HD_ALLOC_TRACE") != nullptr;
thread_local bool t_tracing = false;

void* Allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed) && t_frameThread) {
        g_cppAllocs.fetch_add(1, std::memory_order_relaxed);
        if (kTrace && !t_tracing) {
            t_tracing = true;
            void* frames[24];
            int depth = backtrace(frames, 24);
            backtrace_symbols_fd(frames, depth, STDERR_FILENO);
            (void)!write(STDERR_FILENO, "----\n", 5);
            t_tracing = false;
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::size_t align) {
    if (g_counting.load(std::memory_order_relaxed) && t_frameThread)
        g_cppAllocs.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, n ? n : 1) == 0) return p;
    throw std::bad_alloc();
}

void* SDLCALL SdlMalloc(size_t n) {
    if (g_counting.load(std::memory_order_relaxed) && t_frameThread)
        g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void* SDLCALL SdlCalloc(size_t n, size_t size) {
    if (g_counting.load(std::memory_order_relaxed) && t_frameThread)
        g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(n, size);
}
void* SDLCALL SdlRealloc(void* p, size_t n) {
    if (g_counting.load(std::memory_order_relaxed) && t_frameThread)
        g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, n);
}
void SDLCALL SdlFree(void* p) {
    std::free(p);
}

// Before anything of SDL allocates.
const bool kSdlCounted = SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0;
}  // namespace

#include "alloc/ReplacedNew.h"

class FrameAlloc : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        t_frameThread = true;
    }
};

// The window's path: a renderer that queues its commands and draws them at present time. Under
// the dummy video driver that is SDL's software renderer, which queues every triangle as a
// command of its own (its pool grows while the triangle count reaches new highs) and whose
// blended triangles allocate a scratch surface each when presented: SDL internals, counted
// apart from ours.
TEST_F(FrameAlloc, WarmFramesAllocateNothing) {
    ASSERT_TRUE(kSdlCounted);
    UseContent();
    store->SetInt("Meeting", 1);  // stay in the menu: a first start goes on into the first encounter
    world->LoadSceneNow(0);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Small: the software rasteriser's time grows with the area, the scene's work does not.
    SDL_Window* window = SDL_CreateWindow("alloc", 0, 0, 180, 320, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    hd::Letterbox area = hd::Letterbox::Fit(w, h, 0.5625f);
    world->SetScreenSize(area.Size());
    {
        hd::SdlRenderer renderer(sdl);
        renderer.LoadContent(world->ContentDir());

        struct Counts {
            long long stepCpp = 0, stepSdl = 0, drawCpp = 0, drawSdl = 0;
        };
        auto frames = [&](int n) {
            Counts c;
            for (int i = 0; i < n; ++i) {
                long long cpp0 = g_cppAllocs, sdl0 = g_sdlAllocs;
                world->Step(input.Next(1.0 / 60.0), 1.0 / 60.0);
                long long cpp1 = g_cppAllocs, sdl1 = g_sdlAllocs;
                renderer.Draw(*world, area);
                c.stepCpp += cpp1 - cpp0;
                c.stepSdl += sdl1 - sdl0;
                c.drawCpp += g_cppAllocs - cpp1;
                c.drawSdl += g_sdlAllocs - sdl1;
                SDL_RenderPresent(sdl);
            }
            return c;
        };
        g_counting = true;
        const Counts warmUp = frames(180);  // the warp field fills up, text is set
        // The scene moves (particles come and go): our code allocates nothing.
        const Counts moving = frames(240);
        // Time stands still: the very same frame again and again, SDL's pools included.
        world->Time().scale = 0;
        frames(2);
        const Counts still = frames(60);
        g_counting = false;

        EXPECT_GT(warmUp.drawCpp, 0) << "the counters see the first frames' allocations";
        EXPECT_GT(renderer.LastStats().items, 5);
        EXPECT_GT(renderer.LastStats().texts, 2);
        EXPECT_EQ(moving.stepCpp + moving.stepSdl, 0) << "stepping a moving scene";
        EXPECT_EQ(moving.drawCpp, 0) << "our drawing code in a moving scene";
        EXPECT_EQ(still.stepCpp + still.stepSdl + still.drawCpp + still.drawSdl, 0) << "an unchanged scene";
        std::printf("moving scene, SDL allocations while drawing 240 frames: %lld\n", moving.drawSdl);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// What a scene load leaves ready for play: a chunk's worth of blocks of every size in use, and
// the log's next lines. A moment busier than any before then takes no memory from the system.
TEST_F(FrameAlloc, RoomKeptAtALoadServesPlay) {
    constexpr std::size_t kSize = 200;  // a component's size
    std::vector<void*> held;
    held.reserve(256);
    for (int i = 0; i < 10; ++i) held.push_back(hd::BlockPool::Allocate(kSize));
    hd::BlockPool::KeepRoom();
    hd::Logger log;
    log.KeepRoom();
    g_counting = true;
    const long long before = g_cppAllocs;
    for (std::size_t i = 0; i < 32 * 1024 / 208; ++i) held.push_back(hd::BlockPool::Allocate(kSize));
    const long long pool = g_cppAllocs - before;
    for (int i = 0; i < 64; ++i) log.Write("a line of a fight, as long as most are");
    const long long lines = g_cppAllocs - before - pool;
    g_counting = false;
    EXPECT_EQ(pool, 0) << "blocks of a size in use";
    EXPECT_EQ(lines, 0) << "log lines";
    EXPECT_EQ(log.Count("a line of a fight, as long as most are"), 64);
    for (void* p : held) hd::BlockPool::Free(p, kSize);
}

namespace {
using Keys = std::map<std::string, hd::SettingsStore::Value, std::less<>>;

void RestoreKeys(hd::SettingsStore& store, const Keys& keys) {
    store.DeleteAll();
    for (const auto& [key, value] : keys) {
        if (const int* i = std::get_if<int>(&value))
            store.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            store.SetFloat(key, *f);
        else
            store.SetString(key, std::get<std::string>(value));
    }
    store.Save();
    store.WaitForCommits();  // the writer is idle as at the first run's start
}
}  // namespace

// A real fight with the game's content, played by the bot as in the window (without drawing it): ships,
// turrets and shots spawn and die, enemies are killed and pay, at the first level and at a hard one.
// Warm means the very same fight was played just before: both runs start from the same saved keys,
// generators, frame numbering and bot seed, so the second repeats the first frame for frame and
// every buffer has already reached its size. The store is on disk and commits in the background,
// as in the game: a kill saves its counter.
TEST_F(FrameAlloc, RepeatedFightAllocatesNothing) {
    char dirTemplate[] = "/tmp/hd-alloc-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string saveDir = dirTemplate;
    for (int level : {1, 40}) {
        SCOPED_TRACE(level);
        UseContent(7);
        ASSERT_EQ(store->Open(saveDir + "/" + std::to_string(level), {}), hd::SettingsStore::OpenResult::Ok);
        store->SetBackgroundCommit(true);
        store->SetInt("Meeting", 1);
        world->LoadSceneNow(0);
        ASSERT_TRUE(game::VarsManager::instance);
        store->SetInt("LevelIndex", level);
        store->SetString("KeyLevel", game::VarsManager::instance->KreateKey(level));
        // A fight pays, counts kills and unlocks: without these the second would not be the first.
        const Keys keys = store->All();
        const hd::TimeState clock = world->Time();
        struct Run {
            long long frames = 0, allocations = 0, allocating = 0, spawning = 0;
            std::vector<uint64_t> hashes;
        };
        auto play = [&](bool counted) {
            RestoreKeys(*store, keys);
            // Game time goes on (calls the first run left pending fall due and drop out); frames are
            // numbered and slowed as at the start, and no part of a tick is carried over.
            world->Time().frameCount = clock.frameCount;
            world->Time().scale = clock.scale;
            world->RestartFixedSteps();
            world->Rng().Seed(7);
            world->CosmeticRng().Seed(7);
            world->Log().Clear();  // the lines' room is kept for the next ones
            game::AutoplayInput bot(*world, 7);
            world->LoadSceneNow(1);
            world->SetDrawing(true);  // effects fly as in the window: their emitters simulate
            auto frame = [&] { world->Step(bot.Next(1.0 / 60.0), 1.0 / 60.0); };
            auto decided = [&] {
                game::GameProcesses* gp = game::GameProcesses::instance.Get();
                return world->Time().scale == 0 || (gp && (gp->ended || gp->completed));
            };
            const uint64_t scene = world->FindWithTag("MainCamera")->CreationIndex();
            frame();  // the start steps of the whole scene: the end of loading it
            Run r;
            for (int i = 0; i < 60 * 60 && !decided(); ++i) {
                const long long before = g_cppAllocs + g_sdlAllocs;
                const uint64_t created = world->Objects().back()->CreationIndex();
                g_counting = counted;
                frame();
                g_counting = false;
                // The frame that decides the level writes the next keys and saves: not a play frame.
                if (world->FindWithTag("MainCamera")->CreationIndex() != scene || decided()) break;
                const long long n = g_cppAllocs + g_sdlAllocs - before;
                if (world->Objects().back()->CreationIndex() > created) ++r.spawning;
                if (n > 0) ++r.allocating;
                r.allocations += n;
                if (r.frames++ % 100 == 0) r.hashes.push_back(world->StateHash());
            }
            return r;
        };
        const Run first = play(false);
        const Run again = play(true);
        const double perFrame = static_cast<double>(again.allocations) / static_cast<double>(again.frames);
        std::printf(
            "level %d: %lld frames, %lld allocations (%.4f per frame), %lld frames allocating, "
            "%lld frames spawning\n",
            level, again.frames, again.allocations, perFrame, again.allocating, again.spawning);
        EXPECT_EQ(again.frames, first.frames) << "the second run repeats the first";
        EXPECT_EQ(again.hashes, first.hashes) << "the second run repeats the first";
        EXPECT_GT(again.frames, 600) << "the fight went on";
        EXPECT_GT(again.spawning, 100) << "objects were spawned while counting";
        EXPECT_EQ(again.allocations, 0) << "a warm fight frame allocates nothing";
        EXPECT_TRUE(store->WaitForCommits()) << "the saves of the fight reached the disk";
    }
    world.reset();
    store.reset();
    std::filesystem::remove_all(saveDir);
}
