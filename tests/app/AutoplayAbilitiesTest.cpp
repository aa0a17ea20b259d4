/*
 * Lets the automatic player loose in the level scene and checks, from object states and the log,
 * that it uses the ship's ability and taps an enhancer's button. Start writes the stored keys,
 * loads the scene, clears it of enemies and creates the bot last, so Play has to come after it.
 * Play feeds the bot's input into the world one 60th of a second at a time.
 */
#include <string>

#include "abilities/UseActivation.h"
#include "app/AutoplayInput.h"
#include "combat/HPEnemy.h"
#include "enhancers/pickup.h"
#include "integration/Integration.h"

// The bot in the level scene of the shipped game, with the ship's extras in reach.
class AutoplayAbilities : public Integration {
protected:
    void Start(int ship) {
        UseContent(7);
        store->SetInt("Meeting", 1);
        store->SetInt("CodeShip", ship);
        world->LoadSceneNow(1);
        ASSERT_TRUE(game::SceneManager::instance);
        game::SceneManager::instance->SetEnabled(false);
        StepFrames(1);
        for (auto& o : world->Objects())
            if (o->InScene() && o->CompareTag("Enemy")) world->Destroy(o.get());
        bot = std::make_unique<game::AutoplayInput>(*world, 11);
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(bot->Next(1.0 / 60), 1.0 / 60);
    }
    // Looked up afresh on each call, and null when the scene has no such button.
    game::UseActivation* Button() const {
        hd::GameObject* b = world->Find("Activate");
        return b ? b->GetComponent<game::UseActivation>() : nullptr;
    }
    std::unique_ptr<game::AutoplayInput> bot;
};

TEST_F(AutoplayAbilities, PressesTheAbilityWhenItIsReadyAndAnEnemyIsNear) {
    Start(2);
    ASSERT_NE(Button(), nullptr);
    Play(120);  // nothing to use it on yet
    EXPECT_TRUE(Button()->Ready());
    // The huge hit points are there to outlast the 300 frames. Those are 5 s, well inside the
    // reload, so the ability can be used just once.
    Enemy({0, 2, 0}, "Enemy", R"("hitPoints": 1000000)");
    Play(300);
    EXPECT_FALSE(Button()->Ready());  // 22 s of reload
    EXPECT_EQ(LinesWith("autoplay: ability at frame"), 1);
    EXPECT_FALSE(Logged("ErrorShipActivate"));
}

TEST_F(AutoplayAbilities, PicksUpAnEnhancerInReachAndTapsItsButtonWhenTheFingerIsUp) {
    Start(1);
    hd::GameObject* ship = world->FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    hd::GameObject* drop = world->Spawn(world->Templates().Get("enhancers/Pickup"),
                                        ship->transform.Position() + hd::Vec3{1.5f, 3, 0});
    StepFrames(1);
    drop->GetComponent<game::pickup>()->curEnch = 6;
    Play(240);
    EXPECT_TRUE(Logged("btn"));  // taken: its button was made
    Play(900);                   // the finger is lifted every few seconds
    EXPECT_EQ(LinesWith("autoplay: enhancer at frame"), 1);
    EXPECT_EQ(world->Find("Enhancer(Clone)"), nullptr);
}
