/*
 * Sends one main shot per volley and lets two further tachyons join it when their own timers have
 * run out. The saved level scales reload time and spread at the start; frames count all three
 * timers down, and physics ticks fire through the gate. The extra timers are tested only inside a
 * volley, so an expired one waits for the next main shot.
 */
#include "weapons/TachionGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
struct TachionLevel {
    float factor, spread, down;
};
// Here factor multiplies firerate, spread multiplies spreadValue, and down divides the period of
// the down tachyon.
constexpr TachionLevel kLevels[10] = {
    {1.0f, 1.0f, 1.0f},   {0.91f, 1.25f, 1.0f}, {0.91f, 1.25f, 1.0f}, {0.83f, 1.5f, 1.0f},
    {0.83f, 1.5f, 1.0f},  {0.77f, 1.5f, 1.0f},  {0.71f, 1.75f, 1.0f}, {0.71f, 1.75f, 1.25f},
    {0.66f, 2.0f, 1.25f}, {0.66f, 2.0f, 1.25f},
};
// The timed tachyons come once every this many reload periods.
constexpr float kTimedPeriods = 5.0f;
constexpr int kSlowFrom = 2, kDownFrom = 4;
}  // namespace

void TachionGun::Describe(hd::ClassBuilder<TachionGun>& b) {
    b.Field("bullet_1", &TachionGun::bullet_1)
        .Field("tachionSlow", &TachionGun::tachionSlow)
        .Field("tachionDown", &TachionGun::tachionDown)
        .Field("tachionSuper", &TachionGun::tachionSuper)
        .Field("firerate", &TachionGun::firerate)
        .Field("offsetDistance", &TachionGun::offsetDistance)
        .Field("spreadValue", &TachionGun::spreadValue)
        .Field("gunLevel", &TachionGun::gunLevel);
}

void TachionGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Outside the table nothing changes; the thresholds below still apply as they stand.
    if (gunLevel >= 0 && gunLevel <= 9) {
        const TachionLevel& l = kLevels[gunLevel];
        firerate *= l.factor;
        spreadValue *= l.spread;
        multiDown = l.down;
    }
}

void TachionGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
    timerSlow -= Time().delta;
    timerDown -= Time().delta;
}

void TachionGun::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
}

void TachionGun::Find() {
    FindBarrels(*this, barrels, 3);
}

// Each call draws its own sideways shift, so shots of one volley rarely line up. A spreadValue of
// 0.2 doubled at level 8 puts x within 0.4 of barrel 0; z comes from the gun itself.
hd::GameObject* TachionGun::Place(const hd::Ref<hd::GameObject>& tpl) {
    const hd::Vec3 b0 = BarrelAt(barrels, 0);
    const float dx = RandomFloat(-spreadValue, spreadValue);
    return Spawn(tpl, {b0.x + dx, b0.y + offsetDistance, Tf().Position().z});
}

void TachionGun::Fire() {
    Place(gunLevel > 8 ? tachionSuper : bullet_1);
    reloadFire = firerate;
    // Both extra timers start at 0, so the first volley at level 4 or above sends all three shots.
    if (gunLevel >= kSlowFrom && timerSlow <= 0) {
        Place(tachionSlow);
        timerSlow = firerate * kTimedPeriods;
    }
    if (gunLevel >= kDownFrom && timerDown <= 0) {
        Place(tachionDown);
        // With multiDown at 1.25 the wait is 5 / 1.25 = 4 reload periods instead of 5.
        timerDown = firerate * kTimedPeriods / multiDown;
    }
}

}  // namespace game
