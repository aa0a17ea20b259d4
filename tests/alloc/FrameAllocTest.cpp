// Counts heap allocations of whole frames: every global operator new and every SDL allocation
// goes through the counters below. A program of its own, since replacing operator new affects
// everything linked with it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestWorld.h"
#include "engine/render/sdl/Screenshot.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_cppAllocs{0};
std::atomic<long long> g_sdlAllocs{0};

void* Allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_cppAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* SDLCALL SdlMalloc(size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void* SDLCALL SdlCalloc(size_t n, size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(n, size);
}
void* SDLCALL SdlRealloc(void* p, size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_sdlAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, n);
}
void SDLCALL SdlFree(void* p) {
    std::free(p);
}

// Before anything of SDL allocates.
const bool kSdlCounted = SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0;
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

class FrameAlloc : public TestWorld {};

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
