#include "weapons/PlasmaGun.h"

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
constexpr int kB0 = 0, kB1 = 1, kB2 = 2;
enum Shot : int { kNone = 0, kBasic, kFire, kMulti, kSuper };

// One volley: the straight shots at B0, B1+B2, and the template of each mirrored pair, inner to outer.
struct PlasmaVolley {
    Shot centre;     // straight from B0
    Shot sides;      // straight from B1 and B2
    Shot pairs[4];   // a/b, c/d, e/f, g/h
    bool pairFirst;  // levels 2 and 3 put a from B1 before the centre shot
};
constexpr PlasmaVolley kVolleys[10] = {
    {kBasic, kNone, {kBasic, kNone, kNone, kNone}, false},
    {kNone, kBasic, {kBasic, kNone, kNone, kNone}, false},
    {kFire, kNone, {kBasic, kBasic, kNone, kNone}, true},
    {kFire, kNone, {kBasic, kFire, kNone, kNone}, true},
    {kFire, kNone, {kMulti, kFire, kNone, kNone}, false},
    {kNone, kFire, {kMulti, kFire, kNone, kNone}, false},
    {kNone, kFire, {kMulti, kFire, kBasic, kNone}, false},
    {kMulti, kFire, {kMulti, kFire, kBasic, kNone}, false},
    {kMulti, kFire, {kMulti, kFire, kMulti, kMulti}, false},
    {kSuper, kSuper, {kSuper, kSuper, kSuper, kSuper}, false},
};
// Left-hand directions of the pairs; the right-hand one mirrors x.
constexpr hd::Vec3 kLeft[4] = {{-0.4f, 1, 0}, {-1, 1, 0}, {-1, 0.3f, 0}, {-1, -0.3f, 0}};

hd::Vec3 Mirror(hd::Vec3 v) {
    return {-v.x, v.y, v.z};
}
}  // namespace

void PlasmaGun::Describe(hd::ClassBuilder<PlasmaGun>& b) {
    b.Field("bullet_1", &PlasmaGun::bullet_1)
        .Field("fireBullet", &PlasmaGun::fireBullet)
        .Field("multiBullet", &PlasmaGun::multiBullet)
        .Field("superBullet", &PlasmaGun::superBullet)
        .Field("firerate", &PlasmaGun::firerate)
        .Field("gunLevel", &PlasmaGun::gunLevel);
}

void PlasmaGun::OnStart() {
    // No level factor: the fan grows, the reload stays.
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
}

void PlasmaGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void PlasmaGun::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
}

void PlasmaGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void PlasmaGun::Fire() {
    // Negative levels are out of range as well; the countdown stays where it is.
    if (gunLevel < 0 || gunLevel > 9) {
        Log("Error(FirePG)");
        return;
    }
    const PlasmaVolley& v = kVolleys[gunLevel];
    auto tpl = [this](Shot s) -> const hd::Ref<hd::GameObject>& {
        return s == kFire ? fireBullet : s == kMulti ? multiBullet : s == kSuper ? superBullet : bullet_1;
    };
    const hd::Vec3 up{0, 1, 0};
    int pair = 0;
    if (v.pairFirst) {
        SpawnAlong(*this, tpl(v.pairs[0]), BarrelAt(barrels, kB1), kLeft[0]);
        SpawnAlong(*this, tpl(v.centre), BarrelAt(barrels, kB0), up);
        SpawnAlong(*this, tpl(v.pairs[0]), BarrelAt(barrels, kB2), Mirror(kLeft[0]));
        pair = 1;
    } else {
        if (v.centre != kNone) SpawnAlong(*this, tpl(v.centre), BarrelAt(barrels, kB0), up);
        if (v.sides != kNone) {
            SpawnAlong(*this, tpl(v.sides), BarrelAt(barrels, kB1), up);
            SpawnAlong(*this, tpl(v.sides), BarrelAt(barrels, kB2), up);
        }
    }
    for (; pair < 4; ++pair) {
        if (v.pairs[pair] == kNone) continue;
        SpawnAlong(*this, tpl(v.pairs[pair]), BarrelAt(barrels, kB1), kLeft[pair]);
        SpawnAlong(*this, tpl(v.pairs[pair]), BarrelAt(barrels, kB2), Mirror(kLeft[pair]));
    }
    reloadFire = firerate;
}

}  // namespace game
