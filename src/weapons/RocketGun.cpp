/*
 * Launches one rocket per volley from barrel 0, its template picked by the saved level. The frame
 * tick finds the barrels and runs reloadFire down; the physics tick passes the gate, launches and
 * plays the sound. Unlike guns that use SpawnAlong, this one has no aiming step and leaves the
 * rocket's rotation as Spawn gives it.
 */
#include "weapons/RocketGun.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

void RocketGun::Describe(hd::ClassBuilder<RocketGun>& b) {
    b.Field("rocket1", &RocketGun::rocket1)
        .Field("rocket2", &RocketGun::rocket2)
        .Field("rocket3", &RocketGun::rocket3)
        .Field("rocket4", &RocketGun::rocket4)
        .Field("rocket5", &RocketGun::rocket5)
        .Field("rocket6", &RocketGun::rocket6)
        .Field("rocket7", &RocketGun::rocket7)
        .Field("rocket8", &RocketGun::rocket8)
        .Field("firerate", &RocketGun::firerate)
        .Field("gunLevel", &RocketGun::gunLevel)
        .Field("sound", &RocketGun::sound)
        .Field("shot", &RocketGun::shot)
        .Field("pitchMinMax", &RocketGun::pitchMinMax);
}

void RocketGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) firerate *= Store().GetFloat("FirerateMultiplier");
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    // Levels 0 to 5 keep the period; there only the rocket changes.
    if (gunLevel >= 6 && gunLevel <= 7)
        firerate *= 0.91f;
    else if (gunLevel >= 8 && gunLevel <= 9)
        firerate *= 0.82f;
}

void RocketGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
}

void RocketGun::OnPhysics() {
    if (!GunGateOpen(*this, barrels, reloadFire)) return;
    Fire();
    // Plays on every pass of the gate, also when a bad level fired nothing.
    if (hd::AudioSource* source = shot.Get()) {
        source->pitch = RandomFloat(pitchMinMax.x, pitchMinMax.y);
        source->PlayOneShot(sound, 1.0f);
    }
}

void RocketGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void RocketGun::Fire() {
    // Negative levels are out of range as well; the countdown stays where it is.
    if (gunLevel < 0 || gunLevel > 9) {
        Log("Error Fire");
        return;
    }
    // Two rockets serve two levels each, and the upper level gains a shorter reload instead: level
    // 6 repeats rocket6 at 0.91, level 8 repeats rocket7 at 0.82.
    const hd::Ref<hd::GameObject>* rockets[10] = {&rocket1, &rocket2, &rocket3, &rocket4, &rocket5,
                                                  &rocket6, &rocket6, &rocket7, &rocket7, &rocket8};
    Spawn(*rockets[gunLevel], BarrelAt(barrels, 0));
    // Not reached with a bad level, so the gate can pass again on the next physics tick.
    reloadFire = firerate;
}

}  // namespace game
