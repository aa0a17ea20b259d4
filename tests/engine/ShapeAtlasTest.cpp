#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/GameObject.h"

// Mesa's drivers keep some allocations to themselves until they are unloaded; kept loaded, the
// leak checker can tell them apart from the game's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libLLVM\nleak:libgallium\n";
}

namespace {
void KeepDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}  // namespace

// The atlas needs a renderer with render targets and premultiplied blending: SDL's offscreen
// video driver gives an OpenGL one without a display (Mesa), drawing into a target texture that
// is read back.
class AtlasDraw : public TestWorld {
protected:
    static constexpr int kW = 480, kH = 480;
    void SetUp() override {
        TestWorld::SetUp();
        const char* was = std::getenv("SDL_VIDEODRIVER");
        driver_ = was ? was : "";
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || std::string(SDL_GetCurrentVideoDriver()) != "offscreen")
            GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
        window_ = SDL_CreateWindow("atlas", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window_)
            sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl_) GTEST_SKIP() << "no OpenGL renderer offscreen: " << SDL_GetError();
        KeepDriversLoaded();
        screen_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        ASSERT_TRUE(screen_) << SDL_GetError();
        SDL_SetRenderTarget(sdl_, screen_);
        renderer = std::make_unique<hd::SdlRenderer>(sdl_);
        renderer->LoadContent(std::string(HD_SOURCE_DIR) + "/data");
        NewScene();
    }
    void TearDown() override {
        renderer.reset();
        if (screen_) SDL_DestroyTexture(screen_);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ::setenv("SDL_VIDEODRIVER", driver_.c_str(), 1);
        TestWorld::TearDown();
    }
    // One pixel per world unit.
    void NewScene() {
        MakeWorld("");
        world->SetScreenSize({kW, kH});
        SpawnJson(
            R"({"tag": "MainCamera", "camera": {"orthographicSize": 240, "background": [0.05, 0.1, 0.2, 1]}})",
            {0, 0, -10});
    }
    hd::SpriteRenderer* Sprite(const std::string& shape, hd::Vec2 at, float size, float degrees, float mirror,
                               hd::Rgba tint, bool additive = false) {
        hd::GameObject* go = world->CreateObject("s");
        go->transform.SetLocalPosition({at.x, at.y, 0});
        go->transform.SetLocalRotation(degrees);
        go->transform.SetLocalScale({mirror, 1, 1});
        auto* s = go->AddComponent<hd::SpriteRenderer>();
        s->shape = shape;
        s->size = {size, size};
        s->color = tint;
        s->additive = additive;
        return s;
    }
    std::vector<uint8_t> Draw(int atlasSize) {
        renderer->SetAtlasSize(atlasSize);
        renderer->Draw(*world, {0, 0, kW, kH});
        std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
        EXPECT_EQ(SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4), 0);
        return px;
    }
    // Where two pictures differ, cell by cell of a grid: the mean difference per channel and
    // the share of channels off by more than a quarter.
    struct Difference {
        double mean = 0, far = 0, light = 1;  // light: ratio of the sums
    };
    static Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0,
                              int w, int h) {
        Difference d;
        double sa = 0, sb = 0;
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = static_cast<size_t>((y * kW + x) * 4 + c);
                    const int e = std::abs(int(a[i]) - int(b[i]));
                    d.mean += e;
                    d.far += e > 64 ? 1 : 0;
                    sa += a[i];
                    sb += b[i];
                    ++n;
                }
        d.mean /= n;
        d.far /= n;
        d.light = sb > 0 ? sa / sb : 1;
        return d;
    }

    std::unique_ptr<hd::SdlRenderer> renderer;

private:
    std::string driver_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* screen_ = nullptr;
};

