#include "../menu/MenuFixture.h"
#include "app/AutoplayInput.h"
#include "app/AutoplayShopper.h"
#include "engine/store/SettingsStore.h"

namespace {

class AutoplayShopping : public MenuFixture {
protected:
    // Lets the bot run the menu until the level scene is up (or time is out).
    void RunBot(game::AutoplayInput& bot, int maxFrames) {
        for (int i = 0; i < maxFrames && world->ActiveSceneIndex() != 1; ++i)
            world->Step(bot.Next(1.0 / 60.0), 1.0 / 60.0);
    }
};

TEST_F(AutoplayShopping, BuysFromTheTopThroughTheDrawnLabelsInEitherLanguage) {
    for (const char* lang : {"en", "ru"}) {
        OpenMenu(lang);
        store->SetInt("TotalMoney", 200);
        game::AutoplayInput bot(*world, 5);
        bot.SetShopping(true);
        RunBot(bot, 60 * 60);
        EXPECT_EQ(world->ActiveSceneIndex(), 1) << lang;
        // 60 and 90 for damage, then 80 for the gun is more than the 50 left.
        EXPECT_EQ(store->GetInt("DamageUpgrade"), 2) << lang;
        EXPECT_EQ(store->GetInt("WeaponUpgrade"), 0) << lang;
        EXPECT_EQ(store->GetInt("TotalMoney"), 50) << lang;
        EXPECT_EQ(bot.Shopper()->Purchases(), 2) << lang;
    }
}

TEST_F(AutoplayShopping, WithoutBuyingItOnlyFindsTheWayIntoTheLevel) {
    OpenMenu("ru");
    store->SetInt("TotalMoney", 5000);
    game::AutoplayInput bot(*world, 5);
    bot.SetShopping(false);
    RunBot(bot, 60 * 60);
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    EXPECT_EQ(store->GetInt("TotalMoney"), 5000);
    EXPECT_EQ(store->GetInt("DamageUpgrade"), 0);
}

}  // namespace
