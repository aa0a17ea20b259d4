/*
 * Triggers hits, level ends, button presses and purchases in a test world and checks the flash,
 * spark, shake or sound that answers each. The components that respond are spawned apart from the
 * event or beside the health they watch, and they react as frames are stepped. Sounds are checked
 * through the audio system's tally of started clips, which adds up over a world's life, so the
 * expected numbers include earlier presses in the same test.
 */
#include <algorithm>
#include <cmath>
// What a player sees and hears when something is hit, and when a level ends.
#include <string>

#include "TestWorld.h"
#include "combat/HPEnemy.h"
#include "combat/HPShip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "shop/ShopItem.h"
#include "state/GameProcesses.h"

namespace {

class FeedbackTest : public TestWorld {
protected:
    // Objects marked for removal still sit in the world's list for a while, so they are left out
    // of the count.
    int Live(const std::string& name) {
        int n = 0;
        for (auto& o : world->Objects())
            if (o->Name() == name && !o->IsMarked()) ++n;
        return n;
    }
};

TEST_F(FeedbackTest, HitFlashesWhiteAndSparksAtMostOncePerCooldown) {
    // The effect is named by a content path, so the game's content has to be available before the
    // object is spawned.
    UseContent();
    hd::GameObject* foe = SpawnJson(R"({"name": "Foe", "sprite": {"color": [1, 0, 0, 1]},
        "components": [{"class": "HPEnemy", "hitPoints": 100},
                       {"class": "HitFlash", "effect": "@effects/HitSpark", "cooldown": 0.2, "flashTime": 0.1}]})");
    auto* hp = foe->GetComponent<game::HPEnemy>();
    auto* sprite = foe->GetComponent<hd::SpriteRenderer>();
    StepFrames(1);
    EXPECT_EQ(Live("HitSpark(Clone)"), 0) << "nothing before a hit";

    hp->TakeDamage(5);
    StepFrames(1);
    // The sprite starts pure red with green at 0, so a high green value can only come from the
    // blend toward white.
    EXPECT_GT(sprite->color.g, 0.5f) << "flashes toward white";
    hp->TakeDamage(5);
    StepFrames(1);
    EXPECT_EQ(Live("HitSpark(Clone)"), 1) << "the second hit is inside the cooldown";
    // About 17 frames or 0.28 s have now passed since the first hit, beyond both the 0.1 s flash
    // and the 0.2 s cooldown, so the next hit may spark again.
    StepFrames(15);
    EXPECT_EQ(sprite->color, (hd::Rgba{1, 0, 0, 1})) << "the flash ends in the own colour";
    hp->TakeDamage(5);
    StepFrames(1);
    // Two at once: the first spark is still alive beside the new one.
    EXPECT_EQ(Live("HitSpark(Clone)"), 2);
    EXPECT_TRUE(world->Audio().StartedCounts().count("hit"));
}

TEST_F(FeedbackTest, LevelEndPlaysItsPhraseOnce) {
    for (bool win : {true, false}) {
        MakeWorld("");
        world->Audio().AddClip("victory", std::vector<float>(100, 0.0f), 100);
        world->Audio().AddClip("defeat", std::vector<float>(100, 0.0f), 100);
        auto* gp = SpawnJson(R"({"components": [{"class": "GameProcesses", "needPMethods": false}]})")
                       ->GetComponent<game::GameProcesses>();
        SpawnJson(R"({"name": "Stinger", "audio": {"output": "UI"},
            "components": [{"class": "Stinger", "source": "#", "victory": "victory", "defeat": "defeat"}]})");
        StepFrames(5);
        // Five quiet frames first, so a phrase played at start-up would not be mistaken for the
        // one at the end.
        EXPECT_TRUE(world->Audio().StartedCounts().empty()) << "silent while the level runs";
        if (win)
            gp->Final();
        else
            gp->Death();
        StepFrames(5);
        const auto& counts = world->Audio().StartedCounts();
        // The tally has one entry per clip name, so a size of 1 means that the other phrase has
        // not sounded.
        EXPECT_EQ(counts.size(), 1u);
        EXPECT_EQ(counts.count(win ? "victory" : "defeat"), 1u) << win;
        // The pointer is static and shared by both rounds; clearing it lets the second begin
        // without the level process of the first.
        game::GameProcesses::instance = nullptr;
    }
}