// Every shape of the game, turned, mirrored, tinted and faded, additive or not, at sizes
// between the atlas's size classes: one textured quad must look like the geometry it stands
// for. Resampling softens thin lines a little (a few levels on average); a wrong blend, tint,
// mirror or placement moves the light of a cell or many pixels far.
TEST_F(AtlasDraw, EveryShapeLooksAsItsGeometry) {
    std::vector<std::string> names = renderer->Shapes().Names();
    ASSERT_GT(names.size(), 100u);
    struct Case {
        float size, degrees, mirror;
        hd::Rgba tint;
        bool additive;
    };
    const Case cases[] = {{44, 0, 1, {1, 1, 1, 1}, false},
                          {37.3f, 33, 1, {1, 0.6f, 0.3f, 1}, false},
                          {52.9f, 250, -1, {0.5f, 1, 1, 0.6f}, false},
                          {23.1f, 120, 1, {1, 1, 1, 1}, true},
                          {50, 90, -1, {0.7f, 0.7f, 1, 1}, true}};
    constexpr int kCell = 60, kPerRow = kW / kCell, kPerPage = kPerRow * (kH / kCell);
    for (const Case& k : cases) {
        for (size_t first = 0; first < names.size(); first += kPerPage) {
            NewScene();
            for (size_t i = first; i < names.size() && i < first + kPerPage; ++i) {
                const int cell = static_cast<int>(i - first);
                // Off the pixel grid, so that no edge sits on a pixel's boundary in one picture only.
                const hd::Vec2 at{static_cast<float>((cell % kPerRow) * kCell - kW / 2 + kCell / 2) + 0.31f,
                                  static_cast<float>(kH / 2 - (cell / kPerRow) * kCell - kCell / 2) + 0.17f};
                Sprite(names[i], at, k.size, k.degrees, k.mirror, k.tint, k.additive);
            }
            const std::vector<uint8_t> geometry = Draw(0);
            EXPECT_EQ(renderer->LastStats().atlasQuads, 0);
            const std::vector<uint8_t> atlas = Draw(hd::ShapeAtlas::kDefaultSize);
            EXPECT_GT(renderer->LastStats().atlasQuads, 0);
            for (size_t i = first; i < names.size() && i < first + kPerPage; ++i) {
                const int cell = static_cast<int>(i - first);
                const Difference d = Compare(atlas, geometry, (cell % kPerRow) * kCell,
                                             (cell / kPerRow) * kCell, kCell, kCell);
                EXPECT_LT(d.mean, 6.0) << names[i] << " at " << k.size << " px, " << k.degrees << " deg";
                EXPECT_LT(d.far, 0.01) << names[i] << " at " << k.size << " px, " << k.degrees << " deg";
                EXPECT_NEAR(d.light, 1.0, 0.035)
                    << names[i] << " at " << k.size << " px, " << k.degrees << " deg";
            }
        }
    }
}

// A sprite with no room left in the atlas is drawn as geometry: nothing goes missing.
TEST_F(AtlasDraw, AFullAtlasDrawsTheRestAsGeometry) {
    const std::vector<std::string> shapes = {"enemies/boss_wing", "bullets/bolt", "fx/star", "ships/drone"};
    for (int i = 0; i < 16; ++i)
        Sprite(
            shapes[static_cast<size_t>(i) % shapes.size()],
            {static_cast<float>((i % 4) * 100 - 150) + 0.3f, static_cast<float>((i / 4) * 100 - 150) + 0.2f},
            40.0f + static_cast<float>(i) * 3, static_cast<float>(i) * 23, 1, {1, 1, 1, 1}, i % 3 == 0);
    const std::vector<uint8_t> geometry = Draw(0);
    // Room for a few slots only.
    const std::vector<uint8_t> atlas = Draw(128);
    const hd::SdlRenderer::Stats stats = renderer->LastStats();
    EXPECT_TRUE(renderer->Atlas().Full());
    EXPECT_GT(stats.atlasQuads, 0);
    EXPECT_LT(stats.atlasQuads, 16);
    const Difference d = Compare(atlas, geometry, 0, 0, kW, kH);
    EXPECT_NEAR(d.light, 1.0, 0.01);
    EXPECT_LT(d.far, 0.002);
    // And none at all: the same pixels as without an atlas.
    EXPECT_EQ(Draw(8), geometry);
    EXPECT_EQ(renderer->LastStats().atlasQuads, 0);
}

// A renderer that lost its targets (a resize on some systems, a device reset) says so by an
// event; the atlas is made again and draws the same.
TEST_F(AtlasDraw, LostTargetsAreDrawnAgain) {
    Sprite("enemies/boss_wing", {0.3f, 0.2f}, 120, 10, 1, {1, 0.8f, 0.8f, 1});
    Sprite("bullets/bolt", {100.3f, 0.2f}, 30, 70, 1, {1, 1, 1, 1}, true);
    const std::vector<uint8_t> first = Draw(hd::ShapeAtlas::kDefaultSize);
    EXPECT_GT(renderer->LastStats().atlasSlotsMade, 0);
    const int rebuilds = renderer->Atlas().Rebuilds();
    EXPECT_EQ(Draw(hd::ShapeAtlas::kDefaultSize), first);
    EXPECT_EQ(renderer->LastStats().atlasSlotsMade, 0) << "kept from the frame before";

    SDL_Event e{};
    e.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&e);
    EXPECT_EQ(Draw(hd::ShapeAtlas::kDefaultSize), first);
    EXPECT_GT(renderer->LastStats().atlasSlotsMade, 0);
    EXPECT_EQ(renderer->Atlas().Rebuilds(), rebuilds + 1);
    EXPECT_EQ(renderer->LastStats().atlasQuads, 4);  // glow and body of each
}
