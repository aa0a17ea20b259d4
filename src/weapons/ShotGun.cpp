/*
 * Fires volleys of scattered projectiles on a countdown that frames lower and physics ticks test.
 * Starting up scales the reload time and turns the saved weapon level into the counts each volley
 * reads. Frames look for barrels while the list is empty, and a tick that finds the gate open
 * sends the volley, which restarts the countdown.
 */
#include "weapons/ShotGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/AccelerateBullet.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
struct ShotLevel {
    float factor;
    int pellets1, pellets2, sparks, exp;
};
// Level factor, then pellet1, pellet2, spark and explosion counts per barrel and volley.
constexpr ShotLevel kLevels[10] = {
    {1.0f, 14, 0, 0, 0},   // level 0
    {1.0f, 16, 0, 0, 0},   // level 1
    {0.91f, 16, 0, 0, 0},  // level 2
    {0.91f, 16, 2, 0, 0},  // level 3
    {0.91f, 16, 2, 0, 1},  // level 4
    {0.91f, 6, 12, 0, 1},  // level 5
    {0.91f, 6, 14, 0, 1},  // level 6
    {0.91f, 0, 20, 0, 1},  // level 7
    {0.83f, 0, 20, 0, 1},  // level 8
    {0.83f, 0, 20, 6, 1},  // level 9
};
constexpr float kPelletCone = 15.0f;  // degrees either side of straight up
constexpr float kSparkCone = 25.0f;
// Bounds of the random factor on a projectile's own start speed: half to double.
constexpr float kSpeedMin = 0.5f, kSpeedMax = 2.0f;
}  // namespace

void ShotGun::Describe(hd::ClassBuilder<ShotGun>& b) {
    b.Field("pellet1", &ShotGun::pellet1)
        .Field("pellet2", &ShotGun::pellet2)
        .Field("spark", &ShotGun::spark)
        .Field("explosion", &ShotGun::explosion)
        .Field("pelletGilse", &ShotGun::pelletGilse)
        .Field("firerate", &ShotGun::firerate)
        .Field("gunLevel", &ShotGun::gunLevel);
}

void ShotGun::OnStart() {
    // firerate is a waiting time, so factors below 1 shoot faster: 1.0 at level 8 becomes 0.83. It
    // is scaled in place, so a second run would compound the factors.
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Outside the table every count stays 0 and a volley is just the two casings.
    if (gunLevel < 0 || gunLevel > 9) return;
    const ShotLevel& l = kLevels[gunLevel];
    firerate *= l.factor;
    countPellets1 = l.pellets1;
    countPellets2 = l.pellets2;
    countSparks = l.sparks;
    countExp = l.exp;
}

void ShotGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void ShotGun::OnPhysics() {
    if (!GunGateOpen(*this, barrels, reloadFire)) return;
    Fire();
}

void ShotGun::Find() {
    FindBarrels(*this, barrels, 1);
}

// Needs at least one barrel, since the casings read barrels[0]. At level 4 each barrel gives 16 +
// 2 pellets and one explosion, while the two casings come once per volley.
void ShotGun::Fire() {
    // Heading drawn before the speed factor; a template without a mover still uses up both draws.
    auto scatter = [this](const hd::Ref<hd::GameObject>& tpl, hd::Vec3 at, float cone) {
        hd::GameObject* shot = Spawn(tpl, at);
        float heading = RandomFloat(-cone, cone);
        float speedFactor = RandomFloat(kSpeedMin, kSpeedMax);
        // Checked after the draws, so a failed spawn uses up as many random numbers as a good one.
        if (!shot) return;
        shot->transform.SetRotation(heading);
        if (auto* mover = shot->GetComponent<AccelerateBullet>()) mover->startSpeed *= speedFactor;
    };

    for (const auto& barrel : barrels) {
        const hd::Vec3 at = barrel->transform.Position();
        for (int i = 0; i < countPellets1; ++i) scatter(pellet1, at, kPelletCone);
        for (int i = 0; i < countPellets2; ++i) scatter(pellet2, at, kPelletCone);
        for (int i = 0; i < countExp; ++i) Spawn(explosion, at);
        for (int i = 0; i < countSparks; ++i) scatter(spark, at, kSparkCone);
    }

    const hd::Vec3 b0 = barrels[0]->transform.Position();
    hd::GameObject* first = Spawn(pelletGilse, b0);
    hd::GameObject* second = Spawn(pelletGilse, b0);
    // Both casings point down; the first leans mostly towards negative x, the second mirrors it,
    // and their ranges overlap from -0.1 to 0.1.
    const float firstX = RandomFloat(-0.3f, 0.1f);
    if (first) first->transform.SetUp({firstX, -1, 0});
    const float secondX = RandomFloat(-0.1f, 0.3f);
    if (second) second->transform.SetUp({secondX, -1, 0});

    reloadFire = firerate;
}

}  // namespace game
