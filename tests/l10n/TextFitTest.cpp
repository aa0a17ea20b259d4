#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/sdl/FontLookup.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/TextCache.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "l10n/LocalizedText.h"
#include "l10n/Texts.h"

namespace {

// Text set with the game's own font through the cache the renderer draws from, on a software
// renderer: what a label would show, and how large it comes out.
class TextFit : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        fonts = hd::FindInterfaceFonts();
        ASSERT_FALSE(fonts.regular.empty()) << fonts.error;
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        cache = std::make_unique<hd::TextCache>();
        ASSERT_TRUE(cache->Open(renderer, fonts.regular, fonts.bold)) << cache->Error();
    }
    void TearDown() override {
        cache.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        TestWorld::TearDown();
    }
    const hd::TextCache::Entry& Set(const std::string& text, int px, int boxW = 0, int boxH = 0) {
        return cache->Get(text, px, false, hd::TextCache::Align::Center, boxW, boxH);
    }

    hd::FontChoice fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<hd::TextCache> cache;
};

TEST_F(TextFit, ATextTooWideBreaksIntoLinesWhereTheBoxIsTallAndShrinksWhereItIsNot) {
    const std::string text = "Победите три редких врага";
    const hd::TextCache::Entry free = Set(text, 40);
    const int line = free.h;
    const int boxW = free.w * 2 / 3;
    // Tall enough for two lines: the size stays, the text takes two lines.
    const hd::TextCache::Entry tall = Set(text, 40, boxW, line * 3);
    EXPECT_LE(tall.w, boxW);
    EXPECT_GT(tall.h, line);
    EXPECT_LE(tall.h, line * 3);
    // One line high: drawn smaller on one line.
    const hd::TextCache::Entry flat = Set(text, 40, boxW, line);
    EXPECT_LE(flat.w, boxW);
    EXPECT_LE(flat.h, line);
    EXPECT_GT(flat.w, boxW * 3 / 4) << "no smaller than it needs";
    // A text that fits is left as it is.
    const hd::TextCache::Entry fits = Set(text, 40, free.w + 2, free.h + 2);
    EXPECT_EQ(fits.w, free.w);
    EXPECT_EQ(fits.h, free.h);
    // No box at all is too small for the floor: it shrinks that far and no further.
    const hd::TextCache::Entry tiny = Set(text, 40, 20, 10);
    const hd::TextCache::Entry atFloor = Set(text, static_cast<int>(40 * hd::TextCache::kFloorShare + 0.5f));
    EXPECT_EQ(tiny.h >= atFloor.h, true);
    EXPECT_GT(tiny.w, 20);
}

