/*
 * Sprays bubbles from barrel 0 on two countdowns that the frame tick runs down together. The main
 * one opens the gate for the common bubbles; the second is looked at only inside Fire, so slow,
 * hard and super bubbles leave only together with a main volley. OnStart turns the saved level
 * into a reload factor and the three secondary counts, then derives the second period from the
 * scaled first one.
 */
#include "weapons/BubbleGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
struct BubbleLevel {
    float factor;
    int slow, hard, super;
};
constexpr BubbleLevel kLevels[10] = {
    {1.0f, 0, 0, 0},  {1.0f, 1, 0, 0},  {1.0f, 2, 0, 0},  {1.0f, 2, 1, 0},  {0.91f, 2, 1, 0},
    {0.91f, 3, 1, 0}, {0.91f, 3, 2, 0}, {0.91f, 3, 3, 0}, {0.83f, 3, 3, 0}, {0.83f, 0, 3, 1},
};
// The secondary volley comes once every this many main reload periods.
constexpr float kSecondPeriods = 8.0f;
// Sideways reach of the hard and super bubbles against a forward component of 1.
constexpr float kHardReach = 3.0f, kSuperReach = 0.25f;
}  // namespace

void BubbleGun::Describe(hd::ClassBuilder<BubbleGun>& b) {
    b.Field("bullet_1", &BubbleGun::bullet_1)
        .Field("slowBubbleGO", &BubbleGun::slowBubbleGO)
        .Field("hardBubbleGO", &BubbleGun::hardBubbleGO)
        .Field("superBubbleGO", &BubbleGun::superBubbleGO)
        .Field("commonBubble", &BubbleGun::commonBubble)
        .Field("firerate", &BubbleGun::firerate)
        .Field("gunLevel", &BubbleGun::gunLevel);
}

void BubbleGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Outside the table the gun plays as level 0: common bubbles only.
    if (gunLevel >= 0 && gunLevel <= 9) {
        const BubbleLevel& l = kLevels[gunLevel];
        firerate *= l.factor;
        slowBubble = l.slow;
        hardBubble = l.hard;
        superBubble = l.super;
    }
    // Has to follow the level factor: at level 8 a firerate of 1 becomes 0.83, and the second
    // period 0.83 * 8 = 6.64.
    secondareFirerate = firerate * kSecondPeriods;
}

void BubbleGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
    reloadSecond -= Time().delta;
}

void BubbleGun::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
}

void BubbleGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void BubbleGun::Fire() {
    const hd::Vec3 at = BarrelAt(barrels, 0);
    // x drawn before y; backward headings are as likely as forward ones.
    auto anyDirection = [this]() {
        const float x = RandomFloat(-1, 1);
        const float y = RandomFloat(-1, 1);
        return hd::Vec3{x, y, 0};
    };
    for (int i = 0; i < commonBubble; ++i) SpawnAlong(*this, bullet_1, at, anyDirection());
    // reloadSecond starts at 0, so the first volley already brings the secondary one. While the
    // gun is idle it keeps falling below zero, yet only one secondary volley comes with the next
    // shot.
    if (reloadSecond <= 0) {
        for (int i = 0; i < slowBubble; ++i) SpawnAlong(*this, slowBubbleGO, at, anyDirection());
        // SpawnAlong normalizes the heading, so x alone sets the angle: up to about 72 degrees off
        // straight for hard bubbles, about 14 for super ones.
        for (int i = 0; i < hardBubble; ++i)
            SpawnAlong(*this, hardBubbleGO, at, {RandomFloat(-kHardReach, kHardReach), 1, 0});
        for (int i = 0; i < superBubble; ++i)
            SpawnAlong(*this, superBubbleGO, at, {RandomFloat(-kSuperReach, kSuperReach), 1, 0});
        reloadSecond = secondareFirerate;
    }
    reloadFire = firerate;
}

}  // namespace game
