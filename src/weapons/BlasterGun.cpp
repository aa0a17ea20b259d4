/*
 * Fires a table-driven volley of straight shots while the gun gate is open. OnStart scales the
 * reload period from the store and the saved level, the frame tick looks for barrels and runs the
 * countdown, and the physics tick fires once it has run out. The level picks one row of kVolleys,
 * which decides the template, the barrels, the sideways offsets and the length of the next reload.
 */
#include "weapons/BlasterGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
constexpr int kB0 = 0, kB1 = 1, kB2 = 2;
// Lateral offset of the outer shots of a four-shot volley.
constexpr float kSide = 0.15f;

struct BlasterShot {
    int barrel;
    float dx;
};
// Only the first `count` entries of `shots` are meant; the rest are zero-filled and would read as
// shots from barrel 0.
struct BlasterVolley {
    int bullet;  // 1, 2 or 3
    int count;
    BlasterShot shots[4];
    float factor;  // on the reload period after the volley
};
// Shots in spawn order, by gun level.
constexpr BlasterVolley kVolleys[10] = {
    {1, 2, {{kB1, 0}, {kB2, 0}}, 1.0f},
    {1, 3, {{kB1, 0}, {kB2, 0}, {kB0, 0}}, 1.2f},
    {1, 3, {{kB1, 0}, {kB2, 0}, {kB0, 0}}, 1.2f},
    {1, 4, {{kB1, -kSide}, {kB2, kSide}, {kB0, kSide}, {kB0, -kSide}}, 1.4f},
    {2, 2, {{kB1, 0}, {kB2, 0}}, 1.0f},
    {2, 2, {{kB1, 0}, {kB2, 0}}, 1.0f},
    {2, 3, {{kB1, 0}, {kB2, 0}, {kB0, 0}}, 1.2f},
    {2, 3, {{kB1, 0}, {kB2, 0}, {kB0, 0}}, 1.2f},
    {2, 4, {{kB1, -kSide}, {kB2, kSide}, {kB0, kSide}, {kB0, -kSide}}, 1.4f},
    {3, 2, {{kB1, 0}, {kB2, 0}}, 0.95f},
};
}  // namespace

void BlasterGun::Describe(hd::ClassBuilder<BlasterGun>& b) {
    b.Field("bullet_1", &BlasterGun::bullet_1)
        .Field("bullet_2", &BlasterGun::bullet_2)
        .Field("bullet_3", &BlasterGun::bullet_3)
        .Field("firerate", &BlasterGun::firerate)
        .Field("gunLevel", &BlasterGun::gunLevel);
}

void BlasterGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Levels 0 and 1 keep the period. Together with the volley factor, level 3 reloads in 0.91 *
    // 1.4 = 1.274 times the incoming firerate.
    if (gunLevel >= 2 && gunLevel <= 4)
        firerate *= 0.91f;
    else if (gunLevel >= 5 && gunLevel <= 6)
        firerate *= 0.833f;
    else if (gunLevel >= 7 && gunLevel <= 9)
        firerate *= 0.77f;
}

void BlasterGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void BlasterGun::OnPhysics() {
    if (!GunGateOpen(*this, barrels, reloadFire)) return;
    Fire();
}

void BlasterGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void BlasterGun::Fire() {
    // Negative levels are out of range as well; the countdown stays where it is.
    if (gunLevel < 0 || gunLevel > 9) {
        Log("Error(FirePG)");
        return;
    }
    const BlasterVolley& v = kVolleys[gunLevel];
    const hd::Ref<hd::GameObject>& tpl = v.bullet == 1 ? bullet_1 : v.bullet == 2 ? bullet_2 : bullet_3;
    // The barrels are dereferenced unchecked here: OnPhysics calls Fire only after GunGateOpen has
    // confirmed them.
    for (int i = 0; i < v.count; ++i) {
        const BlasterShot& s = v.shots[i];
        Spawn(tpl, barrels[static_cast<size_t>(s.barrel)]->transform.Position() + hd::Vec3{s.dx, 0, 0});
    }
    // Set, not added to, so time overshot below zero is not carried into the next period.
    reloadFire = firerate * v.factor;
}

}  // namespace game
