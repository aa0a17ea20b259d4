/*
 * Fires one shot from each of barrels 1 and 2 per volley, each with its own random lean. OnFrame
 * finds the barrels and runs the countdown, OnPhysics asks the shared gate, and Fire spawns the
 * pair and restarts the countdown.
 */
#include "weapons/Infinity_3.h"

#include "engine/scene/World.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
constexpr float kNudge = 0.15f;  // both shots move this far to +x
constexpr float kLean = 0.08f;   // sideways reach of the lean against a forward 1
}  // namespace

void Infinity_3::Describe(hd::ClassBuilder<Infinity_3>& b) {
    b.Field("bullet_1", &Infinity_3::bullet_1).Field("firerate", &Infinity_3::firerate);
}

void Infinity_3::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void Infinity_3::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
}

void Infinity_3::Find() {
    // Barrel 0 fires nothing here but still has to exist, because the lookup is all or nothing.
    FindBarrels(*this, barrels, 3);
}

void Infinity_3::Fire() {
    hd::GameObject* first = Spawn(bullet_1, BarrelAt(barrels, 1, {kNudge, 0, 0}));
    hd::GameObject* second = Spawn(bullet_1, BarrelAt(barrels, 2, {kNudge, 0, 0}));
    // Drawn outside the null test, so a volley takes two random numbers either way. The lean stays
    // within about 4.6 degrees.
    const float firstX = RandomFloat(-kLean, kLean);
    if (first) first->transform.SetUp(hd::Vec3{firstX, 1, 0}.Normalized());
    const float secondX = RandomFloat(-kLean, kLean);
    if (second) second->transform.SetUp(hd::Vec3{secondX, 1, 0}.Normalized());
    reloadFire = firerate;
}

}  // namespace game
