/*
 * Fires one bullet per volley, drawing its kind, its barrel and its sideways lean at random.
 * OnStart turns the saved level into a reload factor and three band widths; Fire lays those bands
 * end to end from 0 and sees where one draw falls. The kind then decides both the template and how
 * far the heading may lean. The frame tick runs the countdown, and the physics tick passes the
 * gate, fires and plays the sound.
 */
#include "weapons/MachineGun.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
// Reload factor and band widths (fast, hard, freeze) of levels 1..9; level 0 keeps the defaults.
struct MachineLevel {
    float factor;
    int speed, hard, freeze;
};
constexpr MachineLevel kLevels[] = {
    {0.91f, 0, 0, 0},      // level 1
    {0.83f, 6, 0, 0},      // level 2
    {0.77f, 6, 6, 0},      // level 3
    {0.77f, 12, 12, 0},    // level 4
    {0.71f, 12, 12, 6},    // level 5
    {0.66f, 12, 12, 12},   // level 6
    {0.66f, 18, 18, 12},   // level 7
    {0.625f, 18, 18, 18},  // level 8
    {0.625f, 18, 18, 18},  // level 9
};
// The lateral component of the aim is measured against this fixed forward component.
constexpr float kAimForward = 180.0f;
}  // namespace

void MachineGun::Describe(hd::ClassBuilder<MachineGun>& b) {
    b.Field("bullet_1", &MachineGun::bullet_1)
        .Field("fastBullet", &MachineGun::fastBullet)
        .Field("hardBullet", &MachineGun::hardBullet)
        .Field("freezeBullet", &MachineGun::freezeBullet)
        .Field("annihilationBullet", &MachineGun::annihilationBullet)
        .Field("firerate", &MachineGun::firerate)
        .Field("spreadAngle", &MachineGun::spreadAngle)
        .Field("gunLevel", &MachineGun::gunLevel)
        .Field("sound", &MachineGun::sound)
        .Field("shot", &MachineGun::shot)
        .Field("pitchMinMax", &MachineGun::pitchMinMax);
}

void MachineGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    Log(std::to_string(gunLevel));
    if (gunLevel >= 1 && gunLevel <= 9) {
        const MachineLevel& l = kLevels[gunLevel - 1];
        firerate *= l.factor;
        chanceSpeedBullet = l.speed;
        chanceHardBullet = l.hard;
        chanceFreezeBullet = l.freeze;
    }
}

void MachineGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void MachineGun::OnPhysics() {
    if (!GunGateOpen(*this, barrels, reloadFire)) return;
    Fire();
    if (hd::AudioSource* source = shot.Get()) {
        source->pitch = RandomFloat(pitchMinMax.x, pitchMinMax.y);
        source->PlayOneShot(sound, 1.0f);
    }
}

void MachineGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void MachineGun::Fire() {
    select = RandomInt(0, 100);
    // At level 5 the widths are 12, 12 and 6: draws 0 to 12 are fast, 13 to 24 hard, 25 to 30
    // freeze, the rest default. A width of 0 is tested apart, or a draw of 0 would still give a
    // fast bullet at level 1.
    const int s = chanceSpeedBullet, h = chanceHardBullet, f = chanceFreezeBullet;
    enum class Kind { Fast, Hard, Freeze, Default } kind = Kind::Default;
    // Inclusive bounds: the first band is one draw wider than its width.
    if (s != 0 && select <= s)
        kind = Kind::Fast;
    else if (h != 0 && select <= s + h)
        kind = Kind::Hard;
    else if (f != 0 && select <= s + h + f)
        kind = Kind::Freeze;

    // Takes only the draws the bands leave over: at level 9 those above 54.
    const bool annihilation = kind == Kind::Default && gunLevel > 8;
    const hd::Ref<hd::GameObject>* tpl = &bullet_1;
    if (kind == Kind::Fast) tpl = &fastBullet;
    if (kind == Kind::Hard) tpl = &hardBullet;
    if (kind == Kind::Freeze) tpl = &freezeBullet;
    if (annihilation) tpl = &annihilationBullet;

    // FindBarrels fills three entries, so this needs RandomInt to leave out its upper bound.
    const hd::GameObject* barrel = barrels[static_cast<size_t>(RandomInt(0, 3))].Get();
    hd::GameObject* bullet = Spawn(*tpl, barrel->transform.Position());

    // The spread is a sideways length against kAimForward, not degrees. With a spreadAngle of 18,
    // fast and annihilation bullets lean up to 9 / 180, about 2.9 degrees, default and freeze ones
    // up to 18 / 180, about 5.7, and hard ones fly straight.
    float x = 0;
    if (kind == Kind::Fast || annihilation)
        x = RandomFloat(-0.5f * spreadAngle, 0.5f * spreadAngle);
    else if (kind != Kind::Hard)
        x = RandomFloat(-spreadAngle, spreadAngle);
    if (bullet) bullet->transform.SetUp(hd::Vec3{x, kAimForward, 0}.Normalized());

    reloadFire = firerate;
}

}  // namespace game