TEST_F(FeedbackTest, EveryButtonPressIsHeardOnce) {
    world->Audio().AddClip("button", std::vector<float>(10, 0.0f), 100);
    world->SetScreenSize({540, 960});
    hd::GameObject* ui = SpawnJson(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "B", "rect": {"size": [1080, 1920]}, "button": {}}]})");
    // The sound object is not linked to the button, so it has to hear presses anywhere in the
    // world.
    SpawnJson(R"({"name": "Sfx", "audio": {"output": "UI"},
        "components": [{"class": "ButtonSounds", "source": "#", "sound": "button"}]})");
    StepFrames(2);
    for (int i = 0; i < 2; ++i) {
        // The middle of the 540 by 960 screen, which the large button covers.
        input.Press({270, 480});
        input.Release();
        StepFrames(3);
    }
    ui->FindChild("B")->GetComponent<hd::Button>()->Click();  // a key press goes the same way
    StepFrames(1);
    // Two pointer presses and one direct click make three; a sound on press as well as on release
    // would give more.
    EXPECT_EQ(world->Audio().StartedCounts().at("button"), 3);
}

TEST_F(FeedbackTest, BigHitShakesTheCameraAndItSettlesBack) {
    auto* ship = SpawnJson(R"({"name": "Ship", "tag": "Player",
        "components": [{"class": "HPShip", "hpUpgrades": [100, 100, 100, 100]}]})")
                     ->GetComponent<game::HPShip>();
    hd::GameObject* cam = SpawnJson(R"({"name": "Cam", "position": [0, 1, -10],
        "components": [{"class": "CameraShake", "threshold": 8, "duration": 0.3}]})");
    StepFrames(2);
    // Taken after two frames, before any damage, as the place the shake must return to.
    const hd::Vec3 home = cam->transform.Position();
    auto away = [&] {
        const hd::Vec3 d = cam->transform.Position() - home;
        return std::hypot(d.x, d.y);
    };
    // 3 is below the threshold of 8 and the 20 further down is above it.
    ship->TakeDamage(3);
    StepFrames(3);
    EXPECT_EQ(away(), 0) << "a small hit does not shake";
    ship->TakeDamage(20);
    float most = 0;
    // Ten frames lie within the 0.3 s shake, which lasts 18. The largest offset is kept because a
    // single frame may happen to fall close to the centre.
    for (int i = 0; i < 10; ++i) {
        StepFrames(1);
        most = std::max(most, away());
    }
    EXPECT_GT(most, 0.1f);
    EXPECT_LT(most, 0.61f);
    // 40 frames since the hit are well past those 18, so no offset may remain.
    StepFrames(30);
    EXPECT_LT(away(), 1e-5f) << "back where it was";
}

TEST_F(FeedbackTest, APurchaseHasItsSoundAndARefusedPressIsStillHeard) {
    world->Audio().AddClip("button", std::vector<float>(10, 0.0f), 100);
    world->Audio().AddClip("purchase", std::vector<float>(10, 0.0f), 100);
    SpawnJson(R"({"name": "Sfx", "audio": {"output": "UI"},
        "components": [{"class": "ButtonSounds", "source": "#", "sound": "button", "purchaseSound": "purchase"}]})");
    StepFrames(1);
    store->SetInt("TotalMoney", 50);
    game::ShopItem item{"TotalMoney", "SomeGun", {}, 30, 0};
    // The item is pressed directly, without a button on screen, so the sound has to follow from
    // the outcome of the press.
    EXPECT_EQ(item.Press(*world), game::ShopItem::Outcome::Bought);
    StepFrames(1);
    EXPECT_EQ(item.Press(*world), game::ShopItem::Outcome::Refused);  // owned, nothing more to buy
    StepFrames(1);
    const auto& counts = world->Audio().StartedCounts();
    // Two presses, two sounds: the purchase sound replaces the button sound for the first, and the
    // refused second press gets the plain one.
    EXPECT_EQ(counts.at("purchase"), 1);
    EXPECT_EQ(counts.at("button"), 1);
}

}  // namespace
