#include "weapons/WaveGun.h"

#include "core/Records.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "state/SavedKeys.h"
#include "weapons/GunBarrels.h"

namespace game {

namespace {
constexpr int kB0 = 0, kB1 = 1, kB2 = 2;
// The slow waves of the wider volleys start this far outside the side barrels.
constexpr float kSlowOutside = 0.25f;
// Period of the large wave in main reload periods, before the level's factor.
constexpr float kWavePeriods = 5.0f;
// Factor of the large wave's period by level; 0: no large wave.
constexpr float kWaveFactor[10] = {0, 0, 1, 1, 0.91f, 0.91f, 0.83f, 0.83f, 0.77f, 0.77f};
}  // namespace

void WaveGun::Describe(hd::ClassBuilder<WaveGun>& b) {
    b.Field("bullet_1", &WaveGun::bullet_1)
        .Field("fastWave", &WaveGun::fastWave)
        .Field("slowWave", &WaveGun::slowWave)
        .Field("superWaveC", &WaveGun::superWaveC)
        .Field("superWaveF", &WaveGun::superWaveF)
        .Field("superWaveS", &WaveGun::superWaveS)
        .Field("waveWave", &WaveGun::waveWave)
        .Field("firerate", &WaveGun::firerate)
        .Field("gunLevel", &WaveGun::gunLevel);
}

void WaveGun::OnStart() {
    if (Store().HasKey("FirerateMultiplier")) {
        const float multiplier = Store().GetFloat("FirerateMultiplier");
        Log(hd::FloatToText(multiplier));
        firerate *= multiplier;
    }
    gunLevel = SavedKeys::ReadInt(*this, "WeaponUpgrade");
    if (gunLevel >= 0 && gunLevel <= 9) multiWWFirerate = kWaveFactor[gunLevel];
}

void WaveGun::OnFrame() {
    if (barrels.empty()) Find();
    reloadFire -= Time().delta;
    reloadWaveWave -= Time().delta;
}

void WaveGun::OnPhysics() {
    if (GunGateOpen(*this, barrels, reloadFire)) Fire();
    if (multiWWFirerate != 0 && GunGateOpen(*this, barrels, reloadWaveWave)) {
        Spawn(waveWave, BarrelAt(barrels, kB0));
        reloadWaveWave = firerate * kWavePeriods * multiWWFirerate;
    }
}

void WaveGun::Find() {
    FindBarrels(*this, barrels, 3);
}

void WaveGun::Fire() {
    // Negative levels are out of range as well; the countdown stays where it is.
    if (gunLevel < 0 || gunLevel > 9) {
        Log("Error Fire");
        return;
    }
    if (gunLevel == 9) {
        Spawn(superWaveC, BarrelAt(barrels, kB0));
        Spawn(superWaveF, BarrelAt(barrels, kB0));
        Spawn(superWaveS, BarrelAt(barrels, kB0));
        reloadFire = firerate;
        return;
    }
    Spawn(bullet_1, BarrelAt(barrels, kB1));
    Spawn(bullet_1, BarrelAt(barrels, kB2));
    if (gunLevel >= 7) {
        Spawn(fastWave, BarrelAt(barrels, kB1));
        Spawn(fastWave, BarrelAt(barrels, kB2));
    } else if (gunLevel >= 1) {
        Spawn(fastWave, BarrelAt(barrels, kB0));
    }
    if (gunLevel >= 5) {
        Spawn(slowWave, BarrelAt(barrels, kB1, {-kSlowOutside, 0, 0}));
        Spawn(slowWave, BarrelAt(barrels, kB2, {kSlowOutside, 0, 0}));
    } else if (gunLevel >= 3) {
        Spawn(slowWave, BarrelAt(barrels, kB0));
    }
    reloadFire = firerate;
}

}  // namespace game
