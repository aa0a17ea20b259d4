/*
 * Spawns one or two flames from barrel 0 per volley and plays a shot sound at a random pitch. The
 * frame tick finds the barrels and counts reloadFire down; the physics tick asks the gate, fires,
 * then plays the sound. The saved level, read in OnStart, sets the reload factor there and the
 * choice of templates in Fire.
 */
#include "weapons/FireGun.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

void FireGun::Describe(hd::ClassBuilder<FireGun>& b) {
    b.Field("bullet_1", &FireGun::bullet_1)
        .Field("fastFire2", &FireGun::fastFire2)
        .Field("fastFire3", &FireGun::fastFire3)
        .Field("fastFire4", &FireGun::fastFire4)
        .Field("coldFire", &FireGun::coldFire)
        .Field("secondFire_1", &FireGun::secondFire_1)
        .Field("secondFire_2", &FireGun::secondFire_2)
        .Field("secondFire_3", &FireGun::secondFire_3)
        .Field("firerate", &FireGun::firerate)
        .Field("gunLevel", &FireGun::gunLevel)
        .Field("sound", &FireGun::sound)
        .Field("shot", &FireGun::shot)
        .Field("pitchMinMax", &FireGun::pitchMinMax);
}

void FireGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Other levels keep the period. A firerate of 0.5 becomes 0.435 at level 4 and 0.385 at level
    // 5.
    if (gunLevel >= 2 && gunLevel <= 4)
        firerate *= 0.87f;
    else if (gunLevel >= 5 && gunLevel <= 9)
        firerate *= 0.77f;
}

void FireGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void FireGun::OnPhysics() {
    if (!GunGateOpen(*this, barrels, reloadFire)) return;
    Fire();
    // Plays on every pass of the gate, also when a bad level fired nothing.
    if (hd::AudioSource* source = shot.Get()) {
        // The pitch belongs to the source, not to the call, so it has to be set before the shot
        // starts.
        source->pitch = RandomFloat(pitchMinMax.x, pitchMinMax.y);
        source->PlayOneShot(sound, 1.0f);
    }
}

void FireGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void FireGun::Fire() {
    // Negative levels are out of range as well; the countdown stays where it is.
    if (gunLevel < 0 || gunLevel > 9) {
        Log("Error Fire");
        return;
    }
    // The flame of the level, then its second, slower tongue (none below level 3).
    const hd::Ref<hd::GameObject>* main[10] = {&bullet_1,  &fastFire2, &fastFire2, &fastFire2, &fastFire3,
                                               &fastFire3, &fastFire3, &fastFire4, &fastFire4, &coldFire};
    // Level 6, for example, pairs fastFire3 with secondFire_2.
    const hd::Ref<hd::GameObject>* second[10] = {nullptr,       nullptr,       nullptr,       &secondFire_1,
                                                 &secondFire_1, &secondFire_1, &secondFire_2, &secondFire_2,
                                                 &secondFire_3, &secondFire_3};
    const hd::Vec3 at = BarrelAt(barrels, 0);
    Spawn(*main[gunLevel], at);
    // Tests the table entry, not the template: a null entry means no second flame at this level,
    // while an unassigned template would still reach Spawn.
    if (second[gunLevel]) Spawn(*second[gunLevel], at);
    reloadFire = firerate;
}

}  // namespace game
