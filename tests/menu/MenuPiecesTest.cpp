/*
 * Tests small menu components without loading the menu scene. Each is built from a few lines of
 * JSON and driven through the settings store; stepping a frame lets it pick up what was written.
 * Results are read from the mixer's parameters or from which child objects are active.
 */
#include <cmath>

#include "TestWorld.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/SettingsStore.h"
#include "menu/GunSlot.h"
#include "menu/MixerLevel.h"
#include "menu/SoundsSwitch.h"

namespace {

class MenuPieces : public TestWorld {};

// The level follows 40 * log10(level / max), held between -80 and 0: 1 of 10 gives -40, and 12 of
// 10 stops at 0. Zero, a negative level or a zero maximum gives -80.
TEST_F(MenuPieces, VolumeLevelsInDecibels) {
    struct Case {
        int level, max;
        float db;
    } cases[] = {{0, 10, -80}, {10, 10, 0}, {12, 10, 0}, {1, 10, -40}, {-3, 10, -80}, {5, 0, -80}};
    for (const auto& c : cases)
        EXPECT_NEAR(game::MixerLevel::Decibels(c.level, c.max), c.db, 1e-4) << c.level;
    EXPECT_NEAR(game::MixerLevel::Decibels(5, 10), 40 * std::log10(0.5f), 1e-4);
}

TEST_F(MenuPieces, SavedVolumeReachesTheMixerAndSurvivesADeletedKey) {
    SpawnJson(
        R"({"components": [{"class": "MixerLevel", "keyPP": "SoundVolume", "parameters": ["SoundsVolume", "UIVolume"]}]})");
    EXPECT_EQ(store->GetInt("SoundVolume"), 10);  // the default is written on first use
    auto db = [&](const char* p) {
        // Starts outside the expected range, so a failed read cannot pass for a real level.
        float v = 99;
        EXPECT_TRUE(world->Audio().Mixer().GetFloat(p, &v));
        return v;
    };
    store->SetInt("SoundVolume", 1);
    StepFrames(1);
    EXPECT_NEAR(db("SoundsVolume"), -40, 1e-3);
    EXPECT_NEAR(db("UIVolume"), -40, 1e-3);
    // With the key gone the level falls back to the default 10, which is 0 dB, not to silence.
    store->DeleteAll();
    StepFrames(1);
    EXPECT_NEAR(db("SoundsVolume"), 0, 1e-3);
}

// Gun 0 needs no key. For the others the presence of the key decides, not its value.
TEST_F(MenuPieces, GunLockShowsWhileTheGunIsNotOwned) {
    struct Case {
        int code;
        const char* key;  // written to own the gun; null: nothing written
        bool locked;
    } cases[] = {{0, nullptr, false},     {1, nullptr, true}, {1, "MachineGun", false},
                 {5, "BubbleGun", false}, {7, nullptr, true}, {9, nullptr, true}};
    for (const auto& c : cases) {
        MakeWorld("");
        if (c.key) store->SetInt(c.key, 0);  // a bought gun holds 0 and is owned
        auto* slot = SpawnJson(
            R"({"children": [{"name": "Lock"}, {"name": "Hint"}], "components": [{"class": "GunSlot",
            "code": )" +
            std::to_string(c.code) + R"(, "lock": "#Lock", "hint": "#Hint"}]})");
        StepFrames(1);
        EXPECT_EQ(slot->FindChild("Lock")->ActiveSelf(), c.locked) << c.code;
        EXPECT_EQ(slot->FindChild("Hint")->ActiveSelf(), c.locked) << c.code;
    }
}

}  // namespace