// Every text of the game's scenes and interface templates, in English and Russian, set into the
// box it is shown in, at the default window (half the reference size) and at the reference size.
TEST_F(TextFit, EveryTextFitsItsBoxInBothLanguages) {
    int checked = 0;
    for (const char* lang : {"en", "ru"}) {
        for (int scene = 0; scene < 3; ++scene) {
            UseContent();
            store->SetInt("Meeting", 1);
            store->SetString("Language", lang);
            world->LoadSceneNow(scene);
            if (scene == 1) {
                // The boss bar goes with the scene's start outside boss levels: its label as the scene has
                // it.
                const nlohmann::json level = nlohmann::json::parse(
                    std::ifstream(std::string(HD_SOURCE_DIR) + "/data/scenes/level.json"), nullptr, true,
                    true);
                std::function<const nlohmann::json*(const nlohmann::json&)> find =
                    [&](const nlohmann::json& o) -> const nlohmann::json* {
                    if (o.is_object() && o.value("name", "") == "BossHPLabel") return &o;
                    for (const char* key : {"objects", "children"})
                        if (o.is_object() && o.contains(key))
                            for (const auto& c : o[key])
                                if (const nlohmann::json* f = find(c)) return f;
                    return nullptr;
                };
                const nlohmann::json* boss = find(level);
                ASSERT_TRUE(boss);
                SpawnJson(
                    nlohmann::json{
                        {"name", "BossHPLabel"}, {"rect", (*boss)["rect"]}, {"text", (*boss)["text"]}}
                        .dump(),
                    {}, 0, world->Find("Canvas"));
            }
            if (scene == 0) {
                // The interface pieces spawned in play, under the menu's canvas.
                hd::GameObject* canvas = world->Find("Canvas");
                ASSERT_TRUE(canvas);
                for (const std::string& name : world->Templates().Names()) {
                    if (name.rfind("ui/", 0) != 0 && name.rfind("meeting/", 0) != 0) continue;
                    world->Spawn(world->Templates().Get(name), {}, 0, canvas);
                }
            }
            auto check = [&](hd::GameObject& o, const std::string& t) {
                auto* label = o.GetComponent<hd::Text>();
                auto* rect = o.GetComponent<hd::RectTransform>();
                if (!label || !rect || t.empty()) return;
                const hd::Vec2 box = rect->ReferenceRect().size;
                for (float scale : {0.5f, 1.0f}) {
                    const int px = static_cast<int>(std::lround(label->size * scale));
                    const int w = static_cast<int>(std::floor(box.x * scale));
                    const int h = static_cast<int>(std::floor(box.y * scale));
                    const hd::TextCache::Entry& e =
                        cache->Get(t, px, label->size >= hd::SdlRenderer::kBoldFromSize,
                                   hd::TextCache::Align::Center, w, h);
                    ++checked;
                    EXPECT_TRUE(e.w <= w && e.h <= h)
                        << lang << " scene " << scene << " " << o.Name() << " ("
                        << o.transform.Parent()->Name() << "): \"" << t << "\" is " << e.w << " x " << e.h
                        << " px in a box of " << w << " x " << h << " at scale " << scale;
                }
            };
            // Texts that code writes into labels, with the widest values they carry; before the first
            // frame, while every label of the scene is still there.
            const std::vector<std::string> briefing = {
                "brief.sector",     "brief.district.0",   "brief.district.1", "brief.district.2",
                "brief.district.3", "brief.district.4",   "brief.district.5", "brief.faction.0",
                "brief.faction.1",  "brief.faction.2",    "brief.faction.3",  "brief.faction.4",
                "brief.faction.30", "brief.faction.boss", "brief.type.1",     "brief.type.2",
                "brief.type.3",     "brief.type.4",       "brief.type.5"};
            const struct {
                int scene;
                std::vector<std::string> objects;  // names of the labels
                std::vector<std::string> ids;
                std::string value;
            } written[] = {
                {0, {"Line1", "Line2", "Line3", "Line4"}, briefing, "99"},
                {0, {"DamageBuy", "WeaponBuy", "ShipBuy"}, {"shop.max"}, ""},
                {0, {"Caption"}, {"shop.buy", "shop.upgrade"}, ""},
                {1, {"HPLabel"}, {"hud.armour"}, "9999"},
                {1, {"BossHPLabel", "BossHPLabel(Clone)"}, {"hud.hp"}, "999999"},
                {1, {"Cosmilite"}, {"reward.cosmilite"}, "99999"},
                {1, {"Positronium"}, {"reward.positronium"}, "9999"},
            };
            for (const auto& wr : written) {
                if (wr.scene != scene) continue;
                int found = 0;
                for (auto& o : world->Objects()) {
                    if (o->IsMarked() ||
                        std::find(wr.objects.begin(), wr.objects.end(), o->Name()) == wr.objects.end())
                        continue;
                    ++found;
                    for (const std::string& id : wr.ids) check(*o, game::Text(*world, id, lang) + wr.value);
                }
                EXPECT_GT(found, 0) << wr.objects.front();
            }
            StepFrames(2);  // the labels show their texts (and a level without a boss drops its bar)
            for (auto& o : world->Objects()) {
                if (o->IsMarked()) continue;
                if (auto* label = o->GetComponent<hd::Text>()) check(*o, label->text);
                if (auto* l = o->GetComponent<game::LocalizedText>(); l && !l->id.empty())
                    check(*o, game::Text(*world, l->id.view(), lang));
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
