/*
 * Waits invokeSpawn after creation, then starts a clip on the shared AudioManager and destroys its
 * own object. The type picks the entry: 1 goes through SetRandomBossTheme, which ends in
 * AMVolumeIncreasing, and 0 goes to AMVolumeIncreasing directly.
 */
#include "presentation/SpawnAudio.h"

#include "engine/store/SettingsStore.h"
#include "level/SceneManager.h"
#include "presentation/AudioManager.h"

namespace game {

void SpawnAudio::Describe(hd::ClassBuilder<SpawnAudio>& b) {
    b.Field("invokeSpawn", &SpawnAudio::invokeSpawn)
        .Field("type", &SpawnAudio::type)
        .Field("increasingSoundSpeed", &SpawnAudio::increasingSoundSpeed)
        .Method("SetRandomBossTheme", &SpawnAudio::SetRandomBossTheme)
        .Method("AMVolumeIncreasing", &SpawnAudio::AMVolumeIncreasing);
}

void SpawnAudio::OnCreate() {
    // Any other type schedules nothing.
    if (type == 1)
        Invoke("SetRandomBossTheme", invokeSpawn);
    else if (type == 0)
        Invoke("AMVolumeIncreasing", invokeSpawn);
}

void SpawnAudio::SetRandomBossTheme() {
    AudioManager* manager = AudioManager::instance.Get();
    // The theme is chosen by the level key; a scene without a director has none to play.
    if (manager && SceneManager::instance) {
        manager->SetClip(SceneManager::instance->bossThemeID);
        manager->APlay();
    }
    AMVolumeIncreasing();
}

void SpawnAudio::AMVolumeIncreasing() {
    AudioManager* manager = AudioManager::instance.Get();
    // Only the volume change depends on the Ambient setting; the clip starts either way.
    if (manager && Store().GetInt("Ambient") == 1) manager->deltaVolume = increasingSoundSpeed;
    // The type check keeps a boss theme started by SetRandomBossTheme from being replaced by an
    // ordinary clip.
    if (type == 0 && manager) {
        manager->SetClip(RandomInt(2, 5));
        manager->APlay();
    }
    Destroy(&Owner());
}

}  // namespace game
